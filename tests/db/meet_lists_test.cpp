// The built-in vocabularies: row counts and variants, values, texts read
// through the row-list readers, region names and decimal differences.
#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "db/meetlists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compares the built-in choice lists, region names and decimal differences with fixed
// expectations. A list arrives from meetChoiceList as a memory handle: memLock turns it into a
// RowList pointer, the lst readers take rows from it, and after memUnlock the handle goes to
// meetFreeChoiceList. ListShape is one expected shape for a type and variant, and the first test
// walks a table of them. Region names and decimal differences use no handle; they write into a
// caller's buffer and must respect its size.
struct ListShape {
    int type;
    int variant;
    int rows;
    bool values;
};

// Every list type from 9 to 38 with its rows; 0 rows means no list.
TEST(MeetChoiceList, EveryTypeHasItsRowsOrNone)
{
    // The variant can change the row count: type 10 has 7 rows for variant 0 but 1 row for variant
    // 3.
    const ListShape shapes[] = {
        {9, 0, 0, false},   {10, 0, 7, false},  {10, 3, 1, false},  {11, 0, 0, false},
        {12, 0, 3, false},  {12, 3, 2, false},  {13, 3, 2, false},  {14, 0, 2, false},
        {15, 0, 2, false},  {16, 0, 2, false},  {17, 0, 5, false},  {18, 0, 24, false},
        {19, 0, 30, false}, {20, 0, 10, false}, {21, 0, 3, false},  {22, 0, 3, false},
        {23, 0, 17, false}, {24, 0, 0, false},  {29, 0, 0, false},  {30, 0, 10, false},
        {31, 0, 2, false},  {32, 0, 20, false}, {33, 0, 20, false}, {34, 0, 4, true},
        {35, 0, 11, false}, {36, 0, 4, false},  {37, 0, 7, true},   {38, 0, 0, false},
    };
    for (const ListShape& s : shapes) {
        MemHandle h = meetChoiceList(s.type, s.variant);
        // A type without a list gives a null handle, not an empty list, so there is nothing to
        // lock or free.
        if (s.rows == 0) {
            EXPECT_EQ(h, nullptr) << s.type;
            continue;
        }
        ASSERT_NE(h, nullptr) << s.type;
        const auto* list = static_cast<const RowList*>(memLock(h));
        EXPECT_EQ(list->mark, kRowListMark);
        EXPECT_EQ(lstCount(list), s.rows) << s.type << "/" << s.variant;
        // The capacities equal the counts, so a built-in list has no spare rows, and one without
        // values reserves no room for them.
        EXPECT_EQ(list->rowCapacity, s.rows);
        EXPECT_EQ(lstHasValues(list), s.values ? 1 : 0) << s.type;
        EXPECT_EQ(list->valueCapacity, s.values ? s.rows : 0);
        // Every row lies inside the block and ends there.
        for (int32_t r = 0; r < s.rows; ++r) {
            // Offsets count bytes from the start of the block. They must point behind the RowList
            // header, and the final NUL stops a read of the last row inside the block.
            const int32_t at = lstOffsets(list)[r];
            ASSERT_GE(at, static_cast<int32_t>(sizeof(RowList)));
            ASSERT_LT(static_cast<size_t>(at), memSize(h));
            EXPECT_EQ(static_cast<const char*>(static_cast<const void*>(list))[memSize(h) - 1],
                      '\0');
        }
        memUnlock(h);
        meetFreeChoiceList(h);
    }
    meetFreeChoiceList(nullptr);
}

std::string column(const RowList* list, int32_t row, int32_t col)
{
    // The text is copied into a std::string, so it stays usable after the list is unlocked.
    char buffer[80];
    lstColumnText(list, row, col, buffer, sizeof buffer);
    return buffer;
}

TEST(MeetChoiceList, RowsReadThroughTheRowListReaders)
{
    MemHandle rounds = meetChoiceList(10, 0);
    const auto* list = static_cast<const RowList*>(memLock(rounds));
    EXPECT_EQ(column(list, 0, 1), "Entscheidung");
    EXPECT_EQ(column(list, 6, 0), "A");
    EXPECT_EQ(column(list, 6, 2), "Aus");
    EXPECT_EQ(lstFindExact(list, 0, "f"), 3);
    memUnlock(rounds);
    meetFreeChoiceList(rounds);

    MemHandle openWater = meetChoiceList(10, 3);
    list = static_cast<const RowList*>(memLock(openWater));
    EXPECT_EQ(column(list, 0, 1), "Entscheidung");
    memUnlock(openWater);
    meetFreeChoiceList(openWater);

    MemHandle genders = meetChoiceList(16, 0);
    list = static_cast<const RowList*>(memLock(genders));
    EXPECT_EQ(column(list, 1, 1), "m\xE4nnlich");
    // The list for type 16 carries no values, and lstValue reports that as -1.
    EXPECT_EQ(lstValue(list, 0), -1);
    memUnlock(genders);
    meetFreeChoiceList(genders);

    MemHandle states = meetChoiceList(34, 0);
    list = static_cast<const RowList*>(memLock(states));
    std::vector<int32_t> values;
    for (int32_t r = 0; r < lstCount(list); ++r)
        values.push_back(lstValue(list, r));
    // Values are independent of row numbers: row 3 holds 1 and row 2 holds 6.
    EXPECT_EQ(values, (std::vector<int32_t>{0, 3, 6, 1}));
    EXPECT_EQ(column(list, 3, 1), "nicht angetreten");
    memUnlock(states);
    char text[40];
    // This reader takes the handle, not the locked pointer. Value 6 leads to row 2, and 7 is the
    // length of its text.
    EXPECT_EQ(lstTextOfValue(states, 6, 0, text, sizeof text), 7);
    EXPECT_STREQ(text, "A.o.EnM");
    meetFreeChoiceList(states);

    MemHandle categories = meetChoiceList(37, 0);
    list = static_cast<const RowList*>(memLock(categories));
    EXPECT_EQ(lstFindValue(list, 21), 4);
    EXPECT_EQ(column(list, 4, 1), "WK f\xFCr Para-Schwimmer");
    memUnlock(categories);
    meetFreeChoiceList(categories);
}

TEST(MeetChoiceList, OutOfMemoryGivesNull)
{
    memTestFailAfter(0);
    EXPECT_EQ(meetChoiceList(18, 0), nullptr);
    // Switches the forced failure off again, or allocations in later tests would fail too.
    memTestFailAfter(-1);
}

TEST(MeetRegionName, LongAndShortNamesByIndex)
{
    char buffer[60] = "x";
    EXPECT_EQ(meetRegionName(33, 0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(meetRegionName(33, 15, buffer, sizeof buffer), 11);
    // The literal is split because d is a hex digit and would otherwise be read as part of the
    // \xFC escape.
    EXPECT_STREQ(buffer, "S\xFC"
                         "dWest-Dt.");
    EXPECT_EQ(meetRegionName(32, 19, buffer, sizeof buffer), 17);
    EXPECT_STREQ(buffer, "Auswahlmannschaft");
    // Size 8 leaves room for 7 characters and the NUL; the result is the cut length, not the full
    // one.
    EXPECT_EQ(meetRegionName(32, 2, buffer, 8), 7); // cut to the buffer
    EXPECT_STREQ(buffer, "02: Bay");

    for (const auto& [type, index] : {std::pair{33, 20}, {32, -1}, {31, 1}, {34, 0}}) {
        // The old text proves that a failed lookup clears the buffer.
        std::snprintf(buffer, sizeof buffer, "old");
        EXPECT_EQ(meetRegionName(type, index, buffer, sizeof buffer), 0) << type << " " << index;
        EXPECT_STREQ(buffer, "");
    }
}

TEST(MeetDecimalDifference, DifferenceInHundredths)
{
    struct Case {
        const char* a;
        const char* b;
        const char* result;
    };
    // A difference of zero gives an empty text, not 0.00, and a text that is no number counts as
    // zero.
    const Case cases[] = {
        {"12.50", "10", "2.50"},
        {"10", "12.5", "-2.50"},
        {"7", "7.00", ""},
        {"0.29", "0", "0.29"},  // exact, not 0.28 through a binary fraction
        {"1.999", "0", "1.99"}, // further digits cut off
        {" -3.5", "1", "-4.50"},
        {"", "0.05", "-0.05"},
        {"abc", "", ""},
        {"99999999999999999999", "0", "100000000000000.00"}, // saturates, no overflow
    };
    for (const Case& c : cases) {
        // The function overwrites its first argument with the result, so it needs a writable copy.
        char a[40];
        std::snprintf(a, sizeof a, "%s", c.a);
        meetDecimalDifference(a, sizeof a, c.b);
        EXPECT_STREQ(a, c.result) << c.a << " - " << c.b;
    }
    char small[4] = "100";
    meetDecimalDifference(small, sizeof small, "0.5"); // "99.50" cut to the buffer
    EXPECT_STREQ(small, "99.");
}

} // namespace
