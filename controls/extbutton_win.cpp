// The drop-down list button zivcExtButton: a superclass of the system
// "combobox" that is always an owner-drawn drop-down list. It draws its
// list items in aligned TAB columns and, through its parent hook, the
// closed field with one column; typing a letter selects the only item that
// begins with it or opens the list with the other items greyed; in cell
// mode (the "x" cells of the grid form) the keys move between cells.
// See extbutton.h.
#include "controls/extbutton.h"

#include "controls/extbuttonrules.h"

#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace {

// The control's data, kept in GWLP_USERDATA from WM_NCCREATE to
// WM_NCDESTROY.
struct ExtButtonData {
    int32_t blockSize = 64;
    HWND window = nullptr;
    WNDPROC comboProc = nullptr; // the system combobox procedure
    int32_t layoutStale = 0;     // 1: the column layout must be computed again
    int32_t stopCount = 0;       // columns - 1 of the widest row
    std::vector<int32_t> stops;  // tab stops in pixels (one per column)
    std::vector<char> letters;   // first letters, lower-cased; empty = rebuild
    char searchLetter = 0;       // letter of the type-ahead that opened the list
    int32_t displayColumn = 0;   // column shown in the closed field
    int32_t cellMode = 0;        // grid-cell behaviour
    int32_t itemHeight = 0;      // item height answered in cell mode
};

ExtButtonData* dataOf(HWND window)
{
    return reinterpret_cast<ExtButtonData*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

LRESULT combo(ExtButtonData* d, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(d->comboProc, d->window, message, wParam, lParam);
}

bool keyDown(int key)
{
    return GetKeyState(key) < 0;
}

bool dropped(ExtButtonData* d)
{
    return combo(d, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void postDropDown(ExtButtonData* d)
{
    PostMessageA(d->window, CB_SHOWDROPDOWN, TRUE, 0);
}

std::string itemText(ExtButtonData* d, int index)
{
    const LRESULT n = combo(d, CB_GETLBTEXTLEN, index, 0);
    if (n < 0)
        return std::string();
    std::string text(static_cast<size_t>(n) + 1, '\0');
    const LRESULT got = combo(d, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

std::vector<std::string> allItems(ExtButtonData* d)
{
    std::vector<std::string> items;
    const LRESULT count = combo(d, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i)
        items.push_back(itemText(d, i));
    return items;
}

// The column layout, measured in the window's own device context (its
// default font, not the font set with WM_SETFONT).
void computeLayout(ExtButtonData* d)
{
    const std::vector<std::string> texts = allItems(d);
    std::vector<const char*> items;
    for (const std::string& t : texts)
        items.push_back(t.c_str());
    HDC dc = GetDC(d->window);
    const int columns = extColumnStops(
        items,
        [dc](const char* text, int length) {
            SIZE size = {};
            GetTextExtentPoint32A(dc, text, length, &size);
            return static_cast<int>(size.cx);
        },
        &d->stops);
    ReleaseDC(d->window, dc);
    d->layoutStale = 0;
    d->stopCount = columns > 0 ? columns - 1 : 0;
    if (columns == 0)
        return;
    RECT client;
    GetClientRect(d->window, &client);
    const int width =
        d->stops.back() + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE);
    if (width >= client.right - client.left)
        SendMessageA(d->window, CB_SETDROPPEDWIDTH, width, 0);
}

void buildLetters(ExtButtonData* d)
{
    d->letters.clear();
    for (const std::string& text : allItems(d))
        d->letters.push_back(extItemLetter(text.c_str()));
}

// Draws a list item, or with closedField the closed field (only the display
// column). The item text is read from the list window in hwndItem.
LRESULT drawItem(ExtButtonData* d, const DRAWITEMSTRUCT* dis, bool closedField)
{
    const int id = static_cast<int>(dis->itemID);
    if (id == -1 && dis->itemAction == 0)
        return 1;
    HDC dc = dis->hDC;
    RECT r = dis->rcItem;
    if (dis->itemAction == ODA_FOCUS) {
        DrawFocusRect(dc, &r);
        return 1;
    }
    if (!(dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return 1;
    std::string text;
    if (id >= 0) {
        const LRESULT n = SendMessageA(dis->hwndItem, LB_GETTEXTLEN, id, 0);
        if (n > 0) {
            text.assign(static_cast<size_t>(n) + 1, '\0');
            const LRESULT got =
                SendMessageA(dis->hwndItem, LB_GETTEXT, id, reinterpret_cast<LPARAM>(text.data()));
            text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        }
    }
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    int textColour = COLOR_WINDOWTEXT;
    if (selected)
        textColour = COLOR_HIGHLIGHTTEXT;
    else if (extItemGreyed(d->searchLetter, text.c_str()))
        textColour = COLOR_GRAYTEXT;
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, GetSysColor(textColour));
    if (closedField) {
        int length = 0;
        const char* column = extColumnText(text.c_str(), d->displayColumn, &length);
        TextOutA(dc, r.left + 2, r.top, column, length);
    } else {
        TabbedTextOutA(dc, r.left + 2, r.top, text.c_str(), static_cast<int>(text.size()),
                       d->stopCount, d->stops.data(), r.left + 2);
        if (d->stopCount > 0) {
            HGDIOBJ oldPen = SelectObject(dc, CreatePen(PS_SOLID, 0, RGB(0xC0, 0xC0, 0xC0)));
            for (int k = 0; k < d->stopCount; ++k) {
                const int x = r.left + 2 + d->stops[k] - 4;
                MoveToEx(dc, x, r.top, nullptr);
                LineTo(dc, x, r.bottom);
            }
            DeleteObject(SelectObject(dc, oldPen));
        }
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (dis->itemState & ODS_FOCUS)
        DrawFocusRect(dc, &r);
    return 1;
}

LRESULT measureItem(ExtButtonData* d, MEASUREITEMSTRUCT* mis)
{
    if (d->cellMode == 0)
        return 0;
    mis->itemHeight = static_cast<UINT>(d->itemHeight);
    return 1;
}

// The parent's messages that concern the control: the closed field's
// drawing and measuring, and the close-up that ends the type-ahead.
LRESULT ctlExtButtonParentHook(HWND child, HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    ExtButtonData* d = dataOf(child);
    if (d == nullptr)
        return 0;
    const UINT id = static_cast<UINT>(GetDlgCtrlID(child));
    switch (message) {
    case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (dis == nullptr || dis->CtlID != id || dis->hwndItem != child)
            return 0;
        DRAWITEMSTRUCT copy = *dis;
        COMBOBOXINFO info = {};
        info.cbSize = sizeof info;
        if (!GetComboBoxInfo(child, &info))
            return 0;
        copy.hwndItem = info.hwndList;
        return drawItem(d, &copy, true);
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (mis == nullptr || mis->CtlID != id)
            return 0;
        mis->itemID = static_cast<UINT>(-1);
        return measureItem(d, mis);
    }
    case WM_COMMAND:
        if (HIWORD(wParam) == CBN_CLOSEUP && reinterpret_cast<HWND>(lParam) == child) {
            d->searchLetter = 0;
            return 1;
        }
        return 0;
    default: return 0;
    }
}

// Type-ahead: the combo box selects the next item that begins with the
// character; unless exactly one item begins with it, the list opens with
// the others greyed.
LRESULT ctlExtButtonLetterSearch(ExtButtonData* d, WPARAM wParam, LPARAM lParam)
{
    const LRESULT r = combo(d, WM_CHAR, wParam, lParam);
    if (wParam > 32 && wParam < 256 && !dropped(d)) {
        const char letter = extLowerLetter(static_cast<char>(wParam));
        if (d->letters.empty())
            buildLetters(d);
        if (extCountLetter(d->letters, letter) != 1) {
            d->searchLetter = letter;
            postDropDown(d);
        }
    }
    return r;
}

// Selects the item one step away while the list is open ('+' and '-').
void stepSelection(ExtButtonData* d, int step)
{
    if (!dropped(d))
        return;
    const LRESULT current = combo(d, CB_GETCURSEL, 0, 0);
    const LRESULT count = combo(d, CB_GETCOUNT, 0, 0);
    const LRESULT next = current + step;
    if (next >= 0 && next < count)
        PostMessageA(d->window, CB_SETCURSEL, static_cast<WPARAM>(next), 0);
}

bool wantedCharacter(WPARAM key)
{
    return key == '+' || key == VK_ADD || (key >= '0' && key <= '9') ||
           (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}

LRESULT dialogCode(ExtButtonData* d, WPARAM wParam, LPARAM lParam)
{
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    const bool key = msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR);
    if (d->cellMode) {
        if (keyDown(VK_MENU) || keyDown(VK_SHIFT) || keyDown(VK_CONTROL))
            return 0;
        if (key &&
            (msg->wParam == VK_RETURN ||
             (msg->message == WM_KEYDOWN && msg->wParam >= VK_PRIOR && msg->wParam <= VK_DOWN)))
            return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    }
    if (key && msg->wParam == VK_RETURN)
        return dropped(d) ? DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS
                          : DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (key && wantedCharacter(msg->wParam))
        return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    return combo(d, WM_GETDLGCODE, wParam, lParam);
}

LRESULT keyDownNormal(ExtButtonData* d, WPARAM key, LPARAM lParam)
{
    if ((key == VK_SPACE || key == VK_ADD) && !dropped(d)) {
        postDropDown(d);
        return 0;
    }
    return combo(d, WM_KEYDOWN, key, lParam);
}

LRESULT keyDownCell(ExtButtonData* d, WPARAM key, LPARAM lParam)
{
    const bool open = dropped(d);
    switch (key) {
    case VK_BACK:
    case VK_DELETE:
        if (!open)
            combo(d, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        return combo(d, WM_KEYDOWN, key, lParam);
    case VK_SPACE:
    case VK_ADD:
    case VK_F4:
        if (open)
            return combo(d, WM_KEYDOWN, key, lParam);
        postDropDown(d);
        return 0;
    default: break;
    }
    // The open list keeps the cell keys but its own Up and Down.
    if (ctlCellMoveKey(d->window, key, !open) && (!open || (key != VK_UP && key != VK_DOWN)))
        return 0;
    return combo(d, WM_KEYDOWN, key, lParam);
}

LRESULT onChar(ExtButtonData* d, WPARAM ch, LPARAM lParam)
{
    switch (ch) {
    case VK_RETURN: {
        const bool wasClosed = !dropped(d);
        const LRESULT r = combo(d, WM_CHAR, ch, lParam);
        if (d->cellMode && wasClosed)
            ctlPostNextDlgCtl(d->window, 0);
        return r;
    }
    case '+': stepSelection(d, 1); return 0;
    case '-': stepSelection(d, -1); return 0;
    default: return ctlExtButtonLetterSearch(d, ch, lParam);
    }
}

// The first item whose item data equals data; -1 when none.
int findData(ExtButtonData* d, LPARAM data)
{
    const LRESULT count = combo(d, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i)
        if (combo(d, CB_GETITEMDATA, i, 0) == data)
            return i;
    return -1;
}

LRESULT textByData(ExtButtonData* d, WPARAM data, LPARAM buffer)
{
    char* target = reinterpret_cast<char*>(buffer);
    const int index = findData(d, static_cast<LPARAM>(data));
    if (index < 0) {
        if (target)
            target[0] = 0;
        return -1;
    }
    if (target == nullptr)
        return combo(d, CB_GETLBTEXTLEN, index, 0);
    const LRESULT n = combo(d, CB_GETLBTEXT, index, buffer);
    if (n < 0) {
        target[0] = 0;
        return -1;
    }
    int length = 0;
    extColumnText(target, 0, &length);
    target[length] = 0;
    return length;
}

// The creation styles of every zivcExtButton.
constexpr DWORD kForcedStyle =
    WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBS_HASSTRINGS | CBS_OWNERDRAWFIXED | CBS_DROPDOWNLIST;

void rewriteCreateStyles(LPARAM lParam)
{
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    if (cs == nullptr)
        return;
    cs->style = (cs->style & ~DWORD{3}) | kForcedStyle;
    cs->dwExStyle |= WS_EX_CLIENTEDGE;
}

void setStyleAgain(HWND window)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>((style & ~DWORD{3}) | kForcedStyle));
}

LRESULT onNcCreate(HWND window, WPARAM wParam, LPARAM lParam)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExA(nullptr, "combobox", &wc))
        return DefWindowProcA(window, WM_NCCREATE, wParam, lParam);
    auto* d = new (std::nothrow) ExtButtonData;
    if (d == nullptr)
        return DefWindowProcA(window, WM_NCCREATE, wParam, lParam);
    d->window = window;
    d->comboProc = wc.lpfnWndProc;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(d));
    CParentSubclassRegistry::Instance().Add(window, ctlExtButtonParentHook);
    rewriteCreateStyles(lParam);
    const LRESULT r = combo(d, WM_NCCREATE, wParam, lParam);
    setStyleAgain(window);
    return r;
}

LRESULT onNcDestroy(ExtButtonData* d, WPARAM wParam, LPARAM lParam)
{
    HWND window = d->window;
    CParentSubclassRegistry::Instance().Remove(window);
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    // The combo box frees its own state (and its list window) here.
    const LRESULT r = combo(d, WM_NCDESTROY, wParam, lParam);
    delete d;
    return r;
}

} // namespace

void ctlPostNextDlgCtl(HWND control, int previous)
{
    PostMessageA(GetParent(control), WM_NEXTDLGCTL, previous ? 1 : 0, 0);
}

bool ctlCellMoveKey(HWND control, WPARAM key, bool act)
{
    int previous = 0;
    switch (key) {
    case VK_TAB: previous = keyDown(VK_SHIFT) ? 1 : 0; break;
    case VK_PRIOR: previous = 1; break;
    case VK_NEXT: break;
    case VK_HOME:
    case VK_LEFT:
    case VK_END:
    case VK_RIGHT:
        if (keyDown(VK_MENU))
            return false;
        previous = key == VK_HOME || key == VK_LEFT ? 1 : 0;
        break;
    case VK_UP:
    case VK_DOWN:
        if (act)
            PostMessageA(GetParent(control), WM_NEXTDLGCTL, 0,
                         MAKELPARAM(0, static_cast<WORD>(key)));
        return true;
    default: return false;
    }
    if (act)
        ctlPostNextDlgCtl(control, previous);
    return true;
}

int ctlRegisterExtButton(HINSTANCE instance, int flag)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    const bool present = GetClassInfoExA(instance, kZivcExtButton, &wc) != FALSE;
    if (flag == 0)
        return present && UnregisterClassA(kZivcExtButton, instance) ? 1 : 0;
    if (present)
        return 1;
    wc = {};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExA(nullptr, "combobox", &wc))
        return 0;
    wc.cbSize = sizeof wc;
    wc.style &= ~UINT{CS_GLOBALCLASS};
    wc.lpfnWndProc = zivcExtButtonWndProc;
    wc.hInstance = instance;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = kZivcExtButton;
    return RegisterClassExA(&wc) != 0 ? 1 : 0;
}

LRESULT CALLBACK zivcExtButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        return onNcCreate(window, wParam, lParam);
    ExtButtonData* d = dataOf(window);
    if (d == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);

    switch (message) {
    case CB_ADDSTRING:
    case CB_DELETESTRING:
    case CB_INSERTSTRING:
    case CB_RESETCONTENT:
        d->layoutStale = 1;
        d->letters.clear();
        break;
    case CB_GETCOUNT:
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
    case CB_GETITEMDATA:
    case CB_SETITEMDATA:
    case WM_DESTROY:
    case WM_NCDESTROY: break;
    default:
        if (d->layoutStale)
            computeLayout(d);
    }

    switch (message) {
    case WM_CREATE: {
        rewriteCreateStyles(lParam);
        const LRESULT r = combo(d, message, wParam, lParam);
        setStyleAgain(window);
        return r;
    }
    case WM_NCDESTROY: return onNcDestroy(d, wParam, lParam);
    case WM_DRAWITEM: return drawItem(d, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), false);
    case WM_MEASUREITEM: return measureItem(d, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_GETDLGCODE: return dialogCode(d, wParam, lParam);
    case WM_KEYDOWN:
        if (d->letters.empty())
            buildLetters(d);
        return d->cellMode ? keyDownCell(d, wParam, lParam) : keyDownNormal(d, wParam, lParam);
    case WM_CHAR: return onChar(d, wParam, lParam);
    case XBM_SETDISPLAYCOLUMN:
        if (static_cast<int32_t>(wParam) != d->displayColumn) {
            d->displayColumn = static_cast<int32_t>(wParam);
            InvalidateRect(window, nullptr, TRUE);
        }
        return combo(d, message, wParam, lParam);
    case XBM_SETITEMHEIGHT: {
        const int32_t cell = wParam != 0 ? 1 : 0;
        if (cell != d->cellMode || static_cast<int32_t>(lParam) != d->itemHeight) {
            d->cellMode = cell;
            d->itemHeight = static_cast<int32_t>(lParam);
            InvalidateRect(window, nullptr, TRUE);
        }
        return combo(d, message, wParam, lParam);
    }
    case XBM_ADDITEM: {
        const LRESULT index = SendMessageA(window, CB_ADDSTRING, 0, lParam);
        if (index >= 0)
            combo(d, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(wParam));
        return index;
    }
    case XBM_SELECTBYDATA: {
        const int index = findData(d, lParam);
        combo(d, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        return index;
    }
    case XBM_GETSELDATA: {
        const LRESULT index = combo(d, CB_GETCURSEL, 0, 0);
        return index < 0 ? -1 : combo(d, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    }
    case XBM_GETTEXTBYDATA: return textByData(d, wParam, lParam);
    default: return combo(d, message, wParam, lParam);
    }
}
