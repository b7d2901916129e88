// The push button zivcButton and the keyboard behaviour that both toolkit
// button classes share: focus notices to the parent, focus moves by Tab,
// arrows and paging keys, the hot letter on key-up, and Enter that clicks
// the focused button rather than the dialog's default button.
#include "controls/toolkit.h"

#include "base/window/wnd_win.h"
#include "base/window/wndcalc.h"
#include "controls/ctlrules.h"

namespace {

constexpr int kHotLetterWord = 1;

LRESULT passOn(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ctlBaseProc(CTL_SLOT_BUTTON) == nullptr)
        return DefWindowProcA(button, message, wParam, lParam);
    return ctlCallBaseProc(CTL_SLOT_BUTTON, button, message, wParam, lParam);
}

bool keyDown(int key)
{
    return GetKeyState(key) < 0;
}

void postCommand(HWND button)
{
    PostMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), 0),
                 reinterpret_cast<LPARAM>(button));
}

} // namespace

LONG_PTR ctlButtonWord(HWND button, int index)
{
    return ctlGetWord(button, static_cast<int>(ctlSystemClassInfo(CTL_SLOT_BUTTON, CTL_INFO_EXTRA)),
                      index);
}

void ctlSetButtonWord(HWND button, int index, LONG_PTR value)
{
    ctlSetWord(button, static_cast<int>(ctlSystemClassInfo(CTL_SLOT_BUTTON, CTL_INFO_EXTRA)), index,
               value);
}

void ctlButtonSetHotKey(HWND button, const char* text)
{
    ctlSetButtonWord(button, kHotLetterWord, ctlHotLetter(text));
}

void ctlButtonFocusNotice(HWND button)
{
    SendMessageA(GetParent(button), WM_PARENTNOTIFY, WM_SETFOCUS, reinterpret_cast<LPARAM>(button));
    passOn(button, WM_SETFOCUS, 0, 0);
}

int ctlRegisterButton(HINSTANCE instance)
{
    return ctlRegisterSuperclass(instance, CTL_SLOT_BUTTON, kZivcButton, zivcButtonWndProc, 3, 0,
                                 reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
}

LRESULT ctlButtonBaseProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT r = passOn(button, message, wParam, lParam);
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (create && !IS_INTRESOURCE(create->lpszName))
            ctlButtonSetHotKey(button, create->lpszName);
        return r;
    }
    case WM_SETTEXT:
        ctlButtonSetHotKey(button, reinterpret_cast<const char*>(lParam));
        return passOn(button, message, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        SendMessageA(GetParent(button), WM_PARENTNOTIFY, message, reinterpret_cast<LPARAM>(button));
        return passOn(button, message, wParam, lParam);
    case WM_ENABLE:
        InvalidateRect(button, nullptr, TRUE);
        return passOn(button, message, wParam, lParam);
    case WM_GETDLGCODE: {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg && ((msg->wParam == VK_RETURN && !keyDown(VK_SHIFT) && !keyDown(VK_CONTROL)) ||
                    msg->wParam == VK_TAB))
            return DLGC_WANTALLKEYS;
        return passOn(button, message, wParam, lParam);
    }
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_TAB:
            return wndMoveFocus(button, keyDown(VK_SHIFT) ? 1 : 0, VK_TAB, WMF_KIND_BUTTON);
        case VK_PRIOR:
        case VK_HOME:
        case VK_LEFT:
        case VK_UP: return wndMoveFocus(button, 1, static_cast<int>(wParam), WMF_KIND_BUTTON);
        case VK_NEXT:
        case VK_END:
        case VK_RIGHT:
        case VK_DOWN: return wndMoveFocus(button, 0, static_cast<int>(wParam), WMF_KIND_BUTTON);
        default: return passOn(button, message, wParam, lParam);
        }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (wParam == 0)
            return passOn(button, message, wParam, lParam);
        if (GetFocus() != button)
            ctlButtonFocusNotice(button);
        if (static_cast<LONG_PTR>(wParam) == ctlButtonWord(button, kHotLetterWord)) {
            postCommand(button);
            return 0;
        }
        return passOn(button, message, wParam, lParam);
    default: return passOn(button, message, wParam, lParam);
    }
}

LRESULT CALLBACK zivcButtonWndProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHAR && wParam == VK_RETURN) {
        postCommand(button);
        return 0;
    }
    return ctlButtonBaseProc(button, message, wParam, lParam);
}
