// Text helpers and the German collation.
#include "base/text/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Covers the helpers that trim, copy, pad, convert, search and compare 8-bit texts, many of them
// in the caller's own buffer. Umlauts and other accented letters are single bytes from 128 up,
// which are negative where char is signed, so several cases use them to show that they count as
// letters. Limits and results for null differ from helper to helper, and the cases fix them.
TEST(Text, Trim)
{
    char a[] = "\t  Name \r\n";
    EXPECT_EQ(strTrim(a), 4);
    EXPECT_STREQ(a, "Name");
    char b[] = "   ";
    EXPECT_EQ(strTrim(b), 0);
    EXPECT_STREQ(b, "");
    char c[] = "\xE9t\xE9 "; // "été "
    EXPECT_EQ(strTrim(c), 3);
    EXPECT_STREQ(c, "\xE9t\xE9");
    char d[] = "";
    EXPECT_EQ(strTrim(d), 0);
}

TEST(Text, CopiesAndPadding)
{
    char buffer[32];
    // The limit includes the terminator here, so 6 stores five characters; strCopyN below counts
    // characters only, and 3 stores three.
    EXPECT_EQ(strCopyLimited(buffer, "Schwimmverein", 6), 5);
    EXPECT_STREQ(buffer, "Schwi");
    EXPECT_EQ(strCopyLimited(buffer, "SV", 6), 2);
    EXPECT_STREQ(buffer, "SV");

    char field[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(strCopyPadded(field, "AB", 4), field);
    // Exactly four bytes are written, zeros after the text; the last two x show that nothing
    // beyond is touched.
    EXPECT_EQ(std::memcmp(field, "AB\0\0xx", 6), 0);
    EXPECT_EQ(strCopyPadded(nullptr, "AB", 4), nullptr);

    std::strcpy(buffer, "ab");
    EXPECT_EQ(strPadRight(buffer, 5), 5);
    EXPECT_STREQ(buffer, "ab   ");
    EXPECT_EQ(strPadRight(buffer, 2), 5);
    EXPECT_EQ(strBlanks(buffer, 3), 3);
    EXPECT_STREQ(buffer, "   ");
    EXPECT_EQ(strCopyN(buffer, "abcdef", 3), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(strCopy(buffer, nullptr), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(strCopy(nullptr, "x"), -1);
    std::strcpy(buffer, "ab");
    EXPECT_EQ(strAppend(buffer, "cd"), 4);
    EXPECT_EQ(strAppend(buffer, nullptr), 4);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(strLength(nullptr), 0);

    // A null source yields an allocated empty text instead of null, and that too must go to
    // strFree.
    char* dup = strDuplicate(nullptr);
    ASSERT_NE(dup, nullptr);
    EXPECT_STREQ(dup, "");
    strFree(dup);
    dup = strDuplicate("M\xFCller");
    EXPECT_STREQ(dup, "M\xFCller");
    strFree(dup);
}

TEST(Text, CaseAndOem)
{
    // The literal is split because a hex escape takes in all hex digits that follow, so the "e"
    // would become part of the number. The sharp s keeps its form in upper case.
    char a[] = "stra\xDF"
               "e \xE4\xF6\xFC";
    strToUpper(a);
    EXPECT_STREQ(a, "STRA\xDF"
                    "E \xC4\xD6\xDC");
    char b[] = "\xC4RGER";
    strToLower(b);
    EXPECT_STREQ(b, "\xE4rger");
    char c[] = "M\xFCller";
    strAnsiToOem(c);
    const unsigned char expected[] = {0x4D, 0x81, 0x6C, 0x6C, 0x65, 0x72, 0};
    EXPECT_EQ(std::memcmp(c, expected, sizeof expected), 0);
    strOemToAnsi(c);
    EXPECT_STREQ(c, "M\xFCller");
}

TEST(Text, Searches)
{
    // The third argument picks the occurrence, 0 counting as 1, and the result is a zero-based
    // index: the second dot is at 3. The reverse search counts from the end but still returns an
    // index from the front.
    EXPECT_EQ(strFindChar("a.b.c", '.', 2), 3);
    EXPECT_EQ(strFindChar("a.b.c", '.', 3), -1);
    EXPECT_EQ(strFindChar("a.b.c", '.', 0), 1);
    EXPECT_EQ(strFindChar("", '.', 1), -1);
    EXPECT_EQ(strFindCharReverse("a.b.c", '.', 1), 3);
    EXPECT_EQ(strFindCharReverse("a.b.c", '.', 2), 1);
    EXPECT_EQ(strFindCharOfSet("ab;c,d", ",;", 2), 4);
    EXPECT_EQ(strFindNoCase("Der M\xFC"
                            "ller",
                            "m\xDC", 1),
              4);
    EXPECT_EQ(strFindNoCase("abcabc", "BC", 2), 4);
    EXPECT_EQ(strFindNoCase("ab", "abc", 1), -1);
}

TEST(Text, GermanCollation)
{
    // An umlaut compares as two letters, and n counts letters after this expansion: with n 1, only
    // the A of "AE" meets the A of "Ab".
    const struct {
        const char* a;
        const char* b;
        int n;
        int expected;
    } cases[] = {
        {"\xC4rger", "AERGER", kCompareAll, 0},
        {"Zander", "\xC4pfel", kCompareAll, 1},
        {"Abc", "ABCD", kCompareAll, -1},
        {"\xC4", "Ab", 1, 0},
        {"M\xFCller", "Mueller", kCompareAll, 0},
        {"Mu", "M\xFC", kCompareAll, -1},
        {"Stra\xDF"
         "e",
         "STRASSE", kCompareAll, 0},
        {"A B", "A1", kCompareAll, -1}, // blank before digits
        {"A9", "AA", kCompareAll, -1},  // digits before letters
        {"Z", "[", kCompareAll, -1},    // [ \ ] ^ _ ` after Z
        {"\xE9", "", kCompareAll, -1},  // bytes from 128 up before the end
        {"abcX", "ABCY", 3, 0},
        {"abcX", "ABCY", 0, -1}, // 0 compares the whole texts
        {nullptr, nullptr, 1, 0},
        {nullptr, "a", 1, -1},
        {"a", nullptr, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strCompareNoCase(c.a, c.b, c.n), c.expected)
            << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null") << " n " << c.n;
        if (c.a && c.b && c.n == kCompareAll) {
            // Swapping the texts must flip the sign, or a sort using this comparison would have no
            // consistent order.
            EXPECT_EQ(strCompareNoCase(c.b, c.a, c.n), -c.expected);
        }
    }
}

TEST(Text, ByteComparisons)
{
    EXPECT_EQ(strCompareN("ab\0x", "ab\0y", 4), -1); // does not stop at the terminator
    EXPECT_EQ(strCompareN("\x80", "a", 1), -1);      // signed bytes
    EXPECT_EQ(strCompareN(nullptr, nullptr, 3), 0);
    EXPECT_EQ(strCompareN(nullptr, "a", 1), -1);
    EXPECT_EQ(strCompareN("a", nullptr, 1), 1);
    EXPECT_EQ(strCompareBytes("abc", "abd", 2), 0);
}

} // namespace
