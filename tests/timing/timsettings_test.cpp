// The timing settings of [ATM]: missing, empty and out-of-range keys read
// as their defaults, serial ports up to 255 are kept, and what is saved
// reads back.
#include "timing/timsettings.h"

#include "tests/support/ui_double.h"
#include "tests/timing/timing_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both tests share one settings file, tavena.ini, inside the fixture's folder. SetUp points the
// settings code at it before the test body runs, and the timing state is reset before and after.
class TimingSettings : public ::testing::Test {
  protected:
    void SetUp() override
    {
        uiDoubleReset();
        timingTestReset();
        timSetSettingsPath((folder / "tavena.ini").c_str());
    }
    void TearDown() override { timingTestReset(); }
    TimingDialogState load(const std::string& atm)
    {
        folder.write("tavena.ini", "[ATM]\r\n" + atm);
        // Every field starts at 9, which no case expects, so a field the loader leaves untouched
        // fails its comparison.
        TimingDialogState state{};
        state.system = 9;
        state.port = state.speed = state.flow = state.logFile = state.algeCorrection = 9;
        timLoadSettings(nullptr, &state);
        return state;
    }
    TestFolder folder;
};

TEST_F(TimingSettings, KeysOutOfRangeReadAsTheirDefaults)
{
    struct Case {
        const char* atm;
        int system, port, speed, flow, logFile, alge;
    };
    // Speed defaults to 1 and the other fields to 0, so a wrong fallback shows there. The edges
    // come in pairs: Type 6 is kept and 7 is not, Port 255 is kept and 256 reads as 0.
    const Case cases[] = {
        {"", 0, 0, 1, 0, 0, 0},
        {"Type=\r\nPort=\r\nSpeed=\r\nFlow=\r\n", 0, 0, 1, 0, 0, 0},
        {"Type=3\r\nPort=4\r\nSpeed=0\r\nFlow=1\r\nLogFile=1\r\nAlgeCorrection=1\r\n", 3, 4, 0, 1,
         1, 1},
        {"Type=7\r\nPort=150\r\nSpeed=2\r\nFlow=-1\r\nLogFile=5\r\n", 0, 150, 1, 0, 0, 0},
        {"Type=-1\r\nPort=255\r\n", 0, 255, 1, 0, 0, 0},
        {"Type=6\r\nPort=256\r\n", 6, 0, 1, 0, 0, 0},
        {"Type= 2 \r\nPort=x\r\n", 2, 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TimingDialogState s = load(c.atm);
        EXPECT_EQ(s.system, c.system) << c.atm;
        EXPECT_EQ(s.port, c.port) << c.atm;
        EXPECT_EQ(s.speed, c.speed) << c.atm;
        EXPECT_EQ(s.flow, c.flow) << c.atm;
        EXPECT_EQ(s.logFile, c.logFile) << c.atm;
        EXPECT_EQ(s.algeCorrection, c.alge) << c.atm;
    }
    // Without a file at all.
    timSetSettingsPath((folder / "none.ini").c_str());
    TimingDialogState s{};
    s.speed = 9;
    timLoadSettings(nullptr, &s);
    EXPECT_EQ(s.speed, 1);
}

TEST_F(TimingSettings, SavedSettingsAndBasePathReadBack)
{
    // The file begins with another section only. Saving has to add [ATM] and leave UseLane0 in
    // place, which the timUseLane0 check near the end relies on.
    folder.write("tavena.ini", "[Base]\r\nUseLane0=1\r\n");
    TimingDialogState s{};
    s.system = 3;
    s.port = 200;
    // 0 differs from the default 1, so a speed lost while saving would come back as 1.
    s.speed = 0;
    s.flow = 1;
    s.logFile = 1;
    s.algeCorrection = 0;
    ASSERT_EQ(timSaveSettings(nullptr, &s), 1);
    char path[] = "C:\\Zeit\\Horvex";
    ASSERT_EQ(timSettingsBasePath(nullptr, 11, 2, path, sizeof path), 1);
    TimingDialogState back{};
    timLoadSettings(nullptr, &back);
    EXPECT_EQ(back.system, 3);
    EXPECT_EQ(back.port, 200);
    EXPECT_EQ(back.speed, 0);
    EXPECT_EQ(back.flow, 1);
    EXPECT_EQ(back.logFile, 1);
    char read[300] = "x";
    // 14 is the length of the path without its terminating null. Number 12 had no path stored, so
    // it gives 0 below.
    EXPECT_EQ(timSettingsBasePath(nullptr, 11, 1, read, sizeof read), 14);
    EXPECT_STREQ(read, "C:\\Zeit\\Horvex");
    EXPECT_EQ(timSettingsBasePath(nullptr, 12, 1, read, sizeof read), 0);
    EXPECT_EQ(timUseLane0(nullptr), 1);
    EXPECT_NE(folder.read("tavena.ini").find("[ATM]\r\nType=3\r\nPort=200\r\n"), std::string::npos);
}

} // namespace
