// Inner structures of the DBF engine, shared by its source files and by the
// index layer that builds on it. Callers outside the engine use dbf.h.
//
// A DbfFileSet is one open data file (and memo file) with its header and
// layout; every DbfTable handle opened on the same file shares it and has its
// own position, record buffer and field handles. The context owns both.
#pragma once

#include "db/dbf/dbf.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

enum class DbfMemoStyle { None, Db3, Db4 };

// One page of the data file's read cache: kDbfPageSize bytes from its page
// number x kDbfPageSize, len of them present (fewer at the end of the file).
constexpr size_t kDbfPageSize = 65536;
struct DbfPage {
    size_t len = 0;
    char bytes[kDbfPageSize];
};

struct DbfIndex;
struct DbfTag;
struct DbfIndexDeleter {
    void operator()(DbfIndex* index) const;
};
struct DbfTagDeleter {
    void operator()(DbfTag* tag) const;
};
constexpr size_t kDbfBuiltTagsKept = 16;

struct DbfFieldLayout {
    char name[11] = {}; // as stored, NUL-terminated
    char type = 'C';
    int len = 0;
    int dec = 0;
    int offset = 0; // in the record, after the deletion flag
};

// The layout of a data file as its header describes it.
struct DbfLayout {
    int version = 0x03;
    int languageDriver = 0x02;
    int codePage = 850; // of the texts, from the language driver (dbfDriverCodePage)
    int headerLen = 0;
    int recordLen = 0;
    int32_t count = 0;
    std::vector<DbfFieldLayout> fields;
    bool hasMemo() const;
};

struct DbfFileSet {
    DbfContext* ctx = nullptr;
    std::string path;     // data file as opened
    std::string memoPath; // memo file (used when the layout has memo fields)
    std::string base;     // path without extension: names the rewrite's files
    std::string key;      // identity among the open sets of the context
    bool readOnly = false;
    bool broken = false; // files lost after a failed rewrite: every call fails
    std::unique_ptr<DbfFile> data;
    std::unique_ptr<DbfFile> memo;
    DbfLayout layout;
    DbfMemoStyle memoStyle = DbfMemoStyle::None;
    uint32_t blockSize = 512;
    bool headerDirty = false; // date of the last change still to write
    bool unsynced = false;    // written since the files were last made durable
    // Pages of the data file read so far (null: not read), kept current by
    // every write through dbfDataWrite; reads of records are served from them.
    std::vector<std::unique_ptr<DbfPage>> pages;
    size_t pagesLoaded = 0;
    // Counts the rewrites (pack): record numbers taken before one are stale.
    uint32_t rewrites = 0;
    // A batch of appends (dbfAppendToBatch): storedCount is the number of
    // records the file held when it began; the records after it are in the
    // file past the header's count, and the last appended.size() / record
    // length of them only in appended, until the buffer fills or the batch
    // ends (dbfSettle). Reads and writes of those records are served from
    // the buffer (dbfDataRead, dbfDataWrite, dbfRecordView).
    std::vector<char> appended;
    int32_t storedCount = 0;
    // The open indexes of the file (dbfindex.cpp); each is also an observer.
    std::vector<std::unique_ptr<DbfIndex, DbfIndexDeleter>> indexes;
    std::vector<DbfTableObserver*> observers;
    std::vector<DbfTable*> handles;
};

struct DbfField {
    DbfTable* table = nullptr;
    int index = 0; // 0-based into the layout
    // Memo of the current record: loaded on demand, or assigned and waiting
    // for the record write.
    bool memoLoaded = false;
    bool memoPending = false;
    std::string memo;
};

struct DbfTable {
    DbfContext* ctx = nullptr;
    DbfFileSet* set = nullptr;
    std::vector<char> rec;
    int32_t recNo = 0;
    bool eof = false;
    bool bof = false;
    bool changed = false;
    bool appending = false;
    // The failure of a change of this handle that was dropped (a record
    // write before a move, a batch of appends): answered by every later
    // flush and the close. DBF_OK when none.
    int lost = DBF_OK;
    std::vector<DbfField> fields; // never resized after the open
    DbfOrder* order = nullptr;
    DbfTag* tag = nullptr; // the selected tag (order is then the tag)
};

// What the tags of one index had built when it closed (dbfindex.cpp): kept
// by the context so that opening the table again, while its data file is
// unchanged, needs no rebuild.
struct DbfBuiltTags {
    std::string setKey;               // the data file
    std::string indexKey;             // the index file
    std::vector<uint8_t> definitions; // the tag entries, as the index file holds them
    std::string stamp;                // DbfFile::changeStamp of the data file
    bool saved = false;               // the index file holds these keys
    std::vector<std::unique_ptr<DbfTag, DbfTagDeleter>> tags;
};

// The bytes of a data file as dbfTableHolds last read them, with the file's
// settled time and size then (DbfVfs::settledStamp).
struct DbfHeldBytes {
    uint64_t writeTime = 0;
    uint64_t size = 0;
    std::vector<uint8_t> bytes;
};
constexpr size_t kDbfHeldTablesKept = 128;

struct DbfContext {
    DbfVfs* vfs = nullptr;
    // The one file with a batch of appends open, or null. Any other write of
    // the context ends it first, so the files take the writes in the order
    // the program made them: a stop at any moment leaves what the engine
    // without buffering would have left a little earlier.
    DbfFileSet* appending = nullptr;
    // Most recent last; at most kDbfBuiltTagsKept.
    std::vector<DbfBuiltTags> builtTags;
    // By data file (dbfSetKey); at most kDbfHeldTablesKept.
    std::map<std::string, DbfHeldBytes> heldTables;
    DbfSettings settings;
    DbfErrorSink* sink = nullptr;
    DbfError last;
    std::vector<std::unique_ptr<DbfFileSet>> sets;
    std::vector<std::unique_ptr<DbfTable>> tables;
    // The last bad number reported, so that a loop over one record does not
    // repeat the same report.
    const DbfFileSet* badNumberSet = nullptr;
    int32_t badNumberRec = 0;
    int badNumberField = -1;
    // Open sync batches (dbfBeginSyncBatch) and the files whose sync waits
    // for the end of the outermost one.
    int syncBatches = 0;
    std::vector<std::string> pendingSyncs;
};

// --- dbfcore.cpp ---
// Records the failure as the last error, hands it to the sink, returns code.
int dbfFail(DbfContext* ctx, int code, const std::string& file, int32_t record, std::string detail);
// Records it as the last error only.
int dbfFailQuiet(DbfContext* ctx, int code, const std::string& file, std::string detail);
// Data, memo and base names of a path given with or without extension.
void dbfSplitPath(const char* path, std::string* data, std::string* memo, std::string* base);
std::string dbfSetKey(const std::string& dataPath);
DbfFileSet* dbfFindSet(DbfContext* ctx, const std::string& key);
DbfTable* dbfNewHandle(DbfContext* ctx, DbfFileSet* set);
// Removes a handle (and its set after the last one) from the context.
void dbfDropHandle(DbfTable* table);
// Little-endian access.
uint32_t dbfGet32(const uint8_t* p);
uint16_t dbfGet16(const uint8_t* p);
void dbfPut32(uint8_t* p, uint32_t v);
void dbfPut16(uint8_t* p, uint16_t v);
// Without leading and trailing blanks and NULs.
std::string_view dbfTrimBlanks(std::string_view s);
// Today as the header's three date bytes.
void dbfToday(uint8_t out[3]);

// Reads and writes of the data file through the set's read cache.
bool dbfDataRead(DbfFileSet* set, uint64_t offset, void* buf, size_t n, size_t* got);
bool dbfDataWrite(DbfFileSet* set, uint64_t offset, const void* buf, size_t n);
// Forgets every cached page (files reopened).
void dbfCacheReset(DbfFileSet* set);
// Appends n records (record length bytes each) to the set's batch of
// appends, beginning one (and ending another file's) when needed; a full
// buffer is written at the end of the file, after the records before it,
// without the count. DBF_OK, or the reported DBF_ERR_WRITE: the whole batch
// is then dropped (the records as before it, handles on its records
// unpositioned).
int dbfAppendToBatch(DbfFileSet* set, const char* bytes, int32_t n);
// Ends the context's batch of appends: the buffered records, the end mark
// and the count with today's date. DBF_OK, or the reported DBF_ERR_WRITE
// with the batch dropped as above. The failure is reported through the
// context's sink, so a caller that goes on with another operation leaves
// the result to that report.
int dbfSettle(DbfContext* ctx);
// The bytes of record recNo (1..count): a pointer into the cache, or into
// scratch (record length bytes) when the record spans two pages. Null when
// it cannot be read; the failure is reported naming the record.
const char* dbfRecordView(DbfFileSet* set, int32_t recNo, char* scratch);

// --- dbftable.cpp ---
// Reads and checks the header of data; DBF_OK or a reported failure.
int dbfReadLayout(DbfContext* ctx, DbfFile& data, const std::string& path, DbfLayout* out);
// The header bytes of a layout (header length bytes, with the 0x0D).
std::vector<uint8_t> dbfBuildHeader(const DbfLayout& layout);
// Writes the count and today's date into the header.
int dbfWriteCount(DbfFileSet* set);
// A usable handle: DBF_OK, or DBF_ERR_CLOSED reported.
int dbfCheckUsable(const DbfTable* table);
// Builds a layout from a field list; empty text when the list is sound,
// else what is wrong with it.
std::string dbfLayoutFromDefs(std::span<const DbfFieldDef> defs, DbfLayout* out);

// The code page that a language driver byte names for the texts: 437, 850
// or 1252. No driver (0) and drivers of code pages the program cannot show
// read as 850, the meet tables' own.
int dbfDriverCodePage(int languageDriver);

// --- dbfrecord.cpp ---
// Writes the current record when it was changed (memos first).
int dbfFlushRecord(DbfTable* table);
// Drops the change and the memo state of the current record, which could
// not be written for failure, and remembers the loss (DbfTable::lost).
// Returns failure.
int dbfLoseChange(DbfTable* table, int failure);
// Reads record recNo into the buffer and makes it current.
int dbfLoadRecord(DbfTable* table, int32_t recNo);
// Blank buffer, no current record.
void dbfUnposition(DbfTable* table);
// Blank buffer at the end of the table (record number count + 1).
void dbfSetEof(DbfTable* table);
// A record that may be changed (table usable and writable, current or
// appended record): DBF_OK or the failure.
int dbfCheckChange(DbfTable* table);
// Parses a stored number; false when it is not one (blank is 0).
bool dbfParseNumber(std::string_view text, double* value, int64_t* whole);

// --- dbfmemo.cpp ---
// Opens and checks the memo file of a set whose layout has memo fields.
int dbfMemoOpen(DbfFileSet* set, DbfOpenMode mode);
// The header block of a new memo file.
std::vector<uint8_t> dbfMemoHeader(DbfMemoStyle style, uint32_t blockSize, const std::string& base);
// The memo starting at block (from record recNo, for the error text).
int dbfMemoRead(DbfFileSet* set, uint32_t block, int32_t recNo, std::string* out);
// Writes text as a new memo at the end of memo; *block receives its block.
// The header's next free block is updated; the file is not flushed.
int dbfMemoAppend(DbfContext* ctx, DbfFile& memo, const std::string& memoPath, DbfMemoStyle style,
                  uint32_t blockSize, std::string_view text, uint32_t* block);
// Block number stored in a memo field's bytes: false when they are not one.
bool dbfMemoBlockOf(std::string_view stored, uint32_t* block);
void dbfMemoBlockText(uint32_t block, char out[10]);
// The report on a memo field whose bytes are no block number.
std::string dbfBadBlockText(const char* field, std::string_view stored);

// --- dbfindex.cpp ---
// Opens the production index of a table that was just opened, when its
// file exists (autoOpen).
void dbfOpenProductionIndex(DbfTable* table);
// Has every tag of the file built anew from the records before its next use
// (after a write that failed and may have left part of a record).
void dbfIndexesStale(DbfFileSet* set);
