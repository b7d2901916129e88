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
#include <string>
#include <vector>

class FolderEntries;
struct DbfTable;

// dbReorganizeTable: a slot holds the table code; nothing was done.
enum : int { DB_ERR_IN_USE = -6 };

// Clears what a run that was stopped (a kill, a power cut) left in the meet
// folder: a table rewrite that was committed is finished, one that was not
// loses its new files (".dbn", ".dtn"), and the temporary tables of
// conversion, reorganisation and number tables ("_cnv_*", "_reorga_*",
// "_new_*", never the only copy of a table: they take a table's place
// through the rewrite protocol) are deleted, so that no archive or exchange
// file packs them. A run's list is finished first (dbDropRunTables,
// db/runtables.h); while it waits nothing else is touched. The number of
// temporary files deleted. Called when the meet opens and before it is
// packed.
int dbRemoveLeftovers();
// The same on a listing of the data folder that the caller made: the folder
// is listed again only when a stopped rewrite or run was finished, and the
// listing stays current for the caller's own clean-up.
int dbRemoveLeftovers(FolderEntries* files);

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
// passed over. 1, or -3 without a file name; 0 while the meet is closed
// for its waiting list (nothing deleted).
int dbDeleteTableFiles(int code, const char* key);
// 1 when the protocol table of the event must be rebuilt: its results table
// exists and the protocol table is missing or was last written before it.
// Else 0.
int dbProtocolOutdated(const char* eventKey);
