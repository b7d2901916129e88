// Finals and re-swims over a fixture meet: the qualification list of a
// final from the preliminary results (finalists, reserves, the heat
// counter, ties, two scorings), the questions before a list or typed
// results are replaced, the combined-ranking source, and the re-swim event
// of the disqualified swimmers with its heats.
#include "engine/seed/finals.h"
#include "engine/seed/seedassign.h"
#include "tests/db/grid_model.h"
#include "tests/engine/seed/finals_fixture.h"
#include "tests/support/meet_tables.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class Finals : public FinalsMeet {
  protected:
    // Event "1" heats, event "2" its final with heats and reserves.
    void finalOf(int heats, int reserve)
    {
        events({{"1"}, {"2"}});
        setField(1, WK_LAUF_TYP, "", 2);
        setField(2, WK_LAUF_TYP, "", 4);
        setField(2, WK_LAUF_WK, "1");
        setField(2, WK_LAUF_ANZ, "", heats);
        setField(2, WK_RESERVE, "", reserve);
    }
    // Preliminary results: person i swims times[i - 1] (0: none) with kind ze.
    static void prelims(const std::vector<int32_t>& times, const std::vector<int32_t>& ze = {})
    {
        std::vector<ResultRec> rows;
        for (size_t i = 0; i < times.size(); ++i) {
            ResultRec r{static_cast<int32_t>(i / 8 + 1), static_cast<int32_t>(i % 8 + 1), 7,
                        static_cast<int32_t>(i + 1), times[i]};
            r.ze = i < ze.size() ? ze[i] : 0;
            rows.push_back(r);
        }
        writeResults("1", rows);
    }
    static int buildFinal()
    {
        evlSelect(2);
        return finalBuildEntryLists();
    }
};

TEST_F(Finals, TwelveHeatTimesGiveEightFinalistsAndTwoReserves)
{
    finalOf(1, 2);
    persons(14);
    // Person 13 disqualified, person 14 without a time: neither qualifies.
    std::vector<int32_t> times;
    for (int i = 12; i >= 1; --i)
        times.push_back(600000 + 1000 * i); // person 12 is the fastest
    times.push_back(500000);
    times.push_back(0);
    prelims(times);
    {
        const int s = dbOpenTable(TBL_WR, DB_OPEN_ONLY, -1, "1");
        dbWriteNumber(s, 13, RES_TYPE, 2);
        tableClose(s);
    }
    EXPECT_EQ(buildFinal(), 1);
    const std::vector<ListRec> list = entryList("2");
    ASSERT_EQ(list.size(), 10u) << "places 11 and 12 are not written";
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(list[k].person, 12 - k);
        EXPECT_EQ(list[k].place, k + 1);
        EXPECT_EQ(list[k].info, k < 8 ? 1 : 3);
        EXPECT_EQ(list[k].heat, 1);
        EXPECT_EQ(list[k].time, 600000 + 1000 * (k + 1));
    }
    EXPECT_EQ(wkdefNumber(2, WK_STAT_MEL), 2);

    // Seeding the final takes the eight finalists, the fastest in lane 4.
    evlSelect(2);
    EXPECT_EQ(seedAssignHeats(SEED_MODE_FROM_LISTS, 0, SEED_TIMES_NONE), 1);
    const std::vector<ResultRec> heats = results("2");
    ASSERT_EQ(heats.size(), 9u);
    EXPECT_EQ(personAt(heats, 1, 4), 12);
    EXPECT_EQ(personAt(heats, 1, 5), 11);
    EXPECT_EQ(personAt(heats, 1, 8), 5) << "the eighth in the outermost lane";
}

TEST_F(Finals, TieOnTheLastFinalPlaceKeepsBothSwimmers)
{
    // Places 8 and 9 in the same time: with equal kinds (or a first kind of
    // 0) both are eighth and finalists and the operator is told that a
    // swim-off decides; seeding still fills only the eight lanes of the one
    // heat (nine swimmers used to make two heats, the seventh qualifier in
    // the slower one). With a first kind other than 0 and a different
    // second kind there is no tie.
    struct Case {
        int32_t ze8, ze9;
        bool tied;
    };
    for (const Case& c : {Case{1, 1, true}, Case{0, 2, true}, Case{1, 2, false}}) {
        SCOPED_TRACE(c.ze8 * 10 + c.ze9);
        dbDeleteTableFiles(TBL_WKDEF, nullptr);
        dbDeleteTableFiles(TBL_WM, "2");
        dbDeleteTableFiles(TBL_WR, "2");
        finalOf(1, 2);
        persons(10);
        std::vector<int32_t> times, ze(10, 0);
        for (int i = 1; i <= 10; ++i)
            times.push_back(600000 + 1000 * i);
        times[8] = times[7];
        ze[7] = c.ze8;
        ze[8] = c.ze9;
        prelims(times, ze);
        uiDoubleReset();
        EXPECT_EQ(buildFinal(), 1);
        const std::vector<ListRec> list = entryList("2");
        ASSERT_EQ(list.size(), 10u);
        EXPECT_EQ(list[7].place, 8);
        EXPECT_EQ(list[8].place, c.tied ? 8 : 9);
        EXPECT_EQ(list[7].info, c.tied ? 5 : 1);
        EXPECT_EQ(list[8].info, c.tied ? 5 : 3);
        EXPECT_EQ(list[8].heat, 1);
        EXPECT_EQ(list[9].info, 3) << "the next one stays a reserve";
        EXPECT_EQ(list[9].place, 10);
        const std::vector<UiCall> calls = uiDoubleCalls("msgBoxFormat");
        EXPECT_EQ(calls.size(), c.tied ? 1u : 0u) << "the operator hears of the tie";

        // Seeds the final; the persons in its heats, by heat.
        auto seed = [] {
            dbDeleteTableFiles(TBL_WR, "2");
            evlSelect(2);
            EXPECT_EQ(seedAssignHeats(SEED_MODE_FROM_LISTS, 0, SEED_TIMES_NONE), 1);
            std::vector<int32_t> heatOf(11, 0);
            for (const ResultRec& r : results("2"))
                if (r.person > 0 && r.person <= 10)
                    heatOf[static_cast<size_t>(r.person)] = r.heat;
            return heatOf;
        };
        std::vector<int32_t> heatOf = seed();
        // Person p swam the p-th fastest time; persons 1 to 8 fill the heat.
        for (int p = 1; p <= 8; ++p)
            EXPECT_EQ(heatOf[static_cast<size_t>(p)], 1) << "person " << p;
        EXPECT_EQ(heatOf[9], 0) << "the ninth is not seeded, tied or not";
        if (!c.tied)
            continue;
        // The swim-off goes to the ninth: the eighth is withdrawn in the list
        // and the ninth takes the free lane.
        const int s = dbOpenTable(TBL_WM, DB_OPEN_ONLY, -1, "2");
        ASSERT_GE(s, 0);
        ASSERT_EQ(dbWriteNumber(s, 8, MLI_INFO, 5 | 8), 8);
        tableClose(s);
        heatOf = seed();
        EXPECT_EQ(heatOf[8], 9990) << "withdrawn";
        EXPECT_EQ(heatOf[9], 1);
        EXPECT_EQ(heatOf[7], 1);
    }
}

TEST_F(Finals, DoubleOccupancyCountsEachPositionOnce)
{
    // Two swimmers per lane in an 8-lane pool: one heat holds 16 finalists
    // (the lanes used to be doubled twice, making all 20 finalists).
    finalOf(1, 2);
    setField(2, WK_DOUBLE, "", 2);
    persons(20);
    std::vector<int32_t> times;
    for (int i = 1; i <= 20; ++i)
        times.push_back(600000 + 1000 * i); // person i is the i-th fastest
    prelims(times);
    EXPECT_EQ(buildFinal(), 1);
    const std::vector<ListRec> list = entryList("2");
    ASSERT_EQ(list.size(), 18u);
    for (int k = 0; k < 18; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(list[k].person, k + 1);
        EXPECT_EQ(list[k].info, k < 16 ? 1 : 3);
        EXPECT_EQ(list[k].heat, 1);
    }
    evlSelect(2);
    EXPECT_EQ(seedAssignHeats(SEED_MODE_FROM_LISTS, 0, SEED_TIMES_NONE), 1);
    int swimmers = 0;
    for (const ResultRec& r : results("2")) {
        EXPECT_LE(r.person, 16);
        swimmers += r.person > 0 && r.heat == 1;
    }
    EXPECT_EQ(swimmers, 16);
}

TEST_F(Finals, QuestionsBeforeAListOrTypedResultsAreReplaced)
{
    finalOf(1, 0);
    persons(3);
    prelims({600000, 610000, 620000});
    ASSERT_EQ(buildFinal(), 1);
    writeResults("2", {{1, 0, 0, 0}, {1, 4, 7, 1, 590000}});

    // "No" to the list question keeps list and results without a further question.
    uiDoubleReset();
    uiDoubleAnswer(20105, 0);
    prelims({600000, 580000, 620000});
    EXPECT_EQ(buildFinal(), 1);
    EXPECT_EQ(entryList("2")[0].person, 1);
    EXPECT_EQ(results("2").size(), 2u);
    // "Yes" to the list, "No" to the typed results: still nothing changes.
    uiDoubleReset();
    uiDoubleAnswer(20105, 1);
    uiDoubleAnswer(20101, 2);
    EXPECT_EQ(buildFinal(), 1);
    EXPECT_EQ(entryList("2")[0].person, 1);
    EXPECT_EQ(results("2").size(), 2u);
    // "Yes" to both: the new list, the final's results gone.
    uiDoubleReset();
    uiDoubleAnswer(20105, 1);
    uiDoubleAnswer(20101, 1);
    EXPECT_EQ(buildFinal(), 1);
    EXPECT_EQ(entryList("2")[0].person, 2);
    EXPECT_FALSE(dbTableExists(TBL_WR, "2"));
}

TEST_F(Finals, NoQualifierAndCombinedRankingSource)
{
    finalOf(1, 0);
    setField(2, WK_LAUF_WK, "K003");
    persons(3);
    uiDoubleReset();
    EXPECT_EQ(buildFinal(), 1);
    ASSERT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat")[0].textId, 20107);
    EXPECT_FALSE(dbTableExists(TBL_WM, "2"));

    // Ranking 3: record 1 counts three results; a row without a place and
    // one without time or points are dropped; person 3 ranks by points.
    const int s = dbOpenTable(TBL_K, DB_OPEN_CREATE, -1, "003000");
    ASSERT_GE(s, 0);
    dbWriteNumber(s, 1, KOR_POINTS, 4);
    const int32_t rows[4][4] = {{1, 650000, 0, 2}, {2, 0, 0, 1}, {3, 0, 512, 3}, {1, 1, 0, 0}};
    for (int k = 0; k < 4; ++k) {
        dbWriteNumber(s, k + 2, KOR_CLUB, 7);
        dbWriteNumber(s, k + 2, KOR_PERSON, rows[k][0]);
        dbWriteNumber(s, k + 2, KOR_TIME, rows[k][1]);
        dbWriteNumber(s, k + 2, KOR_POINTS, rows[k][2]);
        dbWriteNumber(s, k + 2, KOR_PLACE, rows[k][3]);
    }
    tableClose(s);
    EXPECT_EQ(buildFinal(), 1);
    const std::vector<ListRec> list = entryList("2");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].person, 1);
    EXPECT_EQ(list[0].time, 650000);
    EXPECT_EQ(list[1].person, 3);
    EXPECT_EQ(list[1].time, 51200) << "a points row is written as 100 x points";
}

TEST_F(Finals, ReSwimEventForTheDisqualified)
{
    events({{"1"}, {"2", 2}});
    persons(6);
    // Event 1: person 5 disqualified, person 2 gave up, person 3 not at the start.
    writeResults("1", {{1, 0, 0, 0},
                       {1, 3, 7, 1, 650000},
                       {1, 4, 7, 5, 640000, 2},
                       {1, 5, 7, 2, 0, 4},
                       {1, 6, 7, 3, 0, 1}});
    writeResults("2", {{1, 0, 0, 0}, {1, 4, 7, 6, 0, 2}});
    std::vector<ReSwimCandidate> rows;
    EXPECT_EQ(swimOffCollectCandidates(1, rows), 2) << "session 1 only, dq and gave up";
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0].key, "1");
    EXPECT_EQ(rows[0].personId, 5);
    EXPECT_EQ(rows[0].resultType, 2);
    EXPECT_EQ(rows[1].personId, 2);
    EXPECT_EQ(rows[1].resultType, 4);

    for (ReSwimCandidate& r : rows)
        r.mark = 1;
    EXPECT_EQ(swimOffCreateHeats(rows), 1);
    EXPECT_GT(evlNumberOfKey("N1"), 0);
    const std::vector<ResultRec> heats = results("N1");
    EXPECT_EQ(personAt(heats, 1, 4), 2) << "ascending person id without entry times";
    EXPECT_EQ(personAt(heats, 1, 5), 5);
    EXPECT_FALSE(dbTableExists(TBL_WM, "N1")) << "the entry list was for the run only";
    EXPECT_EQ(results("1").size(), 5u) << "the event itself keeps its results";

    // A second run asks before the re-swim heats go; "No" keeps them.
    uiDoubleReset();
    uiDoubleAnswer(20114, 0);
    rows[1].mark = 0;
    EXPECT_EQ(swimOffCreateHeats(rows), 0);
    EXPECT_EQ(personAt(results("N1"), 1, 5), 5);
}

// The re-swim grid shows one candidate per row with its reason; a tick is
// taken only from a row the operator changed, and only for that row.
TEST_F(Finals, ReSwimGridShowsReasonsAndTakesTheTick)
{
    const struct {
        int32_t type;
        const char* text;
    } reasons[] = {{1, "na"}, {2, "dq"}, {3, "ab"}, {4, "auf"}, {5, "ak"}, {6, "ab"}, {0, ""}};
    for (const auto& r : reasons)
        EXPECT_STREQ(swimOffReasonText(r.type), r.text) << r.type;

    events({{"1"}});
    persons(3);
    std::vector<ReSwimCandidate> rows(3);
    for (int k = 0; k < 3; ++k) {
        std::snprintf(rows[k].key, sizeof rows[k].key, "1");
        rows[k].clubId = 7;
        rows[k].personId = k + 1;
        rows[k].resultType = k == 1 ? 4 : 2;
    }
    rows[2].mark = 1;
    ModelGrid grid(2);
    grid.setRowCount(3);
    swimOffGridFill(grid, rows);
    EXPECT_EQ(grid.text(0, RESWIM_CELL_EVENT), "1");
    EXPECT_EQ(grid.text(1, RESWIM_CELL_REASON), "auf");
    EXPECT_FALSE(grid.text(0, RESWIM_CELL_NAME).empty());
    grid.scrollTo(1);
    swimOffGridFill(grid, rows);
    EXPECT_EQ(grid.value(2, RESWIM_CELL_MARK), 1) << "a stored tick shows";

    grid.selectRow(1);
    grid.setWorkRow(1);
    grid.setCellValue(RESWIM_CELL_MARK, 1); // shown, not typed
    EXPECT_EQ(swimOffGridReadRow(grid, rows), 0);
    EXPECT_EQ(rows[1].mark, 0);
    grid.typeValue(1, RESWIM_CELL_MARK, 1);
    EXPECT_EQ(swimOffGridReadRow(grid, rows), 1);
    EXPECT_EQ(rows[1].mark, 1);
    EXPECT_EQ(rows[0].mark, 0);
}

} // namespace
