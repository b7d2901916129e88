// Window and font helpers of the control toolkit on Windows: focus, texts
// from the string table, point sizes and logical heights, line height,
// derived and system fonts, the focus-move message with its key flags.
// A null device context means a temporary information context of "DISPLAY".
#pragma once

#include <windows.h>

// Sets the window's text to the formatted string-table text id (at most 511
// characters). A missing text shows message 23014 and then tells the
// message loop to quit (exit code 0).
void resSetWindowTextFormat(HWND window, int id, ...);

// Focus to the window unless it has it already.
void wndSetFocus(HWND window);
// Loads text id (up to 255 characters) from the window's own module and,
// when found, makes it the window's text; returns the text's length.
int wndSetTextFromResource(HWND window, int id);

// -(points * vertical dpi / 72) with the system's rounding.
int wndPointsToHeight(HDC dc, int points);
// -(height * 72 / vertical dpi) for a negative height, else the height.
int wndHeightToPoints(HDC dc, int height);
// The height of "gM" in the font plus 1.
int wndFontLineHeight(HDC dc, HFONT font);
// 1 when the font's description equals that of the stock system font byte
// for byte, or the font is null; else 0.
int wndIsSystemFont(HFONT font);
// A new font with the height of heightFont and every other attribute of
// styleFont; a non-zero weight and a non-empty face replace the style's.
// The caller deletes it. Null when a font cannot be read.
HFONT wndDeriveFont(HFONT heightFont, HFONT styleFont, int weight, const char* face);

// Flags and fonts of wndSystemFont.
enum : int {
    WSF_POINTS = 1, // the point size into *points
    WSF_CREATE = 2, // a new font into *font (the caller owns it)
    WSF_FACE = 4,   // the face name (up to 32 characters, trimmed) into face
};
enum : int {
    WSF_MENU = 1,
    WSF_MESSAGE = 2,
    WSF_STATUS = 3,
    WSF_CAPTION = 4,
    WSF_SMALLCAPTION = 5,
    WSF_FIXED = 7, // the stock fixed-pitch ANSI font
};
constexpr int kFaceSize = 33;
// Picks one of the system's fonts (from the non-client metrics); the outputs
// asked for by flags are cleared first, face holds kFaceSize bytes. A
// fixedPitch above 0 makes the created font fixed-pitch. Returns 1; 0 for an
// unknown font or when the metrics cannot be read.
int wndSystemFont(int flags, int which, int fixedPitch, int* points, char* face, HFONT* font);

// Posts WM_NEXTDLGCTL to the control's parent: wparam 0 next, 1 previous;
// the lparam's high word carries the key and kind and the states of Shift,
// Ctrl and Alt (wndFocusKeyBits, wndcalc.h). Returns 0.
int wndMoveFocus(HWND control, WPARAM wparam, int key, int kind);

// Dispatches every message that waits in the thread's queue and returns
// their number. A quit message is posted again and ends the pump, so that
// the message loop still sees it.
int wndPumpMessages();
// The nearest window with a caption from the active window up through its
// parents and owners (the active window itself when it has one); null when
// none.
HWND wndCaptionedWindow();
// The point size of the font (null: the stock system font).
int wndFontPointSize(HDC dc, HFONT font);
// A thin (weight 100) fixed-pitch font with the height of heightFont and the
// character set and styles of styleFont; the system picks the face. The
// caller deletes it; null when a font cannot be read.
HFONT wndThinFixedFont(HFONT heightFont, HFONT styleFont);
// The one-line description of the font (wndDescribeFont, wndcalc.h); returns
// its length.
int wndFontDescription(HFONT font, char* out, int size);
// The kind of the window by its class name (WK_*, wndcalc.h).
int wndKindOf(HWND window);
// The window's rectangle in the client coordinates of its parent (of the
// screen for a window without parent); 1, or 0 for a bad window.
int wndRectInParent(HWND window, RECT* rect);

// Windows stay where they are: these have no effect.
inline void wndCenter(HWND)
{
}
inline void wndCenterOnParent(HWND)
{
}
