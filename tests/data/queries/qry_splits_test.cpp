// Split-time queries: building a missing split table, the rows of an event
// with its linked source event, writing rows back, the split texts, the
// relay-leg swimmers and the split cache.
#include "base/text/swimtime.h"
#include "data/queries/qrysplits.h"
#include "db/tablefields.h"
#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"
#include "tests/support/meet_tables.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// The fixture sets up a meet of four events and builds split rows for them, which the tests store,
// read back as HandleArrays and compare. meet() comes first in a test, since the queries look up
// legs, split counts and links there. Positions are counted in two ways: setField,
// qryBuildSplitTable and qrySplitSwimmers take event numbers from 1, while qryEventSplitTimes and
// qryLoadSplitCache take list indexes from 0. Event "I" is thus number 2 but index 1.
class SplitQueries : public EventMeet {
  protected:
    // The split cache does not belong to the fixture object and would carry over into the next
    // test, so it is freed before the meet is taken down.
    void TearDown() override
    {
        qryFreeSplitCache();
        EventMeet::TearDown();
    }

    // "R": 4 x 100 m relay without splits; "I": 400 m with 7 splits; "N": 100 m
    // without either; "L": 200 m with 3 splits linked to "I".
    void meet()
    {
        events({{.key = "R", .legs = 4},
                {.key = "I", .length = 400},
                {.key = "N"},
                {.key = "L", .length = 200, .roundLink = "I"}});
        setField(2, WK_NUM_ZW, "", 7);
        setField(4, WK_NUM_ZW, "", 3);
    }

    static void write(int code, const char* key, const std::vector<NumberRow>& rows)
    {
        writeNumberRows(code, key, rows);
    }
    // count split rows of result with times 1000 * n and persons 10 * n.
    static std::vector<NumberRow> splits(int32_t result, int32_t count)
    {
        std::vector<NumberRow> rows;
        // The order of the pairs matters: a test reaches the person of a row as its fifth pair,
        // index 4.
        for (int32_t n = 1; n <= count; ++n)
            rows.push_back({{RZW_RESULT, result},
                            {RZW_NUMBER, n},
                            {RZW_TIME, 1000 * n},
                            {RZW_CLUB, 1},
                            {RZW_PERSON, 10 * n}});
        return rows;
    }
    // Appends the parts in argument order, so the rows of the first part get the lowest record
    // numbers.
    template <class... T> static auto joined(T... parts)
    {
        std::vector<NumberRow> all;
        (all.insert(all.end(), parts.begin(), parts.end()), ...);
        return all;
    }
    // Copies the rows out so that the array is unlocked again before the checks. The caller still
    // has to free the array, and one that cannot be locked gives an empty vector.
    static std::vector<SplitRow> rowsOf(HandleArray* array)
    {
        std::vector<SplitRow> rows;
        if (const auto* r = arrLockAs<SplitRow>(array)) {
            rows.assign(r, r + array->count);
            arrUnlock(array);
        }
        return rows;
    }
};

TEST_F(SplitQueries, BuildsMissingTablesWithOneRecordPerSplitOrLeg)
{
    meet();
    const std::vector<NumberRow> results = {
        {{RES_ID, 1}, {RES_HEAT, 1}, {RES_LANE, 3}},
        {{RES_ID, 0}, {RES_HEAT, 1}, {RES_LANE, 0}}, // heat header
        {{RES_ID, 2}, {RES_HEAT, 2}, {RES_LANE, 5}}};
    write(TBL_WR, "R", results);
    write(TBL_WR, "I", results);
    EXPECT_EQ(qryBuildSplitTable(1), 1);
    EXPECT_EQ(qryBuildSplitTable(2), 1);
    // The relay needs one record per leg, 4 for a result. Event "I" needs one per split plus one
    // for the finish, 7 + 1 = 8. With two real results and the heat header passed over, the tables
    // hold 8 and 16 records.
    for (const auto& [key, perResult] : {std::pair{"R", 4}, std::pair{"I", 8}}) {
        const int s = dbOpenTable(TBL_WZ, DB_OPEN_ONLY, 0, key);
        ASSERT_GE(s, 0) << key;
        ASSERT_EQ(dbRecordCount(s), 2 * perResult) << key;
        EXPECT_EQ(dbGetNumber(s, perResult, RZW_NUMBER), perResult);
        // The records of a result stand together and are numbered from 1, so the second result
        // starts at record perResult + 1: record 5 for the relay and record 9 for "I".
        EXPECT_EQ(dbGetNumber(s, perResult + 1, RZW_RESULT), 2);
        EXPECT_EQ(dbGetNumber(s, perResult + 1, RZW_NUMBER), 1);
        EXPECT_EQ(dbGetNumber(s, perResult + 1, RZW_LANE), 5); // RzwLane
        char text[8];
        dbReadText(s, 1, RZW_EVENT, text, sizeof text);
        EXPECT_STREQ(text, key);
        tableClose(s);
    }
    // An existing table stays; an event without splits needs none; no results, no table.
    EXPECT_EQ(qryBuildSplitTable(1), 1);
    EXPECT_EQ(qryBuildSplitTable(3), 1);
    EXPECT_EQ(dbTableExists(TBL_WZ, "N"), 0);
    EXPECT_EQ(qryBuildSplitTable(4), 0);
    EXPECT_EQ(dbTableExists(TBL_WZ, "L"), 0);
}

TEST_F(SplitQueries, EventRowsIncludeTheLinkedSourceEvent)
{
    meet();
    write(TBL_WZ, "L", joined(splits(1, 2), splits(2, 2)));
    write(TBL_WZ, "I", splits(1, 3));
    HandleArray all = qryEventSplitTimes(3, 0);
    const std::vector<SplitRow> rows = rowsOf(&all);
    // Four rows of "L" are followed by three of the linked event "I".
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[3].RzwRes, 2);
    // Both events have a result 1, so 5000 is added to the source event's result numbers to keep
    // them apart. recordNo runs on through the joined rows: the first row of "I" is number 5, not
    // 1.
    EXPECT_EQ(rows[4].RzwRes, 5001);
    EXPECT_EQ(rows[4].recordNo, 5);
    EXPECT_EQ(rows[6].RzwZeit, 3000);
    arrFree(&all);

    // The raised number also works as a filter and selects the rows of the linked event alone.
    HandleArray one = qryEventSplitTimes(3, 5001);
    EXPECT_EQ(one.count, 3);
    arrFree(&one);
    // No splits and no legs, an index outside the list, or no table: empty.
    write(TBL_WZ, "N", splits(1, 2));
    for (const int32_t index : {2, 7, 0}) {
        HandleArray none = qryEventSplitTimes(index, 0);
        EXPECT_EQ(none.handle, nullptr) << index;
    }
}

TEST_F(SplitQueries, WritingBackStoresAnEmptySplitAsZero)
{
    meet();
    write(TBL_WZ, "I", splits(4, 3));
    HandleArray rows = qryEventSplitTimes(1, 4);
    ASSERT_EQ(rows.count, 3);
    auto* r = arrLockAs<SplitRow>(&rows);
    // The marker for an empty split exists only in memory. Writing turns it into 0 in the table
    // and also in the caller's array, as the checks below show.
    r[0].RzwZeit = kSwimTimeEmptySplit;
    r[1].RzwDiff = 77;
    // The table has three records. A row pointing to record 9 is neither appended nor counted as a
    // failure: the answer stays 1 and the record count 3.
    r[2].recordNo = 9; // not a record of the table: skipped
    arrUnlock(&rows);
    const int s = dbOpenTable(TBL_WZ, DB_OPEN_ONLY, 0, "I");
    ASSERT_GE(s, 0);
    EXPECT_EQ(qryWriteSplitRows(s, &rows), 1);
    EXPECT_EQ(rowsOf(&rows)[0].RzwZeit, 0);
    EXPECT_EQ(dbGetNumber(s, 1, RZW_TIME), 0);
    EXPECT_EQ(dbGetNumber(s, 2, RZW_DIFF), 77);
    EXPECT_EQ(dbRecordCount(s), 3);

    // The rows of chosen results.
    HeatLaneRow wanted[2] = {};
    // Result 9 has no rows and adds nothing, so the three found belong to result 4.
    wanted[0].resultId = 9;
    wanted[1].resultId = 4;
    HandleArray chosen = qrySplitRowsForResults(s, wanted, 2);
    EXPECT_EQ(chosen.count, 3);
    arrFree(&chosen);
    HandleArray empty;
    arrInit(&empty);
    // Nothing to write is answered with 0, and so is the table handle once it has been closed.
    EXPECT_EQ(qryWriteSplitRows(s, &empty), 0);
    tableClose(s);
    EXPECT_EQ(qryWriteSplitRows(s, &rows), 0);
    arrFree(&rows);
}

TEST_F(SplitQueries, TextHoldsEverySplitButTheLast)
{
    meet();
    write(TBL_WZ, "I", joined(splits(1, 3), splits(2, 1)));
    HandleArray rows = qryEventSplitTimes(1, 0);
    char expected[2][kSwimTimeTextSize];
    // The expected texts come from the same formatter, so this test pins which splits are listed
    // and not how a time looks.
    swimTimeToText(99, expected[0], 1000, 1);
    swimTimeToText(99, expected[1], 2000, 1);
    char text[100];
    // The return value is the number of splits, 3, while the text holds the first two, each
    // followed by a semicolon. A result with a single split therefore answers 1 with an empty
    // text.
    EXPECT_EQ(qrySplitTimesText(0, 1, &rows, 1, 0, text, sizeof text), 3);
    EXPECT_EQ(std::string(text), std::string(expected[0]) + ";" + expected[1] + ";");
    EXPECT_EQ(qrySplitTimesText(0, 1, &rows, 2, 0, text, sizeof text), 1);
    EXPECT_STREQ(text, "");
    char zero[kSwimTimeTextSize];
    swimTimeToText(99, zero, 0, 1);
    // With the fifth argument at 1 the times 1000 and 2000 no longer appear. splits() sets no
    // RZW_DIFF, and both texts show zero.
    EXPECT_EQ(qrySplitTimesText(0, 1, &rows, 1, 1, text, sizeof text), 3);
    EXPECT_EQ(std::string(text), std::string(zero) + ";" + zero + ";");
    char small[4];
    // Four bytes hold three characters and the terminator. The text is cut there, but the answer
    // is still the number of splits.
    EXPECT_EQ(qrySplitTimesText(0, 1, &rows, 1, 0, small, sizeof small), 3);
    EXPECT_EQ(std::string(small), std::string(expected[0]).substr(0, 3));
    arrFree(&rows);
}

TEST_F(SplitQueries, LegPersonsAndTheSplitCache)
{
    meet();
    auto relay = splits(3, 4);
    relay[1][4].second = 0; // second leg without a person
    write(TBL_WZ, "R", joined(relay, splits(4, 4)));
    HandleArray rows = qryEventSplitTimes(0, 0);
    int32_t person = -1;
    // Legs without a person are skipped when counting: result 3 has persons 10, 0, 30 and 40, so
    // the second one found is 30. A fourth does not exist, which gives false and sets person to 0.
    EXPECT_TRUE(qryNthLegPerson(&rows, 3, 2, &person));
    EXPECT_EQ(person, 30);
    EXPECT_FALSE(qryNthLegPerson(&rows, 3, 4, &person));
    EXPECT_EQ(person, 0);
    EXPECT_EQ(qryNthLegPersonId(&rows, 4, 4), 40);
    EXPECT_EQ(qryCountLegPersons(&rows, 3), 3);
    EXPECT_EQ(qryCountLegPersons(&rows, 9), 0);

    int32_t persons[5];
    int32_t times[5];
    int32_t personCount = 0;
    int32_t timeCount = 0;
    // Eight rows are there but the arrays hold five, so the copy stops at the limit. The fifth
    // time is the first split of result 4, and the missing person is kept as 0 in its place.
    EXPECT_EQ(qrySplitValues(&rows, persons, times, &personCount, &timeCount, 5), 5);
    EXPECT_EQ(timeCount, 5);
    EXPECT_EQ(times[4], 1000);
    EXPECT_EQ(persons[1], 0);
    arrFree(&rows);

    HandleArray swimmers = qrySplitSwimmers(1);
    // Three swimmers of result 3 and four of result 4; the leg without a person is left out.
    EXPECT_EQ(swimmers.count, 7);
    arrFree(&swimmers);

    qryInitSplitCache();
    EXPECT_EQ(qryLoadSplitCache(0), 1);
    // Loading the same event again answers 0 because nothing had to be read, and the cached legs
    // stay usable.
    EXPECT_EQ(qryLoadSplitCache(0), 0);
    EXPECT_EQ(qrySplitCacheLegs(), 4);
    EXPECT_EQ(qrySplitCacheSplits(), 0);
    // The cache is asked by leg position, so the empty second leg gives 0 here, where
    // qryNthLegPerson moved on to person 30.
    EXPECT_EQ(qryCachedLegPerson(3, 2), 0);
    EXPECT_EQ(qryCachedLegPerson(4, 3), 30);
    EXPECT_EQ(qryCachedLegPerson(4, 5), 0);
    // This 0 has another meaning: the previous event is dropped, and lookups that worked before
    // now give 0.
    EXPECT_EQ(qryLoadSplitCache(2), 0); // neither splits nor legs
    EXPECT_EQ(qrySplitCacheLegs(), 0);
    EXPECT_EQ(qryCachedLegPerson(4, 3), 0);
}

TEST_F(SplitQueries, DifferencesComeFromDoubledRows)
{
    meet();
    write(TBL_WZ, "I",
          {{{RZW_RESULT, 1},
            {RZW_NUMBER, 1},
            {RZW_TIME, 300},
            {RZW_DIFF, 9},
            {RZW_CLUB, 2},
            {RZW_TIME2, 100}},
           {{RZW_RESULT, 1},
            {RZW_NUMBER, 2},
            {RZW_TIME, 700},
            {RZW_DIFF, 9},
            {RZW_PERSON, 5},
            {RZW_TIME2, 500}},
           {{RZW_RESULT, 2}, {RZW_NUMBER, 1}, {RZW_TIME, 400}, {RZW_DIFF, 9}}});
    HandleArray rows = qryEventSplitTimes(1, 0);
    // Result 2 has no second time, so its row is not doubled and keeps the stored difference 9.
    HandleArray plain = qrySplitRowsOfResult(&rows, 2, 1);
    ASSERT_EQ(plain.count, 1);
    EXPECT_EQ(rowsOf(&plain)[0].RzwDiff, 9);
    arrFree(&plain);

    HandleArray doubled = qrySplitRowsOfResult(&rows, 1, 1);
    const std::vector<SplitRow> d = rowsOf(&doubled);
    ASSERT_EQ(d.size(), 4u);
    // Each record of result 1 becomes two rows, first RZW_TIME2 and then RZW_TIME: 100, 300 and
    // 500, 700. The stored 9 is replaced by the distance to the row before, such as 500 - 300 =
    // 200, and the first row gets 0.
    const int32_t times[] = {100, 300, 500, 700};
    const int32_t diffs[] = {0, 200, 200, 200};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(d[i].RzwZeit, times[i]) << i;
        EXPECT_EQ(d[i].RzwDiff, diffs[i]) << i;
    }
    // Club and person go to the first row of a doubled pair and are 0 in the second, so they
    // appear once per record.
    EXPECT_EQ(d[0].RzwVer, 2);
    EXPECT_EQ(d[1].RzwVer, 0);
    EXPECT_EQ(d[2].RzwPer, 5);
    EXPECT_EQ(d[3].RzwPer, 0);
    arrFree(&doubled);

    // With 0 as the last argument nothing is doubled, and the two records of result 1 come back as
    // two rows.
    HandleArray copied = qrySplitRowsOfResult(&rows, 1, 0);
    EXPECT_EQ(copied.count, 2);
    arrFree(&copied);
    arrFree(&rows);
}

} // namespace
