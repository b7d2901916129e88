// The IPC result files: the exact header, one line per athlete and event
// (placed twice: once, with the larger place), a disqualified athlete
// without place with "DQ" and no time, a valid athlete without place left
// out, the only-with-IPC-id choice for individuals and whole relays, the
// relay's points class from the legs' sport classes. Read back by Python's
// csv module with ";".
#include "export/csv/csvipc.h"

#include "export/csv/csvline.h"
#include "tests/data/number_rows.h"
#include "tests/export/csv/csv_readback.h"
#include "tests/lists/startlist_fixture.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/meet_tables.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A protocol row: result id, person, time, place, type.
struct Pro {
    // Only what varies between the rows is held here; protocol() fills in club, age group and
    // gender itself. A place of 0 means no place, and type 2 is what the export turns into "DQ".
    int32_t result, person, time, place, type;
};

class IpcCsv : public StartListMeet {
  protected:
    void SetUp() override
    {
        StartListMeet::SetUp();
        fileDialogDoubleReset();
        uiDoubleReset();
        // Event 1 is the individual race and event 2 the relay, its last value being the four legs
        // that the swimmer rows below fill.
        events({{"1", 100, 1, 1}, {"2", 50, 1, 1, 1, 0, 4}});
        clubs({{1, "SV Nord"}});
        persons({{10, 1, "Meier", "Anna"},
                 {11, 1, "Bauer", "Eva"},
                 {12, 1, "Graf", "Ida"},
                 {13, 1, "Kurz", "Lea"}});
        // IPC id and freestyle class of each person.
        const int s = dbOpenTable(TBL_WKPERSON, 0, 0, nullptr);
        ASSERT_GE(s, 0);
        // The 0 stands for a missing id: Eva is written as "000000" when everybody is exported and
        // drops out when only athletes with an id are wanted.
        const int32_t ids[] = {123456, 0, 345678, 456789};
        const char* classes[] = {"5", "6", "7", "8"};
        for (int32_t n = 1; n <= 4; ++n) {
            // Table rows count from 1 and the arrays from 0, hence n - 1. The ids reach the right
            // people only while persons() above lists them in this same order.
            dbWriteNumber(s, n, PER_IPC_ID, ids[n - 1]);
            dbWriteText(s, n, PER_CLASS, classes[n - 1]);
        }
        tableClose(s);
        personRelease();
        // Times count 10000 to the second, so 650000 is 65 s and comes out as "1:05,00". The first
        // two rows differ only in id and place, which makes them one line with place 3.
        protocol("1", {{1, 10, 623400, 1, 0},   // 1:02,34
                       {2, 10, 623400, 3, 0},   // the same swim in a second scoring
                       {3, 11, 650000, 2, 0},   // no IPC id
                       {4, 12, 660000, 0, 2},   // disqualified
                       {5, 13, 670000, 0, 0}}); // no place: left out
        protocol("2", {{1, 10, 1500000, 1, 0}});
        // RZW_RESULT ties each swimmer to result 1 of the relay's protocol, and RZW_NUMBER is the
        // leg, which decides the order of the swimmer columns.
        writeNumberRows(TBL_WZ, "2",
                        {{{RZW_RESULT, 1}, {RZW_NUMBER, 1}, {RZW_PERSON, 10}},
                         {{RZW_RESULT, 1}, {RZW_NUMBER, 2}, {RZW_PERSON, 11}},
                         {{RZW_RESULT, 1}, {RZW_NUMBER, 3}, {RZW_PERSON, 12}},
                         {{RZW_RESULT, 1}, {RZW_NUMBER, 4}, {RZW_PERSON, 13}}});
    }
    void TearDown() override
    {
        // An answer still queued means the export opened fewer save dialogs than the test planned
        // for.
        EXPECT_EQ(fileDialogDoublePending(), 0);
        StartListMeet::TearDown();
    }
    static void protocol(const char* key, const std::vector<Pro>& rows)
    {
        writeRows(TBL_WP, key, rows, [](int s, int32_t n, const Pro& r) {
            dbWriteNumber(s, n, PRO_RES, r.result);
            dbWriteNumber(s, n, PRO_CLUB, 1);
            dbWriteNumber(s, n, PRO_PERSON, r.person);
            dbWriteNumber(s, n, PRO_AGE_GROUP, 1);
            dbWriteNumber(s, n, PRO_TIME, r.time);
            dbWriteNumber(s, n, PRO_PLACE, r.place);
            dbWriteNumber(s, n, PRO_TYPE, r.type);
            dbWriteText(s, n, PRO_GENDER, "W");
        });
    }
    // Builds the expected event type with the program's own formatter. Trailing blanks are cut
    // because the line builder strips blanks at the ends of a field, so the file never holds them.
    static std::string eventType(int32_t index)
    {
        char text[256] = "";
        (void)evlEventText(index, 43, text, sizeof text);
        std::string s(text);
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
    // Exports both files but reads back only the individual one; rel.csv stays in the folder for
    // the test to examine. The answers must be queued in this order, because the export asks for
    // the individual file first and the relay file second.
    CsvRows run(int onlyWithId)
    {
        fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "ind.csv").c_str());
        fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "rel.csv").c_str());
        EXPECT_EQ(expIpcResultsCsv(onlyWithId), 1);
        CsvRows rows;
        const OutsideRun check = csvReadBack(folder.read("ind.csv"), CSV_KIND_SEMICOLON, &rows);
        EXPECT_EQ(check.status, 0) << check.output;
        return rows;
    }
};

TEST_F(IpcCsv, IndividualLinesWithAndWithoutTheIdChoice)
{
    // run() expects status 0 without asking whether the reader ran at all, and a helper cannot
    // skip its caller, so the test has to skip before calling it.
    SKIP_UNLESS_RAN(csvReaderProbe());
    const CsvRows all = run(0);
    const auto& calls = fileDialogDoubleCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].file, "IPC-Result-Individual.csv");
    EXPECT_EQ(calls[1].file, "IPC-Result-Relay.csv");
    const std::string type = eventType(0);
    // Ida's stored time of 660000 must not show up: a disqualified line has both rank and time
    // empty. Lea has neither a place nor a disqualification and therefore no line.
    const CsvRows expected = {
        {"Course", "Gender", "Event Type", "Phase/Unit", "Eligible Classes", "SDMS ID",
         "Family Name", "Given Name", "NPC", "Class", "Date", "Rank", "IRM", "Time"},
        {"SC", "Women", type, "Heat", "", "123456", "Meier", "Anna", "GER", "S5", "14.03.2026", "3",
         "", "1:02,34"},
        {"SC", "Women", type, "Heat", "", "000000", "Bauer", "Eva", "GER", "S6", "14.03.2026", "2",
         "", "1:05,00"},
        {"SC", "Women", type, "Heat", "", "345678", "Graf", "Ida", "GER", "S7", "14.03.2026", "",
         "DQ", ""},
    };
    EXPECT_EQ(all, expected);

    fileDialogDoubleReset();
    CsvRows only = run(1);
    CsvRows withoutEva = expected;
    // Index 2 is Eva's line, after the header at 0 and Anna at 1. Ida has an id and stays,
    // disqualified or not.
    withoutEva.erase(withoutEva.begin() + 2);
    EXPECT_EQ(only, withoutEva);
    // The relay has a swimmer without IPC id: left out as a whole.
    EXPECT_EQ(folder.read("rel.csv").find("Meier"), std::string::npos);
}

TEST_F(IpcCsv, RelayLineWithItsPointsClass)
{
    SKIP_UNLESS_RAN(csvReaderProbe());
    (void)run(0);
    CsvRows rows;
    const OutsideRun check = csvReadBack(folder.read("rel.csv"), CSV_KIND_SEMICOLON, &rows);
    ASSERT_EQ(check.status, 0) << check.output;
    std::vector<std::string> header = {"Course",     "Gender", "Event Type",
                                       "Phase/Unit", "Points", "NPC"};
    // The legs' classes 5, 6, 7 and 8 add up to 26, and the export files that sum under "34pts".
    std::vector<std::string> line = {"SC", "Women", eventType(1), "Heat", "34pts", "GER"};
    const char* legs[4][4] = {{"123456", "Meier", "Anna", "S5"},
                              {"000000", "Bauer", "Eva", "S6"},
                              {"345678", "Graf", "Ida", "S7"},
                              {"456789", "Kurz", "Lea", "S8"}};
    // Each leg adds the same four columns to header and line, so both end up with 6 + 4 * 4 + 4 =
    // 26 cells.
    for (const auto& leg : legs) {
        header.insert(header.end(), {"SDMS ID", "Family Name", "Given Name", "Class"});
        line.insert(line.end(), leg, leg + 4);
    }
    header.insert(header.end(), {"Date", "Rank", "IRM", "Time"});
    line.insert(line.end(), {"14.03.2026", "1", "", "2:30,00"});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(rows, (CsvRows{header, line}));
}

} // namespace
