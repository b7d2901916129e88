// The pure rules of the status bar zivcClassStatusBar, kept free of Win32 so
// that both builds test them: the panes a creation set gives, their
// refresh interval, how the panes share the bar's width, the percent texts
// and the texts of the clock and date panes.
#pragma once

#include "base/seams/clock.h"

#include <cstdint>

constexpr int kStatusMaxPanes = 19;
constexpr int kStatusDefaultPanes = 5;

// Pane types. Any other type above 0 is text centred in its pane.
enum : int {
    STATUS_PANE_TEXT = 0,       // text, left-aligned
    STATUS_PANE_CLOCK = 30,     // hh:mm
    STATUS_PANE_SECONDS = 31,   // hh:mm:ss
    STATUS_PANE_DATE = 32,      // dd.mm.yy
    STATUS_PANE_CLOCKDATE = 33, // hh:mm:ss, the date in the seconds 16-19, 36-39, 56-59
};

// The creation parameter of the status bar. width: above 0 a number of
// character widths (of "8" in the bar's font), below 0 minus a percentage
// of the width left after the fixed panes, 0 an equal share of what
// remains. Both values are read as 16-bit numbers. A count outside 1..19
// gives the five default panes (taking the values of the set's first
// five panes when its count is 20 or more).
struct StatusPaneDef {
    int32_t width;
    int32_t type;
};
struct StatusPaneSet {
    int32_t paneCount;
    StatusPaneDef panes[kStatusMaxPanes];
};

// One pane of the bar. A hidden pane has left = right = 0.
struct StatusPane {
    int16_t width;
    int16_t type;
    int left;
    int right;
};

// Fills panes (room for kStatusMaxPanes) from a set (null = none) and
// returns their count. Panes the set lacks: pane 0 width 0, the others
// width 8; the last type 30, the others 0. A clock or date pane of width 0
// gets 5 (type 30) or 8 character widths. *intervalMs: 1000 with a pane of
// type 31 or 33, else 15000 with any clock or date pane, else 0.
int statusPanesFromSet(const StatusPaneSet* set, StatusPane* panes, int* intervalMs);

// Shares a bar of barWidth pixels: the fixed panes take width x charWidth,
// the percentage panes their share of what is left after those, the panes of
// width 0 equal parts of the rest. Panes are placed from x = 2 with 2 pixels
// between them; one narrower than 3 pixels is hidden.
void statusLayoutPanes(StatusPane* panes, int count, int barWidth, int charWidth);

// A percent text is "%" followed by a number; the percent is clamped to
// 1..100. False for any other text.
bool statusPercentText(const char* text, int* percent);

// Whether a pane type shows the clock or the date (30 to 33).
bool statusIsClockPane(int type);

// The text of a clock or date pane at a time, into text (at least 9 bytes);
// empty for other types.
void statusClockText(int type, const ClockTime& now, char* text);
