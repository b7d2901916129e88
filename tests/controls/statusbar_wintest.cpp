// The status bar in a real window: its place at the bottom of the parent,
// the clock and date panes read through the clock double, the percent bar
// and its repaints, texts per pane, the default panes, and the status
// services of the program writing into pane 0.
#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "controls/statusbar.h"
#include "controls/toolkit.h"
#include "tests/controls/seen_dialog.h"
#include "tests/controls/toolkit_env.h"
#include "tests/support/clock_double.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts a status bar into a real popup parent, drives it with window messages (WM_SETTEXT,
// WM_TIMER, WM_SETFONT) and reads the result back as pane states, rectangles and pixels. The
// fixture holds both windows: open() comes before its other helpers, and destroying the parent
// takes the bar with it. The clock double and appState outlive a test, so what a test changes
// there is put back at its end.
const char kParentClass[] = "TavenaTestStatusParent";

HWND makeParent()
{
    // Each test opens a new parent, but a class name can be registered only once per module, hence
    // the flag.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kParentClass;
        RegisterClassA(&wc);
        registered = true;
    }
    // WS_POPUP without a border style leaves no frame, so the client area is the full 400 x 200.
    return CreateWindowA(kParentClass, "Hauptfenster", WS_POPUP | WS_VISIBLE, 20, 20, 400, 200,
                         nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Builds a pane set from a list; entries beyond the list stay zero. The copy loop has no bounds
// check, so the list must not be longer than the panes array.
StatusPaneSet shape(std::initializer_list<StatusPaneDef> panes)
{
    StatusPaneSet s = {};
    s.paneCount = static_cast<int32_t>(panes.size());
    int i = 0;
    for (const StatusPaneDef& p : panes)
        s.panes[i++] = p;
    return s;
}

class StatusBarTest : public ::testing::Test {
  protected:
    void TearDown() override
    {
        // A test that destroys the parent itself sets parent_ to null, so that it is not destroyed
        // twice.
        if (parent_)
            DestroyWindow(parent_);
        testClockSet(2026, 1, 15);
    }
    HWND open(const StatusPaneSet* s)
    {
        parent_ = makeParent();
        bar_ = ctlCreateStatusBar(GetModuleHandleA(nullptr), parent_, s);
        pumpWaiting();
        return bar_;
    }
    std::string text(int pane) const
    {
        StatusPaneState state;
        return statusBarPane(bar_, pane, &state) ? state.text : "(none)";
    }
    // The inside of a pane in the bar's client coordinates, for pixel checks: a pane from 100 to
    // 200 gives x from 101 to 199. The pane must exist, as the lookup's result is not checked.
    RECT inner(int pane) const
    {
        StatusPaneState state;
        statusBarPane(bar_, pane, &state);
        RECT client;
        GetClientRect(bar_, &client);
        return {state.left + 1, 4, state.right - 1, client.bottom - 2};
    }
    void setText(int pane, const char* t) const
    {
        // The wParam, unused in an ordinary WM_SETTEXT, carries the pane number.
        SendMessageA(bar_, WM_SETTEXT, pane, reinterpret_cast<LPARAM>(t));
    }
    HWND parent_ = nullptr;
    HWND bar_ = nullptr;
};

TEST_F(StatusBarTest, LiesAlongTheBottomWithAClockAndADate)
{
    const StatusPaneSet s = shape({{0, 0}, {0, 30}, {0, 32}});
    ASSERT_NE(open(&s), nullptr);
    EXPECT_EQ(GetDlgCtrlID(bar_), kStatusBarId);
    RECT client, bar;
    GetClientRect(parent_, &client);
    GetWindowRect(bar_, &bar);
    // The count of 2 converts the rectangle as two corner points, from screen to parent client
    // coordinates.
    MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&bar), 2);
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_EQ(bar.right - bar.left, client.right + 1);

    // The first refresh comes at once; the clock reads the double.
    EXPECT_EQ(statusBarInterval(bar_), 15000);
    EXPECT_EQ(text(1), "10:00");
    EXPECT_EQ(text(2), "15.01.26");
    StatusPaneState clock, date, rest;
    statusBarPane(bar_, 0, &rest);
    statusBarPane(bar_, 1, &clock);
    statusBarPane(bar_, 2, &date);
    EXPECT_GT(rest.right - rest.left, date.right - date.left);   // the text pane takes the rest
    EXPECT_GT(date.right - date.left, clock.right - clock.left); // 8 against 5 characters

    testClockSet(2027, 2, 3, 12, 34, 56);
    // Sending the timer message refreshes the panes before the call returns, so the test need not
    // wait for a real tick.
    SendMessageA(bar_, WM_TIMER, kStatusTimer, 0);
    EXPECT_EQ(text(1), "12:34");
    EXPECT_EQ(text(2), "03.02.27");

    // A bigger font makes a taller bar, still at the bottom.
    const int before = bar.bottom - bar.top;
    // A negative height asks for a character height of 30 pixels rather than a cell height.
    HFONT big = CreateFontA(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SendMessageA(bar_, WM_SETFONT, reinterpret_cast<WPARAM>(big), 0);
    GetWindowRect(bar_, &bar);
    MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&bar), 2);
    EXPECT_GT(bar.bottom - bar.top, before);
    EXPECT_EQ(bar.bottom, client.bottom);
    // The bar goes before the font it was given, so the font is no longer in use when it is
    // deleted.
    DestroyWindow(parent_);
    parent_ = nullptr;
    DeleteObject(big);
}

TEST_F(StatusBarTest, ClockWithTheDateInSomeSeconds)
{
    testClockSet(2026, 5, 4, 12, 0, 16);
    const StatusPaneSet s = shape({{0, 0}, {0, 33}});
    open(&s);
    // A pane that shows seconds needs the short interval; the bar with only minutes and a date had
    // 15000.
    EXPECT_EQ(statusBarInterval(bar_), 1000);
    EXPECT_EQ(text(1), "04.05.26");
    // Second 16 gave the date, while 15 just before it and 26 give the time.
    for (int second : {15, 26}) {
        testClockSet(2026, 5, 4, 12, 0, second);
        SendMessageA(bar_, WM_TIMER, kStatusTimer, 0);
        EXPECT_EQ(text(1), second == 15 ? "12:00:15" : "12:00:26");
    }
}

int g_paints;
WNDPROC g_barProc;

// Counts paints and passes every message on; the bar's own procedure must still handle WM_PAINT,
// or the area stays invalid and the message keeps coming.
LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT)
        ++g_paints;
    return CallWindowProcA(g_barProc, window, message, wParam, lParam);
}

TEST_F(StatusBarTest, PercentBarRepaintsOnlyOnChange)
{
    const StatusPaneSet s = shape({{0, 0}, {0, 30}});
    open(&s);
    g_barProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(bar_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countingProc)));
    g_paints = 0;
    setText(0, "%50");
    // No message loop runs in between, so the paint must happen inside the WM_SETTEXT call itself.
    EXPECT_EQ(g_paints, 1);
    setText(0, "%50");
    EXPECT_EQ(g_paints, 1);
    SetWindowLongPtrA(bar_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_barProc));

    const RECT r = inner(0);
    const int width = r.right - r.left;
    EXPECT_EQ(pixelAt(bar_, r.left + 3, (r.top + r.bottom) / 2), RGB(0, 0, 0xFF));
    EXPECT_EQ(pixelAt(bar_, r.left + width * 3 / 4, (r.top + r.bottom) / 2),
              GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(anyPixel(bar_, {r.left + width / 2 - 15, r.top, r.left + width / 2 + 15, r.bottom},
                         RGB(0xFF, 0xFF, 0xFF)));

    int pane = -1;
    // Percentages are held within 1 to 100: 0 reads back as 1 and 250 as 100. A result of -1 means
    // that no pane shows a bar.
    setText(0, "%0");
    EXPECT_EQ(statusBarPercent(bar_, &pane), 1);
    EXPECT_EQ(pane, 0);
    setText(0, "%250");
    EXPECT_EQ(statusBarPercent(bar_, nullptr), 100);

    // The clock pane's refresh keeps the bar; a text in its own pane ends it.
    testClockSet(2026, 1, 15, 11, 11, 0);
    SendMessageA(bar_, WM_TIMER, kStatusTimer, 0);
    EXPECT_EQ(text(1), "11:11");
    EXPECT_EQ(statusBarPercent(bar_, nullptr), 100);
    setText(0, "Laden");
    EXPECT_EQ(statusBarPercent(bar_, nullptr), -1);
    EXPECT_EQ(text(0), "Laden");
    EXPECT_FALSE(anyPixel(bar_, r, RGB(0, 0, 0xFF)));
    setText(0, "");
    EXPECT_EQ(text(0), "");

    // A pane outside the bar is ignored; the window's own text stays empty.
    EXPECT_EQ(SendMessageA(bar_, WM_SETTEXT, 7, reinterpret_cast<LPARAM>("x")), 1);
    EXPECT_EQ(windowText(bar_), "");
}

TEST_F(StatusBarTest, DefaultPanes)
{
    StatusPaneSet s = shape({});
    // The casts give both entries one type, without which the braced list could not be deduced. A
    // null set and a set with no panes must lead to the same defaults.
    for (const StatusPaneSet* given :
         {static_cast<const StatusPaneSet*>(nullptr), static_cast<const StatusPaneSet*>(&s)}) {
        open(given);
        ASSERT_EQ(statusBarPaneCount(bar_), 5);
        StatusPaneState last;
        statusBarPane(bar_, 4, &last);
        EXPECT_EQ(last.type, 30);
        EXPECT_EQ(text(4), "10:00");
        // The next open() overwrites parent_, so this round's window has to go first.
        DestroyWindow(parent_);
        parent_ = nullptr;
    }
    EXPECT_EQ(ctlCreateStatusBar(GetModuleHandleA(nullptr), nullptr, &s), nullptr);
}

TEST_F(StatusBarTest, StatusServicesWritePaneZero)
{
    const StatusPaneSet s = shape({{0, 0}, {0, 30}, {0, 32}});
    open(&s);
    // The status services take no window; they find the bar through appState.
    appState.statusBar = reinterpret_cast<WindowHandle>(bar_);
    // With an empty title, text 0 falls back to the program's own line.
    appText()->title1[0] = 0;
    statusSetText(0);
    EXPECT_EQ(text(0), "Tavena - Wettkampf - Schwimmen - Auswertung");
    statusSetProgress(42);
    int pane = -1;
    EXPECT_EQ(statusBarPercent(bar_, &pane), 42);
    EXPECT_EQ(pane, 0);
    statusSetTextFormat(23014, 3);
    EXPECT_EQ(text(0), "Textresource 3 nicht definiert");
    EXPECT_EQ(statusBarPercent(bar_, nullptr), -1);
    EXPECT_EQ(text(1), "10:00");
    // The bar is destroyed in TearDown, and a later test must not find its stale handle here.
    appState.statusBar = nullptr;
}

} // namespace
