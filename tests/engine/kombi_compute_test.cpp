// The computation of the combined rankings over fixture meets: which stages are due, the result
// tables written and read back, places and ties, the club rankings and their special types, and
// recomputing after a changed result.
#include "db/dbf/dbf.h"
#include "db/meetsettings.h"
#include "db/upgrade.h"
#include "engine/kombicompute.h"
#include "engine/kombiresults.h"
#include "tests/data/number_rows.h"
#include "tests/engine/kombi_fixture.h"
#include "tests/support/meet_tables.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class KombiCompute : public KombiMeet {
  protected:
    void threeEvents() { events({{.key = "100"}, {.key = "101"}, {.key = "102"}}); }
    // Persons 1 to 4 of club 1 and 2 with these points in event key.
    static void pointsOf(const char* key, const std::vector<int32_t>& points)
    {
        std::vector<ProSpec> rows;
        for (size_t i = 0; i < points.size(); ++i)
            rows.push_back({.club = static_cast<int32_t>(i % 2 + 1),
                            .person = static_cast<int32_t>(i + 1),
                            .points = points[i],
                            .time = 600000 + static_cast<int32_t>(i) * 1000,
                            .place = static_cast<int32_t>(i + 1)});
        protocol(key, rows);
    }
    static std::vector<std::vector<KRow>> allTables(int32_t definitions)
    {
        std::vector<std::vector<KRow>> tables;
        for (int32_t d = 1; d <= definitions; ++d)
            for (int32_t s = 0; s <= 3; ++s)
                tables.push_back(table(d, s));
        return tables;
    }
};

TEST_F(KombiCompute, StagesAreWrittenWhenTheirEventsHaveProtocols)
{
    threeEvents();
    definitions({{.type = 3, .formula = "100,101,102"}});
    pointsOf("100", {500, 400});
    evlSelect(1);
    ASSERT_EQ(kombiComputeAll(), 1);
    EXPECT_TRUE(exists(1, 1));
    EXPECT_FALSE(exists(1, 2));
    EXPECT_FALSE(exists(1, 0));

    // The third event without the second: no stage is complete beyond the first.
    pointsOf("102", {300, 300});
    evlSelect(3);
    ASSERT_EQ(kombiComputeAll(), 1);
    EXPECT_FALSE(exists(1, 2));
    EXPECT_FALSE(exists(1, 0));

    pointsOf("101", {100, 200});
    evlSelect(2);
    ASSERT_EQ(kombiComputeAll(), 1);
    EXPECT_TRUE(exists(1, 2));
    const std::vector<KRow> final = table(1, 0);
    ASSERT_EQ(entries(final).size(), 2u);
    EXPECT_EQ(entries(final)[0].points, 900);
    EXPECT_EQ(entries(final)[0].person, 1);
    EXPECT_EQ(entries(final)[1].points, 900);
    EXPECT_EQ(entries(final)[1].place, 1); // equal sums share the place
    EXPECT_EQ(entries(table(1, 2))[0].points, 600);
}

TEST_F(KombiCompute, TableHoldsHeaderEntriesAndDetails)
{
    threeEvents();
    definitions({{.type = 3, .formula = "100,101", .medal = {0, 1, 0, 0}}});
    pointsOf("100", {500, 450, 450, 300});
    pointsOf("101", {100, 150, 150, 200});
    evlSelect(-1000);
    ASSERT_EQ(kombiComputeAll(), 1);
    const std::vector<KRow> rows = table(1, 0);
    ASSERT_EQ(rows.size(), 1u + 4 + 8);
    // Header: per age group 0, grouping person, four entries (the reader gives KorIdxRes, 0,
    // for a row without place).
    EXPECT_EQ(rows[0], (KRow{1, 0, 2, 0, 0, 4, 0, 0, ""}));
    // 600, 600, 600, 500: three share place 1, the next is 4th.
    const int32_t places[] = {1, 1, 1, 4};
    const int32_t persons[] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[1 + i].place, places[i]) << i;
        EXPECT_EQ(rows[1 + i].person, persons[i]) << i;
        EXPECT_EQ(rows[1 + i].posi, 2 + i);
        EXPECT_EQ(rows[1 + i].id, 2 + i);
    }
    // Details: two per entry, by entry, pointing at their entry row.
    for (int i = 0; i < 8; ++i) {
        const KRow& d = rows[5 + i];
        EXPECT_EQ(d.place, 0);
        EXPECT_EQ(d.posi, 2 + i / 2) << i;
        EXPECT_EQ(d.person, persons[i / 2]) << i;
        EXPECT_EQ(d.id, 6 + i);
        EXPECT_TRUE(d.where == "100" || d.where == "101");
    }
    EXPECT_EQ(rows[5].where, "100"); // the better result first
    EXPECT_EQ(rows[5].points, 500);
    EXPECT_EQ(rows[5].ageOrResult, 1); // the result id
}

TEST_F(KombiCompute, PlacesRankedAndLimited)
{
    threeEvents();
    definitions({{.type = 3, .formula = "100", .places = 3},
                 {.type = 4, .formula = "100"},
                 {.type = 3, .formula = "100", .min = 2}});
    pointsOf("100", {500, 400, 300, 200, 100});
    evlSelect(-1000);
    ASSERT_EQ(kombiComputeAll(), 1);
    EXPECT_EQ(entries(table(1, 0)).size(), 3u);
    // Times: the lowest sum first.
    const std::vector<KRow> times = entries(table(2, 0));
    ASSERT_EQ(times.size(), 5u);
    EXPECT_EQ(times[0].time, 600000);
    EXPECT_EQ(times[0].points, 0);
    EXPECT_EQ(times[4].time, 604000);
    // Fewer starts than the minimum: nobody placed, no table.
    EXPECT_FALSE(exists(3, 0));
}

TEST_F(KombiCompute, FiltersByYearAndGender)
{
    threeEvents();
    persons({{1, 1, "W", 1996}, {2, 2, "M", 1996}, {3, 1, "W", 2001}, {4, 2, "W", 1998}});
    definitions({{.type = 3, .formula = "100", .filter = "1995-1998;W"}});
    pointsOf("100", {500, 400, 300, 200});
    evlSelect(-1000);
    ASSERT_EQ(kombiComputeAll(), 1);
    const std::vector<KRow> placed = entries(table(1, 0));
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].person, 1);
    EXPECT_EQ(placed[1].person, 4);
}

TEST_F(KombiCompute, ClubRankingsSumPerClubAndCupAddsPersons)
{
    threeEvents();
    definitions({{.type = 6, .formula = "100,101"},
                 {.type = 9, .formula = "100,101", .max = 5},
                 {.type = 7, .formula = "BEST(1,100,101)"}});
    protocol("100", {{.club = 1, .person = 1, .points = 500, .time = 600000, .team = 10},
                     {.club = 1, .person = 2, .points = 400, .time = 610000, .team = 5},
                     {.club = 2, .person = 3, .points = 450, .time = 605000, .team = 0}});
    protocol("101", {{.club = 2, .person = 3, .points = 100, .time = 590000, .team = 7}});
    evlSelect(-1000);
    ASSERT_EQ(kombiComputeAll(), 1);
    const std::vector<KRow> clubs = table(1, 0);
    ASSERT_GE(clubs.size(), 3u);
    EXPECT_EQ(clubs[0].person, 1); // grouping club
    EXPECT_EQ(entries(clubs)[0].club, 1);
    EXPECT_EQ(entries(clubs)[0].points, 900);
    EXPECT_EQ(entries(clubs)[1].points, 550);
    // Cup: team points of the persons go to the club; a club summing to 0 is dropped.
    const std::vector<KRow> cup = table(2, 0);
    ASSERT_FALSE(cup.empty());
    EXPECT_EQ(cup[0].person, 1);
    ASSERT_EQ(entries(cup).size(), 2u);
    EXPECT_EQ(entries(cup)[0].club, 1);
    EXPECT_EQ(entries(cup)[0].points, 15);
    EXPECT_EQ(entries(cup)[1].club, 2);
    EXPECT_EQ(entries(cup)[1].points, 7);
    EXPECT_EQ(cup.size(), 1u + 2 + 3); // every counted result of the club as a detail row
    // Times of a club: the best one.
    EXPECT_EQ(entries(table(3, 0))[0].time, 590000);
}

TEST_F(KombiCompute, AgeGroupsRestartPlacesWithTheOpenGroupLast)
{
    threeEvents();
    definitions({{.type = 3, .formula = "100", .perAgeGroup = 1}});
    protocol("100", {{.club = 1, .person = 3, .points = 600, .age = 1},
                     {.club = 1, .person = 1, .points = 500, .age = 5},
                     {.club = 1, .person = 4, .points = 300, .age = 1},
                     {.club = 1, .person = 2, .points = 400, .age = 5}});
    evlSelect(-1000);
    ASSERT_EQ(kombiComputeAll(), 1);
    const std::vector<KRow> placed = entries(table(1, 0));
    ASSERT_EQ(placed.size(), 4u);
    const int32_t persons[] = {1, 2, 3, 4};
    const int32_t ages[] = {5, 5, 1, 1};
    const int32_t places[] = {1, 2, 1, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(placed[i].person, persons[i]) << i;
        EXPECT_EQ(placed[i].ageOrResult, ages[i]) << i;
        EXPECT_EQ(placed[i].place, places[i]) << i;
    }
}

TEST_F(KombiCompute, DisqualifiedStartsAndClubPoints)
{
    threeEvents();
    definitions({{.type = 3, .formula = "100,101", .min = 2},
                 {.type = 4, .formula = "100,101", .min = 2},
                 {.type = 1, .formula = "100,101"}});
    const int s = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(s, 0);
    dbWriteNumber(s, 1, VER_ID, 1);
    dbWriteText(s, 1, VER_NAME, "SV Nord");
    dbWriteNumber(s, 1, VER_POINTS, 1000);
    tableClose(s);
    clubRelease();
    protocol("100", {{.club = 1, .person = 1, .time = 700000, .type = 2}});
    protocol("101", {{.club = 1, .person = 1, .points = 400, .time = 600000}});
    evlSelect(-1000);
    ASSERT_EQ(kombiComputeAll(), 1);
    // A disqualified start counts with 0 points, never in a sum of times.
    ASSERT_EQ(entries(table(1, 0)).size(), 1u);
    EXPECT_EQ(entries(table(1, 0))[0].points, 400);
    EXPECT_FALSE(exists(2, 0));
    // The team championship adds the club's own points.
    EXPECT_EQ(entries(table(3, 0))[0].points, 1400);

    meetSetValue(MS_KOMBI_WITH_DISQ, 1);
    evlSelect(-1000);
    ASSERT_EQ(kombiComputeAll(), 1);
    EXPECT_FALSE(exists(1, 0));
}

TEST_F(KombiCompute, BigRankingsKeepEveryMemberAndLargeIds)
{
    events({{.key = "100"}});
    definitions({{.type = 6, .formula = "100"}});
    constexpr int32_t kResults = 16400;
    std::vector<ProSpec> rows;
    for (int32_t i = 0; i < kResults; ++i)
        rows.push_back({.club = 1, .person = 40000 + i, .points = 1, .result = 40000 + i});
    protocol("100", rows);
    evlSelect(-1000);
    ASSERT_EQ(kombiComputeAll(), 1);
    const std::vector<KRow> t = table(1, 0);
    ASSERT_EQ(t.size(), 2u + kResults);
    EXPECT_EQ(t[1].points, kResults);
    EXPECT_EQ(t.back().ageOrResult, 40000 + kResults - 1);
    EXPECT_EQ(t.back().id, kResults + 2);
}

TEST_F(KombiCompute, RecomputingAfterAChangeEqualsComputingAfresh)
{
    threeEvents();
    definitions({{.type = 3, .formula = "100,101,102"},
                 {.type = 6, .formula = "BEST(2,100,101,102)", .stages = "100;102"}});
    pointsOf("100", {500, 400, 300});
    pointsOf("101", {100, 200, 300});
    pointsOf("102", {50, 60, 70});
    evlSelect(-1000);
    ASSERT_EQ(kombiComputeAll(), 1);
    pointsOf("101", {100, 900, 300});
    evlSelect(2);
    ASSERT_EQ(kombiComputeAll(), 1);
    const auto recomputed = allTables(2);

    dbDeleteTableFiles(TBL_WKWKOM, nullptr);
    for (int32_t s = 0; s <= 3; ++s) {
        char key[8];
        std::snprintf(key, sizeof key, "002%03d", s);
        dbDeleteTableFiles(TBL_K, key);
    }
    evlSelect(-1000);
    ASSERT_EQ(kombiComputeAll(), 1);
    EXPECT_EQ(allTables(2), recomputed);
    EXPECT_EQ(entries(table(1, 0))[0].person, 2);
    EXPECT_TRUE(exists(2, 1));
    EXPECT_TRUE(exists(2, 0));
}

// A pass over every ranking sorts the protocol rows once for all of them: a ranking after
// others, of fewer events or at an earlier stage, is what it is when computed alone.
TEST_F(KombiCompute, ARankingAfterOthersOfThePassIsWhatItIsAlone)
{
    events({{.key = "100"}, {.key = "101"}, {.key = "102"}, {.key = "103"}});
    pointsOf("100", {500, 400, 300, 200, 100});
    pointsOf("101", {100, 200, 300});
    pointsOf("102", {50, 60, 70, 80});
    // Person 2 twice in one event, behind persons of a higher club.
    protocol("103", {{.club = 2, .person = 4, .points = 90, .place = 1, .result = 7},
                     {.club = 1, .person = 2, .points = 30, .place = 3, .result = 8},
                     {.club = 1, .person = 2, .points = 70, .place = 2, .result = 9},
                     {.club = 2, .person = 1, .points = 20, .place = 4, .result = 10}});
    const std::vector<DefSpec> specs = {
        {.type = 3, .formula = "100,101,102,103"},
        {.type = 3, .formula = "BEST(2,100,101,102,103)", .stages = "101;103"},
        {.type = 3, .formula = "103,101"},
        {.type = 6, .formula = "102,100", .stages = "100;102"},
    };
    definitions(specs);
    evlSelect(-1000);
    ASSERT_EQ(kombiComputeAll(), 1);
    const auto together = allTables(static_cast<int32_t>(specs.size()));
    for (size_t d = 0; d < specs.size(); ++d) {
        SCOPED_TRACE(d);
        for (int32_t s = 0; s <= 3; ++s) {
            char key[8];
            std::snprintf(key, sizeof key, "001%03d", s);
            dbDeleteTableFiles(TBL_K, key);
        }
        definitions({specs[d]});
        ASSERT_EQ(kombiComputeAll(), 1);
        for (int32_t s = 0; s <= 3; ++s)
            EXPECT_EQ(table(1, s), together[d * 4 + static_cast<size_t>(s)]) << "stage " << s;
    }
    EXPECT_FALSE(entries(together[2 * 4]).empty());
    EXPECT_FALSE(entries(together[3 * 4 + 1]).empty());
}

// Every close of result entry computes the rankings again, most of them to
// the same rows: such a table keeps its file (here: the old write time set
// on it); one whose rows changed is written.
TEST_F(KombiCompute, UnchangedTablesKeepTheirFilesChangedOnesAreWritten)
{
    namespace fs = std::filesystem;
    threeEvents();
    definitions({{.type = 3, .formula = "100,101,102"}});
    pointsOf("100", {500, 400, 300});
    pointsOf("101", {100, 200, 300});
    pointsOf("102", {50, 60, 70});
    evlSelect(-1000);
    ASSERT_EQ(kombiComputeAll(), 1);
    // Whole seconds: the Windows runtime sets a file's time to the second.
    const auto old = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now() -
                                                              std::chrono::hours(30));
    const auto fileOf = [&](int32_t stage) {
        return fs::path(hostPath((folder / ("k00100" + std::to_string(stage) + ".dbf")).c_str()));
    };
    for (const int32_t stage : {0, 1, 2})
        fs::last_write_time(fileOf(stage), old);
    const auto before = allTables(1);

    evlSelect(1); // every stage holds the first event
    ASSERT_EQ(kombiComputeAll(), 1);
    for (const int32_t stage : {0, 1, 2}) {
        SCOPED_TRACE(stage);
        EXPECT_EQ(fs::last_write_time(fileOf(stage)), old);
    }
    EXPECT_EQ(allTables(1), before);

    // A changed result of the second event: the stages that hold it change.
    pointsOf("101", {100, 900, 300});
    evlSelect(2);
    ASSERT_EQ(kombiComputeAll(), 1);
    EXPECT_EQ(fs::last_write_time(fileOf(1)), old);
    EXPECT_NE(fs::last_write_time(fileOf(2)), old);
    EXPECT_NE(fs::last_write_time(fileOf(0)), old);
    EXPECT_EQ(entries(table(1, 0))[0].person, 2);
    EXPECT_EQ(entries(table(1, 0))[0].points, 1360);
}

// The rankings and the medal table after a protocol run read each protocol once (a hold);
// what is read in a hold goes with it, so that the next run reads changed protocols.
TEST_F(KombiCompute, ProtocolsHeldForAScopeAreReadAgainAfterIt)
{
    threeEvents();
    pointsOf("100", {500, 400});
    const auto points = [] {
        const std::vector<KombiProtocolRow>* rows = kombiEventProtocol(0);
        return rows != nullptr && !rows->empty() ? (*rows)[0].points : -1;
    };
    {
        const KombiProtocolHold hold;
        EXPECT_TRUE(kombiProtocolExists("100"));
        EXPECT_FALSE(kombiProtocolExists("101"));
        EXPECT_FALSE(kombiProtocolExists("10"));
        const std::vector<KombiProtocolRow>* first = kombiEventProtocol(0);
        ASSERT_NE(first, nullptr);
        {
            const KombiProtocolHold nested;
            kombiDropProtocols(); // nothing goes while held
        }
        EXPECT_EQ(kombiEventProtocol(0), first);
        EXPECT_EQ(points(), 500);
    }
    pointsOf("100", {700, 400});
    pointsOf("101", {100});
    {
        const KombiProtocolHold hold;
        EXPECT_EQ(points(), 700);
        EXPECT_TRUE(kombiProtocolExists("101"));
    }
    EXPECT_TRUE(kombiProtocolExists("101"));
    EXPECT_FALSE(kombiProtocolExists("102"));
}

// Every close of result entry reads the protocols again: one whose file is as it was (time
// and size, settled beyond the file system's time resolution) is kept from the run before;
// one changed since, or too recently to tell, is read; a meet opened again reads them anew.
TEST_F(KombiCompute, ProtocolsOfEarlierRunsAreKeptWhileTheirFilesAreUnchanged)
{
    namespace fs = std::filesystem;
    threeEvents();
    pointsOf("100", {500, 400});
    char base[300];
    ASSERT_EQ(dbTableFileName(TBL_WP, 1, "100", base, sizeof base), 1);
    const fs::path file = hostPath((std::string(base) + ".dbf").c_str());
    const auto points = [] {
        const KombiProtocolHold run;
        const std::vector<KombiProtocolRow>* rows = kombiEventProtocol(0);
        return rows != nullptr && !rows->empty() ? (*rows)[0].points : -1;
    };
    const auto rewrite = [&](int32_t first, fs::file_time_type time) {
        pointsOf("100", {first, 400}); // the same size
        fs::last_write_time(file, time);
    };
    EXPECT_EQ(points(), 500);
    rewrite(600, fs::last_write_time(file)); // just written: not kept
    EXPECT_EQ(points(), 600);
    // Whole seconds: the Windows runtime sets a file's time to the second.
    const auto old = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now() -
                                                              std::chrono::hours(30));
    fs::last_write_time(file, old);
    EXPECT_EQ(points(), 600);
    rewrite(700, old); // nothing tells of the change
    EXPECT_EQ(points(), 600);
    fs::last_write_time(file, old + std::chrono::seconds(2));
    EXPECT_EQ(points(), 700);
    rewrite(800, old + std::chrono::seconds(2));
    engineReleaseMeetTables(); // the meet opened again
    EXPECT_EQ(points(), 800);
}

TEST_F(KombiCompute, RefusedFormulaIsReportedAndComputesNothing)
{
    threeEvents();
    definitions({{.type = 3, .formula = "BEST(2,FIX(100))", .name = "Kaputt"}});
    pointsOf("100", {500});
    evlSelect(-1000);
    ASSERT_EQ(kombiComputeAll(), 1);
    EXPECT_FALSE(exists(1, 0));
    ASSERT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat")[0].textId, 21015);
    // The next protocol run says it no more; another text is reported again.
    uiDoubleReset();
    ASSERT_EQ(kombiComputeAll(), 1);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat").size(), 0u);
    definitions({{.type = 3, .formula = "FIX(101,BEST(1,102))"}});
    ASSERT_EQ(kombiComputeAll(), 1);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
}

TEST_F(KombiCompute, AnUncomputableDefinitionLeavesNoOldTables)
{
    // A formula that no longer parses, or a type outside the list, used to
    // leave the tables of the old formula, which the lists and the medal
    // table went on reading.
    const struct {
        DefSpec broken;
        size_t messages;
    } cases[] = {
        {{.type = 3, .formula = "BEST(2,FIX(100))"}, 1},
        {{.type = 11, .formula = "100,101"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.broken.type);
        threeEvents();
        definitions({{.type = 3, .formula = "100,101"}});
        pointsOf("100", {500, 400});
        pointsOf("101", {300, 200});
        evlSelect(-1000);
        ASSERT_EQ(kombiComputeAll(), 1);
        ASSERT_TRUE(exists(1, 1));
        ASSERT_TRUE(exists(1, 0));
        definitions({c.broken});
        uiDoubleReset();
        ASSERT_EQ(kombiComputeAll(), 1);
        EXPECT_FALSE(exists(1, 1));
        EXPECT_FALSE(exists(1, 0));
        EXPECT_EQ(uiDoubleCalls("msgBoxFormat").size(), c.messages);
        engineReleaseMeetTables();
    }
}

TEST_F(KombiCompute, EventPositionOfTheMarkedEvents)
{
    threeEvents();
    KombiDefinition d;
    d.type = 3;
    kombiApplyType(&d);
    ASSERT_EQ(kombiMarkEvents(d, "100;102"), 1);
    int32_t stage = -1;
    int32_t count = -1;
    EXPECT_EQ(kombiEventPosition(0, &stage, &count), 1);
    EXPECT_EQ(stage, 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(kombiEventPosition(2, &stage, &count), 1);
    EXPECT_EQ(stage, 0);
    EXPECT_EQ(kombiEventPosition(1, &stage, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(kombiEventPosition(7, &stage, &count), 0);
}

} // namespace

namespace {

TEST_F(KombiCompute, RelayMembersAndCertificateRows)
{
    events({{.key = "100", .legs = 4}, {.key = "101"}});
    definitions({{.type = 6, .formula = "100,101", .places = 1}});
    protocol("100", {{.club = 1, .person = 90, .points = 700, .place = 1, .result = 11},
                     {.club = 2, .person = 91, .points = 600, .place = 2, .result = 12}});
    protocol("101", {{.club = 1, .person = 5, .points = 100, .place = 2},
                     {.club = 2, .person = 6, .points = 150, .place = 1}});
    std::vector<NumberRow> splits;
    const int32_t swimmers[] = {104, 102, 103, 101};
    for (int32_t leg = 1; leg <= 4; ++leg)
        splits.push_back({{1, 11}, {2, leg}, {3, 300000 * leg}, {5, 1}, {6, swimmers[leg - 1]}});
    writeNumberRows(TBL_WZ, "100", splits);
    evlSelect(-1000);
    ASSERT_EQ(kombiComputeAll(), 1);

    // The entry of club 1 (record 2): the relay's swimmers and the single swimmer.
    const std::vector<KombiMemberRow> members = kombiMemberIds(0, 2);
    std::vector<int32_t> ids;
    for (const KombiMemberRow& m : members)
        ids.push_back(m.person);
    EXPECT_EQ(ids, (std::vector<int32_t>{5, 101, 102, 103, 104}));
    EXPECT_EQ(members.back().ordinal, 5);
    EXPECT_TRUE(kombiMemberIds(3, 2).empty());

    ASSERT_EQ(kombiLoadDefinitions(0), 1);
    std::vector<KombiCertificateRow> rows;
    EXPECT_EQ(kombiCollectPlacedResults(false, 0, 0, &rows), 1);
    EXPECT_TRUE(rows.empty()); // nothing selected
    kombiDefinitionAt(0)->selected = 1;
    ASSERT_EQ(kombiCollectPlacedResults(false, 1, 1, &rows), 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].place, 1);
    EXPECT_EQ(rows[0].club, 1);
    EXPECT_EQ(rows[0].eventPosition, 0);
    const std::vector<KombiDetailRow> details = kombiDetailRowsOf(rows, 2);
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0].eventPosition, 1);
    EXPECT_EQ(details[0].place, 1);
    EXPECT_EQ(details[0].points, 700);
    EXPECT_EQ(details[1].eventPosition, 2);
    EXPECT_EQ(details[1].ordinal, 2);
}

} // namespace

namespace {

TEST_F(KombiCompute, RowTableReplacesTheOldOnlyWhenComplete)
{
    const auto fill = [](DbfTable* t, int32_t r, void* failAt) {
        return r != *static_cast<int32_t*>(failAt) &&
               dbfAssignLong(dbfFieldJ(t, F_KOR_ID), 10 + r) == DBF_OK;
    };
    int32_t failAt = -1;
    ASSERT_EQ(dbWriteRowTable(TBL_K, "001000", 3, fill, &failAt), 1);
    EXPECT_EQ(tableRecords(TBL_K, "001000"), 3);
    EXPECT_EQ(table(1, 0)[2].id, 12);
    failAt = 1;
    EXPECT_EQ(dbWriteRowTable(TBL_K, "001000", 5, fill, &failAt), 0);
    EXPECT_EQ(tableRecords(TBL_K, "001000"), 3);
    EXPECT_EQ(dbCatalogueFiles("_new_????").size(), 0u); // nothing left behind
    failAt = -1;
    ASSERT_EQ(dbWriteRowTable(TBL_K, "001000", 0, fill, &failAt), 1);
    EXPECT_FALSE(exists(1, 0));
}

} // namespace
