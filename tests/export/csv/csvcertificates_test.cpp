// The record data file: one line per record type a result set, in the
// order of the record list, with the meet and pool columns and the relay's
// swimmer groups; times with a point whatever the separator.
// The certificate data file: the header with one NAME column per relay leg,
// one line per result with a certificate mark (place 0 without place), the
// relay swimmers from the split table, the file name by the number of
// selected events, a missing protocol table reported per event, and every
// value through the line builder: a club with the separator or a quote
// keeps its column; what was written where in the status bar, or why
// nothing was. Read back by Python's csv module.
#include "export/csv/csvcertificates.h"

#include "db/meetsettings.h"
#include "db/upgrade.h"
#include "export/csv/csvline.h"
#include "tests/data/number_rows.h"
#include "tests/export/csv/csv_readback.h"
#include "tests/lists/startlist_fixture.h"
#include "tests/support/filedialog_double.h"
#include "resources/string_names.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// A protocol row: result id, club, person, age group, time, place, mark,
// record bits.
struct Pro {
    int32_t result, club, person, ageGroup, time, place, mark;
    int32_t record = 0;
};

class CertificateCsv : public StartListMeet {
  protected:
    void SetUp() override
    {
        StartListMeet::SetUp();
        fileDialogDoubleReset();
        uiDoubleReset();
        std::snprintf(appText()->meetFolder, sizeof appText()->meetFolder, "%s", "C:\\Meets\\BM");
        events({{"1", 100, 1, 1}, {"2", 50, 1, 1, 1, 0, 4}, {"3", 200, 3, 1}});
        // A TAB, the files' own separator, inside both names: each stays one
        // value, with a blank in place of the TAB, whatever separator is chosen.
        clubs({{1, "SV Nord,\tKiel"}, {2, "SC \"Delphin\";\tBonn"}});
        persons({{10, 1, "Meier", "Anna"},
                 {11, 2, "Bauer", "Eva"},
                 {12, 1, "Graf", "Ida"},
                 {13, 1, "Kurz", "Lea"},
                 {14, 1, "Lang", "Mia"}});
        writeRows(TBL_WKAK, nullptr,
                  std::vector<std::pair<int32_t, std::string>>{{1, "Jahrgang 2010"}},
                  [](int s, int32_t n, const auto& row) {
                      dbWriteNumber(s, n, AK_ID, row.first);
                      dbWriteText(s, n, AK_TEXT, row.second.c_str());
                  });
        protocol("1", {{1, 1, 10, 1, 623400, 1, 1},   // 1:02,34
                       {2, 2, 11, 1, 650000, 2, 0},   // no certificate
                       {3, 2, 11, 1, 700000, 0, 1}}); // no place
        protocol("2", {{1, 1, 12, 1, 1500000, 1, 1}});
        writeNumberRows(TBL_WZ, "2",
                        {{{RZW_RESULT, 1}, {RZW_NUMBER, 1}, {RZW_PERSON, 12}},
                         {{RZW_RESULT, 1}, {RZW_NUMBER, 2}, {RZW_PERSON, 10}},
                         {{RZW_RESULT, 1}, {RZW_NUMBER, 3}, {RZW_PERSON, 13}},
                         {{RZW_RESULT, 1}, {RZW_NUMBER, 4}, {RZW_PERSON, 14}}});
    }
    void TearDown() override
    {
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
                             {PRO_CERTIFICATE, r.mark},
                             {PRO_RECORD, r.record}});
        writeNumberRows(TBL_WP, key, table);
    }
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
    select({1, 1, 0});
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "u.csv").c_str());
    EXPECT_EQ(expCertificateCsv(nullptr, CSV_KIND_COMMA), 1);
    ASSERT_EQ(fileDialogDoubleCalls().size(), 1u);
    EXPECT_EQ(fileDialogDoubleCalls()[0].file, "BM-Urkunden.csv");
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

// The export said nothing: what was written and where goes to the status
// bar, and without any certificate the operator learns why no file came.
TEST_F(CertificateCsv, SaysWhatWasWrittenWhereOrWhyNothingWas)
{
    select({1, 1, 0});
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "u.csv").c_str());
    EXPECT_EQ(expCertificateCsv(nullptr, CSV_KIND_TAB), 1);
    const auto reports = uiDoubleCalls("report");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text,
              "Urkunden als CSV-Datei: 3 Zeilen in '" + (folder / "u.csv") + "' geschrieben");
    EXPECT_TRUE(uiDoubleCalls("msgBox").empty());

    uiDoubleReset();
    ASSERT_GE(dbDeleteTableFiles(TBL_WP, "1"), 0);
    protocol("1", {{1, 1, 10, 1, 623400, 1, 0}}); // no certificate mark
    select({1, 0, 0});
    EXPECT_EQ(expCertificateCsv(nullptr, CSV_KIND_TAB), 1);
    EXPECT_TRUE(uiDoubleCalls("report").empty());
    const auto boxes = uiDoubleCalls("msgBox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, IDS_CERT_NO_CERTIFICATES);
}

TEST_F(CertificateCsv, OneSelectedEventNamesTheFileAndKeepsCommasWithSemicolons)
{
    SKIP_UNLESS_RAN(csvReaderProbe());
    select({1, 0, 0});
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "u.csv").c_str());
    EXPECT_EQ(expCertificateCsv(nullptr, CSV_KIND_SEMICOLON), 1);
    ASSERT_EQ(fileDialogDoubleCalls().size(), 1u);
    EXPECT_EQ(fileDialogDoubleCalls()[0].file, "BM-Urkunden-1.csv");
    const CsvRows rows = readBack("u.csv", CSV_KIND_SEMICOLON);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].size(), 7u); // no relay selected: no NAME columns
    EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "Jahrgang 2010", "SV Nord, Kiel",
                                                 "Anna Meier", "W", distance(0), "1:02,34"}));
    EXPECT_EQ(rows[2][2], "SC 'Delphin', Bonn");
}

TEST_F(CertificateCsv, MissingProtocolIsReportedAndNothingSelectedWritesNothing)
{
    select({0, 0, 0});
    EXPECT_EQ(expCertificateCsv(nullptr, CSV_KIND_TAB), 0);
    select({0, 0, 1}); // event 3 has no protocol table
    EXPECT_EQ(expCertificateCsv(nullptr, CSV_KIND_TAB), 1);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 20106);
    EXPECT_TRUE(fileDialogDoubleCalls().empty());
}

TEST_F(CertificateCsv, CancelledDialogAsksAgainAtTheNextEvent)
{
    select({1, 1, 0});
    fileDialogDoubleAnswer(FileDialogOp::Save, nullptr);
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "u.csv").c_str());
    EXPECT_EQ(expCertificateCsv(nullptr, CSV_KIND_TAB), 1);
    const std::string bytes = folder.read("u.csv");
    EXPECT_EQ(
        bytes.substr(0, bytes.find("\r\n")),
        "PLATZ\tWERTUNG\tVEREIN\tPERSON\tGESCHLECHT\tSTRECKE\tZEIT\tNAME1\tNAME2\tNAME3\tNAME4");
    EXPECT_NE(bytes.find("Ida Graf\tAnna Meier\tLea Kurz\tMia Lang\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("Anna Meier\tW"), std::string::npos); // event 1 was skipped
}

class RecordCsv : public CertificateCsv {
  protected:
    void SetUp() override
    {
        CertificateCsv::SetUp();
        // WR has bit 1, DR bit 2; "OB" has no bit (order 0).
        writeRows(TBL_RECTYP, nullptr,
                  std::vector<std::vector<std::string>>{{"WR", "Weltrekord", "1"},
                                                        {"DR", "Deutscher Rekord", "2"},
                                                        {"OB", "ohne Bit", "0"}},
                  [](int s, int32_t n, const auto& r) {
                      dbWriteText(s, n, RECD_INFO, r[0].c_str());
                      dbWriteText(s, n, RECD_TEXT, r[1].c_str());
                      dbWriteNumber(s, n, RECD_ORDER, std::stoi(r[2]));
                      dbWriteNumber(s, n, RECD_TYPE, 1);
                  });
        // Two WR records fit the 100 m (two ages), one the 4 x 50 m relay.
        records("WR", {{0, 100, 0}, {12, 100, 0}, {0, 50, 4}});
        records("DR", {{0, 100, 0}});
        records("OB", {{0, 100, 0}});
        protocol("1", {{1, 1, 10, 1, 623400, 1, 0, 3},   // WR and DR
                       {2, 2, 11, 1, 650000, 0, 0, 1},   // no place
                       {3, 2, 11, 1, 700000, 2, 0, 0}}); // no record
        protocol("2", {{1, 1, 12, 1, 1500000, 1, 0, 1}});
        ASSERT_EQ(meetSetBase(-1, MB_TITLE1, "Bezirksmeisterschaften", 22, 0), 0);
        ASSERT_EQ(meetSetBase(-1, MB_POOL_NAME, "Hallenbad Süd", 13, 0), 0);
        ASSERT_EQ(meetSetBase(-1, MB_POOL_TOWN, "Kiel", 4, 0), 0);
    }
    struct RecordAt {
        int32_t age, length, legs;
    };
    static void records(const char* type, const std::vector<RecordAt>& rows)
    {
        std::string stroke; // the letter the event list gives the fixture's stroke
        {
            EvlLocked events;
            stroke = std::string(1, events[0].strokeLetter);
        }
        writeRows(TBL_REC, type, rows, [&stroke](int s, int32_t n, const RecordAt& r) {
            dbWriteNumber(s, n, REC_AGE, r.age);
            dbWriteNumber(s, n, REC_LANE, 25);
            dbWriteText(s, n, REC_GENDER, "W");
            dbWriteNumber(s, n, REC_RELAY, r.legs);
            dbWriteNumber(s, n, REC_LENGTH, r.length);
            dbWriteText(s, n, REC_STROKE, stroke.c_str());
            dbWriteNumber(s, n, REC_TIME, 400000);
        });
    }
    // The rows read back, each cell by its header name.
    std::vector<std::map<std::string, std::string>> named(const CsvRows& rows)
    {
        std::vector<std::map<std::string, std::string>> out;
        for (size_t r = 1; r < rows.size(); ++r) {
            std::map<std::string, std::string> cells;
            for (size_t c = 0; c < rows[r].size() && c < rows[0].size(); ++c)
                cells[rows[0][c]] = rows[r][c];
            out.push_back(cells);
        }
        return out;
    }
};

TEST_F(RecordCsv, OneLinePerRecordTypeSetWithRelaySwimmersWithEitherSeparator)
{
    SKIP_UNLESS_RAN(csvReaderProbe());
    for (const int kind : {CSV_KIND_COMMA, CSV_KIND_SEMICOLON}) {
        SCOPED_TRACE(kind);
        fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "r.csv").c_str());
        EXPECT_EQ(expRecordsCsv(nullptr, "csv", kind), 1);
        const CsvRows rows = readBack("r.csv", kind);
        ASSERT_EQ(rows.size(), 4u);
        ASSERT_EQ(rows[0].size(), 24u + 4u * 8u); // four swimmer groups at least
        EXPECT_EQ(rows[0][24], "NAME1");
        EXPECT_EQ(rows[0].back(), "DBSSK4");
        EXPECT_EQ(rows[1].size(), 24u);
        EXPECT_EQ(rows[3].size(), 24u + 4u * 8u);
        const auto lines = named(rows);
        const char* club = kind == CSV_KIND_COMMA ? "SV Nord. Kiel" : "SV Nord, Kiel";
        const std::vector<std::vector<std::string>> expected = {
            // REKORD, WK, ZEIT, PERSON, VEREIN, NAME1, NAME4
            {"WR", "1", "1:02.34", "Anna Meier", club, "", ""},
            {"DR", "1", "1:02.34", "Anna Meier", club, "", ""},
            {"WR", "2", "2:30.00", "Ida Graf", club, "Ida Graf", "Mia Lang"},
        };
        for (size_t i = 0; i < expected.size(); ++i) {
            auto cell = [&](const char* name) {
                return lines[i].count(name) ? lines[i].at(name) : "";
            };
            auto first = [](std::string name) { // "Meier, Anna" read back as "Anna Meier"
                const size_t at = name.find_first_of(",.");
                return at == std::string::npos ? name
                                               : name.substr(at + 2) + " " + name.substr(0, at);
            };
            EXPECT_EQ((std::vector<std::string>{cell("REKORD"), cell("WK"), cell("ZEIT"),
                                                first(cell("PERSON")), cell("VEREIN"),
                                                first(cell("NAME1")), first(cell("NAME4"))}),
                      expected[i]);
            EXPECT_EQ(cell("BAHN25"), "1");
            EXPECT_EQ(cell("BAHN50"), "0");
            EXPECT_EQ(cell("AZ"), "0"); // hand timing
            EXPECT_EQ(cell("HZ"), "1");
            EXPECT_EQ(cell("EVENT"), "Bezirksmeisterschaften");
            EXPECT_EQ(cell("TOWN"), "Kiel");
            EXPECT_EQ(cell("WERTUNG"), "Jahrgang 2010");
            EXPECT_EQ(cell("JAHRGANG"), "2010");
            EXPECT_EQ(cell("DSVID"), "000000");
        }
        EXPECT_EQ(lines[0].at("STRECKE"), distance(0));
    }
}

TEST_F(RecordCsv, AutomaticTimingAndNothingWithoutRecordsOrAnotherFormat)
{
    EXPECT_EQ(expRecordsCsv(nullptr, "xls", CSV_KIND_TAB), 0);
    ASSERT_EQ(meetSetBaseValue(-1, MB_TIMING, 3), 0);
    fileDialogDoubleAnswer(FileDialogOp::Save, nullptr); // cancelled at event 1: asked again at 2
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "r.csv").c_str());
    EXPECT_EQ(expRecordsCsv(nullptr, "CSV", CSV_KIND_TAB), 1);
    ASSERT_EQ(fileDialogDoubleCalls().size(), 2u);
    EXPECT_EQ(fileDialogDoubleCalls()[0].file, "BM-Rekorde");
    const std::string bytes = folder.read("r.csv");
    const size_t line = bytes.find("\r\n") + 2;
    EXPECT_EQ(bytes.substr(line, 11), "WR\t1\t0\t1\t0\t"); // only the relay's line
    EXPECT_EQ(bytes.find("\r\n", line), bytes.size() - 2);

    protocol("1", {{1, 1, 10, 1, 623400, 1, 0, 0}}); // the records taken back
    protocol("2", {{1, 1, 12, 1, 1500000, 1, 0, 0}});
    EXPECT_EQ(expRecordsCsv(nullptr, "csv", CSV_KIND_TAB), 1); // no record: nothing asked
}

} // namespace
