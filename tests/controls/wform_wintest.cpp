// The grid form in a real dialog: the sessions grid built from its layout
// texts with its cells and fitted height, scroll mode 1 loading exactly the
// rows that came into view, page down and the wheel, marking rows with the
// right button and the delete notification, typing into a cell and leaving
// the row, Enter at the end of the last row appending a row, and the
// painted focus colour and column lines.
#include "controls/edit.h"
#include "controls/extbutton.h"
#include "controls/toolkit.h"
#include "controls/wform.h"
#include "tests/controls/toolkit_env.h"
#include "tests/support/gui_harness_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kGrid = 3850;

// What the grid reported: code and the working row at that moment.
struct Seen {
    std::vector<std::pair<int, int>> notes;
    std::vector<int> commandIds, commandCodes;
    bool growOnAppend = false;
    int startCellOnNextRow = 0; // the cell a dialog starts a row in after Enter
    int count(int code) const
    {
        int n = 0;
        for (auto& [c, w] : notes)
            n += c == code;
        return n;
    }
    std::vector<int> loaded() const
    {
        std::vector<int> rows;
        for (auto& [c, w] : notes)
            if (c == WFN_LOADROW)
                rows.push_back(w);
        return rows;
    }
};

INT_PTR CALLBACK gridDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* seen = reinterpret_cast<Seen*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: SetWindowLongPtrA(dialog, DWLP_USER, lParam); return TRUE;
    case WM_COMMAND: {
        if (!seen)
            return TRUE;
        HWND grid = GetDlgItem(dialog, kGrid);
        if (LOWORD(wParam) == kGrid && reinterpret_cast<HWND>(lParam) == grid) {
            int code = HIWORD(wParam);
            int work = static_cast<int>(SendMessageA(grid, WFM_GETWORKROW, 0, 0));
            seen->notes.emplace_back(code, work);
            if (code == WFN_LOADROW) {
                std::string text = "Zeile " + std::to_string(work);
                SendMessageA(grid, WFM_SETCELLTEXT, 1009, reinterpret_cast<LPARAM>(text.c_str()));
            }
            if (code == WFN_ENTERNEXTROW && seen->startCellOnNextRow)
                SendMessageA(grid, WFM_STARTEDIT, static_cast<WPARAM>(seen->startCellOnNextRow), 0);
            if (code == WFN_APPENDROW && seen->growOnAppend) {
                int n = static_cast<int>(SendMessageA(grid, WFM_GETROWCOUNT, 0, 0));
                SendMessageA(grid, WFM_SETROWCOUNT, 0, n + 1);
            }
        } else {
            seen->commandIds.push_back(LOWORD(wParam));
            seen->commandCodes.push_back(HIWORD(wParam));
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

// The grid's layouts: the sessions' rows, or a wide row of four cells
// (a check button and a drop-down among them) that scrolls sideways.
enum class Layout { Sessions, Wide };

class GridDialog {
  public:
    explicit GridDialog(Seen* seen, Layout layout = Layout::Sessions)
    {
        if (layout == Layout::Sessions) {
            DialogTemplate t(kZivcDialog, "Abschnitte", 10, 10, 380, 200);
            t.add(kZivcWForm, "RES:5901-5920", kGrid, 5, 5, 370, 170,
                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER);
            t.add("button", "OK", IDOK, 5, 180, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
            window_ = openDialog(t, gridDialogProc, reinterpret_cast<LPARAM>(seen));
        } else {
            DialogTemplate t(kZivcDialog, "Breit", 10, 10, 260, 150);
            t.add(kZivcWForm, "RES:64001-64002", kGrid, 5, 5, 200, 120,
                  WS_CHILD | WS_VISIBLE | WS_TABSTOP);
            window_ = openDialog(t, gridDialogProc, reinterpret_cast<LPARAM>(seen));
        }
        grid_ = GetDlgItem(window_, kGrid);
    }
    ~GridDialog()
    {
        if (window_)
            DestroyWindow(window_);
    }
    GridDialog(const GridDialog&) = delete;
    GridDialog& operator=(const GridDialog&) = delete;
    HWND get() const { return window_; }
    HWND grid() const { return grid_; }
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return SendMessageA(grid_, message, wParam, lParam);
    }
    HWND row(int n) const { return GetDlgItem(grid_, n); }
    std::string cellText(int row, int cell) const
    {
        send(WFM_SETWORKROW, 0, row);
        char buffer[64] = "";
        send(WFM_GETCELLTEXT, MAKEWPARAM(cell, sizeof buffer), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    // The dialog in front with the grid focused, its messages handled.
    void focus() const
    {
        bringToFront(window_);
        SetFocus(grid_);
        pumpWaiting(window_);
    }
    // Starts editing the cell of the working row and lets the grid settle.
    void startEdit(int cell) const
    {
        send(WFM_STARTEDIT, static_cast<WPARAM>(cell));
        pumpWaiting(window_);
    }
    // Fills data rows first..last of the page as a dialog does.
    void fill(int first, int last) const
    {
        for (int r = first; r <= last; ++r) {
            std::string text = "Zeile " + std::to_string(r);
            send(WFM_SETWORKROW, 0, r);
            send(WFM_SETCELLTEXT, 1009, reinterpret_cast<LPARAM>(text.c_str()));
        }
    }

  private:
    HWND window_ = nullptr;
    HWND grid_ = nullptr;
};

std::string classOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

TEST(ZivcWForm, BuiltFromTheSessionsLayout)
{
    Seen seen;
    GridDialog d(&seen);
    ASSERT_NE(d.grid(), nullptr);
    EXPECT_EQ(classOf(reinterpret_cast<HWND>(d.send(WFM_GETCELLWND, 1002))), kZivcMask);
    EXPECT_EQ(classOf(reinterpret_cast<HWND>(d.send(WFM_GETCELLWND, 1001))), "Static");
    EXPECT_EQ(classOf(reinterpret_cast<HWND>(d.send(WFM_GETCELLWND, 1009))), kZivcEdit);
    EXPECT_EQ(d.send(WFM_GETCELLWND, 4711), 1);
    const int page = static_cast<int>(d.send(WFM_GETPAGEROWS));
    ASSERT_GT(page, 3);
    // Row windows stacked under the header band, the grid fitted to them.
    RECT r1, r2, grid;
    GetWindowRect(d.row(1), &r1);
    GetWindowRect(d.row(2), &r2);
    GetWindowRect(d.grid(), &grid);
    const int rowHeight = r2.top - r1.top;
    EXPECT_EQ(r1.bottom - r1.top, rowHeight - 1);
    EXPECT_NE(d.row(page), nullptr);
    EXPECT_EQ(d.row(page + 1), nullptr);
    POINT origin = {0, 0};
    ClientToScreen(d.grid(), &origin);
    const int header = r1.top - origin.y - 1;
    EXPECT_EQ(grid.bottom - grid.top, header + page * rowHeight + 4)
        << "header " << header << " row " << rowHeight << " page " << page;
    // The mask cell's default text is its empty display; the static cell
    // shows no text; the grid starts editing at the first tab-stop cell.
    EXPECT_FALSE(d.cellText(0, 1002).empty());
    EXPECT_EQ(d.cellText(0, 1001), "");
    d.focus();
    EXPECT_EQ(reinterpret_cast<HWND>(d.send(WFM_GETEDITCTRL)),
              reinterpret_cast<HWND>(d.send(WFM_GETCELLWND, 1002)));
    d.send(WFM_ENDEDIT);
    EXPECT_EQ(d.send(WFM_GETEDITCTRL), 0);
}

TEST(ZivcWForm, ScrollModeOneLoadsOnlyTheNewRows)
{
    Seen seen;
    GridDialog d(&seen);
    const int page = static_cast<int>(d.send(WFM_GETPAGEROWS));
    d.send(WFM_SETSCROLLMODE, 0, 1);
    d.send(WFM_SETROWCOUNT, 0, 300);
    EXPECT_EQ(d.send(WFM_GETROWCOUNT), 300);
    d.fill(0, page - 1);
    seen.notes.clear();
    // The top moves down by 3: the rows move up and exactly three load.
    EXPECT_EQ(reinterpret_cast<HWND>(d.send(WFM_SETTOPROW, 0, 3)), d.row(1));
    EXPECT_EQ(d.send(WFM_GETTOPROW), 3);
    EXPECT_EQ(d.send(WFM_GETCURROW), 3);
    EXPECT_EQ(seen.count(WFN_ROWLEAVE), 1);
    EXPECT_EQ(seen.loaded(), (std::vector<int>{page, page + 1, page + 2}));
    for (int r = 3; r < page + 3; ++r)
        EXPECT_EQ(d.cellText(r, 1009), "Zeile " + std::to_string(r));
    EXPECT_EQ(d.send(WFM_GETLOADFIRST), page);
    EXPECT_EQ(d.send(WFM_GETLOADLAST), page + 2);
    // Page down from row 3: the current row moves by page - 1.
    seen.notes.clear();
    SendMessageA(d.grid(), WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(d.send(WFM_GETCURROW), 3 + page - 1);
    EXPECT_EQ(d.send(WFM_GETTOPROW), 3 + page - 1);
    EXPECT_EQ(static_cast<int>(seen.loaded().size()), page - 1);
    for (int r = 3 + page - 1; r < 3 + 2 * page - 1; ++r)
        EXPECT_EQ(d.cellText(r, 1009), "Zeile " + std::to_string(r));
    // A wheel notch down moves the current row by the system's lines per
    // notch; less than a notch moves nothing.
    UINT lines = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const LRESULT before = d.send(WFM_GETCURROW);
    SendMessageA(d.grid(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(d.send(WFM_GETCURROW), before + static_cast<LRESULT>(lines));
    SendMessageA(d.grid(), WM_MOUSEWHEEL, MAKEWPARAM(0, -60), 0);
    EXPECT_EQ(d.send(WFM_GETCURROW), before + static_cast<LRESULT>(lines));
    // Selecting a row beyond the end shows the last full page.
    EXPECT_EQ(d.send(WFM_SELECTROW, 0, 300), 0);
    EXPECT_NE(d.send(WFM_SELECTROW, 0, 299), 0);
    EXPECT_EQ(d.send(WFM_GETTOPROW), 300 - page);
    EXPECT_EQ(d.cellText(299, 1009), "Zeile 299");
    // Scroll mode 2 reports the moved page once.
    d.send(WFM_SETSCROLLMODE, 0, 2);
    seen.notes.clear();
    SendMessageA(d.grid(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(seen.count(WFN_SCROLLED), 1);
    EXPECT_EQ(seen.count(WFN_LOADROW), 0);
}

// The vertical thumb stays with the rows shown when the row count grows
// under a scrolled page and when drawing resumes after moves made with
// drawing off (result entry changes heats that way).
TEST(ZivcWForm, TheThumbFollowsTheRowsShown)
{
    Seen seen;
    GridDialog d(&seen);
    d.send(WFM_SETROWCOUNT, 0, 100);
    d.send(WFM_SELECTROW, 0, 60);
    const int shown = GetScrollPos(d.grid(), SB_VERT);
    EXPECT_EQ(shown, 60);
    d.send(WFM_SETROWCOUNT, 0, 101);
    EXPECT_EQ(GetScrollPos(d.grid(), SB_VERT), shown);

    SendMessageA(d.grid(), WM_SETREDRAW, FALSE, 0);
    d.send(WFM_SELECTROW, 0, 20);
    SendMessageA(d.grid(), WM_SETREDRAW, TRUE, 0);
    EXPECT_EQ(d.send(WFM_GETCURROW), 20);
    EXPECT_EQ(GetScrollPos(d.grid(), SB_VERT), 20);
}

TEST(ZivcWForm, MarkingRowsAndDeletingThem)
{
    Seen seen;
    GridDialog d(&seen);
    d.send(WFM_SETROWCOUNT, 0, 50);
    d.send(WFM_SETTOPROW, 0, 10);
    d.send(WFM_ENABLEMARK, 0, 1);
    bringToFront(d.get());
    pumpWaiting(d.get());
    seen.notes.clear();
    SendMessageA(d.row(2), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 3));
    SendMessageA(d.row(5), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 3));
    // The menu opens on the button's release; choose its first entry.
    BoxWatcher watcher("#32768", [](HWND menu) {
        PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
    });
    SendMessageA(d.row(5), WM_RBUTTONUP, 0, MAKELPARAM(5, 3));
    EXPECT_TRUE(watcher.join());
    pumpWaiting(d.get());
    EXPECT_EQ(d.send(WFM_GETMARKFIRST), 11);
    EXPECT_EQ(d.send(WFM_GETMARKLAST), 14);
    EXPECT_EQ(seen.count(WFN_DELETEMARKED), 1);
    // The corner above the row headers marks the whole page; "Abbruch"
    // sends nothing.
    seen.notes.clear();
    SendMessageA(d.grid(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    BoxWatcher cancel("#32768", [](HWND menu) {
        PostMessageA(menu, WM_KEYDOWN, VK_UP, 0);
        PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
    });
    SendMessageA(d.grid(), WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(cancel.join());
    pumpWaiting(d.get());
    EXPECT_EQ(d.send(WFM_GETMARKFIRST), 10);
    EXPECT_EQ(d.send(WFM_GETMARKLAST), 10 + d.send(WFM_GETPAGEROWS) - 1);
    EXPECT_TRUE(seen.notes.empty());
}

TEST(ZivcWForm, TypingAndLeavingTheRow)
{
    Seen seen;
    GridDialog d(&seen);
    d.send(WFM_SETROWCOUNT, 0, 5);
    d.fill(0, 4);
    d.focus();
    d.send(WFM_SETWORKROW, 0, 0);
    d.startEdit(1009);
    HWND edit = reinterpret_cast<HWND>(d.send(WFM_GETEDITCTRL));
    ASSERT_EQ(edit, reinterpret_cast<HWND>(d.send(WFM_GETCELLWND, 1009)));
    ASSERT_TRUE(pressKey(d.get(), 'X'));
    EXPECT_EQ(windowText(edit), "x");
    // The focused edit cell is drawn on cyan.
    EXPECT_EQ(pixelAt(edit, 1, 1), RGB(0, 255, 255));
    // Click on the same cell of the third row.
    RECT cell;
    GetWindowRect(edit, &cell);
    MapWindowPoints(nullptr, d.row(1), reinterpret_cast<POINT*>(&cell), 2);
    seen.commandIds.clear();
    seen.notes.clear();
    SendMessageA(d.row(3), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.left + 3, cell.top + 3));
    pumpWaiting(d.get());
    EXPECT_EQ(d.send(WFM_GETCURROW), 2);
    EXPECT_EQ(d.cellText(0, 1009), "x");
    d.send(WFM_SETWORKROW, 0, 0);
    EXPECT_EQ(d.send(WFM_GETROWSTATE), 2);
    EXPECT_EQ(seen.count(WFN_ROWLEAVE), 1);
    bool killFocus = false;
    for (size_t i = 0; i < seen.commandIds.size(); ++i)
        killFocus =
            killFocus || (seen.commandIds[i] == 1009 && seen.commandCodes[i] == EN_KILLFOCUS);
    EXPECT_TRUE(killFocus);
    // Editing now runs in the clicked row.
    EXPECT_EQ(GetParent(edit), d.row(3));
    EXPECT_EQ(windowText(edit), "Zeile 2");
    // A column line: black at the right edge of the first column of a row
    // that is not edited; white inside its edit cell.
    RECT client;
    GetClientRect(d.grid(), &client);
    const int firstWidth = MulDiv(4, client.right - 25, 100);
    EXPECT_EQ(pixelAt(d.row(4), 25 + firstWidth, 3), RGB(0, 0, 0));
    EXPECT_EQ(pixelAt(d.row(4), cell.right - 2, 1), RGB(255, 255, 255));
}

TEST(ZivcWForm, EnterAtTheEndOfTheLastRowAppendsARow)
{
    Seen seen;
    seen.growOnAppend = true;
    GridDialog d(&seen);
    d.send(WFM_SETROWCOUNT, 0, 2);
    d.fill(0, 1);
    d.send(WFM_SELECTROW, 0, 1);
    d.focus();
    d.startEdit(1009);
    seen.notes.clear();
    ASSERT_TRUE(pressKey(d.get(), VK_RETURN));
    pumpWaiting(d.get());
    ASSERT_GE(seen.notes.size(), 3u);
    EXPECT_EQ(seen.notes[0].first, WFN_ROWLEAVE);
    EXPECT_EQ(seen.notes[1].first, WFN_APPENDROW);
    EXPECT_EQ(d.send(WFM_GETROWCOUNT), 3);
    EXPECT_EQ(d.send(WFM_GETCURROW), 2);
    EXPECT_EQ(seen.count(WFN_ENTERNEXTROW), 1);
    EXPECT_EQ(reinterpret_cast<HWND>(d.send(WFM_GETEDITCTRL)),
              reinterpret_cast<HWND>(d.send(WFM_GETCELLWND, 1002)));
}

// Enter at the end of an entries row put the caret on "Name" although the
// dialog had started the new row in "Wk": the cell the dialog chooses on
// the next-row notice stands.
TEST(ZivcWForm, EnterIntoTheNextRowKeepsTheCellTheDialogChose)
{
    Seen seen;
    seen.growOnAppend = true;
    seen.startCellOnNextRow = 1004;
    GridDialog d(&seen);
    d.send(WFM_SETROWCOUNT, 0, 2);
    d.fill(0, 1);
    d.send(WFM_SELECTROW, 0, 1);
    d.focus();
    d.startEdit(1009);
    ASSERT_TRUE(pressKey(d.get(), VK_RETURN));
    pumpWaiting(d.get());
    EXPECT_EQ(d.send(WFM_GETCURROW), 2);
    EXPECT_EQ(seen.count(WFN_ENTERNEXTROW), 1);
    EXPECT_EQ(reinterpret_cast<HWND>(d.send(WFM_GETEDITCTRL)),
              reinterpret_cast<HWND>(d.send(WFM_GETCELLWND, 1004)));
}

TEST(ZivcWForm, HeaderClickTabStaticValueAndClear)
{
    Seen seen;
    GridDialog d(&seen);
    d.send(WFM_SETROWCOUNT, 0, 3);
    EXPECT_TRUE(IsWindowEnabled(d.row(3)));
    EXPECT_FALSE(IsWindowEnabled(d.row(4)));
    d.fill(0, 2);
    d.focus();
    ASSERT_NE(d.send(WFM_GETEDITCTRL), 0);
    // A click on a row header ends the edit and makes that row current.
    SendMessageA(d.row(2), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 3));
    pumpWaiting(d.get());
    EXPECT_EQ(d.send(WFM_GETCURROW), 1);
    EXPECT_EQ(d.send(WFM_GETEDITCTRL), 0);
    // Tab in an edit cell leaves the grid after the row is stored.
    d.startEdit(1009);
    ASSERT_EQ(GetFocus(), reinterpret_cast<HWND>(d.send(WFM_GETCELLWND, 1009)));
    seen.notes.clear();
    ASSERT_TRUE(pressKey(d.get(), VK_TAB));
    EXPECT_EQ(seen.count(WFN_ROWLEAVE), 1);
    EXPECT_EQ(GetFocus(), GetDlgItem(d.get(), IDOK));
    EXPECT_EQ(d.send(WFM_GETEDITCTRL), 0);
    // A static cell without a text shows its value above 0 as digits.
    HWND third = d.row(3);
    RECT cell = {26, 1, 25 + 8, 10};
    RECT client;
    GetClientRect(third, &client);
    cell.right = 25 + MulDiv(4, client.right - 25, 100) - 1;
    cell.bottom = client.bottom - 1;
    auto hasText = [&] {
        RedrawWindow(third, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = GetDC(third);
        bool found = false;
        for (int y = cell.top; y < cell.bottom && !found; ++y)
            for (int x = cell.left; x < cell.right && !found; ++x)
                found = GetPixel(dc, x, y) == GetSysColor(COLOR_WINDOWTEXT);
        ReleaseDC(third, dc);
        return found;
    };
    d.send(WFM_SETWORKROW, 0, 2);
    d.send(WFM_SETCELLVALUE, 1001, 0);
    EXPECT_FALSE(hasText());
    d.send(WFM_SETCELLVALUE, 1001, 42);
    EXPECT_TRUE(hasText());
    EXPECT_EQ(d.send(WFM_GETCELLVALUE, 1001), 42);
    // Clearing resets rows and the load range.
    d.send(WFM_CLEAR);
    EXPECT_EQ(d.send(WFM_GETCELLVALUE, 1001), 0);
    EXPECT_EQ(d.cellText(2, 1009), "");
    EXPECT_EQ(d.send(WFM_GETLOADFIRST), 0);
    EXPECT_EQ(d.send(WFM_GETLOADLAST), d.send(WFM_GETPAGEROWS) - 1);
    // The buffer size in the high word bounds the copied text.
    d.send(WFM_SETWORKROW, 0, 0);
    d.send(WFM_SETCELLTEXT, 1009, reinterpret_cast<LPARAM>("abcdefgh"));
    char small[4] = "";
    EXPECT_EQ(
        d.send(WFM_GETCELLTEXT, MAKEWPARAM(1009, sizeof small), reinterpret_cast<LPARAM>(small)),
        3);
    EXPECT_STREQ(small, "abc");
}

TEST(ZivcWForm, WideLayoutScrollsAndKeepsValues)
{
    Seen seen;
    GridDialog d(&seen, Layout::Wide);
    ASSERT_NE(d.get(), nullptr);
    HWND grid = d.grid();
    // The drop-down cell makes every row 3 pixels higher than given.
    RECT r1, r2;
    GetWindowRect(GetDlgItem(grid, 1), &r1);
    GetWindowRect(GetDlgItem(grid, 2), &r2);
    EXPECT_EQ(r2.top - r1.top, 21);
    // Columns too wide: a horizontal bar over the scrolled columns 2 to 4.
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_POS;
    ASSERT_TRUE(GetScrollInfo(grid, SB_HORZ, &si));
    EXPECT_EQ(si.nMin, 1);
    EXPECT_EQ(si.nPos, 1);
    EXPECT_GT(si.nMax, 1);
    d.send(WFM_SETROWCOUNT, 0, 4);
    d.focus();
    // Editing the last cell scrolls its column into view.
    d.send(WFM_SETWORKROW, 0, 0);
    d.startEdit(2004);
    HWND number = reinterpret_cast<HWND>(d.send(WFM_GETCELLWND, 2004));
    ASSERT_EQ(reinterpret_cast<HWND>(d.send(WFM_GETEDITCTRL)), number);
    si.fMask = SIF_POS;
    GetScrollInfo(grid, SB_HORZ, &si);
    EXPECT_GT(si.nPos, 1);
    RECT cell, client;
    GetWindowRect(number, &cell);
    GetClientRect(GetDlgItem(grid, 1), &client);
    MapWindowPoints(nullptr, GetDlgItem(grid, 1), reinterpret_cast<POINT*>(&cell), 2);
    EXPECT_GE(cell.left, 120);
    EXPECT_LE(cell.right, client.right + 2);
    // The scroll bar back to the left ends the edit of the hidden cell.
    SendMessageA(grid, WM_HSCROLL, SB_LEFT, 0);
    EXPECT_EQ(d.send(WFM_GETEDITCTRL), 0);
    // A check button taken over changed marks the row edited; unchanged
    // it leaves the row as it was.
    d.send(WFM_SETCELLVALUE, 2002, 0);
    d.send(WFM_STARTEDIT, 2002);
    HWND check = reinterpret_cast<HWND>(d.send(WFM_GETCELLWND, 2002));
    SendMessageA(check, BTM_SETCHECK, 1, 0);
    d.send(WFM_ENDEDIT);
    EXPECT_EQ(d.send(WFM_GETCELLVALUE, 2002), 1);
    EXPECT_EQ(d.send(WFM_GETROWSTATE), 2);
    d.send(WFM_SELECTROW, 0, 1);
    d.send(WFM_SETCELLVALUE, 2002, 1);
    d.send(WFM_STARTEDIT, 2002);
    d.send(WFM_ENDEDIT);
    EXPECT_EQ(d.send(WFM_GETROWSTATE), 1);
    // A drop-down value shows its item's first column; an unknown one none.
    HWND choice = reinterpret_cast<HWND>(d.send(WFM_GETCELLWND, 2003));
    SendMessageA(choice, XBM_ADDITEM, 7, reinterpret_cast<LPARAM>("Sieben\tx"));
    SendMessageA(choice, XBM_ADDITEM, 8, reinterpret_cast<LPARAM>("Acht\ty"));
    d.send(WFM_SETCELLVALUE, 2003, 7);
    char text[32] = "";
    d.send(WFM_GETCELLTEXT, MAKEWPARAM(2003, sizeof text), reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Sieben");
    d.send(WFM_SETCELLVALUE, 2003, 99);
    d.send(WFM_GETCELLTEXT, MAKEWPARAM(2003, sizeof text), reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "");
}

// An operator opening a drop-down cell with F4 saw a list 0 pixels high:
// the cell's combo box was given the row's height for its list too.
TEST(ZivcWForm, DropDownCellOpensAListItsItemsFit)
{
    Seen seen;
    GridDialog d(&seen, Layout::Wide);
    ASSERT_NE(d.get(), nullptr);
    HWND dialog = d.get();
    HWND choice = reinterpret_cast<HWND>(d.send(WFM_GETCELLWND, 2003));
    const char* items[] = {"männlich", "weiblich", "mixed", "divers"};
    for (int i = 0; i < 4; ++i)
        SendMessageA(choice, XBM_ADDITEM, i + 1, reinterpret_cast<LPARAM>(items[i]));
    d.send(WFM_SETROWCOUNT, 0, 3);
    d.focus();
    d.send(WFM_SETWORKROW, 0, 0);
    d.startEdit(2003);
    ASSERT_EQ(reinterpret_cast<HWND>(d.send(WFM_GETEDITCTRL)), choice);
    ASSERT_EQ(GetFocus(), choice);
    ASSERT_TRUE(pressKey(dialog, VK_F4));
    pumpWaiting(dialog);
    ASSERT_TRUE(SendMessageA(choice, CB_GETDROPPEDSTATE, 0, 0));
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(choice, &info));
    RECT list;
    GetWindowRect(info.hwndList, &list);
    const int item = static_cast<int>(SendMessageA(choice, CB_GETITEMHEIGHT, 0, 0));
    EXPECT_GE(list.bottom - list.top, 4 * item) << "the open list shows every item";
    SendMessageA(choice, CB_SHOWDROPDOWN, FALSE, 0);
}

// A blank row whose drop-down cell was only passed through (its value
// matches no item, so the list shows no choice) stays unedited: the events
// dialog saved such a spare row as an event without a key, the phantom
// row "0" of its other pages.
TEST(ZivcWForm, DropDownCellLeftWithoutAChoiceLeavesTheRowUnedited)
{
    Seen seen;
    GridDialog d(&seen, Layout::Wide);
    ASSERT_NE(d.get(), nullptr);
    HWND choice = reinterpret_cast<HWND>(d.send(WFM_GETCELLWND, 2003));
    SendMessageA(choice, XBM_ADDITEM, 1, reinterpret_cast<LPARAM>("Abschnitt 1"));
    SendMessageA(choice, XBM_ADDITEM, 2, reinterpret_cast<LPARAM>("Abschnitt 2"));
    d.send(WFM_SETROWCOUNT, 0, 3);
    d.focus();
    d.send(WFM_SELECTROW, 0, 1);
    d.send(WFM_SETWORKROW, 0, 1);
    d.startEdit(2003);
    ASSERT_EQ(reinterpret_cast<HWND>(d.send(WFM_GETEDITCTRL)), choice);
    d.send(WFM_ENDEDIT);
    d.send(WFM_SETWORKROW, 0, 1);
    EXPECT_NE(d.send(WFM_GETROWSTATE), 2);
    EXPECT_EQ(d.send(WFM_GETCELLVALUE, 2003), 0);
    // A choice made in the list still counts.
    d.send(WFM_STARTEDIT, 2003);
    SendMessageA(choice, CB_SETCURSEL, 1, 0);
    d.send(WFM_ENDEDIT);
    d.send(WFM_SETWORKROW, 0, 1);
    EXPECT_EQ(d.send(WFM_GETROWSTATE), 2);
    EXPECT_EQ(d.send(WFM_GETCELLVALUE, 2003), 2);
}

} // namespace
