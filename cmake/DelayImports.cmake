# Delay-loaded system libraries of the win build. The program needs these
# only for some commands (file and font dialogs, pictures, the timing
# consoles' COM, the update's signature check, the network, the shell), so
# it loads each at its first call instead of at start: under Wine every
# library loaded at start costs several milliseconds before the first paint.
#
# For each library a delay-import library of the same name is made from the
# functions of the toolchain's import library and put on the link path
# before the toolchain's own, so that every target that links the library
# by name gets the delayed form. Data that such a library also carries (GUIDs,
# in6addr_any) is left out: a reference to it fails at the link.
#
# The common controls (comctl32) are delayed in tavena.exe only
# (TV_PROGRAM_DELAY_DIR, on the program's link path): the system registers
# their window classes (the list views of several dialogs) when the library
# loads, and the program's command dispatcher loads it before the first
# dialog (appLoadCommonControls), whereas the test programs open those
# dialogs directly. A library changed here takes effect at the next link of
# the targets (delete them to relink).
set(TV_DELAYED_LIBRARIES comdlg32 crypt32 wintrust gdiplus ole32 oleaut32 shell32 ws2_32)
set(TV_PROGRAM_DELAYED_LIBRARIES comctl32)

find_program(TV_DLLTOOL NAMES x86_64-w64-mingw32-dlltool REQUIRED)
find_program(TV_IMPORT_NM NAMES x86_64-w64-mingw32-nm REQUIRED)
set(TV_DELAY_DIR ${CMAKE_BINARY_DIR}/delayimp)
set(TV_PROGRAM_DELAY_DIR ${CMAKE_BINARY_DIR}/delayimp-program)

# Makes the delay-import libraries of the libraries in dir.
function(tv_make_delay_libraries dir)
  file(MAKE_DIRECTORY ${dir})
  foreach(lib ${ARGN})
    set(delayed ${dir}/lib${lib}.a)
    find_library(TV_IMPLIB_${lib} NAMES ${lib} REQUIRED NO_CACHE)
    if(EXISTS ${delayed} AND NOT ${TV_IMPLIB_${lib}} IS_NEWER_THAN ${delayed})
      # An empty one is what a stopped configure run left.
      file(SIZE ${delayed} made)
      if(made GREATER 0)
        continue()
      endif()
    endif()
    execute_process(COMMAND ${TV_IMPORT_NM} -g ${TV_IMPLIB_${lib}}
                    OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "cannot list the functions of ${TV_IMPLIB_${lib}}")
    endif()
    string(REGEX MATCHALL " I __imp_[A-Za-z0-9_@?$]+" imports "${symbols}")
    list(REMOVE_DUPLICATES imports)
    set(def "LIBRARY ${lib}.dll\nEXPORTS\n")
    foreach(entry ${imports})
      string(REPLACE " I __imp_" "" name "${entry}")
      string(APPEND def "${name}\n")
    endforeach()
    file(WRITE ${dir}/${lib}.def "${def}")
    execute_process(COMMAND ${TV_DLLTOOL} --input-def ${dir}/${lib}.def
                            --dllname ${lib}.dll --output-delaylib ${delayed}
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "cannot make the delay-import library of ${lib}")
    endif()
  endforeach()
endfunction()

tv_make_delay_libraries(${TV_DELAY_DIR} ${TV_DELAYED_LIBRARIES})
tv_make_delay_libraries(${TV_PROGRAM_DELAY_DIR} ${TV_PROGRAM_DELAYED_LIBRARIES})
link_directories(BEFORE ${TV_DELAY_DIR})
