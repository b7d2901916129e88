// The shared keyboard and focus behaviour of the toolkit's edits
// (ctlEditBaseProc), the plain edit zivcEdit and the registration of the
// four edit classes. See edit.h.
#include "controls/edit.h"

#include "base/window/wnd_win.h"
#include "base/window/wndcalc.h"
#include "controls/toolkit.h"

namespace {

bool keyDown(int key)
{
    return GetKeyState(key) < 0;
}

LRESULT passOn(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ctlCallBaseProc(CTL_SLOT_EDIT, edit, message, wParam, lParam);
}

// Edits move the focus with kind 1.
LRESULT moveFocus(HWND edit, int previous, WPARAM key)
{
    return wndMoveFocus(edit, previous, static_cast<int>(key), WMF_KIND_CHECK);
}

void notifyParent(HWND edit, UINT message)
{
    SendMessageA(GetParent(edit), WM_PARENTNOTIFY, message, reinterpret_cast<LPARAM>(edit));
}

LRESULT dialogCode(HWND edit, WPARAM wParam, LPARAM lParam)
{
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (keyDown(VK_MENU) || msg == nullptr)
        return passOn(edit, WM_GETDLGCODE, wParam, lParam);
    switch (msg->wParam) {
    case VK_TAB: return DLGC_WANTALLKEYS;
    case VK_RETURN:
        return keyDown(VK_CONTROL) ? passOn(edit, WM_GETDLGCODE, wParam, lParam) : DLGC_WANTALLKEYS;
    case VK_ESCAPE:
        if (GetWindowLongA(edit, GWL_STYLE) & ES_MULTILINE)
            return 0;
        return passOn(edit, WM_GETDLGCODE, wParam, lParam);
    default: return passOn(edit, WM_GETDLGCODE, wParam, lParam);
    }
}

LRESULT keyDownMessage(HWND edit, WPARAM key, LPARAM lParam)
{
    const bool whole = ctlEditSelectionNotAll(edit) == 0;
    switch (key) {
    case VK_TAB: return moveFocus(edit, keyDown(VK_SHIFT) ? 1 : 0, key);
    case VK_PRIOR:
    case VK_UP: return moveFocus(edit, 1, key);
    case VK_NEXT:
    case VK_DOWN: return moveFocus(edit, 0, key);
    case VK_HOME:
    case VK_LEFT:
    case VK_END:
    case VK_RIGHT:
        if (keyDown(VK_MENU) || (whole && !keyDown(VK_SHIFT)))
            return moveFocus(edit, key == VK_HOME || key == VK_LEFT ? 1 : 0, key);
        return passOn(edit, WM_KEYDOWN, key, lParam);
    case VK_RETURN:
        // Not passed on: in a dialog the system edit hands Enter to the
        // default button, and Enter in a field moves on (WM_CHAR).
        return 0;
    case VK_F2:
        if (whole) {
            const int length = GetWindowTextLengthA(edit);
            SendMessageA(edit, EM_SETSEL, length, length);
        } else {
            SendMessageA(edit, EM_SETSEL, 0, -1);
        }
        return 0;
    default: return passOn(edit, WM_KEYDOWN, key, lParam);
    }
}

} // namespace

std::string ctlEditText(HWND edit)
{
    std::string text(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
    text.resize(
        static_cast<size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

int ctlEditSelectionNotAll(HWND edit)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const DWORD length = static_cast<DWORD>(GetWindowTextLengthA(edit));
    return start == 0 && end == length ? 0 : 1;
}

LRESULT ctlEditBaseProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
        SendMessageA(edit, EM_SETSEL, 0, -1);
        notifyParent(edit, WM_SETFOCUS);
        return passOn(edit, message, wParam, lParam);
    case WM_KILLFOCUS:
        SendMessageA(edit, EM_SETSEL, 0, 0);
        InvalidateRect(edit, nullptr, TRUE);
        notifyParent(edit, WM_KILLFOCUS);
        return passOn(edit, message, wParam, lParam);
    case WM_GETDLGCODE: return dialogCode(edit, wParam, lParam);
    case WM_KEYDOWN: return keyDownMessage(edit, wParam, lParam);
    case WM_KEYUP:
        if (wParam == VK_RETURN)
            return 0;
        return passOn(edit, message, wParam, lParam);
    case WM_CHAR:
        if (wParam == VK_RETURN)
            return moveFocus(edit, keyDown(VK_SHIFT) ? 1 : 0, wParam);
        if (wParam == VK_TAB)
            return 0;
        return passOn(edit, message, wParam, lParam);
    default: return passOn(edit, message, wParam, lParam);
    }
}

LRESULT CALLBACK zivcEditWndProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ctlEditBaseProc(edit, message, wParam, lParam);
}

int ctlRegisterEdit(HINSTANCE instance)
{
    return ctlRegisterSuperclass(instance, CTL_SLOT_EDIT, kZivcEdit, zivcEditWndProc, 0, 0,
                                 nullptr);
}

int ctlRegisterEditInt(HINSTANCE instance)
{
    return ctlRegisterSuperclass(instance, CTL_SLOT_EDIT, kZivcEditInt, zivcEditIntWndProc, 0, 0,
                                 nullptr);
}

int ctlRegisterEditReal(HINSTANCE instance)
{
    return ctlRegisterSuperclass(instance, CTL_SLOT_EDIT, kZivcEditReal, zivcEditRealWndProc, 0, 0,
                                 nullptr);
}

int ctlRegisterMask(HINSTANCE instance)
{
    return ctlRegisterSuperclass(instance, CTL_SLOT_EDIT, kZivcMask, zivcMaskWndProc, 2, 0,
                                 nullptr);
}
