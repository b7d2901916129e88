// The coloured text zivcColTxt: one line of text whose "Arial" font grows
// or shrinks to the largest size that fits the control, refitted whenever
// the control is created, sized or given a new text.
#include "controls/toolkit.h"

#include "base/window/wndcalc.h"

namespace {

enum : int { kFontWord = 0, kTextColourWord = 1, kBackColourWord = 2 };

HFONT arialFont(int points, int dpi)
{
    return CreateFontA(-wndMulDiv(points, dpi, 72), 0, 0, 0, points <= 16 ? FW_NORMAL : FW_BOLD,
                       FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
}

// Replaces the font with the largest size whose text fits the client area:
// 6, 8, ... 36, then 48, 60 and 72 points. When even 6 points do not fit,
// 6 points it is.
void fitFont(HWND control)
{
    if (HFONT old = reinterpret_cast<HFONT>(ctlGetWord(control, 0, kFontWord)))
        DeleteObject(old);
    ctlSetWord(control, 0, kFontWord, 0);

    char text[256];
    if (GetWindowTextA(control, text, sizeof text) <= 0) {
        text[0] = 'W';
        text[1] = 0;
    }
    const int length = lstrlenA(text);
    RECT client;
    GetClientRect(control, &client);
    HDC dc = GetDC(control);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    int fitted = 6;
    for (int points = 6; points <= 72; points += points < 36 ? 2 : 12) {
        HFONT trial = arialFont(points, dpi);
        HGDIOBJ previous = SelectObject(dc, trial);
        SIZE size = {};
        GetTextExtentPoint32A(dc, text, length, &size);
        SelectObject(dc, previous);
        DeleteObject(trial);
        if (size.cx >= client.right || size.cy >= client.bottom)
            break;
        fitted = points;
    }
    ReleaseDC(control, dc);
    ctlSetWord(control, 0, kFontWord, reinterpret_cast<LONG_PTR>(arialFont(fitted, dpi)));
    InvalidateRect(control, nullptr, TRUE);
}

void paint(HWND control)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(control, &ps);
    RECT client;
    GetClientRect(control, &client);
    char text[256];
    if (client.right > 0 && GetWindowTextA(control, text, sizeof text) > 0) {
        const LONG_PTR style = GetWindowLongPtrA(control, GWL_STYLE);
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        format |= (style & SS_RIGHT) ? DT_RIGHT : (style & SS_CENTER) ? DT_CENTER : DT_LEFT;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, static_cast<COLORREF>(ctlGetWord(control, 0, kTextColourWord)));
        HGDIOBJ previous =
            SelectObject(dc, reinterpret_cast<HFONT>(ctlGetWord(control, 0, kFontWord)));
        RECT r = client;
        InflateRect(&r, -1, 0);
        DrawTextA(dc, text, -1, &r, format);
        SelectObject(dc, previous);
    }
    EndPaint(control, &ps);
}

} // namespace

int ctlRegisterColTxt(HINSTANCE instance)
{
    return ctlRegisterOwnClass(instance, kZivcColTxt, zivcColTxtWndProc);
}

LRESULT CALLBACK zivcColTxtWndProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
    case WM_SIZE: fitFont(control); return 0;
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProcA(control, message, wParam, lParam);
        fitFont(control);
        return r;
    }
    case WM_PAINT: paint(control); return 0;
    case CTM_SETCOLOR:
        ctlSetWord(control, 0, wParam == 0 ? kTextColourWord : kBackColourWord,
                   static_cast<LONG_PTR>(lParam));
        InvalidateRect(control, nullptr, TRUE);
        return 1;
    case WM_NCDESTROY:
        if (HFONT font = reinterpret_cast<HFONT>(ctlGetWord(control, 0, kFontWord)))
            DeleteObject(font);
        ctlSetWord(control, 0, kFontWord, 0);
        break;
    default: break;
    }
    return DefWindowProcA(control, message, wParam, lParam);
}
