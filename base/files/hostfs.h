// Host file system: the few primitives on which the base library's file
// functions (base/files/files.h) are built, once for POSIX hosts and once for the
// Windows C run-time library. Only files.cpp, its neighbours and the table
// engine's real files call them; the rest of the program uses files.h.
//
// Paths are program paths (code page 1252, backslashes, drive letters) and go
// through hostPath (base/files/hostpath.h). Names that come back are program texts.
//
// Current directory and drives on POSIX hosts: the process's working folder
// is the current directory, so that relative program paths (which hostPath
// leaves relative) resolve against it. It is reported as a program path by
// hostProgramPath (base/files/hostpath.h): under a drive root as that drive, else on
// drive Z:, the host's "/" as under Wine. Each drive keeps the last folder
// made current on it, as Windows does; a drive never made current stands at
// its root. A path relative to a drive ("D:Cup") or to the current drive's
// root ("\Meets") is resolved against these before hostPath maps it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// File attribute bits, as the system reports them.
enum : uint32_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrSystem = 0x04,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
    kAttrNormal = 0x80,
};

struct HostFileStatus {
    uint32_t attributes;    // kAttr* bits; on POSIX: directory, read-only (no write
                            // permission), hidden (name begins with '.'), else archive
    uint32_t mode;          // the run-time library's st_mode
    uint64_t writeTime;     // last write as a system file time (100 ns since 1601)
    uint32_t accessSeconds; // last access, seconds since 1970 (lower 32 bits)
    uint64_t size;          // bytes
};

// Status of a file or folder; false when it does not exist.
bool hostStatus(const char* path, HostFileStatus* status);
// Last-write time (system file time) and size alone, with one question to
// the system; false when the path does not exist.
bool hostWriteStamp(const char* path, uint64_t* writeTime, uint64_t* size);

// The names of the ordinary files of a folder (no folders, no hidden or
// system files), in the order the system lists them; "" is the current
// directory. An empty list when the folder does not exist. With folders
// the sub-folders instead, under the same rules ("." and ".." left out).
std::vector<std::string> hostListFiles(const char* folder, bool folders = false);
// The names of every entry of a folder, files and folders, hidden and of
// the system too ("." and ".." left out), unsorted; empty when the folder
// does not exist.
std::vector<std::string> hostListNames(const char* folder);
// Every entry of a folder as hostListNames lists it, each marked as what
// hostListFiles would list it: an ordinary file, a sub-folder, or neither
// (hidden, of the system, another kind). One listing answers for both.
struct HostFolderEntry {
    std::string name;
    bool file = false;   // hostListFiles(folder)
    bool folder = false; // hostListFiles(folder, true)
};
std::vector<HostFolderEntry> hostListEntries(const char* folder);
// How many times a folder was listed (hostListFiles, hostListNames,
// hostListEntries) since the program started: tests count the listings
// of a step.
unsigned long long hostFolderListings();

// Opening: kHostRead read only; kHostReadWrite an existing file for reading and
// writing; kHostCreate a new empty file for reading and writing (an existing
// one is emptied). Files are binary. The handle, or -1.
enum HostOpenMode { kHostRead, kHostReadWrite, kHostCreate };
int hostOpen(const char* path, HostOpenMode mode);
[[nodiscard]] int hostClose(int handle);             // 0, or -1
int32_t hostRead(int handle, void* data, int32_t n); // bytes read, 0 at the end, -1
[[nodiscard]] int32_t hostWrite(int handle, const void* data, int32_t n); // bytes written, or -1
int64_t hostSeek(int handle, int64_t offset, int origin); // SEEK_*; new position, or -1
#ifndef _WIN32
// Reads or writes at offset in one question to the system, without a seek
// first: the bytes read (fewer only at the end of the file) or written, or
// -1. The handle's position stays. (Windows has no such call in the
// run-time library, and a read at an offset through the system costs more
// there than a seek and a read.)
int64_t hostReadAt(int handle, uint64_t offset, void* data, size_t n);
int64_t hostWriteAt(int handle, uint64_t offset, const void* data, size_t n);
#endif
int64_t hostFileSize(int handle); // or -1
bool hostTruncate(int handle, int64_t size);
[[nodiscard]] bool hostFlush(int handle); // to the disk

bool hostRemove(const char* path); // a file
// Sets the last-write time (a system file time, 100 ns since 1601) of a file;
// false when it cannot be set.
[[nodiscard]] bool hostSetWriteTime(const char* path, uint64_t writeTime);
// Sets the attribute bits of a file (kAttr*; POSIX hosts keep only the
// read-only bit, as write permission); false when they cannot be set.
bool hostSetAttributes(const char* path, uint32_t attributes);
// A new private file for reading and writing in the system's temporary
// folder, its name beginning with prefix, which the system removes when the
// handle is closed or the process ends, however it ends (POSIX: unlinked at
// once; Windows: opened delete-on-close). The handle, or -1.
int hostOpenTemporary(const char* prefix);
// The byte of a held file whose lock is the hold (hostOpenHeld): far beyond
// what the file holds, so that the lock never stands in the way of reading
// it. Windows' byte-range locks are, under Wine, the host's record locks,
// which every process of the host sees: a Wine program of any prefix and a
// native program lock the same byte.
inline constexpr int64_t kHostHoldByte = 0x40000000;

// What hostOpenHeld found.
enum class HostHold {
    Taken,         // the handle holds the file
    HeldElsewhere, // another process, or another open of this one, holds it
    InTheWay,      // the name stands but cannot be held although the folder
                   // takes files: a file this user may not write (another
                   // user's, the read-only attribute), a folder, a link
    NoWriteAccess, // the folder takes no file (read-only medium, no write
                   // access, missing)
};
// Opens path (made when missing) for reading and writing as this
// process's hold on it: no other process, and no other open of this one,
// holds it until the handle is closed, and the system lets the hold go
// when the process ends however it ends. Others may still read the file.
// The hold is an exclusive lock of the byte kHostHoldByte: POSIX an
// open-file lock (F_OFD_SETLK, which no close of another handle of the
// file lets go and which conflicts with every process's record lock);
// Windows LockFileEx, besides an open that shares reading only, so that
// every other open for writing in the same prefix is refused. A link is
// never followed. The handle (hostClose ends the hold), or -1; *state says
// which.
int hostOpenHeld(const char* path, HostHold* state);
// Whether path names the file that the handle of hostOpenHeld holds (the
// same file of the same volume, not a copy put in its place); false when
// path names none or another.
bool hostHeldIsAt(int handle, const char* path);
// The computer's and the user's name as the system gives them (empty where
// it gives none).
void hostWhoIsHere(std::string* computer, std::string* user);
// Gives the source the target's name, replacing an existing target; on
// failure the target is as it was.
[[nodiscard]] bool hostReplace(const char* source, const char* target);
bool hostMakeDir(const char* path);
bool hostRemoveDir(const char* path); // an empty folder
// Bytes free for the caller on the disk of the path ("" the current
// directory); -1 when unknown.
int64_t hostFreeSpace(const char* path);

// The current directory as a program path ("C:\Meets"; a drive root ends with
// its backslash).
bool hostCurrentDir(std::string* path);
// The current directory of a drive (letter 'A' to 'Z').
bool hostDriveDir(char drive, std::string* path);
// Makes the drive current, at its own current directory.
bool hostChangeDrive(char drive);
bool hostChangeDir(const char* path);

// The program's file (the running executable) as a program path.
bool hostProgramFile(std::string* path);
