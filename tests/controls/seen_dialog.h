// What the control tests of the drop-down list, the status bar, the tab
// sheet and the text with button share: a modeless test dialog whose
// procedure records the commands and focus moves it receives, and pixel
// scans of painted windows.
#pragma once

#include "tests/support/gui_harness_win.h"

#include <windows.h>

#include <vector>

// What a test dialog's procedure saw.
struct SeenCommands {
    std::vector<int> ids;      // low word of WM_COMMAND
    std::vector<int> codes;    // high word
    std::vector<LPARAM> from;  // lparam
    std::vector<WPARAM> moves; // WM_NEXTDLGCTL by key: wparam | high word of lparam << 16
    void clear()
    {
        ids.clear();
        codes.clear();
        from.clear();
        moves.clear();
    }
};

inline INT_PTR CALLBACK seenDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* seen = reinterpret_cast<SeenCommands*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: SetWindowLongPtrA(dialog, DWLP_USER, lParam); return TRUE;
    case WM_COMMAND:
        if (seen) {
            seen->ids.push_back(LOWORD(wParam));
            seen->codes.push_back(HIWORD(wParam));
            seen->from.push_back(lParam);
        }
        return TRUE;
    case WM_NEXTDLGCTL:
        if (seen && LOWORD(lParam) == 0)
            seen->moves.push_back(wParam | (static_cast<WPARAM>(HIWORD(lParam)) << 16));
        return FALSE;
    default: return FALSE;
    }
}

// A modeless dialog of a template, destroyed with the object.
class SeenDialog {
  public:
    SeenDialog(const DialogTemplate& tpl, SeenCommands* seen)
        : window_(openDialog(tpl, seenDialogProc, reinterpret_cast<LPARAM>(seen)))
    {
    }
    ~SeenDialog()
    {
        if (window_)
            DestroyWindow(window_);
    }
    SeenDialog(const SeenDialog&) = delete;
    SeenDialog& operator=(const SeenDialog&) = delete;
    HWND get() const { return window_; }
    HWND item(int id) const { return GetDlgItem(window_, id); }
    // Brings the dialog to the front and the focus to a control.
    void focus(HWND control) const
    {
        bringToFront(window_);
        SendMessageA(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
        pumpWaiting(window_);
    }

  private:
    HWND window_;
};

// Repaints the window, then tells whether some pixel of the client
// rectangle r has the colour.
inline bool anyPixel(HWND window, const RECT& r, COLORREF colour)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(window);
    bool found = false;
    for (int y = r.top; y < r.bottom && !found; ++y)
        for (int x = r.left; x < r.right && !found; ++x)
            found = GetPixel(dc, x, y) == colour;
    ReleaseDC(window, dc);
    return found;
}
