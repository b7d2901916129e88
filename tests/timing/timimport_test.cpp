// The import dialog's lane list and takes: the lines line up touch, backup
// and difference with their marker, number lanes from 0 on request, the
// takes copy only lanes the timing system has rows for and only a take
// marks the record as taken, and a failed fetch gets the record back as it
// was.
#include "timing/timdialog.h"

#include "base/mem/movable.h"
#include "tests/timing/timing_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One value of a block of the record.
void setValue(MemHandle block, int32_t index, int32_t value)
{
    auto* data = static_cast<int32_t*>(memLock(block));
    data[index] = value;
    memUnlock(block);
}

class TimingImport : public ::testing::Test {
  protected:
    void SetUp() override { timingTestReset(); }
    void TearDown() override { timingTestReset(); }
    // Lane's touch (times matrix, last column) and backup time.
    void lane(int32_t i, int32_t touch, int32_t backup)
    {
        const TimingHeatData r = heat.record();
        setValue(r.times, 2 + i * 2 + 1, touch);
        setValue(r.backupReaction, 2 + i, backup);
    }
    void entered(int32_t i, int32_t time, int32_t taken)
    {
        const TimingHeatData r = heat.record();
        setValue(r.takenTimes, i, time);
        setValue(r.takenTimes, r.lanes + i, taken);
    }
    std::string line(int32_t i, int lane0 = 0, int* flags = nullptr)
    {
        return timImportLine(heat.record(), i, lane0, 0, flags);
    }
    std::vector<int32_t> taken() const { return heat.taken(); }
    TimingHeatData* lock() { return static_cast<TimingHeatData*>(memLock(heat.handle())); }
    void unlock() { memUnlock(heat.handle()); }
    HeatRecord heat{4, 1};
};

TEST_F(TimingImport, LinesShowTouchBackupAndTheirDifference)
{
    struct Case {
        int32_t touch, backup;
        const char* tail; // the backup columns of the line
        int flags;
    };
    const Case cases[] = {
        {623400, 624000, " 1:02,40  + 0:00,06     ", 3}, // 0.06 s: no marker
        {623400, 632000, " 1:03,20  + 0:00,86  !! ", 3}, // above 0.80 s
        {623400, 618400, " 1:01,84  - 0:00,50  !  ", 3}, // up to 0.80 s
        {623400, 623400, " 1:02,34                ", 3}, // equal: blank difference
        {623400, 0, "--------     ", 1},
        {0, 0, "             ", 0},
        {0, 50000, " 0:05,00  + 0:05,00  !! ", 2}, // no touch counts as 0
    };
    for (const Case& c : cases) {
        lane(2, c.touch, c.backup);
        int flags = -1;
        const std::string text = line(2, 0, &flags);
        EXPECT_EQ(text.substr(0, 7), "B 3:   ") << text;
        const std::string tail = c.tail;
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
        EXPECT_EQ(flags, c.flags) << text;
    }
    // Blank times keep the columns: an empty lane is as long as a timed one.
    lane(0, 0, 0);
    lane(1, 623400, 0);
    EXPECT_EQ(line(0).size(), line(1).size());
    EXPECT_EQ(line(0).find(','), std::string::npos) << line(0);
}

TEST_F(TimingImport, LinesShowEnteredAndTakenTimesAndLaneZero)
{
    entered(0, 700000, 0);
    entered(1, 0, 654000);
    const std::string first = line(0);
    const std::string second = line(1);
    EXPECT_NE(first.find("1:10,00"), std::string::npos) << first;
    EXPECT_NE(second.find("1:05,40"), std::string::npos) << second;
    EXPECT_LT(first.find("1:10,00"), second.find("1:05,40")) << "entered before taken";
    EXPECT_EQ(line(0, 1).substr(0, 7), "B 0:   ");
    EXPECT_EQ(line(3, 1).substr(0, 7), "B 3:   ");
}

TEST_F(TimingImport, TakesCopyOnlyWhatTheTimingSystemHasRowsFor)
{
    lane(0, 610200, 611000);
    lane(1, 620200, 0);
    entered(3, 700000, 700000);
    TimingHeatData* r = lock();
    EXPECT_EQ(r->taken, 0);
    // The backup of a lane without one is 0; beyond the lanes nothing.
    EXPECT_EQ(timTakeLane(r, 0, 1), 1);
    EXPECT_EQ(timTakeLane(r, 4, 0), 0);
    EXPECT_EQ(timTakeLane(r, -1, 0), 0);
    EXPECT_EQ(r->taken, 1);
    unlock();
    EXPECT_EQ(taken(), (std::vector<int32_t>{611000, 0, 0, 700000}));

    // The timing system delivered two rows: F3 leaves the other lanes.
    r = lock();
    r->taken = 0;
    const MemHandle four = r->times;
    r->times = timAllocMatrix(2, 2);
    auto* m = static_cast<int32_t*>(memLock(r->times));
    m[3] = 610200;
    m[5] = 620200;
    memUnlock(r->times);
    EXPECT_EQ(timTakeHeat(r), 2);
    EXPECT_EQ(r->taken, 1);
    EXPECT_EQ(timTakeLane(r, 3, 0), 0);
    memFree(r->times);
    r->times = nullptr;
    r->taken = 0;
    EXPECT_EQ(timTakeHeat(r), -1);
    EXPECT_EQ(r->taken, 0);
    r->times = four;
    unlock();
    EXPECT_EQ(taken(), (std::vector<int32_t>{610200, 620200, 0, 700000}));
}

// Building the lines leaves the record's taken flag alone: only a take sets
// it (it once made result entry take times nobody took).
TEST_F(TimingImport, LinesDoNotMarkTheRecordAsTaken)
{
    lane(0, 610200, 0);
    for (int32_t i = 0; i < 4; ++i)
        line(i);
    EXPECT_EQ(heat.record().taken, 0);
}

TEST_F(TimingImport, ASnapshotGivesAFailedFetchTheRecordBack)
{
    lane(1, 620200, 621000);
    TimingHeatData* r = lock();
    const TimHeatSnapshot before(*r);
    // A reader that wrote half a heat and replaced the half-split block.
    setValue(r->times, 2 + 1 * 2 + 1, 1);
    setValue(r->backupReaction, 2 + 1, 2);
    memFree(r->halfSplits);
    r->halfSplits = timAllocMatrix(8, 3);
    r->taken = 3;
    before.restore(r);
    EXPECT_EQ(r->taken, 0);
    unlock();
    EXPECT_EQ(heat.row(&TimingHeatData::times, 1), (std::vector<int32_t>{0, 620200}));
    EXPECT_EQ(heat.backupReaction(0), (std::vector<int32_t>{0, 621000, 0, 0}));
    EXPECT_EQ(heat.row(&TimingHeatData::halfSplits, 3), (std::vector<int32_t>{0, 0}));
    const auto* half = static_cast<const int32_t*>(memLock(heat.record().halfSplits));
    EXPECT_EQ(half[0], 4);
    memUnlock(heat.record().halfSplits);
}

// A block the reader resized in place that cannot get its old size back
// stays away, as a missing block reads, rather than keep the reader's
// times behind the saved ones.
TEST_F(TimingImport, ASnapshotThatCannotResizeABlockLeavesItAway)
{
    lane(1, 620200, 621000);
    TimingHeatData* r = lock();
    const TimHeatSnapshot before(*r);
    const size_t size = memSize(r->times);
    ASSERT_TRUE(memReAlloc(r->times, size * 2));
    setValue(r->times, static_cast<int32_t>(size / sizeof(int32_t)), 7);
    memTestFailAfter(0);
    before.restore(r);
    memTestFailAfter(-1);
    EXPECT_EQ(r->times, nullptr);
    unlock();
}

} // namespace

// --- the configuration's rules -------------------------------------------------------------------

namespace {

TEST(TimingConfigRules, ControlsFollowTheSystemAndPort)
{
    struct Case {
        int system, port;
        const char* enabled; // port test path line log alge colorado, as 0/1
    };
    const Case cases[] = {
        {0, 0, "0000000"}, {1, 0, "1100001"}, {1, 3, "1101101"}, {2, 3, "0110000"},
        {3, 0, "0110000"}, {4, 2, "1100000"}, {5, 3, "0110000"}, {6, 0, "0110110"},
    };
    for (const Case& c : cases) {
        const TimConfigEnables e = timConfigEnables(c.system, c.port);
        std::string shown;
        for (bool b : {e.port, e.test, e.path, e.line, e.logFile, e.algeCorrection, e.colorado})
            shown += b ? '1' : '0';
        EXPECT_EQ(shown, c.enabled) << c.system << " " << c.port;
    }
    EXPECT_STREQ(timConfigPathLabel(5), "(Netzwerk-)Pfad zur LSTRSLT-Datei der ARES/Quantum:");
    EXPECT_STREQ(timConfigPathLabel(6), "MDB-Datei inkl. (Netzwerk-)Pfad:");
    EXPECT_STREQ(timConfigPathLabel(2), "Datei-Pfad:");
}

TEST(TimingConfigRules, TheTestFindsTheFolderOrDatabase)
{
    TestFolder folder;
    folder.write("Zeit.mdb", "Standard Jet DB");
    const std::string path = folder.path();
    struct Case {
        int system;
        std::string path;
        int result;
    };
    const Case cases[] = {
        {2, path, TIM_TEST_FOUND},
        {2, " " + path + "\\ ", TIM_TEST_FOUND},
        {5, path + "\\", TIM_TEST_FOUND},
        {2, path + "\\Fehlt", TIM_TEST_MISSING},
        {2, "", TIM_TEST_MISSING},
        {2, path + "\\Zeit.mdb", TIM_TEST_MISSING}, // a file is no folder
        {6, path + "\\Zeit.mdb", TIM_TEST_FOUND},
        {6, path + "\\Fehlt.mdb", TIM_TEST_MISSING},
        {6, path, TIM_TEST_MISSING}, // a folder is no database
        {3, path, TIM_TEST_NOT_PATH},
        {1, path, TIM_TEST_NOT_PATH},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timConfigTestPath(c.system, c.path.c_str()), c.result)
            << c.system << " '" << c.path << "'";
}

} // namespace
