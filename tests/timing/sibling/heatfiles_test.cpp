// The heat files and the starts file: touch lists thinned into split and
// half-split columns around the step boundaries, heats read from event and
// race files (a real 200 m heat among them), heat files with bad values
// refused whole, and starts lines listed with their offsets and marked in
// place only while the file still holds the listed heat.
#include "timing/sibling/heatfiles.h"

#include "tests/support/ui_double.h"
#include "tests/timing/timing_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using V = std::vector<int32_t>;

// The expected columns follow from step = touches / columns, at least 1. Every step-th touch is a
// split; from step 2 on, the touch at index step / 2 - 1 within each group is the half split.
// Eight touches in four columns give step 2: touches 2, 4 and 6 are splits, touches 1, 3, 5 and 7
// are halves. The last touch of a list is the finish and never counts as a split, so a single
// touch yields nothing.
TEST(ThinTouches, SplitAndHalfColumnsAroundTheSteps)
{
    struct Case {
        const char* touches;
        int32_t columns;
        V times, half; // in hundredths
    };
    const Case cases[] = {
        // 200 m in a 25 m pool, eight touches, three splits and the final.
        {"1500,3100,4700,6300,7900,9500,11100,12700",
         4,
         {3100, 6300, 9500, 0},
         {1500, 4700, 7900, 11100}},
        {"", 4, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"  6543  ", 2, {0, 0}, {0, 0}},
        {"3210,6543", 2, {3210, 0}, {0, 0}},
        // Fewer touches than columns: step 1, no half splits.
        {"10,20,30", 4, {10, 20, 0, 0}, {0, 0, 0, 0}},
        // Step 1 with more touches than split columns: the rest is dropped,
        // the final column is never written.
        {"10,20,30,40,50,60,70", 4, {10, 20, 30, 0}, {0, 0, 0, 0}},
        // Nine touches: step 2; touch 8 would land on the final column.
        {"1,2,3,4,5,6,7,8,9", 4, {2, 4, 6, 0}, {1, 3, 5, 7}},
        // Step 3, half offset 0; step 4, half offset 1.
        {"1,2,3,4,5,6,7,8,9,10,11,12", 4, {3, 6, 9, 0}, {1, 4, 7, 10}},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", 4, {4, 8, 12, 0}, {2, 6, 10, 14}},
        // One column only (no splits): nothing but half splits.
        {"1,2,3,4", 1, {0}, {2}},
    };
    for (const Case& c : cases) {
        // Both rows start at 0, so a column that gets no touch compares equal to the 0 in the
        // table.
        V times(static_cast<size_t>(c.columns), 0), half(static_cast<size_t>(c.columns), 0);
        timThinTouches(c.touches, c.columns, times.data(), half.data());
        // The table is in hundredths, the heat record in hundredths times 100: 3100 is expected as
        // 310000.
        V wantTimes, wantHalf;
        for (int32_t v : c.times)
            wantTimes.push_back(v * 100);
        for (int32_t v : c.half)
            wantHalf.push_back(v * 100);
        EXPECT_EQ(times, wantTimes) << c.touches << " / " << c.columns;
        EXPECT_EQ(half, wantHalf) << c.touches << " / " << c.columns;
    }
}

// The message double and the timing state are reset before each test, so the message counts below
// cover one test only.
class HeatFiles : public ::testing::Test {
  protected:
    void SetUp() override
    {
        uiDoubleReset();
        timingTestReset();
    }
    void TearDown() override { timingTestReset(); }
    TestFolder folder;
};

// Event 13, heat 2 of a real short-course meet, 200 m freestyle: the final
// times of lanes 1-8 in hundredths; lane 3 with its eight touches.
const char kRealHeat[] =
    "[EVENT]\r\nNumber=13\r\nRepeat=1\r\nDistance=200\r\nTitle=200m Freistil\r\n"
    "[HEAT002000]\r\nStartTime=10:41:12,33\r\nTouchpad=1\r\nPoolLength=25\r\n"
    "MaxLanes=8\r\nMaxTimes=8\r\nNumTimes=0\r\n"
    "L1=1\r\nL1_Result=14334\r\nL1_TimesI=14334\r\n"
    "L2=2\r\nL2_Result=14500\r\nL2_TimesI=14500\r\nL2_Backup=14512\r\n"
    "L2_TimesB=14512\r\nL2_Reaction=71\r\nL2_TimesR=71\r\n"
    "L3=3\r\nL3_Result=13906\r\n"
    "L3_TimesI=1598,3301,5042,6788,8541,10317,12111,13906\r\n"
    "L4=4\r\nL4_Result=14122\r\nL5=5\r\nL5_Result=14164\r\n"
    "L6=6\r\nL6_Result=14075\r\nL6_Reaction=65\r\n"
    "L7=7\r\nL7_Result=14334\r\nL8=8\r\nL8_Result=14751\r\n";

// The file has eight lanes and the record six: lanes 7 and 8 must be dropped without an error or a
// message.
TEST_F(HeatFiles, EventFileFillsTheRecordsLanesOnly)
{
    folder.write("w013.ini", kRealHeat);
    // Six lanes and three splits, for event 13, heat 2. A row has one column more than there are
    // splits, and the final time stands in the last one, here index 3.
    HeatRecord heat(6, 3, 13, 2);
    // The 7s make leftovers visible: a cell that the file gives no value for must come back as 0,
    // not 7.
    heat.fill(7);
    TimingDialogState state = stateOver(heat, folder.path());
    ASSERT_EQ(timReadHeatIni((folder / "w013.ini").c_str(), 2, 0, &state, 1), 1);
    EXPECT_EQ(heat.record().taken, 6);
    const V finals = {1433400, 1450000, 1390600, 1412200, 1416400, 1407500};
    for (int32_t lane = 0; lane < 6; ++lane)
        EXPECT_EQ(heat.row(&TimingHeatData::times, lane)[3], finals[static_cast<size_t>(lane)]);
    // Lane 3 has eight touches for four columns, so step 2: 3301, 6788 and 10317 become the
    // splits. The final 1390600 is L3_Result, as thinning leaves the last column alone.
    EXPECT_EQ(heat.row(&TimingHeatData::times, 2), (V{330100, 678800, 1031700, 1390600}));
    EXPECT_EQ(heat.row(&TimingHeatData::halfSplits, 2), (V{159800, 504200, 854100, 1211100}));
    // The only touch of lane 1 is its finish, so there are no half splits.
    EXPECT_EQ(heat.row(&TimingHeatData::halfSplits, 0), (V{0, 0, 0, 0}));
    // Row 0 holds the backup times and row 1 the reactions, one cell per lane. Only lane 2 has a
    // backup, and only lanes 2 and 6 have reactions.
    EXPECT_EQ(heat.backupReaction(0), (V{0, 1451200, 0, 0, 0, 0}));
    EXPECT_EQ(heat.backupReaction(1), (V{0, 7100, 0, 0, 0, 6500}));
    EXPECT_TRUE(uiDoubleCalls().empty());
}

// An event file names its sections by heat in the first three digits, a race file by race in the
// last three. The section HEAT007000 is a decoy: reading number 7 as a heat would give 100 instead
// of 6000.
TEST_F(HeatFiles, RaceFileReadsItsRaceSection)
{
    folder.write("r0007.ini", "[HEAT007000]\nMaxLanes=2\nL1_Result=100\n"
                              "[HEAT000007]\nMaxLanes=2\nL1_Result=6000\nL2_Result=6100\n");
    HeatRecord heat(4, 0);
    TimingDialogState state = stateOver(heat, folder.path());
    ASSERT_EQ(timReadHeatIni((folder / "r0007.ini").c_str(), 7, 7, &state, 0), 1);
    // The file's two lanes count, not the record's four; the lanes beyond them read 0.
    EXPECT_EQ(heat.record().taken, 2);
    EXPECT_EQ(heat.row(&TimingHeatData::times, 0), V{600000});
    EXPECT_EQ(heat.row(&TimingHeatData::times, 1), V{610000});
    EXPECT_EQ(heat.row(&TimingHeatData::times, 2), V{0});
}

TEST_F(HeatFiles, BadHeatFilesAreRefusedWholeWithTheirMessage)
{
    // These 3001 touches make a value of 14104 characters, which must be refused rather than cut
    // short. The 1200 touches of the next test, 4892 characters, still have to pass.
    std::string longTouches = "L2_TimesI=";
    for (int i = 0; i < 3000; ++i)
        longTouches += std::to_string(100 + i) + ",";
    longTouches += "9999";
    // Message 20122 stands for a heat that is not found or has no usable MaxLanes, 20123 for a bad
    // value in one of its lanes.
    struct Case {
        const char* name;
        std::string file; // "" = no file
        int message;
    };
    // Lane 1 is good in every case built on this head, so a reader that stored lanes as it went
    // would leave 6000 behind before it met the bad lane 2.
    const std::string head = "[HEAT002000]\nMaxLanes=3\nL1_Result=6000\n";
    // The upper limit is one day: 24 * 60 * 60 * 100 = 8640000 hundredths, so 8640001 is the first
    // value refused.
    const Case cases[] = {
        {"no file", "", 20122},
        {"no section", "[HEAT003000]\nMaxLanes=3\nL1_Result=6000\n", 20122},
        {"MaxLanes missing", "[HEAT002000]\nL1_Result=6000\n", 20122},
        {"MaxLanes 0", "[HEAT002000]\nMaxLanes=0\nL1_Result=6000\n", 20122},
        {"MaxLanes negative", "[HEAT002000]\nMaxLanes=-4\nL1_Result=6000\n", 20122},
        {"negative result", head + "L2_Result=-6000\n", 20123},
        {"overflowing result", head + "L2_Result=99999999999\n", 20123},
        {"above a day", head + "L2_Result=8640001\n", 20123},
        {"negative backup", head + "L2_Backup=-1\n", 20123},
        {"negative touch", head + "L2_Result=6000\nL2_TimesI=-20,6000\n", 20123},
        {"thousands of touches", head + longTouches + "\n", 20123},
    };
    for (const Case& c : cases) {
        uiDoubleReset();
        folder.write("w005.ini", c.file);
        // The case without a file asks for w006.ini, which is never written; the empty w005.ini
        // written above plays no part in it.
        const std::string path = folder / (c.file.empty() ? "w006.ini" : "w005.ini");
        HeatRecord heat(3, 1);
        // After a refusal the 7s must still be there, which shows that no lane was stored; only
        // the taken count is 0.
        heat.fill(7);
        TimingDialogState state = stateOver(heat, folder.path());
        EXPECT_EQ(timReadHeatIni(path.c_str(), 2, 0, &state, 1), 0) << c.name;
        EXPECT_EQ(heat.record().taken, 0) << c.name;
        EXPECT_EQ(heat.row(&TimingHeatData::times, 0), (V{7, 7})) << c.name;
        EXPECT_EQ(heat.backupReaction(0), (V{7, 7, 7})) << c.name;
        ASSERT_EQ(uiDoubleCalls().size(), 1u) << c.name;
        EXPECT_EQ(uiDoubleCalls()[0].textId, c.message) << c.name;
        // Without report nothing is shown.
        uiDoubleReset();
        EXPECT_EQ(timReadHeatIni(path.c_str(), 2, 0, &state, 0), 0) << c.name;
        EXPECT_TRUE(uiDoubleCalls().empty()) << c.name;
    }
}

TEST_F(HeatFiles, ThousandsOfTouchesThatFitAreThinned)
{
    std::string touches;
    for (int i = 1; i <= 1200; ++i)
        touches += std::to_string(i) + (i < 1200 ? "," : "");
    folder.write("w005.ini",
                 "[HEAT002000]\nMaxLanes=1\nL1_Result=1200\nL1_TimesI=" + touches + "\n");
    HeatRecord heat(1, 1);
    TimingDialogState state = stateOver(heat, folder.path());
    // 1200 touches in two columns give step 600, so touch 600 is the split, while 120000 comes
    // from L1_Result.
    ASSERT_EQ(timReadHeatIni((folder / "w005.ini").c_str(), 2, 0, &state, 1), 1);
    // Step 600, half offset 299.
    EXPECT_EQ(heat.row(&TimingHeatData::times, 0), (V{60000, 120000}));
    // Offset 299 counts from 0: touch 300 is the first half split, and touch 900, one step later,
    // the second.
    EXPECT_EQ(heat.row(&TimingHeatData::halfSplits, 0), (V{30000, 90000}));
}

// --- the starts file -------------------------------------------------------------------------

std::string startsLine(int event, int heat, int race, const char* start,
                       const char* taken = nullptr)
{
    // Up to four-digit events and races, a line is 46 bytes with its CR LF. The taken mark, event
    // and heat as "   5\t   2", is as long as the dashes it replaces, so marking in place shifts
    // no later line.
    char line[64];
    if (taken == nullptr)
        std::snprintf(line, sizeof line, "%4d\t%3d\t%4d\t%3d\t%-16s\t   -\t   -\r\n", event, heat,
                      race, 0, start);
    else
        std::snprintf(line, sizeof line, "%4d\t%3d\t%4d\t%3d\t%-16s\t%s\r\n", event, heat, race, 0,
                      start, taken);
    return line;
}

// Adds a starts file with three heats to the folder, and heat files for the first two of them
// only.
class StartsFile : public HeatFiles {
  protected:
    void SetUp() override
    {
        HeatFiles::SetUp();
        folder.write("w012.ini", "[HEAT003000]\nMaxLanes=2\nL1_Result=6000\nL2_Result=6100\n");
        folder.write("r0007.ini", "[HEAT000007]\nMaxLanes=1\nL1_Result=7000\n");
        // The blank line takes bytes 46 and 47, so the three heats start at 0, 48 and 94.
        starts = startsLine(12, 3, 0, "10:01:02,03") + "\r\n" +
                 startsLine(99, 9, 7, "10:05:00,00") + startsLine(12, 4, 0, "10:09:00,00");
        folder.write("starts.ome", starts);
    }
    // Reads the folder held in state, so a test has to point state at its own folder first.
    std::vector<TimStartsLine> list()
    {
        std::vector<TimStartsLine> lines;
        timStartsRead(state.workFolder, &lines);
        return lines;
    }
    std::string starts;
    // Event 5, heat 2 is the heat that takes the times, and so the numbers written into a marked
    // line. It must stay declared before state, which is built over it.
    HeatRecord heat{4, 0, 5, 2};
    TimingDialogState state = stateOver(heat, "");
};

TEST_F(StartsFile, ListsNonEmptyLinesWithTheirOffsets)
{
    state = stateOver(heat, folder.path());
    const std::vector<TimStartsLine> lines = list();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].offset, 0);
    EXPECT_EQ(lines[1].offset, 48);
    EXPECT_EQ(lines[2].offset, 94);
    // The text comes without the leading blanks of the event column and without the line end.
    EXPECT_EQ(lines[0].text, "12\t  3\t   0\t  0\t10:01:02,03     \t   -\t   -");
    std::vector<TimStartsLine> none;
    folder.write("starts.ome", "");
    // An empty file gives 0 lines, a file that cannot be opened -1.
    EXPECT_EQ(timStartsRead(state.workFolder, &none), 0);
    TimingDialogState elsewhere = stateOver(heat, folder / "missing");
    EXPECT_EQ(timStartsRead(elsewhere.workFolder, &none), -1);
}

TEST_F(StartsFile, TakingMarksOnlyItsLineAndAgainTheSame)
{
    state = stateOver(heat, folder.path());
    const std::vector<TimStartsLine> lines = list();
    // The second round takes a line that is already marked, using the text listed before the
    // marking. It must still be recognised as the same heat and leave the same bytes.
    for (int round = 0; round < 2; ++round) {
        int marked = 0;
        ASSERT_EQ(timStartsTake(&state, nullptr, lines[0], &marked), TIM_TAKE_READ);
        EXPECT_EQ(marked, 1);
        EXPECT_EQ(state.laneSelection, 0);
        EXPECT_EQ(heat.row(&TimingHeatData::times, 1), V{610000});
        EXPECT_EQ(folder.read("starts.ome"),
                  startsLine(12, 3, 0, "10:01:02,03", "   5\t   2") + starts.substr(46));
    }
    // A race line reads its race file whatever its event and heat say.
    int marked = 0;
    // The folder has no w099.ini, so going by event 99 would fail here; race 7 leads to r0007.ini
    // and its 7000.
    ASSERT_EQ(timStartsTake(&state, nullptr, lines[1], &marked), TIM_TAKE_READ);
    EXPECT_EQ(heat.row(&TimingHeatData::times, 0), V{700000});
    EXPECT_EQ(folder.read("starts.ome").substr(48, 46),
              startsLine(99, 9, 7, "10:05:00,00", "   5\t   2"));
    EXPECT_TRUE(uiDoubleCalls().empty());
}

TEST_F(StartsFile, AFileRewrittenSinceListingIsNotTouched)
{
    state = stateOver(heat, folder.path());
    const std::vector<TimStartsLine> lines = list();
    // The timing program wrote the file anew with one more heat in front.
    const std::string rewritten = startsLine(11, 1, 0, "09:50:00,00") + starts;
    // With 46 bytes added in front, offset 94 now holds the line of event 99, well formed but
    // another heat. Only comparing the line's content with the listed one shows that the offset is
    // stale.
    folder.write("starts.ome", rewritten);
    heat.fill(7);
    int marked = 1;
    // Heat 4 of event 12 is not in w012.ini either. That the answer is TIM_TAKE_CHANGED with
    // message 20124, and not a failed read, shows that the starts file is compared before the heat
    // is read.
    EXPECT_EQ(timStartsTake(&state, nullptr, lines[2], &marked), TIM_TAKE_CHANGED);
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(folder.read("starts.ome"), rewritten);
    EXPECT_EQ(heat.row(&TimingHeatData::times, 0), V{7});
    EXPECT_EQ(heat.record().taken, 0);
    ASSERT_EQ(uiDoubleCalls().size(), 1u);
    EXPECT_EQ(uiDoubleCalls()[0].textId, 20124);
    EXPECT_EQ(state.laneSelection, -1);
}

// Marking overwrites fixed columns, so a line of another length must be left alone, though its
// times are still taken. Event 12345 does not fit the four-character column and would widen the
// line.
TEST_F(StartsFile, LinesOfAnotherLayoutAreReadButNotMarked)
{
    struct Case {
        const char* name;
        std::string line;
        int32_t event; // of the heat record
    };
    const std::string lfOnly = startsLine(12, 3, 0, "10:01:02,03");
    const Case cases[] = {
        {"LF only", lfOnly.substr(0, lfOnly.size() - 2) + "\n", 5},
        {"short line", "  12\t  3\t   0\t  0\t10:01\r\n", 5},
        {"five digits", startsLine(12, 3, 0, "10:01:02,03"), 12345},
    };
    for (const Case& c : cases) {
        // A second line follows, so that a mark written past the end of the odd first line would
        // show as damage to it.
        const std::string file = c.line + startsLine(12, 4, 0, "10:09:00,00");
        folder.write("starts.ome", file);
        HeatRecord record(2, 0, c.event, 2);
        TimingDialogState s = stateOver(record, folder.path());
        std::vector<TimStartsLine> lines;
        ASSERT_EQ(timStartsRead(s.workFolder, &lines), 2) << c.name;
        // Preset to 1, so the 0 expected below must have been set by the call.
        int marked = 1;
        EXPECT_EQ(timStartsTake(&s, nullptr, lines[0], &marked), TIM_TAKE_READ) << c.name;
        EXPECT_EQ(marked, 0) << c.name;
        EXPECT_EQ(folder.read("starts.ome"), file) << c.name;
    }
}

// The heat is read before the line is marked: there is no w040.ini, so the line must keep its
// dashes and the operator sees the reader's own message, once.
TEST_F(StartsFile, AHeatThatCannotBeReadMarksNothing)
{
    state = stateOver(heat, folder.path());
    folder.write("starts.ome", startsLine(40, 1, 0, "11:00:00,00"));
    const std::vector<TimStartsLine> lines = list();
    int marked = 1;
    EXPECT_EQ(timStartsTake(&state, nullptr, lines[0], &marked), TIM_TAKE_FAILED);
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(folder.read("starts.ome"), startsLine(40, 1, 0, "11:00:00,00"));
    ASSERT_EQ(uiDoubleCalls().size(), 1u);
    EXPECT_EQ(uiDoubleCalls()[0].textId, 20122);
}

} // namespace
