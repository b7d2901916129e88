// The sorted string pool: ids, pool order, compaction, search, adopting
// snapshot blocks, and a check against a slow, obvious model.
#include "base/mem/stringpool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Lets a unique_ptr free the pool through xmlPoolFree, so each test drops its pool on every way
// out. The tests add texts, compact or adopt, and then look at the pool's fields as well as its
// functions, because the entries have two forms: pairs of offset and length while the pool grows,
// and bare offsets once it is compact. Ids are offsets into the text block and must survive each
// change between the forms.
struct PoolDeleter {
    void operator()(XmlStringPool* p) const { xmlPoolFree(p); }
};
using Pool = std::unique_ptr<XmlStringPool, PoolDeleter>;

Pool newPool()
{
    Pool p(xmlPoolNew());
    EXPECT_NE(p, nullptr);
    return p;
}

// The texts of a search result, in the order given.
std::vector<std::string> searchTexts(XmlStringPool* pool, const char* key, int32_t cs)
{
    std::vector<std::string> out;
    int32_t* ids = xmlPoolSearch(pool, key, -1, cs);
    // Null becomes an empty vector here, so tests that need to tell null from a result without
    // matches call xmlPoolSearch themselves.
    if (ids == nullptr)
        return out;
    // Element 0 is the count, so the ids run from 1 up to and including it.
    for (int32_t i = 1; i <= ids[0]; ++i)
        out.push_back(xmlPoolText(pool, static_cast<uint32_t>(ids[i])));
    std::free(ids);
    return out;
}

// The texts in entry order (compact form).
std::vector<std::string> entryTexts(const XmlStringPool* pool)
{
    // Reads the bare offsets, so the pool must have been compacted or adopted first; after an add
    // the entries are pairs and this would misread them.
    std::vector<std::string> out;
    for (uint32_t i = 0; i < pool->entryCount; ++i)
        out.push_back(pool->text + pool->offsets[i]);
    return out;
}

TEST(StringPool, IdsAndTheEmptyText)
{
    Pool p = newPool();
    // Id 0 stands for the empty text and also for a failed add or lookup, so neither creates an
    // entry.
    EXPECT_EQ(xmlPoolAdd(p.get(), "", -1, 1), 0u);
    EXPECT_EQ(xmlPoolAdd(p.get(), "abc", 0, 1), 0u);
    EXPECT_EQ(xmlPoolAdd(nullptr, "abc", -1, 1), 0u);
    EXPECT_EQ(p->entryCount, 0u);
    EXPECT_STREQ(xmlPoolText(p.get(), 0), "");

    const uint32_t abc = xmlPoolAdd(p.get(), "abc", -1, 1);
    EXPECT_EQ(abc, 1u); // the offset behind the empty text
    const uint32_t used = p->textUsed;
    // Only the first three characters count, which makes this "abc" again: same id, no new entry
    // and no more text used.
    EXPECT_EQ(xmlPoolAdd(p.get(), "abcdef", 3, 1), abc); // length limits the text
    EXPECT_EQ(p->entryCount, 1u);
    EXPECT_EQ(p->textUsed, used);
    // The given length of 5 does not carry the text past its zero byte, so both calls add or find
    // "ab".
    EXPECT_EQ(xmlPoolAdd(p.get(), "ab\0cd", 5, 1), xmlPoolAdd(p.get(), "ab", -1, 1)); // stops at 0
    EXPECT_STREQ(xmlPoolText(p.get(), abc), "abc");
    // The first offset past the used text is already out of range and reads as empty.
    EXPECT_STREQ(xmlPoolText(p.get(), p->textUsed), "");
    EXPECT_STREQ(xmlPoolText(p.get(), 0xFFFFFFFFu), "");
    EXPECT_EQ(xmlPoolFind(p.get(), "abd", -1, 1), 0u);
    EXPECT_EQ(xmlPoolFind(p.get(), "", -1, 1), 0u);
}

TEST(StringPool, OrderCaseAndCompaction)
{
    Pool p = newPool();
    const uint32_t abcd = xmlPoolAdd(p.get(), "abcd", -1, 1);
    const uint32_t abc = xmlPoolAdd(p.get(), "abc", -1, 1);
    const uint32_t upper = xmlPoolAdd(p.get(), "ABC", -1, 1);
    EXPECT_NE(upper, abc);
    // A case-insensitive add finds the first variant in pool order.
    EXPECT_EQ(xmlPoolAdd(p.get(), "aBc", -1, 0), upper);
    EXPECT_EQ(xmlPoolFind(p.get(), "ABCD", -1, 0), abcd);
    EXPECT_EQ(xmlPoolFind(p.get(), "ABCD", -1, 1), 0u);

    xmlPoolCompact(p.get(), 1);
    // Shift 0 marks the compact form with bare offsets, shift 1 the form with pairs.
    EXPECT_EQ(p->entryShift, 0);
    EXPECT_EQ(p->textSize, p->textUsed);
    EXPECT_EQ(entryTexts(p.get()), (std::vector<std::string>{"ABC", "abc", "abcd"}));
    EXPECT_EQ(xmlPoolFind(p.get(), "abc", -1, 1), abc);
    EXPECT_EQ(xmlPoolFind(p.get(), "abcd", -1, 1), abcd);
    // "ab" begins two stored texts but equals neither. The compact form keeps no lengths, so a
    // lookup has to notice that the stored text goes on.
    EXPECT_EQ(xmlPoolFind(p.get(), "ab", -1, 1), 0u);
    EXPECT_EQ(xmlPoolFind(p.get(), "AbCd", -1, 0), abcd);

    // The next add restores the pairs with their lengths.
    const uint32_t b = xmlPoolAdd(p.get(), "b", -1, 1);
    EXPECT_EQ(p->entryShift, 1);
    EXPECT_EQ(xmlPoolAdd(p.get(), "abcd", -1, 1), abcd);
    EXPECT_EQ(xmlPoolFind(p.get(), "b", -1, 1), b);
    for (uint32_t i = 0; i < p->entryCount; ++i)
        EXPECT_EQ(p->pairs[i].length, std::strlen(p->text + p->pairs[i].offset));
}

TEST(StringPool, SearchForContainedTexts)
{
    Pool p = newPool();
    EXPECT_EQ(xmlPoolSearch(p.get(), "er", -1, 1), nullptr); // empty pool
    for (const char* town : {"Herne", "Erfurt", "Berlin"})
        xmlPoolAdd(p.get(), town, -1, 1);
    // Results come in pool order, not in the order of adding, which was Herne first.
    EXPECT_EQ(searchTexts(p.get(), "er", 1), (std::vector<std::string>{"Berlin", "Herne"}));
    EXPECT_EQ(searchTexts(p.get(), "er", 0),
              (std::vector<std::string>{"Berlin", "Erfurt", "Herne"}));
    EXPECT_EQ(searchTexts(p.get(), "xyz", 1), std::vector<std::string>{});
    EXPECT_EQ(xmlPoolSearch(p.get(), "", -1, 1), nullptr);
    EXPECT_EQ(xmlPoolSearch(p.get(), "er", 0, 1), nullptr);
}

TEST(StringPool, GrowthSteps)
{
    Pool p = newPool();
    EXPECT_EQ(p->entryCapacity, 256u);
    EXPECT_EQ(p->textSize, 256u);
    for (int i = 0; i < 257; ++i)
        xmlPoolAdd(p.get(), ("text" + std::to_string(i)).c_str(), -1, 1);
    // The 257th entry no longer fits in 256, and one step adds 4096: 256 + 4096 = 4352.
    EXPECT_EQ(p->entryCapacity, 4352u);
    // The 257 texts with their terminators and the leading empty text take 1947 bytes, so the
    // first 256 bytes must grow, and 16384 is enough.
    EXPECT_EQ(p->textSize, 16384u);
    EXPECT_EQ(p->entryCount, 257u);
}

// Random texts against a map: ids stay stable across compactions, every
// text is found, and the entries come out in pool order.
TEST(StringPool, AgreesWithAModel)
{
    Pool p = newPool();
    std::map<std::string, uint32_t> model;
    std::mt19937 rng(7);
    // Few letters make repeats and case variants frequent among short texts. The two bytes above
    // 127 would sort wrongly if compared as signed characters.
    const char alphabet[] = "aAbB\xE4\xC4z ";
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 3000; ++i) {
            std::string s(1 + rng() % 12, 'a');
            // The array size includes the terminator, which must not be drawn as a letter.
            for (char& c : s)
                c = alphabet[rng() % (sizeof alphabet - 1)];
            const uint32_t id = xmlPoolAdd(p.get(), s.c_str(), -1, 1);
            // emplace keeps the id of the first add, so a repeated text is checked against its
            // original id.
            const auto [it, fresh] = model.emplace(s, id);
            ASSERT_EQ(it->second, id) << s;
            ASSERT_TRUE(fresh || id != 0);
        }
        // Compacts after rounds 1, 3 and 5, so lookups are tested in both forms and the adds of
        // rounds 2 and 4 start from a compact pool.
        if (round % 2 == 1)
            xmlPoolCompact(p.get(), 1);
        for (const auto& [s, id] : model)
            ASSERT_EQ(xmlPoolFind(p.get(), s.c_str(), -1, 1), id);
    }
    xmlPoolCompact(p.get(), 1);
    ASSERT_EQ(p->entryCount, model.size());
    size_t i = 0;
    for (const auto& kv : model) // std::map orders as unsigned bytes, shorter first
        ASSERT_EQ(std::string(p->text + p->offsets[i++]), kv.first);
    // Case-insensitive lookups give the first variant in pool order.
    auto lower = [](std::string t) {
        // Folds only A to Z, as the pool is expected to: \xE4 and \xC4 stay different even when
        // case is ignored.
        for (char& c : t)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        return t;
    };
    std::map<std::string, uint32_t> firstVariant;
    // A later variant does not replace the first: of "Ab" and "aB", "Ab" comes first and its id
    // stays.
    for (const auto& [t, id] : model)
        firstVariant.emplace(lower(t), id); // the map visits texts in pool order
    for (const auto& [s, id] : model)
        ASSERT_EQ(xmlPoolFind(p.get(), s.c_str(), -1, 0), firstVariant[lower(s)]) << s;
}

// The block is exactly as long as the string, with no terminator added, so the case without a
// final zero really lacks one.
char* heapText(const std::string& s)
{
    char* t = static_cast<char*>(std::malloc(s.size()));
    std::memcpy(t, s.data(), s.size());
    return t;
}

uint32_t* heapOffsets(const std::vector<uint32_t>& v)
{
    // The extra byte keeps the request above zero, for which malloc may return null.
    uint32_t* o = static_cast<uint32_t*>(std::malloc(v.size() * sizeof(uint32_t) + 1));
    if (!v.empty())
        std::memcpy(o, v.data(), v.size() * sizeof(uint32_t));
    return o;
}

TEST(StringPool, AdoptChecksTheBlocks)
{
    // The length is given because the text contains zeros. Zoo starts at 1, Bad at 5 and apple at
    // 9, and the last terminator is at 14.
    const std::string block("\0Zoo\0Bad\0apple\0", 15);
    struct Case {
        const char* what;
        std::string text;
        std::vector<uint32_t> offsets;
        bool ok;
    };
    // Offsets may come in any order but must name the start of each text exactly once. With this
    // block {1, 5} leaves out apple, and 2 points to the first o of Zoo.
    const Case cases[] = {
        {"in order", block, {5, 1, 9}, true},
        {"out of order is sorted", block, {9, 1, 5}, true},
        {"no leading zero", std::string("xZoo\0", 5), {1}, false},
        {"no final zero", std::string("\0Zoo", 4), {1}, false},
        {"an empty text", std::string("\0Zoo\0\0", 6), {1}, false},
        {"an entry missing", block, {1, 5}, false},
        {"an entry twice", block, {1, 1, 5}, false},
        {"inside a text", block, {2, 5, 9}, false},
        {"past the block", block, {5, 1, 99}, false},
        {"equal texts", std::string("\0ab\0ab\0", 7), {1, 4}, false},
    };
    for (const Case& c : cases) {
        Pool p = newPool();
        const int32_t ok =
            xmlPoolAdopt(p.get(), heapText(c.text), static_cast<uint32_t>(c.text.size()),
                         heapOffsets(c.offsets), static_cast<uint32_t>(c.offsets.size()));
        EXPECT_EQ(ok == 1, c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(entryTexts(p.get()), (std::vector<std::string>{"Bad", "Zoo", "apple"}))
                << c.what;
            // Sorting the offsets puts Zoo second, yet its id is still its place in the block.
            EXPECT_EQ(xmlPoolFind(p.get(), "Zoo", -1, 1), 1u);
            // The block is 15 bytes long, so the next text starts right behind it.
            EXPECT_EQ(xmlPoolAdd(p.get(), "new", -1, 1), 15u);
        } else {
            // A refused block leaves nothing behind, and the next text gets id 1 as in a new pool.
            EXPECT_EQ(p->entryCount, 0u) << c.what;
            EXPECT_EQ(xmlPoolAdd(p.get(), "new", -1, 1), 1u) << c.what; // usable and empty
        }
    }
}

} // namespace
