// Converting and reorganising meet tables through new files that take the
// old ones' place only when complete and checked, the whole-table writes of
// db/dbtable.h (dbWriteRowTable and its kin, dbAppendRows, assembled in
// memory and written in one piece), the clean-up of what a stopped run left
// in the meet folder (dbRemoveLeftovers), deleting table files and the
// protocol age check. See db/upgrade.h; the start-up conversion of a whole
// folder is in db/upgradeall.cpp.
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
#include "db/runtables.h"
#include "db/runtablesint.h"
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
    if (dbEngineForLists() == nullptr || folder.empty())
        return 0;
    FolderEntries files(folder.c_str());
    return dbRemoveLeftovers(&files);
}

int dbRemoveLeftovers(FolderEntries* files)
{
    // A meet closed for its waiting list is opened again through here.
    DbfContext* ctx = dbEngineForLists();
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
    // below: without either, the listing stays as it was. (The listing
    // answers whether a run's list stands: nothing of the program wrote into
    // the folder since, and the finishing below looks for the list itself.)
    const std::string list = folder + kRunTables;
    const bool changes = !bases.empty() || files->holds(kRunTables) || files->holds(kRunTablesNew);
    // A committed run of several tables is finished first: its new files
    // are taken for a stopped rewrite otherwise.
    // While its list waits the folder stays as it is, copies and all.
    int removed = dbFinishWaitingList();
    if (dbMeetClosedForList())
        return removed;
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
    // Copies of a run that was not committed (a committed one was
    // finished above).
    if (!files->holds(kRunTables) || fileExists(list.c_str()) != 1)
        removed += files->deleteMatching((std::string(kRunCopy) + "*.*").c_str());
    // Index files of a stopped index write: the index is built again.
    removed += files->deleteMatching("*.mdn");
    return removed;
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
    // A meet closed for its waiting list deletes nothing, and says so.
    if (dbMeetClosedForList())
        return 0;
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
