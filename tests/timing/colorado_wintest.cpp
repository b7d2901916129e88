// The Colorado console on a real serial line under Wine: a pseudo-terminal
// pair made by socat, one end behind the Wine COM port 41 (a link in the
// prefix's dosdevices folder), the console simulator (tests/tools/
// colosim.py) on the other end, both started by tests/tools/colo_line.sh.
// The shipped CSerialPort and client fetch a heat; a port that cannot be
// opened is reported. Without socat the tests are skipped.
#include "timing/colocommand.h"
#include "timing/colorado.h"
#include "timing/serialport_win.h"

#include "base/mem/movable.h"
#include "tests/support/gui_harness_win.h"
#include "tests/timing/colorado_line_win.h"
#include "tests/timing/fake_sibling_win.h"
#include "tests/timing/timing_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ColoradoPort : public ::testing::Test {
  protected:
    void SetUp() override
    {
        coloResetState();
        coloInstallSerialPorts();
    }
    void TearDown() override { coloResetState(); }
};

TEST_F(ColoradoPort, TheRealPortFetchesAHeatFromTheSimulator)
{
    ColoLine line(kColoTestScenario);
    if (!line.usable())
        GTEST_SKIP() << line.why();
    HeatRecord heat(4, 1, 12, 3);
    TimingDialogState state = stateOver(heat, "");
    state.port = kColoTestPort;
    state.course = 50;
    state.heat = static_cast<TimingHeatData*>(memLock(heat.handle()));
    CColoradoClient* client = coloConnect(&state, nullptr);
    ASSERT_TRUE(client->IsOpen()) << "COM" << kColoTestPort << " does not answer";
    EXPECT_EQ(client->Version(), 3000);
    EXPECT_EQ(coloFetchHeat(client, &state, nullptr), 1);
    memUnlock(heat.handle());
    EXPECT_EQ(heat.row(&TimingHeatData::times, 0), (std::vector<int32_t>{310000, 623400}));
    EXPECT_EQ(heat.backupReaction(0), (std::vector<int32_t>{624000, 650000, 0, 0}));
    EXPECT_EQ(line.received(),
              (std::vector<std::string>{"05 00 57 A3 FF", "0A 00 53 53 42 45 03 0C B9 FE"}));
}

TEST_F(ColoradoPort, ABadFrameOnTheRealLineIsReportedAndNotTaken)
{
    ColoLine line(kColoTestScenario, {"checksum"});
    if (!line.usable())
        GTEST_SKIP() << line.why();
    HeatRecord heat(4, 1, 12, 3);
    heat.fill(-5);
    TimingDialogState state = stateOver(heat, "");
    state.port = kColoTestPort;
    state.heat = static_cast<TimingHeatData*>(memLock(heat.handle()));
    const DWORD thread = GetCurrentThreadId();
    std::string box;
    BoxWatcher watcher("#32770", [&box, thread](HWND) { box = answerNextSystemBox(thread, IDOK); });
    CColoradoClient* client = coloConnect(&state, nullptr);
    EXPECT_EQ(coloFetchHeat(client, &state, nullptr), 0);
    memUnlock(heat.handle());
    EXPECT_TRUE(watcher.join());
    EXPECT_NE(box.find("falsche Pr\xFC"
                       "fsumme"),
              std::string::npos)
        << box;
    EXPECT_EQ(heat.row(&TimingHeatData::times, 0), (std::vector<int32_t>{-5, -5}));
    EXPECT_EQ(line.received().size(), 1u + 1u + kColoRetries);
}

TEST_F(ColoradoPort, APortThatCannotBeOpenedIsReported)
{
    HeatRecord heat(4, 1, 12, 3);
    TimingDialogState state = stateOver(heat, "");
    state.port = kColoTestPort + 1; // no such port
    const DWORD thread = GetCurrentThreadId();
    std::string box;
    BoxWatcher watcher("#32770", [&box, thread](HWND) { box = answerNextSystemBox(thread, IDOK); });
    CColoradoClient* client = coloConnect(&state, nullptr);
    EXPECT_TRUE(watcher.join());
    EXPECT_FALSE(client->IsOpen());
    EXPECT_NE(box.find("kann nicht angesprochen werden"), std::string::npos) << box;
}

TEST(SerialPortWin, TheErrorCountersAndTheirHeader)
{
    CSerialPort port(0);
    port.CountErrors(CE_FRAME | CE_OVERRUN);
    port.CountErrors(CE_FRAME);
    char text[128];
    CSerialPort::ErrorCounterText(nullptr, text, sizeof text);
    EXPECT_STREQ(text, "RXOVER\tOVERRUN\tRXPARITY\tFRAME\tBREAK\tTXFULL\tPTO\tIOE\tDNS\tOOP\tMODE");
    CSerialPort::ErrorCounterText(port.ErrorCounters(), text, sizeof text);
    EXPECT_STREQ(text, "0\t1\t0\t2\t0\t0\t0\t0\t0\t0\t0");
    EXPECT_EQ(port.PortExists(0), 0);
    EXPECT_EQ(port.PortExists(256), 0);
    EXPECT_EQ(port.Write("x", 0, 10), 0) << "a closed port writes nothing";
}

} // namespace
