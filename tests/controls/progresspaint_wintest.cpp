// The progress window is painted before a question comes over it: a run
// that asks (the protocol's question about results entered wrongly) shows
// its progress line, not a blank window, behind the box. The check looks at
// the moment the box is created, before its own loop could paint anything.
#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "controls/toolkit.h"
#include "resources/resource.h"
#include "tests/controls/toolkit_env.h"
#include "tests/support/gui_harness_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace {

// What the progress window had left to paint when the first window after
// the hook was set (the box) was created: -1 nothing looked at.
int g_unpainted = -1;
HHOOK g_hook;

bool unpainted(HWND window)
{
    return window != nullptr && GetUpdateRect(window, nullptr, FALSE) != 0;
}

LRESULT CALLBACK onCreate(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && g_unpainted < 0) {
        HWND progress = statusProgressWindow();
        g_unpainted =
            unpainted(progress) || unpainted(GetDlgItem(progress, IDC_MESSAGE_TEXT)) ? 1 : 0;
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

// A visible window of the thread with the class, other than skip.
HWND boxOf(DWORD thread, const char* windowClass, HWND skip)
{
    struct Search {
        const char* windowClass;
        HWND skip;
        HWND found;
    } search = {windowClass, skip, nullptr};
    EnumThreadWindows(
        thread,
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            char cls[64] = "";
            GetClassNameA(w, cls, sizeof cls);
            if (w == s->skip || !IsWindowVisible(w) || lstrcmpiA(cls, s->windowClass) != 0)
                return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct Question {
    const char* name;
    const char* boxClass;
    int button;
    std::function<int()> ask;
};

TEST(ProgressWindow, IsPaintedBeforeAQuestion)
{
    HWND main = CreateWindowA("STATIC", "Tavena", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400,
                              nullptr, nullptr, nullptr, nullptr);
    const WindowHandle oldMain = appState.mainWindow;
    appState.mainWindow = reinterpret_cast<WindowHandle>(main);
    const Question questions[] = {
        {"own buttons", kZivcDialog, 1,
         [] { return msgBoxFormat(MSGF_OWNBUTTONS | 2, 23305, 0, "7", 1L); }},
        {"system box", "#32770", IDYES, [] { return msgBox(MSGF_QUESTION, 21006, nullptr); }},
    };
    for (const Question& q : questions) {
        statusProgressDialog(1);
        HWND progress = statusProgressWindow();
        ASSERT_NE(progress, nullptr);
        statusProgressTextFormat(21004, "7");
        g_unpainted = -1;
        g_hook = SetWindowsHookExA(WH_CBT, onCreate, nullptr, GetCurrentThreadId());
        std::atomic<bool> answered = false;
        std::thread watcher([&, ui = GetCurrentThreadId()] {
            for (int waited = 0; waited < 30000 && !answered; waited += 10) {
                if (HWND box = boxOf(ui, q.boxClass, progress)) {
                    answerBox(box, q.button);
                    answered = true;
                } else {
                    Sleep(10);
                }
            }
        });
        q.ask();
        UnhookWindowsHookEx(g_hook);
        watcher.join();
        EXPECT_TRUE(answered) << q.name;
        EXPECT_EQ(g_unpainted, 0) << q.name;
        statusProgressDialog(0);
    }
    appState.mainWindow = oldMain;
    DestroyWindow(main);
}

} // namespace
