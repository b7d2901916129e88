// The portable rules of the combo helpers: trimming list items and the item
// data of a row by source.
#include "controls/listitems.h"

#include "base/mem/movable.h"
#include "tests/base/rowlist_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ListItems, TrimsEachItemAndKeepsTheSeparators)
{
    struct Case {
        const char* in;
        const char* out;
        int removed;
    };
    const Case cases[] = {
        {" a ; b , c ", "a;b,c", 1},
        {"a;b,c", "a;b,c", 0},
        {"\tFreistil ;  Brust", "Freistil;Brust", 1},
        {"a b ; c", "a b;c", 1}, // blanks inside an item stay
        {" ; , ", ";,", 1},      // empty items stay as separators
        {"", "", 0},
        {"x ", "x", 1},
    };
    for (const Case& c : cases) {
        char text[64];
        std::strcpy(text, c.in);
        EXPECT_EQ(appTrimListItems(text), c.removed) << c.in;
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST(ListItems, ItemDataBySource)
{
    MemHandle h = makeRowList({"10\tFreistil", "x\t\tBrust", "7"}, {501, 502, 503}, 0);
    const auto* list = static_cast<const RowList*>(memLock(h));
    EXPECT_EQ(appComboItemData(list, 0, COMBO_DATA_POSITION), 1);
    EXPECT_EQ(appComboItemData(list, 2, COMBO_DATA_POSITION), 3);
    EXPECT_EQ(appComboItemData(list, 1, COMBO_DATA_VALUE), 502);
    EXPECT_EQ(appComboItemData(list, 0, 0), 10);
    EXPECT_EQ(appComboItemData(list, 1, 0), 0) << "a column without a number";
    EXPECT_EQ(appComboItemData(list, 1, 1), 0) << "an empty column";
    EXPECT_EQ(appComboItemData(list, 2, 3), 0) << "a column the row lacks";
    memUnlock(h);
    lstFree(h);
}

} // namespace
