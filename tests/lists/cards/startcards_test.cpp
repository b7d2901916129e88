// The start cards over a small meet: the card order for cutting sheets of
// three into stacks, the export line, the cards on the page store (card A,
// the long-distance card, relay swimmers, the text card, blank cards), the
// events marked printed only after a printed job, and the card geometry
// defaults.
#include "base/files/files.h"
#include "base/files/hostpath.h"
#include "data/meet/dialogshared.h"
#include "data/meet/printfonts.h"
#include "data/queries/qrysplits.h"
#include "lists/cards/startcards.h"
#include "lists/core/listfonts.h"
#include "lists/core/listprint.h"
#include "tests/lists/startlist_fixture.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/meet_tables.h"
#include "tests/support/ui_double.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// One card of the store: its page and its texts in drawing order.
struct StoredCard {
    int page = 0;
    std::vector<std::string> texts;
};

class StartCards : public StartListMeet {
  protected:
    void SetUp() override
    {
        StartListMeet::SetUp();
        startCardsReset();
        uiDoubleReset();
        ASSERT_EQ(qryRebuildPrintFonts(), 1);
        clubs({{7, "SV Nord"}, {8, "SC Süd"}});
        persons({{11, 7, "Alt", "Anna"},
                 {12, 8, "Berg", "Bea"},
                 {13, 7, "Cord", "Cleo"},
                 {14, 7, "Dorn", "Dana"},
                 {15, 7, "Esch", "Emma"}});
    }
    void TearDown() override
    {
        startCardsReset();
        qryFreeSplitCache();
        StartListMeet::TearDown();
    }

    static ListOptions& options(int32_t kind, int32_t lane = 0, int32_t cut = 0)
    {
        static ListOptions o;
        StartCardOptions named;
        named.kind = kind;
        named.lane = lane;
        named.onlyPersons = 1;
        named.cutOrder = cut;
        startCardOptionsToStored(named, o);
        return o;
    }

    // The export's lines split at the TABs.
    std::vector<std::vector<std::string>> exportRows(const int32_t* o, int* result = nullptr)
    {
        ListContext ctx;
        ctx.listId = kStartCardsList;
        openExport(ctx, LOM_TEXT, "karten.txt");
        const int r = listBuildStartCards(ctx, o);
        if (result)
            *result = r;
        std::vector<std::vector<std::string>> rows;
        for (const std::string& line : crlfLines(closeExport(ctx, "karten.txt"))) {
            std::vector<std::string> fields;
            size_t at = 0;
            for (size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
                fields.push_back(line.substr(at, tab - at));
            EXPECT_EQ(at, line.size()) << "every field ends with a TAB: " << line;
            rows.push_back(fields);
        }
        return rows;
    }

    // A printing run into the store on an A4 device at 300 dpi: the texts
    // of each page.
    std::vector<std::vector<std::string>> storePages(const int32_t* o, int* result = nullptr)
    {
        ListContext ctx;
        ListFixedDevice device{ListFixedDevice::a4(300)};
        ctx.listId = kStartCardsList;
        setWholePage(ctx, device);
        openRun(ctx, &device, 8);
        const int r = listBuildStartCards(ctx, o);
        if (result)
            *result = r;
        pageStoreClose(ctx);
        const PageStoreRead read = pageStoreReadFile(storePath());
        EXPECT_TRUE(read.ok) << read.problem;
        listFreeFonts(ctx);
        std::vector<std::vector<std::string>> pages;
        for (const PageRecordRead& rec : read.records) {
            if (rec.kind == PAGE_BEGIN)
                pages.emplace_back();
            else if (rec.kind == PAGE_TEXT_RECT && !pages.empty())
                pages.back().push_back(rec.text(24, static_cast<size_t>(rec.i16(20))));
        }
        return pages;
    }

    static int32_t startCardStatus(int32_t record)
    {
        return tableNumber(TBL_WKDEF, record, WK_STAT_STK);
    }

    static int count(const std::vector<std::string>& texts, const std::string& text)
    {
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
    static bool contains(const std::vector<std::string>& texts, const std::string& part)
    {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(part) != std::string::npos; });
    }
};

// The rows of one lane in heat order get positions 1, 4, 7, ... then 2, 5,
// 8, ... then 3, 6, 9, ...; the export lists them by position.
TEST_F(StartCards, CutOrderNumbersTheRowsOfALaneForThreeStacks)
{
    const struct {
        int rows;
        std::vector<int> positions; // of the rows in heat order
    } cases[] = {
        {1, {1}},
        {2, {1, 2}},
        {4, {1, 4, 2, 3}},
        {7, {1, 4, 7, 2, 5, 3, 6}},
        {9, {1, 4, 7, 2, 5, 8, 3, 6, 9}},
        {10, {1, 4, 7, 10, 2, 5, 8, 3, 6, 9}},
    };
    events({{"1"}});
    for (const auto& c : cases) {
        std::vector<LaneRow> rows;
        for (int heat = 1; heat <= c.rows; ++heat)
            rows.push_back({heat, 3, 7, 11, 0});
        heats("1", rows);
        ASSERT_EQ(evlSelect(1), 1);
        const auto lines = exportRows(options(2, 3, 1));
        ASSERT_EQ(lines.size(), static_cast<size_t>(c.rows)) << c.rows;
        std::vector<int> positions(static_cast<size_t>(c.rows));
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i][0], std::to_string(i + 1)) << c.rows;
            positions[static_cast<size_t>(std::stoi(lines[i][2]) - 1)] = std::stoi(lines[i][0]);
        }
        EXPECT_EQ(positions, c.positions) << c.rows << " rows";
    }
}

// Printed three to a page, the seven cards of a lane cut into three stacks
// that read in heat order: page 1 holds heats 1, 4, 6, page 2 heats 2, 5, 7.
TEST_F(StartCards, CutOrderPutsTheStacksOnThePages)
{
    events({{"1"}});
    std::vector<LaneRow> rows;
    for (int heat = 1; heat <= 7; ++heat)
        rows.push_back({heat, 2, 7, 11, 0});
    heats("1", rows);
    ASSERT_EQ(evlSelect(1), 1);
    const auto pages = storePages(options(3, 2, 1));
    std::vector<std::vector<int>> heatsOnPages;
    for (const auto& page : pages) {
        heatsOnPages.emplace_back();
        for (const std::string& card : page)
            heatsOnPages.back().push_back(std::stoi(card.substr(card.find("Lauf:") + 5, 4)));
    }
    EXPECT_EQ(heatsOnPages, (std::vector<std::vector<int>>{{1, 4, 6}, {2, 5, 7}, {3}}));
}

// Without the cut order one lane follows the event and heat order; the club
// and person filter keep only their cards; a lane without starts gives no
// list.
TEST_F(StartCards, ExportLinesFiltersAndEmptyLanes)
{
    events({{"1"}, {"2", 50, 3}});
    heats("1", {{1, 0, 0, 0, 0}, {1, 1, 7, 11, 650000}, {1, 2, 8, 12, 0}, {2, 1, 7, 13, 0}});
    heats("2", {{1, 1, 7, 14, 0}, {1, 2, 7, 0, 0}});
    ASSERT_EQ(evlSelect(-1000), 1);

    auto lines = exportRows(options(1, 1));
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> first = {
        "1", "1", "1", "1", lines[0][4], "SV Nord", lines[0][6], "2010", lines[0][8], "1:05,00"};
    EXPECT_EQ(lines[0], first);
    EXPECT_TRUE(lines[0][6].find("Alt") != std::string::npos) << lines[0][6];
    EXPECT_EQ(lines[1][2], "2");
    EXPECT_EQ(lines[1][9], "ohne");
    EXPECT_EQ(lines[2][3], "2");

    startCardsSetFilter(7, 0);
    EXPECT_EQ(exportRows(options(1, 0)).size(), 3u) << "lane 2 of event 2 has no swimmer";
    startCardsSetFilter(7, 13);
    lines = exportRows(options(1, 0));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0][6].find("Cord") != std::string::npos);

    startCardsSetFilter(0, 0);
    int result = -1;
    EXPECT_TRUE(exportRows(options(1, 5), &result).empty());
    EXPECT_EQ(result, 0);
}

// The export as the dialog runs it, on a disk that fills wherever it fills:
// the operator is told once and no cut file is left as if complete.
TEST_F(StartCards, AnExportTheDiskCannotHoldIsReportedAndRemoved)
{
    events({{"1"}});
    std::vector<LaneRow> rows;
    for (int32_t lane = 1; lane <= 4; ++lane)
        rows.push_back({1, lane, 7, 10 + lane, 0});
    heats("1", rows);
    listInstallStartCardBuilder();
    ASSERT_EQ(evlSelect(1), 1);
    const std::string path = folder / "karten.txt";
    fileDialogDoubleAnswer(FileDialogOp::Save, path.c_str());
    ASSERT_EQ(listPrint(nullptr, kStartCardsList, LOM_TEXT, PRK_EXPORT, options(1), "Startkarten"),
              1);
    const auto whole = static_cast<int64_t>(folder.read("karten.txt").size());
    ASSERT_GT(whole, 40);
    for (const int64_t room : {int64_t{0}, whole / 2, whole - 1}) {
        SCOPED_TRACE(room);
        uiDoubleReset();
        fileDialogDoubleAnswer(FileDialogOp::Save, path.c_str());
        fileTestDiskFullAfter(room);
        const int result =
            listPrint(nullptr, kStartCardsList, LOM_TEXT, PRK_EXPORT, options(1), "Startkarten");
        fileTestDiskFullAfter(-1);
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(folder.exists("karten.txt"));
        const auto boxes = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].textId, 23559);
    }
}

// Card A: the fixed texts and the start's fields on three cards a page; a
// relay prints its four swimmers in the relay-leg items; an event with
// seven or more split times takes the long-distance card.
TEST_F(StartCards, CardATextsRelaySwimmersAndLongDistanceCard)
{
    events({{"1"}, {"2", 100, 1, 1, 1, 0, 4}, {"3", 800}});
    heats("1", {{1, 1, 7, 11, 650000}, {1, 2, 8, 12, 0}});
    heats("2", {{1, 1, 7, 15, 0}});
    heats("3", {{1, 4, 7, 13, 0}});
    {
        const int s = dbOpenTable(TBL_WZ, DB_OPEN_CREATE, 0, "2");
        ASSERT_GE(s, 0);
        const int32_t legs[4] = {11, 13, 14, 15};
        for (int32_t n = 1; n <= 4; ++n) {
            dbWriteNumber(s, n, RZW_RESULT, 1);
            dbWriteNumber(s, n, RZW_NUMBER, n);
            dbWriteNumber(s, n, RZW_CLUB, 7);
            dbWriteNumber(s, n, RZW_PERSON, legs[n - 1]);
        }
        tableClose(s);
        const int w = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
        ASSERT_GE(w, 0);
        dbWriteNumber(w, 3, WK_NUM_ZW, 7);
        tableClose(w);
        evlRelease();
    }
    ASSERT_EQ(evlSelect(-1000), 1);
    int result = 0;
    const auto pages = storePages(options(2), &result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(pages.size(), 2u);
    const auto& page1 = pages[0];
    EXPECT_EQ(count(page1, "Lauf :"), 3);
    EXPECT_EQ(count(page1, "SV Nord"), 2);
    EXPECT_EQ(count(page1, "SC Süd"), 1);
    EXPECT_EQ(count(page1, "1:05,00"), 1);
    EXPECT_EQ(count(page1, "ohne"), 2);
    EXPECT_TRUE(contains(page1, "Wettkampf 1:"));
    EXPECT_EQ(count(page1, "Zwischenzeit 3"), 3);
    // The relay card names its swimmers leg by leg; individual cards none.
    for (const char* name : {"Alt", "Cord", "Dorn", "Esch"})
        EXPECT_TRUE(contains(page1, name)) << name;
    EXPECT_FALSE(contains(pages[1], "Dorn"));
    EXPECT_EQ(count(pages[1], "Zwischenzeit 14"), 1);
    EXPECT_EQ(count(pages[1], "E n d z e i t"), 1);
}

// The text card fills its template; blank cards print the fixed texts only
// (card A asks long or short distance), the preprinted form none.
TEST_F(StartCards, TextCardAndBlankCards)
{
    events({{"1"}});
    heats("1", {{3, 5, 7, 11, 650000}});
    ASSERT_EQ(evlSelect(1), 1);
    auto pages = storePages(options(3));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 1u);
    const std::string card = pages[0][0];
    EXPECT_NE(card.find("\r| Lauf:   3 |   Name: Alt"), std::string::npos) << card;
    EXPECT_NE(card.find("\r| Bahn:   5 | Verein: SV Nord"), std::string::npos) << card;
    EXPECT_NE(card.find("|    1:05,00 |"), std::string::npos) << card;
    EXPECT_EQ(card.size(), 14u * 72u + 13u) << "fourteen lines of 72 characters";

    ListOptions& blank = options(2);
    StartCardOptions named = startCardOptionsFromStored(blank);
    named.blank = 1;
    startCardOptionsToStored(named, blank);
    uiDoubleAnswer(21006, 2);
    pages = storePages(blank);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(count(pages[0], "Wettkampf :"), 3);
    EXPECT_EQ(count(pages[0], "Zwischenzeit 14"), 3);
    EXPECT_FALSE(contains(pages[0], "SV Nord"));

    named.kind = 1;
    startCardOptionsToStored(named, blank);
    int result = 0;
    EXPECT_TRUE(storePages(blank, &result).empty());
    EXPECT_EQ(result, 1);
}

// The events get their start-card status only when the job was printed: a
// preview closed, a cancelled print dialog or a failed job mark nothing.
TEST_F(StartCards, PrintedEventsAreMarkedOnlyAfterPrinting)
{
    events({{"1"}, {"2"}});
    heats("1", {{1, 1, 7, 11, 0}});
    heats("2", {{1, 1, 7, 12, 0}});
    listInstallStartCardBuilder();
    ASSERT_EQ(evlSelect(1), 1);
    const struct {
        const char* what;
        int previewAnswer;
        bool dialogDevice;
        bool startDocFails;
        int printed;
    } cases[] = {
        {"preview closed", 0, true, false, 0},
        {"print dialog cancelled", 1, false, false, 0},
        {"job not started", 1, true, true, 0},
        {"printed", 1, true, false, 1},
    };
    for (const auto& c : cases) {
        printerDoubleReset();
        PrinterScript& s = printerDoubleScript();
        s.previewAnswer = c.previewAnswer;
        s.dialogDevice = c.dialogDevice;
        s.startDocFails = c.startDocFails;
        EXPECT_EQ(startCardsPrint(nullptr, options(2), "Startkarten"), c.printed) << c.what;
        EXPECT_EQ(startCardStatus(1), c.printed) << c.what;
        EXPECT_EQ(startCardStatus(2), 0) << c.what << ": not selected";
    }
}

// The first geometry read in a meet writes the start-card defaults (fonts
// and the three geometries); without defprt nothing is written and the
// generic margins show.
TEST_F(StartCards, GeometryDefaults)
{
    const struct {
        int32_t kind;
        std::vector<int32_t> geometry;
    } cases[] = {
        {1, {20, 180, 15, 102}},
        {0, {20, 180, 15, 102}},
        {2, {20, 180, 9, 99}},
        {3, {20, 180, 9, 99}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> g(4);
        EXPECT_EQ(startCardGeometryLoad(c.kind, g.data()), 1);
        EXPECT_EQ(g, c.geometry) << c.kind;
    }
    PrintFontRecord font{};
    ASSERT_EQ(qryPrintFontRow(-1, 13, 0, &font), 1);
    EXPECT_STREQ(font.faceName, "Arial");
    EXPECT_EQ(font.height, 120);
    EXPECT_EQ(font.weight, 700);
    ASSERT_EQ(qryPrintFontRow(-1, 18, 0, &font), 1);
    EXPECT_STREQ(font.faceName, "Courier New");
    EXPECT_EQ(font.pitchAndFamily, 33);

    const int32_t mine[4] = {10, 170, 5, 90};
    ASSERT_EQ(startCardGeometryStore(3, mine), 1);
    std::vector<int32_t> g(4);
    EXPECT_EQ(startCardGeometryLoad(3, g.data()), 1);
    EXPECT_EQ(g, (std::vector<int32_t>{10, 170, 5, 90})) << "a stored geometry is kept";

    ASSERT_EQ(meetSetIntList(15401, 'B', mine, 2), 1);
    ASSERT_EQ(fileDelete((folder / "defprt.dbf").c_str()), 1);
    EXPECT_EQ(startCardDefaults(), 0);
    EXPECT_EQ(startCardGeometryLoad(2, g.data()), 1);
    EXPECT_EQ(g, (std::vector<int32_t>{10, 170, 15, 15}));
}

// A close that could not write the font rows was answered as written (the
// close's answer was dropped), and the cards printed with the fonts that
// stood before. Whichever open, write, flush or close fails, the defaults
// are answered as written only when all six rows stand in defprt.
TEST_F(StartCards, FontDefaultsAreAnsweredOnlyWhenAllRowsWereWritten)
{
    expectBoxes = true;
    int32_t first = 0;
    int32_t count = 0;
    ASSERT_EQ(listFontRange(kStartCardsList, &first, &count), 1);
    PrintFontRecord marker{};
    std::snprintf(marker.faceName, sizeof marker.faceName, "%s", "Marke");
    int answeredWritten = 0;
    for (const bool persistent : {false, true}) {
        bool hit = true;
        for (int n = 1; hit && n < 500; ++n) {
            SCOPED_TRACE(std::to_string(n) + (persistent ? " persistent" : " once"));
            ASSERT_EQ(qryRebuildPrintFonts(), 1);
            for (int32_t i = 0; i < 6; ++i)
                ASSERT_EQ(qryPrintFontRow(-1, first + 1 + i, 1, &marker), 1);
            int written = 0;
            hit = withFault(n, persistent, [&] { written = startCardDefaults(); });
            if (written == 1) {
                ++answeredWritten;
                for (int32_t i = 0; i < 6; ++i) {
                    PrintFontRecord font{};
                    ASSERT_EQ(qryPrintFontRow(-1, first + 1 + i, 0, &font), 1);
                    EXPECT_STRNE(font.faceName, "Marke") << "row " << first + 1 + i;
                }
            }
            if (!hit) {
                EXPECT_EQ(written, 1);
            }
            uiDoubleReset();
        }
    }
    EXPECT_GT(answeredWritten, 0);
    // Every flush fails: the rows may stand in the file, but the close says
    // they were not written safely.
    int written = 0;
    EXPECT_TRUE(withFault(
        1, true, [&] { written = startCardDefaults(); }, CDbfFaultVfs::kFlush));
    EXPECT_EQ(written, -1);
}

// Defaults that the meet settings did not take were answered as written,
// and the cards were then laid out with the generic margins (a pitch of
// 15 mm). Now the failure is answered, and the kind's own geometry comes
// back for the dialog to show, tell and keep for its print.
TEST_F(StartCards, GeometryDefaultsThatCannotBeStoredAreSaidSoAndStillGiven)
{
    // The settings file's working file cannot be made: a folder of its name.
    const std::string blocker = hostPath((folder / "prt_set.ini.new").c_str());
    ASSERT_TRUE(std::filesystem::create_directory(blocker));
    EXPECT_EQ(startCardDefaults(), -1);
    std::vector<int32_t> g(4);
    EXPECT_EQ(startCardGeometryLoad(1, g.data()), 0);
    EXPECT_EQ(g, (std::vector<int32_t>{20, 180, 15, 102}));
    EXPECT_EQ(startCardGeometryLoad(3, g.data()), 0);
    EXPECT_EQ(g, (std::vector<int32_t>{20, 180, 9, 99}));
    std::filesystem::remove(blocker);
    int32_t stored[4] = {};
    EXPECT_EQ(meetGetIntList(15400, 'B', stored, 4), 0);
}

} // namespace
