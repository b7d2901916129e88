// The event cache: rows it skips, its texts by discipline, open-water
// distances, round links, display numbers, session flags and dates, its
// filters and choice lists; and the scoring cache with its default scoring,
// year ranges and age limits.
#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "data/events/agegroupcache.h"
#include "data/people/classificationcache.h"
#include "data/events/eventcache.h"
#include "data/events/eventlist.h"
#include "data/events/selectlists.h"
#include "data/events/sessionlist.h"
#include "db/tablefields.h"
#include "tests/data/cache_fixture.h"

#include <string>
#include <vector>

namespace {

class Events : public CacheTest {
  protected:
    void SetUp() override
    {
        CacheTest::SetUp();
        writeTable(TBL_DEFGES, nullptr,
                   {{{DF_LETTER, "W"}, {DF_TEXT, "weiblich"}},
                    {{DF_LETTER, "M"}, {DF_TEXT, "m\xE4nnlich"}},
                    {{DF_LETTER, "X"}, {DF_TEXT, "mixed"}}});
        writeTable(TBL_DEFSTR, nullptr,
                   {{{DF_LETTER, "F"}, {DF_TEXT, "Freistil"}},
                    {{DF_LETTER, "B"}, {DF_TEXT, "Brust"}},
                    {{DF_LETTER, "R"},
                     {2, "R\xFC"
                         "cken"}}});
        appState.strokeList = lstChoiceListByKind(CLK_STROKES, 0, 0, 0);
        writeTable(TBL_WKABS, nullptr,
                   {{{ABS_NUMBER, 1}, {ABS_DATE, "14.03.2025"}},
                    {{ABS_NUMBER, 2}, {ABS_DATE, "15.03.2025"}}});
        // An 8-lane 25 m pool, whatever an earlier test left behind.
        appState.lanes = 8;
        appState.courseLength = 25;
        evlApplyMeetSettings(appState);
    }
    void TearDown() override
    {
        cacheReleaseAll();
        lstFree(appState.strokeList);
        appState.strokeList = nullptr;
        appState.competitionType = 0;
        evlApplyMeetSettings(appState);
        CacheTest::TearDown();
    }

    // The standard events: three usable rows among skipped ones.
    static void standardEvents()
    {
        writeTable(TBL_WKDEF, nullptr,
                   {
                       {{WK_ABS, 1},
                        {WK_NR, "1"},
                        {WK_ANZAHL, 1},
                        {WK_LAENGE, 100},
                        {WK_VW_STR, 1},
                        {WK_VW_GES, 1},
                        {WK_WSV, "100 F W"},
                        {WK_BEGINN, "09:30"},
                        {WK_NUM_LANES, "2,3,4,5,6,7"},
                        {WK_LAUF_WK, "K012"},
                        {WK_ZUSATZ, " Pokal "}},
                       {{WK_ABS, 1},
                        {WK_NR, "2"},
                        {WK_LAENGE, 50},
                        {WK_VW_STR, 1},
                        {WK_VW_GES, 0}}, // no gender
                       {{WK_ABS, 1},
                        {WK_NR, " "},
                        {WK_LAENGE, 50},
                        {WK_VW_STR, 1},
                        {WK_VW_GES, 1}}, // no key
                       {{WK_ABS, 1},
                        {WK_NR, "4"},
                        {WK_LAENGE, 0},
                        {WK_VW_STR, 1},
                        {WK_VW_GES, 1}}, // no length
                       {{WK_ABS, 2},
                        {WK_NR, "12a"},
                        {WK_ANZAHL, 4},
                        {WK_LAENGE, 100},
                        {WK_VW_STR, 1},
                        {WK_VW_GES, 1},
                        {WK_WSV, "4*100 F W"},
                        {WK_DOUBLE, 2}},
                       {{WK_ABS, 2},
                        {WK_NR, "12b"},
                        {WK_ANZAHL, 3},
                        {WK_VW_GES, 2},
                        {WK_MODE_ZM, 2},
                        {WK_LAUF_TYP, 2},
                        {WK_LAUF_WK, "12A"},
                        {WK_ATM_NR, 40}},
                       {{WK_ABS, 2},
                        {WK_NR, "7"},
                        {WK_LAENGE, 50},
                        {WK_VW_STR, 1},
                        {WK_VW_GES, 1}}, // deleted
                   });
        deleteRecord(TBL_WKDEF, nullptr, 7);
    }

    // Column 0 and the value of each row; the list is freed.
    static std::vector<std::string> rows(MemHandle handle)
    {
        std::vector<std::string> out;
        const RowList* list = static_cast<const RowList*>(memLock(handle));
        char column[128];
        for (int32_t r = 0; r < lstCount(list); ++r) {
            lstColumnText(list, r, 0, column, sizeof column);
            out.push_back(std::string(column) + " = " + std::to_string(lstValue(list, r)));
        }
        memUnlock(handle);
        lstFree(handle);
        return out;
    }
};

TEST_F(Events, RowsTextsAndLinks)
{
    standardEvents();
    CDataEvent* events = cacheEvents(true);
    ASSERT_EQ(events->Count(), 3);

    const EventItem* e = events->ItemAt(0);
    EXPECT_STREQ(e->WkNr, "1");
    EXPECT_EQ(e->rowNumber, 1);
    EXPECT_STREQ(e->distanceText.c_str(), "100 m");
    EXPECT_STREQ(e->strokeText.c_str(), "Freistil");
    EXPECT_STREQ(e->genderText.c_str(), "weiblich");
    EXPECT_STREQ(e->codeText.c_str(), "WFE100");
    EXPECT_STREQ(e->roundText.c_str(), "");
    EXPECT_STREQ(e->WkZusatz.c_str(), "Pokal");
    EXPECT_EQ(e->WkAnzahl, 0);
    EXPECT_EQ(e->startTime, 9 * 36000000 + 30 * 600000);
    EXPECT_EQ(e->lanes, 7);
    ASSERT_NE(e->laneList, nullptr);
    EXPECT_EQ(e->laneList[0], 6);
    EXPECT_EQ(e->prevRound, -13); // "K012": combined ranking 12
    EXPECT_EQ(e->WkModeZM, 1);
    EXPECT_EQ(e->WkModeWB, 1);

    const EventItem* relay = events->ItemAt(1);
    EXPECT_STREQ(relay->WkNr, "12a");
    EXPECT_EQ(relay->rowNumber, 5); // skipped rows still count
    EXPECT_EQ(relay->legs, 4);
    EXPECT_STREQ(relay->distanceText.c_str(), "4*100 m");
    EXPECT_STREQ(relay->codeText.c_str(), "WFS4x100");
    EXPECT_EQ(relay->doubleLanes, 1);
    EXPECT_EQ(relay->lanes, 16);
    EXPECT_EQ(relay->laneList, nullptr);
    EXPECT_EQ(relay->nextRound, 2);

    const EventItem* kicks = events->ItemAt(2);
    EXPECT_STREQ(kicks->distanceText.c_str(), "15 m");
    EXPECT_STREQ(kicks->strokeText.c_str(), "Delphinbeinbewegung");
    EXPECT_STREQ(kicks->genderText.c_str(), "m\xE4nnlich");
    EXPECT_EQ(kicks->strokeLetter, 'X');
    EXPECT_EQ(kicks->WkAnzahl, 0);
    EXPECT_EQ(kicks->legs, 3); // taken before WkAnzahl is cleared
    EXPECT_STREQ(kicks->codeText.c_str(), "MXE0");
    EXPECT_STREQ(kicks->roundText.c_str(), "Vorlauf");
    EXPECT_EQ(kicks->prevRound, 1); // "12A" names "12a"
    EXPECT_EQ(kicks->lanes, 8);

    // Display numbers from the keys; the timing number follows where it is 0.
    EXPECT_EQ(e->WkzWSVnr, 1);
    EXPECT_EQ(relay->WkzWSVnr, 12);
    EXPECT_EQ(kicks->WkzWSVnr, 112);
    EXPECT_EQ(relay->WkzATMnr, 12);
    EXPECT_EQ(kicks->WkzATMnr, 40);

    // Sessions 1, 2, 2.
    EXPECT_EQ(e->sessionFlags, 3);
    EXPECT_EQ(relay->sessionFlags, 1);
    EXPECT_EQ(kicks->sessionFlags, 2);
    EXPECT_STREQ(e->sessionDate.c_str(), "14.03.2025");
    EXPECT_STREQ(kicks->sessionDate.c_str(), "15.03.2025");
    EXPECT_EQ(kicks->sessionYear, 2025);

    EXPECT_EQ(events->IndexOfKey("12b"), 2);
    EXPECT_EQ(events->IndexOfKey("12B"), -1);
    EXPECT_EQ(events->IndexOfKey(""), -1);
    std::vector<std::string> walked;
    while (EventItem* item = events->ItemAt(-1))
        walked.push_back(item->WkNr);
    EXPECT_EQ(walked, (std::vector<std::string>{"1", "12a", "12b"}));
    EXPECT_EQ(events->ItemAt(-1), nullptr);
    EXPECT_EQ(events->ItemAt(3), nullptr);
    EXPECT_EQ(events->ItemAt(-2), nullptr);
}

TEST_F(Events, PointsSuffixAndSessionsWithoutDate)
{
    meetSetValue(MS_YOUTH_TABLE, 1);
    writeTable(TBL_WKDEF, nullptr,
               {{{WK_ABS, 3}, {WK_NR, "1"}, {WK_VW_GES, 2}, {WK_MODE_ZM, 5}},
                {{WK_ABS, 3}, {WK_NR, "2"}, {WK_LAENGE, 50}, {WK_VW_STR, 9}, {WK_VW_GES, 7}}});
    CDataEvent* events = cacheEvents(true);
    ASSERT_EQ(events->Count(), 2);
    EXPECT_STREQ(events->ItemAt(0)->genderText.c_str(), "m\xE4nnlich (Punkte=W\xFCrttemberg)");
    EXPECT_STREQ(events->ItemAt(0)->distanceText.c_str(), "50 m");
    // Numbers beyond the lists and a session without a record give empty texts.
    EXPECT_STREQ(events->ItemAt(1)->strokeText.c_str(), "");
    EXPECT_STREQ(events->ItemAt(1)->genderText.c_str(), "");
    EXPECT_STREQ(events->ItemAt(1)->codeText.c_str(), " XE50");
    EXPECT_STREQ(events->ItemAt(1)->sessionDate.c_str(), "");
    EXPECT_EQ(events->ItemAt(1)->sessionYear, 0);
}

TEST_F(Events, OpenWaterDistances)
{
    appState.competitionType = 3;
    evlApplyMeetSettings(appState);
    writeTable(TBL_WKDEF, nullptr,
               {
                   {{WK_ABS, 1}, {WK_NR, "1"}, {WK_LAENGE, 1050}, {WK_VW_STR, 1}, {WK_VW_GES, 1}},
                   {{WK_ABS, 1}, {WK_NR, "2"}, {WK_LAENGE, 1500}, {WK_VW_STR, 1}, {WK_VW_GES, 1}},
                   {{WK_ABS, 1}, {WK_NR, "3"}, {WK_LAENGE, 2500}, {WK_VW_STR, 1}, {WK_VW_GES, 1}},
                   {{WK_ABS, 1}, {WK_NR, "4"}, {WK_LAENGE, 5000}, {WK_VW_STR, 1}, {WK_VW_GES, 1}},
                   {{WK_ABS, 1},
                    {WK_NR, "5"},
                    {WK_ANZAHL, 4},
                    {WK_LAENGE, 1250},
                    {WK_VW_STR, 1},
                    {WK_VW_GES, 1}},
                   {{WK_ABS, 1},
                    {WK_NR, "6"},
                    {WK_ANZAHL, 4},
                    {WK_LAENGE, 1500},
                    {WK_VW_STR, 1},
                    {WK_VW_GES, 1}},
                   {{WK_ABS, 1}, {WK_NR, "7"}, {WK_LAENGE, 800}, {WK_VW_STR, 1}, {WK_VW_GES, 1}},
               });
    CDataEvent* events = cacheEvents(true);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < events->Count(); ++i)
        texts.push_back(events->ItemAt(i)->distanceText.c_str());
    EXPECT_EQ(texts, (std::vector<std::string>{"1,05 km", "1500 m", "2,5 km", "5 km", "4*1,25 km",
                                               "4*1500 m", "800 m"}));
}

TEST_F(Events, DisplayNumbersKeepExplicitOnes)
{
    writeTable(TBL_WKDEF, nullptr,
               {
                   {{WK_ABS, 1}, {WK_NR, "5"}, {WK_LAENGE, 50}, {WK_VW_STR, 1}, {WK_VW_GES, 1}},
                   {{WK_ABS, 1},
                    {WK_NR, "9"},
                    {WK_LAENGE, 50},
                    {WK_VW_STR, 1},
                    {WK_VW_GES, 1},
                    {WK_WSV_NR, 5}},
                   {{WK_ABS, 1}, {WK_NR, "5A"}, {WK_LAENGE, 50}, {WK_VW_STR, 1}, {WK_VW_GES, 1}},
               });
    CDataEvent* events = cacheEvents(true);
    EXPECT_EQ(events->ItemAt(0)->WkzWSVnr, 5);
    EXPECT_EQ(events->ItemAt(1)->WkzWSVnr, 5);
    EXPECT_EQ(events->ItemAt(2)->WkzWSVnr, 105);
}

TEST_F(Events, FiltersSetBeforeTheLoad)
{
    standardEvents();
    CDataEvent second;
    second.AddNumber(EVENT_FILTER_SESSION, FILTER_EQUAL, 2);
    ASSERT_EQ(second.Load(), 2);
    EXPECT_STREQ(second.ItemAt(0)->WkNr, "12a");
    // A single event in its session is first and last of it.
    CDataEvent relays;
    relays.AddNumber(EVENT_FILTER_SWIMMERS, FILTER_GREATER, 3);
    ASSERT_EQ(relays.Load(), 1);
    EXPECT_EQ(relays.ItemAt(0)->sessionFlags, 3);
    CDataEvent none;
    none.AddNumber(EVENT_FILTER_SESSION, FILTER_EQUAL, 9);
    EXPECT_EQ(none.Load(), 0);
}

TEST_F(Events, ChoiceLists)
{
    standardEvents();
    writeTable(TBL_WM, "12a", {{{MLI_TIME, 1}}});
    CDataEvent* events = cacheEvents(true);
    EXPECT_EQ(
        rows(events->ChoiceList(220, 0, nullptr)),
        (std::vector<std::string>{"100 m Freistil weiblich = 1", "4*100 m Freistil weiblich = 2",
                                  "15 m Delphinbeinbewegung m\xE4nnlich = 3"}));
    const std::string packed = std::to_string(lstPackKey("12a", 0));
    EXPECT_EQ(
        rows(events->ChoiceList(221, 1, ";1;12a;")),
        (std::vector<std::string>{"1 = " + std::to_string(lstPackKey("1", 0)), "12a = " + packed}));
    EXPECT_EQ(rows(events->ChoiceList(222, 0, nullptr))[1], "12a = 2");
    EXPECT_EQ(rows(events->ChoiceList(223, 7, ";1;")).size(), 3u); // no filter for 223
    EXPECT_EQ(rows(events->ChoiceList(224, 2, nullptr)), (std::vector<std::string>{"12a = 2"}));
    EXPECT_EQ(rows(events->ChoiceList(225, 0, nullptr))[2],
              "12b: 15 m Delphinbeinbewegung m\xE4nnlich = 3");
    EXPECT_EQ(events->ChoiceList(224, 4, nullptr), nullptr); // no heats table
    EXPECT_EQ(events->ChoiceList(226, 0, nullptr), nullptr);

    // Whole rows of kind 221 and the way in through the selection lists.
    MemHandle list = lstChoiceListByKind(CLK_EVENT_KEYS, 0, 0, 0);
    ASSERT_NE(list, nullptr);
    const RowList* l = static_cast<const RowList*>(memLock(list));
    EXPECT_STREQ(lstColumn(l, 1, 0), "12a\t2\t4*100 m Freistil weiblich");
    memUnlock(list);
    lstFreeChoiceListByKind(CLK_EVENT_KEYS, list);
}

TEST_F(Events, SingletonPeekAndMissingTable)
{
    EXPECT_EQ(cacheEvents(false, true), nullptr);
    EXPECT_EQ(cacheEvents(false, true), nullptr);
    CDataEvent* empty = cacheEvents(true);
    EXPECT_EQ(empty->Count(), 0);
    EXPECT_EQ(cacheEvents(false, true), empty);
    EXPECT_EQ(empty->ChoiceList(220, 0, nullptr), nullptr);
    EXPECT_EQ(cacheEvents(false), nullptr);
    EXPECT_EQ(cacheEvents(false, true), nullptr);

    // Only unusable rows.
    writeTable(TBL_WKDEF, nullptr, {{{WK_ABS, 1}, {WK_NR, "1"}, {WK_VW_GES, 0}}});
    EXPECT_EQ(cacheEvents(true)->Count(), 0);
}

// --- scorings ------------------------------------------------------------------------

class Scorings : public Events {
  protected:
    void SetUp() override
    {
        Events::SetUp();
        writeTable(TBL_WKDEF, nullptr,
                   {{{WK_ABS, 1}, {WK_NR, "1"}, {WK_LAENGE, 50}, {WK_VW_STR, 1}, {WK_VW_GES, 1}},
                    {{WK_ABS, 1}, {WK_NR, "2"}, {WK_LAENGE, 50}, {WK_VW_STR, 1}, {WK_VW_GES, 1}},
                    {{WK_ABS, 1}, {WK_NR, "3"}, {WK_LAENGE, 50}, {WK_VW_STR, 1}, {WK_VW_GES, 1}}});
        writeTable(TBL_WKAK, nullptr,
                   {{{AK_ID, 1}, {AK_TEXT, "offen"}}, {{AK_ID, 7}, {AK_TEXT, "Jugend"}}});
        writeTable(TBL_WW, "1",
                   {{{WER_AK, 7},
                     {WER_FIRST_YEAR, 2012},
                     {WER_LAST_YEAR, 2010},
                     {WER_SCORING_GROUP, " A "},
                     {WER_MW_DEF, "W+M"}},
                    {{WER_AK, 7}},
                    {{WER_AK, 99}}});
        deleteRecord(TBL_WW, "1", 2);
        writeTable(TBL_WW, "3", {{{WER_AK, 1}}});
    }
};

TEST_F(Scorings, RowsPerEventAndTheDefaultScoring)
{
    CDataClassification* scorings = cacheClassifications(true);
    ASSERT_EQ(scorings->Count(), 4);
    const ClassificationItem* a = scorings->ItemByOrder(0, -1);
    EXPECT_STREQ(a->event->WkNr, "1");
    EXPECT_EQ(a->tableIndex, 0);
    EXPECT_EQ(a->scoringNumber, 1);
    EXPECT_EQ(a->WerJhgStart, 2010);
    EXPECT_EQ(a->WerJhgEnd, 2012);
    EXPECT_STREQ(a->WerWGroup.c_str(), "A");
    EXPECT_STREQ(a->WerMwDef.c_str(), "W+M");
    EXPECT_EQ(a->ageGroup, cacheAgeGroups(true)->FindById(7));

    const ClassificationItem* b = scorings->ItemByOrder(1, -1);
    EXPECT_EQ(b->scoringNumber, 3); // row 2 is deleted
    EXPECT_EQ(b->tableIndex, 2);
    EXPECT_EQ(b->ageGroup, nullptr);

    const ClassificationItem* open = scorings->ItemByOrder(2, -1);
    EXPECT_STREQ(open->event->WkNr, "2");
    EXPECT_EQ(open->WerAK, 1);
    EXPECT_EQ(open->scoringNumber, 0);
    EXPECT_EQ(open->recordNumber, 0);
    EXPECT_STREQ(open->ageGroup->AkText.c_str(), "offen");

    const ClassificationItem* third = scorings->ItemByOrder(3, -1);
    EXPECT_STREQ(third->event->WkNr, "3");
    EXPECT_EQ(third->tableIndex, 0); // starts again for every event
    EXPECT_EQ(third->scoringNumber, 1);
    EXPECT_EQ(scorings->ItemByOrder(4, -1), nullptr);
    EXPECT_EQ(scorings->FindById(3), b);

    // One event at a time, as the Lenex export loads them.
    CDataClassification one;
    EXPECT_EQ(one.Load("3"), 1);
    EXPECT_EQ(one.ItemByOrder(0, -1)->event, third->event);
    EXPECT_EQ(one.Load("9"), 0);

    // Releasing the events drops the scorings that refer to them.
    cacheEvents(false);
    EXPECT_NE(cacheClassifications(true), nullptr);
    EXPECT_STREQ(cacheClassifications(true)->ItemByOrder(0, -1)->event->WkNr, "1");
}

TEST(ScoringAges, LimitsForTheMeetYear)
{
    struct Case {
        int32_t start, end, min, max;
    } cases[] = {
        {2010, 2012, 13, 15}, // birth years
        {0, 0, -1, -1},       // open
        {10, 12, 10, 12},     // ages
        {0, 2012, 13, -1},    // up to a birth year
        {1000, 2012, 13, -1}, {0, 1500, -1, -1},
    };
    for (const Case& c : cases) {
        ClassificationItem item{};
        item.WerJhgStart = c.start;
        item.WerJhgEnd = c.end;
        EXPECT_EQ(CDataClassification::AgeMin(item, 2025), c.min) << c.start << " " << c.end;
        EXPECT_EQ(CDataClassification::AgeMax(item, 2025), c.max) << c.start << " " << c.end;
    }
}

// Every long-lived cache is dropped by cacheReleaseAll: after the tables
// change, the next use reads them again.
TEST_F(Scorings, ReleaseAllDropsEveryCache)
{
    EXPECT_EQ(cacheClassifications(true)->Count(), 4);
    EXPECT_EQ(cacheAgeGroups(true)->Count(), 2);
    EXPECT_EQ(cacheEvents(true)->Count(), 3);
    EXPECT_EQ(cacheSessions(true)->Count(), 2);
    // One more event, age group, session and scoring table.
    writeTable(
        TBL_WKDEF, nullptr,
        {{}, {}, {}, {{WK_ABS, 1}, {WK_NR, "4"}, {WK_LAENGE, 50}, {WK_VW_STR, 1}, {WK_VW_GES, 1}}});
    writeTable(TBL_WKAK, nullptr, {{}, {}, {{AK_ID, 3}, {AK_TEXT, "Masters"}}});
    writeTable(TBL_WKABS, nullptr, {{}, {}, {{ABS_NUMBER, 3}}});
    writeTable(TBL_WW, "2", {{{WER_AK, 3}}, {{WER_AK, 1}}});
    EXPECT_EQ(cacheEvents(true)->Count(), 3); // still the loaded one
    cacheReleaseAll();
    EXPECT_EQ(cacheEvents(false, true), nullptr);
    EXPECT_EQ(cacheClassifications(true)->Count(), 6);
    EXPECT_EQ(cacheAgeGroups(true)->Count(), 3);
    EXPECT_EQ(cacheEvents(true)->Count(), 4);
    EXPECT_EQ(cacheSessions(true)->Count(), 3);
}

} // namespace
