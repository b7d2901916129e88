// Dialog helpers. See dialogs_win.h.
#include "base/window/dialogs_win.h"

#include <cstdio>

INT_PTR dlgRunByResource(HINSTANCE module, HWND owner, int id, DLGPROC proc, LPARAM param)
{
    // The "#" makes Windows read the digits as an integer resource id. The longest int,
    // "#-2147483648", takes 13 bytes with its terminator.
    char name[16];
    std::snprintf(name, sizeof name, "#%d", id);
    return DialogBoxParamA(module, name, owner, proc, param);
}

int dlgEnd(HWND dialog, INT_PTR result)
{
    if (dialog == nullptr || !IsWindow(dialog))
        return 0;
    // EndDialog only marks the dialog to be closed; it goes away after the dialog procedure has
    // returned.
    return EndDialog(dialog, result) ? 1 : 0;
}

int dlgCaptionHeight()
{
    return GetSystemMetrics(SM_CYCAPTION);
}

namespace {

// Serves both WM_PAINT and WM_PRINTCLIENT, so it draws only into the context it is given and
// leaves acquiring and releasing it to the caller.
void paintCaption(HWND window, HDC dc)
{
    RECT bar;
    GetClientRect(window, &bar);
    bar.bottom = bar.top + dlgCaptionHeight();
    const bool active = GetActiveWindow() == window;
    // System colour brushes and stock fonts belong to Windows, so neither is deleted here.
    HBRUSH brush = GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    FillRect(dc, &bar, brush);
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    HFONT old = static_cast<HFONT>(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT inner = bar;
    inner.left += 4;
    DrawTextA(dc, text, -1, &inner, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
    // The context gets its former font back, since with WM_PRINTCLIENT it belongs to whoever sent
    // the message.
    SelectObject(dc, old);
}

} // namespace

LRESULT CALLBACK dlgCaptionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        paintCaption(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    // Here wParam is the device context to draw into. BeginPaint has no place, as no update region
    // is being handled.
    case WM_PRINTCLIENT: paintCaption(window, reinterpret_cast<HDC>(wParam)); return 0;
    // DefWindowProc goes first so that borders and other non-client parts keep their own hit
    // codes. Reporting HTCAPTION for the painted bar makes Windows itself do the dragging.
    case WM_NCHITTEST: {
        const LRESULT hit = DefWindowProcA(window, message, wParam, lParam);
        if (hit != HTCLIENT)
            return hit;
        // Screen coordinates are signed: on a monitor left of the primary one a low word of 0xFFF6
        // means -10, which the cast to short preserves.
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ScreenToClient(window, &p);
        return p.y < dlgCaptionHeight() ? HTCAPTION : HTCLIENT;
    }
    case WM_ACTIVATE:
    case WM_SETTEXT: {
        // The default handling comes first because it stores the new text. Only then is the bar
        // invalidated, so that the next WM_PAINT shows the new text or the colour of the new
        // activation state.
        const LRESULT r = DefWindowProcA(window, message, wParam, lParam);
        RECT bar;
        GetClientRect(window, &bar);
        bar.bottom = bar.top + dlgCaptionHeight();
        InvalidateRect(window, &bar, TRUE);
        return r;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

namespace {

void putWord(std::vector<WORD>& out, WORD w)
{
    out.push_back(w);
}

void putDword(std::vector<WORD>& out, DWORD d)
{
    // The low word goes first, as a DWORD lies in memory on Windows: 0x80C80000 becomes 0x0000,
    // 0x80C8.
    out.push_back(LOWORD(d));
    out.push_back(HIWORD(d));
}

// A text of the program's code page as a zero-terminated UTF-16 string.
void putText(std::vector<WORD>& out, const std::string& text)
{
    if (!text.empty()) {
        // The first call only counts the UTF-16 units, the second fills them in. Since the length
        // is passed explicitly, no terminator is converted; it is added below, and for an empty
        // text it is all that is written.
        const int n =
            MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring wide(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
        for (wchar_t c : wide)
            out.push_back(static_cast<WORD>(c));
    }
    out.push_back(0);
}

// An odd number of words means an offset that is no multiple of four: 9 words are 18 bytes, and
// one zero word brings the next item to byte 20.
void alignDword(std::vector<WORD>& out)
{
    if (out.size() % 2 != 0)
        out.push_back(0);
}

} // namespace

// Windows reads the template strictly in sequence, so the order of the fields is fixed: header,
// menu, class, caption, font, then the items. The variable-length texts leave no fixed offsets to
// go by.
std::vector<WORD> dlgBuildTemplate(const DialogDescription& d)
{
    std::vector<WORD> out;
    const bool font = !d.face.empty();
    // DS_SETFONT tells Windows that a point size and a face follow the caption. The same flag
    // decides below whether they are written.
    putDword(out, d.style | (font ? DS_SETFONT : 0));
    putDword(out, d.exStyle);
    putWord(out, static_cast<WORD>(d.items.size()));
    for (short v : {d.x, d.y, d.cx, d.cy})
        putWord(out, static_cast<WORD>(v));
    putWord(out, 0); // no menu
    putWord(out, 0); // the dialog class
    putText(out, d.caption);
    if (font) {
        putWord(out, d.pointSize);
        putText(out, d.face);
    }
    for (const DialogItemDescription& item : d.items) {
        // Done before each item because the texts ahead of it may end on an odd word. No padding
        // follows the last item.
        alignDword(out);
        putDword(out, item.style);
        putDword(out, item.exStyle);
        for (short v : {item.x, item.y, item.cx, item.cy})
            putWord(out, static_cast<WORD>(v));
        putWord(out, item.id);
        // A leading 0xFFFF says that the next word is a class atom; otherwise Windows reads a
        // class name up to its terminator.
        if (item.classAtom != 0) {
            putWord(out, 0xFFFF);
            putWord(out, item.classAtom);
        } else {
            putText(out, item.className);
        }
        putText(out, item.text);
        putWord(out, 0); // no creation data
    }
    return out;
}
