// The tab sheet zivcPSheet: lays its titles out in rows (psheetrules.h),
// paints the rows stacked with the front row lowest on the page frame, and
// chooses tabs by mouse, keys and hot letters. See psheet.h.
#include "controls/psheet.h"

#include "controls/ctldraw.h"
#include "controls/psheetrules.h"
#include "controls/toolkit.h"

#include <new>
#include <string>
#include <vector>

namespace {

// Each window owns one PSheet, allocated at WM_CREATE, reached through a window word and freed at
// WM_NCDESTROY; without it every message goes to the base class. ctlPSheetLayout derives the tabs,
// their places and the strip height from the window text and font, so it runs again whenever
// either changes. Painting, hit testing and clicking read those results. Mouse, keys and hot
// letters all end in chooseTab, which changes the state, repaints the strip at once and posts the
// choice to the parent.
constexpr int kDataWord = 1;
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kDarkGrey = RGB(0x80, 0x80, 0x80);  // toolkit pen 3
constexpr COLORREF kLightGrey = RGB(0xC0, 0xC0, 0xC0); // toolkit pen 4

// The title keeps its '&', since DrawTextA turns it into the underline of the hot letter;
// hotLetter is 0 when the title has none.
struct PSheetTab {
    int hotLetter;
    std::string title;
};

// tabs and places run in parallel: one index serves both. currentTab is 0 even when there are no
// tabs, so it must be checked against tabs.size() before use. frontRow can differ from the current
// tab's row after a click that brought a row forward but hit no tab.
struct PSheet {
    int rowCount = 0;
    int currentTab = 0;
    int frontRow = 0;
    int rowHeight = 0;
    int stripHeight = 0;
    // Set by WM_SETFONT and never deleted here, so it stays the sender's; null leaves the device
    // context's default font in use.
    HFONT font = nullptr;
    std::vector<PSheetTab> tabs;
    std::vector<PSheetTabPlace> places; // one per tab
};

int wordBase()
{
    return static_cast<int>(ctlSystemClassInfo(CTL_SLOT_STATIC, CTL_INFO_EXTRA));
}

PSheet* sheetOf(HWND window)
{
    return reinterpret_cast<PSheet*>(ctlGetWord(window, wordBase(), kDataWord));
}

// Falls back to the default procedure as long as the toolkit knows no base procedure for the
// static class.
LRESULT passOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ctlBaseProc(CTL_SLOT_STATIC) == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    return ctlCallBaseProc(CTL_SLOT_STATIC, window, message, wParam, lParam);
}

std::string windowText(HWND window)
{
    const int n = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    // GetWindowTextLengthA may report more than is really copied, so the string is cut to the
    // count GetWindowTextA returns.
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), n + 1)));
    return text;
}

// ctlPSheetLayout: titles, hot letters, tab sizes and rows; the first tab
// becomes current and its row the front row.
void ctlPSheetLayout(HWND window, PSheet* s)
{
    const std::string text = windowText(window);
    const std::vector<PSheetTitle> titles = psheetTitles(text.c_str());
    HDC dc = GetDC(window);
    // Measuring needs the same font as painting, or the titles would not fit their tabs.
    HGDIOBJ oldFont = s->font ? SelectObject(dc, s->font) : nullptr;
    std::vector<int> widths;
    s->tabs.clear();
    s->rowHeight = 0;
    for (const PSheetTitle& t : titles) {
        PSheetTab tab = {t.hotLetter, text.substr(t.offset, t.length)};
        RECT r = {0, 0, 0, 0};
        // DT_CALCRECT only measures, drawing nothing; the '&' prefix adds no width.
        DrawTextA(dc, tab.title.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
        // A title measuring 40 x 13 gives a tab 52 wide and asks for a row 21 high; the tallest
        // title sets the height of all rows.
        widths.push_back(r.right - r.left + 12);
        if (r.bottom - r.top + 8 > s->rowHeight)
            s->rowHeight = r.bottom - r.top + 8;
        s->tabs.push_back(tab);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    ReleaseDC(window, dc);
    RECT client;
    GetClientRect(window, &client);
    s->rowCount = psheetWrapTabs(widths, client.right - client.left, &s->places);
    // This reset drops the earlier choice and, unlike chooseTab, posts nothing to the parent.
    s->currentTab = 0;
    s->frontRow = 0;
    s->stripHeight = psheetStripHeight(s->rowCount, s->rowHeight);
}

// Rows lie one pixel apart: with rowHeight 21, three rows start at 0, 22 and 44, and the strip
// ends at 65. A single row starts at 2, which leaves room for the raised current tab.
int rowTop(const PSheet* s, int slot)
{
    return (s->rowCount == 1 ? 2 : 0) + slot * (s->rowHeight + 1);
}

// ctlPSheetDrawTab: one tab with its title; the current tab raised, merged
// with the page and with the focus rectangle while the sheet has the focus.
void ctlPSheetDrawTab(HWND window, HDC dc, const PSheet* s, int index, int top, int indent)
{
    const PSheetTab& tab = s->tabs[index];
    const PSheetTabPlace& place = s->places[index];
    const bool current = index == s->currentTab;
    RECT r = {place.left + indent, top, place.right + indent, top + s->rowHeight};
    // The current tab grows by 2 pixels to the left, top and right. Its bottom, stripHeight + 2,
    // takes in the page frame's top line at stripHeight + 1, so the fill wipes that line out
    // beneath the tab.
    if (current) {
        r.left -= 2;
        r.top -= 2;
        r.right += 2;
        r.bottom = s->stripHeight + 2;
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    }
    // The title is centred in the normal row height, not in the tab's extension down to the page;
    // as the top is 2 higher, a raised title sits about one pixel higher.
    RECT textRect = r;
    textRect.bottom = top + s->rowHeight;
    DrawTextA(dc, tab.title.c_str(), -1, &textRect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    // Outline: white left and top edges with a rounded corner, black right
    // edge and a dark grey line inside it.
    ctlDrawLine(dc, r.left, r.top + 1, r.left, r.bottom, kWhite);
    ctlDrawLine(dc, r.left + 1, r.top, r.right - 1, r.top, kWhite);
    ctlDrawLine(dc, r.right - 1, r.top + 1, r.right - 1, r.bottom, kBlack);
    ctlDrawLine(dc, r.right - 2, r.top + 1, r.right - 2, r.bottom, kDarkGrey);
    if (!current)
        return;
    ctlDrawLine(dc, r.left + 1, r.bottom - 1, r.right - 2, r.bottom - 1, kLightGrey);
    ctlDrawLine(dc, r.left + 1, r.top + 1, r.left + 1, r.bottom, kLightGrey);
    if (GetFocus() == window) {
        RECT focus = {r.left + 2, r.top + 2, r.right - 2, top + s->rowHeight};
        DrawFocusRect(dc, &focus);
    }
}

// ctlPSheetPaint: the page frame and the rows, the front row lowest and the
// current tab last.
void ctlPSheetPaint(HWND window, PSheet* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = s->font ? SelectObject(dc, s->font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));

    // The frame is drawn before the tabs because the current tab has to cover part of its top
    // edge.
    RECT page = {client.left, s->stripHeight + 1, client.right, client.bottom};
    ctlDrawEdges(dc, &page, kWhite, kBlack);
    ctlDrawLine(dc, page.left + 1, page.bottom - 2, page.right - 1, page.bottom - 2, kDarkGrey);
    ctlDrawLine(dc, page.right - 2, page.top + 1, page.right - 2, page.bottom - 1, kDarkGrey);

    int currentTop = 0;
    for (int slot = 0; slot < s->rowCount; ++slot) {
        // Slots run from the top down, so the front row comes last. Each row is shifted right by 2
        // pixels per row it lies above the front: of three rows, the top one by 4, the middle one
        // by 2.
        const int row = psheetRowInSlot(slot, s->frontRow, s->rowCount);
        const int indent = 2 * psheetRowsAboveFront(row, s->frontRow, s->rowCount);
        for (size_t i = 0; i < s->tabs.size(); ++i) {
            if (s->places[i].row != row)
                continue;
            if (static_cast<int>(i) == s->currentTab)
                currentTop = rowTop(s, slot);
            else
                ctlPSheetDrawTab(window, dc, s, static_cast<int>(i), rowTop(s, slot), indent);
        }
    }
    // Drawn last because its enlarged rectangle overlaps its neighbours; the test covers a sheet
    // without tabs.
    if (s->currentTab < static_cast<int>(s->tabs.size()))
        ctlPSheetDrawTab(window, dc, s, s->currentTab, currentTop, 0);

    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(window, &ps);
}

void repaintStrip(HWND window, const PSheet* s)
{
    RECT client;
    GetClientRect(window, &client);
    // The 2 extra pixels take in the foot of the current tab, which reaches below the strip.
    client.bottom = s->stripHeight + 2;
    InvalidateRect(window, &client, TRUE);
    UpdateWindow(window);
}

// Makes a tab current: its row comes to the front, the strip is repainted
// and the parent told which page to show.
void chooseTab(HWND window, PSheet* s, int index)
{
    // Callers rely on this check: psheetTabAt may give -1, and the arrow keys may step before the
    // first or past the last tab. Choosing the current tab again posts nothing.
    if (index < 0 || index >= static_cast<int>(s->tabs.size()) || index == s->currentTab)
        return;
    // Both fields must be set before repaintStrip, whose UpdateWindow paints before it returns.
    s->currentTab = index;
    s->frontRow = s->places[index].row;
    repaintStrip(window, s);
    // Posted, not sent, so the parent acts after this input has been handled. A sheet with control
    // id 100 reports its third tab, index 2, as command 103.
    PostMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window) + index + 1, 0),
                 reinterpret_cast<LPARAM>(window));
}

void onButtonDown(HWND window, PSheet* s, int x, int y)
{
    SetFocus(window);
    // The capture lasts until WM_LBUTTONUP releases it.
    SetCapture(window);
    if (s->rowCount == 0)
        return;
    // A slot is the row plus its one-pixel gap: with rowHeight 21, y = 50 lies in slot 2. The
    // strip of a single row is 2 pixels higher than the row, so y = 22 gives slot 1 and is pulled
    // back to 0.
    int slot = y / (s->rowHeight + 1);
    if (slot >= s->rowCount)
        slot = s->rowCount - 1;
    const int row = psheetRowInSlot(slot < 0 ? 0 : slot, s->frontRow, s->rowCount);
    // The clicked row comes forward even when x then meets no tab.
    if (row != s->frontRow) {
        s->frontRow = row;
        repaintStrip(window, s);
    }
    chooseTab(window, s, psheetTabAt(s->places, s->frontRow, x));
}

// Keys and hot letters, answered when the dialog manager asks.
LRESULT dialogCode(HWND window, PSheet* s, WPARAM wParam, LPARAM lParam)
{
    const int before = s->currentTab;
    const int last = static_cast<int>(s->tabs.size()) - 1;
    // The dialog manager passes the message it is working on in lParam, or null when it asks in
    // general.
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg && msg->message == WM_KEYDOWN && GetFocus() == window) {
        switch (msg->wParam) {
        case VK_END: chooseTab(window, s, last); break;
        case VK_HOME: chooseTab(window, s, 0); break;
        case VK_LEFT: chooseTab(window, s, s->currentTab - 1); break;
        case VK_RIGHT: chooseTab(window, s, s->currentTab + 1); break;
        default: break;
        }
        // A key that changed the tab is claimed, which keeps the dialog manager from moving the
        // focus with the arrows. At either end nothing changes and 0 leaves the key to it.
        return s->currentTab != before ? DLGC_WANTARROWS : 0;
    }
    if (wParam == 0 && GetKeyState(VK_MENU) < 0) {
        for (int i = 0; i <= last; ++i) {
            // The letter serves as a virtual-key code, which works because psheetHotLetter
            // upper-cases a to z. Skipping the current tab lets two tabs share a letter: with
            // "&Basis;&Bilder", Alt+B switches between them.
            const int letter = s->tabs[i].hotLetter;
            if (i != s->currentTab && letter != 0 && GetKeyState(letter) < 0) {
                chooseTab(window, s, i);
                return DLGC_WANTALLKEYS;
            }
        }
    }
    return 0;
}

LRESULT hitTest(HWND window, const PSheet* s, WPARAM wParam, LPARAM lParam)
{
    const LRESULT hit = DefWindowProcA(window, WM_NCHITTEST, wParam, lParam);
    if (hit != HTCLIENT || s->stripHeight <= 0)
        return hit;
    // Screen coordinates can be negative on monitors left of or above the main one, hence the
    // signed casts.
    POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ScreenToClient(window, &p);
    // HTTRANSPARENT passes the mouse to the windows beneath this one in the same thread.
    return p.y >= s->stripHeight ? HTTRANSPARENT : HTCLIENT;
}

} // namespace

int ctlRegisterPSheet(HINSTANCE instance)
{
    return ctlRegisterSuperclass(instance, CTL_SLOT_STATIC, kZivcPSheet, zivcPSheetWndProc, 3,
                                 CS_HREDRAW | CS_VREDRAW,
                                 reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
}

LRESULT CALLBACK zivcPSheetWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PSheet* s = message == WM_NCCREATE ? nullptr : sheetOf(window);
    switch (message) {
    case WM_CREATE: {
        // The base class creates its part first; returning -1 below makes the window creation
        // fail.
        const LRESULT r = passOn(window, message, wParam, lParam);
        s = new (std::nothrow) PSheet;
        if (s == nullptr)
            return -1;
        ctlSetWord(window, wordBase(), kDataWord, reinterpret_cast<LONG_PTR>(s));
        ctlPSheetLayout(window, s);
        return r;
    }
    case WM_NCDESTROY:
        // The word is cleared before the sheet is freed, so a later message finds null and goes to
        // the base class.
        ctlSetWord(window, wordBase(), kDataWord, 0);
        delete s;
        return passOn(window, message, wParam, lParam);
    default: break;
    }
    if (s == nullptr)
        return passOn(window, message, wParam, lParam);
    switch (message) {
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        ctlPSheetLayout(window, s);
        if (LOWORD(lParam))
            InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
        // The base class must store the new text first, because the layout reads it back from the
        // window.
        const LRESULT r = passOn(window, message, wParam, lParam);
        ctlPSheetLayout(window, s);
        InvalidateRect(window, nullptr, TRUE);
        return r;
    }
    case WM_PAINT: ctlPSheetPaint(window, s); return 0;
    case WM_NCHITTEST: return hitTest(window, s, wParam, lParam);
    case WM_LBUTTONDOWN:
        onButtonDown(window, s, static_cast<short>(LOWORD(lParam)),
                     static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == window)
            ReleaseCapture();
        return 0;
    case WM_GETDLGCODE: return dialogCode(window, s, wParam, lParam);
    // Swallowed so that the default handling of Alt does not open the menu or beep at a hot
    // letter.
    case WM_SYSKEYUP:
    case WM_SYSCHAR: return 0;
    case WM_SETFOCUS:
    // The focus rectangle on the current tab depends on the focus, so both changes repaint the
    // strip.
    case WM_KILLFOCUS: repaintStrip(window, s); return passOn(window, message, wParam, lParam);
    default: return passOn(window, message, wParam, lParam);
    }
}
