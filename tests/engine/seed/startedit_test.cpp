// Start-list editing over a fixture meet: the heats view with its end row
// and the withdrawn, a swap and an emptied lane written back with every
// other field of the rows (result type, result time, result id, split
// times), empty heats inserted and removed, and the withdrawals and
// reserves of a finals list.
#include "engine/seed/seedassign.h"
#include "engine/seed/startedit.h"
#include "tests/engine/seed/finals_fixture.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <tuple>

namespace {

class StartEdit : public FinalsMeet {
  protected:
    // Heat 1: persons 1..8 in lanes 1..8; heat 2: persons 9..15 in lanes
    // 1..7, lane 8 empty; person 12 (heat 2 lane 4) disqualified with a
    // time; person 16 withdrawn in heat 9990.
    void seeded()
    {
        events({{"1"}});
        persons(16);
        std::vector<ResultRec> rows;
        for (int h = 1; h <= 2; ++h) {
            rows.push_back({h, 0, 0, 0});
            for (int l = 1; l <= 8; ++l) {
                const int p = (h - 1) * 8 + l;
                rows.push_back({h, l, p < 16 ? 7 : 0, p < 16 ? p : 0, 0, 0, 0, 0, 600000 + p});
            }
        }
        rows[13].time = 650000;
        rows[13].type = 2;
        rows[13].ze = 1;
        rows.push_back({9990, 0, 0, 0});
        rows.push_back({9990, 1, 7, 16, 0, 6});
        writeResults("1", rows);
    }

    static std::vector<std::tuple<int, int, int>> layout(const StartListEdit& edit)
    {
        std::vector<std::tuple<int, int, int>> out;
        for (const StartListEditRow& r : edit.rows)
            out.emplace_back(r.heat, r.lane, r.personId);
        return out;
    }
};

TEST_F(StartEdit, HeatsViewSwapAndEmptyLaneKeepEveryOtherField)
{
    seeded();
    const int split = dbOpenTable(TBL_WZ, DB_OPEN_CREATE, -1, "1");
    ASSERT_GE(split, 0);
    dbWriteNumber(split, 1, RZW_RESULT, 14); // the result of person 12
    dbWriteNumber(split, 1, RZW_HEAT, 2);
    dbWriteNumber(split, 1, RZW_LANE, 4);
    tableClose(split);

    StartListEdit edit;
    bool hasResults = false;
    ASSERT_TRUE(seedLoadEditedList("1", 8, 0, SEED_EDIT_HEATS, edit, &hasResults));
    EXPECT_TRUE(hasResults);
    ASSERT_EQ(edit.rows.size(), 21u);
    EXPECT_EQ(edit.rows[18].heat, 3) << "the end row heads an empty heat 3";
    EXPECT_EQ(edit.rows[18].group, kSeedEndRowGroup);
    EXPECT_TRUE(seedEditRowListed(edit, 18));
    EXPECT_FALSE(seedEditRowListed(edit, 20)) << "the withdrawn are not listed";
    EXPECT_EQ(seedEditLineText(edit, 9, false), "Lauf 2");
    EXPECT_EQ(seedEditLineText(edit, 1, false).substr(0, 5), "  1: ");
    EXPECT_EQ(seedEditLineText(edit, 1, true).substr(0, 5), "  0: ");

    int target = -1;
    EXPECT_FALSE(seedSwapRows(edit, 13, 2, 4, &target)) << "its own place";
    EXPECT_FALSE(seedSwapRows(edit, 13, 7, 1, &target)) << "no such place";
    EXPECT_FALSE(seedSwapRows(edit, 9, 1, 8, &target)) << "a heading does not move";
    ASSERT_TRUE(seedSwapRows(edit, 13, 1, 8, &target));
    EXPECT_EQ(target, 8);
    EXPECT_EQ(edit.rows[8].personId, 12);
    EXPECT_EQ(edit.rows[13].personId, 8);
    EXPECT_FALSE(seedClearRow(edit, 9));
    ASSERT_TRUE(seedClearRow(edit, 14)); // person 13
    ASSERT_TRUE(seedSaveEditedList("1", edit));

    const std::vector<ResultRec> rows = results("1");
    ASSERT_EQ(rows.size(), 20u) << "the end row is not written";
    const ResultRec& moved = rows[8];
    EXPECT_EQ(std::make_tuple(moved.heat, moved.lane, moved.person), std::make_tuple(1, 8, 12));
    EXPECT_EQ(moved.type, 2) << "the result type moves with the swimmer";
    EXPECT_EQ(moved.time, 650000);
    EXPECT_EQ(moved.ze, 1);
    EXPECT_EQ(moved.entry, 600012);
    EXPECT_EQ(moved.id, 14);
    EXPECT_EQ(std::make_tuple(rows[13].heat, rows[13].lane, rows[13].person, rows[13].type),
              std::make_tuple(2, 4, 8, 0));
    EXPECT_EQ(rows[14].person, 0) << "the emptied lane";
    EXPECT_EQ(rows[14].entry, 0);
    EXPECT_EQ(std::make_tuple(rows[19].heat, rows[19].person, rows[19].type),
              std::make_tuple(9990, 16, 6));
    std::set<int32_t> ids;
    for (const ResultRec& r : rows)
        ids.insert(r.id);
    EXPECT_EQ(ids.size(), rows.size()) << "result ids stay unique";
    EXPECT_EQ(ids.count(0), 0u);

    const int again = dbOpenTable(TBL_WZ, DB_OPEN_ONLY, -1, "1");
    EXPECT_EQ(dbGetNumber(again, 1, RZW_HEAT), 1) << "split times follow their result";
    EXPECT_EQ(dbGetNumber(again, 1, RZW_LANE), 8);
    tableClose(again);
}

TEST_F(StartEdit, InsertingAndRemovingAnEmptyHeat)
{
    seeded();
    StartListEdit edit;
    ASSERT_TRUE(seedLoadEditedList("1", 8, 0, SEED_EDIT_HEATS, edit, nullptr));
    const auto before = layout(edit);
    EXPECT_FALSE(seedInsertHeats(edit, 10)) << "only on a heading";
    ASSERT_TRUE(seedInsertHeats(edit, 9));
    ASSERT_EQ(edit.rows.size(), 30u);
    EXPECT_EQ(std::make_tuple(edit.rows[9].heat, edit.rows[9].lane), std::make_tuple(2, 0));
    EXPECT_EQ(edit.rows[17].personId, 0);
    EXPECT_EQ(std::make_tuple(edit.rows[18].heat, edit.rows[21].personId), std::make_tuple(3, 11));
    EXPECT_EQ(edit.rows[27].heat, 4) << "the end row";
    EXPECT_EQ(edit.rows[29].heat, 9990);
    EXPECT_FALSE(seedRemoveEmptyHeat(edit, 18)) << "a heat with swimmers stays";
    ASSERT_TRUE(seedRemoveEmptyHeat(edit, 9));
    EXPECT_EQ(layout(edit), before);

    // Inserted heats are written as empty heats with fresh ids.
    ASSERT_TRUE(seedInsertHeats(edit, 0));
    ASSERT_TRUE(seedSaveEditedList("1", edit));
    const std::vector<ResultRec> rows = results("1");
    ASSERT_EQ(rows.size(), 29u);
    EXPECT_EQ(personAt(rows, 1, 4), 0);
    EXPECT_EQ(personAt(rows, 2, 4), 4);
    EXPECT_EQ(personAt(rows, 3, 4), 12);
}

TEST_F(StartEdit, FinalsListWithdrawalsAndReserves)
{
    events({{"2"}});
    persons(18);
    // A final of `heats` heats on 8 lanes: finalists, then two reserves.
    struct Case {
        int heats;
        int finalists;
    };
    // With two heats a finalist's place is filled as well: the lanes of
    // every heat of the final count, not those of one heat.
    for (const Case& c : {Case{1, 8}, Case{2, 16}}) {
        SCOPED_TRACE(c.heats);
        dbDeleteTableFiles(TBL_WM, "2");
        const int s = dbOpenTable(TBL_WM, DB_OPEN_CREATE, -1, "2");
        ASSERT_GE(s, 0);
        for (int k = 1; k <= c.finalists + 2; ++k) {
            dbWriteNumber(s, k, MLI_CLUB, 7);
            dbWriteNumber(s, k, MLI_PERSON, k);
            dbWriteNumber(s, k, MLI_TIME, 600000 + k);
            dbWriteNumber(s, k, MLI_INFO, k <= c.finalists ? 1 : 3);
            dbWriteNumber(s, k, MLI_PLACE, k);
            dbWriteNumber(s, k, MLI_HEAT, (k - 1) / 8 + 1);
        }
        tableClose(s);
        StartListEdit edit;
        ASSERT_TRUE(seedLoadEditedList("2", 8, c.heats, SEED_EDIT_LIST, edit, nullptr));
        char reserveHead[16];
        std::snprintf(reserveHead, sizeof reserveHead, "Res %3d:", c.finalists + 1);
        EXPECT_EQ(seedEditLineText(edit, c.finalists, false).substr(0, 8), reserveHead);
        // Withdrawing twice restores the row; a withdrawal without proof
        // is taken back whole.
        ASSERT_TRUE(seedToggleWithdrawal(edit, 0));
        EXPECT_EQ(edit.rows[0].flags, 9);
        EXPECT_EQ(seedEditLineText(edit, 0, false).substr(0, 8), " 1: Abm.");
        ASSERT_TRUE(seedToggleWithdrawal(edit, 0));
        EXPECT_EQ(edit.rows[0].flags, 1);
        edit.rows[1].flags = 1 | 8 | 16;
        ASSERT_TRUE(seedToggleWithdrawal(edit, 1));
        EXPECT_EQ(edit.rows[1].flags, 1);

        ASSERT_TRUE(seedClearRow(edit, 2));
        ASSERT_TRUE(seedSaveEditedList("2", edit));
        const std::vector<ListRec> list = entryList("2");
        ASSERT_EQ(list.size(), static_cast<size_t>(c.finalists + 2));
        EXPECT_EQ(list[2].person, 0);
        EXPECT_EQ(list[c.finalists].info, 1) << "the first reserve swims the final";
        EXPECT_EQ(list[c.finalists + 1].info, 3);
        EXPECT_EQ(list[c.finalists].place, c.finalists + 1);
    }
}

TEST_F(StartEdit, AWithdrawnFinalistsPlaceGoesToTheReserveOfItsScoring)
{
    // Two scorings of a final on 8 lanes, each with 8 finalists and one
    // reserve. Seeding takes the first 8 swimmers of each scoring who are
    // not withdrawn, whatever the list marks; the marks saved with the list
    // (and printed with it) name the same swimmers: the reserve of the
    // scoring whose finalist withdrew becomes a finalist, the other stays.
    events({{"1"}, {"2"}});
    setField(2, WK_LAUF_TYP, "", 4);
    setField(2, WK_LAUF_WK, "1");
    setField(2, WK_LAUF_ANZ, "", 1);
    persons(18);
    const int s = dbOpenTable(TBL_WM, DB_OPEN_CREATE, -1, "2");
    ASSERT_GE(s, 0);
    for (int k = 1; k <= 18; ++k) {
        const int inGroup = (k - 1) % 9 + 1;
        dbWriteNumber(s, k, MLI_CLUB, 7);
        dbWriteNumber(s, k, MLI_PERSON, k);
        dbWriteNumber(s, k, MLI_TIME, 600000 + k);
        dbWriteNumber(s, k, MLI_INFO, inGroup <= 8 ? 1 : 3);
        dbWriteNumber(s, k, MLI_PLACE, inGroup);
        dbWriteNumber(s, k, MLI_HEAT, 1);
        dbWriteNumber(s, k, MLI_AGE_GROUP, k <= 9 ? 11 : 12);
    }
    tableClose(s);
    StartListEdit edit;
    ASSERT_TRUE(seedLoadEditedList("2", 8, 1, SEED_EDIT_LIST, edit, nullptr));
    ASSERT_TRUE(seedToggleWithdrawal(edit, 9)); // the first of the second scoring
    ASSERT_TRUE(seedSaveEditedList("2", edit));
    const std::vector<ListRec> list = entryList("2");
    ASSERT_EQ(list.size(), 18u);
    EXPECT_EQ(list[8].info, 3) << "the first scoring is full";
    EXPECT_EQ(list[9].info, 1 | 8);
    EXPECT_EQ(list[17].info, 1) << "the reserve of the second scoring swims";

    evlSelect(2);
    ASSERT_EQ(seedAssignHeats(SEED_MODE_FROM_LISTS, 0, SEED_TIMES_NONE), 1);
    std::set<int32_t> seeded;
    for (const ResultRec& r : results("2"))
        if (r.person > 0 && r.heat < 9000)
            seeded.insert(r.person);
    std::set<int32_t> marked;
    for (const ListRec& r : list)
        if (r.info == 1)
            marked.insert(r.person);
    EXPECT_EQ(seeded, marked);
}

TEST_F(StartEdit, OpenWaterStartGroupsFollowTheSizeList)
{
    // One start group of five; the event's sizes 2 and 3 make two groups
    // with start numbers 1 to 5 and a heading before each.
    events({{"1"}});
    persons(5);
    std::vector<ResultRec> rows = {{1, 0, 0, 0}};
    for (int p = 1; p <= 5; ++p)
        rows.push_back({1, p, 7, p});
    writeResults("1", rows);
    StartListEdit edit;
    ASSERT_TRUE(seedLoadEditedList("1", 5, 0, SEED_EDIT_HEATS, edit, nullptr));
    edit.openWater = true;
    edit.startGroupSizes = {2, 3};
    ASSERT_TRUE(seedSaveEditedList("1", edit));
    const std::vector<std::tuple<int, int, int>> expected = {
        {1, 0, 0}, {1, 1, 1}, {1, 2, 2}, {2, 0, 0}, {2, 3, 3}, {2, 4, 4}, {2, 5, 5}};
    std::vector<std::tuple<int, int, int>> written;
    for (const ResultRec& r : results("1"))
        written.emplace_back(r.heat, r.lane, r.person);
    EXPECT_EQ(written, expected);
}

} // namespace
