// The dialog class and the small controls in real windows: default button
// texts, the caption from WM_INITDIALOG, the help button, the focus colour
// of edits, Enter, Tab and hot letters on buttons, the check box keys, the
// fitting coloured text and the percent bar's pixels.
#include "controls/toolkit.h"
#include "tests/controls/toolkit_env.h"
#include "tests/support/gui_harness_win.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What the test dialogs' procedure saw.
struct Seen {
    // Returned from WM_INITDIALOG; a test sets it before opening the dialog to try a caption
    // number.
    LRESULT initResult = TRUE;
    // Control ids in order of arrival, without the notification code from the high word of wParam.
    std::vector<int> commands;
    // The lParam of each command, at the same index as its id in commands.
    std::vector<LPARAM> commandWindows;
    std::vector<WPARAM> focusMoves; // WM_NEXTDLGCTL: wparam | high word of lparam << 16
};

// Finds its Seen through DWLP_USER, which is filled from the creation parameter at WM_INITDIALOG.
// Messages that arrive earlier find null there and are not recorded.
INT_PTR CALLBACK testProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* seen = reinterpret_cast<Seen*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        return reinterpret_cast<Seen*>(lParam)->initResult;
    case WM_COMMAND:
        if (seen) {
            seen->commands.push_back(LOWORD(wParam));
            seen->commandWindows.push_back(lParam);
        }
        return TRUE;
    case WM_NEXTDLGCTL:
        // A low word of 0 means that wParam is a direction, 0 for next and otherwise previous.
        // With a nonzero low word it is a window handle, as Dialog::focus sends it, so the tests'
        // own focus changes are not recorded.
        if (seen && LOWORD(lParam) == 0)
            seen->focusMoves.push_back(wParam | (static_cast<WPARAM>(HIWORD(lParam)) << 16));
        // FALSE lets the dialog carry out the move after it is recorded, so the tests can check
        // GetFocus as well.
        return FALSE;
    default: return FALSE;
    }
}

// Owns the window and destroys it with the object; copying is barred because two owners would
// destroy it twice. The Seen must outlive the Dialog, since the window keeps a pointer to it:
// declare it first.
class Dialog {
  public:
    Dialog(const DialogTemplate& tpl, Seen* seen)
        : window_(openDialog(tpl, testProc, reinterpret_cast<LPARAM>(seen)))
    {
    }
    ~Dialog()
    {
        if (window_)
            DestroyWindow(window_);
    }
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    HWND get() const { return window_; }
    HWND item(int id) const { return GetDlgItem(window_, id); }
    // Uses WM_NEXTDLGCTL with a handle instead of SetFocus so that the dialog also updates its
    // default button.
    void focus(int id) const
    {
        bringToFront(window_);
        SendMessageA(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(id)), TRUE);
        pumpWaiting(window_);
    }

  private:
    HWND window_;
};

// The order of the add calls is the tab order: IDOK, IDCANCEL, 3, 4. The focus tests depend on it:
// from 3, Tab leads to 4 and Shift+Tab to IDCANCEL.
DialogTemplate buttonDialog(const char* firstText)
{
    DialogTemplate t(kZivcDialog, "Vorlage", 10, 10, 200, 100,
                     DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE);
    t.add(kZivcButton, firstText, IDOK, 5, 70, 50, 14,
          WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    // Window class names are matched without regard to case, so the lower-case spelling must find
    // the class too.
    t.add("zivcbutton", "", IDCANCEL, 60, 70, 50, 14);
    t.add(kZivcButton, "&Speichern", 3, 115, 70, 50, 14);
    // Empty like the first two can be, but with another id, so it must get no default text.
    t.add(kZivcButton, "", 4, 5, 50, 50, 14);
    return t;
}

TEST(ZivcDialog, EmptyButtonsOneAndTwoReadFertigAndAbbruch)
{
    Seen seen;
    Dialog d(buttonDialog(""), &seen);
    ASSERT_NE(d.get(), nullptr);
    EXPECT_EQ(windowText(d.item(IDOK)), "Fertig");
    EXPECT_EQ(windowText(d.item(IDCANCEL)), "Abbruch");
    EXPECT_EQ(windowText(d.item(4)), "");
    Dialog withOk(buttonDialog("OK"), &seen);
    EXPECT_EQ(windowText(withOk.item(IDOK)), "OK");
}

TEST(ZivcDialog, InitDialogResultAbove100BecomesTheCaption)
{
    struct Case {
        LRESULT result;
        const char* caption;
    };
    // 100 is the last value that is not taken as a caption. 4711 lies above it and still leaves
    // the template's caption, so a large number alone is not enough.
    const Case cases[] = {
        {100, "Vorlage"}, {11214, "Tavena Information"}, {4711, "Vorlage"}, {TRUE, "Vorlage"}};
    // WM_INITDIALOG comes once per window, so each result needs a dialog of its own.
    for (const Case& c : cases) {
        Seen seen;
        seen.initResult = c.result;
        Dialog d(buttonDialog("OK"), &seen);
        EXPECT_EQ(windowText(d.get()), c.caption) << c.result;
    }
}

TEST(ZivcDialog, HelpButtonPostsCommand47AndFontsAreKept)
{
    Seen seen;
    Dialog d(buttonDialog("OK"), &seen);
    EXPECT_TRUE(GetWindowLongPtrA(d.get(), GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
    EXPECT_EQ(SendMessageA(d.get(), WM_SYSCOMMAND, SC_CONTEXTHELP, 0), 0);
    // The help command is posted, not sent, so it reaches the procedure only when the queue is
    // pumped.
    pumpWaiting(d.get());
    ASSERT_EQ(seen.commands.size(), 1u);
    EXPECT_EQ(seen.commands[0], kHelpCommand);
    EXPECT_EQ(seen.commandWindows[0], reinterpret_cast<LPARAM>(d.get()));
    EXPECT_EQ(GetCapture(), nullptr); // no help-pointer mode

    HFONT font = static_cast<HFONT>(ctlGetGdiObject(CTL_FONT_FIXED));
    EXPECT_EQ(SendMessageA(d.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font), 1), 1);
    EXPECT_EQ(SendMessageA(d.get(), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
}

TEST(ZivcDialog, TheEditWithTheFocusIsCyan)
{
    Seen seen;
    DialogTemplate t(kZivcDialog, "Edits", 10, 10, 200, 80);
    t.add("edit", "eins", 10, 5, 5, 100, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER);
    t.add("edit", "zwei", 11, 5, 25, 100, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER);
    Dialog d(t, &seen);
    d.focus(10);
    RECT r;
    GetClientRect(d.item(10), &r);
    // Three pixels from the right edge the short text does not reach, so the sample hits the
    // background and not a letter.
    EXPECT_EQ(pixelAt(d.item(10), r.right - 3, r.bottom / 2), RGB(0, 0xFF, 0xFF));
    EXPECT_EQ(pixelAt(d.item(11), r.right - 3, r.bottom / 2), GetSysColor(COLOR_WINDOW));

    // Asks for the colours directly with a memory DC: the edit without the focus must give the
    // white brush and also set the DC's background colour, which is used behind the letters.
    HDC dc = CreateCompatibleDC(nullptr);
    const LRESULT brush = SendMessageA(d.get(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(d.item(11)));
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW));
    DeleteDC(dc);
}

TEST(ZivcButton, EnterClicksTheFocusedButtonNotTheDefault)
{
    Seen seen;
    Dialog d(buttonDialog("OK"), &seen);
    d.focus(3);
    ASSERT_TRUE(pressKey(d.get(), VK_RETURN));
    ASSERT_FALSE(seen.commands.empty());
    EXPECT_EQ(seen.commands[0], 3);
    EXPECT_EQ(seen.commandWindows[0], reinterpret_cast<LPARAM>(d.item(3)));
    // IDOK is the default button, which Enter would normally press; it must not appear even after
    // the focused button's command.
    for (int id : seen.commands)
        EXPECT_NE(id, IDOK);
}

TEST(ZivcButton, HotLetterAndFocusKeys)
{
    Seen seen;
    Dialog d(buttonDialog("OK"), &seen);
    d.focus(3);
    // The letter works without Alt here, as the button with the focus gets the key itself.
    ASSERT_TRUE(pressKey(d.get(), 'S'));
    ASSERT_FALSE(seen.commands.empty());
    EXPECT_EQ(seen.commands.back(), 3);

    seen.focusMoves.clear();
    ASSERT_TRUE(pressKey(d.get(), VK_TAB));
    ASSERT_EQ(seen.focusMoves.size(), 1u);
    // The low byte of the flags is the virtual key, 0x09 for VK_TAB, and the byte above it holds
    // the kind. The Shift case below adds 0x1000.
    EXPECT_EQ(seen.focusMoves[0], 0u | (0x0209u << 16)); // next; Tab, kind 2
    EXPECT_EQ(GetFocus(), d.item(4));

    d.focus(3);
    seen.focusMoves.clear();
    ASSERT_TRUE(pressKey(d.get(), VK_TAB, KEY_SHIFT));
    ASSERT_EQ(seen.focusMoves.size(), 1u);
    EXPECT_EQ(seen.focusMoves[0], 1u | (0x1209u << 16)); // previous; Shift
    EXPECT_EQ(GetFocus(), d.item(IDCANCEL));

    // Arrows reach a button only outside the dialog keys: the button's own
    // move carries Down in its flags.
    seen.focusMoves.clear();
    SendMessageA(d.item(IDCANCEL), WM_KEYDOWN, VK_DOWN, 0);
    pumpWaiting(d.get());
    ASSERT_EQ(seen.focusMoves.size(), 1u);
    // Down is VK_DOWN, 0x28, again with kind 2; direction 0 leads from IDCANCEL to the next
    // button, 3.
    EXPECT_EQ(seen.focusMoves[0], 0u | (0x0228u << 16));
    EXPECT_EQ(GetFocus(), d.item(3));
}

TEST(ZivcCheckButton, StateKeysAndFocusMoves)
{
    Seen seen;
    DialogTemplate t(kZivcDialog, "Haken", 10, 10, 200, 80,
                     DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE);
    t.add(kZivcButton, "Eins", 20, 5, 5, 50, 14);
    // The check box stands between two buttons, so a move in either direction has a target.
    t.add(kZivcCheckButton, "", 21, 60, 5, 14, 14);
    t.add(kZivcButton, "Zwei", 22, 80, 5, 50, 14);
    Dialog d(t, &seen);
    HWND box = d.item(21);
    EXPECT_EQ(SendMessageA(box, BTM_GETCHECK, 0, 0), 0);
    // BTM_SETCHECK returns the state before the change: 0 when the box is checked, then 1 when it
    // is cleared again.
    EXPECT_EQ(SendMessageA(box, BTM_SETCHECK, 1, 0), 0);
    EXPECT_EQ(SendMessageA(box, BTM_SETCHECK, 0, 0), 1);

    d.focus(21);
    ASSERT_TRUE(pressKey(d.get(), VK_SPACE));
    EXPECT_EQ(SendMessageA(box, BTM_GETCHECK, 0, 0), 1);
    ASSERT_TRUE(pressKey(d.get(), VK_SPACE));
    EXPECT_EQ(SendMessageA(box, BTM_GETCHECK, 0, 0), 0);
    EXPECT_TRUE(seen.commands.empty()); // the parent is not told

    seen.focusMoves.clear();
    ASSERT_TRUE(pressKey(d.get(), VK_LEFT, KEY_ALT)); // Alt+Left: the system button's
    EXPECT_TRUE(seen.focusMoves.empty());
    EXPECT_EQ(GetFocus(), box);
    ASSERT_TRUE(pressKey(d.get(), VK_LEFT));
    ASSERT_EQ(seen.focusMoves.size(), 1u);
    EXPECT_EQ(seen.focusMoves[0], 1u | (0x0125u << 16)); // previous; Left, kind 1
    EXPECT_EQ(GetFocus(), d.item(20));

    // The mouse positions are client coordinates inside the box; press and release together toggle
    // it from 0 to 1.
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(SendMessageA(box, BTM_GETCHECK, 0, 0), 1);
}

// The control keeps its font handle in its extra window bytes at offset 0. A negative lfHeight
// gives the character height and a positive one the cell height, so the sign is dropped before
// comparing.
int fontHeight(HWND control)
{
    LOGFONTA font = {};
    GetObjectA(reinterpret_cast<HFONT>(GetWindowLongPtrA(control, 0)), sizeof font, &font);
    return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
}

TEST(ZivcColTxt, FontFitsTheText)
{
    Seen seen;
    DialogTemplate t(kZivcDialog, "Text", 10, 10, 220, 80);
    t.add(kZivcColTxt, "", 30, 5, 5, 200, 30, WS_CHILD | WS_VISIBLE);
    Dialog d(t, &seen);
    HWND text = d.item(30);
    const int empty = fontHeight(text);
    EXPECT_GT(empty, 0);
    SetWindowTextA(text, "W");
    EXPECT_EQ(fontHeight(text), empty); // an empty text is fitted as "W"
    SetWindowTextA(text, "Lauf 3 von 12 - Bahn 4 - 100m Freistil");
    const int longer = fontHeight(text);
    EXPECT_LT(longer, empty);
    SetWindowTextA(text, "Lauf 3 von 12 - Bahn 4 - 100m Freistil - Jahrgang 2010 und j\xFCnger");
    // The height may stay the same here, but a longer text must never get a larger font.
    EXPECT_LE(fontHeight(text), longer);
    EXPECT_EQ(SendMessageA(text, CTM_SETCOLOR, 0, RGB(0, 0, 0x80)), 1);
}

TEST(ZivcProgress1, FiftyPercentPaintsTheLeftHalfBlue)
{
    Seen seen;
    DialogTemplate t(kZivcDialog, "Fortschritt", 10, 10, 220, 60);
    t.add(kZivcProgress1, "", 40, 5, 5, 200, 16, WS_CHILD | WS_VISIBLE);
    Dialog d(t, &seen);
    HWND bar = d.item(40);
    RECT r;
    GetClientRect(bar, &r);
    // Half the height, with samples at a quarter and three quarters of the width, keeps clear of
    // the number in the middle.
    const int y = r.bottom / 2;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(pixelAt(bar, r.right / 4, y), face); // 0: background only

    EXPECT_EQ(SendMessageA(bar, PRM_SETPERCENT, 0, 50), 1);
    EXPECT_EQ(pixelAt(bar, r.right / 4, y), RGB(0, 0, 0xFF));
    EXPECT_EQ(pixelAt(bar, r.right * 3 / 4, y), face);
    // The number stands in the middle in white.
    bool white = false;
    HDC dc = GetDC(bar);
    // Searches 30 columns around the centre, without the top and bottom rows, and stops at the
    // first white pixel, as the exact shape of the digits depends on the font.
    for (int x = r.right / 2 - 15; x < r.right / 2 + 15 && !white; ++x)
        for (int yy = 1; yy < r.bottom - 1 && !white; ++yy)
            white = GetPixel(dc, x, yy) == RGB(0xFF, 0xFF, 0xFF);
    ReleaseDC(bar, dc);
    EXPECT_TRUE(white);

    // 100 does not fill the bar but shows the bare background, as 0 does; the sample in the
    // middle, where the blue part ended at 50, is plain too.
    SendMessageA(bar, PRM_SETPERCENT, 0, 100);
    EXPECT_EQ(pixelAt(bar, r.right / 4, y), face);
    EXPECT_EQ(pixelAt(bar, r.right / 2, y), face);
}

} // namespace
