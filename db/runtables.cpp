// Runs of several tables put in place as one (db/runtables.h): the run list
// "~runtbl.lst" of the meet folder, the copies of a DbTableRun, the tables a
// DbTableBatch keeps in memory, finishing a committed list at the opening,
// and the meet closed while a list waits that could not be finished.
#include "db/runtables.h"

#include "db/dbf/dbf.h"
#include "db/dbf/dbffile.h"
#include "db/dbf/dbfmemvfs.h"

#include "base/check.h"
#include "base/container/container.h"
#include "base/files/files.h"
#include "base/files/hostfs.h"
#include "base/seams/uiservices.h"
#include "base/text/text.h"
#include "db/dbschema.h"
#include "db/dbtable.h"
#include "db/plainwhy.h"
#include "db/runtablesint.h"
#include "db/upgrade.h"
#include "db/upgradeint.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

enum : int {
    IDS_BATCH_NOT_WRITTEN = 23574, // the run's tables stay as they were
    IDS_BATCH_CUT = 23575,         // not all in place: the meet closes until the next opening
    IDS_LIST_UNREADABLE = 23510,   // a stopped run's list that stands but cannot be read
    IDS_LIST_WAITS = 23577,        // a stopped run's list that cannot be finished yet
    IDS_BATCH_PARTLY = 23578,      // one by one: not every table written
    IDS_WHY_LIST_STANDS = 23567,   // another run's list is in the folder
};

// The last line of a run's list (kRunTables, db/runtablesint.h).
constexpr const char* kRunTablesEnd = "end";

// The tables of a DbTableBatch kept in memory: path (without extension)
// and the bytes of the data file, or none for a table that the batch
// deletes.
struct KeptTable {
    std::string path;
    std::vector<uint8_t> data;
    bool removed = false;
};

// The module's whole state (dbRunTablesResetState).
struct RunTablesState {
    int batchDepth = 0;
    // Set when a commit of the standing batch (one that a slot's open
    // forced before its end too) left tables unwritten: the batch does not
    // count as written.
    bool batchFailed = false;
    // By folded path, so that the many looks of the layer while a batch
    // stands (every open, read and delete) cost no walk through them.
    std::map<std::string, KeptTable> kept;
    bool tableRunActive = false;
    // The DbTableRun that stands, for the steps that take tables into it.
    DbTableRun* run = nullptr;
    // The folder (folded, with its closing backslash) whose committed list
    // waits that could not be finished: no table of that meet is used until
    // an opening finishes it. Other meets are listed and opened as ever.
    std::string closedFolder;
    DbMeetClosedHook closedHook = nullptr;
    DbFolderCheck folderCheck = nullptr;
    // A run was refused since the meet folder no longer stands at its name;
    // not yet told (dbTakeFolderReplaced).
    bool folderReplaced = false;
};
RunTablesState g_state;

// --- small helpers -------------------------------------------------------------------------

// The whole file at path, read through the engine's file system. false
// when there is none or it cannot be read.
bool readWholeFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    std::unique_ptr<DbfFile> file = dbFileSystem()->open(path.c_str(), DbfOpenMode::ReadOnly);
    uint64_t size = 0;
    size_t got = 0;
    if (file == nullptr || !file->size(&size) || size > (1ull << 31))
        return false;
    bytes->resize(static_cast<size_t>(size));
    return file->read(0, bytes->data(), bytes->size(), &got) && got == bytes->size();
}

// The whole list at path: a batch writes its list through the engine's
// file system, a run through the program's files (the same files but in
// tests). false when there is none or it cannot be read.
bool readListBytes(const std::string& path, std::vector<uint8_t>* bytes)
{
    if (readWholeFile(path, bytes))
        return true;
    const int h = fileOpenRead(path.c_str());
    if (h < 0)
        return false;
    const int64_t size = fileSize(h);
    bool ok = size >= 0 && size <= (1ll << 31);
    if (ok) {
        bytes->resize(static_cast<size_t>(size));
        ok = bytes->empty() ||
             fileRead(h, bytes->data(), static_cast<int32_t>(bytes->size())) == size;
    }
    return fileClose(h) == 0 && ok;
}

// Copies a file whole through the engine's file system, durable.
bool copyTableFile(DbfVfs& vfs, const std::string& from, const std::string& to)
{
    std::unique_ptr<DbfFile> in = vfs.open(from.c_str(), DbfOpenMode::ReadOnly);
    uint64_t size = 0;
    if (!in || !in->size(&size))
        return false;
    std::unique_ptr<DbfFile> out = vfs.open(to.c_str(), DbfOpenMode::Create);
    if (!out)
        return false;
    // At most 1 MiB at a time; a small table takes no more than its size.
    std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(size, 1 << 20)));
    for (uint64_t at = 0; at < size;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - at));
        size_t got = 0;
        if (!in->read(at, buffer.data(), n, &got) || got != n || !out->write(at, buffer.data(), n))
            return false;
        at += n;
    }
    return out->flush();
}

// The names of tables for a message: the first few, then how many more.
std::string tableNames(const std::vector<std::string>& names)
{
    constexpr size_t kNamed = 8;
    std::string text;
    for (size_t i = 0; i < names.size() && i < kNamed; ++i)
        text += (text.empty() ? "" : ", ") + names[i];
    if (names.size() > kNamed)
        text += ", ... (" + std::to_string(names.size()) + ")";
    return text;
}

// The meet of the data folder closes: no table of it is used until an
// opening finishes its list. inSession: a run of this session left the
// list, and the shell takes the meet out of the window.
void closeMeet(bool inSession)
{
    const bool already = dbMeetClosedForList();
    g_state.closedFolder = fileFoldName(dbDataFolder());
    if (inSession && !already && g_state.closedHook != nullptr)
        g_state.closedHook();
}

// --- the list --------------------------------------------------------------------------------
//
// Every run writes one list in one form, through one writer (writeList):
// a line per table or file, the end line, then the bytes of the tables a
// batch keeps, in the order of their lines. The first character of a line
// tells its kind:
//
//   <code>:<key>      a table the run made for its own use: goes when the run was stopped
//   ><copy>:<table>   a DbTableRun's copy that takes its table's place
//   =<file>:<bytes>   a batch's table, written from the bytes after the end line
//   ~<file>:0         a batch's table that goes, or a DbTableRun's whose copy the run deleted
//   #<file>:<bytes>   (earlier versions) a batch's table done already: passed over
//   <<folder>         an exchange read: its folder beside the meet, which holds the new files
//   -<file>           an exchange read: a file of the meet that the read replaces
//   +<file>           an exchange read: a new file from its folder
//
// The list is put in place whole (written beside, then moved over the
// list there): a list without its end line was never put in place, and
// its run never began.

constexpr char kKeptMark = '=';
constexpr char kRemovedMark = '~';
constexpr char kDoneMark = '#';
constexpr char kCopyMark = '>';
constexpr char kSwapFolderMark = '<';
constexpr char kSwapOldMark = '-';
constexpr char kSwapNewMark = '+';
// The folder inside an exchange read's folder into which the meet's
// replaced files step aside.
constexpr const char* kSwapAside = "~alt";

// Whether the meet folder is still the one the program holds
// (dbSetFolderCheck); noted for dbPlainWhy when it is not. Asked before a
// run finishes an earlier list and before it puts its own in place.
bool folderStands()
{
    g_state.folderReplaced = g_state.folderCheck != nullptr && !g_state.folderCheck();
    return !g_state.folderReplaced;
}

// Puts the list of the meet folder in place whole and durable, replacing
// the list there: its lines, the end line, then bytes. false when it could
// not be written (nothing of it left then, the old list as it was).
bool writeList(const std::vector<std::string>& lines,
               const std::vector<std::span<const uint8_t>>& bytes = {})
{
    const std::string folder = dbDataFolder();
    if (folder.empty() || dbMeetClosedForList())
        return false;
    if (!folderStands())
        return false;
    std::string head;
    for (const std::string& line : lines) {
        // A line break inside a line, or a line that reads as the end,
        // would make a list that the next opening cannot read back.
        TV_ASSERT(line.find_first_of("\r\n") == std::string::npos && line != kRunTablesEnd);
        head += line + "\r\n";
    }
    head += std::string(kRunTablesEnd) + "\r\n";
    const std::string list = folder + kRunTables;
    const std::string fresh = folder + kRunTablesNew;
    DbfVfs& vfs = *dbFileSystem();
    bool ok = false;
    if (std::unique_ptr<DbfFile> file = vfs.open(fresh.c_str(), DbfOpenMode::Create)) {
        // The tables' bytes go from where they are kept, without a copy.
        ok = file->write(0, head.data(), head.size());
        uint64_t at = head.size();
        for (const std::span<const uint8_t> b : bytes) {
            ok = ok && file->write(at, b.data(), b.size());
            at += b.size();
        }
        ok = ok && file->flush();
    }
    ok = ok && vfs.rename(fresh.c_str(), list.c_str());
    if (!ok)
        (void)vfs.remove(fresh.c_str()); // never put in place: the old list stays
    return ok;
}

// One table of a batch's list: its file name in the meet folder, its bytes
// (none when deleted).
struct ListedTable {
    std::string name;
    std::span<const uint8_t> data;
    bool removed = false;
    bool done = false;
};

std::vector<std::string> namesOf(const std::vector<ListedTable>& tables)
{
    std::vector<std::string> names;
    for (const ListedTable& t : tables)
        if (!t.done)
            names.push_back(t.name);
    return names;
}

// An exchange read as its list names it.
struct ListedSwap {
    std::string folder; // beside the meet: "<meet>.<mark>"
    std::vector<std::string> old;
    std::vector<std::string> fresh;
};

// A list read back, by kind.
struct RunList {
    std::vector<std::pair<int, std::string>> own;            // code, key
    std::vector<std::pair<std::string, std::string>> copies; // copy, table
    std::vector<ListedTable> kept;
    ListedSwap swap;
    bool keptLines = false; // a batch's list: a fault in it is told
};

// The folder name of the meet folder (which ends with a backslash).
std::string meetName(const std::string& folder)
{
    const std::string bare = folder.substr(0, folder.size() - 1);
    const size_t cut = bare.find_last_of("\\:");
    return cut == std::string::npos ? bare : bare.substr(cut + 1);
}

// The path of a folder named name beside the meet folder.
std::string besideMeet(const std::string& folder, const std::string& name)
{
    return folder.substr(0, folder.size() - 1 - meetName(folder).size()) + name;
}

// The lines of a list before its end line, without their line ends:
// *whole tells whether the end line came, *after where it ends (the bytes
// of a batch's tables follow it).
std::vector<std::string> listLines(const std::vector<uint8_t>& bytes, bool* whole, size_t* after)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<std::string> lines;
    *whole = false;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            break;
        std::string line(text.substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == kRunTablesEnd) {
            *whole = true;
            break;
        }
        lines.push_back(std::move(line));
    }
    *after = at;
    return lines;
}

// Reads a whole list: false for one that can never be finished (cut before
// its end line, a line of no kind, a name that leads out of the meet
// folder, bytes that do not agree with its lines). keptLines is set when
// it holds a batch's lines, also in a list that fails.
bool parseList(const std::string& folder, const std::vector<uint8_t>& bytes, RunList* out)
{
    size_t at = 0;
    bool whole = false;
    const std::vector<std::string> lines = listLines(bytes, &whole, &at);
    for (const std::string& line : lines)
        out->keptLines =
            out->keptLines || (!line.empty() && (line[0] == kKeptMark || line[0] == kRemovedMark ||
                                                 line[0] == kDoneMark));
    if (!whole)
        return false;
    const auto plain = [](const std::string& name) { return packIsPlainFileName(name.c_str()); };
    for (const std::string& line : lines) {
        const char mark = line.empty() ? 0 : line[0];
        const std::string rest = line.substr(line.empty() ? 0 : 1);
        const size_t colon = rest.rfind(':');
        if (mark >= '0' && mark <= '9') {
            const size_t split = line.find(':');
            if (split == std::string::npos)
                return false;
            out->own.emplace_back(std::atoi(line.c_str()), line.substr(split + 1));
        } else if (mark == kCopyMark) {
            const size_t split = rest.find(':');
            if (split == std::string::npos || !plain(rest.substr(0, split)) ||
                !plain(rest.substr(split + 1)))
                return false;
            out->copies.emplace_back(rest.substr(0, split), rest.substr(split + 1));
        } else if (mark == kKeptMark || mark == kRemovedMark || mark == kDoneMark) {
            if (colon == std::string::npos)
                return false;
            ListedTable t;
            t.name = rest.substr(0, colon);
            t.removed = mark == kRemovedMark;
            t.done = mark == kDoneMark;
            const size_t size =
                static_cast<size_t>(std::strtoull(rest.substr(colon + 1).c_str(), nullptr, 10));
            if (!plain(t.name) || size > bytes.size() - at)
                return false;
            t.data = std::span<const uint8_t>(bytes.data() + at, size);
            at += size;
            out->kept.push_back(std::move(t));
        } else if (mark == kSwapFolderMark) {
            // Only a folder beside this meet that bears its name.
            const std::string name = meetName(folder);
            if (!plain(rest) || rest.size() <= name.size() + 1 || rest[name.size()] != '.' ||
                strCompareNoCase(rest.c_str(), name.c_str(), static_cast<int>(name.size())) != 0)
                return false;
            out->swap.folder = rest;
        } else if (mark == kSwapOldMark || mark == kSwapNewMark) {
            if (!plain(rest) || rest == kSwapAside)
                return false;
            (mark == kSwapOldMark ? out->swap.old : out->swap.fresh).push_back(rest);
        } else {
            return false;
        }
    }
    const bool swapWhole =
        !out->swap.folder.empty() || (out->swap.old.empty() && out->swap.fresh.empty());
    return swapWhole && at == bytes.size();
}

// Writes a batch's tables over their files in place or deletes them, and
// makes them durable: whether every one now stands.
bool placeTables(DbfContext* ctx, const std::string& folder, const std::vector<ListedTable>& tables)
{
    constexpr size_t kOpenAtMost = 64;
    std::vector<std::unique_ptr<DbfFile>> unsynced;
    bool ok = true;
    const auto sync = [&] {
        for (const auto& file : unsynced)
            ok = file->flush() && ok;
        unsynced.clear();
    };
    for (const ListedTable& t : tables) {
        if (t.done)
            continue;
        const std::string path = folder + t.name;
        if (t.removed) {
            ok = dbfDeleteTable(ctx, path.substr(0, path.size() - 4).c_str()) == DBF_OK && ok;
            continue;
        }
        std::unique_ptr<DbfFile> file = dbfOverwriteTable(ctx, path.c_str(), t.data);
        ok = file != nullptr && ok;
        if (file)
            unsynced.push_back(std::move(file));
        if (unsynced.size() >= kOpenAtMost)
            sync();
    }
    sync();
    return ok;
}

// Lets the new files of an exchange read take their places as far as they
// can: each old file of the meet that still stands steps aside into the
// read's folder, then each new one moves in. Any step may have been done
// by an earlier try (a name of both lists stands as the new file once the
// read's folder lacks it). Nothing is deleted here: the old files go with
// the read's folder once the list is gone. The names not in place.
std::vector<std::string> placeSwap(DbfVfs& vfs, const std::string& folder, const ListedSwap& swap)
{
    const std::string incoming = besideMeet(folder, swap.folder) + "\\";
    const std::string aside = incoming + kSwapAside + "\\";
    std::unordered_set<std::string> fresh;
    for (const std::string& name : swap.fresh)
        fresh.insert(fileFoldName(name));
    std::vector<std::string> unplaced;
    bool asideMade = false;
    for (const std::string& name : swap.old) {
        const std::string at = folder + name;
        if (!vfs.exists(at.c_str()) ||
            (fresh.count(fileFoldName(name)) != 0 && !vfs.exists((incoming + name).c_str())))
            continue; // gone aside, or the new file stands
        if (!asideMade)
            asideMade = pathCreateDirs(aside.c_str()) == 1;
        // A file of the name aside already is an old one as well.
        if (vfs.exists((aside + name).c_str()))
            (void)vfs.remove((aside + name).c_str()); // the move below answers
        if (!vfs.renameNew(at.c_str(), (aside + name).c_str()))
            unplaced.push_back(name);
    }
    for (const std::string& name : swap.fresh) {
        const std::string from = incoming + name;
        if (vfs.exists(from.c_str()) ? !vfs.renameNew(from.c_str(), (folder + name).c_str())
                                     : !vfs.exists((folder + name).c_str()))
            unplaced.push_back(name);
    }
    return unplaced;
}

// What finishing the list of the meet folder came to.
struct Finished {
    int count = 0;                     // tables deleted or put in place
    bool waits = false;                // a committed list stays: the meet is closed
    bool unreadable = false;           // the list stands but cannot be read
    std::vector<std::string> unplaced; // its tables, for the message
};

// The files and folders that the readable lines of a list name, as far as
// its lines go (for a list that cannot be read whole).
std::vector<std::string> namedFiles(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> names;
    bool whole = false;
    size_t after = 0;
    for (const std::string& line : listLines(bytes, &whole, &after)) {
        if (names.size() >= 64)
            break;
        const char mark = line.empty() ? 0 : line[0];
        std::string name;
        if (mark >= '0' && mark <= '9')
            continue; // a run's own table: nothing of the meet
        if (mark == kCopyMark || mark == kKeptMark || mark == kRemovedMark) {
            const size_t split = line.find(':', 1);
            name = line.substr(1, mark == kCopyMark ? std::string::npos : split - 1);
        } else if (mark == kSwapFolderMark || mark == kSwapOldMark || mark == kSwapNewMark) {
            name = line.substr(1);
        }
        // Only names that can be files of the meet folder are shown.
        if (!name.empty() && name.size() < 260 && name.find_first_of("\r\n\t") == std::string::npos)
            names.push_back(name);
    }
    return names;
}

// Finishes a whole list read from the folder: a run's own tables go,
// copies, kept tables and an exchange read's files take their places, and
// the list goes once all of them stand. Each kept table keeps the time of
// the run that made it, so that a table changed before the run (an event's
// results) stays the older one.
Finished finishRunList(DbfContext* ctx, const std::string& folder, const std::string& list,
                       const RunList& run)
{
    Finished f;
    for (const auto& [code, key] : run.own)
        f.count += dbDeleteTableFiles(code, key.c_str()) > 0 ? 1 : 0;
    for (const auto& [copy, table] : run.copies) {
        if (ctx != nullptr &&
            dbfFinishReplaceTable(ctx, (folder + table).c_str(), (folder + copy).c_str()) == DBF_OK)
            ++f.count;
        else
            f.unplaced.push_back(table + ".dbf");
    }
    if (!run.kept.empty()) {
        uint64_t listTime = 0, listSize = 0;
        const bool stamped = fileWriteStamp(list.c_str(), &listTime, &listSize) == 1;
        if (ctx != nullptr && placeTables(ctx, folder, run.kept)) {
            f.count += static_cast<int>(run.kept.size());
            for (const ListedTable& t : run.kept)
                if (stamped && !t.done && !t.removed)
                    (void)hostSetWriteTime((folder + t.name).c_str(),
                                           listTime); // only the age check reads it
        } else {
            const std::vector<std::string> names = namesOf(run.kept);
            f.unplaced.insert(f.unplaced.end(), names.begin(), names.end());
        }
    }
    if (!run.swap.folder.empty()) {
        const std::vector<std::string> names = placeSwap(*dbFileSystem(), folder, run.swap);
        f.unplaced.insert(f.unplaced.end(), names.begin(), names.end());
        f.count += names.empty() ? static_cast<int>(run.swap.fresh.size()) : 0;
    }
    // The list stays until everything of it stands, so that no copy is
    // taken for a leftover and no old file goes before its new one stands.
    if (f.unplaced.empty() && !dbFileSystem()->remove(list.c_str()))
        f.unplaced.push_back(kRunTables);
    f.waits = !f.unplaced.empty();
    // The exchange read's folder holds the meet's old files: it goes only
    // when the list that replaced them is gone (a folder left is dropped
    // by the next opening).
    if (!f.waits && !run.swap.folder.empty())
        (void)pathRemoveTree(besideMeet(folder, run.swap.folder).c_str());
    return f;
}

// Finishes the list of the meet folder, if one is there (dbDropRunTables);
// the engine's faults are held for the caller.
Finished finishList()
{
    Finished f;
    const std::string folder = dbDataFolder();
    if (folder.empty())
        return f;
    const std::string list = folder + kRunTables;
    (void)dbFileSystem()->remove(
        (folder + kRunTablesNew).c_str()); // never put in place: nothing of it done
    std::vector<uint8_t> bytes;
    const bool read = readListBytes(list, &bytes);
    if (!read && !dbFileSystem()->existsNow(list.c_str()))
        return f;
    RunList run;
    if (!read || !parseList(folder, bytes, &run)) {
        // A list stands only once it was written whole: one that cannot be
        // read now was damaged since (a failing disk, a file system that
        // lost its bytes). What it names may hold the only copy of some of
        // the meet's tables (an exchange read's folder holds the old ones
        // aside): nothing of it goes, the meet stays closed and the
        // operator learns which files it could name.
        f.waits = true;
        f.unreadable = true;
        f.unplaced = namedFiles(bytes);
        return f;
    }
    return finishRunList(dbEngineForLists(), folder, list, run);
}

// --- the batch ---------------------------------------------------------------------------------

// The table the standing batch keeps for the path; null for none.
KeptTable* keptTable(const std::string& path)
{
    const auto kept = g_state.kept.find(fileFoldName(path));
    return kept == g_state.kept.end() ? nullptr : &kept->second;
}

void dropKept(const KeptTable* kept)
{
    g_state.kept.erase(fileFoldName(kept->path));
}

void keep(KeptTable table)
{
    std::string folded = fileFoldName(table.path);
    g_state.kept[std::move(folded)] = std::move(table);
}

// Whether a table written or deleted now is kept for the standing batch.
bool batchKeeps(const char* name)
{
    return g_state.batchDepth > 0 && !g_state.tableRunActive && !dbSlotHoldsFile(name);
}

// Puts the tables that the batch keeps in place (DbTableBatch::commit):
// all of them or, as the operator is told, none until the next opening.
bool commitKeptTables()
{
    // The order of the kept tables means nothing: they go by folded path.
    std::vector<KeptTable> tables;
    for (auto& [folded, table] : g_state.kept)
        tables.push_back(std::move(table));
    g_state.kept.clear();
    // A meet closed for its waiting list takes nothing (told once already).
    if (dbMeetClosedForList())
        return false;
    DbfContext* ctx = dbEngine();
    const std::string folder = dbDataFolder();
    if (tables.empty() || ctx == nullptr)
        return tables.empty();
    const DbErrorsHeld held;
    (void)dbFileSystem()->takeDiskFull(); // only the faults of this commit count
    std::vector<ListedTable> listed;
    bool inFolder = true;
    for (const KeptTable& t : tables) {
        const std::string name = t.path.substr(std::min(folder.size(), t.path.size())) + ".dbf";
        inFolder = inFolder && t.path.compare(0, folder.size(), folder) == 0 &&
                   packIsPlainFileName(name.c_str());
        listed.push_back({name, t.data, t.removed});
    }
    if (g_state.tableRunActive || !inFolder) {
        // Another run's list stands (or a table lies outside the meet
        // folder): one by one through the rewrite protocol.
        bool all = true;
        for (const KeptTable& t : tables)
            all = (t.removed ? dbfDeleteTable(ctx, t.path.c_str())
                             : dbfInstallTable(ctx, t.path.c_str(), t.data, nullptr)) == DBF_OK &&
                  all;
        if (!all)
            msgBoxFormat(MSGF_ERROR, IDS_BATCH_PARTLY, 0, tableNames(namesOf(listed)).c_str(),
                         dbPlainWhy().c_str());
        return all;
    }
    // The own tables of a stopped run go first; a run's list that stays
    // (never in an open meet) keeps its name, and this batch writes nothing.
    (void)dbDropRunTables(); // what it did shows in the list checked below
    const std::string list = folder + kRunTables;
    if (dbMeetClosedForList() || fileExists(list.c_str()) == 1) {
        (void)DbErrorsHeld::take(); // the standing list is the reason told
        if (!dbMeetClosedForList())
            msgBoxFormat(MSGF_ERROR, IDS_BATCH_NOT_WRITTEN, 0, tableNames(namesOf(listed)).c_str(),
                         dbPlainWhy(IDS_WHY_LIST_STANDS).c_str());
        return false;
    }
    std::vector<std::string> lines;
    std::vector<std::span<const uint8_t>> bytes;
    for (const ListedTable& t : listed) {
        // Bytes of a deleted table would make a list that the next opening
        // cannot read back as written.
        TV_ASSERT(!t.removed || t.data.empty());
        lines.push_back((t.removed ? kRemovedMark : kKeptMark) + t.name + ":" +
                        std::to_string(t.data.size()));
        bytes.push_back(t.data);
    }
    if (!writeList(lines, bytes)) {
        msgBoxFormat(MSGF_ERROR, IDS_BATCH_NOT_WRITTEN, 0, tableNames(namesOf(listed)).c_str(),
                     dbPlainWhy().c_str());
        return false;
    }
    // From here on a stop is finished by the next opening. A table that
    // could not be written is written again once: a fault of a moment (a
    // file held by another program) passes.
    const bool placed = placeTables(ctx, folder, listed) || placeTables(ctx, folder, listed);
    if (placed && (dbFileSystem()->remove(list.c_str()) || dbFileSystem()->remove(list.c_str()))) {
        (void)DbErrorsHeld::take();           // a first try that failed: passed by the second
        (void)dbFileSystem()->takeDiskFull(); // likewise
        return true;
    }
    msgBoxFormat(MSGF_ERROR, IDS_BATCH_CUT, 0, tableNames(namesOf(listed)).c_str(),
                 dbPlainWhy().c_str());
    closeMeet(true);
    return false;
}

} // namespace

// --- run lists ----------------------------------------------------------------------------------

bool dbRunTablesBegin(int code, const std::vector<std::string>& keys)
{
    if (std::string(dbDataFolder()).empty() || dbMeetClosedForList())
        return false;
    if (g_state.run != nullptr) {
        // The run's list names the copies, which go when it is stopped.
        for (const std::string& key : keys) {
            char name[300] = "";
            if (dbTableFileName(code, 0, key.c_str(), name, sizeof name) != 1 ||
                !g_state.run->holds(name))
                return false;
        }
        return true;
    }
    dbDropRunTables();
    std::vector<std::string> lines;
    for (const std::string& key : keys)
        lines.push_back(std::to_string(code) + ":" + key);
    return writeList(lines);
}

void dbRunTablesEnd()
{
    const std::string folder = dbDataFolder();
    if (!folder.empty() && !dbMeetClosedForList() && g_state.run == nullptr)
        (void)dbFileSystem()->remove(
            (folder + kRunTables).c_str()); // a list left finds nothing to do
}

bool dbRunTablesSwap(const std::string& beside, const std::vector<std::string>& old,
                     const std::vector<std::string>& fresh)
{
    const std::string folder = dbDataFolder();
    if (folder.empty() || dbMeetClosedForList() || g_state.tableRunActive || g_state.batchDepth > 0)
        return false;
    const DbErrorsHeld held;
    (void)dbFileSystem()->takeDiskFull(); // only the faults of this read count
    const std::string names = tableNames(fresh);
    if (fileExists((folder + kRunTables).c_str()) == 1) {
        (void)DbErrorsHeld::take(); // the standing list is the reason told
        msgBoxFormat(MSGF_ERROR, IDS_BATCH_NOT_WRITTEN, 0, names.c_str(),
                     dbPlainWhy(IDS_WHY_LIST_STANDS).c_str());
        return false;
    }
    std::vector<std::string> lines = {kSwapFolderMark + beside};
    for (const std::string& name : old)
        lines.push_back(kSwapOldMark + name);
    for (const std::string& name : fresh)
        lines.push_back(kSwapNewMark + name);
    if (!writeList(lines)) {
        msgBoxFormat(MSGF_ERROR, IDS_BATCH_NOT_WRITTEN, 0, names.c_str(), dbPlainWhy().c_str());
        return false;
    }
    // From here on the read counts as done: a file that cannot move now is
    // tried once more, then the next opening finishes the read.
    Finished f = finishList();
    if (f.waits)
        f = finishList();
    if (!f.waits) {
        (void)DbErrorsHeld::take();           // a first try that failed: passed by the second
        (void)dbFileSystem()->takeDiskFull(); // likewise
        return true;
    }
    msgBoxFormat(MSGF_ERROR, IDS_BATCH_CUT, 0, tableNames(f.unplaced).c_str(),
                 dbPlainWhy().c_str());
    closeMeet(true);
    return false;
}

int dbDropRunTables()
{
    // A meet closed for its list is finished by an opening only, a folder
    // that is no longer the program's by none, and the list of a standing
    // run over copies is the run's.
    return dbMeetClosedForList() || !folderStands() || g_state.run != nullptr
               ? 0
               : dbFinishWaitingList();
}

int dbFinishWaitingList()
{
    const DbErrorsHeld held;
    (void)dbFileSystem()->takeDiskFull(); // only the faults of this finishing count
    const Finished f = finishList();
    if (!f.waits) {
        (void)DbErrorsHeld::take(); // a fault passed by the end
        if (dbMeetClosedForList())
            g_state.closedFolder.clear();
        if (!g_state.tableRunActive)
            dbSetTableStandIns({});
        return f.count;
    }
    // Told at every opening that finds it: the operator chose the meet and
    // learns each time why it stays closed and what to do.
    if (f.unreadable) {
        (void)DbErrorsHeld::take(); // the list's own box says it
        const std::string named = f.unplaced.empty() ? std::string("-") : tableNames(f.unplaced);
        msgBoxFormat(MSGF_ERROR, IDS_LIST_UNREADABLE, 0, kRunTables, named.c_str());
    } else {
        msgBoxFormat(MSGF_ERROR, IDS_LIST_WAITS, 0, tableNames(f.unplaced).c_str(),
                     dbPlainWhy().c_str());
    }
    closeMeet(false);
    return f.count;
}

bool dbMeetClosedForList()
{
    return !g_state.closedFolder.empty() && fileFoldName(dbDataFolder()) == g_state.closedFolder;
}

bool dbFileOfClosedMeet(const std::string& path)
{
    // The file's own folder is the closed one: a meet in a folder below it
    // is another meet.
    const std::string& folder = g_state.closedFolder;
    return !folder.empty() && path.size() > folder.size() &&
           path.find('\\', folder.size()) == std::string::npos &&
           fileFoldName(path.substr(0, folder.size())) == folder;
}

void dbSetMeetClosedHook(DbMeetClosedHook hook)
{
    g_state.closedHook = hook;
}

void dbSetFolderCheck(DbFolderCheck check)
{
    g_state.folderCheck = check;
}

bool dbTakeFolderReplaced()
{
    const bool replaced = g_state.folderReplaced;
    g_state.folderReplaced = false;
    return replaced;
}

// --- runs over copies ---------------------------------------------------------------------------

DbTableRun::DbTableRun(const std::vector<std::pair<int, std::string>>& tables)
{
    DbfContext* ctx = dbEngine();
    const std::string folder = dbDataFolder();
    if (ctx == nullptr || folder.empty() || g_state.tableRunActive)
        return;
    for (const auto& [code, key] : tables) {
        char name[300] = "";
        if (dbTableFileName(code, 0, key.empty() ? nullptr : key.c_str(), name, sizeof name) != 1 ||
            dbSlotHoldsFile(folder + name))
            return;
        if (!holds(name))
            standIns_.emplace_back(name, kRunCopy + std::string(name));
    }
    dbDropRunTables();
    if (!copyFrom(0)) {
        drop(); // nothing when the list was not written
        return;
    }
    dbSetTableStandIns(standIns_);
    ok_ = true;
}

bool DbTableRun::holds(const std::string& name) const
{
    for (const auto& standIn : standIns_)
        if (strCompareNoCase(standIn.first.c_str(), name.c_str(), kCompareAll) == 0)
            return true;
    return false;
}

bool DbTableRun::copyFrom(size_t first)
{
    DbfContext* ctx = dbEngine();
    const std::string folder = dbDataFolder();
    std::vector<std::string> lines;
    for (const auto& standIn : standIns_)
        lines.push_back(std::to_string(TBL_NAMED) + ":" + standIn.second);
    if (ctx == nullptr || !writeList(lines))
        return false;
    ended_ = false;
    g_state.tableRunActive = true;
    g_state.run = this;
    stood_.resize(standIns_.size(), 0);
    DbfVfs& vfs = *dbFileSystem();
    DbfSettings& settings = dbfSettings(ctx);
    const bool errOpen = settings.errOpen;
    bool copied = true;
    for (size_t i = first; i < standIns_.size() && copied; ++i) {
        const std::string from = folder + standIns_[i].first, to = folder + standIns_[i].second;
        // A stopped rewrite of the table is finished or dropped first.
        settings.errOpen = false;
        if (DbfTable* t = dbfOpenReadOnly(ctx, (from + ".dbf").c_str()))
            (void)dbfClose(t); // read only: nothing to lose
        dbfClearError(ctx);
        settings.errOpen = errOpen;
        (void)dbDeleteTableFiles(TBL_NAMED, standIns_[i].second.c_str()); // the copy below answers
        stood_[i] = dbfExists(ctx, (from + ".dbf").c_str()) ? 1 : 0;
        for (const char* ext : {".dbf", ".dbt"})
            if (copied && dbfExists(ctx, (from + ext).c_str()))
                copied = copyTableFile(vfs, from + ext, to + ext);
    }
    return copied;
}

bool DbTableRun::take(const std::vector<std::pair<int, std::string>>& tables)
{
    if (!ok_ || ended_)
        return false;
    const std::string folder = dbDataFolder();
    const size_t first = standIns_.size();
    bool ok = true;
    for (const auto& [code, key] : tables) {
        char name[300] = "";
        ok =
            dbTableFileName(code, 0, key.empty() ? nullptr : key.c_str(), name, sizeof name) == 1 &&
            !dbSlotHoldsFile(folder + name);
        if (!ok)
            break;
        if (!holds(name))
            standIns_.emplace_back(name, kRunCopy + std::string(name));
    }
    if (ok && standIns_.size() == first)
        return true;
    if (!ok || !copyFrom(first)) {
        drop();
        return false;
    }
    dbSetTableStandIns(standIns_);
    return true;
}

DbTableRun::~DbTableRun()
{
    if (!ended_)
        drop();
}

void DbTableRun::drop()
{
    if (ended_)
        return;
    dbSetTableStandIns({});
    for (const auto& standIn : standIns_)
        (void)dbDeleteTableFiles(TBL_NAMED, standIn.second.c_str()); // copies no one reads
    ended_ = true;
    ok_ = false;
    g_state.tableRunActive = false;
    g_state.run = nullptr;
    dbRunTablesEnd();
}

bool DbTableRun::commit()
{
    if (!ok_ || ended_)
        return false;
    DbfContext* ctx = dbEngine();
    const std::string folder = dbDataFolder();
    std::vector<std::string> lines;
    for (size_t i = 0; i < standIns_.size(); ++i) {
        const auto& [table, copy] = standIns_[i];
        if (ctx == nullptr || dbSlotHoldsFile(folder + copy)) {
            drop();
            return false;
        }
        if (dbfExists(ctx, (folder + copy + ".dbf").c_str()))
            lines.push_back(kCopyMark + copy + ":" + table);
        else if (stood_[i] != 0)
            // The run deleted the table (seeding inside an import drops an
            // event's protocol and splits): it goes with the others.
            lines.push_back(kRemovedMark + table + ".dbf:0");
    }
    dbSetTableStandIns({});
    // From here on the run counts as done: the next opening finishes it.
    if (!writeList(lines)) {
        drop();
        return false;
    }
    ended_ = true;
    ok_ = false;
    g_state.tableRunActive = false;
    g_state.run = nullptr;
    // A copy that cannot take its place is tried once more; then the meet
    // closes until an opening finishes the run.
    const DbErrorsHeld held;
    (void)dbFileSystem()->takeDiskFull(); // only the faults of this commit count
    Finished f = finishList();
    if (f.waits)
        f = finishList();
    if (!f.waits) {
        (void)DbErrorsHeld::take(); // a first try that failed: passed by the second
        return true;
    }
    msgBoxFormat(MSGF_ERROR, IDS_BATCH_CUT, 0, tableNames(f.unplaced).c_str(),
                 dbPlainWhy().c_str());
    closeMeet(true);
    return false;
}

bool dbTableRunStands()
{
    return g_state.run != nullptr;
}

bool dbTableRunTake(const std::vector<std::pair<int, std::string>>& tables)
{
    return g_state.run != nullptr && g_state.run->take(tables);
}

// --- batches of whole tables --------------------------------------------------------------------

DbTableBatch::DbTableBatch() : outer_(g_state.batchDepth++ == 0)
{
    if (outer_)
        g_state.batchFailed = false;
}

DbTableBatch::~DbTableBatch()
{
    if (outer_)
        (void)commit(); // a batch not placed has been told
    --g_state.batchDepth;
}

bool DbTableBatch::commit()
{
    if (!outer_)
        return true;
    g_state.batchFailed = !commitKeptTables() || g_state.batchFailed;
    return !g_state.batchFailed;
}

bool dbBatchStands()
{
    return g_state.batchDepth > 0;
}

DbBatchHolds dbBatchHolds(const char* path)
{
    if (g_state.kept.empty() || path == nullptr)
        return DbBatchHolds::Nothing;
    const KeptTable* kept = keptTable(path);
    return kept == nullptr ? DbBatchHolds::Nothing
           : kept->removed ? DbBatchHolds::Removed
                           : DbBatchHolds::Table;
}

namespace {

// An engine of its own over one table held in memory under name, which
// opens nothing by itself and tells the operator nothing.
DbfContext* memoryEngine(std::unique_ptr<CDbfMemVfs>* memory, const char* name,
                         std::vector<uint8_t> bytes)
{
    *memory = std::make_unique<CDbfMemVfs>();
    (*memory)->setFile(name, std::move(bytes));
    DbfContext* ctx = dbfContextCreate(memory->get());
    DbfSettings& settings = dbfSettings(ctx);
    settings.autoOpen = false;
    settings.errOpen = false;
    return ctx;
}

} // namespace

DbReadTable::DbReadTable(const char* path)
{
    const KeptTable* kept = g_state.kept.empty() || path == nullptr ? nullptr : keptTable(path);
    if (kept == nullptr) {
        if (DbfContext* ctx = dbEngine(); ctx != nullptr && path != nullptr)
            table_ = dbfOpenReadOnly(ctx, path);
        return;
    }
    fromBatch_ = true;
    if (kept->removed)
        return;
    ctx_ = memoryEngine(&memory_, "kept.dbf", kept->data);
    table_ = dbfOpenReadOnly(ctx_, "kept.dbf");
}

DbReadTable::~DbReadTable()
{
    if (table_ != nullptr)
        (void)dbfClose(table_); // read only
    if (ctx_ != nullptr)
        dbfContextDestroy(ctx_);
}

DbBatchEdit::DbBatchEdit(int code, const char* key)
{
    char name[300];
    if (g_state.batchDepth == 0 || g_state.tableRunActive || dbEngine() == nullptr ||
        dbTableFileName(code, 1, key, name, sizeof name) != 1 || dbSlotHoldsFile(name))
        return;
    std::vector<uint8_t> bytes;
    if (const KeptTable* kept = keptTable(name); kept != nullptr) {
        if (kept->removed)
            return;
        bytes = kept->data;
    } else if (!readWholeFile(std::string(name) + ".dbf", &bytes)) {
        return;
    }
    path_ = name;
    ctx_ = memoryEngine(&memory_, "edit.dbf", std::move(bytes));
    // A table with memo fields would need its memo file, which is not here.
    table_ = dbfOpen(ctx_, "edit.dbf");
}

DbBatchEdit::~DbBatchEdit()
{
    if (table_ != nullptr)
        (void)dbfClose(table_); // not kept: the batch goes on without it
    if (ctx_ != nullptr)
        dbfContextDestroy(ctx_);
}

bool DbBatchEdit::keep()
{
    if (table_ == nullptr)
        return false;
    const bool closed = dbfClose(table_) == DBF_OK;
    table_ = nullptr;
    std::vector<uint8_t> bytes;
    if (!closed || !memory_->takeFile("edit.dbf", &bytes))
        return false;
    return dbPutTableData(path_.c_str(), &bytes, false) == 1;
}

// --- inside the table layer ------------------------------------------------------------------

int dbPutTableData(const char* name, std::vector<uint8_t>* data, bool keepSame)
{
    DbfContext* ctx = dbEngine();
    if (ctx == nullptr)
        return 0;
    if (const KeptTable* kept = keptTable(name); kept != nullptr)
        dropKept(kept);
    if (keepSame && dbfTableHolds(ctx, (std::string(name) + ".dbf").c_str(), *data))
        return 1;
    if (batchKeeps(name)) {
        keep({name, std::move(*data)}); // written when the batch commits
        return 1;
    }
    return dbfInstallTable(ctx, name, *data, nullptr) == DBF_OK ? 1 : 0;
}

int dbDropTableData(const char* name)
{
    DbfContext* ctx = dbEngine();
    if (ctx == nullptr)
        return 0;
    if (const KeptTable* kept = keptTable(name); kept != nullptr)
        dropKept(kept);
    if (batchKeeps(name)) {
        // Deleted with the batch's other tables, not before them.
        if (dbfExists(ctx, (std::string(name) + ".dbf").c_str()))
            keep({name, {}, true});
        return 1;
    }
    return dbfDeleteTable(ctx, name) == DBF_OK ? 1 : 0;
}

void dbTableBatchSettle(const std::string& path)
{
    if (!g_state.kept.empty() && keptTable(path) != nullptr)
        g_state.batchFailed = !commitKeptTables() || g_state.batchFailed;
}

void dbRunTablesResetState()
{
    g_state = RunTablesState{};
}
