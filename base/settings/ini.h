// Ini files: the program's own reader and writer of private-profile files,
// and the user's ini file Tavena.ini with its expert options in [Base].
//
// Reading follows the private-profile rules as the system applies them:
// lines end at CR or LF; blanks around lines, names and values are dropped;
// "[name]" starts a section (up to its last ']'); keys before the first
// section belong to a section without name; sections and keys compare with
// ASCII letters folded, and the first section of a name and its first key of
// a name win; a key without '=' reads as missing; a value enclosed in
// matching quotes loses them. A file that
// starts with a UTF-8 or UTF-16 byte-order mark is read as such; all texts
// are code page 1252.
//
// Writing changes only the line of the key (or adds the key at the end of
// its section, or the section at the end of the file), keeps every other
// line byte for byte in the file's encoding, and replaces the file only
// when the new one is complete. Paths are the program's Windows paths
// (base/files/hostpath.h).
#pragma once

#include "base/mem/handles.h"

#include <cstdint>
#include <string>

// The value of key in section of the file, at most size - 1 characters, or
// the default (trailing blanks dropped; null = empty) when the file, the
// section or the key is missing. Returns the length copied.
int iniFileRead(const char* path, const char* section, const char* key, const char* def,
                char* buffer, int size);
// Sets key in section to value, creating the file, the section or the key
// as needed. Returns 1; 0 when a name is empty, a text holds a line break
// (or the section a ']', the key a '=' or a leading '[' that would make it
// a section header), or the file cannot be written (the old file then stays
// as it was).
[[nodiscard]] int iniFileWrite(const char* path, const char* section, const char* key,
                               const char* value);

// The reader keeps the lines of the files it read lately and looks again
// only when a file's write time or size changed. Forgets them (tests that
// write ini files behind the reader's back; the program never needs to).
void iniForgetKeptFiles();
// Holds the reader's looks for a step that reads many values (a list, the
// protocols of a run): within it a kept file's time and size are asked once
// and taken as standing; the program's own writes are followed as always.
// Counted, so holds nest.
class IniLookHold {
  public:
    IniLookHold();
    ~IniLookHold();
    IniLookHold(const IniLookHold&) = delete;
    IniLookHold& operator=(const IniLookHold&) = delete;
};

// --- The user's ini file --------------------------------------------------

// Where the ini file may go, gathered from the system by iniLocate.
struct IniPlaces {
    std::string oldStylePath; // the program file's path with extension "ini"
    bool vistaOrLater = true; // Windows major version above 5
    std::string documents;    // the user's documents folder
    std::string commonData;   // ProgramData, else APPDATA, else SYSTEMDRIVE
    std::string windowsDrive; // the Windows folder's drive, e.g. "C:"
    std::string temp;         // the TEMP folder
};

// The user's documents folder as the shell names it (SHGetFolderPath of
// CSIDL_PERSONAL; empty when it names none), read from the registry where
// the shell keeps it, so that the shell's libraries do not load at start;
// only when that value is missing or names no folder is the shell asked.
// Win tree only.
std::string iniDocumentsFolder();
// Chooses the ini file once: does nothing when one is chosen already or the
// module is null. Win tree only (it asks the system for the places).
void iniLocate(ModuleHandle module);
// The choice of iniLocate from given places: before Windows 6 the old-style
// path; else the first of documents, common data, Windows drive (each with
// iniPrepareFolder and the folder "Tavena"), the old-style path when it is
// writable, and TEMP. Empty when none is writable.
std::string iniChoosePath(const IniPlaces& places);
// Uses path as the chosen ini file (null forgets it); for the program's test
// mode and for tests.
void iniSetPath(const char* path);
// The chosen path, or null while none is chosen.
const char* iniPath();
// Forgets the chosen path and the cached option switches (at exit).
void iniRelease();

// Reads (write 0) a string of the chosen ini into buffer (default empty) and
// returns its length, or writes (write 1) the buffer's text and returns 1.
// Without a chosen file reads give the empty text and writes 0.
int iniText(int write, const char* section, const char* key, char* buffer, int size);
// Reads a key as decimal text (up to 15 characters; missing = 0), or writes
// value as "%d" (returns 1, or 0 on failure).
int32_t iniInt(int write, const char* section, const char* key, int32_t value);

// Indexes of the [Base] option switches.
enum : int {
    INI_REACTION = 1,       // "Reaction", 0-1
    INI_TVOUT = 2,          // "TVout", 0-1
    INI_TVNV = 3,           // "TVnv", 0-1
    INI_PROTOKOLL_LSV = 4,  // "ProtokollLSV", 0-20
    INI_AK_LAUF_MAX = 5,    // "AkLaufMax", 0-99
    INI_AK_LAUF_BESTER = 6, // "AkLaufBester", 0-99
    INI_DOUBLE_ZW = 7,      // "DoubleZW", 0-1
};
// The [Base] option of an index 1-7, read once per run and kept; a value
// below 0 or above its maximum, a missing key and an unknown index give 0.
int32_t iniOptionSwitch(int index);
// The first character of [Base] "DLL" (up to 3 read), 0 when empty.
int iniLayoutLetter();

// 1 when a test file folder\name + ".twa" can be created; such a file is
// deleted before and after the test.
int iniCanWrite(const char* folder, const char* name);
// The candidate base\folder\file: the folder is created when missing; when
// the candidate is writable it is returned, after existingIni has been
// copied to it when the candidate does not exist yet, existingIni does and
// the two names differ. Empty when not writable (a folder created here is
// removed again) or without a file name.
std::string iniPrepareFolder(const char* base, const char* folder, const char* file,
                             const char* existingIni);
