// The busy window of the timing systems. See busywindow.h.
#include "timing/busywindow.h"

#include "base/appstate.h"
#include "controls/toolkit.h"
#include "resources/resource.h"

namespace {

// Answers WM_INITDIALOG with 11214, whose text the dialog class makes the
// caption; handles nothing else.
INT_PTR CALLBACK timBusyWindowProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? IDD_PROGRESS : FALSE;
}

} // namespace

void timShowBusyWindow(int open, WindowHandle owner)
{
    HWND window = statusProgressWindow();
    if (open) {
        if (window)
            return;
        HINSTANCE module = reinterpret_cast<HINSTANCE>(appState.resourceModule);
        statusSetProgressWindow(CreateDialogParamA(
            module ? module : GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PROGRESS),
            reinterpret_cast<HWND>(owner), timBusyWindowProc, 0));
    } else if (window) {
        DestroyWindow(window);
        statusSetProgressWindow(nullptr);
    }
}

void timSetBusyText(const char* text)
{
    if (HWND window = statusProgressWindow())
        SetDlgItemTextA(window, IDC_MESSAGE_TEXT, text ? text : "");
}
