// The Colorado console on a real serial line under Wine: a pseudo-terminal
// pair made by socat, one end behind the Wine COM port 41 (a link in the
// prefix's dosdevices folder), the console simulator (tests/tools/
// colosim.py) on the other end, both started by tests/tools/colo_line.sh.
// The shipped CSerialPort and client fetch a heat; a port that cannot be
// opened is reported. Without socat the tests are skipped.
#include "timing/colorado/colocommand.h"
#include "timing/colorado/colorado.h"
#include "timing/colorado/colorado_win.h"
#include "timing/colorado/serialport_win.h"
#include "timing/timdialog_win.h"
#include "timing/timsettings.h"

#include "base/appstate.h"
#include "data/events/eventlist.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "base/mem/movable.h"
#include "controls/toolkit.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"
#include "tests/timing/colorado/colorado_line_win.h"
#include "tests/timing/fake_sibling_win.h"
#include "tests/timing/timing_fixture.h"
#include "tests/support/textblock_scope.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Both hooks reset the Colorado state, so a client or port left by one test cannot reach the next.
// The dialog fixture further down derives from this one and keeps that guarantee.
class ColoradoPort : public ::testing::Test {
  protected:
    void SetUp() override
    {
        coloResetState();
        // Done after the reset, so nothing the reset clears can undo the installation; from here
        // coloConnect works with real serial ports.
        coloInstallSerialPorts();
    }
    void TearDown() override { coloResetState(); }
};

TEST_F(ColoradoPort, TheRealPortFetchesAHeatFromTheSimulator)
{
    // The line must be up before coloConnect opens the port. If it is not usable the test is
    // skipped, not failed, with the reason from why().
    ColoLine line(coloTestScenario());
    if (!line.usable())
        GTEST_SKIP() << line.why();
    HeatRecord heat(4, 1, 12, 3);
    TimingDialogState state = stateOver(heat, "");
    state.port = kColoTestPort;
    state.course = 50;
    // state.heat points into the locked memory of the record, so the lock is held across the whole
    // fetch and given back only afterwards.
    state.heat = static_cast<TimingHeatData*>(memLock(heat.handle()));
    CColoradoClient* client = coloConnect(&state, nullptr);
    ASSERT_TRUE(client->IsOpen()) << "COM" << kColoTestPort << " does not answer";
    EXPECT_EQ(client->Version(), 3000);
    EXPECT_EQ(coloFetchHeat(client, &state, nullptr), 1);
    memUnlock(heat.handle());
    // Times are kept in ten-thousandths of a second: 310000 is 31.00 s and 623400 is 62.34 s,
    // which the dialogs show as 1:02,34.
    EXPECT_EQ(heat.row(&TimingHeatData::times, 0), (std::vector<int32_t>{310000, 623400}));
    EXPECT_EQ(heat.backupReaction(0), (std::vector<int32_t>{624000, 650000, 0, 0}));
    // A frame starts with its total length, low byte first, and ends with the one's complement of
    // the sum of all bytes before. For the first frame 05 + 00 + 57 = 5C and FFFF - 5C = FFA3,
    // sent as A3 FF. The second frame asks for heat 03 of event 0C, the 3 and 12 given to the
    // HeatRecord.
    EXPECT_EQ(line.received(),
              (std::vector<std::string>{"05 00 57 A3 FF", "0A 00 53 53 42 45 03 0C B9 FE"}));
}

TEST_F(ColoradoPort, ABadFrameOnTheRealLineIsReportedAndNotTaken)
{
    ColoLine line(coloTestScenario(), {"checksum"});
    if (!line.usable())
        GTEST_SKIP() << line.why();
    HeatRecord heat(4, 1, 12, 3);
    // -5 is a marker that no valid time can equal. If it is still there after the failed fetch,
    // the bad frame has not touched the record.
    heat.fill(-5);
    TimingDialogState state = stateOver(heat, "");
    state.port = kColoTestPort;
    state.heat = static_cast<TimingHeatData*>(memLock(heat.handle()));
    // Taken here because the watcher's callback runs on another thread, while the box belongs to
    // the thread that runs the test.
    const DWORD thread = GetCurrentThreadId();
    std::string box;
    // The watcher has to be waiting before the fetch starts: the message box is modal and holds up
    // this thread until somebody answers it. #32770 is the window class of the system's own
    // dialogs.
    BoxWatcher watcher("#32770", [&box, thread](HWND) { box = answerNextSystemBox(thread, IDOK); });
    CColoradoClient* client = coloConnect(&state, nullptr);
    EXPECT_EQ(coloFetchHeat(client, &state, nullptr), 0);
    memUnlock(heat.handle());
    // Joined before box is read, since the watcher's thread writes it.
    EXPECT_TRUE(watcher.join());
    // The literal is split after \xFC because a hex escape takes in every hex digit that follows;
    // the f of "fsumme" would otherwise become part of the escape.
    EXPECT_NE(box.find("falsche Pr\xFC"
                       "fsumme"),
              std::string::npos)
        << box;
    EXPECT_EQ(heat.row(&TimingHeatData::times, 0), (std::vector<int32_t>{-5, -5}));
    // One version query, the first request for the heat and kColoRetries repeats of it, so the
    // client gives up after a fixed number of tries.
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
    // Here the box comes up inside coloConnect itself, so no fetch is needed to provoke it. A
    // client object is returned even though the port did not open; callers have to ask IsOpen().
    CColoradoClient* client = coloConnect(&state, nullptr);
    EXPECT_TRUE(watcher.join());
    EXPECT_FALSE(client->IsOpen());
    EXPECT_NE(box.find("kann nicht angesprochen werden"), std::string::npos) << box;
}

// Needs neither fixture nor simulator, since the port is never opened and the error flags are fed
// in by hand.
TEST(SerialPortWin, TheErrorCountersAndTheirHeader)
{
    CSerialPort port(0);
    // The argument is a bit mask as ClearCommError delivers it, and each set bit raises its own
    // counter by one. FRAME is set in both calls and OVERRUN in the first only, which gives the 2
    // and the 1 in the text below.
    port.CountErrors(CE_FRAME | CE_OVERRUN);
    port.CountErrors(CE_FRAME);
    char text[128];
    // Null in place of the counters asks for the column headings; they stand in the same order as
    // the tab-separated numbers.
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
    // Posted, not sent: a button may open a modal dialog or box, and a sent message would hold the
    // watcher's thread until that closes, so it could never answer it. Callers must therefore wait
    // for the effect of a press.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Gives "" when the list is empty or its first entry does not fit. LB_GETTEXT takes no buffer
// size, so the length is checked first: up to 299 characters and the closing null fill the 300
// bytes.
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
    // Starts out empty, so a row the list does not have leaves "" behind. Longer cells are cut to
    // 63 characters by cchTextMax.
    char text[64] = "";
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendDlgItemMessageA(dialog, id, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

// Presses the import dialog's search button: the race browser, or null
// when it does not show.
HWND openBrowser(HWND dialog, DWORD thread)
{
    press(dialog, IDC_TIM_SEARCH);
    HWND browser = nullptr;
    // An EXPECT, since gtest's ASSERT macros need a function returning void. The test goes on
    // after a failure, so callers have to check for null before using the browser.
    EXPECT_TRUE(waitFor([&] {
        return (browser = windowTitled(thread, "ZUZ - Colorado: Daten suchen")) != nullptr;
    }));
    return browser;
}

// Adds to the port fixture what the dialogs need: controls, dialog templates, a settings file in a
// folder of its own, and the heat record that the import dialog fills.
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
        // GetModuleHandle(nullptr) is the running test program, so the dialog templates are looked
        // up in its own resources.
        appState.resourceModule = reinterpret_cast<ModuleHandle>(instance);
        timInstallDialogs();
        timSetSettingsPath((folder / "tavena.ini").c_str());
        // The dialogs take device and port from this file and not from the test, so it must name
        // the port that ColoLine serves.
        folder.write("tavena.ini",
                     "[ATM]\r\nType=1\r\nPort=" + std::to_string(kColoTestPort) + "\r\n");
    }
    void TearDown() override
    {
        timResetSettings();
        timResetDialog();
        ColoradoPort::TearDown();
    }
    // Runs the import dialog on the test's thread while act plays the user on the watcher's
    // thread. timRunDialog returns only when the dialog is closed, so act has to end with IDOK or
    // IDCANCEL on every path that should not hang. The join before the return keeps act and the
    // variables it captures alive long enough.
    int runImport(const std::function<void(HWND dialog, DWORD thread)>& act)
    {
        const DWORD thread = GetCurrentThreadId();
        BoxWatcher watcher("zivcDialog", [&act, thread](HWND dialog) { act(dialog, thread); });
        const int result = timRunDialog(nullptr, nullptr, TIM_DIALOG_HEAT, heat.handle(), 0, 50);
        EXPECT_TRUE(watcher.join());
        return result;
    }
    std::vector<int32_t> taken() const { return heat.taken(); }
    TestFolder folder;
    HeatRecord heat{4, 1, 12, 3};
};

// Opening the import dialog fetches the heat from the console at once.
TEST_F(ColoradoDialogs, TheImportDialogFetchesTheHeatOnOpening)
{
    ColoLine line(coloTestScenario());
    if (!line.usable())
        GTEST_SKIP() << line.why();
    std::string caption;
    const int result = runImport([&caption](HWND dialog, DWORD) {
        caption = windowText(dialog);
        // The fetch must have reached the list before the heat is taken; otherwise the button
        // would act on a list without times.
        EXPECT_TRUE(waitFor([dialog] {
            return firstLine(dialog).find("1:02,34") != std::string::npos;
        })) << firstLine(dialog);
        // Both presses are posted from one thread and the queue keeps their order, so the heat is
        // taken before IDOK closes the dialog.
        press(dialog, IDC_TIM_TAKE_HEAT);
        press(dialog, IDOK);
    });
    EXPECT_EQ(caption, "Automatische Zeitmessung - Colorado Timesystems");
    EXPECT_EQ(result, 1);
    // Only the final time of 62.34 s is taken over; the split of 31.00 s does not appear, and the
    // places without a time are 0.
    EXPECT_EQ(taken(), (std::vector<int32_t>{623400, 0, 0, 0}));
    EXPECT_EQ(line.received(),
              (std::vector<std::string>{"05 00 57 A3 FF", "0A 00 53 53 42 45 03 0C B9 FE"}));
}

// The browser steps back to race 6 and "Fertig" takes it into the heat.
TEST_F(ColoradoDialogs, TheRaceBrowserStepsThroughTheRacesAndTakesOne)
{
    ColoLine line(coloTestScenario());
    if (!line.usable())
        GTEST_SKIP() << line.why();
    std::vector<std::string> shown;
    const int result = runImport([&shown](HWND dialog, DWORD thread) {
        EXPECT_TRUE(
            waitFor([dialog] { return firstLine(dialog).find("1:02,34") != std::string::npos; }));
        HWND browser = openBrowser(dialog, thread);
        if (browser == nullptr)
            return;
        // The race last fetched is shown on opening.
        EXPECT_TRUE(waitFor([browser] { return cell(browser, IDC_COLO_RACE, 2, 1) == "7"; }));
        shown.push_back(cell(browser, IDC_COLO_TIMES, 0, 1));
        shown.push_back(itemText(browser, IDC_COLO_STATE));
        press(browser, IDC_COLO_PREV_RACE);
        // Waits for the race number to change, since the cells read next would otherwise still be
        // those of race 7.
        EXPECT_TRUE(waitFor([browser] { return cell(browser, IDC_COLO_RACE, 2, 1) == "6"; }));
        shown.push_back(cell(browser, IDC_COLO_RACE, 4, 1) + "/" +
                        cell(browser, IDC_COLO_RACE, 5, 1));
        shown.push_back(cell(browser, IDC_COLO_MEETINGS, 0, 0));
        // No to the slow step's question: nothing happens, the lists stay.
        press(browser, IDC_COLO_FIRST_MEETING);
        // Only the first 38 characters are compared, so the rest of the question may be reworded
        // without breaking the test.
        shown.push_back(answerNextSystemBox(thread, IDNO).substr(0, 38));
        // A sent message returns only once the browser's thread handles messages again, so the
        // cell read next shows the state after the No.
        SendMessageA(browser, WM_NULL, 0, 0);
        shown.push_back(cell(browser, IDC_COLO_RACE, 2, 1));
        press(browser, IDOK);
        // Race 6 must have replaced race 7 in the import dialog before it is taken: 1:01,00 is
        // 61.00 s, the 610000 expected at the end.
        EXPECT_TRUE(waitFor([dialog] {
            return firstLine(dialog).find("1:01,00") != std::string::npos;
        })) << firstLine(dialog);
        press(dialog, IDC_TIM_TAKE_HEAT);
        press(dialog, IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"1:02,34", "Data Transfer OK", "11/1", "15-05-2026",
                                               "Dieser Vorgang kann einige Minuten dau", "6"}));
    EXPECT_EQ(taken(), (std::vector<int32_t>{610000, 0, 0, 0}));
}

// "Abbruch" while "F6: erstes R" walks through a console of 300 races ends
// the walk and the browser at once, not after the last race.
TEST_F(ColoradoDialogs, AbbruchEndsTheWalkOfTheBrowser)
{
    std::string races;
    // Races 100 to 399. Only the last carries event 12 with heat 3, the heat of the fixture's
    // record, so the import finds its time there and the browser opens at the far end of the list,
    // with the longest way back to the first race.
    for (int n = 100; n < 400; ++n)
        races += std::string(races.empty() ? "" : ",") + "{\"race\": " + std::to_string(n) +
                 ", \"event\": " + (n == 399 ? "12" : "1") +
                 ", \"heat\": 3, \"lengths\": 2, \"backups\": 1, \"lanes\": "
                 "[[1, [31000, 62340], [62400]]]}";
    ColoLine line(R"({"version": "3.0", "meetings": [{"date": [2026, 5, 15, 9, 0, 0],
                      "races": [)" +
                  races + "]}]}");
    if (!line.usable())
        GTEST_SKIP() << line.why();
    size_t atCancel = 0;
    bool gone = false;
    runImport([&](HWND dialog, DWORD thread) {
        EXPECT_TRUE(
            waitFor([dialog] { return firstLine(dialog).find("1:02,34") != std::string::npos; }));
        HWND browser = openBrowser(dialog, thread);
        if (browser == nullptr)
            return;
        EXPECT_TRUE(waitFor([browser] { return cell(browser, IDC_COLO_RACE, 2, 1) == "399"; }));
        // The baseline for the walk. Waiting for more than 55 new frames gets past the 49 low race
        // numbers and some steps into the way back, with most of the 300 races still to go.
        const size_t before = line.received().size();
        press(browser, IDC_COLO_FIRST_RACE);
        answerNextSystemBox(thread, IDYES);
        // The walk runs: races 1 to 49 are asked for, then the walk steps
        // back from the current race, the last of 300.
        EXPECT_TRUE(waitFor([&] { return line.received().size() > before + 55; }));
        // Abbruch is sent, not posted: once the browser has taken it, the
        // walk may finish the one request under way and ask nothing more.
        DWORD_PTR answer = 0;
        // The five-second limit keeps the test from hanging if the walk blocks the browser's
        // message handling; the call then returns 0 and the check fails.
        EXPECT_NE(SendMessageTimeoutA(browser, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                      reinterpret_cast<LPARAM>(GetDlgItem(browser, IDCANCEL)),
                                      SMTO_NORMAL, 5000, &answer),
                  0)
            << "the browser did not take Abbruch";
        atCancel = line.received().size();
        gone = waitFor([browser] { return !IsWindow(browser); }, 5000);
        press(dialog, IDCANCEL);
    });
    EXPECT_TRUE(gone) << "the browser waited for the walk";
    // Up to four late frames are allowed for the request under way. A walk that went on would add
    // far more.
    EXPECT_LT(line.received().size(), atCancel + 5) << "the walk went on after Abbruch";
}

// "Wettkampf senden" of the configuration: the meet's events go into the
// meeting chosen in dialog 18260, exactly as the console expects them.
TEST_F(ColoradoDialogs, WettkampfSendenUploadsTheMeetsEvents)
{
    ColoLine line(coloTestScenario());
    if (!line.usable())
        GTEST_SKIP() << line.why();
    TestFolder meet;
    ASSERT_EQ(dbInit(0, nullptr, meet.path().c_str()), 1);
    evlSetDataFolder(meet.path().c_str());
    AppTextBlock texts{};
    // No split literal is needed here, as the n after \xFC is not a hex digit.
    std::snprintf(texts.title1, sizeof texts.title1, "Kiel M\xFCnchen Cup");
    TextBlockScope textScope(&texts);
    // The one session of the meet. Its date supplies the 2026 that the console's meeting title
    // begins with.
    const int abs = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(abs, 0);
    dbWriteNumber(abs, 1, ABS_NUMBER, 1);
    dbWriteText(abs, 1, ABS_DATE, "14.05.2026");
    tableClose(abs);
    // legs is 0 for an individual event, and length is the distance of one swimmer. The console
    // gets the whole distance: 4 legs of 50 m go out as 200, hex C8, and 0 legs of 100 m as 100,
    // hex 64.
    struct Event {
        const char* key;
        int legs, length;
        const char* wsv;
    };
    // 100 m freestyle women, 4 x 50 m freestyle mixed, 50 m breaststroke
    // men, and a 15 m event that the console does not take.
    const Event events[] = {{"1", 0, 100, "100 F W"},
                            {"2", 4, 50, "4*50 F X"},
                            {"5", 0, 50, "50 B M"},
                            {"7", 0, 15, "15 F W"}};
    const int wk = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(wk, 0);
    int32_t n = 0;
    for (const Event& e : events) {
        ++n;
        dbWriteText(wk, n, WK_NR, e.key);
        dbWriteNumber(wk, n, WK_ABS, 1);
        dbWriteNumber(wk, n, WK_ANZAHL, e.legs);
        dbWriteNumber(wk, n, WK_LAENGE, e.length);
        dbWriteNumber(wk, n, WK_VW_STR, 1);
        dbWriteNumber(wk, n, WK_VW_GES, 1);
        dbWriteNumber(wk, n, WK_MODE_ZM, 1);
        dbWriteText(wk, n, WK_WSV, e.wsv);
    }
    tableClose(wk);
    // Dropped once the tables are complete, so the dialog cannot work with an event list from
    // before they were filled.
    evlRelease();

    std::vector<std::string> meetings;
    const DWORD thread = GetCurrentThreadId();
    BoxWatcher watcher("zivcDialog", [&meetings, thread](HWND config) {
        press(config, IDC_TIM_COLO_SEND_MEET);
        HWND send = nullptr;
        EXPECT_TRUE(waitFor([&] {
            return (send = windowTitled(thread, "Einstellungen an Colorado senden")) != nullptr;
        }));
        if (send != nullptr) {
            HWND combo = GetDlgItem(send, IDC_COLO_MEETING);
            const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i)
                meetings.push_back(std::to_string(SendMessageA(combo, CB_GETITEMDATA, i, 0)));
            // The preselected index 6 is meeting 8, as the list begins with 2. Choosing another
            // entry below shows that the user's choice counts and not the default.
            meetings.push_back("sel " + std::to_string(SendMessageA(combo, CB_GETCURSEL, 0, 0)));
            // CB_SETCURSEL sends the dialog no CBN_SELCHANGE, so the choice has to be read from
            // the combo box when sending. Index 1 holds meeting 3, which the frames carry counted
            // from zero as 02.
            SendMessageA(combo, CB_SETCURSEL, 1, 0); // meeting 3
            press(send, IDC_COLO_SEND);
            EXPECT_TRUE(waitFor([send] { return !IsWindow(send); }));
        }
        press(config, IDCANCEL);
    });
    timRunDialog(nullptr, nullptr, TIM_DIALOG_CONFIG, nullptr, 0, 25);
    EXPECT_TRUE(watcher.join());
    // The event list is let go while the database is still up, and only then is the database shut
    // down.
    evlRelease();
    evlSetDataFolder(nullptr);
    dbShutdown(0);
    textScope.restore();

    EXPECT_EQ(meetings,
              (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8", "9", "sel 6"}));
    std::vector<std::string> sent;
    // Each byte takes three characters in the text, so offset 6 skips the two length bytes, and
    // cutting 12 characters in all also removes the checksum. "07 00 49 78 01 36 FF" would become
    // "49 78 01". Only the commands 49 72, 49 73 and 49 75 are kept.
    for (const std::string& frame : line.received())
        if (frame.compare(6, 5, "49 73") == 0 || frame.compare(6, 5, "49 75") == 0 ||
            frame.compare(6, 5, "49 72") == 0)
            sent.push_back(frame.substr(6, frame.size() - 12));
    // The title shows the order of work: the umlaut becomes "ue" first, then "2026 Kiel Muenchen
    // Cup" with its 22 characters is cut to 20.
    const std::vector<std::string> expected = {
        "49 72 02",
        // "2026 Kiel Muenchen C": 20 characters, the umlaut spelt out.
        "49 73 02 32 30 32 36 20 4B 69 65 6C 20 4D 75 65 6E 63 68 65 6E 20 43 00",
        "49 75 02 01 00 64 00 0A 02 00 00 00 00", // 100 m freestyle women
        "49 75 02 02 00 C8 00 0A 03 0F 00 00 00", // 200 m (4 x 50) mixed relay
        "49 75 02 05 00 32 00 0B 01 00 00 00 00", // 50 m breaststroke men
    };
    // An ASSERT, because the iterators at begin() + 5 below are valid only if at least five frames
    // were kept.
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 5), expected);
    std::vector<std::string> cleared(sent.begin() + 5, sent.end());
    std::vector<std::string> want;
    // Every number from 1 to 14 without an uploaded event is cleared, in rising order after the
    // uploads, so nothing from an earlier meet remains. 7 is among them because its 15 m event is
    // not sent.
    for (int e : {3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14}) {
        char text[64];
        std::snprintf(text, sizeof text, "49 75 02 %02X 00 00 00 00 00 00 00 00 00", e);
        want.push_back(text);
    }
    EXPECT_EQ(cleared, want);
}

// "Datum/Uhrzeit senden": the PC's date and time and the apply command.
TEST_F(ColoradoDialogs, DatumUhrzeitSendenSetsTheConsolesClock)
{
    ColoLine line(coloTestScenario());
    if (!line.usable())
        GTEST_SKIP() << line.why();
    std::string shown;
    const DWORD thread = GetCurrentThreadId();
    BoxWatcher watcher("zivcDialog", [&shown, thread](HWND config) {
        press(config, IDC_TIM_COLO_SEND_TIME);
        HWND send = nullptr;
        EXPECT_TRUE(waitFor([&] {
            return (send = windowTitled(thread, "Einstellungen an Colorado senden")) != nullptr;
        }));
        if (send != nullptr) {
            shown = itemText(send, IDC_COLO_NOW);
            // The window has the same title as the one for sending a meet; the hidden meeting list
            // tells the two apart.
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(send, IDC_COLO_MEETING)));
            press(send, IDC_COLO_SEND);
            EXPECT_TRUE(waitFor([send] { return !IsWindow(send); }));
        }
        press(config, IDCANCEL);
    });
    timRunDialog(nullptr, nullptr, TIM_DIALOG_CONFIG, nullptr, 0, 25);
    EXPECT_TRUE(watcher.join());
    // rfind with position 0 tests for a prefix; the date and time after it differ from run to run.
    EXPECT_EQ(shown.rfind("Aktuelles Datum/Zeit: ", 0), 0u) << shown;
    const std::vector<std::string> frames = line.received();
    // Guards the access to the last three frames. Of the clock frames only length and command are
    // compared, as their contents change: 0A is 10 bytes, two each for length, command and
    // checksum plus four values, and 09 has three values. The apply command is constant and is
    // compared whole.
    ASSERT_GE(frames.size(), 3u);
    // "Iw" weekday day month year, "Iv" hours minutes seconds, "Ix" 1.
    EXPECT_EQ(frames[frames.size() - 3].substr(0, 11), "0A 00 49 77");
    EXPECT_EQ(frames[frames.size() - 2].substr(0, 11), "09 00 49 76");
    EXPECT_EQ(frames.back(), "07 00 49 78 01 36 FF");
}

} // namespace
