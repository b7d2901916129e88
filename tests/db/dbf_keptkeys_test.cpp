// Keys of built tags kept in the index file for the next context: a table
// opened in a new context takes them instead of building its tags, while
// its data file is unchanged; a data file changed behind the engine's back,
// and keys that are damaged, are passed over and the tags built anew, with
// no report. In each case every tag walks as building it would give.
#include "db/dbf/dbf.h"
#include "db/dbf/dbffaultvfs.h"
#include "db/dbf/dbfindex.h"
#include "tests/db/dbf_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const kPath = "D:\\meet\\wkmeld";
const char* const kIndex = "D:\\meet\\wkmeld.mdx";
constexpr int kRecords = 20000;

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

void prepare(CDbfMemVfs& vfs)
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

// The record numbers of every tag in its order, in a new context.
std::vector<std::vector<int32_t>> tagOrders(DbfVfs* vfs, std::string* reported)
{
    TestContext tc(vfs);
    std::vector<std::vector<int32_t>> orders;
    DbfTable* t = dbfOpen(tc.ctx, kPath);
    if (t == nullptr)
        return orders;
    for (const char* name : {"IdxNr", "IdxWk", "IdxOne", "IdxBig"}) {
        std::vector<int32_t> recs;
        if (dbfTagSelect(t, dbfTag(t, name)) == DBF_OK)
            for (int r = dbfTop(t); r == DBF_OK; r = dbfSkip(t, 1))
                recs.push_back(dbfRecNo(t));
        orders.push_back(std::move(recs));
    }
    dbfClose(t);
    *reported = tc.sink.all();
    return orders;
}

// The orders that building the tags gives: the index file cut to its tag
// entries.
std::vector<std::vector<int32_t>> builtOrders(const CDbfMemVfs& vfs)
{
    CDbfMemVfs copy;
    for (const std::string& name : vfs.names()) {
        std::vector<uint8_t> b;
        vfs.getFile(name, &b);
        if (name == kIndex)
            b.resize(keptAt(b));
        copy.setFile(name, b);
    }
    TestContext tc(&copy);
    dbfSettings(tc.ctx).saveBuiltTags = false;
    std::string reported;
    auto orders = tagOrders(&copy, &reported);
    EXPECT_EQ(reported, "");
    return orders;
}

// Read calls of one open of the table with its tags in a new context.
int readsOfAnOpen(CDbfMemVfs& vfs)
{
    CDbfFaultVfs counting(vfs, CDbfFaultVfs::kRead);
    TestContext tc(&counting);
    dbfSettings(tc.ctx).saveBuiltTags = false;
    counting.failAt(0, false);
    DbfTable* t = dbfOpen(tc.ctx, kPath);
    EXPECT_NE(t, nullptr);
    EXPECT_EQ(dbfTagCount(dbfTag(t, "IdxNr")), kRecords);
    const int reads = counting.calls();
    dbfClose(t);
    return reads;
}

TEST(DbfKeptKeys, TheNextContextTakesTheKeysWhileTheTableIsUnchanged)
{
    CDbfMemVfs vfs;
    prepare(vfs);
    std::vector<uint8_t> index;
    ASSERT_TRUE(vfs.getFile(kIndex, &index));
    ASSERT_GT(index.size(), keptAt(index) + 4);
    EXPECT_EQ(std::memcmp(&index[keptAt(index)], "TVKB", 4), 0);

    const auto want = builtOrders(vfs);
    std::string reported;
    EXPECT_EQ(tagOrders(&vfs, &reported), want);
    EXPECT_EQ(reported, "");
    // Taken, not built: the records are not read (they take 13 pages).
    CDbfMemVfs cut;
    for (const std::string& name : vfs.names()) {
        std::vector<uint8_t> b;
        vfs.getFile(name, &b);
        if (name == kIndex)
            b.resize(keptAt(b));
        cut.setFile(name, b);
    }
    EXPECT_LT(readsOfAnOpen(vfs) + 8, readsOfAnOpen(cut));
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
    // Places in the kept keys of the index file at hand: where they begin,
    // the records, and for the first tag (IdxNr, 8-byte keys) its count
    // and its entries.
    size_t at = 0, tag1 = 0, entries1 = 0;
    uint32_t n = 0;
    // Each damage; with sealed, the CRC is made to fit afterwards, so that
    // only the checks of the content can find it.
    const struct {
        const char* name;
        bool sealed;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"cut short", false, [](std::vector<uint8_t>& b) { b.resize(b.size() - 10); }},
        {"cut to its head", false, [&](std::vector<uint8_t>& b) { b.resize(at + 10); }},
        {"a key byte flipped", false, [&](std::vector<uint8_t>& b) { b[tag1 + 4 + 77] ^= 1; }},
        {"bytes added", true, [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"no magic", true, [&](std::vector<uint8_t>& b) { b[at] = 'X'; }},
        {"record count", true, [&](std::vector<uint8_t>& b) { put32(b, at + 8, n + 1); }},
        {"identity", true, [&](std::vector<uint8_t>& b) { b[at + 14] ^= 1; }},
        {"entries out of order", true,
         [&](std::vector<uint8_t>& b) {
             const uint32_t a = get32(b, entries1), z = get32(b, entries1 + 4000);
             put32(b, entries1, z);
             put32(b, entries1 + 4000, a);
         }},
        {"an entry twice", true,
         [&](std::vector<uint8_t>& b) { put32(b, entries1 + 4, get32(b, entries1)); }},
        {"record number out of range", true,
         [&](std::vector<uint8_t>& b) { put32(b, entries1 + 8, n + 5); }},
        {"filter flag", true, [&](std::vector<uint8_t>& b) { b[tag1 + 4 + 8 * n + 3] = 2; }},
        {"entry count", true, [&](std::vector<uint8_t>& b) { put32(b, tag1, n - 1); }},
    };
    CDbfMemVfs intact;
    prepare(intact);
    const int taking = readsOfAnOpen(intact);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The damaged index file beside the data file it was written for.
        CDbfMemVfs vfs;
        prepare(vfs);
        std::vector<uint8_t> b;
        ASSERT_TRUE(vfs.getFile(kIndex, &b));
        at = keptAt(b);
        n = get32(b, at + 8);
        tag1 = at + 14 + static_cast<size_t>(b[at + 12] | b[at + 13] << 8);
        entries1 = tag1 + 4 + 8 * static_cast<size_t>(n) + n;
        c.damage(b);
        if (c.sealed)
            put32(b, at + 4, keysChecksum(&b[at + 8], b.size() - at - 8));
        vfs.setFile(kIndex, b);
        // Built, not taken, and without a report.
        EXPECT_GT(readsOfAnOpen(vfs), taking + 8);
        const auto want = builtOrders(vfs);
        std::string reported;
        EXPECT_EQ(tagOrders(&vfs, &reported), want);
        EXPECT_EQ(reported, "");
    }
}

} // namespace
