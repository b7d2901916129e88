// The hang guard. See hang_guard_win.h.
#include "tests/support/hang_guard_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

// Seconds a test may run: a test that waits for a window names itself
// long before its program's entry runs out, and a long fault loop on a
// loaded machine (several times as long as on an idle one) is not taken
// for a hang.
constexpr int kDefaultLimit = 180;
constexpr int kGrace = 20; // seconds after the report before the program ends

// Shared by the thread that runs the tests, which fills it through HangListener, and the watch
// thread, which reads it; lock covers all the fields. reported is set at the first report of a
// test and cleared when the next one starts.
struct Guard {
    std::mutex lock;
    std::string test; // the running test, "" between tests
    ULONGLONG started = 0;
    int limit = kDefaultLimit;
    bool reported = false;
};

Guard& guard()
{
    static Guard g;
    return g;
}

struct Search {
    DWORD process;
    DWORD thread;
    std::string text;
    bool dismiss;
};

// Describes or dismisses one visible window of the process, as dismiss says; a thread of 0 stands
// for all its threads. It returns TRUE throughout so that the enumeration reaches every window.
BOOL CALLBACK visit(HWND w, LPARAM param)
{
    auto* s = reinterpret_cast<Search*>(param);
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(w, &process);
    if (process != s->process || (s->thread != 0 && thread != s->thread) || !IsWindowVisible(w))
        return TRUE;
    if (s->dismiss) {
        // Tries cancel, then OK where there is no cancel button, then a plain close. All are
        // posted, because sending to a thread that hangs would block the guard as well.
        PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        if (GetDlgItem(w, IDCANCEL) == nullptr)
            PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        PostMessageA(w, WM_CLOSE, 0, 0);
        return TRUE;
    }
    char cls[64] = "", title[256] = "", text[512] = "";
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, title, sizeof title);
    s->text += std::string("[") + cls + " \"" + title + "\"";
    // A message box's text (its static control 0xFFFF).
    if (HWND label = GetDlgItem(w, 0xFFFF)) {
        GetWindowTextA(label, text, sizeof text);
        s->text += std::string(" ") + text;
    }
    s->text += "]";
    return TRUE;
}

// Looks at the running test twice a second and acts in two stages. With the limit at 180 it
// reports and dismisses the windows at 180 s, which may let the test go on; if the same test still
// runs at 200 s, it ends the program.
void watch()
{
    for (;;) {
        Sleep(500);
        std::string name;
        ULONGLONG elapsed = 0;
        int limit = 0;
        bool reported = false;
        {
            std::lock_guard<std::mutex> hold(guard().lock);
            if (guard().test.empty())
                continue;
            name = guard().test;
            elapsed = (GetTickCount64() - guard().started) / 1000;
            limit = guard().limit;
            reported = guard().reported;
            // The local copy keeps the old value, so this pass still reports and later ones go on
            // to the grace check. The window calls come after the lock is released, so they cannot
            // hold up a test's start or end.
            if (elapsed >= static_cast<ULONGLONG>(limit))
                guard().reported = true;
        }
        if (elapsed < static_cast<ULONGLONG>(limit))
            continue;
        const std::string open = openWindowsText();
        if (!reported) {
            std::fprintf(stderr, "hang guard: %s still runs after %d s; open: %s\n", name.c_str(),
                         limit, open.empty() ? "no window" : open.c_str());
            std::fflush(stderr);
            ADD_FAILURE() << "the test still runs after " << limit
                          << " s (a window or box it waits for did not come); open: "
                          << (open.empty() ? "no window" : open);
            dismissOpenWindows();
        } else if (elapsed >= static_cast<ULONGLONG>(limit + kGrace)) {
            std::fprintf(stderr, "hang guard: %s did not end; open: %s; the program ends\n",
                         name.c_str(), open.empty() ? "no window" : open.c_str());
            std::fflush(stderr);
            // TerminateProcess skips the runtime's own flushing, so buffered test output would be
            // lost.
            std::fflush(stdout);
            TerminateProcess(GetCurrentProcess(), 1);
        }
    }
}

class HangListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override
    {
        std::lock_guard<std::mutex> hold(guard().lock);
        guard().test = std::string(info.test_suite_name()) + "." + info.name();
        guard().started = GetTickCount64();
        guard().limit = kDefaultLimit;
        guard().reported = false;
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> hold(guard().lock);
        guard().test.clear();
    }
};

// Runs during static initialisation, so the guard is in place before the tests start. The listener
// list takes ownership of the listener; the thread is detached because watch does not return.
const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new HangListener);
    std::thread(watch).detach();
    return true;
}();

} // namespace

std::string openWindowsText(DWORD thread)
{
    Search s{GetCurrentProcessId(), thread, "", false};
    EnumWindows(visit, reinterpret_cast<LPARAM>(&s));
    return s.text;
}

void dismissOpenWindows(DWORD thread)
{
    Search s{GetCurrentProcessId(), thread, "", true};
    EnumWindows(visit, reinterpret_cast<LPARAM>(&s));
}

// Holds for the running test only, as OnTestStart sets the default again. Call it from within the
// test; a value set before the test starts is overwritten.
void hangGuardLimit(int seconds)
{
    std::lock_guard<std::mutex> hold(guard().lock);
    guard().limit = seconds;
}
