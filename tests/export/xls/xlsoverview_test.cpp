// The spreadsheet overviews over a fixture meet: the entry counts per club
// and session (who counts where, and what does not count), the entry-count
// workbook and the result overviews read back cell by cell through xlrd,
// and the runs that must write and open nothing.
#include "export/xls/xlsoverview.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/settings/settings.h"
#include "base/text/swimtime.h"
#include "data/cache/cache.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/recordtexts.h"
#include "export/xls/xls.h"
#include "tests/data/event_fixture.h"
#include "tests/export/xls/xls_readback.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/shellopen_double.h"
#include "tests/support/ui_double.h"
#include "tests/support/textblock_scope.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Exports small meets to spreadsheets and checks the counts, cell contents, dialogs and messages
// that result. The fixture builds a meet with three clubs, four people, two age groups and four
// events; each test then adds entries or protocol rows and runs an export. The doubles script the
// file dialog's answer and record what was opened or said, so control can be checked without a
// user. Reading the workbook back needs TV_XLS_READ; without it, the return values and recorded
// calls are still checked.
struct Entry {
    int32_t club, person;
    const char* event;
    int32_t check = 0;
};

// One protocol row. In these tests type 0 is a valid time, while 3 and 6 are withdrawals, shown as
// "Abm." and "Abm.o.EnM". An enm of 0 keeps the row out of the ENM overview; 1 and 2 put it in,
// and 2 also shades its cell.
struct Protocol {
    int32_t club, person, ageGroup, time, type, enm;
};

class XlsOverview : public EventMeet {
  protected:
    // The base fixture goes first because everything after it writes into the meet and folder it
    // provides. Each double is reset here as well as in TearDown, so calls recorded elsewhere
    // cannot upset the exact call counts.
    void SetUp() override
    {
        EventMeet::SetUp();
        fileDialogDoubleReset();
        shellOpenDoubleReset();
        texts_ = AppTextBlock{};
        std::snprintf(texts_.meetFolder, sizeof texts_.meetFolder, "%s", folder.path().c_str());
        // The result overviews print this title in their first cell. The umlaut is there to
        // exercise the conversion to UTF-8 when the cell is read back.
        std::strcpy(texts_.title1, "Bezirksmeisterschaften Süd 2026");
        textScope_.point(&texts_);
        (void)pathRememberFolder(5, (folder / "").c_str(), 1);
        // Session 3 holds the last event: 2 x 3 + 4 columns.
        events({{"1", 1}, {"2", 1, 4, 50}, {"3", 2}, {"4", 3, 4, 50}});
        // The ids run against the expected order: sorted by nation and name the clubs come out as
        // 3, 2, 1. An export that kept table order would fail.
        writeRows(TBL_WKVEREIN, nullptr,
                  std::vector<std::tuple<int32_t, const char*, const char*>>{
                      {1, "SV Zeta", "GER"}, {2, "SC Alpha", "GER"}, {3, "Wiener SC", "AUT"}},
                  [](int s, int32_t n, const auto& c) {
                      dbWriteNumber(s, n, VER_ID, std::get<0>(c));
                      dbWriteText(s, n, VER_NAME, std::get<1>(c));
                      dbWriteText(s, n, VER_NATION, std::get<2>(c));
                  });
        // A person's club is the id divided by 10, so 11 and 12 belong to club 1, 21 to club 2 and
        // 31 to club 3. The result test uses the same rule to find the expected club name; new
        // people must follow it.
        writeRows(TBL_WKPERSON, nullptr, std::vector<int32_t>{11, 12, 21, 31},
                  [](int s, int32_t n, int32_t id) {
                      dbWriteNumber(s, n, PER_ID, id);
                      dbWriteNumber(s, n, PER_CLUB, id / 10);
                      dbWriteText(s, n, PER_LAST_NAME, ("Müller" + std::to_string(id)).c_str());
                      dbWriteText(s, n, PER_FIRST_NAME, "Jürgen");
                      dbWriteText(s, n, PER_GENDER, "M");
                      dbWriteNumber(s, n, PER_BIRTH_YEAR, 2011);
                  });
        writeRows(TBL_WKAK, nullptr,
                  std::vector<std::pair<int32_t, const char*>>{{1, "Jahrgang 2011"}, {2, "Offen"}},
                  [](int s, int32_t n, const auto& a) {
                      dbWriteNumber(s, n, AK_ID, a.first);
                      dbWriteText(s, n, AK_TEXT, a.second);
                  });
        // The tables have just been rewritten, so club and person data held from earlier must go
        // before an export looks names up.
        clubRelease();
        personRelease();
    }
    void TearDown() override
    {
        // Every scripted dialog answer must have been used. This has to come before the reset
        // below, which would clear the evidence of a dialog that never opened.
        EXPECT_EQ(fileDialogDoublePending(), 0);
        // The application's texts point into this fixture, so they are put back before the fixture
        // is destroyed.
        textScope_.restore();
        fileDialogDoubleReset();
        shellOpenDoubleReset();
        qryLoadAgeGroups(0);
        cacheReleaseAll();
        clubRelease();
        personRelease();
        EventMeet::TearDown();
    }

    // Writes the entry table, with the row number as the entry id. A check of 0, the default, lets
    // an entry count; the count test uses 1 for a rejected one.
    static void entries(const std::vector<Entry>& rows)
    {
        writeRows(TBL_WKMELD, nullptr, rows, [](int s, int32_t n, const Entry& e) {
            dbWriteNumber(s, n, MEL_ID, n);
            dbWriteNumber(s, n, MEL_CLUB, e.club);
            dbWriteNumber(s, n, MEL_PERSON, e.person);
            dbWriteText(s, n, MEL_EVENT, e.event);
            dbWriteNumber(s, n, MEL_CHECK, e.check);
        });
    }

    // Writes the protocol of one event, named by its key. Result ids start at 1 in each call, so
    // they are unique within an event but repeat across events. The caches are dropped afterwards
    // so that the next export sees the new rows.
    static void protocol(const char* key, const std::vector<Protocol>& rows)
    {
        std::vector<NumberRow> table;
        int32_t id = 0;
        for (const Protocol& r : rows)
            table.push_back({{PRO_RES, ++id},
                             {PRO_CLUB, r.club},
                             {PRO_PERSON, r.person},
                             {PRO_AGE_GROUP, r.ageGroup},
                             {PRO_TIME, r.time},
                             {PRO_TYPE, r.type},
                             {PRO_ENM, r.enm}});
        writeNumberRows(TBL_WP, key, table);
        cacheReleaseAll();
    }

    std::string host(const std::string& name) const { return hostPath((folder / name).c_str()); }

    // Declared before textScope_ and therefore destroyed after it: the scope never outlives the
    // block it points to.
    AppTextBlock texts_{};
    TextBlockScope textScope_;
};

// Text literals and application texts are in the ANSI code page, while xlrd answers in UTF-8, so
// expected values pass through here. Its callers all stand under TV_XLS_READ, hence the attribute.
[[maybe_unused]] std::string utf8(const std::string& ansi)
{
    return cpAnsiToUtf8(ansi);
}

} // namespace

// Who counts where: persons once, relays never as persons, and the entries
// that count nowhere.
TEST_F(XlsOverview, EntryCountsPerClubAndSession)
{
    // Seven of these ten rows count: five single entries and two relays. The rejected one, the one
    // for event 9 and the one for club 7 drop out.
    entries({{1, 11, "1"},
             {1, 11, "3"}, // the same person again: one person, two entries
             {1, 12, "2"}, // a relay: no person
             {2, 21, "1"},
             {2, 21, "4"},     // a relay in session 3
             {2, 21, "1", 1},  // rejected
             {2, 21, "9"},     // no such event
             {7, 71, "1"},     // a club that does not exist
             {3, 11, "3"},     // person 11 again for another club: counted there as an entry only
             {3, 31, " 1 "}}); // the key is trimmed
    EntryCountMatrix m;
    ASSERT_EQ(expCountClubEntries(&m), 1);
    EXPECT_EQ(m.clubs, 3);
    // A row holds the club id, the persons, the totals of single entries and relays, then such a
    // pair for each session. SV Zeta's 1, 1, 2, 1, 1, 1, 1, 0, 0, 0 is one person, two single
    // entries and one relay: one of each in session 1, a single in session 2. Row 0 sums all clubs
    // and is not included in m.clubs.
    EXPECT_EQ(m.columns, 10);
    // Rows by nation ("GER" last) and name.
    const std::vector<std::vector<int32_t>> expected = {
        {0, 3, 5, 2, 3, 1, 2, 0, 0, 1},
        {3, 1, 2, 0, 1, 0, 1, 0, 0, 0}, // Wiener SC (AUT): person 31 only
        {2, 1, 1, 1, 1, 0, 0, 0, 0, 1}, // SC Alpha
        {1, 1, 2, 1, 1, 1, 1, 0, 0, 0}, // SV Zeta
    };
    EXPECT_EQ(m.rows, expected);
}

TEST_F(XlsOverview, EntryCountWorkbookReadsBackCellByCell)
{
    // The Wiener SC gets no entry on purpose: a club without entries still has its line, filled
    // with zeros.
    entries({{1, 11, "1"}, {1, 11, "3"}, {1, 12, "2"}, {2, 21, "4"}});
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "Meldungen.xls").c_str());
    ASSERT_EQ(xlsExportEntryCounts(), 1);
    ASSERT_EQ(fileDialogDoubleCalls().size(), 1u);
    EXPECT_EQ(fileDialogDoubleCalls()[0].file, "Übersicht-Meldungen.xls");
    EXPECT_EQ(fileDialogDoubleCalls()[0].defaultExtension, "xls");
    ASSERT_EQ(shellOpenDoubleCalls().size(), 1u);
    EXPECT_EQ(shellOpenDoubleCalls()[0].path, folder / "Meldungen.xls");
    // 5632 is the smallest file the writer makes: a header, eight data sectors, a directory and a
    // FAT sector, 11 x 512 bytes.
    EXPECT_GE(shellOpenDoubleCalls()[0].size, 5632); // complete when opened
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());

#ifdef TV_XLS_READ
    const XlsReadBack r = xlsReadBack(host("Meldungen.xls"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.biff, 50);
    EXPECT_EQ(r.sheetNames, std::vector<std::string>{utf8("Übersicht")});
    EXPECT_EQ(r.rows, 5);
    EXPECT_EQ(r.cols, 10);
    const std::vector<std::string> headings = {"Verein", "Personen", "E-1", "S-1",     "E-2",
                                               "S-2",    "E-3",      "S-3", "E-Summe", "S-Summe"};
    for (int c = 0; c < 10; ++c) {
        const XlsCell& cell = r.cells.at({0, c});
        EXPECT_EQ(cell.value, headings[c]);
        EXPECT_EQ(cell.bold, 1);
        EXPECT_EQ(cell.colour, 12); // blue
    }
    // The sheet orders things differently from the count matrix: the session pairs come before the
    // two totals, and the sum row comes last instead of first. Numbers read back as floating
    // point, hence "1.0".
    const std::vector<std::vector<std::string>> lines = {
        {"Wiener SC", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0"},
        {"SC Alpha", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "1.0", "0.0", "1.0"},
        {"SV Zeta", "1.0", "1.0", "1.0", "1.0", "0.0", "0.0", "0.0", "2.0", "1.0"},
        {"Summe", "1.0", "1.0", "1.0", "1.0", "0.0", "0.0", "1.0", "2.0", "2.0"},
    };
    for (int row = 1; row <= 4; ++row)
        for (int c = 0; c < 10; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << c);
            const XlsCell& cell = r.cells.at({row, c});
            EXPECT_EQ(cell.value, lines[row - 1][c]);
            EXPECT_EQ(cell.kind, c == 0 ? "text" : "number");
            // Persons and the two totals stand out in red (10) on silver (22), in the sum row too.
            // The word "Summe" takes the blue heading font, and other cells keep the defaults,
            // 0x7FFF and 65.
            const bool emphasis = c == 1 || c >= 8;
            const bool heading = row == 4 && c == 0;
            EXPECT_EQ(cell.colour, heading ? 12 : emphasis ? 10 : 0x7FFF);
            EXPECT_EQ(cell.background, emphasis && !heading ? 22 : 65);
        }
#endif
}

// The three kinds over one meet: the rows each keeps, and the ENM column.
TEST_F(XlsOverview, ResultOverviewsReadBackCellByCell)
{
    const int32_t time = 65 * kSwimTimeSecond; // 1:05,00
    // Four rows that separate the three kinds: 12 and 21 are withdrawn, 11 and 21 carry an ENM
    // mark, and 31 has neither, so it appears among the results alone. Person 12 has a time as
    // well as a withdrawal, which shows that the type decides what is printed.
    protocol("1", {{1, 11, 1, time, 0, 1}, {1, 12, 2, time, 3, 0}});
    protocol("3", {{2, 21, 2, 0, 6, 2}, {3, 31, 1, time, 0, 0}});
    struct Case {
        int kind;
        const char* proposed;
        const char* sheet;
        std::vector<std::pair<const char*, int32_t>> rows; // event key, person
    } cases[] = {
        {XLS_OVERVIEW_WITHDRAWALS,
         "Übersicht-Abmeldungen.xls",
         "Abmeldungen.xls",
         {{"1", 12}, {"3", 21}}},
        {XLS_OVERVIEW_ENM, "Übersicht-ENM.xls", "ENM.xls", {{"1", 11}, {"3", 21}}},
        {XLS_OVERVIEW_RESULTS,
         "Export-Ergebnisse.xls",
         "Ergebnisse.xls",
         {{"1", 11}, {"1", 12}, {"3", 21}, {"3", 31}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Starting each kind with empty doubles lets the checks below expect exactly one call. The
        // message boxes are not reset, so the check after the loop covers all three kinds.
        fileDialogDoubleReset();
        shellOpenDoubleReset();
        const std::string name = "kind" + std::to_string(c.kind) + ".xls";
        fileDialogDoubleAnswer(FileDialogOp::Save, (folder / name).c_str());
        // This export returns 0 even when it has written a workbook, unlike xlsExportEntryCounts,
        // which returns 1. The recorded open call is what proves success.
        EXPECT_EQ(xlsExportResultOverview(c.kind), 0);
        ASSERT_EQ(fileDialogDoubleCalls().size(), 1u);
        EXPECT_EQ(fileDialogDoubleCalls()[0].file, c.proposed);
        ASSERT_EQ(shellOpenDoubleCalls().size(), 1u);
        EXPECT_EQ(shellOpenDoubleCalls()[0].path, folder / name);
        ++n;
#ifdef TV_XLS_READ
        const XlsReadBack r = xlsReadBack(host(name));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.biff, 50);
        EXPECT_EQ(r.sheetNames, std::vector<std::string>{c.sheet});
        const XlsCell& title = r.cells.at({0, 0});
        EXPECT_EQ(title.value, utf8("Bezirksmeisterschaften Süd 2026"));
        EXPECT_EQ(title.colour, 10);
        EXPECT_EQ(title.background, 22);
        const int columns = c.kind == XLS_OVERVIEW_ENM ? 6 : 5;
        const char* headings[] = {"Verein",    "Person",   "Altersklasse",
                                  "Wettkampf", "Ergebnis", "ENM"};
        for (int col = 0; col < columns; ++col) {
            EXPECT_EQ(r.cells.at({2, col}).value, headings[col]);
            EXPECT_EQ(r.cells.at({2, col}).bold, 1);
        }
        // The ENM column belongs to its own kind; in the other two, nothing may stand to the right
        // of the result.
        EXPECT_EQ(r.cells.count({2, columns}), 0u);
        // Title and headings take up rows 0 to 2, so the first result stands in row 3.
        ASSERT_EQ(r.rows, 3 + static_cast<int>(c.rows.size()));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const int row = 3 + static_cast<int>(i);
            const int32_t person = c.rows[i].second;
            // Club and athlete come from the application's own text functions, so this checks that
            // the right person stands in the right row, not how a name is put together.
            char club[256], athlete[256];
            (void)clubText(person / 10, 1, club, sizeof club);
            (void)personText(person, 2, athlete, sizeof athlete);
            const std::string event = std::string(c.rows[i].first) + ": 100 m Freistil"; // trimmed
            const bool valid = person == 11 || person == 31;
            const std::vector<std::string> expected = {
                utf8(club), utf8(athlete), person == 11 || person == 31 ? "Jahrgang 2011" : "Offen",
                event,
                valid          ? "1:05,00"
                : person == 12 ? "Abm."
                               : "Abm.o.EnM"};
            for (int col = 0; col < 5; ++col) {
                SCOPED_TRACE(testing::Message() << "row " << row << " column " << col);
                EXPECT_EQ(r.cells.at({row, col}).value, expected[col]);
                EXPECT_EQ(r.cells.at({row, col}).colour, 0x7FFF);
            }
            if (c.kind == XLS_OVERVIEW_ENM) {
                const XlsCell& enm = r.cells.at({row, 5});
                EXPECT_EQ(enm.value, "ENM");
                EXPECT_EQ(enm.fill, person == 21 ? 22 : 0); // ProENM 2 shows on silver
            }
        }
#endif
    }
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
}

// As many lines as one worksheet holds read back whole; one more is said
// before a file is asked for, and nothing is written.
TEST_F(XlsOverview, ResultOverviewBeyondOneWorksheetIsRefused)
{
    const int32_t time = 65 * kSwimTimeSecond;
    // 16381 lines and the three rows above them fill the 16384 rows of a sheet exactly; the last
    // line lands in row 3 + 16380 = 16383. The rows differ in nothing but their result id, and
    // none may be merged.
    protocol("1", std::vector<Protocol>(16381, Protocol{1, 11, 1, time, 0, 0}));
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "voll.xls").c_str());
    EXPECT_EQ(xlsExportResultOverview(XLS_OVERVIEW_RESULTS), 0);
    ASSERT_EQ(shellOpenDoubleCalls().size(), 1u);
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
#ifdef TV_XLS_READ
    const XlsReadBack r = xlsReadBack(host("voll.xls"), false);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.rows, 16384);
    EXPECT_EQ(r.cells.at({16383, 4}).value, "1:05,00");
#endif

    // One line more: refused before any file is asked for.
    fileDialogDoubleReset();
    shellOpenDoubleReset();
    // The extra line goes to another event while event 1 keeps its 16381, so the limit has to
    // apply to the sum over all events, 16382, and not to each one.
    protocol("3", {{3, 31, 1, time, 0, 0}});
    EXPECT_EQ(xlsExportResultOverview(XLS_OVERVIEW_RESULTS), 0);
    EXPECT_TRUE(fileDialogDoubleCalls().empty());
    EXPECT_TRUE(shellOpenDoubleCalls().empty());
    const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 26832);
    EXPECT_NE(boxes[0].text.find("16382"), std::string::npos) << boxes[0].text;
}

// Runs that write and open nothing: no kept rows, a cancelled dialog, no
// events for the counts; and a file that cannot be made, which is said.
TEST_F(XlsOverview, RunsThatWriteNothing)
{
    protocol("1", {{1, 11, 1, 65 * kSwimTimeSecond, 0, 0}});
    EXPECT_EQ(xlsExportResultOverview(XLS_OVERVIEW_WITHDRAWALS), 0); // no withdrawals: no dialog
    EXPECT_TRUE(fileDialogDoubleCalls().empty());

    // A null answer stands for a cancelled dialog. Both exports then return 0 and open nothing.
    fileDialogDoubleAnswer(FileDialogOp::Save, nullptr);
    EXPECT_EQ(xlsExportResultOverview(XLS_OVERVIEW_RESULTS), 0);
    fileDialogDoubleAnswer(FileDialogOp::Save, nullptr);
    EXPECT_EQ(xlsExportEntryCounts(), 0);
    EXPECT_TRUE(shellOpenDoubleCalls().empty());

    // A folder in the way of the file: said, and nothing opened.
    ASSERT_EQ(pathMakeDir((folder / "Ordner.xls").c_str()), 1);
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "Ordner.xls").c_str());
    EXPECT_EQ(xlsExportEntryCounts(), 0);
    EXPECT_TRUE(shellOpenDoubleCalls().empty());
    const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
    // One box in the whole test so far: the run without rows and both cancelled dialogs stayed
    // silent.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 23552);

    // Written, but no program opens it: said, the file stays.
    shellOpenDoubleAnswer(false);
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "da.xls").c_str());
    // The return value reports the writing, not the opening, so it is 1 here although the open
    // call fails. The box checked below is the last one, since the earlier message is still
    // recorded.
    EXPECT_EQ(xlsExportEntryCounts(), 1);
    EXPECT_TRUE(folder.exists("da.xls"));
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat").back().textId, 26831);
}
