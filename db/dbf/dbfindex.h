// Index tags of the DBF engine, inside the engine: the tag with its keys and
// its sorted entries, and the index (one ".mdx" file) that owns the tags.
// dbf.h describes what callers see; the relations (dbfrelate.cpp) look keys
// up through the tag's members here.
//
// A tag keeps the key of every record (keyLen bytes each, in record order)
// and the records that pass its filter sorted by (key, record number) in
// blocks of at most 2 x kBlock record numbers. Keys compare with memcmp
// (dbfexpr.h), so texts order byte by byte with blank padding and numbers by
// value; a descending tag turns the key order round (equal keys stay in
// record order). Finding a record's place is a binary search over the blocks
// and within one: O(log n). A cursor remembers the last place handed out, so
// that a walk in tag order costs O(1) per step.
//
// A unique tag keeps every entry as well, but shows only the first of each
// run of equal keys (the lowest record number): walks and seeks pass over
// the rest with one binary search, and when the first one goes, the next
// one of its key takes its place, as a rebuild would give.
#pragma once

#include "db/dbf/dbfexpr.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct DbfTag : DbfOrder {
    // A place among the entries: block and offset in it.
    struct Place {
        size_t block = 0;
        size_t off = 0;
    };

    DbfIndex* index = nullptr;
    DbfFileSet* set = nullptr;
    char name[11] = {};
    std::string expression;
    std::string filter;
    DbfProgram key;
    DbfProgram cond; // compiled filter; terms() == 0 without
    DbfType type = DbfType::Char;
    int keyLen = 0;
    bool descending = false;
    bool unique = false;
    std::vector<char> keys;       // keyLen bytes per record, record 1 first
    std::vector<uint8_t> present; // 1: the record passes the filter
    std::vector<std::vector<int32_t>> blocks;
    size_t count = 0;    // entries
    size_t distinct = 0; // runs of equal keys among the entries
    bool stale = true;   // to be built before the next use
    uint64_t version = 0;
    int32_t cursorRec = 0;
    uint64_t cursorVersion = ~uint64_t{0};
    Place cursor;

    // Builds the tag from the records when it is stale: DBF_OK or the
    // reported failure (the tag then stays stale).
    int fresh();
    // Follows a written record (appended when recNo is past the keys).
    void recordWritten(int32_t recNo, const char* bytes);

    // The first entry whose key is not below search: texts compared as
    // dbfCompareToRight (search as the right operand), numbers as keys.
    // end() when none.
    Place lowerBound(const char* search, size_t len) const;
    // The first entry whose key is above search in that sense.
    Place upperBound(const char* search, size_t len) const;
    // The number of entries before p (count at the end), and the place of
    // entry i (0-based; the end for count).
    size_t indexOf(Place p) const;
    Place placeAt(size_t i) const;
    // Whether the entry at place matches search exactly in that sense.
    bool matches(Place p, const char* search, size_t len) const;
    bool atEnd(Place p) const { return p.block >= blocks.size(); }
    int32_t at(Place p) const { return blocks[p.block][p.off]; }
    Place advance(Place p) const;
    // The next entry shown after p: the next one, or in a unique tag the
    // first entry of the next key.
    Place step(Place p) const;
    // Entries shown: count, or distinct in a unique tag.
    size_t shown() const { return unique ? distinct : count; }

    int32_t dbfOrderFirst(DbfTable* table) override;
    int32_t dbfOrderLast(DbfTable* table) override;
    int32_t dbfOrderNext(DbfTable* table, int32_t recNo) override;
    int32_t dbfOrderPrev(DbfTable* table, int32_t recNo) override;

    const char* keyOf(int32_t recNo) const
    {
        return keys.data() + static_cast<size_t>(recNo - 1) * static_cast<size_t>(keyLen);
    }

    // Makes the entries of the records in sorted (in tag order).
    void buildBlocks(std::vector<int32_t>& sorted);
    // The record at place p, remembered as the cursor.
    int32_t handOut(Place p);

    // A key (keyLen bytes) against search in the sense of lowerBound: <0
    // when it comes before search in tag order, 0 when it matches.
    int compareSearchKey(const char* key, const char* search, size_t len) const;

  private:
    int compareSearch(int32_t recNo, const char* search, size_t len) const;
    // The keys of two records in tag order: <0, 0 or >0.
    int compareKeys(int32_t a, int32_t b) const;
    bool less(int32_t a, int32_t b) const;
    // The first entry whose key is not before key (a record's key bytes) in
    // tag order; with after, the first whose key comes after it.
    Place boundKey(const char* key, bool after) const;
    // The entry before p; false at the first.
    bool before(Place p, Place* out) const;
    // Whether an entry next to p (not p itself) has the key of p.
    bool keyRepeats(Place p) const;
    // The first entry not less than (key of recNo, recNo).
    Place lowerBoundRec(int32_t recNo) const;
    void insert(int32_t recNo);
    void erase(int32_t recNo);
    // The place of recNo, or of the first entry after it when it is absent;
    // found says which.
    Place locate(int32_t recNo, bool* found);
};

// The tag of that name among the open indexes of set (as dbfTag finds it),
// or null; nothing is reported.
DbfTag* dbfFindTag(const DbfFileSet* set, std::string_view name);

// The keys kept in an index file while its tags have not taken them: the
// head of the kept section was sound and the data file as it was when they
// were written. A seek of a stale tag, and a query that reads a span of
// its entries, answer from the tag's pages (DbfTagEntries); any other use
// of a tag takes its keys (loadBuilt), a write those of every tag, or the
// tags are built.
struct DbfKeptKeys {
    // One tag's part of the section (offsets in the file).
    struct Part {
        uint32_t count = 0;       // entries
        uint32_t keysSum = 0;     // checksum of the keys and filter flags
        uint32_t dirSum = 0;      // checksum of the directory
        uint64_t keysAt = 0;      // the keys in record order, then the flags
        uint64_t pagesAt = 0;     // the entries in tag order
        uint64_t dirAt = 0;       // the directory of the pages
        std::vector<uint8_t> dir; // read and checked on the first seek
        bool taken = false;       // the tag holds these keys (loadBuilt)
    };
    uint32_t records = 0; // n, as the section holds it
    std::string identity; // of the data file they were written for
    uint64_t end = 0;     // the end of the section (the file's size)
    std::vector<Part> parts;
    size_t seeks = 0; // pages read of them so far
};

// The entries of one tag in tag order, for a seek or a query that reads a
// span of them: the tag's own entries once it is built; while it is still
// to be taken from the keys its index file keeps (and they are worth
// reading so), the directory and the pages of those keys that the answers
// need, each checked, and every entry handed out by records() against its
// record. A check that fails drops the kept keys: failed() then says that
// the answers given so far do not hold (the tags are built from the records
// at their next use).
class DbfTagEntries {
  public:
    explicit DbfTagEntries(DbfTag& tag);
    ~DbfTagEntries();
    // From the kept pages when they can answer, else the tag built (or
    // its kept keys taken whole): DBF_OK or the failure of building it.
    // With whole, the entries found must be all there are: the pages
    // answer only while the data file is still the one they were written
    // for (a seek checks the one record it finds instead).
    int open(bool whole = true);
    bool fromPages() const { return part_ != kNoPart; }
    size_t count() const { return count_; }
    // The index (0-based) of the entry that DbfTag::lowerBound and
    // upperBound find.
    size_t lowerBound(const char* search, size_t len);
    size_t upperBound(const char* search, size_t len);
    // The record of entry i (< count()) and its key (keyLen bytes, valid
    // while this lives); 0 on a failure.
    int32_t record(size_t i, const char** key);
    // Appends the records of the entries [lo, hi) in tag order.
    void records(size_t lo, size_t hi, std::vector<int32_t>* out);
    bool failed() const { return failed_; }

  private:
    static constexpr size_t kNoPart = ~size_t{0};
    // The tag's part of the kept keys; null (failed) when they went.
    DbfKeptKeys::Part* part();
    // Page p of the tag's entries, read and checked once; null on failure.
    const uint8_t* page(size_t p);
    size_t bound(const char* search, size_t len, bool after);
    void fail();

    DbfTag& tag_;
    size_t part_ = kNoPart; // kNoPart: the tag's own entries
    size_t count_ = 0;
    std::unique_ptr<DbfFile> file_;
    std::map<size_t, std::vector<uint8_t>> pages_;
    bool failed_ = false;
};

struct DbfIndex : DbfTableObserver {
    DbfFileSet* set = nullptr;
    std::string path; // as the caller named it, with extension
    std::string key;  // identity among the indexes of the file
    int opens = 1;
    std::vector<std::unique_ptr<DbfTag>> tags;
    // Where the index file's built keys begin (after the tag entries; 0:
    // none), and whether they are what the tags hold now (read from there,
    // or written there when the index closed last).
    uint64_t builtAt = 0;
    bool builtSaved = false;
    // The kept keys that the stale tags may still take (null: none).
    std::unique_ptr<DbfKeptKeys> kept;
    bool deleting = false; // the file goes: nothing is written into it

    int dbfRecordWritten(DbfTable* table, int32_t recNo, const char* oldRecord,
                         const char* newRecord) override;
    int dbfTableRewritten(DbfTable* table) override;
    void dbfTableClosing(DbfTable* table) override;
};

// The checksum that guards the keys kept in an index file.
uint32_t keysChecksum(const uint8_t* p, size_t n);
