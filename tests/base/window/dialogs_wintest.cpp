// The dialog helpers on the system: a template built in memory makes a real
// dialog with its caption, font and controls; a modal one ends with the
// result given; a missing resource number fails; a window that paints its
// own caption bar can be dragged by it.
#include "base/window/dialogs_win.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One control is named by class atom and the other by class name, so both ways of writing a class
// into the template are exercised. The tests look the controls up by the ids 101 and IDOK.
DialogDescription sample()
{
    DialogDescription d;
    d.cx = 160;
    d.cy = 60;
    d.caption = "Überschrift";
    d.face = "MS Shell Dlg";
    // 0x0081 is the system's predefined atom for the edit control.
    d.items.push_back({.classAtom = 0x0081,
                       .text = "abc",
                       .id = 101,
                       .style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                       .x = 5,
                       .y = 5,
                       .cx = 80,
                       .cy = 12});
    d.items.push_back({.className = "BUTTON",
                       .text = "OK",
                       .id = IDOK,
                       .style = WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON,
                       .x = 100,
                       .y = 40,
                       .cx = 50,
                       .cy = 14});
    return d;
}

// Reads at most 63 characters; for an id the dialog does not have, the result is empty.
std::string itemText(HWND dialog, int id)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Dialog procedure that closes its own dialog. On WM_INITDIALOG it writes both control texts into
// the string whose address came as the dialog parameter, then posts itself WM_APP, on which it
// ends with 42.
INT_PTR CALLBACK endsItself(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        *reinterpret_cast<std::string*>(lParam) =
            itemText(dialog, 101) + "|" + itemText(dialog, IDOK);
        // Posted rather than sent, so that the end comes from the running modal loop and not from
        // within the initialisation.
        PostMessageA(dialog, WM_APP, 0, 0);
        return TRUE;
    }
    if (message == WM_APP) {
        EXPECT_EQ(dlgEnd(dialog, 42), 1);
        return TRUE;
    }
    return FALSE;
}

TEST(DialogHelpers, TemplatesBuiltInMemoryMakeRealDialogs)
{
    // The template pointer refers into this vector, so the vector must live, unchanged, until both
    // dialogs have been created from it.
    const std::vector<WORD> t = dlgBuildTemplate(sample());
    const auto* tpl = reinterpret_cast<const DLGTEMPLATE*>(t.data());
    HWND modeless = CreateDialogIndirectParamA(
        GetModuleHandleA(nullptr), tpl, nullptr,
        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(modeless, nullptr);
    char caption[64] = "";
    GetWindowTextA(modeless, caption, sizeof caption);
    EXPECT_STREQ(caption, "Überschrift");
    EXPECT_EQ(itemText(modeless, 101), "abc");
    char cls[32] = "";
    GetClassNameA(GetDlgItem(modeless, IDOK), cls, sizeof cls);
    // The template says "BUTTON", but the system reports the name as the class was registered;
    // class names are matched without regard to case.
    EXPECT_STREQ(cls, "Button");
    // The font of the template, not the system font.
    EXPECT_NE(SendMessageA(modeless, WM_GETFONT, 0, 0), 0);
    DestroyWindow(modeless);

    std::string seen;
    // The call returns only after the dialog has ended, so the string is already filled when it is
    // compared, and the 42 given to dlgEnd comes back as the result.
    EXPECT_EQ(DialogBoxIndirectParamA(GetModuleHandleA(nullptr), tpl, nullptr, endsItself,
                                      reinterpret_cast<LPARAM>(&seen)),
              42);
    EXPECT_EQ(seen, "abc|OK");
    EXPECT_EQ(dlgEnd(nullptr, 1), 0);
}

TEST(DialogHelpers, AMissingResourceNumberFails)
{
    // The dialog is never created, so the procedure does not run and the parameter 0 is not used
    // as a string address.
    EXPECT_EQ(dlgRunByResource(GetModuleHandleA(nullptr), nullptr, 31999, endsItself, 0), -1);
}

TEST(DialogHelpers, AnOwnCaptionBarIsPaintedAndDragsTheWindow)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = dlgCaptionWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = "TvCaptionTest";
    RegisterClassA(&wc);
    // A popup without WS_CAPTION has no caption from the system, so a caption hit can come only
    // from the window procedure under test.
    HWND w = CreateWindowExA(0, "TvCaptionTest", "Titel", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100,
                             nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(w, nullptr);
    const int bar = dlgCaptionHeight();
    ASSERT_GT(bar, 0);
    POINT inBar = {10, bar / 2};
    POINT below = {10, bar + 10};
    // The points are chosen in client coordinates, but WM_NCHITTEST carries screen coordinates.
    ClientToScreen(w, &inBar);
    ClientToScreen(w, &below);
    // The answer HTCAPTION is what makes the system move the window when the mouse drags there.
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(inBar.x, inBar.y)), HTCAPTION);
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(below.x, below.y)), HTCLIENT);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen, not with the memory DC: a new memory DC holds a monochrome
    // bitmap, and a bitmap made from it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 100);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 200, 100};
    // A white ground makes it visible which pixels the window painted.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The window paints into the given DC, so the result does not depend on what covers it on the
    // screen.
    SendMessageA(w, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    const int kind = GetActiveWindow() == w ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
    // The bitmap may not be able to hold the system colour exactly, so the nearest colour it can
    // show is expected.
    EXPECT_EQ(GetPixel(dc, 190, 1), GetNearestColor(dc, GetSysColor(kind)));
    EXPECT_EQ(GetPixel(dc, 190, bar + 5), RGB(255, 255, 255)); // below the bar: untouched
    // A bitmap cannot be deleted while it is selected into a DC, so the former one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    DestroyWindow(w);
    UnregisterClassA("TvCaptionTest", wc.hInstance);
}

} // namespace
