// Runs that change several tables of the meet as one: what they promise.
//
// - A run's tables take their places together or not at all, also when the
//   program is stopped (a kill, a power cut) at any moment: before the
//   first table is touched the run puts a list of them in place whole and
//   durable ("~runtbl.lst" in the meet folder); the next opening finishes a
//   list that was put in place, and drops one that was not.
// - A meet whose run list waits is not worked on. When a run's tables
//   cannot all be put in place and the second try fails too, the operator
//   is told once (which tables, and why in plain words) and the meet is
//   closed: from then on the table layer opens, reads and writes no table
//   of it (dbMeetClosedForList) until an opening finishes the list. An
//   opening finishes a waiting list before anything reads or writes a
//   table; when it cannot, the meet stays closed, the operator is told why
//   and what to do, and the list stays for the next try.
// - Everything in the meet that a run changes belongs to it, the event
//   statuses and their time stamps too (DbBatchEdit): they take their
//   places with its tables, also when the next opening finishes the run.
//
// Four kinds of run share the one list, written in one form by one writer:
// the tables that a run makes for its own use (dbRunTablesBegin), a run
// over copies of its tables (DbTableRun, the imports), a batch of whole
// tables kept in memory (DbTableBatch, the protocols, combined rankings
// and the medal table) and the exchange read, which replaces the meet's
// files with those of the exchange file (dbRunTablesSwap). Nothing of the
// meet is deleted that a list does not name.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDbfMemVfs;
struct DbfContext;
struct DbfTable;

// Tables that a run makes for its own use and deletes again when it ends
// (the entry lists that seeding builds for itself): listed in "~runtbl.lst"
// of the meet folder for as long as the run lasts, so that the tables of a
// run that was stopped go with the other leftovers (dbRemoveLeftovers, and
// dbDropRunTables when the next run begins) instead of being taken later for
// tables the operator made. The list is put in place whole, before the
// first of its tables exists. false when it could not be written: the run
// then must not make the tables. While a DbTableRun stands its list covers
// them: no list is written, and the answer is whether the run holds a copy
// of each.
[[nodiscard]] bool dbRunTablesBegin(int code, const std::vector<std::string>& keys);
// The run ended: the list goes (its tables are the caller's to delete);
// nothing while a DbTableRun stands, whose list it is.
void dbRunTablesEnd();
// Finishes the list of the meet folder: deletes the tables of a stopped
// run's own list, lets the copies of a committed DbTableRun and the tables
// of a committed DbTableBatch take their places, and the list goes. The
// number of tables deleted or put in place. When a committed list cannot
// be finished, the operator is told once why and what to do, the list
// stays and the meet is closed (dbMeetClosedForList). Nothing while the
// meet is closed: only its opening (dbRemoveLeftovers) tries again.
// Nothing while a DbTableRun stands: the list is its own.
int dbDropRunTables();

// An exchange read: the meet's files named old give way to the files named
// fresh of the folder beside the meet (beside: its plain name, which
// begins with the meet folder's name and a dot), as one run. The caller
// finishes what an earlier run left first (dbDropRunTables), so that old
// names what that puts in place; a list still standing refuses the read
// (told, nothing changed). The list names the
// folder and both sets of files and is put in place whole before the first
// file moves; then the old files step aside into the folder and the new
// ones move in, and the old ones go with the folder only when the list is
// gone: a stop at any moment leaves the meet as it was (no list) or is
// finished by the next opening. true when the new files stand (the folder
// is then gone). false when the list could not be put in place (told:
// nothing of the meet changed, the caller drops its folder), or when the
// files could not all take their places (told: the meet closes, and the
// folder stays for the opening that finishes the read).
[[nodiscard]] bool dbRunTablesSwap(const std::string& beside, const std::vector<std::string>& old,
                                   const std::vector<std::string>& fresh);

// Whether the meet of the data folder is closed because a committed run's
// list waits in its folder that could not be finished: the table layer
// then opens no table of it (dbOpenTable answers DB_ERR_OPEN), has no
// engine (dbEngine answers null), reads and writes none, also through
// slots that were open when it closed (their functions answer as for a
// free slot; only their close is taken), and deletes none
// (dbDeleteTableFiles answers 0). The closed state belongs to that folder
// alone: every other meet is listed and opened as ever. Ends when an
// opening of the meet finishes the list.
bool dbMeetClosedForList();
// Whether the file (a path without extension) lies in the folder of a meet
// closed for its waiting list, whichever meet the data folder is now: the
// table layer reads and writes nothing through a slot that holds it
// (dbSlotInUse).
bool dbFileOfClosedMeet(const std::string& path);
// Called once when a run of the session leaves its list waiting and the
// meet closes: the shell takes the meet out of the window. Null: none.
using DbMeetClosedHook = void (*)();
void dbSetMeetClosedHook(DbMeetClosedHook hook);

// Whether the meet folder is still the folder the program took for itself:
// not renamed, moved or replaced by a copy while the program ran, so that
// no second program may be working on the folder now at its name. Asked
// once as each run begins to write (before its list "~runtbl.lst" is put
// in place), never per record. When it answers false the run writes
// nothing and fails as one whose list could not be written, and the next
// dbPlainWhy (db/plainwhy.h) gives that cause. Installed by the meet's
// opening (data/meet/meetopen.h meetHoldFolder); null: no check.
using DbFolderCheck = bool (*)();
void dbSetFolderCheck(DbFolderCheck check);
// Whether the last run refused for the folder check was not yet told: the
// answer is taken (the next asks false).
bool dbTakeFolderReplaced();

// A run that changes several tables of the meet as one (an import): all of
// its changes or none, also when the program is stopped at any moment. The
// run works on copies of its tables ("_run_<table>", made when it begins; a
// table that does not exist yet is made as a copy by the run), which the
// table layer opens and names in their place (dbSetTableStandIns) until the
// run ends; tables open in slots when it begins are refused. The copies are
// listed in "~runtbl.lst" before the first exists, so that a stopped run
// drops them as seeding's tables go. The commit lists every copy with its
// table there instead (and a table whose copy the run deleted as one that
// goes), put in place whole, and only then lets each copy take its table's
// place through the engine's rewrite protocol: a run stopped after the
// commit is finished by the next opening, one stopped before leaves the
// tables as they were. Caches built while the run lasted hold the copies'
// data: callers release them when the run is dropped. One run at a time.
//
// A step of the run that writes tables of its own (seeding the events an
// import filled) works inside it: it takes its tables into the run first
// (dbTableRunTake); a list of its own tables is the run's list then
// (dbRunTablesBegin answers whether the run holds them, dbRunTablesEnd
// leaves the list), and dbDropRunTables finishes nothing while it stands.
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
    // their tables' places. false when the run was dropped (the tables as
    // they were), or when the copies could not all take their places: the
    // operator was then told once and the meet closed, and the next
    // opening finishes the run.
    [[nodiscard]] bool commit();
    // Drops the copies now unless the run was committed or dropped (the
    // tables as they were); the run is then ended.
    void drop();
    // Takes more tables into the run while it stands (dbTableRunTake).
    [[nodiscard]] bool take(const std::vector<std::pair<int, std::string>>& tables);
    // Whether the run works on a copy of the table named name (without
    // folder and extension).
    bool holds(const std::string& name) const;

  private:
    // Lists the copies, then makes those from first on: whether all stand.
    bool copyFrom(size_t first);

    std::vector<std::pair<std::string, std::string>> standIns_; // table, copy
    std::vector<uint8_t> stood_; // per copy: its table stood when the copy was made
    bool ok_ = false;
    bool ended_ = true; // nothing to drop until the list is written
};

// Whether a DbTableRun stands.
bool dbTableRunStands();
// Takes the tables (as {code, key}) into the standing DbTableRun, for a step
// of the run that writes them (seeding inside an import): tables it holds
// already are passed over; the others are listed before their copies are
// made, and from then on the table layer opens the copies in their place.
// true when the run holds every one. false when no run stands, a slot holds
// one of the tables, or the list or a copy could not be written: the run is
// then dropped (the tables as they were, the run's commit answers false),
// and the step must write nothing.
[[nodiscard]] bool dbTableRunTake(const std::vector<std::pair<int, std::string>>& tables);

// A run that writes many whole tables one after another (the protocols of
// the selected events, the combined rankings and the medal table computed
// from them) and puts them in place as one, without a new file, a rename
// and a sync for each: while a batch stands, dbWriteRowTable,
// dbUpdateRowTable, DbTableImage::write, DbBatchEdit and
// dbDeleteTableFiles keep a table without memo fields in memory, or its
// deletion (a table that holds those records already stays as it is).
// Readers of the run see what it keeps (DbReadTable, dbBatchHolds). The
// commit writes every kept table into the run's list "~runtbl.lst", put in
// place whole and durable, then writes each table over its old file in
// place (deletes the deleted ones), makes them durable and only then lets
// the list go: a run stopped before the list is in place leaves the tables
// as they were, one stopped after is finished by the next opening, which
// writes them again from the list. A table that cannot be written is
// written once more; when that fails too the list stays for the next
// opening and the meet is closed. Deleting a kept table drops it from the
// batch; opening one in a slot commits the batch first. While a DbTableRun
// stands the kept tables take their places one by one through the rewrite
// protocol instead. One batch at a time (an inner one does nothing).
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
    // list could not be written) or are finished by the next opening (the
    // meet is then closed).
    [[nodiscard]] bool commit();

  private:
    bool outer_ = false;
};

// Whether a DbTableBatch stands.
bool dbBatchStands();

// What a standing batch keeps for the table at path (without extension).
enum class DbBatchHolds { Nothing, Table, Removed };
DbBatchHolds dbBatchHolds(const char* path);

// A table (path without extension) opened read-only as the meet holds it
// now: from the bytes that a standing batch keeps for it, else from its
// file. table() is null when it cannot be opened, the batch deletes it or
// the meet is closed; fromBatch() tells that it is not (yet) the file's, so
// that nothing read from it is kept by the file's stamp.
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

// A table without memo fields changed record by record as part of the
// standing batch (the statuses of the events a run built): the table as
// the batch holds it (its kept bytes, else its file) opened writable in
// memory; keep() hands the changed table to the batch, which puts it in
// place with its other tables. table() is null when no batch stands, a
// DbTableRun stands, a slot holds the table, it has memo fields or cannot
// be read: the caller then writes the table as it would outside a batch.
class DbBatchEdit {
  public:
    DbBatchEdit(int code, const char* key);
    ~DbBatchEdit();
    DbBatchEdit(const DbBatchEdit&) = delete;
    DbBatchEdit& operator=(const DbBatchEdit&) = delete;
    DbfTable* table() const { return table_; }
    // true when the batch keeps the changed table; false (the engine's
    // fault reported) when it could not be closed.
    [[nodiscard]] bool keep();

  private:
    std::string path_; // without extension
    std::unique_ptr<CDbfMemVfs> memory_;
    DbfContext* ctx_ = nullptr;
    DbfTable* table_ = nullptr;
};
