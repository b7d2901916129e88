// Further text helpers: the n-th occurrence of a text, blanked quotes,
// bounded copies and appends, the null-safe comparison.
#include "base/text/textmore.h"

#include <gtest/gtest.h>

namespace {

TEST(TextMore, FindText)
{
    // Occurrences count from 1: "ab" starts at 0, 3 and 6, so the third is at 6 and asking for a
    // fourth gives -1.
    EXPECT_EQ(strFindText("abcabcab", "ab", 1), 0);
    EXPECT_EQ(strFindText("abcabcab", "ab", 3), 6);
    EXPECT_EQ(strFindText("abcabcab", "ab", 4), -1);
    EXPECT_EQ(strFindText("aaaa", "aa", 2), 1); // overlapping places count
    EXPECT_EQ(strFindText("abc", "AB", 1), -1); // case counts
    // An occurrence number of 0 is answered like 1, with the first place.
    EXPECT_EQ(strFindText("abc", "b", 0), 1);
    EXPECT_EQ(strFindText("", "a", 1), -1);
    EXPECT_EQ(strFindText("abc", "", 1), -1);
    EXPECT_EQ(strFindText(nullptr, "a", 1), -1);
}

TEST(TextMore, BlankQuotesAndBoundedCopies)
{
    char text[32] = "O'Neill \"Jr\"";
    // The result counts the replaced characters, here one apostrophe and two double quotes. Each
    // becomes one blank in place, so the length stays the same.
    EXPECT_EQ(strBlankQuotes(text), 3);
    EXPECT_STREQ(text, "O Neill  Jr ");
    EXPECT_EQ(strBlankQuotes(nullptr), 0);

    char buffer[16] = "old";
    EXPECT_EQ(strCopyMax(buffer, "Schwimmen", 5), 5);
    EXPECT_STREQ(buffer, "Schwi");
    EXPECT_EQ(strCopyMax(buffer, "ab", 5), 2);
    // The limit bounds the appended part, not the whole text: "ab" plus three characters of
    // "cdefg" gives a length of 5.
    EXPECT_EQ(strAppendMax(buffer, "cdefg", 3), 5);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(strAppendMax(buffer, nullptr, 3), 5);
    // A null source empties the target and returns 0; a null target returns -1.
    EXPECT_EQ(strCopyMax(buffer, nullptr, 3), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(strCopyMax(nullptr, "a", 1), -1);
    EXPECT_EQ(strAppendMax(nullptr, "a", 1), -1);
}

TEST(TextMore, CompareSafe)
{
    EXPECT_EQ(strCompareSafe(nullptr, nullptr), 0);
    EXPECT_EQ(strCompareSafe(nullptr, ""), -1);
    EXPECT_EQ(strCompareSafe("", nullptr), 1);
    EXPECT_EQ(strCompareSafe("a", "b"), -1);
    EXPECT_EQ(strCompareSafe("b", "a"), 1);
    // 0xE9 is 233 unsigned and sorts after 'z' (122); as a signed char it would be negative and
    // sort before it.
    EXPECT_EQ(strCompareSafe("\xE9", "z"), 1); // unsigned bytes
    EXPECT_EQ(strCompareSafe("abc", "abc"), 0);
}

} // namespace
