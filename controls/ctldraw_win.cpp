// The toolkit's drawing layer: drop buttons, bevelled buttons with glyphs,
// header cells and framed edges. See ctldraw.h.
#include "controls/ctldraw.h"

#include "controls/theme.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Parts and states of the theme class "Combobox".
constexpr int kDropButtonPart = 1;
constexpr int kStateNormal = 1;
constexpr int kStatePressed = 3;
constexpr int kStateDisabled = 4;

// Draws the drop button through the theme; false when the application is
// not themed or the theme cannot be opened or drawn.
bool drawThemed(HWND window, HDC dc, const RECT* rect, int state)
{
    // Every failure returns false so that the caller can draw a substitute. Once opened, the theme
    // data is closed before the draw result is examined, so a failed draw releases it too.
    CThemeLibrary& theme = ctlTheme();
    if (!theme.IsAppThemed())
        return false;
    HTHEME data = theme.OpenThemeData(window, L"Combobox");
    if (data == nullptr)
        return false;
    const HRESULT r = theme.DrawThemeBackground(data, dc, kDropButtonPart, state, rect, nullptr);
    theme.CloseThemeData(data);
    return SUCCEEDED(r);
}

void drawClassic(HDC dc, const RECT* rect, UINT extra)
{
    // DrawFrameControl takes a non-const rectangle, hence the copy.
    RECT r = *rect;
    DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLDOWN | extra);
}

void hline(HDC dc, int x1, int x2, int y)
{
    // LineTo leaves out its end point, so the line covers x1 to x2 - 1; callers that want the last
    // pixel pass one more.
    MoveToEx(dc, x1, y, nullptr);
    LineTo(dc, x2, y);
}

void vline(HDC dc, int x, int y1, int y2)
{
    MoveToEx(dc, x, y1, nullptr);
    LineTo(dc, x, y2);
}

void drawGlyph(HDC dc, const RECT& r, int glyph)
{
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // All the shapes scale with q, a quarter of the shorter side: a 20 by 16 cell gives q = 4. The
    // integer division makes q 0 for a side below 4 pixels, and the glyphs shrink to a dot or
    // nearly so.
    const int q = std::min(h / 4, w / 4);
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    switch (glyph) {
    case CTL_GLYPH_RIGHT: {
        // 2q + 1 lines, the middle one longest.
        const int x0 = cx - q / 2;
        // With q = 4 the middle line is 5 pixels long and each step away from it loses one, down
        // to 1 pixel at i = -4 and i = 4.
        for (int i = -q; i <= q; ++i)
            hline(dc, x0, x0 + (q - (i < 0 ? -i : i)) + 1, cy + i);
        break;
    }
    case CTL_GLYPH_EMPTY: {
        const int x0 = r.left + 2;
        const int y0 = r.top + 2;
        vline(dc, x0, y0, y0 + 2 * q);
        hline(dc, x0, x0 + 3 * q, y0 + 2 * q);
        // The extra pixel closes the lower right corner, which the horizontal line leaves out.
        vline(dc, x0 + 3 * q, y0, y0 + 2 * q + 1);
        break;
    }
    case CTL_GLYPH_EDITED: {
        const int len = 2 * q / 3;
        const int left = r.left + 2;
        const int right = left + 3 * q;
        // With q = 4, len is 2: the tips lie at left and left + 12, the arms open inwards by 2
        // pixels, and the two dots fall at left + 4 and left + 8.
        for (int i = 0; i <= len; ++i) {
            SetPixel(dc, left + i, cy - i, RGB(0, 0, 0)); // '<'
            SetPixel(dc, left + i, cy + i, RGB(0, 0, 0));
            SetPixel(dc, right - i, cy - i, RGB(0, 0, 0)); // '>'
            SetPixel(dc, right - i, cy + i, RGB(0, 0, 0));
        }
        SetPixel(dc, left + q, cy, RGB(0, 0, 0));
        SetPixel(dc, left + 2 * q, cy, RGB(0, 0, 0));
        break;
    }
    case CTL_GLYPH_DOWN: {
        const int y0 = cy - q / 2;
        // With q = 4 the lines shrink from 9 pixels at the top to 1 at the tip, two pixels less
        // each time.
        for (int i = 0; i <= q; ++i)
            hline(dc, cx - (q - i), cx + (q - i) + 1, y0 + i);
        break;
    }
    default: break;
    }
    SelectObject(dc, oldPen);
}

} // namespace

void ctlDrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour)
{
    // The stock DC pen takes its colour from the device context, so no pen has to be created or
    // deleted; the colour is put back along with the old pen.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    const COLORREF oldColour = SetDCPenColor(dc, colour);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SetDCPenColor(dc, oldColour);
    SelectObject(dc, oldPen);
}

void ctlDrawEdges(HDC dc, const RECT* rect, COLORREF topLeft, COLORREF bottomRight)
{
    const RECT& r = *rect;
    ctlDrawLine(dc, r.left, r.top, r.right, r.top, topLeft);
    ctlDrawLine(dc, r.left, r.top, r.left, r.bottom, topLeft);
    // Drawn after the top and left edges, so the upper right and lower left corners take the
    // bottomRight colour. The - 1 keeps both lines inside the rectangle, whose right and bottom
    // are exclusive.
    ctlDrawLine(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, bottomRight);
    ctlDrawLine(dc, r.right - 1, r.top, r.right - 1, r.bottom, bottomRight);
}

void ctlPostCommandCode(HWND control, int code)
{
    // Posted rather than sent, so the parent handles the command only after the control has
    // finished its current message.
    PostMessageA(GetParent(control), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(control), static_cast<WORD>(code)),
                 reinterpret_cast<LPARAM>(control));
}

void ctlDrawDropButton(HWND window, HDC dc, const RECT* rect, int pressed, int enabled,
                       const char* text, int length)
{
    RECT field = *rect;
    RECT button = *rect;
    const int height = rect->bottom - rect->top;
    // A 100 by 20 rectangle gives a field 80 wide and a button 20 wide. One 18 wide and 20 high is
    // all button, and the function then returns without drawing text or focus.
    const bool onlyButton = height >= rect->right - rect->left;
    if (!onlyButton) {
        button.left = rect->right - height;
        field.right = button.left;
    }
    // Disabled takes precedence over pressed, and the classic button below follows the same order.
    const int state = !enabled ? kStateDisabled : pressed ? kStatePressed : kStateNormal;
    if (!drawThemed(window, dc, &button, state))
        drawClassic(dc, &button, !enabled ? DFCS_INACTIVE : pressed ? DFCS_PUSHED : 0);
    if (onlyButton)
        return;
    FillRect(dc, &field, GetSysColorBrush(COLOR_WINDOW));
    if (text) {
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        RECT inner = field;
        DrawTextA(dc, text, length < 0 ? -1 : length, &inner,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        SetBkMode(dc, oldMode);
    }
    // DrawFocusRect inverts pixels, so it relies on the field having just been filled; drawn twice
    // over the same pixels it would vanish.
    if (window && GetFocus() == window) {
        RECT focus = field;
        InflateRect(&focus, -2, -2);
        DrawFocusRect(dc, &focus);
    }
}

int ctlDrawThemedDropButton(HDC dc, HWND themeWindow, const RECT* rect, int pressed)
{
    if (drawThemed(themeWindow, dc, rect, pressed ? kStatePressed : kStateNormal))
        return 1;
    // The button is painted in either case; the result only tells which way.
    drawClassic(dc, rect, pressed ? DFCS_PUSHED : 0);
    return 0;
}

void ctlDrawBevelButton(HDC dc, const RECT* rect, int glyph, int fill, int sunken)
{
    // The theme is opened for the desktop window because no control window is passed in. When it
    // succeeds, fill and sunken have no effect; when it fails, the bevel and the triangle are
    // drawn instead.
    if (glyph == CTL_GLYPH_DOWN && drawThemed(GetDesktopWindow(), dc, rect, kStateNormal))
        return;
    if (fill)
        FillRect(dc, rect, GetSysColorBrush(COLOR_BTNFACE));
    ctlDrawEdges(dc, rect, sunken == 1 ? GetSysColor(COLOR_BTNSHADOW) : RGB(0xFF, 0xFF, 0xFF),
                 RGB(0, 0, 0));
    drawGlyph(dc, *rect, glyph);
}

// The lines of a header text: a carriage return, a line feed or both
// together start a new line.
static std::vector<std::string> headerLines(const char* text)
{
    // Starting with one empty line keeps back() valid from the first character, and an empty text
    // yields one empty line.
    std::vector<std::string> lines(1);
    for (const char* p = text; *p != 0; ++p) {
        if (*p == '\r' || *p == '\n') {
            // Skips the second half of a CR LF pair, so "A\r\nB\rC" gives the three lines A, B and
            // C, with no empty one between A and B.
            if (p[0] == '\r' && p[1] == '\n')
                ++p;
            lines.emplace_back();
        } else {
            lines.back() += *p;
        }
    }
    return lines;
}

// A header cell: filled with fill when given, the text in textColour.
static void drawHeaderCell(HDC dc, const RECT* rect, const char* text, const COLORREF* fill,
                           COLORREF textColour, int frameStyle, int leftAligned)
{
    // fill is a pointer so that null can mean "no fill"; as a colour value, 0 would be black.
    if (fill) {
        HBRUSH brush = CreateSolidBrush(*fill);
        FillRect(dc, rect, brush);
        DeleteObject(brush);
    }
    if (text && text[0]) {
        // The text stays inside the frame: the rules of the cell never run
        // through it. Its lines ("Ein-\rschwimm") are kept; a text too wide
        // or too long for the cell shows each line on a line of its own,
        // ending in an ellipsis, rather than losing its end unseen.
        RECT r = *rect;
        r.top += 4;
        r.left += leftAligned ? 3 : 2;
        r.right -= 2;
        r.bottom -= 2;
        const UINT format = leftAligned ? DT_LEFT | DT_NOPREFIX : DT_CENTER;
        const std::vector<std::string> lines = headerLines(text);
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i)
            joined += (i > 0 ? "\r\n" : "") + lines[i];
        RECT need = r;
        // DT_CALCRECT draws nothing and only adjusts need: its bottom follows the wrapped height,
        // and its right edge grows when a single word is wider than the cell. Both are therefore
        // tested below.
        DrawTextA(dc, joined.c_str(), -1, &need, format | DT_WORDBREAK | DT_CALCRECT);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColour = SetTextColor(dc, textColour);
        if (need.right <= r.right && need.bottom <= r.bottom) {
            DrawTextA(dc, joined.c_str(), -1, &r, format | DT_WORDBREAK);
        } else {
            TEXTMETRICA tm = {};
            GetTextMetricsA(dc, &tm);
            const int step = std::max<int>(1, tm.tmHeight);
            RECT line = r;
            for (const std::string& shown : lines) {
                // The first line is drawn even in a cell too low for it; later ones only when they
                // fit whole. With top 4, bottom 38 and step 16, lines start at 4 and 20, and a
                // third, which would end at 52, is dropped.
                if (line.top > r.top && line.top + step > r.bottom)
                    break;
                line.bottom = line.top + step;
                DrawTextA(dc, shown.c_str(), -1, &line, format | DT_SINGLELINE | DT_END_ELLIPSIS);
                line.top += step;
            }
        }
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
    }
    // The frame comes after fill and text, so neither can cover it.
    ctlDrawEdges(dc, rect, frameStyle == 1 ? RGB(0, 0, 0) : RGB(0xFF, 0xFF, 0xFF), RGB(0, 0, 0));
    if (frameStyle != 0) {
        const RECT& r = *rect;
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        // The inner lines stop before the last column and row, leaving the black right and bottom
        // edges intact.
        ctlDrawLine(dc, r.left + 1, r.top + 1, r.right - 1, r.top + 1, shadow);
        ctlDrawLine(dc, r.left + 1, r.top + 1, r.left + 1, r.bottom - 1, shadow);
    }
}

void ctlDrawHeaderCell(HDC dc, const RECT* rect, const char* text, int fill, int frameStyle,
                       int leftAligned)
{
    // A local copy is needed because the shared routine takes the fill colour by address; it
    // outlives the call.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    drawHeaderCell(dc, rect, text, fill ? &face : nullptr, GetSysColor(COLOR_WINDOWTEXT),
                   frameStyle, leftAligned);
}

void ctlDrawHeaderCellColour(HDC dc, const RECT* rect, const char* text, COLORREF colour,
                             int frameStyle, int leftAligned)
{
    drawHeaderCell(dc, rect, text, &colour, GetSysColor(COLOR_GRAYTEXT), frameStyle, leftAligned);
}

void ctlDrawHeaderCellNoFill(HDC dc, const RECT* rect, const char* text, int frameStyle,
                             int leftAligned)
{
    drawHeaderCell(dc, rect, text, nullptr, GetSysColor(COLOR_WINDOWTEXT), frameStyle, leftAligned);
}

void ctlDrawSmallBevelButton(HDC dc, const RECT* rect, int glyph, int sunken)
{
    FillRect(dc, rect, GetSysColorBrush(COLOR_BTNFACE));
    ctlDrawEdges(dc, rect, sunken == 1 ? GetSysColor(COLOR_BTNSHADOW) : RGB(0xFF, 0xFF, 0xFF),
                 RGB(0, 0, 0));
    // Only the glyph moves when the button is sunken; the face and the edges stay in place.
    const int shift = sunken == 1 ? 1 : 0;
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (const CtlRun& run : ctlSmallGlyphRuns(
             glyph, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top)) {
        // FillRect excludes the right and bottom edges, so each run becomes a strip one pixel high
        // from x1 to x2 - 1.
        const RECT r = {run.x1 + shift, run.y + shift, run.x2 + shift, run.y + 1 + shift};
        FillRect(dc, &r, black);
    }
}
