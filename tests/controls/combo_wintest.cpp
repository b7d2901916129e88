// The combo helpers on a real combo box: filling from a choice list with
// each item-data source, selecting by data, and reading the selection's text
// up to its TAB into buffers of any size; the list-box subclass under real
// keys.
#include "controls/combo.h"

#include "base/mem/movable.h"
#include "controls/toolkit.h"
#include "tests/base/rowlist_fixture.h"
#include "tests/support/gui_harness_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int kCombo = 100;

// Answers TRUE to WM_INITDIALOG alone; FALSE for every other message leaves it to the dialog's
// default handling.
INT_PTR CALLBACK plainProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// Gives each test a new dialog with an empty drop-down list and a list of three rows. The numbers
// 7, 8 and 9 are the rows' own values, which COMBO_DATA_VALUE reads; the texts hold the TAB
// columns.
class Combo : public ::testing::Test {
  protected:
    void SetUp() override
    {
        DialogTemplate tpl("#32770", "Combo", 10, 10, 200, 120);
        tpl.add("COMBOBOX", "", kCombo, 5, 5, 150, 100,
                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
        dialog_ = openDialog(tpl, plainProc);
        ASSERT_NE(dialog_, nullptr);
        combo_ = GetDlgItem(dialog_, kCombo);
        list_ = makeRowList({"100\tFreistil\t100", "200\tBrust", "50\tRücken\t\t"}, {7, 8, 9}, 1);
    }
    void TearDown() override
    {
        // The list stays the fixture's own: one test fills the box from it several times, so it is
        // freed here and not by the helpers.
        lstFree(list_);
        DestroyWindow(dialog_);
    }
    std::string item(int index)
    {
        // CB_GETLBTEXT takes no buffer size, so the buffer must hold the longest item whole.
        char text[256] = "";
        SendMessageA(combo_, CB_GETLBTEXT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(text));
        return text;
    }
    LRESULT data(int index) { return SendMessageA(combo_, CB_GETITEMDATA, index, 0); }

    HWND dialog_ = nullptr;
    HWND combo_ = nullptr;
    MemHandle list_ = nullptr;
};

TEST_F(Combo, FillsFromAColumnWithEachSource)
{
    // Column 1 is the second one, so "100\tFreistil\t100" is shown from "Freistil" on.
    // COMBO_DATA_POSITION counts from 1: item 0 gets 1 and item 2 gets 3.
    EXPECT_EQ(appComboFill(dialog_, combo_, list_, 1, COMBO_DATA_POSITION), 3);
    EXPECT_EQ(SendMessageA(combo_, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(item(0), "Freistil\t100") << "later columns stay in the item";
    EXPECT_EQ(item(2), "Rücken\t\t");
    EXPECT_EQ(data(0), 1);
    EXPECT_EQ(data(2), 3);

    appComboFill(dialog_, combo_, list_, 1, COMBO_DATA_VALUE);
    EXPECT_EQ(SendMessageA(combo_, CB_GETCOUNT, 0, 0), 3) << "filling empties the box first";
    EXPECT_EQ(data(1), 8);

    // A source of 0 or more names a column whose text is read as a number: column 0 of the third
    // row gives 50.
    appComboFill(dialog_, combo_, list_, 1, 0);
    EXPECT_EQ(data(0), 100);
    EXPECT_EQ(data(2), 50);
    // "200\tBrust" has only columns 0 and 1, so item 1 finds no column 2.
    appComboFill(dialog_, combo_, list_, 1, 2);
    EXPECT_EQ(data(1), 0) << "a missing column gives 0";

    // A null list still empties the box, which held three items until now.
    EXPECT_EQ(appComboFill(dialog_, combo_, nullptr, 0, 0), 0);
    EXPECT_EQ(SendMessageA(combo_, CB_GETCOUNT, 0, 0), 0);
}

TEST_F(Combo, SelectsByDataAndReadsTheSelection)
{
    appComboFill(dialog_, combo_, list_, 1, COMBO_DATA_VALUE);
    EXPECT_EQ(appComboGetData(combo_), -1) << "nothing selected";
    // The old content shows that the call writes an empty string when nothing is selected, instead
    // of leaving the buffer alone.
    char text[64] = "old";
    appComboGetText(combo_, text, sizeof text);
    EXPECT_STREQ(text, "");

    EXPECT_EQ(appComboSelectData(combo_, 7), 0);
    EXPECT_EQ(appComboGetData(combo_), 7);
    appComboGetText(combo_, text, sizeof text);
    EXPECT_STREQ(text, "Freistil") << "the text ends at its first TAB";

    EXPECT_EQ(appComboSelectData(combo_, 4711), -1);
    EXPECT_EQ(appComboGetData(combo_), 7) << "an unknown value keeps the selection";

    // The same data twice: the search runs from the last item.
    SendMessageA(combo_, CB_SETITEMDATA, 1, 7);
    // Items 0 and 1 now both carry 7; the result is the higher index, 1, which also selects
    // "Brust" for the next check.
    EXPECT_EQ(appComboSelectData(combo_, 7), 1);

    // A buffer smaller than the item gets the item's start, terminated.
    char small[5];
    // With no zero byte in the buffer beforehand, the terminator must come from the call: four
    // characters of "Brust" and the zero fill the five bytes.
    std::memset(small, 'x', sizeof small);
    appComboGetText(combo_, small, sizeof small);
    EXPECT_STREQ(small, "Brus");
}

TEST(ListBoxSubclass, LettersKeypadAndFocusKeys)
{
    constexpr int kList = 101;
    constexpr int kNext = 102;
    DialogTemplate tpl(kZivcDialog, "Liste", 10, 10, 200, 120);
    // Without LBS_SORT the items keep the order in which they are added, and the indexes expected
    // below rely on that.
    tpl.add("LISTBOX", "", kList, 5, 5, 150, 80,
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LBS_NOTIFY | LBS_HASSTRINGS);
    tpl.add("BUTTON", "Weiter", kNext, 5, 90, 50, 14);
    HWND dialog = openDialog(tpl, plainProc);
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, kList);
    for (const char* text : {"Anna", "Bernd", "Berta", "Carla", "1. Lauf"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(appSubclassListBox(list), 1);
    EXPECT_EQ(appSubclassListBox(list), 0) << "once only";
    bringToFront(dialog);
    SetFocus(list);
    auto selected = [&] { return SendMessageA(list, LB_GETCURSEL, 0, 0); };

    ASSERT_TRUE(pressKey(dialog, 'B'));
    EXPECT_EQ(selected(), 1) << "the first item that begins with B";
    // A plain list box would go on to "Berta" at index 2 on the second B; the subclass stays at
    // index 1.
    ASSERT_TRUE(pressKey(dialog, 'B'));
    EXPECT_EQ(selected(), 1) << "again the first one";
    // The keypad's plus moves one item down, from 1 to 2; the two minus presses then lead back
    // through 1 to 0.
    ASSERT_TRUE(pressKey(dialog, VK_ADD));
    EXPECT_EQ(selected(), 2);
    ASSERT_TRUE(pressKey(dialog, VK_SUBTRACT));
    ASSERT_TRUE(pressKey(dialog, VK_SUBTRACT));
    EXPECT_EQ(selected(), 0);
    ASSERT_TRUE(pressKey(dialog, '1'));
    EXPECT_EQ(selected(), 4);

    ASSERT_TRUE(pressKey(dialog, VK_RETURN));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kNext)) << "Enter moves on";
    // Enter has moved the focus to the button, so the list needs it back before Escape can be
    // tried.
    SetFocus(list);
    ASSERT_TRUE(pressKey(dialog, VK_ESCAPE));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kNext)) << "Escape moves on";
    EXPECT_TRUE(IsWindow(dialog));
    DestroyWindow(dialog);
}

} // namespace
