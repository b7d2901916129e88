// Converting and reorganising meet tables through new files that take the
// old ones' place only when complete and checked, deleting table files and
// the protocol age check. See db/upgrade.h; the start-up conversion of a
// whole folder is in db/upgradeall.cpp.
#include "db/upgrade.h"

#include "db/dbf/dbffile.h"
#include "db/dbf/dbfmemvfs.h"

#include "base/container/container.h"
#include "base/files/files.h"
#include "base/files/folderentries.h"
#include "base/files/hostfs.h"
#include "base/seams/uiservices.h"
#include "base/text/text.h"
#include "db/dbfield.h"
#include "db/dbindex.h"
#include "db/dbschema.h"
#include "db/dbtable.h"
#include "db/transfer.h"
#include "db/upgradeint.h"

#include "base/check.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

enum : int {
    IDS_BATCH_NOT_WRITTEN = 23574, // the run's tables stay as they were
    IDS_BATCH_CUT = 23575,         // not all written; finished at the next opening
    IDS_LIST_BROKEN = 23576,       // a stopped run's list that can never be finished
    IDS_LIST_WAITS = 23577,        // a stopped run's list that cannot be finished yet
    IDS_BATCH_PARTLY = 23578,      // one by one: not every table written
};

// The list of a run's tables, and the stem of a DbTableRun's copies.
constexpr const char* kRunTables = "~runtbl.lst";
constexpr const char* kRunTablesEnd = "end";
constexpr const char* kRunCopy = "_run_";

// Counter of the conversion's temporary names: one per program run.
int g_convertCounter = 0;

// A table name of the meet folder as a path there; false for a name that
// would lead elsewhere: a folder or drive in it, "..", a device name (the
// rule of the container's entries, packIsPlainFileName).
bool inMeetFolder(const char* name, std::string* path)
{
    if (!packIsPlainFileName(name))
        return false;
    *path = std::string(dbDataFolder()) + name;
    return true;
}

// The path with its last element in small letters (the folder as it is).
std::string smallLetterName(std::string path)
{
    const size_t slash = path.find_last_of("\\/:");
    char* name = path.data() + (slash == std::string::npos ? 0 : slash + 1);
    strToLower(name);
    return path;
}

// Whether any file of a table named base (data, memo, index, or what a
// rewrite leaves) exists.
bool tableFilesExist(DbfContext* ctx, const std::string& base)
{
    for (const char* ext : {".dbf", ".dbt", ".mdx", ".dbn", ".dtn", ".dbr"})
        if (dbfExists(ctx, (base + ext).c_str()))
            return true;
    return false;
}

// A temporary table name in the meet folder that no file uses: stem itself
// when bare is set and it is free, else stem with the next four-digit
// number of counter (1 to 9999, then 1 again). Files left by an earlier run
// are never reused or deleted: they may hold the only copy of a table.
std::string freeTempName(DbfContext* ctx, const char* stem, bool bare, int* counter)
{
    const std::string folder = dbDataFolder();
    if (bare && !tableFilesExist(ctx, folder + stem))
        return folder + stem;
    for (int tries = 0; tries < 9999; ++tries) {
        *counter = *counter % 9999 + 1;
        char name[64];
        std::snprintf(name, sizeof name, "%s%04d", stem, *counter);
        if (!tableFilesExist(ctx, folder + name))
            return folder + name;
    }
    return std::string();
}

// Opens a table quietly (no box when it is missing or cannot be opened).
DbfTable* openQuietly(DbfContext* ctx, const std::string& path)
{
    DbfSettings& settings = dbfSettings(ctx);
    const bool errOpen = settings.errOpen;
    settings.errOpen = false;
    dbfClearError(ctx);
    DbfTable* t = dbfOpen(ctx, (path + ".dbf").c_str());
    settings.errOpen = errOpen;
    return t;
}

// The reason of the engine's last failure, or fallback.
std::string lastReason(DbfContext* ctx, const char* fallback)
{
    const DbfError& e = dbfLastError(ctx);
    return e.code < 0 && !e.detail.empty() ? e.detail : std::string(fallback);
}

bool sameLayout(const std::vector<DbfFieldDef>& a, const std::vector<DbfFieldDef>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!dbFieldNameEquals(a[i].name.c_str(), b[i].name.c_str()) || a[i].type != b[i].type ||
            a[i].len != b[i].len || a[i].dec != b[i].dec)
            return false;
    return true;
}

// Checks a new table that was written and closed: it opens, has the layout
// and the number of records expected, and every record can be read.
bool newTableChecks(DbfContext* ctx, const std::string& path,
                    const std::vector<DbfFieldDef>& layout, int32_t records, std::string* why)
{
    DbfTable* t = dbfOpenReadOnly(ctx, (path + ".dbf").c_str());
    if (t == nullptr) {
        *why = lastReason(ctx, "neue Tabelle lässt sich nicht öffnen");
        return false;
    }
    bool ok = sameLayout(dbfFieldDefs(t), layout) && dbfRecCount(t) == records;
    for (int32_t r = 1; ok && r <= records; ++r)
        ok = dbfGo(t, r) == DBF_OK;
    (void)dbfClose(t); // read only
    if (!ok)
        *why = "neue Tabelle weicht von der geschriebenen ab";
    return ok;
}

// Closes a new table after writing: its files complete and closed, the
// expected number of records in them, or a reason.
bool finishNewTable(DbfContext* ctx, DbfTable* table, const std::string& path, int32_t records,
                    std::string* why)
{
    const std::vector<DbfFieldDef> layout = dbfFieldDefs(table);
    const bool flushed = dbfFlush(table) == DBF_OK;
    const bool closed = dbfClose(table) == DBF_OK;
    if (!flushed || !closed) {
        *why = lastReason(ctx, "neue Tabelle kann nicht geschrieben werden");
        return false;
    }
    return newTableChecks(ctx, path, layout, records, why);
}

// Lets the checked new table at newPath take the place of the table at
// path. On failure the new table's files go, unless they are already in
// place.
bool replaceTable(DbfContext* ctx, const std::string& path, const std::string& newPath,
                  std::string* why)
{
    if (dbfReplaceTable(ctx, path.c_str(), newPath.c_str()) == DBF_OK)
        return true;
    *why = lastReason(ctx, "neue Tabelle kann nicht übernommen werden");
    if (dbfExists(ctx, (newPath + ".dbf").c_str()))
        dbfDeleteTable(ctx, newPath.c_str());
    return false;
}

// Ends the writing of the new table at temp (created may be null): when it
// was written, the checked table takes the place of the table at path;
// otherwise, or when that fails, the new files go. Whether it was replaced.
bool commitNewTable(DbfContext* ctx, DbfTable* created, const std::string& temp,
                    const std::string& path, int32_t records, bool written)
{
    std::string why;
    if (written)
        written = finishNewTable(ctx, created, temp, records, &why);
    else if (created != nullptr)
        (void)dbfClose(created); // not written: dropped
    if (!written) {
        if (!temp.empty())
            dbfDeleteTable(ctx, temp.c_str());
        return false;
    }
    return replaceTable(ctx, path, temp, &why);
}

// The "TmpSort" key of a reorganisation: one term per sort field that can be
// sorted (numbers by value), then the record number, so that records of
// equal keys keep their order.
std::string sortKey(DbfTable* table, int count, const int* fields)
{
    std::string key;
    for (int i = 0; i < count && fields != nullptr; ++i) {
        DbfField* f = dbfFieldJ(table, fields[i]);
        const char type = f ? dbfFieldType(f) : 0;
        if (type != 'C' && type != 'D' && type != 'N' && type != 'F')
            continue;
        const std::string name = dbfFieldName(f);
        const bool number = type == 'N' || type == 'F';
        key += (key.empty() ? "" : "+") + (number ? "STR(10000000000+" + name + ",12,0)" : name);
    }
    return key + (key.empty() ? "" : "+") + "STR(10000000+RECNO(),9,0)";
}

} // namespace

// --- leftovers of a stopped run --------------------------------------------------------

int dbRemoveLeftovers()
{
    const std::string folder = dbDataFolder();
    if (dbEngine() == nullptr || folder.empty())
        return 0;
    FolderEntries files(folder.c_str());
    return dbRemoveLeftovers(&files);
}

int dbRemoveLeftovers(FolderEntries* files)
{
    DbfContext* ctx = dbEngine();
    const std::string folder = dbDataFolder();
    if (ctx == nullptr || folder.empty() || files == nullptr)
        return 0;
    // Opening a table finishes or drops a stopped rewrite of it first. (A
    // name of 50 characters or more was never taken for a table's.)
    std::vector<std::string> bases;
    for (const char* pattern : {"*.dbn", "*.dtn", "*.dbr", "*.dtr"})
        for (const std::string& name : files->files(pattern))
            if (name.size() < 50)
                bases.push_back(name.substr(0, name.rfind('.')));
    // Only a finished rewrite or run changes the folder before the clean-up
    // below: without either, the listing stays as it was.
    const std::string list = folder + kRunTables;
    const bool changes = !bases.empty() || files->holds(kRunTables) ||
                         files->holds((std::string(kRunTables) + ".new").c_str()) ||
                         dbFileSystem()->exists(list.c_str());
    // A committed run of several tables is finished first: its new files
    // are taken for a stopped rewrite otherwise.
    int removed = dbDropRunTables();
    DbfSettings& settings = dbfSettings(ctx);
    const bool errOpen = settings.errOpen;
    settings.errOpen = false;
    for (const std::string& base : bases) {
        if (DbfTable* t = dbfOpenReadOnly(ctx, (folder + base + ".dbf").c_str()))
            (void)dbfClose(t); // read only
    }
    dbfClearError(ctx);
    settings.errOpen = errOpen;
    if (changes)
        files->relist();
    for (const char* stem : {"_cnv_", "_reorga_", "_new_"})
        removed += files->deleteMatching((std::string(stem) + "*.*").c_str());
    // Copies of a run that was not committed; a committed one that could
    // not be finished keeps them (and its list) for the next opening.
    if (!files->holds(kRunTables) || fileExists(list.c_str()) != 1)
        removed += files->deleteMatching((std::string(kRunCopy) + "*.*").c_str());
    // Index files of a stopped index write: the index is built again.
    removed += files->deleteMatching("*.mdn");
    return removed;
}

namespace {

// A batch's list that was put in place and whose tables could not all be
// written yet: it is finished by the next opening (or the next batch), and
// until then every later write of one of its tables in this session goes
// before it: the table's line is marked done in the list first, so that
// finishing the list never undoes a later write.
struct PendingList {
    std::string list;                      // the list's path; empty: none
    std::map<std::string, uint64_t> marks; // folded table file path -> offset of its line
    bool told = false;                     // the operator knows that it waits
};
PendingList g_pending;
// Set while the layer writes a list's tables itself (committing, finishing).
bool g_ownWrites = false;

// The lines of a run's list: "<table code>:<key>" for a table of the run
// that goes when the run was stopped, "><copy>:<table>" (file names of the
// meet folder) for a copy that takes the table's place. Put in place whole
// (replacing the list there), durable, so that the list is there as
// written or not at all. Refused while a batch's list waits to be finished
// (it would be replaced).
bool writeRunList(const std::vector<std::string>& lines)
{
    const std::string folder = dbDataFolder();
    if (folder.empty() || !g_pending.list.empty())
        return false;
    const std::string list = folder + kRunTables;
    const std::string fresh = list + ".new";
    const int h = fileOpenOrCreate(fresh.c_str(), kFileCreate);
    if (h < 0)
        return false;
    bool ok = true;
    for (const std::string& line : lines)
        ok = ok && fileWriteLine(0, h, line.c_str()) > 0;
    // The last line tells a whole list from one a kill cut short.
    ok = ok && fileWriteLine(0, h, kRunTablesEnd) > 0 && fileFlush(h) == 1;
    ok = fileClose(h) == 0 && ok;
    ok = ok && fileMove(fresh.c_str(), list.c_str(), nullptr) == 1;
    if (!ok)
        (void)fileDelete(fresh.c_str()); // never put in place: the old list stays
    return ok;
}

bool g_tableRunActive = false;

// The tables of a DbTableBatch kept in memory: path (without extension)
// and the bytes of the data file, or none for a table that the batch
// deletes.
struct KeptTable {
    std::string path;
    std::vector<uint8_t> data;
    bool removed = false;
};
int g_batchDepth = 0;
// Set when a commit of the standing batch (one that a slot's open forced
// before its end too) left tables unwritten: the batch does not count as
// written.
bool g_batchFailed = false;
std::vector<KeptTable> g_keptTables;
// Their paths folded, so that the many looks of the layer while a batch
// stands (every open and delete) cost no walk through the kept tables.
std::unordered_set<std::string> g_keptNames;

std::vector<KeptTable>::iterator keptTable(const std::string& path)
{
    if (g_keptNames.count(fileFoldName(path)) == 0)
        return g_keptTables.end();
    return std::find_if(g_keptTables.begin(), g_keptTables.end(), [&](const KeptTable& t) {
        return t.path.size() == path.size() &&
               strCompareNoCase(t.path.c_str(), path.c_str(), kCompareAll) == 0;
    });
}

void dropKept(std::vector<KeptTable>::iterator kept)
{
    g_keptNames.erase(fileFoldName(kept->path));
    g_keptTables.erase(kept);
}

void keep(KeptTable table)
{
    if (const auto kept = keptTable(table.path); kept != g_keptTables.end())
        dropKept(kept);
    g_keptNames.insert(fileFoldName(table.path));
    g_keptTables.push_back(std::move(table));
}

// The list line of a kept table: "=<file name>:<bytes>" for a table
// written from the bytes that follow the list's last line (in the order
// of their lines), "~<file name>:0" for a table deleted. A line whose mark
// became "#" was done by a later write and is passed over.
constexpr char kKeptMark = '=';
constexpr char kRemovedMark = '~';
constexpr char kDoneMark = '#';

// One table of a batch's list: its file name in the meet folder, its
// bytes (none when deleted) and where its line's mark stands in the list.
struct ListedTable {
    std::string name;
    std::span<const uint8_t> data;
    bool removed = false;
    bool done = false;
    uint64_t markAt = 0;
};

// Puts the list of a batch's tables in place whole and durable: a line per
// table, the end line, then the tables' bytes; sets each table's markAt.
// false when it could not be written (nothing of it left then).
bool writeKeptList(std::vector<ListedTable>& tables)
{
    const std::string list = std::string(dbDataFolder()) + kRunTables;
    const std::string fresh = list + ".new";
    std::string head;
    for (ListedTable& t : tables) {
        // A name that is not plain, or bytes of a deleted table, would make a
        // list that the next opening cannot read back as written.
        TV_ASSERT(packIsPlainFileName(t.name.c_str()) && (!t.removed || t.data.empty()));
        t.markAt = head.size();
        head += (t.removed ? kRemovedMark : kKeptMark) + t.name + ":" +
                std::to_string(t.data.size()) + "\r\n";
    }
    head += std::string(kRunTablesEnd) + "\r\n";
    DbfVfs& vfs = *dbFileSystem();
    bool ok = false;
    if (std::unique_ptr<DbfFile> file = vfs.open(fresh.c_str(), DbfOpenMode::Create)) {
        // The tables' bytes go from where they are kept, without a copy.
        ok = file->write(0, head.data(), head.size());
        uint64_t at = head.size();
        for (const ListedTable& t : tables) {
            ok = ok && file->write(at, t.data.data(), t.data.size());
            at += t.data.size();
        }
        ok = ok && file->flush();
    }
    ok = ok && vfs.rename(fresh.c_str(), list.c_str());
    if (!ok)
        (void)vfs.remove(fresh.c_str()); // never put in place: the old list stays
    return ok;
}

// A batch's list read back: its tables (spans into bytes) when it is
// whole and its lines and bytes agree; false for a list that can never be
// finished (cut, or a name that leads out of the meet folder).
bool parseKeptList(const std::vector<uint8_t>& bytes, std::vector<ListedTable>* tables)
{
    const std::string endLine = std::string(kRunTablesEnd) + "\r\n";
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The first end line: the bytes of the tables may hold one as well.
    size_t at = text.find("\n" + endLine);
    if (at == std::string_view::npos)
        return false;
    const std::string_view head = text.substr(0, at + 1);
    at += 1 + endLine.size();
    for (size_t line = 0; line < head.size();) {
        const size_t end = head.find('\n', line);
        const std::string_view l = head.substr(line, end - line);
        const size_t colon = l.rfind(':');
        if (l.size() < 4 || l.back() != '\r' || colon == std::string_view::npos)
            return false;
        ListedTable t;
        t.markAt = line;
        t.done = l[0] == kDoneMark;
        t.removed = l[0] == kRemovedMark;
        if (l[0] != kKeptMark && !t.removed && !t.done)
            return false; // not a batch's list
        t.name = std::string(l.substr(1, colon - 1));
        const size_t size = static_cast<size_t>(
            std::strtoull(std::string(l.substr(colon + 1)).c_str(), nullptr, 10));
        if (!packIsPlainFileName(t.name.c_str()) || size > bytes.size() - at)
            return false;
        t.data = std::span<const uint8_t>(bytes.data() + at, size);
        at += size;
        tables->push_back(std::move(t));
        line = end + 1;
    }
    return at == bytes.size();
}

// Writes a batch's tables (those not done since) over their files in place
// or deletes them, and makes them durable: whether every one now stands.
bool placeTables(DbfContext* ctx, const std::string& folder, const std::vector<ListedTable>& tables)
{
    constexpr size_t kOpenAtMost = 64;
    std::vector<std::unique_ptr<DbfFile>> unsynced;
    g_ownWrites = true;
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
    g_ownWrites = false;
    return ok;
}

// The list waits: later writes of its tables go before it.
void setPending(const std::string& list, const std::vector<ListedTable>& tables,
                const std::string& folder)
{
    g_pending.list = list;
    g_pending.marks.clear();
    for (const ListedTable& t : tables)
        if (!t.done)
            g_pending.marks[fileFoldName(folder + t.name)] = t.markAt;
}

void clearPending()
{
    g_pending = PendingList{};
}

// Before a write of path in this session: when a waiting list holds the
// table, its line is marked done (or, when that cannot be written, the list
// goes). false when neither could be done: the write must not happen.
bool passPending(const char* path)
{
    if (g_pending.list.empty() || g_ownWrites || path == nullptr)
        return true;
    const auto it = g_pending.marks.find(fileFoldName(path));
    if (it == g_pending.marks.end())
        return true;
    DbfVfs& vfs = *dbFileSystem();
    bool marked = false;
    if (std::unique_ptr<DbfFile> file = vfs.open(g_pending.list.c_str(), DbfOpenMode::ReadWrite))
        marked = file->write(it->second, &kDoneMark, 1) && file->flush();
    if (marked) {
        g_pending.marks.erase(it);
        return true;
    }
    if (!vfs.remove(g_pending.list.c_str()) && vfs.exists(g_pending.list.c_str()))
        return false;
    clearPending();
    return true;
}

// A file of the engine that marks a waiting list's line at its first
// change (DbfVfs below).
class WatchedFile : public DbfFile {
  public:
    WatchedFile(std::unique_ptr<DbfFile> file, std::string path)
        : file_(std::move(file)), path_(std::move(path))
    {
    }
    bool read(uint64_t offset, void* buf, size_t n, size_t* got) override
    {
        return file_->read(offset, buf, n, got);
    }
    bool write(uint64_t offset, const void* buf, size_t n) override
    {
        return passed() && file_->write(offset, buf, n);
    }
    bool truncate(uint64_t size) override { return passed() && file_->truncate(size); }
    bool flush() override { return file_->flush(); }
    bool size(uint64_t* out) override { return file_->size(out); }
    bool changeStamp(std::string* out) override { return file_->changeStamp(out); }

  private:
    bool passed()
    {
        if (!passed_)
            passed_ = passPending(path_.c_str());
        return passed_;
    }
    std::unique_ptr<DbfFile> file_;
    std::string path_;
    bool passed_ = false;
};

// The table layer's file system: the engine's (dbFileSystem), with every
// change of a table that a waiting list holds put before the list.
class WatchedVfs : public DbfVfs {
  public:
    DbfVfs* inner = nullptr;

    std::unique_ptr<DbfFile> open(const char* path, DbfOpenMode mode) override
    {
        DbfVfs& vfs = *inner;
        if (mode == DbfOpenMode::ReadOnly || g_pending.list.empty())
            return vfs.open(path, mode);
        if (mode == DbfOpenMode::Create && !passPending(path))
            return nullptr;
        std::unique_ptr<DbfFile> file = vfs.open(path, mode);
        if (file == nullptr || mode == DbfOpenMode::Create)
            return file;
        return std::make_unique<WatchedFile>(std::move(file), path);
    }
    bool exists(const char* path) override { return inner->exists(path); }
    bool existsAny(const std::vector<std::string>& paths) override
    {
        return inner->existsAny(paths);
    }
    bool rename(const char* from, const char* to) override
    {
        return passPending(to) && passPending(from) && inner->rename(from, to);
    }
    bool replacesAtomically(const char* target) override
    {
        return inner->replacesAtomically(target);
    }
    bool remove(const char* path) override { return passPending(path) && inner->remove(path); }
    bool settledStamp(const char* path, uint64_t* writeTime, uint64_t* size) override
    {
        return inner->settledStamp(path, writeTime, size);
    }
    void holdLooks(bool on) override { inner->holdLooks(on); }
};

// The whole list at path: a batch writes its list through the engine's
// file system, a run through the program's files (the same files but in
// tests). false when there is none or it cannot be read.
bool readListBytes(const std::string& path, std::vector<uint8_t>* bytes)
{
    if (std::unique_ptr<DbfFile> file = dbFileSystem()->open(path.c_str(), DbfOpenMode::ReadOnly)) {
        uint64_t size = 0;
        size_t got = 0;
        if (!file->size(&size) || size > (1ull << 31))
            return false;
        bytes->resize(static_cast<size_t>(size));
        return file->read(0, bytes->data(), bytes->size(), &got) && got == bytes->size();
    }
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

// The names of tables for a message: the first few, then how many more.
std::string tableNames(const std::vector<ListedTable>& tables)
{
    constexpr size_t kNamed = 8;
    std::string names;
    size_t named = 0;
    for (const ListedTable& t : tables) {
        if (t.done)
            continue;
        if (named++ < kNamed)
            names += (names.empty() ? "" : ", ") + t.name;
    }
    if (named > kNamed)
        names += ", ... (" + std::to_string(named) + ")";
    return names;
}

// The reason of the faults held, or fallback.
std::string heldWhy(const char* fallback)
{
    const std::string why = DbErrorsHeld::why();
    return why.empty() ? std::string(fallback) : why;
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

// Whether a slot holds the file (a path without extension).
bool slotHolds(const std::string& path)
{
    const TableSlot* slots = dbTableSlots();
    for (int i = 0; i < kDbSlotCount; ++i)
        if (slots[i].tableCode != 0 && slots[i].fileName.size() == path.size() &&
            strCompareNoCase(slots[i].fileName.c_str(), path.c_str(), kCompareAll) == 0)
            return true;
    return false;
}

} // namespace

bool dbRunTablesBegin(int code, const std::vector<std::string>& keys)
{
    if (std::string(dbDataFolder()).empty())
        return false;
    dbDropRunTables();
    std::vector<std::string> lines;
    for (const std::string& key : keys)
        lines.push_back(std::to_string(code) + ":" + key);
    return writeRunList(lines);
}

DbTableRun::DbTableRun(const std::vector<std::pair<int, std::string>>& tables)
{
    DbfContext* ctx = dbEngine();
    const std::string folder = dbDataFolder();
    if (ctx == nullptr || folder.empty() || g_tableRunActive)
        return;
    for (const auto& [code, key] : tables) {
        char name[300] = "";
        if (dbTableFileName(code, 0, key.empty() ? nullptr : key.c_str(), name, sizeof name) != 1 ||
            slotHolds(folder + name))
            return;
        bool listed = false;
        for (const auto& standIn : standIns_)
            listed = listed || strCompareNoCase(standIn.first.c_str(), name, kCompareAll) == 0;
        if (!listed)
            standIns_.emplace_back(name, kRunCopy + std::string(name));
    }
    dbDropRunTables();
    std::vector<std::string> lines;
    for (const auto& standIn : standIns_)
        lines.push_back(std::to_string(TBL_NAMED) + ":" + standIn.second);
    if (!writeRunList(lines))
        return;
    ended_ = false;
    g_tableRunActive = true;
    DbfVfs& vfs = *dbFileSystem();
    DbfSettings& settings = dbfSettings(ctx);
    const bool errOpen = settings.errOpen;
    bool copied = true;
    for (const auto& [table, copy] : standIns_) {
        const std::string from = folder + table, to = folder + copy;
        // A stopped rewrite of the table is finished or dropped first.
        settings.errOpen = false;
        if (DbfTable* t = dbfOpenReadOnly(ctx, (from + ".dbf").c_str()))
            (void)dbfClose(t); // read only: nothing to lose
        dbfClearError(ctx);
        settings.errOpen = errOpen;
        (void)dbDeleteTableFiles(TBL_NAMED, copy.c_str()); // the copy below answers
        for (const char* ext : {".dbf", ".dbt"})
            if (copied && dbfExists(ctx, (from + ext).c_str()))
                copied = copyTableFile(vfs, from + ext, to + ext);
    }
    if (!copied) {
        drop();
        return;
    }
    dbSetTableStandIns(standIns_);
    ok_ = true;
}

DbTableRun::~DbTableRun()
{
    if (!ended_)
        drop();
}

void DbTableRun::drop()
{
    dbSetTableStandIns({});
    for (const auto& standIn : standIns_)
        (void)dbDeleteTableFiles(TBL_NAMED, standIn.second.c_str()); // copies no one reads
    dbRunTablesEnd();
    ended_ = true;
    ok_ = false;
    g_tableRunActive = false;
}

bool DbTableRun::commit()
{
    if (!ok_ || ended_)
        return false;
    DbfContext* ctx = dbEngine();
    const std::string folder = dbDataFolder();
    std::vector<std::string> lines;
    for (const auto& [table, copy] : standIns_) {
        if (ctx == nullptr || slotHolds(folder + copy)) {
            drop();
            return false;
        }
        if (dbfExists(ctx, (folder + copy + ".dbf").c_str()))
            lines.push_back(">" + copy + ":" + table);
    }
    dbSetTableStandIns({});
    // From here on the run counts as done: the next opening finishes it.
    if (!writeRunList(lines)) {
        drop();
        return false;
    }
    ended_ = true;
    ok_ = false;
    g_tableRunActive = false;
    // A copy that cannot take its place yet (reported by the engine) stays
    // the table's stand-in until the list is finished by the next opening.
    (void)dbDropRunTables();
    return true;
}

void dbRunTablesEnd()
{
    const std::string folder = dbDataFolder();
    if (!folder.empty())
        (void)fileDelete((folder + kRunTables).c_str()); // a list left finds nothing to do
}

int dbDropRunTables()
{
    const std::string folder = dbDataFolder();
    if (folder.empty())
        return 0;
    const std::string list = folder + kRunTables;
    (void)fileDelete((list + ".new").c_str()); // never put in place: no table of it exists
    DbfVfs& vfs = *dbFileSystem();
    std::vector<uint8_t> bytes;
    if (!readListBytes(list, &bytes)) {
        if (fileExists(list.c_str()) != 1 && !vfs.exists(list.c_str())) {
            clearPending();
            if (!g_tableRunActive)
                dbSetTableStandIns({});
        }
        return 0;
    }
    DbfContext* ctx = dbEngine();
    // A batch's list: its tables are written again (those that no later
    // write of the session took over), then it goes.
    if (!bytes.empty() &&
        (bytes[0] == kKeptMark || bytes[0] == kRemovedMark || bytes[0] == kDoneMark)) {
        std::vector<ListedTable> tables;
        if (!parseKeptList(bytes, &tables)) {
            // Nothing can ever be taken from it: it goes, and the operator
            // learns that the tables of the stopped run may be incomplete.
            clearPending();
            if (vfs.remove(list.c_str()))
                msgBoxFormat(MSGF_ERROR, IDS_LIST_BROKEN, 0, kRunTables);
            return 0;
        }
        const DbErrorsHeld held;
        uint64_t listTime = 0, listSize = 0;
        const bool stamped = fileWriteStamp(list.c_str(), &listTime, &listSize) == 1;
        if (ctx != nullptr && placeTables(ctx, folder, tables)) {
            // Each table keeps the time of the run that made it, so that a
            // table changed since (an event's results) stays the newer one.
            for (const ListedTable& t : tables)
                if (stamped && !t.done && !t.removed)
                    (void)hostSetWriteTime((folder + t.name).c_str(), listTime);
            if (vfs.remove(list.c_str())) {
                clearPending();
                return static_cast<int>(tables.size());
            }
        }
        setPending(list, tables, folder);
        if (!g_pending.told) {
            g_pending.told = true;
            msgBoxFormat(MSGF_ERROR, IDS_LIST_WAITS, 0, tableNames(tables).c_str(),
                         heldWhy("").c_str());
        } else {
            (void)DbErrorsHeld::take(); // told once, at the first try
        }
        return 0;
    }
    std::vector<std::pair<int, std::string>> tables;
    std::vector<std::pair<std::string, std::string>> copies; // copy, table
    bool whole = false;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (size_t at = 0; !whole && at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string line(text.substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == kRunTablesEnd) {
            whole = true;
            break;
        }
        const size_t colon = line.find(':'); // "<table code>:<key>" or "><copy>:<table>"
        if (colon == std::string::npos)
            break;
        if (line[0] == '>')
            copies.emplace_back(line.substr(1, colon - 1), line.substr(colon + 1));
        else
            tables.emplace_back(std::atoi(line.c_str()), line.substr(colon + 1));
    }
    int dropped = 0;
    if (whole)
        for (const auto& [code, key] : tables)
            dropped += dbDeleteTableFiles(code, key.c_str()) > 0 ? 1 : 0;
    // A committed run: each copy takes its table's place. The list stays
    // until every one did, so that no copy is taken for a leftover.
    // Until then, the layer uses the copies that could not take their
    // places (the tables of the meet are theirs).
    std::vector<std::pair<std::string, std::string>> waiting; // table, copy
    size_t moved = 0;
    if (whole)
        for (const auto& [copy, table] : copies) {
            if (!packIsPlainFileName(copy.c_str()) || !packIsPlainFileName(table.c_str()))
                continue;
            const bool done =
                ctx != nullptr && dbfFinishReplaceTable(ctx, (folder + table).c_str(),
                                                        (folder + copy).c_str()) == DBF_OK;
            dropped += done ? 1 : 0;
            moved += done ? 1 : 0;
            // A copy already moved on is finished by the engine when its
            // table opens.
            if (!done && ctx != nullptr && dbfExists(ctx, (folder + copy + ".dbf").c_str()))
                waiting.emplace_back(table, copy);
        }
    if (!g_tableRunActive)
        dbSetTableStandIns(waiting);
    if (moved == copies.size() || !whole)
        (void)fileDelete(list.c_str()); // a list left is read again and finds nothing to do
    return dropped;
}

// --- batches of whole tables ----------------------------------------------------------------

DbTableBatch::DbTableBatch() : outer_(g_batchDepth++ == 0)
{
    if (outer_)
        g_batchFailed = false;
}

DbTableBatch::~DbTableBatch()
{
    if (outer_)
        (void)commit(); // a batch not placed has been told
    --g_batchDepth;
}

namespace {

// Puts the tables that the batch keeps in place (DbTableBatch::commit):
// all of them or, as the operator is told, none.
bool commitKeptTables()
{
    std::vector<KeptTable> tables = std::move(g_keptTables);
    g_keptTables.clear();
    g_keptNames.clear();
    DbfContext* ctx = dbEngine();
    const std::string folder = dbDataFolder();
    if (tables.empty() || ctx == nullptr)
        return tables.empty();
    const DbErrorsHeld held;
    std::vector<ListedTable> listed;
    bool inFolder = true;
    for (const KeptTable& t : tables) {
        const std::string name = t.path.substr(std::min(folder.size(), t.path.size())) + ".dbf";
        inFolder = inFolder && t.path.compare(0, folder.size(), folder) == 0 &&
                   packIsPlainFileName(name.c_str());
        listed.push_back({name, t.data, t.removed});
    }
    if (g_tableRunActive || !inFolder) {
        // Another run's list stands (or a table lies outside the meet
        // folder): one by one through the rewrite protocol.
        bool all = true;
        for (const KeptTable& t : tables)
            all = (t.removed ? dbfDeleteTable(ctx, t.path.c_str())
                             : dbfInstallTable(ctx, t.path.c_str(), t.data, nullptr)) == DBF_OK &&
                  all;
        if (!all)
            msgBoxFormat(MSGF_ERROR, IDS_BATCH_PARTLY, 0, tableNames(listed).c_str(),
                         heldWhy("").c_str());
        return all;
    }
    // The list of an earlier batch is finished first; while it cannot be,
    // it keeps its name and this batch writes nothing.
    (void)dbDropRunTables();
    const std::string list = folder + kRunTables;
    if (!g_pending.list.empty() || fileExists(list.c_str()) == 1) {
        (void)DbErrorsHeld::take(); // the standing list is the reason told
        msgBoxFormat(MSGF_ERROR, IDS_BATCH_NOT_WRITTEN, 0, tableNames(listed).c_str(), kRunTables);
        return false;
    }
    if (!writeKeptList(listed)) {
        const std::string why = heldWhy("");
        msgBoxFormat(MSGF_ERROR, IDS_BATCH_NOT_WRITTEN, 0, tableNames(listed).c_str(),
                     (why.empty() ? std::string(kRunTables) : why).c_str());
        return false;
    }
    // From here on a stop is finished by the next opening, and a later
    // write of one of the tables goes before the list.
    setPending(list, listed, folder);
    // A table that could not be written is written again once: a fault of
    // a moment (a file held by another program) passes.
    const bool placed = placeTables(ctx, folder, listed) || placeTables(ctx, folder, listed);
    if (placed && dbFileSystem()->remove(list.c_str())) {
        clearPending();
        (void)DbErrorsHeld::take(); // a first try that failed: passed by the second
        return true;
    }
    g_pending.told = true;
    msgBoxFormat(MSGF_ERROR, IDS_BATCH_CUT, 0, tableNames(listed).c_str(), heldWhy("").c_str());
    return false;
}

} // namespace

bool DbTableBatch::commit()
{
    if (!outer_)
        return true;
    g_batchFailed = !commitKeptTables() || g_batchFailed;
    return !g_batchFailed;
}

DbBatchHolds dbBatchHolds(const char* path)
{
    if (g_keptTables.empty() || path == nullptr)
        return DbBatchHolds::Nothing;
    const auto kept = keptTable(path);
    return kept == g_keptTables.end() ? DbBatchHolds::Nothing
           : kept->removed            ? DbBatchHolds::Removed
                                      : DbBatchHolds::Table;
}

DbReadTable::DbReadTable(const char* path)
{
    const auto kept =
        g_keptTables.empty() || path == nullptr ? g_keptTables.end() : keptTable(path);
    if (kept == g_keptTables.end()) {
        if (DbfContext* ctx = dbEngine(); ctx != nullptr && path != nullptr)
            table_ = dbfOpenReadOnly(ctx, path);
        return;
    }
    fromBatch_ = true;
    if (kept->removed)
        return;
    memory_ = std::make_unique<CDbfMemVfs>();
    memory_->setFile("kept.dbf", kept->data);
    ctx_ = dbfContextCreate(memory_.get());
    DbfSettings& settings = dbfSettings(ctx_);
    settings.autoOpen = false;
    settings.errOpen = false;
    table_ = dbfOpenReadOnly(ctx_, "kept.dbf");
}

DbReadTable::~DbReadTable()
{
    if (table_ != nullptr)
        (void)dbfClose(table_); // read only
    if (ctx_ != nullptr)
        dbfContextDestroy(ctx_);
}

DbfVfs* dbWatchedFileSystem(DbfVfs* inner)
{
    static WatchedVfs vfs;
    vfs.inner = inner;
    return &vfs;
}

void dbBatchResetState()
{
    g_batchDepth = 0;
    g_batchFailed = false;
    g_keptTables.clear();
    g_keptNames.clear();
    clearPending();
    g_ownWrites = false;
    g_tableRunActive = false;
}

void dbTableBatchSettle(const std::string& path)
{
    if (!g_keptTables.empty() && keptTable(path) != g_keptTables.end())
        g_batchFailed = !commitKeptTables() || g_batchFailed;
}

// --- converting ------------------------------------------------------------------------

int dbCopyRecordsByName(DbfTable* source, DbfTable* target)
{
    // For each target field, the source field of the same name and rank.
    std::vector<std::pair<DbfField*, DbfField*>> pairs;
    for (int j = 1; j <= dbfFieldCount(target); ++j) {
        DbfField* to = dbfFieldJ(target, j);
        int rank = 0;
        for (int k = 1; k < j; ++k)
            rank += dbFieldNameEquals(dbfFieldName(dbfFieldJ(target, k)), dbfFieldName(to));
        DbfField* from = nullptr;
        for (int k = 1; k <= dbfFieldCount(source) && from == nullptr; ++k) {
            DbfField* f = dbfFieldJ(source, k);
            if (dbFieldNameEquals(dbfFieldName(f), dbfFieldName(to)) && rank-- == 0)
                from = f;
        }
        if (from != nullptr)
            pairs.emplace_back(to, from);
    }
    // Texts of a table in another code page (written by another tool) are
    // carried over through 1252 into the target's.
    const bool recode = dbfCodePage(source) != dbfCodePage(target);
    int r = dbfTop(source);
    for (; r == DBF_OK && !dbfEof(source); r = dbfSkip(source, 1)) {
        if (dbfDeleted(source))
            continue;
        int a = dbfAppendStart(target, false);
        if (a == DBF_OK)
            a = dbfBlank(target);
        for (const auto& [to, from] : pairs) {
            if (a != DBF_OK)
                break;
            if (dbfFieldType(from) == 'M') {
                const std::string_view memo = dbfMemoStr(from);
                if (!memo.empty() && recode)
                    dbfMemoAssignAnsi(to, dbfMemoAnsi(from));
                else if (!memo.empty())
                    dbfAssign(to, memo);
            } else if (recode && dbfFieldType(from) == 'C') {
                dbfAssignAnsi(to, dbfFieldAnsi(from));
            } else {
                dbfAssign(to, dbfFieldStr(from)); // a value that does not fit is reported
            }
        }
        if (a == DBF_OK)
            a = dbfAppend(target);
        if (a < 0)
            return a;
    }
    const int settled = dbfSettleAppends(target);
    return settled < 0 ? settled : r;
}

int dbConvertTableWhy(int code, const char* name, std::string* why)
{
    DbfContext* ctx = dbEngine();
    if (ctx == nullptr) {
        *why = "Datenbank nicht gestartet";
        return -1;
    }
    std::string path;
    if (name != nullptr) {
        if (!inMeetFolder(name, &path)) {
            *why = std::string("Tabellenname \"") + name + "\" führt aus dem Wettkampfordner";
            return -1;
        }
    } else {
        const TableCatalogueEntry* row = nullptr;
        for (const TableCatalogueEntry& e : TableCatalogue)
            if (row == nullptr && e.tableCode == code)
                row = &e;
        if (row == nullptr)
            return 0;
        path = std::string(dbDataFolder()) + row->pattern;
    }
    path = smallLetterName(path);
    dbfRemoveFile(ctx, (path + ".mdx").c_str());
    DbfTable* old = openQuietly(ctx, path);
    if (old == nullptr) {
        *why = lastReason(ctx, "Tabelle lässt sich nicht öffnen");
        return -1;
    }
    const std::string temp = freeTempName(ctx, "_cnv_", false, &g_convertCounter);
    DbfTable* created = nullptr;
    DbIndex* none = nullptr;
    if (!temp.empty())
        dbCreateTableFiles(code, 0, 0, temp.c_str(), ctx, &created, &none);
    if (created == nullptr) {
        *why = temp.empty() ? std::string("kein freier Name für die neue Tabelle")
                            : lastReason(ctx, "neue Tabelle kann nicht angelegt werden");
        (void)dbfClose(old); // read only
        return -1;
    }
    int32_t kept = 0;
    for (int32_t r = 1; r <= dbfRecCount(old); ++r)
        kept += dbfGo(old, r) == DBF_OK && !dbfDeleted(old);
    const int copied = dbCopyRecordsByName(old, created);
    (void)dbfClose(old); // read only
    if (copied < 0)
        *why = lastReason(ctx, "Sätze können nicht übertragen werden");
    const bool ok = copied >= 0 && finishNewTable(ctx, created, temp, kept, why);
    if (copied < 0)
        (void)dbfClose(created); // not written: dropped
    if (!ok) {
        dbfDeleteTable(ctx, temp.c_str());
        return -1;
    }
    return replaceTable(ctx, path, temp, why) ? 0 : -1;
}

int dbConvertTable(int code, const char* name)
{
    std::string why;
    return dbConvertTableWhy(code, name, &why);
}

void dbConvertOldRowNames(std::vector<std::string>* failed)
{
    DbfContext* ctx = dbEngine();
    if (ctx == nullptr)
        return;
    for (const char* table : {"defpkt", "defrec"}) {
        DbfTable* t = openQuietly(ctx, std::string(dbDataFolder()) + table);
        DbfField* f = t ? dbfFieldJ(t, 2) : nullptr;
        if (f != nullptr && dbfFieldType(f) != 'C')
            f = nullptr;
        bool written = true;
        int r = f ? dbfTop(t) : DBF_EOF;
        for (; r == DBF_OK && !dbfEof(t); r = dbfSkip(t, 1)) {
            if (dbfDeleted(t))
                continue;
            char text[300];
            const int length = dbFieldToText(f, text, sizeof text, 0);
            if (length <= 5 || text[length - 2] != ' ')
                continue;
            // "<distance> <stroke> <gender>": gender, stroke, E or S, distance.
            std::string distance(text, static_cast<size_t>(length - 4));
            char kind = 'E';
            const size_t star = distance.rfind('*');
            if (star != std::string::npos) {
                distance[star] = 'x';
                kind = 'S';
            }
            const std::string renamed =
                std::string{text[length - 1], text[length - 3], kind} + distance;
            written = dbfAssignAnsi(f, renamed) == DBF_OK && written;
        }
        written = (r == DBF_OK || r == DBF_EOF) && written;
        written = (t == nullptr || dbfClose(t) == DBF_OK) && written;
        if (!written && failed != nullptr)
            failed->push_back(std::string(table) +
                              ".dbf: Streckennamen lassen sich nicht umschreiben");
    }
}

// --- reorganising ------------------------------------------------------------------------

int dbReorganizeTable(int code, const char* key, int, int count, const int* sortFields)
{
    for (int s = 0; s < kDbSlotCount; ++s)
        if (dbSlotTableCode(s) == code && code != 0)
            return DB_ERR_IN_USE;
    char name[300];
    std::string path;
    if (dbTableFileName(code, 1, key, name, sizeof name))
        path = name;
    else if (key == nullptr || key[0] == 0)
        return DB_ERR_NAME;
    else if (!inMeetFolder(key, &path))
        return -1;
    DbfContext* ctx = dbEngine();
    if (ctx == nullptr)
        return -1;
    dbfRemoveFile(ctx, (path + ".mdx").c_str());
    DbfTable* old = openQuietly(ctx, path);
    if (old == nullptr)
        return -1;
    int counter = 0;
    const std::string temp = freeTempName(ctx, "_reorga_", true, &counter);
    DbfTable* created = nullptr;
    if (!temp.empty())
        created = dbfCreate(ctx, (temp + ".dbf").c_str(), dbfFieldDefs(old));
    DbIndex* sorted = nullptr;
    bool ok = created != nullptr;
    if (ok && count > 0) {
        const std::string expression = sortKey(old, count, sortFields);
        const DbTagDef tag[] = {{"TmpSort", expression.c_str()}};
        sorted = dbIndexCreate(old, temp.c_str(), tag);
        ok = sorted != nullptr && dbIndexSelect(sorted, "TmpSort") == 1;
    }
    int32_t copied = 0;
    for (int r = ok ? dbfTop(old) : DBF_EOF; ok && r == DBF_OK && !dbfEof(old);
         r = dbfSkip(old, 1)) {
        if (dbfDeleted(old))
            continue;
        ok = dbAppendRecordBytes(created, old) == DBF_OK;
        ++copied;
    }
    dbIndexRemove(sorted);
    (void)dbfClose(old); // read only
    return commitNewTable(ctx, created, temp, path, copied, ok) ? 0 : -1;
}

namespace {

// The room of the last table assembled, taken by the next: a run writes
// many tables of like size, and a large block that goes back to the system
// costs its pages again at each table.
thread_local std::vector<uint8_t> g_spareTable;

// The files of a new table of code with `records` records filled by fill,
// assembled in memory: its data file, and its memo file when it has one.
bool buildRowTable(int code, int32_t records, DbRowFiller fill, void* context,
                   std::vector<uint8_t>* data, std::vector<uint8_t>* memo, bool* withMemo)
{
    // The records are assembled in memory and reach the meet folder in one write per file:
    // the real files write through at every call, which costs two system calls a record.
    CDbfMemVfs memory;
    DbfContext* building = dbfContextCreate(&memory);
    DbfTable* built = nullptr;
    DbIndex* none = nullptr;
    dbCreateTableFiles(code, 0, 0, "new", building, &built, &none);
    bool ok = built != nullptr;
    if (ok) {
        // The data file grows to its full size without being moved on the way.
        const size_t width = static_cast<size_t>(dbfRecWidth(built));
        for (const std::string& file : memory.names()) {
            std::vector<uint8_t> header;
            if (file.size() > 4 &&
                (file.compare(file.size() - 4, 4, ".dbf") == 0 ||
                 file.compare(file.size() - 4, 4, ".DBF") == 0) &&
                memory.getFile(file, &header))
                memory.reserve(file, header.size() + width * static_cast<size_t>(records) + 1,
                               &g_spareTable);
        }
    }
    ok = ok && dbfAppendRecords(built, records, fill, context) == DBF_OK;
    if (built != nullptr)
        ok = dbfClose(built) == DBF_OK && ok;
    dbfContextDestroy(building);

    // The data file and the memo file (when there is one) take the table's
    // place as they are; the production index is built when the table is
    // opened. The memory table's header must hold every record.
    *withMemo = false;
    for (const std::string& file : memory.names()) {
        const size_t dot = file.rfind('.');
        std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
        for (char& c : ext)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (ext == ".dbf")
            ok = ok && memory.takeFile(file, data);
        else if (ext == ".dbt")
            ok = ok && (*withMemo = memory.takeFile(file, memo));
    }
    const std::vector<uint8_t>& d = *data;
    return ok && d.size() >= 32 &&
           static_cast<int32_t>(d[4] | d[5] << 8 | d[6] << 16 |
                                static_cast<uint32_t>(d[7]) << 24) == records;
}

// Whether a table written or deleted now is kept for the standing batch.
bool batchKeeps(const char* name)
{
    return g_batchDepth > 0 && !g_tableRunActive && !slotHolds(name);
}

int writeRowTable(int code, const char* key, int32_t records, DbRowFiller fill, void* context,
                  bool keepSame, bool keepEmpty = false)
{
    char name[300];
    if (!dbTableFileName(code, 1, key, name, sizeof name))
        return DB_ERR_NAME;
    DbfContext* ctx = dbEngine();
    if (ctx == nullptr)
        return 0;
    if (records <= 0 && !keepEmpty)
        return dbDropTableData(name);
    std::vector<uint8_t> data, memo;
    bool withMemo = false;
    if (!buildRowTable(code, std::max(records, 0), fill, context, &data, &memo, &withMemo))
        return 0;
    const int written = withMemo ? (dbfInstallTable(ctx, name, data, &memo) == DBF_OK ? 1 : 0)
                                 : dbPutTableData(name, &data, keepSame);
    if (data.capacity() > g_spareTable.capacity())
        g_spareTable = std::move(data);
    return written;
}

} // namespace

int dbPutTableData(const char* name, std::vector<uint8_t>* data, bool keepSame)
{
    DbfContext* ctx = dbEngine();
    if (ctx == nullptr)
        return 0;
    if (const auto kept = keptTable(name); kept != g_keptTables.end())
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
    if (const auto kept = keptTable(name); kept != g_keptTables.end())
        dropKept(kept);
    if (batchKeeps(name)) {
        // Deleted with the batch's other tables, not before them.
        if (dbfExists(ctx, (std::string(name) + ".dbf").c_str()))
            keep({name, {}, true});
        return 1;
    }
    // A waiting list that holds the table (also one it has not made yet)
    // must not bring it back.
    if (!passPending((std::string(name) + ".dbf").c_str()))
        return 0;
    return dbfDeleteTable(ctx, name) == DBF_OK ? 1 : 0;
}

int dbWriteRowTable(int code, const char* key, int32_t records, DbRowFiller fill, void* context)
{
    return writeRowTable(code, key, records, fill, context, false);
}

int dbUpdateRowTable(int code, const char* key, int32_t records, DbRowFiller fill, void* context)
{
    return writeRowTable(code, key, records, fill, context, true);
}

int dbWriteEmptyTable(int code, const char* key)
{
    return writeRowTable(code, key, 0, nullptr, nullptr, false, true);
}

int dbWriteRunTable(int code, const char* key, int32_t records, DbRowFiller fill, void* context)
{
    char name[300];
    if (!dbTableFileName(code, 1, key, name, sizeof name))
        return DB_ERR_NAME;
    DbfContext* ctx = dbEngine();
    if (ctx == nullptr || records <= 0)
        return 0;
    std::vector<uint8_t> data, memo;
    bool withMemo = false;
    if (!buildRowTable(code, records, fill, context, &data, &memo, &withMemo) || withMemo)
        return 0;
    return dbfWriteNewTable(ctx, (std::string(name) + ".dbf").c_str(), data) == DBF_OK ? 1 : 0;
}

int dbAppendRows(int slot, int32_t records, DbRowFiller fill, void* context)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return 0;
    if (records <= 0)
        return 1;
    const int32_t before = dbfRecCount(s->data);
    int r = dbfAppendRecords(s->data, records, fill, context);
    const int settled = dbfSettleAppends(s->data);
    if (r == DBF_OK)
        r = settled;
    if (dbfRecCount(s->data) == before)
        return 0;
    s->currentRecord = dbfRecCount(s->data);
    return r == DBF_OK ? 1 : 0;
}

int dbWriteNumberTable(int code, const char* key, int fieldCount, const int32_t* values,
                       int32_t records)
{
    struct Numbers {
        int fieldCount;
        const int32_t* values;
    } numbers{fieldCount, values};
    const DbRowFiller fill = [](DbfTable* table, int32_t r, void* context) {
        const auto* n = static_cast<const Numbers*>(context);
        if (n->fieldCount > dbfFieldCount(table))
            return false;
        for (int f = 0; f < n->fieldCount; ++f)
            if (dbfAssignLong(dbfFieldJ(table, f + 1), n->values[r * n->fieldCount + f]) != DBF_OK)
                return false;
        return true;
    };
    return dbWriteRowTable(code, key, records, fill, &numbers);
}

// --- deleting, protocol age -----------------------------------------------------------------

int dbDeleteTableFiles(int code, const char* key)
{
    DbfContext* ctx = dbEngine();
    if (code == TBL_WKWKOM && key == nullptr) {
        for (int first = 1; first <= 9 && ctx != nullptr; ++first)
            for (int second = 0; second <= 79; ++second) {
                char name[32];
                std::snprintf(name, sizeof name, "K%03d%03d.dbf", first, second);
                dbfRemoveFile(ctx, (std::string(dbDataFolder()) + name).c_str());
            }
        return 1;
    }
    char name[300];
    if (!dbTableFileName(code, 1, key, name, sizeof name))
        return DB_ERR_NAME;
    if (ctx != nullptr)
        (void)dbDropTableData(name); // a failure is reported by the engine
    if (code == TBL_WR) {
        dbDeleteTableFiles(TBL_WZ, key);
        dbDeleteTableFiles(TBL_WN, key);
    }
    return 1;
}

int dbProtocolOutdated(const char* eventKey)
{
    char results[300];
    char protocol[300];
    if (!dbTableFileName(TBL_WR, 1, eventKey, results, sizeof results) ||
        !dbTableFileName(TBL_WP, 1, eventKey, protocol, sizeof protocol))
        return 0;
    FileInfoRecord resultsInfo;
    FileInfoRecord protocolInfo;
    if (!fileGetInfo((std::string(results) + ".dbf").c_str(), &resultsInfo))
        return 0;
    if (!fileGetInfo((std::string(protocol) + ".dbf").c_str(), &protocolInfo))
        return 1;
    return resultsInfo.time > protocolInfo.time ? 1 : 0;
}
