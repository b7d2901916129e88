// The percent bar zivcProgress1 of the progress window and the update
// dialog: between 1 and 99 percent a blue bar from the left with the number
// in white in the middle; at 0 and at 100 or more only the background.
#include "controls/toolkit.h"

#include <cstdio>

namespace {

constexpr int kPercentWord = 0;

void paint(HWND bar)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bar, &ps);
    const int percent = static_cast<int>(ctlGetWord(bar, 0, kPercentWord));
    if (percent >= 1 && percent <= 99) {
        RECT client;
        GetClientRect(bar, &client);
        RECT filled = client;
        filled.right = client.left + MulDiv(client.right - client.left, percent, 100);
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 0xFF));
        FillRect(dc, &filled, blue);
        DeleteObject(blue);
        const POINT frame[5] = {{client.left, client.top},
                                {client.left, client.bottom - 1},
                                {client.right - 1, client.bottom - 1},
                                {client.right - 1, client.top},
                                {client.left, client.top}};
        Polyline(dc, frame, 5);
        char text[16];
        std::snprintf(text, sizeof text, "%d%%", percent);
        SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, text, -1, &client, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    EndPaint(bar, &ps);
}

} // namespace

int ctlRegisterProgress1(HINSTANCE instance, int flag)
{
    if (flag == 0)
        return UnregisterClassA(kZivcProgress1, instance) ? 1 : 0;
    return ctlRegisterOwnClass(instance, kZivcProgress1, zivcProgress1WndProc);
}

LRESULT CALLBACK zivcProgress1WndProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: ctlSetWord(bar, 0, kPercentWord, 0); return 0;
    case PRM_SETPERCENT:
        ctlSetWord(bar, 0, kPercentWord, lParam);
        InvalidateRect(bar, nullptr, TRUE);
        UpdateWindow(bar);
        return 1;
    case WM_PAINT: paint(bar); return 0;
    default: return DefWindowProcA(bar, message, wParam, lParam);
    }
}
