// Window positions kept in the settings ("Screen-<number>"): the window
// side of regReadWindowPos and regWriteWindowPos. Outside the registry seam,
// so that a window tested with the settings double keeps its place there.
#include "base/settings/regkey_win.h"
#include "base/settings/settings.h"

void regSaveWindowPos(HWND window, int number)
{
    if (IsIconic(window) || IsZoomed(window))
        return;
    RECT r;
    if (!GetWindowRect(window, &r))
        return;
    // An unkept place costs only the place at the next opening.
    (void)regWriteWindowPos(number, {r.left, r.top, r.right - r.left, r.bottom - r.top, 0});
}

void regRestoreWindowPos(HWND window, int number)
{
    char text[64];
    const int n = regReadWindowPos(number, text, sizeof text);
    const WindowPlace p =
        regPlaceWindow(n > 0 ? text : nullptr, GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       GetSystemMetrics(SM_CYVIRTUALSCREEN), GetSystemMetrics(SM_CXSCREEN),
                       GetSystemMetrics(SM_CYSCREEN));
    MoveWindow(window, p.left, p.top, p.width, p.height, FALSE);
    ShowWindow(window, p.maximised >= 1 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    UpdateWindow(window);
}
