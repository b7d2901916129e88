// Mapping of program paths to host file names. See hostpath.h.
#include "base/files/hostpath.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
unsigned long long folderChangeCount = 0;
void (*g_beforeSpellingLook)(const std::string&) = nullptr;
std::atomic<unsigned long long> g_tallyReads{0};
std::atomic<unsigned long long> g_tallyBytes{0};
std::atomic<unsigned long long> g_tallyLooks{0};
} // namespace

HostListingTally hostListingTally()
{
    return {g_tallyReads.load(), g_tallyBytes.load(), g_tallyLooks.load()};
}

void hostResetListingTally()
{
    g_tallyReads = 0;
    g_tallyBytes = 0;
    g_tallyLooks = 0;
}

void hostTallyLook()
{
    ++g_tallyLooks;
}

void hostTallyListing(unsigned long long bytes)
{
    ++g_tallyReads;
    g_tallyBytes += bytes;
}

unsigned long long hostFolderChanges()
{
    return folderChangeCount;
}

void hostTestBeforeSpellingLook(void (*beforeLook)(const std::string& host))
{
    g_beforeSpellingLook = beforeLook;
}

#ifdef _WIN32

std::string hostPath(const char* path)
{
    return path ? path : "";
}

std::string hostPathOfNew(const char* path)
{
    return path ? path : "";
}

void hostSetDriveRoot(char, const char*)
{
}

FILE* hostOpenFile(const char* path, const char* mode)
{
    FILE* f = std::fopen(path, mode);
    if (mode != nullptr && (std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr))
        hostForgetFolders();
    return f;
}

std::string hostProgramPath(const std::string& hostName)
{
    return hostName;
}

namespace {

// Whether the folder of path holds an entry whose name is path's name spelt
// otherwise, read from the folder now: 1 yes, 0 no, -1 when the folder
// cannot be read. Windows keeps one spelling of a name, but Wine finds the
// other spellings within one process only: another process may make one
// in the moment of an own create. The wildcard of the name's length lists
// every spelling of it (and a few other names).
int otherSpelling(const char* path)
{
    if (g_beforeSpellingLook != nullptr)
        g_beforeSpellingLook(path);
    std::string pattern = path;
    const size_t cut = pattern.find_last_of("\\/:");
    const std::string name = pattern.substr(cut == std::string::npos ? 0 : cut + 1);
    if (name.empty())
        return 0;
    pattern.back() = '?';
    struct __finddata64_t found;
    const intptr_t h = _findfirst64(pattern.c_str(), &found);
    if (h == -1)
        return errno == ENOENT ? 0 : -1;
    int other = 0;
    unsigned long long bytes = 0;
    do {
        bytes += std::strlen(found.name);
        other =
            std::strcmp(found.name, name.c_str()) != 0 && _stricmp(found.name, name.c_str()) == 0;
    } while (other == 0 && _findnext64(h, &found) == 0);
    _findclose(h);
    hostTallyListing(bytes);
    return other;
}

} // namespace

// The system finds a name in any spelling (Wine as Windows does): a create
// that must be new, and a move that never replaces, fail on each of them
// within the process; a Shared name is looked for in other spellings once
// it is taken, as on POSIX hosts.
FILE* hostCreateNewFile(const char* path, bool* stood, HostNewName whose)
{
    *stood = false;
    if (path == nullptr || path[0] == 0)
        return nullptr;
    const int fd =
        _open(path, _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        // A create that lost the race for the name may be refused as a
        // sharing violation (the winner holds its new file unshared)
        // rather than as an existing name: the file stands all the same.
        *stood = errno == EEXIST || (errno == EACCES && _access(path, 0) == 0);
        return nullptr;
    }
    hostForgetFolders();
    const int other = whose == HostNewName::Own ? 0 : otherSpelling(path);
    FILE* f = other == 0 ? _fdopen(fd, "w+b") : nullptr;
    if (f == nullptr) {
        _close(fd);
        std::remove(path);
        *stood = other > 0;
    }
    return f;
}

bool hostRenameNew(const char* source, const char* target, bool* stood, HostNewName whose)
{
    *stood = false;
    if (source == nullptr || target == nullptr || source[0] == 0 || target[0] == 0)
        return false;
    // The run-time library's rename never replaces a file.
    const bool moved = std::rename(source, target) == 0;
    hostForgetFolders();
    if (!moved) {
        *stood = _access(target, 0) == 0;
        return false;
    }
    const int other = whose == HostNewName::Own ? 0 : otherSpelling(target);
    // Back where it was (its old name is free, as the file stood there); a
    // file that cannot go back stays moved, and says so.
    if (other == 0 || std::rename(target, source) != 0)
        return true;
    *stood = other > 0;
    return false;
}

void hostForgetFolders()
{
    ++folderChangeCount;
}

bool hostAnyExists(const std::vector<std::string>& paths)
{
    for (const std::string& p : paths) {
        if (FILE* f = std::fopen(p.c_str(), "rb")) {
            std::fclose(f);
            return true;
        }
        // A file held unshared (just made by another program) stands too.
        struct _stat64 st;
        if (errno == EACCES && _stat64(p.c_str(), &st) == 0 && (st.st_mode & _S_IFDIR) == 0)
            return true;
    }
    return false;
}

#else

#include "base/text/codepage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ctime>
#include <map>
#include <set>
#include <mutex>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unordered_map>

namespace {

std::map<char, std::string>& driveRoots()
{
    static std::map<char, std::string> roots;
    return roots;
}

std::string driveRoot(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 32);
    const auto it = driveRoots().find(letter);
    if (it != driveRoots().end())
        return it->second;
    if (letter == 'Z')
        return "/";
    const char* base = std::getenv("TAVENA_DRIVES");
    std::string root = base && *base ? base : "/tmp/tavena-drives";
    root += '/';
    root += static_cast<char>(letter + 32);
    return root;
}

bool exists(const std::string& p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// Folds case the way the program does: ASCII letters and the 1252 letters
// with an upper and lower form (À-Þ and à-þ, except × and ÷).
std::string foldCase(const std::string& utf8)
{
    bool ascii = true;
    for (const char c : utf8)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    std::string a = ascii ? utf8 : cpUtf8ToAnsi(utf8);
    for (char& c : a) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
            c = static_cast<char>(u + 32);
    }
    return a;
}

// The folded names of a folder's entries, kept while the folder is
// unchanged. A listing is trusted only when the folder's change time lies
// before the moment the listing was read (so that a change in the same clock
// tick cannot hide behind an equal time) and the file system keeps times
// finer than a second; the program's own changes drop every listing
// (hostForgetFolders).
struct FolderListing {
    timespec changed{};
    ino_t inode = 0;
    std::unordered_map<std::string, std::string> byFolded; // folded -> as stored
};

std::map<std::string, FolderListing>& listings()
{
    static std::map<std::string, FolderListing> cache;
    return cache;
}

constexpr size_t kMaxListings = 64;

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The listing of dir, read anew unless a trusted one is kept; nullptr when
// the folder cannot be read.
const FolderListing* folderListing(const std::string& dir)
{
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0)
        return nullptr;
    auto& cache = listings();
    const auto it = cache.find(dir);
    if (it != cache.end() && it->second.inode == st.st_ino &&
        sameTime(it->second.changed, st.st_mtim))
        return &it->second;

    timespec readAt{};
    clock_gettime(CLOCK_REALTIME_COARSE, &readAt);
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr)
        return nullptr;
    FolderListing listing;
    listing.changed = st.st_mtim;
    listing.inode = st.st_ino;
    unsigned long long bytes = 0;
    while (const dirent* e = ::readdir(d)) {
        bytes += std::strlen(e->d_name);
        listing.byFolded.emplace(foldCase(e->d_name), e->d_name);
    }
    ::closedir(d);
    hostTallyListing(bytes);

    const bool trusted = st.st_mtim.tv_nsec != 0 && before(st.st_mtim, readAt);
    if (cache.size() >= kMaxListings)
        cache.clear();
    auto& slot = cache[dir];
    slot = std::move(listing);
    if (!trusted)
        slot.changed = timespec{-1, 0}; // used for this look only
    return &slot;
}

// The folders in which the program takes new names, kept as the folded
// names of their entries: listed once, then followed through the kernel's
// notes of every entry made, moved in, moved out or removed there (inotify),
// whoever made the change. The kernel notes a change before the call that
// made it returns, so the notes read at a look tell of every entry that
// stood when the look began, as a fresh listing would, for the cost of the
// changes since the last look rather than of the folder's size. A folder is
// known by its file system and number, whatever path names it. Where the
// kernel does not see every change (a network share, a file system in user
// space: another machine or process may change the folder past it), where
// no notes can be had, and when the kernel's queue of notes ran over, the
// folder is listed afresh instead. A forked process starts watches of its
// own: the notes of the queue it inherited are its parent's.
class FolderWatches {
  public:
    // What the folder holds under name (folded): -1 when the folder is not
    // watched (with start, when it cannot be: the caller lists it), 0
    // nothing, 1 an entry spelt otherwise than name (spelt, when given,
    // gets it), 2 name as spelt alone.
    int find(const std::string& dir, const std::string& name, bool start,
             std::string* spelt = nullptr)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Watched* w = current(dir, start);
        if (w == nullptr)
            return -1;
        hostTallyLook();
        const auto spellings = w->byFolded.find(foldCase(name));
        if (spellings == w->byFolded.end())
            return 0;
        for (const std::string& s : spellings->second)
            if (s != name) {
                if (spelt != nullptr)
                    *spelt = s;
                return 1;
            }
        return 2;
    }

  private:
    using Key = std::pair<dev_t, ino_t>;
    struct Watched {
        int wd = -1;
        std::unordered_map<std::string, std::vector<std::string>> byFolded; // folded -> as spelt
    };

    static constexpr size_t kMaxWatched = 16;
    static constexpr uint32_t kEntryChanges = IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM;

    std::mutex mutex_;
    pid_t pid_ = 0;
    int fd_ = -1;
    std::map<Key, Watched> folders_;
    std::unordered_map<int, Key> byWd_;

    // The watched folder dir as it stands now (its notes read), started
    // when start; null when it is not watched.
    Watched* current(const std::string& dir, bool start)
    {
        if (pid_ != ::getpid())
            restart();
        struct stat st;
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return nullptr;
        if (!readNotes())
            dropAll();
        const auto it = folders_.find(Key{st.st_dev, st.st_ino});
        if (it != folders_.end())
            return &it->second;
        return start ? watch(dir, st) : nullptr;
    }

    void restart()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        folders_.clear();
        byWd_.clear();
        pid_ = ::getpid();
    }

    void drop(const Key& key)
    {
        const auto it = folders_.find(key);
        if (it == folders_.end())
            return;
        ::inotify_rm_watch(fd_, it->second.wd);
        byWd_.erase(it->second.wd);
        folders_.erase(it);
    }

    void dropAll()
    {
        while (!folders_.empty())
            drop(folders_.begin()->first);
    }

    // File systems whose every change of a folder passes the kernel that
    // watches it: ext2/3/4, tmpfs, XFS, Btrfs, F2FS.
    static bool seesEveryChange(const std::string& dir)
    {
        struct statfs fs;
        if (::statfs(dir.c_str(), &fs) != 0)
            return false;
        switch (static_cast<unsigned long>(fs.f_type)) {
        case 0xEF53UL:
        case 0x01021994UL:
        case 0x58465342UL:
        case 0x9123683EUL:
        case 0xF2F52010UL: return true;
        default: return false;
        }
    }

    // Starts the watch of dir (whose status st was just read) and lists it;
    // null when it cannot be watched.
    Watched* watch(const std::string& dir, const struct stat& st)
    {
        if (!seesEveryChange(dir))
            return nullptr;
        if (fd_ < 0)
            fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0)
            return nullptr;
        if (folders_.size() >= kMaxWatched)
            dropAll();
        const int wd = ::inotify_add_watch(
            fd_, dir.c_str(), kEntryChanges | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
        if (wd < 0)
            return nullptr;
        const Key key{st.st_dev, st.st_ino};
        // The folder listed is the one watched (the path may have come to
        // name another in the meantime); notes that came in while it was
        // listed are applied after the listing, so that each name ends as
        // its last note left it.
        struct stat now;
        DIR* d = ::opendir(dir.c_str());
        if (d == nullptr || ::fstat(::dirfd(d), &now) != 0 || Key{now.st_dev, now.st_ino} != key) {
            if (d != nullptr)
                ::closedir(d);
            if (byWd_.count(wd) == 0)
                ::inotify_rm_watch(fd_, wd);
            return nullptr;
        }
        Watched& w = folders_[key];
        w.wd = wd;
        byWd_[wd] = key;
        unsigned long long bytes = 0;
        while (const dirent* e = ::readdir(d)) {
            bytes += std::strlen(e->d_name);
            add(w, e->d_name);
        }
        ::closedir(d);
        hostTallyListing(bytes);
        if (!readNotes()) {
            dropAll();
            return nullptr;
        }
        const auto it = folders_.find(key);
        return it == folders_.end() ? nullptr : &it->second;
    }

    static void add(Watched& w, const std::string& name)
    {
        std::vector<std::string>& spellings = w.byFolded[foldCase(name)];
        if (std::find(spellings.begin(), spellings.end(), name) == spellings.end())
            spellings.push_back(name);
    }

    static void remove(Watched& w, const std::string& name)
    {
        const auto it = w.byFolded.find(foldCase(name));
        if (it == w.byFolded.end())
            return;
        std::vector<std::string>& spellings = it->second;
        spellings.erase(std::remove(spellings.begin(), spellings.end(), name), spellings.end());
        if (spellings.empty())
            w.byFolded.erase(it);
    }

    // Applies the notes that came in; false when the queue ran over or
    // cannot be read (what is kept cannot be trusted then).
    bool readNotes()
    {
        if (fd_ < 0)
            return true;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno == EAGAIN || errno == EWOULDBLOCK;
            if (n == 0)
                return false;
            for (ssize_t at = 0; at < n;) {
                inotify_event e;
                std::memcpy(&e, buffer + at, sizeof e);
                const char* entry = buffer + at + sizeof e;
                at += static_cast<ssize_t>(sizeof e + e.len);
                if ((e.mask & IN_Q_OVERFLOW) != 0)
                    return false;
                const auto owner = byWd_.find(e.wd);
                if (owner == byWd_.end())
                    continue;
                if ((e.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
                    drop(owner->second);
                    continue;
                }
                Watched& w = folders_[owner->second];
                if (e.len == 0)
                    continue;
                if ((e.mask & (IN_CREATE | IN_MOVED_TO)) != 0)
                    add(w, entry);
                else if ((e.mask & (IN_DELETE | IN_MOVED_FROM)) != 0)
                    remove(w, entry);
            }
        }
    }
};

FolderWatches& folderWatches()
{
    static FolderWatches watches;
    return watches;
}

// The name of an entry of folder dir spelt otherwise than name, or name
// itself: from the folder's watch where it has one, else from its kept
// listing.
std::string findFolded(const std::string& dir, const std::string& name)
{
    std::string spelt;
    switch (folderWatches().find(dir.empty() ? "." : dir, name, false, &spelt)) {
    case -1: break;
    case 1: return spelt;
    default: return name;
    }
    const FolderListing* listing = folderListing(dir.empty() ? "." : dir);
    if (listing == nullptr)
        return name;
    const auto it = listing->byFolded.find(foldCase(name));
    return it == listing->byFolded.end() ? name : it->second;
}

// The element name as it is found in folder dir, or name itself.
std::string findElement(const std::string& dir, const std::string& name)
{
    const std::string exact = dir.empty() ? name : dir == "/" ? "/" + name : dir + "/" + name;
    return exists(exact) ? name : findFolded(dir, name);
}

} // namespace

std::string hostPath(const char* path)
{
    std::string host;
    struct stat st;
    hostPathStatus(path, &host, &st);
    return host;
}

bool hostPathStatus(const char* path, std::string* host, struct stat* st)
{
    host->clear();
    if (path == nullptr || path[0] == 0)
        return false;
    std::string p = cpAnsiToUtf8(path);
    for (char& c : p)
        if (c == '\\')
            c = '/';

    std::string prefix; // host folder that the rest is relative to
    size_t pos = 0;
    const bool hasDrive = p.size() >= 2 && p[1] == ':' &&
                          ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
    if (hasDrive) {
        prefix = driveRoot(p[0]);
        pos = 2;
    } else if (p[0] == '/') {
        prefix = "/";
    }
    if (!prefix.empty() && prefix.back() == '/' && prefix.size() > 1)
        prefix.pop_back();

    std::vector<std::string> elements;
    while (pos <= p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos)
            next = p.size();
        if (next > pos)
            elements.push_back(p.substr(pos, next - pos));
        pos = next + 1;
    }
    if (elements.empty()) {
        *host = hasDrive ? prefix : prefix.empty() ? "." : prefix;
        return ::stat(host->c_str(), st) == 0;
    }

    const auto append = [](std::string& out, const std::string& element) {
        if (!out.empty() && out != "/")
            out += '/';
        out += element;
    };
    // Most paths exist as spelt, or all but their last element does: one
    // or two looks then (the first one gives the status of what is there).
    // Otherwise each element is looked up in turn.
    std::string folder = prefix;
    for (size_t i = 0; i + 1 < elements.size(); ++i)
        append(folder, elements[i]);
    std::string& out = *host;
    out = folder;
    append(out, elements.back());
    if (::stat(out.c_str(), st) == 0)
        return true;
    if (elements.size() > 1 && !exists(folder)) {
        folder = prefix;
        for (size_t i = 0; i + 1 < elements.size(); ++i)
            append(folder, findElement(folder, elements[i]));
    }
    const std::string spelt = out;
    out = folder;
    append(out, findFolded(folder, elements.back()));
    // Found in another spelling: looked at once more.
    return out != spelt && ::stat(out.c_str(), st) == 0;
}

std::string hostPathOfNew(const char* path)
{
    const std::string p = path ? path : "";
    const size_t slash = p.find_last_of("\\/");
    // A name alone, at a root or after a drive: as hostPath finds it.
    if (slash == std::string::npos || slash == 0 || p[slash - 1] == ':' || slash + 1 >= p.size())
        return hostPath(path);
    std::string host = hostPath(p.substr(0, slash).c_str());
    if (host.empty())
        return host;
    if (host != "/")
        host += '/';
    return host + cpAnsiToUtf8(p.substr(slash + 1));
}

void hostSetDriveRoot(char letter, const char* hostFolder)
{
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 32);
    driveRoots()[letter] = hostFolder ? hostFolder : "";
}

FILE* hostOpenFile(const char* path, const char* mode)
{
    const std::string host = hostPath(path);
    if (host.empty())
        return nullptr;
    FILE* f = std::fopen(host.c_str(), mode);
    if (mode != nullptr && (std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr))
        hostForgetFolders();
    return f;
}

std::string hostProgramPath(const std::string& hostName)
{
    char letter = 0;
    size_t rootLength = 0;
    if (!hostName.empty() && hostName[0] == '/') {
        for (char d = 'A'; d <= 'Z'; ++d) {
            std::string root = driveRoot(d);
            while (root.size() > 1 && root.back() == '/')
                root.pop_back();
            if (root.empty() || root[0] != '/')
                continue;
            const size_t n = root == "/" ? 0 : root.size();
            const bool under = n == 0 || (hostName.compare(0, n, root) == 0 &&
                                          (hostName.size() == n || hostName[n] == '/'));
            if (under && (letter == 0 || n > rootLength)) {
                letter = d;
                rootLength = n;
            }
        }
    }
    std::string rest = letter ? hostName.substr(rootLength) : hostName;
    for (char& c : rest)
        if (c == '/')
            c = '\\';
    if (letter == 0)
        return cpUtf8ToAnsi(rest);
    std::string program = std::string(1, letter) + ":";
    program += rest.empty() ? std::string(1, '\\') : cpUtf8ToAnsi(rest);
    return program;
}

void hostForgetFolders()
{
    ++folderChangeCount;
    listings().clear();
}

namespace {

// Splits a host name into its folder ("" for the working folder) and name.
void splitHost(const std::string& host, std::string* folder, std::string* name)
{
    const size_t slash = host.find_last_of('/');
    *folder = slash == std::string::npos ? "" : slash == 0 ? "/" : host.substr(0, slash);
    *name = slash == std::string::npos ? host : host.substr(slash + 1);
}

// Whether the host folder holds an entry spelt otherwise than name whose
// name folds as name's, as the folder stands now (from its watch, or read
// afresh, never from a kept listing): 1 yes, 0 no, -1 when the folder
// cannot be read.
int otherSpelling(const std::string& folder, const std::string& name)
{
    if (g_beforeSpellingLook != nullptr)
        g_beforeSpellingLook(folder.empty()  ? name
                             : folder == "/" ? "/" + name
                                             : folder + "/" + name);
    const int watched = folderWatches().find(folder.empty() ? "." : folder, name, true);
    if (watched >= 0)
        return watched == 1 ? 1 : 0;
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (d == nullptr)
        return -1;
    // Names that fold alike have the same length in UTF-8 (1252 letters of
    // both forms take two bytes each) and the same ASCII letters: most
    // entries are passed over without folding them.
    const std::string folded = foldCase(name);
    const auto asciiLower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    };
    int found = 0;
    unsigned long long bytes = 0;
    while (const dirent* e = ::readdir(d)) {
        const char* entry = e->d_name;
        const size_t length = std::strlen(entry);
        bytes += length;
        if (length != name.size() || name == entry)
            continue;
        size_t i = 0;
        while (i < name.size() && (static_cast<unsigned char>(name[i]) >= 0x80 ||
                                   asciiLower(name[i]) == asciiLower(entry[i])))
            ++i;
        if (i == name.size() && foldCase(entry) == folded) {
            found = 1;
            break;
        }
    }
    ::closedir(d);
    hostTallyListing(bytes);
    return found;
}

void (*g_beforeFallbackMove)(const std::string&) = nullptr;
bool g_fallbackLinks = true; // with the hook: whether hard links are taken

// Whether a refused hard link says that the file system has none (or that
// the source is a folder), not that the target stands.
bool linksRefused(int error)
{
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
}

// rename without replacing: false with errno EEXIST when target stands as
// spelt. Where the file system has no one-step form, the file gets the new
// name as a hard link (refused where the name stands, in one step) and then
// loses the old one. Where it has no hard links either (FAT), the name is
// claimed first as a new empty file (O_EXCL, which every file system
// answers in one step), and the move goes onto that claim only while it is
// still the empty file made here: a program that made the name new
// meanwhile is refused its create, and one that wrote into the claim before
// the last look keeps its data (one that writes in the moment between that
// look and the move loses it: no file system without both forms offers
// more).
bool renameNoReplace(const std::string& from, const std::string& to)
{
    const bool testing = g_beforeFallbackMove != nullptr;
    if (!testing &&
        ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (!testing && errno != EINVAL && errno != ENOSYS)
        return false;
    if (!testing || g_fallbackLinks) {
        if (testing)
            g_beforeFallbackMove(to);
        if (::link(from.c_str(), to.c_str()) == 0) {
            if (::unlink(from.c_str()) == 0)
                return true;
            const int error = errno; // cannot happen: both names lie in writable folders
            ::unlink(to.c_str());
            errno = error;
            return false;
        }
        if (!linksRefused(errno))
            return false; // EEXIST where it stands
    }
    const int claim = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (claim < 0)
        return false; // EEXIST where it stands
    if (testing)
        g_beforeFallbackMove(to);
    struct stat mine, there;
    const bool still = ::fstat(claim, &mine) == 0 && mine.st_size == 0 &&
                       ::lstat(to.c_str(), &there) == 0 && there.st_ino == mine.st_ino &&
                       there.st_dev == mine.st_dev;
    const bool moved = still && ::rename(from.c_str(), to.c_str()) == 0;
    const int error = still ? errno : EEXIST;
    ::close(claim);
    if (!moved && still)
        ::unlink(to.c_str()); // the claim, still empty and own
    errno = moved ? 0 : error;
    return moved;
}

} // namespace

void hostTestRenameWithoutNoReplace(void (*beforeMove)(const std::string& target), bool links)
{
    g_beforeFallbackMove = beforeMove;
    g_fallbackLinks = links;
}

FILE* hostCreateNewFile(const char* path, bool* stood, HostNewName whose)
{
    *stood = false;
    const std::string host = hostPathOfNew(path);
    if (host.empty())
        return nullptr;
    const int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        *stood = errno == EEXIST;
        return nullptr;
    }
    hostForgetFolders();
    std::string folder, name;
    splitHost(host, &folder, &name);
    const int other = whose == HostNewName::Own ? 0 : otherSpelling(folder, name);
    FILE* f = other == 0 ? ::fdopen(fd, "w+b") : nullptr;
    if (f == nullptr) {
        ::close(fd);
        ::unlink(host.c_str());
        *stood = other > 0;
    }
    return f;
}

bool hostRenameNew(const char* source, const char* target, bool* stood, HostNewName whose)
{
    *stood = false;
    const std::string from = hostPath(source), to = hostPathOfNew(target);
    if (from.empty() || to.empty())
        return false;
    const bool moved = renameNoReplace(from, to);
    const int error = errno;
    hostForgetFolders();
    if (!moved) {
        *stood = error == EEXIST;
        return false;
    }
    if (whose == HostNewName::Own)
        return true;
    std::string folder, name;
    splitHost(to, &folder, &name);
    const int other = otherSpelling(folder, name);
    if (other == 0)
        return true;
    // Back where it was (its old name is free, as the file stood there); a
    // file that cannot go back stays moved, and says so.
    if (!renameNoReplace(to, from))
        return true;
    hostForgetFolders();
    *stood = other > 0;
    return false;
}

bool hostAnyExists(const std::vector<std::string>& paths)
{
    // Exact names first; the rest are looked for by folded name, one look
    // into each folder.
    std::map<std::string, std::set<std::string>> missing; // host folder -> folded names
    for (const std::string& p : paths) {
        const size_t slash = p.find_last_of("\\/");
        std::string folder, name = p;
        if (slash != std::string::npos) {
            // A root ("\\", "C:\\") keeps its separator.
            const bool root = slash == 0 || (slash == 2 && p[1] == ':');
            folder = hostPath(p.substr(0, root ? slash + 1 : slash).c_str());
            name = p.substr(slash + 1);
        } else if (p.size() >= 2 && p[1] == ':') {
            folder = hostPath(p.substr(0, 2).c_str());
            name = p.substr(2);
        }
        if (name.empty())
            continue;
        const std::string element = cpAnsiToUtf8(name);
        const std::string dir = folder.empty() ? std::string(".") : folder;
        if (exists(dir == "/" ? "/" + element : dir + "/" + element))
            return true;
        missing[dir].insert(foldCase(element));
    }
    for (const auto& [dir, names] : missing) {
        const FolderListing* listing = folderListing(dir);
        if (listing == nullptr)
            continue;
        for (const std::string& name : names)
            if (listing->byFolded.count(name) != 0)
                return true;
    }
    return false;
}

#endif
