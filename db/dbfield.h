// Record and field access on an open table slot (db/dbtable.h): positioning,
// reading and writing fields by their 1-based number in the table's layout
// (db/dbschema.h), code-page conversion and trimming of texts, dates as
// DD.MM.YYYY texts, memo fields, the key filter of a slot, filtered and
// sorted queries, counting, deleting and packing.
//
// The central rule: reads position on the n-th record of the table in its
// selected tag order (top, then n - 1 steps); writes position on the
// physical record n and append blank records until the table has n records.
// Record numbers start at 1; counts and positions include records marked
// deleted until the table is packed.
//
// Texts are stored in the OEM code page 850 and held in memory in 1252:
// reads convert OEM to 1252, writes 1252 to OEM. Dates travel as DD.MM.YYYY.
//
// Where an operation takes "slot or -1" with a table code, a negative slot
// makes it open the table itself (reads with mode 514, writes with 257 and
// no key, so only for codes whose name needs none), work on it and close it
// again. Results follow db/dbtable.h: -2 for a slot outside 0..9, free, or
// holding another code; -20 for a record that does not exist. A field
// number outside the layout is ignored: reads leave their outputs empty or
// 0, writes write nothing, and the record number is still returned. Text
// outputs take the buffer's size and are cut to size - 1 characters.
#pragma once

#include "base/mem/handles.h"
#include "db/dbf/dbf.h"

#include <cstdint>
#include <string>
#include <span>

// --- positioning -----------------------------------------------------------
// n = -2: the slot's current record, without moving. Filter mode 1 with a
// key filter: the (n + offset)-th matching record from the top, or for n = 0
// the next match after the current record. Otherwise n other than 0: record
// n + offset, counted from the top in the selected order (order mode 1) or
// physical (any other order mode); n = 0: one record forward. The record
// reached becomes the slot's current record; 0 when none.
int32_t dbGoRecord(int slot, int32_t n, int orderMode, int filterMode);
// n = -2: the current record. n below 1: one past the last record. Appends
// blank records until there are n (stopping at a failed append), then goes
// to physical record n: its number, 0 when it could not be reached.
int32_t dbGoOrAppend(int slot, int32_t n);
// First and next record whose key field holds the key value (every record
// without a key filter): the record number, 0 at the end; dbFirstFiltered
// gives -2 for a bad slot.
int32_t dbFirstFiltered(int slot);
int32_t dbNextFiltered(int slot);
// Added to n wherever a positioning counts records; every dbOpenTable sets
// it back to 0.
void dbSetRecordOffset(int32_t offset);

// --- reading fields ----------------------------------------------------------
// Reads field of record n (order mode 1): the record number, -20 without
// record n (also for a negative slot with n of 0 or less), -2 when the table
// cannot be opened or the slot does not hold code. By type:
//   D: text DD.MM.YYYY, number its length;
//   N without decimals: number the value; text the stored digits only while
//      numbers-as-text is on, else empty;
//   N with decimals: text the stored digits with their leading blanks,
//      number its length;
//   C, M (the memo's text) and others: text trimmed in 1252, number its length.
// text may be null.
int32_t dbReadField(int slot, int code, int32_t n, int field, char* text, int size,
                    int32_t* number);
// The value of an N field without decimals (0 for other fields): the record
// number, -20, or -2 for a bad slot.
int32_t dbReadNumber(int slot, int32_t n, int field, int32_t* value);
// The value of an N field without decimals; 0 when anything is missing.
int32_t dbGetNumber(int slot, int32_t n, int field);
// The field as trimmed 1252 text (dates DD.MM.YYYY): the record number, -20
// or -2; the text is empty then.
int32_t dbReadText(int slot, int32_t n, int field, char* text, int size);
// Turns dbReadField's text buffer on for integer fields (flag 1) or off.
void dbSetNumbersAsText(int flag);

// --- memo fields ---------------------------------------------------------------
// The memo of field in record n as stored (OEM): the record number, -20 or -2
// as for dbReadField. For a memo field *text receives a heap copy with a
// terminating zero (free with strFree) and *length its length; otherwise
// null and 0.
int32_t dbReadMemo(int slot, int code, int32_t n, int field, char** text, int32_t* length);
// The memo in 1252 as a heap text (strFree) or a movable block with a
// terminating zero (memFree); null when it is empty or cannot be read.
char* dbReadMemoText(int slot, int code, int32_t n, int field);
// The memo in 1252 into *text (empty when none); dbReadMemo's result.
int32_t dbReadMemoAnsi(int slot, int code, int32_t n, int field, std::string* text);
MemHandle dbReadMemoGlobal(int slot, int code, int32_t n, int field);
// Stores the 1252 text as the memo of field in record n (appending records
// as needed; opens with mode 257): 0, -20 when no record could be reached,
// the engine did not take the memo or the table opened for the call could
// not be closed with the memo written, or -2.
[[nodiscard]] int32_t dbWriteMemo(int slot, int code, int32_t n, int field, const char* text);
// The same with a window's text (win tree only): dbMemoToWindow sets the
// window's text to the memo (or an empty text) and gives dbReadMemo's
// result; dbWindowToMemo stores the window's whole text as dbWriteMemo.
int32_t dbMemoToWindow(int slot, int code, int32_t n, int field, WindowHandle window);
[[nodiscard]] int32_t dbWindowToMemo(int slot, int code, int32_t n, int field, WindowHandle window);

// --- writing fields ------------------------------------------------------------
// Writes field of physical record n, appending records as needed (opens
// with mode 257): the record number; 0 when no record could be reached, a
// date is refused, the engine did not take the value (as for dbWriteNumber)
// or the table opened for the call could not be closed with the change
// written; -2 as for dbReadField. By type: D from a DD.MM.YYYY text
// (an empty text clears the date; any other text that is not a valid date
// is refused before anything is appended); N with decimals from the text
// read as a decimal number ("," or "."); N without decimals from number
// (the text is ignored); others from the text in OEM. Values are fit to
// the field's width.
[[nodiscard]] int32_t dbWriteFieldText(int slot, int code, int32_t n, int field, const char* text,
                                       int32_t number);
// Writes an N field without decimals (others are left alone): the record
// number; 0 for a bad slot, when no record could be reached or when the
// engine did not take the value (a table open for reading only; its box
// told why). A number too long for the field is written as the nearest
// value it holds, with the engine's box, and answers the record number.
[[nodiscard]] int32_t dbWriteNumber(int slot, int32_t n, int field, int32_t value);
// Writes the text in OEM into any field; a D field takes DD.MM.YYYY,
// YYYYMMDD or an empty text and refuses others (result 0). The record
// number; 0 as for dbWriteNumber.
[[nodiscard]] int32_t dbWriteText(int slot, int32_t n, int field, const char* text);

// Writes several fields of one record and keeps whether all of them were
// written: after the first failure the rest are left alone, and ok() says so.
class DbRowWriter {
  public:
    DbRowWriter(int slot, int32_t n) : slot_(slot), n_(n) {}
    DbRowWriter& number(int field, int32_t value)
    {
        ok_ = ok_ && dbWriteNumber(slot_, n_, field, value) > 0;
        return *this;
    }
    DbRowWriter& text(int field, const char* text)
    {
        ok_ = ok_ && dbWriteText(slot_, n_, field, text) > 0;
        return *this;
    }
    DbRowWriter& fieldText(int code, int field, const char* text, int32_t number)
    {
        ok_ = ok_ && dbWriteFieldText(slot_, code, n_, field, text, number) > 0;
        return *this;
    }
    [[nodiscard]] bool ok() const { return ok_; }

  private:
    int slot_;
    int32_t n_;
    bool ok_ = true;
};

// --- field text conversions ------------------------------------------------------
// Modes: 2 keeps trailing blanks; any other mode trims them (and control
// characters) from the end, stopping at a byte of 0x80 or above.
// The field's text (a memo field's memo) converted OEM to 1252; its length.
int dbFieldToText(DbfField* field, char* buffer, int size, int mode);
// Date fields as DD.MM.YYYY (an empty date reads "  .  ." trimmed), other
// fields as stored; no code-page conversion. Its length.
int dbDateToText(DbfField* field, char* buffer, int size, int mode);
// Stores a DD.MM.YYYY text (or an empty one) into a date field: 1; 0 when
// the text is not a valid date (the field is unchanged). Other fields are
// left untouched (1).
int dbTextToDate(DbfField* field, const char* text);

// --- key filter ----------------------------------------------------------------------
// A numeric field within the layout sets the filter to field == value and
// gives 1; field 0, a field outside the layout or a non-numeric field clears
// it and gives 0 (0 also for a bad slot). The grid anchor becomes 0.
int dbSetKeyFilter(int slot, int field, int32_t value);
bool dbHasKeyFilter(int slot);
// Records matching the key filter (all without one); -1 for a bad slot.
int32_t dbCountFiltered(int slot);

// --- queries -------------------------------------------------------------------------
// Sets the slot's query (a query already set is dropped): dBASE filter and
// sort expressions over the table's field names, null or empty for none;
// texts in quotes are compared in OEM. Build filters with values through
// CDbFilter (db/dbfilter.h). The first record of the query becomes the
// current record: its number; 0 when the query is empty, an expression is
// refused (no query is left on the slot) or the slot is bad.
int32_t dbSetQuery(int slot, const char* filter, const char* sort);
// A query over the master slot whose records carry the slave slot's record
// related through the master key expression and the slave tag: the first
// master record, 0 when none, an expression is refused, or a slot is bad.
int32_t dbSetRelationQuery(int masterSlot, const char* filter, const char* sort, int slaveSlot,
                           const char* masterKey, const char* slaveTag);
// The next record of the query (it becomes the current record); 0 at the end
// or without a query.
int32_t dbQueryNext(int slot);
// The number of records of the query, which is left on its first record.
int32_t dbQueryCount(int slot);
void dbDropQuery(int slot);

// --- counts, deleting, packing ---------------------------------------------------
int32_t dbRecordCount(int slot); // 0 for a bad slot
int dbFieldCount(int slot);      // 0 for a bad slot
// Record width in bytes plus the number of fields; -1 for a bad slot.
int32_t dbRowBufferSize(int slot);
// Marks the current record deleted: 1; 0 for a bad slot or without one.
[[nodiscard]] int dbDeleteRecord(int slot);
// Marks records first..last deleted as far as they exist; with pack the
// table is packed and put on record 1. 0; -20 when last does not exist or
// the pack failed; -2 for a bad slot; 0 without action for a negative slot.
[[nodiscard]] int dbDeleteRecordRange(int slot, int32_t first, int32_t last, int pack);
// Deletes every record whose integer field equals value, then packs and
// goes to record 1: 0; -20 when the pack failed; -2 for a bad slot, an empty
// table or a field that is not an N field without decimals; 0 without action
// for a negative slot, field or value.
[[nodiscard]] int dbDeleteWhere(int slot, int field, int32_t value);
// Sets the integer field to 0 wherever it equals value; nothing is deleted.
// 0; -2 and no action as for dbDeleteWhere.
[[nodiscard]] int dbClearWhere(int slot, int field, int32_t value);
// The same for a set of values at once, in one walk of the table: values
// sorted ascending; values of 0 or less are ignored. dbDeleteWhereIn packs
// (and goes to record 1) only when it deleted a record. The number of
// records deleted or cleared; -20 when the pack failed; -2 as dbDeleteWhere
// (also for an empty table); 0 without action for a negative slot or field.
[[nodiscard]] int32_t dbDeleteWhereIn(int slot, int field, std::span<const int32_t> values);
[[nodiscard]] int32_t dbClearWhereIn(int slot, int field, std::span<const int32_t> values);
// Removes the records marked deleted (open indexes follow): 0; -20 when the
// table could not be written (reported, the table is as it was).
[[nodiscard]] int dbPack(int slot);
