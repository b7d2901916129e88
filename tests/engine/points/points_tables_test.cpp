// The points tables and the base-time files: the FINA fill of an empty
// table (and of the long-course table in a short-course meet), the masters
// table, the disabled-sport table and its lookups, the FINA reader's
// matching rules and set titles, and the version dates.
#include "base/text/text.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "engine/points/pointstables.h"
#include "tests/engine/points_fixture.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

namespace {

// Base times are minutes, seconds and hundredths with a comma, and the tests expect them in
// ten-thousandths of a second: 0:23,61 becomes 236100. The entries are chosen for the reader's
// rules: the men's 50 has no repeat, the relay stands before the single 100 so that a match by
// length alone would pick the wrong one, and the 1975 set shares its pool with a newer one.
const char* const kFina = R"(<?xml version="1.0" encoding="windows-1252"?>
<version date="2025-01-11"/>
<times1000>
  <time1000 org="FINA">
    <times pool="LCM" year="2024">
      <time gender="F" length="50" repeat="1" stroke="FREE" basetime="0:23,61"/>
      <time gender="M" length="50" stroke="FREE" basetime="0:20,00"/>
      <time gender="M" length="100" repeat="4" stroke="FREE" basetime="3:08,24"/>
      <time gender="M" length="100" repeat="1" stroke="FREE" basetime="0:46,86"/>
    </times>
    <times pool="SCM" year="2024">
      <time gender="F" length="50" repeat="1" stroke="FREE" basetime="0:22,93"/>
    </times>
    <times pool="SCM" year="1975">
      <time gender="F" length="50" repeat="1" stroke="FREE" basetime="0:30,00"/>
    </times>
  </time1000>
</times1000>
)";

// Only a short-course set is given, so a long-course build has nothing to work from. Ages 19, 20,
// 40 and the medley relay's 30 have a column of their own; 105, and the 120 of the freestyle
// relay, do not.
const char* const kMasters = R"(<?xml version="1.0" encoding="windows-1252"?>
<version date="2024-02-01"/>
<times1000>
  <time1000 org="DSV-Masters">
    <times pool="SCM" year="2024">
      <time gender="F" age="19" length="50" repeat="1" stroke="FREE" basetime="0:25,00"/>
      <time gender="F" age="20" length="50" repeat="1" stroke="FREE" basetime="0:25,50"/>
      <time gender="F" age="40" length="50" repeat="1" stroke="FREE" basetime="0:27,00"/>
      <time gender="F" age="105" length="50" repeat="1" stroke="FREE" basetime="0:59,00"/>
      <time gender="M" age="30" length="50" repeat="4" stroke="MEDLEY" basetime="2:00,00"/>
      <time gender="M" age="120" length="50" repeat="4" stroke="FREE" basetime="2:00,00"/>
      <time gender="M" age="30" length="75" repeat="1" stroke="FREE" basetime="0:40,00"/>
    </times>
  </time1000>
</times1000>
)";

using PointsTables = PointsMeet;

// Reads a text setting of the meet, which is where the fill records the version date of the file
// it used. The result is a copy, so it stays valid after the local buffer is gone.
std::string setting(int id)
{
    char text[80];
    meetGetText(id, 'T', text, sizeof text);
    return text;
}

// The file is in place from the start, so the empty table under PS_DSV shows that the meet's
// system, not the system passed to the open call, decides whether a fill happens.
TEST_F(PointsTables, EmptyFinaTableIsFilledOnlyUnderAFinaSystem)
{
    reference(kRefFinaFile, kFina);
    system(PS_DSV);
    int s = pointsOpenTable(1, PS_FINA_SHORT, 0);
    ASSERT_GE(s, 0);
    EXPECT_EQ(dbRecordCount(s), 0);
    tableClose(s);

    system(PS_FINA_SHORT);
    SwimTime row[kBaseTimeColumns];
    ASSERT_EQ(pointsReadBaseTimeRow("wfe50", row, 0), 1); // codes compare without case
    EXPECT_EQ(row[0], 229300);
    // The fill writes the whole list of events, not just those with a time in the file, which has
    // a single short-course time for 2024.
    EXPECT_EQ(tableRecords(TBL_PKT, "FINS"), 117);
    EXPECT_EQ(setting(MS_FINA_SC_DATE), "2025-01-11");
    // A return of 1 means the row exists, not that it has a time: the mixed event has a row with
    // 0, while the 75 below has no row at all.
    EXPECT_EQ(pointsReadBaseTimeRow("XFE50", row, 0), 1);
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(pointsReadBaseTimeRow("WFE75", row, 0), 0);
}

// A table with a single record still counts as unfilled. The 1 written as its base time is a
// marker that the fill must replace with 236100.
TEST_F(PointsTables, FinaTableOfOneRecordIsFilledAndAFullOneKept)
{
    reference(kRefFinaFile, kFina);
    system(PS_FINA_LONG);
    int s = dbOpenTable(TBL_PKT, DB_OPEN_CREATE, 0, "FINL");
    ASSERT_GE(s, 0);
    dbWriteText(s, 1, PKT_FIELD_CODE, "WFE50");
    dbWriteNumber(s, 1, PKT_FIELD_OFFEN, 1);
    tableClose(s);
    SwimTime row[kBaseTimeColumns];
    ASSERT_EQ(pointsReadBaseTimeRow("WFE50", row, 0), 1);
    EXPECT_EQ(row[0], 236100);
    EXPECT_EQ(tableRecords(TBL_PKT, "FINL"), 117);
    EXPECT_EQ(setting(MS_FINA_LC_DATE), "2025-01-11");

    // A table that is filled stays as the user left it.
    s = dbOpenTable(TBL_PKT, DB_OPEN_CREATE, 0, "FINL");
    // The fill puts WFE50 in record 2, not in record 1 where the test first wrote it, so this edit
    // changes the time read back below.
    dbWriteNumber(s, 2, PKT_FIELD_OFFEN, 240000);
    tableClose(s);
    ASSERT_EQ(pointsReadBaseTimeRow("WFE50", row, 0), 1);
    EXPECT_EQ(row[0], 240000);
}

// The last argument of the read asks for the long-course table although the meet's system is the
// short-course one. Only the date of the table that was filled may be set.
TEST_F(PointsTables, LongCourseTableOfAShortCourseMeetGetsLongCourseTimes)
{
    reference(kRefFinaFile, kFina);
    system(PS_FINA_SHORT);
    SwimTime row[kBaseTimeColumns];
    ASSERT_EQ(pointsReadBaseTimeRow("WFE50", row, 1), 1);
    EXPECT_EQ(row[0], 236100); // not the short-course 0:22,93
    EXPECT_EQ(setting(MS_FINA_LC_DATE), "2025-01-11");
    EXPECT_EQ(setting(MS_FINA_SC_DATE), "");
}

// No reference file is written here. The failed fill must leave neither records nor a version
// date, since a date would claim times that the table does not hold.
TEST_F(PointsTables, MissingFinaFileLeavesTheTableEmpty)
{
    system(PS_FINA_SHORT);
    SwimTime row[kBaseTimeColumns];
    EXPECT_EQ(pointsReadBaseTimeRow("WFE50", row, 0), 0);
    EXPECT_EQ(tableRecords(TBL_PKT, "FINS"), 0);
    EXPECT_EQ(setting(MS_FINA_SC_DATE), "");
}

TEST_F(PointsTables, FinaReaderMatchesLegsAndNeedsRepeat)
{
    reference(kRefFinaFile, kFina);
    // The lookups below work on the loaded file, so it must be loaded first; once it is freed, the
    // same query that gave 236100 answers 0.
    ASSERT_EQ(pointsLoadFinaXml(), 1);
    EXPECT_EQ(pointsFinaBaseTime("FINA", 1, 'M', 'F', 0, 50), 0);        // no "repeat"
    EXPECT_EQ(pointsFinaBaseTime("FINA", 1, 'M', 'F', 4, 100), 1882400); // relay: repeat 4 only
    EXPECT_EQ(pointsFinaBaseTime("FINA", 1, 'M', 'F', 0, 100), 468600);  // single: repeat 1
    EXPECT_EQ(pointsFinaBaseTime("FINA", 1, 'M', 'F', 1, 100), 468600);
    EXPECT_EQ(pointsFinaBaseTime("FINA", 1, 'W', 'F', 0, 50), 236100);
    // Without a year the 2024 set answers, although the 1975 set has the same pool and event; that
    // one is reached by naming its year.
    EXPECT_EQ(pointsFinaBaseTime("FINA", 0, 'W', 'F', 0, 50), 229300);
    EXPECT_EQ(pointsFinaBaseTimeOfYear("FINA", 0, 1975, 'W', 'F', 0, 50), 300000);
    EXPECT_EQ(pointsFinaBaseTime("LEN", 0, 'W', 'F', 0, 50), 0);
    EXPECT_EQ(pointsFinaBaseTime("fina", 0, 'W', 'B', 0, 50), 0);

    // Sets are numbered from 1 in file order, and 4 is past the end. The caller owns the returned
    // string and must release it with strFree.
    char* title = pointsFinaSetTitle("FINA", 1);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "Fina: Jahr 2024, 50m Bahn");
    strFree(title);
    title = pointsFinaSetTitle("FINA", 2);
    EXPECT_STREQ(title, "Fina: Jahr 2024, 25m Bahn");
    strFree(title);
    EXPECT_EQ(pointsFinaSetTitle("FINA", 3), nullptr); // a year before 1980
    EXPECT_EQ(pointsFinaSetTitle("FINA", 4), nullptr);
    pointsFreeFinaXml();
    EXPECT_EQ(pointsFinaBaseTime("FINA", 1, 'W', 'F', 0, 50), 0);
}

TEST_F(PointsTables, VersionDates)
{
    char date[80];
    EXPECT_EQ(pointsFinaXmlDate(date, sizeof date), 0);
    EXPECT_EQ(pointsRudolphXmlDate(date, sizeof date), 0);
    reference(kRefFinaFile, kFina);
    // The date is read without loading the times first. The return value is the length of the
    // text, 10 for 2025-01-11, and 0 when there is no file.
    EXPECT_EQ(pointsFinaXmlDate(date, sizeof date), 10);
    EXPECT_STREQ(date, "2025-01-11");
    reference(kRefFinaFile, "broken <x/>");
    EXPECT_EQ(pointsLoadFinaXml(), 0);
}

TEST_F(PointsTables, DatesCompareAsDates)
{
    struct Case {
        const char* file;
        const char* stored;
        bool newer;
    };
    // An invalid file date is never newer, even against an empty stored one, while a valid file
    // date beats an empty or unreadable stored one. As plain text, 9999 and zzzz-01-01 would sort
    // after 2024-12-31 and win. Month and day need two digits, the day must exist in its month,
    // and slashes are accepted.
    const Case cases[] = {
        {"2025-01-11", "2024-12-31", true},  {"2025-01-11", "2025-01-11", false},
        {"2024-12-31", "2025-01-11", false}, {"2025-01-11", "", true},
        {"2025/01/11", "2024-12-31", true},  {"", "2024-12-31", false},
        {"9999", "2024-12-31", false},       {"2025-13-01", "2024-12-31", false},
        {"2025-02-30", "", false},           {"zzzz-01-01", "2024-12-31", false},
        {"2025-1-11", "2024-12-31", false},  {"2025-01-11", "junk", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.stored);
        EXPECT_EQ(refDateIsNewer(c.file, c.stored), c.newer);
    }
}

TEST_F(PointsTables, MastersTableFillsTheAgeColumns)
{
    reference(kRefMastersFile, kMasters);
    EXPECT_EQ(pointsBuildDsvTableFromMasters(0), 0); // nothing loaded
    ASSERT_EQ(pointsLoadMastersXml(), 1);
    EXPECT_EQ(pointsBuildDsvTableFromMasters(1), 0); // no long-course set
    ASSERT_EQ(pointsBuildDsvTableFromMasters(0), 1);
    char* title = pointsMastersSetTitle(0);
    EXPECT_STREQ(title, "DSV-Masters: Jahr 2024, 25m Bahn");
    strFree(title);
    pointsFreeMastersXml();
    EXPECT_EQ(tableRecords(TBL_PKT, "DSV"), 117);
    // The build wrote the DSV table, but the read takes no system argument, so the meet has to be
    // switched to PS_DSV before its rows can be read.
    system(PS_DSV);
    SwimTime row[kBaseTimeColumns];
    ASSERT_EQ(pointsReadBaseTimeRow("WFE50", row, 0), 1);
    EXPECT_EQ(row[0], 0);
    // From age 20 the columns go in steps of five years: 20 is column 15, so 30 is 15 + 2 = 17 and
    // 40 is 15 + 4 = 19.
    EXPECT_EQ(row[14], 250000); // PktAK19
    EXPECT_EQ(row[15], 255000); // PktAK20
    EXPECT_EQ(row[19], 270000); // PktAK40
    for (int c = 20; c < kBaseTimeColumns; ++c)
        EXPECT_EQ(row[c], 0) << c; // age 105 is ignored
    ASSERT_EQ(pointsReadBaseTimeRow("MLS4x50", row, 0), 1);
    EXPECT_EQ(row[17], 1200000); // relays by the class of one swimmer: PktAK30
    ASSERT_EQ(pointsReadBaseTimeRow("MFS4x50", row, 0), 1);
    for (int c = 0; c < kBaseTimeColumns; ++c)
        EXPECT_EQ(row[c], 0) << c; // a summed age is no column
    ASSERT_EQ(pointsReadBaseTimeRow("XLS4x50", row, 0), 1);
    EXPECT_EQ(row[17], 0);
}

// Loading with no table stored yields the built-in rows. Exponents are in hundredths, so 300 is
// the cube and 250 is 2.5; they vary by class, as classes 1, 7 and 14 show.
TEST_F(PointsTables, BuiltInDisabledSportTable)
{
    DbsPointsTable table = pointsLoadDbsTable();
    ASSERT_EQ(table.rowCount(), 50);
    EXPECT_EQ(table.columns, 16);
    EXPECT_EQ(table.rows[0].code, "W_FAC");
    EXPECT_EQ(table.womenFactorRow, 0);
    EXPECT_EQ(table.menFactorRow, 25);
    SwimTime base = 0;
    int exponent = 0;
    ASSERT_EQ(pointsDbsLookup(&table, "WFE50", 17, &base, &exponent), 1); // AB
    EXPECT_EQ(base, 242000);
    EXPECT_EQ(exponent, 300);
    ASSERT_EQ(pointsDbsLookup(&table, "mfe50", 0, &base, &exponent), 1);
    EXPECT_EQ(base, 209100);
    EXPECT_EQ(exponent, 300);
    ASSERT_EQ(pointsDbsLookup(&table, "WFE100", 1, &base, &exponent), 1);
    EXPECT_EQ(base, 1101300);
    EXPECT_EQ(exponent, 200);
    ASSERT_EQ(pointsDbsLookup(&table, "MLE75", 4, &base, &exponent), 1);
    EXPECT_EQ(base, 635300);
    ASSERT_EQ(pointsDbsLookup(&table, "WFE50", 7, &base, &exponent), 1);
    EXPECT_EQ(exponent, 250);
    ASSERT_EQ(pointsDbsLookup(&table, "WFE50", 14, &base, &exponent), 1);
    EXPECT_EQ(exponent, 300);
    EXPECT_EQ(pointsDbsLookup(&table, "WFE50", -1, &base, &exponent), 0);
    EXPECT_EQ(pointsDbsLookup(&table, "WFE75", 1, &base, &exponent), 0);
    pointsFreeDbsTable(&table);
    // Freeing leaves an empty table that can still be queried: the lookup fails instead of reading
    // old rows.
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(pointsDbsLookup(&table, "WFE50", 0, &base, &exponent), 0);
    // The built-in rows are written once only.
    EXPECT_EQ(pointsCreateDbsTable(), 0);
}

// A table already stored is used as it is, with its two rows, in place of the built-in ones.
TEST_F(PointsTables, DisabledSportTableWithoutFactorRowsUsesTheCube)
{
    std::vector<PointsTableRow> rows(2);
    rows[0].code = "WFE50";
    // Class n is read from the field n places after PKT_FIELD_OFFEN, so this is the time that the
    // lookup for class 7 finds.
    rows[0].set(PKT_FIELD_OFFEN + 7, 300000);
    rows[1].code = "MFE50";
    ASSERT_EQ(pointsWriteTable(TBL_PKT_DBS, nullptr, rows), 1);
    DbsPointsTable table = pointsLoadDbsTable();
    ASSERT_EQ(table.rowCount(), 2);
    SwimTime base = 0;
    int exponent = 0;
    ASSERT_EQ(pointsDbsLookup(&table, "WFE50", 7, &base, &exponent), 1);
    EXPECT_EQ(base, 300000);
    EXPECT_EQ(exponent, 300);
}

} // namespace

namespace {

TEST_F(PointsTables, CurrentSystemReplacesUnknownValues)
{
    struct Case {
        int32_t stored, pool, year, type, system;
    };
    // Known values are kept. Others become 40 in a 25 m pool and 30 in a 50 m pool, except that
    // competition type 1 gives 40 in a 50 m pool in 2014 but still 30 in 2013.
    const Case cases[] = {
        {10, 25, 2024, 0, 10}, {20, 50, 2024, 0, 20}, {50, 25, 2024, 0, 50},
        {0, 25, 2024, 0, 40},  {0, 50, 2024, 0, 30},  {0, 50, 2014, 1, 40},
        {0, 50, 2013, 1, 30},  {60, 50, 2024, 0, 30}, {25, 25, 2024, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.pool << " " << c.year);
        system(c.stored);
        appState.courseLength = c.pool;
        appState.meetYear = c.year;
        appState.competitionType = c.type;
        EXPECT_EQ(pointsCurrentSystem(), c.system);
        // The replacement must also be written back to the meet. Starting from 0, which no case
        // expects, makes a setting that was not read show up as a failure.
        int32_t stored = 0;
        meetGetValue(MS_POINTS_SYSTEM, &stored);
        EXPECT_EQ(stored, c.system);
    }
    // The loop leaves the values of its last case in appState, which outlives this test body, so
    // they are set back here.
    appState.meetYear = 0;
    setMeet(0, 8, 25);
}

} // namespace
