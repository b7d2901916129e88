// Record transfer, table copies and ids: moving several fields of one record
// at once (FieldItem lists), appending the typical records of a meet (an
// event, a club, a person, an entry), copying an event as a swim-off,
// appending a whole table to another, handing out the next free id of a
// numeric id field and filling missing ids, and TableCopy, a whole table in
// memory for searching. Users: the event list and the person and club
// caches, the heat and swim-off code, the dialogs and the imports.
//
// Ids that other tables refer to (PerId of wkperson, VerID of wkverein) are
// never given twice in a meet, also when the record that held the highest
// one is gone: the meet keeps the highest id handed out as a high-water mark
// in "prt_set.ini" of the meet folder, section "Ids", key = the id field's
// name. A meet without the key gets it from the highest id that any table of
// the folder refers to, once.
//
// Results follow db/dbtable.h; user-interface thread only.
#pragma once

#include "base/mem/handles.h"
#include "base/mem/stringpool.h"

#include <cstdint>
#include <memory>

struct DbfTable;

// One entry of a transfer list.
struct FieldItem {
    uint16_t fieldNumber; // 1-based field of the table's layout; 0 skips the item
    int32_t number;       // value of a numeric field; after a read of a text or date, its length
    char text[256];       // value of a text field (1252) or a date field (DD.MM.YYYY)
};

// Modes of dbTransferRecord.
enum : int {
    TRANSFER_READ = 1,       // fields into the items
    TRANSFER_WRITE = 2,      // items into the fields
    TRANSFER_FILL_EMPTY = 3, // items into the fields that are empty (text) or 0 (number)
};

// dbNextFreeId: the field is not numeric or not in the layout.
enum : int { DB_ERR_NOT_NUMERIC = -5 };

// Moves the items from or to one record. A negative slot opens the table of
// code (no key) for the call: modes 2 and 3 with open mode 258, mode 1 with
// 514; a missing table is not created. Mode 2 goes to physical record n
// (n below 1 appends one, dbGoOrAppend); modes 1 and 3 to the n-th record in
// tag order with filterMode (dbGoRecord). Items with a field number outside
// the layout are passed over. Per item:
//   mode 1: a date field gives its DD.MM.YYYY text and the text's length in
//           number; a numeric field its integer in number (the text stays);
//           any other field its trimmed 1252 text and the length.
//   mode 2: a date field from the text (a text that is no date leaves it),
//           a numeric field from number, any other field from the text (in
//           OEM, fit to the width).
//   mode 3: as mode 2, but only into a field whose present text, trimmed on
//           both sides, is empty (a date: no date), or a numeric field that
//           holds 0.
// The record number; -20 when no record could be reached (nothing changed);
// -2 when the slot does not hold code or the table cannot be opened.
// -5 when a write opened the table itself and its close could not write
// the record (the engine's box has said so).
[[nodiscard]] int32_t dbTransferRecord(int slot, int code, int32_t n, int filterMode, int mode,
                                       int count, FieldItem* items);

// Appends an event to wkdef (created when missing): WkAbs = session, WkNr =
// key, WkAnzahl = count when 2 or more (else 0), WkLaenge = distance,
// WkvwStr = the defstr row whose letter (a one-character stroke) or text (a
// longer one) equals stroke ignoring case, WkvwGes = the defges row of the
// gender letter (0 when not found), then completes the row's defaults
// (evlCompleteEvents). Drops the event list first (evlRelease). The new
// record number, 0 when wkdef cannot be opened or the append failed.
[[nodiscard]] int32_t dbAppendEvent(const char* key, int32_t session, int32_t count,
                                    int32_t distance, const char* stroke, char gender);
// Appends a club with VerName = name to wkverein (created when missing) and
// gives it a new VerID: that id, 0 on failure.
[[nodiscard]] int32_t dbAppendClub(const char* name);
// Appends a person to wkperson (created when missing): PerVwVer = clubId;
// PerName, PerVorname and PerGes when given and not empty; PerJhg when above
// 0; a new PerId. That id; 0 for a clubId of 0 or less or on failure.
[[nodiscard]] int32_t dbAppendPerson(int32_t clubId, const char* name, const char* firstName,
                                     const char* gender, int32_t year);
// Appends an entry to wkmeld (created when missing) with MelVwVer, MelVwPer,
// MelWk and MelZeit; MelId stays 0. The record number, 0 on failure.
[[nodiscard]] int32_t dbAppendEntry(int32_t clubId, int32_t personId, const char* eventKey,
                                    int32_t entryTime);
// Appends a copy of wkdef record n (slot holding wkdef) as the swim-off
// event newKey (as stored, OEM): WkzWSVnr, WkzATMnr and the fee and
// certificate fields 0, WkLaufTyp 6, WkSort + 1000 when above 0. A record
// marked deleted is not copied. 1; 0 for a slot that does not hold wkdef or
// a record n that does not exist, -20 when the append failed.
int dbCopyEventAsSwimOff(int slot, int32_t n, const char* newKey);
// Appends every record of the source slot that is not marked deleted to the
// target slot, its stored bytes as far as the target's width goes (memos as
// their texts); both have one layout. The source's record count; 0 for a
// negative slot; -2 for a slot that is not in use; -20 when an append failed.
[[nodiscard]] int32_t dbAppendTable(int target, int source);
// Appends to target a record holding the current record of source byte for
// byte as far as the target's width goes, its memo fields with the source's
// memo texts (memo blocks belong to their own file). Tables of one layout.
// DBF_OK or the engine's failure.
[[nodiscard]] int dbAppendRecordBytes(DbfTable* target, DbfTable* source);
// Deletes the ".mdx" file of the table of code and key: 1; 0 without a file
// name.
int dbDeleteIndexFile(int code, const char* key);

// The next free id of numeric field in the table of slot: mode 2 the largest
// value + 1 (1 for an empty table); any other mode, v + 1 for the smallest
// value v above 0 whose successor in the sorted values is above v + 1, else
// the largest value + 1 (1 for an empty table). Marked ids (above) take mode
// 2 from the mark as well and raise it. 0 and *id; -2 bad slot;
// DB_ERR_NOT_NUMERIC.
[[nodiscard]] int dbNextFreeId(int slot, int mode, int field, int32_t* id);
// Gives every physical record whose field holds 0 or less the next id: mode
// 2 counting up from the largest value (and mark), any other mode the next
// free one of dbNextFreeId. 0; -20 when the field is not numeric or missing
// or a record could not be reached; -2 bad slot.
int dbFillEmptyIds(int slot, int mode, int field);
// The values of a numeric field of every record, in the slot's order,
// records marked deleted included: a movable block of int32_t, the count and
// then the values. Null for a field that is not numeric or missing, a bad
// slot, or short memory. The caller frees it (memFree).
MemHandle dbCollectNumbers(int slot, int field);
// Sorts values in place, ascending, or descending with the flag.
void dbSortInts(int32_t count, int32_t* values, int descending);

// --- table copies ---------------------------------------------------------------------
struct PoolDeleter {
    void operator()(XmlStringPool* pool) const { xmlPoolFree(pool); }
};

// A whole table in memory. Rows are the table's records when it was copied,
// in record order, 1-based; columns are field numbers. Records marked deleted
// are not copied: the rows they would have taken stay unfilled at the end,
// and their cells read as neither number nor text (the empty text).
struct TableCopy {
    std::unique_ptr<XmlStringPool, PoolDeleter> pool; // texts of all text and date cells
    int32_t rows = 0;
    int32_t columns = 0;
    std::unique_ptr<char[]> cellType;        // per cell: 'N' number, 'D' date, 'S' text, 0 unfilled
    std::unique_ptr<int32_t[]> cellValue;    // per cell: the number or the text's pool id
    std::unique_ptr<int32_t[]> recordNumber; // per row; 0 for an unfilled row
};

// Copies the table of code and key (opened with mode 514): dates as
// DD.MM.YYYY texts, numeric fields as integers, other fields as texts trimmed
// on both sides. Null when the table cannot be opened, holds no record that
// is not marked deleted, or memory is short.
TableCopy* dbTableCopyLoad(int code, const char* key);
void dbTableCopyFree(TableCopy* copy); // null allowed
// 1 numeric, 0 not, -1 outside the copy.
int dbTableCopyIsNumeric(const TableCopy* copy, int32_t row, int32_t column);
// The number; -1 outside or not numeric.
int32_t dbTableCopyNumber(const TableCopy* copy, int32_t row, int32_t column);
// The text (valid while the copy lives); null outside or numeric.
const char* dbTableCopyText(const TableCopy* copy, int32_t row, int32_t column);
// The first row whose text equals text ignoring case (strCompareNoCase); 0
// none; -1 for a null copy, a null or empty text, a column outside the copy
// or a numeric column.
int32_t dbTableCopyFindText(const TableCopy* copy, int32_t column, const char* text);
// The first row whose number equals value; 0 none; -1 for a null copy, a
// column outside the copy or a text column.
int32_t dbTableCopyFindNumber(const TableCopy* copy, int32_t column, int32_t value);
