// The table layer's core: slots, file names, the catalogue, opening and
// closing tables, tag selection, and the engine's start and end. See
// db/dbtable.h.
#include "db/dbtable.h"

#include "base/container/container.h"
#include "base/check.h"
#include "base/files/files.h"
#include "base/files/hostpath.h"
#include "base/seams/uiservices.h"
#include "base/text/text.h"
#include "db/dbfield.h"
#include "db/dbindex.h"
#include "db/dbschema.h"
#include "db/runtables.h"
#include "db/runtablesint.h"
#include "db/upgradeint.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

const TableCatalogueEntry TableCatalogue[kTableCatalogueSize] = {
    {TBL_DEFSTR, "defstr"},     {TBL_DEFGES, "defges"},     {TBL_PKT, "pkt_dsv"},
    {TBL_PKT, "pkt_len"},       {TBL_PKT, "pkt_fina"},      {TBL_PKT_DBS, "pkt_dbs"},
    {TBL_PKT_RUDO, "pkt_rudo"}, {TBL_WKRECORD, "wkrecord"}, {TBL_RECTYP, "rectyp"},
    {TBL_DEFPRT, "defprt"},     {TBL_URKSEL, "urksel"},     {TBL_URKDEF, "urkdef"},
    {TBL_WKBASE, "wkbase"},     {TBL_WKABS, "wkabs"},       {TBL_WKDEF, "wkdef"},
    {TBL_WKAK, "wkak"},         {TBL_WKWKOM, "wkwkom"},     {TBL_WKKORREK, "wkkorrek"},
    {TBL_WKVEREIN, "wkverein"}, {TBL_WKVGROUP, "wkvgroup"}, {TBL_WKPERSON, "wkperson"},
    {TBL_WKMELD, "wkmeld"},     {TBL_WKKARI, "wkkari"},     {TBL_WKBEMDQ, "wkbemdq"},
    {TBL_WR, "wkallres"},       {TBL_WP, "wkallpro"},       {TBL_WR, "w_?????r"},
    {TBL_WP, "w_?????p"},       {TBL_WW, "w_?????w"},       {TBL_WM, "w_?????m"},
    {TBL_WZ, "w_?????z"},       {TBL_WN, "w_?????n"},       {TBL_K, "k0?????"},
    {TBL_WO, "w_?????o"},       {TBL_WKALLMED, "wkallmed"},
};

std::vector<std::string> dbCatalogueFiles(const char* pattern)
{
    std::vector<std::string> names =
        fileMatchingNames((std::string(dbDataFolder()) + pattern + ".dbf").c_str());
    for (std::string& name : names)
        name.resize(name.size() > 4 ? name.size() - 4 : 0);
    std::erase(names, std::string());
    return names;
}

namespace {

// Shows the engine's faults in the kit's own box, or gathers them while a
// run holds them (DbErrorsHeld) for the run's one message.
class EngineErrorBox : public DbfErrorSink {
  public:
    void dbfReport(const DbfError& error) override
    {
        if (holds > 0)
            held.push_back(error);
        else
            msgBoxText(dbfErrorText(error).c_str(), "CODEBASE FEHLER");
    }
    int holds = 0;
    std::vector<DbfError> held;
};

struct TableLayer {
    TableSlot slots[kDbSlotCount] = {};
    DbfContext* ctx = nullptr;
    DbfVfs* vfs = nullptr; // null: the real files
    std::string folder;
    int timeTextMode = 0;
    int rememberedSlot = -1;
    int rememberedCode = 0;
    bool rememberedHasKey = false;
    std::string rememberedKey;
    // The last dbOpenTable failed because no table of its name stands.
    bool lastOpenMissing = false;
    // name without folder: the file used in its place (dbSetTableStandIns)
    std::vector<std::pair<std::string, std::string>> standIns;
};

TableLayer& layer()
{
    static TableLayer l;
    return l;
}

EngineErrorBox g_errorBox;

// How a code names its file: a fixed name, or a pattern with the key.
struct NameRule {
    int code;
    const char* fixed;  // the name without key, null when a key is required
    const char* prefix; // before the key, null: the code takes no key
    const char* suffix; // after the key
    bool pad6;          // the key right-aligned in 6 characters
};

const NameRule kNames[] = {
    {TBL_DEFSTR, "defstr", nullptr, nullptr, false},
    {TBL_DEFGES, "defges", nullptr, nullptr, false},
    {TBL_PKT, nullptr, "pkt_", "", false},
    {TBL_PKT_DBS, "pkt_dbs", nullptr, nullptr, false},
    {TBL_PKT_RUDO, "pkt_rudo", nullptr, nullptr, false},
    {TBL_NAMED, nullptr, "", "", false},
    {TBL_WKBASE, "wkbase", nullptr, nullptr, false},
    {TBL_WKABS, "wkabs", nullptr, nullptr, false},
    {TBL_WKDEF, "wkdef", nullptr, nullptr, false},
    {TBL_WKAK, "wkak", nullptr, nullptr, false},
    {TBL_WW, nullptr, "w", "w", true},
    {TBL_WKWKOM, "wkwkom", nullptr, nullptr, false},
    {TBL_K, nullptr, "k", "", true},
    {TBL_WKWGRP, "wkwgrp", nullptr, nullptr, false},
    {TBL_WKVEREIN, "wkverein", nullptr, nullptr, false},
    {TBL_WKVGROUP, "wkvgroup", nullptr, nullptr, false},
    {TBL_WKPERSON, "wkperson", nullptr, nullptr, false},
    {TBL_WKMELD, "wkmeld", nullptr, nullptr, false},
    {TBL_WKKARI, "wkkari", nullptr, nullptr, false},
    {TBL_WR, "wkallres", "w", "r", true},
    {TBL_WM, nullptr, "w", "m", true},
    {TBL_WZ, nullptr, "w", "z", true},
    {TBL_WKBEMDQ, "wkbemdq", nullptr, nullptr, false},
    {TBL_WN, nullptr, "w", "n", true},
    {TBL_WKKORREK, "wkkorrek", nullptr, nullptr, false},
    {TBL_WKSTART, "wkstart", nullptr, nullptr, false},
    {TBL_WP, "wkallpro", "w", "p", true},
    {TBL_WO, nullptr, "w", "o", true},
    {TBL_WKALLZW, "wkallzw", nullptr, nullptr, false},
    {TBL_WKALLMED, "wkallmed", nullptr, nullptr, false},
    {TBL_DEFPRT, "defprt", nullptr, nullptr, false},
    {TBL_URKSEL, "urksel", nullptr, nullptr, false},
    {TBL_URKDEF, "urkdef", nullptr, nullptr, false},
    {TBL_FORM_TYP, "form_typ", nullptr, nullptr, false},
    {TBL_FORM_DEF, "form_def", nullptr, nullptr, false},
    {TBL_WKRECORD, "wkrecord", nullptr, nullptr, false},
    {TBL_RECTYP, "rectyp", nullptr, nullptr, false},
    {TBL_REC, "red_def", "rec_", "", false},
    {TBL_REC_SHORT, "red_def", "rec_", "", false},
};

// Characters of a key that cannot stand in a file name. Blank, '/', '+' and
// ',' are no reason to refuse: the name rule turns them into '_'.
bool keyIsSafe(const char* key)
{
    for (const char* p = key; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 32 || c == 127 || std::strchr("\\:*?\"<>|", c) != nullptr)
            return false;
    }
    return true;
}

// The name of code and key without folder; false when there is none.
bool tableName(int code, const char* key, std::string* out)
{
    const NameRule* rule = nullptr;
    for (const NameRule& r : kNames)
        if (r.code == code)
            rule = &r;
    if (rule == nullptr)
        return false;
    if (rule->prefix == nullptr || (key == nullptr && rule->fixed != nullptr)) {
        *out = rule->fixed;
        return true;
    }
    if (key == nullptr || key[0] == 0 || !keyIsSafe(key))
        return false;
    std::string k = key;
    if (rule->pad6 && k.size() < 6)
        k.insert(0, 6 - k.size(), ' ');
    std::string name = std::string(rule->prefix) + k + rule->suffix;
    fileSanitizeName(name.data());
    // The name becomes a file of the meet folder: never a device.
    if (!packIsPlainFileName(name.c_str()))
        return false;
    *out = name;
    return true;
}

bool sharesSlots(int code)
{
    return code != TBL_WW && code != TBL_WR && code != TBL_WZ && code != TBL_WP;
}

// Windows file names compare without regard to case.
bool samePath(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        const auto up = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
        if (up(x) != up(y) && !((x == '/' || x == '\\') && (y == '/' || y == '\\')))
            return false;
    }
    return true;
}

// The file the layer uses for a table name without folder: its stand-in
// while a run changes it, else the name itself.
std::string standInFor(const std::string& name)
{
    for (const auto& [table, standIn] : layer().standIns)
        if (samePath(table, name))
            return standIn;
    return name;
}

// Opens the production index of an open slot, builds a missing one and
// selects the tag (or deletes the index for a negative choice).
void openIndex(int slot, int code, int openMode, int tagChoice)
{
    TableLayer& l = layer();
    TableSlot& s = l.slots[slot];
    DbfSettings& settings = dbfSettings(l.ctx);
    settings.errOpen = false;
    s.index = dbIndexOpen(s.data, s.fileName.c_str());
    settings.errOpen = true;
    if (tagChoice < 0) {
        dbIndexRemove(s.index);
        s.index = nullptr;
        return;
    }
    if (s.index == nullptr)
        dbCreateTableFiles(code, openMode, tagChoice + 1, s.fileName.c_str(), l.ctx, &s.data,
                           &s.index);
    dbSelectTag(slot, code, tagChoice);
}

// Passes every fault of the engine on to the layer's box but the one of a
// table that had to be new and was found standing.
class AllButExisting : public DbfErrorSink {
  public:
    void dbfReport(const DbfError& error) override
    {
        if (error.code != DBF_ERR_EXISTS)
            g_errorBox.dbfReport(error);
    }
};

// A table that the open found missing, made only where no file of its name
// stands in any spelling, whatever the folder's kept list showed (a file
// that another program put there just after an own change); where one
// stood, it is opened as it stood. The table, or null (reported).
DbfTable* createMissingTable(int code, int openMode, const std::string& path)
{
    TableLayer& l = layer();
    DbfSettings& settings = dbfSettings(l.ctx);
    AllButExisting quiet;
    dbfSetErrorSink(l.ctx, &quiet);
    settings.safety = true;
    DbfTable* table = nullptr;
    DbIndex* none = nullptr;
    dbCreateTableFiles(code, openMode, 0, path.c_str(), l.ctx, &table, &none);
    settings.safety = false;
    dbfSetErrorSink(l.ctx, &g_errorBox);
    if (table != nullptr || dbfLastError(l.ctx).code != DBF_ERR_EXISTS)
        return table;
    settings.errOpen = false;
    table = dbfOpen(l.ctx, (path + ".dbf").c_str());
    settings.errOpen = true;
    return table;
}

void releaseSlot(TableSlot& s)
{
    dbRelationFree(s.query);
    dbIndexClose(s.index);
    s = TableSlot{};
}

} // namespace

int dbInit(int, ModuleHandle, const char* meetFolder)
{
    TableLayer& l = layer();
    if (l.ctx != nullptr)
        dbShutdown(0);
    for (TableSlot& s : l.slots)
        s = TableSlot{};
    dbSetDataFolder(meetFolder);
    l.ctx = dbfContextCreate(dbFileSystem());
    DbfSettings& settings = dbfSettings(l.ctx);
    settings.autoOpen = false;
    settings.safety = false;
    settings.errFieldName = false;
    // The meet's index files go when it opens and when the layer ends, so
    // keys written into them would never be read.
    settings.saveBuiltTags = false;
    settings.keepUnwrittenIndex = true;
    dbfSetErrorSink(l.ctx, &g_errorBox);
    return 1;
}

int dbShutdown(int)
{
    TableLayer& l = layer();
    if (l.ctx == nullptr)
        return 1;
    // The slots go with the context, so that no slot keeps a handle of it.
    for (TableSlot& s : l.slots)
        releaseSlot(s);
    dbfContextDestroy(l.ctx);
    l.ctx = nullptr;
    // Without a meet folder the current directory is no meet's: its index
    // files may belong to other programs.
    if (!l.folder.empty())
        fileDeleteMatching("*.mdx", l.folder.c_str());
    return 1;
}

void dbResetLayer()
{
    g_errorBox.holds = 0;
    g_errorBox.held.clear();
    TableLayer& l = layer();
    for (TableSlot& s : l.slots)
        releaseSlot(s);
    if (l.ctx != nullptr)
        dbfContextDestroy(l.ctx);
    l = TableLayer{};
}

void dbSetTableStandIns(std::vector<std::pair<std::string, std::string>> standIns)
{
    layer().standIns = std::move(standIns);
}

DbfContext* dbEngine()
{
    return dbMeetClosedForList() ? nullptr : layer().ctx;
}

DbfContext* dbEngineForLists()
{
    return layer().ctx;
}

DbSyncBatch::DbSyncBatch() : ctx_(layer().ctx)
{
    if (ctx_ != nullptr)
        dbfBeginSyncBatch(ctx_);
}

DbSyncBatch::~DbSyncBatch()
{
    // A context ended within the scope ended its batches.
    if (ctx_ != nullptr && ctx_ == layer().ctx)
        (void)dbfEndSyncBatch(ctx_);
}

DbErrorsHeld::DbErrorsHeld()
{
    ++g_errorBox.holds;
}

DbErrorsHeld::~DbErrorsHeld()
{
    if (--g_errorBox.holds > 0 || g_errorBox.held.empty())
        return;
    // What the run did not tell is shown, once.
    msgBoxText(why().c_str(), "CODEBASE FEHLER");
}

std::vector<DbfError> DbErrorsHeld::take()
{
    return std::exchange(g_errorBox.held, {});
}

std::string DbErrorsHeld::why()
{
    std::string text;
    for (DbfError e : take()) {
        // A run's copy is the meet's own table to the operator.
        const size_t name = e.file.find_last_of("\\/") + 1;
        const size_t stem = std::strlen(kRunCopy);
        if (e.file.size() > name + stem &&
            std::equal(kRunCopy, kRunCopy + stem, e.file.begin() + static_cast<ptrdiff_t>(name),
                       [](char a, char b) { return a == b || a == (b | 0x20); }))
            e.file.erase(name, stem);
        if (const std::string line = dbfErrorText(e); text.find(line) == std::string::npos)
            text += (text.empty() ? "" : "\r") + line;
    }
    return text;
}

void dbReportError(const char* text)
{
    g_errorBox.dbfReport(DbfError{DBF_ERR_WRITE, "", 0, text ? text : ""});
}

void dbReportNotWritten(int code, const char* key)
{
    char name[300] = "";
    dbTableFileName(code, 0, key, name, sizeof name - 4);
    const std::string file = name[0] != '\0' ? std::string(name) + ".dbf" : std::string();
    msgBoxFormat(MSGF_ERROR, 23552, 0, file.c_str());
}

void dbSetFileSystem(DbfVfs* vfs)
{
    layer().vfs = vfs;
}

DbfVfs* dbFileSystem()
{
    return layer().vfs != nullptr ? layer().vfs : &dbfHostVfs();
}

void dbSetDataFolder(const char* folder)
{
    std::string& f = layer().folder;
    f.clear();
    if (folder == nullptr || folder[0] == 0)
        return;
    f = folder;
    if (f.back() != '\\')
        f += '\\';
}

const char* dbDataFolder()
{
    return layer().folder.c_str();
}

TableSlot* dbTableSlots()
{
    return layer().slots;
}

namespace {

// The slot for a number whatever meet its table belongs to: null outside
// 0..9 or when free.
TableSlot* slotHolding(int slot)
{
    if (slot < 0 || slot >= kDbSlotCount)
        return nullptr;
    TableSlot* s = &layer().slots[slot];
    return s->tableCode != 0 && s->data != nullptr ? s : nullptr;
}

} // namespace

TableSlot* dbSlotInUse(int slot)
{
    TableSlot* s = slotHolding(slot);
    return s != nullptr && !dbFileOfClosedMeet(s->fileName) ? s : nullptr;
}

bool dbSlotHoldsFile(const std::string& path)
{
    for (const TableSlot& s : layer().slots)
        if (s.tableCode != 0 && s.fileName.size() == path.size() &&
            strCompareNoCase(s.fileName.c_str(), path.c_str(), kCompareAll) == 0)
            return true;
    return false;
}

int dbTableFileName(int code, int withFolder, const char* key, char* output, int size)
{
    if (output == nullptr || size <= 0)
        return 0;
    output[0] = 0;
    std::string name;
    if (!tableName(code, key, &name))
        return 0;
    if (withFolder)
        name = layer().folder + standInFor(name);
    if (name.size() >= static_cast<size_t>(size))
        return 0;
    std::memcpy(output, name.c_str(), name.size() + 1);
    return 1;
}

int dbOpenTable(int code, int openMode, int tagChoice, const char* key)
{
    TableLayer& l = layer();
    l.lastOpenMissing = false;
    std::string name;
    const bool named = tableName(code, key, &name);
    const std::string path = l.folder + (named ? standInFor(name) : name);
    // A meet closed for its waiting list opens no table, not even one that
    // a slot holds already.
    if (dbMeetClosedForList())
        return DB_ERR_OPEN;
    int slot = -1;
    for (int i = 0; i < kDbSlotCount; ++i) {
        TableSlot& s = l.slots[i];
        if (s.tableCode == 0) {
            slot = i;
            break;
        }
        if (named && s.tableCode == code && sharesSlots(code) && samePath(s.fileName, path)) {
            TV_ASSERT(s.refCount >= 1); // a slot in use has one open at least
            ++s.refCount;
            return i;
        }
    }
    if (slot < 0)
        return DB_ERR_FULL;
    if (!named)
        return DB_ERR_NAME;
    if (l.ctx == nullptr)
        return DB_ERR_OPEN;
    dbTableBatchSettle(path);
    // The table, its index and a table made anew are one step: the folder
    // is looked into once.
    struct Hold {
        DbfContext* ctx;
        ~Hold() { dbfHoldLooks(ctx, false); }
    } hold{l.ctx};
    dbfHoldLooks(l.ctx, true);
    DbfSettings& settings = dbfSettings(l.ctx);
    settings.errOpen = false;
    dbfClearError(l.ctx);
    DbfTable* table = dbfOpen(l.ctx, (path + ".dbf").c_str());
    settings.errOpen = true;
    // Only a missing table is created: one that exists but cannot be read
    // keeps its data.
    const bool missing = table == nullptr && dbfLastError(l.ctx).code == DBF_ERR_MISSING;
    if (missing && code != TBL_NAMED && (openMode & 1) != 0)
        table = createMissingTable(code, openMode, path);
    if (table == nullptr) {
        // A create that failed may have met a file that stands after all.
        l.lastOpenMissing = missing && (openMode & 1) == 0;
        return DB_ERR_OPEN;
    }
    TableSlot& s = l.slots[slot];
    s = TableSlot{};
    s.data = table;
    s.tableCode = code;
    s.refCount = 1;
    s.fileName = path;
    dbSetRecordOffset(0);
    openIndex(slot, code, openMode, tagChoice);
    return slot;
}

int dbCloseTable(int slot)
{
    TableSlot* s = slotHolding(slot);
    if (s == nullptr)
        return DB_ERR_SLOT;
    TV_ASSERT(s->refCount >= 1); // a slot in use has one open at least
    // A change that a move had to drop is answered by every close.
    if (--s->refCount >= 1)
        return dbfLostChange(s->data) == DBF_OK ? 0 : DB_ERR_WRITE;
    const bool flushed = dbfFlush(s->data) == DBF_OK;
    // A relation of another slot that reads this table goes with it.
    for (TableSlot& other : layer().slots)
        if (dbRelationUses(other.query, s->data)) {
            dbRelationFree(other.query);
            other.query = nullptr;
        }
    dbIndexClose(s->index);
    s->index = nullptr;
    const bool closed = dbfClose(s->data) == DBF_OK;
    *s = TableSlot{};
    return flushed && closed ? 0 : DB_ERR_WRITE;
}

int dbSelectTag(int slot, int code, int tagChoice)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr || s->tableCode != code)
        return 0;
    if (tagChoice <= 0) {
        dbIndexSelect(s->index, nullptr);
        return 1;
    }
    const char* tag = nullptr;
    switch (code) {
    case TBL_WKDEF: tag = "IdxWkSort"; break;
    case TBL_WKAK: tag = "IdxAkId"; break;
    case TBL_WKVEREIN: tag = "IdxVerName"; break;
    case TBL_WR: tag = tagChoice == 1 ? "IdxResStk" : nullptr; break;
    case TBL_WP: tag = tagChoice == 1 ? "IdxProVer" : tagChoice == 2 ? "IdxProPer" : nullptr; break;
    case TBL_REC:
    case TBL_REC_SHORT: tag = "IdxRecTyp"; break;
    default: break;
    }
    if (tag != nullptr)
        dbIndexSelect(s->index, tag);
    return 1;
}

int dbTableExists(int code, const char* key)
{
    const int slot = dbOpenTable(code, DB_OPEN_ONLY, 0, key);
    if (slot < 0)
        return 0;
    (void)dbCloseTable(slot); // only looked at
    return 1;
}

int dbTableStands(int code, const char* key)
{
    const int slot = dbOpenTable(code, DB_OPEN_ONLY, 0, key);
    if (slot >= 0) {
        (void)dbCloseTable(slot); // only looked at
        return 1;
    }
    if (slot == DB_ERR_NAME)
        return 0;
    if (slot == DB_ERR_OPEN && !dbLastOpenMissing() && layer().ctx != nullptr &&
        !dbMeetClosedForList())
        return 1; // found, but it does not open
    // Missing as the engine's kept look has it, no slot free, or no look
    // taken: the folder itself tells, a file put there a moment ago by
    // another program included.
    std::string name;
    return tableName(code, key, &name) &&
                   dbFileSystem()->existsNow((layer().folder + standInFor(name) + ".dbf").c_str())
               ? 1
               : 0;
}

int dbTableUnreadable(int code, const char* key)
{
    std::string name;
    if (!tableName(code, key, &name))
        return 0;
    const std::string path = layer().folder + standInFor(name);
    const DbBatchHolds held = dbBatchHolds(path.c_str());
    if (held != DbBatchHolds::Nothing)
        return 0; // the run keeps it, read from its bytes
    // The caller names what this look finds, once: the engine's fault of
    // the open is dropped here, not shown (a list built again at every
    // refresh would show it each time).
    struct QuietLook {
        DbErrorsHeld hold;
        size_t before = g_errorBox.held.size();
        ~QuietLook()
        {
            auto& faults = g_errorBox.held;
            faults.erase(faults.begin() +
                             static_cast<std::ptrdiff_t>(std::min(before, faults.size())),
                         faults.end());
        }
    } quiet;
    // The data file alone, read-only: no slot taken, no index read or built.
    for (int look = 0;; ++look) {
        bool missing = true;
        if (DbfContext* ctx = dbEngine()) {
            DbfSettings& settings = dbfSettings(ctx);
            const bool errOpen = settings.errOpen;
            settings.errOpen = false;
            dbfClearError(ctx);
            DbfTable* table = dbfOpenReadOnly(ctx, (path + ".dbf").c_str());
            missing = table == nullptr && dbfLastError(ctx).code == DBF_ERR_MISSING;
            settings.errOpen = errOpen;
            if (table != nullptr) {
                (void)dbfClose(table); // only read
                return 0;
            }
            if (!missing)
                return 1;
        }
        // Missing as the engine's kept look has it, or no engine to ask (the
        // meet closed): a file that stands now could not be read, unless the
        // kept look missed it (another program's file of the same moment as
        // an own change), which the engine is told once.
        if (!dbFileSystem()->existsNow((path + ".dbf").c_str()))
            return 0;
        if (dbEngine() == nullptr || look > 0)
            return 1;
        hostForgetFolders();
    }
}

std::vector<std::string> dbUnreadableTables(const std::vector<std::pair<int, std::string>>& tables)
{
    std::vector<std::string> out;
    for (const auto& [code, key] : tables) {
        if (dbTableUnreadable(code, key.empty() ? nullptr : key.c_str()) != 1)
            continue;
        std::string name;
        if (tableName(code, key.empty() ? nullptr : key.c_str(), &name))
            out.push_back(name + ".dbf");
    }
    return out;
}

int dbLastOpenMissing()
{
    return layer().lastOpenMissing ? 1 : 0;
}

int dbResolveSlot(int slot, int code, int openMode, const char* key)
{
    if (slot >= 0) {
        const TableSlot* s = dbSlotInUse(slot);
        return s != nullptr && s->tableCode == code ? slot : DB_ERR_SLOT;
    }
    const int opened = dbOpenTable(code, openMode, 0, key);
    if (opened < 0)
        return DB_ERR_SLOT;
    if (layer().slots[opened].tableCode != code) {
        (void)dbCloseTable(opened); // opened here, nothing written
        return DB_ERR_SLOT;
    }
    return opened;
}

int dbSlotTableCode(int slot)
{
    return slot >= 0 && slot < kDbSlotCount ? layer().slots[slot].tableCode : 0;
}

int dbSetTimeTextMode(int mode)
{
    layer().timeTextMode = mode;
    return mode;
}

int dbTimeTextMode()
{
    return layer().timeTextMode;
}

int dbRememberSlot(int slot, int code, const char* key)
{
    TableLayer& l = layer();
    const bool holds = dbSlotTableCode(slot) == code && code != 0;
    l.rememberedSlot = holds ? slot : -1;
    l.rememberedCode = code;
    l.rememberedHasKey = key != nullptr;
    l.rememberedKey = key ? std::string(key).substr(0, 11) : std::string();
    return holds ? 0 : DB_ERR_SLOT;
}

int dbReopenRemembered()
{
    TableLayer& l = layer();
    if (l.rememberedSlot >= 0)
        return dbSlotTableCode(l.rememberedSlot) == l.rememberedCode ? l.rememberedSlot : -1;
    const int slot = dbOpenTable(l.rememberedCode, DB_OPEN_ONLY, 0,
                                 l.rememberedHasKey ? l.rememberedKey.c_str() : nullptr);
    if (slot < 0)
        return -1;
    if (dbSlotTableCode(slot) != l.rememberedCode) {
        (void)dbCloseTable(slot); // opened here, nothing written
        return -1;
    }
    return slot;
}
