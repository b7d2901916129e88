// Result entry's rules over small fixture meets: typed times and ZE, the
// status keys, the incident check, the finish order, the split cache with
// relay legs, the info column of a team championship, the timing take-over
// (only the lanes that timing reported) and writing a heat back.
#include "app/results/resentry.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "data/people/personcache.h"
#include "data/queries/qrysplits.h"
#include "resources/string_ids.h"
#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"
#include "tests/support/meet_tables.h"

#include <string>
#include <vector>

namespace {

constexpr SwimTime kSecond = 10000;

ResultLane lane(int32_t resultId, int32_t person, int32_t time = 0, int32_t ze = 0,
                int32_t type = 0)
{
    ResultLane l{};
    l.row.resultId = resultId;
    l.row.personId = person;
    l.row.clubId = person > 0 ? 1 : 0;
    l.row.time = time;
    l.row.ze = ze;
    l.row.resultType = type;
    return l;
}

// count split rows for each result id, in result order.
HandleArray splitRows(const std::vector<int32_t>& results, int32_t count)
{
    HandleArray a{};
    arrAlloc(&a, static_cast<int32_t>(results.size()) * count, sizeof(SplitRow));
    auto* rows = arrLockAs<SplitRow>(&a);
    int32_t i = 0;
    for (int32_t id : results)
        for (int32_t n = 1; n <= count; ++n, ++i) {
            rows[i].RzwRes = id;
            rows[i].RzwNr = n;
        }
    arrUnlock(&a);
    a.count = i;
    return a;
}

std::vector<SplitRow> rowsOf(HandleArray* a)
{
    std::vector<SplitRow> rows;
    if (const auto* r = arrLockAs<SplitRow>(a)) {
        rows.assign(r, r + a->count);
        arrUnlock(a);
    }
    return rows;
}

class ResultEntry : public EventMeet {
  protected:
    void TearDown() override
    {
        timResetDialog();
        personRelease();
        appState.openWater = 0;
        appState.laneZeroFirst = 0;
        EventMeet::TearDown();
    }
};

TEST(ResultEntryRules, TypedTimesTakeBothFormsAndRefuseWhatIsNoTime)
{
    struct Case {
        const char* text;
        int openWater;
        int result;
        SwimTime time;
    } cases[] = {
        {" 1:05,32", 0, RESULTS_ROW_CHANGED, 65 * kSecond + 3200},
        {"  :58,07", 0, RESULTS_ROW_CHANGED, 58 * kSecond + 700},
        {"1.02:03,40", 1, RESULTS_ROW_CHANGED, 3723 * kSecond + 4000},
        {"  :  ,  ", 0, RESULTS_ROW_CHANGED, 0},
        {"1:05x32", 0, RESULTS_ROW_BAD_TIME, 500000},
        {"1.02:03,40", 0, RESULTS_ROW_BAD_TIME, 500000},
    };
    for (const Case& c : cases) {
        HandleArray splits = splitRows({7}, 3);
        ResultLane l = lane(7, 1, 500000);
        EXPECT_EQ(resultsTakeTyped(l, &splits, 2, c.text, "", c.openWater), c.result) << c.text;
        EXPECT_EQ(l.row.time, c.time) << c.text;
        EXPECT_EQ(l.dirty, c.result == RESULTS_ROW_CHANGED ? 1 : 0) << c.text;
        // The final split follows a changed time; a refused text leaves it.
        EXPECT_EQ(rowsOf(&splits)[2].RzwZeit, c.result == RESULTS_ROW_CHANGED ? c.time : 0);
        arrFree(&splits);
    }
    ResultLane same = lane(1, 1, 653200, 2);
    EXPECT_EQ(resultsTakeTyped(same, nullptr, 0, " 1:05,32", "2", 0), RESULTS_ROW_UNCHANGED);
    EXPECT_EQ(same.dirty, 0);
    EXPECT_EQ(resultsTakeTyped(same, nullptr, 0, " 1:05,32", "3", 0), RESULTS_ROW_CHANGED);
    EXPECT_EQ(same.row.ze, 3);
    EXPECT_EQ(same.dirty, 1);
}

// A time typed on a lane without a swimmer was taken: the table got a
// result of no one and the finish order showed the lane. Now it is
// refused as a bad time is; an empty lane can still be cleared.
TEST(ResultEntryRules, ATimeOnAnEmptyLaneIsRefused)
{
    struct Case {
        const char* time;
        const char* ze;
        int32_t stored;
        int result;
    } cases[] = {
        {" 4:18,40", "", 0, RESULTS_ROW_EMPTY_LANE},
        {"  :  ,  ", "2", 0, RESULTS_ROW_EMPTY_LANE},
        {"  :  ,  ", "", 0, RESULTS_ROW_UNCHANGED},
        {"  :  ,  ", "", 653200, RESULTS_ROW_CHANGED}, // a stray time is cleared
    };
    for (const Case& c : cases) {
        HandleArray splits = splitRows({7}, 3);
        ResultLane empty = lane(7, 0, c.stored);
        EXPECT_EQ(resultsTakeTyped(empty, &splits, 2, c.time, c.ze, 0), c.result) << c.time;
        EXPECT_EQ(empty.row.time, c.result == RESULTS_ROW_CHANGED ? 0 : c.stored) << c.time;
        EXPECT_EQ(empty.row.ze, 0);
        EXPECT_EQ(empty.dirty, c.result == RESULTS_ROW_CHANGED ? 1 : 0) << c.time;
        EXPECT_EQ(rowsOf(&splits)[2].RzwZeit, 0);
        arrFree(&splits);
    }
    std::vector<ResultLane> rows = {lane(1, 5), lane(2, 0)};
    EXPECT_EQ(resultsTakeTyped(rows[1], nullptr, 0, " 4:18,40", "", 0), RESULTS_ROW_EMPTY_LANE);
    EXPECT_EQ(resultsTakeTyped(rows[0], nullptr, 0, " 1:01,50", "", 0), RESULTS_ROW_CHANGED);
    resultsRankFinishOrder(rows);
    EXPECT_EQ(rows[0].rank, 1);
    EXPECT_EQ(rows[1].rank, 0); // the empty lane stays out of the finish order
}

TEST(ResultEntryRules, StatusKeysToggleOnlyTheirPair)
{
    struct Case {
        int code, from, to, changed;
    } cases[] = {{127, 0, 1, 1}, {127, 1, 0, 1}, {127, 2, 2, 0}, {127, 3, 3, 0},
                 {128, 0, 3, 1}, {128, 3, 0, 1}, {128, 1, 1, 0}, {128, 2, 2, 0}};
    for (const Case& c : cases) {
        ResultLane l = lane(1, 1, 0, 0, c.from);
        EXPECT_EQ(resultsToggleStatus(l, c.code), c.changed) << c.code << " " << c.from;
        EXPECT_EQ(l.row.resultType, c.to);
        EXPECT_EQ(l.dirty, c.changed);
    }
    ResultLane twice = lane(1, 1);
    resultsToggleStatus(twice, 127);
    resultsToggleStatus(twice, 127);
    EXPECT_EQ(twice.row.resultType, 0);
}

TEST(ResultEntryRules, DisqualificationNeedsAnnouncementTimeAndReason)
{
    const char* reason = "Wende nicht regelgerecht.";
    struct Case {
        int status;
        const char* time;
        const char* remark;
        int result;
    } cases[] = {
        {2, "12:3", reason, 0},
        {2, " 9:45", reason, 0},
        {2, "9:5", reason, IDS_23308},
        {2, "  :  ", reason, IDS_23308},
        {2, "24:00", reason, IDS_23308},
        {2, "12:75", reason, IDS_23308},
        {2, "12:30", "zu kurz", IDS_23309},
        {1, "", "", 0},
        {0, "9:5", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resultsCheckIncident(c.status, c.time, c.remark), c.result)
            << c.status << " '" << c.time << "' '" << c.remark << "'";

    ResultLane l = lane(1, 1);
    EXPECT_EQ(resultsApplyIncident(l, resultsIncidentOf(l)), 0);
    EXPECT_EQ(l.dirty, 0);
    EXPECT_EQ(resultsApplyIncident(l, {2, 5, 0, 3, 1}), 1);
    EXPECT_EQ(l.row.resultType, 2);
    EXPECT_EQ(l.row.dqRemark, 5);
    EXPECT_EQ(l.row.dqState, 3);
    EXPECT_EQ(l.enmOk, 1);
    EXPECT_EQ(l.dirty, 1);
}

TEST(ResultEntryRules, FinishOrderJoinsEqualPairsAndOrdersByZe)
{
    const SwimTime t = 60 * kSecond;
    struct Case {
        std::vector<ResultLane> rows;
        const char* text;
    } cases[] = {
        {{lane(1, 1, t + 1), lane(2, 2, t)}, "2, 1"},
        {{lane(1, 1, t), lane(2, 2, t)}, "1 = 2"},
        {{lane(1, 1, t, 2), lane(2, 2, t, 1), lane(3, 3, 0)}, "2, 1"},
        {{lane(1, 1, 0), lane(2, 2, t), lane(3, 3, t + 5), lane(4, 4, t)}, "2 = 4, 3"},
        {{lane(1, 1, 0)}, ""},
    };
    for (Case& c : cases) {
        resultsRankFinishOrder(c.rows);
        EXPECT_EQ(resultsFinishOrderText(c.rows, false), c.text);
    }
    std::vector<ResultLane> doubled = {lane(1, 1, t + 1), lane(2, 2, t), lane(3, 3, t)};
    resultsRankFinishOrder(doubled);
    EXPECT_EQ(resultsFinishOrderText(doubled, true), "1b = 2a, 1a");
    // 40 tied double lanes: cut after the last whole entry.
    std::vector<ResultLane> many;
    for (int32_t i = 1; i <= 40; ++i)
        many.push_back(lane(i, i, t));
    resultsRankFinishOrder(many);
    const std::string cut = resultsFinishOrderText(many, true);
    EXPECT_EQ(cut.size(), 77u); // "1a" and 15 times " = nx"
    EXPECT_EQ(cut.substr(cut.size() - 5), " = 8b");
}

TEST(ResultEntryRules, SplitCacheKeepsDifferencesAndRelayLegs)
{
    HandleArray splits = splitRows({4, 9}, 8);
    EXPECT_EQ(splitCacheSetTime(&splits, 9, 2, 0, 70 * kSecond), 1);
    EXPECT_EQ(splitCacheSetTime(&splits, 9, 1, 0, 32 * kSecond), 1);
    int32_t time = 0;
    int32_t diff = 0;
    EXPECT_EQ(splitCacheGetTime(&splits, 9, 2, &time, &diff), 1);
    EXPECT_EQ(time, 70 * kSecond);
    EXPECT_EQ(diff, 38 * kSecond);
    EXPECT_EQ(splitCacheSetTime(&splits, 9, 9, 0, 1), 0);
    EXPECT_EQ(splitCacheSetTime(&splits, 9, 0, 0, 1), 0);
    EXPECT_EQ(splitCacheSetTime(&splits, 9, 3, 1, 55 * kSecond), 1);
    EXPECT_EQ(rowsOf(&splits)[10].RzwTime2, 55 * kSecond);
    EXPECT_EQ(rowsOf(&splits)[10].RzwZeit, 0);

    // A split beyond ten minutes marks the later empty splits of its result.
    EXPECT_EQ(splitCacheSetTime(&splits, 4, 1, 0, 610 * kSecond), 1);
    EXPECT_EQ(splitCacheGetTime(&splits, 4, 1, &time, &diff), 1);
    const std::vector<SplitRow> rows = rowsOf(&splits);
    EXPECT_EQ(rows[1].RzwZeit, kSplitEmpty);
    EXPECT_EQ(rows[7].RzwZeit, kSplitEmpty);
    EXPECT_EQ(rows[8].RzwZeit, 32 * kSecond); // the other result keeps its rows

    // Four legs over seven splits: the swimmers sit in splits 1, 3, 5 and 7.
    for (int32_t leg = 1; leg <= 4; ++leg) {
        EXPECT_EQ(resultsLegSplit(leg, 7, 4), 2 * leg - 1);
        EXPECT_EQ(splitCacheSetLeg(&splits, 9, resultsLegSplit(leg, 7, 4), 100 + leg, 3), 1);
    }
    int32_t person = 0;
    int32_t club = 0;
    EXPECT_EQ(splitCacheGetLeg(&splits, 9, 5, &person, &club), 1);
    EXPECT_EQ(person, 103);
    EXPECT_EQ(club, 3);
    EXPECT_EQ(resultsLegSplit(2, 0, 4), 2); // step at least 1
    arrFree(&splits);
}

// The scripted timing answer: lane 1 and 3 reported, lane 2 not.
int scriptedTiming(WindowHandle, int command, TimingHeatData* d, int, int)
{
    if (command != TIM_DIALOG_HEAT || d == nullptr || d->lanes != 3 || d->splits != 1)
        return 0;
    auto* taken = static_cast<int32_t*>(memLock(d->takenTimes));
    EXPECT_EQ(taken[1], 61 * kSecond); // the rows' times are handed over
    taken[3] = 59 * kSecond;
    taken[5] = 62 * kSecond;
    memUnlock(d->takenTimes);
    auto* times = static_cast<int32_t*>(memLock(d->times));
    times[2 + 0] = 28 * kSecond;
    times[2 + 2] = 27 * kSecond; // lane 2: a split, but no final time
    times[2 + 4] = 29 * kSecond;
    memUnlock(d->times);
    auto* br = static_cast<int32_t*>(memLock(d->backupReaction));
    br[2 + 3 + 0] = 6500;
    memUnlock(d->backupReaction);
    d->taken = 1;
    return 1;
}

TEST_F(ResultEntry, TimingTakesOverOnlyTheReportedLanes)
{
    events({{.key = "1"}});
    std::vector<ResultLane> rows = {lane(1, 11, 0, 0, 1), lane(2, 12, 61 * kSecond),
                                    lane(3, 13, 0, 0, 2)};
    HandleArray splits = splitRows({1, 2, 3}, 2);
    timSetDialogHook(scriptedTiming);
    EXPECT_EQ(resultsTakeTiming(nullptr, rows, &splits, 1, 1, 1), 1);
    // Lane 1: taken, and the swimmer marked not started is back to normal.
    EXPECT_EQ(rows[0].row.time, 59 * kSecond);
    EXPECT_EQ(rows[0].row.resultType, 0);
    EXPECT_EQ(rows[0].row.reactionTime, 6500);
    EXPECT_EQ(rows[0].dirty, 1);
    // Lane 2: not reported, so its typed time, status and splits stay.
    EXPECT_EQ(rows[1].row.time, 61 * kSecond);
    EXPECT_EQ(rows[1].row.resultType, 0);
    EXPECT_EQ(rows[1].dirty, 0);
    // Lane 3: taken; a disqualification stays.
    EXPECT_EQ(rows[2].row.time, 62 * kSecond);
    EXPECT_EQ(rows[2].row.resultType, 2);
    const std::vector<SplitRow> s = rowsOf(&splits);
    EXPECT_EQ(s[0].RzwZeit, 28 * kSecond);
    EXPECT_EQ(s[1].RzwZeit, 59 * kSecond);
    EXPECT_EQ(s[2].RzwZeit, 0);
    EXPECT_EQ(s[3].RzwZeit, 0);
    EXPECT_EQ(s[4].RzwZeit, 29 * kSecond);
    EXPECT_EQ(s[5].RzwZeit, 62 * kSecond);

    // Ended without data: nothing changes.
    timResetDialog();
    rows[1].row.time = 1;
    EXPECT_EQ(resultsTakeTiming(nullptr, rows, &splits, 1, 1, 1), 0);
    EXPECT_EQ(rows[1].row.time, 1);
    arrFree(&splits);
}

TEST_F(ResultEntry, HeatIsReadAndWrittenBackWithItsStatus)
{
    events({{.key = "1"}});
    // Two heats of two lanes, each behind its lane-0 header; withdrawn rows in 9990.
    writeNumberRows(TBL_WR, "1",
                    {{{RES_HEAT, 1}, {RES_LANE, 0}},
                     {{RES_ID, 1}, {RES_HEAT, 1}, {RES_LANE, 1}, {RES_PERSON, 5}, {RES_CLUB, 2}},
                     {{RES_ID, 2}, {RES_HEAT, 1}, {RES_LANE, 2}},
                     {{RES_HEAT, 2}, {RES_LANE, 0}},
                     {{RES_ID, 3}, {RES_HEAT, 2}, {RES_LANE, 1}, {RES_PERSON, 6}, {RES_CLUB, 2}},
                     {{RES_ID, 4}, {RES_HEAT, 2}, {RES_LANE, 2}, {RES_ENM_OK, 1}},
                     {{RES_HEAT, 9990}, {RES_LANE, 0}},
                     {{RES_ID, 5}, {RES_HEAT, 9990}, {RES_LANE, 1}}});
    const int slot = dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, "1");
    ASSERT_GE(slot, 0);
    EXPECT_EQ(resultsHeatCount(slot, 2), 2);
    MemHandle block = memAlloc(2 * sizeof(HeatLaneRow));
    std::vector<ResultLane> rows;
    ASSERT_EQ(resultsLoadHeat(slot, "1", 2, 2, block, rows), 2);
    EXPECT_EQ(rows[0].row.personId, 6);
    EXPECT_EQ(rows[1].enmOk, 1);
    EXPECT_EQ(resultsWriteRows(slot, rows, 1, 2), 0); // nothing dirty
    ASSERT_EQ(resultsTakeTyped(rows[0], nullptr, 0, " 1:01,50", "1", 0), RESULTS_ROW_CHANGED);
    ASSERT_EQ(resultsToggleStatus(rows[1], 128), 1);
    EXPECT_EQ(resultsWriteRows(slot, rows, 1, 2), 2);
    EXPECT_EQ(rows[0].dirty, 0);
    tableClose(slot);
    memFree(block);

    const int check = dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, "1");
    ASSERT_GE(check, 0);
    EXPECT_EQ(dbGetNumber(check, 5, RES_TIME), 615000);
    EXPECT_EQ(dbGetNumber(check, 5, RES_ZE), 1);
    EXPECT_EQ(dbGetNumber(check, 6, RES_TYPE), 3);
    EXPECT_EQ(dbGetNumber(check, 6, RES_ENM_OK), 1);
    EXPECT_EQ(dbGetNumber(check, 2, RES_TIME), 0); // heat 1 untouched
    tableClose(check);
    EXPECT_EQ(wkdefNumber(1, 56), 2); // WkstatRes: where the event opens next time
    EXPECT_EQ(evlStatusValue(1, 56), 2);
}

// Writing a heat once cleared each row's changed mark and counted it as
// written without looking at its writes: a failed write lost the typed
// time without a word. Now the operator is told and the row stays changed.
TEST_F(ResultEntry, AFailedWriteIsReportedAndKeepsTheRowChanged)
{
    events({{.key = "1"}});
    writeNumberRows(TBL_WR, "1",
                    {{{RES_HEAT, 1}, {RES_LANE, 0}},
                     {{RES_ID, 1}, {RES_HEAT, 1}, {RES_LANE, 1}, {RES_PERSON, 5}, {RES_CLUB, 2}},
                     {{RES_ID, 2}, {RES_HEAT, 1}, {RES_LANE, 2}, {RES_PERSON, 6}, {RES_CLUB, 2}}});
    int slot = dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, "1");
    ASSERT_GE(slot, 0);
    MemHandle block = memAlloc(2 * sizeof(HeatLaneRow));
    std::vector<ResultLane> rows;
    ASSERT_EQ(resultsLoadHeat(slot, "1", 1, 2, block, rows), 2);
    memFree(block);
    ASSERT_EQ(resultsTakeTyped(rows[1], nullptr, 0, " 1:01,50", "", 0), RESULTS_ROW_CHANGED);
    tableClose(slot); // every write into the slot fails now

    EXPECT_EQ(resultsWriteRows(slot, rows, 1, 1), -1);
    EXPECT_NE(rows[1].dirty, 0);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, IDS_23570);
    EXPECT_EQ(boxes[0].kind, MSGF_ERROR);
    EXPECT_EQ(wkdefNumber(1, 56), 0); // no heat was written

    // The next write takes the row that is still changed.
    slot = dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, "1");
    ASSERT_GE(slot, 0);
    EXPECT_EQ(resultsWriteRows(slot, rows, 1, 1), 1);
    EXPECT_EQ(rows[1].dirty, 0);
    EXPECT_EQ(dbGetNumber(slot, 3, RES_TIME), 615000);
    tableClose(slot);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
}

// The split times of a heat were written without looking at the writes: a
// failed write lost them without a word.
TEST_F(ResultEntry, SplitTimesThatCannotBeWrittenAreReported)
{
    events({{.key = "1"}});
    writeNumberRows(TBL_WZ, "1",
                    {{{RZW_RESULT, 1}, {RZW_NUMBER, 1}}, {{RZW_RESULT, 1}, {RZW_NUMBER, 2}}});
    int slot = dbOpenTable(TBL_WZ, DB_OPEN_ONLY, 0, "1");
    ASSERT_GE(slot, 0);
    HeatLaneRow wanted{};
    wanted.resultId = 1;
    HandleArray splits = qrySplitRowsForResults(slot, &wanted, 1);
    ASSERT_EQ(splits.count, 2);
    arrLockAs<SplitRow>(&splits)[1].RzwZeit = 30 * kSecond;
    arrUnlock(&splits);
    tableClose(slot); // every write into the slot fails now

    EXPECT_EQ(resultsWriteSplits(slot, &splits, 3), 0);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, IDS_23573);
    EXPECT_EQ(boxes[0].kind, MSGF_ERROR);

    slot = dbOpenTable(TBL_WZ, DB_OPEN_ONLY, 0, "1");
    ASSERT_GE(slot, 0);
    EXPECT_EQ(resultsWriteSplits(slot, &splits, 3), 1);
    EXPECT_EQ(dbGetNumber(slot, 2, RZW_TIME), 30 * kSecond);
    HandleArray none{};
    EXPECT_EQ(resultsWriteSplits(slot, &none, 3), 1); // nothing held: nothing to write
    tableClose(slot);
    arrFree(&splits);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
}

TEST_F(ResultEntry, TeamChampionshipInfoMarksStartsOverTheLimit)
{
    events({{.key = "1"}});
    const int s = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(s, 0);
    for (int32_t n = 1; n <= 2; ++n) {
        dbWriteNumber(s, n, PER_ID, n);
        dbWriteNumber(s, n, PER_CLUB, 1);
        dbWriteText(s, n, PER_LAST_NAME, "Muster");
        dbWriteText(s, n, PER_FIRST_NAME, "Eva");
        dbWriteText(s, n, PER_GENDER, "W");
        dbWriteNumber(s, n, PER_BIRTH_YEAR, 2010);
    }
    tableClose(s);
    ASSERT_EQ(personSetAttribute(1, PA_ENTRIES, 4), 1);
    ASSERT_EQ(personSetAttribute(2, PA_ENTRIES, 2), 1);
    const ResultsContext dms{1, 4, 0, nullptr};
    bool beep = false;
    EXPECT_EQ(resultsInfoText(lane(1, 1).row, dms, &beep), " (5 !!)");
    EXPECT_TRUE(beep);
    EXPECT_EQ(resultsInfoText(lane(2, 2, 0, 0, 2).row, dms, &beep), "dq (3)");
    EXPECT_FALSE(beep);
    const ResultsHint hint = resultsHint(1, dms);
    EXPECT_EQ(hint.id, IDS_31407);
    EXPECT_EQ(hint.number, 4);
    EXPECT_EQ(resultsHintText(hint, 1, 'F'),
              "Teilnehmer(in) ist in diesem DMS-Durchgang mehr als 4-mal gestartet !");
    EXPECT_EQ(resultsHint(2, dms).id, IDS_31405);
}

TEST_F(ResultEntry, ProtocolStepMarksTheEventAndItsSessionWithoutProtocol)
{
    events({{.key = "1"}, {.key = "2"}, {.key = "3", .session = 2}, {.key = "4", .session = 2}});
    for (const char* key : {"1", "2", "3", "4"})
        writeNumberRows(TBL_WR, key, {{{RES_HEAT, 1}, {RES_LANE, 0}}});
    writeNumberRows(TBL_WP, "3", {{{1, 1}}});
    // Event 4 with event 3 of its session (whose old protocol goes); the
    // events of session 1 only when their protocol is outdated.
    EXPECT_EQ(resultsBuildProtocols(4), 1); // the builder ran
    EXPECT_EQ(evlIsSelected("4"), 1);
    EXPECT_EQ(evlIsSelected("3"), 0);
    EXPECT_EQ(tableRecords(TBL_WP, "3"), 1);
    EXPECT_EQ(evlIsSelected("1"), 1); // results without a protocol
    EXPECT_EQ(resultsBuildProtocols(0), 0);
}

} // namespace
