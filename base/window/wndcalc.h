// The arithmetic behind the window and font helpers (wnd_win.h), portable so
// that it is tested in both builds: the system's multiply-divide, point sizes
// against logical font heights, and the key flags that a control packs into
// the focus-move message; and the portable rules of the further helpers:
// a key's value in a text, widening to 16-bit characters, the kind of a
// window class and the description of a font.
#pragma once

#include <cstdint>

// a * b / c rounded half away from zero, as the system's MulDiv; -1 when c
// is 0.
int32_t wndMulDiv(int32_t a, int32_t b, int32_t c);

// The logical font height of a point size at dpi pixels per inch:
// -(points * dpi / 72). 10 points at 96 dpi give -13.
int32_t wndPointsToHeightAt(int32_t dpi, int32_t points);
// The point size of a negative logical height: -(height * 72 / dpi); a
// height of 0 or above is returned unchanged. -13 at 96 dpi gives 10.
int32_t wndHeightToPointsAt(int32_t dpi, int32_t height);

// Kinds of the focus move: 1 from a check box, 2 from a button.
enum : int { WMF_KIND_CHECK = 1, WMF_KIND_BUTTON = 2 };

// The high word of the WM_NEXTDLGCTL lparam of wndMoveFocus: the key code in
// bits 0-7, 0x100 for kind 1, 0x200 for kind 2, 0x1000 Shift, 0x2000 Ctrl,
// 0x4000 Alt. Key 13, kind 1 and Shift give 0x110D.
uint16_t wndFocusKeyBits(int key, int kind, bool shift, bool ctrl, bool alt);

// The value behind key and an equals sign in a text such as "a=1;b = 2" or
// lines of "key=value": the key (ASCII letters without case) must begin the
// text or follow a blank, control character, ';' or ','; blanks may stand
// around the '='; the value runs to the next CR, LF or ';' and loses its
// trailing blanks. Copies it into value (at most size - 1 characters) and
// returns its whole length; -1 when the key is not there.
int wndValueOfKey(const char* text, const char* key, char* value, int size);

// Copies a code page 1252 text into 16-bit characters (UTF-16) with two
// terminating zero units, at most capacity - 2 characters; returns the
// number of characters copied (0 for a null text, -1 for a capacity below 2).
int wndWidenText(const char* text, uint16_t* out, int capacity);

// Kinds of windows by their class name.
enum : int {
    WK_OTHER = 0,
    WK_STATIC = 1,
    WK_LISTBOX = 2,
    WK_COMBOBOX = 3,
    WK_BUTTON = 4,
    WK_EDIT = 5,
    WK_WFORM = 6, // the grid form
    WK_MASK = 7,  // the masked edit
};
// The kind of a window class ("static", "listbox", "combobox", "button",
// "edit", the grid form "zivcWForm" and the masked edit "zivcMask"; case
// does not matter); WK_OTHER for any other.
int wndKindOfClass(const char* className);

// What a font description is made of (the fields of the system's logical
// font record).
struct WndFontFacts {
    const char* face;
    int32_t height;
    int32_t weight;
    int32_t italic, underline, strikeOut;
    int32_t charset;
    int32_t quality;
    int32_t pitchAndFamily;
    bool systemFont; // the stock system font
};
// One line that describes the font, for trace and diagnosis: "Font = " and
// the face (or "Systemfont" for the system font), then the height and the
// names of weight, character set, quality, pitch and family, and the
// styles. Returns the length written (at most size - 1).
int wndDescribeFont(const WndFontFacts& facts, char* out, int size);
