// Host file-system primitives for POSIX hosts and for the Windows C run-time
// library. See hostfs.h.
#include "base/files/hostfs.h"

#include "base/files/hostpath.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

#ifdef _WIN32
#include <direct.h>
#include <io.h>

// kernel32's replacing move, declared here so that the core needs no
// windows.h; the run-time library cannot rename over a file.
extern "C" __declspec(dllimport) int __stdcall MoveFileExA(const char* existing, const char* target,
                                                           unsigned long flags);
// The temporary folder of the spool files, and the seeds of their names.
extern "C" __declspec(dllimport) unsigned long __stdcall GetTempPathA(unsigned long size,
                                                                      char* buffer);
extern "C" __declspec(dllimport) unsigned long __stdcall GetTickCount();
extern "C" __declspec(dllimport) unsigned long __stdcall GetCurrentProcessId();
extern "C" __declspec(dllimport) int __stdcall SetFileAttributesA(const char* path,
                                                                  unsigned long attributes);
// The status of a file or folder with the system's full time resolution.
struct WinAttributeData {
    unsigned long attributes;
    unsigned long creation[2], access[2], write[2]; // low, high
    unsigned long sizeHigh, sizeLow;
};
extern "C" __declspec(dllimport) int __stdcall GetFileAttributesExA(const char* name, int level,
                                                                    void* data);
// The hold of a file (hostOpenHeld), and the names of the computer.
extern "C" __declspec(dllimport) void* __stdcall CreateFileA(const char* name, unsigned long access,
                                                             unsigned long share, void* security,
                                                             unsigned long disposition,
                                                             unsigned long flags,
                                                             void* templateFile);
extern "C" __declspec(dllimport) int __stdcall CloseHandle(void* handle);
struct WinOverlapped {
    uintptr_t internal, internalHigh;
    unsigned long offset, offsetHigh;
    void* event;
};
extern "C" __declspec(dllimport) int __stdcall LockFileEx(void* file, unsigned long flags,
                                                          unsigned long reserved,
                                                          unsigned long lengthLow,
                                                          unsigned long lengthHigh,
                                                          WinOverlapped* at);
extern "C" __declspec(dllimport) int __stdcall UnlockFileEx(void* file, unsigned long reserved,
                                                            unsigned long lengthLow,
                                                            unsigned long lengthHigh,
                                                            WinOverlapped* at);
extern "C" __declspec(dllimport) unsigned long __stdcall GetFileAttributesA(const char* name);
// The identity of an open file (BY_HANDLE_FILE_INFORMATION).
struct WinFileInformation {
    unsigned long attributes;
    unsigned long creation[2], access[2], write[2];
    unsigned long volume, sizeHigh, sizeLow, links, indexHigh, indexLow;
};
extern "C" __declspec(dllimport) int __stdcall GetFileInformationByHandle(void* file,
                                                                          WinFileInformation* info);
extern "C" __declspec(dllimport) unsigned long __stdcall GetLastError();
extern "C" __declspec(dllimport) int __stdcall GetComputerNameA(char* buffer, unsigned long* size);
#include <sys/utime.h>
#else
#include "base/text/codepage.h"

#include <dirent.h>
#include <map>
#include <pwd.h>
#include <time.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr uint64_t kFileTimeEpoch = 11644473600ull;

#ifndef _WIN32
uint64_t fileTimeOf(int64_t seconds, int64_t nanoseconds)
{
    return (static_cast<uint64_t>(seconds) + kFileTimeEpoch) * 10000000ull +
           static_cast<uint64_t>(nanoseconds) / 100;
}
#endif

char upperLetter(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool isDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::atomic<unsigned long long> listingCount{0};

} // namespace

unsigned long long hostFolderListings()
{
    return listingCount;
}

std::vector<std::string> hostListFiles(const char* folder, bool folders)
{
    std::vector<std::string> names;
    for (HostFolderEntry& e : hostListEntries(folder))
        if (folders ? e.folder : e.file)
            names.push_back(std::move(e.name));
    return names;
}

std::vector<std::string> hostListNames(const char* folder)
{
    std::vector<std::string> names;
    for (HostFolderEntry& e : hostListEntries(folder))
        names.push_back(std::move(e.name));
    return names;
}

#ifdef _WIN32

// ---- Windows: the C run-time library with program paths as they are ----

bool hostWriteStamp(const char* path, uint64_t* writeTime, uint64_t* size)
{
    *writeTime = *size = 0;
    WinAttributeData data{};
    if (path == nullptr || path[0] == 0 || GetFileAttributesExA(path, 0, &data) == 0)
        return false;
    *writeTime = (static_cast<uint64_t>(data.write[1]) << 32) | data.write[0];
    *size = (static_cast<uint64_t>(data.sizeHigh) << 32) | data.sizeLow;
    return true;
}

bool hostStatus(const char* path, HostFileStatus* status)
{
    *status = HostFileStatus{};
    if (path == nullptr || path[0] == 0 || std::strpbrk(path, "*?") != nullptr)
        return false;
    // One question to the system, answered from the directory entry: the
    // run-time library's stat and find each cost an open of the folder
    // under Wine. Times are kept to the second, as the run-time library
    // reports them.
    std::string name = path;
    while (name.size() > 1 && name.back() == '\\' && name[name.size() - 2] != ':')
        name.pop_back();
    WinAttributeData data{};
    if (GetFileAttributesExA(name.c_str(), 0, &data) == 0)
        return false;
    const auto fileTime = [](const unsigned long* time) {
        return (static_cast<uint64_t>(time[1]) << 32) | time[0];
    };
    constexpr uint64_t kTicksPerSecond = 10000000ull;
    const uint64_t written = fileTime(data.write);
    status->writeTime = written - written % kTicksPerSecond;
    const uint64_t accessed = fileTime(data.access) / kTicksPerSecond;
    status->accessSeconds =
        static_cast<uint32_t>(accessed > kFileTimeEpoch ? accessed - kFileTimeEpoch : 0);
    const bool folder = (data.attributes & kAttrDirectory) != 0;
    status->size = folder ? 0 : (static_cast<uint64_t>(data.sizeHigh) << 32) | data.sizeLow;
    status->attributes = data.attributes == 0 ? uint32_t{kAttrNormal} : data.attributes;
    // st_mode as the run-time library builds it: kind, read, write unless
    // read-only, execute for folders and programs, the owner's bits copied
    // to group and others.
    unsigned mode = (folder ? _S_IFDIR | _S_IEXEC : _S_IFREG) | _S_IREAD;
    if ((data.attributes & kAttrReadOnly) == 0)
        mode |= _S_IWRITE;
    const size_t dot = name.find_last_of(".\\/:");
    if (!folder && dot != std::string::npos && name[dot] == '.') {
        std::string ext = name.substr(dot);
        for (char& c : ext)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        if (ext == ".exe" || ext == ".com" || ext == ".bat" || ext == ".cmd")
            mode |= _S_IEXEC;
    }
    mode |= (mode & 0700) >> 3;
    mode |= (mode & 0700) >> 6;
    status->mode = mode;
    return true;
}

std::vector<HostFolderEntry> hostListEntries(const char* folder)
{
    ++listingCount;
    std::vector<HostFolderEntry> entries;
    std::string pattern = folder ? folder : "";
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' &&
        pattern.back() != ':')
        pattern += '\\';
    pattern += "*";
    struct __finddata64_t found;
    const intptr_t h = _findfirst64(pattern.c_str(), &found);
    if (h == -1) {
        hostTallyListing(0);
        return entries;
    }
    unsigned long long bytes = 0;
    do {
        bytes += std::strlen(found.name);
        if (std::strcmp(found.name, ".") == 0 || std::strcmp(found.name, "..") == 0)
            continue;
        const bool plain = (found.attrib & (_A_HIDDEN | _A_SYSTEM)) == 0;
        const bool sub = (found.attrib & _A_SUBDIR) != 0;
        entries.push_back({found.name, plain && !sub, plain && sub});
    } while (_findnext64(h, &found) == 0);
    _findclose(h);
    hostTallyListing(bytes);
    return entries;
}

int hostOpen(const char* path, HostOpenMode mode)
{
    if (path == nullptr || path[0] == 0)
        return -1;
    int flags = _O_BINARY | _O_NOINHERIT;
    switch (mode) {
    case kHostRead: flags |= _O_RDONLY; break;
    case kHostReadWrite: flags |= _O_RDWR; break;
    case kHostCreate: flags |= _O_RDWR | _O_CREAT | _O_TRUNC; break;
    }
    const int fd = _open(path, flags, _S_IREAD | _S_IWRITE);
    if (mode == kHostCreate)
        hostForgetFolders();
    return fd;
}

int hostClose(int handle)
{
    return _close(handle) == 0 ? 0 : -1;
}

int32_t hostRead(int handle, void* data, int32_t n)
{
    return n <= 0 ? 0 : _read(handle, data, static_cast<unsigned>(n));
}

int32_t hostWrite(int handle, const void* data, int32_t n)
{
    int32_t done = 0;
    while (done < n) {
        const int w =
            _write(handle, static_cast<const char*>(data) + done, static_cast<unsigned>(n - done));
        if (w <= 0)
            return -1;
        done += w;
    }
    return done;
}

int64_t hostSeek(int handle, int64_t offset, int origin)
{
    return _lseeki64(handle, offset, origin);
}

int64_t hostFileSize(int handle)
{
    return _filelengthi64(handle);
}

bool hostTruncate(int handle, int64_t size)
{
    return _chsize_s(handle, size) == 0;
}

bool hostFlush(int handle)
{
    return _commit(handle) == 0;
}

bool hostSetWriteTime(const char* path, uint64_t writeTime)
{
    if (path == nullptr || path[0] == 0 || writeTime < kFileTimeEpoch * 10000000ull)
        return false;
    const int64_t seconds = static_cast<int64_t>(writeTime / 10000000ull - kFileTimeEpoch);
    struct __utimbuf64 times = {seconds, seconds};
    return _utime64(path, &times) == 0;
}

bool hostSetAttributes(const char* path, uint32_t attributes)
{
    if (path == nullptr || path[0] == 0)
        return false;
    const uint32_t settable =
        kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive | kAttrNormal;
    return SetFileAttributesA(path,
                              (attributes & settable) ? (attributes & settable) : kAttrNormal) != 0;
}

bool hostRemove(const char* path)
{
    // A remove that removed nothing changed no folder.
    const bool removed = path && path[0] && _unlink(path) == 0;
    if (removed)
        hostForgetFolders();
    return removed;
}

int hostOpenTemporary(const char* prefix)
{
    char folder[260] = "";
    const unsigned long length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder)
        return -1;
    static unsigned counter = 0;
    const unsigned long seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char path[300];
        std::snprintf(path, sizeof path, "%s%s%08lx.tmp", folder, prefix ? prefix : "",
                      static_cast<unsigned long>(seed + counter++));
        const int fd = _open(path,
                             _O_BINARY | _O_NOINHERIT | _O_RDWR | _O_CREAT | _O_EXCL |
                                 _O_TEMPORARY | _O_SHORT_LIVED,
                             _S_IREAD | _S_IWRITE);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool hostReplace(const char* source, const char* target)
{
    if (source == nullptr || target == nullptr || source[0] == 0 || target[0] == 0)
        return false;
    struct _stat64 st;
    if (_stat64(source, &st) != 0)
        return false;
    hostForgetFolders();
    if (_stat64(target, &st) != 0)
        return std::rename(source, target) == 0;
    // A folder is never replaced by a file.
    if ((st.st_mode & _S_IFDIR) != 0)
        return false;
    // One step: a kill at any moment leaves the old file or the new one in
    // its place, never neither (renaming the old one aside first left
    // neither between the two renames).
    constexpr unsigned long kReplaceExisting = 0x1; // MOVEFILE_REPLACE_EXISTING
    constexpr unsigned long kWriteThrough = 0x8;    // MOVEFILE_WRITE_THROUGH
    return MoveFileExA(source, target, kReplaceExisting | kWriteThrough) != 0;
}

namespace {

constexpr unsigned long kRead = 0x80000000, kWrite = 0x40000000;  // GENERIC_READ, _WRITE
constexpr unsigned long kShareRead = 0x1, kShareWrite = 0x2;      // FILE_SHARE_*
constexpr unsigned long kOpenAlways = 4, kOpenExisting = 3;       // OPEN_ALWAYS, OPEN_EXISTING
constexpr unsigned long kHidden = 0x2;                            // FILE_ATTRIBUTE_HIDDEN
constexpr unsigned long kDeleteOnClose = 0x04000000;              // FILE_FLAG_DELETE_ON_CLOSE
constexpr unsigned long kBackupSemantics = 0x02000000;            // FILE_FLAG_BACKUP_SEMANTICS
constexpr unsigned long kLockExclusive = 0x2, kLockFailNow = 0x1; // LOCKFILE_*
constexpr unsigned long kNoAttributes = 0xFFFFFFFF;               // INVALID_FILE_ATTRIBUTES

void* invalidHandle()
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(-1));
}

// Locks the hold byte of an open file (exclusive, or shared to ask only),
// failing at once where another holds it; Unlock lets an asking lock go.
bool lockHoldByte(void* h, bool exclusive)
{
    WinOverlapped at = {};
    at.offset = static_cast<unsigned long>(kHostHoldByte & 0xFFFFFFFF);
    at.offsetHigh = static_cast<unsigned long>(kHostHoldByte >> 32);
    return LockFileEx(h, kLockFailNow | (exclusive ? kLockExclusive : 0), 0, 1, 0, &at) != 0;
}

void unlockHoldByte(void* h)
{
    WinOverlapped at = {};
    at.offset = static_cast<unsigned long>(kHostHoldByte & 0xFFFFFFFF);
    at.offsetHigh = static_cast<unsigned long>(kHostHoldByte >> 32);
    (void)UnlockFileEx(h, 0, 1, 0, &at);
}

// Why a hold file could not be opened for writing (GetLastError of the
// open): a folder that takes no file, or a name in the way, which another
// program may hold (a file that this user may only read).
HostHold whyNotHeld(const char* path, unsigned long error)
{
    constexpr unsigned long kSharingViolation = 32, kLockViolation = 33, kWriteProtect = 19;
    if (error == kSharingViolation || error == kLockViolation)
        return HostHold::HeldElsewhere;
    const unsigned long attributes = GetFileAttributesA(path);
    if (error == kWriteProtect || attributes == kNoAttributes)
        return HostHold::NoWriteAccess;
    if ((attributes & kAttrDirectory) == 0) {
        void* h =
            CreateFileA(path, kRead, kShareRead | kShareWrite, nullptr, kOpenExisting, 0, nullptr);
        if (h != invalidHandle()) {
            const bool free = lockHoldByte(h, false);
            if (free)
                unlockHoldByte(h);
            CloseHandle(h);
            if (!free)
                return HostHold::HeldElsewhere;
        }
    }
    // Whether the folder takes a file at all: a probe beside the name,
    // which goes with its handle.
    std::string probe = path;
    probe += '~';
    void* h = CreateFileA(probe.c_str(), kWrite, 0, nullptr, kOpenAlways, kHidden | kDeleteOnClose,
                          nullptr);
    if (h == invalidHandle())
        return HostHold::NoWriteAccess;
    CloseHandle(h);
    return HostHold::InTheWay;
}

} // namespace

int hostOpenHeld(const char* path, HostHold* state)
{
    *state = HostHold::NoWriteAccess;
    if (path == nullptr || path[0] == 0)
        return -1;
    // Shared for reading only: every other open that asks to write is
    // refused while the handle lives, in this process too; wineserver
    // applies the sharing to every process of the prefix as Windows does
    // and drops it with a killed process's handles. The lock of the hold
    // byte is seen beyond the prefix: by another prefix's programs and by
    // native ones, as Wine keeps it as the host's record lock.
    void* h = CreateFileA(path, kRead | kWrite, kShareRead, nullptr, kOpenAlways, kHidden, nullptr);
    hostForgetFolders();
    if (h == invalidHandle()) {
        *state = whyNotHeld(path, GetLastError());
        return -1;
    }
    if (!lockHoldByte(h, true)) {
        constexpr unsigned long kLockViolation = 33;
        const bool held = GetLastError() == kLockViolation;
        CloseHandle(h);
        *state = held ? HostHold::HeldElsewhere : HostHold::InTheWay;
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return -1;
    }
    *state = HostHold::Taken;
    return fd;
}

bool hostHeldIsAt(int handle, const char* path)
{
    if (handle < 0 || path == nullptr || path[0] == 0)
        return false;
    WinFileInformation held = {}, named = {};
    void* h = reinterpret_cast<void*>(_get_osfhandle(handle));
    if (h == invalidHandle() || !GetFileInformationByHandle(h, &held))
        return false;
    void* other = CreateFileA(path, 0, kShareRead | kShareWrite, nullptr, kOpenExisting,
                              kBackupSemantics, nullptr);
    if (other == invalidHandle())
        return false;
    const bool known = GetFileInformationByHandle(other, &named) != 0;
    CloseHandle(other);
    return known && held.volume == named.volume && held.indexHigh == named.indexHigh &&
           held.indexLow == named.indexLow;
}

void hostWhoIsHere(std::string* computer, std::string* user)
{
    char name[256] = "";
    unsigned long size = sizeof name;
    *computer = GetComputerNameA(name, &size) ? name : "";
    const char* who = std::getenv("USERNAME");
    *user = who ? who : "";
}

bool hostMakeDir(const char* path)
{
    const bool made = path && path[0] && _mkdir(path) == 0;
    hostForgetFolders();
    return made;
}

bool hostRemoveDir(const char* path)
{
    const bool removed = path && path[0] && _rmdir(path) == 0;
    if (removed)
        hostForgetFolders();
    return removed;
}

int64_t hostFreeSpace(const char* path)
{
    unsigned drive = 0; // the current drive
    if (path && isDriveLetter(path[0]) && path[1] == ':')
        drive = static_cast<unsigned>(upperLetter(path[0]) - 'A' + 1);
    else if (path && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/'))
        return -1; // a network path: no drive to ask
    struct _diskfree_t free;
    if (_getdiskfree(drive, &free) != 0)
        return -1;
    return static_cast<int64_t>(free.avail_clusters) * free.sectors_per_cluster *
           free.bytes_per_sector;
}

bool hostCurrentDir(std::string* path)
{
    char buffer[1024];
    if (_getcwd(buffer, sizeof buffer) == nullptr)
        return false;
    *path = buffer;
    return true;
}

bool hostDriveDir(char drive, std::string* path)
{
    char buffer[1024];
    if (!isDriveLetter(drive) ||
        _getdcwd(upperLetter(drive) - 'A' + 1, buffer, sizeof buffer) == nullptr)
        return false;
    *path = buffer;
    return true;
}

bool hostChangeDrive(char drive)
{
    return isDriveLetter(drive) && _chdrive(upperLetter(drive) - 'A' + 1) == 0;
}

bool hostChangeDir(const char* path)
{
    return path && path[0] && _chdir(path) == 0;
}

bool hostProgramFile(std::string* path)
{
    const char* name = _pgmptr; // the full path of the program's file
    if (name == nullptr || name[0] == 0)
        return false;
    *path = name;
    return true;
}

#else

// ---- POSIX hosts: program paths mapped by hostPath ----

namespace {

// The last folder made current on each drive (program paths).
std::map<char, std::string>& driveDirs()
{
    static std::map<char, std::string> dirs;
    return dirs;
}

std::string processDir()
{
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer) == nullptr)
        return std::string();
    return hostProgramPath(buffer);
}

char currentDrive()
{
    const std::string dir = processDir();
    return dir.size() >= 2 && dir[1] == ':' ? dir[0] : 'Z';
}

// The current directory of a drive; its root when it was never made current
// or its folder is gone.
std::string driveDir(char drive)
{
    drive = upperLetter(drive);
    if (drive == currentDrive())
        return processDir();
    const auto it = driveDirs().find(drive);
    struct stat st;
    if (it != driveDirs().end() && ::stat(hostPath(it->second.c_str()).c_str(), &st) == 0 &&
        S_ISDIR(st.st_mode))
        return it->second;
    return std::string(1, drive) + ":\\";
}

// A program path relative to a drive ("D:Cup") or to the current drive's
// root ("\Meets") resolved, as Windows would; any other path as it is.
std::string resolvedName(const char* path)
{
    if (isDriveLetter(path[0]) && path[1] == ':' && path[2] != '\\' && path[2] != '/') {
        std::string dir = driveDir(path[0]);
        if (path[2] != 0) {
            if (dir.back() != '\\')
                dir += '\\';
            dir += path + 2;
        }
        return dir;
    }
    if (path[0] == '\\' && path[1] != '\\')
        return std::string(1, currentDrive()) + ":" + path;
    return path;
}

// The host name of a program path.
std::string hostName(const char* path)
{
    if (path == nullptr || path[0] == 0)
        return std::string();
    return hostPath(resolvedName(path).c_str());
}

bool statHost(const std::string& host, struct stat* st)
{
    return !host.empty() && ::stat(host.c_str(), st) == 0;
}

// The status of a program path with its host name: a path that exists as
// spelt costs one question (hostName and a stat after it cost two).
bool statProgramPath(const char* path, std::string* host, struct stat* st)
{
    host->clear();
    return path != nullptr && path[0] != 0 && hostPathStatus(resolvedName(path).c_str(), host, st);
}

} // namespace

bool hostWriteStamp(const char* path, uint64_t* writeTime, uint64_t* size)
{
    *writeTime = *size = 0;
    std::string host;
    struct stat st;
    if (!statProgramPath(path, &host, &st))
        return false;
    *writeTime = fileTimeOf(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    *size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool hostStatus(const char* path, HostFileStatus* status)
{
    *status = HostFileStatus{};
    std::string host;
    struct stat st;
    if (!statProgramPath(path, &host, &st))
        return false;
    status->mode = st.st_mode;
    status->size = static_cast<uint64_t>(st.st_size);
    status->writeTime = fileTimeOf(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    status->accessSeconds = static_cast<uint32_t>(st.st_atim.tv_sec);
    uint32_t attributes = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrArchive;
    if ((st.st_mode & S_IWUSR) == 0)
        attributes |= kAttrReadOnly;
    const size_t slash = host.find_last_of('/');
    const std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= kAttrHidden;
    status->attributes = attributes;
    return true;
}

std::vector<HostFolderEntry> hostListEntries(const char* folder)
{
    ++listingCount;
    std::vector<HostFolderEntry> entries;
    std::string host = folder && folder[0] ? hostName(folder) : std::string(".");
    DIR* d = ::opendir(host.c_str());
    if (d == nullptr) {
        hostTallyListing(0);
        return entries;
    }
    if (host.back() != '/')
        host += '/';
    unsigned long long bytes = 0;
    while (const dirent* e = ::readdir(d)) {
        bytes += std::strlen(e->d_name);
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        HostFolderEntry entry{cpUtf8ToAnsi(e->d_name)};
        if (e->d_name[0] != '.') {
            // The entry's own type where the system gives it; a link or an
            // unknown type is asked after (a link is followed).
            struct stat st;
            if (e->d_type == DT_REG || e->d_type == DT_DIR) {
                entry.file = e->d_type == DT_REG;
                entry.folder = e->d_type == DT_DIR;
            } else if (::stat((host + e->d_name).c_str(), &st) == 0) {
                entry.file = S_ISREG(st.st_mode);
                entry.folder = S_ISDIR(st.st_mode);
            }
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(d);
    hostTallyListing(bytes);
    return entries;
}

int hostOpen(const char* path, HostOpenMode mode)
{
    const std::string host = hostName(path);
    if (host.empty())
        return -1;
    int flags = O_CLOEXEC;
    switch (mode) {
    case kHostRead: flags |= O_RDONLY; break;
    case kHostReadWrite: flags |= O_RDWR; break;
    case kHostCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    const int fd = ::open(host.c_str(), flags, 0666);
    if (mode == kHostCreate)
        hostForgetFolders();
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) { // Windows opens no folders
        ::close(fd);
        return -1;
    }
    return fd;
}

int hostClose(int handle)
{
    return ::close(handle) == 0 ? 0 : -1;
}

int32_t hostRead(int handle, void* data, int32_t n)
{
    if (n <= 0)
        return 0;
    ssize_t r;
    do
        r = ::read(handle, data, static_cast<size_t>(n));
    while (r < 0 && errno == EINTR);
    return static_cast<int32_t>(r);
}

int32_t hostWrite(int handle, const void* data, int32_t n)
{
    int32_t done = 0;
    while (done < n) {
        const ssize_t w =
            ::write(handle, static_cast<const char*>(data) + done, static_cast<size_t>(n - done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return -1;
        done += static_cast<int32_t>(w);
    }
    return done;
}

int64_t hostSeek(int handle, int64_t offset, int origin)
{
    return ::lseek(handle, static_cast<off_t>(offset), origin);
}

int64_t hostReadAt(int handle, uint64_t offset, void* data, size_t n)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(handle, static_cast<char*>(data) + done, n - done,
                                  static_cast<off_t>(offset + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        done += static_cast<size_t>(r);
    }
    return static_cast<int64_t>(done);
}

int64_t hostWriteAt(int handle, uint64_t offset, const void* data, size_t n)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::pwrite(handle, static_cast<const char*>(data) + done, n - done,
                                   static_cast<off_t>(offset + done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return -1;
        done += static_cast<size_t>(w);
    }
    return static_cast<int64_t>(done);
}

int64_t hostFileSize(int handle)
{
    struct stat st;
    return ::fstat(handle, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool hostTruncate(int handle, int64_t size)
{
    return ::ftruncate(handle, static_cast<off_t>(size)) == 0;
}

bool hostFlush(int handle)
{
    return ::fsync(handle) == 0;
}

bool hostSetWriteTime(const char* path, uint64_t writeTime)
{
    if (path == nullptr || path[0] == 0 || writeTime < kFileTimeEpoch * 10000000ull)
        return false;
    const uint64_t since1970 = writeTime - kFileTimeEpoch * 10000000ull;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // the last access stays
    times[1].tv_sec = static_cast<time_t>(since1970 / 10000000ull);
    times[1].tv_nsec = static_cast<long>(since1970 % 10000000ull) * 100;
    const std::string host = hostName(path);
    return !host.empty() && utimensat(AT_FDCWD, host.c_str(), times, 0) == 0;
}

bool hostSetAttributes(const char* path, uint32_t attributes)
{
    struct stat st;
    const std::string host = hostName(path);
    if (host.empty() || stat(host.c_str(), &st) != 0)
        return false;
    mode_t mode = st.st_mode & 07777;
    if (attributes & kAttrReadOnly)
        mode &= static_cast<mode_t>(~0222);
    else
        mode |= S_IWUSR;
    return chmod(host.c_str(), mode) == 0;
}

bool hostRemove(const char* path)
{
    // A remove that removed nothing changed no folder.
    const std::string host = hostName(path);
    const bool removed = !host.empty() && ::unlink(host.c_str()) == 0;
    if (removed)
        hostForgetFolders();
    return removed;
}

int hostOpenTemporary(const char* prefix)
{
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = folder && folder[0] ? folder : "/tmp";
    pattern += '/';
    pattern += prefix ? prefix : "";
    pattern += "XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    ::unlink(pattern.c_str()); // gone from the folder; the data lives until the close
    return fd;
}

bool hostReplace(const char* source, const char* target)
{
    const std::string from = hostName(source);
    const std::string to = hostName(target);
    struct stat st;
    if (!statHost(from, &st) || to.empty())
        return false;
    const bool moved = std::rename(from.c_str(), to.c_str()) == 0;
    hostForgetFolders();
    return moved;
}

namespace {

// Locks (type F_WRLCK) or asks for a lock of (F_GETLK) the hold byte of an
// open file, as an open-file lock where the system has them.
int holdByteLock(int fd, int command, short type, struct flock* lock)
{
    *lock = {};
    lock->l_type = type;
    lock->l_whence = SEEK_SET;
    lock->l_start = static_cast<off_t>(kHostHoldByte);
    lock->l_len = 1;
    int done;
    do
        done = ::fcntl(fd, command, lock);
    while (done != 0 && errno == EINTR);
    return done;
}

#ifdef F_OFD_SETLK
constexpr int kLockNow = F_OFD_SETLK;
constexpr int kAskLock = F_OFD_GETLK;
#else
constexpr int kLockNow = F_SETLK;
constexpr int kAskLock = F_GETLK;
#endif

// Why a hold file could not be opened for writing (errno of the open): a
// folder that takes no file, or a name in the way, which another process
// may hold (a file that this user may only read).
HostHold whyNotHeld(const std::string& host, int error)
{
    const size_t slash = host.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : host.substr(0, slash + 1);
    struct stat st;
    if (error == EROFS || ::lstat(host.c_str(), &st) != 0 || ::access(folder.c_str(), W_OK) != 0)
        return HostHold::NoWriteAccess;
    if (S_ISREG(st.st_mode)) {
        const int fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        struct flock lock;
        const bool held =
            fd >= 0 && holdByteLock(fd, kAskLock, F_WRLCK, &lock) == 0 && lock.l_type != F_UNLCK;
        if (fd >= 0)
            ::close(fd);
        if (held)
            return HostHold::HeldElsewhere;
    }
    return HostHold::InTheWay;
}

} // namespace

int hostOpenHeld(const char* path, HostHold* state)
{
    *state = HostHold::NoWriteAccess;
    const std::string host = hostName(path);
    if (host.empty())
        return -1;
    const int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    hostForgetFolders();
    if (fd < 0) {
        *state = whyNotHeld(host, errno);
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) { // a pipe, a device
        ::close(fd);
        *state = HostHold::InTheWay;
        return -1;
    }
    // A lock of the open file (not of the process, as a plain record lock
    // would be): another open, in this process too, is refused, and no
    // close of another handle of the file lets it go. It works across
    // computers where the file system passes it on (NFS, SMB). A file
    // system that keeps no locks leaves the file open without one.
    struct flock lock;
    if (holdByteLock(fd, kLockNow, F_WRLCK, &lock) != 0 && (errno == EAGAIN || errno == EACCES)) {
        ::close(fd);
        *state = HostHold::HeldElsewhere;
        return -1;
    }
    *state = HostHold::Taken;
    return fd;
}

bool hostHeldIsAt(int handle, const char* path)
{
    const std::string host = hostName(path);
    struct stat held, named;
    return handle >= 0 && !host.empty() && ::fstat(handle, &held) == 0 &&
           ::lstat(host.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

void hostWhoIsHere(std::string* computer, std::string* user)
{
    char name[256] = "";
    *computer = ::gethostname(name, sizeof name - 1) == 0 ? name : "";
    const char* who = std::getenv("USER");
    if (who == nullptr || who[0] == 0) {
        const passwd* entry = ::getpwuid(::getuid());
        who = entry != nullptr ? entry->pw_name : nullptr;
    }
    *user = who ? cpUtf8ToAnsi(who) : "";
}

bool hostMakeDir(const char* path)
{
    const std::string host = hostName(path);
    const bool made = !host.empty() && ::mkdir(host.c_str(), 0777) == 0;
    hostForgetFolders();
    return made;
}

bool hostRemoveDir(const char* path)
{
    const std::string host = hostName(path);
    const bool removed = !host.empty() && ::rmdir(host.c_str()) == 0;
    if (removed)
        hostForgetFolders();
    return removed;
}

int64_t hostFreeSpace(const char* path)
{
    const std::string host = path && path[0] ? hostName(path) : std::string(".");
    struct statvfs fs;
    if (host.empty() || ::statvfs(host.c_str(), &fs) != 0)
        return -1;
    return static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
}

bool hostCurrentDir(std::string* path)
{
    *path = processDir();
    return !path->empty();
}

bool hostDriveDir(char drive, std::string* path)
{
    if (!isDriveLetter(drive))
        return false;
    *path = driveDir(drive);
    return true;
}

bool hostChangeDrive(char drive)
{
    return isDriveLetter(drive) && hostChangeDir(driveDir(drive).c_str());
}

bool hostChangeDir(const char* path)
{
    const std::string host = hostName(path);
    if (host.empty() || ::chdir(host.c_str()) != 0)
        return false;
    const std::string now = processDir();
    if (now.size() >= 2 && now[1] == ':')
        driveDirs()[now[0]] = now;
    return true;
}

bool hostProgramFile(std::string* path)
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return false;
    buffer[n] = 0;
    *path = hostProgramPath(buffer);
    return true;
}

#endif
