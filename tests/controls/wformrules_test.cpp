// The grid form's portable rules: the "RES:" id lists and the joined layout
// of the sessions grid, quoted fields, style names, column and row sizes,
// and the row arithmetic of moves, scroll codes, the wheel and the row
// swaps of scroll mode 1.
#include "controls/wformrules.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A call that finds ids replaces what the vector held: after the fourteen ids of the first list,
// the next call leaves just the 7.
TEST(WFormLayout, IdListsAndRanges)
{
    std::vector<int> ids;
    // Both ends of a range belong to it, so 6211-6223 gives 13 ids, and the single 6201 before it
    // makes 14.
    ASSERT_EQ(ctlWFormLayoutIds("RES:6201;6211-6223", &ids), 1);
    ASSERT_EQ(ids.size(), 14u);
    EXPECT_EQ(ids[0], 6201);
    EXPECT_EQ(ids[1], 6211);
    EXPECT_EQ(ids[13], 6223);
    // The prefix is read without regard to case. A range with equal ends gives one id, and one
    // that runs backwards, such as 9-8, adds none.
    ASSERT_EQ(ctlWFormLayoutIds("res:7-7;9-8", &ids), 1);
    EXPECT_EQ(ids, std::vector<int>{7});
    EXPECT_EQ(ctlWFormLayoutIds("RES:", &ids), 0);
    EXPECT_EQ(ctlWFormLayoutIds("Tabelle", &ids), 0);
    // A huge range stops at 511 ids.
    ASSERT_EQ(ctlWFormLayoutIds("RES:1-2000000000", &ids), 1);
    EXPECT_EQ(ids.size(), 511u);
}

TEST(WFormLayout, SessionsGridFromTheStringTable)
{
    std::string text;
    ASSERT_GT(ctlWFormLoadLayout("RES:5901-5920", &text), 0);
    // 5901 ends with ';' and joins 5902 without an empty field.
    EXPECT_EQ(text.rfind("ROW:0;25;-1;3;999;COL:9;-2;0;3;0;0;-4;0;\rNr;", 0), 0u) << text;
    WFormLayoutDef shape;
    // The 13 is the height of one text line. The -2 in the COL record asks for a header of two
    // such lines, 2 * 13 + 7 = 33 pixels, while a positive number there is taken as pixels, like
    // the 15 in the next test.
    ASSERT_EQ(ctlWFormParseLayout(text, 13, &shape), 1);
    EXPECT_EQ(shape.headerWidth, 25);
    EXPECT_EQ(shape.rowHeight, 13);
    EXPECT_EQ(shape.rowReserved4, 999);
    EXPECT_EQ(shape.headerHeight, 2 * 13 + 7);
    EXPECT_EQ(shape.lines, 3);
    EXPECT_EQ(shape.firstScroll, 0);
    ASSERT_EQ(shape.columns.size(), 9u);
    EXPECT_EQ(shape.columns[0].width, -4);
    EXPECT_EQ(shape.columns[0].text, "\rNr");
    EXPECT_EQ(shape.columns[3].text, "Ein-\rschwimm");
    EXPECT_EQ(shape.columns[8].width, -34);
    ASSERT_EQ(shape.cells.size(), 9u);
    EXPECT_EQ(shape.cells[0].kind, WFK_STATIC);
    EXPECT_EQ(shape.cells[0].className, "static");
    EXPECT_EQ(shape.cells[0].style, 1u);
    EXPECT_EQ(shape.cells[1].id, 1002);
    EXPECT_EQ(shape.cells[1].kind, WFK_MASK);
    EXPECT_EQ(shape.cells[1].text, "\xFETYP:6");
    EXPECT_EQ(shape.cells[1].style, 0x30081u);
    EXPECT_EQ(shape.cells[4].text, "\xFETYP:1");
    EXPECT_EQ(shape.cells[8].kind, WFK_EDIT);
    EXPECT_EQ(shape.cells[8].style, 0x30080u);
    EXPECT_EQ(shape.cells[8].width, -100);
    // Cell 0 has style 1, without the tab stop bit 0x10000, so the search passes on to cell 1 with
    // 0x30081.
    EXPECT_EQ(ctlWFormFirstTabCell(shape), 1);
    // The window style is derived from the stored one: WS_CHILD and WS_VISIBLE add 0x50000000, the
    // group and tab stop bits 0x30000 stay, and for a mask cell the low byte changes from 0x81 to
    // 0x05.
    EXPECT_EQ(ctlWFormCellStyle(shape.cells[1]), 0x50030005u);
}

TEST(WFormLayout, RecordsQuotesAndForms)
{
    WFormLayoutDef shape;
    // Record tags may be in lower case. A CTL record either goes straight from the id to the
    // class, or gives placement numbers in between, as the last one does with top -50 and width
    // 20.
    ASSERT_EQ(ctlWFormParseLayout("row:0;0;0;3;999;col:2;15;0;2;0;1;50;1;A;-100;0;B;"
                                  "CTL:0;7;x;;EBL;CTL:0;8;c;;WS_TG;"
                                  "CTL:0;9;m;'[ 0..9];x';ES_AR;"
                                  "CTL:1;10;0;-50;20;-100;0;myclass;  'Text' ;WS_TG",
                                  10, &shape),
              1);
    EXPECT_EQ(shape.rowHeight, 10 + 3); // one line, plus 3 for the drop-down list
    EXPECT_EQ(shape.headerHeight, 15);
    EXPECT_EQ(shape.firstScroll, 1);
    ASSERT_EQ(shape.columns.size(), 2u);
    EXPECT_EQ(shape.columns[0].flag, 1);
    ASSERT_EQ(shape.cells.size(), 4u);
    EXPECT_EQ(shape.cells[0].kind, WFK_DROPDOWN);
    EXPECT_EQ(shape.cells[0].textCell, 0);
    // A drop-down cell gains WS_VSCROLL (0x200000) and CBS_DROPDOWNLIST (3) on top of the child,
    // visible, group and tab stop bits.
    EXPECT_EQ(ctlWFormCellStyle(shape.cells[0]), 0x50230003u);
    EXPECT_EQ(shape.cells[1].kind, WFK_CHECK);
    // A semicolon inside quotes is part of the text, so the field is not split there and ES_AR
    // still lands in the style.
    EXPECT_EQ(shape.cells[2].text, "[ 0..9];x");
    EXPECT_EQ(ctlWFormCellStyle(shape.cells[2]), 0x50030006u);
    EXPECT_EQ(shape.cells[3].kind, 0);
    EXPECT_EQ(shape.cells[3].className, "myclass");
    EXPECT_EQ(shape.cells[3].top, -50);
    EXPECT_EQ(shape.cells[3].width, 20);
    EXPECT_EQ(shape.cells[3].text, "Text");
    EXPECT_EQ(ctlWFormFirstTabCell(shape), 0); // EBL carries the tab stop
    // No records, and a layout whose row height would be 0.
    EXPECT_EQ(ctlWFormParseLayout("nothing;here", 10, &shape), 0);
    // A line height of 0 is no parse error. The page count has to cope with the resulting row
    // height, and gives 0 rows instead of dividing by it.
    EXPECT_EQ(ctlWFormParseLayout("ROW:0;0;0;3;999", 0, &shape), 1);
    EXPECT_EQ(ctlWFormPageRows(200, shape.headerHeight, shape.rowHeight), 0);
}

TEST(WFormLayout, Unquote)
{
    // Blanks outside the quotes are dropped and those inside are kept. A missing closing quote is
    // tolerated, and text without quotes is just trimmed.
    EXPECT_EQ(ctlTextUnquote("''"), "");
    EXPECT_EQ(ctlTextUnquote("  'a b'  "), "a b");
    EXPECT_EQ(ctlTextUnquote("'open"), "open");
    EXPECT_EQ(ctlTextUnquote("plain  "), "plain");
    EXPECT_EQ(ctlTextUnquote(""), "");
}

TEST(WFormStyles, NamesAndNumbers)
{
    // Names and numbers joined by '|' are combined bit by bit: 0x10 with WS_TABSTOP (0x10000)
    // gives 0x10010. An unknown name adds nothing and does not spoil its neighbours.
    struct Case {
        const char* text;
        uint32_t style;
    } cases[] = {
        {"BS_AUTOCHECKBOX|WS_TG", 0x30003},
        {"es_ac", 0x30081},
        {"0X10|WS_TABSTOP", 0x10010},
        {"NO_SUCH_STYLE", 0},
        {" WS_VISIBLE | WS-BORDER ", 0x10000000}, // "WSBORDER" is unknown
        {"EBR|SS_NOPREFIX", 0x30082},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ctlParseStyleNames(c.text), c.style) << c.text;
    // A name of 90 letters counts as unknown, and reading goes on behind the bar, so WS_GROUP
    // still gives its 0x20000.
    std::string longName(90, 'A');
    EXPECT_EQ(ctlParseStyleNames((longName + "|WS_GROUP").c_str()), 0x20000u);
    // This must be a writable array, not a pointer to a literal, because the parser turns the text
    // into upper case in place.
    char item[] = "0x1f";
    uint32_t value = 0;
    EXPECT_EQ(ctlParseStyleNumber(item, &value), 1);
    EXPECT_EQ(value, 0x1Fu);
    EXPECT_STREQ(item, "0X1F");
}

TEST(WFormSizes, ColumnsRowsAndFittedHeight)
{
    WFormLayoutDef shape;
    shape.headerWidth = 25;
    // Negative widths are shares of the room beside the row header. Here that is 400 - 25 = 375
    // pixels, shared 10:20:70 into 38, 75 and 262, which add up to 375 again, so rounding leaves
    // no gap.
    shape.columns = {{-10, 0, ""}, {-20, 0, ""}, {-70, 0, ""}};
    std::vector<int> left, width;
    EXPECT_FALSE(ctlWFormLayoutColumns(shape, 400, &left, &width));
    EXPECT_EQ(width, (std::vector<int>{38, 75, 262}));
    EXPECT_EQ(left, (std::vector<int>{25, 63, 138}));
    // Too wide: pixels beyond the client.
    shape.columns = {{200, 0, ""}, {200, 0, ""}, {200, 0, ""}};
    EXPECT_TRUE(ctlWFormLayoutColumns(shape, 400, &left, &width));
    WFormHScroll h;
    ctlWFormHScrollState(left, width, 0, 25, 400, &h);
    EXPECT_EQ(h.first, 0);
    // Column 1 spans 225 to 425 and is cut off by the client edge at 400, yet it still counts as
    // the last visible one.
    EXPECT_EQ(h.last, 1);
    EXPECT_EQ(h.end, 3); // the last position shows column 3 whole
    EXPECT_EQ(h.areaX, 25);
    ctlWFormHScrollState(left, width, 1, 25, 400, &h);
    // areaX is the left edge of the first shown column before scrolling: 25 + 200 = 225.
    EXPECT_EQ(h.areaX, 225);
    EXPECT_EQ(h.first, 1);
    EXPECT_EQ(h.end, 3);

    // (280 - 37) / 15 is 16 with a rest of 3; a partly visible row does not count.
    EXPECT_EQ(ctlWFormPageRows(280, 37, 15), 16);
    EXPECT_EQ(ctlWFormFittedHeight(280, 37, 15, 16, 0), 281);
    EXPECT_EQ(ctlWFormFittedHeight(280, 37, 15, 16, 17), 297);
    // Header and 16 rows need 37 + 16 * 15 = 277 pixels, so a client of just that height is left
    // as it is.
    EXPECT_EQ(ctlWFormFittedHeight(277, 37, 15, 16, 0), 277);

    WFormCellDef cell; // the whole cell
    WFormRect r = ctlWFormCellRect(cell, 25, 38, 15);
    EXPECT_EQ(r.left, 26);
    EXPECT_EQ(r.right, 63);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 14);
    // Negative values are percentages of the cell and positive ones are pixels, limited to its
    // size. Left 50 is cut to the column width 38, -50 gives 19 of 38, -20 gives 3 of 15, and
    // height 100 is cut to 15.
    cell.left = 50;
    cell.width = -50;
    cell.top = -20;
    cell.height = 100;
    r = ctlWFormCellRect(cell, 25, 38, 15);
    EXPECT_EQ(r.left, 25 + 1 + 38);
    EXPECT_EQ(r.right, r.left + 19 - 1);
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.bottom, 3 + 15 - 1);
}

// One scroll step: the rows before it, the code with its argument, and the expected outcome. Where
// moves is false, newTop and newCurrent are not compared.
struct Move {
    int count, page, top, current;
    int code, arg;
    bool moves;
    int newTop, newCurrent;
};

TEST(WFormRowMoves, ScrollCodes)
{
    // The codes are those of WM_VSCROLL. A page step is page - 1 = 9 rows, so one row stays in
    // view. From current 15 that would reach 24, which is cut to the last row 19, and the top is
    // cut to 20 - 10 = 10.
    const Move cases[] = {
        {20, 10, 0, 0, 0, 0, false, 0, 0},    // line up at the first row
        {20, 10, 0, 9, 1, 0, true, 1, 10},    // line down leaves the page
        {20, 10, 0, 4, 1, 0, true, 0, 5},     // line down inside it
        {20, 10, 5, 5, 0, 0, true, 4, 4},     // line up, the top follows
        {20, 10, 0, 0, 3, 0, true, 9, 9},     // page down
        {5, 10, 0, 0, 3, 0, true, 0, 4},      // page down in a short list
        {20, 10, 10, 15, 3, 0, true, 10, 19}, // page down to the end
        {20, 10, 10, 12, 2, 0, true, 1, 3},   // page up
        {20, 10, 0, 3, 2, 0, true, 0, 0},     // page up to the first row
        {20, 10, 0, 3, 4, 17, true, 10, 17},  // thumb
        {20, 10, 10, 13, 6, 0, true, 0, 0},   // top
        {20, 10, 0, 3, 7, 0, true, 10, 19},   // bottom
        {20, 10, 0, 3, 5, 0, false, 0, 0},    // tracking does nothing
    };
    for (const Move& m : cases) {
        WFormRows rows{m.count, m.page, m.top, m.current};
        int wantTop = 0, wantCur = 0, top = -1, cur = -1;
        // The first function turns the code into a wanted pair and the second turns that into the
        // final one. Either may refuse, and after a refusal by the first the second must not run.
        bool moved = ctlWFormVScrollTarget(rows, m.code, m.arg, &wantTop, &wantCur) &&
                     ctlWFormMoveTarget(rows, wantTop, wantCur, &top, &cur);
        EXPECT_EQ(moved, m.moves) << "code " << m.code << " from " << m.current;
        if (moved && m.moves) {
            EXPECT_EQ(top, m.newTop) << "code " << m.code << " from " << m.current;
            EXPECT_EQ(cur, m.newCurrent) << "code " << m.code << " from " << m.current;
        }
    }
}

TEST(WFormRowMoves, SelectSetTopAndWheel)
{
    WFormRows rows{20, 10, 0, 0};
    int top = -1, cur = -1;
    // Selecting a row off the page puts it at the top as far as the list allows: 15 is cut to 10,
    // while 5 below stays 5.
    ASSERT_TRUE(ctlWFormMoveTarget(rows, ctlWFormSelectTop(rows, 15), 15, &top, &cur));
    EXPECT_EQ(top, 10);
    EXPECT_EQ(cur, 15);
    rows = {20, 10, 10, 15};
    ASSERT_TRUE(ctlWFormMoveTarget(rows, ctlWFormSelectTop(rows, 5), 5, &top, &cur));
    EXPECT_EQ(top, 5);
    EXPECT_EQ(cur, 5);
    // The same pair or a row outside the count does nothing.
    EXPECT_FALSE(ctlWFormMoveTarget(rows, 10, 15, &top, &cur));
    EXPECT_FALSE(ctlWFormMoveTarget(rows, 10, 20, &top, &cur));
    EXPECT_FALSE(ctlWFormScrollAllowed(rows, 12, 15));

    rows = {20, 10, 0, 0};
    ASSERT_TRUE(ctlWFormWheelTarget(rows, 3, &top, &cur));
    EXPECT_EQ(cur, 3);
    EXPECT_EQ(top, 0);
    rows = {20, 10, 0, 8};
    // The wheel scrolls no further than needed: row 14 becomes the last of the page, so the top is
    // 14 - 9 = 5.
    ASSERT_TRUE(ctlWFormWheelTarget(rows, 6, &top, &cur));
    EXPECT_EQ(cur, 14);
    EXPECT_EQ(top, 5);
    rows = {20, 10, 5, 6};
    ASSERT_TRUE(ctlWFormWheelTarget(rows, -3, &top, &cur));
    EXPECT_EQ(cur, 3);
    EXPECT_EQ(top, 3);
    rows = {20, 10, 10, 19};
    // The current row is already the last one, so there is nothing to move; a step of 0 is refused
    // likewise.
    EXPECT_FALSE(ctlWFormWheelTarget(rows, 3, &top, &cur));
    EXPECT_FALSE(ctlWFormWheelTarget(rows, 0, &top, &cur));
}

TEST(WFormRowMoves, ShiftPlanOfScrollModeOne)
{
    std::vector<std::pair<int, int>> swaps;
    int first = 0, last = 0;
    // Top 10 -> 13 with 10 rows: windows 1-7 take what 4-10 had; 20-22 load.
    ctlWFormShiftPlan(10 - 13, 10, 13, &swaps, &first, &last);
    ASSERT_EQ(swaps.size(), 7u);
    EXPECT_EQ(swaps.front(), std::make_pair(4, 1));
    EXPECT_EQ(swaps.back(), std::make_pair(10, 7));
    EXPECT_EQ(first, 20);
    EXPECT_EQ(last, 22);
    // Model: window contents after the swaps.
    std::vector<int> shown = {0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    // The swaps must run in the order given. After (4,1) to (6,3), window 4 holds row 10 and still
    // gets row 16 from window 7. Run backwards, window 7 would already have passed its row on.
    for (auto [a, b] : swaps)
        std::swap(shown[a], shown[b]);
    for (int w = 1; w <= 7; ++w)
        EXPECT_EQ(shown[w], 12 + w);
    // Top 13 -> 11: windows 10..3 take what 8..1 had; 11-12 load.
    ctlWFormShiftPlan(2, 10, 11, &swaps, &first, &last);
    shown = {0, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
    for (auto [a, b] : swaps)
        std::swap(shown[a], shown[b]);
    for (int w = 3; w <= 10; ++w)
        EXPECT_EQ(shown[w], 10 + w);
    EXPECT_EQ(first, 11);
    EXPECT_EQ(last, 12);
    // A jump of a page or more reloads the page.
    ctlWFormShiftPlan(-10, 10, 20, &swaps, &first, &last);
    EXPECT_TRUE(swaps.empty());
    EXPECT_EQ(first, 20);
    EXPECT_EQ(last, 29);
}

TEST(WFormCells, FindCellByBits)
{
    const std::vector<uint32_t> styles = {0x50000001, 0x50030005, 0x50010000, 0x50030080};
    // The search starts beside the given index, so -1 going up covers the first cell and 4 going
    // down the last. It does not wrap around; without a match it gives -1.
    EXPECT_EQ(ctlWFormNextCell(styles, WFS_TABSTOP, -1, 1), 1);
    EXPECT_EQ(ctlWFormNextCell(styles, WFS_TABSTOP, 1, 1), 2);
    EXPECT_EQ(ctlWFormNextCell(styles, WFS_GROUP, 1, 1), 3);
    EXPECT_EQ(ctlWFormNextCell(styles, WFS_GROUP, 3, 1), -1);
    EXPECT_EQ(ctlWFormNextCell(styles, WFS_GROUP, 4, -1), 3);
    EXPECT_EQ(ctlWFormNextCell(styles, WFS_TABSTOP, 1, -1), -1);
}

} // namespace
