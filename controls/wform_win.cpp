// The grid form zivcWForm and its row windows zivcWFormEntry: construction
// from the layout, sizing, the WFM_* messages with rows, scrolling and
// marking, the editing cycle of the cell controls, keyboard navigation and
// painting. See wform.h; the arithmetic lives in wformrules.h.
#include "controls/wform.h"

#include "base/window/wnd_win.h"
#include "controls/ctldraw.h"
#include "controls/extbutton.h"
#include "controls/toolkit.h"
#include "controls/wformrules.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kFocusColour = RGB(0x00, 0xFF, 0xFF); // COLORREF 0xFFFF00
constexpr int kCommandSelEndOk = 9;                      // CBN_SELENDOK

// One cell definition with what the grid computes for it.
struct WFormCell : WFormCellDef {
    int col = -1; // resolved 0-based column, -1 outside the layout
    uint32_t cellStyle = 0;
    std::string defaultText;
    RECT rect = {0, 0, -1, -1};
    HWND control = nullptr;
};

// What a row window holds.
struct WFormRowData {
    int state = 0;
    int marked = 0;
    int32_t value = 0;
    std::string text; // the row's own text
    std::vector<std::string> texts;
    std::vector<int32_t> values;
};

struct WFormState {
    HINSTANCE instance = nullptr;
    uint32_t editsStarted = 0; // WFM_STARTEDIT calls, to see whether a dialog chose a cell
    HWND parent = nullptr;
    HWND grid = nullptr;
    UINT id = 0;
    HWND editing = nullptr;
    int curRowWnd = 1;
    int curCell = -1;
    WFormLayoutDef shape;
    std::vector<int> colLeft, colWidth;
    std::vector<WFormCell> cells;
    HBRUSH focusBrush = nullptr;
    HFONT fonts[3] = {}; // text, second, fixed
    bool owned[3] = {};
    int pageRows = 0;
    int redraw = 1;
    bool rowsCreated = false;
    std::vector<HWND> rows; // row window n at n - 1
    bool hShown = false;
    WFormHScroll h;
    int count = 0, top = 0, current = 0, work = 0;
    int scrollMode = 2;
    int loadFirst = 0, loadLast = 0;
    int clientW = 0, clientH = 0, firstW = -1, firstH = -1;
    int markEnabled = 0;
    int markFirst = -1, markLast = -1;
    int inMove = 0, inUpdate = 0, inNotify = 0;
    int wheelLines = -1;
};

int g_sizeNesting = 0;

WFormState* formOf(HWND grid)
{
    return reinterpret_cast<WFormState*>(GetWindowLongPtrA(grid, 0));
}

// Row windows keep the grid's state in word 0 and their row in word 1.
WFormState* formOfRow(HWND row)
{
    return reinterpret_cast<WFormState*>(GetWindowLongPtrA(row, 0));
}

WFormRowData* rowOf(HWND row)
{
    return row ? reinterpret_cast<WFormRowData*>(GetWindowLongPtrA(row, sizeof(LONG_PTR)))
               : nullptr;
}

HWND rowWindow(WFormState* f, int n)
{
    return n >= 1 && n <= static_cast<int>(f->rows.size()) ? f->rows[n - 1] : nullptr;
}

int cellIndex(WFormState* f, int id)
{
    for (size_t i = 0; i < f->cells.size(); ++i)
        if (f->cells[i].id == id)
            return static_cast<int>(i);
    return -1;
}

std::vector<uint32_t> cellStyles(WFormState* f)
{
    std::vector<uint32_t> s;
    for (const WFormCell& c : f->cells)
        s.push_back(c.cellStyle);
    return s;
}

int firstTabCell(WFormState* f)
{
    return ctlWFormNextCell(cellStyles(f), WFS_TABSTOP, -1, 1);
}

std::string windowTextOf(HWND window)
{
    char buffer[kWFormTextSize];
    int n = GetWindowTextA(window, buffer, sizeof buffer);
    return std::string(buffer, static_cast<size_t>(std::max(0, n)));
}

void resetRow(WFormState* f, WFormRowData* r)
{
    r->state = 0;
    r->value = 0;
    r->texts.assign(f->cells.size(), std::string());
    r->values.assign(f->cells.size(), 0);
    for (size_t i = 0; i < f->cells.size(); ++i)
        r->texts[i] = f->cells[i].kind == WFK_MASK ? f->cells[i].defaultText : f->cells[i].text;
}

RECT headerRect(WFormState* f, HWND row)
{
    RECT r;
    GetClientRect(row, &r);
    r.right = f->shape.headerWidth;
    return r;
}

void repaintHeader(WFormState* f, HWND row)
{
    if (row && f->shape.headerWidth > 0) {
        RECT r = headerRect(f, row);
        InvalidateRect(row, &r, FALSE);
    }
}

void repaintCell(WFormState* f, HWND row, int cell)
{
    if (row && cell >= 0) {
        RECT r = f->cells[cell].rect;
        r.right += 1;
        r.bottom += 1;
        InvalidateRect(row, &r, FALSE);
    }
}

// --- Notifications ------------------------------------------------------------

int ctlWFormEndEdit(WFormState* f);
int ctlWFormResumeEdit(WFormState* f);

LRESULT ctlWFormNotify(WFormState* f, int code, bool send)
{
    WPARAM wp = MAKEWPARAM(f->id & 0xFFFF, code);
    if (!send)
        return PostMessageA(f->parent, WM_COMMAND, wp, reinterpret_cast<LPARAM>(f->grid));
    int edited = ctlWFormEndEdit(f);
    ++f->inNotify;
    LRESULT answer = SendMessageA(f->parent, WM_COMMAND, wp, reinterpret_cast<LPARAM>(f->grid));
    --f->inNotify;
    if (edited)
        ctlWFormResumeEdit(f);
    return answer;
}

// --- Marks ----------------------------------------------------------------------

void ctlWFormInvertMark(WFormState* f, HWND row)
{
    if (f->shape.headerWidth <= 0 || !IsWindowVisible(row))
        return;
    HDC dc = GetDC(row);
    RECT r = headerRect(f, row);
    InvertRect(dc, &r);
    ReleaseDC(row, dc);
}

void setMark(WFormState* f, HWND row, int flag)
{
    WFormRowData* r = rowOf(row);
    if (r && r->marked != flag) {
        r->marked = flag;
        ctlWFormInvertMark(f, row);
    }
}

void unmarkAll(WFormState* f)
{
    for (HWND row : f->rows)
        setMark(f, row, 0);
}

// First and last marked row window; -1 both when none.
void ctlWFormMarkRange(WFormState* f, int* first, int* last)
{
    *first = *last = -1;
    for (size_t i = 0; i < f->rows.size(); ++i)
        if (rowOf(f->rows[i])->marked) {
            if (*first < 0)
                *first = static_cast<int>(i) + 1;
            *last = static_cast<int>(i) + 1;
        }
}

// Marks row window n and closes the range between the first and last mark.
void ctlWFormMarkRow(WFormState* f, int n)
{
    setMark(f, rowWindow(f, n), 1);
    int first, last;
    ctlWFormMarkRange(f, &first, &last);
    for (int i = first; i >= 1 && i <= last; ++i)
        setMark(f, rowWindow(f, i), 1);
}

void ctlWFormMarkMenu(WFormState* f, POINT screen)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, kWFormDeleteCommand, "Daten löschen");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, 0, "Abbruch");
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, f->grid, nullptr);
    DestroyMenu(menu);
    ctlWFormMarkRange(f, &f->markFirst, &f->markLast);
    unmarkAll(f);
}

// The right button released at x: the menu on the row headers (or the
// corner above them), elsewhere the marks go.
void rightButtonUp(WFormState* f, LPARAM lParam)
{
    if (!f->markEnabled)
        return;
    if (static_cast<short>(LOWORD(lParam)) < f->shape.headerWidth) {
        POINT p;
        GetCursorPos(&p);
        ctlWFormMarkMenu(f, p);
    } else {
        unmarkAll(f);
    }
}

// --- Editing --------------------------------------------------------------------

void parkControl(HWND control)
{
    ShowWindow(control, SW_HIDE);
    SetWindowPos(control, nullptr, -10, -10, 8, 8, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The open list of a drop-down cell: its items up to a dozen, at least one.
int dropDownListHeight(HWND control)
{
    constexpr LRESULT kVisibleItems = 12;
    const LRESULT count = SendMessageA(control, CB_GETCOUNT, 0, 0);
    const LRESULT item = SendMessageA(control, CB_GETITEMHEIGHT, 0, 0);
    const LRESULT shown = std::clamp<LRESULT>(count, 1, kVisibleItems);
    return static_cast<int>(shown * std::max<LRESULT>(item, 1)) + 2 * GetSystemMetrics(SM_CYBORDER);
}

std::string firstColumn(HWND control, int32_t data)
{
    LRESULT n = SendMessageA(control, XBM_GETTEXTBYDATA, static_cast<WPARAM>(data), 0);
    if (n < 0)
        return {};
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(control, XBM_GETTEXTBYDATA, static_cast<WPARAM>(data),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text.substr(0, text.find('\t'));
}

void markEdited(WFormState* f)
{
    HWND row = rowWindow(f, f->curRowWnd);
    if (WFormRowData* r = rowOf(row)) {
        r->state = 2;
        repaintHeader(f, row);
    }
}

// Takes the selection of the editing drop-down list into the current cell:
// its data as the value, its first column as the text; with mark set a
// change marks the row edited. Whether the value changed.
bool ctlWFormCommitDropDown(WFormState* f, bool mark)
{
    if (!f->editing || f->curCell < 0)
        return false;
    WFormCell& c = f->cells[f->curCell];
    WFormRowData* r = rowOf(rowWindow(f, f->curRowWnd));
    // A list showing no choice (the cell's value matches no item) was only
    // passed through: the cell keeps its value and the row stays unedited.
    if (r == nullptr || SendMessageA(c.control, CB_GETCURSEL, 0, 0) < 0)
        return false;
    int32_t v = static_cast<int32_t>(SendMessageA(c.control, XBM_GETSELDATA, 0, 0));
    if (v == r->values[f->curCell])
        return false;
    r->values[f->curCell] = v;
    r->texts[f->curCell] = firstColumn(c.control, v);
    if (mark)
        markEdited(f);
    return true;
}

// Takes the editing control's content into the current row; whether it
// changed.
bool commitEdit(WFormState* f)
{
    WFormCell& c = f->cells[f->curCell];
    HWND row = rowWindow(f, f->curRowWnd);
    WFormRowData* r = rowOf(row);
    if (r == nullptr)
        return false;
    bool changed = false;
    switch (c.kind) {
    case WFK_CHECK: {
        int32_t v = static_cast<int32_t>(SendMessageA(c.control, BTM_GETCHECK, 0, 0));
        changed = v != r->values[f->curCell];
        r->values[f->curCell] = v;
        break;
    }
    case WFK_DROPDOWN: changed = ctlWFormCommitDropDown(f, false); break;
    default: {
        std::string text = windowTextOf(c.control);
        changed = text != r->texts[f->curCell];
        r->texts[f->curCell] = text;
        SetWindowTextA(c.control, "");
        if (c.kind == WFK_EDIT || c.kind == WFK_INT || c.kind == WFK_REAL || c.kind == WFK_MASK)
            SendMessageA(f->parent, WM_COMMAND, MAKEWPARAM(c.id, EN_KILLFOCUS),
                         reinterpret_cast<LPARAM>(c.control));
        break;
    }
    }
    repaintCell(f, row, f->curCell);
    return changed;
}

// Scrolls horizontally so that a cell or a scroll code shows; 1 scrolled.
int ctlWFormHScroll(WFormState* f, int code, int cell);

int ctlWFormSetCurrentCell(WFormState* f, int rowWnd, int cell, LPARAM click)
{
    if (rowWnd == f->curRowWnd && cell == f->curCell && f->editing) {
        if (click) {
            const RECT& r = f->cells[cell].rect;
            PostMessageA(f->editing, WM_LBUTTONDOWN, MK_LBUTTON,
                         MAKELPARAM(LOWORD(click) - r.left, HIWORD(click) - r.top));
        }
        return 0;
    }
    ++f->inMove;
    if (f->editing) {
        HWND control = f->editing;
        bool changed = commitEdit(f);
        HWND focus = GetFocus();
        if (focus == control)
            SendMessageA(f->parent, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(f->grid), TRUE);
        else if (focus)
            PostMessageA(focus, WM_SETFOCUS, reinterpret_cast<WPARAM>(f->grid), 0);
        parkControl(control);
        f->editing = nullptr;
        if (changed)
            markEdited(f);
    }
    if (rowWnd > 0 && rowWnd != f->curRowWnd && rowWindow(f, rowWnd)) {
        int old = f->curRowWnd;
        f->curRowWnd = rowWnd;
        if (f->redraw && f->shape.headerWidth > 1) {
            for (WFormCell& c : f->cells)
                if (c.control)
                    SetParent(c.control, rowWindow(f, rowWnd));
            repaintHeader(f, rowWindow(f, rowWnd));
            repaintHeader(f, rowWindow(f, old));
        }
    }
    if (cell >= 0 && cell < static_cast<int>(f->cells.size()) && cell != f->curCell &&
        (f->cells[cell].kind == WFK_STATIC || !(f->cells[cell].cellStyle & WFS_TABSTOP))) {
        std::vector<uint32_t> styles = cellStyles(f);
        int found = ctlWFormNextCell(styles, WFS_TABSTOP, cell, 1);
        if (found < 0)
            found = ctlWFormNextCell(styles, WFS_TABSTOP, cell, -1);
        cell = found >= 0 ? found : f->curCell;
        click = 0;
    }
    HWND row = rowWindow(f, f->curRowWnd);
    if (cell >= 0 && cell < static_cast<int>(f->cells.size()) && row && f->cells[cell].control &&
        f->cells[cell].col >= 0) {
        WFormCell& c = f->cells[cell];
        WFormRowData* r = rowOf(row);
        f->curCell = cell;
        ctlWFormHScroll(f, -1, cell);
        f->editing = c.control;
        SetParent(c.control, row);
        // A combo box takes the height it is given as its closed field and
        // its open list together: a drop-down cell gets the list's room
        // below the cell, or its list opens with no height at all.
        const int listHeight = c.kind == WFK_DROPDOWN ? dropDownListHeight(c.control) : 0;
        SetWindowPos(c.control, HWND_TOP, c.rect.left, c.rect.top, c.rect.right - c.rect.left + 1,
                     c.rect.bottom - c.rect.top + 1 + listHeight, SWP_NOACTIVATE);
        if (c.kind == WFK_CHECK)
            SendMessageA(c.control, BTM_SETCHECK, r->values[cell], 0);
        else if (c.kind == WFK_DROPDOWN)
            SendMessageA(c.control, XBM_SELECTBYDATA, 0, r->values[cell]);
        else
            SetWindowTextA(c.control, r->texts[cell].c_str());
        ShowWindow(c.control, SW_SHOW);
        if (click)
            SendMessageA(c.control, WM_LBUTTONDOWN, MK_LBUTTON,
                         MAKELPARAM(LOWORD(click) - c.rect.left, HIWORD(click) - c.rect.top));
        else
            SendMessageA(f->parent, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(c.control), TRUE);
    }
    for (WFormCell& c : f->cells)
        if (c.control && c.control != f->editing && IsWindowVisible(c.control))
            ShowWindow(c.control, SW_HIDE);
    --f->inMove;
    return 1;
}

int ctlWFormEndEdit(WFormState* f)
{
    if (!f->editing)
        return 0;
    ctlWFormSetCurrentCell(f, -1, -1, 0);
    return 1;
}

int ctlWFormResumeEdit(WFormState* f)
{
    if (f->editing)
        return 0;
    ctlWFormSetCurrentCell(f, f->curRowWnd, f->curCell, 0);
    return f->editing ? 1 : 0;
}

// --- Rows and scrolling ---------------------------------------------------------

WFormRows rowsOf(WFormState* f)
{
    return WFormRows{f->count, f->pageRows, f->top, f->current};
}

void swapRows(WFormState* f, int a, int b)
{
    WFormRowData* ra = rowOf(rowWindow(f, a));
    WFormRowData* rb = rowOf(rowWindow(f, b));
    if (!ra || !rb)
        return;
    std::swap(ra->texts, rb->texts);
    std::swap(ra->values, rb->values);
    std::swap(ra->value, rb->value);
    InvalidateRect(rowWindow(f, a), nullptr, FALSE);
    InvalidateRect(rowWindow(f, b), nullptr, FALSE);
}

int ctlWFormScrollTo(WFormState* f, int top, int current)
{
    if (!ctlWFormScrollAllowed(rowsOf(f), top, current))
        return 0;
    int edited = ctlWFormEndEdit(f);
    if (current != f->current && !f->inNotify)
        ctlWFormNotify(f, WFN_ROWLEAVE, true);
    int shift = f->top - top;
    f->top = top;
    f->current = current;
    f->work = current;
    if (f->redraw)
        SetScrollPos(f->grid, SB_VERT, current, TRUE);
    int old = f->curRowWnd;
    int now = current - top + 1;
    if (now != old && rowWindow(f, now)) {
        f->curRowWnd = now;
        for (WFormCell& c : f->cells)
            if (c.control)
                SetParent(c.control, rowWindow(f, now));
        repaintHeader(f, rowWindow(f, old));
        repaintHeader(f, rowWindow(f, now));
    }
    f->loadFirst = top;
    f->loadLast = top + f->pageRows - 1;
    if (!f->inNotify) {
        if (shift == 0) {
            ctlWFormNotify(f, WFN_CURROWCHANGED, false);
        } else if (f->scrollMode == 2) {
            ctlWFormNotify(f, WFN_SCROLLED, true);
        } else if (f->scrollMode == 0) {
            ctlWFormNotify(f, WFN_PAGEMOVED, true);
        } else {
            std::vector<std::pair<int, int>> swaps;
            ctlWFormShiftPlan(shift, f->pageRows, top, &swaps, &f->loadFirst, &f->loadLast);
            for (auto [a, b] : swaps)
                swapRows(f, a, b);
            for (int r = f->loadFirst; r <= f->loadLast && r < f->count; ++r) {
                f->work = r;
                ctlWFormNotify(f, WFN_LOADROW, true);
            }
            f->work = f->current;
        }
    }
    if (edited)
        ctlWFormResumeEdit(f);
    return 1;
}

void ctlWFormMoveTo(WFormState* f, int wantTop, int wantCurrent)
{
    int top, current;
    if (ctlWFormMoveTarget(rowsOf(f), wantTop, wantCurrent, &top, &current))
        ctlWFormScrollTo(f, top, current);
}

int ctlWFormVScroll(WFormState* f, int code, int thumb)
{
    int old = f->current, top, current;
    if (ctlWFormVScrollTarget(rowsOf(f), code, thumb, &top, &current))
        ctlWFormMoveTo(f, top, current);
    return f->current - old;
}

int ctlWFormWheel(WFormState* f, WPARAM wParam)
{
    if (f->wheelLines < 0) {
        UINT lines = 3;
        SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        f->wheelLines = static_cast<int>(lines);
    }
    if (GET_KEYSTATE_WPARAM(wParam) & (MK_SHIFT | MK_CONTROL))
        return 0;
    int n = -(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA) * f->wheelLines;
    int old = f->current, top, current;
    if (ctlWFormWheelTarget(rowsOf(f), n, &top, &current))
        ctlWFormMoveTo(f, top, current);
    return f->current - old;
}

// Recomputes the cell rectangles of the layout (shared by all rows).
void ctlWFormLayoutCells(WFormState* f)
{
    int previous = -1;
    int count = static_cast<int>(f->shape.columns.size());
    for (WFormCell& c : f->cells) {
        int col = c.column == 0 ? previous + 1 : c.column - 1;
        previous = col;
        c.rect = RECT{0, 0, -1, -1};
        c.col = col >= 0 && col < count ? col : -1;
        if (c.col < 0)
            continue;
        WFormRect r = ctlWFormCellRect(c, f->colLeft[col], f->colWidth[col], f->shape.rowHeight);
        if (f->hShown && col >= f->h.firstScroll) {
            if (col < f->h.first) {
                r.top = -3;
                r.bottom = -2;
            } else {
                int dx = f->h.areaX - f->h.firstX;
                r.left += dx;
                r.right += dx;
            }
        }
        c.rect = RECT{r.left, r.top, r.right, r.bottom};
    }
}

// The x of a column's left edge on screen (scrolled columns shifted).
int columnX(WFormState* f, int col)
{
    if (f->hShown && col >= f->h.firstScroll)
        return f->colLeft[col] + f->h.areaX - f->h.firstX;
    return f->colLeft[col];
}

bool columnVisible(WFormState* f, int col)
{
    return !f->hShown || col < f->h.firstScroll || col >= f->h.first;
}

int ctlWFormHScroll(WFormState* f, int code, int cell)
{
    static int inside = 0;
    if (!f->hShown || inside)
        return 0;
    const int fs = f->h.firstScroll, endCol = f->h.end - 1;
    int first = f->h.first;
    if (code >= 0) {
        switch (code) {
        case SB_LINELEFT: first = std::max(fs, first - 1); break;
        case SB_LINERIGHT: first = std::min(endCol, first + 1); break;
        case SB_PAGELEFT: first = std::max(fs, first - 3); break;
        case SB_PAGERIGHT: first = std::min(endCol, first + 3); break;
        case SB_LEFT: first = fs; break;
        case SB_RIGHT: first = endCol; break;
        default: return 0;
        }
    } else {
        int col = f->cells[cell].col;
        if (col < 0)
            return 0;
        int area = f->clientW - f->h.areaX;
        if (col < fs)
            first = fs;
        else if (col > endCol)
            first = endCol;
        else if (col < f->h.first)
            first = col;
        else if (col > f->h.last) {
            int sum = 0;
            first = col;
            for (int c = col; c >= fs; --c) {
                sum += f->colWidth[c];
                if (sum > area)
                    break;
                first = c;
            }
        }
    }
    if (first == f->h.first)
        return 0;
    ++inside;
    f->h.first = first;
    f->h.firstX = f->colLeft[first];
    f->h.last = ctlWFormLastVisible(f->colWidth, first, f->clientW - f->h.areaX);
    int edited = code >= 0 ? ctlWFormEndEdit(f) : 0;
    SetScrollPos(f->grid, SB_HORZ, first, TRUE);
    RECT band = {f->h.areaX, 0, f->clientW, f->shape.headerHeight};
    InvalidateRect(f->grid, &band, TRUE);
    ctlWFormLayoutCells(f);
    for (HWND row : f->rows) {
        RECT r;
        GetClientRect(row, &r);
        r.left = f->h.areaX;
        InvalidateRect(row, &r, FALSE);
    }
    if (edited && f->curCell >= 0) {
        int col = f->cells[f->curCell].col;
        if (col < fs || (col >= f->h.first && col <= f->h.last))
            ctlWFormResumeEdit(f);
    }
    --inside;
    return 1;
}

// --- Keyboard -----------------------------------------------------------------

void moveAmongCells(WFormState* f, uint32_t bits, int backwards, bool enter)
{
    std::vector<uint32_t> styles = cellStyles(f);
    int n = static_cast<int>(styles.size());
    int cell = -1;
    if (backwards) {
        cell = ctlWFormNextCell(styles, bits, f->curCell, -1);
        if (cell < 0 && f->current > 0) {
            cell = ctlWFormNextCell(styles, bits, n, -1);
            ctlWFormVScroll(f, SB_LINEUP, 0);
        }
    } else {
        cell = ctlWFormNextCell(styles, bits, f->curCell, 1);
        if (cell < 0) {
            if (f->current == f->count - 1) {
                ctlWFormNotify(f, WFN_ROWLEAVE, true);
                if (f->current == f->count - 1)
                    ctlWFormNotify(f, WFN_APPENDROW, true);
            }
            if (f->current < f->count - 1) {
                cell = ctlWFormNextCell(styles, bits, -1, 1);
                if (ctlWFormVScroll(f, SB_LINEDOWN, 0) != 0 && enter) {
                    const uint32_t started = f->editsStarted;
                    ctlWFormNotify(f, WFN_ENTERNEXTROW, true);
                    // The dialog may start the new row in a cell of its own
                    // choosing (the entries dialog continues in "Wk").
                    if (f->editing && f->editsStarted != started)
                        return;
                }
            }
        }
    }
    if (cell >= 0 && (cell != f->curCell || !f->editing))
        ctlWFormSetCurrentCell(f, f->curRowWnd, cell, 0);
}

void ctlWFormKeyNavigate(WFormState* f, int backwards, int key)
{
    switch (key) {
    case VK_PRIOR: ctlWFormVScroll(f, SB_PAGEUP, 0); break;
    case VK_NEXT: ctlWFormVScroll(f, SB_PAGEDOWN, 0); break;
    case VK_HOME: ctlWFormVScroll(f, SB_TOP, 0); break;
    case VK_END: ctlWFormVScroll(f, SB_BOTTOM, 0); break;
    case VK_UP: ctlWFormVScroll(f, SB_LINEUP, 0); break;
    case VK_DOWN: ctlWFormVScroll(f, SB_LINEDOWN, 0); break;
    case VK_TAB:
        ctlWFormEndEdit(f);
        ctlWFormNotify(f, WFN_ROWLEAVE, true);
        ++f->inMove;
        SendMessageA(f->parent, WM_NEXTDLGCTL, backwards ? 1 : 0, 0);
        --f->inMove;
        break;
    case VK_RETURN: moveAmongCells(f, WFS_GROUP, backwards, true); break;
    default: moveAmongCells(f, WFS_TABSTOP, backwards, false); break;
    }
}

// --- Painting -------------------------------------------------------------------

void ctlWFormPaintHeader(WFormState* f, HDC dc)
{
    RECT band = {0, 0, f->clientW, f->shape.headerHeight};
    FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
    if (f->shape.headerWidth > 0) {
        RECT corner = {0, 0, f->shape.headerWidth, f->shape.headerHeight};
        ctlDrawHeaderCell(dc, &corner, "", 1, 0, 0);
    }
    HGDIOBJ old = SelectObject(dc, f->fonts[0]);
    for (size_t c = 0; c < f->shape.columns.size(); ++c) {
        int col = static_cast<int>(c);
        if (!columnVisible(f, col))
            continue;
        int x = columnX(f, col);
        RECT r = {x + 1, 0, x + f->colWidth[c] + 1, f->shape.headerHeight};
        ctlDrawHeaderCell(dc, &r, f->shape.columns[c].text.c_str(), 1, 0,
                          f->shape.columns[c].flag == 1);
    }
    SelectObject(dc, old);
}

void ctlWFormPaintRow(WFormState* f, HWND window, HDC dc)
{
    WFormRowData* row = rowOf(window);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (f->shape.lines > 0) {
        COLORREF colour = f->shape.lines == 2   ? RGB(255, 255, 255)
                          : f->shape.lines == 3 ? RGB(0, 0, 0)
                                                : GetSysColor(COLOR_BTNFACE);
        for (size_t c = 0; c < f->colLeft.size(); ++c) {
            int col = static_cast<int>(c);
            if (!columnVisible(f, col))
                continue;
            int x = columnX(f, col) + f->colWidth[c];
            ctlDrawLine(dc, x, 0, x, client.bottom, colour);
        }
    }
    SetBkMode(dc, TRANSPARENT);
    if (f->shape.headerWidth > 0) {
        RECT h = headerRect(f, window);
        int glyph = CTL_GLYPH_NONE;
        if (window == rowWindow(f, f->curRowWnd))
            glyph = row->state == 1   ? CTL_GLYPH_RIGHT
                    : row->state == 2 ? CTL_GLYPH_EDITED
                                      : CTL_GLYPH_EMPTY;
        ctlDrawBevelButton(dc, &h, glyph, 1, 0);
        if (row->marked)
            InvertRect(dc, &h);
    }
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    HFONT font = f->fonts[0];
    for (size_t i = 0; i < f->cells.size(); ++i) {
        const WFormCell& c = f->cells[i];
        if (c.col < 0 || c.rect.bottom < 0)
            continue;
        RECT r = c.rect;
        if (c.kind == WFK_BUTTON || c.kind == WFK_STATIC)
            FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        else if (c.kind != WFK_TEXTBUTTON)
            FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        switch (c.kind) {
        case WFK_BUTTON:
        case WFK_EDIT:
        case WFK_DROPDOWN:
        case WFK_INT:
        case WFK_REAL:
        case WFK_TEXTBUTTON: font = f->fonts[1]; break;
        case WFK_MASK: font = f->fonts[2]; break;
        case WFK_CHECK: break;
        default: font = f->fonts[0]; break;
        }
        HGDIOBJ oldFont = SelectObject(dc, font);
        const std::string& text = row->texts[i];
        if (c.kind == WFK_CHECK) {
            HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
            ctlDrawCheckMark(dc, &r, row->values[i]);
            SelectObject(dc, oldPen);
        } else if (c.kind == WFK_DROPDOWN) {
            int bw = GetSystemMetrics(SM_CXVSCROLL) + 1;
            RECT button = r;
            button.left = std::max(r.left, r.right - bw);
            ctlDrawBevelButton(dc, &button, CTL_GLYPH_DOWN, 1, 0);
            RECT t = r;
            t.left += 2;
            t.right = button.left;
            DrawTextA(dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        } else if (c.kind == WFK_TEXTBUTTON) {
            ctlDrawDropButton(window, dc, &r, 0, 1, text.c_str(), -1);
        } else {
            std::string shown = text;
            if (c.kind == WFK_STATIC && shown.empty() && row->values[i] > 0)
                shown = std::to_string(row->values[i]);
            UINT align = (c.cellStyle & 2) ? DT_RIGHT : (c.cellStyle & 1) ? DT_CENTER : DT_LEFT;
            RECT t = r;
            RECT measure = t;
            DrawTextA(dc, shown.c_str(), -1, &measure, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
            int h = static_cast<int>(measure.bottom - measure.top);
            t.top += std::max(0, static_cast<int>(r.bottom - r.top + 1 - h) / 2);
            DrawTextA(dc, shown.c_str(), -1, &t, DT_WORDBREAK | DT_NOPREFIX | align);
        }
        SelectObject(dc, oldFont);
    }
}

// --- Construction and sizing -----------------------------------------------------

void chooseFonts(WFormState* f)
{
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageA(f->parent, WM_GETFONT, 0, 0));
    if (dialogFont == nullptr || wndIsSystemFont(dialogFont)) {
        f->fonts[0] = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
        f->fonts[1] = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
        f->fonts[2] = static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT));
        return;
    }
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    HFONT ansiVar = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    HFONT ansiFixed = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    if (version.dwMajorVersion > 5 && version.dwMinorVersion != 0) {
        f->fonts[0] = f->fonts[1] = dialogFont;
        f->fonts[2] = wndDeriveFont(dialogFont, ansiFixed, 0, "Courier New");
        f->owned[2] = true;
    } else {
        f->fonts[0] = wndDeriveFont(dialogFont, ansiVar, 0, nullptr);
        f->fonts[1] = wndDeriveFont(dialogFont, ansiVar, 0, nullptr);
        f->fonts[2] = wndDeriveFont(dialogFont, ansiFixed, 0, nullptr);
        f->owned[0] = f->owned[1] = f->owned[2] = true;
    }
}

int ctlWFormBuild(WFormState* f)
{
    HDC dc = GetDC(f->grid);
    int line = 0;
    HFONT own = reinterpret_cast<HFONT>(SendMessageA(f->grid, WM_GETFONT, 0, 0));
    if (own)
        line = std::max(line, wndFontLineHeight(dc, own));
    for (HFONT font : f->fonts)
        if (font)
            line = std::max(line, wndFontLineHeight(dc, font));
    ReleaseDC(f->grid, dc);

    std::string layout;
    if (ctlWFormLoadLayout(windowTextOf(f->grid).c_str(), &layout) <= 0)
        return 0;
    ctlWFormParseLayout(layout, line, &f->shape);
    for (const WFormCellDef& shape : f->shape.cells) {
        WFormCell c;
        static_cast<WFormCellDef&>(c) = shape;
        c.cellStyle = ctlWFormCellStyle(shape);
        f->cells.push_back(std::move(c));
    }
    f->curCell = firstTabCell(f);
    for (WFormCell& c : f->cells) {
        if (c.className.empty())
            continue;
        DWORD style = (c.cellStyle | WS_CHILD) & ~WS_VISIBLE;
        const char* text = c.kind == WFK_DROPDOWN ? "" : c.text.c_str();
        c.control = CreateWindowExA(0, c.className.c_str(), text, style, -10, -10, 8, 8, f->grid,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                                    f->instance, nullptr);
        if (c.control == nullptr)
            continue;
        if (c.kind == WFK_MASK)
            c.defaultText = windowTextOf(c.control);
        if (c.kind == WFK_DROPDOWN)
            SendMessageA(c.control, XBM_SETITEMHEIGHT, 1, 8);
        if (c.kind == WFK_EDIT || c.kind == WFK_INT || c.kind == WFK_REAL)
            SendMessageA(c.control, EM_LIMITTEXT, kWFormTextSize - 1, 0);
        SendMessageA(c.control, WM_SETFONT,
                     reinterpret_cast<WPARAM>(c.kind == WFK_MASK ? f->fonts[2] : f->fonts[0]), 0);
        ShowWindow(c.control, SW_HIDE);
    }
    return 1;
}

void ctlWFormCreateRows(WFormState* f)
{
    f->rowsCreated = true;
    for (int n = 1; n <= f->pageRows; ++n) {
        HWND row =
            CreateWindowExA(0, kZivcWFormEntry, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                            f->shape.headerHeight + (n - 1) * f->shape.rowHeight + 1, f->clientW,
                            std::max(1, f->shape.rowHeight - 1), f->grid,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(n)), f->instance, f);
        if (row)
            f->rows.push_back(row);
    }
    f->curRowWnd = 1;
    if (HWND first = rowWindow(f, 1))
        for (WFormCell& c : f->cells)
            if (c.control)
                SetParent(c.control, first);
}

void ctlWFormHScrollRange(WFormState* f)
{
    if (!f->hShown) {
        f->h = WFormHScroll();
        return;
    }
    ctlWFormHScrollState(f->colLeft, f->colWidth, f->shape.firstScroll, f->shape.headerWidth,
                         f->clientW, &f->h);
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = f->h.firstScroll;
    si.nMax = f->h.end - 1;
    si.nPage = 1;
    si.nPos = f->h.firstScroll;
    SetScrollInfo(f->grid, SB_HORZ, &si, TRUE);
}

void ctlWFormSize(WFormState* f, int width, int height)
{
    if (g_sizeNesting) {
        f->clientW = width;
        f->clientH = height;
        return;
    }
    RECT w;
    GetWindowRect(f->grid, &w);
    if (f->firstW < 0 && width > 0 && height > 0) {
        f->firstW = w.right - w.left;
        f->firstH = w.bottom - w.top;
    }
    f->clientW = width;
    f->clientH = height;
    bool tooWide = ctlWFormLayoutColumns(f->shape, width, &f->colLeft, &f->colWidth);
    bool needBar = tooWide && f->shape.firstScroll >= 0;
    if (needBar != f->hShown) {
        f->hShown = needBar;
        ShowScrollBar(f->grid, SB_HORZ, needBar);
        ctlWFormHScrollRange(f);
        ctlWFormLayoutCells(f);
        return;
    }
    if (f->firstH < 0)
        return;
    if (!f->rowsCreated)
        f->pageRows = ctlWFormPageRows(f->firstH, f->shape.headerHeight, f->shape.rowHeight);
    int fitted = ctlWFormFittedHeight(f->firstH, f->shape.headerHeight, f->shape.rowHeight,
                                      f->pageRows, f->hShown ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    if (fitted != w.bottom - w.top) {
        ++g_sizeNesting;
        SetWindowPos(f->grid, nullptr, 0, 0, w.right - w.left, fitted,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        --g_sizeNesting;
    }
    f->loadLast = f->top + f->pageRows - 1;
    ctlWFormLayoutCells(f);
    for (HWND row : f->rows)
        SendMessageA(row, WM_SIZE, 0, 0);
}

void ctlWFormFreeCells(WFormState* f)
{
    for (WFormCell& c : f->cells)
        if (c.control && IsWindow(c.control))
            DestroyWindow(c.control);
    for (int i = 0; i < 3; ++i)
        if (f->owned[i] && f->fonts[i])
            DeleteObject(f->fonts[i]);
    if (f->focusBrush)
        DeleteObject(f->focusBrush);
    delete f;
}

// Copies text into the buffer of WFM_GETCELLTEXT (size 0: kWFormTextSize
// bytes), cut to fit with its terminator; the copied length.
LRESULT copyText(const std::string& text, int size, LPARAM buffer)
{
    auto* out = reinterpret_cast<char*>(buffer);
    if (out == nullptr)
        return 0;
    if (size <= 0)
        size = kWFormTextSize;
    int n = std::min(static_cast<int>(text.size()), size - 1);
    std::memcpy(out, text.data(), static_cast<size_t>(n));
    out[n] = 0;
    return n;
}

// --- Messages -------------------------------------------------------------------

LRESULT ctlWFormCellMessage(WFormState* f, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WFormRowData* r = rowOf(window);
    if (r == nullptr)
        return 0;
    const int id = LOWORD(wParam);
    if (id == 0) {
        switch (message) {
        case WFM_SETCELLTEXT:
            r->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            return 1;
        case WFM_GETCELLTEXT:
            return copyText(r->text, HIWORD(wParam) ? std::min<int>(HIWORD(wParam), 255) : 255,
                            lParam);
        case WFM_GETCELLTEXTLEN: return static_cast<LRESULT>(r->text.size());
        case WFM_SETCELLVALUE: r->value = static_cast<int32_t>(lParam); return 1;
        case WFM_GETCELLVALUE: return r->value;
        default: return 1;
        }
    }
    int cell = cellIndex(f, id);
    if (cell < 0)
        return 1;
    WFormCell& c = f->cells[cell];
    switch (message) {
    case WFM_SETCELLTEXT: {
        ++f->inUpdate;
        if (r->state != 2)
            r->state = 1;
        r->texts[cell] = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (c.kind == WFK_TEXTBUTTON && c.control)
            SetWindowTextA(c.control, r->texts[cell].c_str());
        repaintCell(f, window, cell);
        --f->inUpdate;
        return 1;
    }
    case WFM_GETCELLTEXT: return copyText(r->texts[cell], HIWORD(wParam), lParam);
    case WFM_GETCELLTEXTLEN: return static_cast<LRESULT>(r->texts[cell].size());
    case WFM_SETCELLVALUE: {
        ++f->inUpdate;
        if (r->state != 2)
            r->state = 1;
        int32_t v = static_cast<int32_t>(lParam);
        if (c.kind == WFK_DROPDOWN && c.control && v != r->values[cell]) {
            SendMessageA(c.control, XBM_SELECTBYDATA, 0, v);
            r->texts[cell] = firstColumn(c.control, v);
        }
        r->values[cell] = v;
        repaintCell(f, window, cell);
        --f->inUpdate;
        return 1;
    }
    case WFM_GETCELLVALUE: return r->values[cell];
    case WFM_STARTEDIT: {
        ++f->editsStarted;
        ++f->inUpdate;
        ctlWFormSetCurrentCell(f, f->curRowWnd, cell, 0);
        --f->inUpdate;
        return 1;
    }
    default: return 1;
    }
}

LRESULT ctlWFormUserMessage(WFormState* f, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int row = static_cast<int>(lParam);
    HWND workWnd = rowWindow(f, f->work - f->top + 1);
    switch (message) {
    case WFM_CLEAR:
        ctlWFormEndEdit(f);
        f->curRowWnd = 1;
        f->curCell = firstTabCell(f);
        f->top = f->current = f->work = 0;
        f->loadFirst = 0;
        f->loadLast = f->pageRows - 1;
        for (HWND r : f->rows)
            SendMessageA(r, WFM_CLEAR, 0, 0);
        return 1;
    case WFM_SETROWCOUNT: {
        if (row == f->count)
            return 1;
        f->count = std::max(0, row);
        if (f->count > f->pageRows) {
            SCROLLINFO si = {};
            si.cbSize = sizeof si;
            si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            si.nMax = f->count - 1;
            si.nPage = static_cast<UINT>(f->pageRows);
            si.nPos = std::min(f->current, f->count - 1); // the thumb stays with the rows shown
            SetScrollInfo(f->grid, SB_VERT, &si, TRUE);
            ShowScrollBar(f->grid, SB_VERT, TRUE);
        } else {
            ShowScrollBar(f->grid, SB_VERT, FALSE);
        }
        for (int n = 1; n <= static_cast<int>(f->rows.size()); ++n)
            EnableWindow(rowWindow(f, n), f->count >= f->pageRows || n <= f->count);
        return 1;
    }
    case WFM_GETROWCOUNT: return f->count;
    case WFM_GETPAGEROWS: return f->pageRows;
    case WFM_SELECTROW:
        if (row < 0 || row >= f->count)
            return 0;
        ctlWFormMoveTo(f, ctlWFormSelectTop(rowsOf(f), row), row);
        f->work = f->current;
        return reinterpret_cast<LRESULT>(rowWindow(f, f->current - f->top + 1));
    case WFM_GETCURROW: return f->current;
    case WFM_SETWORKROW:
        f->work = row >= 0 && row < f->count ? row : f->current;
        return reinterpret_cast<LRESULT>(rowWindow(f, f->work - f->top + 1));
    case WFM_GETWORKROW: return f->work;
    case WFM_SETTOPROW: {
        if (row < 0 || row >= f->count || row == f->top)
            return 0;
        if (row <= f->count - f->pageRows) {
            int cur = std::clamp(f->current, row, row + f->pageRows - 1);
            ctlWFormScrollTo(f, row, cur);
        }
        f->work = f->current;
        return reinterpret_cast<LRESULT>(rowWindow(f, f->current - f->top + 1));
    }
    case WFM_GETTOPROW: return f->top;
    case WFM_SETCELLTEXT:
    case WFM_GETCELLTEXT:
    case WFM_SETCELLVALUE:
    case WFM_GETCELLVALUE:
    case WFM_GETCELLTEXTLEN:
        return workWnd ? ctlWFormCellMessage(f, workWnd, message, wParam, lParam) : 0;
    case WFM_STARTEDIT: return workWnd ? SendMessageA(workWnd, message, wParam, lParam) : 0;
    case WFM_SETROWSTATE:
        if (WFormRowData* r = rowOf(workWnd)) {
            r->state = row;
            repaintHeader(f, workWnd);
            UpdateWindow(workWnd);
        }
        return 1;
    case WFM_GETROWSTATE: return workWnd ? rowOf(workWnd)->state : 0;
    case WFM_GETEDITCTRL: return reinterpret_cast<LRESULT>(f->editing);
    case WFM_GETWORKROWWND: return reinterpret_cast<LRESULT>(workWnd);
    case WFM_SETSCROLLMODE: f->scrollMode = row >= 0 && row <= 2 ? row : 0; return 1;
    case WFM_GETLOADFIRST: return f->loadFirst;
    case WFM_GETLOADLAST: return f->loadLast;
    case WFM_ENDEDIT: ctlWFormEndEdit(f); return 1;
    case WFM_GETMARKFIRST: return f->markFirst < 0 ? -1 : f->markFirst + f->top - 1;
    case WFM_GETMARKLAST: return f->markLast < 0 ? -1 : f->markLast + f->top - 1;
    case WFM_ENABLEMARK: f->markEnabled = row >= 1 ? 1 : 0; return 1;
    case WFM_GETCELLWND: {
        int cell = cellIndex(f, LOWORD(wParam));
        return cell < 0 ? 1 : reinterpret_cast<LRESULT>(f->cells[cell].control);
    }
    default: return 1;
    }
}

// The cell under a point of a row window: the index, -1 on the row header, -2
// on no cell.
int ctlWFormHitCell(WFormState* f, POINT p)
{
    if (p.x < f->shape.headerWidth)
        return -1;
    for (size_t i = 0; i < f->cells.size(); ++i) {
        const RECT& r = f->cells[i].rect;
        if (f->cells[i].col >= 0 && p.x >= r.left && p.x <= r.right && p.y >= r.top &&
            p.y <= r.bottom)
            return static_cast<int>(i);
    }
    return -2;
}

} // namespace

int ctlRegisterWForm(HINSTANCE instance)
{
    WNDCLASSEXA existing = {};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(instance, kZivcWForm, &existing))
        return 1;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpfnWndProc = zivcWFormEntryWndProc;
    wc.cbWndExtra = 5 * sizeof(LONG_PTR);
    wc.lpszClassName = kZivcWFormEntry;
    if (!RegisterClassExA(&wc))
        return 0;
    wc.lpfnWndProc = zivcWFormWndProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kZivcWForm;
    return RegisterClassExA(&wc) ? 1 : 0;
}

LRESULT CALLBACK zivcWFormWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WFormState* f = formOf(window);
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        f = new WFormState;
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(f));
        f->instance = cs->hInstance;
        f->parent = cs->hwndParent;
        f->grid = window;
        f->id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(cs->hMenu));
        f->focusBrush = CreateSolidBrush(kFocusColour);
        chooseFonts(f);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (f == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    if (message >= WM_USER && message < 0x8000)
        return ctlWFormUserMessage(f, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | WS_CLIPCHILDREN);
        ctlWFormBuild(f);
        return 0;
    case WM_SHOWWINDOW:
        if (wParam && !f->rowsCreated)
            ctlWFormCreateRows(f);
        break;
    case WM_SIZE: ctlWFormSize(f, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        ctlWFormPaintHeader(f, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_SETFOCUS:
        if (!f->inMove)
            ctlWFormResumeEdit(f);
        return 0;
    case WM_KILLFOCUS:
        if (!f->inMove && f->editing && GetFocus() != f->editing)
            ctlWFormEndEdit(f);
        return 0;
    case WM_GETDLGCODE:
        if (lParam) {
            auto* msg = reinterpret_cast<MSG*>(lParam);
            if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ADD || msg->wParam == VK_SUBTRACT))
                return 0;
        }
        return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    case WM_VSCROLL: ctlWFormVScroll(f, LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_HSCROLL: ctlWFormHScroll(f, LOWORD(wParam), -1); return 0;
    case WM_MOUSEWHEEL: ctlWFormWheel(f, wParam); return 0;
    case WM_COMMAND:
        if (lParam && HIWORD(wParam) == kCommandSelEndOk && f->editing &&
            reinterpret_cast<HWND>(lParam) == f->editing) {
            ctlWFormCommitDropDown(f, true);
            return SendMessageA(f->parent, WM_COMMAND, wParam, lParam);
        }
        if (lParam == 0) { // the marking menu: "Daten löschen" or "Abbruch"
            if (LOWORD(wParam) == kWFormDeleteCommand) {
                unmarkAll(f);
                if (f->markFirst >= 0)
                    ctlWFormNotify(f, WFN_DELETEMARKED, true);
            }
            return 0;
        }
        return SendMessageA(f->parent, WM_COMMAND, wParam, lParam);
    case WM_RBUTTONDOWN:
        if (f->markEnabled && static_cast<short>(LOWORD(lParam)) < f->shape.headerWidth)
            for (int n = 1; n <= static_cast<int>(f->rows.size()); ++n)
                setMark(f, rowWindow(f, n), 1);
        return 0;
    case WM_RBUTTONUP: rightButtonUp(f, lParam); return 0;
    case WM_SETREDRAW:
        if (!wParam) {
            f->redraw = 0;
        } else if (!f->redraw) {
            int edited = ctlWFormEndEdit(f);
            f->redraw = 1;
            for (HWND r : f->rows)
                SendMessageA(r, WM_SETREDRAW, 1, 0);
            // Moves made while drawing was off left the thumb behind; the
            // frame repaint draws the scroll bars whole again.
            if (f->count > f->pageRows)
                SetScrollPos(window, SB_VERT, f->current, FALSE);
            RedrawWindow(window, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            if (edited)
                ctlWFormResumeEdit(f);
        }
        return 0;
    case WM_SETFONT:
        if (HIWORD(lParam)) {
            int cell = cellIndex(f, HIWORD(lParam));
            if (cell >= 0 && f->cells[cell].control)
                SendMessageA(f->cells[cell].control, WM_SETFONT, wParam, LOWORD(lParam));
            return 1;
        }
        break;
    case WM_NCDESTROY: {
        SetWindowLongPtrA(window, 0, 0);
        ctlWFormFreeCells(f);
        return 0;
    }
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK zivcWFormEntryWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* f = static_cast<WFormState*>(cs->lpCreateParams);
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(f));
        auto* r = new WFormRowData;
        resetRow(f, r);
        SetWindowLongPtrA(window, sizeof(LONG_PTR), reinterpret_cast<LONG_PTR>(r));
        return DefWindowProcA(window, message, wParam, lParam);
    }
    WFormState* f = formOfRow(window);
    WFormRowData* row = rowOf(window);
    if (f == nullptr || row == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    const int n = GetDlgCtrlID(window);
    switch (message) {
    case WFM_CLEAR:
        ++f->inUpdate;
        unmarkAll(f);
        resetRow(f, row);
        row->text.clear();
        InvalidateRect(window, nullptr, FALSE);
        --f->inUpdate;
        return 1;
    case WFM_SETCELLTEXT:
    case WFM_GETCELLTEXT:
    case WFM_SETCELLVALUE:
    case WFM_GETCELLVALUE:
    case WFM_GETCELLTEXTLEN:
    case WFM_STARTEDIT: return ctlWFormCellMessage(f, window, message, wParam, lParam);
    case WM_SIZE: {
        int y = f->shape.headerHeight + (n - 1) * f->shape.rowHeight + 1;
        RECT r;
        GetWindowRect(window, &r);
        MapWindowPoints(nullptr, f->grid, reinterpret_cast<POINT*>(&r), 2);
        int h = std::max(1, f->shape.rowHeight - 1);
        if (r.left != 0 || r.top != y || r.right - r.left != f->clientW || r.bottom - r.top != h)
            SetWindowPos(window, nullptr, 0, y, f->clientW, h, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        ctlWFormPaintRow(f, window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_COMMAND:
        if (f->inUpdate)
            return 0;
        if (HIWORD(wParam) == kCommandSelEndOk)
            return SendMessageA(f->grid, WM_COMMAND, wParam, lParam);
        return SendMessageA(f->parent, WM_COMMAND, wParam, lParam);
    case WM_NEXTDLGCTL:
        if (!LOWORD(lParam))
            ctlWFormKeyNavigate(f, wParam ? 1 : 0, HIWORD(lParam) & 0xFF);
        return 0;
    case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_KILLFOCUS && reinterpret_cast<HWND>(lParam) == f->editing &&
            !f->inMove) {
            unmarkAll(f);
            ctlWFormEndEdit(f);
        }
        return 0;
    case WM_LBUTTONDOWN: {
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        int hit = ctlWFormHitCell(f, p);
        if (hit < 0)
            ctlWFormEndEdit(f);
        ctlWFormMoveTo(f, f->top, f->top + n - 1);
        if (hit >= 0)
            ctlWFormSetCurrentCell(f, n, hit, lParam);
        return 0;
    }
    case WM_RBUTTONDOWN:
        if (f->markEnabled && static_cast<short>(LOWORD(lParam)) < f->shape.headerWidth)
            ctlWFormMarkRow(f, n);
        return 0;
    case WM_MOUSEMOVE:
        if (f->markEnabled && (wParam & MK_RBUTTON) &&
            static_cast<short>(LOWORD(lParam)) < f->shape.headerWidth)
            ctlWFormMarkRow(f, n);
        return 0;
    case WM_RBUTTONUP: rightButtonUp(f, lParam); return 0;
    case WM_CTLCOLOREDIT: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        if (reinterpret_cast<HWND>(lParam) == GetFocus()) {
            SetBkColor(dc, kFocusColour);
            return reinterpret_cast<LRESULT>(f->focusBrush);
        }
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SETREDRAW:
        unmarkAll(f);
        if (wParam)
            InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrA(window, sizeof(LONG_PTR), 0);
        delete row;
        return 0;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
