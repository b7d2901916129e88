// Entry counts per session and club: the count matrix leaves out rejected
// entries, counts persons once, and the stored club text prints a session's
// relay column when only the meet has relays (the column header stays
// consistent); a meet without clubs stores nothing.
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "engine/seed/sessioncounts.h"
#include "tests/data/event_fixture.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SessionCounts : public EventMeet {
  protected:
    static void clubs(const std::vector<int32_t>& ids)
    {
        writeRows(TBL_WKVEREIN, nullptr, ids, [](int s, int32_t n, int32_t id) {
            dbWriteNumber(s, n, VER_ID, id);
            dbWriteText(s, n, VER_NAME, ("Club " + std::to_string(id)).c_str());
        });
    }
    struct Entry {
        int32_t club, person;
        const char* event;
        int32_t check;
    };
    static void entries(const std::vector<Entry>& rows)
    {
        writeRows(TBL_WKMELD, nullptr, rows, [](int s, int32_t n, const Entry& e) {
            dbWriteNumber(s, n, MEL_ID, n);
            dbWriteNumber(s, n, MEL_CLUB, e.club);
            dbWriteNumber(s, n, MEL_PERSON, e.person);
            dbWriteText(s, n, MEL_EVENT, e.event);
            dbWriteNumber(s, n, MEL_CHECK, e.check);
        });
    }
};

TEST_F(SessionCounts, MatrixAndStoredCounts)
{
    EventSpec relay{"2", 1};
    relay.legs = 4;
    events({{"1", 1}, relay, {"3", 2}});
    clubs({7, 9, 11});
    entries({{7, 1, "1", 0},
             {7, 2, "1", 0},
             {7, 1, "3", 0},
             {7, 0, "2", 0},
             {9, 3, "3", 0},
             {9, 4, "1", 1}}); // rejected

    const std::vector<std::vector<int32_t>> m = heatCountClubEntries();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0], (std::vector<int32_t>{0, 3, 4, 1, 2, 1, 2, 0}));
    EXPECT_EQ(m[1], (std::vector<int32_t>{7, 2, 3, 1, 2, 1, 1, 0}));
    EXPECT_EQ(m[2], (std::vector<int32_t>{9, 1, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(m[3], (std::vector<int32_t>{11, 0, 0, 0, 0, 0, 0, 0}));

    ASSERT_TRUE(heatStoreSessionCounts());
    // Session 2 has no relays, but its relay column is printed because the
    // meet has relay entries.
    EXPECT_EQ(tableText(TBL_WKVEREIN, 1, VER_ENTRY_TEXT),
              "2\t2\t1\t1\t-\t3\t1"); // the last TAB is trimmed on reading
    EXPECT_EQ(tableText(TBL_WKVEREIN, 2, VER_ENTRY_TEXT), "1\t-\t-\t1\t-\t1\t-");
    EXPECT_EQ(tableNumber(TBL_WKVEREIN, 1, VER_PARTICIPANTS), 2);
    EXPECT_EQ(tableNumber(TBL_WKVEREIN, 1, VER_SINGLES), 3);
    EXPECT_EQ(tableNumber(TBL_WKVEREIN, 1, VER_RELAYS), 1);
    EXPECT_EQ(tableNumber(TBL_WKABS, 1, ABS_PERIOD), 3);
    EXPECT_EQ(tableNumber(TBL_WKABS, 1, ABS_SINGLES), 2);
    EXPECT_EQ(tableNumber(TBL_WKABS, 1, ABS_RELAYS), 1);
    EXPECT_EQ(tableNumber(TBL_WKABS, 2, ABS_PERIOD), 0);
    EXPECT_EQ(tableNumber(TBL_WKABS, 2, ABS_SINGLES), 2);
    EXPECT_EQ(tableNumber(TBL_WKABS, 2, ABS_RELAYS), 0);
}

TEST_F(SessionCounts, ASingleSessionLeavesOutTheSessionColumns)
{
    events({{"1", 1}, {"2", 1}});
    clubs({7});
    entries({{7, 1, "1", 0}, {7, 1, "2", 0}});
    ASSERT_TRUE(heatStoreSessionCounts());
    EXPECT_EQ(tableText(TBL_WKVEREIN, 1, VER_ENTRY_TEXT), "1\t2");
    EXPECT_EQ(tableNumber(TBL_WKABS, 1, ABS_PERIOD), 1);
    EXPECT_EQ(tableNumber(TBL_WKABS, 1, ABS_SINGLES), 2);
}

TEST_F(SessionCounts, EnduranceEventsCountByTheirSwimmersPerEntry)
{
    // "Dauer" (discipline type 13) keeps WkAnzahl as stored: 1 is one
    // swimmer per entry, not a relay; 4 is a relay.
    EventSpec single{"1", 1};
    single.type = 13;
    single.legs = 1;
    EventSpec team{"2", 1};
    team.type = 13;
    team.legs = 4;
    events({single, team});
    clubs({7});
    entries({{7, 1, "1", 0}, {7, 2, "1", 0}, {7, 0, "2", 0}});
    const std::vector<std::vector<int32_t>> m = heatCountClubEntries();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0], (std::vector<int32_t>{0, 2, 2, 1, 2, 1}));
    EXPECT_EQ(m[1], (std::vector<int32_t>{7, 2, 2, 1, 2, 1}));
}

TEST_F(SessionCounts, NoClubsStoresNothing)
{
    events({{"1", 1}});
    entries({{7, 1, "1", 0}});
    EXPECT_FALSE(heatStoreSessionCounts());
    EXPECT_EQ(tableNumber(TBL_WKABS, 1, ABS_SINGLES), 0);
}

} // namespace
