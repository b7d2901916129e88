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
#include "base/text/restext.h"
#include "base/text/text.h"
#include "db/dbschema.h"
#include "db/dbtable.h"
#include "db/runtablesint.h"
#include "db/upgrade.h"
#include "db/upgradeint.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

enum : int {
    IDS_BATCH_NOT_WRITTEN = 23574, // the run's tables stay as they were
    IDS_BATCH_CUT = 23575,         // not all in place: the meet closes until the next opening
    IDS_LIST_BROKEN = 23576,       // a stopped run's list that can never be finished
    IDS_LIST_WAITS = 23577,        // a stopped run's list that cannot be finished yet
    IDS_BATCH_PARTLY = 23578,      // one by one: not every table written
    IDS_WHY_DISK_FULL = 23566,     // "%s" the drive
    IDS_WHY_LIST_STANDS = 23567,   // another run's list is in the folder
    IDS_WHY_NOT_WRITABLE = 23568,  // no reason known
};

// The list of a run's tables, and the stem of a DbTableRun's copies.
constexpr const char* kRunTables = "~runtbl.lst";
constexpr const char* kRunTablesEnd = "end";
constexpr const char* kRunCopy = "_run_";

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
    std::vector<KeptTable> kept;
    // Their paths folded, so that the many looks of the layer while a batch
    // stands (every open and delete) cost no walk through the kept tables.
    std::unordered_set<std::string> keptNames;
    bool tableRunActive = false;
    // A committed list waits that could not be finished: no table of the
    // meet is used until an opening finishes it.
    bool closed = false;
    DbMeetClosedHook closedHook = nullptr;
};
RunTablesState g_state;

// --- small helpers -------------------------------------------------------------------------

std::string listPath()
{
    return std::string(dbDataFolder()) + kRunTables;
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

// The drive of the meet folder as the operator knows it: "C:", or the
// share of a network path ("\\server\share").
std::string meetDrive()
{
    const std::string folder = dbDataFolder();
    if (folder.size() >= 2 && folder[1] == ':')
        return folder.substr(0, 2);
    if (folder.rfind("\\\\", 0) == 0) {
        const size_t share = folder.find('\\', 2);
        const size_t end = share == std::string::npos ? share : folder.find('\\', share + 1);
        return folder.substr(0, end);
    }
    return folder;
}

// Why the tables of a run could not be written, in the operator's words: a
// full disk by its drive, else the engine's faults held, else the text
// fallback.
std::string plainWhy(int fallback)
{
    char text[kResTextSize] = "";
    const std::string held = DbErrorsHeld::why();
    if (dbFileSystem()->takeDiskFull())
        resFormat(text, sizeof text, IDS_WHY_DISK_FULL, meetDrive().c_str());
    else if (held.empty())
        resGetText(text, fallback);
    return text[0] != 0 ? std::string(text) : held;
}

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

// The meet closes: no table of it is used until an opening finishes its
// list. inSession: a run of this session left the list, and the shell takes
// the meet out of the window.
void closeMeet(bool inSession)
{
    const bool already = g_state.closed;
    g_state.closed = true;
    if (inSession && !already && g_state.closedHook != nullptr)
        g_state.closedHook();
}

// --- the list --------------------------------------------------------------------------------

// The lines of a run's list: "<table code>:<key>" for a table of the run
// that goes when the run was stopped, "><copy>:<table>" (file names of the
// meet folder) for a copy that takes the table's place. Put in place whole
// (replacing the list there), durable, so that the list is there as
// written or not at all.
bool writeRunList(const std::vector<std::string>& lines)
{
    const std::string folder = dbDataFolder();
    if (folder.empty() || g_state.closed)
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

// The list line of a kept table: "=<file name>:<bytes>" for a table
// written from the bytes that follow the list's last line (in the order
// of their lines), "~<file name>:0" for a table deleted. A line marked "#"
// (written by earlier versions for a table a later write took over) is
// passed over.
constexpr char kKeptMark = '=';
constexpr char kRemovedMark = '~';
constexpr char kDoneMark = '#';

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

// Puts the list of a batch's tables in place whole and durable: a line per
// table, the end line, then the tables' bytes. false when it could not be
// written (nothing of it left then).
bool writeKeptList(const std::vector<ListedTable>& tables)
{
    const std::string list = listPath();
    const std::string fresh = list + ".new";
    std::string head;
    for (const ListedTable& t : tables) {
        // A name that is not plain, or bytes of a deleted table, would make a
        // list that the next opening cannot read back as written.
        TV_ASSERT(packIsPlainFileName(t.name.c_str()) && (!t.removed || t.data.empty()));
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

// Finishes a batch's list read from the folder: its tables written again,
// then the list goes. Each table keeps the time of the run that made it, so
// that a table changed before the run (an event's results) stays the
// older one. false when a table could not be written or the list stays.
bool finishKeptList(DbfContext* ctx, const std::string& folder, const std::string& list,
                    const std::vector<ListedTable>& tables)
{
    uint64_t listTime = 0, listSize = 0;
    const bool stamped = fileWriteStamp(list.c_str(), &listTime, &listSize) == 1;
    if (ctx == nullptr || !placeTables(ctx, folder, tables))
        return false;
    for (const ListedTable& t : tables)
        if (stamped && !t.done && !t.removed)
            (void)hostSetWriteTime((folder + t.name).c_str(),
                                   listTime); // only the age check reads it
    return dbFileSystem()->remove(list.c_str());
}

// What finishing the list of the meet folder came to.
struct Finished {
    int count = 0;                     // tables deleted or put in place
    bool waits = false;                // a committed list stays: the meet is closed
    std::vector<std::string> unplaced; // its tables, for the message
};

// A run's own list ("<code>:<key>" lines) or a DbTableRun's committed one
// ("><copy>:<table>"): the own tables go, the copies take their places.
Finished finishRunList(DbfContext* ctx, const std::string& folder, const std::string& list,
                       const std::vector<uint8_t>& bytes)
{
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
    Finished f;
    if (!whole) {
        // Cut before its end line: never committed, nothing of it to keep.
        (void)fileDelete(list.c_str()); // a list left is read again and finds nothing to do
        return f;
    }
    for (const auto& [code, key] : tables)
        f.count += dbDeleteTableFiles(code, key.c_str()) > 0 ? 1 : 0;
    // A committed run: each copy takes its table's place. The list stays
    // until every one did, so that no copy is taken for a leftover.
    for (const auto& [copy, table] : copies) {
        if (!packIsPlainFileName(copy.c_str()) || !packIsPlainFileName(table.c_str()))
            continue;
        if (ctx != nullptr &&
            dbfFinishReplaceTable(ctx, (folder + table).c_str(), (folder + copy).c_str()) == DBF_OK)
            ++f.count;
        else
            f.unplaced.push_back(table + ".dbf");
    }
    if (f.unplaced.empty())
        (void)fileDelete(list.c_str()); // a list left is read again and finds nothing to do
    f.waits = !f.unplaced.empty();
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
    (void)fileDelete((list + ".new").c_str()); // never put in place: no table of it exists
    std::vector<uint8_t> bytes;
    if (!readListBytes(list, &bytes))
        return f;
    DbfContext* ctx = dbEngineForLists();
    if (bytes.empty() ||
        (bytes[0] != kKeptMark && bytes[0] != kRemovedMark && bytes[0] != kDoneMark))
        return finishRunList(ctx, folder, list, bytes);
    std::vector<ListedTable> tables;
    if (!parseKeptList(bytes, &tables)) {
        // Nothing can ever be taken from it: it goes, and the operator
        // learns that the tables of the stopped run may be incomplete.
        if (dbFileSystem()->remove(list.c_str()))
            msgBoxFormat(MSGF_ERROR, IDS_LIST_BROKEN, 0, kRunTables);
        return f;
    }
    if (finishKeptList(ctx, folder, list, tables)) {
        f.count = static_cast<int>(tables.size());
        return f;
    }
    f.waits = true;
    f.unplaced = namesOf(tables);
    return f;
}

// --- the batch ---------------------------------------------------------------------------------

std::vector<KeptTable>::iterator keptTable(const std::string& path)
{
    if (g_state.keptNames.count(fileFoldName(path)) == 0)
        return g_state.kept.end();
    return std::find_if(g_state.kept.begin(), g_state.kept.end(), [&](const KeptTable& t) {
        return t.path.size() == path.size() &&
               strCompareNoCase(t.path.c_str(), path.c_str(), kCompareAll) == 0;
    });
}

void dropKept(std::vector<KeptTable>::iterator kept)
{
    g_state.keptNames.erase(fileFoldName(kept->path));
    g_state.kept.erase(kept);
}

void keep(KeptTable table)
{
    if (const auto kept = keptTable(table.path); kept != g_state.kept.end())
        dropKept(kept);
    g_state.keptNames.insert(fileFoldName(table.path));
    g_state.kept.push_back(std::move(table));
}

// Whether a table written or deleted now is kept for the standing batch.
bool batchKeeps(const char* name)
{
    return g_state.batchDepth > 0 && !g_state.tableRunActive && !slotHolds(name);
}

// Puts the tables that the batch keeps in place (DbTableBatch::commit):
// all of them or, as the operator is told, none until the next opening.
bool commitKeptTables()
{
    std::vector<KeptTable> tables = std::move(g_state.kept);
    g_state.kept.clear();
    g_state.keptNames.clear();
    // A meet closed for its waiting list takes nothing (told once already).
    if (g_state.closed)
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
                         plainWhy(IDS_WHY_NOT_WRITABLE).c_str());
        return all;
    }
    // The own tables of a stopped run go first; a run's list that stays
    // (never in an open meet) keeps its name, and this batch writes nothing.
    (void)dbDropRunTables();
    const std::string list = folder + kRunTables;
    if (g_state.closed || fileExists(list.c_str()) == 1) {
        (void)DbErrorsHeld::take(); // the standing list is the reason told
        if (!g_state.closed)
            msgBoxFormat(MSGF_ERROR, IDS_BATCH_NOT_WRITTEN, 0, tableNames(namesOf(listed)).c_str(),
                         plainWhy(IDS_WHY_LIST_STANDS).c_str());
        return false;
    }
    if (!writeKeptList(listed)) {
        msgBoxFormat(MSGF_ERROR, IDS_BATCH_NOT_WRITTEN, 0, tableNames(namesOf(listed)).c_str(),
                     plainWhy(IDS_WHY_NOT_WRITABLE).c_str());
        return false;
    }
    // From here on a stop is finished by the next opening. A table that
    // could not be written is written again once: a fault of a moment (a
    // file held by another program) passes.
    const bool placed = placeTables(ctx, folder, listed) || placeTables(ctx, folder, listed);
    if (placed && (dbFileSystem()->remove(list.c_str()) || dbFileSystem()->remove(list.c_str()))) {
        (void)DbErrorsHeld::take(); // a first try that failed: passed by the second
        (void)dbFileSystem()->takeDiskFull();
        return true;
    }
    msgBoxFormat(MSGF_ERROR, IDS_BATCH_CUT, 0, tableNames(namesOf(listed)).c_str(),
                 plainWhy(IDS_WHY_NOT_WRITABLE).c_str());
    closeMeet(true);
    return false;
}

} // namespace

// --- run lists ----------------------------------------------------------------------------------

bool dbRunTablesBegin(int code, const std::vector<std::string>& keys)
{
    if (std::string(dbDataFolder()).empty() || g_state.closed)
        return false;
    dbDropRunTables();
    std::vector<std::string> lines;
    for (const std::string& key : keys)
        lines.push_back(std::to_string(code) + ":" + key);
    return writeRunList(lines);
}

void dbRunTablesEnd()
{
    const std::string folder = dbDataFolder();
    if (!folder.empty() && !g_state.closed)
        (void)fileDelete((folder + kRunTables).c_str()); // a list left finds nothing to do
}

int dbDropRunTables()
{
    // A meet closed for its list is finished by an opening only.
    return g_state.closed ? 0 : dbFinishWaitingList();
}

int dbFinishWaitingList()
{
    const DbErrorsHeld held;
    (void)dbFileSystem()->takeDiskFull();
    const Finished f = finishList();
    if (!f.waits) {
        (void)DbErrorsHeld::take(); // a fault passed by the end
        g_state.closed = false;
        if (!g_state.tableRunActive)
            dbSetTableStandIns({});
        return f.count;
    }
    // Told once per session: a commit that closed the meet has told already.
    if (!g_state.closed)
        msgBoxFormat(MSGF_ERROR, IDS_LIST_WAITS, 0, tableNames(f.unplaced).c_str(),
                     plainWhy(IDS_WHY_NOT_WRITABLE).c_str());
    else
        (void)DbErrorsHeld::take();
    closeMeet(false);
    return f.count;
}

bool dbMeetClosedForList()
{
    return g_state.closed;
}

void dbSetMeetClosedHook(DbMeetClosedHook hook)
{
    g_state.closedHook = hook;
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
    g_state.tableRunActive = true;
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
    g_state.tableRunActive = false;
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
    g_state.tableRunActive = false;
    // A copy that cannot take its place is tried once more; then the meet
    // closes until an opening finishes the run.
    const DbErrorsHeld held;
    (void)dbFileSystem()->takeDiskFull();
    Finished f = finishList();
    if (f.waits)
        f = finishList();
    if (!f.waits) {
        (void)DbErrorsHeld::take(); // a first try that failed: passed by the second
        return true;
    }
    msgBoxFormat(MSGF_ERROR, IDS_BATCH_CUT, 0, tableNames(f.unplaced).c_str(),
                 plainWhy(IDS_WHY_NOT_WRITABLE).c_str());
    closeMeet(true);
    return false;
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
    const auto kept = keptTable(path);
    return kept == g_state.kept.end() ? DbBatchHolds::Nothing
           : kept->removed            ? DbBatchHolds::Removed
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
    const auto kept =
        g_state.kept.empty() || path == nullptr ? g_state.kept.end() : keptTable(path);
    if (kept == g_state.kept.end()) {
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
        dbTableFileName(code, 1, key, name, sizeof name) != 1 || slotHolds(name))
        return;
    std::vector<uint8_t> bytes;
    if (const auto kept = keptTable(name); kept != g_state.kept.end()) {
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
    if (const auto kept = keptTable(name); kept != g_state.kept.end())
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
    if (const auto kept = keptTable(name); kept != g_state.kept.end())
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
    if (!g_state.kept.empty() && keptTable(path) != g_state.kept.end())
        g_state.batchFailed = !commitKeptTables() || g_state.batchFailed;
}

void dbRunTablesResetState()
{
    g_state = RunTablesState{};
}
