// The window and font helpers on the system: fonts, points, the focus-move
// message, window kinds, rectangles, the message pump and the captioned
// window.
#include "base/window/wnd_win.h"
#include "base/window/wndcalc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An information context is enough to ask for the vertical pixels per inch; nothing is drawn with
// it.
int displayDpi()
{
    HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    const int dpi = GetDeviceCaps(ic, LOGPIXELSY);
    DeleteDC(ic);
    return dpi;
}

TEST(WndHelpers, PointsAndHeightsOnTheDisplay)
{
    const int dpi = displayDpi();
    // Expected values are computed from the real resolution, so the test holds at any scaling. At
    // 96 dpi, 10 points are 13.33 pixels, giving -13.
    EXPECT_EQ(wndPointsToHeight(nullptr, 10), -MulDiv(10, dpi, 72));
    EXPECT_EQ(wndHeightToPoints(nullptr, -MulDiv(10, dpi, 72)), 10);
    // Only negative heights are converted; a positive one comes back unchanged.
    EXPECT_EQ(wndHeightToPoints(nullptr, 13), 13);
    // The fixed numbers hold only at 96 dpi, where 13 * 72 / 96 = 9.75 rounds to 10.
    if (dpi == 96) {
        EXPECT_EQ(wndHeightToPoints(nullptr, -13), 10);
        EXPECT_EQ(wndPointsToHeight(nullptr, 10), -13);
    }
}

TEST(WndHelpers, SystemFontsAndDerivedFonts)
{
    int points = -1;
    char face[kFaceSize] = "x";
    HFONT font = nullptr;
    // The flags choose which outputs are filled; here all three are asked for. The start values
    // -1, "x" and null show that each was really written.
    ASSERT_EQ(
        wndSystemFont(WSF_POINTS | WSF_FACE | WSF_CREATE, WSF_MESSAGE, 0, &points, face, &font), 1);
    EXPECT_GT(points, 0);
    EXPECT_NE(face[0], 0);
    EXPECT_NE(face[0], ' ');
    ASSERT_NE(font, nullptr);
    EXPECT_GT(wndFontLineHeight(nullptr, font), 1);
    // A font created from the system's settings is the caller's own and does not count as the
    // system font, whereas a null handle does.
    EXPECT_EQ(wndIsSystemFont(font), 0);
    EXPECT_EQ(wndIsSystemFont(nullptr), 1);
    EXPECT_EQ(wndIsSystemFont(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))), 1);

    HFONT fixed = nullptr;
    // Points and face may be null here, because the flags ask only for the font.
    ASSERT_EQ(wndSystemFont(WSF_CREATE, WSF_FIXED, 1, nullptr, nullptr, &fixed), 1);
    LOGFONTA lf = {};
    GetObjectA(fixed, sizeof lf, &lf);
    EXPECT_EQ(lf.lfPitchAndFamily & 3, FIXED_PITCH);

    // The new font takes its height from the first font, while weight and face come from the
    // arguments. The check below therefore compares the height with the first font, not with the
    // fixed one.
    HFONT derived = wndDeriveFont(font, fixed, FW_BOLD, "Courier New");
    ASSERT_NE(derived, nullptr);
    LOGFONTA height = {};
    GetObjectA(font, sizeof height, &height);
    GetObjectA(derived, sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, height.lfHeight);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(lf.lfFaceName, "Courier New");

    // The outputs get values beforehand to show that a refused request clears them instead of
    // leaving the old content.
    points = 5;
    face[0] = 'x';
    EXPECT_EQ(wndSystemFont(WSF_POINTS | WSF_FACE, 6, 0, &points, face, nullptr), 0);
    EXPECT_EQ(points, 0);
    EXPECT_EQ(face[0], 0);
    // The three created fonts belong to the test; the stock font checked above must not be deleted
    // with them.
    for (HFONT f : {font, fixed, derived})
        DeleteObject(f);
}

TEST(WndHelpers, MoveFocusPostsTheKeyInTheHighWord)
{
    // The windows stay hidden. The parent is needed only as the target of the posted message,
    // which waits in the queue because no loop runs here.
    HWND parent = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    HWND child = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 10, 10, parent, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(wndMoveFocus(child, 1, VK_RETURN, 1), 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, parent, WM_NEXTDLGCTL, WM_NEXTDLGCTL, PM_REMOVE));
    // With a low word of 0 in lParam, wParam is a direction and not a window handle; 1 asks for
    // the previous control.
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(LOWORD(msg.lParam), 0);
    // The low byte, 0x0D, is VK_RETURN; the flag bits sit above it. In the high word they do not
    // disturb the low word that dialogs evaluate.
    EXPECT_EQ(HIWORD(msg.lParam), 0x010D);
    DestroyWindow(parent);
}

// Adds one to the integer whose address is in lParam, so a test can tell whether its posted
// messages were really dispatched and not just removed.
LRESULT CALLBACK plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 5)
        ++*reinterpret_cast<int*>(lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(WndMore, PumpKindRectAndCaption)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = plainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TvWndMoreTest";
    RegisterClassA(&wc);
    HWND top = CreateWindowA("TvWndMoreTest", "Oben", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 40, 300,
                             200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(top, nullptr);
    HWND edit = CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE, 12, 7, 80, 20, top, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    HWND button = CreateWindowA("Button", "OK", WS_CHILD | WS_VISIBLE, 100, 7, 60, 20, top, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(wndKindOf(edit), WK_EDIT);
    EXPECT_EQ(wndKindOf(button), WK_BUTTON);
    EXPECT_EQ(wndKindOf(top), WK_OTHER);

    RECT r = {};
    // The edit control's place is measured from the client area of its parent, so the frame and
    // title bar of the top window do not shift the numbers.
    ASSERT_EQ(wndRectInParent(edit, &r), 1);
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 92);
    EXPECT_EQ(r.bottom, 27);
    EXPECT_EQ(wndRectInParent(nullptr, &r), 0);

    int seen = 0;
    PostMessageA(top, WM_USER + 5, 0, reinterpret_cast<LPARAM>(&seen));
    PostMessageA(top, WM_USER + 5, 0, reinterpret_cast<LPARAM>(&seen));
    // Two messages are certain, but window creation can leave others in the queue, so only the
    // counter is compared exactly.
    EXPECT_GE(wndPumpMessages(), 2);
    EXPECT_EQ(seen, 2);
    // A quit message stays for the message loop.
    PostQuitMessage(3);
    wndPumpMessages();
    MSG msg;
    // The filter lets through nothing but the quit message, and taking it out leaves the thread's
    // queue usable for the next test.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);

    SetActiveWindow(top);
    // Whether the window becomes active depends on the desktop, so the caption check is skipped
    // when it does not.
    if (GetActiveWindow() == top) {
        EXPECT_EQ(wndCaptionedWindow(), top);
    }
    DestroyWindow(top);
    UnregisterClassA("TvWndMoreTest", GetModuleHandleA(nullptr));
}

TEST(WndMore, FontsPointsThinFixedAndDescription)
{
    HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    const int dpi = GetDeviceCaps(ic, LOGPIXELSY);
    DeleteDC(ic);
    HFONT arial = CreateFontA(-MulDiv(12, dpi, 72), 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE,
                              ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Arial");
    HFONT small = CreateFontA(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                              ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
    // The way back from pixels: at 96 dpi the height -16 gives 16 * 72 / 96 = 12 points.
    EXPECT_EQ(wndFontPointSize(nullptr, arial), 12);

    // Mixed from both sources: the 8-point height of the small font and the italic of the Arial
    // one, with thin weight and fixed pitch forced.
    HFONT thin = wndThinFixedFont(small, arial);
    ASSERT_NE(thin, nullptr);
    LOGFONTA lf = {};
    GetObjectA(thin, sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -MulDiv(8, dpi, 72));
    EXPECT_EQ(lf.lfWeight, FW_THIN);
    EXPECT_EQ(lf.lfItalic, TRUE);
    EXPECT_EQ(lf.lfPitchAndFamily & 3, FIXED_PITCH);

    char text[200];
    EXPECT_GT(wndFontDescription(arial, text, sizeof text), 0);
    // A match at position 0 only, so the text must begin this way; the number after it varies with
    // the resolution.
    EXPECT_EQ(std::string(text).rfind("Font = Arial, H\xF6he ", 0), 0u);
    EXPECT_NE(std::string(text).find("BOLD"), std::string::npos);
    wndFontDescription(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), text, sizeof text);
    EXPECT_EQ(std::string(text).rfind("Font = Systemfont", 0), 0u);
    DeleteObject(thin);
    DeleteObject(small);
    DeleteObject(arial);
}

} // namespace
