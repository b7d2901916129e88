// Printing and previewing on a system without a printer: the start list's
// "F6: &Vorschau", the medal table's print button and the overview of all
// clubs give the program's own message (which names the start list's file
// exports) instead of the system's print dialog and its English box, and
// nothing else shows.
#include "tests/app/dialog_fixture.h"

#include "controls/runner.h"
#include "lists/devices/printer.h"
#include "resources/commands.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class NoPrinter : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        if (prnPrinterAvailable(0))
            GTEST_SKIP() << "this system has a printer";
        writeSession();
        writeFreestyleEvent();
        writeClubSwimmers({"Muster"});
        // The function keys of the dialogs, as the program's hook passes them.
        hook_ = SetWindowsHookExA(WH_MSGFILTER, appMsgFilterHook, nullptr, GetCurrentThreadId());
        appState.msgFilterHook = reinterpret_cast<HookHandle>(hook_);
    }
    void TearDown() override
    {
        if (hook_ != nullptr)
            UnhookWindowsHookEx(hook_);
        appState.msgFilterHook = nullptr;
        MeetDialogTest::TearDown();
    }
    HHOOK hook_ = nullptr;
    // A visible system box ("#32770") of the thread; null.
    static HWND systemBox(DWORD thread)
    {
        HWND found = nullptr;
        EnumThreadWindows(
            thread,
            [](HWND window, LPARAM param) -> BOOL {
                char name[16] = "";
                GetClassNameA(window, name, sizeof name);
                if (std::string(name) != "#32770" || !IsWindowVisible(window))
                    return TRUE;
                *reinterpret_cast<HWND*>(param) = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    // The next system box of the thread: its caption and text, answered
    // with Enter once it has the focus.
    static std::string answerWithEnter(DWORD thread)
    {
        HWND box = nullptr;
        if (!waitFor([&box, thread] { return (box = systemBox(thread)) != nullptr; }))
            return "";
        const std::string text = windowText(box) + ": " + messageBoxText(box);
        bringToFront(box);
        sendKey(VK_RETURN);
        waitFor([box] { return !IsWindow(box); });
        return text;
    }
};

TEST_F(NoPrinter, StartListPreviewNamesTheFileExports)
{
    const DWORD thread = GetCurrentThreadId();
    std::string told;
    BoxWatcher watcher("zivcDialog", [&told, thread](HWND dialog) {
        bringToFront(dialog);
        sendKey(VK_F6);
        told = answerWithEnter(thread);
        bringToFront(dialog);
        sendKey(VK_ESCAPE);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_PRINT_STARTLIST, 0), 0);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(told.find("TAVENA Fehlermeldung: Es ist kein Drucker eingerichtet."), 0u) << told;
    EXPECT_NE(told.find("'F2: Export Text'"), std::string::npos) << told;
    EXPECT_NE(told.find("'F3: Export Html'"), std::string::npos) << told;
}

TEST_F(NoPrinter, MedalTableAndClubOverviewSaySoToo)
{
    const DWORD thread = GetCurrentThreadId();
    std::string medals;
    BoxWatcher watcher("zivcDialog", [&medals, thread](HWND dialog) {
        bringToFront(dialog);
        sendKey(VK_RETURN); // "Medaillenspiegel drucken"
        medals = answerWithEnter(thread);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_MEDAL_TABLE, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(medals.find("TAVENA Fehlermeldung: Es ist kein Drucker eingerichtet."), 0u) << medals;

    std::string overview;
    BoxWatcher box("#32770", [&overview](HWND b) {
        overview = windowText(b) + ": " + messageBoxText(b);
        bringToFront(b);
        sendKey(VK_RETURN);
    });
    EXPECT_EQ(cmdDispatch(nullptr, CMD_ENM_OVERVIEW, 0), 1);
    EXPECT_TRUE(box.join());
    EXPECT_EQ(overview.find("TAVENA Fehlermeldung: Es ist kein Drucker eingerichtet."), 0u)
        << overview;
}

} // namespace
