# Helpers shared by the folders of the tree.
#
# Each folder builds a core library from its portable files (everything but
# *_win.cpp) and, in the win tree, a Win32 library from its *_win.cpp files.
# Sources are globbed, so a new file needs no change here.

set(TV_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

function(tv_flags target)
  target_include_directories(${target} PUBLIC ${TV_ROOT} ${CMAKE_BINARY_DIR}/generated)
  if(TV_FUZZ)
    # clang knows no -fexec-charset but UTF-8; the fuzzed readers use no
    # non-ASCII literals.
    target_compile_options(${target} PRIVATE -Wall -fsanitize=fuzzer-no-link,address,undefined
      -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    return()
  endif()
  target_compile_options(${target} PRIVATE -fexec-charset=CP1252 -Wall -Wextra
    -Wno-missing-field-initializers)
  # GCC 12 reports a false overlap in libstdc++'s string concatenation
  # ("a" + std::string) at -O3, the release builds' level (GCC bug 105651).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict>)
  endif()
  if(TV_WIN)
    target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX
      _WIN32_WINNT=0x0601 WINVER=0x0601)
  else()
    if(TV_SANITIZE)
      # Warnings are errors in the test tree; the -O3 release build of the
      # benchmarks only reports them (GCC 12 gives false -Wrestrict there).
      target_compile_options(${target} PRIVATE -Werror)
      target_compile_options(${target} PRIVATE -fsanitize=address,undefined
        -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
      target_link_options(${target} PUBLIC -fsanitize=address,undefined)
      # Bounds checks of the standard containers: a read past the end of a
      # vector or string stops the test instead of reading a neighbour.
      target_compile_definitions(${target} PRIVATE _GLIBCXX_ASSERTIONS)
    endif()
  endif()
endfunction()

# tv_folder(<name> [LIBS <core deps>] [WINLIBS <win deps>]
#           [SEAMS <files>] [WINSEAMS <files>])
# Builds tv_<name> from the folder's portable sources and, in the win tree,
# tv_<name>_win from its *_win.cpp sources. Subfolders with a CMakeLists.txt
# of their own build their own library and are left out here.
#
# LIBS and WINLIBS are the folder's real dependencies, all of them in lower
# layers: nothing links as a group, so a dependency cycle fails to link.
# SEAMS and WINSEAMS name the files that define calls declared in a lower
# layer (a seam: the layer below calls up through a header of its own). Each
# builds an object library tv_seam_<file name without .cpp>, which a program
# or test links directly, the real definition or a test double in its place:
# object files are always linked, whatever the order of the archives, and a
# seam defined twice or not at all fails to link.
function(tv_folder name)
  cmake_parse_arguments(A "" "" "LIBS;WINLIBS;SEAMS;WINSEAMS" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  set(seams "")
  foreach(f ${A_SEAMS})
    list(APPEND seams ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  set(winseams "")
  foreach(f ${A_WINSEAMS})
    list(APPEND winseams ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  set(core "")
  set(win "")
  foreach(f ${all})
    set(skip OFF)
    foreach(l ${own_lists})
      get_filename_component(sub ${l} DIRECTORY)
      string(FIND "${f}" "${sub}/" at)
      if(at EQUAL 0)
        set(skip ON)
      endif()
    endforeach()
    if(skip OR f IN_LIST seams OR f IN_LIST winseams)
      continue()
    endif()
    if(f MATCHES "_win\\.cpp$")
      list(APPEND win ${f})
    else()
      list(APPEND core ${f})
    endif()
  endforeach()
  if(core)
    add_library(tv_${name} STATIC ${core})
    tv_flags(tv_${name})
  else()
    add_library(tv_${name} INTERFACE)
    target_include_directories(tv_${name} INTERFACE ${TV_ROOT} ${CMAKE_BINARY_DIR}/generated)
  endif()
  if(A_LIBS)
    if(core)
      target_link_libraries(tv_${name} PUBLIC ${A_LIBS})
    else()
      target_link_libraries(tv_${name} INTERFACE ${A_LIBS})
    endif()
  endif()
  foreach(f ${seams})
    get_filename_component(stem ${f} NAME_WE)
    add_library(tv_seam_${stem} OBJECT ${f})
    tv_flags(tv_seam_${stem})
    target_link_libraries(tv_seam_${stem} PUBLIC tv_${name})
  endforeach()
  if(TV_WIN)
    if(win)
      add_library(tv_${name}_win STATIC ${win})
      tv_flags(tv_${name}_win)
      target_link_libraries(tv_${name}_win PUBLIC tv_${name} ${A_WINLIBS})
    else()
      add_library(tv_${name}_win INTERFACE)
      target_link_libraries(tv_${name}_win INTERFACE tv_${name} ${A_WINLIBS})
    endif()
    foreach(f ${winseams})
      get_filename_component(stem ${f} NAME_WE)
      add_library(tv_seam_${stem} OBJECT ${f})
      tv_flags(tv_seam_${stem})
      target_link_libraries(tv_seam_${stem} PUBLIC tv_${name}_win)
    endforeach()
  endif()
endfunction()

# The flags of test code: the bodies of the tests need no optimisation. At
# -O0 the assertion macros compile several times faster (tests are most of
# the build), and the code under test keeps the level of its libraries.
function(tv_test_flags target)
  tv_flags(${target})
  if(NOT TV_FUZZ)
    # Without optimisation GCC cannot bound the numbers that a formatted
    # text holds and warns of truncation where there is none.
    target_compile_options(${target} PRIVATE -O0 -Wno-format-truncation)
  endif()
endfunction()

# tv_test_dir(<name> LIBS <libs> [WINLIBS <libs>] [GUI] [SPLIT <tests>]
#             [PARTS <label>=<suites> ...])
# tests/<name>/*_test.cpp, in any subfolder, become test_<name> in both
# trees (under Wine in the win tree); *_wintest.cpp become wintest_<name>,
# win tree only. Under Wine one CTest test per executable: a Wine process
# start costs seconds. In the native tree a program may be several CTest
# tests, which ctest runs side by side on the cores instead of one after
# another, each far from its time limit on a busy machine:
# - SPLIT: each named test ("Suite.Test") is a CTest test of its own;
# - PARTS: each part is a CTest test <name>.<label> of the suites its
#   filter names (gtest patterns, ":" between them: "Dbf*:MeetFault");
# and in both cases the program's other tests are one more, <name>.others,
# so that a suite added later runs there. Every test runs in exactly one.
# The native tests print each test's name as it starts (gtest's full
# output, flushed at every start): a test that runs past the limit shows in
# the output that ctest keeps of it.
function(tv_test_dir name)
  cmake_parse_arguments(A "GUI" "TIMEOUT" "LIBS;WINLIBS;SPLIT;PARTS" ${ARGN})
  # A limit catches a test that hangs; it stays at least twice what the
  # entry takes on eight cores at a load of 40 (several times its idle time).
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 1200)
  endif()
  # The test framework's headers are the heaviest part of every test file:
  # precompiled once for all test programs of the tree (their flags are the
  # same), not once per program.
  if(NOT TARGET tv_test_pch)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/tv_test_pch.cpp CONTENT "")
    add_library(tv_test_pch OBJECT ${CMAKE_BINARY_DIR}/generated/tv_test_pch.cpp)
    tv_test_flags(tv_test_pch)
    target_link_libraries(tv_test_pch PRIVATE gmock gtest)
    target_precompile_headers(tv_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  file(GLOB_RECURSE portable CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*_test.cpp)
  file(GLOB_RECURSE winonly CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*_wintest.cpp)
  if(portable)
    add_executable(test_${name} ${portable})
    tv_test_flags(test_${name})
    target_link_libraries(test_${name} PRIVATE ${A_LIBS} tv_testsupport gmock gtest_main)
    target_precompile_headers(test_${name} REUSE_FROM tv_test_pch)
    if(TV_WIN)
      target_link_options(test_${name} PRIVATE -static)
    endif()
    # Tests run in a new random order each time, natively and under Wine
    # (the seed is printed first: --gtest_random_seed=<seed> repeats an
    # order).
    if(TV_WIN)
      target_link_libraries(test_${name} PRIVATE tv_hang_guard)
    endif()
    if(TV_WIN)
      add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1 --gtest_shuffle)
      set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
    elseif(A_SPLIT OR A_PARTS)
      set(others "")
      foreach(one ${A_SPLIT})
        add_test(NAME ${name}.${one} COMMAND test_${name} --gtest_filter=${one})
        set_tests_properties(${name}.${one} PROPERTIES TIMEOUT ${A_TIMEOUT})
        string(APPEND others ":${one}")
      endforeach()
      foreach(part ${A_PARTS})
        string(REGEX REPLACE "=.*" "" label "${part}")
        string(REGEX REPLACE "^[^=]*=" "" patterns "${part}")
        # A pattern without "." names whole suites.
        string(REPLACE ":" ";" patterns "${patterns}")
        set(filter "")
        foreach(p ${patterns})
          if(NOT p MATCHES "\\.")
            string(APPEND p ".*")
          endif()
          string(APPEND filter ":${p}")
        endforeach()
        string(SUBSTRING "${filter}" 1 -1 filter)
        # Less the tests of the parts before it: each test runs in one part.
        if(others)
          string(APPEND filter "-${others}")
        endif()
        add_test(NAME ${name}.${label} COMMAND test_${name} --gtest_shuffle
          --gtest_filter=${filter})
        set_tests_properties(${name}.${label} PROPERTIES TIMEOUT ${A_TIMEOUT})
        string(REGEX REPLACE "-.*" "" own "${filter}")
        string(APPEND others ":${own}")
      endforeach()
      add_test(NAME ${name}.others COMMAND test_${name} --gtest_shuffle --gtest_filter=-${others})
      set_tests_properties(${name}.others PROPERTIES TIMEOUT ${A_TIMEOUT})
    else()
      add_test(NAME ${name} COMMAND test_${name} --gtest_shuffle)
      set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
    endif()
  endif()
  if(TV_WIN AND winonly)
    add_executable(wintest_${name} ${winonly})
    tv_test_flags(wintest_${name})
    # The module resets of the layers that the portable tests reset, and
    # the hang guard.
    set(resets ${A_LIBS})
    list(FILTER resets INCLUDE REGEX "^tv_reset_")
    target_link_libraries(wintest_${name} PRIVATE ${A_WINLIBS} ${resets} tv_hang_guard
      tv_testsupport gmock gtest_main)
    target_precompile_headers(wintest_${name} REUSE_FROM tv_test_pch)
    target_link_options(wintest_${name} PRIVATE -static)
    add_test(NAME win_${name} COMMAND wintest_${name} --gtest_brief=1 --gtest_shuffle)
    # Window tests share the one display and its keyboard focus: one at a time.
    set_tests_properties(win_${name} PROPERTIES TIMEOUT ${A_TIMEOUT} RESOURCE_LOCK display)
  endif()
endfunction()

# The files that the program's resource script includes: the generated
# string table, every resource script, bitmap and the id header of
# resources/. A target that compiles resources/tavena.rc depends on them.
function(tv_rc_depends out)
  file(GLOB files CONFIGURE_DEPENDS ${TV_ROOT}/resources/*.rc ${TV_ROOT}/resources/*.bmp)
  set(${out} "${CMAKE_BINARY_DIR}/generated/resources/strings.rc;${files};${TV_ROOT}/resources/resource.h" PARENT_SCOPE)
endfunction()
