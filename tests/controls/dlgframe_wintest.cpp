// The dialog frame answers what every dialog answers alike: a dialog that
// forgot one of them would leave F1 without help, Escape without an end or
// its state behind after the window went. Help goes to the frame's topic,
// Cancel ends the dialog with the frame's result unless the dialog keeps it,
// F1 in the key preview becomes the help command, the call before the window
// exists is answered with FALSE, and the state made at WM_INITDIALOG is freed
// with the window.
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/help_double.h"

#include <gtest/gtest.h>

namespace {

int g_statesAlive = 0;
int g_cancelsSeen = 0;

struct CountedState {
    CountedState() { ++g_statesAlive; }
    ~CountedState() { --g_statesAlive; }
    CountedState(const CountedState&) = delete;
    CountedState& operator=(const CountedState&) = delete;
    int value = 7;
};

INT_PTR CALLBACK framedProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{
        .helpTopic = 12030, .cancelResult = 5, .freeState = dlgStateDelete<CountedState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    if (message == WM_INITDIALOG)
        return dlgStateNew<CountedState>(dialog) != nullptr;
    return FALSE;
}

INT_PTR CALLBACK ownCancelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = 12030, .ownCancel = true, .keyPreview = false};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        ++g_cancelsSeen;
        return TRUE;
    }
    return FALSE;
}

HWND open(DLGPROC proc)
{
    DialogTemplate t(kZivcDialog, "Rahmen", 10, 10, 160, 60);
    t.add(kZivcButton, "OK", IDOK, 90, 40, 60, 14);
    return openDialog(t, proc);
}

TEST(DialogFrame, HelpCancelAndStateWithTheWindow)
{
    helpDoubleReset(nullptr);
    g_statesAlive = 0;
    HWND dialog = open(framedProc);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dlgState<CountedState>(dialog), nullptr);
    EXPECT_EQ(dlgState<CountedState>(dialog)->value, 7);
    EXPECT_EQ(g_statesAlive, 1);

    // Without a window (the runner's first call): answered, FALSE.
    INT_PTR answer = TRUE;
    EXPECT_TRUE(dlgFrameAnswer(nullptr, 12030, 12030, 0, DlgFrame{}, &answer));
    EXPECT_EQ(answer, FALSE);

    // The help command shows the frame's topic (no help window came: the
    // operator is told; that box is answered).
    BoxWatcher box("#32770", [](HWND b) { answerBox(b, IDOK); });
    SendMessageA(dialog, WM_COMMAND, kHelpCommand, 0);
    EXPECT_TRUE(box.join());
    ASSERT_EQ(helpDoubleCalls().size(), 1u);
    EXPECT_NE(helpDoubleCalls()[0].location.find("idb_wk_def"), std::string::npos)
        << helpDoubleCalls()[0].location;

    // F1 in the key preview is taken and turned into the help command.
    KeyPreview key{dialog, WM_KEYDOWN, VK_F1, 0x003B0001, 0};
    SendMessageA(dialog, APPM_KEYPREVIEW, 0, reinterpret_cast<LPARAM>(&key));
    EXPECT_EQ(key.message, static_cast<uint32_t>(WM_COMMAND));
    EXPECT_EQ(key.wParam, static_cast<uint32_t>(kHelpCommand));
    EXPECT_NE(key.flags & KPF_SWALLOW, 0);

    // Cancel ends the dialog; the state goes with the window.
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindowVisible(dialog));
    DestroyWindow(dialog);
    EXPECT_EQ(g_statesAlive, 0);
    helpDoubleReset(nullptr);
}

TEST(DialogFrame, ADialogThatKeepsCancelAndTheKeysGetsThem)
{
    g_cancelsSeen = 0;
    HWND dialog = open(ownCancelProc);
    ASSERT_NE(dialog, nullptr);
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(g_cancelsSeen, 1);
    EXPECT_TRUE(IsWindowVisible(dialog));
    KeyPreview key{dialog, WM_KEYDOWN, VK_F1, 0x003B0001, 0};
    SendMessageA(dialog, APPM_KEYPREVIEW, 0, reinterpret_cast<LPARAM>(&key));
    EXPECT_EQ(key.message, static_cast<uint32_t>(WM_KEYDOWN)); // left to the dialog
    EXPECT_EQ(key.flags, 0);
    DestroyWindow(dialog);
}

} // namespace
