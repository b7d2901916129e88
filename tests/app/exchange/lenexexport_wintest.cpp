// The Lenex export dialog as the program opens it through the command
// table: each command shows its own controls and proposes its file name;
// the invitation is written where the operator says, and the status bar
// says so; a proof period that is no date is refused and leaves the dialog
// open; the swimmer id chosen is kept for the next opening; help shows the
// command's topic.
#include "tests/app/dialog_fixture.h"

#include "base/xml/xml.h"
#include "controls/toolkit.h"
#include "exchange/lenex/lenexfile.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/help_double.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool shown(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr && (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

class LenexExportDialog : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        writeFreestyleEvents(2);
        evlRelease();
    }
    void TearDown() override
    {
        appState.courseLength = 25;
        MeetDialogTest::TearDown();
    }
};

TEST_F(LenexExportDialog, TheInvitationIsWrittenWhereTheOperatorSays)
{
    const std::string file = folder.path() + "\\inv.lxf";
    std::string caption, proposed;
    bool proofShown = true, idsShown = true;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        proposed = windowText(GetDlgItem(dialog, IDC_LXE_PATH));
        proofShown = shown(dialog, IDC_LXE_FROM);
        idsShown = shown(dialog, IDC_LXE_DBS_ID);
        SetDlgItemTextA(dialog, IDC_LXE_PATH, file.c_str());
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, 11153, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Lenex Invitationdatei erzeugen");
    EXPECT_NE(proposed.find("Invitation.lxf"), std::string::npos) << proposed;
    EXPECT_FALSE(proofShown);
    EXPECT_FALSE(idsShown);
    XmlDocument* doc = lenexLoadDocument(file.c_str());
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(xmlFindPath(doc, 0, "LENEX/MEETS/MEET/SESSIONS/SESSION/EVENTS/EVENT"), 0u);
    xmlFreeDocument(doc);
    // The status bar says what was written where, also after the dialog.
    EXPECT_EQ(std::string(appText()->textBuffer), "Lenex-Datei '" + file + "' geschrieben");
}

TEST_F(LenexExportDialog, AProofStartThatIsNoDateIsRefused)
{
    appState.courseLength = 50;
    std::string message;
    bool stillOpen = false, c25 = false, c50 = false, e25 = false, e50 = true, idsShown = true;
    BoxWatcher box("#32770", [&](HWND b) {
        message = messageBoxText(b);
        answerBox(b, IDOK);
    });
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        c25 = IsDlgButtonChecked(dialog, IDC_LXE_COURSE25) == BST_CHECKED;
        c50 = IsDlgButtonChecked(dialog, IDC_LXE_COURSE50) == BST_CHECKED;
        e25 = enabled(dialog, IDC_LXE_COURSE25);
        e50 = enabled(dialog, IDC_LXE_COURSE50);
        idsShown = shown(dialog, IDC_LXE_DBS_ID);
        SetDlgItemTextA(dialog, IDC_LXE_FROM, "31.02.2024");
        SetDlgItemTextA(dialog, IDC_LXE_TO, "10.05.2024");
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        stillOpen = IsWindow(dialog) != FALSE;
        answerBox(dialog, IDCANCEL);
    });
    EXPECT_EQ(cmdDispatch(nullptr, 11151, 0), 0);
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(box.join());
    EXPECT_EQ(meetValue(MS_PROOF_COURSES), 50);
    EXPECT_TRUE(c25 && c50);
    EXPECT_TRUE(e25);
    EXPECT_FALSE(e50);
    EXPECT_FALSE(idsShown);
    EXPECT_EQ(message, "Ungültiges Startdatum eingegeben");
    EXPECT_TRUE(stillOpen);
}

TEST_F(LenexExportDialog, TheSwimmerIdIsKeptForTheNextOpening)
{
    const std::string file = folder.path() + "\\none.lxf";
    BoxWatcher first("zivcDialog", [&](HWND dialog) {
        SendMessageA(GetDlgItem(dialog, IDC_LXE_DBS_ID), BM_CLICK, 0, 0);
        SetDlgItemTextA(dialog, IDC_LXE_PATH, file.c_str());
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, 11155, 0), 1);
    EXPECT_TRUE(first.join());
    EXPECT_EQ(meetValue(MS_LENEX_ID_KIND), 2);
    bool dbs = false;
    std::string proposed;
    BoxWatcher again("zivcDialog", [&](HWND dialog) {
        dbs = IsDlgButtonChecked(dialog, IDC_LXE_DBS_ID) == BST_CHECKED;
        proposed = windowText(GetDlgItem(dialog, IDC_LXE_PATH));
        answerBox(dialog, IDCANCEL);
    });
    EXPECT_EQ(cmdDispatch(nullptr, 11154, 0), 0);
    EXPECT_TRUE(again.join());
    EXPECT_TRUE(dbs);
    EXPECT_NE(proposed.find("Entrylist.lxf"), std::string::npos) << proposed;
}

// The four commands share one template: help names the topic of the
// command, not of the template. Cancel ends the dialog with 0.
TEST_F(LenexExportDialog, HelpShowsTheTopicOfTheCommand)
{
    const struct {
        int command;
        const char* topic;
    } cases[] = {{11151, "idb_lxf_enm_w"},
                 {11153, "idb_lxf_invit_w"},
                 {11154, "idb_lxf_entry_w"},
                 {11155, "idb_lxf_result_w"}};
    // A help window comes back, so that no box says the help file is missing.
    HWND helpWindow =
        CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    for (const auto& c : cases) {
        helpDoubleReset(reinterpret_cast<WindowHandle>(helpWindow));
        BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
            SendMessageA(dialog, WM_COMMAND, kHelpCommand, 0);
            answerBox(dialog, IDCANCEL);
        });
        EXPECT_EQ(cmdDispatch(nullptr, c.command, 0), 0) << c.command;
        EXPECT_TRUE(watcher.join());
        ASSERT_EQ(helpDoubleCalls().size(), 1u) << c.command;
        EXPECT_NE(helpDoubleCalls()[0].location.find(c.topic), std::string::npos)
            << helpDoubleCalls()[0].location;
    }
    helpDoubleReset(nullptr);
    DestroyWindow(helpWindow);
}

} // namespace
