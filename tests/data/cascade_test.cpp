// The deletion cascade over the events of the event list: the tables of
// every event in wkdef are visited, those of other keys are not.
#include "data/people/cascade.h"
#include "data/events/eventlist.h"
#include "tests/db/grid_model.h"
#include "tests/db/meet_test_util.h"

namespace {

// Fields of wkdef.
constexpr int kWkNr = 2, kWkLaenge = 4, kWkvwStr = 5, kWkvwGes = 6;

class EventCascade : public MeetTest {
  protected:
    void SetUp() override
    {
        MeetTest::SetUp();
        const int events = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
        for (const char* key : {"1", "2"})
            appendRecord(events,
                         {{kWkNr, key}, {kWkLaenge, "100"}, {kWkvwStr, "1"}, {kWkvwGes, "1"}});
        dbCloseTable(events);
        // Results of person 17 (club 5) in event 2 and under key 9, which no
        // event has.
        for (const char* key : {"2", "9"}) {
            const int slot = dbOpenTable(TBL_WR, DB_OPEN_CREATE, 0, key);
            appendRecord(slot, {{2, "5"}, {3, "17"}});
            dbCloseTable(slot);
        }
    }
    void TearDown() override
    {
        evlRelease();
        MeetTest::TearDown();
    }
    static int32_t person(const char* key)
    {
        const int slot = dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, key);
        const int32_t id = dbGetNumber(slot, 1, 3);
        dbCloseTable(slot);
        return id;
    }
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
