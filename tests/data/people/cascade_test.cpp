// The deletion cascade over the events of the event list: the tables of
// every event in wkdef are visited, those of other keys are not.
#include "data/people/cascade.h"
#include "data/events/eventlist.h"
#include "db/tablefields.h"
#include "tests/db/grid_model.h"
#include "tests/db/meet_test_util.h"
#include "tests/support/meet_tables.h"

namespace {

class EventCascade : public MeetTest {
  protected:
    void SetUp() override
    {
        MeetTest::SetUp();
        const int events = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
        for (const char* key : {"1", "2"})
            appendRecord(events,
                         {{WK_NR, key}, {WK_LAENGE, "100"}, {WK_VW_STR, "1"}, {WK_VW_GES, "1"}});
        tableClose(events);
        // Results of person 17 (club 5) in event 2 and under key 9, which no
        // event has.
        for (const char* key : {"2", "9"}) {
            const int slot = dbOpenTable(TBL_WR, DB_OPEN_CREATE, 0, key);
            appendRecord(slot, {{RES_CLUB, "5"}, {RES_PERSON, "17"}});
            tableClose(slot);
        }
    }
    void TearDown() override
    {
        evlRelease();
        MeetTest::TearDown();
    }
    static int32_t person(const char* key) { return tableNumber(TBL_WR, 1, RES_PERSON, key); }
};

TEST_F(EventCascade, VisitsTheEventsOfTheList)
{
    appCascadeDelete(0, 0);
    EXPECT_EQ(person("2"), 17);
    appCascadeDelete(0, 17);
    EXPECT_EQ(person("2"), 0);
    EXPECT_EQ(person("9"), 17);
}

} // namespace
