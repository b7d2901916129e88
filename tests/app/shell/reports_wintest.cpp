// Commands of the main window that used to end without a word, run on an
// open meet as the menu sends them: "Sammeldaten erzeugen" and the archive
// leave what they wrote, and where, in the status bar (through the meet
// line that the dispatcher puts back after a command); "&Webseite" says so
// when no program took the address.
#include "tests/app/dialog_fixture.h"

#include "app/shell/shell_win.h"
#include "resources/commands.h"
#include "tests/support/gui_harness_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

class MeetWindow : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        writeSession();
        writeFreestyleEvents(2);
        evlRelease();
        std::snprintf(appText()->meetFolder, sizeof appText()->meetFolder, "%s",
                      folder.path().c_str());
        std::snprintf(appText()->title1, sizeof appText()->title1, "%s", "Stadtcup");
        ASSERT_EQ(regSetSettingText("DatabaseFolder", folder.path().c_str()), 1);
        appState.sysInfo.colourDepth = 24;
        appState.backgroundBrush = reinterpret_cast<BrushHandle>(CreateSolidBrush(RGB(0, 0, 0x80)));
        meetSetLoadAtStart(0);
        HINSTANCE instance = GetModuleHandleA(nullptr);
        ASSERT_EQ(appCreateMainWindow(instance, "", SW_SHOW), 1);
        window = reinterpret_cast<HWND>(appState.mainWindow);
        pumpWaiting();
        appSetMeetOpen(true); // the window starts without a meet
    }
    void TearDown() override
    {
        endTestMainWindow(window);
        if (appState.backgroundBrush)
            DeleteObject(static_cast<HGDIOBJ>(appState.backgroundBrush));
        appState.backgroundBrush = nullptr;
        appText()->meetFolder[0] = 0;
        MeetDialogTest::TearDown();
    }
    // The command as its menu entry sends it; true once the pane starts
    // with the text.
    bool commandShows(int command, const std::string& text)
    {
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        return pumpUntil(
            nullptr, [&] { return statusPaneText().rfind(text, 0) == 0; }, 30000);
    }
    HWND window = nullptr;
};

TEST_F(MeetWindow, CollectedDataSaysWhatItWroteWhere)
{
    const std::string table = folder.path() + "\\wkallzw.dbf";
    ASSERT_TRUE(commandShows(CMD_COLLECTED_DATA, "Sammeldaten erzeugt: ")) << statusPaneText();
    EXPECT_NE(statusPaneText().find("'" + table + "'"), std::string::npos) << statusPaneText();
}

TEST_F(MeetWindow, TheArchiveSaysWhereItWasWritten)
{
    TestFolder archives;
    const std::string path = archives.path() + "\\Stadtcup.car";
    BoxWatcher save("#32770", [&path](HWND box) {
        HWND name = GetDlgItem(box, 1148);
        if (name == nullptr)
            name = GetDlgItem(box, 1152);
        SetWindowTextA(name, path.c_str());
        SendMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    });
    ASSERT_TRUE(commandShows(CMD_ARCHIVE_MEET, "Wettkampf archiviert in '" + path + "'"))
        << statusPaneText();
    EXPECT_TRUE(save.join());
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Wine's browser launcher takes the address and then finds no browser: the
// shell's success alone is no proof that a program took it.
TEST_F(MeetWindow, TheWebPageSaysSoWhenNoProgramTookTheAddress)
{
    const char address[] = "https://tavena.invalid/hilfe";
    ASSERT_EQ(regSetSettingText("WebPage", address), 1);
    HKEY wine = nullptr;
    const char browsers[] = "tavena-kein-browser";
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\WineBrowser", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &wine, nullptr),
              ERROR_SUCCESS);
    char kept[512] = "";
    DWORD keptSize = sizeof kept - 1, keptType = 0;
    const bool hadBrowsers =
        RegQueryValueExA(wine, "Browsers", nullptr, &keptType, reinterpret_cast<BYTE*>(kept),
                         &keptSize) == ERROR_SUCCESS;
    RegSetValueExA(wine, "Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(browsers),
                   sizeof browsers);

    std::string told;
    std::atomic<bool> answered{false};
    BoxWatcher box("#32770", [&told, &answered](HWND b) {
        told = messageBoxText(b);
        bringToFront(b);
        sendKey(VK_RETURN);
        answered = true;
    });
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(CMD_WEB_PAGE, 0), 0);
    EXPECT_TRUE(pumpUntil(
        nullptr, [&answered] { return answered.load(); }, 30000));
    EXPECT_TRUE(box.join());

    if (hadBrowsers)
        RegSetValueExA(wine, "Browsers", 0, keptType, reinterpret_cast<const BYTE*>(kept),
                       keptSize);
    else
        RegDeleteValueA(wine, "Browsers");
    RegCloseKey(wine);
    EXPECT_EQ(told, std::string("Die Internetseite '") + address +
                        "' kann nicht ge\xF6"
                        "ffnet werden: es ist kein Browser eingerichtet.");
}

} // namespace
