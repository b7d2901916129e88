// Keys of built tags kept in the index file for the next context: a table
// opened in a new context takes them instead of building its tags, while
// its data file is unchanged, and a seek answers from one page of them; a
// data file changed behind the engine's back, and keys that are damaged,
// are passed over and the tags built anew, with no report. In each case
// every tag seeks and walks as building it would give.
#include "db/dbf/dbf.h"
#include "db/dbf/dbffaultvfs.h"
#include "db/dbf/dbfindex.h"
#include "tests/db/dbf_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const kPath = "D:\\meet\\wkmeld";
const char* const kIndex = "D:\\meet\\wkmeld.mdx";
constexpr int kRecords = 20000;
constexpr size_t kRecordBytes = size_t{kRecords} * 35;

size_t get16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<size_t>(b[at] | b[at + 1] << 8);
}

uint32_t get32(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Where the kept keys begin in the index file: after the header (20 bytes)
// and the tag entries.
size_t keptAt(const std::vector<uint8_t>& b)
{
    return 20 + get32(b, 12);
}

// The places of the kept keys in an index file (the layout in dbfindex.cpp).
struct Kept {
    struct Part {
        size_t width = 0, count = 0, keys = 0, pages = 0, dir = 0, pageCount = 0;
    };
    static constexpr size_t kPage = 256; // entries in a page
    size_t at = 0, n = 0, rows = 0, head = 0;
    std::vector<Part> parts;
};

Kept keptOf(const std::vector<uint8_t>& b)
{
    Kept k;
    std::vector<size_t> widths;
    for (size_t t = 0, pos = 20; t < get16(b, 8); ++t) {
        widths.push_back(get16(b, pos + 12));
        pos += 20 + get16(b, pos + 14) + get16(b, pos + 16);
    }
    k.at = keptAt(b);
    k.n = get32(b, k.at + 8);
    k.rows = k.at + 14 + get16(b, k.at + 12);
    k.head = k.rows + 12 * widths.size() - k.at;
    size_t pos = k.at + k.head;
    for (size_t t = 0; t < widths.size(); ++t) {
        Kept::Part q;
        q.width = widths[t];
        q.count = get32(b, k.rows + 12 * t);
        q.keys = pos;
        q.pages = q.keys + k.n * (q.width + 1);
        q.dir = q.pages + q.count * (q.width + 4);
        q.pageCount = (q.count + Kept::kPage - 1) / Kept::kPage;
        pos = q.dir + q.pageCount * (q.width + 8);
        k.parts.push_back(q);
    }
    return k;
}

// Makes every checksum of the kept keys at the places k fit their content
// again, so that only the checks of the content can find a damage.
void seal(std::vector<uint8_t>& b, const Kept& k)
{
    for (size_t t = 0; t < k.parts.size(); ++t) {
        const Kept::Part& q = k.parts[t];
        const size_t entry = q.width + 4;
        put32(b, k.rows + 12 * t + 4, keysChecksum(&b[q.keys], k.n * (q.width + 1)));
        for (size_t p = 0; p < q.pageCount; ++p) {
            const size_t entries = std::min(Kept::kPage, q.count - p * Kept::kPage);
            put32(b, q.dir + p * (entry + 4) + entry,
                  keysChecksum(&b[q.pages + p * Kept::kPage * entry], entries * entry));
        }
        put32(b, k.rows + 12 * t + 8, keysChecksum(&b[q.dir], q.pageCount * (entry + 4)));
    }
    put32(b, k.at + 4, keysChecksum(&b[k.at + 8], k.head - 8));
}

// Counts the bytes read from each file; with stampPad, the change stamps
// of the files are that much longer.
class CountingVfs : public DbfVfs {
  public:
    explicit CountingVfs(DbfVfs& inner, size_t stampPad = 0) : inner_(inner), pad_(stampPad) {}

    // The bytes read from files whose names end in ext, since the last call.
    size_t bytesRead(const std::string& ext)
    {
        size_t sum = 0;
        for (auto& [path, bytes] : read_)
            if (path.size() >= ext.size() &&
                path.compare(path.size() - ext.size(), ext.size(), ext) == 0) {
                sum += bytes;
                bytes = 0;
            }
        return sum;
    }

    std::unique_ptr<DbfFile> open(const char* path, DbfOpenMode mode) override
    {
        std::unique_ptr<DbfFile> inner = inner_.open(path, mode);
        if (!inner)
            return nullptr;
        std::string key = path;
        std::transform(key.begin(), key.end(), key.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
        return std::make_unique<File>(read_[key], pad_, std::move(inner));
    }
    bool exists(const char* path) override { return inner_.exists(path); }
    bool rename(const char* from, const char* to) override { return inner_.rename(from, to); }
    bool replacesAtomically(const char* target) override
    {
        return inner_.replacesAtomically(target);
    }
    bool remove(const char* path) override { return inner_.remove(path); }

  private:
    class File : public DbfFile {
      public:
        File(size_t& count, size_t pad, std::unique_ptr<DbfFile> inner)
            : count_(count), pad_(pad), inner_(std::move(inner))
        {
        }
        bool read(uint64_t offset, void* buf, size_t n, size_t* got) override
        {
            const bool ok = inner_->read(offset, buf, n, got);
            count_ += *got;
            return ok;
        }
        bool write(uint64_t offset, const void* buf, size_t n) override
        {
            return inner_->write(offset, buf, n);
        }
        bool truncate(uint64_t size) override { return inner_->truncate(size); }
        bool flush() override { return inner_->flush(); }
        bool size(uint64_t* out) override { return inner_->size(out); }
        bool changeStamp(std::string* out) override
        {
            if (!inner_->changeStamp(out))
                return false;
            out->append(pad_, '~');
            return true;
        }

      private:
        size_t& count_;
        size_t pad_;
        std::unique_ptr<DbfFile> inner_;
    };

    DbfVfs& inner_;
    size_t pad_;
    std::map<std::string, size_t> read_;
};

void prepare(DbfVfs& vfs)
{
    TestContext tc(&vfs);
    const auto defs = fieldsOf({{"Nr", 'N', 8, 0}, {"Wk", 'C', 6, 0}, {"Name", 'C', 20, 0}});
    const std::vector<DbfTagDef> tags = {{"IdxNr", "Nr", ""},
                                         {"IdxWk", "Wk+STR(Nr)", "", true, false},
                                         {"IdxOne", "Wk", "", false, true},
                                         {"IdxBig", "Nr", "Nr>15000"}};
    DbfTable* t = dbfCreate(tc.ctx, kPath, defs, tags);
    ASSERT_NE(t, nullptr);
    const DbfRecordFill fill = [](DbfTable* table, int32_t i, void*) {
        return dbfAssignLong(dbfFieldJ(table, 1), (i * 7919) % 30000) == DBF_OK &&
               dbfAssign(dbfFieldJ(table, 2), std::to_string(i % 37)) == DBF_OK &&
               dbfAssign(dbfFieldJ(table, 3), "Name " + std::to_string(i)) == DBF_OK;
    };
    ASSERT_EQ(dbfAppendRecords(t, kRecords, fill, nullptr), DBF_OK);
    ASSERT_EQ(dbfGo(t, 9), DBF_OK);
    ASSERT_EQ(dbfDelete(t), DBF_OK);
    ASSERT_EQ(dbfClose(t), DBF_OK);
    EXPECT_EQ(tc.sink.all(), "");
}

const char* const kTags[] = {"IdxNr", "IdxWk", "IdxOne", "IdxBig"};

// The record numbers of every tag of t in its order.
std::vector<std::vector<int32_t>> ordersOf(DbfTable* t)
{
    std::vector<std::vector<int32_t>> orders;
    for (const char* name : kTags) {
        std::vector<int32_t> recs;
        if (dbfTagSelect(t, dbfTag(t, name)) == DBF_OK)
            for (int r = dbfTop(t); r == DBF_OK; r = dbfSkip(t, 1))
                recs.push_back(dbfRecNo(t));
        orders.push_back(std::move(recs));
    }
    return orders;
}

// The record numbers of every tag in its order, in a new context.
std::vector<std::vector<int32_t>> tagOrders(DbfVfs* vfs, std::string* reported)
{
    TestContext tc(vfs);
    DbfTable* t = dbfOpen(tc.ctx, kPath);
    if (t == nullptr)
        return {};
    auto orders = ordersOf(t);
    dbfClose(t);
    *reported = tc.sink.all();
    return orders;
}

// Copies the files of from into to, the index file cut to its tag entries:
// there the tags are built.
void copyCut(const CDbfMemVfs& from, CDbfMemVfs& to)
{
    for (const std::string& name : from.names()) {
        std::vector<uint8_t> b;
        from.getFile(name, &b);
        if (name == kIndex)
            b.resize(keptAt(b));
        to.setFile(name, b);
    }
}

// The orders that building the tags gives.
std::vector<std::vector<int32_t>> builtOrders(const CDbfMemVfs& vfs)
{
    CDbfMemVfs copy;
    copyCut(vfs, copy);
    TestContext tc(&copy);
    dbfSettings(tc.ctx).saveBuiltTags = false;
    std::string reported;
    auto orders = tagOrders(&copy, &reported);
    EXPECT_EQ(reported, "");
    return orders;
}

// The bytes of the data file read by one open of the table in a new
// context and a count of a tag: the records when the tags are built.
size_t dataBytesOfAnOpen(CDbfMemVfs& vfs)
{
    CountingVfs counting(vfs);
    TestContext tc(&counting);
    dbfSettings(tc.ctx).saveBuiltTags = false;
    DbfTable* t = dbfOpen(tc.ctx, kPath);
    EXPECT_NE(t, nullptr);
    EXPECT_EQ(dbfTagCount(dbfTag(t, "IdxNr")), kRecords);
    const size_t bytes = counting.bytesRead(".dbf");
    dbfClose(t);
    return bytes;
}

TEST(DbfKeptKeys, TheNextContextTakesTheKeysWhileTheTableIsUnchanged)
{
    CDbfMemVfs vfs;
    prepare(vfs);
    std::vector<uint8_t> index;
    ASSERT_TRUE(vfs.getFile(kIndex, &index));
    ASSERT_GT(index.size(), keptAt(index) + 4);
    EXPECT_EQ(std::memcmp(&index[keptAt(index)], "TVKC", 4), 0);

    const auto want = builtOrders(vfs);
    std::string reported;
    EXPECT_EQ(tagOrders(&vfs, &reported), want);
    EXPECT_EQ(reported, "");
    // Taken, not built: the records are not read.
    CDbfMemVfs cut;
    copyCut(vfs, cut);
    EXPECT_LT(dataBytesOfAnOpen(vfs), 4096u);
    EXPECT_GE(dataBytesOfAnOpen(cut), kRecordBytes);
    // An open that only read them leaves the file as it was.
    std::vector<uint8_t> after;
    ASSERT_TRUE(vfs.getFile(kIndex, &after));
    EXPECT_EQ(after, index);
}

TEST(DbfKeptKeys, ATableChangedByAnotherProgramHasItsTagsBuiltAnew)
{
    const std::vector<std::pair<const char*, std::function<void(DbfTable*)>>> changes = {
        {"key changed",
         [](DbfTable* t) {
             ASSERT_EQ(dbfGo(t, 100), DBF_OK);
             ASSERT_EQ(dbfAssignLong(dbfFieldJ(t, 1), 29999), DBF_OK);
             ASSERT_EQ(dbfAssign(dbfFieldJ(t, 2), "0"), DBF_OK);
         }},
        {"records appended",
         [](DbfTable* t) {
             for (int i = 0; i < 3; ++i) {
                 ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
                 ASSERT_EQ(dbfAssignLong(dbfFieldJ(t, 1), 20000 + i), DBF_OK);
             }
         }},
        {"packed", [](DbfTable* t) { ASSERT_EQ(dbfPack(t), DBF_OK); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        CDbfMemVfs vfs;
        prepare(vfs);
        std::vector<uint8_t> index;
        ASSERT_TRUE(vfs.getFile(kIndex, &index));
        {
            // Another program: it knows nothing of the kept keys.
            TestContext other(&vfs);
            dbfSettings(other.ctx).autoOpen = false;
            DbfTable* t = dbfOpen(other.ctx, kPath);
            ASSERT_NE(t, nullptr);
            change(t);
            ASSERT_EQ(dbfClose(t), DBF_OK);
        }
        std::vector<uint8_t> unchanged;
        ASSERT_TRUE(vfs.getFile(kIndex, &unchanged));
        ASSERT_EQ(unchanged, index);
        const auto want = builtOrders(vfs);
        std::string reported;
        EXPECT_EQ(tagOrders(&vfs, &reported), want);
        EXPECT_EQ(reported, "");
        // The keys built anew are kept in their place.
        std::vector<uint8_t> now;
        ASSERT_TRUE(vfs.getFile(kIndex, &now));
        EXPECT_NE(now, index);
        EXPECT_EQ(tagOrders(&vfs, &reported), want);
    }
}

TEST(DbfKeptKeys, DamagedKeysArePassedOverAndBuiltAnew)
{
    // The kept keys of the index file at hand; the first tag is IdxNr
    // (8-byte keys, an entry for every record).
    Kept k;
    // Each damage; with sealed, the checksums are made to fit afterwards,
    // so that only the checks of the content can find it.
    const struct {
        const char* name;
        bool sealed;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"cut short", false, [](std::vector<uint8_t>& b) { b.resize(b.size() - 10); }},
        {"cut to its head", false, [&](std::vector<uint8_t>& b) { b.resize(k.at + 10); }},
        {"a key byte flipped", false,
         [&](std::vector<uint8_t>& b) { b[k.parts[0].keys + 77] ^= 1; }},
        {"an entry's key flipped", false,
         [&](std::vector<uint8_t>& b) { b[k.parts[0].pages + 12 * 300 + 7] ^= 1; }},
        {"a directory key flipped", false,
         [&](std::vector<uint8_t>& b) { b[k.parts[0].dir + 16 * 5 + 7] ^= 1; }},
        {"the head's checksum", false, [&](std::vector<uint8_t>& b) { b[k.at + 4] ^= 1; }},
        {"bytes added", true, [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"no magic", true, [&](std::vector<uint8_t>& b) { b[k.at] = 'X'; }},
        {"the old magic", true, [&](std::vector<uint8_t>& b) { b[k.at + 3] = 'B'; }},
        {"record count", true, [&](std::vector<uint8_t>& b) { put32(b, k.at + 8, k.n + 1); }},
        {"identity", true, [&](std::vector<uint8_t>& b) { b[k.at + 14] ^= 1; }},
        {"entries out of order", true,
         [&](std::vector<uint8_t>& b) {
             const size_t a = k.parts[0].pages + 12 * 10, z = k.parts[0].pages + 12 * 4000;
             std::swap_ranges(b.begin() + static_cast<ptrdiff_t>(a),
                              b.begin() + static_cast<ptrdiff_t>(a + 12),
                              b.begin() + static_cast<ptrdiff_t>(z));
         }},
        {"an entry twice", true,
         [&](std::vector<uint8_t>& b) {
             const size_t e = k.parts[0].pages + 12 * 20;
             std::copy_n(b.begin() + static_cast<ptrdiff_t>(e), 12,
                         b.begin() + static_cast<ptrdiff_t>(e + 12));
         }},
        {"an entry's key not the record's", true,
         [&](std::vector<uint8_t>& b) { b[k.parts[0].pages + 12 * 300 + 7] ^= 1; }},
        {"a page's first entry not in the directory", true,
         [&](std::vector<uint8_t>& b) { b[k.parts[0].dir + 16 * 5 + 8] ^= 1; }},
        {"record number out of range", true,
         [&](std::vector<uint8_t>& b) {
             put32(b, k.parts[0].pages + 12 * 30 + 8, static_cast<uint32_t>(k.n + 5));
         }},
        {"filter flag", true,
         [&](std::vector<uint8_t>& b) { b[k.parts[0].keys + 8 * k.n + 3] = 2; }},
        {"entry count", true,
         [&](std::vector<uint8_t>& b) { put32(b, k.rows, static_cast<uint32_t>(k.n - 1)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The damaged index file beside the data file it was written for.
        CDbfMemVfs vfs;
        prepare(vfs);
        std::vector<uint8_t> b;
        ASSERT_TRUE(vfs.getFile(kIndex, &b));
        k = keptOf(b);
        ASSERT_EQ(k.parts[0].count, size_t{kRecords});
        c.damage(b);
        if (c.sealed)
            seal(b, k);
        vfs.setFile(kIndex, b);
        // Built, not taken, and without a report.
        EXPECT_GE(dataBytesOfAnOpen(vfs), kRecordBytes);
        const auto want = builtOrders(vfs);
        std::string reported;
        EXPECT_EQ(tagOrders(&vfs, &reported), want);
        EXPECT_EQ(reported, "");
    }
}

// A seek: a text, or a number when text is null.
struct SeekCase {
    const char* tag;
    const char* text;
    double number;
};

// In a new context over vfs: the return code and record number of a seek,
// then of three steps on and one back; *indexBytes receives the bytes of
// the index file that the seek read.
std::vector<int> seekAndWalk(DbfVfs& vfs, const SeekCase& c, size_t* indexBytes,
                             std::string* reported, size_t stampPad = 0)
{
    CountingVfs counting(vfs, stampPad);
    TestContext tc(&counting);
    dbfSettings(tc.ctx).saveBuiltTags = false;
    std::vector<int> got;
    DbfTable* t = dbfOpen(tc.ctx, kPath);
    if (t == nullptr || dbfTagSelect(t, dbfTag(t, c.tag)) != DBF_OK)
        return got;
    (void)counting.bytesRead(".mdx");
    got.push_back(c.text ? dbfSeek(t, c.text) : dbfSeekDouble(t, c.number));
    got.push_back(dbfRecNo(t));
    *indexBytes = counting.bytesRead(".mdx");
    for (const int step : {1, 1, 1, -1}) {
        got.push_back(dbfSkip(t, step));
        got.push_back(dbfRecNo(t));
    }
    dbfClose(t);
    *reported = tc.sink.all();
    return got;
}

TEST(DbfKeptKeys, ASeekInANewContextAnswersFromOnePageAsABuiltTagWould)
{
    // Record i holds Nr (i * 7919) % 30000 (no two alike), Wk i % 37 and
    // is in IdxBig when Nr > 15000; record 100 holds 11900, record 2 15838,
    // record 5 9595. IdxWk is descending, IdxOne unique.
    const SeekCase seeks[] = {
        {"IdxNr", nullptr, 11900},
        {"IdxNr", nullptr, 7919},
        {"IdxNr", nullptr, 11900.5},
        {"IdxNr", nullptr, -5},
        {"IdxNr", nullptr, 0},
        {"IdxNr", nullptr, 30000},
        {"IdxBig", nullptr, 15838},
        {"IdxBig", nullptr, 11900},
        {"IdxBig", nullptr, 15000.5},
        {"IdxBig", nullptr, 29999.5},
        {"IdxWk", "5", 0},
        {"IdxWk", "5           9595", 0},
        {"IdxWk", "5           9596", 0},
        {"IdxWk", "36", 0},
        {"IdxWk", "37", 0},
        {"IdxWk", "0", 0},
        {"IdxWk", "/", 0},
        {"IdxOne", "12", 0},
        {"IdxOne", "0", 0},
        {"IdxOne", "36", 0},
        {"IdxOne", "3A", 0},
        {"IdxOne", " ", 0},
        {"IdxOne", "Z", 0},
    };
    CDbfMemVfs cut;
    {
        CDbfMemVfs vfs;
        prepare(vfs);
        copyCut(vfs, cut);
    }
    Kept k;
    // The kept keys as they are, and damaged where a seek reads them: then
    // the tags are built, with the same answers and no report.
    const struct {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    } files[] = {
        {"intact", nullptr},
        {"every page damaged",
         [&](std::vector<uint8_t>& b) {
             // Each record number but the first of a page (the directory
             // holds that one).
             for (const Kept::Part& q : k.parts)
                 for (size_t e = 0; e < q.count; ++e)
                     if (e % Kept::kPage != 0)
                         b[q.pages + e * (q.width + 4) + q.width] ^= 1;
         }},
        {"every directory damaged",
         [&](std::vector<uint8_t>& b) {
             for (const Kept::Part& q : k.parts)
                 if (q.pageCount > 0)
                     b[q.dir + 2] ^= 4;
         }},
        {"every entry's key not its record's, the checksums fitting",
         [&](std::vector<uint8_t>& b) {
             for (const Kept::Part& q : k.parts) {
                 for (size_t e = 0; e < q.count; ++e)
                     b[q.pages + e * (q.width + 4) + q.width - 1] ^= 1;
                 for (size_t p = 0; p < q.pageCount; ++p)
                     b[q.dir + p * (q.width + 8) + q.width - 1] ^= 1;
             }
             seal(b, k);
         }},
        {"record numbers out of range",
         [&](std::vector<uint8_t>& b) {
             for (const Kept::Part& q : k.parts) {
                 for (size_t e = 0; e < q.count; ++e)
                     put32(b, q.pages + e * (q.width + 4) + q.width,
                           static_cast<uint32_t>(k.n + 1 + e));
                 for (size_t p = 0; p < q.pageCount; ++p)
                     put32(b, q.dir + p * (q.width + 8) + q.width,
                           static_cast<uint32_t>(k.n + 1 + p * Kept::kPage));
             }
             seal(b, k);
         }},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        CDbfMemVfs vfs;
        prepare(vfs);
        std::vector<uint8_t> b;
        ASSERT_TRUE(vfs.getFile(kIndex, &b));
        k = keptOf(b);
        if (file.damage)
            file.damage(b);
        vfs.setFile(kIndex, b);
        for (const SeekCase& c : seeks) {
            SCOPED_TRACE(std::string(c.tag) + " " + (c.text ? c.text : std::to_string(c.number)));
            size_t read = 0, readBuilt = 0;
            std::string reported, reportedBuilt;
            const std::vector<int> got = seekAndWalk(vfs, c, &read, &reported);
            EXPECT_EQ(got, seekAndWalk(cut, c, &readBuilt, &reportedBuilt));
            EXPECT_EQ(reported, "");
            EXPECT_EQ(reportedBuilt, "");
            // The directory and at most one page of the tag.
            if (!file.damage) {
                EXPECT_GT(read, 0u);
                EXPECT_LT(read, 16 * 1024u);
            }
        }
    }
}

TEST(DbfKeptKeys, ALongIdentityOfTheDataFileIsReadToo)
{
    // The head of the kept keys beyond the bytes that the open reads with
    // the tag entries.
    constexpr size_t kPad = 1000;
    CDbfMemVfs vfs;
    CountingVfs padded(vfs, kPad);
    prepare(padded);
    std::vector<uint8_t> b;
    ASSERT_TRUE(vfs.getFile(kIndex, &b));
    ASSERT_GT(get16(b, keptAt(b) + 12), kPad);
    CDbfMemVfs cut;
    copyCut(vfs, cut);
    const SeekCase c{"IdxNr", nullptr, 11900};
    size_t read = 0, readBuilt = 0;
    std::string reported, reportedBuilt;
    EXPECT_EQ(seekAndWalk(vfs, c, &read, &reported, kPad),
              seekAndWalk(cut, c, &readBuilt, &reportedBuilt));
    EXPECT_EQ(reported, "");
    EXPECT_GT(read, 0u);
    EXPECT_LT(read, 16 * 1024u);
}

TEST(DbfKeptKeys, KeysDamagedAnywhereNeverGiveAnotherAnswer)
{
    const SeekCase seeks[] = {
        {"IdxNr", nullptr, 11900}, {"IdxWk", "5", 0}, {"IdxOne", "3A", 0}, {"IdxBig", nullptr, 0}};
    CDbfMemVfs vfs;
    prepare(vfs);
    CDbfMemVfs cut;
    copyCut(vfs, cut);
    std::vector<std::vector<int>> want;
    for (const SeekCase& c : seeks) {
        size_t read = 0;
        std::string reported;
        want.push_back(seekAndWalk(cut, c, &read, &reported));
    }
    std::vector<uint8_t> original;
    ASSERT_TRUE(vfs.getFile(kIndex, &original));
    const Kept k = keptOf(original);
    std::mt19937 random(20240611);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // A few bytes of the kept keys flipped, or the file cut at a place.
        std::vector<uint8_t> b = original;
        std::uniform_int_distribution<size_t> place(k.at, b.size() - 1);
        if (round % 5 == 4)
            b.resize(place(random));
        else
            for (int i = 0; i < 1 + round % 3; ++i)
                b[place(random)] ^= static_cast<uint8_t>(1 + random() % 255);
        vfs.setFile(kIndex, b);
        for (size_t i = 0; i < std::size(seeks); ++i) {
            size_t read = 0;
            std::string reported;
            EXPECT_EQ(seekAndWalk(vfs, seeks[i], &read, &reported), want[i]);
            EXPECT_EQ(reported, "");
        }
    }
}

TEST(DbfKeptKeys, WritesAfterALazyOpenAreFollowedAsByBuiltTags)
{
    const auto change = [](DbfTable* t) {
        ASSERT_EQ(dbfGo(t, 100), DBF_OK);
        ASSERT_EQ(dbfAssignLong(dbfFieldJ(t, 1), 29999), DBF_OK);
        ASSERT_EQ(dbfAssign(dbfFieldJ(t, 2), "0"), DBF_OK);
        ASSERT_EQ(dbfFlush(t), DBF_OK);
    };
    const auto append = [](DbfTable* t) {
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
            ASSERT_EQ(dbfAssignLong(dbfFieldJ(t, 1), 15001 + i), DBF_OK);
            ASSERT_EQ(dbfAssign(dbfFieldJ(t, 2), "7"), DBF_OK);
        }
        ASSERT_EQ(dbfFlush(t), DBF_OK);
    };
    // What the first use before the write was: none, a seek, or a walk
    // of one tag (which takes that tag's keys alone).
    const auto seek = [](DbfTable* t) {
        EXPECT_EQ(dbfTagSelect(t, dbfTag(t, "IdxNr")), DBF_OK);
        EXPECT_EQ(dbfSeekDouble(t, 11900), DBF_OK);
    };
    const auto walk = [](DbfTable* t) {
        EXPECT_EQ(dbfTagSelect(t, dbfTag(t, "IdxWk")), DBF_OK);
        EXPECT_EQ(dbfTop(t), DBF_OK);
        EXPECT_EQ(dbfSkip(t, 3), DBF_OK);
    };
    const struct {
        const char* name;
        std::function<void(DbfTable*)> first;
        std::function<void(DbfTable*)> write;
    } cases[] = {
        {"a change", nullptr, change},
        {"an append", nullptr, append},
        {"a change after a seek", seek, change},
        {"an append after a seek", seek, append},
        {"a change after a walk of one tag", walk, change},
        {"an append after a walk of one tag", walk, append},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDbfMemVfs vfs;
        prepare(vfs);
        CDbfMemVfs cut;
        copyCut(vfs, cut);
        // The counts of the tags, the bytes of the data file read for them
        // and the orders, in the context that wrote.
        const auto run = [&](DbfVfs& files, size_t* dataBytes) {
            CountingVfs counting(files);
            TestContext tc(&counting);
            dbfSettings(tc.ctx).saveBuiltTags = false;
            DbfTable* t = dbfOpen(tc.ctx, kPath);
            EXPECT_NE(t, nullptr);
            if (c.first)
                c.first(t);
            c.write(t);
            (void)counting.bytesRead(".dbf");
            std::vector<int32_t> counts;
            for (const char* name : kTags)
                counts.push_back(dbfTagCount(dbfTag(t, name)));
            *dataBytes = counting.bytesRead(".dbf");
            auto orders = ordersOf(t);
            orders.push_back(counts);
            dbfClose(t);
            EXPECT_EQ(tc.sink.all(), "");
            return orders;
        };
        size_t taken = 0, built = 0;
        EXPECT_EQ(run(vfs, &taken), run(cut, &built));
        // The keys kept were taken, not built from the records.
        EXPECT_LT(taken, 4096u);
    }
}

TEST(DbfKeptKeys, AWalkOfOneTagTakesTheKeysOfThatTagAlone)
{
    CDbfMemVfs vfs;
    prepare(vfs);
    std::vector<uint8_t> b;
    ASSERT_TRUE(vfs.getFile(kIndex, &b));
    const Kept k = keptOf(b);
    const auto want = builtOrders(vfs);
    for (size_t i = 0; i < std::size(kTags); ++i) {
        SCOPED_TRACE(kTags[i]);
        CountingVfs counting(vfs);
        TestContext tc(&counting);
        DbfTable* t = dbfOpen(tc.ctx, kPath);
        ASSERT_NE(t, nullptr);
        (void)counting.bytesRead(".mdx");
        std::vector<int32_t> recs;
        ASSERT_EQ(dbfTagSelect(t, dbfTag(t, kTags[i])), DBF_OK);
        for (int r = dbfTop(t); r == DBF_OK; r = dbfSkip(t, 1))
            recs.push_back(dbfRecNo(t));
        EXPECT_EQ(recs, want[i]);
        // The tag's keys, entries and directory, no more.
        const Kept::Part& q = k.parts[i];
        EXPECT_EQ(counting.bytesRead(".mdx"), q.dir + q.pageCount * (q.width + 8) - q.keys);
        // The others still walk as built, each taking its own.
        EXPECT_EQ(ordersOf(t), want);
        EXPECT_EQ(tc.sink.all(), "");
    }
    // Opened again in the same context, the tag walked before keeps what
    // it took and the others still take theirs from the file.
    {
        CountingVfs counting(vfs);
        TestContext tc(&counting);
        const auto walk = [&](size_t i) {
            DbfTable* t = dbfOpen(tc.ctx, kPath);
            EXPECT_NE(t, nullptr);
            std::vector<int32_t> recs;
            if (t != nullptr && dbfTagSelect(t, dbfTag(t, kTags[i])) == DBF_OK)
                for (int r = dbfTop(t); r == DBF_OK; r = dbfSkip(t, 1))
                    recs.push_back(dbfRecNo(t));
            EXPECT_EQ(recs, want[i]);
            return t;
        };
        dbfClose(walk(1));
        (void)counting.bytesRead(".mdx");
        DbfTable* t = walk(1);
        EXPECT_LT(counting.bytesRead(".mdx"), 4096u);
        EXPECT_EQ(ordersOf(t), want);
        EXPECT_EQ(tc.sink.all(), "");
    }
    // Opens that only read them leave the file as it was.
    std::vector<uint8_t> after;
    ASSERT_TRUE(vfs.getFile(kIndex, &after));
    EXPECT_EQ(after, b);
}

} // namespace
