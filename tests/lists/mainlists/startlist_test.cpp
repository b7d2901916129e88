// The start list: a text export of a small meet compared line by line with
// what the column rules give, the printed pages through the list driver
// (heat blocks never torn apart by a page break, the title repeated), the
// heat results with the finishing order, and the empty lanes.
#include "tests/lists/startlist_fixture.h"

#include "base/text/swimtime.h"
#include "data/meet/dialogshared.h"
#include "data/queries/qryagegroups.h"
#include "engine/records/reclookup.h"
#include "engine/seed/sessioncounts.h"
#include "lists/core/fixedmetrics.h"
#include "lists/core/listfonts.h"
#include "lists/core/pagestore.h"
#include "lists/mainlists/frontmatter.h"
#include "lists/mainlists/protblocks.h"
#include "lists/mainlists/startlist.h"
#include "resources/string_names.h"
#include "tests/data/number_rows.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/meet_tables.h"

#include <algorithm>

namespace {

constexpr int32_t kMin = 600000;
constexpr int32_t kSec = 10000;
constexpr int32_t kClock905 = 36000000 * 9 + 600000 * 5;
constexpr int32_t kClock908 = 36000000 * 9 + 600000 * 8;

// A text line as the text export lays it out: each cell {left, right,
// right-aligned, text}; a left-aligned text starts at left, a right-aligned
// one ends before right; blanks at the end dropped.
struct Cell {
    int left, right;
    bool alignRight;
    std::string text;
};
std::string columns(const std::vector<Cell>& cells)
{
    std::string s(100, ' ');
    for (const Cell& c : cells) {
        if (c.alignRight)
            s.replace(static_cast<size_t>(c.right) - c.text.size(), c.text.size(), c.text);
        else
            s.replace(static_cast<size_t>(c.left), c.text.size(), c.text);
    }
    const size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? "" : s.substr(0, end + 1);
}

std::string timeText(int32_t time)
{
    char buffer[kSwimTimeTextSize];
    swimTimeToText(10, buffer, time, 1);
    std::string s = buffer;
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

class StartList : public StartListMeet {
  protected:
    void SetUp() override
    {
        StartListMeet::SetUp();
        fileDialogDoubleReset();
        clubs({{7, "SV Nord"}, {8, "SC Süd"}});
        persons({{11, 7, "Alt", "Anna"},
                 {12, 8, "Berg", "Bea"},
                 {13, 7, "Castor", "Clara"},
                 {14, 8, "Dorn", "Dana"},
                 {15, 7, "Eck", "Eva"},
                 {16, 8, "Fink", "Fay"}});
        for (int32_t& o : options)
            o = 0;
        options[1] = kStartListAllEvents;
        options[14] = 1; // heat start times
    }

    // Exports the list of the marked events as text; its lines.
    std::vector<std::string> exportText()
    {
        fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "liste.txt").c_str());
        EXPECT_EQ(listPrint(nullptr, 15100, LOM_TEXT, PRK_EXPORT, options, "Meldeergebnis"), 1);
        return crlfLines(folder.read("liste.txt"));
    }

    // A lane line in the columns of the start-list row of a 4-lane event in
    // the text export: label [0,5], number [5,7] right, name [8,48], year
    // [49,52] right, club [53,87], time [88,96] right.
    std::string lane(int32_t laneNo, int32_t person, int32_t club, const std::string& time)
    {
        return columns({{0, 5, false, "Bahn"},
                        {5, 7, true, std::to_string(laneNo) + ":"},
                        {8, 48, false, personString(person, 11)},
                        {49, 52, true, personString(person, 16)},
                        {53, 87, false, clubString(club, 21)},
                        {88, 96, true, time}});
    }
    static std::string heading(const std::string& left, const std::string& right = "")
    {
        return columns({{0, 50, false, left}, {50, 100, true, right}});
    }
    static std::string title(int32_t index)
    {
        char text[256] = "";
        (void)evlEventText(index, 2, text, sizeof text);
        std::string s = text;
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }

    ListOptions options;
};

// A meet without events has no start list: the list says why instead of
// leaving the preview blank, as the certificates do.
TEST_F(StartList, AMeetWithoutEventsSaysWhyTheListIsEmpty)
{
    ListContext ctx;
    ctx.listId = 15100;
    ctx.outputMode = LOM_TEXT;
    EXPECT_EQ(listBuildStartList(ctx, options), 0);
    EXPECT_EQ(ctx.emptyReason, IDS_CMD_NO_EVENTS);
    EXPECT_EQ(ctx.pageCount, 0);
}

// The whole text export of a session: page header, officials, session
// data, then every event with its heats; the final's heats by letter and an
// event without entries.
TEST_F(StartList, TextExportOfASession)
{
    events({{"1", 100, 1, 1}, {"2", 50, 1, 1, 4, 1}, {"3", 200, 3, 1}});
    heats("1", {{1, 0, 0, 0, kClock905},
                {1, 1, 7, 11, kMin + 5 * kSec},
                {1, 2, 8, 12, kMin + 2 * kSec},
                {1, 3, 7, 13, kMin + 1 * kSec},
                {1, 4, 8, 14, 0},
                {2, 0, 0, 0, kClock908},
                {2, 1, 0, 0, 0},
                {2, 2, 7, 15, 50 * kSec},
                {2, 3, 8, 16, 49 * kSec},
                {2, 4, 0, 0, 0},
                {9990, 1, 7, 11, kMin}});
    heats("2", {{1, 1, 7, 11, 40 * kSec}, {2, 1, 8, 12, 35 * kSec}, {3, 1, 7, 13, 30 * kSec}});
    officials({{2, 1, 1, "Eva Ernst", "SV Nord"}, {6, 1, 1, "Ida Imm", "SC Süd"}});
    evlSelect(-1000);
    const std::vector<std::string> lines = exportText();

    const std::string dashes(100, '-');
    std::vector<std::string> expected = {
        dashes,
        columns({{0, 75, false, "Bezirksmeisterschaften 2026"}, {75, 100, true, "Meldeergebnis"}}),
        "",
        dashes,
        "Kampfgericht:",
        "=============",
        columns({{0, 21, true, "Schiedsrichterin :"},
                 {22, 60, false, "Eva Ernst"},
                 {61, 100, false, "SV Nord"}}),
        columns({{0, 21, true, "Zeitnehmerobfrau :"},
                 {22, 60, false, "Ida Imm"},
                 {61, 100, false, "SC Süd"}}),
        dashes,
        columns({{0, 45, false, "Abschnittsdaten:"}, {45, 100, false, "Wettkampfanlage:"}}),
    };
    auto data = [](const std::string& a, const std::string& b, const std::string& c,
                   const std::string& d) {
        return columns(
            {{0, 22, true, a}, {22, 45, false, b}, {45, 64, true, c}, {64, 100, false, d}});
    };
    for (const std::string& s : {data("Datum: ", "14.03.2026", "Zeitmessung: ", "Handzeitnahme"),
                                 data("Einlass: ", "08:00 Uhr", "Bahnen: ", "4 * 25 m"),
                                 data("Einschwimmen: ", "", "Wassertiefe: ", ""),
                                 data("Kampfrichtersitzung: ", "", "Wassertemperatur: ", ""),
                                 data("Wettkampfbeginn: ", "09:00 Uhr", "Trennleinen: ", ""),
                                 columns({{0, 22, true, "Veranstaltungsort: "}}), dashes})
        expected.push_back(s);
    auto titled = [&](int32_t index, bool first) {
        if (!first)
            expected.push_back("");
        expected.push_back(title(index));
        expected.push_back(std::string(title(index).size(), '='));
    };
    titled(0, true);
    for (const std::string& s :
         {std::string(), heading("Lauf  1:", "ca.  9:05 Uhr"), lane(1, 11, 7, "1:05,00"),
          lane(2, 12, 8, "1:02,00"), lane(3, 13, 7, "1:01,00"), lane(4, 14, 8, "ohne"),
          std::string(), heading("Lauf  2:", "ca.  9:08 Uhr"), lane(2, 15, 7, timeText(50 * kSec)),
          lane(3, 16, 8, timeText(49 * kSec))})
        expected.push_back(s);
    titled(1, false);
    for (const std::string& s :
         {std::string(), heading("Finale A"), lane(1, 11, 7, timeText(40 * kSec)), std::string(),
          heading("Finale B"), lane(1, 12, 8, timeText(35 * kSec)), std::string(),
          heading("Finale C"), lane(1, 13, 7, timeText(30 * kSec))})
        expected.push_back(s);
    titled(2, false);
    expected.push_back("");
    expected.push_back("- Für diesen Wettkampf wurden keine Meldungen abgegeben !");

    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

// One event, without title pages and session data: empty lanes get a line
// of their own when asked, and the entry-time column can stay empty.
TEST_F(StartList, EmptyLanesAndNoEntryTimes)
{
    events({{"1", 100, 1, 1}, {"2", 50, 1, 1}});
    heats("1", {{1, 0, 0, 0, 0},
                {1, 1, 0, 0, 0},
                {1, 2, 7, 11, kMin},
                {1, 3, 0, 0, 0},
                {1, 4, 0, 0, 0},
                {2, 0, 0, 0, 0},
                {2, 1, 0, 0, 0},
                {2, 2, 0, 0, 0}});
    evlSelect(1);
    options[1] = 1;
    options[15] = 1;
    options[16] = 1;
    const std::vector<std::string> lines = exportText();
    const std::vector<std::string> expected = {
        title(0),
        std::string(title(0).size(), '='),
        "",
        heading("Lauf  1:"),
        columns({{0, 5, false, "Bahn"}, {5, 7, true, "1:"}}),
        lane(2, 11, 7, ""),
        columns({{0, 5, false, "Bahn"}, {5, 7, true, "3:"}}),
        columns({{0, 5, false, "Bahn"}, {5, 7, true, "4:"}}),
        "",
        heading("Lauf  2:"),
        columns({{0, 5, false, "Bahn"}, {5, 7, true, "1:"}}),
        columns({{0, 5, false, "Bahn"}, {5, 7, true, "2:"}}),
    };
    EXPECT_EQ(lines, expected);

    // Without the option an empty heat has no heading at all.
    options[15] = 0;
    const std::vector<std::string> plain = exportText();
    EXPECT_EQ(std::count_if(plain.begin(), plain.end(),
                            [](const std::string& s) { return s.rfind("Lauf", 0) == 0; }),
              1);
    EXPECT_EQ(plain.back(), lane(2, 11, 7, ""));
}

// The heat results: the finishing order in the heading, the status in
// place of the time.
TEST_F(StartList, HeatResultsShowTheFinishingOrder)
{
    events({{"1", 100, 1, 1}});
    heats("1", {{1, 0, 0, 0, kClock905},
                {1, 1, 7, 11, kMin, 62 * kSec, 0},
                {1, 2, 8, 12, kMin, 0, 2},
                {1, 3, 7, 13, kMin, 61 * kSec, 0},
                {1, 4, 8, 14, kMin, 62 * kSec, 0}});
    evlSelect(1);
    options[1] = 1;
    options[23] = 1;
    const std::vector<std::string> lines = exportText();
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[3], heading("Lauf  1:", "Einlauf: 3, 1 = 4"));
    EXPECT_EQ(lines[4], lane(1, 11, 7, timeText(62 * kSec)));
    EXPECT_EQ(lines[5], lane(2, 12, 8, "disq."));
}

TEST(FinishOrder, EqualTimesAndMissingOnes)
{
    HeatLaneRow rows[5] = {};
    const int32_t times[5][2] = {{0, 0}, {61, 1}, {60, 0}, {61, 1}, {61, 0}};
    for (int i = 0; i < 5; ++i) {
        rows[i].lane = i + 1;
        rows[i].time = times[i][0] * kSec;
        rows[i].ze = times[i][1];
    }
    char text[64];
    EXPECT_EQ(listFinishOrder(rows, 5, 0, text, sizeof text), 11);
    EXPECT_STREQ(text, "3, 5, 2 = 4");
    EXPECT_EQ(rows[2].work1, 1);
    EXPECT_EQ(rows[3].work1, 4);
    // Two swimmers a lane: positions 2i - 1 and 2i share lane i.
    EXPECT_EQ(listFinishOrder(rows, 5, 1, text, sizeof text), 15);
    EXPECT_STREQ(text, "2a, 3a, 1b = 2b");

    HeatLaneRow many[21] = {};
    for (int i = 0; i < 21; ++i) {
        many[i].lane = i + 1;
        many[i].time = (60 + i) * kSec;
    }
    EXPECT_EQ(listFinishOrder(many, 21, 0, text, sizeof text), 0) << "more than 20 lanes";
    EXPECT_STREQ(text, "");
}

// On paper every heat stays on the page of its heading, a page that
// continues an event repeats its title, and the pages are counted.
TEST_F(StartList, PagesKeepHeatsWhole)
{
    ASSERT_EQ(qryRebuildPrintFonts(), 1);
    events({{"1", 100, 1, 1}});
    std::vector<LaneRow> rows;
    for (int32_t heat = 1; heat <= 40; ++heat) {
        rows.push_back({heat, 0, 0, 0, kClock905});
        for (int32_t l = 1; l <= 4; ++l)
            rows.push_back({heat, l, l % 2 ? 7 : 8, 10 + l, kMin});
    }
    heats("1", rows);
    evlSelect(1);
    options[1] = 1;
    printerDoubleReset();
    ASSERT_EQ(listPrint(nullptr, 15100, 0, PRK_LISTS, options, "x"), 1);

    // The drawn texts with the page they are on.
    int page = 0;
    std::vector<std::pair<int, std::string>> drawn;
    for (const std::string& e : printerDoubleLog()) {
        if (e == "startPage")
            ++page;
        else if (e.rfind("rect ", 0) == 0) // "rect l,t,r,b format text"
            drawn.emplace_back(page, e.substr(e.find(' ', e.find(' ', 5) + 1) + 1));
    }
    ASSERT_GT(page, 2);
    std::vector<int> headingPage(41, 0);
    int titles = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const std::string& t = drawn[i].second;
        if (t.rfind("Lauf", 0) == 0)
            headingPage[static_cast<size_t>(std::stoi(t.substr(4)))] = drawn[i].first;
        if (t == title(0))
            ++titles;
    }
    for (int heat = 1; heat <= 40; ++heat)
        EXPECT_GT(headingPage[static_cast<size_t>(heat)], 0) << "heat " << heat;
    EXPECT_EQ(titles, page) << "the title on every page";
    // Each heat's four lane lines are on the heading's page.
    int heat = 0;
    for (const auto& [p, t] : drawn) {
        if (t.rfind("Lauf", 0) == 0) {
            heat = std::stoi(t.substr(4));
        } else if (t == "Bahn") {
            EXPECT_EQ(p, headingPage[static_cast<size_t>(heat)]) << "heat " << heat;
        }
    }
}

// With "Pflicht/Richtzeiten am Wettkampf ausgeben" and "Rekorde beim
// Wettkampf mit ausgeben" the records and the qualifying times of the
// event's scorings stand under its first title; a title repeated after a
// page break carries the qualifying times again, without the records. The
// text export, which takes no page breaks, shows both once.
class StartListLimits : public StartList {
  protected:
    void SetUp() override
    {
        StartList::SetUp();
        events({{"1", 100, 1, 1}});
        int s = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
        ASSERT_GE(s, 0);
        dbWriteText(s, 1, WK_WSV, "100 F W"); // the records' stroke letter
        tableClose(s);
        evlRelease();
        s = dbOpenTable(TBL_WKAK, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        dbWriteNumber(s, 1, AK_ID, 2);
        dbWriteText(s, 1, AK_TEXT, "AK 2011");
        tableClose(s);
        qryLoadAgeGroups(0);
        writeNumberRows(TBL_WW, "1", {{{WER_ID, 1}, {WER_AK, 2}, {WER_PFLICHT, kMin + 2 * kSec}}});
        writeRows(TBL_RECTYP, nullptr, std::vector<int>{1}, [](int t, int32_t n, int) {
            dbWriteText(t, n, RECD_INFO, "WR");
            dbWriteText(t, n, RECD_TEXT, "Weltrekord");
            dbWriteNumber(t, n, RECD_ORDER, 1);
            dbWriteNumber(t, n, RECD_TYPE, 1);
            dbWriteNumber(t, n, RECD_SHOW, 1);
        });
        writeRows(TBL_REC, "WR", std::vector<int>{1}, [](int t, int32_t n, int) {
            dbGoOrAppend(t, n);
            dbWriteNumber(t, n, REC_LANE, 25);
            dbWriteText(t, n, REC_GENDER, "W");
            dbWriteText(t, n, REC_STROKE, "F");
            dbWriteNumber(t, n, REC_LENGTH, 100);
            dbWriteNumber(t, n, REC_TIME, 51 * kSec);
            dbWriteText(t, n, REC_NAME, "Rita Rekord");
        });
        evlSelect(1);
        options[1] = 1;
        options[10] = 1;
        options[11] = 1;
    }
    // Heats of four lanes each.
    static void manyHeats(int32_t count)
    {
        std::vector<LaneRow> rows;
        for (int32_t heat = 1; heat <= count; ++heat) {
            rows.push_back({heat, 0, 0, 0, kClock905});
            for (int32_t l = 1; l <= 4; ++l)
                rows.push_back({heat, l, l % 2 ? 7 : 8, 10 + l, kMin});
        }
        heats("1", rows);
    }
};

TEST_F(StartListLimits, OnEveryPageOfTheEventRecordsOnTheFirst)
{
    ASSERT_EQ(qryRebuildPrintFonts(), 1);
    manyHeats(40);
    printerDoubleReset();
    ASSERT_EQ(listPrint(nullptr, 15100, 0, PRK_LISTS, options, "x"), 1);
    int pages = 0;
    std::vector<int> titles, limits, records;
    for (const std::string& e : printerDoubleLog()) {
        if (e == "startPage")
            ++pages;
        if (e.rfind("rect ", 0) == 0 && e.substr(e.find(' ', e.find(' ', 5) + 1) + 1) == title(0))
            titles.push_back(pages);
        if (e.find("  1:02,00") != std::string::npos)
            limits.push_back(pages);
        if (e.find("Rita Rekord") != std::string::npos)
            records.push_back(pages);
    }
    ASSERT_GT(pages, 2);
    std::vector<int> everyPage;
    for (int p = 1; p <= pages; ++p)
        everyPage.push_back(p);
    EXPECT_EQ(titles, everyPage);
    EXPECT_EQ(limits, everyPage);
    EXPECT_EQ(records, std::vector<int>{1});
}

TEST_F(StartListLimits, TextExportShowsThemUnderTheTitle)
{
    manyHeats(2);
    const std::vector<std::string> lines = exportText();
    const auto at = std::find(lines.begin(), lines.end(), title(0));
    ASSERT_NE(at, lines.end());
    std::string block;
    for (auto i = at + 1; i != lines.end() && i->find("Lauf") == std::string::npos; ++i)
        block += *i + "\n";
    EXPECT_NE(block.find("Pflichtzeiten:"), std::string::npos) << block;
    EXPECT_NE(block.find("AK 2011:"), std::string::npos) << block;
    EXPECT_NE(block.find("1:02,00"), std::string::npos) << block;
    EXPECT_NE(block.find("Weltrekord"), std::string::npos) << block;
    EXPECT_NE(block.find("Rita Rekord"), std::string::npos) << block;
    int count = 0;
    for (const std::string& line : lines)
        count += line.find("1:02,00") != std::string::npos ? 1 : 0;
    EXPECT_EQ(count, 1);
}

// The limit-times and records block under an event's title, its page store
// read back record by record and its HTML rows: the cells, rules and texts
// must not move whatever the layout. Five age groups with limit times and
// three record types; the narrower the page, the fewer limit entries a
// line, then the label on a line of its own, then the limit times below
// the records.
class EventTimesBlock : public StartListLimits {
  protected:
    void SetUp() override
    {
        StartListLimits::SetUp();
        writeRows(TBL_WKAK, nullptr, std::vector<int>{1, 2, 3, 4, 5}, [](int t, int32_t n, int id) {
            dbGoOrAppend(t, n);
            dbWriteNumber(t, n, AK_ID, id);
            dbWriteText(t, n, AK_TEXT, ("AK " + std::to_string(2009 + id)).c_str());
        });
        qryLoadAgeGroups(0);
        std::vector<NumberRow> limits;
        for (int32_t id = 1; id <= 5; ++id)
            limits.push_back({{WER_ID, id}, {WER_AK, id}, {WER_PFLICHT, kMin + id * kSec}});
        writeNumberRows(TBL_WW, "1", limits);
        struct Type {
            const char *info, *text;
            int32_t level, time;
            const char *name, *team, *town, *date;
        };
        static const Type types[] = {
            {"WR", "Weltrekord", 1, 51 * kSec, "Rita Rekord", "SV Nord", "Rom", "01.08.2009"},
            {"DR", "Deutscher Rekord", 3, 52 * kSec, "Dora Deutsch", "SC Süd", "Berlin",
             "12.05.2019"},
            {"BR", "Bezirksrekord", 0, 55 * kSec, "Bea Bezirk", "TSV West", "Ulm", "03.03.2024"},
        };
        writeRows(TBL_RECTYP, nullptr, std::vector<int>{0, 1, 2}, [](int t, int32_t n, int i) {
            const Type& type = types[i];
            dbGoOrAppend(t, n);
            dbWriteText(t, n, RECD_INFO, type.info);
            dbWriteText(t, n, RECD_TEXT, type.text);
            dbWriteNumber(t, n, RECD_ORDER, n);
            dbWriteNumber(t, n, RECD_TYPE, type.level);
            dbWriteNumber(t, n, RECD_SHOW, 1);
        });
        for (const Type& type : types)
            writeRows(TBL_REC, type.info, std::vector<int>{1}, [&type](int t, int32_t n, int) {
                dbGoOrAppend(t, n);
                dbWriteNumber(t, n, REC_LANE, 25);
                dbWriteText(t, n, REC_GENDER, "W");
                dbWriteText(t, n, REC_STROKE, "F");
                dbWriteNumber(t, n, REC_LENGTH, 100);
                dbWriteNumber(t, n, REC_TIME, type.time);
                dbWriteText(t, n, REC_NAME, type.name);
                dbWriteText(t, n, REC_TEAM, type.team);
                dbWriteText(t, n, REC_TOWN, type.town);
                dbWriteText(t, n, REC_DATE, type.date);
            });
        ASSERT_EQ(qryRebuildPrintFonts(), 1);
    }

    // What a layout should be: limit entries a line, the label on a line of
    // its own, the limit times beside the records.
    struct Layout {
        int32_t limitColumns;
        int labelOwnLine;
        int beside;
    };

    // Prepares the block of event 1 (limits, records or both) and draws it
    // at y 500; the prepared layout.
    static Layout drawBlock(ListContext& ctx, bool limits, bool records)
    {
        RowTextArray found = recCollectForEvent(0, false);
        ListEventTimes block;
        const int32_t height = listEventTimesPrepare(ctx,
                                                     {.eventIndex = 0,
                                                      .limitTimes = limits,
                                                      .records = records ? &found : nullptr,
                                                      .font = 3},
                                                     &block);
        EXPECT_GT(height, 0);
        ctx.currentY = 500;
        EXPECT_EQ(listEventTimesDraw(ctx, block), 500 + height);
        arrRowTextFree(&found);
        return {block.limitColumns, block.labelOwnLine, block.beside};
    }

    // The block on a 300 dpi page from x 100 to right in the start list's
    // fonts: its page store records, one a line.
    std::string printed(int32_t right, bool limits, bool records, const Layout& expected)
    {
        ListFixedDevice device(ListFixedDevice::a4(300));
        ListContext ctx;
        ctx.device = &device;
        ctx.listId = 15100;
        ctx.resX = ctx.resY = 300;
        ctx.printLeft = 100;
        ctx.printRight = right;
        ctx.printTop = 100;
        ctx.printBottom = 3300;
        EXPECT_GT(listCreateFonts(ctx, 12, 15100), 3);
        EXPECT_EQ(pageStoreOpen(ctx), 1);
        const Layout layout = drawBlock(ctx, limits, records);
        EXPECT_EQ(layout.limitColumns, expected.limitColumns) << right;
        EXPECT_EQ(layout.labelOwnLine, expected.labelOwnLine) << right;
        EXPECT_EQ(layout.beside, expected.beside) << right;
        // The number of records, then each; a font record that selects the font in use
        // already is left out.
        const std::vector<std::string> all = storeRecords(ctx);
        listFreeFonts(ctx);
        std::string out = std::to_string(all.size()) + " records\n", font;
        for (const std::string& r : all) {
            if (r.rfind("font ", 0) == 0 && r == font)
                continue;
            if (r.rfind("font ", 0) == 0)
                font = r;
            out += r + "\n";
        }
        return out;
    }

    // The block in the HTML export, 90 columns wide.
    std::string exported(bool limits, bool records)
    {
        ListContext ctx;
        openExport(ctx, LOM_HTML, "block.htm", 4);
        (void)drawBlock(ctx, limits, records);
        std::string out;
        for (const std::string& line : crlfLines(closeExport(ctx, "block.htm")))
            out += line + "\n";
        return out;
    }
};

TEST_F(EventTimesBlock, PageRecordsStayAsTheyWere)
{
    // Two limit entries a line beside the label, the records beside them.
    EXPECT_EQ("\n" + printed(2600, true, true, {2, 0, 1}), R"--(
58 records
font 3
text 100,504,349,552 fmt 20 'Pflichtzeiten: '
text 350,504,522,552 fmt 22 'AK 2010:'
text 523,504,686,552 fmt 22 '  1:01,00'
text 732,504,904,552 fmt 22 'AK 2011:'
text 905,504,1068,552 fmt 22 '  1:02,00'
text 1217,504,1565,552 fmt 22 'Weltrekord:'
text 1588,504,1727,552 fmt 22 '0:51,00'
text 1750,504,2005,552 fmt 20 'Rita Rekord'
text 2028,504,2218,552 fmt 20 'SV Nord'
text 2241,504,2347,552 fmt 20 'Rom'
text 2370,504,2600,552 fmt 22 '01.08.2009'
text 350,552,522,600 fmt 22 'AK 2012:'
text 523,552,686,600 fmt 22 '  1:03,00'
text 732,552,904,600 fmt 22 'AK 2013:'
text 905,552,1068,600 fmt 22 '  1:04,00'
text 1217,552,1565,600 fmt 22 'Deutscher Rekord:'
text 1588,552,1727,600 fmt 22 '0:52,00'
text 1750,552,2005,600 fmt 20 'Dora Deutsch'
text 2028,552,2218,600 fmt 20 'SC Süd'
text 2241,552,2347,600 fmt 20 'Berlin'
text 2370,552,2600,600 fmt 22 '12.05.2019'
text 350,600,522,648 fmt 22 'AK 2014:'
text 523,600,686,648 fmt 22 '  1:05,00'
text 1217,600,1565,648 fmt 22 'Bezirksrekord:'
text 1588,600,1727,648 fmt 22 '0:55,00'
text 1750,600,2005,648 fmt 20 'Bea Bezirk'
text 2028,600,2218,648 fmt 20 'TSV West'
text 2241,600,2347,648 fmt 20 'Ulm'
text 2370,600,2600,648 fmt 22 '03.03.2024'
)--");
    // The label on a line of its own over the whole width, one limit entry a line beside the
    // records below it: every record is drawn, the first beside the first limit entry.
    EXPECT_EQ("\n" + printed(2100, true, true, {1, 1, 1}), R"--(
58 records
font 3
text 100,504,2100,552 fmt 20 'Pflichtzeiten: '
text 101,552,273,600 fmt 22 'AK 2010:'
text 274,552,437,600 fmt 22 '  1:01,00'
text 717,552,1065,600 fmt 22 'Weltrekord:'
text 1088,552,1227,600 fmt 22 '0:51,00'
text 1250,552,1505,600 fmt 20 'Rita Rekord'
text 1528,552,1718,600 fmt 20 'SV Nord'
text 1741,552,1847,600 fmt 20 'Rom'
text 1870,552,2100,600 fmt 22 '01.08.2009'
text 101,600,273,648 fmt 22 'AK 2011:'
text 274,600,437,648 fmt 22 '  1:02,00'
text 717,600,1065,648 fmt 22 'Deutscher Rekord:'
text 1088,600,1227,648 fmt 22 '0:52,00'
text 1250,600,1505,648 fmt 20 'Dora Deutsch'
text 1528,600,1718,648 fmt 20 'SC Süd'
text 1741,600,1847,648 fmt 20 'Berlin'
text 1870,600,2100,648 fmt 22 '12.05.2019'
text 101,648,273,696 fmt 22 'AK 2012:'
text 274,648,437,696 fmt 22 '  1:03,00'
text 717,648,1065,696 fmt 22 'Bezirksrekord:'
text 1088,648,1227,696 fmt 22 '0:55,00'
text 1250,648,1505,696 fmt 20 'Bea Bezirk'
text 1528,648,1718,696 fmt 20 'TSV West'
text 1741,648,1847,696 fmt 20 'Ulm'
text 1870,648,2100,696 fmt 22 '03.03.2024'
text 101,696,273,744 fmt 22 'AK 2013:'
text 274,696,437,744 fmt 22 '  1:04,00'
text 101,744,273,792 fmt 22 'AK 2014:'
text 274,744,437,792 fmt 22 '  1:05,00'
)--");
    // The records above a rule, the limit times below them, three a line.
    EXPECT_EQ("\n" + printed(1500, true, true, {3, 0, 0}), R"--(
59 records
font 3
text 117,504,465,552 fmt 22 'Weltrekord:'
text 488,504,627,552 fmt 22 '0:51,00'
text 650,504,905,552 fmt 20 'Rita Rekord'
text 928,504,1118,552 fmt 20 'SV Nord'
text 1141,504,1247,552 fmt 20 'Rom'
text 1270,504,1500,552 fmt 22 '01.08.2009'
text 117,552,465,600 fmt 22 'Deutscher Rekord:'
text 488,552,627,600 fmt 22 '0:52,00'
text 650,552,905,600 fmt 20 'Dora Deutsch'
text 928,552,1118,600 fmt 20 'SC Süd'
text 1141,552,1247,600 fmt 20 'Berlin'
text 1270,552,1500,600 fmt 22 '12.05.2019'
text 117,600,465,648 fmt 22 'Bezirksrekord:'
text 488,600,627,648 fmt 22 '0:55,00'
text 650,600,905,648 fmt 20 'Bea Bezirk'
text 928,600,1118,648 fmt 20 'TSV West'
text 1141,600,1247,648 fmt 20 'Ulm'
text 1270,600,1500,648 fmt 22 '03.03.2024'
line 100,1501,649,649
text 100,653,349,701 fmt 20 'Pflichtzeiten: '
text 350,653,522,701 fmt 22 'AK 2010:'
text 523,653,686,701 fmt 22 '  1:01,00'
text 732,653,904,701 fmt 22 'AK 2011:'
text 905,653,1068,701 fmt 22 '  1:02,00'
text 1114,653,1286,701 fmt 22 'AK 2012:'
text 1287,653,1450,701 fmt 22 '  1:03,00'
text 350,701,522,749 fmt 22 'AK 2013:'
text 523,701,686,749 fmt 22 '  1:04,00'
text 732,701,904,749 fmt 22 'AK 2014:'
text 905,701,1068,749 fmt 22 '  1:05,00'
)--");
    // The limit times alone (the title repeated after a page break): all five on the line of
    // the label, or below it on a narrow page.
    EXPECT_EQ("\n" + printed(2300, true, false, {5, 0, 1}), R"--(
22 records
font 3
text 100,504,349,552 fmt 20 'Pflichtzeiten: '
text 350,504,522,552 fmt 22 'AK 2010:'
text 523,504,686,552 fmt 22 '  1:01,00'
text 732,504,904,552 fmt 22 'AK 2011:'
text 905,504,1068,552 fmt 22 '  1:02,00'
text 1114,504,1286,552 fmt 22 'AK 2012:'
text 1287,504,1450,552 fmt 22 '  1:03,00'
text 1496,504,1668,552 fmt 22 'AK 2013:'
text 1669,504,1832,552 fmt 22 '  1:04,00'
text 1878,504,2050,552 fmt 22 'AK 2014:'
text 2051,504,2214,552 fmt 22 '  1:05,00'
)--");
    EXPECT_EQ("\n" + printed(600, true, false, {1, 1, 1}), R"--(
22 records
font 3
text 100,504,600,552 fmt 20 'Pflichtzeiten: '
text 101,552,273,600 fmt 22 'AK 2010:'
text 274,552,437,600 fmt 22 '  1:01,00'
text 101,600,273,648 fmt 22 'AK 2011:'
text 274,600,437,648 fmt 22 '  1:02,00'
text 101,648,273,696 fmt 22 'AK 2012:'
text 274,648,437,696 fmt 22 '  1:03,00'
text 101,696,273,744 fmt 22 'AK 2013:'
text 274,696,437,744 fmt 22 '  1:04,00'
text 101,744,273,792 fmt 22 'AK 2014:'
text 274,744,437,792 fmt 22 '  1:05,00'
)--");
}

TEST_F(EventTimesBlock, HtmlStaysAsItWas)
{
    // 90 columns: the records above, the limit times below, three a line.
    EXPECT_EQ("\n" + exported(true, true),
              R"--(
<table cellpadding="2" cellspacing="2"><tr><td><pre>                               )--"
              R"--(Weltrekord: 0:51,00 Rita Rekord  SV Nord  Rom    01.08.2009
                         Deutscher Rekord: 0:52,00 Dora Deutsch SC Süd   Berlin 12.05.2019
                            Bezirksrekord: 0:55,00 Bea Bezirk   TSV West Ulm    03.03.2024
</pre></td></tr></table>
<hr width="100%">
<table cellpadding="2" cellspacing="2"><tr><td><pre>)--"
              R"--(Pflichtzeiten:  AK 2010:   1:01,00  AK 2011:   1:02,00  AK 2012:   1:03,00
                AK 2013:   1:04,00  AK 2014:   1:05,00
)--");
    EXPECT_EQ("\n" + exported(true, false), R"--(
Pflichtzeiten:  AK 2010:   1:01,00  AK 2011:   1:02,00  AK 2012:   1:03,00
                AK 2013:   1:04,00  AK 2014:   1:05,00
)--");
    EXPECT_EQ("\n" + exported(false, true), R"--(
                               Weltrekord: 0:51,00 Rita Rekord  SV Nord  Rom    01.08.2009
                         Deutscher Rekord: 0:52,00 Dora Deutsch SC Süd   Berlin 12.05.2019
                            Bezirksrekord: 0:55,00 Bea Bezirk   TSV West Ulm    03.03.2024
)--");
}

} // namespace

namespace {

// A drawn text with its page and cell.
struct Drawn {
    int page;
    int left, right;
    std::string text;
};

// The texts of the printer double's log with their pages: cells ("rect l,t,r,b
// format text") and texts at a point ("text x,y text", right edge = left).
std::vector<Drawn> drawnCells()
{
    std::vector<Drawn> out;
    int page = 0;
    for (const std::string& e : printerDoubleLog()) {
        if (e == "startPage") {
            ++page;
            continue;
        }
        int l = 0, t = 0, r = 0, b = 0;
        if (e.rfind("rect ", 0) == 0 &&
            std::sscanf(e.c_str(), "rect %d,%d,%d,%d", &l, &t, &r, &b) == 4)
            out.push_back({page, l, r, e.substr(e.find(' ', e.find(' ', 5) + 1) + 1)});
        else if (e.rfind("text ", 0) == 0 && std::sscanf(e.c_str(), "text %d,%d", &l, &t) == 2)
            out.push_back({page, l, l, e.substr(e.find(' ', 5) + 1)});
    }
    return out;
}

const Drawn* find(const std::vector<Drawn>& drawn, const std::string& text, size_t from = 0)
{
    for (size_t i = from; i < drawn.size(); ++i)
        if (drawn[i].text == text)
            return &drawn[i];
    return nullptr;
}

// The title page, the event schedule and the participating clubs before
// the first event on paper, each on a page of its own; the clubs' counts
// stand under their headings.
TEST_F(StartList, FrontMatterOnPaper)
{
    ASSERT_EQ(qryRebuildPrintFonts(), 1);
    events({{"1", 100, 1, 1, 1, 0, 0, 1}, {"2", 50, 3, 1}});
    heats("1",
          {{1, 0, 0, 0, kClock905}, {1, 1, 7, 11, kMin}, {1, 2, 8, 12, kMin}, {1, 3, 7, 13, kMin}});
    const int s = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(s, 0);
    const int32_t entries[3][2] = {{7, 11}, {8, 12}, {7, 13}};
    for (int32_t n = 1; n <= 3; ++n) {
        dbWriteNumber(s, n, MEL_ID, n);
        dbWriteNumber(s, n, MEL_CLUB, entries[n - 1][0]);
        dbWriteNumber(s, n, MEL_PERSON, entries[n - 1][1]);
        dbWriteText(s, n, MEL_EVENT, "1");
        dbWriteNumber(s, n, MEL_TIME, kMin);
    }
    tableClose(s);
    ASSERT_TRUE(heatStoreSessionCounts());
    evlSelect(-1000);
    options[6] = 1; // title page
    options[8] = 1; // event order at the start
    printerDoubleReset();
    ASSERT_EQ(listPrint(nullptr, 15100, 0, PRK_LISTS, options, "x"), 1);
    const std::vector<Drawn> drawn = drawnCells();

    // Title page.
    for (const char* t :
         {"Meldeergebnis", "Bezirksmeisterschaften 2026", "Abschnitt 1", "(14.03.2026)"}) {
        const Drawn* d = find(drawn, t);
        ASSERT_NE(d, nullptr) << t;
        EXPECT_EQ(d->page, 1) << t;
    }
    // Schedule: the session line with its times, every event, the heats
    // and start time of the first.
    const Drawn* schedule = find(drawn, "Wettkampffolge:");
    ASSERT_NE(schedule, nullptr);
    EXPECT_EQ(schedule->page, 2);
    const Drawn* session = find(drawn, "Abschnitt 1,  14.03.2026:");
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->page, 2);
    EXPECT_NE(find(drawn, "Einlass: 8:00 Uhr, Beginn: 9:00 Uhr"), nullptr);
    const Drawn* heats = find(drawn, "1 Lauf,  ca.  9:05 Uhr");
    ASSERT_NE(heats, nullptr);
    EXPECT_EQ(heats->page, 2);

    // Clubs: SC Süd before SV Nord (nation, then town, then name).
    const Drawn* clubsTitle = find(drawn, "Teilnehmende Vereine:");
    ASSERT_NE(clubsTitle, nullptr);
    EXPECT_EQ(clubsTitle->page, 3);
    const Drawn* pers = find(drawn, "Pers.");
    const Drawn* sum = find(drawn, "Summe");
    ASSERT_TRUE(pers && sum);
    const Drawn* north = find(drawn, "SV Nord");
    const Drawn* south = find(drawn, "SC S\xFC"
                                     "d");
    ASSERT_TRUE(north && south);
    EXPECT_LT(south - drawn.data(), north - drawn.data());
    // SV Nord: 2 persons, 2 starts, right under their headings.
    const size_t at = static_cast<size_t>(north - drawn.data());
    const Drawn* persons = find(drawn, "2", at);
    ASSERT_NE(persons, nullptr);
    EXPECT_EQ(persons->left, pers->left);
    EXPECT_EQ(persons->right, pers->right);
    const Drawn* starts = find(drawn, "2", static_cast<size_t>(persons - drawn.data()) + 1);
    ASSERT_NE(starts, nullptr);
    EXPECT_EQ(starts->left, sum->left);
    const Drawn* total = find(drawn, "Gesamt:");
    ASSERT_NE(total, nullptr);
    const Drawn* totalPersons = find(drawn, "3", static_cast<size_t>(total - drawn.data()));
    ASSERT_NE(totalPersons, nullptr);
    EXPECT_EQ(totalPersons->left, pers->left);

    // The first event follows on a page of its own, after the session data.
    const Drawn* data = find(drawn, "Abschnittsdaten:");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->page, 4);
    const Drawn* first = find(drawn, title(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->page, 4);
}

} // namespace

namespace {

// An event without heats prints its entry list: withdrawn entries marked,
// the entries not accepted under a heading of their own.
TEST_F(StartList, EntryListWhenThereAreNoHeats)
{
    events({{"1", 100, 1, 1}});
    const int s = dbOpenTable(TBL_WM, DB_OPEN_CREATE, 0, "1");
    ASSERT_GE(s, 0);
    const int32_t rows[3][4] = {{7, 11, 0, 1}, {8, 12, 8, 2}, {7, 13, 0x80, 3}};
    for (int32_t n = 1; n <= 3; ++n) {
        dbWriteNumber(s, n, MLI_CLUB, rows[n - 1][0]);
        dbWriteNumber(s, n, MLI_PERSON, rows[n - 1][1]);
        dbWriteNumber(s, n, MLI_INFO, rows[n - 1][2]);
        dbWriteNumber(s, n, MLI_PLACE, rows[n - 1][3]);
        dbWriteNumber(s, n, MLI_TIME, kMin + n * kSec);
    }
    tableClose(s);
    evlSelect(1);
    options[1] = 1;
    const std::vector<std::string> lines = exportText();
    auto entry = [&](const std::string& mark, int32_t person, int32_t club, int32_t time) {
        return columns({{0, 5, false, mark},
                        {8, 48, false, personString(person, 11)},
                        {49, 52, true, personString(person, 16)},
                        {53, 87, false, clubString(club, 21)},
                        {88, 96, true, timeText(time)}});
    };
    const std::string dashes(100, '-');
    const std::vector<std::string> expected = {
        title(0),
        std::string(title(0).size(), '='),
        "",
        heading("Meldeliste"),
        dashes,
        entry("", 11, 7, kMin + kSec),
        entry("Abm.", 12, 8, kMin + 2 * kSec),
        "",
        heading("Nicht angenommene Meldungen:"),
        dashes,
        entry("", 13, 7, kMin + 3 * kSec),
    };
    EXPECT_EQ(lines, expected);
}

} // namespace

namespace {

// The HTML export carries the same lines, with the names from the meet
// escaped.
TEST_F(StartList, HtmlExportEscapesNames)
{
    clubs({{7, "SV <Nord> & Co"}});
    events({{"1", 100, 1, 1}});
    heats("1", {{1, 0, 0, 0, kClock905}, {1, 1, 7, 11, kMin}});
    evlSelect(1);
    options[1] = 1;
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "liste.htm").c_str());
    ASSERT_EQ(listPrint(nullptr, 15100, LOM_HTML, PRK_EXPORT, options, "Meldeergebnis"), 1);
    const std::string page = folder.read("liste.htm");
    EXPECT_EQ(page.rfind("<html>", 0), 0u);
    // The page head carries the script, the style sheet and the body tag; the
    // page ends with the footer.
    const size_t script = page.find("<script language=\"JavaScript\">");
    const size_t style = page.find("<style type=text/css>");
    const size_t body = page.find("<body ");
    EXPECT_NE(script, std::string::npos);
    EXPECT_LT(script, style);
    EXPECT_NE(style, std::string::npos);
    EXPECT_LT(style, body);
    EXPECT_NE(body, std::string::npos);
    const size_t footer = page.find("href=\"https://www.tavena.de/\"");
    EXPECT_NE(footer, std::string::npos);
    EXPECT_GT(footer, page.find("SV &lt;Nord&gt; &amp; Co"));
    EXPECT_EQ(crlfLines(page).back(), "</body></html>");
    EXPECT_NE(page.find("Lauf  1:"), std::string::npos);
    EXPECT_NE(page.find("ca.  9:05 Uhr"), std::string::npos);
    EXPECT_NE(page.find("SV &lt;Nord&gt; &amp; Co"), std::string::npos);
    EXPECT_EQ(page.find("<Nord>"), std::string::npos);
}

} // namespace
