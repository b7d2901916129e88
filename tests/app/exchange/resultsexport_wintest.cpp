// The results export as the program opens it through the command table:
// the export menu's commands choose their option, each option shows only its
// own choices, the separator follows the option clicked, and F6 writes the
// chosen export through the system's save dialog; the options that end the
// dialog end it with 1.
#include "tests/app/dialog_fixture.h"

#include "base/files/files.h"
#include "export/resultsexportdlg_win.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"
#include "tests/support/shellopen_double.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kFileNameCombo = 0x47C; // cmb13
constexpr int kFileNameEdit = 0x480;  // edt1

bool shown(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr && (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0 &&
           IsWindowEnabled(control);
}

class ResultsExportDialog : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        shellOpenDoubleReset();
        std::snprintf(appText()->meetFolder, sizeof appText()->meetFolder, "%s",
                      folder.path().c_str());
        int s = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        dbWriteNumber(s, 1, ABS_NUMBER, 1);
        dbWriteText(s, 1, ABS_DATE, "14.03.2026");
        tableClose(s);
        writeFreestyleEvents(2);
        writeClubSwimmers({"Meier", "Bauer"});
        evlRelease();
    }
};

// "Anzahl Meldungen in Excel": the option is chosen, no separator is
// offered, F6 writes the workbook where the save dialog says and the dialog
// ends with 1.
TEST_F(ResultsExportDialog, EntryCountsFromTheMenuWriteTheWorkbookAndClose)
{
    std::string caption;
    bool optionChecked = false, separatorsShown = true;
    const std::string book = folder / "Meldungen.xls";
    BoxWatcher saveBox("#32770", [&](HWND box) {
        HWND field = GetDlgItem(box, kFileNameCombo);
        if (field == nullptr)
            field = GetDlgItem(box, kFileNameEdit);
        SetWindowTextA(field, book.c_str());
        answerBox(box, IDOK);
    });
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        optionChecked = IsDlgButtonChecked(dialog, IDC_REX_ENTRY_COUNTS) == BST_CHECKED;
        separatorsShown = shown(dialog, IDC_REX_SEMICOLON) || shown(dialog, IDC_REX_TAB) ||
                          shown(dialog, IDC_REX_IPC_ONLY) || shown(dialog, IDC_REX_FORM_RTF);
        PostMessageA(dialog, WM_COMMAND, IDC_REX_EXPORT, 0);
    });
    EXPECT_EQ(cmdDispatch(nullptr, 15645, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(saveBox.join());
    EXPECT_EQ(caption, "Ergebnisse exportieren");
    EXPECT_TRUE(optionChecked);
    EXPECT_FALSE(separatorsShown);
    const std::string bytes = folder.read("Meldungen.xls");
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 4), "\xD0\xCF\x11\xE0") << "an OLE2 compound file";
}

// The clubs' e-mail addresses offer semicolon and comma only; clicking the
// certificate file shows all three separators and chooses TAB; the press
// information shows its ranking and form choices instead. Escape ends with 0.
TEST_F(ResultsExportDialog, EachOptionShowsItsOwnChoices)
{
    bool emailsSemicolon = false, emailsComma = false, emailsTab = true;
    int emailsSeparator = 0, certificatesSeparator = 0;
    bool pressForms = false, pressSeparators = true;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        emailsSemicolon = shown(dialog, IDC_REX_SEMICOLON);
        emailsComma = shown(dialog, IDC_REX_COMMA);
        emailsTab = shown(dialog, IDC_REX_TAB);
        emailsSeparator = dlgResultsExportSeparator(dialog);
        SendMessageA(GetDlgItem(dialog, IDC_REX_CERTIFICATES), BM_CLICK, 0, 0);
        certificatesSeparator = shown(dialog, IDC_REX_TAB) ? dlgResultsExportSeparator(dialog) : -1;
        SendMessageA(GetDlgItem(dialog, IDC_REX_PRESS), BM_CLICK, 0, 0);
        pressForms = shown(dialog, IDC_REX_FORM_RTF) && shown(dialog, IDC_REX_YEARS) &&
                     IsDlgButtonChecked(dialog, IDC_REX_FORM_RTF) == BST_CHECKED &&
                     IsDlgButtonChecked(dialog, IDC_REX_OPEN) == BST_CHECKED;
        pressSeparators = shown(dialog, IDC_REX_SEMICOLON);
        answerBox(dialog, IDCANCEL);
    });
    EXPECT_EQ(cmdDispatch(nullptr, 15650, 0), 0);
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(emailsSemicolon);
    EXPECT_TRUE(emailsComma);
    EXPECT_FALSE(emailsTab);
    EXPECT_EQ(emailsSeparator, 1);
    EXPECT_EQ(certificatesSeparator, 4);
    EXPECT_TRUE(pressForms);
    EXPECT_FALSE(pressSeparators);
}

} // namespace
