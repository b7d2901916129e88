// The HTML export dialog as the program opens it through the command table:
// it offers every session of the meet, and its export button writes the
// protocol page of the chosen session through the system's save dialog,
// staying open until the operator closes it.
#include "tests/app/dialog_fixture.h"

#include "base/files/files.h"
#include "db/dbfield.h"
#include "db/tablefields.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The name field of the system's save dialog can be either of these two controls; saveBox tries
// the combo first and falls back to the edit.
constexpr int kFileNameCombo = 0x47C; // cmb13
constexpr int kFileNameEdit = 0x480;  // edt1

class HtmlExportDialog : public MeetDialogTest {
  protected:
    // The base set-up runs first because the rest needs its folder. Both tables are closed again
    // before any dialog opens.
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        std::snprintf(appText()->meetFolder, sizeof appText()->meetFolder, "%s",
                      folder.path().c_str());
        std::snprintf(appText()->title1, sizeof appText()->title1, "%s", "Kreismeisterschaften");
        ASSERT_GT(pathRememberFolder(2, (folder.path() + "\\").c_str(), 1), 0);
        int s = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        // Record n describes session n, and the event written below points back to it through
        // WK_ABS = n. This gives sessions 1 and 2 one event each.
        for (int32_t n = 1; n <= 2; ++n) {
            dbWriteNumber(s, n, ABS_NUMBER, n);
            dbWriteText(s, n, ABS_DATE, "14.03.2026");
        }
        tableClose(s);
        s = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        const char* keys[] = {"1", "2"};
        for (int32_t n = 1; n <= 2; ++n) {
            dbWriteText(s, n, WK_NR, keys[n - 1]);
            dbWriteNumber(s, n, WK_ABS, n);
            dbWriteNumber(s, n, WK_LAENGE, 100);
            dbWriteNumber(s, n, WK_VW_STR, 1);
            dbWriteNumber(s, n, WK_VW_GES, 1);
            dbWriteNumber(s, n, WK_MODE_ZM, 1);
        }
        tableClose(s);
        evlRelease();
    }
};

TEST_F(HtmlExportDialog, ExportWritesTheProtocolPageOfTheChosenSession)
{
    std::string caption, sessions, chosen, proposed;
    bool protocolChecked = false, pageWritten = false;
    // Visibility of the session combo at four moments: on opening, after the entries option, after
    // the results option, and back on the protocol option, where it must also be enabled.
    bool sessionShown[4] = {};
    char expected[260] = "";
    // Built with session number 2, the one picked in the dialog below. The name serves both as the
    // expected proposal and as the file to wait for.
    ASSERT_GT(fileMeetPrefixedName(expected, sizeof expected, "Protokoll-Abschnitt-%d.html", 2), 0);
    const std::string page = folder / expected;
    BoxWatcher saveBox("#32770", [&](HWND box) {
        HWND field = GetDlgItem(box, kFileNameCombo);
        if (field == nullptr)
            field = GetDlgItem(box, kFileNameEdit);
        // The proposal has to be read before the next line overwrites it with the full path into
        // the test's folder.
        proposed = windowText(field);
        SetWindowTextA(field, page.c_str());
        answerBox(box, IDOK);
    });
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        // Read before any click, so this is the option the dialog itself preselects.
        protocolChecked = IsDlgButtonChecked(dialog, IDC_HTML_PROTOCOL) == BST_CHECKED;
        HWND combo = GetDlgItem(dialog, IDC_HTML_SESSION);
        const auto count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[80] = "";
            SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            sessions += std::string(text) + ";";
        }
        // The session choice belongs to the protocol pages alone.
        const auto click = [&](int radio) {
            // CheckRadioButton only moves the check mark and sends no BN_CLICKED, so the dialog
            // learns of the choice from the WM_COMMAND that follows.
            CheckRadioButton(dialog, IDC_HTML_PROTOCOL, IDC_HTML_RESULTS, radio);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(radio, BN_CLICKED), 0);
        };
        sessionShown[0] = IsWindowVisible(combo) != FALSE;
        click(IDC_HTML_ENTRIES);
        sessionShown[1] = IsWindowVisible(combo) != FALSE;
        click(IDC_HTML_RESULTS);
        sessionShown[2] = IsWindowVisible(combo) != FALSE;
        click(IDC_HTML_PROTOCOL);
        sessionShown[3] = IsWindowVisible(combo) != FALSE && IsWindowEnabled(combo) != FALSE;
        // Row 0 is "Alle Abschnitte", so index 2 is "Abschnitt 2". CB_SETCURSEL sends no
        // CBN_SELCHANGE to the dialog.
        SendMessageA(combo, CB_SETCURSEL, 2, 0);
        // Posted, not sent: SendMessageA would return only after the export and its modal save
        // dialog were over.
        PostMessageA(dialog, WM_COMMAND, IDC_HTML_EXPORT, 0);
        // The file can exist while the export command is still running, hence the second wait
        // before the dialog is cancelled.
        pageWritten = waitUntil("the protocol page written",
                                [&page] { return fileExists(page.c_str()) == 1; });
        waitPostedHandled(dialog); // the export has ended
        answerBox(dialog, IDCANCEL);
    });
    // The dialog ends with Escape, its only way out: the result is 0.
    EXPECT_EQ(cmdDispatch(nullptr, IDD_HTML_EXPORT, 0), 0);
    // The callbacks fill the locals by reference, so both watchers are joined before the values
    // are checked.
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(saveBox.join());
    EXPECT_EQ(caption, "HTML exportieren");
    EXPECT_TRUE(protocolChecked);
    EXPECT_EQ(sessions, "Alle Abschnitte;Abschnitt 1;Abschnitt 2;");
    EXPECT_TRUE(sessionShown[0]);
    EXPECT_FALSE(sessionShown[1]);
    EXPECT_FALSE(sessionShown[2]);
    EXPECT_TRUE(sessionShown[3]);
    EXPECT_EQ(proposed, expected);
    // Without a written page, the absence of session 1's page checked below would prove nothing.
    ASSERT_TRUE(pageWritten);
    char other[260] = "";
    ASSERT_GT(fileMeetPrefixedName(other, sizeof other, "Protokoll-Abschnitt-%d.html", 1), 0);
    EXPECT_FALSE(fileExists((folder / other).c_str()) == 1);
}

} // namespace
