// The shared cache machinery: the text pool against a plain model, its
// growth steps and flat form, the item array, the sorted views and the id
// lookup with its memory, the field conditions, search and sort over
// fixed-size items, and the row-list builder.
#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "base/text/text.h"
#include "data/cache/cachebase.h"
#include "data/cache/rowlistbuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// A pool from cacheTextPoolNew has to go back through cacheTextPoolFree, not delete. Holding it in
// a unique_ptr also frees it when an ASSERT leaves the test early.
struct PoolDeleter {
    void operator()(TextPool* p) const { cacheTextPoolFree(p); }
};
using Pool = std::unique_ptr<TextPool, PoolDeleter>;

// A new pool accepts repeats, so the flag is set here before the first text goes in.
Pool uniquePool()
{
    Pool p(cacheTextPoolNew());
    cacheTextPoolSetUnique(p.get(), 1);
    return p;
}

// Copies the texts in the order of the index, which in a unique pool is the sort order and not the
// order of adding.
std::vector<std::string> indexTexts(const TextPool* p)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < p->count; ++i)
        out.push_back(cacheTextPoolAt(p, i));
    return out;
}

TEST(TextPool, StoresEachTextOnceAndFindsWholeTextsOnly)
{
    Pool p = uniquePool();
    EXPECT_EQ(p->indexCapacity, 256u);
    EXPECT_EQ(p->textCapacity, 4096u);
    // One byte is taken from the start, so the first text lies at offset 1 and 0 is free to mean
    // "no text".
    EXPECT_EQ(p->usedBytes, 1u);

    const uint32_t verein = cacheTextPoolAdd(p.get(), "Verein", -1, 1);
    EXPECT_EQ(verein, 1u);
    EXPECT_EQ(cacheTextPoolAdd(p.get(), "Verein", -1, 1), verein);
    EXPECT_EQ(p->count, 1u);
    // An empty text, a length of 0 and a null pointer give offset 0 and add no index entry.
    EXPECT_EQ(cacheTextPoolAdd(p.get(), "", -1, 1), 0u);
    EXPECT_EQ(cacheTextPoolAdd(p.get(), "xyz", 0, 1), 0u);
    EXPECT_EQ(cacheTextPoolAdd(p.get(), nullptr, -1, 1), 0u);
    EXPECT_EQ(p->count, 1u);

    const uint32_t abc = cacheTextPoolAdd(p.get(), "abc", -1, 1);
    // The length limits what is read. "ab" becomes an entry of its own although "abc" begins with
    // it, and a search for "a" finds neither.
    const uint32_t ab = cacheTextPoolAdd(p.get(), "abcdef", 2, 1); // only "ab"
    EXPECT_STREQ(cacheTextPoolOffsetToText(p.get(), ab), "ab");
    EXPECT_EQ(cacheTextPoolFind(p.get(), "ab", -1, 1), ab);
    EXPECT_EQ(cacheTextPoolFind(p.get(), "abc", -1, 1), abc);
    EXPECT_EQ(cacheTextPoolFind(p.get(), "a", -1, 1), 0u);
    // Order is by byte value, so the capital 'V' comes before 'a'.
    EXPECT_EQ(indexTexts(p.get()), (std::vector<std::string>{"Verein", "ab", "abc"}));

    EXPECT_EQ(cacheTextPoolFind(p.get(), "VEREIN", -1, 1), 0u);
    // On a miss the position receives the place where the text would have to be inserted. It
    // starts at 99 to show that the call writes it.
    uint32_t position = 99;
    EXPECT_EQ(cacheTextPoolBsearch(p.get(), "aa", -1, 1, &position), -1);
    EXPECT_EQ(position, 1u); // before "ab"

    // Offsets and references outside the pool.
    EXPECT_STREQ(cacheTextPoolOffsetToText(p.get(), p->usedBytes), "");
    EXPECT_STREQ(cacheTextPoolOffsetToText(p.get(), 0xFFFFFFFFu), "");
    const char* text = cacheTextPoolOffsetToText(p.get(), abc);
    EXPECT_EQ(cacheTextPoolTextToOffset(p.get(), text), abc);
    // The way back from text to offset goes by address, not by content: the same letters outside
    // the pool give 0.
    const char outside[] = "abc";
    EXPECT_EQ(cacheTextPoolTextToOffset(p.get(), outside), 0u);
    EXPECT_STREQ(cacheTextPoolAt(p.get(), 3), "");

    // A pool that is not unique appends every text.
    Pool plain(cacheTextPoolNew());
    EXPECT_EQ(cacheTextPoolAdd(plain.get(), "x", -1, 1), 1u);
    // "x" and its terminator take two bytes, so the second copy starts at 1 + 2 = 3.
    EXPECT_EQ(cacheTextPoolAdd(plain.get(), "x", -1, 1), 3u);
    EXPECT_EQ(plain->count, 2u);

    // A null pool.
    EXPECT_EQ(cacheTextPoolAdd(nullptr, "x", -1, 1), 0u);
    EXPECT_STREQ(cacheTextPoolOffsetToText(nullptr, 1), "");
    EXPECT_EQ(cacheTextPoolCompact(nullptr, 1), 0u);
}

TEST(TextPool, GrowsByItsStepsAndShrinksToItsUse)
{
    Pool p = uniquePool();
    for (int i = 1; i <= 255; ++i)
        cacheTextPoolAdd(p.get(), ("t" + std::to_string(i)).c_str(), -1, 1);
    EXPECT_EQ(p->indexCapacity, 256u);
    // The index grows as soon as it is full, not at the next add. The steps double: 256 + 512 =
    // 768, then 768 + 1024 = 1792.
    cacheTextPoolAdd(p.get(), "the 256th", -1, 1);
    EXPECT_EQ(p->count, 256u);
    EXPECT_EQ(p->indexCapacity, 768u);
    for (int i = 257; i <= 768; ++i)
        cacheTextPoolAdd(p.get(), ("u" + std::to_string(i)).c_str(), -1, 1);
    EXPECT_EQ(p->indexCapacity, 1792u);

    Pool q = uniquePool();
    // Each text takes 101 bytes with its terminator, and the loop stops when another would not
    // fit. Forty texts bring usedBytes to 1 + 40 * 101 = 4041. The digits keep the texts
    // different; a repeat would add no bytes and the loop would never end.
    for (int k = 0; q->usedBytes + 100 < 4096; ++k) {
        const std::string digits = std::to_string(k);
        cacheTextPoolAdd(q.get(), (std::string(100 - digits.size(), 'a') + digits).c_str(), -1, 1);
    }
    EXPECT_EQ(q->textCapacity, 4096u);
    // With 4041 bytes used this is 54 letters, and the terminator fills the last byte. The text
    // block, too, grows once it is full.
    const uint32_t fill = 4096 - q->usedBytes - 1; // this text ends exactly at 4096
    cacheTextPoolAdd(q.get(), std::string(fill, 'z').c_str(), -1, 1);
    EXPECT_EQ(q->usedBytes, 4096u);
    EXPECT_EQ(q->textCapacity, 8192u);

    const uint32_t flat = cacheTextPoolCompact(q.get(), 1);
    EXPECT_EQ(q->indexCapacity, q->count);
    EXPECT_EQ(q->textCapacity, 4096u);
    // The flat size is 28 fixed bytes, four for each index entry and the text bytes: with 41
    // texts, 28 + 164 + 4096 = 4288.
    EXPECT_EQ(flat, 28 + 4 * q->count + 4096);
    EXPECT_EQ(cacheTextPoolFind(q.get(), std::string(fill, 'z').c_str(), -1, 1), 4096 - fill - 1);
    // A compacted pool still takes texts.
    EXPECT_GT(cacheTextPoolAdd(q.get(), "after", -1, 1), 0u);
    EXPECT_GT(cacheTextPoolFind(q.get(), "after", -1, 1), 0u);
}

// The pool against a map of its texts: random texts, with repeats, case
// variants and prefixes.
TEST(TextPool, AgreesWithAModel)
{
    // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int caseSensitive = 0; caseSensitive <= 1; ++caseSensitive) {
        Pool p = uniquePool();
        std::map<std::string, uint32_t> model; // key: text (lower case without case)
        // Folds A to Z and the Latin-1 letter \xC4 to lower case by adding 32, which is how the
        // pool is expected to compare without case.
        auto key = [&](std::string s) {
            if (!caseSensitive)
                for (char& c : s)
                    if ((c >= 'A' && c <= 'Z') || c == '\xC4')
                        c = static_cast<char>(c + 32);
            return s;
        };
        for (int i = 0; i < 5000; ++i) {
            std::string text;
            // One to six letters out of six make repeats and shared beginnings frequent.
            const int length = 1 + static_cast<int>(random() % 6);
            for (int j = 0; j < length; ++j)
                text += "abAB\xE4\xC4"[random() % 6];
            const uint32_t offset = cacheTextPoolAdd(p.get(), text.c_str(), -1, caseSensitive);
            ASSERT_GT(offset, 0u);
            // emplace keeps the offset of the first text with this key, so a repeat must get that
            // same offset back from the pool.
            auto [at, added] = model.emplace(key(text), offset);
            ASSERT_EQ(at->second, offset) << text;
        }
        ASSERT_EQ(p->count, model.size());
        for (const auto& [text, offset] : model)
            ASSERT_EQ(cacheTextPoolFind(p.get(), text.c_str(), -1, caseSensitive), offset);
        // Index in text order, every offset once.
        std::set<uint32_t> offsets(p->index, p->index + p->count);
        EXPECT_EQ(offsets.size(), p->count);
        // Without case the index follows the folded letters, so the plain byte order can be
        // checked in the other run alone.
        if (caseSensitive) {
            const std::vector<std::string> texts = indexTexts(p.get());
            EXPECT_TRUE(
                std::is_sorted(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
                    return std::lexicographical_compare(
                        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                            // Bytes are compared unsigned; where char is signed, \xE4 would
                            // otherwise sort before 'a'.
                            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                        });
                }));
        }

        // The flat form rebuilds the same pool.
        cacheTextPoolCompact(p.get(), 1);
        // The return value of the compaction is the size of the flat form, so the buffer fits
        // exactly and one byte less must be refused with 0.
        std::vector<unsigned char> flat(cacheTextPoolCompact(p.get(), 0));
        EXPECT_EQ(cacheTextPoolSerialize(p.get(), flat.data(),
                                         static_cast<uint32_t>(flat.size() - 1), TEXTPOOL_TO_FLAT),
                  0u);
        ASSERT_EQ(cacheTextPoolSerialize(p.get(), flat.data(), static_cast<uint32_t>(flat.size()),
                                         TEXTPOOL_TO_FLAT),
                  flat.size());
        Pool copy(cacheTextPoolNew());
        ASSERT_EQ(cacheTextPoolSerialize(copy.get(), flat.data(),
                                         static_cast<uint32_t>(flat.size()), TEXTPOOL_FROM_FLAT),
                  flat.size());
        EXPECT_EQ(indexTexts(copy.get()), indexTexts(p.get()));
        // The copy was never set unique by hand, so the flag must have come with the flat form.
        EXPECT_EQ(cacheTextPoolIsUnique(copy.get()), 1);
        // A damaged flat form is refused and leaves the pool alone.
        const uint32_t tooMany = p->indexCapacity + 1; // count above the index capacity
        // The count lies at byte 8 of the flat form. After compacting, index capacity and count
        // are equal, so one more is already too many.
        std::memcpy(&flat[8], &tooMany, 4);
        EXPECT_EQ(cacheTextPoolSerialize(copy.get(), flat.data(),
                                         static_cast<uint32_t>(flat.size()), TEXTPOOL_FROM_FLAT),
                  0u);
        // The count must be checked before the pool is changed; the copy still holds what it read
        // before.
        EXPECT_EQ(copy->count, p->count);
    }
}

TEST(TextPool, SearchFindsTextsThatContainAPart)
{
    Pool p = uniquePool();
    const uint32_t a = cacheTextPoolAdd(p.get(), "SV Nord", -1, 1);
    const uint32_t b = cacheTextPoolAdd(p.get(), "TSV Nordheim", -1, 1);
    cacheTextPoolAdd(p.get(), "SG West", -1, 1);
    // The number asks for the n-th match counted from 1, and 0 acts like 1. Past the last match
    // the result is 0, the offset that stands for no text.
    EXPECT_EQ(cacheTextPoolSearch(p.get(), "Nord", 0, 1), a);
    EXPECT_EQ(cacheTextPoolSearch(p.get(), "Nord", 2, 1), b);
    EXPECT_EQ(cacheTextPoolSearch(p.get(), "Nord", 3, 1), 0u);
    EXPECT_EQ(cacheTextPoolSearch(p.get(), "NORD", 1, 1), 0u);
    EXPECT_EQ(cacheTextPoolSearch(p.get(), "NORD", 1, 0), a);
    EXPECT_EQ(cacheTextPoolSearchAll(p.get(), "sv", 0), (std::vector<uint32_t>{a, b}));
}

// The rows stay where they were added. cacheBuildView fills the two position fields, so each sort
// order is a column of numbers and not a second array.
struct Row {
    int32_t tableIndex;
    int32_t positionById;
    int32_t positionByName;
    int32_t recordNumber;
    int32_t id;
    char name[8];
};

TEST(ItemArray, ResizesExactlyAndGrowsGeometrically)
{
    ItemArray<Row> a(4);
    EXPECT_EQ(a.Capacity(), 4u);
    EXPECT_EQ(a.Count(), 0u);
    for (int i = 0; i < 3; ++i) {
        // A row is written into the first free slot and then counted by Add; until then At does
        // not show it.
        a.SlotAt(a.Count()).id = i + 1;
        ASSERT_TRUE(a.Add());
    }
    ASSERT_TRUE(a.Resize(2));
    EXPECT_EQ(a.Count(), 2u);
    EXPECT_EQ(a.At(1)->id, 2);
    // At is limited by the count and gives null beyond it, whereas SlotAt also reaches reserved
    // slots, as with slot 9 below.
    EXPECT_EQ(a.At(2), nullptr);
    ASSERT_TRUE(a.Resize(10));
    EXPECT_EQ(a.Count(), 2u);
    EXPECT_EQ(a.SlotAt(9).id, 0); // the new tail is zeroed
    a.Clear();
    EXPECT_EQ(a.Capacity(), 0u);
    EXPECT_EQ(a.At(0), nullptr);

    // 50,000 rows without a reservation: few reallocations, every row kept.
    std::set<uint32_t> capacities;
    for (int32_t i = 0; i < 50000; ++i) {
        // NextSlot may move the whole array when it grows, so the pointer is fetched anew for each
        // row and not kept across calls.
        Row* slot = a.NextSlot();
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->id, 0);
        slot->id = i;
        ASSERT_TRUE(a.Add());
        capacities.insert(a.Capacity());
    }
    // Growing in fixed steps of 1,000 rows would show 50 different capacities; staying under 30
    // needs steps that grow with the array.
    EXPECT_LT(capacities.size(), 30u);
    for (int32_t i = 0; i < 50000; i += 997)
        EXPECT_EQ(a.At(static_cast<uint32_t>(i))->id, i);
}

// A small view-sorted cache of rows: ids in table order 7, 3, 5, 9.
class ViewRows : public ::testing::Test {
  protected:
    void SetUp() override
    {
        const std::pair<int32_t, const char*> rows[] = {
            {7, "Delta"}, {3, "alpha"}, {5, "Charlie"}, {9, "bravo"}};
        for (const auto& [id, name] : rows) {
            Row* r = items.NextSlot();
            // Count is read before Add, so the first row gets 0. tableIndex is thus the row's own
            // place, which makes view 0 the table order.
            r->tableIndex = r->recordNumber = static_cast<int32_t>(items.Count());
            r->id = id;
            // The name field has 8 bytes: "Charlie" with its terminator fills it completely, and a
            // longer name would write past it.
            std::strcpy(r->name, name);
            items.Add();
        }
        cacheBuildView(items, &Row::positionById,
                       [](const Row& a, const Row& b) { return a.id < b.id; });
        // Compared without case, so "alpha" and "bravo" come before "Charlie"; by byte value the
        // capitals would lead.
        cacheBuildView(items, &Row::positionByName, [](const Row& a, const Row& b) {
            return strCompareNoCase(a.name, b.name, kCompareAll) < 0;
        });
    }
    Row* find(int32_t id) { return cacheFindById(items, &Row::id, &Row::positionById, last, id); }
    Row* byOrder(int32_t position, int view)
    {
        // The view number picks the column. View -1 means table order like 0, and 3, one past the
        // array, gives null.
        static constexpr int32_t Row::*columns[] = {&Row::tableIndex, &Row::positionById,
                                                    &Row::positionByName};
        return cacheItemByOrder(items, position, view, columns);
    }

    ItemArray<Row> items;
    // Lives as long as the fixture, which is made anew for each test, so a hit in one test does
    // not reach the next.
    CacheLastHit last;
};

TEST_F(ViewRows, ViewsGiveTheOrders)
{
    std::vector<int32_t> byId, byName, table;
    for (int32_t p = 0; p < 4; ++p) {
        byId.push_back(byOrder(p, 1)->id);
        byName.push_back(byOrder(p, 2)->id);
        table.push_back(byOrder(p, 0)->id);
        EXPECT_EQ(byOrder(p, -1), byOrder(p, 0));
    }
    EXPECT_EQ(byId, (std::vector<int32_t>{3, 5, 7, 9}));
    EXPECT_EQ(byName, (std::vector<int32_t>{3, 9, 5, 7}));
    EXPECT_EQ(table, (std::vector<int32_t>{7, 3, 5, 9}));
    EXPECT_EQ(byOrder(4, -1), nullptr);
    EXPECT_EQ(byOrder(-1, 0), nullptr);
    EXPECT_EQ(byOrder(0, 3), nullptr);
}

TEST_F(ViewRows, FindByIdRemembersItsLastHit)
{
    Row* five = find(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five, items.At(2)); // the third item, found through the id view
    EXPECT_EQ(last.lastId, 5);
    // The memory holds the place in the table, not in the id view, where 5 is at position 1.
    EXPECT_EQ(last.lastIndex, 2);

    // Zero and negative ids are not found, just like the unused id 4, and none of them may
    // overwrite the remembered hit.
    EXPECT_EQ(find(0), nullptr);
    EXPECT_EQ(find(-5), nullptr);
    EXPECT_EQ(find(4), nullptr);
    EXPECT_EQ(last.lastId, 5); // misses keep the last hit
    EXPECT_EQ(last.lastIndex, 2);
    EXPECT_EQ(find(5), five);
    EXPECT_EQ(find(9)->name, std::string("bravo"));
    EXPECT_EQ(last.lastIndex, 3);
}

TEST(CDataFilter, MatchNumberFollowsItsRules)
{
    CDataFilter either;
    // Conditions on one key are alternatives: 3 or 5 passes, 4 does not. Conditions on other keys
    // have no say, and a key without a condition matches nothing.
    either.AddNumber(1, FILTER_EQUAL, 3);
    either.AddNumber(1, FILTER_EQUAL, 5);
    either.AddNumber(2, FILTER_GREATER, 100); // another key
    CDataFilter notThree;
    notThree.AddNumber(1, FILTER_NEGATE | FILTER_EQUAL, 3);
    CDataFilter range;
    // The flags combine, so this reads "at least 4": 4 and 9 pass, 3 does not.
    range.AddNumber(2, FILTER_GREATER | FILTER_EQUAL, 4);
    range.AddText(2, FILTER_EQUAL, "x"); // passed over by MatchNumber
    struct Case {
        const CDataFilter* filter;
        int32_t key;
        int32_t value;
        bool match;
    } cases[] = {
        {&either, 1, 5, true},    {&either, 1, 3, true},   {&either, 1, 4, false},
        {&either, 2, 101, true},  {&either, 2, 5, false},  {&either, 3, 5, false},
        {&notThree, 1, 3, false}, {&notThree, 1, 4, true}, {&range, 2, 4, true},
        {&range, 2, 9, true},     {&range, 2, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.filter->MatchNumber(c.key, c.value), c.match) << c.key << " " << c.value;
    EXPECT_TRUE(either.HasKey(2));
    EXPECT_FALSE(either.HasKey(3));

    CDataFilter names;
    // Ignoring case covers the Latin-1 umlauts as well: \xFC matches \xDC.
    names.AddText(4, FILTER_EQUAL | FILTER_NOCASE, "M\xFCller");
    // The tested value stands on the left: "Albers" is less than "M", "Zander" is not.
    names.AddText(5, FILTER_LESS, "M");
    EXPECT_TRUE(names.MatchText(4, "M\xDCLLER"));
    EXPECT_FALSE(names.MatchText(4, "Miller"));
    EXPECT_TRUE(names.MatchText(5, "Albers"));
    EXPECT_FALSE(names.MatchText(5, "Zander"));
    // Key 4 has just a text condition, which a number cannot meet.
    EXPECT_FALSE(names.MatchNumber(4, 0));
}

TEST(CacheSearch, BinarySearchAndSortOverFixedItems)
{
    // The search passes the key first and the item second, but expects the sign of the item
    // against the key: negative when the item is smaller. Swapped, the search would turn the wrong
    // way.
    const CacheCompare byValue = [](void*, const void* key, const void* item) {
        const int32_t a = *static_cast<const int32_t*>(item), b = *static_cast<const int32_t*>(key);
        return a < b ? -1 : (a > b ? 1 : 0);
    };
    const int32_t sorted[] = {2, 4, 8, 16};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(cacheBinarySearch(&sorted[i], sorted, 4, 4, byValue, nullptr), i);
    const int32_t missing = 5;
    EXPECT_EQ(cacheBinarySearch(&missing, sorted, 4, 4, byValue, nullptr), -1);
    // A null array, no items, an item size of 0 and a missing comparison each count as "not
    // found".
    EXPECT_EQ(cacheBinarySearch(&missing, nullptr, 4, 4, byValue, nullptr), -1);
    EXPECT_EQ(cacheBinarySearch(&missing, sorted, 0, 4, byValue, nullptr), -1);
    EXPECT_EQ(cacheBinarySearch(&missing, sorted, 4, 0, byValue, nullptr), -1);
    EXPECT_EQ(cacheBinarySearch(&missing, sorted, 4, 4, nullptr, nullptr), -1);

    std::mt19937 random(3);
    std::vector<int32_t> values(2000);
    for (int32_t& v : values)
        v = static_cast<int32_t>(random() % 300);
    // Long runs of equal keys and stretches already in order are the inputs on which a simple
    // quicksort becomes slow or recurses deeply.
    values.insert(values.end(), 500, 7);                     // a long run of equal keys
    std::sort(values.begin() + 1000, values.begin() + 1500); // and a sorted stretch
    std::vector<int32_t> model = values;
    std::sort(model.begin(), model.end());
    // Unlike the search callback, this one gives the usual sign, that of the first item against
    // the second.
    const CacheSortCompare ascending = [](void*, const void* a, const void* b) {
        const int32_t x = *static_cast<const int32_t*>(a), y = *static_cast<const int32_t*>(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    };
    ASSERT_TRUE(
        cacheSort(values.data(), static_cast<int32_t>(values.size()), 4, ascending, nullptr));
    EXPECT_EQ(values, model);
    EXPECT_FALSE(cacheSort(nullptr, 3, 4, ascending, nullptr));
}

TEST(RowListBuilder, BuildsListsThatTheReadersRead)
{
    // The inner block ends the builder's life before the list is read, which shows that a released
    // list outlives it.
    MemHandle handle = nullptr;
    {
        RowListBuilder b(2, true);
        ASSERT_TRUE(b.AddRowWithValue("1\tFreistil", 11));
        // The literal is split because a hex escape takes in all hex digits that follow:
        // "\xFCcken" would swallow the 'c' and the 'e' too.
        ASSERT_TRUE(b.AddRowWithValue("2\tR\xFC"
                                      "cken",
                                      22));
        // A null text is refused and adds no row, so the count below is 2 + 40 = 42.
        EXPECT_FALSE(b.AddRowWithValue(nullptr, 0));
        // Past the reservation of rows and text: the rows move with the block.
        const std::string longText(3000, 'x');
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(
                b.AddRowWithValue((std::to_string(i + 3) + "\t" + longText).c_str(), i + 33));
        EXPECT_EQ(b.Count(), 42);
        handle = b.Release();
        // Release hands the list over once; after that the builder has nothing left to give or to
        // free.
        EXPECT_EQ(b.Release(), nullptr);
    }
    ASSERT_NE(handle, nullptr);
    const RowList* list = static_cast<const RowList*>(memLock(handle));
    EXPECT_EQ(list->mark, kRowListMark);
    EXPECT_EQ(lstCount(list), 42);
    EXPECT_EQ(lstHasValues(list), 1);
    char column[64];
    lstColumnText(list, 1, 1, column, sizeof column);
    EXPECT_STREQ(column, "R\xFC"
                         "cken");
    EXPECT_EQ(lstValue(list, 0), 11);
    // The last row comes from i = 39, with the value 39 + 33 = 72 and the text 39 + 3 = 42.
    EXPECT_EQ(lstValue(list, 41), 72);
    lstColumnText(list, 41, 0, column, sizeof column);
    EXPECT_STREQ(column, "42");
    // The long column would not fit the 64-byte buffer, so it is read in place, which is possible
    // only while the list is locked.
    EXPECT_EQ(std::string(lstColumn(list, 20, 1)).size(), 3000u);
    memUnlock(handle);
    lstFree(handle);

    // Without values, AddRow; a detached list stays the builder's.
    RowListBuilder plain(0, false);
    ASSERT_TRUE(plain.AddRow("a"));
    ASSERT_TRUE(plain.AddRow("b"));
    MemHandle detached = plain.Detach();
    const RowList* p = static_cast<const RowList*>(memLock(detached));
    EXPECT_EQ(lstCount(p), 2);
    EXPECT_EQ(lstHasValues(p), 0);
    EXPECT_STREQ(lstColumn(p, 1, 0), "b");
    // Just unlocked and not freed: the builder still owns the detached list, and an lstFree here
    // would take it away under the builder.
    memUnlock(detached);
}

} // namespace
