// The dialog class zivcDialog of every dialog of the program: the caption
// from a string id answered to WM_INITDIALOG, the default texts "Fertig" and
// "Abbruch" of empty buttons 1 and 2, the cyan background of the edit that
// has the focus, and the help button in the caption (command 47). Every
// other message goes to the system dialog procedure, which runs the
// template's dialog procedure as usual.
#include "controls/toolkit.h"

#include "base/window/wnd_win.h"

#include <new>

namespace {

struct ZivcDialogData {
    HBRUSH focusBrush; // solid cyan, for the edit that has the focus
    HFONT font;        // the font the dialog answers for WM_GETFONT
};

constexpr COLORREF kFocusColour = RGB(0x00, 0xFF, 0xFF);

int dataOffset()
{
    return static_cast<int>(ctlSystemClassInfo(CTL_SLOT_DIALOG, CTL_INFO_EXTRA));
}

ZivcDialogData* dataOf(HWND dialog)
{
    return reinterpret_cast<ZivcDialogData*>(ctlGetWord(dialog, dataOffset(), 0));
}

LRESULT passOn(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ctlCallBaseProc(CTL_SLOT_DIALOG, dialog, message, wParam, lParam);
}

// Buttons 1 and 2 without a text get "Fertig" and "Abbruch".
void defaultButtonTexts(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        if ((id == IDOK || id == IDCANCEL) && GetWindowTextLengthA(child) == 0)
            SetWindowTextA(child, id == IDOK ? "Fertig" : "Abbruch");
    }
}

// The focus move of the toolkit's controls: WM_NEXTDLGCTL with a direction
// in wparam and the key flags in the high word of lparam (wndMoveFocus).
// Some system dialog procedures (Wine's) read any lparam other than 0 as the
// form that names the target window, so the move is made here: the dialog
// procedure sees the message as it came, and when it leaves it alone the
// focus goes to the next or previous tab stop.
LRESULT moveFocus(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    if (proc && CallWindowProcA(proc, dialog, WM_NEXTDLGCTL, wParam, lParam))
        return GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
    if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0))
        passOn(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    return 0;
}

} // namespace

int ctlRegisterDialog(HINSTANCE instance)
{
    WNDCLASSEXA existing = {};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(instance, kZivcDialog, &existing))
        return 1;
    return ctlRegisterSuperclass(instance, CTL_SLOT_DIALOG, kZivcDialog, zivcDialogWndProc, 1, 0,
                                 nullptr);
}

LRESULT CALLBACK zivcDialogWndProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: {
        auto* data = new (std::nothrow) ZivcDialogData{};
        if (data) {
            data->focusBrush = CreateSolidBrush(kFocusColour);
            data->font = static_cast<HFONT>(ctlGetGdiObject(CTL_FONT_CAPTION));
        }
        ctlSetWord(dialog, dataOffset(), 0, reinterpret_cast<LONG_PTR>(data));
        return passOn(dialog, message, wParam, lParam);
    }
    case WM_CREATE: {
        const LRESULT r = passOn(dialog, message, wParam, lParam);
        SetWindowLongPtrA(dialog, GWL_EXSTYLE,
                          GetWindowLongPtrA(dialog, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
        return r;
    }
    case WM_SETFONT: {
        ZivcDialogData* data = dataOf(dialog);
        if (data == nullptr)
            return 1;
        data->font = reinterpret_cast<HFONT>(wParam);
        InvalidateRect(dialog, nullptr, TRUE);
        if (lParam > 0)
            UpdateWindow(dialog);
        return 1;
    }
    case WM_GETFONT: {
        ZivcDialogData* data = dataOf(dialog);
        return data ? reinterpret_cast<LRESULT>(data->font) : 1;
    }
    case WM_INITDIALOG: {
        defaultButtonTexts(dialog);
        const LRESULT result = passOn(dialog, message, wParam, lParam);
        if (result > 100)
            wndSetTextFromResource(dialog, static_cast<int>(result));
        return result;
    }
    case WM_COMMAND: {
        const int code = HIWORD(wParam);
        if ((code == EN_SETFOCUS || code == EN_KILLFOCUS) && lParam != 0)
            InvalidateRect(reinterpret_cast<HWND>(lParam), nullptr, FALSE);
        return passOn(dialog, message, wParam, lParam);
    }
    case WM_NEXTDLGCTL:
        if (LOWORD(lParam) == 0 && HIWORD(lParam) != 0)
            return moveFocus(dialog, wParam, lParam);
        return passOn(dialog, message, wParam, lParam);
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CONTEXTHELP) {
            PostMessageA(dialog, WM_COMMAND, kHelpCommand, reinterpret_cast<LPARAM>(dialog));
            return 0;
        }
        return passOn(dialog, message, wParam, lParam);
    case WM_CTLCOLOREDIT: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        ZivcDialogData* data = dataOf(dialog);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        if (reinterpret_cast<HWND>(lParam) == GetFocus() && data) {
            SetBkColor(dc, kFocusColour);
            return reinterpret_cast<LRESULT>(data->focusBrush);
        }
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    case WM_NCDESTROY: {
        ZivcDialogData* data = dataOf(dialog);
        if (data) {
            DeleteObject(data->focusBrush);
            delete data;
            ctlSetWord(dialog, dataOffset(), 0, 0);
        }
        return passOn(dialog, message, wParam, lParam);
    }
    default: return passOn(dialog, message, wParam, lParam);
    }
}
