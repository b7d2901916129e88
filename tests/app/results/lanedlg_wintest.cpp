// The lane activation dialog as the program opens it, through the command
// table: on an 8-lane meet it shows the stored mask, OK stores the checked
// lanes as S13200, fewer than two lanes are refused with message 23106 while
// the dialog stays open, and cancel stores nothing.
#include "tests/app/dialog_fixture.h"

#include "db/meetsettings.h"
#include "engine/seed/lanemask.h"
#include "engine/seed/lanemask_win.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

class LaneDialog : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        appState.lanes = 8;
    }
    std::string storedMask() const
    {
        char text[80] = "";
        GetPrivateProfileStringA("Settings", "S13200", "", text, sizeof text,
                                 (folder / "prt_set.ini").c_str());
        return text;
    }
    static void setLanes(HWND dialog, unsigned checked)
    {
        for (int lane = 1; lane <= 8; ++lane)
            SendMessageA(GetDlgItem(dialog, IDC_LANE_FIRST + lane - 1), BM_SETCHECK,
                         (checked >> (lane - 1)) & 1 ? BST_CHECKED : BST_UNCHECKED, 0);
    }
};

TEST_F(LaneDialog, OkStoresTheCheckedLanes)
{
    const int32_t stored[] = {1, 1, 0}; // lane 3 off, lanes 4 to 8 active
    ASSERT_EQ(seedLaneMask(const_cast<int32_t*>(stored), 3, true), 1);
    std::string caption;
    unsigned shown = 0, enabled = 0;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        for (int lane = 1; lane <= 10; ++lane) {
            HWND box = GetDlgItem(dialog, IDC_LANE_FIRST + lane - 1);
            if (SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED)
                shown |= 1u << (lane - 1);
            if (IsWindowEnabled(box))
                enabled |= 1u << (lane - 1);
        }
        setLanes(dialog, 0x7E); // lanes 1 and 8 off
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_LANE_ACTIVATION, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Aktive Bahnen");
    EXPECT_EQ(shown, 0xFBu);   // lanes 1, 2, 4 to 8
    EXPECT_EQ(enabled, 0xFFu); // lanes 9 and 10 beyond the pool are disabled
    EXPECT_EQ(storedMask(), "0,1,1,1,1,1,1,0");
    EXPECT_EQ(appCountActiveLanes(), 6);

    // The lane text of the start-list dialogs.
    HWND label = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 400, 20, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(appShowActiveLanes(label), 6);
    EXPECT_EQ(windowText(label), "Es sind >> 6 von 8 << Bahnen aktiviert (2,3,4,5,6,7)");
    DestroyWindow(label);
}

TEST_F(LaneDialog, FewerThanTwoLanesAreRefusedAndTheDialogStaysOpen)
{
    std::string message;
    std::atomic<bool> refused{false};
    bool openAfterRefusal = false;
    std::string storedAfterRefusal = "?";
    BoxWatcher error("#32770", [&](HWND box) {
        message = messageBoxText(box);
        answerBox(box, IDOK);
        refused = true;
    });
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        setLanes(dialog, 0x08); // lane 4 only
        answerBox(dialog, IDOK);
        waitBoxAnswered(dialog, refused);
        openAfterRefusal = IsWindow(dialog) && IsWindowVisible(dialog);
        storedAfterRefusal = storedMask();
        setLanes(dialog, 0x81); // lanes 1 and 8
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_LANE_ACTIVATION, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(error.join());
    EXPECT_NE(message.find("mindestens 2 aktive Bahnen"), std::string::npos) << message;
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(storedAfterRefusal, "");
    EXPECT_EQ(storedMask(), "1,0,0,0,0,0,0,1");
}

TEST_F(LaneDialog, CancelStoresNothing)
{
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        setLanes(dialog, 0x03);
        answerBox(dialog, IDCANCEL);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_LANE_ACTIVATION, 0), 0);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(storedMask(), "");
    EXPECT_EQ(appCountActiveLanes(), 8);
}

} // namespace
