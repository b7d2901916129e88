// The own-drawn check box zivcCheckButton (the check-box cell of the grid
// form) and the check glyph that the grid draws too. The keyboard changes
// the state without telling the parent; dialogs read it with BTM_GETCHECK.
#include "controls/toolkit.h"

#include "base/window/wnd_win.h"
#include "base/window/wndcalc.h"

#include <initializer_list>

namespace {

constexpr int kStateWord = 2;

bool keyDown(int key)
{
    return GetKeyState(key) < 0;
}

LRESULT moveFocus(HWND box, int previous, WPARAM key)
{
    return wndMoveFocus(box, previous, static_cast<int>(key), WMF_KIND_CHECK);
}

void paint(HWND box)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(box, &ps);
    RECT client;
    GetClientRect(box, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    ctlDrawCheckMark(dc, &client, static_cast<int>(ctlButtonWord(box, kStateWord)));
    if (GetFocus() == box) {
        RECT r = client;
        InflateRect(&r, -1, -1);
        DrawFocusRect(dc, &r);
        InflateRect(&r, -1, -1);
        DrawFocusRect(dc, &r);
    }
    EndPaint(box, &ps);
}

} // namespace

int ctlRegisterCheckButton(HINSTANCE instance)
{
    return ctlRegisterSuperclass(instance, CTL_SLOT_BUTTON, kZivcCheckButton,
                                 zivcCheckButtonWndProc, 3, 0,
                                 reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
}

void ctlDrawCheckMark(HDC dc, const RECT* rect, int state)
{
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    const int s = (width < height ? width : height) - 6;
    if (s < 1)
        return;
    const int left = (rect->left + rect->right - s) / 2;
    const int top = (rect->top + rect->bottom - s) / 2;
    const int right = left + s;
    const int bottom = top + s;
    if (state <= 0) {
        const int h = s / 2;
        const int x0 = (left + right - h) / 2;
        const int x1 = x0 + h + 1;
        for (int y : {bottom - h, bottom - h - 1}) {
            MoveToEx(dc, x0, y, nullptr);
            LineTo(dc, x1, y);
        }
        return;
    }
    const int l = left - 2;
    const int b = bottom - 1;
    const int a = s / 3;
    const int c = 2 * s / 3 + 1;
    for (int shift : {0, 1}) {
        const POINT tick[4] = {{l, b - a - shift},
                               {l + a, b - shift},
                               {l + a + c, b - c - shift},
                               {l + a + c + 5, b - c - shift}};
        Polyline(dc, tick, 4);
    }
}

LRESULT CALLBACK zivcCheckButtonWndProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(box, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_WINDOW));
        return 1;
    }
    case WM_PAINT: paint(box); return 0;
    case WM_LBUTTONDOWN: {
        const LRESULT r = ctlButtonBaseProc(box, message, wParam, lParam);
        ctlSetButtonWord(box, kStateWord, ctlButtonWord(box, kStateWord) ? 0 : 1);
        InvalidateRect(box, nullptr, TRUE);
        return r;
    }
    case WM_CHAR:
        if (wParam == VK_RETURN)
            return wndMoveFocus(box, 0, VK_RETURN, WMF_KIND_BUTTON);
        break;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_SPACE:
            SendMessageA(box, BTM_SETCHECK, ctlButtonWord(box, kStateWord) ? 0 : 1, 0);
            return 0;
        case VK_TAB: return moveFocus(box, keyDown(VK_SHIFT) ? 1 : 0, wParam);
        case VK_PRIOR:
        case VK_UP: return moveFocus(box, 1, wParam);
        case VK_NEXT:
        case VK_DOWN: return moveFocus(box, 0, wParam);
        case VK_HOME:
        case VK_LEFT:
            if (!keyDown(VK_MENU))
                return moveFocus(box, 1, wParam);
            break;
        case VK_END:
        case VK_RIGHT:
            if (!keyDown(VK_MENU))
                return moveFocus(box, 0, wParam);
            break;
        default: break;
        }
        break;
    case WM_GETDLGCODE: {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg && !keyDown(VK_MENU) && !keyDown(VK_SHIFT) && !keyDown(VK_CONTROL) &&
            msg->wParam >= VK_SPACE && msg->wParam <= VK_DOWN)
            return DLGC_WANTALLKEYS;
        break;
    }
    case WM_SYSKEYUP:
        if (wParam > VK_SPACE)
            ctlButtonFocusNotice(box);
        break;
    case BTM_SETCHECK: {
        const LONG_PTR previous = ctlButtonWord(box, kStateWord);
        ctlSetButtonWord(box, kStateWord, static_cast<LONG_PTR>(wParam));
        InvalidateRect(box, nullptr, TRUE);
        return previous;
    }
    case BTM_GETCHECK: return ctlButtonWord(box, kStateWord);
    default: break;
    }
    return ctlButtonBaseProc(box, message, wParam, lParam);
}
