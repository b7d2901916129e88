// The table layer of the meet database: the ten shared table slots through
// which all code reaches an open meet table, the table codes of the 39 table
// kinds, the file name of a table code and key, the catalogue of table files
// that the start-up conversion walks, opening and closing tables (creating a
// missing table or production index on the way), selecting an index tag, and
// the start and end of the DBF engine.
//
// Record and field access on an open slot: db/dbfield.h. Layouts:
// db/dbschema.h.
//
// Results shared by the whole table layer:
//
// | result | meaning |
// |---|---|
// | 0 or more | success: for opens the slot number, for positioning the record number |
// | -1 | the table file could not be opened or created; nothing is shown |
// | -2 | slot outside 0..9, slot free, or slot holding another table code |
// | -3 | the table code has no file name, or its key is missing or unsafe |
// | -4 | no free slot |
// | -20 | no such record |
//
// Faults inside the engine (damaged files, refused expressions) are shown in
// the engine's own box captioned "CODEBASE FEHLER" (msgBoxText of
// base/seams/uiservices.h); the table layer adds no message of its own.
//
// Calling order: dbInit once at program start, dbSetDataFolder whenever a
// meet folder is opened or created, any number of dbOpenTable/dbCloseTable
// pairs (every successful open is closed exactly once, also when it shared a
// slot), dbShutdown once at exit. User-interface thread only.
#pragma once

#include "base/mem/handles.h"
#include "db/dbf/dbf.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct DbIndex;
struct DbRelation;

// Table codes.
enum : int {
    TBL_DEFSTR = 10,     // "defstr"
    TBL_DEFGES = 11,     // "defges"
    TBL_PKT = 12,        // "pkt_%s", key required
    TBL_PKT_DBS = 13,    // "pkt_dbs"
    TBL_PKT_RUDO = 14,   // "pkt_rudo"
    TBL_NAMED = 100,     // the key itself, key required
    TBL_WKBASE = 101,    // "wkbase"
    TBL_WKABS = 102,     // "wkabs"
    TBL_WKDEF = 103,     // "wkdef"
    TBL_WKAK = 104,      // "wkak"
    TBL_WW = 105,        // "w%6sw", event key required
    TBL_WKWKOM = 106,    // "wkwkom"
    TBL_K = 107,         // "k%6s", key required
    TBL_WKWGRP = 108,    // "wkwgrp"
    TBL_WKVEREIN = 111,  // "wkverein"
    TBL_WKVGROUP = 112,  // "wkvgroup"
    TBL_WKPERSON = 113,  // "wkperson"
    TBL_WKMELD = 114,    // "wkmeld"
    TBL_WKKARI = 115,    // "wkkari"
    TBL_WR = 121,        // "w%6sr"; "wkallres" without key
    TBL_WM = 122,        // "w%6sm", event key required
    TBL_WR_ALT = 123,    // layout of 121, no file name
    TBL_WZ = 124,        // "w%6sz", event key required
    TBL_WKBEMDQ = 125,   // "wkbemdq"
    TBL_WN = 126,        // "w%6sn", event key required
    TBL_WKKORREK = 127,  // "wkkorrek"
    TBL_WKSTART = 128,   // "wkstart"
    TBL_WP = 130,        // "w%6sp"; "wkallpro" without key
    TBL_WO = 131,        // "w%6so", event key required
    TBL_WKALLZW = 133,   // "wkallzw"
    TBL_WKALLMED = 134,  // "wkallmed"
    TBL_DEFPRT = 140,    // "defprt"
    TBL_URKSEL = 141,    // "urksel"
    TBL_URKDEF = 142,    // "urkdef"
    TBL_FORM_TYP = 143,  // "form_typ"
    TBL_FORM_DEF = 144,  // "form_def"
    TBL_WKRECORD = 145,  // "wkrecord"
    TBL_RECTYP = 146,    // "rectyp"
    TBL_REC = 147,       // "rec_%s"; "red_def" without key
    TBL_REC_SHORT = 148, // "rec_%s"; "red_def" without key
};

// Results of the table layer.
enum : int {
    DB_ERR_OPEN = -1,
    DB_ERR_SLOT = -2,
    DB_ERR_NAME = -3,
    DB_ERR_FULL = -4,
    DB_ERR_WRITE = -5, // a change could not be written (the engine's box has said so)
    DB_ERR_RECORD = -20,
};

// Open modes: only bit 0 counts (set: create a missing table).
enum : int {
    DB_OPEN_CREATE = 257,
    DB_OPEN_ONLY = 514,
};

constexpr int kDbSlotCount = 10;

// One table slot; free when tableCode is 0.
struct TableSlot {
    DbfTable* data;           // the open table; null when free
    DbIndex* index;           // its production index, or null
    DbRelation* query;        // the active filter/sort query (db/dbfield.h), or null
    int32_t currentRecord;    // reached by the last positioning; 0 = none or end
    int32_t tableCode;        // 0 = free
    int32_t refCount;         // opens that share the slot
    int32_t keyField;         // 1-based field of the key filter; 0 = none
    int32_t keyValue;         // value the key-filter field must have
    int32_t gridAnchor;       // position memory of the grid binding
    DbfField* keyFieldHandle; // the key-filter field, or null
    std::string fileName;     // path without extension: slots share by code and file
};

// While a run changes tables as one (DbTableRun, db/runtables.h): the files
// (names without folder or extension, case ignored) that the layer opens
// and names in place of the tables' own, {table, stand-in} each; empty for
// none. Slots open already keep their files.
void dbSetTableStandIns(std::vector<std::pair<std::string, std::string>> standIns);

// One row of the catalogue of table files brought to the current layout at
// start-up: a table code and a file-name pattern ("?" one character, no
// extension) that is exactly as long as the names it matches.
struct TableCatalogueEntry {
    int32_t tableCode;
    const char* pattern;
};
constexpr int kTableCatalogueSize = 35;
extern const TableCatalogueEntry TableCatalogue[kTableCatalogueSize];
// The data files of the meet folder that a catalogue pattern matches (the
// pattern followed by ".dbf", without regard to case), sorted by name: their
// names as found, without folder and extension. No file is opened.
std::vector<std::string> dbCatalogueFiles(const char* pattern);

// Starts the table layer: frees all slots, sets the meet folder and creates
// the engine context over the real files, with automatic opening of
// production indexes and the file-safety check off (creating a table
// replaces files of the same name) and the engine's faults routed to the
// "CODEBASE FEHLER" box. An earlier context is shut down first. Returns 1.
int dbInit(int ignored, ModuleHandle module, const char* meetFolder);
// Ends the table layer: flushes and closes every table, frees the engine
// context and the slots, then deletes every "*.mdx" file of the meet folder
// (none without a meet folder). Returns 1.
int dbShutdown(int ignored);
// Closes every slot and ends the engine like dbShutdown, but deletes no
// file, and forgets the file system, meet folder, time-text mode and
// remembered slot (module state; tests call it through dbResetState).
void dbResetLayer();
// The engine context between dbInit and dbShutdown (null outside).
DbfContext* dbEngine();
// Holds a sync batch of the engine for a scope (dbfBeginSyncBatch in
// db/dbf/dbf.h): the tables that a run changes and closes are made durable
// once, at the end of the scope, not at every close. Failures to sync are
// reported through the engine's box. A run that writes many tables (seeding,
// the protocols) holds one; nothing happens without an engine context.
class DbSyncBatch {
  public:
    DbSyncBatch();
    ~DbSyncBatch();
    DbSyncBatch(const DbSyncBatch&) = delete;
    DbSyncBatch& operator=(const DbSyncBatch&) = delete;

  private:
    DbfContext* ctx_;
};
// Shows a fault of the table layer in the engine's box ("CODEBASE FEHLER").
void dbReportError(const char* text);
// Gathers the engine's faults for a scope instead of showing a box for each
// (a run that writes many tables tells the operator once what failed):
// holds nest, and what the outermost one ends with untaken is shown in one
// box. User-interface thread only.
class DbErrorsHeld {
  public:
    DbErrorsHeld();
    ~DbErrorsHeld();
    DbErrorsHeld(const DbErrorsHeld&) = delete;
    DbErrorsHeld& operator=(const DbErrorsHeld&) = delete;
    // The faults gathered so far (of every hold), which are then forgotten.
    static std::vector<DbfError> take();
    // The same as one text, a line per distinct fault ("" for none).
    static std::string why();
};
// Tells the operator that the table of code (and key) cannot be written
// (message 23552 with its file name).
void dbReportNotWritten(int code, const char* key);
// The file system under the context of the next dbInit: null (the default)
// for the real files through base/files/hostpath.h; tests give an in-memory or a
// fault-injecting one (db/dbf/dbfmemvfs.h, dbffaultvfs.h).
void dbSetFileSystem(DbfVfs* vfs);

// The longest meet folder the table layer holds, closing backslash
// included; the meet opening refuses longer folders.
constexpr int kDbDataFolderMax = 135;
// Sets the meet folder: a null or empty folder leaves it empty (tables in
// the current directory); otherwise it is copied with a closing backslash.
// Open tables stay open.
void dbSetDataFolder(const char* folder);
const char* dbDataFolder();

// The 10 slots; later layers read a slot's data handle from it.
TableSlot* dbTableSlots();

// The file name of a table code and key, without extension, with the meet
// folder in front when withFolder is set: 1 and the name in output; 0 (and
// an empty output) when the code has no file name, its required key is
// missing or empty, an optional key is empty, the key holds a character
// that cannot stand in a file name ('\', ':', '*', '?', '"', '<', '>', '|'
// or a control character), or the name does not fit into size. Blank, '/',
// '+' and ',' in the name become '_'.
int dbTableFileName(int code, int withFolder, const char* key, char* output, int size);

// Opens the table of code and key in a slot: the slot number, or -4 no free
// slot, -3 no file name, -1 the table cannot be opened or created. Bit 0 of
// openMode creates a missing table (never one that exists but cannot be
// read). tagChoice 0 or more builds a missing production index and selects
// the tag of dbSelectTag; a negative choice deletes the index. Codes 105,
// 121, 124 and 130 never share a slot; other codes share the first slot
// (before the first free one) that holds the same code and file.
[[nodiscard]] int dbOpenTable(int code, int openMode, int tagChoice, const char* key);
// Closes one open of the slot: 0; -2 for a slot outside 0..9 or free; -5
// when a change made through the slot did not reach its files: the last
// close could not write the table's changes (the slot is free all the
// same), or a move of the slot had to drop a changed record before
// (dbfLostChange: any close answers it; later writes are written as
// ever); the engine's box has told the operator. A caller that only
// read, or whose own answer says nothing of the write, leaves -5 to that
// box; a caller that answers for the write (a table replaced, a record or
// row stored) turns -5 into its failure.
[[nodiscard]] int dbCloseTable(int slot);

// One open of a table held for a scope, as EvlLocked holds the event list:
// the constructor calls dbOpenTable, the destructor closes the open when it
// succeeded, so that no return path leaves a slot open. The guard reads as
// the result of dbOpenTable (the slot number, or the negative result), so
// it stands wherever a slot number is taken:
//
//     DbSlotGuard clubs(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
//     if (clubs < 0)
//         return 0;
//     for (int32_t n = 1; n <= dbRecordCount(clubs); ++n) ...
//
// close() closes early, where later work needs the table closed (a nested
// open then gets a slot of its own with its own tag); release() hands the
// open to the caller, who closes it. A scope that wrote through its slot
// and answers for the write ends with closeWritten(), whose answer it
// takes: the changes reach the files only at the last close.
class DbSlotGuard {
  public:
    DbSlotGuard(int code, int openMode, int tagChoice, const char* key)
        : slot_(dbOpenTable(code, openMode, tagChoice, key))
    {
    }
    // Takes over the result of a dbOpenTable made by the caller (a negative
    // result holds nothing), for an open made only on a condition:
    //     DbSlotGuard ww(key[0] ? dbOpenTable(TBL_WW, DB_OPEN_ONLY, 0, key) : -1);
    explicit DbSlotGuard(int openResult) : slot_(openResult) {}
    ~DbSlotGuard() { close(); }
    DbSlotGuard(const DbSlotGuard&) = delete;
    DbSlotGuard& operator=(const DbSlotGuard&) = delete;

    operator int() const { return slot_; }
    bool ok() const { return slot_ >= 0; }
    // Closes the open now (nothing after a failed open or a close).
    void close()
    {
        if (slot_ >= 0)
            (void)dbCloseTable(slot_); // a failed write is told by the engine's box
        slot_ = DB_ERR_SLOT;
    }
    // Closes the open now and answers for what was written through it:
    // dbCloseTable's answer (0, or -5 when the changes could not be written
    // to the files); DB_ERR_SLOT when nothing is held (a failed open, or
    // closed before).
    [[nodiscard]] int closeWritten()
    {
        const int slot = release();
        return slot >= 0 ? dbCloseTable(slot) : DB_ERR_SLOT;
    }
    // The slot, no longer closed here.
    int release()
    {
        const int slot = slot_;
        slot_ = DB_ERR_SLOT;
        return slot;
    }

  private:
    int slot_;
};
// Selects the index tag of code for tagChoice (0 or less: record order): 1,
// or 0 when the slot is out of range or holds another code.
int dbSelectTag(int slot, int code, int tagChoice);
// 1 when the table of code and key can be opened (a missing index is built
// on the way), else 0.
int dbTableExists(int code, const char* key);
// 1 when the table of code and key is in the meet folder, whether or not it
// can be opened (another program may hold it, the file may be damaged or
// the disk fail): what tells a table that cannot be opened from a missing
// one, so that it is not replaced unasked. 0 for a missing table or a code
// and key that name no table. It costs an open, as dbTableExists.
int dbTableStands(int code, const char* key);
// 1 when the table of code and key stands in the meet folder but cannot be
// opened (damaged, held by another program, the disk failing): a table
// that holds data all the same, which a run must neither write over nor
// delete on the ground that it holds none. 0 when it opens, is missing, or
// the code and key name no table. Costs a read-only open of its data file
// (no slot, no index); a table that a standing batch keeps counts as read.
// Shows nothing: the caller names the table, once (dbRefuseUnreadable).
int dbTableUnreadable(int code, const char* key);
// The file names ("wkmeld.dbf") of those of the tables {code, key} (an
// empty key for none) that dbTableUnreadable finds: what a run that reads
// them names when it refuses to go on.
std::vector<std::string> dbUnreadableTables(const std::vector<std::pair<int, std::string>>& tables);
// Before a run that reads the tables {code, key} and writes, replaces or
// deletes on what they hold: true when some of them stand but cannot be
// read (dbUnreadableTables); the operator is then told once which, and
// what to do (23506, its first "%s" the text runTextId, which says what
// the run leaves as it was), and the run must not go on. Defined in
// db/unreadable.cpp.
bool dbRefuseUnreadable(int runTextId, const std::vector<std::pair<int, std::string>>& tables);
// 1 when the last dbOpenTable (without create) failed because no table of
// its name stands; 0 after an open that worked, or that failed for another
// reason (the table does not open, no slot free): for a caller that has
// just tried to open a table and asks whether it stands.
int dbLastOpenMissing();
// A slot that holds code: the slot given, or for a slot of -1 or less the
// table opened here with openMode (tag choice 0); -2 otherwise (a table
// opened here is closed again).
[[nodiscard]] int dbResolveSlot(int slot, int code, int openMode, const char* key);
// The slot's table code; 0 for a slot outside 0..9.
int dbSlotTableCode(int slot);
// The time-text mode of the grid binding's swim-time columns.
int dbSetTimeTextMode(int mode);
int dbTimeTextMode();
// Remembers slot, code and key (up to 11 characters): 0 when the slot holds
// the code, else -2 (the slot is then remembered as -1).
int dbRememberSlot(int slot, int code, const char* key);
// The remembered slot when it still holds the remembered code; with a
// remembered slot of -1 the remembered table opened (mode 514, tag choice
// 0); -1 otherwise.
int dbReopenRemembered();

// The slot for a number: null outside 0..9, when free, or when its table
// belongs to a meet closed for its waiting list (dbFileOfClosedMeet): such
// a slot reads and writes nothing more, only its close is taken.
TableSlot* dbSlotInUse(int slot);
// Whether a slot holds the file (a path without extension, case ignored).
bool dbSlotHoldsFile(const std::string& path);

// --- whole-table writes --------------------------------------------------------------------
// Defined in db/upgrade.cpp, beside the table rewrites whose protocol they
// share.
//
// Writes the table of code and key anew with `records` records of numbers:
// record r takes values[r * fieldCount + f] in its field f + 1 (fields
// beyond fieldCount stay blank). The records go into a new table under a
// free temporary name in the meet folder, which takes the old table's place
// only when complete and checked; with no records the table's files are
// deleted instead. 1 done; 0 failed (also when the table is open or the
// table layer is not started), the old table (or none) as it was, with the
// engine's faults shown in its box; -3 no file name.
[[nodiscard]] int dbWriteNumberTable(int code, const char* key, int fieldCount,
                                     const int32_t* values, int32_t records);
// Fills the fields of new record `record` (0-based, blank when called) of a
// table that dbWriteRowTable writes; false fails the write.
using DbRowFiller = bool (*)(DbfTable* table, int32_t record, void* context);
// As dbWriteNumberTable, with each record's fields filled by fill (numbers
// and texts alike).
[[nodiscard]] int dbWriteRowTable(int code, const char* key, int32_t records, DbRowFiller fill,
                                  void* context);
// As dbWriteRowTable, but a table that holds these records already (as
// its file is, the date in its header aside) is left as it is: neither
// written nor synced, its file and its time unchanged. For tables that a
// run computes again whole although most stay the same (the combined
// rankings at every close of result entry).
[[nodiscard]] int dbUpdateRowTable(int code, const char* key, int32_t records, DbRowFiller fill,
                                   void* context);
// As dbWriteRowTable with no records, but the table stays, empty, in place
// of the old one (made when there is none) instead of being deleted.
[[nodiscard]] int dbWriteEmptyTable(int code, const char* key);
// As dbWriteRowTable for a table without memo fields that a run makes for
// its own use, listed for the run before (dbRunTablesBegin, db/runtables.h),
// and that does not exist yet: written under its name at once, without the
// rewrite protocol and without making it durable, as a stopped run's tables
// are dropped whole. 1 done; 0 failed (also for no records, a memo field or
// a table that exists), nothing left behind; -3 no file name.
[[nodiscard]] int dbWriteRunTable(int code, const char* key, int32_t records, DbRowFiller fill,
                                  void* context);
// Appends `records` records to the open table of slot in one write, each
// filled by fill as in dbWriteRowTable; the last becomes the slot's current
// record. 1 done (also for none); 0 failed, nothing appended.
[[nodiscard]] int dbAppendRows(int slot, int32_t records, DbRowFiller fill, void* context);
