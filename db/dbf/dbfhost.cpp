// Real files of the DBF engine: the host implementation of the file interface
// (dbffile.h) over std::FILE, reached through hostPath so that it works on
// POSIX hosts and under Windows alike. POSIX hosts read and write at the
// offset in one question each; under Windows the unbuffered stream moves
// only when a read or write does not follow on the last (there a seek and
// a read cost less than a read at an offset). A failed write is reported
// by the call that made it.
#include "db/dbf/dbffile.h"

#include "base/files/files.h"
#include "base/files/hostfs.h"
#include "base/files/hostpath.h"
#include "base/text/codepage.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
bool seekTo(FILE* f, uint64_t offset)
{
    return _fseeki64(f, static_cast<__int64>(offset), SEEK_SET) == 0;
}
#endif

// Set when a change of a host file failed for want of room on its disk
// (HostVfs::takeDiskFull).
std::atomic<bool> g_diskFull{false};

// The answer of a change of a host file, noting a full disk. The Windows
// run-time library does not turn every system error of a full disk into
// ENOSPC: its system error (ERROR_DISK_FULL 112, ERROR_HANDLE_DISK_FULL 39)
// counts as well.
bool noteRoom(bool ok)
{
    if (!ok && (errno == ENOSPC
#ifdef EDQUOT
                || errno == EDQUOT
#endif
#ifdef _WIN32
                || _doserrno == 112 || _doserrno == 39
#endif
                ))
        g_diskFull = true;
#ifdef _WIN32
    if (!ok)
        _doserrno = 0; // so that a later failure of another kind does not read this one
#endif
    return ok;
}

class HostFile : public DbfFile {
  public:
    explicit HostFile(FILE* f) : f_(f) {}
    ~HostFile() override { std::fclose(f_); }

#ifdef _WIN32
    bool read(uint64_t offset, void* buf, size_t n, size_t* got) override
    {
        *got = 0;
        if (!moveTo(offset, Op::Read))
            return false;
        *got = std::fread(buf, 1, n, f_);
        if (*got < n && std::ferror(f_)) {
            std::clearerr(f_);
            forgetPosition();
            return false;
        }
        std::clearerr(f_);
        pos_ = offset + *got;
        return true;
    }

    bool write(uint64_t offset, const void* buf, size_t n) override
    {
        if (!moveTo(offset, Op::Write))
            return false;
        const bool ok = noteRoom(std::fwrite(buf, 1, n, f_) == n);
        std::clearerr(f_);
        if (ok)
            pos_ = offset + n;
        else
            forgetPosition();
        return ok;
    }
#else
    bool read(uint64_t offset, void* buf, size_t n, size_t* got) override
    {
        const int64_t r = hostReadAt(fileno(f_), offset, buf, n);
        *got = r < 0 ? 0 : static_cast<size_t>(r);
        return r >= 0;
    }

    bool write(uint64_t offset, const void* buf, size_t n) override
    {
        return noteRoom(hostWriteAt(fileno(f_), offset, buf, n) == static_cast<int64_t>(n));
    }
#endif

    bool truncate(uint64_t size) override
    {
#ifdef _WIN32
        forgetPosition();
#endif
        if (!noteRoom(std::fflush(f_) == 0))
            return false;
#ifdef _WIN32
        return noteRoom(_chsize_s(_fileno(f_), static_cast<__int64>(size)) == 0);
#else
        return noteRoom(::ftruncate(fileno(f_), static_cast<off_t>(size)) == 0);
#endif
    }

    bool flush() override
    {
        if (!noteRoom(std::fflush(f_) == 0))
            return false;
#ifdef _WIN32
        return noteRoom(_commit(_fileno(f_)) == 0);
#else
        return noteRoom(::fsync(fileno(f_)) == 0);
#endif
    }

    bool size(uint64_t* out) override
    {
#ifdef _WIN32
        forgetPosition();
        if (_fseeki64(f_, 0, SEEK_END) != 0)
            return false;
        const __int64 end = _ftelli64(f_);
#else
        if (fseeko(f_, 0, SEEK_END) != 0)
            return false;
        const off_t end = ftello(f_);
#endif
        if (end < 0)
            return false;
        *out = static_cast<uint64_t>(end);
        return true;
    }

    bool changeStamp(std::string* out) override
    {
        if (std::fflush(f_) != 0)
            return false;
#ifdef _WIN32
        struct _stat64 st;
        if (_fstat64(_fileno(f_), &st) != 0)
            return false;
        // The times have whole seconds only: a file changed within the last
        // two seconds may change again without its stamp changing, so such a
        // file cannot tell yet.
        if (std::time(nullptr) - st.st_mtime < 2)
            return false;
        const long long nanos = 0;
#else
        struct stat st;
        if (::fstat(fileno(f_), &st) != 0)
            return false;
        const long long nanos = st.st_mtim.tv_nsec;
#endif
        *out = std::to_string(static_cast<long long>(st.st_size)) + ":" +
               std::to_string(static_cast<long long>(st.st_mtime)) + "." + std::to_string(nanos) +
               ":" + std::to_string(static_cast<long long>(st.st_ctime)) + ":" +
               std::to_string(static_cast<unsigned long long>(st.st_ino)) + ":" +
               std::to_string(static_cast<unsigned long long>(st.st_dev));
        return true;
    }

  private:
    FILE* f_;
#ifdef _WIN32
    // Sequential reads or writes need no seek (a seek costs a system call
    // on an unbuffered file); the C library needs one between a write and
    // a read.
    enum class Op{None, Read, Write};
    static constexpr uint64_t kUnknown = UINT64_MAX;
    uint64_t pos_ = kUnknown;
    Op last_ = Op::None;

    bool moveTo(uint64_t offset, Op op)
    {
        if (last_ == op && pos_ == offset)
            return true;
        forgetPosition();
        if (!seekTo(f_, offset))
            return false;
        last_ = op;
        return true;
    }

    void forgetPosition()
    {
        pos_ = kUnknown;
        last_ = Op::None;
    }
#endif
};

// The engine asks many times for files that are not there: the files a
// stopped rewrite may have left, an index file, a table not made yet. Each
// such question costs a search of the folder (Windows finds names whatever
// their case, and so does hostPath). So the names of a folder are listed
// once and kept while the folder's write time stands: this file system's
// own creates, renames and removes update the list and its time, and any
// other change of a folder by the program (hostFolderChanges) or by others
// (its write time) drops it. A list answers only that a file is
// missing; a file it holds is looked for as before, so a file that cannot
// be opened still counts as missing.
//
// A list may still miss a file that another program makes in the moments
// of an own change: a folder's time cannot tell whose change it shows (two
// changes within one tick of the file system's clock leave one time). So
// nothing rests on a list's answer that a file is missing where a file
// could be lost: a file is made, and moved to a name, only when no file of
// the name stands in any spelling, which the system itself tells
// (hostCreateNewFile, hostRenameNew), and where a file stood after all,
// it is dealt with as the list should have shown it.
//
// An own change outside a hold takes the folder's new time into the list
// only when the time just before it was the list's, so that a change by
// another program in the meantime (a sync client, a copy in the file
// manager) is not taken for its own. While the engine holds its looks (one
// call of the engine), a folder's time is asked once, its own changes
// follow on the list without a look, and the time they leave is asked once
// as the hold ends: a file that another program makes within a hold that
// changes its folder may stay unknown to the list until the folder changes
// again, which costs a refused table at worst, never a file.
class FolderNames {
  public:
    void hold(bool on)
    {
        if (on && holds_++ == 0) {
            ++holdRun_;
        } else if (!on && holds_ > 0 && --holds_ == 0) {
            // The time that the hold's own changes left, for the holds to come.
            for (auto it = lists_.begin(); it != lists_.end();) {
                List& list = it->second;
                const bool keep = !list.stampDue || learnTime(list);
                it = keep ? std::next(it) : lists_.erase(it);
            }
        }
    }

    // What the list of the path's folder shows under the path's name:
    // nothing, a file of that very spelling, or one spelt otherwise (also
    // when there is no list: the path has no folder, or the folder cannot
    // be read).
    enum class Found { Missing, Spelt, Other };
    Found find(const char* path)
    {
        dropIfStale();
        Place place;
        if (!split(path, &place))
            return Found::Other;
        List spare;
        const List* list = listOf(place, &spare);
        return list != nullptr ? found(*list, place) : Found::Other;
    }

    // True when the list of the path's folder shows that it is missing.
    bool missing(const char* path) { return find(path) == Found::Missing; }

    // Runs one change of the file system's own on path (and on other, the
    // other name of a rename, or null); change gets what the list of path's
    // folder shows under its name just before the change: with `look`, a
    // folder without a kept list is listed for it; Found::Other when there
    // is no list that the folder's time bears out. The lists of the folders
    // stay good when nothing else changed them.
    template <class Change> bool own(const char* path, const char* other, bool look, Change change)
    {
        dropIfStale();
        Place places[2];
        std::string proven[2]; // the keys of the lists borne out before the change
        Found target = Found::Other;
        List spare;
        if (split(path, &places[0])) {
            if (const List* list = look ? listOf(places[0], &spare) : kept(places[0])) {
                target = found(*list, places[0]);
                if (list != &spare)
                    proven[0] = places[0].key;
            }
        }
        if (other != nullptr && split(other, &places[1]) && places[1].key != places[0].key &&
            kept(places[1]) != nullptr)
            proven[1] = places[1].key;
        const bool done = change(target);
        seen_ = hostFolderChanges();
        for (const std::string& key : proven) {
            const auto it = key.empty() ? lists_.end() : lists_.find(key);
            if (it == lists_.end())
                continue;
            if (currentHold() != 0)
                it->second.stampDue = true;
            else if (!learnTime(it->second))
                lists_.erase(it);
        }
        return done;
    }

    // After own changes: path now exists (opened, which keeps the spelling
    // of a file that was there, or renamed to, which gives path's), or no
    // longer does, or is unknown.
    void opened(const char* path) { note(path, 1); }
    void renamedTo(const char* path) { note(path, 2); }
    void removed(const char* path) { note(path, 0); }
    void unknown(const char* path) { note(path, -1); }

  private:
    struct List {
        uint64_t stamp = 0;                       // the folder's write time when the list was right
        std::map<std::string, std::string> names; // folded -> as spelt
        unsigned long long checkedIn = 0;         // the hold in which the time was asked
        bool stampDue = false;                    // changed in the hold: time asked as it ends
        std::string folder;                       // as the program spelt it
    };
    struct Place {
        std::string key;    // the folder, one key for every spelling of it
        std::string folder; // the folder as the program spelt it
        std::string name;   // the file name, folded
        std::string spelt;  // the file name as the program spelt it
    };

    std::map<std::string, List> lists_; // by folder key
    unsigned long long seen_ = 0;
    int holds_ = 0;
    unsigned long long holdRun_ = 0; // counts the holds; 0 before the first

    // The hold the program is in, or 0 outside one.
    unsigned long long currentHold() const { return holds_ > 0 ? holdRun_ : 0; }
    static constexpr size_t kMaxFolders = 16;

    static Found found(const List& list, const Place& place)
    {
        const auto it = list.names.find(place.name);
        return it == list.names.end()      ? Found::Missing
               : it->second == place.spelt ? Found::Spelt
                                           : Found::Other;
    }

    void dropIfStale()
    {
        if (hostFolderChanges() != seen_) {
            lists_.clear();
            seen_ = hostFolderChanges();
        }
    }

    static uint64_t stampOf(const std::string& folder)
    {
        uint64_t time = 0, size = 0;
        return fileWriteStamp(folder.c_str(), &time, &size) == 1 ? time : 0;
    }

    // Whether a folder's time, read at `at`, shows every later change: a
    // time with whole seconds (FAT keeps two) whose change lies less than
    // that back could stay as it is through a second change. Finer times
    // change with each clock tick.
    static bool telling(uint64_t stamp, uint64_t at)
    {
        return stamp != 0 && (stamp % 10'000'000 != 0 || fileStampSettled(stamp, at));
    }

    // The place of a program path: the folder's key is an absolute name,
    // folded on Windows, whose names ignore case (another spelling of a
    // folder may still get a key of its own). false for a path without
    // folder or with wildcards.
    static bool split(const char* path, Place* place)
    {
        const std::string p = path ? path : "";
        const size_t slash = p.find_last_of("\\/");
        if (slash == std::string::npos || slash == 0 || slash + 1 >= p.size() ||
            p.find_first_of("*?") != std::string::npos)
            return false;
        place->spelt = p.substr(slash + 1);
        place->name = fileFoldName(place->spelt);
        // A drive's root keeps its backslash: "C:" alone is a folder on C:.
        place->folder = p.substr(0, p[slash - 1] == ':' ? slash + 1 : slash);
#ifdef _WIN32
        char full[_MAX_PATH];
        if (_fullpath(full, place->folder.c_str(), sizeof full) == nullptr)
            return false;
        place->key = fileFoldName(full);
#else
        // The folder as spelt (names keep their case here); a relative one
        // with the working folder it lies in.
        place->key = place->folder;
        const bool absolute = place->folder[0] == '\\' || place->folder[0] == '/' ||
                              (place->folder.size() > 1 && place->folder[1] == ':');
        if (!absolute) {
            char* cwd = ::getcwd(nullptr, 0);
            if (cwd == nullptr)
                return false;
            place->key = std::string(cwd) + "|" + place->key;
            std::free(cwd);
        }
#endif
        return true;
    }

    // The kept list of the place's folder while the folder is unchanged:
    // within a hold, as its time was asked in the hold (the hold's own
    // changes follow on the list); otherwise as its time is now.
    List* kept(const Place& place)
    {
        const auto it = lists_.find(place.key);
        if (it == lists_.end())
            return nullptr;
        List& list = it->second;
        const unsigned long long hold = currentHold();
        if (hold != 0 && list.checkedIn == hold)
            return &list;
        if (list.stamp == stampOf(place.folder)) {
            list.checkedIn = hold;
            return &list;
        }
        lists_.erase(it);
        return nullptr;
    }

    // The list of the place's folder: the kept one (kept), or else the
    // folder listed now, kept when its time tells later changes and
    // otherwise left in *spare; null when the folder cannot be read.
    List* listOf(const Place& place, List* spare)
    {
        if (List* list = kept(place))
            return list;
        bool keep = false;
        if (!read(place, spare, &keep))
            return nullptr;
        if (!keep)
            return spare;
        if (lists_.size() >= kMaxFolders)
            lists_.clear();
        return &(lists_[place.key] = std::move(*spare));
    }

    // After own changes that the folder's time before them bore out: the
    // folder's time as they left it; false when that time cannot tell a
    // later change (the list must go then).
    bool learnTime(List& list)
    {
        list.stampDue = false;
        list.stamp = stampOf(list.folder);
        list.checkedIn = currentHold();
        return telling(list.stamp, fileTimeNow());
    }

    // Lists the place's folder; false when it cannot be read. The list is
    // kept when the folder's time tells later changes (telling).
    bool read(const Place& place, List* list, bool* keep)
    {
        list->stamp = stampOf(place.folder);
        list->folder = place.folder;
        if (list->stamp == 0)
            return false;
        list->checkedIn = currentHold();
        *keep = telling(list->stamp, fileTimeNow());
        std::vector<std::string> names;
        fileListNames(place.folder.c_str(), &names);
        for (const std::string& n : names)
            list->names.emplace(fileFoldName(n), n);
        return true;
    }

    void note(const char* path, int exists)
    {
        Place place;
        if (!split(path, &place))
            return;
        const auto it = lists_.find(place.key);
        if (it == lists_.end()) {
            if (exists > 0)
                lists_.clear();
            return;
        }
        if (exists < 0) {
            lists_.erase(it);
        } else if (exists > 0) {
            // Another spelling of the folder may have a list too: only this
            // one learns of the new file.
            List list = std::move(it->second);
            if (exists > 1)
                list.names[place.name] = place.spelt;
            else
                list.names.emplace(place.name, place.spelt);
            lists_.clear();
            lists_[place.key] = std::move(list);
        } else {
            it->second.names.erase(place.name);
        }
    }
};

class HostVfs : public DbfVfs {
    using Found = FolderNames::Found;

  public:
    bool takeDiskFull() override { return g_diskFull.exchange(false); }

    std::unique_ptr<DbfFile> open(const char* path, DbfOpenMode mode) override
    {
        if (mode == DbfOpenMode::ReadOnly || mode == DbfOpenMode::ReadWrite)
            return names_.missing(path)
                       ? nullptr
                       : wrap(hostOpenFile(path, mode == DbfOpenMode::ReadOnly ? "rb" : "r+b"));
        // A name is made only when new, whatever the list shows: a list
        // that missed another program's file must neither double it in
        // another spelling nor empty it. Create then opens the file that
        // stood, as it opens one that the list shows.
        FILE* f = nullptr;
        bool stood = false;
        names_.own(path, nullptr, false, [&](Found found) {
            if (mode == DbfOpenMode::Create && found != Found::Missing)
                return (f = hostOpenFile(path, "w+b")) != nullptr;
            f = hostCreateNewFile(path, &stood, whose(path));
            if (f == nullptr && stood && mode == DbfOpenMode::Create)
                f = hostOpenFile(path, "w+b");
            return f != nullptr;
        });
        if (f != nullptr && !stood)
            names_.opened(path);
        else
            names_.unknown(path); // a name that stood, perhaps unknown to the list
        return wrap(f);
    }

    bool settledStamp(const char* path, uint64_t* writeTime, uint64_t* size) override
    {
        return fileWriteStamp(path, writeTime, size) == 1 &&
               fileStampSettled(*writeTime, fileTimeNow());
    }

    bool exists(const char* path) override
    {
        if (names_.missing(path))
            return false;
        FILE* f = hostOpenFile(path, "rb");
        if (f != nullptr) {
            std::fclose(f);
            return true;
        }
        // A file that cannot be opened stands all the same: under Windows
        // one that another program just made and holds unshared (the
        // create that lost the race to it), or one this user may not read.
        HostFileStatus st;
        return hostStatus(path, &st) && (st.attributes & kAttrDirectory) == 0;
    }

    // The kept lists follow the program's own changes without a look, so a
    // file that another program puts in the folder in the same clock tick
    // as such a change stays unknown to them; the host's own look does not.
    bool existsNow(const char* path) override { return pathExists(path) == 1; }

    bool existsAny(const std::vector<std::string>& paths) override
    {
        // Only the names that the kept lists do not know are looked for:
        // under Windows each look for a missing name searches its folder,
        // and each look for a file opens it.
        std::vector<std::string> unknown;
        for (const std::string& p : paths) {
            const Found found = names_.find(p.c_str());
            if (found == Found::Spelt)
                return true;
            if (found == Found::Other)
                unknown.push_back(p);
        }
        return !unknown.empty() && hostAnyExists(unknown);
    }

    bool renameNew(const char* from, const char* to) override
    {
        bool stood = false;
        const bool moved = names_.own(
            to, from, false, [&](Found) { return hostRenameNew(from, to, &stood, whose(to)); });
        return followed(from, to, moved);
    }

    bool rename(const char* from, const char* to) override
    {
        // A target that the list shows missing just before is taken only
        // when new (renameFile); one that it shows is replaced.
        const bool moved =
            names_.own(to, from, true, [&](Found target) { return renameFile(from, to, target); });
        return followed(from, to, moved);
    }

    // POSIX renames replace in one step. So does Windows' replacing move,
    // but under Wine the file keeps the replaced one's spelling: where that
    // differs, the target goes first and the rewrite protocol covers the gap.
    bool replacesAtomically([[maybe_unused]] const char* target) override
    {
#ifdef _WIN32
        return names_.find(target) != Found::Other;
#else
        return true;
#endif
    }

    bool remove(const char* path) override
    {
        const bool removed = names_.own(path, nullptr, false, [&](Found) {
            const std::string host = hostPath(path);
            const bool gone = !host.empty() && std::remove(host.c_str()) == 0;
            if (gone) // a remove that removed nothing changed no folder
                hostForgetFolders();
            return gone;
        });
        if (removed)
            names_.removed(path);
        else
            names_.unknown(path);
        return removed;
    }

    void holdLooks(bool on) override
    {
        names_.hold(on);
    }

  private:
    // The engine's own work files (a rewrite's new and ready files, a new
    // index) bear names that no other program makes: their other spellings
    // are as the list shows them, which saves a fresh look into the folder
    // at each step of a rewrite. Every other name may be another program's.
    static HostNewName whose(const char* path)
    {
        const std::string name = fileFoldName(path ? path : "");
        for (const char* ext : {kDbfNewData, kDbfNewMemo, kDbfReadyData, kDbfReadyMemo, ".mdn"})
            if (name.size() > std::strlen(ext) &&
                name.compare(name.size() - std::strlen(ext), std::string::npos, ext) == 0)
                return HostNewName::Own;
        return HostNewName::Shared;
    }

    // The folders' lists after a move from from to to: either as moved,
    // or with both names looked for afresh. Answers moved.
    bool followed(const char* from, const char* to, bool moved)
    {
        if (moved) {
            names_.removed(from);
            names_.renamedTo(to);
        } else {
            names_.unknown(from);
            names_.unknown(to);
        }
        return moved;
    }

    FolderNames names_;

    static std::unique_ptr<DbfFile> wrap(FILE* f)
    {
        if (f == nullptr)
            return nullptr;
        std::setvbuf(f, nullptr, _IONBF, 0);
        return std::make_unique<HostFile>(f);
    }

    static bool renameFile(const char* from, const char* to, Found found)
    {
        if (found == Found::Missing) {
            // Moved only when the name is new, whatever the list shows; a
            // file that stood (one the list missed) is replaced as one that
            // the list shows in another spelling.
            bool stood = false;
            if (hostRenameNew(from, to, &stood, whose(to)))
                return true;
            if (!stood)
                return false;
            found = Found::Other;
        }
        const std::string source = hostPath(from);
        const std::string target = hostPath(to);
        if (source.empty() || target.empty())
            return false;
#ifdef _WIN32
        // The system's replacing move puts the new file in the old one's
        // place in one step; under Wine it keeps the old spelling, so an old
        // file spelt otherwise goes first.
        if (found == Found::Spelt)
            return hostReplace(source.c_str(), target.c_str());
        if (fileFoldName(source) != fileFoldName(target))
            std::remove(target.c_str());
        const bool moved = std::rename(source.c_str(), target.c_str()) == 0;
        hostForgetFolders();
        return moved;
#else
        // The new file takes the spelling of to. Where the file it replaces
        // is spelt otherwise, that one goes only once the new one is there,
        // so that the name never stands without a file.
        const std::string name = to;
        const size_t slash = name.find_last_of("\\/");
        const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash);
        std::string exact = cpAnsiToUtf8(name.substr(slash == std::string::npos ? 0 : slash + 1));
        if (!folder.empty())
            exact = hostPath(folder.c_str()) + "/" + exact;
        else if (name.size() > 1 && name[1] == ':')
            exact = target; // a drive without folder: as the seam finds it
        const bool moved =
            std::rename(source.c_str(), (exact == target ? target : exact).c_str()) == 0;
        if (moved && exact != target)
            std::remove(target.c_str());
        hostForgetFolders();
        return moved;
#endif
    }
};

} // namespace

DbfVfs& dbfHostVfs()
{
    static HostVfs vfs;
    return vfs;
}
