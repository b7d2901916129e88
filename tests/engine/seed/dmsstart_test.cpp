// Team-championship start lists: the rotation order as a table of lanes and
// teams, and the lanes of the teams from event to event with and without
// rotation.
#include "engine/seed/dmsstart.h"
#include "base/files/hostpath.h"
#include "base/text/text.h"
#include "tests/support/file_tree.h"
#include "tests/support/ui_double.h"
#include "tests/db/grid_model.h"
#include "tests/engine/seed/finals_fixture.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

TEST(DmsRotation, OrderByLanesAndTeams)
{
    struct Case {
        int lanes, teams;
        std::vector<int> order;
    };
    const std::vector<Case> cases = {
        {8, 8, {1, 2, 4, 6, 8, 7, 5, 3}},
        {8, 7, {1, 2, 4, 6, 7, 5, 3}},
        {8, 3, {1, 2, 3}},
        {8, 1, {1}},
        {8, 0, {}},
        {8, 12, {1, 2, 4, 6, 8, 11, 9, 10, 12, 7, 5, 3}},
        {8, 16, {1, 2, 4, 6, 8, 15, 13, 11, 9, 10, 12, 14, 16, 7, 5, 3}},
        {7, 15, {1, 2, 4, 6, 15, 14, 12, 10, 8, 9, 11, 13, 7, 5, 3}},
        {6, 7, {1, 2, 4, 6, 7, 5, 3}},
        {21, 5, {1, 2, 4, 5, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(seedDmsRotationOrder(c.lanes, c.teams), c.order)
            << c.lanes << " lanes, " << c.teams << " teams";
    // Every order is a permutation of 1..T.
    for (int lanes = 1; lanes <= 22; ++lanes)
        for (int teams = 1; teams <= 60; ++teams) {
            std::vector<int> order = seedDmsRotationOrder(lanes, teams);
            std::sort(order.begin(), order.end());
            std::vector<int> all(static_cast<size_t>(teams));
            std::iota(all.begin(), all.end(), 1);
            ASSERT_EQ(order, all) << lanes << " lanes, " << teams << " teams";
        }
}

class DmsBuild : public FinalsMeet {
  protected:
    // Women's teams 11..10+count (VerType 1) after club 7 (no type).
    static void teams(int count)
    {
        const int s = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        for (int k = 1; k <= count; ++k) {
            dbWriteNumber(s, k + 1, VER_ID, 10 + k);
            dbWriteText(s, k + 1, VER_NAME, ("Team " + std::to_string(k)).c_str());
            dbWriteNumber(s, k + 1, VER_TYPE, 1);
        }
        tableClose(s);
        clubRelease();
    }
    // The lane of team k in the event's heat.
    static int laneOf(const std::string& key, int team)
    {
        for (const ResultRec& r : results(key))
            if (r.club == 10 + team && r.heat < 9000)
                return r.lane;
        return -1;
    }
};

TEST_F(DmsBuild, TeamsRotateOneLanePerEvent)
{
    events({{"1"}, {"2"}, {"3", 1, 0, 100, 1, 2}});
    teams(8);
    DmsBuildOptions o;
    o.lanesWomen = 8;
    o.lanesMen = 8;
    EXPECT_EQ(seedDmsBuildStartLists(o), 8);
    EXPECT_EQ(laneOf("1", 1), 4);
    EXPECT_EQ(laneOf("1", 2), 5);
    EXPECT_EQ(laneOf("1", 3), 3);
    EXPECT_EQ(laneOf("2", 1), 5);
    EXPECT_EQ(laneOf("2", 2), 6);
    EXPECT_EQ(laneOf("2", 3), 4);
    EXPECT_FALSE(dbTableExists(TBL_WR, "3")) << "a men's event has no women's teams";

    // Without rotation team k always carries 100 x k and keeps its lane.
    o.rotation = false;
    EXPECT_EQ(seedDmsBuildStartLists(o), 8);
    EXPECT_EQ(laneOf("1", 3), 3);
    EXPECT_EQ(laneOf("2", 3), 3);
    const int s = dbOpenTable(TBL_WKMELD, DB_OPEN_ONLY, -1, nullptr);
    ASSERT_GE(s, 0);
    EXPECT_EQ(dbRecordCount(s), 16) << "wkmeld holds the entries of the last run only";
    for (int32_t n = 1; n <= dbRecordCount(s); ++n)
        EXPECT_EQ(dbGetNumber(s, n, MEL_TIME), 100 * (dbGetNumber(s, n, MEL_CLUB) - 10));
    tableClose(s);
}

// The team grid edits wkverein in place: a kind's teams in ranking order,
// a new team takes the kind and an id, a name of one character is no team,
// and the next build enters the new team.
TEST_F(DmsBuild, TeamGridAddsAndRenamesTeamsOfTheKind)
{
    events({{"1"}, {"2", 1, 0, 100, 1, 2}});
    teams(3);
    {
        const int s = dbOpenTable(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
        ASSERT_GE(s, 0);
        dbWriteNumber(s, 5, VER_ID, 20);
        dbWriteText(s, 5, VER_NAME, "Herren A");
        dbWriteNumber(s, 5, VER_TYPE, 2);
        tableClose(s);
    }
    const int slot = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, -1, nullptr);
    ASSERT_GE(slot, 0);
    ModelGrid grid(10);
    EXPECT_EQ(seedDmsGridInit(slot, grid, 3), 0);
    EXPECT_EQ(grid.rowCount(), 40) << "a kind without teams offers its rows too";
    EXPECT_EQ(seedDmsGridInit(slot, grid, 1), 3);
    EXPECT_EQ(grid.rowCount(), 40);
    EXPECT_EQ(grid.text(0, DMS_CELL_NAME), "Team 1");
    EXPECT_EQ(grid.text(2, DMS_CELL_NAME), "Team 3");
    EXPECT_EQ(grid.text(3, DMS_CELL_NAME), "") << "the men's team is not listed";

    // Rename team 2, add a team after team 3 and try a one-letter name.
    grid.selectRow(1);
    grid.type(1, DMS_CELL_NAME, "SV Nord");
    grid.typeValue(1, DMS_CELL_REGION, 4);
    EXPECT_GT(seedDmsGridReadRow(slot, grid), 0);
    grid.selectRow(3);
    grid.type(3, DMS_CELL_NAME, "SC Neu");
    EXPECT_GT(seedDmsGridReadRow(slot, grid), 0);
    grid.selectRow(4);
    grid.type(4, DMS_CELL_NAME, "X");
    EXPECT_EQ(seedDmsGridReadRow(slot, grid), 0);
    EXPECT_EQ(seedDmsGridFinish(slot), 0);
    tableClose(slot);
    gridFreeRecordList();

    const int s = dbOpenTable(TBL_WKVEREIN, DB_OPEN_ONLY, -1, nullptr);
    ASSERT_GE(s, 0);
    ASSERT_EQ(dbRecordCount(s), 6);
    EXPECT_EQ(dbGetNumber(s, 3, VER_ID), 12);
    EXPECT_EQ(dbGetNumber(s, 3, VER_STATE), 4);
    char name[64] = "";
    dbReadText(s, 6, VER_NAME, name, sizeof name);
    EXPECT_STREQ(name, "SC Neu");
    EXPECT_EQ(dbGetNumber(s, 6, VER_TYPE), 1) << "a new row takes the kind shown";
    EXPECT_EQ(dbGetNumber(s, 6, VER_ID), 21) << "the next id after the largest";
    tableClose(s);
    clubRelease();

    DmsBuildOptions o;
    o.lanesWomen = 8;
    o.lanesMen = 8;
    EXPECT_EQ(seedDmsBuildStartLists(o), 5) << "four women's teams and the men's team";
    EXPECT_EQ(laneOf("1", 11), 6) << "the fourth team of four swims lane 6 first";
}

TEST_F(DmsBuild, NoValidTeamChangesNothing)
{
    events({{"1"}});
    DmsBuildOptions o;
    o.lanesWomen = 8;
    EXPECT_EQ(seedDmsBuildStartLists(o), 0);
    EXPECT_FALSE(dbTableExists(TBL_WKMELD, nullptr));
}

// The start lists replace wkmeld whole: an entry table that stands but
// cannot be read (its header cut) holds entries all the same, so the run
// refuses, names the file and leaves it as it is.
TEST_F(DmsBuild, AnEntryTableThatCannotBeReadIsNotReplaced)
{
    events({{"1"}, {"2"}});
    teams(4);
    DmsBuildOptions o;
    o.lanesWomen = 8;
    ASSERT_EQ(seedDmsBuildStartLists(o), 4);
    const std::string host = hostPath(folder.path().c_str());
    auto tree = readFileTree(host);
    const std::string file = cutFileOfTree(tree, "wkmeld.dbf", 100);
    ASSERT_FALSE(file.empty());
    dbShutdown(0);
    restoreFileTree(host, tree);
    dbInit(0, nullptr, folder.path().c_str());
    expectBoxes = true;
    uiDoubleReset();

    EXPECT_EQ(seedDmsBuildStartLists(o), 0);
    std::string shown;
    for (const UiCall& call : uiDoubleCalls())
        shown += call.text;
    EXPECT_NE(shown.find("wkmeld.dbf"), std::string::npos) << shown;
    dbShutdown(0);
    EXPECT_EQ(readFileTree(host).at(file), tree[file]);
    dbInit(0, nullptr, folder.path().c_str());
}

} // namespace
