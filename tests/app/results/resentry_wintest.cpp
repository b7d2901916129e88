// Result entry as the program runs it, driven with real keys: a whole heat
// typed (times, a ZE, N for a non-start), the heat handed to a scripted
// timing answer that reports one lane only, and "D" typed in a row that is
// not yet left; F7 with split times typed and F8 with relay swimmers
// chosen, each closed once with "Fertig" and once with Escape. The test
// guards two faults: timing once gave every lane it did not report the time
// 0, and closing once wrote the split rows before the typed row was taken,
// so that its final split never reached w<key>z.
#include "tests/app/results/resentry_fixture.h"

#include "app/results/resentry_win.h"
#include "app/shell/cmdtable.h"
#include "base/files/files.h"
#include "base/mem/movable.h"
#include "controls/runner.h"
#include "controls/wform.h"
#include "db/dbfield.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "engine/protocol/protbuild.h"
#include "resources/commands.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"
#include "tests/support/wait_until.h"
#include "tests/timing/alge/alge_fixture.h"
#include "tests/timing/fake_sibling_win.h"
#include "timing/timdialog.h"
#include "timing/timdialog_win.h"
#include "timing/timsettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kLanes = kEntryLanes;

// The timing answer: lane 2 only, 1:05,40.
int timingLaneTwo(WindowHandle, int command, TimingHeatData* d, int, int)
{
    if (command != TIM_DIALOG_HEAT || d == nullptr || d->lanes != kLanes)
        return 0;
    auto* taken = static_cast<int32_t*>(memLock(d->takenTimes));
    taken[kLanes + 1] = 654000;
    memUnlock(d->takenTimes);
    d->taken = 1;
    return 1;
}

class ResultEntryDialog : public ResultEntryMeet {
  protected:
    void SetUp() override
    {
        ResultEntryMeet::SetUp();
        appState.timingKind = 1;
        timSetDialogHook(timingLaneTwo);
    }
    void TearDown() override
    {
        timResetDialog();
        appState.timingKind = 0;
        ResultEntryMeet::TearDown();
    }
};

std::string cell(HWND dialog, int32_t row, int id)
{
    HWND grid = GetDlgItem(dialog, IDC_RES_GRID);
    SendMessageA(grid, WFM_SETWORKROW, 0, row);
    char text[kWFormTextSize] = "";
    SendMessageA(grid, WFM_GETCELLTEXT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(text));
    return text;
}

// Waits for a visible dialog with the control id (by default result
// entry with its grid), other than other.
HWND waitForDialog(DWORD thread, HWND other, int id = IDC_RES_GRID)
{
    HWND shown = nullptr;
    waitUntil("a dialog with control " + std::to_string(id), [&] {
        struct Search {
            HWND found;
            HWND other;
            int id;
        } search{nullptr, other, id};
        EnumThreadWindows(
            thread,
            [](HWND w, LPARAM p) {
                char cls[32] = "";
                GetClassNameA(w, cls, sizeof cls);
                auto* search = reinterpret_cast<Search*>(p);
                // A message box of the protocol run (the test meet has no
                // complete reference files) is acknowledged.
                if (IsWindowVisible(w) && lstrcmpA(cls, "#32770") == 0)
                    PostMessageA(w, WM_COMMAND, IDOK, 0);
                if (IsWindowVisible(w) && lstrcmpA(cls, "zivcDialog") == 0 && w != search->other &&
                    GetDlgItem(w, search->id) != nullptr) {
                    search->found = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr && IsWindowVisible(GetDlgItem(search.found, id)))
            shown = search.found;
        return shown != nullptr;
    });
    return shown;
}

TEST_F(ResultEntryDialog, AHeatTypedTimedAndPrintedReachesTheTables)
{
    const DWORD thread = GetCurrentThreadId();
    std::string caption, firstLane, orderLine, timedLane, reopenedTime;
    BoxWatcher watcher("zivcDialog", [&](HWND) {
        HWND dialog = waitForDialog(thread, nullptr);
        if (dialog == nullptr)
            return;
        caption = windowText(dialog);
        firstLane = cell(dialog, 1, 1012);
        bringToFrontAndWait(dialog);
        // Lane 2: 1:05,32; lane 3: 0:58,99 with ZE 1; lane 4: N.
        sendKeysHandled(dialog, "10532\n\n05899\n1\n");
        // The grid has moved to lane 4 before N toggles it.
        bringToFrontAndWait(dialog);
        sendKeysHandled(dialog, "N");
        orderLine = itemText(dialog, IDC_RES_ORDER);
        // Timing reports lane 2 only; lane 3 keeps its typed time.
        sendKeysHandled(dialog, "E");
        timedLane = cell(dialog, 1, 1014);
        // Lane 4 typed and not left, then "D".
        SendMessageA(GetDlgItem(dialog, IDC_RES_GRID), WFM_SETWORKROW, 0, -1);
        bringToFrontAndWait(dialog);
        sendKeysHandled(dialog, "11000");
        sendKeysHandled(dialog, "D");
        // After the protocol step result entry opens again on the event.
        HWND again = waitForDialog(thread, dialog);
        if (again == nullptr)
            return;
        reopenedTime = cell(again, 3, 1014);
        answerBox(again, IDCANCEL);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_RESULT_ENTRY, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_NE(caption.find("100"), std::string::npos) << caption;
    EXPECT_EQ(firstLane.substr(0, 6), "Albers");
    EXPECT_EQ(orderLine, "3, 2");
    EXPECT_EQ(timedLane, " 1:05,40");
    EXPECT_EQ(reopenedTime, " 1:10,00");

    EXPECT_EQ(tableNumber(TBL_WR, 3, RES_TIME, "1"), 654000);
    EXPECT_EQ(tableNumber(TBL_WR, 4, RES_TIME, "1"), 589900);
    EXPECT_EQ(tableNumber(TBL_WR, 4, RES_ZE, "1"), 1);
    EXPECT_EQ(tableNumber(TBL_WR, 4, RES_TYPE, "1"), 0);
    EXPECT_EQ(tableNumber(TBL_WR, 5, RES_TIME, "1"), 700000);
    EXPECT_EQ(tableNumber(TBL_WR, 5, RES_TYPE, "1"), 1); // typing changes no status
    // The final split (split 2 of result 4) of the row typed last.
    EXPECT_EQ(tableNumber(TBL_WZ, 8, RZW_RESULT, "1"), 4);
    EXPECT_EQ(tableNumber(TBL_WZ, 8, RZW_TIME, "1"), 700000);
    // The event keeps its heat for the next opening.
    EXPECT_EQ(evlStatusValue(1, 56), 1);
}

// "&Elektronische ZN" with the real timing dialog, for every timing system
// that delivers files or answers on this machine: the heat files (2), the
// sibling program (3), the Omega lists (5) and the ALGE rows (6). The heat
// is fetched, then the whole heat, or lane 2's touch and lane 3's backup,
// are taken: the grid shows them only after "Fertig", "Abbruch" changes
// nothing, and lane 4, which timing does not report (but for the sibling),
// keeps its entered time.
struct TimingCase {
    int system;
    const char* lane2;   // lane 2's touch time in the grid
    const char* lane3;   // lane 3's touch time
    const char* backup3; // lane 3's backup time
    const char* lane4;   // lane 4 after taking the heat
};

enum class TimingAct { TakeHeatFertig, TakeLanesFertig, TakeHeatAbbruch };

class ElectronicTimes : public ResultEntryDialog {
  protected:
    void SetUp() override
    {
        ResultEntryDialog::SetUp();
        timResetDialog(); // no scripted answer: the timing dialog itself
        timSetImportWaits(0, 0);
        saved_ = appState.textBlock != nullptr ? appState.textBlock->meetFolder : "";
        if (appState.textBlock != nullptr)
            std::snprintf(appState.textBlock->meetFolder, sizeof appState.textBlock->meetFolder,
                          "%s\\", folder.path().c_str());
    }
    void TearDown() override
    {
        if (appState.textBlock != nullptr)
            std::snprintf(appState.textBlock->meetFolder, sizeof appState.textBlock->meetFolder,
                          "%s", saved_.c_str());
        algeSetMdbSource(nullptr);
        timSetImportWaits(1000, 200);
        timSetSettingsPath(nullptr);
        ResultEntryDialog::TearDown();
    }
    // The heat as typed before timing: lanes 1 to 3 without a time, lane 4
    // with 1:12,00 (what one run took is gone for the next).
    static void typedTimes()
    {
        const int results = dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, "1");
        ASSERT_GE(results, 0);
        for (int32_t n = 2; n <= kLanes + 1; ++n)
            dbWriteNumber(results, n, RES_TIME, n == kLanes + 1 ? 720000 : 0);
        tableClose(results);
        evlRelease();
    }
    // The timing system's files (or program) for event 1, heat 1, each
    // system in a folder of its own.
    void prepare(int system)
    {
        const std::string own = timing / ("System" + std::to_string(system));
        ASSERT_EQ(pathCreateDirs(own.c_str()), 1);
        std::string base = own;
        if (system == TIM_SYSTEM_HEAT_FILES)
            timing.write("System2\\w001.ini", "[HEAT001000]\r\nMaxLanes=3\r\nL2_Result=6540\r\n"
                                              "L3_Result=5899\r\nL3_Backup=5905\r\n");
        if (system == TIM_SYSTEM_SIBLING)
            sibling.emplace("horvex", own);
        if (system == TIM_SYSTEM_OMEGA) {
            ASSERT_EQ(pathCreateDirs((timing / "System5\\Ares").c_str()), 1);
            timing.write("System5\\Ares\\lstrslt.txt",
                         "event;heat;lap;lane;idStatus;rank;time;btime;dtime\r\n"
                         "1;0;0;0;0;0;36000000;0;0\r\n"
                         "1;0;1;2;0;1;65400;0;0\r\n"
                         "1;0;1;3;0;2;58990;59050;0\r\n");
            base = own + "\\Ares";
        }
        if (system == TIM_SYSTEM_ALGE) {
            timing.write("System6\\Zeit.mdb", "Standard Jet DB");
            alge.rows.clear();
            alge.add({{.lane = 0, .counter = 0, .dayTime = kAlgeTen, .channel = 'E'},
                      {.lane = 2, .counter = 1, .dayTime = kAlgeTen + 654000},
                      {.lane = 3, .counter = 1, .dayTime = kAlgeTen + 589900},
                      {.lane = 3, .counter = 1, .dayTime = kAlgeTen + 590500, .channel = '1'}});
            algeSetMdbSource(&alge);
            base = own + "\\Zeit.mdb";
        }
        timing.write("tavena.ini",
                     "[ATM]\r\nType=" + std::to_string(system) + "\r\nBasePath=" + base + "\r\n");
        timSetSettingsPath((timing / "tavena.ini").c_str());
    }

    TestFolder timing;
    std::optional<FakeSibling> sibling;
    FakeAlgeSource alge;
    std::string saved_;
};

// Line `line` of the import dialog's list.
std::string importLine(HWND import, int line)
{
    HWND list = GetDlgItem(import, IDC_TIM_LIST);
    char text[300] = "";
    if (SendMessageA(list, LB_GETTEXTLEN, line, 0) < 300)
        SendMessageA(list, LB_GETTEXT, line, reinterpret_cast<LPARAM>(text));
    return text;
}

TEST_F(ElectronicTimes, EveryTimingSystemReachesTheGridThroughTheTimingDialog)
{
    const TimingCase cases[] = {
        {TIM_SYSTEM_HEAT_FILES, " 1:05,40", " 0:58,99", " 0:59,05", " 1:12,00"},
        {TIM_SYSTEM_SIBLING, " 1:02,01", " 1:03,01", " 1:03,03", " 1:04,01"},
        {TIM_SYSTEM_OMEGA, " 1:05,40", " 0:58,99", " 0:59,05", " 1:12,00"},
        {TIM_SYSTEM_ALGE, " 1:05,40", " 0:58,99", " 0:59,05", " 1:12,00"},
    };
    for (const TimingCase& c : cases) {
        prepare(c.system);
        for (TimingAct act :
             {TimingAct::TakeHeatFertig, TimingAct::TakeLanesFertig, TimingAct::TakeHeatAbbruch}) {
            const int n = static_cast<int>(act);
            ASSERT_NO_FATAL_FAILURE(typedTimes());
            appState.skipEventSelection = 1;
            appState.currentEvent = 1;
            const DWORD thread = GetCurrentThreadId();
            std::string before[3], during, after[3];
            bool listed = false;
            BoxWatcher watcher("zivcDialog", [&](HWND) {
                HWND dialog = waitForDialog(thread, nullptr);
                if (dialog == nullptr)
                    return;
                PostMessageA(dialog, WM_COMMAND, IDC_RES_TIMING,
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_RES_TIMING)));
                HWND import = waitForDialog(thread, dialog, IDC_TIM_LIST);
                if (import == nullptr) {
                    answerBox(dialog, IDCANCEL);
                    return;
                }
                for (int i = 0; i < 3; ++i)
                    before[i] = cell(dialog, i + 1, 1014);
                PostMessageA(import, WM_COMMAND, IDC_TIM_GET, 0);
                listed = waitFor([&] {
                    return importLine(import, 1).find(c.lane2 + 1) != std::string::npos &&
                           importLine(import, 2).find(c.backup3 + 1) != std::string::npos;
                });
                if (act == TimingAct::TakeLanesFertig) {
                    SendDlgItemMessageA(import, IDC_TIM_LIST, LB_SETCURSEL, 1, 0);
                    SendMessageA(import, WM_COMMAND, IDC_TIM_TAKE_LANE, 0);
                    SendDlgItemMessageA(import, IDC_TIM_LIST, LB_SETCURSEL, 2, 0);
                    SendMessageA(import, WM_COMMAND, IDC_TIM_TAKE_BACKUP, 0);
                } else {
                    SendMessageA(import, WM_COMMAND, IDC_TIM_TAKE_HEAT, 0);
                }
                during = cell(dialog, 1, 1014);
                PostMessageA(import, WM_COMMAND,
                             act == TimingAct::TakeHeatAbbruch ? IDCANCEL : IDOK, 0);
                EXPECT_TRUE(waitFor([&] { return !IsWindow(import); }));
                SendMessageA(dialog, WM_NULL, 0, 0);
                for (int i = 0; i < 3; ++i)
                    after[i] = cell(dialog, i + 1, 1014);
                answerBox(dialog, IDCANCEL);
            });
            EXPECT_EQ(cmdDispatch(nullptr, IDD_RESULT_ENTRY, 0), 1);
            EXPECT_TRUE(watcher.join());
            SCOPED_TRACE("system " + std::to_string(c.system) + ", act " + std::to_string(n));
            EXPECT_TRUE(listed);
            EXPECT_EQ(during, before[0]) << "the grid changed before Fertig";
            EXPECT_EQ(before[2], " 1:12,00");
            switch (act) {
            case TimingAct::TakeHeatFertig:
                EXPECT_EQ(after[0], c.lane2);
                EXPECT_EQ(after[1], c.lane3);
                EXPECT_EQ(after[2], c.lane4);
                break;
            case TimingAct::TakeLanesFertig:
                EXPECT_EQ(after[0], c.lane2);
                EXPECT_EQ(after[1], c.backup3);
                EXPECT_EQ(after[2], " 1:12,00");
                break;
            case TimingAct::TakeHeatAbbruch:
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(after[i], before[i]);
                break;
            }
        }
        sibling.reset();
    }
}

TEST_F(ResultEntryDialog, ADisqualificationIsEnteredWithItsTimeAndReason)
{
    const DWORD thread = GetCurrentThreadId();
    std::string heading, info;
    BoxWatcher watcher("zivcDialog", [&](HWND) {
        HWND dialog = waitForDialog(thread, nullptr);
        if (dialog == nullptr)
            return;
        bringToFrontAndWait(dialog);
        sendKeysHandled(dialog, "\x75"); // F6 on lane 2
        HWND incident = waitForDialog(thread, dialog, IDC_RES_ANNOUNCE);
        if (incident == nullptr)
            return;
        heading = itemText(incident, IDC_RES_HEADING);
        SendDlgItemMessageA(incident, 3203, BM_CLICK, 0, 0);
        SendDlgItemMessageA(incident, IDC_RES_ANNOUNCE, WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>("12:3"));
        SendDlgItemMessageA(incident, IDC_RES_REMARK, WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>("Wende nicht regelgerecht."));
        answerBox(incident, IDOK);
        waitUntil("lane 2 marked disqualified",
                  [&] { return !IsWindow(incident) && cell(dialog, 1, 1006).rfind("dq", 0) == 0; });
        info = cell(dialog, 1, 1006);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_RESULT_ENTRY, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(heading, "Wk: 1,  Lauf: 1,  Bahn: 2");
    EXPECT_EQ(info.substr(0, 2), "dq");
    EXPECT_EQ(tableNumber(TBL_WR, 3, RES_TYPE, "1"), 2);
    const int32_t remark = tableNumber(TBL_WR, 3, RES_DQ_REMARK, "1");
    EXPECT_GT(remark, 0);
    const int s = dbOpenTable(TBL_WKBEMDQ, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    char text[64] = "";
    char time[8] = "";
    dbReadText(s, remark, BEM_TEXT, text, sizeof text);
    dbReadText(s, remark, BEM_TIME, time, sizeof time);
    tableClose(s);
    EXPECT_STREQ(text, "Wende nicht regelgerecht.");
    EXPECT_STREQ(time, "12:3");
}

TEST_F(ResultEntryDialog, DoubleOccupancyReachesEveryHeat)
{
    // Double occupancy on 4 lanes: three heats of 8 positions. Result entry
    // used to double the event's lane count once more and offered only two
    // of the three heats.
    const int def = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(def, 0);
    dbWriteNumber(def, 1, WK_DOUBLE, 2);
    tableClose(def);
    evlRelease();
    dbDeleteTableFiles(TBL_WR, "1");
    const int results = dbOpenTable(TBL_WR, DB_OPEN_CREATE, 0, "1");
    ASSERT_GE(results, 0);
    int32_t n = 0;
    for (int32_t heat = 1; heat <= 3; ++heat)
        for (int32_t lane = 0; lane <= 2 * kLanes; ++lane) {
            ++n;
            dbGoOrAppend(results, n);
            dbWriteNumber(results, n, RES_ID, n);
            dbWriteNumber(results, n, RES_HEAT, heat);
            dbWriteNumber(results, n, RES_LANE, lane);
        }
    tableClose(results);

    const DWORD thread = GetCurrentThreadId();
    LRESULT heats = -1;
    BoxWatcher watcher("zivcDialog", [&](HWND) {
        HWND dialog = waitForDialog(thread, nullptr);
        if (dialog == nullptr)
            return;
        heats = SendDlgItemMessageA(dialog, IDC_RES_HEAT, CB_GETCOUNT, 0, 0);
        answerBox(dialog, IDCANCEL);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_RESULT_ENTRY, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(heats, 3);
}

TEST_F(ResultEntryDialog, AfterF12TheTimeOfLaneOneTakesTheDigits)
{
    // Two heats with a swimmer on lane 1 of each. The caret once stayed in
    // "ZE" after a heat change, and every lane's typed time landed there.
    dbDeleteTableFiles(TBL_WR, "1");
    const int results = dbOpenTable(TBL_WR, DB_OPEN_CREATE, 0, "1");
    ASSERT_GE(results, 0);
    int32_t n = 0;
    for (int32_t heat = 1; heat <= 2; ++heat)
        for (int32_t lane = 0; lane <= kLanes; ++lane) {
            ++n;
            dbGoOrAppend(results, n);
            dbWriteNumber(results, n, RES_ID, n);
            dbWriteNumber(results, n, RES_HEAT, heat);
            dbWriteNumber(results, n, RES_LANE, lane);
            if (lane == 1) {
                dbWriteNumber(results, n, RES_CLUB, 1);
                dbWriteNumber(results, n, RES_PERSON, heat);
            }
        }
    tableClose(results);

    const DWORD thread = GetCurrentThreadId();
    std::string heat, time, ze;
    BoxWatcher watcher("zivcDialog", [&](HWND) {
        HWND dialog = waitForDialog(thread, nullptr);
        if (dialog == nullptr)
            return;
        bringToFrontAndWait(dialog);
        // A time on lane 1 and Enter: the caret moves on to its "ZE".
        sendKeysHandled(dialog, "10532\n");
        sendKeyHandled(dialog, VK_F12);
        bringToFrontAndWait(dialog);
        sendKeysHandled(dialog, "12500\n");
        heat = itemText(dialog, IDC_RES_HEAT);
        time = cell(dialog, 0, 1014);
        ze = cell(dialog, 0, 1005);
        answerBox(dialog, IDCANCEL);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_RESULT_ENTRY, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_NE(heat.find('2'), std::string::npos) << heat;
    EXPECT_EQ(time, " 1:25,00");
    EXPECT_EQ(ze.find_first_of("0123456789"), std::string::npos) << ze;
}

// After a step that did not come as expected: cancels every dialog and box
// still open on the thread, so that the command returns and the test
// fails instead of hanging.
void giveUp(DWORD thread)
{
    // What opens while the others close is cancelled in its turn.
    waitFor([thread] {
        bool open = false;
        EnumThreadWindows(
            thread,
            [](HWND w, LPARAM p) {
                char cls[32] = "";
                GetClassNameA(w, cls, sizeof cls);
                if (IsWindowVisible(w) &&
                    (lstrcmpA(cls, "zivcDialog") == 0 || lstrcmpA(cls, "#32770") == 0)) {
                    PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
                    *reinterpret_cast<bool*>(p) = true;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&open));
        return !open;
    });
}

// Waits until a dialog has closed; false after the timeout.
bool waitClosed(HWND dialog)
{
    return waitUntil("the dialog \"" + windowText(dialog) + "\" closed",
                     [dialog] { return !IsWindow(dialog); });
}

TEST_F(ResultEntryDialog, LeereingabeEmptiesTheLane)
{
    // The person selection ends with 0 for "&Leereingabe"; result entry
    // once took a choice only from a dialog that answered above 0.
    const DWORD thread = GetCurrentThreadId();
    std::string before, after;
    BoxWatcher watcher("zivcDialog", [&](HWND) {
        HWND dialog = waitForDialog(thread, nullptr);
        if (dialog == nullptr)
            return;
        before = cell(dialog, 1, 1012);
        bringToFrontAndWait(dialog);
        sendKeyHandled(dialog, VK_F5); // the person selection for lane 2
        HWND select = waitForDialog(thread, dialog, IDC_SELECT_EMPTY);
        if (select == nullptr)
            return;
        PostMessageA(select, WM_COMMAND, IDC_SELECT_EMPTY, 0);
        if (!waitClosed(select))
            return;
        after = cell(dialog, 1, 1012);
        answerBox(dialog, IDOK);
    });
    (void)cmdDispatch(nullptr, IDD_RESULT_ENTRY, 0);
    const bool joined = watcher.join();
    if (!joined)
        giveUp(thread);
    EXPECT_TRUE(joined);
    EXPECT_EQ(before.substr(0, 6), "Albers");
    EXPECT_EQ(after.find_first_not_of(' '), std::string::npos) << after;
    EXPECT_EQ(tableNumber(TBL_WR, 3, RES_PERSON, "1"), 0);
    EXPECT_EQ(tableNumber(TBL_WR, 3, RES_CLUB, "1"), 0);
}

TEST_F(ResultEntryDialog, SplitTimesTypedInTheirDialogReachTheSplitTableAndTheRow)
{
    const DWORD thread = GetCurrentThreadId();
    std::string heading, finalShown, difference, laneTime;
    BoxWatcher watcher("zivcDialog", [&](HWND) {
        HWND dialog = waitForDialog(thread, nullptr);
        if (dialog == nullptr)
            return giveUp(thread);
        bringToFrontAndWait(dialog);
        // F7 on lane 2: split 1 0:31,12 and the final time 1:05,32.
        sendKeysHandled(dialog, "\x76");
        HWND splits = waitForDialog(thread, dialog);
        if (splits == nullptr)
            return giveUp(thread);
        heading = itemText(splits, IDC_RES_HEADING);
        sendKeysHandled(splits, "03112\n10532\n");
        finalShown = cell(splits, 1, 1002);
        difference = cell(splits, 1, 1003);
        answerBox(splits, IDOK);
        if (!waitClosed(splits))
            return giveUp(thread);
        waitUntil("the final split as lane 2's time",
                  [&] { return cell(dialog, 1, 1014) == " 1:05,32"; });
        laneTime = cell(dialog, 1, 1014);
        // F7 on lane 3: split 1 typed, then Escape.
        SendMessageA(GetDlgItem(dialog, IDC_RES_GRID), WFM_SELECTROW, 0, 2);
        bringToFrontAndWait(dialog);
        sendKeysHandled(dialog, "\x76");
        splits = waitForDialog(thread, dialog);
        if (splits == nullptr)
            return giveUp(thread);
        sendKeysHandled(splits, "02950\x1b");
        if (!waitClosed(splits))
            return giveUp(thread);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_RESULT_ENTRY, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(heading, "Wk: 1,  Lauf: 1,  Bahn: 2");
    EXPECT_EQ(finalShown, " 1:05,32");
    EXPECT_EQ(difference, " 0:34,20");
    EXPECT_EQ(laneTime, " 1:05,32"); // the final split became the row's time

    // Result 2 holds split rows 3 and 4, result 3 rows 5 and 6.
    EXPECT_EQ(tableNumber(TBL_WZ, 3, RZW_RESULT, "1"), 2);
    EXPECT_EQ(tableNumber(TBL_WZ, 3, RZW_TIME, "1"), 311200);
    EXPECT_EQ(tableNumber(TBL_WZ, 4, RZW_TIME, "1"), 653200);
    EXPECT_EQ(tableNumber(TBL_WZ, 4, RZW_DIFF, "1"), 342000);
    EXPECT_EQ(tableNumber(TBL_WR, 3, RES_TIME, "1"), 653200);
    // Escape closes the split dialog keeping what was typed; the row's
    // time stays as it was.
    EXPECT_EQ(tableNumber(TBL_WZ, 5, RZW_RESULT, "1"), 3);
    EXPECT_EQ(tableNumber(TBL_WZ, 5, RZW_TIME, "1"), 295000);
    EXPECT_EQ(tableNumber(TBL_WZ, 6, RZW_TIME, "1"), 0);
    EXPECT_EQ(tableNumber(TBL_WR, 4, RES_TIME, "1"), 0);
}

// Picks the person in the person selection and closes it with OK.
bool pickPerson(DWORD thread, HWND relay, int32_t person)
{
    PostMessageA(relay, WM_COMMAND, IDC_RES_NAME, 0);
    HWND select = waitForDialog(thread, relay, IDC_PEOPLE_LIST);
    if (select == nullptr)
        return false;
    HWND list = GetDlgItem(select, IDC_PEOPLE_LIST);
    const auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == person)
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    answerBox(select, IDOK);
    return waitClosed(select);
}

std::vector<std::string> listLines(HWND dialog)
{
    return listBoxLines(GetDlgItem(dialog, IDC_RES_LIST));
}

TEST_F(ResultEntryDialog, RelaySwimmersChosenForTheLegsReachTheSplitTable)
{
    // The event becomes a relay of four legs: four split rows per result.
    const int def = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(def, 0);
    dbWriteNumber(def, 1, WK_ANZAHL, 4);
    dbWriteNumber(def, 1, WK_LAENGE, 50);
    tableClose(def);
    evlRelease();
    const DWORD thread = GetCurrentThreadId();
    std::string heading;
    std::vector<std::string> opened, chosen;
    LRESULT selectedAfter = -1;
    BoxWatcher watcher("zivcDialog", [&](HWND) {
        HWND dialog = waitForDialog(thread, nullptr);
        if (dialog == nullptr)
            return giveUp(thread);
        bringToFrontAndWait(dialog);
        sendKeysHandled(dialog, "\x77"); // F8 on lane 2
        HWND relay = waitForDialog(thread, dialog, IDC_RES_LIST);
        if (relay == nullptr)
            return giveUp(thread);
        heading = itemText(relay, IDC_RES_HEADING);
        opened = listLines(relay);
        if (!pickPerson(thread, relay, 3) || !pickPerson(thread, relay, 1))
            return giveUp(thread);
        chosen = listLines(relay);
        selectedAfter = SendDlgItemMessageA(relay, IDC_RES_LIST, LB_GETCURSEL, 0, 0);
        answerBox(relay, IDOK);
        if (!waitClosed(relay))
            return giveUp(thread);
        // Lane 3: leg 1 chosen, then Escape.
        SendMessageA(GetDlgItem(dialog, IDC_RES_GRID), WFM_SELECTROW, 0, 2);
        bringToFrontAndWait(dialog);
        sendKeysHandled(dialog, "\x77");
        relay = waitForDialog(thread, dialog, IDC_RES_LIST);
        if (relay == nullptr || !pickPerson(thread, relay, 2))
            return giveUp(thread);
        bringToFrontAndWait(relay);
        sendKeysHandled(relay, "\x1b");
        if (!waitClosed(relay))
            return giveUp(thread);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_RESULT_ENTRY, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(heading, "Wk: 1,  Lauf: 1,  Bahn: 2");
    EXPECT_EQ(opened, (std::vector<std::string>(4, "N.N.")));
    ASSERT_EQ(chosen.size(), 4u);
    EXPECT_EQ(chosen[0].substr(0, 7), "Claasen");
    EXPECT_EQ(chosen[1].substr(0, 6), "Albers");
    EXPECT_EQ(chosen[2], "N.N.");
    EXPECT_EQ(selectedAfter, 2); // the leg below the changed one

    // Result 2 holds split rows 5 to 8; leg k sits in its row k.
    EXPECT_EQ(tableNumber(TBL_WZ, 5, RZW_RESULT, "1"), 2);
    EXPECT_EQ(tableNumber(TBL_WZ, 5, RZW_PERSON, "1"), 3);
    EXPECT_EQ(tableNumber(TBL_WZ, 5, RZW_CLUB, "1"), 1);
    EXPECT_EQ(tableNumber(TBL_WZ, 6, RZW_PERSON, "1"), 1);
    EXPECT_EQ(tableNumber(TBL_WZ, 7, RZW_PERSON, "1"), 0);
    // Escape keeps the chosen swimmer as well.
    EXPECT_EQ(tableNumber(TBL_WZ, 9, RZW_RESULT, "1"), 3);
    EXPECT_EQ(tableNumber(TBL_WZ, 9, RZW_PERSON, "1"), 2);
}

} // namespace
