// Menu command 11200 "Urkundendatei &schreiben" on an open meet whose
// exchange drive does not exist: the file cannot be written there, and the
// operator is told so with its path instead of hearing nothing.
#include "tests/app/dialog_fixture.h"

#include "resources/commands.h"
#include "tests/support/gui_harness_win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class ExchangeFileCommand : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        std::snprintf(appText()->meetFolder, sizeof appText()->meetFolder, "%s",
                      folder.path().c_str());
        saved_ = appText()->exchangeRoot;
        writeSession();
    }
    void TearDown() override
    {
        std::snprintf(appText()->exchangeRoot, sizeof appText()->exchangeRoot, "%s",
                      saved_.c_str());
        appText()->meetFolder[0] = 0;
        MeetDialogTest::TearDown();
    }
    // A drive letter that names no drive here.
    static char missingDrive()
    {
        for (char d = 'Y'; d >= 'K'; --d) {
            const char root[] = {d, ':', '\\', 0};
            if (GetDriveTypeA(root) == DRIVE_NO_ROOT_DIR)
                return d;
        }
        return 0;
    }
    std::string saved_;
};

TEST_F(ExchangeFileCommand, AMissingExchangeDriveIsReportedWithThePath)
{
    const char drive = missingDrive();
    ASSERT_NE(drive, 0) << "every drive letter is taken";
    std::snprintf(appText()->exchangeRoot, sizeof appText()->exchangeRoot, "%c:\\", drive);
    const std::string path = std::string(1, drive) + ":\\urkunden.car";

    std::string told;
    BoxWatcher box("#32770", [&told](HWND b) {
        told = messageBoxText(b);
        bringToFront(b);
        sendKey(VK_RETURN);
    });
    EXPECT_EQ(cmdDispatch(nullptr, CMD_WRITE_EXCHANGE, 0), 1);
    EXPECT_TRUE(box.join());
    EXPECT_NE(told.find("'" + path + "' konnte nicht geschrieben werden"), std::string::npos)
        << told;
    EXPECT_NE(told.find("Laufwerk Datenaustausch"), std::string::npos) << told;
}

} // namespace
