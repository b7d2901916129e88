// The new-meet and load-meet dialogs as the program opens them, through the
// command table: a new meet whose folder exists is refused while the dialog
// stays open, a fresh short name creates the safe folder and opens the
// meet; the load dialog lists only the folders with a meet, selects the
// current one, and OK stores the check boxes and opens the chosen meet; a
// restored archive names the meet it made.
#include "app/meet/meetfiles_win.h"
#include "app/shell/appstartup.h"
#include "app/shell/shell_win.h"

#include "base/appstate.h"
#include "base/container/container.h"
#include "base/files/files.h"
#include "base/settings/settings.h"
#include "controls/toolkit.h"
#include "data/meet/meetfiles.h"
#include "data/meet/meetopen.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

// Each test calls cmdDispatch on its own thread while a BoxWatcher callback finds the dialog and
// answers it. A watcher is therefore set up before the dispatch and joined before its captured
// results are read.
class MeetFileDialogs : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The test key is chosen before regCreateTree, so the settings written here stay out of
        // the program's own key. TearDown deletes the same path, and the two literals must stay
        // equal.
        regSetProgramKey("Software\\Kelvara\\Tavena2Test");
        regCreateTree();
        HINSTANCE instance = GetModuleHandleA(nullptr);
        ctlInit(instance);
        ASSERT_EQ(appStateBegin(reinterpret_cast<ModuleHandle>(instance)), 1);
        appStateFinish();
        // cmdDispatch finds its dialogs through this table, which TearDown resets.
        cmdRegisterAll();
    }
    void TearDown() override
    {
        cmdResetTable();
        appSetMeetOpen(false);
        meetReleaseHold(); // the folder goes with the test
        evlSetDataFolder("");
        dbSetDataFolder(nullptr);
        // The fonts are deleted while appState still holds their handles, so this loop has to run
        // before appStateShutdown. A null handle is skipped.
        for (void* gdi :
             {static_cast<void*>(appState.fontSmall), static_cast<void*>(appState.fontFixed)})
            if (gdi)
                DeleteObject(static_cast<HGDIOBJ>(gdi));
        appStateShutdown();
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Kelvara\\Tavena2Test");
    }
    // The default passed is empty, so a setting that was not stored comes back as an empty string
    // and fails the comparison with a path.
    static std::string setting(const char* name)
    {
        char text[300] = "";
        regGetSettingText(name, text, sizeof text, "");
        return text;
    }
    // Fixture members are destroyed after TearDown has run, so the folder still exists when the
    // hold on the meet is released there.
    TestFolder folder;
};

TEST_F(MeetFileDialogs, NewMeetRefusesAnExistingFolderThenCreatesAndOpensTheMeet)
{
    const std::string meets = folder / "Meets";
    // "Cup 2024/25" maps to this folder because the blank and the slash each become an underscore,
    // which makes the first OK collide.
    pathCreateDirs((meets + "\\Cup_2024_25").c_str());
    // The dialog is expected to offer the parent of this path, Meets; Alt itself is not created.
    regSetSettingText("DatabaseFolder", (meets + "\\Alt").c_str());

    std::string shownFolder, caption, message;
    // One watcher sets the flag while the other waits for it, hence the atomic. The message text
    // is stored before the flag is raised.
    std::atomic<bool> refused{false};
    bool openAfterRefusal = false;
    bool meetDataShown = false;
    BoxWatcher error("#32770", [&](HWND box) {
        message = messageBoxText(box);
        answerBox(box, IDOK);
        refused = true;
    });
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        shownFolder = itemText(dialog, IDC_MEET_FOLDER);
        SetDlgItemTextA(dialog, IDC_MEET_SHORT_NAME, "Cup 2024/25");
        answerBox(dialog, IDOK);
        waitBoxAnswered(dialog, refused);
        openAfterRefusal = IsWindow(dialog) && IsWindowVisible(dialog);
        SetDlgItemTextA(dialog, IDC_MEET_SHORT_NAME, "Cup: 2025");
        SetDlgItemTextA(dialog, IDC_MEET_TITLE, "Stadtcup 2025");
        answerBox(dialog, IDOK);
        // The new meet opens with its meet data.
        HWND meetData = nullptr;
        // Both dialogs have the window class zivcDialog, so the second one is told apart by its
        // title.
        waitUntil("the meet data dialog", [&meetData] {
            meetData = FindWindowA("zivcDialog", "Eingabe/Bearbeiten der Wettkampfdaten");
            return meetData != nullptr;
        });
        meetDataShown = meetData != nullptr;
        if (meetData)
            answerBox(meetData, IDCANCEL);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_NEW_MEET, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(error.join());
    EXPECT_EQ(caption, "Wettkampf anlegen");
    EXPECT_EQ(shownFolder, meets);
    EXPECT_NE(message.find("existiert schon"), std::string::npos) << message;
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_TRUE(meetDataShown);

    // The colon and the blank of "Cup: 2025" each turn into an underscore, which gives the double
    // one.
    const std::string made = meets + "\\Cup__2025";
    EXPECT_EQ(setting("DatabaseFolder"), made);
    EXPECT_EQ(fileExists((made + "\\wkbase.dbf").c_str()), 1);
    EXPECT_TRUE(appMeetIsOpen());
    EXPECT_STREQ(appText()->title1, "Stadtcup 2025");
}

TEST_F(MeetFileDialogs, LoadMeetListsTheMeetsAndOpensTheChosenOne)
{
    const std::string meets = folder / "Meets";
    std::string made;
    ASSERT_EQ(meetCreateNew(meets.c_str(), "Cup", "Stadtcup 2024", &made), 1);
    ASSERT_EQ(meetCreateNew(meets.c_str(), "Bezirk", "Bezirksmeisterschaft", &made), 1);
    pathCreateDirs((meets + "\\Temp").c_str());
    folder.write("Meets\\Temp\\notiz.txt", "kein Wettkampf");
    regSetSettingText("DatabaseFolder", (meets + "\\Cup").c_str());
    // Cleared first, so that the 1 read back at the end shows the check box was stored.
    meetSetLoadAtStart(0);

    std::string caption;
    std::vector<std::string> lines;
    int selected = -1;
    bool okEnabled = false;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        HWND list = GetDlgItem(dialog, IDC_MEET_LIST);
        const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char line[300] = "";
            SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
            lines.push_back(line);
        }
        selected = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
        okEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != 0;
        // BM_SETCHECK sends no click notification, so the test passes only if the dialog reads the
        // box itself when OK is pressed.
        SendMessageA(GetDlgItem(dialog, IDC_MEET_LOAD_AT_START), BM_SETCHECK, BST_CHECKED, 0);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_LOAD_MEET, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Wettkampf laden");
    // Bezirk was created second but is listed first, and Temp is left out because it holds only a
    // note. Cup, the current meet, is therefore at index 1.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Bezirk\tBezirksmeisterschaft", "Cup\tStadtcup 2024"}));
    EXPECT_EQ(selected, 1) << "the current meet is selected";
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(fileEnumerate(kEnumCount, (meets + "\\Temp\\*.*").c_str(), nullptr), 1);
    EXPECT_EQ(meetGetLoadAtStart(), 1);
    EXPECT_EQ(setting("DatabaseFolder"), meets + "\\Cup");
    EXPECT_TRUE(appMeetIsOpen());
    EXPECT_STREQ(appText()->title1, "Stadtcup 2024");
}

// After a restore the status bar names the meet that was made and its
// folder.
TEST_F(MeetFileDialogs, ARestoredArchiveSaysWhichMeetWasMade)
{
    const std::string meets = folder / "Meets";
    std::string made;
    ASSERT_EQ(meetCreateNew(meets.c_str(), "Cup", "Stadtcup 2024", &made), 1);
    const std::string archive = folder / "cup.car";
    ASSERT_GT(packWriteContainer(nullptr, archive.c_str(), made.c_str(), "", "*.*", ""), 0);
    regSetSettingText("DatabaseFolder", made.c_str());
    const std::string target = meets + "\\Neu";

    // Taken here because GetCurrentThreadId inside the callback would give the watcher's thread,
    // not the one that owns the dialogs.
    const DWORD thread = GetCurrentThreadId();
    BoxWatcher watcher("zivcDialog", [&archive, thread](HWND dialog) {
        // Posted, since the button opens a modal file dialog and SendMessage would hold the
        // watcher until that dialog had closed.
        PostMessageA(dialog, WM_COMMAND, IDC_MEET_ARCHIVE_BUTTON, 0); // " ... Datei wählen ..."
        HWND open = nullptr;
        // Other programs' system dialogs have the class #32770 too, so a window counts only when
        // it is visible and belongs to the test's thread.
        if (!waitFor([&open, thread] {
                HWND found = FindWindowA("#32770", nullptr);
                if (found && IsWindowVisible(found) &&
                    GetWindowThreadProcessId(found, nullptr) == thread)
                    open = found;
                return open != nullptr;
            }))
            return;
        // The file name field is looked up under one control id and, if that is absent, under a
        // second.
        HWND name = GetDlgItem(open, 1148);
        if (name == nullptr)
            name = GetDlgItem(open, 1152);
        SetWindowTextA(name, archive.c_str());
        SendMessageA(GetDlgItem(open, IDOK), BM_CLICK, 0, 0);
        // The short name and OK follow only after the wait for the dialog's OK button to be
        // enabled, which happens after the archive is chosen.
        waitFor([dialog] { return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE; });
        SetDlgItemTextA(dialog, IDC_MEET_SHORT_NAME, "Neu");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_RESTORE_ARCHIVE, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(setting("DatabaseFolder"), target);
    EXPECT_EQ(std::string(appText()->textBuffer),
              "Aus dem Archiv geladen: Wettkampf 'Stadtcup 2024' im Verzeichnis '" + target + "'");
}

} // namespace
