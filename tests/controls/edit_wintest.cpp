// The edit classes with real key input: masks filled by typing, refused
// characters that beep once and change nothing, pasting, Backspace, Delete
// and the cursor keys in a mask, texts set from outside, the number edits,
// the arrow keys that leave a field until the user edits it, and F2.
#include "controls/beep.h"
#include "controls/edit.h"
#include "controls/mask.h"
#include "controls/toolkit.h"
#include "tests/controls/toolkit_env.h"
#include "tests/support/gui_harness_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum : int {
    kFirst = 10, // three plain edits
    kSecond = 11,
    kThird = 12,
    kSwimTime = 20,    // type 3
    kClock = 21,       // type 1
    kDate = 22,        // type 6
    kSwimDefault = 23, // type 4
    kInteger = 30,
    kReal = 31,
};

struct Seen {
    std::vector<WPARAM> commands;   // full wparam
    std::vector<WPARAM> focusMoves; // WM_NEXTDLGCTL: wparam | high word of lparam << 16
    std::vector<HWND> focusNotices; // WM_PARENTNOTIFY(WM_SETFOCUS)
};

INT_PTR CALLBACK testProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* seen = reinterpret_cast<Seen*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: SetWindowLongPtrA(dialog, DWLP_USER, lParam); return TRUE;
    case WM_COMMAND:
        if (seen)
            seen->commands.push_back(wParam);
        return TRUE;
    case WM_NEXTDLGCTL:
        if (seen && LOWORD(lParam) == 0)
            seen->focusMoves.push_back(wParam | (static_cast<WPARAM>(HIWORD(lParam)) << 16));
        return FALSE;
    case WM_PARENTNOTIFY:
        if (seen && LOWORD(wParam) == WM_SETFOCUS)
            seen->focusNotices.push_back(reinterpret_cast<HWND>(lParam));
        return FALSE;
    default: return FALSE;
    }
}

DialogTemplate editDialog()
{
    const DWORD field = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;
    DialogTemplate t(kZivcDialog, "Eingaben", 10, 10, 260, 160);
    t.add(kZivcEdit, "eins", kFirst, 5, 5, 80, 12, field);
    t.add(kZivcEdit, "zwei", kSecond, 5, 20, 80, 12, field);
    t.add(kZivcEdit, "drei", kThird, 5, 35, 80, 12, field);
    t.add(kZivcMask, "\xFETYP:3", kSwimTime, 100, 5, 80, 12, field);
    t.add("ZIVCMASK", "\xFETYP:1", kClock, 100, 20, 80, 12, field);
    t.add(kZivcMask, "\xFETYP:6", kDate, 100, 35, 80, 12, field);
    t.add(kZivcMask, "\xFEtyp:4", kSwimDefault, 100, 50, 80, 12, field);
    t.add(kZivcEditInt, "12", kInteger, 5, 65, 80, 12, field);
    t.add(kZivcEditReal, "x1", kReal, 5, 80, 80, 12, field);
    return t;
}

class EditDialog : public ::testing::Test {
  protected:
    void SetUp() override
    {
        window_ = openDialog(editDialog(), testProc, reinterpret_cast<LPARAM>(&seen_));
        ASSERT_NE(window_, nullptr);
        bringToFront(window_);
        pumpWaiting(window_);
    }
    void TearDown() override
    {
        DestroyWindow(window_);
        ctlMaskInputMode(MASK_MODE_NORMAL);
    }
    HWND item(int id) const { return GetDlgItem(window_, id); }
    std::string text(int id) const { return itemText(window_, id); }
    void focus(int id)
    {
        SendMessageA(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(id)), TRUE);
        pumpWaiting(window_);
    }
    void type(const char* keys)
    {
        for (const char* k = keys; *k; ++k)
            ASSERT_TRUE(pressKey(window_, static_cast<WORD>(*k))) << *k;
    }
    void press(WORD key, unsigned modifiers = 0) { ASSERT_TRUE(pressKey(window_, key, modifiers)); }
    std::pair<int, int> selection(int id) const
    {
        DWORD a = 0;
        DWORD b = 0;
        SendMessageA(item(id), EM_GETSEL, reinterpret_cast<WPARAM>(&a),
                     reinterpret_cast<LPARAM>(&b));
        return {static_cast<int>(a), static_cast<int>(b)};
    }
    void select(int id, int a, int b) { SendMessageA(item(id), EM_SETSEL, a, b); }

    HWND window_ = nullptr;
    Seen seen_;
};

using Sel = std::pair<int, int>;

bool putClipboard(const char* text)
{
    if (!OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    const size_t n = std::strlen(text) + 1;
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(data), text, n);
    GlobalUnlock(data);
    const bool ok = SetClipboardData(CF_TEXT, data) != nullptr;
    CloseClipboard();
    return ok;
}

TEST_F(EditDialog, MasksShowTheirEmptyFieldsWhenCreated)
{
    EXPECT_EQ(text(kSwimTime), "  :  ,  ");
    EXPECT_EQ(text(kClock), "  :  ");
    EXPECT_EQ(text(kDate), "  .  .    ");
    EXPECT_EQ(text(kSwimDefault), " 0:00,00");
    EXPECT_NE(ctlMaskBlock(item(kSwimTime)), nullptr);
    EXPECT_EQ(ctlMaskBlock(item(kFirst)), nullptr);
}

TEST_F(EditDialog, SwimTimeFilledFromTypedDigits)
{
    focus(kSwimTime);
    EXPECT_EQ(selection(kSwimTime), Sel(0, 8)); // entering selects everything
    type("12345");
    EXPECT_EQ(text(kSwimTime), " 1:23,45");
    const int beeps = ctlBeepCount();
    type("6"); // the field is full
    EXPECT_EQ(ctlBeepCount(), beeps + 1);
    EXPECT_EQ(text(kSwimTime), " 1:23,45");
}

TEST_F(EditDialog, RefusedCharacterBeepsOnceAndChangesNothing)
{
    focus(kClock);
    type("2");
    EXPECT_EQ(text(kClock), "2 :  ");
    const Sel before = selection(kClock);
    const int beeps = ctlBeepCount();
    type("4"); // 24 exceeds 23:59
    UINT beepType = 0;
    EXPECT_EQ(ctlBeepCount(&beepType), beeps + 1);
    EXPECT_EQ(beepType, static_cast<UINT>(-1));
    EXPECT_EQ(text(kClock), "2 :  ");
    EXPECT_EQ(selection(kClock), before);
    type("3");
    press(VK_SPACE);
    type("9");
    EXPECT_EQ(text(kClock), "23: 9");
    EXPECT_EQ(ctlBeepCount(), beeps + 1);
}

TEST_F(EditDialog, DateTakesEightDigits)
{
    focus(kDate);
    type("31122026");
    EXPECT_EQ(text(kDate), "31.12.2026");
    const int beeps = ctlBeepCount();
    type("1");
    EXPECT_EQ(ctlBeepCount(), beeps + 1);
    EXPECT_EQ(text(kDate), "31.12.2026");
}

TEST_F(EditDialog, PastingValidAndInvalidTexts)
{
    focus(kSwimTime);
    ASSERT_TRUE(putClipboard("12:34,56"));
    press('V', KEY_CTRL);
    EXPECT_EQ(text(kSwimTime), "12:34,56");
    EXPECT_EQ(selection(kSwimTime), Sel(0, 8));

    ASSERT_TRUE(putClipboard("12.34,56")); // the third character must be ':'
    select(kSwimTime, 0, 0);
    const int beeps = ctlBeepCount();
    press('V', KEY_CTRL);
    EXPECT_EQ(ctlBeepCount(), beeps + 1);
    EXPECT_EQ(text(kSwimTime), "12:34,56");

    ASSERT_TRUE(putClipboard("9"));
    select(kSwimTime, 4, 5);
    SendMessageA(item(kSwimTime), WM_PASTE, 0, 0);
    EXPECT_EQ(text(kSwimTime), "12:39,56");
}

TEST_F(EditDialog, BackspaceDeleteAndCursorKeysInAMask)
{
    focus(kSwimDefault);
    type("7");
    EXPECT_EQ(text(kSwimDefault), " 7:00,00"); // typing starts at the minutes' units
    EXPECT_EQ(selection(kSwimDefault), Sel(3, 4));
    press(VK_BACK);
    EXPECT_EQ(text(kSwimDefault), "  :00,00");
    EXPECT_EQ(selection(kSwimDefault), Sel(1, 2));
    select(kSwimDefault, 0, -1);
    press(VK_BACK); // all selected: the empty field again
    EXPECT_EQ(text(kSwimDefault), " 0:00,00");

    SetWindowTextA(item(kSwimDefault), " 1:23,45");
    select(kSwimDefault, 3, 4);
    press(VK_LEFT);
    EXPECT_EQ(selection(kSwimDefault), Sel(1, 2));
    press(VK_RIGHT);
    EXPECT_EQ(selection(kSwimDefault), Sel(3, 4));
    press(VK_RIGHT);
    EXPECT_EQ(selection(kSwimDefault), Sel(4, 5));
    press(VK_DELETE);
    EXPECT_EQ(text(kSwimDefault), " 1:2 ,45");
    EXPECT_EQ(selection(kSwimDefault), Sel(6, 7));
    press(VK_RIGHT);
    press(VK_RIGHT); // behind the last position
    EXPECT_EQ(selection(kSwimDefault), Sel(8, 8));
    press(VK_HOME);
    EXPECT_EQ(selection(kSwimDefault), Sel(0, 1));
    EXPECT_EQ(GetFocus(), item(kSwimDefault));
    press(VK_DELETE);
    EXPECT_EQ(text(kSwimDefault), " 1:2 ,45"); // position 0 was blank already
}

TEST_F(EditDialog, ClickSelectsTheInputPositionUnderTheCaret)
{
    focus(kSwimTime);
    SetWindowTextA(item(kSwimTime), " 1:23,45");
    const auto click = [&](int index) {
        const LRESULT at = SendMessageA(item(kSwimTime), EM_POSFROMCHAR, index, 0);
        const LPARAM point = MAKELPARAM(LOWORD(at) + 1, HIWORD(at) + 2);
        SendMessageA(item(kSwimTime), WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageA(item(kSwimTime), WM_LBUTTONUP, 0, point);
        return selection(kSwimTime);
    };
    EXPECT_EQ(click(4), Sel(4, 5));
    EXPECT_EQ(click(2), Sel(1, 2)); // on ':' the input position before it
    EXPECT_EQ(click(6), Sel(6, 7));
}

TEST_F(EditDialog, TextsSetFromOutsideAreChecked)
{
    HWND swim = item(kSwimTime);
    seen_.commands.clear();
    EXPECT_EQ(SendMessageA(swim, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(" 2:15,30")), 0);
    EXPECT_EQ(text(kSwimTime), " 2:15,30");
    const int beeps = ctlBeepCount();
    SetWindowTextA(swim, "1:2"); // refused without a sound
    EXPECT_EQ(text(kSwimTime), " 2:15,30");
    EXPECT_EQ(ctlBeepCount(), beeps);
    SetWindowTextA(swim, " 3"); // a shorter text leaves the rest
    EXPECT_EQ(text(kSwimTime), " 3:15,30");
    SetWindowTextA(swim, "");
    EXPECT_EQ(text(kSwimTime), "  :  ,  ");
    const WPARAM change = MAKEWPARAM(kSwimTime, EN_CHANGE);
    EXPECT_NE(std::find(seen_.commands.begin(), seen_.commands.end(), change),
              seen_.commands.end());

    // The open-water mode swaps the swim-time mask when it is applied.
    ctlMaskInputMode(MASK_MODE_OPEN_WATER);
    EXPECT_EQ(SendMessageA(swim, MKM_SETTYPE, 3, 0), 1);
    EXPECT_EQ(text(kSwimTime), " .  :  ,  ");
    EXPECT_EQ(SendMessageA(swim, MKM_SETTYPE, 11, 0), 0);
    EXPECT_EQ(SendMessageA(swim, MKM_SETMASK, 0, reinterpret_cast<LPARAM>("[MWXmwx]")), 1);
    EXPECT_EQ(text(kSwimTime), " ");
    EXPECT_EQ(SendMessageA(swim, MKM_SETMASK, 0, reinterpret_cast<LPARAM>("frei")), 0);
    SetWindowTextA(swim, "beliebig"); // without a mask the field takes any text
    EXPECT_EQ(text(kSwimTime), "beliebig");
    EXPECT_EQ(SendMessageA(swim, WM_USER + 102, 0, 0), 1);

    HWND def = item(kSwimDefault);
    EXPECT_EQ(SendMessageA(def, MKM_SETDEFAULT, 0, reinterpret_cast<LPARAM>(" 9:59,99")), 1);
    EXPECT_EQ(text(kSwimDefault), " 0:00,00"); // no redisplay
    SetWindowTextA(def, "");
    EXPECT_EQ(text(kSwimDefault), " 9:59,99");
}

TEST_F(EditDialog, NumberEdits)
{
    focus(kReal);
    EXPECT_EQ(text(kReal), ""); // the creation text "x1" failed the check
    type("1");
    press(VK_OEM_COMMA);
    type("5");
    EXPECT_EQ(text(kReal), "1.5");
    const int beeps = ctlBeepCount();
    type("A");
    EXPECT_EQ(ctlBeepCount(), beeps + 1);
    EXPECT_EQ(text(kReal), "1.5");

    HWND integer = item(kInteger);
    EXPECT_EQ(text(kInteger), "12");
    EXPECT_EQ(GetWindowLongA(integer, GWL_STYLE) & (ES_CENTER | ES_MULTILINE),
              ES_CENTER | ES_MULTILINE); // centred while not edited
    focus(kInteger);
    EXPECT_EQ(GetWindowLongA(integer, GWL_STYLE) & (ES_CENTER | ES_MULTILINE), 0);
    press(VK_SUBTRACT);
    press(VK_SUBTRACT);
    type("5");
    press(VK_ADD);
    EXPECT_EQ(text(kInteger), "--5+");
    type("A");
    EXPECT_EQ(ctlBeepCount(), beeps + 2);
    SetWindowTextA(integer, "12a");
    EXPECT_EQ(text(kInteger), "");

    ASSERT_TRUE(putClipboard("3x"));
    SetWindowTextA(integer, "77");
    SendMessageA(integer, EM_SETSEL, 2, 2);
    SendMessageA(integer, WM_PASTE, 0, 0);
    EXPECT_EQ(text(kInteger), "77"); // the saved text comes back
    EXPECT_EQ(ctlBeepCount(), beeps + 3);
}

TEST_F(EditDialog, ArrowsLeaveTheFieldUntilTheUserEdits)
{
    focus(kSecond);
    EXPECT_EQ(selection(kSecond), Sel(0, 4));
    ASSERT_FALSE(seen_.focusNotices.empty());
    EXPECT_EQ(seen_.focusNotices.back(), item(kSecond));
    seen_.focusMoves.clear();
    press(VK_LEFT);
    EXPECT_EQ(GetFocus(), item(kFirst));
    ASSERT_EQ(seen_.focusMoves.size(), 1u);
    EXPECT_EQ(seen_.focusMoves[0], 1u | (0x0125u << 16)); // previous; Left, kind 1

    focus(kSecond);
    press(VK_RIGHT);
    EXPECT_EQ(GetFocus(), item(kThird));

    focus(kSecond);
    type("X");
    EXPECT_EQ(text(kSecond), "x");
    press(VK_LEFT); // now the caret moves
    EXPECT_EQ(GetFocus(), item(kSecond));
    EXPECT_EQ(selection(kSecond), Sel(0, 0));
    press(VK_RETURN); // Enter goes on to the next field
    EXPECT_EQ(GetFocus(), item(kThird));
    press(VK_TAB, KEY_SHIFT);
    EXPECT_EQ(GetFocus(), item(kSecond));
}

TEST_F(EditDialog, F2TogglesBetweenAllSelectedAndTheEnd)
{
    focus(kThird);
    EXPECT_EQ(selection(kThird), Sel(0, 4));
    press(VK_F2);
    EXPECT_EQ(selection(kThird), Sel(4, 4));
    press(VK_F2);
    EXPECT_EQ(selection(kThird), Sel(0, 4));
    EXPECT_EQ(text(kThird), "drei");
}

TEST(Edit, EnterMovesOnRatherThanPressingTheDefaultButton)
{
    const DWORD field = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;
    DialogTemplate t(kZivcDialog, "Enter", 10, 10, 200, 80);
    t.add(kZivcEdit, "eins", kFirst, 5, 5, 80, 12, field);
    t.add(kZivcEdit, "zwei", kSecond, 5, 20, 80, 12, field);
    t.add(kZivcButton, "OK", IDOK, 5, 60, 50, 14,
          WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    Seen seen;
    HWND dialog = openDialog(t, testProc, reinterpret_cast<LPARAM>(&seen));
    ASSERT_NE(dialog, nullptr);
    bringToFront(dialog);
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kFirst)), TRUE);
    pumpWaiting(dialog);
    ASSERT_TRUE(pressKey(dialog, 'X')); // the field has been edited
    ASSERT_TRUE(pressKey(dialog, VK_RETURN));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kSecond));
    ASSERT_TRUE(pressKey(dialog, VK_RETURN)); // also from a field just entered
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
    for (WPARAM command : seen.commands)
        EXPECT_NE(LOWORD(command), IDOK);
    DestroyWindow(dialog);
}

} // namespace
