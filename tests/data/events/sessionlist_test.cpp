// The session collection: dates and their range, times of day, memos of a
// single session, deleted records, a missing table, and the singleton.
#include "data/events/sessionlist.h"
#include "tests/data/cache_fixture.h"

namespace {

// Checks the session collection against a small session table of four records, the last of them
// deleted. A load with 0 takes in every record still present and leaves the memo texts out, while
// a load with a record number takes that one session together with its memos. The date range is
// then read from whatever rows the last load left. The singleton tests go through cacheSessions,
// which hands out one shared list until the caches are released.
class Sessions : public CacheTest {
  protected:
    void SetUp() override
    {
        CacheTest::SetUp();
        writeTable(TBL_WKABS, nullptr,
                   {
                       {{1, 1},
                        {2, "14.03.2025"},
                        {3, "8:00"},
                        {4, "900"},
                        {6, "9:00"},
                        {9, "  Vormittag "},
                        {10, "Anhang 1"},
                        {11, 40},
                        {12, 120},
                        {13, 6}},
                       {{1, 2},
                        {2, "15.03.2025"},
                        {6, "14:30"},
                        {7, " 7:1"},
                        {10, "Anhang 2"},
                        {14, "Kampfrichter 2"}},
                       {{1, 3}},
                       {{1, 4}, {2, "01.01.2020"}},
                   });
        // Record 4 carries the earliest date of the table, 01.01.2020, so loading it by mistake
        // would also move EarliestDate.
        deleteRecord(TBL_WKABS, nullptr, 4);
    }
};

TEST_F(Sessions, AllSessionsWithDatesAndTimes)
{
    SessionList list;
    ASSERT_EQ(list.Load(0), 3); // the deleted record 4 is not loaded
    const SessionItem* first = list.ItemAt(0);
    EXPECT_EQ(first->recordNumber, 1);
    EXPECT_EQ(first->AbsNr, 1);
    EXPECT_EQ(first->year, 2025);
    EXPECT_STREQ(first->AbsDatum, "14.03.2025");
    EXPECT_STREQ(first->AbsEinlass, "8:00");
    EXPECT_STREQ(first->AbsEinschw, ""); // "900" is too short for a time
    EXPECT_STREQ(first->AbsBeginn, "9:00");
    EXPECT_STREQ(first->AbsZusatz, "Vormittag");
    EXPECT_EQ(first->AbsPer, 40);
    EXPECT_EQ(first->AbsEinzel, 120);
    EXPECT_EQ(first->AbsStaffel, 6);
    // Record 1 does have a text in field 10, yet loading all sessions leaves the memo pointer
    // null. Code that needs the memo must load the session by its number.
    EXPECT_EQ(first->AbsAnhang, nullptr);
    EXPECT_EQ(first->AbsTxtKari, nullptr);
    EXPECT_STREQ(list.ItemAt(1)->AbsEnde, ""); // " 7:1" trims to 3 characters

    const SessionItem* undated = list.ItemAt(2);
    EXPECT_EQ(undated->year, 0);
    EXPECT_STREQ(undated->AbsDatum, "");
    EXPECT_STREQ(undated->AbsZusatz, "");
    EXPECT_EQ(list.ItemAt(3), nullptr);
    EXPECT_EQ(list.ItemAt(-1), nullptr);
    EXPECT_EQ(list.ItemByRecord(2), list.ItemAt(1));
    EXPECT_EQ(list.ItemByRecord(4), nullptr);

    // The undated third session does not count, or the earliest date would be 0.
    EXPECT_EQ(list.EarliestDate(), datePack(2025, 3, 14));
    EXPECT_EQ(list.LatestDate(), datePack(2025, 3, 15));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.LatestDate(), 0);
}

TEST_F(Sessions, ASingleSessionWithItsMemos)
{
    SessionList list;
    ASSERT_EQ(list.Load(2), 1);
    // Positions count the loaded rows, so record 2 sits at index 0 here.
    const SessionItem* s = list.ItemAt(0);
    EXPECT_EQ(s->recordNumber, 2);
    EXPECT_STREQ(s->AbsAnhang, "Anhang 2");
    EXPECT_STREQ(s->AbsTxtKari, "Kampfrichter 2");
    EXPECT_EQ(list.EarliestDate(), datePack(2025, 3, 15));
    // Loading again drops the earlier rows; a deleted or missing record gives none.
    EXPECT_EQ(list.Load(4), 0);
    EXPECT_EQ(list.Load(9), 0);
    EXPECT_EQ(list.Load(3), 1);
    // Record 3 has no memo texts, so the pointer stays null even when a single session is loaded.
    EXPECT_EQ(list.ItemAt(0)->AbsAnhang, nullptr);
    EXPECT_EQ(list.EarliestDate(), 0);
}

TEST_F(Sessions, TheSingletonLivesUntilReleased)
{
    SessionList* s = cacheSessions(true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Count(), 3);
    EXPECT_EQ(cacheSessions(true), s);
    cacheReleaseAll();
    // With false the call only looks for an existing list. The null shows that the release dropped
    // it and that asking did not build a new one.
    EXPECT_EQ(cacheSessions(false), nullptr);
}

// Based on CacheTest itself, so that the SetUp which writes the session table does not run.
TEST_F(CacheTest, WithoutSessionTableThereAreNoSessions)
{
    SessionList list;
    EXPECT_EQ(list.Load(0), 0);
    EXPECT_EQ(list.LatestDate(), 0);
    // The singleton is created even without a table, as an empty list and not as null.
    EXPECT_EQ(cacheSessions(true)->Count(), 0);
}

} // namespace
