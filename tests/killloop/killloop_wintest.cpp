// The club entry import, the open-water import, the protocol run, the
// closing of an event and the exchange read survive a kill at any moment
// under Windows as well: the test program starts itself as a child process
// (its own main tells the child by its arguments: the operation, the meet
// folder, the list and the name of the event it sets when the operation
// begins) that takes a DSV club entry list or an open-water result list
// into a meet or builds protocols, rankings and the medal table, ends it
// with TerminateProcess after a random time within the operation's own
// duration, then opens the meet as the program does (what a kill left is
// finished or dropped) and checks that its tables hold the meet as it was
// before, after the club alone or after the whole operation, nothing mixed,
// and that no file of a run is left.
//
// The number of kills is TAVENA_KILLS (40 by default, so that the test stays
// short; a reliability run sets 100 or more), the random delays follow
// TAVENA_KILL_SEED (printed, to repeat a run).
#include "base/settings/settings.h"
#include "base/text/text.h"
#include "tests/killloop/killloop_imports.h"
#include "tests/support/hang_guard_win.h"
#include "tests/support/test_folder.h"
#include "tests/support/textblock_scope.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace killloop;
namespace fs = std::filesystem;

constexpr const char* kChildFlag = "--kill-child";
constexpr int kDefaultKills = 40;

// The child's work: the club entry list taken into the meet ("club": the
// club alone, "import": the whole import), the event named started set when
// it begins. The exit code is 0 when the import is done.
int childMain(const std::string& operation, const std::string& meet, const std::string& list,
              const std::string& started)
{
    uiDoubleReset();
    regCreateTree();
    AppTextBlock texts{};
    TextBlockScope scope(&texts);
    dbInit(0, nullptr, meet.c_str());
    useMeet(meet);
    sessionMeetState();
    if (HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, started.c_str())) {
        SetEvent(event);
        CloseHandle(event);
    }
    std::string problem;
    if (operation == "protocols") {
        problem = buildAllProtocols();
    } else if (operation == "closing") {
        problem = closeEvent3();
    } else if (operation == "exchange") {
        // list: the folder of the exchange file.
        strCopyLimited(texts.meetFolder, meet.c_str(), sizeof texts.meetFolder);
        strCopyLimited(texts.exchangeRoot, (list + "\\").c_str(), sizeof texts.exchangeRoot);
        uiDoubleAnswer(IDS_MEET_READ_EXCHANGE, 1);
        uiDoubleAnswer(IDS_MEET_READ_EXCHANGE_AGAIN, 1);
        problem = meetReadExchangeFile(nullptr) == 1 ? "" : "not read";
    } else if (operation == "openwater") {
        // list: the open-water result file.
        std::ifstream in(list, std::ios::binary);
        problem = importOpenWaterRace(std::string(std::istreambuf_iterator<char>(in), {}));
    } else {
        problem = takeDsvClubList(list, operation == "club");
    }
    evlRelease();
    evlSetDataFolder(nullptr);
    dbShutdown(0);
    if (!problem.empty())
        std::fprintf(stderr, "%s: %s\n", operation.c_str(), problem.c_str());
    return problem.empty() ? 0 : 1;
}

class KillLoopWin : public KillLoopFixture {
  protected:
    void SetUp() override
    {
        KillLoopFixture::SetUp();
        started_ = CreateEventA(nullptr, TRUE, FALSE, eventName().c_str());
        ASSERT_NE(started_, nullptr);
        std::printf("kill seed %u, %d kills\n", killSeed(), killCount(kDefaultKills));
    }
    void TearDown() override
    {
        if (started_ != nullptr)
            CloseHandle(started_);
        KillLoopFixture::TearDown();
    }

    static std::string eventName()
    {
        return "TavenaKillLoop" + std::to_string(GetCurrentProcessId());
    }

    // Starts this program as the child of operation on the meet and waits
    // until the operation begins; its process handle, or null when it does
    // not start.
    HANDLE startChild(const char* operation, const std::string& meet, const std::string& list)
    {
        char self[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, self, sizeof self);
        std::string command = "\"" + std::string(self) + "\" " + kChildFlag + " " + operation +
                              " \"" + meet + "\" \"" + list + "\" " + eventName();
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        ResetEvent(started_);
        if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &si, &pi)) {
            startProblem_ = "not started, error " + std::to_string(GetLastError());
            return nullptr;
        }
        CloseHandle(pi.hThread);
        const HANDLE waits[] = {started_, pi.hProcess};
        const DWORD waited = WaitForMultipleObjects(2, waits, FALSE, 60000);
        if (waited != WAIT_OBJECT_0) {
            TerminateProcess(pi.hProcess, 1);
            startProblem_ = "ended before the import began, exit code " +
                            std::to_string(finishChild(pi.hProcess)) + " (wait " +
                            std::to_string(waited) + ")";
            return nullptr;
        }
        return pi.hProcess;
    }

    // Waits for the child to end; its exit code (999 when it does not end).
    static DWORD finishChild(HANDLE process)
    {
        DWORD code = 999;
        if (WaitForSingleObject(process, 120000) == WAIT_OBJECT_0)
            GetExitCodeProcess(process, &code);
        CloseHandle(process);
        return code;
    }

    // Kills operation (a child on meet, with list) at random moments of its
    // run, started from the meet's files as they are now: after the next
    // opening the tables that keep names hold one of the states (before;
    // after first, the operation's first step, when given; after the whole
    // operation), nothing mixed, and no file of a run is left.
    void killLoop(const char* operation, const char* first, const std::string& meet,
                  const std::string& list, const std::function<bool(const std::string&)>& keep)
    {
        const std::string hostMeet = hostPath(meet.c_str());
        useMeet(folder.path()); // the test holds nothing of the meet open
        const Tree start = readFileTree(hostMeet);
        const auto restore = [&] { restoreTree(hostMeet, start); };
        const auto run = [&](const char* what) {
            const HANDLE child = startChild(what, meet, list);
            return child == nullptr ? DWORD{998} : finishChild(child);
        };
        restore();
        std::vector<Tree> states{tableFiles(hostMeet, keep)};
        if (first != nullptr) {
            ASSERT_EQ(run(first), 0u) << first << " fails";
            states.push_back(tableFiles(hostMeet, keep));
        }
        // The whole operation, timed three times: the kills fall within the
        // quickest run (one slow start of a process would put most of them
        // after the end).
        HANDLE child = nullptr;
        std::string problem;
        int64_t span = 0;
        for (int round = 0; round < 3; ++round) {
            restore();
            child = startChild(operation, meet, list);
            ASSERT_NE(child, nullptr) << operation << " does not start: " << startProblem_;
            const auto begun = std::chrono::steady_clock::now();
            ASSERT_EQ(finishChild(child), 0u) << operation << " itself fails";
            const int64_t took = std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now() - begun)
                                     .count();
            span = round == 0 ? took : std::min(span, took);
            if (round == 0)
                states.push_back(tableFiles(hostMeet, keep));
            ASSERT_NE(states.back(), states.front()) << operation << " changes nothing";
            const int whole = importStateAfterOpening(meet, hostMeet, keep, states, &problem);
            ASSERT_EQ(whole, static_cast<int>(states.size()) - 1)
                << "after the whole " << operation << ": "
                << (whole < 0 ? problem : "the meet holds an earlier state");
        }
        span = std::max<int64_t>(1, span);
        std::mt19937 random(killSeed());
        std::vector<int> found(states.size(), 0);
        int finished = 0, runsLeft = 0;
        for (int k = 0; k < killCount(kDefaultKills); ++k) {
            restore();
            child = startChild(operation, meet, list);
            ASSERT_NE(child, nullptr)
                << "kill " << k + 1 << ": " << operation << " does not start: " << startProblem_;
            std::this_thread::sleep_for(std::chrono::microseconds(
                std::uniform_int_distribution<int64_t>(0, span + span / 10)(random)));
            const bool ended = WaitForSingleObject(child, 0) == WAIT_OBJECT_0;
            if (!ended)
                TerminateProcess(child, 1);
            const DWORD code = finishChild(child);
            ASSERT_TRUE(!ended || code == 0) << "kill " << k + 1 << ": " << operation << " fails";
            finished += ended ? 1 : 0;
            runsLeft += fs::exists(hostMeet + "/~runtbl.lst") ? 1 : 0;
            const int state = importStateAfterOpening(meet, hostMeet, keep, states, &problem);
            ASSERT_GE(state, 0) << "kill " << k + 1 << ": " << problem;
            ++found[static_cast<size_t>(state)];
        }
        std::string counts;
        for (const int n : found)
            counts += (counts.empty() ? "" : " / ") + std::to_string(n);
        std::printf("%s: took %lld us; kills found in the states (before ... after) %s (%d "
                    "ended by themselves); %d left a run for the opening\n",
                    operation, static_cast<long long>(span), counts.c_str(), finished, runsLeft);
    }

    HANDLE started_ = nullptr;
    std::string startProblem_; // why the last child did not start
};

// The club entry import (command 13050) of a DSV list, killed at random
// moments while it runs.
TEST_F(KillLoopWin, ClubEntryImport)
{
    hangGuardLimit(600); // many child processes, each waited for within its own limit
    const std::string meet = folder / "Cup";
    const std::string list = folder / "meldung.txt";
    makeImportMeet(meet);
    ASSERT_FALSE(HasFatalFailure());
    std::ofstream(host("meldung.txt"), std::ios::binary) << clubEntryList();
    killLoop("import", "club", meet, list, clubTables);
}

// The open-water import of a race into event 1 of the swum meet: its
// entries, persons, clubs, the event's heats, the start index and the
// events' statuses are all before or all after.
TEST_F(KillLoopWin, OpenWaterImport)
{
    hangGuardLimit(600);
    const std::string meet = folder / "Cup";
    const std::string list = folder / "freiwasser.csv";
    makeSwumMeet(meet);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(buildAllProtocols(), "");
    std::ofstream(host("freiwasser.csv"), std::ios::binary) << openWaterRace();
    killLoop("openwater", nullptr, meet, list, openWaterTables);
}

// The protocols of every event, with the rankings and the medal table that
// follow from them.
TEST_F(KillLoopWin, Protocols)
{
    hangGuardLimit(600);
    const std::string meet = folder / "Cup";
    makeSwumMeet(meet);
    ASSERT_FALSE(HasFatalFailure());
    killLoop("protocols", nullptr, meet, "-", derivedTable);
}

// The closing of event 3 after its times changed, over the tables of the
// protocol run before.
TEST_F(KillLoopWin, ClosingAnEvent)
{
    hangGuardLimit(600);
    const std::string meet = folder / "Cup";
    makeClosingMeet(meet);
    ASSERT_FALSE(HasFatalFailure());
    killLoop("closing", nullptr, meet, "-", derivedTable);
}

// The exchange file of another meet read into the meet: its files take the
// places of the meet's as one run, which a kill leaves before or after.
TEST_F(KillLoopWin, ExchangeRead)
{
    hangGuardLimit(600);
    const std::string first = folder / "Erster";
    const std::string meet = folder / "Cup";
    const std::string exchange = folder / "Diskette";
    pathCreateDirs(exchange.c_str());
    makeMeetTables(first, "Erster", 30);
    ASSERT_FALSE(HasFatalFailure());
    strCopyLimited(texts_.meetFolder, first.c_str(), sizeof texts_.meetFolder);
    strCopyLimited(texts_.exchangeRoot, (exchange + "\\").c_str(), sizeof texts_.exchangeRoot);
    ASSERT_EQ(meetWriteExchangeFile(nullptr), 1);
    makeMeetTables(meet, "Cup", 10);
    ASSERT_FALSE(HasFatalFailure());
    strCopyLimited(texts_.meetFolder, meet.c_str(), sizeof texts_.meetFolder);
    killLoop("exchange", nullptr, meet, exchange, [](const std::string&) { return true; });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], kChildFlag) == 0)
        return childMain(argv[2], argv[3], argv[4], argv[5]);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
