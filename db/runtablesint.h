// Inside the table layer: how its writes and opens reach the runs of
// db/runtables.h, and the runs' module state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DbfContext;

// The names the runs leave in the meet folder: the list of a run's tables,
// the list while it is written (moved in when whole), and the stem of a
// DbTableRun's copies. The clean-up of the opening leaves them to the
// run's finishing.
constexpr const char* kRunTables = "~runtbl.lst";
constexpr const char* kRunTablesNew = "~runtbl.lst.new";
constexpr const char* kRunCopy = "_run_";

// Before a slot opens the table at path (without extension): a table that
// a DbTableBatch keeps is put in place first, with the rest of the batch.
void dbTableBatchSettle(const std::string& path);
// Puts a table's data file bytes (a table without memo file; path without
// extension) in its place, or keeps them for the standing batch; with
// keepSame a table that holds these records already stays as it is. data
// may be moved from. 1 done or kept; 0 failed (reported by the engine, or
// the meet is closed).
int dbPutTableData(const char* path, std::vector<uint8_t>* data, bool keepSame);
// Deletes a table's files, or while a batch stands, deletes it with the
// batch's tables. 1 done or kept; 0 failed (reported by the engine, or the
// meet is closed).
int dbDropTableData(const char* path);
// dbDropRunTables for the opening of a meet: also while the meet is closed
// for its waiting list, which it then opens again when it finishes the list.
int dbFinishWaitingList();
// The engine context of the table layer whether or not the meet is closed
// (dbEngine answers null while it is): for finishing a waiting list.
DbfContext* dbEngineForLists();
// Module state of the runs: no batch, no kept table, no run, the meet not
// closed, no hook.
void dbRunTablesResetState();
