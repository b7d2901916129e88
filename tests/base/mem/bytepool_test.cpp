// The byte-string pool (explicit lengths, zero bytes inside, saved and
// loaded raw and as blocks), the wide-text calls over it, and the text pool
// wrapper with its case mode.
#include "base/mem/bytepool.h"
#include "base/xml/xmlpoolfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks that byte strings are found again by content and by id, through growth of the pool and
// through saving and loading. Ids count up from 1 in the order of adding, and 0 means no string.
// The helpers turn pool contents into std::string values, zero bytes included, so whole pools can
// be compared. Wide texts go through the same pool as bytes, while the text pool wrapper is
// checked for its case mode. The struct frees its pool at the end of the scope, also when an
// ASSERT leaves the test early.
struct Bytes {
    XmlBytePool* p;
    ~Bytes() { xmlBytePoolFree(p); }
};

std::string dataOf(const XmlBytePool* pool, uint32_t id)
{
    uint32_t n = 0;
    const unsigned char* d = xmlBytePoolData(pool, id, &n);
    return d ? std::string(reinterpret_cast<const char*>(d), n) : std::string("<none>");
}

// Walks the sorted positions, which are not ids: after the adds "ab", "ab\0", "ab\0c", "AB" the
// ids come out as 4, 1, 2, 3.
std::vector<std::string> inOrder(const XmlBytePool* pool)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < pool->entryCount; ++i)
        out.push_back(dataOf(pool, xmlBytePoolEntryId(pool, i)));
    return out;
}

TEST(BytePool, StoresByteStringsOnceByLength)
{
    Bytes pool{xmlBytePoolNew()};
    ASSERT_NE(pool.p, nullptr);
    const std::string ab0("ab\0", 3), ab0c("ab\0c", 4);
    const uint32_t ab = xmlBytePoolAdd(pool.p, "ab", 2);
    const uint32_t withZero = xmlBytePoolAdd(pool.p, ab0.data(), 3);
    const uint32_t longer = xmlBytePoolAdd(pool.p, ab0c.data(), 4);
    const uint32_t upper = xmlBytePoolAdd(pool.p, "AB", 2);
    EXPECT_EQ((std::vector<uint32_t>{ab, withZero, longer, upper}),
              (std::vector<uint32_t>{1, 2, 3, 4}));
    // 2 + 3 + 4 + 2 bytes; a terminator behind each string would make it 15.
    EXPECT_EQ(pool.p->bytesUsed, 11u); // no zero byte behind a string
    EXPECT_EQ(xmlBytePoolAdd(pool.p, ab0.data(), 3), withZero);
    EXPECT_EQ(xmlBytePoolFind(pool.p, "ab", 2), ab);
    EXPECT_EQ(xmlBytePoolFind(pool.p, "abc", 3), 0u);
    EXPECT_EQ(xmlBytePoolFind(pool.p, "ab", 1), 0u); // "a" is not stored
    EXPECT_EQ(dataOf(pool.p, longer), ab0c);
    EXPECT_EQ(inOrder(pool.p), (std::vector<std::string>{"AB", "ab", ab0, ab0c}));
    // Rejected: nothing, no pool, an unknown id.
    EXPECT_EQ(xmlBytePoolAdd(pool.p, "x", 0), 0u);
    EXPECT_EQ(xmlBytePoolAdd(pool.p, nullptr, 3), 0u);
    EXPECT_EQ(xmlBytePoolAdd(nullptr, "x", 1), 0u);
    EXPECT_EQ(dataOf(pool.p, 5), "<none>");
    EXPECT_EQ(dataOf(pool.p, 0), "<none>");
    // The repeated add and the rejected ones left no entry behind.
    EXPECT_EQ(pool.p->entryCount, 4u);
    // Growth past the first block keeps every id.
    std::vector<uint32_t> ids;
    for (int i = 0; i < 5000; ++i)
        ids.push_back(xmlBytePoolAdd(pool.p, std::to_string(i * 7919).c_str(),
                                     static_cast<uint32_t>(std::to_string(i * 7919).size())));
    for (int i = 0; i < 5000; i += 499)
        EXPECT_EQ(dataOf(pool.p, ids[i]), std::to_string(i * 7919));
    EXPECT_EQ(dataOf(pool.p, ab), "ab");
    // A part of a stored string added again, across a growth of the block.
    uint32_t n = 0;
    const unsigned char* d = xmlBytePoolData(pool.p, longer, &n);
    // The source lies inside the pool's own block, which the add may have to move, so the bytes
    // must survive that. d must not be used after this call.
    const uint32_t part = xmlBytePoolAdd(pool.p, d + 1, 3);
    EXPECT_EQ(dataOf(pool.p, part), std::string("b\0c", 3));
}

TEST(BytePool, SaveAndLoad)
{
    Bytes pool{xmlBytePoolNew()};
    // The digit repeats every 10 steps and the run of zeros every 7, so 300 adds leave 70
    // different strings, some differing only in their number of trailing zeros.
    for (int i = 0; i < 300; ++i) {
        const std::string s = "Bahn\0" + std::to_string(i % 10) + std::string(i % 7, '\0');
        xmlBytePoolAdd(pool.p, s.data(), static_cast<uint32_t>(s.size()));
    }
    xmlBytePoolAdd(pool.p, "\xff\x00\x01", 3);
    // Both saved forms are read by the same load call, which is not told which one it gets.
    for (int blocks = 0; blocks < 2; ++blocks) {
        FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(xmlBytePoolSave(pool.p, f, blocks), 1);
        const long size = std::ftell(f);
        std::rewind(f);
        Bytes back{xmlBytePoolLoad(f)};
        ASSERT_NE(back.p, nullptr) << blocks;
        // The load must stop exactly where the save ended, so that data behind a pool in the same
        // file could still be read.
        EXPECT_EQ(std::ftell(f), size);
        EXPECT_EQ(inOrder(back.p), inOrder(pool.p));
        for (uint32_t id = 1; id <= pool.p->entryCount; id += 5)
            EXPECT_EQ(dataOf(back.p, id), dataOf(pool.p, id));
        // Added last before saving, this string has the highest id, 71. Finding it again shows
        // that lookup works after a load, and the next new string gets 72.
        EXPECT_EQ(xmlBytePoolAdd(back.p, "\xff\x00\x01", 3), pool.p->entryCount);
        EXPECT_EQ(xmlBytePoolAdd(back.p, "neu", 3), pool.p->entryCount + 1);
        // A text pool is not a byte pool, nor the other way round.
        std::rewind(f);
        EXPECT_EQ(xmlPoolLoad(f), nullptr);
        std::fclose(f);
    }
    // Damaged entries: past the block, empty, two equal strings.
    const uint32_t cases[][4] = {{0, 4, 2, 9}, {0, 4, 4, 0}, {0, 2, 2, 2}};
    for (const auto& c : cases) {
        FILE* f = std::tmpfile();
        // Two entries over 4 bytes of text. Each case holds two pairs of offset and length: 2 + 9
        // runs past the 4 bytes, 4 and 0 is an empty string, and 0, 2 with 2, 2 cuts "abab" into
        // "ab" twice.
        const uint32_t head[3] = {2, 4, 0};
        std::fwrite("XBPL", 1, 4, f);
        std::fwrite(head, 4, 3, f);
        std::fwrite(c, 4, 4, f);
        std::fwrite("abab", 1, 4, f);
        std::rewind(f);
        EXPECT_EQ(xmlBytePoolLoad(f), nullptr) << c[1] << c[2] << c[3];
        std::fclose(f);
    }
    // A pool without entries must also survive the round trip and still hand out 1 as its first
    // id.
    Bytes empty{xmlBytePoolNew()};
    FILE* f = std::tmpfile();
    ASSERT_EQ(xmlBytePoolSave(empty.p, f, 1), 1);
    std::rewind(f);
    Bytes back{xmlBytePoolLoad(f)};
    std::fclose(f);
    ASSERT_NE(back.p, nullptr);
    EXPECT_EQ(xmlBytePoolAdd(back.p, "x", 1), 1u);
}

TEST(BytePool, WideTextsKeepTheirTerminator)
{
    Bytes pool{xmlBytePoolNew()};
    const uint32_t empty = xmlBytePoolAddWide(pool.p, L"");
    const uint32_t name = xmlBytePoolAddWide(pool.p, L"M\u00fcller");
    EXPECT_NE(empty, 0u); // the terminator alone
    // Six characters and the terminator.
    EXPECT_EQ(dataOf(pool.p, name).size(), 7 * sizeof(wchar_t));
    EXPECT_EQ(xmlBytePoolFindWide(pool.p, L"M\u00fcller"), name);
    // The terminator is part of the stored bytes, so a shorter text never matches the start of a
    // longer one.
    EXPECT_EQ(xmlBytePoolFindWide(pool.p, L"M\u00fcll"), 0u);
    EXPECT_EQ(xmlBytePoolWide(pool.p, name), L"M\u00fcller");
    EXPECT_EQ(xmlBytePoolWide(pool.p, empty), L"");
    // Bytes that are no wide text read as empty, also at an odd offset.
    const uint32_t odd = xmlBytePoolAdd(pool.p, "abc", 3);
    EXPECT_EQ(xmlBytePoolWide(pool.p, odd), L"");
    // The 3 bytes of "abc" put this text at an odd offset, so reading it must not rely on wchar_t
    // alignment.
    const uint32_t after = xmlBytePoolAddWide(pool.p, L"Bahn 4");
    EXPECT_EQ(xmlBytePoolWide(pool.p, after), L"Bahn 4");
    EXPECT_EQ(xmlBytePoolAddWide(pool.p, nullptr), 0u);
    EXPECT_EQ(xmlBytePoolAddWide(nullptr, L"x"), 0u);
}

TEST(BytePool, TextPoolWrapperKeepsItsCaseMode)
{
    CXmlPool folded(false);
    CXmlPool exact(true);
    ASSERT_TRUE(folded.Valid() && exact.Valid());
    for (CXmlPool* p : {&folded, &exact})
        for (const char* t : {"Berlin", "Herne", "Erfurt", "HERNE"})
            p->Add(t);
    // "HERNE" falls together with "Herne" only when case is folded.
    EXPECT_EQ(folded.Count(), 3u);
    EXPECT_EQ(exact.Count(), 4u);
    EXPECT_EQ(folded.Find("herne"), folded.Find("Herne"));
    EXPECT_EQ(exact.Find("herne"), 0u);
    // The first spelling added is the one kept, whatever case the lookup uses.
    EXPECT_STREQ(folded.Text(folded.Find("BERLIN")), "Berlin");
    EXPECT_EQ(folded.Search("er").size(), 3u);
    // "Berlin" and "Herne" contain "er" as written; "Erfurt" counts only in the folded pool.
    EXPECT_EQ(exact.Search("er").size(), 2u);
    EXPECT_FALSE(exact.CaseSensitive() == folded.CaseSensitive());
}

} // namespace
