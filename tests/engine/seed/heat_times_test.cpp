// Start times of events and heats over a fixture meet: heats of given
// slowest entry times with the pauses between heats and events, heats
// without entry times, withdrawn entries, an event in a new session, and a
// session start that is no time of day (refused before anything is
// written).
#include "base/text/swimtime.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "engine/seed/heattimes.h"
#include "tests/data/event_fixture.h"
#include "tests/support/meet_tables.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr SwimTime kMin = kSwimTimeMinute, kSec = kSwimTimeSecond;

SwimTime at(int h, int m, int s = 0)
{
    return h * kSwimTimeHour + m * kMin + s * kSec;
}

class HeatTimes : public EventMeet {
  protected:
    // w<key>r with one header row and lanes per heat; each heat lists the
    // entry times of its lanes (0: an empty lane or no time).
    static void heats(const std::string& key, const std::vector<std::vector<SwimTime>>& lanes,
                      int withdrawn = 0)
    {
        const int s = dbOpenTable(TBL_WR, DB_OPEN_CREATE, -1, key.c_str());
        ASSERT_GE(s, 0);
        int32_t n = 0;
        auto row = [&](int32_t heat, int32_t lane, SwimTime time) {
            ++n;
            dbWriteNumber(s, n, RES_ID, n);
            dbWriteNumber(s, n, RES_HEAT, heat);
            dbWriteNumber(s, n, RES_LANE, lane);
            dbWriteNumber(s, n, RES_ENTRY_TIME, time);
        };
        for (size_t h = 0; h < lanes.size(); ++h) {
            row(static_cast<int32_t>(h + 1), 0, 0);
            for (size_t l = 0; l < lanes[h].size(); ++l)
                row(static_cast<int32_t>(h + 1), static_cast<int32_t>(l + 1), lanes[h][l]);
        }
        for (int i = 0; i < withdrawn; ++i)
            row(9990, i + 1, 30 * kMin);
        tableClose(s);
    }
    // ResMzeit of each header row, in record order.
    static std::vector<SwimTime> heatStarts(const std::string& key)
    {
        std::vector<SwimTime> out;
        const int s = dbOpenTable(TBL_WR, DB_OPEN_ONLY, -1, key.c_str());
        for (int32_t n = 1; s >= 0 && n <= dbRecordCount(s); ++n)
            if (dbGetNumber(s, n, RES_LANE) == 0 && dbGetNumber(s, n, RES_HEAT) < 9000)
                out.push_back(dbGetNumber(s, n, RES_ENTRY_TIME));
        if (s >= 0)
            tableClose(s);
        return out;
    }
    static void pauses(int32_t record, int32_t heatSeconds, int32_t eventMinutes)
    {
        setField(record, WK_PAUSE_L, "", heatSeconds);
        setField(record, WK_PAUSE_W, "", eventMinutes);
    }
    // The begins of events 1 and 2 and the heat starts of their tables.
    static std::vector<std::string> computed()
    {
        return std::vector<std::string>{
            wkdefText(1, WK_BEGINN),
            wkdefText(2, WK_BEGINN),
            testing::PrintToString(heatStarts("1")),
            testing::PrintToString(heatStarts("2")),
        };
    }
    // Computes the times with the file calls of kinds failing at each call
    // once, then at each call from there on; check(answer) looks at each
    // round, then the heats of events 1 and 2 are made again as before and
    // the begins cleared.
    template <typename Check>
    void eachFault(unsigned kinds, const std::vector<std::vector<SwimTime>>& heats1,
                   const std::vector<std::vector<SwimTime>>& heats2, Check check)
    {
        for (const bool persistent : {false, true}) {
            bool hit = true;
            for (int n = 1; hit; ++n) {
                SCOPED_TRACE(std::to_string(n) + (persistent ? " persistent" : " once"));
                ASSERT_LT(n, 400);
                int answer = -1;
                hit = withFault(
                    n, persistent, [&] { answer = heatComputeStartTimes(); }, kinds);
                check(answer);
                const int s = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
                ASSERT_GE(s, 0);
                for (const int32_t record : {1, 2})
                    dbWriteText(s, record, WK_BEGINN, "");
                tableClose(s);
                heats("1", heats1);
                heats("2", heats2);
                uiDoubleReset();
            }
        }
    }
    static void sessionStart(int32_t session, const char* text)
    {
        const int s = dbOpenTable(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr);
        ASSERT_GE(s, 0);
        dbWriteText(s, session, ABS_START, text);
        tableClose(s);
    }
};

TEST_F(HeatTimes, HeatsFollowTheSlowestEntryAndThePauses)
{
    events({{"1", 1}, {"2", 1}, {"3", 1}});
    pauses(1, 30, 1);
    pauses(2, 0, 0);
    // Event 1: three heats whose slowest entries are 1:05, 1:02 and 0:58;
    // withdrawn entries after them take no time.
    heats("1", {{60 * kSec, 65 * kSec, 0}, {62 * kSec, 55 * kSec}, {58 * kSec, 0, 40 * kSec}}, 2);
    // Event 2: a heat without any entry time counts one minute.
    heats("2", {{0, 0, 0}, {2 * kMin}});
    // Event 3 has no result table.

    ASSERT_EQ(heatComputeStartTimes(), 1);
    EXPECT_EQ(heatStarts("1"), (std::vector<SwimTime>{at(9, 0), at(9, 1, 35), at(9, 3, 7)}));
    EXPECT_EQ(heatStarts("2"), (std::vector<SwimTime>{at(9, 5, 35), at(9, 6, 35)}));
    // The hour is padded to two places with a blank.
    EXPECT_EQ(wkdefText(1, WK_BEGINN), " 9:00");
    EXPECT_EQ(wkdefText(2, WK_BEGINN), " 9:05");
    EXPECT_EQ(wkdefText(3, WK_BEGINN), " 9:08");
}

TEST_F(HeatTimes, ANewSessionStartsAtItsOwnStart)
{
    events({{"1", 1}, {"2", 2}, {"3", 2}});
    sessionStart(1, "08:30");
    sessionStart(2, "14:15");
    pauses(1, 0, 600); // ten hours of pause do not push session 2
    heats("1", {{3 * kMin}});
    heats("2", {{2 * kMin}, {2 * kMin}});
    pauses(2, 20, 5);
    heats("3", {{kMin}});

    ASSERT_EQ(heatComputeStartTimes(), 1);
    EXPECT_EQ(heatStarts("1"), std::vector<SwimTime>{at(8, 30)});
    EXPECT_EQ(heatStarts("2"), (std::vector<SwimTime>{at(14, 15), at(14, 17, 20)}));
    EXPECT_EQ(heatStarts("3"), std::vector<SwimTime>{at(14, 24, 40)});
    EXPECT_EQ(wkdefText(2, WK_BEGINN), "14:15");
    EXPECT_EQ(wkdefText(3, WK_BEGINN), "14:24");
}

TEST_F(HeatTimes, ResultTablesWithoutHeatsGiveOnlyTheEventStart)
{
    events({{"1", 1}, {"2", 1}});
    heats("1", {}, 3); // only withdrawn entries
    heats("2", {{kMin}});
    ASSERT_EQ(heatComputeStartTimes(), 1);
    EXPECT_EQ(heatStarts("2"), std::vector<SwimTime>{at(9, 0)});
    EXPECT_EQ(wkdefText(2, WK_BEGINN), " 9:00");
}

TEST_F(HeatTimes, ASessionStartThatIsNoTimeIsRefusedBeforeAnythingIsWritten)
{
    events({{"1", 1}, {"2", 2}});
    sessionStart(2, "1x:00");
    heats("1", {{kMin}});
    ASSERT_EQ(heatComputeStartTimes(), 0);
    const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, IDS_HEAT_BAD_SESSION_START);
    EXPECT_EQ(wkdefText(1, WK_BEGINN), "");
    EXPECT_EQ(heatStarts("1"), std::vector<SwimTime>{0});
}

// Every begin and heat time reaches its file at a move to the next record
// or at the close: whichever write fails, once or from then on, the
// computation answers 1 only when every time stands in the files.
TEST_F(HeatTimes, AnAnswerOfOneMeansEveryTimeReachedTheFiles)
{
    expectBoxes = true;
    events({{"1", 1}, {"2", 1}});
    pauses(1, 30, 1);
    const std::vector<std::vector<SwimTime>> heats1{{65 * kSec}, {62 * kSec}, {58 * kSec}};
    const std::vector<std::vector<SwimTime>> heats2{{2 * kMin}, {kMin}};
    heats("1", heats1);
    heats("2", heats2);
    const std::vector<std::string> before = computed();
    const std::vector<std::string> after{
        " 9:00", " 9:05",
        testing::PrintToString(std::vector<SwimTime>{at(9, 0), at(9, 1, 35), at(9, 3, 7)}),
        testing::PrintToString(std::vector<SwimTime>{at(9, 5, 35), at(9, 7, 35)})};
    int failed = 0;
    eachFault(CDbfFaultVfs::kWrite | CDbfFaultVfs::kTruncate | CDbfFaultVfs::kFlush |
                  CDbfFaultVfs::kRename | CDbfFaultVfs::kRemove,
              heats1, heats2, [&](int answer) {
                  if (answer == 1)
                      EXPECT_EQ(computed(), after);
                  else
                      ++failed;
              });
    EXPECT_EQ(computed(), before);
    EXPECT_GT(failed, 0);
}

// A table that stands but cannot be opened (another program holds it, a
// fault of the disk) is not taken for a missing one: while the times are
// read, nothing is written and the operator is told which table it was;
// while they are written, the others are written and the operator is told
// which ones were not. Every open failing once, then from there on.
TEST_F(HeatTimes, ATableThatStandsButCannotBeOpenedIsToldAndNotTakenForMissing)
{
    expectBoxes = true;
    events({{"1", 1}, {"2", 2}});
    sessionStart(2, "10:00");
    const std::vector<std::vector<SwimTime>> heats1{{65 * kSec}, {62 * kSec}};
    const std::vector<std::vector<SwimTime>> heats2{{2 * kMin}};
    heats("1", heats1);
    heats("2", heats2);
    const std::vector<std::string> before = computed();
    const std::vector<std::string> after{
        " 9:00", "10:00", testing::PrintToString(std::vector<SwimTime>{at(9, 0), at(9, 1, 5)}),
        testing::PrintToString(std::vector<SwimTime>{at(10, 0)})};
    int refused = 0, partly = 0;
    eachFault(CDbfFaultVfs::kOpen, heats1, heats2, [&](int answer) {
        const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
        const std::vector<std::string> now = computed();
        if (answer == 1) {
            EXPECT_EQ(now, after);
            EXPECT_TRUE(boxes.empty());
        } else if (boxes.empty()) {
            // A table opened only for reading: the engine's box at the write.
            EXPECT_FALSE(uiDoubleCalls("msgBoxText").empty());
        } else if (boxes.size() != 1u) {
            ADD_FAILURE() << boxes.size() << " boxes";
        } else if (boxes[0].textId == IDS_HEAT_TABLES_NOT_READ) {
            ++refused;
            EXPECT_EQ(now, before);
        } else {
            ++partly;
            EXPECT_EQ(boxes[0].textId, IDS_HEAT_TABLES_NOT_WRITTEN);
            // Only the times of the table named stay as they were.
            EXPECT_EQ(now[0], after[0]);
            EXPECT_EQ(now[1], after[1]);
            for (const size_t index : {size_t{2}, size_t{3}}) {
                const std::string file = std::to_string(index - 1) + "r.dbf";
                const bool named = boxes[0].text.find(file) != std::string::npos;
                EXPECT_EQ(now[index], named ? before[index] : after[index]) << boxes[0].text;
            }
        }
    });
    EXPECT_GT(refused, 0);
    EXPECT_GT(partly, 0);
}

TEST(HeatSessionStart, ReadsTimesOfDayAndRefusesOtherTexts)
{
    struct Case {
        const char* text;
        int ok;
        SwimTime start;
    };
    const Case cases[] = {
        {"09:00", 1, at(9, 0)}, {"9:05", 1, at(9, 5)}, {"", 1, 0},   {"23:59", 1, at(23, 59)},
        {"24:00", 0, 0},        {"9:5", 0, 0},         {"ab", 0, 0}, {"09:60", 0, 0},
    };
    for (const Case& c : cases) {
        SwimTime start = -5;
        EXPECT_EQ(heatSessionStart(c.text, &start), c.ok) << c.text;
        EXPECT_EQ(start, c.start) << c.text;
    }
}

} // namespace
