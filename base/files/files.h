// Files and paths: the only layer of the program that touches the file
// system. A sorted wildcard enumeration of a folder's files, file status,
// simple file handles (open, create, read, write, seek, close) with a line
// reader and CR LF line writers, delete and replace, the current directory
// and drive, path surgery, the path of a file beside the program and a file
// name built from the meet folder's name.
//
// Paths are program paths: code page 1252 texts with '\' as separator and
// drive letters, at most 260 characters where a system path is meant. On
// POSIX hosts they are mapped to host names by base/files/hostpath.h; the current
// directory and drives are mapped as base/files/hostfs.h describes. Wildcards are
// the program's own: '?' one character, '*' any run, matched without regard
// to case; a pattern may list several, separated by ';'; "name.*" also
// matches a name without a dot.
//
// Nothing here reports to the user; failures are return values (0, -1, null
// or an empty text). A function that writes into a caller's buffer takes the
// buffer's size and never writes beyond it.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// ---- Enumeration and file information ----

struct FileFindRecord {
    char name[262];      // up to 261 characters
    uint32_t size;       // lower 32 bits
    uint32_t writeTime;  // lower 32 bits of the system's file time of the last write
    uint32_t attributes; // the system's attribute bits (base/files/hostfs.h kAttr*)
};

struct FileInfoRecord {
    uint32_t attributes; // attribute bits (fileGetInfo) or st_mode (fileStatInfo)
    uint64_t time;       // see the function
    uint32_t size;       // lower 32 bits
};

enum : int {
    kEnumFirst = 1,  // start: list the matching files, deliver the first
    kEnumNext = 0,   // deliver the next
    kEnumCount = -1, // count the matching files, keep nothing
    kEnumStop = -2,  // drop the running enumeration
};

// One enumeration at a time over the ordinary files (no folders, no hidden or
// system files; read-only files are listed) that match the wildcard of the
// pattern's last element, sorted case-insensitively in the German collation
// (strCompareNoCase; the folder part is everything up to the last '\', '/' or
// ':'). kEnumFirst drops any running enumeration and delivers the first
// file; kEnumNext the next one. A delivery fills the record (name, then size,
// time and attributes of fileGetInfo of the folder part + name) and returns
// 1; 0 when no file is left, none matched or the folder does not exist. Every
// call first zeroes the record's size, time and attributes; a name of 50
// characters or more is delivered as an empty name with zero fields. Without
// a record the name is consumed and 0 returned. kEnumCount returns the number
// of matching files and drops a running enumeration; kEnumStop drops it and
// returns 0.
int fileEnumerate(int mode, const char* pattern, FileFindRecord* record);
// Drops a running enumeration (module state; tests call it).
void fileEnumerateReset();
// The names alone of the files fileEnumerate delivers for the pattern, in its
// order, without opening or asking after any of them; the running
// enumeration stays as it is.
std::vector<std::string> fileMatchingNames(const char* pattern);

// The sub-folders of a folder (none hidden or of the system, neither "."
// nor ".."), sorted case-insensitively in the German collation; the
// number found (0 also when the folder does not exist).
int pathListFolders(const char* folder, std::vector<std::string>* names);
// The names of every entry of a folder (files and folders, hidden and of
// the system too), unsorted; the number found (0 also when the folder does
// not exist).
int fileListNames(const char* folder, std::vector<std::string>* names);

// Attributes, last-write time (system file time) and size. 1 when the file
// can be opened for reading; 0 otherwise, with time and size 0 (and
// attributes 0 when the path does not exist).
int fileGetInfo(const char* path, FileInfoRecord* info);
// From the run-time library's file status: st_mode, the last-access time in
// seconds since 1970 (lower 32 bits) and the size; 1, or 0 with every field 0.
int fileStatInfo(const char* path, FileInfoRecord* info);
// Last-write time (system file time) and size of a file or folder, from
// its status alone (nothing is opened); 1, or 0 with both 0 when the path
// does not exist.
int fileWriteStamp(const char* path, uint64_t* writeTime, uint64_t* size);
// The clock as a system file time (100 ns since 1601), to compare with
// write times.
uint64_t fileTimeNow();
// Whether a write time lies further back than the file system's time
// resolution before `at`, so that a change since would show in the time:
// FAT keeps two seconds, and a second change within them could leave time
// and size as they were.
inline bool fileStampSettled(uint64_t writeTime, uint64_t at)
{
    constexpr uint64_t kTimeResolution = 21'000'000; // 2.1 s in 100 ns units
    return writeTime + kTimeResolution < at;
}
// A file name folded for comparison the way the file system matches names:
// ASCII letters and the 1252 letters with an upper and lower form.
std::string fileFoldName(std::string name);
// 1 when the path exists and its attributes contain any of the mask's bits
// read-only (1), hidden (2), system (4) and directory (0x10), or equal the
// mask; else 0.
int fileHasAttributes(const char* path, uint32_t mask);
// Sets a file's last-write time (a system file time, as fileGetInfo reports
// it) or its attribute bits (read-only 1, hidden 2, system 4, archive 0x20;
// POSIX hosts keep the read-only bit only). 1, or 0 when they cannot be set.
[[nodiscard]] int fileSetWriteTime(const char* path, uint64_t writeTime);
int fileSetAttributes(const char* path, uint32_t attributes);
// 1 when the file exists and can be opened for reading.
int fileExists(const char* path);
// 1 when a file or folder of that path exists.
int pathExists(const char* path);

// ---- File handles (-1 is no handle) ----

enum : int { kFileCreate = 1 };

// Opens an existing file for reading and writing; with kFileCreate an
// existing file is deleted and the file created anew, empty. Handle or -1.
int fileOpenOrCreate(const char* path, int flags);
// Opens an existing file for reading only. Handle or -1.
int fileOpenRead(const char* path);
// A new private temporary file for reading and writing (its name begins
// with prefix), removed by the system when the handle is closed or the
// program ends, even when it ends abnormally: nothing is ever left behind.
// Handle or -1.
int fileOpenTemporary(const char* prefix);
// Closes the handle: 0; -1 when the close failed or when any write through
// the handle failed since it was opened (the handle keeps its first error,
// as a stream does), so that a writer that leaves the results of its writes
// to the end asks once, here; 0 for -1.
[[nodiscard]] int fileClose(int handle);
// Bytes read (0 at the end of the file), or -1.
int32_t fileRead(int handle, void* data, int32_t n);
// Writes n raw bytes: n, or -1 when not all of them could be written (the
// handle then keeps the failure for fileClose).
[[nodiscard]] int32_t fileWrite(int handle, const void* data, int32_t n);
// Fault hook of the tests: the disk takes bytes more through fileWrite;
// then every write puts down what still fits and fails as on a full disk.
// -1 (the default, restored by the base library's reset) lifts the limit.
void fileTestDiskFullAfter(int64_t bytes);
// Moves the position (origin SEEK_SET, SEEK_CUR or SEEK_END); the new
// position, or -1.
int64_t fileSeek(int handle, int64_t offset, int origin);
int64_t fileSize(int handle);               // bytes, or -1
int fileTruncate(int handle, int64_t size); // 1, or 0
[[nodiscard]] int fileFlush(int handle);    // to the disk; 1, or 0

// Reads one line from the handle's position into buffer and sets the position
// just behind the line and its line end. A control character (0-31, TAB
// included) ends the line; the control characters that follow it belong to
// the line end up to and including the first LF (CR LF, CR CR LF and LF are
// each one line end). A line longer than size - 1 characters is cut there and
// its rest read by the next call; size is capped at 2047. Returns the line's
// length; -1 at the end of the file, on an error or for a size below 2. A
// last line without a line end is delivered.
int fileReadLine(char* buffer, int size, int handle);
// Writes the text's bytes without terminator; mode 1 writes it converted to
// the OEM code page 850 (the caller's text is not changed). An empty text
// writes nothing and gives 0; else the bytes written, or -1.
[[nodiscard]] int fileWriteText(int mode, int handle, const char* text);
// fileWriteText, then CR LF; the bytes written, or -1.
[[nodiscard]] int fileWriteLine(int mode, int handle, const char* text);
// The same in a fixed mode: the text as it is (Ansi) or in the OEM code page.
[[nodiscard]] int fileWriteTextAnsi(int handle, const char* text);
[[nodiscard]] int fileWriteTextOem(int handle, const char* text);
[[nodiscard]] int fileWriteLineAnsi(int handle, const char* text);
[[nodiscard]] int fileWriteLineOem(int handle, const char* text);

// Deletes a file; 1, or 0 when it could not be deleted (or does not exist).
int fileDelete(const char* path);
// Deletes every file that one of the patterns (separated by ',' or ';', each
// up to 259 characters) enumerates; relative patterns are taken in the folder
// when one is given. Returns the number of files deleted; 0 for an empty
// pattern text.
int fileDeleteMatching(const char* patterns, const char* folder);
// Gives source the name target, replacing an existing target in one step;
// relative names are taken in the folder when one is given. 1 on success; 0
// for an empty name or when the move failed (the target is then as it was).
int fileMove(const char* source, const char* target, const char* folder);
// Brings back a file whose replace stopped half-way: earlier versions set
// the old file aside as path + ".~0" (".~1", ...) and then moved the
// complete path + ".new" in, and a kill between the two left neither. When
// path is missing, path + ".new" takes its place, else the first aside comes
// back; the asides go once path is there. 1 when path was brought back, 0
// when it exists or nothing could bring it back. For files written through
// path + ".new" only (the ini files).
[[nodiscard]] int fileRecoverReplace(const char* path);

// Replaces blank, '/', '+' and ',' by '_' in place, and so everything that
// cannot stand in a file name: control characters, '\', ':', '*', '?', '"',
// '<', '>' and '|'; a text of dots only becomes underscores.
void fileSanitizeName(char* text);
// A file name: the last folder name of the meet folder (appText()->meetFolder,
// the text after its last '\' or '/'), '-' when that name is not empty, then
// format printf-style with the arguments; the whole through fileSanitizeName.
// Returns the length; 0 for a null output; -1 and an empty output when the
// name does not fit into size.
int fileMeetPrefixedName(char* output, int size, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// ---- A folder held by one program ----

// The file in a held folder: it stays between holds and names the computer
// and user of the program that took the last one (two lines, CR LF). It is
// hidden (POSIX by its dot, Windows by its attribute), so that nothing that
// enumerates a folder's files packs, moves or deletes it.
inline constexpr char kFolderHoldFile[] = ".tavena.lck";

// Who holds a folder, as the holder wrote it (empty where it could not be
// read).
struct FolderHolder {
    std::string computer;
    std::string user;
};

enum : int {
    kFolderHeldElsewhere = -1, // another program holds the folder
    kFolderNotHeld = -2,       // the folder takes no file (read-only medium, no write
                               // access, missing)
    kFolderHoldBlocked = -3,   // the folder takes files, but its hold file cannot be
                               // held: one this user may not write (another user's, the
                               // read-only attribute), a folder or a link in its place
};

// Takes this program's hold on a folder: while it lasts, every other
// program (and every other take in this one) that asks for the folder is
// refused, a native program and a Wine program of any prefix alike; the
// system lets it go when the program ends, however it ends, so a hold
// never outlives its program. The hold rests on kFolderHoldFile
// (base/files/hostfs.h hostOpenHeld), into which the computer's and the
// user's name are written where the file names others (not synced: they
// serve the message of a refusal). The hold's number (0 or more);
// kFolderHeldElsewhere with *holder read from the file, kFolderNotHeld or
// kFolderHoldBlocked.
int fileHoldFolder(const char* folder, FolderHolder* holder);
// 1 when the hold is still that of folder's hold file: the folder was
// neither renamed nor replaced by a copy since it was taken; else 0.
[[nodiscard]] int fileFolderHeldAt(int hold, const char* folder);
// Lets a hold of fileHoldFolder go; nothing for a negative number.
void fileReleaseFolder(int hold);

// ---- Current directory and paths ----

// Letter of the current drive ('A' for drive 1).
char pathCurrentDriveLetter();
// The current directory (at most 512 characters); 1, or an empty text and 0
// (also when it does not fit into size).
int pathGetCurrentDir(char* buffer, int size);
// The current directory of a drive (letter in either case); 1, or an empty
// text and 0 for anything that is not a drive letter.
int pathGetDriveDir(char drive, char* buffer, int size);
// Changes the current directory. A path that begins with a letter and ':'
// changes the drive first (and is done when nothing follows); a closing
// backslash is dropped unless it follows ':'. 1 on success, 0 on failure.
int pathChangeDir(const char* path);
// Creates each folder along the path that is missing, the whole path last;
// existing folders are no failure. Returns 1.
int pathCreateDirs(const char* path);
// Creates one folder, whose parent must exist; 1, or 0 when it could not be
// created (also when it exists).
int pathMakeDir(const char* path);
// The bytes free for the caller on the disk that holds the path (a file or
// folder; empty: the current directory); -1 when it cannot be found out.
int64_t pathFreeSpace(const char* path);
// Removes an empty folder; 1, or 0 when it could not be removed (missing, not
// empty, not a folder).
int pathRemoveDir(const char* path);
// Removes a folder with its files and sub-folders; 1 when it is gone, 0
// when something of it stays (a file in use, no right to delete).
int pathRemoveTree(const char* folder);
// Appends name with exactly one backslash between (none when the folder is
// empty). The new length; -1, folder unchanged, when the result does not fit.
int pathAppend(char* folder, int size, const char* name);
// Appends a backslash unless the path is empty or ends with one. The new
// length; -1, path unchanged, when it does not fit.
int pathAddBackslash(char* path, int size);
// Drops a closing backslash unless it follows ':' (a drive root stays "C:\").
// The new length.
int pathDropBackslash(char* path);
// The path of a directory entry as folder lists show them: a folder in
// brackets ("[Meets]" gives "Meets", "[..]" the parent ".."), a drive in
// brackets and dashes ("[-c-]" gives "C:\"); any other entry is a file name
// and stays as it is. The length; -1 and an empty output when it does not
// fit into size.
int pathFromListEntry(const char* entry, char* output, int size);
// Drops a closing backslash, then, when levels > 0, cuts the path at its last
// backslash (one level whatever the count). The new length; 0 when no
// backslash is left (the text then stays as it was less the closing one).
int pathCutLastLevel(char* path, int levels = 1);
// Keeps one element of the path in place: n = -1 the last one (a closing
// backslash dropped first), n < -1 counted from the end (-2 the folder that
// holds the last element), 0 the drive ("C:" when the second character is ':',
// else empty), n > 0 counted from the start after the drive. An element that
// does not exist gives an empty text. The new length.
int pathElement(char* path, int n);
// The file name without folder and extension: the text after the last '\',
// '/' or ':' up to its first '.'. An empty output and 0 when the path ends
// with a backslash; the title is cut to size - 1 characters. Its length.
int pathFileTitle(const char* path, char* output, int size);
// A new heap text (freed with strFree): file with the text after the last '.'
// of its name replaced by newExtension, or, when that is null, the text after
// its last '\' or '/' replaced by newName; with neither, file itself. A name
// without a dot gets '.' and the extension. Null for a null file.
char* pathSibling(const char* file, const char* newExtension, const char* newName);
// pathSibling of the program's file. The file name is read once and kept; a
// non-null module different from the one asked for last reads it again. Null
// when it cannot be read.
char* pathBesideProgram(ModuleHandle module, const char* newExtension, const char* newName);
