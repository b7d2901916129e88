// The points-table dialogs' rules: code and row texts, the disabled-sport
// edit buffer with exponents kept to the hundredth through store and load
// (also read from files written with whole tenths), and the import of a
// points table from the base-time files.
#include "engine/points/pointsedit.h"

#include "db/dbf/dbf.h"
#include "db/dbfield.h"
#include "engine/points/pointstables.h"
#include "tests/engine/points_fixture.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

namespace {

using PointsEdit = PointsMeet;

TEST(PointsEditTexts, CodesAndRowLabels)
{
    struct Case {
        const char* code;
        const char* shortText;
        const char* longText;
    };
    const Case cases[] = {
        {"WFE100", "100 m ", "100 m Freistil Frauen"},
        {"MLS4x100", "4*100 m ", "4*100 m Lagen M\xe4nner"},
        {"XRS4x50", "4*50 m ",
         "4*50 m R\xfc"
         "cken Mixed"},
        {"MBE50", "50 m ", "50 m Brust M\xe4nner"},
        {"WFE1", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(pointsCodeText(c.code, false), c.shortText);
        EXPECT_EQ(pointsCodeText(c.code, true), c.longText);
    }
    EXPECT_EQ(pointsCodeText(nullptr, true), "");
    EXPECT_EQ(pointsAgeRowLabel(0), "Offen");
    EXPECT_EQ(pointsAgeRowLabel(1), "06 Jahre");
    EXPECT_EQ(pointsAgeRowLabel(14), "19 Jahre");
    EXPECT_EQ(pointsAgeRowLabel(15), "AK 20");
    EXPECT_EQ(pointsAgeRowLabel(31), "AK 100");
    EXPECT_EQ(pointsAgeRowLabel(32), "");
    EXPECT_EQ(pointsDbsTimeLabel(0, 1), "25m F W");
    EXPECT_EQ(pointsDbsTimeLabel(1, 24), "400m L M");
    EXPECT_EQ(pointsDbsExponentLabel(0, 1), "SK 1 (W)");
    EXPECT_EQ(pointsDbsExponentLabel(1, 15), "AB (M)");
    EXPECT_EQ(pointsDbsExponentLabel(1, 16), "");
}

TEST(PointsEditTexts, ExponentAsTyped)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"2,5", 250}, {"2.5", 250}, {"2.53", 253}, {"2,539", 253}, {"3", 300},   {" 3.00 ", 300},
        {",75", 75},  {"", -1},     {"x", -1},     {"-1", -1},     {"2.5a", -1}, {".", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pointsExponentFromText(c.text), c.value);
    }
    EXPECT_EQ(pointsExponentText(300), "3.00");
    EXPECT_EQ(pointsExponentText(253), "2.53");
    EXPECT_EQ(pointsExponentFromText(pointsExponentText(207).c_str()), 207);
}

// The stored text of a field of pkt_dbs.
std::string storedText(int32_t n, int field)
{
    std::string t = tableText(TBL_PKT_DBS, n, field);
    t.erase(0, t.find_first_not_of(' '));
    return t;
}

TEST_F(PointsEdit, DisabledSportExponentsKeepTheirHundredths)
{
    DbsEditBuffer buffer;
    pointsDbsEditLoad(&buffer); // the built-in table
    EXPECT_EQ(buffer.values[0][0][0], 300);
    EXPECT_EQ(buffer.values[0][0][7], 250);
    EXPECT_EQ(buffer.values[1][0][1], 200);
    EXPECT_EQ(buffer.values[0][2][15], 242000); // WFE50, class AB

    buffer.values[0][0][5] = 253;
    buffer.values[1][0][15] = 207;
    buffer.values[1][24][3] = 612345; // MLE400, class 3
    ASSERT_EQ(pointsDbsEditSave(buffer), 1);
    EXPECT_EQ(storedText(1, PKT_FIELD_OFFEN + 5), "25.3");
    EXPECT_EQ(storedText(26, PKT_FIELD_OFFEN + 15), "20.7");
    EXPECT_EQ(storedText(50, PKT_FIELD_OFFEN + 3), "612345.0");

    DbsEditBuffer again;
    pointsDbsEditLoad(&again);
    for (int g = 0; g < 2; ++g)
        for (int r = 0; r < kDbsEditRows; ++r)
            for (int c = 0; c < kDbsEditColumns; ++c)
                ASSERT_EQ(again.values[g][r][c], buffer.values[g][r][c])
                    << g << " " << r << " " << c;

    DbsPointsTable table = pointsLoadDbsTable();
    SwimTime base = 0;
    int exponent = 0;
    ASSERT_EQ(pointsDbsLookup(&table, "WFE50", 5, &base, &exponent), 1);
    EXPECT_EQ(exponent, 253);
    ASSERT_EQ(pointsDbsLookup(&table, "MLE400", 3, &base, &exponent), 1);
    EXPECT_EQ(base, 612345);
    EXPECT_EQ(exponent, 200);
    pointsFreeDbsTable(&table);
}

TEST_F(PointsEdit, DisabledSportTableOfWholeTenthsReadsAsBefore)
{
    // A table as older versions wrote it: whole numbers in N 10.0 columns.
    std::vector<DbfFieldDef> fields = {{"PktIndex", 'N', 8, 0}, {"PktStrecke", 'C', 16, 0}};
    for (int c = 0; c < 16; ++c)
        fields.push_back({"PktSK" + std::to_string(c), 'N', 10, 0});
    const std::string path = folder.path() + "/pkt_dbs.dbf";
    DbfTable* t = dbfCreate(dbEngine(), path.c_str(), fields);
    ASSERT_NE(t, nullptr);
    const struct {
        const char* code;
        int32_t value;
    } rows[] = {{"W_FAC", 25}, {"WFE50", 300000}};
    for (const auto& r : rows) {
        ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
        ASSERT_EQ(dbfAssign(dbfFieldJ(t, PKT_FIELD_CODE), r.code), DBF_OK);
        ASSERT_EQ(dbfAssignLong(dbfFieldJ(t, PKT_FIELD_OFFEN + 4), r.value), DBF_OK);
    }
    ASSERT_EQ(dbfClose(t), DBF_OK);

    DbsPointsTable table = pointsLoadDbsTable();
    SwimTime base = 0;
    int exponent = 0;
    ASSERT_EQ(pointsDbsLookup(&table, "WFE50", 4, &base, &exponent), 1);
    EXPECT_EQ(base, 300000);
    EXPECT_EQ(exponent, 250);
    pointsFreeDbsTable(&table);
}

const char* const kFinaFile = R"(<?xml version="1.0" encoding="windows-1252"?>
<version date="2025-01-11"/>
<times1000>
  <time1000 org="FINA">
    <times pool="LCM" year="2024">
      <time gender="F" length="50" repeat="1" stroke="FREE" basetime="0:23,61"/>
      <time gender="M" length="100" repeat="1" stroke="BACK" basetime="0:51,60"/>
      <time gender="X" length="100" repeat="4" stroke="MEDLEY" basetime="3:37,58"/>
    </times>
    <times pool="SCM" year="2024">
      <time gender="F" length="50" repeat="1" stroke="FREE" basetime="0:22,93"/>
      <time gender="M" length="200" repeat="1" stroke="BREAST" basetime="2:00,16"/>
    </times>
  </time1000>
</times1000>
)";

const char* const kMastersFile = R"(<?xml version="1.0" encoding="windows-1252"?>
<version date="2024-02-01"/>
<times1000>
  <time1000 org="DSV-Masters">
    <times pool="LCM" year="2024">
      <time gender="F" age="40" length="50" repeat="1" stroke="FREE" basetime="0:28,10"/>
    </times>
    <times pool="SCM" year="2024">
      <time gender="F" age="40" length="50" repeat="1" stroke="FREE" basetime="0:27,00"/>
    </times>
  </time1000>
</times1000>
)";

TEST_F(PointsEdit, ImportRebuildsTheFinaTableOfTheChosenCourse)
{
    EXPECT_FALSE(pointsImportFileExists(POINTS_IMPORT_FINA));
    EXPECT_TRUE(pointsImportSets(POINTS_IMPORT_FINA).empty());
    reference(kRefFinaFile, kFinaFile);
    ASSERT_TRUE(pointsImportFileExists(POINTS_IMPORT_FINA));
    EXPECT_FALSE(pointsImportFileExists(POINTS_IMPORT_MASTERS));
    const std::vector<PointsImportSet> sets = pointsImportSets(POINTS_IMPORT_FINA);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].title, "Fina: Jahr 2024, 50m Bahn");
    EXPECT_EQ(sets[0].course, 50);
    EXPECT_EQ(sets[1].course, 25);
    EXPECT_TRUE(pointsImportSets(3).empty());

    // A long-course table edited by hand is replaced by the file's times;
    // the meet keeps its own system.
    system(PS_DSV);
    std::vector<PointsTableRow> old(2);
    old[0].code = "WFE50";
    old[0].set(PKT_FIELD_OFFEN, 999);
    old[1].code = "WZE1";
    ASSERT_EQ(pointsWriteTable(TBL_PKT, "FINL", old), 1);
    ASSERT_EQ(pointsImportRun(POINTS_IMPORT_FINA, 1), 1); // the long-course set
    int32_t stored = 0;
    meetGetValue(MS_POINTS_SYSTEM, &stored);
    EXPECT_EQ(stored, PS_DSV);

    // Every time of the file's long-course set, and none of the other.
    const struct {
        const char* code;
        SwimTime time;
    } expected[] = {
        {"WFE50", 236100}, {"MRE100", 516000}, {"XLS4x100", 2175800}, {"MBE200", 0}, {"WBE50", 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.code);
        SwimTime row[kBaseTimeColumns];
        ASSERT_EQ(pointsReadBaseTimeRow(e.code, row, 1), 1);
        EXPECT_EQ(row[0], e.time);
    }
    const int s = dbOpenTable(TBL_PKT, DB_OPEN_ONLY, 0, "FINL");
    ASSERT_GE(s, 0);
    EXPECT_EQ(dbRecordCount(s), 117);
    tableClose(s);
    char date[40];
    meetGetText(MS_FINA_LC_DATE, 'T', date, sizeof date);
    EXPECT_STREQ(date, "2025-01-11");

    ASSERT_EQ(pointsImportRun(POINTS_IMPORT_FINA, 2), 1); // the short-course set
    system(PS_FINA_SHORT);
    SwimTime row[kBaseTimeColumns];
    ASSERT_EQ(pointsReadBaseTimeRow("MBE200", row, 0), 1);
    EXPECT_EQ(row[0], 1201600);
}

TEST_F(PointsEdit, ImportBuildsTheMastersTableOfTheChosenCourse)
{
    EXPECT_EQ(pointsImportRun(POINTS_IMPORT_MASTERS, 1), 0); // no file
    reference(kRefMastersFile, kMastersFile);
    const std::vector<PointsImportSet> sets = pointsImportSets(POINTS_IMPORT_MASTERS);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].course, 50);
    ASSERT_EQ(pointsImportRun(POINTS_IMPORT_MASTERS, 1), 1);
    system(PS_DSV);
    SwimTime row[kBaseTimeColumns];
    ASSERT_EQ(pointsReadBaseTimeRow("WFE50", row, 0), 1);
    EXPECT_EQ(row[pointsMastersColumn(40, 0)], 281000);
    ASSERT_EQ(pointsImportRun(POINTS_IMPORT_MASTERS, 2), 1);
    ASSERT_EQ(pointsReadBaseTimeRow("WFE50", row, 0), 1);
    EXPECT_EQ(row[pointsMastersColumn(40, 0)], 270000);
    EXPECT_EQ(pointsImportRun(7, 1), 0);
    EXPECT_EQ(pointsImportRun(POINTS_IMPORT_MASTERS, 3), 0); // no third set
}

// The set the operator picks is the one imported, not the first of its
// course: a file with base times of several years, "2021" chosen.
TEST_F(PointsEdit, ImportTakesTheChosenSetNotTheFirstOfItsCourse)
{
    // The file of the other import test with the sets of 2021 behind.
    std::string fina = kFinaFile;
    fina.insert(fina.find("  </time1000>"),
                "    <times pool=\"LCM\" year=\"2021\">\n"
                "      <time gender=\"F\" length=\"50\" repeat=\"1\" stroke=\"FREE\" "
                "basetime=\"0:23,67\"/>\n"
                "    </times>\n"
                "    <times pool=\"SCM\" year=\"2021\">\n"
                "      <time gender=\"F\" length=\"50\" repeat=\"1\" stroke=\"FREE\" "
                "basetime=\"0:23,19\"/>\n"
                "    </times>\n");
    reference(kRefFinaFile, fina);
    const std::vector<PointsImportSet> sets = pointsImportSets(POINTS_IMPORT_FINA);
    ASSERT_EQ(sets.size(), 4u);
    ASSERT_EQ(sets[2].title, "Fina: Jahr 2021, 50m Bahn");
    const struct {
        int32_t set;
        int longCourse;
        SwimTime time;
    } cases[] = {{3, 1, 236700}, {4, 0, 231900}, {1, 1, 236100}, {2, 0, 229300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        system(PS_DSV);
        ASSERT_EQ(pointsImportRun(POINTS_IMPORT_FINA, c.set), 1);
        system(c.longCourse ? PS_FINA_LONG : PS_FINA_SHORT);
        SwimTime row[kBaseTimeColumns];
        ASSERT_EQ(pointsReadBaseTimeRow("WFE50", row, 0), 1);
        EXPECT_EQ(row[0], c.time);
    }
}

} // namespace
