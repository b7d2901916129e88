// The DBF engine: the program's own reader and writer of dBASE tables, in
// place of a DBF engine kit. It offers one engine context with the settings
// the table layer sets, dBASE IV data files (".dbf") and memo files
// (".dbt"), which other dBASE tools read as they are, and it reads the
// dBASE III forms of older meet folders. Tables are created from field lists,
// opened by path, positioned, read and written record by record and field by
// field, and packed. Index tags, expressions and queries build on this API
// through the observer and order hooks below.
//
// Texts are stored as the caller gives them (the meet tables store OEM code
// page 850); the *Ansi functions convert to and from the program's 1252.
// All file I/O goes through the context's DbfVfs (dbffile.h).
//
// Results: DBF_OK (0) or a positive state (DBF_BOF, DBF_EOF, DBF_ENTRY) for
// success; negative DBF_ERR_* for failures. Every failure is also kept as the
// context's last error and reported to its error sink, except those the
// settings silence. No call crashes on a damaged file: a check that fails
// names the file and the check.
//
// Data file (all integers little-endian):
//
// | offset | size | meaning |
// |---|---|---|
// | 0 | 1 | version: 0x03 no memo, 0x83 dBASE III with memo, 0x8B dBASE IV with memo |
// | 1 | 3 | date of the last change: year - 1900, month, day |
// | 4 | 4 | number of records, deleted ones included |
// | 8 | 2 | header length: 32 + 32 x fields + 1 |
// | 10 | 2 | record length: 1 + the sum of the field lengths |
// | 12 | 16 | reserved (0) |
// | 28 | 1 | production index flag: always written 0, tolerated when set |
// | 29 | 1 | language driver: 0x02 (code page 850) when written here |
// | 30 | 2 | reserved (0) |
// | 32 | 32 x n | field descriptors, below |
// | 32 + 32n | 1 | 0x0D, end of the field descriptors |
// | header length | record length x count | the records |
// | end | 1 | 0x1A, end of file |
//
// Field descriptor:
//
// | offset | size | meaning |
// |---|---|---|
// | 0 | 11 | name: upper case, at most 10 characters, NUL-padded |
// | 11 | 1 | type: C, N, F, D, L or M |
// | 12 | 4 | reserved (0) |
// | 16 | 1 | length: C 1-255, N and F 1-20, D 8, L 1, M 10 |
// | 17 | 1 | decimals (N and F) |
// | 18 | 14 | reserved (0); byte 31 is the field's index flag, written 0 |
//
// Record: byte 0 is ' ' (present) or '*' (deleted), then the fields in
// order. C text padded with blanks on the right; N and F digits aligned
// right, with a decimal point and that many digits where the field has
// decimals, blank when empty; D "YYYYMMDD" or blanks; L one of "TtYyFfNn?" or
// blank; M the memo's first block number as 10 right-aligned digits, blank
// for no memo.
//
// Memo file, dBASE IV (version 0x8B), in blocks of the block size:
//
// | offset | size | meaning |
// |---|---|---|
// | 0 | 4 | next free block (written: the block after the last used one) |
// | 4 | 4 | reserved (0) |
// | 8 | 8 | name of the data file without extension, blank-padded |
// | 16 | 4 | reserved (0) |
// | 20 | 2 | block size in bytes (512 when written here; 0 reads as 512) |
// | 22 | block size - 22 | reserved (0) |
//
// Each memo starts on a block: 0xFF 0xFF, a 2-byte start offset (8), the
// 4-byte length of the memo including these 8 bytes, then the text. Written
// here, the text is followed by one 0x1F (the end mark some readers look for)
// and zeros to the end of the block.
//
// Memo file, dBASE III (version 0x83): blocks of 512 bytes; bytes 0-3 hold
// the next free block, byte 16 is 0x03. A memo is its text up to the first
// 0x1A; written here followed by 0x1A 0x1A and zeros to the end of the block.
//
// Memo blocks are never overwritten: a changed memo goes to new blocks at the
// end of the file and the record then points there, so a failed write leaves
// the old memo in place. Packing the table writes a new, compact memo file.
#pragma once

#include "db/dbf/dbffile.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct DbfContext;
struct DbfTable;
struct DbfField;

enum : int {
    DBF_OK = 0,
    DBF_BOF = 2,   // a backward skip went before the first record
    DBF_EOF = 3,   // the end of the table was reached
    DBF_ENTRY = 5, // no record of that number

    DBF_ERR_MISSING = -10,  // the file does not exist
    DBF_ERR_OPEN = -11,     // the file exists but cannot be opened
    DBF_ERR_EXISTS = -12,   // create with the safety check on found the file
    DBF_ERR_INUSE = -13,    // the file is open in this context
    DBF_ERR_CORRUPT = -14,  // the file is damaged; the error names the check
    DBF_ERR_READ = -15,     // reading failed
    DBF_ERR_WRITE = -16,    // writing, flushing or renaming failed
    DBF_ERR_FIELD = -17,    // no such field, or the call does not suit its type
    DBF_ERR_NUMBER = -18,   // not a number
    DBF_ERR_OVERFLOW = -19, // the number does not fit the field (see dbfAssignLong)
    DBF_ERR_ARGUMENT = -20, // bad field list or argument
    DBF_ERR_READONLY = -21, // the table was opened read-only
    DBF_ERR_CLOSED = -22,   // the table's files could not be reopened after a rewrite
    DBF_ERR_RECORD = -23,   // no current record to write into
};

// Settings of a context, read at every call. Defaults are the safe ones; the
// table layer switches autoOpen, errFieldName and safety off and errOpen off
// around its quiet opens.
struct DbfSettings {
    bool autoOpen = true;     // open the production index with a table (index layer)
    bool errOpen = true;      // report tables that cannot be opened (missing, no access)
    bool errFieldName = true; // report unknown field names
    bool safety = true;       // dbfCreate refuses to replace an existing table
};

// One failure. Texts are in code page 1252.
struct DbfError {
    int code = DBF_OK;
    std::string file;   // the file concerned, as the caller named it
    int32_t record = 0; // the record concerned, 0 when none
    std::string detail; // which check or operation failed
};

// "<file>, Satz <record>: <detail>" as one text for a message box.
std::string dbfErrorText(const DbfError& error);

// Receives every reported failure. Implemented by the table layer, which
// shows it in the box captioned "CODEBASE FEHLER"; tests record it.
class DbfErrorSink {
  public:
    virtual ~DbfErrorSink() = default;
    virtual void dbfReport(const DbfError& error) = 0;
};

// Follows the writes of one table file. Implemented by the index tags (and
// anything else that must stay current with the records); called by the
// engine after each record it wrote. A negative result is returned to the
// caller of the write (the record itself is written).
class DbfTableObserver {
  public:
    virtual ~DbfTableObserver() = default;
    // old is null for an appended record; both are record-length bytes.
    virtual int dbfRecordWritten(DbfTable* table, int32_t recNo, const char* oldRecord,
                                 const char* newRecord) = 0;
    // Every record may have a new number (pack, replacement by a new file).
    virtual int dbfTableRewritten(DbfTable* table) = 0;
    // The last handle of the file is closing.
    virtual void dbfTableClosing(DbfTable* table) = 0;
};

// An order of the records other than the physical one (a selected tag).
// Implemented by the index layer; used by top, bottom and skip of the handle
// it is set on. Results are record numbers; 0 means none (empty, at the end).
class DbfOrder {
  public:
    virtual ~DbfOrder() = default;
    virtual int32_t dbfOrderFirst(DbfTable* table) = 0;
    virtual int32_t dbfOrderLast(DbfTable* table) = 0;
    virtual int32_t dbfOrderNext(DbfTable* table, int32_t recNo) = 0;
    virtual int32_t dbfOrderPrev(DbfTable* table, int32_t recNo) = 0;
};

// A field of a layout. Names are stored upper case and cut to 10
// characters; D, L and M get their fixed lengths whatever len says.
struct DbfFieldDef {
    std::string name;
    char type = 'C';
    int len = 0;
    int dec = 0;
};

// --- context -------------------------------------------------------------
// A context over vfs (null: the host file system). The vfs outlives it.
DbfContext* dbfContextCreate(DbfVfs* vfs);
// Flushes and closes every table, then frees the context; the first failure.
int dbfContextDestroy(DbfContext* ctx);
DbfSettings& dbfSettings(DbfContext* ctx);
void dbfSetErrorSink(DbfContext* ctx, DbfErrorSink* sink);
const DbfError& dbfLastError(const DbfContext* ctx);
void dbfClearError(DbfContext* ctx);
int dbfFlushAll(DbfContext* ctx);
int dbfCloseAll(DbfContext* ctx);

// --- tables --------------------------------------------------------------
// path names the data file, with or without extension (".dbf" is added when
// the name has none); the memo file is the same name with ".dbt".
// Opens a table, or null (dbfLastError says why: DBF_ERR_MISSING, _OPEN,
// _CORRUPT, _READ). A rewrite that stopped after its new files were complete
// is finished first. Several opens of one file share its state.
DbfTable* dbfOpen(DbfContext* ctx, const char* path);
// As dbfOpen, but the files are only read; writes give DBF_ERR_READONLY.
DbfTable* dbfOpenReadOnly(DbfContext* ctx, const char* path);
// Creates a table (and its memo file when a field is M) and opens it; null on
// DBF_ERR_ARGUMENT (bad field list), _EXISTS (safety on), _INUSE, _WRITE.
// The files are written under temporary names and replace existing ones
// only when complete.
DbfTable* dbfCreate(DbfContext* ctx, const char* path, std::span<const DbfFieldDef> fields);
// The table's field list as stored, fit to create another table.
std::vector<DbfFieldDef> dbfFieldDefs(const DbfTable* table);
// Writes a changed record and the header, makes the files durable.
int dbfFlush(DbfTable* table);
// Flushes and closes the handle; the files close with the last handle.
int dbfClose(DbfTable* table);
// Removes the records marked deleted and unused memo blocks: the table is
// written to new files that replace the old ones only when complete. Every
// handle of the file is left without a current record.
int dbfPack(DbfTable* table);
const std::string& dbfFileName(const DbfTable* table);
DbfContext* dbfTableContext(const DbfTable* table);
// Version byte of the data file (0x03, 0x83, 0x8B).
int dbfVersion(const DbfTable* table);

void dbfAddObserver(DbfTable* table, DbfTableObserver* observer);
void dbfRemoveObserver(DbfTable* table, DbfTableObserver* observer);
// The order of top, bottom and skip of this handle; null: physical order.
void dbfSetOrder(DbfTable* table, DbfOrder* order);

// --- positioning ---------------------------------------------------------
// A write of the current record that was changed happens before every move;
// when it fails, the change is dropped, the move is not made and the failure
// is returned.
int dbfTop(DbfTable* table);    // DBF_OK, DBF_EOF when the table is empty
int dbfBottom(DbfTable* table); // DBF_OK, DBF_EOF when the table is empty
// n records forward (backward when negative): DBF_OK; DBF_EOF past the last
// record (the record number is then count + 1); DBF_BOF before the first
// (the table stays on the first record). Without a current record the skip
// starts before the first record.
int dbfSkip(DbfTable* table, int32_t n);
int dbfGo(DbfTable* table, int32_t recNo); // DBF_OK; DBF_ENTRY when out of range
// Current record number: 1..count; count + 1 at the end; 0 when none.
int32_t dbfRecNo(const DbfTable* table);
int32_t dbfRecCount(const DbfTable* table);
bool dbfEof(const DbfTable* table);
bool dbfBof(const DbfTable* table);

// --- records -------------------------------------------------------------
bool dbfDeleted(const DbfTable* table);
int dbfDelete(DbfTable* table);
int dbfRecall(DbfTable* table);
// The current record's bytes (record width, byte 0 the deletion flag).
const char* dbfRecordBytes(const DbfTable* table);
int dbfRecWidth(const DbfTable* table);
// Replaces the current record's bytes (n must be the record width). Memo
// fields carry block numbers of this table's memo file.
int dbfRecordAssign(DbfTable* table, const char* bytes, int n);
// Starts a new record from the current one: with useMemoEntries its memos
// are copied into the new record, else its memo fields are empty. Assign
// fields, then dbfAppend; a move in between drops the new record.
int dbfAppendStart(DbfTable* table, bool useMemoEntries);
// Appends the new record (after dbfAppendStart; without it, a copy of the
// current record without memos) and makes it current.
int dbfAppend(DbfTable* table);
int dbfAppendBlank(DbfTable* table);
// Blanks every field of the current record.
int dbfBlank(DbfTable* table);

// --- fields --------------------------------------------------------------
int dbfFieldCount(const DbfTable* table);
DbfField* dbfFieldJ(DbfTable* table, int j); // 1-based; null outside
// First field of that name, case-insensitive (names compare as stored, cut
// to 10 characters); null when unknown (reported when errFieldName is on).
DbfField* dbfField(DbfTable* table, const char* name);
int dbfFieldNumber(DbfTable* table, const char* name); // 1-based, 0 unknown
DbfTable* dbfFieldTable(const DbfField* field);
int dbfFieldJOf(const DbfField* field); // the field's 1-based number
char dbfFieldType(const DbfField* field);
int dbfFieldLen(const DbfField* field);
int dbfFieldDecimals(const DbfField* field);
const char* dbfFieldName(const DbfField* field);

// The stored bytes of the field in the current record (a memo field's block
// number text); valid until the record changes.
std::string_view dbfFieldStr(const DbfField* field);
// The stored text converted from OEM 850 to code page 1252.
std::string dbfFieldAnsi(const DbfField* field);
// Numbers: N and F fields as stored (blank is 0; decimals are cut off
// towards zero; values outside 32 bits are clamped); a field holding other
// than a number gives 0 and reports DBF_ERR_NUMBER. Other fields: the
// leading digits of their text.
int32_t dbfFieldLong(const DbfField* field);
double dbfFieldDouble(const DbfField* field);

// Assignments change the current record; it is written when the table moves,
// is flushed or closed. Result DBF_OK or a failure.
// Text: C padded with blanks or cut to the width; D and L likewise; N and F
// take a number text (blank for empty) and store it as dbfAssignDouble does
// (DBF_ERR_NUMBER, field unchanged, for other text); M as dbfMemoAssign.
int dbfAssign(DbfField* field, std::string_view text);
// The text converted from 1252 to OEM 850, then as dbfAssign.
int dbfAssignAnsi(DbfField* field, std::string_view ansi);
// Numbers into N, F and C fields, aligned right, with the field's decimals.
// A number that does not fit the width is stored as the nearest value that
// does (all nines, with a minus sign when negative) and the call returns and
// reports DBF_ERR_OVERFLOW. Into other fields: DBF_ERR_FIELD.
int dbfAssignLong(DbfField* field, int64_t value);
int dbfAssignDouble(DbfField* field, double value);

// --- memo fields ---------------------------------------------------------
// The memo text as stored (empty for no memo); valid until the record
// changes. A damaged reference gives an empty text and reports
// DBF_ERR_CORRUPT. Non-memo fields give their stored bytes.
std::string_view dbfMemoStr(DbfField* field);
int32_t dbfMemoLen(DbfField* field);
std::string dbfMemoAnsi(DbfField* field);
// Sets the memo text; it is written with the record. An empty text removes
// the memo. DBF_ERR_FIELD for a non-memo field.
int dbfMemoAssign(DbfField* field, std::string_view text);
int dbfMemoAssignAnsi(DbfField* field, std::string_view ansi);
