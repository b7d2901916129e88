// Entry, entry-list, result and medal queries over a small meet: exact event
// keys, missing entry times and unknown events sorting last, the persons of
// the club selection, the selection kinds of the result rows, the lane shift
// that moves whole occupants and refuses to drop one, and medal counts that
// ignore places outside the table.
#include "base/appstate.h"
#include "base/mem/movable.h"
#include "data/people/clubcache.h"
#include "data/events/eventlist.h"
#include "data/people/personcache.h"
#include "data/queries/qryentries.h"
#include "data/queries/qryresults.h"
#include "db/tablefields.h"
#include "tests/data/cache_fixture.h"
#include "tests/data/queries/club_selection.h"
#include "tests/support/meet_tables.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One entry row as a test states it. The check mark and the scoring group default to 0 and empty,
// so a test names them only where they matter. The record id is not given here, because entries()
// assigns it by position.
struct Entry {
    int32_t club, person;
    std::string key;
    int32_t time, check = 0;
    std::string group = "";
};

// Base for every test in this file. Its event list holds the keys in the order 1, 12, 2, so their
// event indexes are 0, 1 and 2. Key 12 stands between the two short keys, which lets a test tell
// list order from numeric order and an exact key match from a prefix match.
class Queries : public CacheTest {
  protected:
    void SetUp() override
    {
        CacheTest::SetUp();
        std::vector<FixtureRow> events;
        for (const char* key : {"1", "12", "2"})
            events.push_back(
                {{WK_ABS, 1}, {WK_NR, key}, {WK_LAENGE, 100}, {WK_VW_STR, 1}, {WK_VW_GES, 1}});
        writeTable(TBL_WKDEF, nullptr, events);
        // Released after the table is written, so that a list read before this point cannot answer
        // for the new events.
        evlRelease();
        // Eight lanes agree with the heats that ShiftLanes::heat() lays out, lanes 1 to 8.
        appState.lanes = 8;
    }
    // The selection and the three caches go before the base class tears down, so nothing built
    // from this test's tables reaches the next test.
    void TearDown() override
    {
        clearClubSelection();
        personRelease();
        clubRelease();
        evlRelease();
        CacheTest::TearDown();
    }

    static void entries(const std::vector<Entry>& list)
    {
        // Ids restart at 1 on each call and follow the order of the list. The third element of the
        // list is therefore id 3, which is how the expected numbers of qryFindEntry are read off.
        std::vector<FixtureRow> rows;
        int32_t id = 0;
        for (const Entry& e : list)
            rows.push_back({{MEL_ID, ++id},
                            {MEL_CLUB, e.club},
                            {MEL_PERSON, e.person},
                            {MEL_EVENT, e.key},
                            {MEL_TIME, e.time},
                            {MEL_CHECK, e.check},
                            {MEL_SCORING_GROUP, e.group}});
        writeTable(TBL_WKMELD, nullptr, rows);
    }

    // Takes over the array: the rows are copied out and the handle is freed, so a caller must not
    // use the same array afterwards. When the lock yields no pointer the result is an empty
    // vector, which is how the tests see an empty query result.
    template <class T> static std::vector<T> rows(HandleArray array)
    {
        std::vector<T> out;
        if (const T* r = arrLockAs<T>(&array))
            out.assign(r, r + array.count);
        arrFree(&array);
        return out;
    }
    // Counterpart of rows() for queries that return a bare handle and a count. It frees the handle
    // too. A null handle gives an empty vector whatever the count is; otherwise count must not
    // exceed the rows the block holds.
    template <class T> static std::vector<T> block(MemHandle handle, int32_t count)
    {
        std::vector<T> out;
        if (handle != nullptr) {
            const T* r = static_cast<const T*>(memLock(handle));
            out.assign(r, r + count);
            memUnlock(handle);
            memFree(handle);
        }
        return out;
    }
};

using Key = std::tuple<int32_t, int32_t, int32_t, int32_t>;

TEST_F(Queries, EntriesOfOneEventExcludeLongerKeys)
{
    // The five entries get ids 1 to 5. The key of the fourth has a leading blank and still counts
    // as event 1, while the key 12 of the second must not match on its first character.
    entries({{10, 100, "1", 500},
             {10, 101, "12", 400},
             {11, 102, "1", 0},
             {11, 103, " 1", 300, 0, "Jug"},
             {12, 104, "1", 200, 1}});
    std::vector<Key> got;
    for (const EventEntryRow& r : rows<EventEntryRow>(qryEntriesOfEvent("1"))) {
        // The tuple follows the sort order, check before time. That is why person 104 comes last
        // although its time of 200 is the smallest, and why the stored time 0 of person 102 is
        // expected as 2147483647.
        got.emplace_back(r.check, r.entryTime, r.personId, r.eventIndex);
        if (r.personId == 103) {
            EXPECT_STREQ(r.scoringGroup, "Jug");
        }
    }
    // MelCheck first, then the time; no time sorts after every time.
    EXPECT_EQ(got,
              (std::vector<Key>{
                  {0, 300, 103, 0}, {0, 500, 100, 0}, {0, 2147483647, 102, 0}, {1, 200, 104, 0}}));
    EXPECT_EQ(rows<EventEntryRow>(qryEntriesOfEvent("12")).size(), 1u);
    // A quote character inside the key gives an empty result; it does not match event 1.
    EXPECT_TRUE(rows<EventEntryRow>(qryEntriesOfEvent("1'")).empty());
    // One pass over every event gives the same lists.
    const auto byEvent = qryEntriesByEvent();
    // Event 2 has no entries and so gets no list. The key with the leading blank does not open a
    // list of its own either; its entry is filed under 1.
    ASSERT_EQ(byEvent.size(), 2u);
    for (const char* key : {"1", "12"}) {
        const auto one = rows<EventEntryRow>(qryEntriesOfEvent(key));
        const std::vector<EventEntryRow>& all = byEvent.at(key);
        ASSERT_EQ(all.size(), one.size()) << key;
        // The comparison covers whole rows byte for byte, including padding and whatever follows
        // the end of a text. Both queries must therefore fill their rows in the same way, not just
        // agree on the visible fields.
        for (size_t i = 0; i < one.size(); ++i)
            EXPECT_EQ(std::memcmp(&all[i], &one[i], sizeof one[i]), 0) << key << " " << i;
    }

    // One entry, and never the entry of event 12 for event 1.
    EXPECT_EQ(qryFindEntry(10, 101, "1"), 0);
    // The result is the entry's id: club 10, person 101 is the second element of the list.
    EXPECT_EQ(qryFindEntry(10, 101, "12"), 2);
    EXPECT_EQ(qryFindEntry(11, 103, "1"), 4);
    // This list replaces the five entries above. With two entries for the same club, person and
    // event there is no single answer, and the lookup returns 0 just as it does for no match.
    entries({{10, 100, "1", 500}, {10, 100, "1", 400}});
    EXPECT_EQ(qryFindEntry(10, 100, "1"), 0);
}

TEST_F(Queries, AllEntriesSortUnknownEventsAndMissingTimesLast)
{
    // Club 9 is written last but expected first. Key 9 is not in the event list and gets index -2,
    // yet its row goes to the end of club 10, so the sort cannot simply compare the indexes as
    // numbers.
    entries({{10, 100, "9", 100},
             {10, 100, "1", 0},
             {10, 100, "1", 600},
             {10, 100, "2", 50},
             {9, 200, "12", 70, 3}});
    std::vector<Key> got;
    for (const EntryRow& r : rows<EntryRow>(qryEntries()))
        got.emplace_back(r.clubId, r.eventIndex, r.entryTime, r.check);
    // Within club 10 the event index decides before the time: the missing time of event index 0
    // stays ahead of the 50 of event index 2.
    EXPECT_EQ(got, (std::vector<Key>{{9, 1, 70, 3},
                                     {10, 0, 600, 0},
                                     {10, 0, 2147483647, 0},
                                     {10, 2, 50, 0},
                                     {10, -2, 100, 0}}));
}

TEST_F(Queries, PersonsOfTheSelectedClubs)
{
    // The names run against the ids: Aachen is 2, Bonn 3 and Zell 1. In the same way Becker has a
    // higher id than Zimmer. An order by id would therefore fail the checks below.
    writeTable(TBL_WKVEREIN, nullptr,
               {{{VER_ID, 1}, {VER_NAME, "Zell"}},
                {{VER_ID, 2}, {VER_NAME, "Aachen"}},
                {{VER_ID, 3}, {VER_NAME, "Bonn"}}});
    writeTable(TBL_WKPERSON, nullptr,
               {{{PER_ID, 10}, {PER_CLUB, 1}, {PER_LAST_NAME, "Weber"}},
                {{PER_ID, 11}, {PER_CLUB, 2}, {PER_LAST_NAME, "Zimmer"}},
                {{PER_ID, 12}, {PER_CLUB, 3}, {PER_LAST_NAME, "Arndt"}},
                {{PER_ID, 13}, {PER_CLUB, 2}, {PER_LAST_NAME, "Becker"}}});
    // Person 11 has one plain entry, one checked entry and one for event 77, which is not in the
    // event list. The two counting modes below treat these differently.
    entries({{2, 11, "1", 100},
             {2, 11, "2", 100, 1},
             {2, 11, "77", 100},
             {2, 13, "12", 0},
             {1, 10, "1", 100},
             {3, 12, "1", 100}});
    EXPECT_TRUE(rows<PersonEntryRow>(qryEntryPersons()).empty()); // no selection
    // Selecting an empty set of clubs has the same result as making no selection.
    selectClubs({});
    EXPECT_TRUE(rows<PersonEntryRow>(qryEntryPersons()).empty());

    selectClubs({2});
    using Row = std::tuple<int32_t, int32_t, int32_t>;
    std::vector<Row> got;
    // Mode 3 returns a row for each of the four persons. Persons 10 and 12 belong to clubs that
    // are not selected and appear as zero rows.
    for (const PersonEntryRow& r : rows<PersonEntryRow>(qryEntriesOfPersons(3))) {
        // The bitwise or is 0 only if both positions are 0.
        EXPECT_EQ(r.clubPosition | r.personPosition, 0);
        got.emplace_back(r.clubId, r.personId, r.entries);
    }
    // Zero rows of the other clubs' persons first; entries of events in the
    // list, checked or not.
    EXPECT_EQ(got, (std::vector<Row>{{0, 0, 0}, {0, 0, 0}, {2, 13, 1}, {2, 11, 2}}));

    // Mode 2: one row per person with entries, counting the unchecked ones;
    // by club name, then person name.
    selectClubs({1, 2});
    got.clear();
    for (const PersonEntryRow& r : rows<PersonEntryRow>(qryEntriesOfPersons(2)))
        got.emplace_back(r.clubId, r.personId, r.entries);
    // Person 11 has 2 here as in mode 3, but from other entries: events 1 and 77, the unchecked
    // ones, instead of events 1 and 2, the ones in the event list.
    EXPECT_EQ(got, (std::vector<Row>{{2, 13, 1}, {2, 11, 2}, {1, 10, 1}}));
    // Mode 0 returns the entries themselves. Of the six, only that of club 3 drops out, so the
    // checked entry, the unknown event and the missing time all stay in: four of club 2 and one of
    // club 1.
    EXPECT_EQ(rows<EntryRow>(qryEntriesOfPersons(0)).size(), 5u);

    int32_t count = 0;
    MemHandle summary = nullptr;
    ASSERT_TRUE(qryEntrySummary(0, 0, &count, &summary));
    const auto certificates = block<CertificateRow>(summary, count);
    // One row per person in the order of mode 2, so person 10 of Zell is third. The sequence
    // counts from 1.
    ASSERT_EQ(certificates.size(), 3u);
    EXPECT_EQ(certificates[2].sequence, 3);
    EXPECT_EQ(certificates[2].personId, 10);
    EXPECT_EQ(certificates[1].place, 2);
    const auto waits = uiDoubleCalls("wait");
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0].kind, 1);
    EXPECT_EQ(waits[1].kind, 0);
}

TEST_F(Queries, EntryListRowsInfoAndEntries)
{
    // Record 1 carries info bit 0x80 and the largest time, record 2 has time 0, and record 3
    // leaves its info unset. The two queries below read these times in opposite ways.
    writeTable(TBL_WM, "1",
               {{{MLI_TIME, 2147483647},
                 {MLI_CLUB, 5},
                 {MLI_PERSON, 50},
                 {MLI_INFO, 0x80},
                 {MLI_PLACE, 3},
                 {MLI_HEAT, 1},
                 {MLI_SCORING_GROUP, "Mas"}},
                {{MLI_TIME, 0},
                 {MLI_CLUB, 6},
                 {MLI_PERSON, 60},
                 {MLI_INFO, 1},
                 {MLI_AGE_GROUP, 4},
                 {MLI_POINTS, 321}},
                {{MLI_TIME, 610000}, {MLI_CLUB, 5}, {MLI_PERSON, 51}}});
    MemHandle handle = nullptr;
    auto all = block<HeatLaneRow>(handle, qryEntryListRows("1", 0, 0, &handle));
    ASSERT_EQ(all.size(), 3u);
    // Here the stored 2147483647 comes back as 0, the reverse of the entry queries. The lane is
    // taken from the stored place, 3.
    EXPECT_EQ(all[0].entryTime, 0);
    EXPECT_EQ(all[0].lane, 3);
    EXPECT_STREQ(all[0].scoringGroup, "Mas");
    EXPECT_EQ(all[1].points, 321);
    EXPECT_EQ(all[2].recordNo, 3);
    // Source 2 marks rows from the entry list; rows of qryEventResults carry source 1.
    EXPECT_EQ(all[2].source, 2);
    EXPECT_EQ(all[2].resultId, 1);
    EXPECT_EQ(qryEntryListRows("1", 0, 7, &handle), 0);
    // The variable still held the handle of the first call, which block() has freed. The query
    // must therefore write null itself when it finds no rows.
    EXPECT_EQ(handle, nullptr);

    // Records with info bit 0x80 are left out; a missing time sorts last.
    auto list = rows<EntryListRow>(qryEntryListEntries("1"));
    ASSERT_EQ(list.size(), 2u);
    // This is record 2, recognisable by its age group 4. Its stored time 0 is read as 2147483647.
    EXPECT_EQ(list[0].entryTime, 2147483647);
    EXPECT_EQ(list[0].ageGroup, 4);

    // The record number alone is not enough. Record 2 belongs to person 60, so naming person 61 is
    // turned down, and record 4 in the next call does not exist.
    EXPECT_EQ(qryUpdateEntryListInfo("1", 1, 2, 6, 61, 9), 0);
    EXPECT_EQ(qryUpdateEntryListInfo("1", 1, 4, 6, 60, 9), 0);
    EXPECT_EQ(qryUpdateEntryListInfo("1", 0, 2, 6, 60, 9), 1);
    // Sets the info of record 1 to 0, which clears bit 0x80. The list therefore grows from two
    // rows to three.
    EXPECT_EQ(qryUpdateEntryListInfo("1", 1, 1, 5, 50, 0), 1);
    EXPECT_EQ(rows<EntryListRow>(qryEntryListEntries("1")).size(), 3u);
    // Only record 2 holds info 1. The value 9 passed with a 0 as second argument was answered with
    // 1 but did not reach the record.
    EXPECT_EQ(rows<EntryListRow>(qryEntryListEntries("1"))[1].info, 1);
}

// Result fields: 1 ResId, 2 club, 3 person, 4 entry time, 5 heat, 6 lane,
// 7 time, 9 type, 18 scoring group.
TEST_F(Queries, ResultKindsKeepOrDropLanes)
{
    // The odd lanes are the point of the fixture. Record 1 has lane 0 and record 4 has lane 9001:
    // the heat query drops both, while the type and club queries keep lane 9001 and kind 0 returns
    // all five.
    writeTable(TBL_WR, "1",
               {{{RES_ID, 1}, {RES_CLUB, 5}, {RES_HEAT, 1}, {RES_LANE, 0}},
                {{RES_ID, 2}, {RES_CLUB, 5}, {RES_HEAT, 1}, {RES_LANE, 1}, {RES_TYPE, 1}},
                {{RES_ID, 3}, {RES_CLUB, 6}, {RES_HEAT, 1}, {RES_LANE, 2}, {RES_TYPE, 2}},
                {{RES_ID, 4}, {RES_CLUB, 6}, {RES_HEAT, 1}, {RES_LANE, 9001}, {RES_TYPE, 4}},
                {{RES_ID, 5}, {RES_CLUB, 5}, {RES_HEAT, 9990}, {RES_LANE, 3}, {RES_TYPE, 3}}});
    struct Case {
        int kind;
        int32_t key;
        std::vector<int32_t> ids;
    };
    for (const Case& c : std::vector<Case>{{QRY_HEAT, 1, {2, 3}},
                                           {QRY_HEAT, 9990, {5}},
                                           {QRY_TYPE_1_4, 0, {2, 4}},
                                           {QRY_TYPE_2_4, 0, {3, 4}},
                                           {QRY_CLUB, 6, {3, 4}},
                                           {0, 0, {1, 2, 3, 4, 5}}}) {
        // For QRY_HEAT the caller supplies the block. For the other kinds the handle starts as
        // null and the query fills it in. In both cases block() frees it afterwards.
        MemHandle handle = c.kind == QRY_HEAT ? memAlloc(8 * sizeof(HeatLaneRow)) : nullptr;
        const int32_t n = qryEventResults(-1, "1", c.kind, c.key, &handle, 8);
        std::vector<int32_t> ids;
        for (const HeatLaneRow& r : block<HeatLaneRow>(handle, n)) {
            ids.push_back(r.resultId);
            EXPECT_EQ(r.source, 1);
        }
        EXPECT_EQ(ids, c.ids) << "kind " << c.kind << " key " << c.key;
    }
    // Kind 1 fills no more than the caller's capacity; an open slot stays open.
    const int slot = dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, "1");
    MemHandle one = memAlloc(sizeof(HeatLaneRow));
    // Heat 1 has two matching rows and the last argument allows 8, but the block has room for one.
    // The size of the block sets the limit, so the count is 1.
    EXPECT_EQ(qryEventResults(slot, "1", QRY_HEAT, 1, &one, 8), 1);
    // A query given an open slot leaves it open, so closing it remains the caller's job. With -1,
    // as in the cases above, no slot is passed in.
    EXPECT_EQ(dbSlotTableCode(slot), TBL_WR);
    EXPECT_EQ(block<HeatLaneRow>(one, 1)[0].resultId, 2);
    tableClose(slot);
    MemHandle none = nullptr;
    EXPECT_EQ(qryEventResults(-1, "1", QRY_CLUB, 99, &none, 0), 0);
    EXPECT_EQ(none, nullptr);
}

// heat() lays out a heat and table() reads the records back in table order, so a test can compare
// the complete table before and after a shift.
class ShiftLanes : public Queries {
  protected:
    // Heat 1 lanes 1..8 (occupied as given), heat 2 lane 1 occupied.
    static void heat(const std::vector<int32_t>& occupiedLanes)
    {
        std::vector<FixtureRow> rows;
        for (int32_t lane = 1; lane <= 8; ++lane) {
            const bool taken =
                std::find(occupiedLanes.begin(), occupiedLanes.end(), lane) != occupiedLanes.end();
            // An open lane still gets a record with id, heat and lane. A shift needs such records
            // as targets.
            FixtureRow r{{RES_ID, lane}, {RES_HEAT, 1}, {RES_LANE, lane}};
            if (taken)
                r.insert(r.end(), {{RES_CLUB, 100 + lane},
                                   {3, 200 + lane},
                                   {4, 600000 + lane},
                                   {7, 700000 + lane},
                                   {18, "G" + std::to_string(lane)}});
            rows.push_back(r);
        }
        // The ninth record lies in another heat but has the same lane number. It must come through
        // each shift of heat 1 unchanged.
        rows.push_back(
            {{RES_ID, 9}, {RES_CLUB, 55}, {RES_PERSON, 66}, {RES_HEAT, 2}, {RES_LANE, 1}});
        writeTable(TBL_WR, "1", rows);
    }
    // Per record: ResId, person, time, scoring group, lane.
    static std::vector<std::string> table()
    {
        std::vector<std::string> out;
        const int s = dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, "1");
        char group[16];
        for (int32_t n = 1; n <= dbRecordCount(s); ++n) {
            dbReadText(s, n, RES_SCORING_GROUP, group, sizeof group);
            out.push_back(std::to_string(dbGetNumber(s, n, RES_ID)) + "/" +
                          std::to_string(dbGetNumber(s, n, RES_PERSON)) + "/" +
                          std::to_string(dbGetNumber(s, n, RES_TIME)) + "/" + group + "/" +
                          std::to_string(dbGetNumber(s, n, RES_LANE)));
        }
        tableClose(s);
        return out;
    }
};

TEST_F(ShiftLanes, MovesWholeOccupantsAndKeepsEveryRecord)
{
    heat({1, 2, 3, 4, 5, 6});
    // The result is the number of records in the table, 9, including the one of heat 2. Lanes 1 to
    // 6 move to 3 to 8, and the open records with ids 7 and 8 take over the vacated lanes 1 and 2,
    // so no id is lost.
    ASSERT_EQ(qryShiftLanes("1", 1, 2), 9);
    EXPECT_EQ(table(), (std::vector<std::string>{"7/0/0//1", "8/0/0//2", "1/201/700001/G1/3",
                                                 "2/202/700002/G2/4", "3/203/700003/G3/5",
                                                 "4/204/700004/G4/6", "5/205/700005/G5/7",
                                                 "6/206/700006/G6/8", "9/66/0//1"}));
    // Shifting back by the same amount restores the first layout, including the places of the open
    // records.
    ASSERT_EQ(qryShiftLanes("1", 1, -2), 9);
    EXPECT_EQ(table()[0], "1/201/700001/G1/1");
    EXPECT_EQ(table()[7], "8/0/0//8");
}

TEST_F(ShiftLanes, RefusesToPushAnOccupantOutOfThePool)
{
    // Only the outer occupants decide. A shift of 1 would put lane 8 on 9, and a shift of -2 would
    // put lane 2 on 0. Both are refused as a whole, without moving the occupant that would fit.
    heat({2, 8});
    const auto before = table();
    EXPECT_EQ(qryShiftLanes("1", 1, 1), 0);
    EXPECT_EQ(qryShiftLanes("1", 1, -2), 0);
    EXPECT_EQ(qryShiftLanes("1", 1, 0), 0);
    EXPECT_EQ(qryShiftLanes("", 1, 1), 0);
    EXPECT_EQ(qryShiftLanes("1", 0, 1), 0);
    EXPECT_EQ(table(), before);
    // A shift of -1 fits both, 2 to 1 and 8 to 7. The open record of lane 1 wraps round to lane 8.
    EXPECT_EQ(qryShiftLanes("1", 1, -1), 9);
    EXPECT_EQ(table()[0], "2/202/700002/G2/1");
    EXPECT_EQ(table()[6], "8/208/700008/G8/7");
    EXPECT_EQ(table()[7], "1/0/0//8");
}

TEST_F(ShiftLanes, RefusesAnOccupantWithoutATargetRecord)
{
    writeTable(TBL_WR, "1",
               {{{RES_ID, 1}, {RES_CLUB, 5}, {RES_HEAT, 1}, {RES_LANE, 1}},
                {{RES_ID, 2}, {RES_HEAT, 1}, {RES_LANE, 3}}});
    // Lane 2 lies within the pool but has no record to receive the occupant, so the shift by 1 is
    // refused. The shift by 2 finds the open record of lane 3 and returns the table's two records.
    EXPECT_EQ(qryShiftLanes("1", 1, 1), 0);
    EXPECT_EQ(qryShiftLanes("1", 1, 2), 2);
}

TEST_F(Queries, StartCounts)
{
    writeTable(TBL_WKSTART, nullptr,
               {{{START_KEY, "1"}, {START_INDEX, 1}, {START_PERSON, 30}},
                {{START_KEY, "2"}, {START_INDEX, 2}, {START_PERSON, 10}},
                {{START_KEY, "2"}, {START_INDEX, 2}, {START_PERSON, 30}},
                {{START_KEY, "3"}, {START_INDEX, 5}, {START_PERSON, 30}},
                {{START_KEY, "3"}, {START_INDEX, 5}, {START_PERSON, 20}}});
    // A first argument of 0 gives no rows, while -1 sets no limit.
    EXPECT_TRUE(rows<StartCountRow>(qryStartCounts(0, 1)).empty());
    HandleArray all = qryStartCounts(-1, 1);
    // Three distinct persons from five records. The array is kept for several lookups, which is
    // why it is freed by hand and not passed to rows().
    EXPECT_EQ(all.count, 3);
    EXPECT_EQ(qryStartCountOf(&all, 30), 3);
    EXPECT_EQ(qryStartCountOf(&all, 10), 1);
    EXPECT_EQ(qryStartCountOf(&all, 11), 0);
    arrFree(&all);
    HandleArray early = qryStartCounts(3, 1);
    // The limit 3 leaves out both records of event 3, whose index is 5. Person 30 drops from 3
    // starts to 2 and person 20 to none.
    EXPECT_EQ(qryStartCountOf(&early, 30), 2);
    EXPECT_EQ(qryStartCountOf(&early, 20), 0);
    arrFree(&early);
    const auto plain = rows<StartCountRow>(qryStartCounts(3, 0));
    // With 0 as second argument there is one row per record, in record order and with starts left
    // at 0; the limit has no effect.
    ASSERT_EQ(plain.size(), 5u);
    EXPECT_EQ(plain[4].personId, 20);
    EXPECT_EQ(plain[4].starts, 0);
    HandleArray empty{};
    EXPECT_EQ(qryStartCountOf(&empty, 30), 0);
}

// Medal fields: 1 type, 2 MedGes, 3 club, 4 person, 5 place, 6 count.
TEST_F(Queries, MedalCountsIgnorePlacesOutsideTheTable)
{
    writeTable(TBL_WKALLMED, nullptr,
               {{{MED_TYPE, 1}, {MED_GENDER, 1}, {MED_PLACE, 3}, {MED_COUNT, 2}},
                {{MED_TYPE, 1}, {MED_GENDER, 1}, {MED_CLUB, 5}, {MED_PLACE, 1}, {MED_COUNT, 2}},
                {{MED_TYPE, 1}, {MED_GENDER, 1}, {MED_CLUB, 6}, {MED_PLACE, 9}, {MED_COUNT, 9}},
                {{MED_TYPE, 1}, {MED_GENDER, 1}, {MED_CLUB, 5}, {MED_PLACE, 3}, {MED_COUNT, 1}},
                {{MED_TYPE, 1}, {MED_GENDER, 1}, {MED_CLUB, 6}, {MED_PLACE, 2}, {MED_COUNT, 4}},
                {{MED_TYPE, 1}, {MED_GENDER, 1}, {MED_CLUB, 6}, {MED_PLACE, -1}, {MED_COUNT, 4}},
                {{MED_TYPE, 1},
                 {MED_GENDER, 0},
                 {MED_CLUB, 6},
                 {MED_PERSON, 7},
                 {MED_PLACE, 1},
                 {MED_COUNT, 1}},
                {{MED_TYPE, 2}, {MED_GENDER, 1}, {MED_CLUB, 8}, {MED_PLACE, 1}, {MED_COUNT, 1}}});
    // Type 2 has a club record but none without club and person, and that is what the query needs
    // as its header. The person query below fails in the same way although person 7 has a record.
    EXPECT_EQ(qryMedalCounts(2, 1), nullptr); // no header of kind 2
    EXPECT_EQ(qryMedalCounts(1, 0), nullptr); // no person header
    qryFreeMedalCounts(nullptr);
    MedalCountRow* counts = qryMedalCounts(1, 1);
    ASSERT_NE(counts, nullptr);
    // The first element describes the array and is not a club, although its clubId is set. Club
    // rows start at index 1.
    ASSERT_EQ(counts[0].clubId, 3);
    EXPECT_EQ(counts[1].clubId, 5);
    EXPECT_EQ(counts[1].medGes, 1);
    // Elements 1 to 3 hold the medals by place: two for place 1 and one for place 3. Element 0 is
    // not their sum, as club 6 shows below with 3 against 4 medals.
    EXPECT_EQ(std::vector<int16_t>(counts[1].counts, counts[1].counts + 4),
              (std::vector<int16_t>{3, 2, 0, 1}));
    EXPECT_EQ(counts[2].clubId, 6);
    // The records with places 9 and -1 have no slot and add nothing. The place 1 medal of person 7
    // does not enter the club row either.
    EXPECT_EQ(std::vector<int16_t>(counts[2].counts, counts[2].counts + 4),
              (std::vector<int16_t>{3, 0, 4, 0}));
    qryFreeMedalCounts(counts);
}

} // namespace
