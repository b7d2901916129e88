// Row-list readers and finders over blocks laid out as rowlist.h documents,
// and lstPackKey.
#include "base/mem/rowlist.h"

#include "base/mem/movable.h"
#include "tests/base/rowlist_fixture.h"

#include <gtest/gtest.h>

namespace {

// Each test gets two lists that stay locked from SetUp to TearDown, so the raw pointers s_ and p_
// remain usable throughout. The strokes list has values and rows with three, two, one or no filled
// columns; the plain one has no values, which the readers must report as absent. The handles are
// kept as well, because lstTextOfValue and lstFree take a handle, not the locked pointer.
class RowLists : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Rows are found by offset, so the texts are laid out in another order.
        strokes_ = makeRowList({"Freistil\tF\t100", "Rücken\tR", "Rückenschwimmen", "", "A\tB"},
                               {10, 20, 30, 40, 50}, 2);
        plain_ = makeRowList({"eins", "zwei"}, {}, 0);
        s_ = static_cast<const RowList*>(memLock(strokes_));
        p_ = static_cast<const RowList*>(memLock(plain_));
    }
    void TearDown() override
    {
        // Pairs with the two memLock calls in SetUp; s_ and p_ must not be used from here on.
        memUnlock(strokes_);
        memUnlock(plain_);
        lstFree(strokes_);
        lstFree(plain_);
    }
    MemHandle strokes_ = nullptr;
    MemHandle plain_ = nullptr;
    const RowList* s_ = nullptr;
    const RowList* p_ = nullptr;
};

TEST_F(RowLists, ColumnsAndValues)
{
    EXPECT_EQ(lstCount(s_), 5);
    EXPECT_EQ(lstHasValues(s_), 1);
    EXPECT_EQ(lstHasValues(p_), 0);
    EXPECT_STREQ(lstColumn(s_, 0, 2), "100");
    // lstColumn returns the rest of the row from the column's start, so later columns and their
    // TABs are included. lstColumnText below stops at the TAB and gives just "F".
    EXPECT_STREQ(lstColumn(s_, 0, 1), "F\t100");
    EXPECT_STREQ(lstColumn(s_, 4, 3), ""); // fewer columns: an empty one
    EXPECT_STREQ(lstColumn(s_, 3, 0), "");
    EXPECT_EQ(lstColumn(s_, -1, 0), nullptr);
    EXPECT_EQ(lstColumn(s_, 5, 0), nullptr); // beyond the count, within the capacity

    char buffer[8];
    EXPECT_EQ(lstColumnText(s_, 0, 1, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "F");
    // Seven bytes and the terminator fill the buffer. "Rückens" has seven only if ü is a single
    // byte in the execution character set.
    EXPECT_EQ(lstColumnText(s_, 2, 0, buffer, sizeof buffer), 7); // cut to the buffer
    EXPECT_STREQ(buffer, "Rückens");
    // A miss must still write a terminator, or the buffer would keep "Rückens" from the call
    // before.
    EXPECT_EQ(lstColumnText(s_, 9, 0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");

    EXPECT_EQ(lstValue(s_, 1), 20);
    EXPECT_EQ(lstValue(s_, 5), -1);
    EXPECT_EQ(lstValue(p_, 0), -1); // no values
    EXPECT_EQ(lstFindValue(s_, 40), 3);
    EXPECT_EQ(lstFindValue(s_, 41), -1);
    // Searching for 0 shows that a list without values has no match, rather than rows whose value
    // reads as 0.
    EXPECT_EQ(lstFindValue(p_, 0), -1);

    EXPECT_EQ(lstTextOfValue(strokes_, 20, 1, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "R");
    EXPECT_EQ(lstTextOfValue(strokes_, 99, 0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    // lstTextOfValue works from the handle, and both the hit and the miss above must leave the
    // lock count where SetUp put it.
    EXPECT_EQ(memLockCount(strokes_), 1); // only the fixture's own lock
}

TEST_F(RowLists, FindersIgnoreCaseAndKnowWhereAColumnEnds)
{
    // Rows 1 and 2 both begin with this prefix; the lowest index wins.
    EXPECT_EQ(lstFindPrefix(s_, 0, "rÜCKEN"), 1);
    EXPECT_EQ(lstFindExact(s_, 0, "rÜCKEN"), 1);
    EXPECT_EQ(lstFindPrefix(s_, 0, "Rückens"), 2);
    EXPECT_EQ(lstFindExact(s_, 0, "Rückens"), -1); // "Rückenschwimmen" is longer
    EXPECT_EQ(lstFindExact(s_, 0, "Freistil"), 0); // ends at a TAB
    EXPECT_EQ(lstFindPrefix(s_, 1, "r"), 1);
    EXPECT_EQ(lstFindExact(s_, 2, "100"), 0);
    EXPECT_EQ(lstFindPrefix(s_, 0, "Brust"), -1);
    EXPECT_EQ(lstFindPrefix(p_, 0, "zw"), 1);
}

TEST(RowListNull, NullAndEmptyListsAreAccepted)
{
    char buffer[4] = "x";
    EXPECT_EQ(lstCount(nullptr), 0);
    EXPECT_EQ(lstHasValues(nullptr), 0);
    EXPECT_EQ(lstColumn(nullptr, 0, 0), nullptr);
    EXPECT_EQ(lstColumnText(nullptr, 0, 0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(lstValue(nullptr, 0), -1);
    EXPECT_EQ(lstFindPrefix(nullptr, 0, "a"), -1);
    EXPECT_EQ(lstFindExact(nullptr, 0, "a"), -1);
    EXPECT_EQ(lstFindValue(nullptr, 1), -1);
    EXPECT_EQ(lstTextOfValue(nullptr, 1, 0, buffer, sizeof buffer), 0);
    lstFree(nullptr);

    // A real list with no rows. The empty prefix would fit any row, so -1 shows that the count
    // limits the search.
    MemHandle empty = makeRowList({}, {}, 0);
    const auto* e = static_cast<const RowList*>(memLock(empty));
    EXPECT_EQ(lstFindPrefix(e, 0, ""), -1);
    EXPECT_EQ(lstColumn(e, 0, 0), nullptr);
    memUnlock(empty);
    lstFree(empty);
}

// Characters are digits with the first one most significant, so "12" gives 17 * 84 + 18 = 1446. A
// shorter text is not padded on the right, which is why "1" and "  1" share the key 17.
TEST(PackKey, BaseEightyFourOfTheFirstFiveCharacters)
{
    struct Case {
        const char* text;
        int length;
        int32_t expected;
    } cases[] = {
        {"  1", -1, 17}, // blanks are 0, '1' is 49 - 32
        {"1", 0, 17},
        {"!", 0, 1},
        {"u", 0, 1}, // (117 - 32) mod 84
        {"12", 0, 17 * 84 + 18},
        {"12", 1, 17},
        {"\x81\t1", 0, 17}, // bytes from 128 and control characters are 0
        {"sssss", 0, static_cast<int32_t>(4182119423u)}, // 84^5 - 1 wraps around
        {"", 0, 0},
        {nullptr, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lstPackKey(c.text, c.length), c.expected) << (c.text ? c.text : "null");
    // Lengths -1 and 0 both mean the whole text, of which five characters count.
    EXPECT_EQ(lstPackKey("ABCDEFG", -1), lstPackKey("ABCDE", 0));
    EXPECT_EQ(lstPackKey("ABCDEFG", 9), lstPackKey("ABCDE", 5));
    EXPECT_EQ(lstPackKey("ABCDE", 3), lstPackKey("ABC", 0));
    // Packed keys order as their texts do for keys of equal length.
    EXPECT_LT(lstPackKey("  1F", 0), lstPackKey("  2F", 0));
}

} // namespace
