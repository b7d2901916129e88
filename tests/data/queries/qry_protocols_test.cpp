// Protocol rows of one event by selection, the start-card cross list with
// its card order for cut stacks, and times of day as hhmm.
#include "base/mem/movable.h"
#include "base/text/text.h"
#include "data/queries/qryprotocols.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"
#include "tests/support/meet_tables.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// The fixture adds one thing to EventMeet: write() lays numeric rows into the table of a code and
// key. The tests seed tables that way, run a query and compare its rows or counts with numbers
// worked out by hand. A NumberRow holds field and number pairs, so text fields such as PRO_GENDER
// or PRO_EVENT are written afterwards through an opened table. Event numbers as taken by evlSelect
// and setField start at 1, while the eventIndex in result rows starts at 0.
class ProtocolQueries : public EventMeet {
  protected:
    static void write(int code, const char* key, const std::vector<NumberRow>& rows)
    {
        writeNumberRows(code, key, rows);
    }
};

TEST_F(ProtocolQueries, EventProtocolKeepsTheSelection)
{
    events({{.key = "A"}});
    std::vector<NumberRow> rows;
    // Clubs alternate by place % 2 + 1: places 1, 3 and 5 belong to club 2, places 2 and 4 to club
    // 1. All five rows share age group 7.
    for (int32_t place = 1; place <= 5; ++place)
        rows.push_back({{PRO_CLUB, place % 2 + 1}, {PRO_AGE_GROUP, 7}, {PRO_PLACE, place}});
    write(TBL_WP, "A", rows);
    const int s = dbOpenTable(TBL_WP, DB_OPEN_ONLY, 0, "A");
    // Record 2 alone gets a gender, so finding 'M' in r[1] below shows that array rows follow
    // record order.
    dbWriteText(s, 2, PRO_GENDER, "M");
    tableClose(s);
    // Each pair is a selection kind and its value. Kind 1 selects by club, so club 1 leaves two
    // rows. Kind 2 selects by age group, so 7 keeps all five and 8 none. Kind 0 takes the whole
    // event.
    const std::pair<int, int32_t> cases[] = {{0, 0}, {4, 0}, {1, 1}, {2, 7}, {2, 8}};
    const int32_t expected[] = {5, 3, 2, 5, 0};
    for (size_t i = 0; i < std::size(cases); ++i) {
        HandleArray array = qryEventProtocol("A", cases[i].first, cases[i].second);
        EXPECT_EQ(array.count, expected[i]) << i;
        if (i == 0) {
            const auto* r = arrLockAs<EventProtocolRow>(&array);
            EXPECT_EQ(r[1].gender, 'M');
            EXPECT_EQ(r[4].ProPlace, 5);
            arrUnlock(&array);
        }
        arrFree(&array);
    }
    // An event that is not in the meet gives a null handle, so there is nothing to free here.
    HandleArray missing = qryEventProtocol("B", 0, 0);
    EXPECT_EQ(missing.handle, nullptr);
}

TEST_F(ProtocolQueries, StartCardsAreNumberedForCutStacks)
{
    events({{.key = "A"}, {.key = "B"}});
    std::vector<NumberRow> rows;
    // Lane 4 gets one card in each of heats 1 to 10, with the result id equal to the heat. The
    // order of ids can therefore be read directly as an order of heats.
    for (int32_t id = 1; id <= 10; ++id)
        rows.push_back({{RES_ID, id}, {RES_PERSON, 100 + id}, {RES_HEAT, id}, {RES_LANE, 4}});
    rows.push_back({{RES_ID, 20}, {RES_PERSON, 120}, {RES_HEAT, 1}, {RES_LANE, 2}});
    rows.push_back({{RES_ID, 21}, {RES_PERSON, 121}, {RES_HEAT, 9990}, {RES_LANE, 2}}); // skipped
    rows.push_back({{RES_ID, 22}, {RES_HEAT, 1}, {RES_LANE, 0}}); // heat header
    rows.push_back({{RES_ID, 23}, {RES_HEAT, 2}, {RES_LANE, 3}}); // empty lane
    write(TBL_WR, "A", rows);
    // Event B has a card of its own, which must stay out of the list because event A is the one
    // selected.
    write(TBL_WR, "B", {{{RES_ID, 30}, {RES_PERSON, 1}, {RES_HEAT, 1}, {RES_LANE, 1}}});
    evlSelect(1);

    int32_t count = 0;
    MemHandle block = nullptr;
    // The arguments after the mode are 3 stacks, lane 0 for all lanes, and 1 to leave out records
    // without a person. That leaves ten cards of lane 4 and one of lane 2, eleven in all.
    ASSERT_EQ(qryResultsCrossList(1, 3, 0, 1, &count, &block), 1);
    ASSERT_EQ(count, 11);
    const auto* cards = static_cast<const StartCardRow*>(memLock(block));
    // Lanes come in ascending order and cardOrder starts again at 1 in each, so the single lane 2
    // card precedes the lane 4 cards and both lanes have a card numbered 1.
    EXPECT_EQ(cards[0].resultId, 20);
    EXPECT_EQ(cards[0].cardOrder, 1);
    // Ten cards in three stacks split into 4, 3 and 3: heats 1-4, 5-7 and 8-10. Printing takes one
    // card from each stack in turn, giving 1 5 8, 2 6 9, 3 7 10 and then 4. Once the sheets are
    // cut and the stacks laid on one another, the heats run from 1 to 10.
    const int32_t ids[] = {1, 5, 8, 2, 6, 9, 3, 7, 10, 4};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(cards[i + 1].resultId, ids[i]) << i;
        EXPECT_EQ(cards[i + 1].cardOrder, i + 1) << i;
        EXPECT_EQ(cards[i + 1].heat, ids[i]);
        EXPECT_EQ(cards[i + 1].eventIndex, 0);
    }
    memUnlock(block);
    memFree(block);

    // One lane without stacks keeps row order; every record with a lane counts without the
    // persons-only flag; another mode and a lane without cards give nothing.
    ASSERT_EQ(qryResultsCrossList(1, 0, 4, 1, &count, &block), 1);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(static_cast<const StartCardRow*>(memLock(block))[1].resultId, 2);
    memUnlock(block);
    memFree(block);
    // The twelve are the ten lane 4 cards, id 20 and the empty lane of id 23. Id 21 still drops
    // out for its heat 9990 and id 22 for its lane 0.
    ASSERT_EQ(qryResultsCrossList(1, 0, 0, 0, &count, &block), 1);
    EXPECT_EQ(count, 12);
    memFree(block);
    // An answer of 0 leaves the block null, so the caller has nothing to free. In the next call
    // the count is also reset to 0 from its earlier 12.
    EXPECT_EQ(qryResultsCrossList(2, 0, 0, 0, &count, &block), 0);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(qryResultsCrossList(1, 0, 7, 0, &count, &block), 0);
    EXPECT_EQ(count, 0);
}

TEST(QryTimeToHhmm, HoursAndMinutes)
{
    // An hour is 36000000 units and a minute 600000, so a second is 10000. The result is hours *
    // 100 + minutes: 14 h 5 min gives 1405.
    EXPECT_EQ(qryTimeToHhmm(36000000 * 14 + 600000 * 5), 1405);
    // Seconds are cut off, not rounded: 59 min 59 s stays 59 and does not become 100. Without an
    // hour the number has no leading digits.
    EXPECT_EQ(qryTimeToHhmm(600000 * 59 + 10000 * 59), 59);
    EXPECT_EQ(qryTimeToHhmm(0), 0);
}

} // namespace

namespace {

// Rows from the events' own tables are gathered into the table of the same code without a key.
// Event B has no protocol table here, and that does not make the build fail.
TEST_F(ProtocolQueries, AllEventTablesGatherTheChosenEvents)
{
    events({{.key = "A"}, {.key = "B"}, {.key = "C"}});
    write(TBL_WP, "A", {{{PRO_CLUB, 1}}, {{PRO_CLUB, 2}}});
    write(TBL_WP, "C", {{{PRO_CLUB, 3}}});
    const auto records = [] { return tableRecords(TBL_WP, nullptr); };
    // Two rows of A and one of C make three. The later builds report 1 and then 0 records, so a
    // build replaces the gathered rows of the one before instead of adding to them.
    ASSERT_EQ(qryBuildAllEventTable(TBL_WP, QRY_ALL_EVENTS), 1);
    EXPECT_EQ(records(), 3);
    evlSelect(3);
    ASSERT_EQ(qryBuildAllEventTable(TBL_WP, QRY_SELECTED_EVENTS), 1);
    EXPECT_EQ(records(), 1);
    // A choice that yields no rows still succeeds and leaves an empty table. The build answers 0
    // for TBL_WM, for which no event has a table.
    ASSERT_EQ(qryBuildAllEventTable(TBL_WP, QRY_ENGINE_EVENTS), 1);
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(qryBuildAllEventTable(TBL_WM, QRY_ALL_EVENTS), 0);
}

} // namespace

namespace {

TEST_F(ProtocolQueries, SwimOffEventIsMadeOnce)
{
    events({{.key = "12"}, {.key = "LONGKY"}});
    // The ID and maximum place start out nonzero so that their clearing shows. WER_NO_PLACE starts
    // at 0 because the copy has to turn it to 1.
    write(TBL_WW, "12",
          {{{WER_ID, 7}, {WER_AK, 3}, {WER_MAX_PLACE, 8}, {WER_1000, 500}},
           {{WER_ID, 8}, {WER_AK, 4}, {WER_NO_PLACE, 0}}});
    ASSERT_EQ(qryCreateSwimOffEvent("12"), 1);
    // The new key is "N" before the old one, and the event is appended after the two existing
    // ones, hence number 3.
    EXPECT_EQ(evlNumberOfKey("N12"), 3);
    const int s = dbOpenTable(TBL_WW, DB_OPEN_ONLY, 0, "N12");
    ASSERT_GE(s, 0);
    ASSERT_EQ(dbRecordCount(s), 2);
    // A scoring row is copied with changes: WER_ID and WER_MAX_PLACE become 0 and WER_NO_PLACE
    // becomes 1, while the age group and WER_1000 keep their values.
    EXPECT_EQ(dbGetNumber(s, 1, WER_ID), 0);
    EXPECT_EQ(dbGetNumber(s, 1, WER_AK), 3);
    EXPECT_EQ(dbGetNumber(s, 1, WER_MAX_PLACE), 0);
    EXPECT_EQ(dbGetNumber(s, 1, WER_1000), 500);
    EXPECT_EQ(dbGetNumber(s, 2, WER_NO_PLACE), 1);
    tableClose(s);

    // A second call adds nothing; an unknown event and a key too long for the swim-off key are
    // refused, the second with a message.
    EXPECT_EQ(qryCreateSwimOffEvent("12"), 1);
    EXPECT_EQ(qryCreateSwimOffEvent("99"), 0);
    EXPECT_EQ(qryCreateSwimOffEvent("LONGKY"), 0);
    const int wkdef = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    // Two events from the setup plus N12 make three, so neither the repeated call nor the two
    // refused ones added a row.
    EXPECT_EQ(dbRecordCount(wkdef), 3);
    tableClose(wkdef);
    ASSERT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat")[0].textId, 20161);
}

// The swim-off event was answered as made whatever its writes did: without
// its scoring table, or with an event row that never reached wkdef, it was
// still seeded. Whichever open, write, flush or close fails, it is answered
// as made only when the event and all its scoring rows stand.
TEST_F(ProtocolQueries, SwimOffEventIsAnsweredAsMadeOnlyWhenAllWasWritten)
{
    expectBoxes = true;
    int made = 0;
    for (const bool persistent : {false, true}) {
        bool hit = true;
        // Round n places the fault at step n, and the sweep ends with the first round in which
        // withFault reports no hit, meaning the call finished before reaching that step. The limit
        // of 2000 keeps a sweep from running on without end. The whole sweep is done once with a
        // single fault and once with a lasting one.
        for (int n = 1; hit && n < 2000; ++n) {
            SCOPED_TRACE(std::to_string(n) + (persistent ? " persistent" : " once"));
            // What the previous round left must go first. An N12 that already stands would be
            // answered as made without being written, and the fault would then test nothing.
            dbDeleteTableFiles(TBL_WKDEF, nullptr);
            dbDeleteTableFiles(TBL_WW, "N12");
            events({{.key = "12"}});
            write(TBL_WW, "12", {{{WER_ID, 7}, {WER_AK, 3}}, {{WER_ID, 8}, {WER_AK, 4}}});
            int answer = 0;
            hit = withFault(n, persistent, [&] { answer = qryCreateSwimOffEvent("12"); });
            // The event list is released before the checks so that they do not rest on what the
            // faulted call held in memory.
            evlRelease();
            // An answer of 0 is accepted after a fault, whatever part was written. An answer of 1
            // is a promise: N12 stands as the second event with both scoring rows.
            if (answer == 1) {
                ++made;
                EXPECT_EQ(evlNumberOfKey("N12"), 2);
                EXPECT_EQ(tableRecords(TBL_WW, "N12"), 2);
            }
            if (!hit) {
                EXPECT_EQ(answer, 1);
            }
            uiDoubleReset();
        }
    }
    // The checks above run only after an answer of 1, so at least one such answer is needed for
    // the test to mean anything.
    EXPECT_GT(made, 0);
}

} // namespace

namespace {

TEST_F(ProtocolQueries, ClubEntryFeesSumThroughPersonsAndEvents)
{
    events({{.key = "A"}, {.key = "B"}});
    setField(1, WK_MGELD, "5.00");
    setField(2, WK_MGELD, "7.50");
    write(TBL_WKVEREIN, nullptr, {{{VER_ID, 1}}, {{VER_ID, 2}}, {{VER_ID, 3}}});
    // Persons 11 and 12 of club 1, 21 of club 2; club 3 has none.
    write(TBL_WKPERSON, nullptr,
          {{{PER_ID, 11}, {PER_CLUB, 1}},
           {{PER_ID, 12}, {PER_CLUB, 1}},
           {{PER_ID, 21}, {PER_CLUB, 2}}});
    // Entries mix numbers with the event key as text, so the table is created here and filled
    // field by field instead of through write().
    const int s = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(s, 0);
    const struct {
        int32_t person;
        const char* event;
        int32_t check;
    } entries[] = {{11, "A", 0}, {12, "B", 0}, {12, "A", 1},
                   {21, "A", 2}, {21, "B", 1}, {0, "A", 0}};
    int32_t n = 0;
    for (const auto& e : entries) {
        ++n;
        dbWriteNumber(s, n, MEL_PERSON, e.person);
        dbWriteText(s, n, MEL_EVENT, e.event);
        dbWriteNumber(s, n, MEL_CHECK, e.check);
    }
    tableClose(s);

    EXPECT_EQ(qrySumClubEntryFees(), 1);
    const int clubs = dbOpenTable(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
    // A club without a countable entry gets "0.00" written, not an empty field. That holds for
    // club 2, whose entries all drop out, and for club 3, which has no persons.
    const char* expected[] = {"12.50", "0.00", "0.00"};
    for (int32_t club = 1; club <= 3; ++club) {
        char text[16];
        dbReadText(clubs, club, VER_FEE, text, sizeof text);
        strTrim(text);
        EXPECT_STREQ(text, expected[club - 1]) << club;
    }
    tableClose(clubs);
}

} // namespace

namespace {

TEST_F(ProtocolQueries, ProtocolRowsOfAllEventsInEventOrder)
{
    // B is the shorter event, so it sorts first for the same gender and age group.
    events({{.key = "A", .length = 200}, {.key = "B", .length = 100}});
    write(TBL_WP, "A",
          {{{PRO_CLUB, 1}, {PRO_PERSON, 1}, {PRO_PLACE, 2}},
           {{PRO_CLUB, 2}, {PRO_PERSON, 2}, {PRO_PLACE, 1}}});
    write(TBL_WP, "B", {{{PRO_CLUB, 1}, {PRO_PERSON, 3}, {PRO_PLACE, 1}}});
    for (const char* key : {"A", "B"}) {
        const int s = dbOpenTable(TBL_WP, DB_OPEN_ONLY, 0, key);
        for (int32_t n = 1; n <= dbRecordCount(s); ++n)
            dbWriteText(s, n, PRO_EVENT, key);
        tableClose(s);
    }
    // A null key takes the rows of all events, and the 1 asks for sorting. Event B comes first
    // with person 3, then event A by place: person 2 with place 1 before person 1 with place 2.
    HandleArray sorted = qryProtocolRows(nullptr, 1);
    ASSERT_EQ(sorted.count, 3);
    const auto* r = arrLockAs<ProtocolListRow>(&sorted);
    const int32_t persons[] = {3, 2, 1};
    const int32_t indexes[] = {1, 0, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r[i].ProIdxPer, persons[i]) << i;
        EXPECT_EQ(r[i].eventIndex, indexes[i]) << i;
    }
    EXPECT_EQ(r[0].length, 100);
    arrUnlock(&sorted);
    arrFree(&sorted);
    // The gathered table is a passing aid of the query and must be gone once the rows are in
    // memory.
    EXPECT_EQ(dbTableExists(TBL_WP, nullptr), 0);

    // For a single event without sorting the rows stay in record order, so person 2 is second
    // despite place 1. The length stays 0 although event A has 200.
    HandleArray one = qryProtocolRows("A", 0);
    ASSERT_EQ(one.count, 2);
    EXPECT_EQ(arrLockAs<ProtocolListRow>(&one)[1].ProIdxPer, 2);
    EXPECT_EQ(arrLockAs<ProtocolListRow>(&one)[1].length, 0);
    arrFree(&one);
}

} // namespace

namespace {

TEST_F(ProtocolQueries, CertificateRowsByPlaceBounds)
{
    events({{.key = "A"}, {.key = "B"}});
    std::vector<NumberRow> rows;
    for (int32_t place = 1; place <= 5; ++place)
        rows.push_back({{PRO_CLUB, 1},
                        {PRO_PLACE, place},
                        {PRO_CERTIFICATE, place == 4 ? 0 : 1},
                        {PRO_ENM, place}});
    write(TBL_WP, "A", rows);
    // Event B holds the same rows, so the counts would double if the selection of event A were
    // ignored.
    write(TBL_WP, "B", rows);
    evlSelect(1);
    const struct {
        int kind;
        int32_t lowest, highest, rows;
    } cases[] = {{1, 1, 3, 3}, {1, 0, 0, 4}, {1, 3, 0, 2}, {2, 0, 0, 5}, {3, 0, 0, 0}};
    for (const auto& c : cases) {
        int32_t count = -1;
        MemHandle block = nullptr;
        EXPECT_EQ(qryProtocolCrossList(c.kind, 0, c.lowest, c.highest, &count, &block), 1);
        EXPECT_EQ(count, c.rows) << c.kind << " " << c.lowest << " " << c.highest;
        // An answer of 1 does not promise a block, so the block is checked before it is locked.
        // Where there is one, sequence runs from 0 to count - 1.
        if (block != nullptr) {
            const auto* r = static_cast<const CertificateRow*>(memLock(block));
            EXPECT_EQ(r[count - 1].sequence, count - 1);
            EXPECT_EQ(r[0].eventIndex, 0);
            memUnlock(block);
            memFree(block);
        }
    }
}

} // namespace
