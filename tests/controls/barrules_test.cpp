// The pure rules of the drop-down list button, the status bar and the tab
// sheet: TAB columns and their stops, the letter index of type-ahead, the
// panes of a shape and how they share the bar, percent texts, the clock and
// date texts, sheet titles, hot letters, wrapping and the stacking of rows.
#include "controls/extbuttonrules.h"
#include "controls/psheetrules.h"
#include "controls/statusbarrules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string column(const char* item, int k)
{
    int length = 0;
    const char* start = extColumnText(item, k, &length);
    return std::string(start, static_cast<size_t>(length));
}

TEST(ExtButtonRules, ColumnsOfTabTexts)
{
    EXPECT_EQ(column("Berlin\tBE\t3,6", 0), "Berlin");
    EXPECT_EQ(column("Berlin\tBE\t3,6", 1), "BE");
    EXPECT_EQ(column("Berlin\tBE\t3,6", 2), "3,6");
    EXPECT_EQ(column("Berlin\tBE", 5), ""); // fewer columns: empty
    EXPECT_EQ(column("\tzweite", 0), "");
    EXPECT_EQ(column("\tzweite", 1), "zweite");
    EXPECT_EQ(column(nullptr, 0), "");
}

TEST(ExtButtonRules, StopsAreTheRunningSumsOfTheWidestColumnsPlus8)
{
    // One unit per character.
    const ExtMeasure measure = [](const char*, int length) { return length; };
    std::vector<int32_t> stops;
    EXPECT_EQ(extColumnStops({"Berlin\tB", "Bonn\tNRW\tx", "", "Aachen"}, measure, &stops), 3);
    EXPECT_EQ(stops, (std::vector<int32_t>{6 + 8, 14 + 3 + 8, 25 + 1 + 8}));
    EXPECT_EQ(extColumnStops({"", ""}, measure, &stops), 0);
    EXPECT_TRUE(stops.empty());
}

TEST(ExtButtonRules, LetterIndexAndGreying)
{
    std::vector<char> letters;
    for (const char* item : {"Berlin", "bonn", "Aachen", "", "\xC4rzte", "\xE4rzte"})
        letters.push_back(extItemLetter(item));
    EXPECT_EQ(letters, (std::vector<char>{'b', 'b', 'a', 0, '\xE4', '\xE4'}));
    EXPECT_EQ(extCountLetter(letters, extLowerLetter('B')), 2);
    EXPECT_EQ(extCountLetter(letters, extLowerLetter('A')), 1);
    EXPECT_EQ(extCountLetter(letters, extLowerLetter('\xC4')), 2);
    EXPECT_EQ(extCountLetter(letters, 'z'), 0);

    EXPECT_FALSE(extItemGreyed(0, "Aachen")); // no search letter
    EXPECT_TRUE(extItemGreyed('b', "Aachen"));
    EXPECT_FALSE(extItemGreyed('b', "Berlin"));
    EXPECT_FALSE(extItemGreyed('b', "bonn"));
    EXPECT_TRUE(extItemGreyed('b', ""));
}

StatusPaneSet shape(std::initializer_list<StatusPaneDef> panes, int count = -1)
{
    StatusPaneSet s = {};
    s.paneCount = count >= 0 ? count : static_cast<int32_t>(panes.size());
    int i = 0;
    for (const StatusPaneDef& p : panes)
        s.panes[i++] = p;
    return s;
}

TEST(StatusBarRules, PanesOfASpec)
{
    StatusPane panes[kStatusMaxPanes];
    int interval = -1;

    // The main window's bar: text, clock hh:mm, date; refreshed every 15 s.
    StatusPaneSet s = shape({{0, 0}, {0, 30}, {0, 32}});
    ASSERT_EQ(statusPanesFromSet(&s, panes, &interval), 3);
    EXPECT_EQ(panes[0].width, 0);
    EXPECT_EQ(panes[1].width, 5);
    EXPECT_EQ(panes[2].width, 8);
    EXPECT_EQ(interval, 15000);

    // Seconds make it 1 s; a fixed width of a clock pane stays.
    s = shape({{0, 0}, {12, 33}});
    statusPanesFromSet(&s, panes, &interval);
    EXPECT_EQ(panes[1].width, 12);
    EXPECT_EQ(interval, 1000);

    // Without a shape, count 0 or 20 and more: five panes, the clock last;
    // a count of 20 takes the values of its first five panes.
    s = shape({{3, 0}}, 0);
    for (const StatusPaneSet* none :
         {static_cast<const StatusPaneSet*>(nullptr), static_cast<const StatusPaneSet*>(&s)}) {
        ASSERT_EQ(statusPanesFromSet(none, panes, &interval), 5);
        EXPECT_EQ(panes[0].width, 0);
        EXPECT_EQ(panes[0].type, 0);
        EXPECT_EQ(panes[3].width, 8);
        EXPECT_EQ(panes[4].type, 30);
        EXPECT_EQ(panes[4].width, 8);
        EXPECT_EQ(interval, 15000);
    }
    s = shape({{7, 1}, {-20, 0}, {0, 0}, {0, 0}, {0, 0}}, 20);
    ASSERT_EQ(statusPanesFromSet(&s, panes, &interval), 5);
    EXPECT_EQ(panes[0].width, 7);
    EXPECT_EQ(panes[1].width, -20);
    EXPECT_EQ(panes[4].type, 0);
    EXPECT_EQ(interval, 0);

    // Both values are 16-bit numbers.
    s = shape({{0x10005, 0x1001E}});
    statusPanesFromSet(&s, panes, &interval);
    EXPECT_EQ(panes[0].width, 5);
    EXPECT_EQ(panes[0].type, 30);
}

TEST(StatusBarRules, PanesShareTheBar)
{
    // 3 panes on 209 pixels: 200 to share. Fixed 10 x 6 = 60; 25 % of the
    // remaining 140 = 35; the rest (105) to the width-0 pane.
    StatusPane panes[3] = {{0, 0, 0, 0}, {10, 0, 0, 0}, {-25, 0, 0, 0}};
    statusLayoutPanes(panes, 3, 209, 6);
    EXPECT_EQ(panes[0].left, 2);
    EXPECT_EQ(panes[0].right, 107);
    EXPECT_EQ(panes[1].left, 109);
    EXPECT_EQ(panes[1].right, 169);
    EXPECT_EQ(panes[2].left, 171);
    EXPECT_EQ(panes[2].right, 206);

    // Equal shares by integer division; a pane narrower than 3 is hidden.
    StatusPane shared[3] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    statusLayoutPanes(shared, 3, 9 + 100, 6);
    EXPECT_EQ(shared[0].right - shared[0].left, 33);
    EXPECT_EQ(shared[2].left, 2 + 2 * 35);
    StatusPane tight[2] = {{0, 0, 0, 0}, {20, 0, 0, 0}};
    statusLayoutPanes(tight, 2, 7 + 120 + 2, 6);
    EXPECT_EQ(tight[0].left, 0);
    EXPECT_EQ(tight[0].right, 0);
    EXPECT_EQ(tight[1].left, 2);
}

TEST(StatusBarRules, PercentTexts)
{
    struct Case {
        const char* text;
        bool isPercent;
        int percent;
    };
    const Case cases[] = {
        {"%50", true, 50},  {"%0", true, 1},     {"%250", true, 100}, {"%-3", true, 1},
        {"%", true, 1},     {"50%", false, 0},   {"", false, 0},      {nullptr, false, 0},
        {"%42x", true, 42}, {"Laden", false, 0},
    };
    for (const Case& c : cases) {
        int percent = 0;
        EXPECT_EQ(statusPercentText(c.text, &percent), c.isPercent) << (c.text ? c.text : "null");
        if (c.isPercent) {
            EXPECT_EQ(percent, c.percent) << c.text;
        }
    }
}

TEST(StatusBarRules, ClockAndDateTexts)
{
    struct Case {
        int type;
        ClockTime now;
        const char* text;
    };
    const Case cases[] = {
        {30, {2026, 3, 7, 9, 5, 59, 0}, "09:05"},
        {31, {2026, 3, 7, 9, 5, 59, 0}, "09:05:59"},
        {32, {2026, 3, 7, 9, 5, 59, 0}, "07.03.26"},
        {33, {2026, 3, 7, 12, 0, 15, 0}, "12:00:15"},
        {33, {2026, 3, 7, 12, 0, 16, 0}, "07.03.26"},
        {33, {2026, 3, 7, 12, 0, 19, 0}, "07.03.26"},
        {33, {2026, 3, 7, 12, 0, 26, 0}, "12:00:26"},
        {33, {2026, 3, 7, 12, 0, 36, 0}, "07.03.26"},
        {33, {2000, 12, 31, 23, 59, 56, 0}, "31.12.00"},
        {0, {2026, 3, 7, 9, 5, 0, 0}, ""},
        {34, {2026, 3, 7, 9, 5, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        char text[16] = "x";
        statusClockText(c.type, c.now, text);
        EXPECT_STREQ(text, c.text) << c.type << " " << c.now.second;
    }
}

TEST(PSheetRules, TitlesAndHotLetters)
{
    struct Title {
        std::string text;
        int hot;
    };
    const auto titles = [](const char* text) {
        std::vector<Title> out;
        for (const PSheetTitle& t : psheetTitles(text))
            out.push_back(
                {std::string(text + t.offset, static_cast<size_t>(t.length)), t.hotLetter});
        return out;
    };
    std::vector<Title> t = titles("&Verein;&Zusatz");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, "&Verein");
    EXPECT_EQ(t[0].hot, 'V');
    EXPECT_EQ(t[1].text, "&Zusatz");
    EXPECT_EQ(t[1].hot, 'Z');

    t = titles("Basis;Laufinfo;Zeiten/Zusatz;");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[2].text, "Zeiten/Zusatz");
    EXPECT_EQ(t[0].hot, 0);

    t = titles("A;;B;C");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, "A;;B"); // a doubled ';' stays, both characters
    EXPECT_EQ(t[1].text, "C");

    EXPECT_TRUE(titles("").empty());
    EXPECT_EQ(psheetHotLetter("&a&b", 4), 'B'); // the last '&' decides
    EXPECT_EQ(psheetHotLetter("&&x", 3), 'X');
    EXPECT_EQ(psheetHotLetter("a&&", 3), 0);
    EXPECT_EQ(psheetHotLetter("&1", 2), '1');
}

TEST(PSheetRules, TabsWrapIntoRowsAndTheLastOfEachRowIsStretched)
{
    std::vector<PSheetTabPlace> places;
    // Limit 100 - 4 = 96: 2..32, 33..63; 64 + 40 > 96 wraps.
    EXPECT_EQ(psheetWrapTabs({30, 30, 40}, 100, &places), 2);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0].row, 0);
    EXPECT_EQ(places[0].left, 2);
    EXPECT_EQ(places[0].right, 32);
    EXPECT_EQ(places[1].left, 33);
    EXPECT_EQ(places[1].right, 63); // already the rightmost edge
    EXPECT_EQ(places[2].row, 1);
    EXPECT_EQ(places[2].left, 2);
    EXPECT_EQ(places[2].right, 63); // stretched
    EXPECT_EQ(psheetStripHeight(2, 20), 41);
    EXPECT_EQ(psheetStripHeight(1, 20), 22);

    // A tab wider than the sheet gets a row of its own, never an empty row.
    EXPECT_EQ(psheetWrapTabs({200, 10}, 100, &places), 2);
    EXPECT_EQ(places[0].row, 0);
    EXPECT_EQ(places[1].row, 1);
    EXPECT_EQ(psheetWrapTabs({}, 100, &places), 0);

    EXPECT_EQ(psheetTabAt(places, 0, 5), -1);
    psheetWrapTabs({30, 30, 40}, 100, &places);
    EXPECT_EQ(psheetTabAt(places, 0, 32), 0); // both ends included
    EXPECT_EQ(psheetTabAt(places, 0, 33), 1);
    EXPECT_EQ(psheetTabAt(places, 1, 63), 2);
    EXPECT_EQ(psheetTabAt(places, 1, 64), -1);
}

TEST(PSheetRules, TheFrontRowLiesLowest)
{
    // Three rows, row 0 in front: from the top 2, 1, 0.
    EXPECT_EQ(psheetRowInSlot(0, 0, 3), 2);
    EXPECT_EQ(psheetRowInSlot(1, 0, 3), 1);
    EXPECT_EQ(psheetRowInSlot(2, 0, 3), 0);
    // Row 2 in front: the cyclic order stays, 1 at the top.
    EXPECT_EQ(psheetRowInSlot(0, 2, 3), 1);
    EXPECT_EQ(psheetRowInSlot(1, 2, 3), 0);
    EXPECT_EQ(psheetRowInSlot(2, 2, 3), 2);
    EXPECT_EQ(psheetRowsAboveFront(0, 2, 3), 1);
    EXPECT_EQ(psheetRowsAboveFront(1, 2, 3), 2);
    EXPECT_EQ(psheetRowsAboveFront(2, 2, 3), 0);
    EXPECT_EQ(psheetRowInSlot(0, 0, 1), 0);
}

} // namespace
