// Heat seeding over a meet folder: entry lists, the result table as seeding
// writes it, heat 9990, test mode, the overwrite question with its "&Alle"
// and "&Keine" answers, the lane mask S13200, timed heats with a follower
// event, and the refusals that keep a meet whole (results are never deleted
// without the question; no active lane means nothing is touched).
#include "data/queries/qryentries.h"
#include "db/dbf/dbffaultvfs.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "db/runtables.h"
#include "engine/seed/lanemask.h"
#include "engine/seed/seedassign.h"
#include "engine/seed/tablewrite.h"
#include "tests/data/number_rows.h"
#include "tests/engine/seed/finals_fixture.h"
#include "tests/support/file_tree.h"
#include "base/files/hostpath.h"
#include "base/text/text.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

struct ResRow {
    int32_t heat, lane, club, person, entry, time, type;
    bool operator==(const ResRow&) const = default;
};

// The finals meet: club 7 and its persons.
class SeedMeet : public FinalsMeet {
  protected:
    // Entries of persons 1..count in the event, person i with time i minutes
    // (person 1 the fastest); a time of 0 is none.
    static void entries(const std::string& key, int count, int check = 0)
    {
        const int s = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        int32_t n = dbRecordCount(s);
        for (int i = 1; i <= count; ++i) {
            ++n;
            dbWriteNumber(s, n, MEL_ID, n);
            dbWriteNumber(s, n, MEL_CLUB, 7);
            dbWriteNumber(s, n, MEL_PERSON, i);
            dbWriteText(s, n, MEL_EVENT, key.c_str());
            dbWriteNumber(s, n, MEL_TIME, 600000 + 10000 * i);
            dbWriteNumber(s, n, MEL_CHECK, check);
        }
        tableClose(s);
    }

    static std::vector<ResRow> results(const std::string& key)
    {
        return readRows(TBL_WR, key.c_str(), -1, [](int s, int32_t n) {
            EXPECT_EQ(dbGetNumber(s, n, RES_ID), n) << "ResId in record order";
            return ResRow{dbGetNumber(s, n, RES_HEAT),       dbGetNumber(s, n, RES_LANE),
                          dbGetNumber(s, n, RES_CLUB),       dbGetNumber(s, n, RES_PERSON),
                          dbGetNumber(s, n, RES_ENTRY_TIME), dbGetNumber(s, n, RES_TIME),
                          dbGetNumber(s, n, RES_TYPE)};
        });
    }

    // Marks a result time on the first swimmer row of the key's result table.
    static void typeResult(const std::string& key)
    {
        const int s = dbOpenTable(TBL_WR, DB_OPEN_ONLY, -1, key.c_str());
        ASSERT_GE(s, 0);
        for (int32_t n = 1; n <= dbRecordCount(s); ++n)
            if (dbGetNumber(s, n, RES_PERSON) > 0) {
                dbWriteNumber(s, n, RES_TIME, 655000);
                break;
            }
        tableClose(s);
    }

    static int seedAll(int mode = SEED_MODE_SEED, int laneLimit = 0, int times = 0)
    {
        evlSelect(-1000);
        return seedAssignHeats(mode, laneLimit, times);
    }

    // The start index as "key:person " per record, in record order; "none"
    // without one.
    static std::string indexedStarts()
    {
        if (!dbTableExists(TBL_WKSTART, nullptr))
            return "none";
        const int s = dbOpenTable(TBL_WKSTART, DB_OPEN_ONLY, 0, nullptr);
        if (s < 0)
            return "unreadable";
        std::string text;
        for (int32_t n = 1; n <= dbRecordCount(s); ++n) {
            char key[16] = "";
            dbReadText(s, n, START_KEY, key, sizeof key);
            text +=
                strBlankTrimmed(key) + ":" + std::to_string(dbGetNumber(s, n, START_PERSON)) + " ";
        }
        dbCloseTable(s);
        return text;
    }

    static std::vector<int> textIds(const std::string& op)
    {
        std::vector<int> ids;
        for (const UiCall& c : uiDoubleCalls(op))
            ids.push_back(c.textId);
        return ids;
    }
};

TEST_F(SeedMeet, SeedsATimedFinalIntoTheResultTable)
{
    events({{"1"}});
    persons(10);
    entries("1", 10);
    EXPECT_EQ(seedAll(), 1);
    const std::vector<ResRow> rows = results("1");
    // Heat 1 (3 swimmers) and heat 2 (7), each a header and 8 lanes.
    ASSERT_EQ(rows.size(), 18u);
    EXPECT_EQ(rows[0].heat, 1);
    EXPECT_EQ(rows[0].lane, 0);
    EXPECT_EQ(rows[0].person, 0);
    EXPECT_EQ(rows[4].lane, 4);
    EXPECT_EQ(rows[4].person, 8);
    EXPECT_EQ(rows[4].entry, 680000);
    EXPECT_EQ(rows[13].heat, 2);
    EXPECT_EQ(rows[13].lane, 4);
    EXPECT_EQ(rows[13].person, 1);
    EXPECT_EQ(rows[13].time, 0) << "no result time outside test mode";
    EXPECT_EQ(rows[17].person, 0) << "lane 8 of heat 2 stays empty";
    EXPECT_EQ(wkdefNumber(1, 55), 3);
    // The entry list was built for the run only.
    EXPECT_FALSE(dbTableExists(TBL_WM, "1"));
}

TEST_F(SeedMeet, EntryListsWithdrawnAndTestMode)
{
    events({{"1"}});
    persons(4);
    entries("1", 4);
    EXPECT_EQ(seedAll(SEED_MODE_LISTS), 1);
    ASSERT_TRUE(dbTableExists(TBL_WM, "1"));
    EXPECT_EQ(wkdefNumber(1, 55), 1);
    // Person 2 withdrawn, person 3 withdrawn without entry-time proof.
    EXPECT_EQ(qryUpdateEntryListInfo("1", 1, 2, 7, 2, 8), 1);
    EXPECT_EQ(qryUpdateEntryListInfo("1", 1, 3, 7, 3, 16), 1);
    EXPECT_EQ(seedAll(SEED_MODE_SEED, 0, SEED_TIMES_TEST), 1);
    EXPECT_TRUE(dbTableExists(TBL_WM, "1")) << "a list that existed before stays";
    const std::vector<ResRow> rows = results("1");
    ASSERT_EQ(rows.size(), 9u + 10u);
    EXPECT_EQ(rows[4].person, 1);
    EXPECT_EQ(rows[4].time, rows[4].entry) << "test mode: result time = entry time";
    EXPECT_EQ(rows[9].heat, kWithdrawnHeat);
    EXPECT_EQ(rows[9].lane, 0);
    EXPECT_EQ(rows[10].person, 2);
    EXPECT_EQ(rows[11].person, 3);
    for (int i = 10; i <= 11; ++i) {
        EXPECT_EQ(rows[i].lane, 1);
        EXPECT_EQ(rows[i].type, 6);
    }
    for (int i = 12; i <= 18; ++i) {
        EXPECT_EQ(rows[i].lane, i - 10);
        EXPECT_EQ(rows[i].person, 0);
    }
}

// A seeding that was stopped (a kill) left the entry lists it had built for
// itself; the next seeding took them for the operator's and missed an entry
// made in between. Its own lists are listed while it runs and go first.
TEST_F(SeedMeet, ListsOfAStoppedSeedingGoButTheOperatorsStay)
{
    events({{"1"}, {"2"}});
    persons(5);
    entries("1", 4);
    entries("2", 4);
    EXPECT_EQ(seedAll(SEED_MODE_LISTS), 1);
    EXPECT_EQ(qryUpdateEntryListInfo("1", 1, 2, 7, 2, 8), 1); // person 2 withdrawn
    // As a stopped run leaves it: list 2 is its own and still listed.
    ASSERT_TRUE(dbRunTablesBegin(TBL_WM, {"2"}));
    const int s = dbOpenTable(TBL_WKMELD, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    const int32_t n = dbRecordCount(s) + 1;
    dbWriteNumber(s, n, MEL_ID, n);
    dbWriteNumber(s, n, MEL_CLUB, 7);
    dbWriteNumber(s, n, MEL_PERSON, 5);
    dbWriteText(s, n, MEL_EVENT, "2");
    dbWriteNumber(s, n, MEL_TIME, 590000);
    tableClose(s);

    EXPECT_EQ(seedAll(), 1);
    std::vector<int32_t> seeded;
    for (const ResRow& r : results("2"))
        if (r.person > 0)
            seeded.push_back(r.person);
    std::sort(seeded.begin(), seeded.end());
    EXPECT_EQ(seeded, (std::vector<int32_t>{1, 2, 3, 4, 5})) << "the later entry is seeded";
    EXPECT_FALSE(dbTableExists(TBL_WM, "2"));
    EXPECT_TRUE(dbTableExists(TBL_WM, "1")) << "the operator's list stays";
    bool withdrawn = false;
    for (const ResRow& r : results("1"))
        withdrawn = withdrawn || (r.person == 2 && r.heat == kWithdrawnHeat);
    EXPECT_TRUE(withdrawn);
    EXPECT_EQ(dbDropRunTables(), 0) << "the run's list went with it";
}

TEST_F(SeedMeet, OverwriteQuestionWithAllAndNone)
{
    events({{"1"}, {"2"}, {"3"}});
    persons(3);
    entries("1", 3);
    entries("2", 3);
    entries("3", 3);
    EXPECT_EQ(seedAll(), 1);
    EXPECT_TRUE(textIds("msgBoxFormat").empty());
    typeResult("1");
    typeResult("2");
    typeResult("3");

    // "&Keine" on the first: no event is seeded again, no further question.
    uiDoubleReset();
    uiDoubleAnswer(20101, 3122);
    EXPECT_EQ(seedAll(), 1);
    EXPECT_EQ(textIds("msgBoxFormat"), std::vector<int>{20101});
    for (const char* key : {"1", "2", "3"})
        EXPECT_TRUE(seedResultTableHoldsResults(key)) << key;

    // "&Nein" keeps event 1, "&Alle" seeds 2 and 3 without asking again.
    uiDoubleReset();
    uiDoubleAnswer(20101, 2);
    uiDoubleAnswer(20101, 3121);
    EXPECT_EQ(seedAll(), 1);
    EXPECT_EQ(textIds("msgBoxFormat"), (std::vector<int>{20101, 20101}));
    EXPECT_TRUE(seedResultTableHoldsResults("1"));
    EXPECT_FALSE(seedResultTableHoldsResults("2"));
    EXPECT_FALSE(seedResultTableHoldsResults("3"));
}

TEST_F(SeedMeet, EntryListsOnlyAskOncePerEvent)
{
    events({{"1"}, {"2"}});
    persons(3);
    entries("1", 3);
    entries("2", 3);
    EXPECT_EQ(seedAll(), 1);
    typeResult("1");
    typeResult("2");
    // "&Nein" keeps event 1 whole; "&Ja" lets event 2 get its list.
    uiDoubleReset();
    uiDoubleAnswer(20101, 2);
    uiDoubleAnswer(20101, 1);
    EXPECT_EQ(seedAll(SEED_MODE_LISTS), 1);
    EXPECT_EQ(textIds("msgBoxFormat"), (std::vector<int>{20101, 20101}));
    EXPECT_TRUE(seedResultTableHoldsResults("1"));
    EXPECT_FALSE(dbTableExists(TBL_WM, "1"));
    EXPECT_FALSE(dbTableExists(TBL_WR, "2"));
    EXPECT_TRUE(dbTableExists(TBL_WM, "2"));
}

TEST_F(SeedMeet, BuildingAListNeverDropsResultsWithoutTheQuestion)
{
    events({{"1"}});
    persons(3);
    entries("1", 3);
    EXPECT_EQ(seedAll(), 1);
    typeResult("1");
    ASSERT_FALSE(dbTableExists(TBL_WM, "1"));
    // Building the missing list would delete the typed results: "&Nein" keeps them.
    uiDoubleReset();
    uiDoubleAnswer(20101, 2);
    EXPECT_EQ(seedAll(), 1);
    EXPECT_EQ(textIds("msgBoxFormat"), std::vector<int>{20101});
    EXPECT_TRUE(seedResultTableHoldsResults("1"));
}

TEST_F(SeedMeet, EventWithoutEntriesKeepsTypedResults)
{
    events({{"1"}, {"2"}});
    persons(3);
    entries("1", 3);
    EXPECT_EQ(seedAll(SEED_MODE_LISTS), 1);
    EXPECT_EQ(seedAll(), 1);
    EXPECT_EQ(textIds("msgBoxFormat"), std::vector<int>{20115}) << "event 2 has no entries";
    EXPECT_FALSE(dbTableExists(TBL_WR, "2"));
    // Every entry of event 1 rejected afterwards; its table holds a result.
    typeResult("1");
    const int s = dbOpenTable(TBL_WM, DB_OPEN_ONLY, 0, "1");
    ASSERT_GE(s, 0);
    for (int32_t n = 1; n <= dbRecordCount(s); ++n)
        dbWriteNumber(s, n, MLI_INFO, 128);
    tableClose(s);
    uiDoubleReset();
    uiDoubleAnswer(20101, 2);
    EXPECT_EQ(seedAll(SEED_MODE_FROM_LISTS), 1);
    EXPECT_EQ(textIds("msgBoxFormat"), (std::vector<int>{20115, 20101, 20115}));
    EXPECT_TRUE(seedResultTableHoldsResults("1"));
}

TEST_F(SeedMeet, LaneMaskAndRefusalWithoutActiveLanes)
{
    events({{"1"}});
    persons(6);
    entries("1", 6);
    const int32_t mask[8] = {0, 1, 1, 1, 1, 1, 1, 0};
    ASSERT_EQ(seedLaneMask(const_cast<int32_t*>(mask), 8, true), 1);
    EXPECT_EQ(appCountActiveLanes(8), 6);
    EXPECT_EQ(seedAll(), 1);
    std::vector<ResRow> rows = results("1");
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[1].person, 0);
    EXPECT_EQ(rows[8].person, 0);
    EXPECT_EQ(rows[4].person, 1);

    // No active lane: a clear message, the table as it was.
    typeResult("1");
    const int32_t none[8] = {};
    ASSERT_EQ(seedLaneMask(const_cast<int32_t*>(none), 8, true), 1);
    uiDoubleReset();
    EXPECT_EQ(seedAll(), 0);
    EXPECT_EQ(textIds("msgBoxFormat"), std::vector<int>{23107});
    EXPECT_TRUE(seedResultTableHoldsResults("1"));
    // A lane count of 0 likewise.
    ASSERT_EQ(seedLaneMask(const_cast<int32_t*>(mask), 8, true), 1);
    setMeet(0, 0, 25);
    uiDoubleReset();
    EXPECT_EQ(seedAll(), 0);
    EXPECT_EQ(textIds("msgBoxFormat"), std::vector<int>{23107});
    EXPECT_TRUE(seedResultTableHoldsResults("1"));
}

TEST_F(SeedMeet, TeamChampionshipLaneLimit)
{
    events({{"1"}});
    persons(17);
    entries("1", 17);
    EXPECT_EQ(seedAll(SEED_MODE_SEED, 6), 1);
    // Six lanes (7 and 8 switched off by the limit), no first-heat rule: 5, 6, 6.
    std::vector<int> perHeat(4, 0);
    for (const ResRow& r : results("1")) {
        if (r.person > 0) {
            ++perHeat[r.heat];
            EXPECT_LE(r.lane, 6);
        }
    }
    EXPECT_EQ(perHeat, (std::vector<int>{0, 5, 6, 6}));
}

TEST_F(SeedMeet, TimedHeatsGiveTheFastestHeatToTheFollower)
{
    EventSpec timed{"1"};
    EventSpec follower{"2"};
    follower.roundLink = "1";
    events({timed, follower});
    setField(1, WK_LAUF_TYP, "", 5);
    setField(2, WK_LAUF_TYP, "", 4);
    setField(2, WK_LAUF_ANZ, "", 1);
    persons(17);
    entries("1", 17);
    EXPECT_EQ(seedAll(), 1);
    int followerSwimmers = 0;
    for (const ResRow& r : results("2")) {
        EXPECT_EQ(r.heat, 1);
        if (r.person > 0) {
            ++followerSwimmers;
            EXPECT_LE(r.person, 8);
        }
    }
    EXPECT_EQ(followerSwimmers, 8);
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty()) << "the follower is not seeded on its own";
    EXPECT_EQ(results("1").size(), 18u);
    EXPECT_EQ(wkdefNumber(1, WK_NUM_HEATS), 2);
    EXPECT_EQ(wkdefNumber(2, WK_NUM_HEATS), 1);
}

TEST_F(SeedMeet, OpenWaterStartGroupOfZeroIsRefused)
{
    setMeet(3, 0, 25);
    events({{"1"}});
    persons(3);
    entries("1", 3);
    EXPECT_EQ(seedAll(), 0);
    EXPECT_EQ(textIds("msgBoxFormat"), std::vector<int>{23107});
    EXPECT_FALSE(dbTableExists(TBL_WR, "1"));
    EXPECT_FALSE(dbTableExists(TBL_WM, "1"));
}

// Seeding again events with typed results, which the operator agreed to
// replace ("&Alle"), on a disk that fills up at any point: an event either
// has its new heats or keeps its old ones with their results; none is left
// without heats. The reason names the full drive, not the engine's files.
// Building the entry lists alone likewise keeps an event's heats until its
// new list stands.
TEST_F(SeedMeet, SeedingAgainOnAFullDiskKeepsTheOldHeatsWithTheirResults)
{
    events({{"1"}, {"2"}, {"3"}});
    persons(12);
    for (const char* key : {"1", "2", "3"})
        entries(key, 12);
    ASSERT_EQ(seedAll(), 1);
    std::map<std::string, std::vector<ResRow>> typed, seeded;
    for (const char* key : {"1", "2", "3"}) {
        seeded[key] = results(key);
        typeResult(key);
        typed[key] = results(key);
    }
    const std::string host = hostPath(folder.path().c_str());
    const auto start = readFileTree(host);
    expectBoxes = true;
    for (const int mode : {int{SEED_MODE_SEED}, int{SEED_MODE_LISTS}})
        for (int n = 1;; ++n) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", full from write " + std::to_string(n));
            ASSERT_LT(n, 2000);
            dbShutdown(0);
            restoreFileTree(host, start);
            evlRelease();
            CDbfFaultVfs full(dbfHostVfs(), CDbfFaultVfs::kWrite | CDbfFaultVfs::kTruncate);
            full.failAsFullDisk(true);
            dbSetFileSystem(&full);
            dbInit(0, nullptr, folder.path().c_str());
            uiDoubleReset();
            uiDoubleAnswer(20101, 3121);
            full.failAt(n, true);
            (void)seedAll(mode);
            const bool hit = full.faultHit();
            dbShutdown(0);
            dbSetFileSystem(nullptr);
            dbInit(0, nullptr, folder.path().c_str());
            for (const char* key : {"1", "2", "3"}) {
                const auto now = results(key);
                if (mode == SEED_MODE_SEED)
                    EXPECT_TRUE(now == typed[key] || now == seeded[key]) << "event " << key;
                else
                    EXPECT_TRUE(now == typed[key] ? !dbTableExists(TBL_WM, key)
                                                  : now.empty() && dbTableExists(TBL_WM, key))
                        << "event " << key;
            }
            for (const UiCall& c : uiDoubleCalls("msgBoxFormat"))
                if (c.textId == 23579) {
                    EXPECT_NE(c.text.find("Laufwerk"), std::string::npos) << c.text;
                }
            if (!hit)
                break;
        }
}

TEST_F(SeedMeet, LaneTexts)
{
    EXPECT_EQ(laneMaskText(8), "Es sind >> 8 << Bahnen eingestellt");
    const int32_t three[3] = {1, 1, 0};
    ASSERT_EQ(seedLaneMask(const_cast<int32_t*>(three), 3, true), 1);
    int32_t flags[8] = {};
    seedLaneMask(flags, 8, false);
    EXPECT_EQ(std::vector<int32_t>(flags, flags + 8),
              (std::vector<int32_t>{1, 1, 0, 1, 1, 1, 1, 1}));
    const int32_t outer[8] = {0, 1, 1, 1, 1, 1, 1, 0};
    ASSERT_EQ(seedLaneMask(const_cast<int32_t*>(outer), 8, true), 1);
    EXPECT_EQ(laneMaskText(8), "Es sind >> 6 von 8 << Bahnen aktiviert (2,3,4,5,6,7)");
    EXPECT_EQ(laneMaskText(12), "Es sind >> 12 << Bahnen eingestellt");
    EXPECT_EQ(appCountActiveLanes(12), 12);
    // The activation dialog keeps at least two lanes.
    const int32_t one[8] = {0, 0, 0, 1, 0, 0, 0, 0};
    uiDoubleReset();
    EXPECT_EQ(laneMaskStore(one, 8), 0);
    EXPECT_EQ(textIds("msgBox"), std::vector<int>{23106});
    EXPECT_EQ(appCountActiveLanes(8), 6);
}

// Seeding on a disk that fills up at any point of the run: the operator is
// told once, naming every event that kept no new heats and why, the answer
// is 0 exactly then, the events that were seeded are whole, and those that
// were not keep their statuses and time stamps.
TEST_F(SeedMeet, AFullDiskIsToldOnceWithTheEventsNotSeeded)
{
    events({{"1"}, {"2"}, {"3"}});
    persons(12);
    for (const char* key : {"1", "2", "3"})
        entries(key, 12);
    // Statuses of an earlier run: lists, results, protocol, certificates.
    const auto statuses = [](int32_t record) {
        std::string text;
        const int s = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
        EXPECT_GE(s, 0);
        for (const int field :
             {int{WK_STAT_MEL}, int{WK_STAT_RES}, int{WK_STAT_PRO}, 59, int{WK_STAT_STK}})
            text += std::to_string(dbGetNumber(s, record, field)) + " ";
        for (const int field : {int{WK_TIME_FIN}, int{WK_TIME_RES}, int{WK_TIME_PRO}}) {
            char stamp[8] = "";
            dbReadText(s, record, field, stamp, sizeof stamp);
            text += std::string(stamp) + " ";
        }
        dbCloseTable(s);
        return text;
    };
    {
        const int s = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
        ASSERT_GE(s, 0);
        for (int32_t n = 1; n <= 3; ++n) {
            for (const int field :
                 {int{WK_STAT_MEL}, int{WK_STAT_RES}, int{WK_STAT_PRO}, 59, int{WK_STAT_STK}})
                dbWriteNumber(s, n, field, field == WK_STAT_RES ? 2 : 1);
            for (const int field : {int{WK_TIME_FIN}, int{WK_TIME_RES}, int{WK_TIME_PRO}})
                dbWriteText(s, n, field, "08:15");
        }
        dbCloseTable(s);
    }
    const std::string earlier = statuses(1);
    ASSERT_EQ(earlier, "1 2 1 1 1 08:15 08:15 08:15 ");
    const std::string host = hostPath(folder.path().c_str());
    const auto start = readFileTree(host);
    ASSERT_EQ(seedAll(), 1);
    std::map<std::string, std::vector<ResRow>> seeded;
    for (const char* key : {"1", "2", "3"})
        seeded[key] = results(key);
    const std::string seededStarts = indexedStarts();
    ASSERT_NE(seededStarts.find("3:12"), std::string::npos) << seededStarts;
    expectBoxes = true;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("full from write " + std::to_string(n));
        ASSERT_LT(n, 2000);
        dbShutdown(0);
        restoreFileTree(host, start);
        evlRelease();
        CDbfFaultVfs full(dbfHostVfs(), CDbfFaultVfs::kWrite | CDbfFaultVfs::kTruncate);
        dbSetFileSystem(&full);
        dbInit(0, nullptr, folder.path().c_str());
        uiDoubleReset();
        full.failAt(n, true);
        const int answer = seedAll();
        const bool hit = full.faultHit();
        dbShutdown(0);
        dbSetFileSystem(nullptr);
        dbInit(0, nullptr, folder.path().c_str());
        std::vector<std::string> missing;
        for (const char* key : {"1", "2", "3"})
            if (results(key) != seeded[key])
                missing.push_back(key);
        // Not seeded (23579), seeded without the starts in the start
        // index (26590), or both (26591).
        std::vector<std::string> told;
        for (const UiCall& c : uiDoubleCalls("msgBoxFormat"))
            if (c.textId == 23579 || c.textId == 26590 || c.textId == 26591)
                told.push_back(c.text);
        std::string boxes;
        for (const UiCall& c : uiDoubleCalls())
            if (c.op == "msgBoxFormat" || c.op == "msgBoxText")
                boxes += std::to_string(c.textId) + " " + c.text + "\n";
        EXPECT_LE(uiDoubleCalls("msgBoxFormat").size() + uiDoubleCalls("msgBoxText").size(), 1u)
            << boxes;
        // Success only when every event's heats and starts stand.
        if (answer == 1) {
            EXPECT_TRUE(missing.empty());
            EXPECT_EQ(indexedStarts(), seededStarts);
        } else {
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(told.size(), 1u) << boxes;
        }
        if (!hit) {
            EXPECT_EQ(answer, 1);
        }
        if (!missing.empty()) {
            ASSERT_EQ(told.size(), 1u);
            for (const std::string& key : missing) {
                EXPECT_NE(told[0].find(key), std::string::npos) << told[0];
                EXPECT_EQ(statuses(std::stoi(key)), earlier) << "event " << key;
            }
        }
        if (!hit)
            break;
    }
}

// The start index that seeding rebuilds for every event was written
// without an answer: with a start index that cannot be written, the starts
// of the seeded events went uncounted while seeding answered success. The
// heats stand; the operator is told once which events lack their starts
// and why, and the run does not answer success.
TEST_F(SeedMeet, AStartIndexThatCannotBeWrittenIsToldAndTheRunDoesNotAnswerSuccess)
{
    events({{"1"}, {"2"}});
    persons(10);
    for (const char* key : {"1", "2"})
        entries(key, 10);
    // A folder where the start index would stand: no table can be written there.
    char name[64] = "";
    ASSERT_EQ(dbTableFileName(TBL_WKSTART, 0, nullptr, name, sizeof name), 1);
    dbShutdown(0);
    const std::string host = hostPath(folder.path().c_str());
    ASSERT_TRUE(std::filesystem::create_directory(host + "/" + name + ".dbf"));
    dbInit(0, nullptr, folder.path().c_str());
    expectBoxes = true;
    uiDoubleReset();
    EXPECT_EQ(seedAll(), 0);
    EXPECT_EQ(results("1").size(), 18u) << "the heats stand";
    EXPECT_EQ(results("2").size(), 18u) << "the heats stand";
    std::string boxes;
    for (const UiCall& c : uiDoubleCalls())
        if (c.op == "msgBoxFormat" || c.op == "msgBoxText")
            boxes += std::to_string(c.textId) + " " + c.text + "\n";
    ASSERT_EQ(textIds("msgBoxFormat"), std::vector<int>{26590}) << boxes;
    EXPECT_TRUE(uiDoubleCalls("msgBoxText").empty()) << boxes;
    EXPECT_NE(uiDoubleCalls("msgBoxFormat")[0].text.find("1, 2"), std::string::npos) << boxes;
}

// A new table whose last write fails at its close (here the flush to the
// disk) is not moved in: the old results stay and the answer says so.
TEST_F(SeedMeet, ATempTableWhoseCloseFailsKeepsTheOldTable)
{
    writeResults("1", {{1, 1, 7, 1}, {1, 2, 7, 2}});
    const std::vector<ResRow> before = results("1");
    dbShutdown(0);
    CDbfFaultVfs fault(dbfHostVfs(), CDbfFaultVfs::kFlush);
    dbSetFileSystem(&fault);
    dbInit(0, nullptr, folder.path().c_str());
    const int slot = seedOpenTempTable(TBL_WR, "_t");
    ASSERT_GE(slot, 0);
    dbWriteNumber(slot, 1, RES_ID, 1);
    dbWriteNumber(slot, 1, RES_HEAT, 2);
    expectBoxes = true;
    fault.failAt(1, false);
    EXPECT_FALSE(seedCommitTempTable(slot, TBL_WR, "1", "_t", true));
    EXPECT_TRUE(fault.faultHit());
    EXPECT_EQ(uiDoubleCalls("msgBoxText").size(), 1u);
    dbShutdown(0);
    dbSetFileSystem(nullptr);
    dbInit(0, nullptr, folder.path().c_str());
    EXPECT_EQ(results("1"), before);
}

// A table of the event that stands but cannot be read (a damaged file) is
// not taken for a missing one: its results are replaced only after the
// question, and a damaged entry list is neither rebuilt over nor deleted
// at the run's end; the event is told as not seeded, not as one without
// entries.
TEST_F(SeedMeet, ADamagedTableOfTheEventIsNeverReplacedUnasked)
{
    constexpr int kYes = 1, kNo = 2;
    events({{"1"}, {"2"}});
    persons(10);
    for (const char* key : {"1", "2"})
        entries(key, 10);
    const auto lower = [](std::string text) {
        for (char& ch : text)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return text;
    };
    struct Case {
        int table;              // the damaged one
        int answer;             // to question 20101 (0: none asked)
        bool kept;              // the damaged file stays as it is
        std::vector<int> boxes; // what the operator is shown
    };
    const Case cases[] = {
        {TBL_WR, kNo, true, {20101}},
        {TBL_WR, kYes, false, {20101}},
        {TBL_WM, 0, true, {23579}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("table " + std::to_string(c.table) + ", answer " + std::to_string(c.answer));
        for (const char* key : {"1", "2"}) {
            dbDeleteTableFiles(TBL_WR, key);
            dbDeleteTableFiles(TBL_WM, key);
        }
        evlRelease();
        uiDoubleReset();
        ASSERT_EQ(seedAll(c.table == TBL_WM ? SEED_MODE_LISTS : SEED_MODE_SEED), 1);
        if (c.table == TBL_WR)
            typeResult("1");
        char name[64] = "";
        ASSERT_EQ(dbTableFileName(c.table, 0, "1", name, sizeof name), 1);
        const std::string host = hostPath(folder.path().c_str());
        auto tree = readFileTree(host);
        std::string file;
        for (const auto& entry : tree)
            if (lower(entry.first) == lower(std::string(name) + ".dbf"))
                file = entry.first;
        ASSERT_FALSE(file.empty()) << name;
        tree[file] = std::string(20, '\x7f'); // no table
        dbShutdown(0);
        restoreFileTree(host, tree);
        dbInit(0, nullptr, folder.path().c_str());

        expectBoxes = true;
        uiDoubleReset();
        if (c.answer != 0)
            uiDoubleAnswer(20101, c.answer);
        (void)seedAll();
        const auto after = readFileTree(host);
        ASSERT_EQ(after.count(file), 1u) << "the damaged file is gone";
        EXPECT_EQ(after.at(file) == tree[file], c.kept);
        EXPECT_EQ(textIds("msgBoxFormat"), c.boxes);
        if (!c.kept) {
            EXPECT_EQ(results("1").size(), 18u) << "seeded anew after the question";
        }
        EXPECT_EQ(results("2").size(), 18u) << "the other event is seeded";

        dbShutdown(0);
        tree = readFileTree(host);
        tree.erase(file);
        restoreFileTree(host, tree);
        dbInit(0, nullptr, folder.path().c_str());
    }
}

} // namespace
