// The split-time collection: which splits count after a disqualification, and the buffer of the
// splits and relay legs of one result.
#include "data/events/eventcache.h"
#include "data/events/eventlist.h"
#include "data/cache/splittimelist.h"
#include "db/tablefields.h"
#include "tests/data/cache_fixture.h"

namespace {

class Splits : public CacheTest {
  protected:
    void TearDown() override
    {
        evlRelease();
        CacheTest::TearDown();
    }

    // "S": 200 m with 3 splits; "R": 4 x 100 m with 7 splits; "N": 100 m without splits.
    static void meet()
    {
        writeTable(TBL_WKDEF, nullptr,
                   {{{WK_ABS, 1},
                     {WK_VW_STR, 1},
                     {WK_VW_GES, 1},
                     {WK_NR, "S"},
                     {WK_LAENGE, 200},
                     {WK_NUM_ZW, 3}},
                    {{WK_ABS, 1},
                     {WK_VW_STR, 1},
                     {WK_VW_GES, 1},
                     {WK_NR, "R"},
                     {WK_ANZAHL, 4},
                     {WK_LAENGE, 100},
                     {WK_NUM_ZW, 7}},
                    {{WK_ABS, 1},
                     {WK_VW_STR, 1},
                     {WK_VW_GES, 1},
                     {WK_NR, "Q"},
                     {WK_ANZAHL, 4},
                     {WK_LAENGE, 50}}});
    }
    // count split rows of result, numbered from 1, with times 100 * n and person 10 * n.
    static std::vector<FixtureRow> splitRows(int32_t result, int32_t count, int32_t heat = 1,
                                             int32_t lane = 1)
    {
        std::vector<FixtureRow> rows;
        for (int32_t n = 1; n <= count; ++n)
            rows.push_back({{RZW_RESULT, result},
                            {RZW_NUMBER, n},
                            {RZW_TIME, 100 * n},
                            {RZW_TIME50, n},
                            {RZW_CLUB, 1},
                            {RZW_PERSON, 10 * n},
                            {RZW_HEAT, heat},
                            {RZW_LANE, lane}});
        return rows;
    }
};

TEST_F(Splits, DisqualifiedResultsCountTheirSplitsBeforeTheStage)
{
    meet();
    std::vector<FixtureRow> rows = splitRows(1, 4);
    for (const FixtureRow& r : splitRows(2, 2))
        rows.push_back(r);
    for (const FixtureRow& r : splitRows(3, 2))
        rows.push_back(r);
    writeTable(TBL_WZ, "S", rows);
    writeTable(TBL_WP, "S",
               {{{PRO_RES, 2}, {PRO_TYPE, 2}, {PRO_DQ_STATE, 0}},
                {{PRO_RES, 1}, {PRO_TYPE, 2}, {PRO_DQ_STATE, 3}},
                {{PRO_RES, 3}, {PRO_TYPE, 0}}});
    SplitTimeList list;
    ASSERT_EQ(list.Load("S"), 8);
    const int32_t counts[] = {1, 1, 0, 0, 0, 0, 1, 1};
    for (int i = 0; i < 8; ++i) {
        const SplitTimeRow* row = list.RowAt(-1);
        EXPECT_EQ(row->counts, counts[i]) << i;
        EXPECT_EQ(row->loadIndex, i);
        EXPECT_EQ(row->recordNumber, i + 1);
        EXPECT_STREQ(row->event->WkNr, "S");
    }
    EXPECT_EQ(list.RowAt(-1), nullptr);
    EXPECT_EQ(list.RowAt(8), nullptr);
    EXPECT_EQ(list.Load("X"), 0);
}

TEST_F(Splits, SingleEventBufferHoldsItsSplits)
{
    meet();
    writeTable(TBL_WZ, "S", splitRows(5, 4, 2, 3));
    SplitTimeList list;
    ASSERT_EQ(list.Load(nullptr), 4);
    SplitBuffer* buffer = list.SplitsOfResult(5, nullptr);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->capacity, 3);
    EXPECT_EQ(buffer->splitsPerLeg, 1);
    EXPECT_EQ(buffer->interval, 50);
    EXPECT_EQ(buffer->splitCount, 3); // the fourth row adds nothing
    EXPECT_EQ(buffer->legCount, 0);
    EXPECT_EQ(buffer->Entries()[2].time, 300);
    EXPECT_EQ(buffer->Entries()[2].time50, 3);
    EXPECT_EQ(buffer->Entries()[0].person, 0);

    // By heat and lane; nothing for another result or when its event is skipped, and the buffer
    // keeps what it had.
    EXPECT_EQ(list.SplitsOfHeatLane(2, 3, nullptr), buffer);
    EXPECT_EQ(list.SplitsOfResult(6, nullptr), nullptr);
    EXPECT_EQ(list.SplitsOfResult(5, "S"), nullptr);
    EXPECT_EQ(buffer->splitCount, 3);
    EXPECT_EQ(list.SplitsOfHeatLane(2, 0, nullptr), nullptr);
}

TEST_F(Splits, RelayLegsComeFromTheFirstSplitOfEachLeg)
{
    meet();
    writeTable(TBL_WZ, "R", splitRows(5, 8));
    writeTable(TBL_WZ, "Q", splitRows(5, 5));
    writeTable(TBL_WZ, "S", splitRows(5, 2));
    SplitTimeList list;
    ASSERT_EQ(list.Load(nullptr), 15);

    // The first match (event S) fixes the event; skipping S, the relay R comes next.
    SplitBuffer* single = list.SplitsOfResult(5, nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->splitCount, 2);

    SplitBuffer* buffer = list.SplitsOfResult(5, "S");
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->capacity, 7);
    EXPECT_EQ(buffer->splitsPerLeg, 2);
    EXPECT_EQ(buffer->interval, 50);
    EXPECT_EQ(buffer->splitCount, 7);
    EXPECT_EQ(buffer->legCount, 4);
    const int32_t legPersons[] = {10, 30, 50, 70};
    for (int leg = 0; leg < 4; ++leg)
        EXPECT_EQ(buffer->Entries()[leg].person, legPersons[leg]) << leg;
    EXPECT_EQ(buffer->Entries()[6].time, 700);

    // A relay without splits: one leg per row, up to its legs.
    list.Load("Q");
    buffer = list.SplitsOfResult(5, nullptr);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->capacity, 4);
    EXPECT_EQ(buffer->splitsPerLeg, 1);
    EXPECT_EQ(buffer->interval, 200);
    EXPECT_EQ(buffer->splitCount, 0);
    EXPECT_EQ(buffer->legCount, 4);
    EXPECT_EQ(buffer->Entries()[3].person, 40);
}

} // namespace
