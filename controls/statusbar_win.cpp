// The status bar zivcClassStatusBar: panes laid out by statusbarrules.h,
// texts set per pane with WM_SETTEXT, the clock and date panes refreshed by
// timer 2 from the clock seam, and the percent bar. See statusbar.h.
#include "controls/statusbar.h"

#include "controls/ctldraw.h"
#include "controls/toolkit.h"

#include <cstdio>
#include <new>

namespace {

// Keeps one StatusBar per window, stored in a window word from WM_CREATE to WM_DESTROY. The pane
// set given at creation fixes the panes and the clock interval; layout gives them their places
// after a change of size or font. Text reaches a pane through WM_SETTEXT, also from the timer, so
// setText alone decides between text and percent bar and what to repaint. The query functions at
// the end read the same state from outside.
constexpr int kDataWord = 0;
constexpr COLORREF kPaneShadow = RGB(0x60, 0x60, 0x60);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

// percentPane keeps its last value when percent falls back to -1, so it means something only while
// percent is 0 or more. timerId stays 0 when no timer runs.
struct StatusBar {
    int paneCount = 0;
    int percent = -1; // -1 = no percent bar
    int percentPane = 0;
    HFONT font = nullptr;
    int charWidth = 0;  // width of "8"
    int textHeight = 0; // height of "8" + 2
    int paneTop = 3;
    int paneBottom = 0;
    UINT_PTR timerId = 0;
    int interval = 0;
    bool layingOut = false;
    StatusPane panes[kStatusMaxPanes] = {};
    std::string texts[kStatusMaxPanes];
};

// The module the class was last registered for.
HINSTANCE g_registeredFor;

// The class name is checked before the word is read, as another window's word would not hold a
// StatusBar. The result is also null for a bar already destroyed.
StatusBar* barOf(HWND window)
{
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpiA(name, kZivcClassStatusBar) != 0)
        return nullptr;
    return reinterpret_cast<StatusBar*>(ctlGetWord(window, 0, kDataWord));
}

HFONT systemFont()
{
    return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// Measures "8" in the bar's font, places the bar along the bottom of its
// parent and shares its width among the panes.
void layout(HWND window, StatusBar* bar)
{
    // SetWindowPos below sends WM_SIZE to this very window before it returns, which would enter
    // layout again; the flag ends that.
    if (bar->layingOut)
        return;
    bar->layingOut = true;
    HDC dc = GetDC(window);
    HGDIOBJ oldFont = SelectObject(dc, bar->font ? bar->font : systemFont());
    SIZE eight = {};
    GetTextExtentPoint32A(dc, "8", 1, &eight);
    SelectObject(dc, oldFont);
    ReleaseDC(window, dc);
    bar->charWidth = eight.cx;
    bar->textHeight = eight.cy + 2;
    bar->paneTop = 3;
    // If "8" is 16 high, textHeight is 18, the bar is 24 high and the panes reach from 3 to 23.
    bar->paneBottom = bar->textHeight + 5;

    RECT parent = {};
    GetClientRect(GetParent(window), &parent);
    const int width = parent.right - parent.left + 1;
    SetWindowPos(window, nullptr, parent.left, parent.bottom - bar->textHeight - 6, width,
                 bar->textHeight + 6, SWP_NOACTIVATE | SWP_NOZORDER);
    statusLayoutPanes(bar->panes, bar->paneCount, width, bar->charWidth);
    bar->layingOut = false;
}

// One pixel inside the pane's frame, so that repainting a text leaves the frame alone.
RECT innerRect(const StatusBar* bar, int pane)
{
    const StatusPane& p = bar->panes[pane];
    return {p.left + 1, bar->paneTop + 1, p.right - 1, bar->paneBottom - 1};
}

void repaintPane(HWND window, const StatusBar* bar, int pane)
{
    const RECT r = innerRect(bar, pane);
    InvalidateRect(window, &r, TRUE);
    UpdateWindow(window);
}

LRESULT setText(HWND window, StatusBar* bar, WPARAM pane, const char* text)
{
    // WPARAM is unsigned, so a negative index arrives as a huge one and is turned away here too.
    if (pane >= static_cast<WPARAM>(bar->paneCount))
        return 1;
    const int index = static_cast<int>(pane);
    const int previousPane = bar->percentPane;
    int percent = 0;
    if (statusPercentText(text, &percent)) {
        // A job may report the same percent many times; an unchanged one is not repainted, which
        // avoids flicker.
        if (percent == bar->percent && index == bar->percentPane)
            return 1;
        bar->percent = percent;
        bar->percentPane = index;
        bar->texts[index].clear();
        // When the percent bar moves to another pane, the old pane must be repainted or its bar
        // would stay on the screen.
        if (previousPane != index)
            repaintPane(window, bar, previousPane);
    } else {
        bar->texts[index] = text ? text : "";
        // A text ends the percent bar of its own pane only: the clock
        // panes change their texts while a job shows its percent.
        if (index == bar->percentPane)
            bar->percent = -1;
    }
    repaintPane(window, bar, index);
    return 1;
}

void refreshClock(HWND window, StatusBar* bar)
{
    // The time is read once for all panes, so that clock and date cannot disagree around midnight.
    const ClockTime now = clockNow();
    for (int i = 0; i < bar->paneCount; ++i) {
        if (!statusIsClockPane(bar->panes[i].type))
            continue;
        char text[16];
        statusClockText(bar->panes[i].type, now, text);
        // Only a changed text is sent, so a tick that alters nothing repaints nothing.
        // SendMessageA returns after setText has copied the text, so the local buffer suffices.
        if (bar->texts[i] != text)
            SendMessageA(window, WM_SETTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
    }
}

void paint(HWND window, StatusBar* bar)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    ctlDrawLine(dc, client.left, 0, client.right, 0, RGB(0, 0, 0));
    ctlDrawLine(dc, client.left, 1, client.right, 1, kWhite);
    HGDIOBJ oldFont = SelectObject(dc, bar->font ? bar->font : systemFont());
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < bar->paneCount; ++i) {
        const StatusPane& pane = bar->panes[i];
        // A pane without any width is not drawn.
        if (pane.left >= pane.right)
            continue;
        const RECT frame = {pane.left, bar->paneTop, pane.right, bar->paneBottom};
        ctlDrawEdges(dc, &frame, kPaneShadow, kWhite);
        RECT inner = innerRect(bar, i);
        if (bar->percent >= 0 && i == bar->percentPane) {
            // The bar keeps 2 pixels free at each side: an inner width of 104 at 35 percent gives
            // 100 * 35 / 100 = 35 pixels, rounded down where it does not divide evenly.
            const int width = (inner.right - inner.left - 4) * bar->percent / 100;
            RECT blue = {inner.left + 2, inner.top + 1, inner.left + 2 + width, inner.bottom - 2};
            HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0xFF));
            FillRect(dc, &blue, brush);
            DeleteObject(brush);
            char text[16];
            std::snprintf(text, sizeof text, "%d%%", bar->percent);
            SetTextColor(dc, kWhite);
            DrawTextA(dc, text, -1, &inner, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        } else if (!bar->texts[i].empty()) {
            SetTextColor(dc, RGB(0, 0, 0));
            // Plain text panes are aligned left with a 2-pixel margin, other types are centred.
            UINT align = DT_CENTER;
            if (pane.type == STATUS_PANE_TEXT) {
                align = DT_LEFT;
                inner.left += 2;
            } else if (pane.type > 20) {
                OffsetRect(&inner, 0, 1);
            }
            // DT_NOPREFIX shows an '&' as it is; the tab titles, by contrast, use it to mark a hot
            // letter.
            DrawTextA(dc, bar->texts[i].c_str(), -1, &inner,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | align);
        }
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    EndPaint(window, &ps);
}

LRESULT onCreate(HWND window, LPARAM lParam)
{
    const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    auto* bar = new (std::nothrow) StatusBar;
    if (bar == nullptr)
        return -1;
    // lpCreateParams is the shape handed to ctlCreateStatusBar; it is used only during creation.
    bar->paneCount = statusPanesFromSet(static_cast<const StatusPaneSet*>(cs->lpCreateParams),
                                        bar->panes, &bar->interval);
    // Until the word is set, messages other than WM_CREATE go to DefWindowProcA.
    ctlSetWord(window, 0, kDataWord, reinterpret_cast<LONG_PTR>(bar));
    // If the timer cannot be set, timerId stays 0 and the bar works on without clock updates.
    if (bar->interval > 0 &&
        SetTimer(window, kStatusTimer, static_cast<UINT>(bar->interval), nullptr))
        bar->timerId = kStatusTimer;
    layout(window, bar);
    // A first tick posted by hand fills the clock panes without waiting a whole interval.
    if (bar->timerId)
        PostMessageA(window, WM_TIMER, kStatusTimer, 0);
    return 0;
}

} // namespace

HWND ctlCreateStatusBar(HINSTANCE instance, HWND parent, const StatusPaneSet* shape)
{
    if (parent == nullptr)
        return nullptr;
    if (g_registeredFor != instance) {
        // A class that already exists counts as registered; after another error g_registeredFor
        // stays as it was, so the next call tries again.
        if (!ctlRegisterOwnClass(instance, kZivcClassStatusBar, zivcStatusBarWndProc) &&
            GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return nullptr;
        g_registeredFor = instance;
    }
    // The size of 1 x 1 is a placeholder, since layout places the bar during WM_CREATE. The cast
    // drops const only because the parameter is a plain void pointer; onCreate reads it as const.
    return CreateWindowExA(0, kZivcClassStatusBar, "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusBarId)), instance,
                           const_cast<StatusPaneSet*>(shape));
}

LRESULT CALLBACK zivcStatusBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
        return onCreate(window, lParam);
    auto* bar = reinterpret_cast<StatusBar*>(ctlGetWord(window, 0, kDataWord));
    if (bar == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_SETTEXT: return setText(window, bar, wParam, reinterpret_cast<const char*>(lParam));
    case WM_SETFONT:
        // The font remains the sender's; a null handle selects the system font.
        bar->font = wParam ? reinterpret_cast<HFONT>(wParam) : systemFont();
        layout(window, bar);
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        return 0;
    // The size in the message is ignored, as layout measures the parent itself; a forwarded
    // WM_SIZE therefore works as well as the bar's own.
    case WM_SIZE: layout(window, bar); return 0;
    case WM_TIMER:
        if (wParam == kStatusTimer)
            refreshClock(window, bar);
        return 0;
    case WM_PAINT: paint(window, bar); return 0;
    case WM_DESTROY:
        // The timer stops and the word is cleared before the state is freed, so messages still to
        // come find null and get default handling.
        if (bar->timerId)
            KillTimer(window, bar->timerId);
        ctlSetWord(window, 0, kDataWord, 0);
        delete bar;
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool statusBarPane(HWND window, int pane, StatusPaneState* state)
{
    const StatusBar* bar = barOf(window);
    if (bar == nullptr || pane < 0 || pane >= bar->paneCount)
        return false;
    // The text is a copy that outlives the bar, and it is empty for a pane showing the percent
    // bar. On failure the caller's state is left untouched.
    state->text = bar->texts[pane];
    state->type = bar->panes[pane].type;
    state->left = bar->panes[pane].left;
    state->right = bar->panes[pane].right;
    return true;
}

int statusBarPaneCount(HWND window)
{
    const StatusBar* bar = barOf(window);
    return bar ? bar->paneCount : 0;
}

int statusBarPercent(HWND window, int* pane)
{
    const StatusBar* bar = barOf(window);
    if (bar == nullptr)
        return -1;
    // The pane is written even when no percent is shown; without a bar it is not written at all.
    if (pane)
        *pane = bar->percentPane;
    return bar->percent;
}

// Gives the interval derived from the pane set, even if the timer could not be started.
int statusBarInterval(HWND window)
{
    const StatusBar* bar = barOf(window);
    return bar ? bar->interval : 0;
}
