// The combo-box helpers over the system combo box, and the list-box
// subclass. See controls/combo.h.
#include "controls/combo.h"

#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "base/window/wnd_win.h"

#include <cstring>
#include <string>

// The list stays locked for the whole loop, because the row texts are read straight from it; every
// path that locks it reaches the unlock at the end.
int appComboFill(HWND /*dialog*/, HWND combo, MemHandle list, int32_t column, int32_t source)
{
    // Emptying comes before the null check, so a null list also clears the old items.
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    if (list == nullptr)
        return 0;
    const auto* rows = static_cast<const RowList*>(memLock(list));
    const int32_t count = lstCount(rows);
    for (int32_t row = 0; row < count; ++row) {
        // A row without text in this column is added as an empty string, so it can still be
        // selected and carry its data.
        const char* text = lstColumn(rows, row, column);
        const LRESULT index =
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
        // The data goes to the index the combo box returned, not to the row number: a sorting
        // combo box may insert the text elsewhere. A negative result means nothing was inserted.
        if (index >= 0)
            SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index),
                         static_cast<LPARAM>(appComboItemData(rows, row, source)));
    }
    memUnlock(list);
    return count;
}

int appComboSelectData(HWND combo, int32_t data)
{
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    // Where several items carry the same data the last one wins: with data 5, 7, 5 a search for 5
    // selects index 2. A failed count of -1 starts i at -2 and skips the loop.
    for (LRESULT i = count - 1; i >= 0; --i) {
        const auto itemData =
            static_cast<int32_t>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (itemData == data) {
            // CB_SETCURSEL sends no CBN_SELCHANGE, so a caller that depends on that notification
            // must act itself.
            SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return static_cast<int>(i);
        }
    }
    return -1;
}

int32_t appComboGetData(HWND combo)
{
    const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (selected < 0)
        return -1;
    return static_cast<int32_t>(
        SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
}

// The item's text is read whole and cut to the caller's buffer, so an item
// longer than the buffer cannot overrun it.
void appComboGetText(HWND combo, char* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return;
    // Terminated first, so each early return below leaves an empty string.
    buffer[0] = '\0';
    const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (selected < 0)
        return;
    const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
    if (length < 0)
        return;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                 reinterpret_cast<LPARAM>(text.data()));
    size_t end = std::strcspn(text.c_str(), "\t");
    // With size 8 and the item "Hamburg-Nord", TAB, "12", end is first 12 and then cut to 7,
    // giving "Hamburg" and its terminator.
    if (end > static_cast<size_t>(size - 1))
        end = static_cast<size_t>(size - 1);
    std::memcpy(buffer, text.c_str(), end);
    buffer[end] = '\0';
}

namespace {

constexpr char kListBoxOldProc[] = "zivcListBoxOldProc";

bool givesUpFocus(WPARAM key)
{
    return key == VK_RETURN || key == VK_ESCAPE || key == VK_F4;
}

} // namespace

int appSubclassListBox(HWND list)
{
    // The property doubles as the installed mark. A second installation would store this procedure
    // as its own predecessor and recurse without end.
    if (list == nullptr || GetPropA(list, kListBoxOldProc) != nullptr)
        return 0;
    // Stored before the procedure is swapped, since the new procedure looks it up on every
    // message.
    SetPropA(list, kListBoxOldProc,
             reinterpret_cast<HANDLE>(GetWindowLongPtrA(list, GWLP_WNDPROC)));
    SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(appListBoxSubclassProc));
    return 1;
}

LRESULT CALLBACK appListBoxSubclassProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto old = reinterpret_cast<WNDPROC>(GetPropA(list, kListBoxOldProc));
    if (old == nullptr)
        return DefWindowProcA(list, message, wParam, lParam); // cannot happen: installed first
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = CallWindowProcA(old, list, message, wParam, lParam);
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        // The dialog manager passes the pending key in lParam. Without DLGC_WANTMESSAGE it would
        // turn Enter and Escape into button commands before WM_KEYDOWN got here; a general query
        // has a null lParam.
        if (msg != nullptr && msg->message == WM_KEYDOWN && givesUpFocus(msg->wParam))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_KEYDOWN:
        if (wParam == VK_ADD)
            return CallWindowProcA(old, list, message, VK_DOWN, lParam);
        if (wParam == VK_SUBTRACT)
            return CallWindowProcA(old, list, message, VK_UP, lParam);
        if (givesUpFocus(wParam))
            return wndMoveFocus(list, 0, static_cast<int>(wParam), 0);
        break;
    case WM_CHAR:
        if (IsCharAlphaNumericA(static_cast<CHAR>(wParam))) {
            const char prefix[2] = {static_cast<char>(wParam), 0};
            // Starting at -1 searches from the top each time, so typing the same letter again
            // stays on the first match.
            const LRESULT found = SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(prefix));
            // LB_SETCURSEL does not notify the parent, so LBN_SELCHANGE is sent by hand, and only
            // when the selection really moves.
            if (found >= 0 && SendMessageA(list, LB_GETCURSEL, 0, 0) != found) {
                SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
                SendMessageA(GetParent(list), WM_COMMAND,
                             MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(list));
            }
            return 0;
        }
        // VK_F4 has the same value as the character 's', so this test must stay below the
        // alphanumeric branch, which has already returned for letters.
        if (wParam == '+' || wParam == '-' || givesUpFocus(wParam))
            return 0; // the keypad keys and the focus keys are handled on key-down
        break;
    case WM_NCDESTROY:
        // The window's last message: the old procedure is put back and the property removed, while
        // the local copy in old still serves the final call.
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        RemovePropA(list, kListBoxOldProc);
        break;
    default: break;
    }
    return CallWindowProcA(old, list, message, wParam, lParam);
}
