// Reorganisation and start-up conversion of meet tables: bringing every table
// file of a meet folder written by an older version to the current layouts
// (db/dbschema.h), converting one table, rewriting a table without its
// deleted records and optionally sorted, deleting the files of a table, and
// telling whether an event's protocol table is older than its results.
//
// Every rewrite builds the new table under a free temporary name in the meet
// folder ("_cnv_0001", "_reorga_"), checks it, and only then lets it take the
// old table's place through the engine's rewrite protocol
// (dbfReplaceTable): a failure at any point leaves the old table as it was.
// Tables are named by absolute paths in the meet folder; the current folder
// of the process is neither used nor changed. No table slot is used: tables
// open in slots are never touched (a table open in a slot is not rewritten).
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDbfMemVfs;
class FolderEntries;
struct DbfContext;
struct DbfTable;

// dbReorganizeTable: a slot holds the table code; nothing was done.
enum : int { DB_ERR_IN_USE = -6 };

// Clears what a run that was stopped (a kill, a power cut) left in the meet
// folder: a table rewrite that was committed is finished, one that was not
// loses its new files (".dbn", ".dtn"), and the temporary tables of
// conversion, reorganisation and number tables ("_cnv_*", "_reorga_*",
// "_new_*", never the only copy of a table: they take a table's place
// through the rewrite protocol) are deleted, so that no archive or exchange
// file packs them. The number of temporary files deleted. Called when the
// meet opens and before it is packed.
int dbRemoveLeftovers();
// The same on a listing of the data folder that the caller made: the folder
// is listed again only when a stopped rewrite or run was finished, and the
// listing stays current for the caller's own clean-up.
int dbRemoveLeftovers(FolderEntries* files);

// Tables that a run makes for its own use and deletes again when it ends
// (the entry lists that seeding builds for itself): listed in "~runtbl.lst"
// of the meet folder for as long as the run lasts, so that the tables of a
// run that was stopped go with the other leftovers (dbRemoveLeftovers, and
// dbDropRunTables when the next run begins) instead of being taken later for
// tables the operator made. The list is put in place whole, before the
// first of its tables exists. false when it could not be written: the run
// then must not make the tables.
[[nodiscard]] bool dbRunTablesBegin(int code, const std::vector<std::string>& keys);
// The run ended: the list goes (its tables are the caller's to delete).
void dbRunTablesEnd();
// Deletes the tables of a stopped run's list and the list, or finishes a
// committed DbTableRun it lists; the number of tables deleted or put in
// place.
int dbDropRunTables();

// A run that changes several tables of the meet as one (an import): all of
// its changes or none, also when the program is stopped (a kill, a power
// cut) at any moment. The run works on copies of its tables
// ("_run_<table>", made when it begins; a table that does not exist yet is
// made as a copy by the run), which the table layer opens and names in
// their place (dbSetTableStandIns) until the run ends; tables open in
// slots when it begins are refused. The copies are listed in "~runtbl.lst"
// before the first exists, so that a stopped run drops them as seeding's
// tables go. The commit lists every copy with its table there instead, put
// in place whole, and only then lets each copy take its table's place
// through the engine's rewrite protocol: a run stopped after the commit is
// finished by the next opening (dbRemoveLeftovers, dbDropRunTables), one
// stopped before leaves the tables as they were. Caches built while the
// run lasted hold the copies' data: callers release them when the run is
// dropped. One run at a time; user-interface thread only.
class DbTableRun {
  public:
    // The tables as {code, key} (an empty key for none).
    explicit DbTableRun(const std::vector<std::pair<int, std::string>>& tables);
    // Drops the copies unless the run was committed.
    ~DbTableRun();
    DbTableRun(const DbTableRun&) = delete;
    DbTableRun& operator=(const DbTableRun&) = delete;
    // Whether the copies are in place and the tables changed through them.
    bool ok() const { return ok_; }
    // Every slot holding a copy must be closed. true when the copies took
    // their tables' places (a failure of the engine was reported; the run
    // is then finished by the next opening when it was committed, or
    // dropped).
    [[nodiscard]] bool commit();

  private:
    void drop();
    std::vector<std::pair<std::string, std::string>> standIns_; // table, copy
    bool ok_ = false;
    bool ended_ = true; // nothing to drop until the list is written
};

// A run that writes many whole tables one after another (the protocols of
// the selected events, the combined rankings and the medal table computed
// from them) and puts them in place as one, without a new file, a rename
// and a sync for each: while a batch stands, dbWriteRowTable,
// dbUpdateRowTable, DbTableImage::write and dbDeleteTableFiles keep a table
// without memo fields in memory, or its deletion (a table that holds those
// records already stays as it is). Readers of the run see what it keeps
// (DbReadTable, dbBatchHolds). The commit writes every kept table into
// the run's list "~runtbl.lst", put in place whole and durable, then
// writes each table over its old file in place (deletes the deleted ones),
// makes them durable and only then lets the list go: a run stopped before
// the list is in place leaves the tables as they were, one stopped after
// is finished by the next opening (dbRemoveLeftovers, dbDropRunTables),
// which writes them again from the list. A table that cannot be written
// is written once more; when that fails too the list stays for the next
// opening, and every later write of one of its tables in the session
// marks the table's line done first, so that finishing the list undoes no
// later write. Deleting a kept table drops it from the batch; opening one
// in a slot commits the batch first. While another run's list is in place
// the kept tables take their places one by one through the rewrite
// protocol instead. One batch at a time (an inner one does nothing);
// user-interface thread only.
class DbTableBatch {
  public:
    DbTableBatch();
    // Commits what is kept.
    ~DbTableBatch();
    DbTableBatch(const DbTableBatch&) = delete;
    DbTableBatch& operator=(const DbTableBatch&) = delete;
    // Puts the kept tables in place now; the batch goes on. true when every
    // one stands written. false when they do not: the operator was told
    // once which tables and why, and whether they stay as they were (the
    // list could not be written, or an earlier list waits) or are finished
    // by the next opening.
    bool commit();

  private:
    bool outer_ = false;
};

// What a standing batch keeps for the table at path (without extension).
enum class DbBatchHolds { Nothing, Table, Removed };
DbBatchHolds dbBatchHolds(const char* path);

// A table (path without extension) opened read-only as the meet holds it
// now: from the bytes that a standing batch keeps for it, else from its
// file. table() is null when it cannot be opened or the batch deletes it;
// fromBatch() tells that it is not (yet) the file's, so that nothing read
// from it is kept by the file's stamp.
class DbReadTable {
  public:
    explicit DbReadTable(const char* path);
    ~DbReadTable();
    DbReadTable(const DbReadTable&) = delete;
    DbReadTable& operator=(const DbReadTable&) = delete;
    DbfTable* table() const { return table_; }
    bool fromBatch() const { return fromBatch_; }

  private:
    std::unique_ptr<CDbfMemVfs> memory_;
    DbfContext* ctx_ = nullptr; // the kept bytes' own context, or null
    DbfTable* table_ = nullptr;
    bool fromBatch_ = false;
};

// Converts every table file of the meet folder to the current layout: old
// row names of the points and record tables first, "defpkt.dbf" becomes
// "pkt_len.dbf", then each catalogue row's files (listed once, in name
// order), then the event list takes over the meet settings, wkdef is
// reorganised by WkAbs and WkSort, and its rows are repaired. Only when every
// table converted, MS_DATA_VERSION becomes kMeetDataVersion (callers do not
// store it themselves) and the result is 1. Otherwise the result is 0, the
// tables that could not be converted stay as they were, and one box of the
// engine ("CODEBASE FEHLER") lists them with the reason.
[[nodiscard]] int dbUpgradeAllTables();
// Converts one table file to the current layout of code, copying its records
// by field name (records marked deleted are dropped) into a new file under
// the name in small letters. name: the table's file name without extension,
// in the meet folder; null takes the code's first catalogue name. 0
// converted (also for a code without catalogue row and no name); -1 failed,
// the table unchanged (it cannot be opened, is open, the new file cannot be
// written or does not check out, or the name is refused because it would
// lead out of the meet folder: a folder, drive, ".." or device name in it).
int dbConvertTable(int code, const char* name);
// Rewrites old row names in field 2 of "defpkt.dbf" and "defrec.dbf" of the
// meet folder: "100 B W" becomes "WBE100", "4*100 F M" becomes "MFS4x100"
// (gender, stroke, E single or S relay, distance). Names already in the new
// form stay. A table whose names could not all be written goes into failed
// as "<name>.dbf: <why>".
void dbConvertOldRowNames(std::vector<std::string>* failed);
// Appends every record of source not marked deleted, from its top in its
// order, to target as a new blank record whose fields take the source field
// of the same stored name: the k-th target field of a name the k-th source
// field of that name; memos as their texts, other fields as their stored
// text fit to the target field (texts and memos of a source in another code
// page converted to the target's); fields without namesake stay blank. The
// engine result of the last step through the source (DBF_EOF after the last
// record), or the engine's failure of an append, which ends the copy.
int dbCopyRecordsByName(DbfTable* source, DbfTable* target);
// Rewrites the table of code and key without its records marked deleted,
// sorted by the fields sortFields[0 .. count - 1] when count is above 0
// (numbers by value, other fields as stored, fields outside the layout and
// memo fields passed over), records of equal keys in their former order.
// For a code without file name a non-empty key is the file name in the meet
// folder (refused, -1, when it would lead out of it, as in dbConvertTable).
// 0 done; -1 failed (the table unchanged); -3 no file name; DB_ERR_IN_USE
// when a slot holds the code (nothing done).
[[nodiscard]] int dbReorganizeTable(int code, const char* key, int ignored, int count,
                                    const int* sortFields);
// Deletes the ".dbf", ".dbt" and ".mdx" files of the table of code and key;
// for code 121 also the tables 124 and 126 of the key. Code 106 without key
// deletes the combined-ranking result files "K001000.dbf" to "K009079.dbf"
// of the meet folder (their ".dbf" files). Files that do not exist are
// passed over. 1, or -3 without a file name.
int dbDeleteTableFiles(int code, const char* key);
// 1 when the protocol table of the event must be rebuilt: its results table
// exists and the protocol table is missing or was last written before it.
// Else 0.
int dbProtocolOutdated(const char* eventKey);
