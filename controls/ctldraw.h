// The toolkit's drawing layer: the drop button of a value field (themed
// through CThemeLibrary when the application is themed, the classic
// scroll-down button otherwise), the bevelled button with its glyphs that
// the grid form draws as row headers and list-cell buttons, the header cell
// of the grid form and its coloured and unfilled forms, the small bevelled
// button with a chevron, question-mark or window glyph, and the framed edges
// that the status bar and the tab sheet share.
#pragma once

#include "controls/smallglyph.h"

#include <windows.h>

// Glyphs of ctlDrawBevelButton.
enum : int {
    CTL_GLYPH_NONE = 0,
    CTL_GLYPH_RIGHT = 1,  // a triangle pointing right: a row filled by the program
    CTL_GLYPH_EMPTY = 2,  // an open box: an empty row
    CTL_GLYPH_EDITED = 3, // two arrowheads with two dots: an edited row
    CTL_GLYPH_DOWN = 4,   // a triangle pointing down: a drop-down list cell
};

// Paints a text field with a drop button at its right: the button is a
// square of the rectangle's height (the whole rectangle when it is at least
// as high as wide); the text (length below 0: up to the terminator) is
// written in one line, vertically centred, in the device context's font; a
// focus rectangle 2 pixels inside the text field when the window has the
// focus.
void ctlDrawDropButton(HWND window, HDC dc, const RECT* rect, int pressed, int enabled,
                       const char* text, int length);
// Paints only the drop button into rect (themed for themeWindow when it can,
// else the classic button). 1 when the theme drew it.
int ctlDrawThemedDropButton(HDC dc, HWND themeWindow, const RECT* rect, int pressed);
// A bevelled button: filled with the button face when fill is set, bottom
// and right edges black, top and left white (the button shadow when sunken
// is 1), and a black glyph 0 to 4. Glyph 4 is first tried as a themed drop
// button, which then is all that is drawn.
void ctlDrawBevelButton(HDC dc, const RECT* rect, int glyph, int fill, int sunken);
// A header cell of the grid form: button face when fill is set; the text in
// the window-text colour 4 pixels below the top, left-aligned 3 pixels in
// (without '&' processing) or centred, word-wrapped, a carriage return or
// line feed starting a new line (a line too wide for the cell ends in an
// ellipsis); bottom and right edges
// black, top and left white (black for frame style 1), and for any frame
// style other than 0 a button-shadow line 1 pixel inside the top and left.
void ctlDrawHeaderCell(HDC dc, const RECT* rect, const char* text, int fill, int frameStyle,
                       int leftAligned);
// A header cell filled with colour and its text in the grey-text colour (a
// column the user cannot change); text and frame as ctlDrawHeaderCell.
void ctlDrawHeaderCellColour(HDC dc, const RECT* rect, const char* text, COLORREF colour,
                             int frameStyle, int leftAligned);
// A header cell drawn over what is there: no fill, the text in the
// window-text colour; text and frame as ctlDrawHeaderCell.
void ctlDrawHeaderCellNoFill(HDC dc, const RECT* rect, const char* text, int frameStyle,
                             int leftAligned);
// A small bevelled button: the button face, bottom and right edges black,
// top and left white (the button shadow when sunken is 1, the glyph then one
// pixel lower and further right), and a black CTL_SMALL_GLYPH_* glyph
// (smallglyph.h).
void ctlDrawSmallBevelButton(HDC dc, const RECT* rect, int glyph, int sunken);

// The four edges of a rectangle: the top and left edges in one colour, the
// bottom and right edges (its last row and column) in another.
void ctlDrawEdges(HDC dc, const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
// A one-pixel line from (x1, y1) to (x2, y2), the end point excluded.
void ctlDrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour);

// Posts WM_COMMAND(control id, code, control) to the control's parent.
void ctlPostCommandCode(HWND control, int code);
