// Files, paths, the enumeration and the line reader and writers. See files.h;
// the host file system underneath is base/files/hostfs.h.
#include "base/files/files.h"
#include "base/files/folderentries.h"

#include "base/appstate.h"
#include "base/text/codepage.h"
#include "base/files/hostfs.h"
#include "base/text/text.h"

#include <algorithm>
#include <cstdarg>
#include <cctype>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// Upper bound of the line buffer in fileReadLine and the size of its chunk, so a read of at most
// that many bytes cannot overrun the chunk. A line therefore holds at most 2046 characters and the
// terminating zero.
constexpr int kLineMax = 2047;
constexpr size_t kPatternMax = 259;

// ---- Wildcards ----

// Folds a 1252 character for name comparison: ASCII letters and the letters
// with an upper and lower form.
unsigned char foldName(unsigned char c)
{
    // In both ranges the lower-case form lies 32 above the upper one, as 0x41 to 0x61 and 0xC0 to
    // 0xE0. 0xD7 is the multiplication sign; adding 32 would make it equal to the division sign
    // 0xF7.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 32);
    return c;
}

// Walks both texts together. After a mismatch the last '*' takes one more character of the name
// and matching resumes behind it. "*ab" against "aab": the star first takes nothing and 'b' fails
// at the second 'a'; then it takes one 'a' and "ab" fits. Earlier stars need no second try, since
// a later one can absorb whatever they leave.
bool matchOne(const char* w, const char* n)
{
    // Iterative matcher with one backtrack point for the last '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n) {
        if (*w == '*') {
            star = w++;
            resume = n;
        } else if (*w == '?' || (*w && foldName(static_cast<unsigned char>(*w)) ==
                                           foldName(static_cast<unsigned char>(*n)))) {
            ++w;
            ++n;
        } else if (star) {
            w = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the wildcard may only be stars, which match nothing
    // here: "a*" fits "a", "a?" does not.
    while (*w == '*')
        ++w;
    return *w == 0;
}

// Whether name matches the wildcard (a name without a dot also matches a
// wildcard ending in ".*", as on Windows).
bool matchWildcard(const std::string& wildcard, const std::string& name)
{
    if (matchOne(wildcard.c_str(), name.c_str()))
        return true;
    const size_t n = wildcard.size();
    // "readme.*" fails on "README" above because its dot has no partner; without the last two
    // characters it matches. In the same way "*.*" takes in names without a dot.
    if (n >= 2 && wildcard.compare(n - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
        return matchOne(wildcard.substr(0, n - 2).c_str(), name.c_str());
    return false;
}

// Splits text at any of the separator characters; empty parts are dropped.
std::vector<std::string> splitList(const std::string& text, const char* separators)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find_first_of(separators, start);
        // With no further separator the count is npos, which takes the rest of the text. After a
        // trailing separator start equals the text's size, which substr still accepts and answers
        // with an empty part.
        const std::string part = text.substr(start, end == std::string::npos ? end : end - start);
        if (!part.empty())
            parts.push_back(part);
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// The patterns of a deletion (separated by ',' or ';'); one longer than a
// path leaves room for is left out.
std::vector<std::string> deletionPatterns(const char* patterns)
{
    std::vector<std::string> kept;
    for (std::string& pattern : splitList(patterns, ",;"))
        if (pattern.size() <= kPatternMax)
            kept.push_back(std::move(pattern));
    return kept;
}

// The folder part of a path: up to and including its last '\', '/' or ':'.
std::string folderPart(const std::string& path)
{
    // The separator stays with the folder, so folder plus name is a complete path again: "C:a.txt"
    // gives "C:", and joining them does not turn it into a path from the root.
    const size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool nameBefore(const std::string& a, const std::string& b)
{
    // Names that differ only in case compare equal at first; the plain comparison then decides, so
    // the sorted order does not depend on the order in which the host listed them.
    const int c = strCompareNoCase(a.c_str(), b.c_str(), kCompareAll);
    return c != 0 ? c < 0 : a < b;
}

// The names of the ordinary files that match the pattern's last element,
// sorted as the enumeration delivers them.
std::vector<std::string> matchingFiles(const std::string& pattern)
{
    const std::string folder = folderPart(pattern);
    // One folder serves the whole list: "C:\d\*.txt;*.doc" looks for both wildcards in "C:\d\". A
    // pattern that ends in a separator leaves no wildcard and matches nothing.
    const std::vector<std::string> wildcards = splitList(pattern.substr(folder.size()), ";");
    std::vector<std::string> names;
    if (wildcards.empty())
        return names;
    for (std::string& name : hostListFiles(folder.c_str()))
        for (const std::string& w : wildcards)
            if (matchWildcard(w, name)) {
                names.push_back(std::move(name));
                // The name has been moved away, so no further wildcard may look at it; stopping
                // here also keeps a file that fits two wildcards from being listed twice.
                break;
            }
    std::sort(names.begin(), names.end(), nameBefore);
    return names;
}

// ---- The one running enumeration ----

struct Enumeration {
    std::vector<std::string> names; // still to deliver, in order
    size_t next = 0;
    std::string folder; // folder part of the pattern
};

// Shared by all callers of fileEnumerate: starting or counting a second pattern ends the one in
// progress. A caller that needs to nest should take the names from fileMatchingNames, which leaves
// it alone.
Enumeration g_enum;

void dropEnumeration()
{
    g_enum = Enumeration{};
}

// Hands out the next name and reads its file information only now, not when the list was made. The
// result is 1 for a delivered name and 0 at the end.
int deliver(FileFindRecord* record)
{
    if (g_enum.next >= g_enum.names.size()) {
        dropEnumeration();
        return 0;
    }
    // Copied, together with the path below, because handing out the last name drops the
    // enumeration and with it the vector and the folder text.
    const std::string name = g_enum.names[g_enum.next++];
    const std::string path = g_enum.folder + name;
    if (g_enum.next >= g_enum.names.size())
        dropEnumeration();
    if (record == nullptr)
        return 0;
    record->name[0] = 0;
    // A name of 50 bytes or more still counts as delivered, but with an empty name and the zeros
    // that fileEnumerate put into the record. An empty name is therefore not the end of the
    // enumeration; only the result 0 is.
    if (name.size() >= 50)
        return 1;
    strCopyLimited(record->name, name.c_str(), sizeof record->name);
    FileInfoRecord info;
    // The result is not needed: the information is cleared before the file is looked up, so a file
    // deleted since the listing is delivered with zeros.
    fileGetInfo(path.c_str(), &info);
    record->size = info.size;
    record->writeTime = static_cast<uint32_t>(info.time);
    record->attributes = info.attributes;
    return 1;
}

// A path taken in folder when it is relative and a folder is given.
std::string inFolder(const char* folder, const char* path)
{
    // The path must not be null. One with a drive letter counts as absolute even without a
    // backslash, so "C:x" is never put behind a folder.
    const std::string p = path;
    const bool absolute =
        p.rfind("\\", 0) == 0 || p.rfind("/", 0) == 0 || (p.size() >= 2 && p[1] == ':');
    if (folder == nullptr || folder[0] == 0 || absolute)
        return p;
    std::string joined = folder;
    // After a ':' no backslash is added: "C:" and "x" give "C:x", which stays relative to the
    // current folder of that drive.
    if (joined.back() != '\\' && joined.back() != '/' && joined.back() != ':')
        joined += '\\';
    return joined + p;
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

} // namespace

// ---- Enumeration and file information ----

int pathListFolders(const char* folder, std::vector<std::string>* names)
{
    if (names == nullptr)
        return 0;
    *names = hostListFiles(folder && folder[0] ? folder : nullptr, true);
    std::sort(names->begin(), names->end(), nameBefore);
    return static_cast<int>(names->size());
}

// Takes a listing of the folder once. Later questions are answered from it without going to the
// disk, so changes made by others show only after relist; the two deletion methods remove their
// own entries from it.
FolderEntries::FolderEntries(const char* folder) : folder_(folder ? folder : "")
{
    relist();
}

void FolderEntries::relist()
{
    entries_.clear();
    for (HostFolderEntry& e : hostListEntries(folder_.empty() ? nullptr : folder_.c_str())) {
        // Folded before the entry is built, because the name is moved into the entry on the next
        // line.
        std::string folded = fileFoldName(e.name);
        entries_.push_back({std::move(e.name), std::move(folded), e.file, e.folder});
    }
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return nameBefore(a.name, b.name); });
}

std::vector<std::string> FolderEntries::files(const char* wildcards) const
{
    std::vector<std::string> names;
    const std::vector<std::string> each = splitList(wildcards ? wildcards : "", ";");
    for (const Entry& e : entries_) {
        if (!e.file)
            continue;
        for (const std::string& w : each)
            if (matchWildcard(w, e.name)) {
                names.push_back(e.name);
                // One matching wildcard is enough; going on could list the same file twice.
                break;
            }
    }
    return names;
}

std::vector<std::string> FolderEntries::folders() const
{
    std::vector<std::string> names;
    for (const Entry& e : entries_)
        if (e.folder)
            names.push_back(e.name);
    return names;
}

// Compares folded names, so the case of letters does not matter, and looks at files and folders
// alike. A null or empty name is held by no folder.
bool FolderEntries::holds(const char* name) const
{
    if (name == nullptr || name[0] == 0)
        return false;
    const std::string folded = fileFoldName(name);
    for (const Entry& e : entries_)
        if (e.folded == folded)
            return true;
    return false;
}

int FolderEntries::deleteMatching(const char* patterns)
{
    if (patterns == nullptr)
        return 0;
    int deleted = 0;
    // The inner loop walks a separate list of names, so entries_ may shrink during it. Since
    // deleted entries are gone before the next pattern is tried, a file that fits two patterns is
    // counted once; one that could not be deleted stays listed.
    for (const std::string& pattern : deletionPatterns(patterns))
        for (const std::string& name : files(pattern.c_str()))
            if (hostRemove(inFolder(folder_.c_str(), name.c_str()).c_str())) {
                ++deleted;
                std::erase_if(entries_, [&name](const Entry& e) { return e.name == name; });
            }
    return deleted;
}

int FolderEntries::deleteName(const char* name)
{
    // Only a name in the listing is deleted. A file that appeared after the last relist is left
    // alone and the result is 0.
    if (!holds(name) || !hostRemove(inFolder(folder_.c_str(), name).c_str()))
        return 0;
    // The entry that the file system took for the name: the one of that
    // spelling, else the first of another.
    auto gone = std::find_if(entries_.begin(), entries_.end(),
                             [name](const Entry& e) { return e.name == name; });
    if (gone == entries_.end()) {
        const std::string folded = fileFoldName(name);
        gone = std::find_if(entries_.begin(), entries_.end(),
                            [&folded](const Entry& e) { return e.folded == folded; });
    }
    if (gone != entries_.end())
        entries_.erase(gone);
    return 1;
}

// The names keep the order in which the host lists them; pathListFolders, by contrast, sorts its
// result.
int fileListNames(const char* folder, std::vector<std::string>* names)
{
    if (names == nullptr)
        return 0;
    *names = hostListNames(folder && folder[0] ? folder : nullptr);
    return static_cast<int>(names->size());
}

// Start with kEnumFirst, then repeat kEnumNext until the result is 0. kEnumCount gives the number
// of matches and, like an unknown mode, ends a running enumeration.
int fileEnumerate(int mode, const char* pattern, FileFindRecord* record)
{
    if (record) {
        record->size = 0;
        record->writeTime = 0;
        record->attributes = 0;
    }
    switch (mode) {
    case kEnumFirst: {
        dropEnumeration();
        if (pattern == nullptr)
            return 0;
        g_enum.folder = folderPart(pattern);
        // All names are gathered at once, so the caller may delete, rename or create files between
        // the calls without disturbing the order or the number of names still to come.
        g_enum.names = matchingFiles(pattern);
        return deliver(record);
    }
    case kEnumNext: return deliver(record);
    case kEnumCount:
        dropEnumeration();
        return pattern ? static_cast<int>(matchingFiles(pattern).size()) : 0;
    default: dropEnumeration(); return 0;
    }
}

std::vector<std::string> fileMatchingNames(const char* pattern)
{
    return pattern != nullptr ? matchingFiles(pattern) : std::vector<std::string>();
}

namespace {

// fileGetInfo, or with runtimeStatus fileStatInfo.
int readInfo(const char* path, FileInfoRecord* info, bool runtimeStatus)
{
    FileInfoRecord unused;
    if (info == nullptr)
        info = &unused;
    *info = FileInfoRecord{};
    HostFileStatus st;
    if (!hostStatus(path, &st))
        return 0;
    info->size = static_cast<uint32_t>(st.size);
    if (runtimeStatus) {
        info->attributes = st.mode;
        info->time = st.accessSeconds;
        return 1;
    }
    info->attributes = st.attributes;
    // The file must also open for reading. One that has a status but cannot be opened gives 0
    // here, with its attributes filled in, and so does not exist for fileExists; pathExists asks
    // for the status alone.
    const int handle = hostOpen(path, kHostRead);
    if (handle < 0) {
        info->size = 0;
        return 0;
    }
    (void)hostClose(handle); // opened only to read
    info->time = st.writeTime;
    return 1;
}

} // namespace

int fileGetInfo(const char* path, FileInfoRecord* info)
{
    return readInfo(path, info, false);
}

int fileStatInfo(const char* path, FileInfoRecord* info)
{
    return readInfo(path, info, true);
}

int fileWriteStamp(const char* path, uint64_t* writeTime, uint64_t* size)
{
    return path != nullptr && path[0] != 0 && hostWriteStamp(path, writeTime, size) ? 1 : 0;
}

uint64_t fileTimeNow()
{
    using namespace std::chrono;
    const auto since1970 = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    // Ten units to the microsecond make 100-nanosecond steps, the unit of a Windows file time; the
    // addend moves the start of the count from 1970 to 1601.
    return static_cast<uint64_t>(since1970.count()) * 10 + 116'444'736'000'000'000ull;
}

std::string fileFoldName(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(foldName(static_cast<unsigned char>(c)));
    return name;
}

int fileHasAttributes(const char* path, uint32_t mask)
{
    HostFileStatus st;
    if (!hostStatus(path, &st))
        return 0;
    const uint32_t tested = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory;
    // Two ways to succeed: one of the four tested bits is set in both the file and the mask, or
    // the attributes equal the mask exactly. A mask without any of the four can succeed only by
    // the second way, and a mask of 0 only for a file with no attributes.
    return (st.attributes & mask & tested) != 0 || st.attributes == mask ? 1 : 0;
}

int fileExists(const char* path)
{
    return fileGetInfo(path, nullptr);
}

int pathExists(const char* path)
{
    HostFileStatus st;
    return hostStatus(path, &st) ? 1 : 0;
}

// ---- File handles ----

namespace {

// The handles through which a write failed since they were opened, as a
// stream keeps its error until it is closed; and the room left on the
// disk while a test plays a full one (-1: no limit).
struct WriteFailures {
    // Guards both the set of handles and the room, which every writing thread may change.
    std::mutex lock;
    std::set<int> handles;
    int64_t room = -1;
};

WriteFailures& writeFailures()
{
    // Created on first use, so it also stands ready for files opened while other static objects
    // are still being set up.
    static WriteFailures failures;
    return failures;
}

// A handle just opened starts without an error, whatever an earlier
// handle of the same number met.
int startClean(int handle)
{
    // A failed open passes through unchanged, so each opening function can wrap its host call
    // directly.
    if (handle >= 0) {
        WriteFailures& f = writeFailures();
        std::lock_guard<std::mutex> hold(f.lock);
        f.handles.erase(handle);
    }
    return handle;
}

// The bytes of a write of n that the disk takes (all but while a test
// plays a full disk).
int32_t roomFor(int32_t n)
{
    WriteFailures& f = writeFailures();
    std::lock_guard<std::mutex> hold(f.lock);
    if (f.room < 0)
        return n;
    // With room for 10 bytes, a write of 4 fits and leaves 6; a following write of 8 gets only 6,
    // and from then on nothing fits.
    const auto fits = static_cast<int32_t>(std::min<int64_t>(n, f.room));
    f.room -= fits;
    return fits;
}

// Remembers a failed write until fileClose, so a caller may write many pieces and learn from the
// close alone whether all of them arrived.
void noteFailure(int handle)
{
    WriteFailures& f = writeFailures();
    std::lock_guard<std::mutex> hold(f.lock);
    f.handles.insert(handle);
}

} // namespace

void fileTestDiskFullAfter(int64_t bytes)
{
    WriteFailures& f = writeFailures();
    std::lock_guard<std::mutex> hold(f.lock);
    // Any negative number lifts the limit; 0 makes the very next write of one byte or more fail.
    f.room = bytes < 0 ? -1 : bytes;
}

namespace {

// The path of a folder's hold file.
std::string holdFileOf(const char* folder)
{
    std::string path = folder ? folder : "";
    // An empty folder gives an empty path, which fileHoldFolder answers with kFolderNotHeld
    // instead of placing a hold file in the current folder.
    if (path.empty())
        return path;
    if (path.back() != '\\' && path.back() != '/' && path.back() != ':')
        path += '\\';
    return path + kFolderHoldFile;
}

} // namespace

// Returns an open handle that holds the folder until fileReleaseFolder, or one of the kFolder
// results. The holder, which must not be null, is cleared first and gets names only when the
// folder is held elsewhere.
int fileHoldFolder(const char* folder, FolderHolder* holder)
{
    *holder = FolderHolder{};
    const std::string path = holdFileOf(folder);
    if (path.empty())
        return kFolderNotHeld;
    HostHold state;
    const int hold = hostOpenHeld(path.c_str(), &state);
    if (state == HostHold::HeldElsewhere) {
        const int h = fileOpenRead(path.c_str());
        char computer[256] = "", user[256] = "";
        const bool named = h >= 0 && fileReadLine(computer, sizeof computer, h) >= 0;
        // A missing second line costs only the user's name; the computer's name is still given.
        if (named && fileReadLine(user, sizeof user, h) < 0)
            user[0] = 0;
        // Names of a read that did not end cleanly are not given: the
        // refusal then shows them as unknown.
        if (fileClose(h) == 0 && named) {
            holder->computer = computer;
            holder->user = user;
        }
        return kFolderHeldElsewhere;
    }
    if (state == HostHold::InTheWay)
        return kFolderHoldBlocked;
    if (hold < 0)
        return kFolderNotHeld;
    // The names of the last holder give way to this one's where they
    // differ; they serve a message only (the lock is what holds), so they
    // are neither synced nor is a failed write more than names left
    // unknown to the next one refused.
    std::string computer, user;
    hostWhoIsHere(&computer, &user);
    const std::string names = computer + "\r\n" + user + "\r\n";
    char stands[600];
    const int32_t length = hostRead(hold, stands, sizeof stands);
    // The length is compared first, so only bytes really read reach memcmp. "PC" and "ann" make 9
    // bytes with their line ends; if exactly these stand in the file, nothing is written.
    if (length != static_cast<int32_t>(names.size()) ||
        std::memcmp(stands, names.data(), names.size()) != 0) {
        // The read above has moved the position. Cutting the file does not bring it back, so
        // without the seek the names would not start at the first byte.
        if (hostTruncate(hold, 0) && hostSeek(hold, 0, SEEK_SET) == 0)
            (void)hostWrite(hold, names.data(), static_cast<int32_t>(names.size()));
    }
    return hold;
}

int fileFolderHeldAt(int hold, const char* folder)
{
    return hold >= 0 && hostHeldIsAt(hold, holdFileOf(folder).c_str()) ? 1 : 0;
}

void fileReleaseFolder(int hold)
{
    if (hold >= 0)
        (void)hostClose(hold); // nothing was written that a close could lose
}

int fileOpenOrCreate(const char* path, int flags)
{
    if (flags & kFileCreate) {
        // The old file is removed first. The result is ignored because there may be none; whether
        // the new one can be created is decided by the open.
        hostRemove(path);
        return startClean(hostOpen(path, kHostCreate));
    }
    return startClean(hostOpen(path, kHostReadWrite));
}

int fileOpenRead(const char* path)
{
    return startClean(hostOpen(path, kHostRead));
}

int fileOpenTemporary(const char* prefix)
{
    return startClean(hostOpenTemporary(prefix));
}

int fileClose(int handle)
{
    // A failed open may be closed like any other handle and reports no error.
    if (handle == -1)
        return 0;
    bool failed;
    {
        WriteFailures& f = writeFailures();
        std::lock_guard<std::mutex> hold(f.lock);
        // Taken out before the handle is closed: afterwards another thread could be given the same
        // number, and its failure would be erased instead.
        failed = f.handles.erase(handle) > 0;
    }
    const int closed = hostClose(handle);
    // An earlier failed write outweighs a successful close; the handle is closed in either case.
    return failed ? -1 : closed;
}

int32_t fileRead(int handle, void* data, int32_t n)
{
    return handle < 0 || data == nullptr ? -1 : hostRead(handle, data, n);
}

// Either all n bytes are written or the result is -1; a partial count is never returned. An empty
// write does nothing and succeeds, even with null data.
int32_t fileWrite(int handle, const void* data, int32_t n)
{
    if (handle < 0 || n < 0 || (data == nullptr && n > 0))
        return -1;
    if (n == 0)
        return 0;
    const int32_t room = roomFor(n);
    // With room for 6 of 10 bytes those 6 still reach the file, as on a disk that fills up; the
    // count then differs from n and the handle is marked as failed.
    const int32_t written = room > 0 ? hostWrite(handle, data, room) : 0;
    if (written != n) {
        noteFailure(handle);
        return -1;
    }
    return written;
}

int64_t fileSeek(int handle, int64_t offset, int origin)
{
    return handle < 0 ? -1 : hostSeek(handle, offset, origin);
}

int64_t fileSize(int handle)
{
    return handle < 0 ? -1 : hostFileSize(handle);
}

int fileTruncate(int handle, int64_t size)
{
    return handle >= 0 && size >= 0 && hostTruncate(handle, size) ? 1 : 0;
}

int fileFlush(int handle)
{
    return handle >= 0 && hostFlush(handle) ? 1 : 0;
}

// Reads ahead in chunks and then sets the position just behind the line, so it can be mixed with
// fileRead and fileSeek. Returns the length, 0 for an empty line and -1 at the end of the file. A
// size below 2 is refused: with no room for a character the position would never advance.
int fileReadLine(char* buffer, int size, int handle)
{
    if (buffer == nullptr || size < 2 || handle < 0)
        return -1;
    buffer[0] = 0;
    if (size > kLineMax)
        size = kLineMax;
    const int64_t start = hostSeek(handle, 0, SEEK_CUR);
    if (start < 0)
        return -1;

    char chunk[kLineMax];
    int32_t have = 0; // bytes in chunk
    int32_t at = 0;   // next byte of chunk
    int64_t used = 0; // bytes of the file taken by this line and its end
    bool readAny = false;
    // The next byte of the file, or -1 at the end.
    auto next = [&]() -> int {
        if (at == have) {
            have = hostRead(handle, chunk, size);
            at = 0;
            // A read error is treated like the end of the file; what was collected before it is
            // still returned as a line.
            if (have <= 0) {
                have = 0;
                return -1;
            }
            readAny = true;
        }
        // Only looks at the byte. Whoever takes it must advance both at and used, or the final
        // seek lands in the wrong place.
        return static_cast<unsigned char>(chunk[at]);
    };

    int length = 0;
    int c;
    // Any byte below 32 ends the text, a tab included, and so does the -1 of the end. From
    // "ab\r\ncd" the line is "ab", four bytes are used, and the next call starts at "cd".
    while ((c = next()) >= 32) {
        // With size 5, "abcdefg" comes as "abcd" and then "efg". A line of exactly four characters
        // does not get here, because its line end has already stopped the loop; no empty line
        // follows it.
        if (length == size - 1) // full: the rest is a line of its own
            break;
        buffer[length++] = static_cast<char>(c);
        ++at;
        ++used;
    }
    if (!readAny) {
        hostSeek(handle, start, SEEK_SET);
        return -1;
    }
    buffer[length] = 0;
    // Skipped at the end of the file and after a full buffer, where the next byte still belongs to
    // the text. Stopping at the first LF keeps empty lines: "a\n\nb" gives "a", an empty line and
    // "b".
    if (c >= 0 && c < 32) {
        // The line end: its first control character, then further ones up to
        // and including the first LF.
        ++at;
        ++used;
        int d = c;
        while (d != '\n' && (d = next()) >= 0 && d < 32) {
            ++at;
            ++used;
        }
    }
    hostSeek(handle, start + used, SEEK_SET);
    return length;
}

int fileWriteText(int mode, int handle, const char* text)
{
    const int n = strLength(text);
    if (n == 0)
        return 0;
    if (mode != 1)
        return fileWrite(handle, text, n);
    // Converted in a copy, so the caller's text stays as it is. The conversion works in place, so
    // the count n holds for both forms.
    std::string oem(text, static_cast<size_t>(n));
    cpAnsiToOem(oem.data(), oem.size());
    return fileWrite(handle, oem.data(), n);
}

// The count includes the two bytes of the line end: an empty text gives 2. If the text cannot be
// written, no line end is attempted.
int fileWriteLine(int mode, int handle, const char* text)
{
    const int written = fileWriteText(mode, handle, text);
    if (written < 0 || fileWrite(handle, "\r\n", 2) != 2)
        return -1;
    return written + 2;
}

int fileWriteTextAnsi(int handle, const char* text)
{
    return fileWriteText(0, handle, text);
}

int fileWriteTextOem(int handle, const char* text)
{
    return fileWriteText(1, handle, text);
}

int fileWriteLineAnsi(int handle, const char* text)
{
    return fileWriteLine(0, handle, text);
}

int fileWriteLineOem(int handle, const char* text)
{
    return fileWriteLine(1, handle, text);
}

int fileSetWriteTime(const char* path, uint64_t writeTime)
{
    return hostSetWriteTime(path, writeTime) ? 1 : 0;
}

int fileSetAttributes(const char* path, uint32_t attributes)
{
    return hostSetAttributes(path, attributes) ? 1 : 0;
}

int fileDelete(const char* path)
{
    return hostRemove(path) ? 1 : 0;
}

int fileDeleteMatching(const char* patterns, const char* folder)
{
    if (patterns == nullptr)
        return 0;
    int deleted = 0;
    for (const std::string& pattern : deletionPatterns(patterns)) {
        // Each pattern is placed on its own. With "tmp\*.a;*.b" only the first looks in the
        // subfolder tmp, the second in the folder itself.
        const std::string full = inFolder(folder, pattern.c_str());
        const std::string where = folderPart(full);
        for (const std::string& name : matchingFiles(full))
            if (hostRemove((where + name).c_str()))
                ++deleted;
    }
    return deleted;
}

int fileMove(const char* source, const char* target, const char* folder)
{
    if (source == nullptr || target == nullptr || source[0] == 0 || target[0] == 0)
        return 0;
    const std::string from = inFolder(folder, source);
    const std::string to = inFolder(folder, target);
    return hostReplace(from.c_str(), to.c_str()) ? 1 : 0;
}

// Finishes a replacement that was interrupted while the file itself was missing. The ".new" file
// is preferred, then the copies ".~0" to ".~9" in rising order. Returns 1 only when a file was put
// back; if path is there already, nothing is touched.
int fileRecoverReplace(const char* path)
{
    if (path == nullptr || path[0] == 0 || fileExists(path) == 1)
        return 0;
    const std::string target = path;
    bool back =
        fileExists((target + ".new").c_str()) == 1 && hostReplace((target + ".new").c_str(), path);
    for (int i = 0; i < 10; ++i) {
        const std::string aside = target + ".~" + std::to_string(i);
        if (fileExists(aside.c_str()) != 1)
            continue;
        // A copy is removed only once the file is back, so no copy is lost while it might still be
        // needed. With ".~2" and ".~5" alone, the first becomes the file and the second is
        // deleted.
        if (!back)
            back = hostReplace(aside.c_str(), path);
        else
            hostRemove(aside.c_str());
    }
    return back ? 1 : 0;
}

// Replaces byte for byte, so the length never changes and no buffer size is needed: "a/b: c"
// becomes "a_b__c".
void fileSanitizeName(char* text)
{
    if (text == nullptr)
        return;
    bool dotsOnly = text[0] != 0;
    for (char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 32 || std::strchr(" /+,\\:*?\"<>|", c) != nullptr)
            *p = '_';
        dotsOnly = dotsOnly && c == '.';
    }
    // "." and ".." contain no forbidden character but name the folder itself and its parent, so a
    // text of dots alone becomes underscores. An empty text stays empty.
    if (dotsOnly)
        for (char* p = text; *p; ++p)
            *p = '_';
}

int fileMeetPrefixedName(char* output, int size, const char* format, ...)
{
    if (output == nullptr || size <= 0)
        return 0;
    output[0] = 0;
    std::string name;
    if (const AppTextBlock* block = appText()) {
        // The length is limited to the array, so a folder text that fills it without a terminating
        // zero is not read past its end.
        const std::string folder(block->meetFolder,
                                 strnlen(block->meetFolder, sizeof block->meetFolder));
        const size_t cut = folder.find_last_of("\\/");
        // Only the last element serves as prefix: with "C:\Meets\Spring" and the text "results"
        // the name is "Spring-results". A folder ending in a separator gives no prefix and no '-'.
        name = cut == std::string::npos ? folder : folder.substr(cut + 1);
    }
    if (!name.empty())
        name += '-';
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        name += strVPrintf(format, args);
        va_end(args);
    }
    // A name that does not fit is refused, not cut; output stays empty.
    if (name.size() >= static_cast<size_t>(size))
        return -1;
    std::memcpy(output, name.c_str(), name.size() + 1);
    fileSanitizeName(output);
    return static_cast<int>(name.size());
}

// ---- Current directory and paths ----

char pathCurrentDriveLetter()
{
    std::string dir;
    // A current folder without a drive, such as a network path, gives 0.
    if (!hostCurrentDir(&dir) || dir.size() < 2 || dir[1] != ':')
        return 0;
    return dir[0] >= 'a' && dir[0] <= 'z' ? static_cast<char>(dir[0] - 32) : dir[0];
}

namespace {

// Copies a directory text into buffer when it fits; 1, or an empty text and 0.
int giveDir(bool ok, const std::string& dir, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    buffer[0] = 0;
    // Besides the buffer's own limit, which includes the terminating zero, a folder of more than
    // 512 bytes is refused however large the buffer is.
    if (!ok || dir.empty() || dir.size() > 512 || dir.size() >= static_cast<size_t>(size))
        return 0;
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return 1;
}

} // namespace

int pathGetCurrentDir(char* buffer, int size)
{
    std::string dir;
    const bool ok = hostCurrentDir(&dir);
    return giveDir(ok, dir, buffer, size);
}

int pathGetDriveDir(char drive, char* buffer, int size)
{
    std::string dir;
    const bool ok = hostDriveDir(drive, &dir);
    return giveDir(ok, dir, buffer, size);
}

int pathChangeDir(const char* path)
{
    if (path == nullptr || path[0] == 0)
        return 0;
    std::string p = path;
    const bool drive = ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) &&
                       p.size() >= 2 && p[1] == ':';
    // The drive is changed before the folder and stays changed when the folder cannot be entered.
    // "D:" alone ends here and leaves that drive's current folder as it is.
    if (drive) {
        if (!hostChangeDrive(p[0]))
            return 0;
        if (p.size() == 2)
            return 1;
    }
    // "C:\dir\" loses its last backslash, while "C:\" and "\" keep theirs, because they name a
    // root.
    if (p.size() > 1 && p.back() == '\\' && p[p.size() - 2] != ':')
        p.pop_back();
    return hostChangeDir(p.c_str()) ? 1 : 0;
}

int pathCreateDirs(const char* path)
{
    if (path == nullptr || path[0] == 0)
        return 1;
    const std::string p = path;
    // Makes every parent in turn: "C:\a\b" first makes "C:\a", then the whole path below. Failures
    // are ignored, since a parent may exist already; the result is 1 in any case, so it does not
    // tell whether the folder is there.
    for (size_t i = 1; i < p.size(); ++i)
        if (p[i] == '\\' && !isSeparator(p[i - 1]) && p[i - 1] != ':')
            hostMakeDir(p.substr(0, i).c_str());
    hostMakeDir(p.c_str());
    return 1;
}

int pathMakeDir(const char* path)
{
    return hostMakeDir(path) ? 1 : 0;
}

int64_t pathFreeSpace(const char* path)
{
    return hostFreeSpace(path);
}

int pathRemoveDir(const char* path)
{
    return path != nullptr && hostRemoveDir(path) ? 1 : 0;
}

int pathRemoveTree(const char* folder)
{
    if (folder == nullptr || folder[0] == 0)
        return 0;
    const std::string base = folder;
    std::vector<std::string> subs;
    pathListFolders(folder, &subs);
    // Subfolders go first, because a folder must be empty before it can be removed. Following "."
    // or ".." would lead the deletion back into this folder or up into its parent.
    for (const std::string& sub : subs)
        if (!sub.empty() && sub != "." && sub != "..")
            (void)pathRemoveTree((base + "\\" + sub).c_str()); // told by what stays
    (void)fileDeleteMatching("*.*", folder);
    // Judged by what is left: a folder that was not there to begin with also counts as removed,
    // while a file that could not be deleted shows up as a folder that stays.
    return pathRemoveDir(folder) == 1 || pathExists(folder) == 0 ? 1 : 0;
}

int pathAppend(char* folder, int size, const char* name)
{
    if (folder == nullptr || size <= 0)
        return -1;
    if (name == nullptr)
        name = "";
    const size_t have = strnlen(folder, static_cast<size_t>(size));
    // No terminating zero within size: the length is unknown, so the buffer is left alone.
    if (have >= static_cast<size_t>(size))
        return -1;
    std::string joined(folder, have);
    if (!joined.empty()) {
        // Exactly one backslash ends up at the joint: "C:\a" and "\b" give "C:\a\b". An empty
        // folder takes the name unchanged, leading backslashes included; an empty name just adds a
        // backslash to the folder.
        if (joined.back() != '\\')
            joined += '\\';
        while (*name == '\\')
            ++name;
    }
    joined += name;
    // Checked before anything is copied, so folder keeps its old text when the result would not
    // fit.
    if (joined.size() >= static_cast<size_t>(size))
        return -1;
    std::memcpy(folder, joined.c_str(), joined.size() + 1);
    return static_cast<int>(joined.size());
}

int pathAddBackslash(char* path, int size)
{
    if (path == nullptr || size <= 0)
        return -1;
    const size_t n = strnlen(path, static_cast<size_t>(size));
    if (n >= static_cast<size_t>(size))
        return -1;
    // An empty path stays empty; a single backslash would turn it into the root.
    if (n == 0 || path[n - 1] == '\\')
        return static_cast<int>(n);
    // Room is needed for the backslash and the zero: a path of 5 characters takes a buffer of at
    // least 7.
    if (n + 1 >= static_cast<size_t>(size))
        return -1;
    path[n] = '\\';
    path[n + 1] = 0;
    return static_cast<int>(n + 1);
}

int pathDropBackslash(char* path)
{
    if (path == nullptr)
        return 0;
    size_t n = std::strlen(path);
    // "C:\" keeps its backslash, because "C:" alone means the current folder of that drive.
    if (n > 0 && path[n - 1] == '\\' && !(n >= 2 && path[n - 2] == ':'))
        path[--n] = 0;
    return static_cast<int>(n);
}

// Turns an entry as Windows list boxes show folders and drives back into a path: "[docs]" gives
// "docs", "[-c-]" gives "C:\", and a plain file name passes unchanged. An entry that does not fit
// gives -1 and an empty output.
int pathFromListEntry(const char* entry, char* output, int size)
{
    if (output == nullptr || size <= 0)
        return -1;
    output[0] = 0;
    std::string text = entry ? entry : "";
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        text = text.substr(1, text.size() - 2);
        // "[-c-]": a drive.
        if (text.size() == 3 && text[0] == '-' && text[2] == '-' &&
            ((text[1] >= 'a' && text[1] <= 'z') || (text[1] >= 'A' && text[1] <= 'Z')))
            text = std::string(
                       1, static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])))) +
                   ":\\";
    }
    if (text.size() >= static_cast<size_t>(size))
        return -1;
    std::memcpy(output, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

int pathCutLastLevel(char* path, int levels)
{
    if (path == nullptr)
        return 0;
    size_t n = std::strlen(path);
    // A trailing backslash would otherwise count as the last level: "C:\a\b\" must become "C:\a",
    // not "C:\a\b".
    if (n > 0 && path[n - 1] == '\\')
        path[--n] = 0;
    if (levels <= 0)
        return static_cast<int>(n);
    char* cut = std::strrchr(path, '\\');
    if (cut == nullptr)
        return 0;
    *cut = 0;
    return static_cast<int>(cut - path);
}

// Replaces path by one of its elements: 0 is the drive, positive numbers count from the front and
// negative ones from the end. In "C:\a\b.txt", 1 gives "a" and -1 gives "b.txt"; 3 is out of range
// and leaves an empty text.
int pathElement(char* path, int n)
{
    if (path == nullptr)
        return 0;
    std::string p = path;
    std::string kept;
    if (n == 0) {
        if (p.size() >= 2 && p[1] == ':')
            kept = p.substr(0, 2);
    } else {
        while (!p.empty() && p.back() == '\\')
            p.pop_back();
        std::vector<std::string> elements;
        size_t start = 0;
        if (p.size() >= 2 && p[1] == ':')
            start = 2;
        for (;;) {
            const size_t end = p.find('\\', start);
            const std::string e = p.substr(start, end == std::string::npos ? end : end - start);
            if (!e.empty())
                elements.push_back(e);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        // Signed and wider than int, so that adding a negative n can fall below zero and be
        // recognised as out of range.
        const long long count = static_cast<long long>(elements.size());
        const long long index = n < 0 ? count + n : n - 1;
        if (index >= 0 && index < count)
            kept = elements[static_cast<size_t>(index)];
    }
    // An element is never longer than the path it came from, so it fits without knowing the
    // buffer's size.
    std::memcpy(path, kept.c_str(), kept.size() + 1);
    return static_cast<int>(kept.size());
}

int pathFileTitle(const char* path, char* output, int size)
{
    if (output == nullptr || size <= 0)
        return 0;
    output[0] = 0;
    if (path == nullptr || path[0] == 0)
        return 0;
    const size_t n = std::strlen(path);
    if (path[n - 1] == '\\')
        return 0;
    const char* title = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            title = p + 1;
    // Cuts at the first dot, not the last: "a.tar.gz" gives "a", and ".ini" gives an empty title.
    // A title too long for the buffer is shortened, not refused.
    size_t length = std::strcspn(title, ".");
    if (length > static_cast<size_t>(size - 1))
        length = static_cast<size_t>(size - 1);
    std::memcpy(output, title, length);
    output[length] = 0;
    return static_cast<int>(length);
}

// The extension is given without its dot and takes precedence over newName when both are passed;
// with neither, the result is a copy of file. The text comes from strDuplicate, separate from the
// argument.
char* pathSibling(const char* file, const char* newExtension, const char* newName)
{
    if (file == nullptr)
        return nullptr;
    std::string p = file;
    const size_t slash = p.find_last_of("\\/");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (newExtension != nullptr) {
        const size_t dot = p.rfind('.');
        // A dot in a folder name is no extension: "C:\my.dir\prog" with "ini" becomes
        // "C:\my.dir\prog.ini", whereas "prog.exe" keeps its dot and becomes "prog.ini".
        if (dot == std::string::npos || dot < nameStart)
            p += '.';
        else
            p.resize(dot + 1);
        p += newExtension;
    } else if (newName != nullptr) {
        p.resize(nameStart);
        p += newName;
    }
    return strDuplicate(p.c_str());
}

char* pathBesideProgram(ModuleHandle module, const char* newExtension, const char* newName)
{
    static ModuleHandle cachedModule = nullptr;
    static std::string cachedFile;
    // The program's path is looked up once and then kept. A null module is content with whatever
    // is kept, a different module causes a new lookup, and a failed lookup leaves the kept path as
    // it was.
    if (cachedFile.empty() || (module != nullptr && module != cachedModule)) {
        std::string file;
        if (!hostProgramFile(&file) || file.size() > 260)
            return nullptr;
        cachedFile = file;
        cachedModule = module;
    }
    return pathSibling(cachedFile.c_str(), newExtension, newName);
}

// Ends an enumeration that is given up before its last name; a kEnumNext after it returns 0.
void fileEnumerateReset()
{
    dropEnumeration();
}
