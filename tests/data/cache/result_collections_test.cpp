// The result collections: combined-ranking definitions and results, protocol rows through field
// conditions with their status texts, heat numbers of the athlete results across events, record
// types and records, and the engine's reader of combined-ranking tables.
#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "data/people/athletecache.h"
#include "data/events/eventcache.h"
#include "data/events/eventlist.h"
#include "data/cache/kombicache.h"
#include "data/cache/recorddef.h"
#include "data/cache/resultlist.h"
#include "db/tablefields.h"
#include "engine/kombiread.h"
#include "tests/data/cache_fixture.h"

#include <string>
#include <vector>

namespace {

// Fills small tables, loads a collection from them and compares its rows, their order and their
// links to event, club and athlete. The result lists are plain objects: conditions go in first,
// Load reads the tables and returns the number of rows, and RowAt hands them out. The ranking
// definitions, the event list and appState are shared by the whole program instead, so TearDown
// puts them back. meet() has to run before a load that is to find events and athletes by key.
class Results : public CacheTest {
  protected:
    void TearDown() override
    {
        cacheKombiDefinitions(false);
        evlRelease();
        // The records test sets the course length to 25; left standing, it would reach into the
        // tests that follow.
        appState.openWater = 0;
        appState.courseLength = 0;
        CacheTest::TearDown();
    }

    // Events "A" (100 m) and "B" (4 x 100 m relay with 7 splits), athletes 7 (club 1) and 8
    // (club 2).
    static void meet()
    {
        writeTable(TBL_WKDEF, nullptr,
                   {{{WK_ABS, 1}, {WK_VW_STR, 1}, {WK_VW_GES, 1}, {WK_NR, "A"}, {WK_LAENGE, 100}},
                    {{WK_ABS, 1},
                     {WK_VW_STR, 1},
                     {WK_VW_GES, 1},
                     {WK_NR, "B"},
                     {WK_ANZAHL, 4},
                     {WK_LAENGE, 100},
                     {WK_NUM_ZW, 7}}});
        // The names differ in the case of their first letter on purpose: by byte values "Zugvögel"
        // would come before "aachen", while the club order expects it after.
        writeTable(TBL_WKVEREIN, nullptr,
                   {{{VER_ID, 1}, {VER_NAME, "Zugvögel"}}, {{VER_ID, 2}, {VER_NAME, "aachen"}}});
        writeTable(TBL_WKPERSON, nullptr,
                   {{{PER_ID, 7}, {PER_CLUB, 1}, {PER_LAST_NAME, "Meier"}},
                    {{PER_ID, 8}, {PER_CLUB, 2}, {PER_LAST_NAME, "Huber"}},
                    {{PER_ID, 9}, {PER_CLUB, 2}, {PER_LAST_NAME, "Abel"}}});
    }
};

// --- combined rankings ------------------------------------------------------------------------

TEST_F(Results, KombiDefinitionsDeriveModeSortKindAndLimits)
{
    // KomTyp, KomMin, KomMax, KomAk in; mode, sort kind, KomMin, KomMax, KomAk out.
    struct Case {
        int32_t type, min, max, ak, mode, sortKind, outMin, outMax, outAk;
    };
    // The type decides the mode and the sort kind, and which limits are kept, dropped or filled
    // in. Type 1 with 3, 4, 2 keeps the minimum 3 and clears the other two. Type 2 with 0 and -1
    // gets 5 and 5 and raises the age group from 0 to 1, but keeps given limits 2 and 3. Type 10
    // raises a minimum of 0 to 1 and keeps the maximum 7. Type 11 has neither mode nor sort kind
    // and keeps its age group.
    const Case cases[] = {
        {1, 3, 4, 2, 1, 10, 3, 0, 0}, {2, 0, -1, 0, 2, 11, 5, 5, 1}, {2, 2, 3, 0, 2, 11, 2, 3, 1},
        {3, 0, 0, 2, 2, 10, 0, 0, 2}, {4, 0, 0, 0, 2, 11, 0, 0, 0},  {5, 0, 0, 0, 2, 12, 1, 0, 0},
        {6, 0, 0, 0, 1, 10, 0, 0, 0}, {7, 0, 0, 0, 1, 11, 0, 0, 0},  {8, 0, 0, 0, 1, 12, 1, 0, 0},
        {9, 0, 0, 0, 1, 12, 1, 1, 0}, {10, 0, 7, 0, 1, 11, 1, 7, 0}, {11, 0, 0, 3, 0, 0, 0, 0, 3},
    };
    // The columns are given by number: 2 is the type, 3 and 4 the limits, 7 the age group, 8 the
    // name and 13 the filter text.
    std::vector<FixtureRow> rows;
    for (const Case& c : cases)
        rows.push_back({{2, c.type}, {3, c.min}, {4, c.max}, {7, c.ak}, {8, " Mehrkampf "}});
    // "AK 10" has no separator at its end and is loaded as "AK 10;", while "A;B," in the next row
    // already ends in one and stays as it is.
    rows[0].push_back({13, "AK 10"});
    rows[1].push_back({13, "A;B,"});
    writeTable(TBL_WKWKOM, nullptr, rows);

    CDataKombiDefinition* defs = cacheKombiDefinitions(true);
    ASSERT_EQ(defs->Count(), 12);
    for (int i = 0; i < 12; ++i) {
        const Case& c = cases[i];
        const KombiDefinitionItem* d = defs->ItemAt(i);
        // Definitions are numbered from 1 in table order, and the short name repeats that number
        // with two digits.
        EXPECT_EQ(d->number, i + 1);
        EXPECT_EQ(d->mode, c.mode) << c.type;
        EXPECT_EQ(d->sortKind, c.sortKind) << c.type;
        EXPECT_EQ(d->KomMin, c.outMin) << c.type;
        EXPECT_EQ(d->KomMax, c.outMax) << c.type;
        EXPECT_EQ(d->KomAk, c.outAk) << c.type;
    }
    EXPECT_STREQ(defs->ItemAt(0)->KomName.c_str(), "Mehrkampf");
    // The item holds an offset and not a pointer, so the text has to be fetched through
    // OffsetToText. A row without filter text gives an empty string, not null.
    EXPECT_STREQ(defs->OffsetToText(defs->ItemAt(0)->filter), "AK 10;");
    EXPECT_STREQ(defs->OffsetToText(defs->ItemAt(1)->filter), "A;B,");
    EXPECT_STREQ(defs->OffsetToText(defs->ItemAt(2)->filter), "");
    EXPECT_STREQ(defs->ItemAt(0)->shortName, "k-01");
    EXPECT_STREQ(defs->ItemAt(11)->shortName, "k-12");
    EXPECT_EQ(defs->ItemAt(12), nullptr);

    MemHandle list = defs->ChoiceList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(defs->ChoiceList(), list); // built once
    char text[64];
    // The return value is the length of the text, 18 characters here. Value 0 stands for no
    // ranking; the other values are the definition numbers.
    EXPECT_EQ(lstTextOfValue(list, 0, 0, text, sizeof text), 18);
    EXPECT_STREQ(text, "keine Kombiwertung");
    lstTextOfValue(list, 12, 0, text, sizeof text);
    EXPECT_STREQ(text, "Mehrkampf");

    EXPECT_EQ(cacheKombiDefinitions(false), nullptr);
}

TEST_F(Results, KombiResultsKeepRankingRowsAheadOfOrderedDetails)
{
    meet();
    // The second definition gets a table with nothing but a header row, for the empty case further
    // down.
    writeTable(TBL_WKWKOM, nullptr, {{{2, 1}, {8, "Vierkampf"}}, {{2, 1}, {8, "Leer"}}});
    writeTable(
        TBL_K, "001000",
        {{{KOR_CLUB, 5}, {KOR_PERSON, 6}, {KOR_AGE_GROUP, 3}, {KOR_POINTS, 2}},
         {{KOR_ID, 10},
          {KOR_PERSON, 7},
          {KOR_PLACE, 1},
          {KOR_POINTS, 900},
          {KOR_MED1, 1},
          {KOR_MED1 + 3, 1},
          {KOR_GROUP, 4},
          {KOR_AGE_GROUP, 2}},
         {{KOR_ID, 11}, {KOR_PERSON, 8}, {KOR_PLACE, 2}, {KOR_POINTS, 800}},
         {{KOR_ID, 12}, {KOR_PERSON, 8}, {KOR_POSI, 11}, {KOR_WHERE, "A"}, {KOR_RESULT, 5}},
         {{KOR_ID, 13},
          {KOR_PERSON, 7},
          {KOR_POSI, 10},
          {KOR_WHERE, "B"},
          {KOR_EVENT_PLACE, 3},
          {KOR_P1, 0},
          {KOR_P1 + 1, 120},
          {KOR_P1 + 2, -4},
          {KOR_P1 + 9, 77}},
         {{KOR_ID, 14}, {KOR_PERSON, 7}, {KOR_POSI, 10}, {KOR_WHERE, "A"}, {KOR_TIME, 655000}},
         {{KOR_ID, 9}, {KOR_PERSON, 7}, {KOR_POSI, 10}, {KOR_WHERE, "A"}}});
    writeTable(TBL_K, "002000", {{{KOR_POINTS, 0}, {KOR_CLUB, 9}}});
    // No event cache exists before the load. It is checked so that the same check after the load
    // shows that Load released what it built for itself.
    ASSERT_EQ(cacheEvents(false, true), nullptr);

    KombiResultList list;
    // The table has seven rows. The first is a header whose club, person and age group belong to
    // the whole list and whose points give the number of ranking rows, so six rows remain, two of
    // them ranking rows.
    ASSERT_EQ(list.Load(1, 0), 6);
    EXPECT_EQ(cacheEvents(false, true), nullptr); // the event cache went again
    EXPECT_EQ(list.HeaderClub(), 5);
    EXPECT_EQ(list.HeaderPerson(), 6);
    EXPECT_EQ(list.HeaderAgeGroup(), 3);
    EXPECT_EQ(list.RankingCount(), 2);

    // Some members have two meanings: in a ranking row placeOrEvent is the place and ageOrResult
    // the age group, while in a detail row ageOrResult is the result, as the 5 of row 12 shows
    // below. KorPosi tells the kinds apart: it is 0 in a ranking row and names the KorId of the
    // ranking row in a detail.
    const KombiResultItem* first = list.RowAt(0);
    EXPECT_EQ(first->KorId, 10);
    EXPECT_EQ(first->placeOrEvent, 1);
    EXPECT_EQ(first->ageOrResult, 2);
    EXPECT_EQ(first->KorIdxGroup, 4);
    EXPECT_EQ(first->KorMed[0], 1);
    EXPECT_EQ(first->KorMed[3], 1);
    EXPECT_EQ(first->athlete->PerId, 7);
    EXPECT_EQ(first->definition, 1);

    // Details by ranking row, then event order (A before B), then KorId.
    const int32_t order[] = {9, 14, 13, 12};
    // Rows 9 and 14 belong to ranking row 10 and event A and are ordered by KorId, although 9 is
    // last in the table. Row 13 follows with event B. Row 12 is also of event A but belongs to
    // ranking row 11, so it comes last.
    for (int i = 0; i < 4; ++i) {
        const KombiResultItem* row = list.RowAt(2 + i);
        EXPECT_EQ(row->KorId, order[i]) << i;
        EXPECT_EQ(row->placeOrEvent, 0);
    }
    const KombiResultItem* relay = list.RowAt(4);
    EXPECT_STREQ(relay->KorWhere, "B");
    // The place within the event has a member of its own, since placeOrEvent is 0 in a detail row.
    EXPECT_EQ(relay->KorErPlace, 3);
    // The stored points are 0, 120, -4 and, in the tenth column, 77. Just the positive ones are
    // taken and moved together, so 77 lands at index 1 and its column is no longer known.
    EXPECT_EQ(relay->points[0], 120);
    EXPECT_EQ(relay->points[1], 77);
    EXPECT_EQ(relay->points[2], 0);
    EXPECT_EQ(list.RowAt(5)->ageOrResult, 5);
    EXPECT_EQ(list.RowAt(3)->KorZeit, 655000);

    // The first argument is the index of the ranking row, the second counts its details in list
    // order. Row 0 has 9, 14 and 13, so index 2 gives 13 and index 3 gives null; a row index
    // outside the list gives null too.
    EXPECT_EQ(list.ResultOfGroup(0, 0)->KorId, 9);
    EXPECT_EQ(list.ResultOfGroup(0, 2)->KorId, 13);
    EXPECT_EQ(list.ResultOfGroup(0, 3), nullptr);
    EXPECT_EQ(list.ResultOfGroup(1, 0)->KorId, 12);
    EXPECT_EQ(list.ResultOfGroup(1, 1), nullptr);
    EXPECT_EQ(list.ResultOfGroup(6, 0), nullptr);
    EXPECT_EQ(list.ResultOfGroup(-1, 0), nullptr);

    // A table with only its header gives no rows but its ranking count.
    KombiResultList empty;
    // The return value alone does not tell an empty ranking from a missing table; the header club
    // 9 shows that this one was read.
    EXPECT_EQ(empty.Load(2, 0), 0);
    EXPECT_EQ(empty.HeaderClub(), 9);
    EXPECT_EQ(empty.RankingCount(), 0);
    // A missing table: 0 at once.
    KombiResultList missing;
    EXPECT_EQ(missing.Load(1, 1), 0);
    // Every definition: 6 rows of the first, none of the second.
    KombiResultList all;
    EXPECT_EQ(all.Load(0, 0), 6);
    // RankingCount is 0 here although two ranking rows are loaded, so after a load of all
    // definitions it does not tell where the details begin. ResultOfGroup still finds them.
    EXPECT_EQ(all.RankingCount(), 0);
    EXPECT_EQ(all.ResultOfGroup(1, 0)->KorId, 12);
}

TEST_F(Results, KombiReadResultsGivesRowsAndHeader)
{
    // The handle starts as a value that is not null, so the checks show that a failed read
    // overwrites it. The number 1000 has four digits, while the table name has room for three.
    MemHandle block = reinterpret_cast<MemHandle>(1);
    EXPECT_EQ(kombiReadResults(1, 0, &block), 0);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(kombiReadResults(1000, 0, &block), 0);
    EXPECT_EQ(block, nullptr);

    writeTable(TBL_K, "001000", {});
    // An existing table without rows also returns 0 but hands out a block with one zero row. The
    // caller has to go by the handle and free it even when the count is 0.
    EXPECT_EQ(kombiReadResults(1, 0, &block), 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(memSize(block), sizeof(KombiReadRow));
    memFree(block);

    // The table name is made of two numbers of three digits, here the 2 and the 3 passed to the
    // read below.
    writeTable(TBL_K, "002003",
               {{{KOR_POINTS, 3}},
                {{KOR_ID, 1},
                 {KOR_CLUB, 4},
                 {KOR_PERSON, 5},
                 {KOR_PLACE, 1},
                 {KOR_AGE_GROUP, 6},
                 {KOR_RESULT, 9},
                 {KOR_MED1 + 1, 1}},
                {{KOR_ID, 2},
                 {KOR_TIME, 123},
                 {KOR_WHERE, " 12 "},
                 {KOR_RESULT, 9},
                 {KOR_AGE_GROUP, 6},
                 {KOR_POSI, 1}}});
    // Unlike KombiResultList::Load, the count includes the header row. The block is one row longer
    // than the count, so a reader may run to the zero row as its end.
    ASSERT_EQ(kombiReadResults(2, 3, &block), 3);
    ASSERT_EQ(memSize(block), 4 * sizeof(KombiReadRow));
    const auto* rows = static_cast<const KombiReadRow*>(memLock(block));
    EXPECT_EQ(rows[0].points, 3);
    EXPECT_EQ(rows[1].club, 4);
    EXPECT_EQ(rows[1].person, 5);
    // Both rows store age group 6 and result 9. The first has no KorPosi and gives the age group,
    // the second has KorPosi 1 and gives the result.
    EXPECT_EQ(rows[1].ageGroupOrResult, 6);
    EXPECT_EQ(rows[1].KorMed[1], 1);
    EXPECT_EQ(rows[2].ageGroupOrResult, 9);
    EXPECT_EQ(rows[2].time, 123);
    EXPECT_EQ(rows[2].KorPosi, 1);
    EXPECT_STREQ(rows[2].KorWhere, "12");
    EXPECT_EQ(rows[3].KorId, 0); // the spare zero row
    memUnlock(block);
    memFree(block);
}

// --- protocol rows ------------------------------------------------------------------------------

TEST_F(Results, ResultFiltersKeepMatchingRowsOfTheirEvents)
{
    meet();
    writeTable(TBL_WP, "A",
               {{{PRO_RES, 1},
                 {PRO_CLUB, 1},
                 {PRO_PERSON, 7},
                 {PRO_TYPE, 0},
                 {PRO_TIME, 612300},
                 {PRO_GENDER, "W"},
                 {PRO_HEAT, 300},
                 {PRO_LANE, 4}},
                {{PRO_RES, 2}, {PRO_CLUB, 2}, {PRO_PERSON, 8}, {PRO_TYPE, 3}},
                {{PRO_RES, 3}, {PRO_CLUB, 2}, {PRO_PERSON, 99}, {PRO_TYPE, 6}, {PRO_ENM, 1}}});
    writeTable(TBL_WP, "B",
               {{{PRO_RES, 1}, {PRO_CLUB, 1}, {PRO_PERSON, 7}, {PRO_TYPE, 2}, {PRO_POINT, 400}}});

    ResultList all;
    // Without a key or conditions the rows of all events come in event order: three of A, then one
    // of B.
    ASSERT_EQ(all.Load(nullptr), 4);
    EXPECT_STREQ(all.RowAt(0)->event->WkNr, "A");
    EXPECT_EQ(all.RowAt(0)->athlete->PerId, 7);
    EXPECT_STREQ(all.RowAt(0)->athlete->team->VerName.c_str(), "Zugvögel");
    EXPECT_EQ(all.RowAt(0)->ProGes, 'W');
    EXPECT_EQ(all.RowAt(0)->ProHeat, 300); // the whole heat number
    EXPECT_EQ(all.RowAt(0)->ProLane, 4);
    EXPECT_EQ(all.RowAt(2)->athlete, nullptr); // person 99 is unknown
    EXPECT_STREQ(all.RowAt(3)->event->WkNr, "B");
    EXPECT_EQ(all.RowAt(4), nullptr);

    struct Case {
        std::vector<FilterCondition> conditions;
        const char* key;
        std::vector<int32_t> results; // ProIdxRes of the rows kept, by event A then B
    };
    // Conditions on the same field are alternatives: type 3 or type 6 keeps results 2 and 3.
    // Conditions on different fields must hold together: club 2 leaves results 2 and 3, and the
    // negated ENM condition then drops 3. A key narrows this to one event, so club 1 has a row in
    // each event but a single one under "B". An unknown event gives an empty list.
    const Case cases[] = {
        {{{RESULT_FILTER_TYPE, FILTER_EQUAL, 0, 3, ""},
          {RESULT_FILTER_TYPE, FILTER_EQUAL, 0, 6, ""}},
         nullptr,
         {2, 3}},
        {{{RESULT_FILTER_CLUB, FILTER_EQUAL, 0, 1, ""}}, nullptr, {1, 1}},
        {{{RESULT_FILTER_CLUB, FILTER_EQUAL, 0, 1, ""}}, "B", {1}},
        {{{RESULT_FILTER_CLUB, FILTER_EQUAL, 0, 2, ""},
          {RESULT_FILTER_ENM, FILTER_EQUAL | FILTER_NEGATE, 0, 1, ""}},
         nullptr,
         {2}},
        {{{RESULT_FILTER_POINTS, FILTER_GREATER, 0, 100, ""}}, nullptr, {1}},
        {{{RESULT_FILTER_PERSON, FILTER_EQUAL, 0, 8, ""}}, "A", {2}},
        {{{RESULT_FILTER_RECORD, FILTER_GREATER, 0, 0, ""}}, nullptr, {}},
        {{}, "C", {}},
    };
    for (const Case& c : cases) {
        // A new list for each case, so that no condition of an earlier case takes part; the
        // conditions have to be in place before Load.
        ResultList list;
        for (const FilterCondition& f : c.conditions)
            list.AddNumber(f.fieldKey, f.flags, f.value);
        ASSERT_EQ(list.Load(c.key), static_cast<int32_t>(c.results.size()));
        for (size_t i = 0; i < c.results.size(); ++i)
            EXPECT_EQ(list.RowAt(static_cast<int32_t>(i))->ProIdxRes, c.results[i]);
    }
}

TEST_F(Results, StatusTextsByResultType)
{
    struct Case {
        int type;
        const char* text;
    };
    const Case cases[] = {{1, "n.a."},      {2, "Disq."},     {3, "Abm."},        {4, "Aufgabe"},
                          {5, "ausser K."}, {6, "Abm.o.EnM"}, {9, "ohne Wertung"}};
    ResultRow row{};
    char text[32];
    for (const Case& c : cases) {
        row.ProType = static_cast<uint8_t>(c.type);
        // The return value is the length without the terminating zero.
        EXPECT_EQ(row.StatusText(text, sizeof text), static_cast<int>(strlen(c.text)));
        EXPECT_STREQ(text, c.text);
    }
    row.ProType = 0;
    // Type 0 shows the time itself, stored in ten-thousandths of a second: 612300 is 61.23
    // seconds.
    row.ProTime = 612300; // 1:01,23
    EXPECT_GT(row.StatusText(text, sizeof text), 0);
    EXPECT_STREQ(text, "1:01,23");
    // Too little room: nothing.
    row.ProType = 9;
    // "ohne Wertung" has 12 characters and needs 13 bytes with its terminating zero. With 12 the
    // buffer is emptied and not filled with a shortened text, which could be taken for another
    // status.
    EXPECT_EQ(row.StatusText(text, 12), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(row.StatusText(text, 13), 12);
}

TEST_F(Results, AthleteResultsNumberHeatsAcrossEvents)
{
    meet();
    // Event A in table order heats 2, 1, 1; event B heats 9990, 1.
    writeTable(TBL_WP, "A",
               {{{PRO_PERSON, 7}, {PRO_HEAT, 2}, {PRO_LANE, 3}},
                {{PRO_PERSON, 8}, {PRO_HEAT, 1}, {PRO_LANE, 4}},
                {{PRO_PERSON, 9}, {PRO_HEAT, 1}, {PRO_LANE, 5}}});
    // Person 77 is not in wkperson, and heat 9990 is the special case of the numbering below.
    writeTable(TBL_WP, "B",
               {{{PRO_PERSON, 8}, {PRO_HEAT, 9990}}, {{PRO_PERSON, 77}, {PRO_HEAT, 1}}});

    AthleteResultList list;
    ASSERT_EQ(list.Load(), 5);
    // Heat numbers run on from event to event: A has heats 1 and 2, so heat 1 of B becomes 3. Heat
    // 9990 gets 0 and is left out of the numbering.
    const int32_t heats[] = {2, 1, 1, 0, 3}; // in load order
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.RowAt(i)->loadIndex, i);
        EXPECT_EQ(list.RowAt(i)->heatNumber, heats[i]) << i;
    }
    EXPECT_EQ(list.RowAt(4)->athlete, nullptr);

    // By club: aachen (Abel, Huber, Huber), Zugvögel (Meier), then the unknown athlete.
    list.SortByClub();
    const int32_t byClub[] = {2, 1, 3, 0, 4};
    // RowAt(-1) is a walk and not an index: a call gives the next row in the present order, and
    // null after the last one.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.RowAt(-1)->loadIndex, byClub[i]) << i;
    EXPECT_EQ(list.RowAt(-1), nullptr);

    // Equal keys keep the order they had (here the club order).
    list.SortByEvent();
    const int32_t byEvent[] = {2, 1, 0, 4, 3};
    // Rows 2 and 1 share event A and heat 1 and stay in club order although their lanes are 5 and
    // 4, so the lane is no part of the key. Row 3 follows row 4 although its heatNumber is 0, so
    // the order does not go by that number.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.RowAt(i)->loadIndex, byEvent[i]) << i;
    list.SortByIndex();
    // After the null and two more sorts the walk is at the first row again.
    EXPECT_EQ(list.RowAt(-1)->loadIndex, 0);
}

TEST_F(Results, AthleteResultsNeedAthletes)
{
    // There is an event with a result but no wkperson. The load then gives no rows at all, unlike
    // a single unknown person, whose row is kept with a null athlete.
    writeTable(TBL_WKDEF, nullptr,
               {{{WK_ABS, 1}, {WK_VW_STR, 1}, {WK_VW_GES, 1}, {WK_NR, "A"}, {WK_LAENGE, 100}}});
    writeTable(TBL_WP, "A", {{{PRO_PERSON, 7}, {PRO_HEAT, 1}}});
    AthleteResultList list;
    EXPECT_EQ(list.Load(), 0);
    EXPECT_EQ(list.RowAt(-1), nullptr);
}

// --- records ------------------------------------------------------------------------------------

TEST_F(Results, RecordTypesAreOrderedAndLevelled)
{
    writeTable(TBL_RECTYP, nullptr,
               {{{RECD_INFO, "WR"}, {RECD_TEXT, "Landesrekord"}, {RECD_ORDER, 1}, {RECD_TYPE, 1}},
                {{RECD_INFO, "X1"}, {RECD_TEXT, "Europarekord"}, {RECD_ORDER, 2}, {RECD_TYPE, 1}},
                {{RECD_INFO, "ZZ"}, {RECD_TEXT, "Rekord"}, {RECD_ORDER, 0}, {RECD_TYPE, 1}},
                {{RECD_INFO, "NO"}, {RECD_TEXT, "Weltrekord"}, {RECD_ORDER, 1}, {RECD_TYPE, 0}},
                {{RECD_INFO, ""}, {RECD_TEXT, "Weltrekord"}, {RECD_ORDER, 1}, {RECD_TYPE, 1}},
                {{RECD_INFO, "DR"},
                 {RECD_TEXT, "Rekord"},
                 {RECD_ORDER, 2},
                 {RECD_TYPE, 2},
                 {RECD_NATION, "GER"}},
                {{RECD_INFO, "ab"}, {RECD_TEXT, "German Masters"}, {RECD_ORDER, 2}, {RECD_TYPE, 3}},
                {{RECD_INFO, "KR"}, {RECD_TEXT, "World Cup"}, {RECD_ORDER, 3}, {RECD_TYPE, 1}}});
    CDataRecordDef records;
    // Eight rows are stored and six remain: the one with type 0 and the one with an empty code are
    // left out. TypeCount works on a new object, without a load call before it.
    ASSERT_EQ(records.TypeCount(), 6);
    struct Expect {
        const char* info;
        int32_t level, bit;
    };
    // By RecdOrder, then RecdInfo without case.
    const Expect expected[] = {{"ZZ", 0, 0},      {"WR", 1, 1 << 0}, {"ab", 3, 1 << 6},
                               {"DR", 3, 1 << 5}, {"X1", 2, 1 << 1}, {"KR", 1, 1 << 7}};
    // The bit goes by the place in the table and not by the sorted place, and rows left out still
    // use one up: "ab" is the seventh row and has 1 << 6, though it is sorted third. "ZZ", with
    // order 0, has neither level nor bit. The level of "WR" is 1 in spite of its text
    // "Landesrekord", so the code goes before the text; "KR" reaches level 1 through "World Cup".
    for (int i = 0; i < 6; ++i) {
        const RecordTypeItem* t = records.TypeAt(i);
        EXPECT_STREQ(t->RecdInfo, expected[i].info);
        EXPECT_EQ(t->number, i + 1);
        EXPECT_EQ(t->level, expected[i].level) << t->RecdInfo;
        EXPECT_EQ(t->bit, expected[i].bit) << t->RecdInfo;
    }
    EXPECT_STREQ(records.TypeAt(3)->RecdNation, "GER");
    EXPECT_EQ(records.TypeAt(6), nullptr);
}

TEST_F(Results, RecordsOfADiscipline)
{
    // Records are taken for the course length in force. With 25 set, the row of lane 50 below must
    // not be found, although its time is the fastest of the men.
    appState.courseLength = 25;
    writeTable(TBL_RECTYP, nullptr,
               {{{RECD_INFO, "WR"}, {RECD_ORDER, 1}, {RECD_TYPE, 1}},
                {{RECD_INFO, "AK"}, {RECD_ORDER, 2}, {RECD_TYPE, 2}},
                {{RECD_INFO, "OFF"}, {RECD_ORDER, 0}, {RECD_TYPE, 1}}});
    // The defaults describe an individual freestyle record on the 25 m course, so a call names
    // just what differs from that.
    const auto record = [](int32_t age, const char* sex, int32_t time, int32_t relay = 0,
                           int32_t lane = 25, const char* stroke = "F") {
        return FixtureRow{{REC_AGE, age},     {REC_LANE, lane},  {REC_GENDER, sex},
                          {REC_RELAY, relay}, {REC_LENGTH, 100}, {REC_STROKE, stroke},
                          {REC_TIME, time}};
    };
    writeTable(TBL_REC, "WR",
               {record(0, "M", 460000), record(0, "W", 510000), record(0, "M", 35999900),
                record(0, "M", 450000, 0, 50), record(0, "M", 600000, 0, 25, "B")});
    // The records of a type 2 code are in the short table, those of a type 1 code in the long one.
    // The last row is a relay record with age 3 for a single swimmer.
    writeTable(TBL_REC_SHORT, "AK",
               {record(12, "W", 640000), record(0, "W", 620000), record(10, "W", 700000),
                record(3, "W", 2500000, 4)});
    // The type "OFF" has order 0, so its records are not loaded; this time would otherwise be the
    // fastest of the women.
    writeTable(TBL_REC, "OFF", {record(0, "W", 400000)});

    CDataRecordDef records;
    // Four remain: 460000 and 510000 of "WR", then ages 10 and 12 of "AK". The time 35999900, the
    // 50 m course, the other stroke, age 0 and the relay drop out. 'X' takes both genders.
    ASSERT_EQ(records.LoadRecords(100, 0, 'F', 'X'), 4);
    // World record rows first, then the age records by age; no age 0 for type 2.
    EXPECT_STREQ(records.RecordAt(0)->type->RecdInfo, "WR");
    EXPECT_EQ(records.RecordAt(0)->RecTime, 460000);
    EXPECT_STREQ(records.RecordAt(1)->RecSex, "W");
    EXPECT_EQ(records.RecordAt(2)->age, 10);
    EXPECT_EQ(records.RecordAt(3)->age, 12);
    EXPECT_EQ(records.RecordAt(4), nullptr);

    // The age records are all for women, so 'M' leaves the one world record. A new load replaces
    // the rows of the one before.
    EXPECT_EQ(records.LoadRecords(100, 0, 'F', 'M'), 1);
    EXPECT_EQ(records.RecordAt(0)->RecTime, 460000);
    // A relay of 4: ages times 4, unless an event has WkModeWB 21.
    EXPECT_EQ(records.LoadRecords(100, 4, 'F', 'W'), 1);
    // The stored age 3 times 4 swimmers gives 12.
    EXPECT_EQ(records.RecordAt(0)->age, 12);
    writeTable(TBL_WKDEF, nullptr,
               {{{WK_ABS, 1},
                 {WK_VW_STR, 1},
                 {WK_VW_GES, 1},
                 {WK_NR, "1"},
                 {WK_LAENGE, 50},
                 {WK_MODE_WB, 21}}});
    // The event list may have been read while there was no wkdef. Without the release the new
    // event with its mode 21 could go unseen and the age would still be multiplied.
    evlRelease();
    EXPECT_EQ(records.LoadRecords(100, 4, 'F', 'W'), 1);
    EXPECT_EQ(records.RecordAt(0)->age, 3);
    // A letter that cannot stand in a filter finds nothing.
    EXPECT_EQ(records.LoadRecords(100, 0, '\'', 'X'), 0);
    records.ClearRecords();
    EXPECT_EQ(records.RecordCount(), 0);
}

TEST_F(Results, NoRecordTypesNoRecords)
{
    // The table exists, but its single row has type 0 and so counts as no type. LoadRecords has to
    // cope with an empty type list and give 0.
    writeTable(TBL_RECTYP, nullptr, {{{RECD_INFO, "WR"}, {RECD_ORDER, 1}, {RECD_TYPE, 0}}});
    CDataRecordDef records;
    EXPECT_EQ(records.LoadRecords(100, 0, 'F', 'X'), 0);
    EXPECT_EQ(records.TypeCount(), 0);
}

} // namespace
