// Further operations of the string pool: copies, entries by index, the n-th
// text containing a part, merging with remapped ids, saving and loading in
// an open file (raw and as blocks), the listing, and the unsorted pool.
#include "base/mem/stringpool.h"
#include "base/xml/xmlpoolfile.h"
#include "tests/base/xml_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Owns one pool for a test and frees it at the end of the scope, also when a failed ASSERT leaves
// the test early. Most tests start from the four towns, change or store the pool, and then compare
// ids and entry order. An id is the offset of a text in the pool and stays with it, while an entry
// index is only its place in the current order; the checks depend on keeping the two apart.
struct Pool {
    XmlStringPool* p;
    ~Pool() { xmlPoolFree(p); }
};

// The towns are added out of order, so the order of adding, Herne first, can be told from the pool
// order, Berlin first.
Pool towns()
{
    Pool pool{xmlPoolNew()};
    for (const char* t : {"Herne", "Berlin", "Erfurt", "Bonn"})
        xmlPoolAdd(pool.p, t, -1, 1);
    return pool;
}

TEST(PoolMore, CopyKeepsIdsAndEntriesComeInPoolOrder)
{
    Pool pool = towns();
    const uint32_t herne = xmlPoolFind(pool.p, "Herne", -1, 1);
    Pool copy{xmlPoolCopy(pool.p)};
    ASSERT_NE(copy.p, nullptr);
    EXPECT_STREQ(xmlPoolText(copy.p, herne), "Herne");
    EXPECT_EQ(xmlPoolFind(copy.p, "Erfurt", -1, 1), xmlPoolFind(pool.p, "Erfurt", -1, 1));
    // Adding to the copy must not reach the source, which the next lookup confirms.
    EXPECT_NE(xmlPoolAdd(copy.p, "Aachen", -1, 1), 0u); // the copy grows on its own
    EXPECT_EQ(xmlPoolFind(pool.p, "Aachen", -1, 1), 0u);
    const char* order[] = {"Berlin", "Bonn", "Erfurt", "Herne"};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_STREQ(xmlPoolEntryText(pool.p, i), order[i]);
    // One past the last entry gives id 0 and an empty text rather than a failure.
    EXPECT_EQ(xmlPoolEntryId(pool.p, 4), 0u);
    EXPECT_STREQ(xmlPoolEntryText(pool.p, 4), "");
    // An empty pool copies to a real, empty pool; a null result is kept for null input.
    Pool empty{xmlPoolNew()};
    Pool emptyCopy{xmlPoolCopy(empty.p)};
    EXPECT_NE(emptyCopy.p, nullptr);
    EXPECT_EQ(xmlPoolCopy(nullptr), nullptr);
}

TEST(PoolMore, NthContainingAndMerge)
{
    Pool pool = towns();
    EXPECT_STREQ(xmlPoolText(pool.p, xmlPoolSearchNth(pool.p, "er", 1, 1)), "Berlin");
    EXPECT_STREQ(xmlPoolText(pool.p, xmlPoolSearchNth(pool.p, "er", 2, 1)), "Herne");
    EXPECT_EQ(xmlPoolSearchNth(pool.p, "er", 3, 1), 0u);
    // Ignoring case lets "Er" in Erfurt match, which moves Herne from second place to third. The
    // count starts at 1, so asking for number 0 finds nothing.
    EXPECT_STREQ(xmlPoolText(pool.p, xmlPoolSearchNth(pool.p, "er", 2, 0)), "Erfurt");
    EXPECT_EQ(xmlPoolSearchNth(pool.p, "er", 0, 1), 0u);

    Pool other{xmlPoolNew()};
    const uint32_t koeln = xmlPoolAdd(other.p, "K\xF6ln", -1, 1);
    const uint32_t bonn = xmlPoolAdd(other.p, "Bonn", -1, 1);
    std::vector<std::pair<uint32_t, uint32_t>> remap;
    ASSERT_EQ(xmlPoolMerge(pool.p, other.p, 1, &remap), 1);
    // Bonn gets a pair too, although it was not added: a caller can translate every id of the
    // merged pool without a special case.
    ASSERT_EQ(remap.size(), 2u);
    for (const auto& [from, to] : remap)
        EXPECT_STREQ(xmlPoolText(pool.p, to), xmlPoolText(other.p, from));
    EXPECT_EQ(pool.p->entryCount, 5u); // Bonn was there already
    EXPECT_NE(xmlPoolFind(pool.p, "K\xF6ln", -1, 1), 0u);
    (void)koeln;
    (void)bonn;
    // A pool cannot be merged into itself.
    EXPECT_EQ(xmlPoolMerge(pool.p, pool.p, 1, &remap), 0);
}

TEST(PoolMore, SaveAndLoadRawAndAsBlocks)
{
    Pool pool = towns();
    for (int i = 0; i < 200; ++i)
        xmlPoolAdd(pool.p, ("Verein " + std::to_string(i)).c_str(), -1, 1);
    for (int blocks = 0; blocks < 2; ++blocks) {
        FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        std::fputs("lead", f); // a pool inside another file
        // Saved twice in a row, so that loading the first pool must stop exactly where the second
        // begins.
        ASSERT_EQ(xmlPoolSave(pool.p, f, blocks), 1);
        ASSERT_EQ(xmlPoolSave(pool.p, f, blocks), 1);
        const long size = std::ftell(f);
        // Goes back behind "lead". A stream also needs repositioning between writing and reading.
        std::fseek(f, 4, SEEK_SET);
        for (int k = 0; k < 2; ++k) {
            Pool back{xmlPoolLoad(f)};
            ASSERT_NE(back.p, nullptr) << blocks;
            EXPECT_EQ(back.p->entryCount, pool.p->entryCount);
            for (const char* t : {"Herne", "Verein 17", "Bonn"})
                EXPECT_EQ(xmlPoolFind(back.p, t, -1, 1), xmlPoolFind(pool.p, t, -1, 1)) << t;
            EXPECT_NE(xmlPoolAdd(back.p, "neu", -1, 1), 0u);
        }
        // The second load has consumed its pool to the last byte, neither short of the end nor
        // beyond it.
        EXPECT_EQ(std::ftell(f), size);
        EXPECT_EQ(xmlPoolLoad(f), nullptr); // nothing left
        // A damaged offset is refused.
        std::fseek(f, 4 + 16 + (blocks ? 8 : 0), SEEK_SET);
        // Herne was added first and fills offsets 1 to 5, so an offset of 3 points into the middle
        // of a text. Only the raw layout is damaged and loaded again.
        if (!blocks) {
            const uint32_t bad = 3;
            std::fwrite(&bad, 4, 1, f);
            std::fseek(f, 4, SEEK_SET);
            EXPECT_EQ(xmlPoolLoad(f), nullptr);
        }
        std::fclose(f);
    }
    Pool empty{xmlPoolNew()};
    FILE* f = std::tmpfile();
    ASSERT_EQ(xmlPoolSave(empty.p, f, 1), 1);
    std::rewind(f);
    Pool back{xmlPoolLoad(f)};
    // An empty pool loads as a pool with no entries, unlike the null result at the end of a file.
    ASSERT_NE(back.p, nullptr);
    EXPECT_EQ(back.p->entryCount, 0u);
    std::fclose(f);
}

TEST(PoolMore, Listing)
{
    XmlTempDir dir;
    Pool pool = towns();
    ASSERT_EQ(xmlPoolWriteListing(pool.p, dir.path("pool.txt").c_str()), 1);
    const std::string text = dir.read("pool.txt");
    // The second column of the listing is the id. Herne and its terminator take offsets 1 to 6, so
    // Berlin is listed at 7 although its running number is 1.
    const std::string berlin = std::to_string(xmlPoolFind(pool.p, "Berlin", -1, 1));
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // listing begins.
    EXPECT_EQ(text.rfind("Lfd-Nr:Position Inhalt\r\n1      " + berlin, 0), 0u) << text;
    EXPECT_NE(text.find("4      "), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 7), "Herne\r\n");
    EXPECT_EQ(xmlPoolWriteListing(nullptr, dir.path("x.txt").c_str()), 0);
}

TEST(PoolMore, UnsortedPoolAppendsAndKeepsDuplicates)
{
    Pool pool = towns();
    const uint32_t herne = xmlPoolFind(pool.p, "Herne", -1, 1);
    // From here on adding skips the lookup; existing ids and their order stay as they are.
    ASSERT_EQ(xmlPoolSetSorted(pool.p, 0), 1);
    const uint32_t again = xmlPoolAdd(pool.p, "Herne", -1, 1);
    EXPECT_NE(again, herne); // no lookup: a second copy
    EXPECT_NE(xmlPoolAdd(pool.p, "herne", -1, 0), again);
    EXPECT_NE(xmlPoolAdd(pool.p, "Aachen", -1, 1), 0u);
    EXPECT_EQ(pool.p->entryCount, 7u);
    EXPECT_EQ(xmlPoolFind(pool.p, "Herne", -1, 1), herne); // the first added
    // Entries: the pool order at the switch, then the order of adding; also
    // after compaction, in a copy and in a saved and loaded pool.
    const std::vector<std::string> order = {"Berlin", "Bonn",  "Erfurt", "Herne",
                                            "Herne",  "herne", "Aachen"};
    auto entries = [](XmlStringPool* p) {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < p->entryCount; ++i)
            out.push_back(xmlPoolEntryText(p, i));
        return out;
    };
    EXPECT_EQ(entries(pool.p), order);
    int32_t* found = xmlPoolSearch(pool.p, "erne", -1, 1);
    ASSERT_NE(found, nullptr);
    // Element 0 holds the number of ids that follow: two of "Herne" and one of "herne". The caller
    // frees the array.
    EXPECT_EQ(found[0], 3);
    std::free(found);
    // Compaction must not sort or join the duplicates of an unsorted pool, since both copies have
    // ids in use.
    xmlPoolCompact(pool.p, 1);
    EXPECT_EQ(entries(pool.p), order);
    EXPECT_EQ(xmlPoolFind(pool.p, "Herne", -1, 1), herne);
    EXPECT_EQ(xmlPoolFind(pool.p, "Aachen", -1, 1), xmlPoolEntryId(pool.p, 6));
    Pool copy{xmlPoolCopy(pool.p)};
    ASSERT_NE(copy.p, nullptr);
    EXPECT_EQ(copy.p->sorted, 0);
    EXPECT_EQ(entries(copy.p), order);
    for (int blocks = 0; blocks < 2; ++blocks) {
        FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(xmlPoolSave(pool.p, f, blocks), 1);
        std::rewind(f);
        Pool back{xmlPoolLoad(f)};
        // Closed before the assertion, so a failed load does not leave the file open.
        std::fclose(f);
        ASSERT_NE(back.p, nullptr) << blocks;
        // The unsorted state has to be stored in both layouts; loading the pool as sorted would
        // break lookups over this order.
        EXPECT_EQ(back.p->sorted, 0);
        EXPECT_EQ(entries(back.p), order);
    }
    // A text stored twice keeps the pool unsorted: its ids must stay.
    EXPECT_EQ(xmlPoolSetSorted(pool.p, 1), 0);
    // The refused switch changes nothing, neither the flag nor the entries.
    EXPECT_EQ(pool.p->sorted, 0);
    EXPECT_EQ(entries(pool.p), order);
    EXPECT_EQ(xmlPoolSetSorted(nullptr, 1), 0);
}

TEST(PoolMore, SwitchingBackSortsTheEntries)
{
    // Runs once on entries with lengths and once on the compact form, as sorting must handle both.
    for (int compact = 0; compact < 2; ++compact) {
        Pool pool{xmlPoolNew()};
        ASSERT_EQ(xmlPoolSetSorted(pool.p, 0), 1);
        const uint32_t zoo = xmlPoolAdd(pool.p, "Zoo", -1, 1);
        const uint32_t bad = xmlPoolAdd(pool.p, "Bad", -1, 1);
        xmlPoolAdd(pool.p, "apple", -1, 1);
        if (compact)
            xmlPoolCompact(pool.p, 1);
        ASSERT_EQ(xmlPoolSetSorted(pool.p, 1), 1);
        // Order is by byte value, so capitals come first: Bad, Zoo, apple.
        EXPECT_STREQ(xmlPoolEntryText(pool.p, 0), "Bad");
        EXPECT_STREQ(xmlPoolEntryText(pool.p, 2), "apple");
        // Sorting moves entries but not texts, so Zoo keeps the id it got while the pool was
        // unsorted.
        EXPECT_EQ(xmlPoolAdd(pool.p, "Zoo", -1, 1), zoo); // looked up again
        EXPECT_EQ(xmlPoolAdd(pool.p, "bad", -1, 0), bad);
        EXPECT_EQ(pool.p->entryCount, 3u);
    }
}

} // namespace
