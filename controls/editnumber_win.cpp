// The number edits zivcEditInt (digits and signs, centred while it does not
// have the focus) and zivcEditReal (digits, signs and a decimal point; the
// comma key types a point). Refused characters beep; texts set or pasted
// that fail the check are replaced. See edit.h.
#include "controls/beep.h"
#include "controls/edit.h"
#include "controls/editrules.h"

#include <string>

namespace {

using Check = int (*)(const char*);

constexpr LONG kUnfocusedStyle = ES_CENTER | ES_MULTILINE;
constexpr size_t kSavedText = 63; // what a paste can fall back to

// Characters that pass without a check: Ctrl+C, Backspace, Tab, Enter,
// Ctrl+V, Ctrl+X.
bool passesUnchecked(WPARAM c)
{
    return c == 3 || c == 8 || c == 9 || c == 13 || c == 22 || c == 24;
}

void setUnfocusedLook(HWND edit, bool on)
{
    const LONG style = GetWindowLongA(edit, GWL_STYLE);
    SetWindowLongA(edit, GWL_STYLE, on ? style | kUnfocusedStyle : style & ~kUnfocusedStyle);
    if (on)
        RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT numberProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, bool real)
{
    const Check check = real ? ctlEditRealValidate : ctlEditIntValidate;
    switch (message) {
    case WM_CHAR: {
        if (passesUnchecked(wParam))
            break;
        if (real && wParam == ',')
            wParam = '.';
        const char typed[2] = {static_cast<char>(wParam), 0};
        if (!check(typed)) {
            ctlBeep(static_cast<UINT>(-1));
            return 0;
        }
        break;
    }
    case WM_SETTEXT:
        if (lParam && !check(reinterpret_cast<const char*>(lParam)))
            lParam = reinterpret_cast<LPARAM>("");
        break;
    case WM_CREATE: {
        const LRESULT r = ctlEditBaseProc(edit, message, wParam, lParam);
        if (r != -1 && !check(ctlEditText(edit).c_str()))
            SetWindowTextA(edit, "");
        return r;
    }
    case WM_PASTE: {
        std::string saved = ctlEditText(edit);
        if (saved.size() > kSavedText)
            saved.resize(kSavedText);
        const LRESULT r = ctlEditBaseProc(edit, message, wParam, lParam);
        if (!check(ctlEditText(edit).c_str())) {
            SetWindowTextA(edit, saved.c_str());
            ctlBeep(static_cast<UINT>(-1));
        }
        return r;
    }
    case WM_SHOWWINDOW:
    case WM_KILLFOCUS:
        if (!real)
            setUnfocusedLook(edit, true);
        break;
    case WM_SETFOCUS:
        if (!real)
            setUnfocusedLook(edit, false);
        break;
    default: break;
    }
    return ctlEditBaseProc(edit, message, wParam, lParam);
}

} // namespace

LRESULT CALLBACK zivcEditIntWndProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    return numberProc(edit, message, wParam, lParam, false);
}

LRESULT CALLBACK zivcEditRealWndProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    return numberProc(edit, message, wParam, lParam, true);
}
