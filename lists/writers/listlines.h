// List lines and output modes: builders write their content as lines (a
// TAB-separated text, a TabStop layout, spacing and rules, a line kind), and
// listEmitLine sends each line to the writer of the run's output mode:
// records of the page store for printer and preview, a line of blank-padded
// columns in a text file, or preformatted text and table rows in an HTML
// file. The same builder code thus gives all three outputs. Also the two
// drawing primitives of the page mode: column rules and text cells.
//
// Text parts: the part before the first TAB goes into column 0, the part
// after the i-th TAB into column i; a part at or beyond count goes into
// column 0. Spacing and rules: a positive value is a distance in device
// units, a negative value that percentage of the line's height, 0 nothing.
//
// Line kinds: 0 text (HTML: inside a preformatted block), 1 underlined
// title (text file: "=" line under it), 2 bold title (text file: "-" line),
// 3 as 2 without bold, 4 to 6 plain, 7 opens a highlighted preformatted
// block (HTML), 8 a line break (HTML), 9 and 10 begin and end a bordered
// HTML table, -2 and -1 mark the start and end of a list.
//
// HTML output escapes the characters of the texts ("<", ">", "&", quotes);
// a builder that writes markup of its own sets kListHtmlMarkup in
// ctx.htmlState around those lines.
#pragma once

#include "lists/core/listlayout.h"

#include <cstdint>
#include <string>

enum : int {
    LLK_TEXT = 0,
    LLK_TITLE = 1,
    LLK_BOLD = 2,
    LLK_RULED = 3,
    LLK_HIGHLIGHT = 7,
    LLK_BREAK = 8,
    LLK_TABLE = 9,
    LLK_TABLE_END = 10,
    LLK_LIST_END = -1,
    LLK_LIST_START = -2,
};

// Bits of ListContext::htmlState.
enum : int32_t {
    kListHtmlInTable = 0x10000, // inside an HTML table: every line a row
    kListHtmlMarkup = 0x20000,  // the builder's texts are markup: not escaped
};

// A text cell of listDrawCell: font index, DrawText format, and the cell
// rectangle's left, width and height in device units.
struct ListCell {
    int32_t font = 0;
    uint32_t format = 0;
    int32_t left = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// One line of a list: the column layout (count TabStops), the text, the
// spacing before and after, the rules above and below, and the line kind.
// Callers name what they set, the rest stays 0:
//     listEmitLine(ctx, {.tabs = tabs, .count = 3, .text = s, .kind = LLK_BOLD});
struct ListLine {
    const TabStop* tabs = nullptr;
    int count = 0;
    const char* text = nullptr;
    int32_t spaceBefore = 0;
    int32_t spaceAfter = 0;
    int32_t ruleAbove = 0;
    int32_t ruleBelow = 0;
    int kind = LLK_TEXT;
};

// Writes one line in the run's output mode and moves ctx.currentY to the
// y after it. An empty text draws nothing but the line takes its height; a
// null text only with kinds 7, 8, -2 and -1. In the page store kinds 9 and
// 10 and a count below 1 change nothing.
void listEmitLine(ListContext& ctx, const ListLine& line);

// The three writers; length is the text's length, -1 for no text. Each
// returns the y after the line: the page writer advances the current y by
// the line's spacing, rules and height (and stores it); the text and HTML
// writers store current y + 1 while drawing and return it, else return 1
// (0 from the text writer for the markers and kinds 7 and 8). With the
// drawing flag clear they only measure: nothing is written.
int32_t listLineToPage(ListContext& ctx, const ListLine& line, int32_t length);
int32_t listLineToText(ListContext& ctx, const ListLine& line, int32_t length);
int32_t listLineToHtml(ListContext& ctx, const ListLine& line, int32_t length);

// Vertical rules (page store only) at the left edge of each of the count
// columns and at the right edge of the last, from top to bottom + 1.
void listColumnRules(ListContext& ctx, const TabStop* tabs, int count, int32_t top, int32_t bottom);
// A text in the cell rectangle [left, y, left + width, y + height]; a
// negative length means the whole text. Returns the cell's height.
int32_t listDrawCell(ListContext& ctx, const ListCell& cell, int32_t y, const char* text,
                     int32_t length);

// The HTML block state, one for the program: -1 no preformatted block open,
// 0 a block or a table open, else the kind of the line that closed the last
// block. The markers -2 and -1 set it back; listLinesReset too (tests).
int32_t listHtmlBlockState();
void listLinesReset();

// The text with "<", ">", "&", '"' and "'" as HTML character references.
std::string htmlEscape(const char* text, size_t length);
