// A failed invariant check in the program: from the breach until the
// program ends none of its code runs, while the box with the report stays
// up until it is closed. The box used to run its modal loop on the failing
// thread, and a 50 ms timer of the program's window kept firing on top of
// the broken invariant for as long as the box was up. The breach runs in a
// child (a death test: this program started again, which the report ends);
// a thread of the test's own there stands in for the trace viewer and for
// the operator who closes the box.
#include "app/shell/shell_win.h"

#include "base/check.h"
#include "base/seams/trace.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/wait_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr char kBoxCaption[] = "TAVENA Abbruch";

std::atomic<bool> g_breached{false};
int g_ticksBefore = 0;

void tell(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

std::string messageName(UINT message)
{
    if (message == WM_TIMER)
        return "WM_TIMER";
    if (message == WM_APP)
        return "the posted WM_APP";
    return "message " + std::to_string(message);
}

// The program's window: every message that reaches its procedure after the
// breach is told on the standard error stream.
LRESULT CALLBACK programWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_breached)
        tell("the program ran after the breach: " + messageName(message));
    else if (message == WM_TIMER)
        ++g_ticksBefore;
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND programWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = programWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TavenaFailedCheckProgram";
    RegisterClassA(&wc);
    return CreateWindowA(wc.lpszClassName, "Programm", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                         300, 200, nullptr, nullptr, wc.hInstance, nullptr);
}

LRESULT CALLBACK viewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT) {
        tell("trace <" + std::string(reinterpret_cast<const char*>(lParam)) + ">");
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool ofThisProcess(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId();
}

// The test's side in the child, on a thread of its own until the child
// ends: the trace viewer, and the operator who reads the box once it shows
// and closes it. What each got is told on the standard error stream.
void startWitness()
{
    static std::atomic<bool> ready{false};
    std::thread([] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = viewerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kTraceWindowName;
        RegisterClassA(&wc);
        CreateWindowA(kTraceWindowName, kTraceWindowName, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                      wc.hInstance, nullptr);
        ready = true;
        bool closed = false;
        for (;;) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            HWND box = FindWindowA("#32770", kBoxCaption);
            if (!closed && box && ofThisProcess(box) && IsWindowVisible(box)) {
                tell("box <" + messageBoxText(box) + ">");
                answerBox(box, IDOK);
                closed = true;
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }).detach();
    waitUntil("the trace viewer", [] { return ready.load(); });
}

// In the child: the program's window with its 50 ms timer running, then a
// breach with a tick due and a posted message waiting, which any loop that
// takes the thread's messages hands to the window at once.
void breachWithTimerRunning()
{
    tvAssertSetReporter([](const char* message) { appReportFailedCheck(message, true); });
    startWitness();
    HWND window = programWindow();
    SetTimer(window, 1, 50, nullptr);
    MSG msg;
    while (g_ticksBefore < 2 && GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    PostMessageA(window, WM_APP, 0, 0);
    while (!PeekMessageA(&msg, window, WM_TIMER, WM_TIMER, PM_NOREMOVE))
        MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_TIMER);
    g_breached = true;
    TV_ASSERT(!g_breached);
}

// The trace line and the box carry the report that the standard error
// stream got first.
bool traceAndBoxCarryTheReport(const std::string& told)
{
    const size_t at = told.find("Interner Fehler: ");
    if (at == std::string::npos)
        return false;
    std::string report = told.substr(at, told.find('\n', at) - at);
    if (!report.empty() && report.back() == '\r')
        report.pop_back();
    return told.find("trace <" + report + ">") != std::string::npos &&
           told.find("box <" + report + ">") != std::string::npos;
}

TEST(FailedCheckDeathTest, NothingOfTheProgramRunsFromTheBreachToTheEnd)
{
    using testing::AllOf;
    using testing::HasSubstr;
    EXPECT_EXIT(breachWithTimerRunning(), testing::ExitedWithCode(3),
                AllOf(HasSubstr("Interner Fehler: failedcheck_wintest.cpp:"),
                      HasSubstr(": !g_breached"), testing::Truly(traceAndBoxCarryTheReport),
                      testing::Not(HasSubstr("after the breach"))));
}

} // namespace
