// List lines in the three output modes: records of the page store with
// their spacing and rules, blank-padded columns in the text file, and
// preformatted blocks and table rows in the HTML file (checked by tidy).
#include "tests/lists/lines_fixture.h"

#include "lists/core/fixedmetrics.h"
#include "lists/writers/htmlwriter.h"
#include "tests/lists/outside_check.h"

namespace {

using ListLines = LinesTest;

// Columns [0, 100], [0, 50], [50, 100] right-aligned: kind 12 on a page of
// 100 characters.
std::vector<TabStop> halves()
{
    // A stop holds left edge, right edge, alignment, font index and the number of table columns it
    // spans in HTML. Stop 0 covers the whole width and takes the text that stands before the first
    // TAB.
    return {{0, 100, kTabLeft, 3, 0}, {0, 50, kTabLeft, 3, 1}, {50, 100, kTabRight, 3, 1}};
}

// ---- Text file ----

struct TextCase {
    const char* what;
    std::vector<TabStop> tabs;
    const char* text;
    // The text file shows only whether these are set, not how large they are: a space of 10 gives
    // one empty line, and a rule of 2 gives one line of dashes just as a rule of 1 does.
    int32_t spaceBefore, spaceAfter, ruleAbove, ruleBelow;
    int kind;
    std::vector<std::string> lines;
};

// Right edges are exclusive: in the first case A stands at 0 and B at 99, with 98 blanks between
// them. A text too long for its column loses its end when left-aligned (abcdefgh in [5, 10] gives
// abcde) but its start when right-aligned (12345 in [12, 15] gives 345). In the case with a part
// too many, z lands in column 0 and replaces the x written there before.
TEST_F(ListLines, TextFileColumnsRulesAndUnderlines)
{
    const std::string dashes(100, '-');
    const TextCase cases[] = {
        {"parts after TABs go into columns 1 and 2, column 0 stays empty",
         halves(),
         "\tA\tB",
         0,
         0,
         0,
         0,
         0,
         {"A" + std::string(98, ' ') + "B"}},
        {"a right-aligned column [10, 20] ends its text at 19",
         {{0, 100, kTabLeft, 3, 0}, {10, 20, kTabRight, 3, 1}},
         "\t123",
         0,
         0,
         0,
         0,
         0,
         {std::string(17, ' ') + "123"}},
        {"a title of kind 1 is underlined with as many '='",
         halves(),
         "Protokoll",
         0,
         0,
         0,
         0,
         1,
         {"Protokoll", "========="}},
        {"kinds 2 and 3 underline with '-' as long as the line",
         halves(),
         "  Lauf 1",
         0,
         0,
         0,
         0,
         3,
         {"  Lauf 1", "--------"}},
        {"long texts are cut at the column's edge; leading blanks stay",
         {{0, 100, kTabLeft, 3, 0}, {5, 10, kTabLeft, 3, 1}, {12, 15, kTabRight, 3, 1}},
         "\tabcdefgh\t12345",
         0,
         0,
         0,
         0,
         0,
         {"     abcde  345"}},
        {"a part beyond the count goes into column 0",
         {{0, 100, kTabLeft, 3, 0}, {10, 20, kTabLeft, 3, 1}},
         "x\ty\tz",
         0,
         0,
         0,
         0,
         0,
         {"z         y"}},
        {"rules above and below span the printable width; space after a rule gives an empty line",
         halves(),
         "Mitte",
         0,
         10,
         2,
         1,
         0,
         {dashes, "Mitte", dashes, ""}},
        {"space before gives an empty line; an empty text writes no line",
         halves(),
         "",
         5,
         0,
         0,
         0,
         0,
         {""}},
    };
    // Each case gets a context of its own and writes the same file anew, so nothing carries over
    // from the case before.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        ListContext ctx;
        openExport(ctx, LOM_TEXT, "lines.txt");
        ctx.currentY = 7;
        listEmitLine(ctx, {.tabs = c.tabs.data(),
                           .count = static_cast<int>(c.tabs.size()),
                           .text = c.text,
                           .spaceBefore = c.spaceBefore,
                           .spaceAfter = c.spaceAfter,
                           .ruleAbove = c.ruleAbove,
                           .ruleBelow = c.ruleBelow,
                           .kind = c.kind});
        // In the text file y counts calls, not written lines: it goes from 7 to 8 even for the
        // case that writes four lines.
        EXPECT_EQ(ctx.currentY, 8);
        // The writer stored the new y itself: the line counter stays.
        EXPECT_EQ(ctx.lineCounter, 0);
        EXPECT_EQ(crlfLines(closeExport(ctx, "lines.txt")), c.lines);
    }
}

TEST_F(ListLines, TextFileMarkersAndMeasuringWriteNothing)
{
    ListContext ctx;
    openExport(ctx, LOM_TEXT, "marks.txt");
    const auto tabs = halves();
    // Starts away from 0, so that the reset by the marker can be seen.
    ctx.currentY = 5;
    // Markers and the HTML-only kinds: y becomes 0, counted as a line.
    listEmitLine(ctx, {.tabs = tabs.data(), .count = 3, .kind = LLK_LIST_START});
    EXPECT_EQ(ctx.currentY, 0);
    EXPECT_EQ(ctx.lineCounter, 1);
    listEmitLine(ctx, {.tabs = tabs.data(), .count = 3, .kind = LLK_HIGHLIGHT});
    EXPECT_EQ(ctx.currentY, 0);
    // Measuring: nothing written, y 1.
    ctx.drawing = 0;
    // Drawn, this title would give its text, an underline and two rules. Measured, it still moves
    // y by just 1, the same step as a drawn line takes.
    listEmitLine(ctx, {.tabs = tabs.data(),
                       .count = 3,
                       .text = "Name",
                       .ruleAbove = 2,
                       .ruleBelow = 2,
                       .kind = LLK_TITLE});
    EXPECT_EQ(ctx.currentY, 1);
    EXPECT_EQ(closeExport(ctx, "marks.txt"), "");
}

// ---- HTML file ----

TEST_F(ListLines, HtmlBlocksAreOpenedAndClosedByTheLineKinds)
{
    ListContext ctx;
    openExport(ctx, LOM_HTML, "block.htm");
    const auto tabs = halves();
    // Column 1 is only five characters wide, so the eight letters sent to it below have to be
    // shortened.
    const TabStop narrow[] = {{0, 90, kTabLeft, 3, 0}, {0, 5, kTabLeft, 3, 1}};
    listEmitLine(ctx, {.tabs = tabs.data(), .count = 3, .kind = LLK_LIST_START});
    listEmitLine(ctx, {.tabs = tabs.data(), .count = 3, .text = "Protokoll", .kind = LLK_TITLE});
    listEmitLine(ctx, {.tabs = narrow, .count = 2, .text = "\tabcdefgh"});
    // State 0 means that a preformatted block for ordinary lines is open. The next ordinary line
    // joins it without opening another.
    EXPECT_EQ(listHtmlBlockState(), 0);
    listEmitLine(ctx, {.tabs = tabs.data(), .count = 3, .text = "M\xFCller & <S\xF6hne>"});
    listEmitLine(ctx, {.tabs = tabs.data(), .count = 3, .text = "Lauf", .kind = LLK_BOLD});
    // The bold line closed the text block first and stands outside any preformatted block; the
    // state now holds its kind.
    EXPECT_EQ(listHtmlBlockState(), LLK_BOLD);
    // Opens a block with a coloured background and no text of its own. The ordinary line that
    // follows goes into this block instead of opening a plain one.
    listEmitLine(ctx, {.tabs = tabs.data(), .count = 3, .kind = LLK_HIGHLIGHT});
    // With this flag the text goes out as it is, so the anchor stays a tag. Without it the angle
    // brackets would be escaped, as in the line with the umlauts above. The flag holds until it is
    // cleared, so it must be taken back right after the line.
    ctx.htmlState |= kListHtmlMarkup;
    listEmitLine(ctx, {.tabs = tabs.data(), .count = 3, .text = "<a name=\"wk1\">1"});
    ctx.htmlState &= ~kListHtmlMarkup;
    // Closes the coloured block before it writes its line break, so the last text line has to open
    // a new block.
    listEmitLine(ctx, {.tabs = tabs.data(), .count = 3, .kind = LLK_BREAK});
    // The space after the text becomes one empty line inside the block, whatever its size, while
    // the rule above goes out before the block opens.
    listEmitLine(
        ctx, {.tabs = tabs.data(), .count = 3, .text = "Ende", .spaceAfter = 4, .ruleAbove = 2});
    listEmitLine(ctx, {.tabs = tabs.data(), .count = 3, .kind = LLK_LIST_END});
    // -1 means that no block is open. The state is read without a context, so it is not tied to
    // one list: the end marker is what closes the last block and leaves nothing open for the next
    // list.
    EXPECT_EQ(listHtmlBlockState(), -1);

    const std::string pre = "<table cellpadding=\"2\" cellspacing=\"2\"><tr><td><pre>";
    const std::string unpre = "</pre></td></tr></table>";
    EXPECT_EQ(crlfLines(closeExport(ctx, "block.htm")),
              (std::vector<std::string>{
                  "<br/><u><b>Protokoll</b></u><br/><br/>",
                  // A left part too long for [0, 5]: four letters and two dots.
                  pre + "abcd..",
                  "M\xFCller &amp; &lt;S\xF6hne&gt;",
                  unpre,
                  "<b>Lauf</b>",
                  "<table cellpadding=\"2\" cellspacing=\"2\"><tr><td bgcolor=#FFFFA0><pre>",
                  "<a name=\"wk1\">1",
                  unpre,
                  "<br/>",
                  // A rule stands outside the text block: before it opens.
                  "<hr width=\"100%\">",
                  pre + "Ende",
                  "",
                  unpre,
              }));
}

TEST_F(ListLines, HtmlTableRowsWithEmptyRightAlignedAndSpanningCells)
{
    ListContext ctx;
    openExport(ctx, LOM_HTML, "table.htm");
    // The last number of a stop is the count of table columns its cell spans: the 2 of the fourth
    // stop becomes the colspan in the first row below.
    const TabStop tabs[] = {{0, 90, kTabLeft, 3, 0},
                            {0, 30, kTabLeft, 3, 1},
                            {30, 60, kTabRight, 3, 1},
                            {60, 90, kTabLeft, 3, 2}};
    listEmitLine(ctx, {.tabs = tabs, .count = 4, .kind = LLK_TABLE});
    // The flag in the context turns each text line into a table row until the end kind clears it.
    EXPECT_TRUE(ctx.htmlState & kListHtmlInTable);
    // Within a table the parts are matched to the stops from stop 0 on, so no leading TAB is
    // needed: the third part takes the right-aligned stop 2 and the fourth the spanning stop 3.
    // The empty second part still gets a cell, filled with a non-breaking space, so the later
    // parts keep their columns.
    listEmitLine(ctx, {.tabs = tabs, .count = 4, .text = "1.\t\t1:02,34\tA&B"});
    // A title inside the table is a row too, and opens no block.
    listEmitLine(ctx, {.tabs = tabs, .count = 4, .text = "Lauf 2", .kind = LLK_BOLD});
    // An empty text still gives a row, with one blank cell.
    listEmitLine(ctx, {.tabs = tabs, .count = 4, .text = ""});
    // More parts than the layout has columns: the cells beyond take the
    // last column's form, nothing is read past the layout.
    listEmitLine(ctx, {.tabs = tabs, .count = 2, .text = "a\tb\tc\td"});
    listEmitLine(ctx, {.tabs = tabs, .count = 4, .kind = LLK_TABLE_END});
    EXPECT_FALSE(ctx.htmlState & kListHtmlInTable);
    EXPECT_EQ(crlfLines(closeExport(ctx, "table.htm")),
              (std::vector<std::string>{
                  "<table cellspacing=\"0\" cellpadding=\"2\" border=\"1\">",
                  "<tr><td>1.</td><td>&nbsp;</td><td align=right>1:02,34</td><td "
                  "colspan=2>A&amp;B</td></tr>",
                  "<b><tr><td>Lauf 2</td></tr></b>",
                  "<tr><td>&nbsp;</td></tr>",
                  "<tr><td>a</td><td>b</td><td>c</td><td>d</td></tr>",
                  "</table>",
              }));
}

// A whole exported page passes tidy without errors.
TEST_F(ListLines, HtmlExportPagePassesTidy)
{
    // The context is filled by hand here, because the file has to come from htmlBeginPage to get a
    // full page head around the lines.
    ListContext ctx;
    ctx.outputMode = LOM_HTML;
    ctx.printRight = 90;
    ctx.fonts.assign(4, ListFontSlot{nullptr, 1});
    // The title literal is split after \xFC because a hex escape takes in all hex digits that
    // follow it, and the d would become part of the number.
    ctx.exportFile = htmlBeginPage((folder / "seite.htm").c_str(),
                                   "Bezirk <Nord> & S\xFC"
                                   "d",
                                   HTML_PAGE_STYLE | HTML_PAGE_SCRIPT | HTML_PAGE_BODY);
    ASSERT_GE(ctx.exportFile, 0);
    TabStop tabs[4];
    (void)listLayoutTabs(ctx, tabs, 4, 22, nullptr, 0);
    listEmitLine(ctx, {.tabs = tabs, .count = 4, .kind = LLK_LIST_START});
    listEmitLine(ctx, {.tabs = tabs, .count = 4, .text = "Protokoll", .kind = LLK_TITLE});
    // Umlauts, angle brackets, ampersands and quotes go through the text block, and through the
    // table row further down, so a missed escape would reach tidy as broken markup.
    listEmitLine(ctx, {.tabs = tabs, .count = 4, .text = "\tM\xFCller, Anna\t<SG> & Co\t1:02,34"});
    listEmitLine(ctx, {.tabs = tabs,
                       .count = 4,
                       .text = "\tSchulz, Ben\tSV \"Delphin\"\t1:03,00",
                       .ruleBelow = 1});
    listEmitLine(ctx, {.tabs = tabs, .count = 4, .kind = LLK_TABLE});
    listEmitLine(ctx, {.tabs = tabs, .count = 4, .text = "1.\t\tx<y\t1:02,34"});
    listEmitLine(ctx, {.tabs = tabs, .count = 4, .kind = LLK_TABLE_END});
    listEmitLine(ctx, {.tabs = tabs, .count = 4, .text = "Ende"});
    // The end marker has to come before htmlEndPage: the last text line left its block open, and
    // the closing tags of the page must not land inside it.
    listEmitLine(ctx, {.tabs = tabs, .count = 4, .kind = LLK_LIST_END});
    htmlEndPage(ctx.exportFile, 1);
    // htmlEndPage has closed the file, so the context must not keep its handle.
    ctx.exportFile = -1;

    const OutsideRun run = outsideCheck("tidy", "-errors -q", folder.read("seite.htm"), ".htm");
    // Stands after all the output, so the list lines are driven even where tidy is missing and
    // only the verdict is left out.
    SKIP_UNLESS_RAN(run);
    EXPECT_LT(run.status, 2) << run.output;
    EXPECT_EQ(run.output.find("Error:"), std::string::npos) << run.output;
}

// ---- Page store ----

TEST_F(ListLines, PageLinesShareTheBottomEdgeAndHonourSpacingAndRules)
{
    ListFixedDevice device(ListFixedDevice::a4(300));
    ListContext ctx;
    openRun(ctx, &device, 4);
    // The two fonts differ in height on purpose: the line takes the taller one, 40, and the text
    // in the font of 30 must start 10 units lower to end on the same bottom edge.
    ctx.fonts[2].lineHeight = 40;
    ctx.fonts[3].lineHeight = 30;
    ctx.printLeft = 10;
    ctx.printRight = 1000;
    ctx.currentY = 100;
    const TabStop tabs[] = {
        {10, 1000, kTabLeft, 3, 0}, {10, 400, kTabLeft, 2, 1}, {400, 1000, kTabRight, 3, 1}};
    // Space before -50 of line height 40: 20 units down; rule above 4 and
    // below 6, space after 10.
    listEmitLine(ctx, {.tabs = tabs,
                       .count = 3,
                       .text = "\tName\t1:02,34",
                       .spaceBefore = -50,
                       .spaceAfter = 10,
                       .ruleAbove = 4,
                       .ruleBelow = 6});
    // A negative space is a percentage of the line height, so -50 of 40 gives 20; positive values
    // are plain units. The rule above is drawn at 120, the texts end at 164, and the rule below is
    // drawn at 170, the far end of its 6 units. The space after then leads to 180.
    EXPECT_EQ(ctx.currentY, 100 + 20 + 4 + 40 + 6 + 10);
    EXPECT_EQ(ctx.lineCounter, 1);
    // Kinds 9 and 10 and a count of 0 change nothing, not even the counter.
    listEmitLine(ctx, {.tabs = tabs, .count = 3, .kind = LLK_TABLE});
    EXPECT_EQ(ctx.currentY, 180);
    listEmitLine(ctx, {.tabs = tabs, .count = 3, .kind = LLK_TABLE_END});
    EXPECT_EQ(ctx.currentY, 180);
    // Without stops there is no column to draw in and no font to take a height from, so the text
    // is dropped.
    listEmitLine(ctx, {.tabs = tabs, .count = 0, .text = "x"});
    EXPECT_EQ(ctx.currentY, 180);
    EXPECT_EQ(ctx.lineCounter, 1);
    // An empty text takes its height and draws nothing; measuring likewise.
    listEmitLine(ctx, {.tabs = tabs, .count = 3, .text = ""});
    // The height is that of the tallest font among the stops: 180 + 40, although stop 0 itself
    // uses the font of 30.
    EXPECT_EQ(ctx.currentY, 220);
    ctx.drawing = 0;
    listEmitLine(
        ctx,
        {.tabs = tabs, .count = 3, .text = "\tnicht gezeichnet", .ruleAbove = 2, .ruleBelow = 2});
    // Measuring adds the rules and the line height just as drawing does, 220 + 2 + 40 + 2, so a
    // measured list comes out as high as the drawn one. The records below hold nothing of this
    // text.
    EXPECT_EQ(ctx.currentY, 264);
    ctx.drawing = 1;
    // Kinds 7 and 8 keep y, the markers set it to 0.
    listEmitLine(ctx, {.tabs = tabs, .count = 3, .kind = LLK_BREAK});
    EXPECT_EQ(ctx.currentY, 264);
    listEmitLine(ctx, {.tabs = tabs, .count = 3, .kind = LLK_LIST_END});
    EXPECT_EQ(ctx.currentY, 0);

    // Only the first line left records. A text record gives left, top, right and bottom: both
    // texts end at 164, one starting at 124 and the other at 134. The rules run to 1001, one past
    // the right print edge.
    EXPECT_EQ(storeRecords(ctx), (std::vector<std::string>{
                                     "line 10,1001,120,120",
                                     "font 2",
                                     "text 10,124,400,164 fmt 20 'Name'",
                                     "font 3",
                                     "text 400,134,1000,164 fmt 22 '1:02,34'",
                                     "line 10,1001,170,170",
                                 }));
}

TEST_F(ListLines, ColumnRulesAndCells)
{
    ListFixedDevice device(ListFixedDevice::a4(300));
    ListContext ctx;
    openRun(ctx, &device, 4);
    const TabStop tabs[] = {{0, 100, kTabLeft, 3, 0}, {100, 250, kTabRight, 3, 1}};
    // Two columns give three vertical rules, at 0, 100 and 250: the edge that the columns share is
    // drawn once. The rules end at 81, one past the given bottom, so that the last unit is
    // covered.
    listColumnRules(ctx, tabs, 2, 50, 80);
    // Font 1, centred, left edge 20, width 200 and height 30. Drawn at y 300, this gives the box
    // from 20 to 220 and from 300 to 330 in the records below.
    const ListCell cell{1, kTabCentre, 20, 200, 30};
    // The last argument is the number of characters to draw, and -1 takes the whole text; with 4,
    // only Bahn is left in the next call.
    EXPECT_EQ(listDrawCell(ctx, cell, 300, "Bahn 1", -1), 30);
    EXPECT_EQ(listDrawCell(ctx, cell, 300, "Bahn 1", 4), 30);
    // An empty cell leaves no record, not even a font change, but still answers its height, so a
    // caller can move on by the result in every case.
    EXPECT_EQ(listDrawCell(ctx, cell, 300, "", -1), 30);
    EXPECT_EQ(storeRecords(ctx), (std::vector<std::string>{
                                     "line 0,0,50,81",
                                     "line 100,100,50,81",
                                     "line 250,250,50,81",
                                     "font 1",
                                     "text 20,300,220,330 fmt 21 'Bahn 1'",
                                     "font 1",
                                     "text 20,300,220,330 fmt 21 'Bahn'",
                                 }));
}

} // namespace
