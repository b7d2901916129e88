// The start list as CSV: the header's names with the chosen separator, one
// line per occupied lane (lane or heat 0 and lanes without a person left
// out), a club name with the separator kept in its column, an empty entry
// time as an empty last field, the session filter; a cancelled dialog
// writes nothing, and a file that cannot be created is reported and leaves
// the file it was to replace as it was. Every file is read back by
// Python's csv module.
#include "export/csv/csvexports.h"

#include "base/files/files.h"
#include "base/files/hostpath.h"
#include "export/csv/csvline.h"
#include "tests/export/csv/csv_readback.h"
#include "tests/lists/startlist_fixture.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Cells = std::vector<std::string>;

class StartListCsv : public StartListMeet {
  protected:
    void SetUp() override
    {
        StartListMeet::SetUp();
        fileDialogDoubleReset();
        uiDoubleReset();
        std::snprintf(appText()->meetFolder, sizeof appText()->meetFolder, "%s",
                      "C:\\Meets\\Kiel 2026");
        events({{"1", 100, 1, 1}, {"2", 50, 3, 2, 1, 0, 4}});
        clubs({{1, "SV Nord, Kiel"}, {2, "SC \"Delphin\" Nord;M\xfcnster"}});
        persons({{10, 1, "Meier", "Anna"}, {11, 2, "Bauer", "Eva"}, {12, 1, "Graf", "Ida"}});
        heats("1", {{1, 0, 0, 0, 0},         // the heat's header row
                    {1, 1, 1, 10, 623400},   // 1:02,34
                    {1, 2, 2, 11, 0},        // no entry time
                    {1, 3, 1, 0, 0},         // empty lane
                    {0, 4, 1, 12, 700000}}); // not in a heat
        heats("2", {{1, 1, 2, 11, 4000000}});
    }
    void TearDown() override
    {
        EXPECT_EQ(fileDialogDoublePending(), 0);
        StartListMeet::TearDown();
    }

    // Runs the export into the chosen name and reads the file back.
    CsvRows run(int32_t session, int kind, const std::string& name = "Meldeergebnis.csv")
    {
        fileDialogDoubleAnswer(FileDialogOp::Save, (folder / name).c_str());
        EXPECT_EQ(expStartListCsv(session, 1, kind), 1);
        CsvRows rows;
        const OutsideRun check = csvReadBack(folder.read(name), kind, &rows);
        if (check.ran) {
            EXPECT_EQ(check.status, 0) << check.output;
        }
        return rows;
    }
};

const Cells kHeader = {"Abschnitt", "Wettkampf", "Strecke", "Lauf", "Bahn",     "Verein",
                       "NameNr",    "Name",      "Vorname", "Jg",   "Meldezeit"};

TEST_F(StartListCsv, OneLinePerOccupiedLaneWithEachSeparator)
{
    SKIP_UNLESS_RAN(csvReaderProbe());
    const struct {
        int kind;
        const char* club;  // "SV Nord, Kiel" as its separator leaves it
        const char* club2; // the second club, with the file's own ";" in its name
        const char* firstLine;
    } cases[] = {
        {CSV_KIND_COMMA, "SV Nord. Kiel", "SC 'Delphin' Nord.M\xfcnster",
         "Abschnitt,Wettkampf,Strecke,Lauf,Bahn,Verein,NameNr,Name,Vorname,Jg,Meldezeit"},
        {CSV_KIND_SEMICOLON, "SV Nord, Kiel", "SC 'Delphin' Nord,M\xfcnster",
         "Abschnitt;Wettkampf;Strecke;Lauf;Bahn;Verein;NameNr;Name;Vorname;Jg;Meldezeit"},
        {CSV_KIND_TAB, "SV Nord, Kiel", "SC 'Delphin' Nord,M\xfcnster",
         "Abschnitt\tWettkampf\tStrecke\tLauf\tBahn\tVerein\tNameNr\tName\tVorname\tJg\tMeldezeit"},
    };
    for (const auto& c : cases) {
        const CsvRows rows = run(0, c.kind);
        CsvRows expected = {
            kHeader,
            {"1", "1", "100F", "1", "1", c.club, "10", "Meier", "Anna", "2010", "1:02,34"},
            {"1", "1", "100F", "1", "2", c.club2, "11", "Bauer", "Eva", "2010", ""},
            {"1", "2", "4*50B", "1", "1", c.club2, "11", "Bauer", "Eva", "2010", "6:40,00"},
        };
        if (c.kind == CSV_KIND_COMMA) // the time's comma is the separator here
            for (size_t i : {1u, 3u})
                for (char& ch : expected[i][10])
                    if (ch == ',')
                        ch = '.';
        EXPECT_EQ(rows, expected) << c.kind;
        const std::string bytes = folder.read("Meldeergebnis.csv");
        EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), c.firstLine);
    }
    const auto& calls = fileDialogDoubleCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].file, "Kiel_2026-Meldeergebnis.csv");
}

TEST_F(StartListCsv, SessionFilter)
{
    SKIP_UNLESS_RAN(csvReaderProbe());
    EXPECT_EQ(run(1, CSV_KIND_SEMICOLON).size(), 4u);
    EXPECT_EQ(run(2, CSV_KIND_SEMICOLON), CsvRows{kHeader});
}

TEST_F(StartListCsv, CancelledDialogWritesNothing)
{
    fileDialogDoubleAnswer(FileDialogOp::Save, nullptr);
    EXPECT_EQ(expStartListCsv(0, 1, CSV_KIND_SEMICOLON), 0);
    EXPECT_FALSE(folder.exists("Meldeergebnis.csv"));
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
}

TEST_F(StartListCsv, FileThatCannotBeCreatedIsReportedAndTheOldOneKept)
{
    folder.write("Meldeergebnis.csv", "alt\r\n");
    // The export's working file cannot be made: a folder of its name.
    std::filesystem::create_directory(hostPath((folder / "Meldeergebnis.csv.new").c_str()));
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "Meldeergebnis.csv").c_str());
    EXPECT_EQ(expStartListCsv(0, 1, CSV_KIND_SEMICOLON), 1);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 23552);
    EXPECT_EQ(folder.read("Meldeergebnis.csv"), "alt\r\n");
}

// A full disk cut the export and was reported as a file that cannot be
// written, while the list exports name the disk for the same fault: now
// one message, the one that names the disk.
TEST_F(StartListCsv, ExportCutByAFullDiskNamesTheDiskAndKeepsTheOldFile)
{
    folder.write("Meldeergebnis.csv", "alt\r\n");
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "Meldeergebnis.csv").c_str());
    fileTestDiskFullAfter(40);
    EXPECT_EQ(expStartListCsv(0, 1, CSV_KIND_SEMICOLON), 1);
    fileTestDiskFullAfter(-1);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 23569); // the older file is kept
    EXPECT_NE(boxes[0].text.find("Meldeergebnis.csv"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(folder.read("Meldeergebnis.csv"), "alt\r\n");
    EXPECT_FALSE(std::filesystem::exists(hostPath((folder / "Meldeergebnis.csv.new").c_str())));
}

} // namespace
