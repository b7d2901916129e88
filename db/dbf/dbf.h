// The DBF engine: the program's own reader and writer of dBASE tables, in
// place of a DBF engine kit. It offers one engine context with the settings
// the table layer sets, dBASE IV data files (".dbf") and memo files
// (".dbt"), which other dBASE tools read as they are, and it reads the
// dBASE III forms of older meet folders. Tables are created from field lists,
// opened by path, positioned, read and written record by record and field by
// field, and packed. On top of them (through the observer and order hooks
// below): dBASE expressions, index tags kept current on every write, seeks,
// and filtered and sorted queries over one table or over relations between
// tables.
//
// Texts are stored as the caller gives them (the meet tables store OEM code
// page 850); the *Ansi functions convert to and from the program's 1252
// through the code page that the table's language driver names (tables
// written by other tools in code page 437 or 1252 read as they were meant).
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
// | 29 | 1 | language driver: 0x02 (code page 850) when written here; read: |
// |    |   | 437 for 0x01 0x09 0x0B 0x0D 0x0F 0x11 0x15 0x18 0x19 0x1B,     |
// |    |   | 1252 for 0x03 0x57 0x58 0x59, 850 for every other value       |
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
// Index file (".mdx"), private to this engine: it holds the definitions of
// the tags; their keys are built from the records when the index is opened
// and then kept current in memory on every append, change, deletion and
// pack. Other tools do not read it (the data file's index flag stays 0), and
// it may be deleted whenever the table is closed. After the tag entries it
// may hold the keys the tags had built when the index closed last
// (saveBuiltTags; layout in dbfindex.cpp): an open takes them instead of
// building the tags only while the data file is unchanged since (its size,
// time of the last change, identity and header) and they pass every check;
// keys that are damaged or stale are passed over and the tags built anew.
//
// | offset | size | meaning |
// |---|---|---|
// | 0 | 8 | "TVMDX" 0x1A, version 0x02 (0x01 read too), 0x00 |
// | 8 | 2 | number of tags, 1 to 47 |
// | 10 | 2 | reserved (0) |
// | 12 | 4 | length of the tag entries in bytes |
// | 16 | 4 | CRC-32 of the tag entries |
// | 20 | ... | the tag entries, below |
//
// Tag entry:
//
// | offset | size | meaning |
// |---|---|---|
// | 0 | 11 | name: upper case, at most 10 characters, NUL-padded |
// | 11 | 1 | key type: C (text) or N (number) |
// | 12 | 2 | key length in bytes (a number: 8) |
// | 14 | 2 | length e of the key expression, 1 to 2048 |
// | 16 | 2 | length f of the filter expression, 0 (none) to 2048 |
// | 18 | 1 | options: 0x01 descending, 0x02 unique (version 0x01: no such byte) |
// | 19 | 1 | reserved (0) (version 0x01: no such byte) |
// | 20 | e | key expression |
// | 20 + e | f | filter expression |
//
// Expressions (dBASE): field names of the table in any case (names compare
// as stored, cut to 10 characters); 'text' or "text"; numbers (whole ones in
// 64 bits, e.g. 10000000000, or with decimals); .T. and .F.; RECNO();
// STR(n) (10 wide, no decimals), STR(n, len) and STR(n, len, dec) with
// constant len 1-255 and dec 0-15 (rounded, right-aligned, len '*' when too
// wide); UPPER(c) (code page 850 letters); ALLTRIM(c); numeric * and /
// (binding more tightly than + and -; whole while the result is, so 7/2 is
// 3.5; a division by zero, and a result beyond the doubles, give 0), + and
// -, and a leading - or +; text + (joined) and - (joined, the trailing blanks of
// the left one moved to the end); comparisons = <> # != < > <= >= and ==;
// .AND. .OR. .NOT. and parentheses. Texts compare byte by byte in the dBASE
// way: the left one, blank-padded or cut, against the length of the right
// one, so 'ABC' = 'AB' and 'X' = '' hold; == compares both whole (blank-
// padded) for an exact match. Numbers compare by value; logical values only
// with =, ==, <> (# !=). Numeric fields read blank or damaged as 0; D fields
// are texts (YYYYMMDD); L fields logical; M fields cannot be used. A
// malformed expression, or one whose type does not suit its use, is
// refused: DBF_ERR_EXPR, reported with the expression and the position.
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
    DBF_AFTER = 4, // a seek found no equal key: on the next record in tag order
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
    DBF_ERR_EXPR = -24,     // malformed expression, or one that does not suit its use
    DBF_ERR_TAG = -25,      // no such tag, no tag selected, or a bad tag definition
};

// Settings of a context, read at every call. Defaults are the safe ones; the
// table layer switches autoOpen, errFieldName and safety off and errOpen off
// around its quiet opens.
struct DbfSettings {
    bool autoOpen = true;     // open the production index with a table (index layer)
    bool errOpen = true;      // report tables that cannot be opened (missing, no access)
    bool errFieldName = true; // report unknown field names
    bool safety = true;       // dbfCreate refuses to replace an existing table
    bool errTagName = true;   // report unknown tag names (dbfTag)
    // Write the keys of built tags into the index file when it closes, for
    // the next context that opens the table (tables of 2,048 records and
    // more; see the index file below).
    bool saveBuiltTags = true;
    // A production index whose file cannot be written is kept in memory
    // while its table is open, and the failure is not reported: for index
    // files that no other context reads (the table layer's, which it
    // deletes at every opening), so that a table that can be read is read.
    bool keepUnwrittenIndex = false;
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
// Holds (on) and releases the looks of the context's file system into its
// folders (DbfVfs::holdLooks) around several calls that make one step, such
// as a table's open with its index.
void dbfHoldLooks(DbfContext* ctx, bool on);
// Flushes and closes every table, then frees the context; the first failure.
int dbfContextDestroy(DbfContext* ctx);
DbfSettings& dbfSettings(DbfContext* ctx);
void dbfSetErrorSink(DbfContext* ctx, DbfErrorSink* sink);
const DbfError& dbfLastError(const DbfContext* ctx);
void dbfClearError(DbfContext* ctx);
[[nodiscard]] int dbfFlushAll(DbfContext* ctx);
[[nodiscard]] int dbfCloseAll(DbfContext* ctx);

// --- tables --------------------------------------------------------------
// path names the data file, with or without extension (".dbf" is added when
// the name has none); the memo file is the same name with ".dbt".
// Opens a table, or null (dbfLastError says why: DBF_ERR_MISSING, _OPEN,
// _CORRUPT, _READ). A rewrite that stopped after its new files were complete
// is finished first. Several opens of one file share its state.
DbfTable* dbfOpen(DbfContext* ctx, const char* path);
// As dbfOpen, but the files are only read; writes give DBF_ERR_READONLY. A
// stopped rewrite is finished first here too; null (DBF_ERR_WRITE) when it
// cannot be, rather than reading old and new files mixed.
DbfTable* dbfOpenReadOnly(DbfContext* ctx, const char* path);
// Creates a table (and its memo file when a field is M) and opens it; null on
// DBF_ERR_ARGUMENT (bad field list), _EXISTS (safety on), _INUSE, _WRITE.
// The files are written under temporary names and replace existing ones
// only when complete.
DbfTable* dbfCreate(DbfContext* ctx, const char* path, std::span<const DbfFieldDef> fields);
// The table's field list as stored, fit to create another table.
std::vector<DbfFieldDef> dbfFieldDefs(const DbfTable* table);
// Writes a changed record and the header, makes the files durable (inside
// a sync batch: at the batch's end). A change of the handle that was
// dropped before (dbfLostChange) is answered here too.
[[nodiscard]] int dbfFlush(DbfTable* table);
// The failure of a change of the handle that could not be written and was
// dropped: a record written before a move, or a batch of appends of its
// file. It stays for the life of the handle: every later dbfFlush and the
// dbfClose answer it, so a caller that goes on after a failed move still
// learns at the close that not everything reached the file. Later changes
// are written as ever (an operator who went on typing after the engine's
// box keeps what reached the file since). DBF_OK when nothing was lost.
int dbfLostChange(const DbfTable* table);
// Sync batches: a run that changes many tables one after another (seeding,
// the protocols) makes each changed file durable once, not at every close.
// While a batch is open, a flush or close writes everything to the system
// as before (a stopped process loses nothing) and only the sync to the disk
// waits; the end of the outermost batch syncs each waiting file once. A
// table replaced through a rewrite is synced before it takes its place, in
// a batch as outside. Batches nest; the context's destruction ends them.
void dbfBeginSyncBatch(DbfContext* ctx);
// DBF_OK, or DBF_ERR_WRITE reported for the first file that could not be
// synced (its data stays written); files that no longer exist are passed
// over. The syncs are done, or tried, either way.
int dbfEndSyncBatch(DbfContext* ctx);
// Flushes and closes the handle; the files close with the last handle. The
// first failure, a change dropped before included (dbfLostChange).
[[nodiscard]] int dbfClose(DbfTable* table);
// Gives the closed table newPath (data and memo file) the place of the
// closed table path, whose files go: through the rewrite protocol, so that a
// stop at any point leaves either the old or the new table (opening path
// finishes a replacement that was committed). The new files replace the old
// ones, which are never deleted first, and take path's spelling, also where
// the old ones were named in other case; the old production index is
// deleted. DBF_OK once the new table
// counts as written (when the last renames fail, that is reported and the next open of path
// finishes them); DBF_ERR_ARGUMENT (no name, or the same file),
// DBF_ERR_INUSE (either is open), DBF_ERR_MISSING (no newPath) or
// DBF_ERR_WRITE with the old table left as it was. Failures are reported.
[[nodiscard]] int dbfReplaceTable(DbfContext* ctx, const char* path, const char* newPath);
// Finishes a dbfReplaceTable of path by newPath that a stop may have cut
// short, once the caller knows that the replacement was meant to happen
// (several tables replaced as one): not begun (newPath is there) it runs
// whole; cut between its renames, the new files are brought to their place
// rather than dropped. DBF_OK when path is the new table (also when the
// replacement was done already); a failure as dbfReplaceTable.
[[nodiscard]] int dbfFinishReplaceTable(DbfContext* ctx, const char* path, const char* newPath);
// Puts a table whose files were made elsewhere (in memory: the bytes of
// its data file and, when it has memo fields, of its memo file) in the
// place of the closed table path, through the rewrite protocol: the new
// files are written and made durable under temporary names and replace the
// old ones only when complete; a table without memo file takes its place
// with one rename where the file system renames in one step. The old
// production index (and an old memo file the new table lacks) is deleted.
// DBF_OK once the new table counts as written; DBF_ERR_ARGUMENT (no name),
// DBF_ERR_INUSE (open) or DBF_ERR_WRITE with the old table left as it was
// and no new file left behind. Failures are reported.
int dbfInstallTable(DbfContext* ctx, const char* path, const std::vector<uint8_t>& data,
                    const std::vector<uint8_t>* memo);
// Whether the closed table path is exactly a table without memo file
// whose data file data is (the date of its last change in the header
// aside), with nothing of a stopped rewrite of it left: putting data in
// its place (dbfInstallTable) would change nothing but that date. false
// also when the table is open or its file cannot be read.
bool dbfTableHolds(DbfContext* ctx, const char* path, const std::vector<uint8_t>& data);
// Writes a table without memo file whose data file was made elsewhere (in
// memory) under path, which must not exist: at once, without the rewrite
// protocol and without making it durable. Only for a table that a run makes
// for its own use and drops again, and that a stopped run leaves to be
// dropped whole (db/runtables.h, dbRunTablesBegin). DBF_OK; DBF_ERR_ARGUMENT
// (no name), DBF_ERR_EXISTS (the table or a stopped rewrite of it is there)
// or DBF_ERR_WRITE with nothing left behind. Failures are reported.
[[nodiscard]] int dbfWriteNewTable(DbfContext* ctx, const char* path,
                                   const std::vector<uint8_t>& data);
// Writes the data file of a table without memo file, made elsewhere (in
// memory), over the file of the closed table path in place (made when the
// table has none), without the rewrite protocol and without making it
// durable; what a stopped rewrite of it left is finished or removed first,
// its production index and memo file go. Only for a run that keeps every
// table it writes so in a durable list first and writes them again from
// there when it was stopped (DbTableBatch, db/runtables.h). The file, open,
// for the caller to make durable; null (a failure reported: DBF_ERR_ARGUMENT,
// _INUSE, _WRITE) when the data could not be written, the file then
// undefined.
std::unique_ptr<DbfFile> dbfOverwriteTable(DbfContext* ctx, const char* path,
                                           std::span<const uint8_t> data);
// Deletes the files of a closed table: data, memo and production index, and
// what a stopped rewrite left of it. Files that do not exist are passed
// over. DBF_OK; DBF_ERR_INUSE (open) or DBF_ERR_WRITE (a file could not be
// deleted), reported.
int dbfDeleteTable(DbfContext* ctx, const char* path);
// Whether a file exists in the context's file system.
bool dbfExists(DbfContext* ctx, const char* path);
// Deletes one file (a table's index, a stray file) through the context's
// file system: DBF_OK, also when it does not exist; DBF_ERR_WRITE reported
// when it stays (open, no access).
int dbfRemoveFile(DbfContext* ctx, const char* path);
// Removes the records marked deleted and unused memo blocks: the table is
// written to new files that replace the old ones only when complete. Every
// handle of the file is left without a current record.
int dbfPack(DbfTable* table);
const std::string& dbfFileName(const DbfTable* table);
DbfContext* dbfTableContext(const DbfTable* table);
// Version byte of the data file (0x03, 0x83, 0x8B).
int dbfVersion(const DbfTable* table);
// The code page of the table's stored texts (437, 850 or 1252), from its
// language driver; tables created here are 850.
int dbfCodePage(const DbfTable* table);
// In place over n bytes: a stored text of the table to code page 1252, and
// a 1252 text to the table's stored form.
void dbfTextToAnsi(const DbfTable* table, char* text, size_t n);
void dbfTextFromAnsi(const DbfTable* table, char* text, size_t n);

void dbfAddObserver(DbfTable* table, DbfTableObserver* observer);
void dbfRemoveObserver(DbfTable* table, DbfTableObserver* observer);
// The order of top, bottom and skip of this handle; null: physical order.
void dbfSetOrder(DbfTable* table, DbfOrder* order);

// --- positioning ---------------------------------------------------------
// A write of the current record that was changed happens before every move;
// when it fails, the change is dropped, the move is not made and the failure
// is returned, and the handle keeps it (dbfLostChange).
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
[[nodiscard]] int dbfAppendStart(DbfTable* table, bool useMemoEntries);
// Appends the new record (after dbfAppendStart; without it, a copy of the
// current record without memos) and makes it current. Appends form a batch:
// the records are buffered and written one after the other, and the count
// in the header once, when the batch ends (dbfFlush, dbfClose, any other
// write of the context, or a full buffer for the records). Every handle of
// the context sees them at once; a stop of the program before the end of
// the batch leaves whole records under a fitting count, the records of the
// last flush at least.
[[nodiscard]] int dbfAppend(DbfTable* table);
[[nodiscard]] int dbfAppendBlank(DbfTable* table);
// Appends n records in one write: record i (0-based) starts blank and fill
// sets its fields. The count in the header is written once and the indexes
// take each record. A fill that answers false appends nothing; tables with
// memo fields append record by record and stop there.
using DbfRecordFill = bool (*)(DbfTable* table, int32_t record, void* context);
[[nodiscard]] int dbfAppendRecords(DbfTable* table, int32_t n, DbfRecordFill fill, void* context);
// Writes the appends still held in the context's batch, with the record
// count; a failure drops them (reported) and answers the error. The table
// layer settles before it tells a caller that records were appended.
[[nodiscard]] int dbfSettleAppends(DbfTable* table);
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

// --- expressions ---------------------------------------------------------
// A compiled expression over the fields of one table (see the top of this
// file), evaluated on the table's current record, changes not yet written
// included.
struct DbfExpr;
// Null when malformed (DBF_ERR_EXPR reported).
DbfExpr* dbfExprParse(DbfTable* table, const char* text);
void dbfExprFree(DbfExpr* expr);
// 'C' text, 'N' number, 'L' logical.
char dbfExprType(const DbfExpr* expr);
// Text: as evaluated (stored bytes, code page 850). Number: its digits
// (e.g. "-12.5"). Logical: "T" or "F".
std::string dbfExprStr(DbfExpr* expr);
double dbfExprDouble(DbfExpr* expr); // numbers; 0 for other types
bool dbfExprTrue(DbfExpr* expr);     // logical; false for other types

// --- index tags ----------------------------------------------------------
// A tag: name (stored upper case, at most 10 characters; letters, digits,
// "_"), key expression (text or number, key at most 240 bytes), optional
// filter (logical; records for which it is false are not in the tag).
// A text key orders byte by byte with blank padding, a number key by value;
// ascending, or with descending the other way round; equal keys in record
// order. Duplicates are allowed; a unique tag holds only the first record
// (the lowest number) of each key among those that pass its filter, and
// when that one changes its key, leaves the filter or goes in a pack, the
// next of its key takes its place: the tag is always what building it anew
// would give. Deleted records are in the tags.
struct DbfTagDef {
    std::string name;
    std::string expression;
    std::string filter; // empty: every record
    bool descending = false;
    bool unique = false;
};

struct DbfIndex; // one index file with its tags
struct DbfTag;

// Creates the table as dbfCreate does, with a production index of these
// tags (base name ".mdx"). Null when either fails; when only the index
// fails, the table's files stay created. Tag definitions are checked first.
DbfTable* dbfCreate(DbfContext* ctx, const char* path, std::span<const DbfFieldDef> fields,
                    std::span<const DbfTagDef> tags);
// Opens an index of the table: path null for the production index (the
// table's name with ".mdx"), else the index file's name (".mdx" added when
// it has no extension). Its tags are built from the records. An index that
// is already open on the file is shared: each open needs its close. Null
// when DBF_ERR_MISSING, _OPEN, _CORRUPT (damaged file, or tags that do not
// suit the table; these three reported only while errOpen is on, as an
// index can be built again), _READ.
// dbfOpen opens the production index itself while autoOpen is on and the
// file exists (a damaged one is reported and the table opens without).
DbfIndex* dbfIndexOpen(DbfTable* table, const char* path);
// Writes a new index file with these tags (through a new file that replaces
// an existing one when complete) and opens it. Names that are equal once
// cut to 10 characters are all kept (dbfTag finds the first). Null on
// DBF_ERR_ARGUMENT (no tags, more than 47, bad names), DBF_ERR_EXPR (a bad
// expression: names the tag), DBF_ERR_EXISTS (safety on and the file
// exists), DBF_ERR_INUSE (an index of that name is open), DBF_ERR_WRITE.
DbfIndex* dbfIndexCreate(DbfTable* table, const char* path, std::span<const DbfTagDef> tags);
// Closes one open of the index; with the last one its tags go away, and
// handles that had one of them selected return to record order. Relations
// that use its tags must be freed first. The file stays.
[[nodiscard]] int dbfIndexClose(DbfIndex* index);
// Closes the index (every open of it) and deletes its file: DBF_OK or
// DBF_ERR_WRITE.
int dbfIndexDelete(DbfIndex* index);
const std::string& dbfIndexFileName(const DbfIndex* index);
std::vector<DbfTag*> dbfIndexTags(const DbfIndex* index);
// The index that holds tag.
const DbfIndex* dbfTagIndex(const DbfTag* tag);

// The tag of that name among the open indexes of the table's file (names
// compare without case, cut to 10 characters); null when there is none
// (DBF_ERR_TAG, reported while errTagName is on).
DbfTag* dbfTag(DbfTable* table, const char* name);
// Sets the order of top, bottom and skip of this handle: the tag's order,
// or record order for null. DBF_OK, or DBF_ERR_TAG when the tag belongs to
// another file. Positioning in tag order costs O(log n).
int dbfTagSelect(DbfTable* table, DbfTag* tag);
DbfTag* dbfTagSelected(const DbfTable* table); // null: record order
const char* dbfTagName(const DbfTag* tag);
const std::string& dbfTagExpression(const DbfTag* tag);
const std::string& dbfTagFilter(const DbfTag* tag);
char dbfTagType(const DbfTag* tag); // 'C' or 'N'
bool dbfTagDescending(const DbfTag* tag);
bool dbfTagUnique(const DbfTag* tag);
// Number of records in the tag (those that pass its filter).
int32_t dbfTagCount(DbfTag* tag);

// Positions on the first record, in the selected tag's order, whose key
// matches: a text key whose first key.size() bytes equal key (a shorter key
// finds every key that begins with it; blanks beyond the tag's key length
// match its end); for a number tag key is a number text. DBF_OK found;
// DBF_AFTER not found, on the next record in tag order; DBF_EOF not found
// and none after (the table is at its end). DBF_ERR_TAG without a selected
// tag, DBF_ERR_ARGUMENT for a number tag and a text that is no number.
int dbfSeek(DbfTable* table, std::string_view key);
int dbfSeekDouble(DbfTable* table, double key);

// --- queries and relations ------------------------------------------------
// A relation is a tree of tables: the master, and slaves each found from
// its parent through a master expression (over the parent's fields) looked
// up in a tag of the slave, any number of levels deep. A query is a
// relation without slaves. Walking it moves the tables' own handles to one
// composite row at a time; the caller reads their fields as usual.
//
// Composite rows: the master's records in the master handle's order (its
// selected tag, else record order); for each, the rows of its first slave,
// within each the rows of the next slave, and so on (depth first). A slave
// of type DBF_RELATE_SCAN gives one row per matching record, in its tag's
// order; DBF_RELATE_EXACT only the first match. Without a match, and below
// a slave without one, the slave's handle is on a blank record at its end
// (dbfEof), so that the master row is still seen. Keys match as in dbfSeek
// (a text master expression against a text tag, a number against a number
// tag). The filter drops composite rows; the sort orders them (stable). Deleted
// records take part.
//
// A filter that bounds a field of the master for which an open index has a
// tag (ascending, neither unique nor filtered, its key that field alone):
// field = constant, <, <=, >, >= (== for texts), or such terms of one field
// joined by .OR., in its .AND. chain, is answered through the tag, as a
// query planner would: only the records in the tag's span are read, and the
// rows are those of a walk over every record, in the same order. So is a
// bound of a text field that begins a tag's key (a constant no longer than
// the field), and an equality of a number field whose STR, with whole
// constants added or subtracted, begins one ("STR(10000+MelVwVer)+...").
// At the first use of the table in a context the span is read from the
// keys the index file keeps.
//
// The rows are found at top (and bottom) and stay as they are until the
// next top: writes while walking change no row. After a pack of one of the
// tables, a skip fails with DBF_ERR_ARGUMENT until the next top.
struct DbfRelation;

enum : int {
    DBF_RELATE_EXACT = 108, // the first matching slave record only
    DBF_RELATE_SCAN = 109,  // every matching slave record, one row each (default)
};

// A relation with master as its master (a query over that table).
DbfRelation* dbfRelationInit(DbfTable* master);
// Adds slave below parent (any node of a relation): each parent row finds
// the slave records whose key in slaveTag matches masterExpr. Null on
// DBF_ERR_EXPR (malformed, or its type does not suit the tag), DBF_ERR_TAG
// (the tag is not one of the slave's), DBF_ERR_ARGUMENT.
DbfRelation* dbfRelationCreateSlave(DbfRelation* parent, DbfTable* slave, const char* masterExpr,
                                    DbfTag* slaveTag);
// DBF_RELATE_EXACT or DBF_RELATE_SCAN for a slave; the master ignores its
// type. DBF_OK, or DBF_ERR_ARGUMENT for another type.
int dbfRelationType(DbfRelation* relation, int type);
// Filter (logical) and sort expression of the relation that node belongs to;
// null or empty text removes them. Field names are looked up in the master,
// then in the slaves in the order they were added. The sort is one
// expression or a comma list ("StartPer,StartWki"), each term a text or a
// number; or the name of a tag of the master (a name that is a tag of one
// of its open indexes is taken as the tag): the master's records are then
// walked in that tag's order, with its filter, descending and unique
// options, whatever order the master handle has. A tag that is no longer
// open at the next top gives DBF_ERR_TAG there. DBF_OK, or DBF_ERR_EXPR
// (the relation keeps its former one).
int dbfRelationQuerySet(DbfRelation* relation, const char* filter);
int dbfRelationSortSet(DbfRelation* relation, const char* sort);
// Find the composite rows and move to the first (top) or the last (bottom)
// one: DBF_OK, DBF_EOF when there is none (every table at its end), or a
// failure.
int dbfRelationTop(DbfRelation* relation);
int dbfRelationBottom(DbfRelation* relation);
// n rows forward or backward: DBF_OK; DBF_EOF past the last (every table at
// its end); DBF_BOF before the first (on the first row). Without a top
// first, the rows are found and the skip starts before the first row.
int dbfRelationSkip(DbfRelation* relation, int32_t n);
// Number of composite rows (found now when there was no top yet), or a
// negative failure.
int32_t dbfRelationCount(DbfRelation* relation);
// Frees the whole relation that relation belongs to (its tables stay open).
void dbfRelationFree(DbfRelation* relation);
