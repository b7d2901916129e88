// The Colorado console on a real serial line under Wine: a pseudo-terminal
// pair made by socat, one end behind the Wine COM port 41 (a link in the
// prefix's dosdevices folder), the console simulator (tests/tools/
// colosim.py) on the other end, both started by tests/tools/colo_line.sh.
// The shipped CSerialPort and client fetch a heat; a port that cannot be
// opened is reported. Without socat the tests are skipped.
#include "timing/colocommand.h"
#include "timing/colorado.h"
#include "timing/colorado_win.h"
#include "timing/serialport_win.h"
#include "timing/timdialog_win.h"
#include "timing/timsettings.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "controls/toolkit.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/timing/colorado_line_win.h"
#include "tests/timing/fake_sibling_win.h"
#include "tests/timing/timing_fixture.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Each test gets the real serial ports in place of a substitute line. The Colorado state is reset
// on both sides of the test, so no connection carries over into the next one.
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
    // The heat stays locked while the client works, because the fetch writes through state.heat.
    // It is unlocked before the rows are read back through the record.
    state.heat = static_cast<TimingHeatData*>(memLock(heat.handle()));
    CColoradoClient* client = coloConnect(&state, nullptr);
    ASSERT_TRUE(client->IsOpen()) << "COM" << kColoTestPort << " does not answer";
    EXPECT_EQ(client->Version(), 3000);
    EXPECT_EQ(coloFetchHeat(client, &state, nullptr), 1);
    memUnlock(heat.handle());
    // Times count in 1/10000 s: 623400 is 62.34 s, which the dialogs show as 1:02,34.
    EXPECT_EQ(heat.row(&TimingHeatData::times, 0), (std::vector<int32_t>{310000, 623400}));
    EXPECT_EQ(heat.backupReaction(0), (std::vector<int32_t>{624000, 650000, 0, 0}));
    // A frame is its length, the payload and a checksum, both numbers low byte first. The length
    // counts the whole frame (05 00 for five bytes), and the checksum is FFFF minus the sum of the
    // bytes before it: 05 + 00 + 57 = 5C, FFFF - 5C = FFA3, sent as A3 FF. The race request ends
    // its payload with 03 0C, the 3 and 12 of the heat record.
    EXPECT_EQ(line.received(),
              (std::vector<std::string>{"05 00 57 A3 FF", "0A 00 53 53 42 45 03 0C B9 FE"}));
}

TEST_F(ColoradoPort, ABadFrameOnTheRealLineIsReportedAndNotTaken)
{
    ColoLine line(kColoTestScenario, {"checksum"});
    if (!line.usable())
        GTEST_SKIP() << line.why();
    HeatRecord heat(4, 1, 12, 3);
    // -5 is a mark no fetch delivers, so finding it afterwards proves that the rejected reply
    // wrote nothing, not even a zero.
    heat.fill(-5);
    TimingDialogState state = stateOver(heat, "");
    state.port = kColoTestPort;
    state.heat = static_cast<TimingHeatData*>(memLock(heat.handle()));
    const DWORD thread = GetCurrentThreadId();
    std::string box;
    // The watcher has to exist before the fetch, since the message box holds up this thread until
    // someone answers it. #32770 is the window class of system dialogs. The text in box may be
    // read only after join.
    BoxWatcher watcher("#32770", [&box, thread](HWND) { box = answerNextSystemBox(thread, IDOK); });
    CColoradoClient* client = coloConnect(&state, nullptr);
    EXPECT_EQ(coloFetchHeat(client, &state, nullptr), 0);
    memUnlock(heat.handle());
    EXPECT_TRUE(watcher.join());
    // The literal is split after \xFC (ü in the Windows code page) because the following f would
    // otherwise be read as another hex digit of the escape.
    EXPECT_NE(box.find("falsche Pr\xFC"
                       "fsumme"),
              std::string::npos)
        << box;
    EXPECT_EQ(heat.row(&TimingHeatData::times, 0), (std::vector<int32_t>{-5, -5}));
    // One version request, the first race request and its kColoRetries repeats.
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
    // Here connecting itself raises the box, so the watcher is joined before anything else is
    // checked. A client comes back even on failure; IsOpen tells the two cases apart.
    CColoradoClient* client = coloConnect(&state, nullptr);
    EXPECT_TRUE(watcher.join());
    EXPECT_FALSE(client->IsOpen());
    EXPECT_NE(box.find("kann nicht angesprochen werden"), std::string::npos) << box;
}

TEST(SerialPortWin, TheErrorCountersAndTheirHeader)
{
    CSerialPort port(0);
    // Every error bit in the mask adds one to its own counter, so the two calls leave FRAME at 2
    // and OVERRUN at 1.
    port.CountErrors(CE_FRAME | CE_OVERRUN);
    port.CountErrors(CE_FRAME);
    char text[128];
    // Without counters the function writes the column names, in the same order and with the same
    // tabs as the values.
    CSerialPort::ErrorCounterText(nullptr, text, sizeof text);
    EXPECT_STREQ(text, "RXOVER\tOVERRUN\tRXPARITY\tFRAME\tBREAK\tTXFULL\tPTO\tIOE\tDNS\tOOP\tMODE");
    CSerialPort::ErrorCounterText(port.ErrorCounters(), text, sizeof text);
    EXPECT_STREQ(text, "0\t1\t0\t2\t0\t0\t0\t0\t0\t0\t0");
    EXPECT_EQ(port.PortExists(0), 0);
    EXPECT_EQ(port.PortExists(256), 0);
    EXPECT_EQ(port.Write("x", 0, 10), 0) << "a closed port writes nothing";
}

// --- the dialogs over the real line -------------------------------------------------------

void press(HWND dialog, int id)
{
    // Posted, not sent: a click that opens a modal dialog would keep a sent message from returning
    // until that dialog closes, and the caller still has to operate it.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

HWND windowTitled(DWORD thread, const std::string& title)
{
    // The enumeration callback gets a single LPARAM, so the title sought and the window found
    // travel together in one struct.
    struct Search {
        std::string title;
        HWND found;
    } search{title, nullptr};
    EnumThreadWindows(
        thread,
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            // A hidden window does not count, so a caller waiting for a dialog goes on only once
            // it is shown.
            if (IsWindowVisible(w) && windowText(w) == s->title) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Gives "" for an empty list and for a line that does not fit. The length excludes the terminator,
// so 299 characters are the most the buffer of 300 takes.
std::string firstLine(HWND dialog)
{
    char text[300] = "";
    HWND list = GetDlgItem(dialog, IDC_TIM_LIST);
    if (SendMessageA(list, LB_GETCOUNT, 0, 0) > 0 && SendMessageA(list, LB_GETTEXTLEN, 0, 0) < 300)
        SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return text;
}

// A cell of a list view of the browser; "" outside it.
std::string cell(HWND dialog, int id, int row, int column)
{
    char text[64] = "";
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendDlgItemMessageA(dialog, id, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

// Runs the import dialog on the test's thread while a watcher operates it from outside. The
// settings file written in SetUp selects the console and its port.
class ColoradoDialogs : public ColoradoPort {
  protected:
    void SetUp() override
    {
        ColoradoPort::SetUp();
        timResetDialog();
        HINSTANCE instance = GetModuleHandleA(nullptr);
        ctlInit(instance);
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        appState.resourceModule = reinterpret_cast<ModuleHandle>(instance);
        timInstallDialogs();
        timSetSettingsPath((folder / "tavena.ini").c_str());
        folder.write("tavena.ini",
                     "[ATM]\r\nType=1\r\nPort=" + std::to_string(kColoTestPort) + "\r\n");
    }
    void TearDown() override
    {
        timResetSettings();
        timResetDialog();
        ColoradoPort::TearDown();
    }
    // The dialog call returns only when the dialog is closed, so act must end by closing it.
    // Whatever act stores can be read after this returns, as the watcher has been joined by then.
    int runImport(const std::function<void(HWND dialog, DWORD thread)>& act)
    {
        const DWORD thread = GetCurrentThreadId();
        BoxWatcher watcher("zivcDialog", [&act, thread](HWND dialog) { act(dialog, thread); });
        const int result = timRunDialog(nullptr, nullptr, TIM_DIALOG_HEAT, heat.handle(), 0, 50);
        EXPECT_TRUE(watcher.join());
        return result;
    }
    std::vector<int32_t> taken() const
    {
        const TimingHeatData r = heat.record();
        const auto* values = static_cast<const int32_t*>(memLock(r.takenTimes));
        // The values lie in rows of one per lane, and this copies the second row: elements 4 to 7
        // with four lanes. The copy is made before the unlock, after which the pointer must not be
        // used.
        std::vector<int32_t> out(values + r.lanes, values + 2 * r.lanes);
        memUnlock(r.takenTimes);
        return out;
    }
    TestFolder folder;
    HeatRecord heat{4, 1, 12, 3};
};

// Opening the import dialog fetches the heat from the console at once.
TEST_F(ColoradoDialogs, TheImportDialogFetchesTheHeatOnOpening)
{
    ColoLine line(kColoTestScenario);
    if (!line.usable())
        GTEST_SKIP() << line.why();
    std::string caption;
    const int result = runImport([&caption](HWND dialog, DWORD) {
        caption = windowText(dialog);
        // Taking the heat before its times are listed would take nothing, so the clicks wait for
        // the first line.
        EXPECT_TRUE(waitFor([dialog] {
            return firstLine(dialog).find("1:02,34") != std::string::npos;
        })) << firstLine(dialog);
        press(dialog, IDC_TIM_TAKE_HEAT);
        press(dialog, IDOK);
    });
    EXPECT_EQ(caption, "Automatische Zeitmessung - Colorado Timesystems");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(taken(), (std::vector<int32_t>{623400, 0, 0, 0}));
    EXPECT_EQ(line.received(),
              (std::vector<std::string>{"05 00 57 A3 FF", "0A 00 53 53 42 45 03 0C B9 FE"}));
}

// The browser steps back to race 6 and "Fertig" takes it into the heat.
TEST_F(ColoradoDialogs, TheRaceBrowserStepsThroughTheRacesAndTakesOne)
{
    ColoLine line(kColoTestScenario);
    if (!line.usable())
        GTEST_SKIP() << line.why();
    std::vector<std::string> shown;
    const int result = runImport([&shown](HWND dialog, DWORD thread) {
        EXPECT_TRUE(
            waitFor([dialog] { return firstLine(dialog).find("1:02,34") != std::string::npos; }));
        press(dialog, IDC_TIM_SEARCH);
        HWND browser = nullptr;
        // The browser is a second window on the dialog's thread, so it is found by its title.
        EXPECT_TRUE(waitFor([&] {
            return (browser = windowTitled(thread, "ZUZ - Colorado: Daten suchen")) != nullptr;
        }));
        if (browser == nullptr)
            return;
        // The race last fetched is shown on opening.
        EXPECT_TRUE(waitFor([browser] { return cell(browser, IDC_COLO_RACE, 2, 1) == "7"; }));
        shown.push_back(cell(browser, IDC_COLO_TIMES, 0, 1));
        shown.push_back(itemText(browser, IDC_COLO_STATE));
        press(browser, IDC_COLO_PREV_RACE);
        // The step is finished once the race number changes; cells read earlier could still belong
        // to race 7.
        EXPECT_TRUE(waitFor([browser] { return cell(browser, IDC_COLO_RACE, 2, 1) == "6"; }));
        shown.push_back(cell(browser, IDC_COLO_RACE, 4, 1) + "/" +
                        cell(browser, IDC_COLO_RACE, 5, 1));
        shown.push_back(cell(browser, IDC_COLO_MEETINGS, 0, 0));
        press(browser, IDOK);
        // The browser's race replaces the one in the import dialog. Its 1:01,00 is 61.00 s, the
        // 610000 expected below.
        EXPECT_TRUE(waitFor([dialog] {
            return firstLine(dialog).find("1:01,00") != std::string::npos;
        })) << firstLine(dialog);
        press(dialog, IDC_TIM_TAKE_HEAT);
        press(dialog, IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"1:02,34", "Data Transfer OK", "11/1", "15-05-2026"}));
    EXPECT_EQ(taken(), (std::vector<int32_t>{610000, 0, 0, 0}));
}

} // namespace
