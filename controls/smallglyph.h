// The glyphs of the small bevelled button (ctlDrawSmallBevelButton in
// ctldraw.h) as pixel runs, apart from Win32 so that both builds test their
// geometry: a double chevron, a question mark and a window, each centred in
// the button and sized by it.
#pragma once

#include <vector>

// Glyphs of the small bevelled button.
enum : int {
    CTL_SMALL_GLYPH_NONE = 0,
    CTL_SMALL_GLYPH_CHEVRONS = 1, // two chevrons pointing right: more
    CTL_SMALL_GLYPH_QUESTION = 2, // a question mark: help
    CTL_SMALL_GLYPH_WINDOW = 3,   // a window with its title bar: open a window
};

// One horizontal run of glyph pixels: row y, from x1 up to x2 (excluded).
struct CtlRun {
    int y, x1, x2;
    bool operator==(const CtlRun&) const = default;
};

// The runs of glyph in the button (left, top, width, height). The glyph
// keeps 2 pixels off every edge of the button (its frame and the pressed
// shift) and is sized by the smaller side; a button too small for it, or an
// unknown glyph, gives no runs.
std::vector<CtlRun> ctlSmallGlyphRuns(int glyph, int left, int top, int width, int height);
