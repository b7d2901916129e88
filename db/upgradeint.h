// Inside the conversion of meet tables: converting one table with the
// reason of a failure, for the start-up conversion's report; and the file
// system of the table layer, through which the rewrites write whole files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DbfVfs;

// dbConvertTable (db/upgrade.h); on -1 *why tells what failed.
int dbConvertTableWhy(int code, const char* name, std::string* why);
// The file system of the engine context that dbInit created (the host's
// files unless dbSetFileSystem named another).
DbfVfs* dbFileSystem();
// Before a slot opens the table at path (without extension): a table that
// a DbTableBatch keeps is put in place first, with the rest of the batch.
void dbTableBatchSettle(const std::string& path);
// Puts a table's data file bytes (a table without memo file; path without
// extension) in its place, or keeps them for the standing batch; with
// keepSame a table that holds these records already stays as it is. data
// may be moved from. 1 done or kept; 0 failed (reported by the engine).
int dbPutTableData(const char* path, std::vector<uint8_t>* data, bool keepSame);
// Deletes a table's files, or while a batch stands, deletes it with the
// batch's tables. 1 done or kept; 0 failed (reported by the engine).
int dbDropTableData(const char* path);
// The file system under the layer's engine context: inner (dbFileSystem's
// when the context is made), with each change of a table that a waiting
// batch list holds put before the list (db/upgrade.h, DbTableBatch).
DbfVfs* dbWatchedFileSystem(DbfVfs* inner);
// Module state of the batches: no batch, no kept table, no waiting list.
void dbBatchResetState();
