// The pure rules of the tab sheet zivcPSheet, kept free of Win32 so that
// both builds test them: the titles and hot letters of the window text, the
// wrapping of the tabs into rows, and the stacking of the rows with the
// front row lowest.
#pragma once

#include <vector>

// One title of the window text: its place in the text and its hot letter.
struct PSheetTitle {
    int offset;
    int length;
    int hotLetter; // 0 = none
};

// The titles of a sheet's text: every ';' that is not followed by a second
// ';' ends a title (a doubled ';' stays in the title, both characters); a
// text that does not end with ';' has one more title at its end.
std::vector<PSheetTitle> psheetTitles(const char* text);

// The hot letter of a title: the character after the last '&' that is
// followed by a character other than '&', upper-cased when it is a
// lower-case letter; 0 without one.
int psheetHotLetter(const char* title, int length);

// Where a tab lies: its row (0 = the first, initially in front) and its
// left and right edges.
struct PSheetTabPlace {
    int row;
    int left;
    int right;
};

// Wraps tabs of the given widths into rows within clientWidth - 4: rows
// start at x = 2, a tab that would end beyond the limit begins a new row
// (unless it is the first of its row), tabs lie 1 pixel apart; the last tab
// of every row is stretched to the rightmost right edge. Returns the row
// count (0 without tabs).
int psheetWrapTabs(const std::vector<int>& widths, int clientWidth,
                   std::vector<PSheetTabPlace>* places);

// Height of the strip of rows: rows x rowHeight, plus rows - 1 for several
// rows, else plus 2.
int psheetStripHeight(int rowCount, int rowHeight);

// The rows are stacked with the front row lowest, the row after it just
// above, and so on cyclically: the row shown in slot `slot` (0 = the top).
int psheetRowInSlot(int slot, int frontRow, int rowCount);
// How many slots a row lies above the front row (0 for the front row).
int psheetRowsAboveFront(int row, int frontRow, int rowCount);

// The tab of a row whose left..right range holds x (both ends included);
// -1 when none.
int psheetTabAt(const std::vector<PSheetTabPlace>& places, int row, int x);
