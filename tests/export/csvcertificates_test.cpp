// The certificate data file: the header with one NAME column per relay leg,
// one line per result with a certificate mark (place 0 without place), the
// relay swimmers from the split table, the file name by the number of
// selected events, a missing protocol table reported per event, and every
// value through the line builder: a club with the separator or a quote
// keeps its column. Read back by Python's csv module.
#include "export/csvcertificates.h"

#include "export/csvline.h"
#include "tests/data/number_rows.h"
#include "tests/export/csv_readback.h"
#include "tests/lists/startlist_fixture.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A protocol row: result id, club, person, age group, time, place, mark.
struct Pro {
    // Place 0 is printed as "0" here, and a mark of 0 keeps the result out of the file.
    int32_t result, club, person, ageGroup, time, place, mark;
};

class CertificateCsv : public StartListMeet {
  protected:
    void SetUp() override
    {
        StartListMeet::SetUp();
        fileDialogDoubleReset();
        uiDoubleReset();
        std::snprintf(appText()->meetFolder, sizeof appText()->meetFolder, "%s", "C:\\Meets\\BM");
        // An individual race, a relay with four legs, and a third event that gets no protocol
        // table, so that the missing table can be tested.
        events({{"1", 100, 1, 1}, {"2", 50, 1, 1, 1, 0, 4}, {"3", 200, 3, 1}});
        clubs({{1, "SV Nord, Kiel"}, {2, "SC \"Delphin\"; Bonn"}});
        persons({{10, 1, "Meier", "Anna"},
                 {11, 2, "Bauer", "Eva"},
                 {12, 1, "Graf", "Ida"},
                 {13, 1, "Kurz", "Lea"},
                 {14, 1, "Lang", "Mia"}});
        // Supplies the text for age group 1, which the protocol rows refer to by number and the
        // WERTUNG column shows by name.
        writeRows(TBL_WKAK, nullptr,
                  std::vector<std::pair<int32_t, std::string>>{{1, "Jahrgang 2010"}},
                  [](int s, int32_t n, const auto& row) {
                      dbWriteNumber(s, n, AK_ID, row.first);
                      dbWriteText(s, n, AK_TEXT, row.second.c_str());
                  });
        // Eva has one result without a mark and one with a mark but no place, so only her 700000,
        // that is 70 s or "1:10.00", may appear.
        protocol("1", {{1, 1, 10, 1, 623400, 1, 1},   // 1:02,34
                       {2, 2, 11, 1, 650000, 2, 0},   // no certificate
                       {3, 2, 11, 1, 700000, 0, 1}}); // no place
        protocol("2", {{1, 1, 12, 1, 1500000, 1, 1}});
        // The legs swim in the order 12, 10, 13, 14, which is not the order of the person ids.
        // NAME1 to NAME4 therefore show whether the leg number was followed.
        writeNumberRows(TBL_WZ, "2",
                        {{{RZW_RESULT, 1}, {RZW_NUMBER, 1}, {RZW_PERSON, 12}},
                         {{RZW_RESULT, 1}, {RZW_NUMBER, 2}, {RZW_PERSON, 10}},
                         {{RZW_RESULT, 1}, {RZW_NUMBER, 3}, {RZW_PERSON, 13}},
                         {{RZW_RESULT, 1}, {RZW_NUMBER, 4}, {RZW_PERSON, 14}}});
    }
    void TearDown() override
    {
        // Also proves that a second dialog was really opened where a test queues two answers.
        EXPECT_EQ(fileDialogDoublePending(), 0);
        StartListMeet::TearDown();
    }
    static void protocol(const char* key, const std::vector<Pro>& rows)
    {
        std::vector<NumberRow> table;
        for (const Pro& r : rows)
            table.push_back({{PRO_RES, r.result},
                             {PRO_CLUB, r.club},
                             {PRO_PERSON, r.person},
                             {PRO_AGE_GROUP, r.ageGroup},
                             {PRO_TIME, r.time},
                             {PRO_PLACE, r.place},
                             {PRO_CERTIFICATE, r.mark}});
        writeNumberRows(TBL_WP, key, table);
    }
    // Sets the marks in the order of the event list and needs one value for every event, three in
    // this fixture. The lock object ends with the function, so the list is no longer held when the
    // export runs.
    static void select(std::vector<int> marks)
    {
        EvlLocked events;
        ASSERT_TRUE(events.ok());
        for (int32_t i = 0; i < events.count(); ++i)
            events[i].selected = static_cast<uint8_t>(marks[static_cast<size_t>(i)]);
    }
    static std::string distance(int32_t index)
    {
        char text[256] = "";
        (void)evlEventText(index, 10, text, sizeof text);
        return text;
    }
    // Checks the reader's status only if it ran; otherwise the rows come back without that check,
    // which is why the tests using this probe for the reader first.
    CsvRows readBack(const std::string& name, int kind)
    {
        CsvRows rows;
        const OutsideRun check = csvReadBack(folder.read(name), kind, &rows);
        if (check.ran) {
            EXPECT_EQ(check.status, 0) << check.output;
        }
        return rows;
    }
};

TEST_F(CertificateCsv, RelaySwimmersAndEveryValueInItsColumnWithCommas)
{
    SKIP_UNLESS_RAN(csvReaderProbe());
    // Two events go into one file through a single save dialog. Because one of them is a relay,
    // the header gets its four NAME columns, while the lines of the individual event still end
    // after the time.
    select({1, 1, 0});
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "u.csv").c_str());
    EXPECT_EQ(expCertificateCsv(nullptr, CSV_KIND_COMMA), 1);
    ASSERT_EQ(fileDialogDoubleCalls().size(), 1u);
    EXPECT_EQ(fileDialogDoubleCalls()[0].file, "BM-Urkunden.csv");
    // With commas as separator, the comma in the club name and the one in the time both turn into
    // full stops, so 623400 reads "1:02.34". The semicolon in the second club is harmless here and
    // stays.
    const CsvRows expected = {
        {"PLATZ", "WERTUNG", "VEREIN", "PERSON", "GESCHLECHT", "STRECKE", "ZEIT", "NAME1", "NAME2",
         "NAME3", "NAME4"},
        {"1", "Jahrgang 2010", "SV Nord. Kiel", "Anna Meier", "W", distance(0), "1:02.34"},
        {"0", "Jahrgang 2010", "SC 'Delphin'; Bonn", "Eva Bauer", "W", distance(0), "1:10.00"},
        {"1", "Jahrgang 2010", "SV Nord. Kiel", "Ida Graf", "W", distance(1), "2:30.00", "Ida Graf",
         "Anna Meier", "Lea Kurz", "Mia Lang"},
    };
    EXPECT_EQ(readBack("u.csv", CSV_KIND_COMMA), expected);
}

TEST_F(CertificateCsv, OneSelectedEventNamesTheFileAndKeepsCommasWithSemicolons)
{
    SKIP_UNLESS_RAN(csvReaderProbe());
    // With a single event selected the proposed name ends in "-1"; with two it had no such ending.
    select({1, 0, 0});
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "u.csv").c_str());
    EXPECT_EQ(expCertificateCsv(nullptr, CSV_KIND_SEMICOLON), 1);
    ASSERT_EQ(fileDialogDoubleCalls().size(), 1u);
    EXPECT_EQ(fileDialogDoubleCalls()[0].file, "BM-Urkunden-1.csv");
    const CsvRows rows = readBack("u.csv", CSV_KIND_SEMICOLON);
    // The header and the two marked results of event 1.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].size(), 7u); // no relay selected: no NAME columns
    EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "Jahrgang 2010", "SV Nord, Kiel",
                                                 "Anna Meier", "W", distance(0), "1:02,34"}));
    // Now the semicolon is the separator, so the one in the club name becomes a comma, and the
    // double quotes become apostrophes.
    EXPECT_EQ(rows[2][2], "SC 'Delphin', Bonn");
}

TEST_F(CertificateCsv, MissingProtocolIsReportedAndNothingSelectedWritesNothing)
{
    // Without a selection the export returns 0 and shows no message; the single box counted below
    // belongs to the second call.
    select({0, 0, 0});
    EXPECT_EQ(expCertificateCsv(nullptr, CSV_KIND_TAB), 0);
    select({0, 0, 1}); // event 3 has no protocol table
    // The result is 1 even though the only selected event could not be exported, so the return
    // value alone does not tell that a file was written.
    EXPECT_EQ(expCertificateCsv(nullptr, CSV_KIND_TAB), 1);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 20106);
    // The missing table is noticed before a file name is asked for, so no dialog opens.
    EXPECT_TRUE(fileDialogDoubleCalls().empty());
}

TEST_F(CertificateCsv, CancelledDialogAsksAgainAtTheNextEvent)
{
    select({1, 1, 0});
    // Cancelling drops only event 1. The export goes on to event 2, has no file yet and asks
    // again, which uses up the second answer.
    fileDialogDoubleAnswer(FileDialogOp::Save, nullptr);
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "u.csv").c_str());
    EXPECT_EQ(expCertificateCsv(nullptr, CSV_KIND_TAB), 1);
    // Compares the raw bytes, so this test works without the Python reader.
    const std::string bytes = folder.read("u.csv");
    EXPECT_EQ(
        bytes.substr(0, bytes.find("\r\n")),
        "PLATZ\tWERTUNG\tVEREIN\tPERSON\tGESCHLECHT\tSTRECKE\tZEIT\tNAME1\tNAME2\tNAME3\tNAME4");
    EXPECT_NE(bytes.find("Ida Graf\tAnna Meier\tLea Kurz\tMia Lang\r\n"), std::string::npos);
    // Anna also swims in the relay, but there her name is followed by "Lea Kurz". Her name
    // followed by the gender could only come from her line in event 1.
    EXPECT_EQ(bytes.find("Anna Meier\tW"), std::string::npos); // event 1 was skipped
}

} // namespace
