// The Rudolph table (built from its file, built again only from a newer
// and complete file), the DSV-SMK base times with their crossed
// dolphin-kick types, the disqualification reasons, and the shipped
// reference files.
#include "db/dbfield.h"
#include "tests/engine/points_fixture.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string timeText(SwimTime t)
{
    char text[32];
    const int h = t / 100;
    std::snprintf(text, sizeof text, "%d:%02d,%02d", h / 6000, h / 100 % 60, h % 100);
    return text;
}

// A limit time of the test files: level 20 fastest, 1 % slower per level
// below, women 10 % slower than men, 2 % slower per year below 18.
SwimTime limit(char gender, int age, int length, int level, int shift)
{
    const double base = length * 6000.0 * (gender == 'W' ? 1.1 : 1.0);
    const double a = age == 0 ? 1.0 : 1.0 + (18 - age) * 0.02;
    return static_cast<SwimTime>(base * a * (1.0 + (20 - level) * 0.01)) / 100 * 100 + shift;
}

// A Rudolph file of every stroke, distance and level for the open column
// and the ages 8 and 10; skipLength leaves that distance of freestyle out.
std::string rudolphFile(const char* date, int shift = 0, int skipLength = 0)
{
    std::string s = "<?xml version=\"1.0\"?>\n<version date=\"" + std::string(date) +
                    "\"/>\n<tables><table><strokes>\n";
    for (const char gender : {'M', 'W'}) {
        for (const RudolphDiscipline& d : kRudolphDisciplineList) {
            if (d.stroke == 'F' && d.length == skipLength)
                continue;
            const char* name = d.stroke == 'F'   ? "FREE"
                               : d.stroke == 'B' ? "BREAST"
                               : d.stroke == 'R' ? "BACK"
                               : d.stroke == 'S' ? "FLY"
                                                 : "MEDLEY";
            for (const int age : {0, 8, 10}) {
                s += "<stroke gender=\"" + std::string(1, gender) + "\" age=\"" +
                     std::to_string(age) + "\" length=\"" + std::to_string(d.length) +
                     "\" stroke=\"" + name + "\">";
                for (int level = 1; level <= 20; ++level)
                    s += "<time point=\"" + std::to_string(level) + "\" time=\"" +
                         timeText(limit(gender, age, d.length, level, shift)) + "\"/>";
                s += "</stroke>\n";
            }
        }
    }
    return s + "</strokes></table></tables>\n";
}

class Rudolph : public PointsMeet {
  protected:
    static std::string storedDate()
    {
        char text[80];
        meetGetText(MS_RUDOLPH_DATE, 'T', text, sizeof text);
        return text;
    }
    static std::vector<int> messages()
    {
        std::vector<int> ids;
        for (const UiCall& c : uiDoubleCalls("msgBoxFormat"))
            ids.push_back(c.textId);
        return ids;
    }
};

TEST_F(Rudolph, LevelsFromTheBuiltTable)
{
    reference(kRefRudolphFile, rudolphFile("2024-12-31"));
    CRudolphTable table;
    ASSERT_EQ(table.Load('F', 100, 0), 480);
    EXPECT_EQ(tableRecords(TBL_PKT_RUDO), 680);
    EXPECT_EQ(storedDate(), "2024-12-31");
    // Exactly the limit of level 12 (and slower than level 13).
    EXPECT_EQ(table.Level('W', 10, limit('W', 10, 100, 12, 0)), 12);
    EXPECT_EQ(table.Level('W', 10, limit('W', 10, 100, 12, 0) + 1), 11);
    EXPECT_EQ(table.Level('M', 10, limit('M', 10, 100, 20, 0)), 20);
    EXPECT_EQ(table.Level('M', 10, limit('M', 10, 100, 1, 0) + 100), 0);
    // Ages 7 and 19 read the open column, 8 its own.
    EXPECT_EQ(table.Level('M', 7, limit('M', 0, 100, 5, 0)), 5);
    EXPECT_EQ(table.Level('M', 19, limit('M', 0, 100, 5, 0)), 5);
    EXPECT_EQ(table.Level('M', 8, limit('M', 8, 100, 5, 0)), 5);
    EXPECT_EQ(table.Level('M', 9, limit('M', 0, 100, 5, 0)), 0); // no limits for 9 in the file
    EXPECT_EQ(table.Level('M', 10, 0), 0);
    for (const auto& [length, legs] : {std::pair{25, 0}, {75, 0}, {100, 4}, {1550, 0}})
        EXPECT_EQ(table.Load('F', length, legs), 0) << length << " " << legs;
    EXPECT_EQ(table.Level('M', 10, 1), 0);
}

TEST_F(Rudolph, CellsOfTheFileAreFoundOnceReadAndAgainAfterALoad)
{
    // The first cell of a key counts; a stroke element without the level
    // leaves it to a later one; stroke names in any case; a new load reads
    // the new file, not the cells of the old one.
    const auto file = [](const char* first) {
        return std::string("<tables><table><strokes>"
                           "<stroke gender=\"M\" age=\"0\" length=\"50\" stroke=\"fly\">"
                           "<time point=\"1\" time=\"") +
               first +
               "\"/><time point=\"1\" time=\"0:59,00\"/></stroke>"
               "<stroke gender=\"M\" age=\"0\" length=\"50\" stroke=\"FLY\">"
               "<time point=\"2\" time=\"0:50,00\"/><time point=\"1\" time=\"0:58,00\"/>"
               "</stroke><stroke gender=\"W\" age=\"8\" length=\"50\" stroke=\"Free\">"
               "<time point=\"3\" time=\"1:00,00\"/></stroke></strokes></table></tables>";
    };
    reference(kRefRudolphFile, file("1:00,00"));
    ASSERT_EQ(pointsLoadRudolphXml(), 1);
    EXPECT_EQ(pointsRudolphXmlTime('M', 0, 'S', 50, 1), swimTimeFromText(0, "1:00,00"));
    EXPECT_EQ(pointsRudolphXmlTime('M', 0, 'S', 50, 2), swimTimeFromText(0, "0:50,00"));
    EXPECT_EQ(pointsRudolphXmlTime('W', 8, 'F', 50, 3), swimTimeFromText(0, "1:00,00"));
    EXPECT_EQ(pointsRudolphXmlTime('W', 8, 'F', 50, 2), 0);
    EXPECT_EQ(pointsRudolphXmlTime('M', 8, 'S', 50, 1), 0);
    EXPECT_EQ(pointsRudolphXmlTime('M', 0, 'B', 50, 1), 0);
    reference(kRefRudolphFile, file("1:01,00"));
    ASSERT_EQ(pointsLoadRudolphXml(), 1);
    EXPECT_EQ(pointsRudolphXmlTime('M', 0, 'S', 50, 1), swimTimeFromText(0, "1:01,00"));
    pointsFreeRudolphXml();
    EXPECT_EQ(pointsRudolphXmlTime('M', 0, 'S', 50, 1), 0);
}

TEST_F(Rudolph, TableIsBuiltAgainOnlyFromANewerFile)
{
    reference(kRefRudolphFile, rudolphFile("2024-12-31"));
    {
        CRudolphTable table;
        ASSERT_EQ(table.Load('B', 50, 0), 480);
    }
    const SwimTime old = limit('W', 10, 50, 12, 0);
    // The same date with other times: the meet's table stays.
    reference(kRefRudolphFile, rudolphFile("2024-12-31", 500));
    {
        CRudolphTable table;
        ASSERT_EQ(table.Load('B', 50, 0), 480);
        EXPECT_EQ(table.Level('W', 10, old), 12);
    }
    // A newer file: built again.
    reference(kRefRudolphFile, rudolphFile("2025-01-11", 500));
    {
        CRudolphTable table;
        ASSERT_EQ(table.Load('B', 50, 0), 480);
        EXPECT_EQ(table.Level('W', 10, old + 500), 12);
        EXPECT_EQ(storedDate(), "2025-01-11");
    }
    // A malformed date never counts as newer.
    reference(kRefRudolphFile, rudolphFile("2025-99-99", 900));
    {
        CRudolphTable table;
        ASSERT_EQ(table.Load('B', 50, 0), 480);
        EXPECT_EQ(table.Level('W', 10, old + 500), 12);
    }
    EXPECT_EQ(messages(), std::vector<int>());
}

TEST_F(Rudolph, DamagedNewerFileKeepsTheMeetsTable)
{
    reference(kRefRudolphFile, rudolphFile("2024-12-31"));
    {
        CRudolphTable table;
        ASSERT_EQ(table.Load('F', 50, 0), 480);
    }
    reference(kRefRudolphFile, rudolphFile("2025-01-11", 500, 800)); // no 800 m freestyle
    {
        CRudolphTable table;
        ASSERT_EQ(table.Load('F', 50, 0), 480);
        EXPECT_EQ(table.Level('W', 10, limit('W', 10, 50, 12, 0)), 12); // the old limits
        ASSERT_EQ(table.Load('F', 100, 0), 480);
        EXPECT_EQ(tableRecords(TBL_PKT_RUDO), 680);
        EXPECT_EQ(storedDate(), "2024-12-31");
    }
    EXPECT_EQ(messages(), std::vector<int>{26961}); // once per protocol build
    reference(kRefRudolphFile, "junk");
    {
        CRudolphTable table; // an unreadable file has no date: nothing to do
        ASSERT_EQ(table.Load('F', 50, 0), 480);
    }
}

TEST_F(Rudolph, MissingFileBuildsNoTableAndIsTriedAgain)
{
    {
        // Events that print no Rudolph points do not report the file.
        CRudolphTable table;
        EXPECT_EQ(table.Load('F', 50, 0, false), 0);
        EXPECT_EQ(messages(), std::vector<int>());
        EXPECT_EQ(table.Load('F', 50, 0), 0);
        EXPECT_EQ(table.Load('F', 100, 0), 0);
        EXPECT_EQ(table.Level('M', 10, 1), 0);
    }
    EXPECT_EQ(tableRecords(TBL_PKT_RUDO), -1);
    EXPECT_EQ(messages(), std::vector<int>{26960});
    reference(kRefRudolphFile, rudolphFile("2024-12-31"));
    CRudolphTable table;
    EXPECT_EQ(table.Load('F', 50, 0), 480);
    EXPECT_EQ(tableRecords(TBL_PKT_RUDO), 680);
}

const char* const kSmk = R"(<?xml version="1.0"?>
<version date="2025-03-01"/>
<times1000><time1000 org="dsv-smk"><times>
  <time gender="W" stroke="FREE" length="25" basetime="0:15,00"/>
  <time gender="W" stroke="FREE" length="25" type="LEGS" basetime="0:25,00"/>
  <time gender="W" stroke="FLY" length="25" type="DB-BL" basetime="0:20,00"/>
  <time gender="W" stroke="FLY" length="25" type="DB-RL" basetime="0:22,00"/>
  <time gender="M" stroke="BACK" length="50" basetime="0:30,00"/>
  <time gender="M" stroke="BREAST" basetime="0:30,00"/>
</times></time1000></times1000>
)";

using DsvSmk = PointsMeet;

TEST_F(DsvSmk, BaseTimesByTypeWithTheDolphinKicksCrossed)
{
    reference(kRefDsvSmkFile, kSmk);
    const CDsvSmkBaseTimes* smk = pointsDsvSmkTable(true);
    ASSERT_NE(smk, nullptr);
    EXPECT_EQ(smk->Count(), 5); // the element without length is skipped
    EXPECT_STREQ(smk->VersionDate(), "2025-03-01");
    EXPECT_EQ(smk->Points(ZM_SMK_SPRINT, 'W', 'F', 25, 150000), 1000);
    EXPECT_EQ(smk->Points(ZM_SMK_LEGS, 'W', 'F', 25, 250000), 1000);
    // "DB-BL" serves the kicks on the back (mode 9), "DB-RL" those on the front.
    EXPECT_EQ(smk->Points(ZM_SMK_DBRL, 'W', 'S', 25, 200000), 1000);
    EXPECT_EQ(smk->Points(ZM_SMK_DBBL, 'W', 'S', 25, 220000), 1000);
    EXPECT_EQ(smk->Points(ZM_SMK_SPRINT, 'M', 'R', 50, 300000), 1000);
    EXPECT_EQ(smk->Points(ZM_SMK_SPRINT, 'W', 'F', 25, 0), 0);
    EXPECT_EQ(smk->Points(ZM_SMK_SPRINT, 'X', 'F', 25, 150000), 0);
    EXPECT_EQ(smk->Points(ZM_SMK_SPRINT, 'M', 'R', 51, 300000), 0);
    EXPECT_EQ(smk->Points(ZM_SMK_SPRINT, 'W', 'F', 24, 150000), 0);
    EXPECT_EQ(smk->Points(ZM_SMK_LEGS, 'M', 'R', 50, 300000), 0);
    // The table stays loaded until it is dropped.
    reference(kRefDsvSmkFile, "junk");
    EXPECT_EQ(pointsDsvSmkTable(true)->Count(), 5);
    pointsDsvSmkTable(false);
    EXPECT_EQ(pointsDsvSmkTable(true)->Count(), 0);
}

TEST_F(DsvSmk, AnotherOwnerGivesNoBaseTimes)
{
    std::string other = kSmk;
    other.replace(other.find("dsv-smk"), 7, "FINA");
    reference(kRefDsvSmkFile, other);
    EXPECT_EQ(pointsDsvSmkTable(true)->Count(), 0);
}

const char* const kDq = R"(<?xml version="1.0"?>
<version date="2025-02-02"/>
<tavena>
  <dq-reasons wb="SW 4" title="Start"><dq-reason>Frühstart</dq-reason></dq-reasons>
  <dq-reasons filter="B" title="Brust"><dq-reason>Wechselschlag</dq-reason>)"
                        R"(<dq-reason>Delphinkick</dq-reason></dq-reasons>
  <dq-reasons filter="st" wb="SW 10" title="Staffel"><dq-reason>Ablösung</dq-reason></dq-reasons>
  <dq-reasons filter="ak" wb="M" title="Masters"><dq-reason>Masters-Regel</dq-reason></dq-reasons>
</tavena>
)";

using DqReasons = PointsMeet;

std::vector<std::pair<std::string, int>> reasonRows(char stroke, int masters, int relay, int* count)
{
    std::vector<std::pair<std::string, int>> rows;
    *count = dqFillReasonList(
        [](void* context, const char* text, int32_t data) {
            static_cast<std::vector<std::pair<std::string, int>>*>(context)->emplace_back(text,
                                                                                          data);
        },
        &rows, stroke, masters, relay);
    return rows;
}

TEST_F(DqReasons, GroupsThatFitTheEvent)
{
    reference(kRefDqFile, kDq);
    int count = 0;
    using Rows = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(reasonRows('B', 0, 0, &count), (Rows{{"------> SW 4 Start", 0},
                                                   {"Frühstart", 1},
                                                   {"------> Brust", 0},
                                                   {"Wechselschlag", 1},
                                                   {"Delphinkick", 1}}));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(reasonRows('F', 0, 1, &count), (Rows{{"------> SW 4 Start", 0},
                                                   {"Frühstart", 1},
                                                   {"------> SW 10 Staffel", 0},
                                                   {"Ablösung", 1}}));
    EXPECT_EQ(count, 2);
    reasonRows('F', 1, 0, &count);
    EXPECT_EQ(count, 2);
    char date[40];
    EXPECT_EQ(dqReasonsFileDate(date, sizeof date), 10);
    EXPECT_STREQ(date, "2025-02-02");
}

TEST_F(DqReasons, MissingFileGivesNoRows)
{
    int count = -1;
    EXPECT_TRUE(reasonRows('F', 0, 0, &count).empty());
    EXPECT_EQ(count, 0);
}

#ifdef TV_REFDATA_DIR
// The shipped files read as the program reads them.
TEST_F(PointsMeet, ShippedReferenceFilesRead)
{
    refSetFolder(TV_REFDATA_DIR);
    char date[40];
    EXPECT_EQ(pointsFinaXmlDate(date, sizeof date), 10);
    EXPECT_EQ(pointsMastersXmlDate(date, sizeof date), 10);
    EXPECT_EQ(pointsRudolphXmlDate(date, sizeof date), 10);
    EXPECT_EQ(dqReasonsFileDate(date, sizeof date), 10);
    ASSERT_EQ(pointsLoadFinaXml(), 1);
    // The newest set of each course serves a meet: 2025 long, 2024 short course.
    EXPECT_EQ(pointsFinaBaseTime("FINA", 1, 'W', 'F', 1, 50), 236100); // 23.61 of July 2023
    EXPECT_EQ(pointsFinaBaseTime("FINA", 1, 'M', 'F', 1, 100), 464000);
    EXPECT_EQ(pointsFinaBaseTime("FINA", 1, 'W', 'S', 1, 100), 546000);  // 54.60 of May 2025
    EXPECT_EQ(pointsFinaBaseTime("FINA", 0, 'M', 'F', 4, 100), 1816600); // December 2024
    EXPECT_EQ(pointsFinaBaseTime("FINA", 0, 'M', 'F', 1, 1500), 8468800);
    // Every year from 2014 has its sets, each with the base times of its cut-off dates.
    for (int year = 2014; year <= 2025; ++year) {
        EXPECT_GT(pointsFinaBaseTimeOfYear("FINA", 1, year, 'M', 'F', 1, 50), 0) << year;
        if (year <= 2024) {
            EXPECT_GT(pointsFinaBaseTimeOfYear("FINA", 0, year, 'W', 'B', 1, 100), 0) << year;
        }
    }
    // The long-course relays of 2025 are left out: no page read covers them to the year's end.
    EXPECT_EQ(pointsFinaBaseTimeOfYear("FINA", 1, 2025, 'W', 'L', 4, 100), 0);
    EXPECT_EQ(pointsFinaBaseTimeOfYear("FINA", 1, 2025, 'M', 'F', 4, 100), 0);
    struct Case {
        int longCourse, year;
        char gender, stroke;
        int legs, length;
        SwimTime base;
    };
    const Case cases[] = {
        {0, 2017, 'W', 'F', 1, 50, 2324}, // records of August 2017 not yet in
        {0, 2018, 'W', 'F', 1, 50, 2293},
        {0, 2021, 'M', 'R', 1, 100, 4833}, // set on 29 August 2021
        {0, 2023, 'W', 'R', 1, 100, 5489}, // cut-off 31 August 2024
        {1, 2021, 'W', 'R', 1, 100, 5757}, // long course: the year before
        {1, 2022, 'M', 'F', 1, 100, 4691},
        {1, 2023, 'M', 'F', 1, 100, 4686}, // long course: the table's own year
        {1, 2024, 'W', 'S', 1, 100, 5518},
        {0, 2014, 'M', 'L', 4, 50, 9365},
        {0, 2014, 'W', 'R', 1, 100, 5523},   // Sakai's record of 2009
        {0, 2014, 'W', 'F', 1, 1500, 92268}, // Boyle, August 2014
        {1, 2015, 'M', 'B', 1, 50, 2667},    // Peaty's 26.62 of 2014 was never ratified
        {0, 2018, 'M', 'R', 1, 100, 4890},   // Kolesnikov, December 2017
        {0, 2023, 'W', 'F', 1, 400, 23130},  // Li Bingjie, October 2022
        {0, 2023, 'W', 'F', 1, 800, 47742},  // Ledecky, November 2022
        {0, 2014, 'W', 'L', 4, 100, 22556},  // United States, December 2011
        {0, 2023, 'W', 'L', 1, 400, 25894},  // stood until December 2024
        {1, 2023, 'W', 'F', 1, 50, 2361},
        {0, 2024, 'W', 'F', 1, 50, 2283},   // Walsh, December 2024
        {0, 2024, 'W', 'F', 1, 800, 47742}, // Pallister's 7:54.00 came in October 2025
        {0, 2024, 'M', 'R', 1, 200, 10563}, // Larkin's record of 2015 stood until October 2025
        {0, 2024, 'W', 'L', 4, 100, 22041},
        {1, 2025, 'M', 'L', 1, 200, 11269}, // Marchand, Singapore semi-final
        {1, 2025, 'W', 'F', 1, 800, 48412}, // Ledecky, May 2025
        {1, 2025, 'W', 'L', 1, 400, 26365}, // McIntosh, June 2025
    };
    for (const Case& c : cases)
        EXPECT_EQ(pointsFinaBaseTimeOfYear("FINA", c.longCourse, c.year, c.gender, c.stroke, c.legs,
                                           c.length),
                  c.base * 100)
            << c.year << (c.longCourse ? " LCM " : " SCM ") << c.gender << c.stroke << c.legs << "x"
            << c.length;
    pointsFreeFinaXml();
    CDsvSmkBaseTimes smk;
    smk.Load();
    EXPECT_EQ(smk.Count(), 0); // the layout only: no base times are shipped
    int count = 0;
    for (const char stroke : {'F', 'B', 'R', 'S', 'L'}) {
        reasonRows(stroke, 0, 0, &count);
        EXPECT_GT(count, 3) << stroke;
    }
}
#endif

} // namespace
