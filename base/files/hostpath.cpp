// Mapping of program paths to host file names. See hostpath.h.
#include "base/files/hostpath.h"

#include <cstring>

namespace {
unsigned long long folderChangeCount = 0;
} // namespace

unsigned long long hostFolderChanges()
{
    return folderChangeCount;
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

void hostForgetFolders()
{
    ++folderChangeCount;
}

bool hostAnyExists(const std::vector<std::string>& paths)
{
    for (const std::string& p : paths)
        if (FILE* f = std::fopen(p.c_str(), "rb")) {
            std::fclose(f);
            return true;
        }
    return false;
}

#else

#include "base/text/codepage.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ctime>
#include <map>
#include <set>
#include <sys/stat.h>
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
    while (const dirent* e = ::readdir(d))
        listing.byFolded.emplace(foldCase(e->d_name), e->d_name);
    ::closedir(d);

    const bool trusted = st.st_mtim.tv_nsec != 0 && before(st.st_mtim, readAt);
    if (cache.size() >= kMaxListings)
        cache.clear();
    auto& slot = cache[dir];
    slot = std::move(listing);
    if (!trusted)
        slot.changed = timespec{-1, 0}; // used for this look only
    return &slot;
}

// The name of an entry of folder dir spelt otherwise than name, or name
// itself.
std::string findFolded(const std::string& dir, const std::string& name)
{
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
