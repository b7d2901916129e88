// The text with button zivcTextWithButton: a value field painted with
// ctlDrawDropButton that asks its parent for a choice on a mouse press,
// Space and F4, and moves between grid cells on Tab, Enter, the paging keys
// and the arrows. See textbutton.h.
#include "controls/textbutton.h"

#include "controls/ctldraw.h"
#include "controls/extbutton.h"
#include "controls/toolkit.h"

#include <cstdint>
#include <new>

namespace {

// Keeps the state of one control, from WM_NCCREATE, which allocates it, to WM_NCDESTROY, which
// deletes it. The window procedure fetches it for each message, handles mouse, keys and painting
// itself and hands much of the rest to the static procedure through passOn. The text stays with
// the static procedure, and paint asks for it each time. A press sets pressed and takes the mouse
// capture; release undoes both.
struct TextButtonData {
    int32_t blockSize = 52;
    HWND window = nullptr;
    WNDPROC staticProc = nullptr; // the system static procedure
    int32_t cellMode = 1;
    int32_t pressed = 0;
    RECT client = {}; // updated on every WM_SIZE
};

TextButtonData* dataOf(HWND window)
{
    return reinterpret_cast<TextButtonData*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Needs a non-null d with window and staticProc set. CallWindowProcA is used because a stored
// procedure value may be a handle that cannot be called directly.
LRESULT passOn(TextButtonData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(d->staticProc, d->window, message, wParam, lParam);
}

bool keyDown(int key)
{
    return GetKeyState(key) < 0;
}

void release(TextButtonData* d)
{
    // Without this guard, a button-up or focus loss with no press before it would release a
    // capture this control did not take.
    if (d->pressed) {
        d->pressed = 0;
        ReleaseCapture();
        InvalidateRect(d->window, nullptr, TRUE);
    }
}

void paint(TextButtonData* d)
{
    char text[256] = "";
    // Goes straight to the static procedure, which holds the text; at most 255 characters and the
    // terminator fit.
    passOn(d, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(d->window, &ps);
    HGDIOBJ oldFont = nullptr;
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageA(d->window, WM_GETFONT, 0, 0)))
        oldFont = SelectObject(dc, font);
    RECT client;
    GetClientRect(d->window, &client);
    ctlDrawDropButton(d->window, dc, &client, d->pressed, IsWindowEnabled(d->window), text, -1);
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(d->window, &ps);
}

LRESULT dialogCode(TextButtonData* d, WPARAM wParam, LPARAM lParam)
{
    // With a modifier held no keys are claimed, so the dialog keeps combinations such as
    // Shift+Tab.
    if (keyDown(VK_MENU) || keyDown(VK_SHIFT) || keyDown(VK_CONTROL))
        return 0;
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR)) {
        const WPARAM key = msg->wParam;
        // The F4 and paging or arrow tests apply to WM_KEYDOWN only, because in WM_CHAR the same
        // numbers are characters: VK_PRIOR equals '!' and VK_F4 equals 's'. Return is 13 in both
        // messages.
        if (key == VK_RETURN ||
            (msg->message == WM_KEYDOWN && (key == VK_F4 || (key >= VK_PRIOR && key <= VK_DOWN))))
            return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    }
    return passOn(d, WM_GETDLGCODE, wParam, lParam);
}

LRESULT keyDownCell(TextButtonData* d, WPARAM key, LPARAM lParam)
{
    if (key == VK_SPACE || key == VK_F4) {
        ctlPostCommandCode(d->window, 0);
        return passOn(d, WM_KEYDOWN, key, lParam);
    }
    if (ctlCellMoveKey(d->window, key, true))
        return 0;
    return passOn(d, WM_KEYDOWN, key, lParam);
}

LRESULT onNcCreate(HWND window, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = ctlBaseProc(CTL_SLOT_STATIC);
    TextButtonData* d = proc ? new (std::nothrow) TextButtonData : nullptr;
    // The window is still created when this fails, but its user data stays 0, so the window
    // procedure sends its messages to DefWindowProcA.
    if (d == nullptr)
        return DefWindowProcA(window, WM_NCCREATE, wParam, lParam);
    d->window = window;
    d->staticProc = proc;
    // Stored before passOn, so that messages sent during the static procedure's own handling
    // already find the data.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(d));
    return passOn(d, WM_NCCREATE, wParam, lParam);
}

} // namespace

int ctlRegisterTextWithButton(HINSTANCE instance, int flag)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    const bool present = GetClassInfoExA(instance, kZivcTextWithButton, &wc) != FALSE;
    if (flag == 0)
        return present && UnregisterClassA(kZivcTextWithButton, instance) ? 1 : 0;
    if (present)
        return 1;
    return ctlRegisterSuperclass(instance, CTL_SLOT_STATIC, kZivcTextWithButton,
                                 zivcTextWithButtonWndProc, 0, 0,
                                 reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
}

LRESULT CALLBACK zivcTextWithButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Must come before the data lookup, since this message is what creates the data.
    if (message == WM_NCCREATE)
        return onNcCreate(window, wParam, lParam);
    TextButtonData* d = dataOf(window);
    if (d == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
        if (GetFocus() != window)
            SetFocus(window);
        d->pressed = 1;
        SetCapture(window);
        ctlPostCommandCode(window, 0);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_LBUTTONUP: release(d); return 0;
    case WM_KILLFOCUS:
        // Covers a press whose button-up never arrives here, for example when the parent's choice
        // takes the focus. The repaint that follows is needed as well, because release repaints
        // only if the control was pressed.
        release(d);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
    case WM_SETTEXT:
        InvalidateRect(window, nullptr, TRUE);
        return passOn(d, message, wParam, lParam);
    case WM_SIZE: GetClientRect(window, &d->client); return passOn(d, message, wParam, lParam);
    case WM_PAINT: paint(d); return 0;
    // For WM_ERASEBKGND, 1 means already erased. For WM_NCHITTEST it is HTCLIENT; a plain static
    // control answers HTTRANSPARENT, and clicks would pass to the window beneath.
    case WM_ERASEBKGND:
    case WM_NCHITTEST: return 1;
    case WM_GETDLGCODE: return dialogCode(d, wParam, lParam);
    case WM_KEYDOWN: return keyDownCell(d, wParam, lParam);
    case WM_CHAR:
        if (wParam == VK_RETURN) {
            ctlPostNextDlgCtl(window, 0);
            return 0;
        }
        return passOn(d, message, wParam, lParam);
    case WM_NCDESTROY:
        // Cleared before the delete so that a later message finds null instead of freed memory.
        // With d gone, passOn can no longer be used.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete d;
        return DefWindowProcA(window, message, wParam, lParam);
    default: return passOn(d, message, wParam, lParam);
    }
}
