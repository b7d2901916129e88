// The portable rules of the grid form zivcWForm (controls/wform.h): the
// layout language of "RES:" id lists with its ROW, COL and CTL records and
// the style-name table, the size arithmetic of columns, rows, the horizontal
// scroll range and the cell rectangles, and the row arithmetic of moves,
// the scroll codes, the wheel and the row swaps of scroll mode 1. The Win32
// grid calls these; both builds test them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Cell kinds: they steer editing and painting.
enum WFormCellKind : int {
    WFK_BUTTON = 1,
    WFK_EDIT = 2,
    WFK_STATIC = 3,
    WFK_CHECK = 5,
    WFK_DROPDOWN = 11,
    WFK_INT = 12,
    WFK_REAL = 13,
    WFK_MASK = 14,
    WFK_TEXTBUTTON = 15,
};

// Style bits with a meaning inside a grid.
enum : uint32_t {
    WFS_TABSTOP = 0x10000, // an editable cell, visited by Left and Right
    WFS_GROUP = 0x20000,   // visited by Enter
    WFS_ALIGN = 0x3,       // painted text: 1 centred, 2 right
};

// One column entry of the COL record.
struct WFormColumnDef {
    int width = 0; // positive pixels, negative percent
    int flag = 0;  // 1 header text left-aligned, 0 centred
    std::string text;
};

// One CTL record.
struct WFormCellDef {
    int column = 0; // as given: 1-based, 0 = after the previous cell's column
    int id = 0;
    int left = 0, top = 0, width = -100, height = -100;
    int reserved6 = 0;
    int kind = WFK_EDIT;
    int textCell = 1;      // 0 for check-button and drop-down cells
    std::string className; // empty: the cell has no control
    std::string text;      // unquoted, empty = none
    uint32_t style = 0;
};

// A parsed layout. Heights are resolved: rowHeight and headerHeight are
// pixels (a drop-down cell already adds its 3 pixels to the row).
struct WFormLayoutDef {
    bool hasRow = false, hasCol = false;
    int headerWidth = 0, rowHeight = 0, rowReserved3 = 0, rowReserved4 = 0;
    int headerHeight = 0, colReserved2 = 0, lines = 0, colReserved4 = 0, firstScroll = 0;
    std::vector<WFormColumnDef> columns;
    std::vector<WFormCellDef> cells;
};

// Style names: items at '|', letters upper-cased, characters other than
// letters, digits and '_' dropped, items of 80 characters or more skipped;
// numbers "0X..." in hexadecimal; unknown names add nothing. The OR of all.
uint32_t ctlParseStyleNames(const char* text);
// Normalises item in place (upper case, only letters, digits and '_'); 1
// with *value set when it holds a digit ("0X" hexadecimal; other digit items
// are read as decimal), else 0.
int ctlParseStyleNumber(char* item, uint32_t* value);
// A field without trailing blanks and without the quotes of a quoted value
// (a leading quote after blanks; the last character when it is a quote).
std::string ctlTextUnquote(const char* field);

// The ids of a window text "RES:a;b-c;...": at most 511. 0 when the text is
// not such a list, else 1.
int ctlWFormLayoutIds(const char* windowText, std::vector<int>* ids);
// Joins the texts of the ids (resLoadRaw) with ';' behind each text that
// does not end with one; missing texts add nothing. The joined length, 0
// when there is no layout.
int ctlWFormLoadLayout(const char* windowText, std::string* layout);
// Parses a joined layout. lineHeight resolves row and header heights given
// in text lines. 1 when it held at least one record, 0 otherwise.
int ctlWFormParseLayout(const std::string& text, int lineHeight, WFormLayoutDef* shape);
// The first cell whose style holds the tab-stop bit, -1 none.
int ctlWFormFirstTabCell(const WFormLayoutDef& shape);
// The style a cell control is created with: a mask 0x50030000 plus 6 when
// its style has bit 2 (right), else 5 when it has bit 1 (centred), so that a
// mask is always a tab and Enter stop; a drop-down list its style plus
// 0x50200003; others their style plus 0x50000000.
uint32_t ctlWFormCellStyle(const WFormCellDef& cell);

// --- Sizes -------------------------------------------------------------------

// Lays the columns out right of the row headers; fills left and width per
// column. True when the columns are too wide for the client (the last one is
// otherwise made to end at the client's right edge).
bool ctlWFormLayoutColumns(const WFormLayoutDef& shape, int clientWidth, std::vector<int>* left,
                           std::vector<int>* width);
// Row windows that fit into a grid first sized height pixels high; 0 for a
// row height of 0 or less.
int ctlWFormPageRows(int height, int headerHeight, int rowHeight);
// The fitted grid height: header + rows x rowHeight plus 4 (or plus the
// scroll bar's height + 3); the given height when that sum is not less.
int ctlWFormFittedHeight(int height, int headerHeight, int rowHeight, int rows, int hScrollHeight);

// Horizontal scroll state.
struct WFormHScroll {
    int end = 0;         // range end: positions firstScroll .. end - 1
    int first = 0;       // first visible scrolled column
    int last = 0;        // last visible scrolled column
    int firstScroll = 0; // first scrollable column
    int firstX = 0;      // left edge of the first visible scrolled column
    int areaX = 0;       // where the scrolled area begins
};
// The range of a shown horizontal bar over the laid-out columns.
void ctlWFormHScrollState(const std::vector<int>& left, const std::vector<int>& width,
                          int firstScroll, int headerWidth, int clientWidth, WFormHScroll* h);
// The last visible column when first is the first visible scrolled one.
int ctlWFormLastVisible(const std::vector<int>& width, int first, int areaWidth);

struct WFormRect {
    int left = 0, top = 0, right = -1, bottom = -1;
};
// The rectangle of a cell inside a row window of height rowHeight (the
// window is rowHeight - 1 high), unshifted.
WFormRect ctlWFormCellRect(const WFormCellDef& cell, int columnLeft, int columnWidth,
                           int rowHeight);

// --- Rows ----------------------------------------------------------------------

struct WFormRows {
    int count = 0, page = 0, top = 0, current = 0;
};
// The top and current row a move to (wantTop, wantCurrent) ends at; false
// when it does nothing or would be refused.
bool ctlWFormMoveTarget(const WFormRows& rows, int wantTop, int wantCurrent, int* top,
                        int* current);
// Whether a scroll to (top, current) is allowed.
bool ctlWFormScrollAllowed(const WFormRows& rows, int top, int current);
// The wanted (top, current) of a vertical scroll code (0 line up, 1 line
// down, 2 page up, 3 page down, 4 thumb, 6 top, 7 bottom); false for codes
// that do nothing.
bool ctlWFormVScrollTarget(const WFormRows& rows, int code, int thumb, int* top, int* current);
// The wanted (top, current) of n wheel lines (positive: down); false when it
// does nothing.
bool ctlWFormWheelTarget(const WFormRows& rows, int lines, int* top, int* current);
// The wanted top of WFM_SELECTROW.
int ctlWFormSelectTop(const WFormRows& rows, int row);
// Scroll mode 1: the window pairs to exchange in order (1-based) and the
// load range after the top moved by shift = old top - new top.
void ctlWFormShiftPlan(int shift, int page, int top, std::vector<std::pair<int, int>>* swaps,
                       int* loadFirst, int* loadLast);
// The next cell from start in direction dir (+1, -1) whose style holds all
// bits; -1 none.
int ctlWFormNextCell(const std::vector<uint32_t>& styles, uint32_t bits, int start, int dir);
