// The link to the sibling timing programs and the timing dialogs, with the
// fake sibling program (fake_sibling.exe) running beside the test: requests
// carry their codes and parameters to Horvex before Quillon, a missing
// sibling gets its box, a hung one is reported instead of hanging the
// program, and the import dialog fills a heat from the heat files, from
// the starts file and from the sibling, handing the times over only with
// "Fertig".
#include "timing/timdialog_win.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "controls/toolkit.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/timing/timing_fixture.h"
#include "timing/busywindow.h"
#include "timing/timsettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Waits on a watcher thread until done holds; false after the time.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000)
{
    // The count adds up the sleeps alone, so a slow done() stretches the wait beyond timeoutMs.
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (done())
            return true;
        Sleep(20);
    }
    // The condition may have come true during the last sleep, so it is asked once more before
    // giving up.
    return done();
}

// One running fake sibling; ended with the object.
class FakeSibling {
  public:
    // The program is looked for beside the running test executable, whatever the working directory
    // is. Both paths are quoted on the command line so that blanks in them do not split an
    // argument.
    FakeSibling(const char* kind, const std::string& folder, const char* mode = "answer")
    {
        char exe[MAX_PATH];
        GetModuleFileNameA(nullptr, exe, sizeof exe);
        std::string path = exe;
        path = path.substr(0, path.rfind('\\') + 1) + "fake_sibling.exe";
        std::string command = "\"" + path + "\" " + kind + " \"" + folder + "\" " + mode;
        STARTUPINFOA start{};
        start.cb = sizeof start;
        if (!CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &start, &process_)) {
            // On this path process_ stays zeroed, and the destructor sees the null handle and has
            // nothing to end.
            ADD_FAILURE() << "cannot start " << path;
            return;
        }
        const char* title = std::string(kind) == "quillon" ? "Quillon - Steuerung"
                                                           : "Horvex - Online-Zeiterfassung";
        // CreateProcessA returns before the child has made its window. Without this wait a request
        // could go out too early and find no sibling.
        EXPECT_TRUE(waitFor([title] { return FindWindowA("#32770", title) != nullptr; }))
            << "the fake sibling shows no window";
    }
    ~FakeSibling()
    {
        if (process_.hProcess == nullptr)
            return;
        // TerminateProcess only starts the ending. The wait keeps the old process and its window
        // from reaching into the next test, and the handles are closed after it because the wait
        // needs one of them.
        TerminateProcess(process_.hProcess, 0);
        WaitForSingleObject(process_.hProcess, 10000);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    // A copy would terminate the same process and close its handles a second time.
    FakeSibling(const FakeSibling&) = delete;
    FakeSibling& operator=(const FakeSibling&) = delete;

  private:
    PROCESS_INFORMATION process_{};
};

class TimingWin : public ::testing::Test {
  protected:
    void SetUp() override
    {
        timingTestReset();
        HINSTANCE instance = GetModuleHandleA(nullptr);
        ctlInit(instance);
        appState.resourceModule = reinterpret_cast<ModuleHandle>(instance);
        timInstallDialogs();
        timSetSiblingTimes(20000, 0);
        timSetSettingsPath((folder / "tavena.ini").c_str());
    }
    void TearDown() override
    {
        timSetSiblingTimes(10000, 1000);
        timShowBusyWindow(0, nullptr);
        timingTestReset();
    }
    void configure(int system)
    {
        folder.write("tavena.ini", "[ATM]\r\nType=" + std::to_string(system) +
                                       "\r\nBasePath=" + folder.path() + "\r\n");
    }
    // A sibling that was not asked may have no log yet; that reads as an empty string, so tests
    // can compare without checking for the file first.
    std::string requests(const TestFolder& f) const
    {
        return f.exists("requests.txt") ? f.read("requests.txt") : "";
    }
    // The fake siblings are locals of the test bodies, so their processes have ended before this
    // folder goes.
    TestFolder folder;
};

// --- the request ---------------------------------------------------------------------------

TEST_F(TimingWin, RequestsCarryTheirCodeAndParameters)
{
    FakeSibling horvex("horvex", folder.path());
    struct Case {
        int code, event, heat;
        const char* logged; // "<code> <lParam>"
        int answer;
    };
    // A heat request packs the event into the high word and the heat into the low one: 12 * 65536
    // + 3 = 786435. A race request carries the last number alone, so 12 and 7 give 7, and the
    // version and event order requests carry 0.
    const Case cases[] = {
        {TIM_REQ_HEAT, 12, 3, "202 786435\n", 1},  {TIM_REQ_HEAT_BACKUP, 12, 3, "204 786435\n", 1},
        {TIM_REQ_RACE, 12, 7, "201 7\n", 1},       {TIM_REQ_RACE_BACKUP, 0, 9, "203 9\n", 1},
        {TIM_REQ_VERSION, 12, 3, "200 0\n", 4711}, {TIM_REQ_EVENT_ORDER, 12, 3, "206 0\n", 0},
    };
    std::string log;
    for (const Case& c : cases) {
        EXPECT_EQ(timSiblingRequest(nullptr, c.code, c.event, c.heat), c.answer) << c.code;
        log += c.logged;
        // The whole log is compared after each request, so a request sent twice or an extra one
        // shows up at once.
        EXPECT_EQ(requests(folder), log);
    }
    // With 0 in the last place the race parameter falls back on the number before it, here 17.
    EXPECT_EQ(timSiblingParam(TIM_REQ_RACE, 17, 0), 17);
    // The sibling's heat file reads as written.
    HeatRecord heat(4, 1, 12, 3);
    TimingDialogState state = stateOver(heat, folder.path());
    // The test writes no w012.ini itself; the file comes from the sibling, with event 12 as three
    // digits in its name.
    ASSERT_EQ(timReadHeatIni((folder / "w012.ini").c_str(), 3, 0, &state, 0), 1);
    EXPECT_EQ(heat.row(&TimingHeatData::times, 1), (std::vector<int32_t>{310100, 620300}));
    EXPECT_EQ(heat.backupReaction(1), (std::vector<int32_t>{6000, 12000, 18000, 24000}));
    EXPECT_EQ(statusProgressWindow(), nullptr) << "the busy window is left open";
}

TEST_F(TimingWin, HorvexIsAskedBeforeQuillon)
{
    // A folder of its own gives each sibling its own log, which is how the test tells who was
    // asked.
    TestFolder other;
    FakeSibling quillon("quillon", other.path());
    EXPECT_EQ(timSiblingRequest(nullptr, TIM_REQ_VERSION, 0, 0), 4711);
    EXPECT_EQ(requests(other), "200 0\n");
    FakeSibling horvex("horvex", folder.path());
    EXPECT_EQ(timSiblingRequest(nullptr, TIM_REQ_VERSION, 0, 0), 4711);
    EXPECT_EQ(requests(folder), "200 0\n");
    // Quillon still runs at this point, so its unchanged log shows that Horvex took the second
    // request alone.
    EXPECT_EQ(requests(other), "200 0\n");
}

TEST_F(TimingWin, NoSiblingShowsItsBoxAndSendsNothing)
{
    std::string text;
    // The box is modal and holds up timSiblingRequest until it is answered, so the watcher has to
    // be in place before the call.
    BoxWatcher watcher("#32770", [&text](HWND box) {
        text = messageBoxText(box);
        answerBox(box, IDOK);
    });
    // A sibling may also answer 0, as the event order request does above, so the box text is what
    // proves the failure here.
    EXPECT_EQ(timSiblingRequest(nullptr, TIM_REQ_HEAT, 5, 2), 0);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(text, "Can't find Horvex or Quillon");
    EXPECT_EQ(statusProgressWindow(), nullptr);
}

TEST_F(TimingWin, AHungSiblingIsReportedAndNotWaitedFor)
{
    FakeSibling hung("horvex", folder.path(), "hang");
    // This shortens the 20000 from SetUp, so the test does not sit through the long wait.
    timSetSiblingTimes(1500, 0);
    std::string text;
    BoxWatcher watcher("#32770", [&text](HWND box) {
        text = messageBoxText(box);
        answerBox(box, IDOK);
    });
    EXPECT_EQ(timSiblingRequest(nullptr, TIM_REQ_HEAT, 5, 2), 0);
    EXPECT_TRUE(watcher.join());
    EXPECT_NE(text.find("antwortet nicht"), std::string::npos) << text;
    // 5 * 65536 + 2 = 327682: the hung sibling did receive the request and logged it, but gave no
    // answer.
    EXPECT_EQ(requests(folder), "202 327682\n");
    EXPECT_EQ(statusProgressWindow(), nullptr);
}

} // namespace
