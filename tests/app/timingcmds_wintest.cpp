// Menu command 18210 "Konfiguration &Zeitmessung" opens the timing
// configuration through the command table, without a meet: the timing
// system and the folder chosen there are what the ini file beside the
// program holds afterwards, and "Abbruch" keeps them as they were.
#include "tests/app/dialog_fixture.h"

#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "timing/timdialog.h"
#include "timing/timsettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TimingCommand : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        timResetDialog();
        appSetMeetOpen(false);
        timSetSettingsPath((settings / "tavena.ini").c_str());
        settings.write("tavena.ini", "[ATM]\r\nType=2\r\nPort=3\r\nBasePath=C:\\Alt\r\n");
    }
    void TearDown() override
    {
        timResetSettings();
        MeetDialogTest::TearDown();
    }
    // Runs 18210; in the dialog the system of list row `row` and the folder
    // are chosen, then the button pressed.
    void configure(int row, const char* path, int button)
    {
        std::string caption;
        BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
            caption = windowText(dialog);
            SendDlgItemMessageA(dialog, IDC_TIM_TYPE, CB_SETCURSEL, row, 0);
            SetDlgItemTextA(dialog, IDC_TIM_BASE_PATH, path);
            answerBox(dialog, button);
        });
        EXPECT_EQ(cmdDispatch(nullptr, IDD_TIMING_CONFIG, 0), 1);
        EXPECT_TRUE(watcher.join());
        EXPECT_EQ(caption, "Konfiguration Zeitmessung");
    }
    TestFolder settings;
};

TEST_F(TimingCommand, TheConfigurationKeepsWhatIsChosen)
{
    configure(3, "D:\\Zeit\\Horvex", IDCANCEL);
    EXPECT_EQ(settings.read("tavena.ini"), "[ATM]\r\nType=2\r\nPort=3\r\nBasePath=C:\\Alt\r\n");
    configure(3, "D:\\Zeit\\Horvex", IDOK);
    TimingDialogState state{};
    timLoadSettings(nullptr, &state);
    EXPECT_EQ(state.system, TIM_SYSTEM_SIBLING);
    EXPECT_EQ(state.port, 3);
    char path[260] = "";
    timSettingsBasePath(nullptr, 11, 1, path, sizeof path);
    EXPECT_STREQ(path, "D:\\Zeit\\Horvex");
}

} // namespace
