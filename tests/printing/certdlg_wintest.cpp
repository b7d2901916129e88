// The certificate dialogs as the program opens them: the print dialog marks
// the certificates of its events as printed only when the printer took the
// job (a preview closed without printing marks nothing), and the designer
// creates the default layouts, opens the fields of a layout, stores a moved
// field and a new one, and prints a test certificate without changing the
// stored options.
#include "tests/app/dialog_fixture.h"

#include "controls/runner.h"
#include "controls/wform.h"
#include "data/meet/dialogshared.h"
#include "db/dbfield.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "lists/certificates/certdlg_win.h"
#include "lists/certificates/certlayout.h"
#include "lists/core/listprint.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"
#include "tests/support/pagestore_printer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using Options = std::array<int32_t, kListOptionsCount>;

std::vector<Options>& built()
{
    static std::vector<Options> runs;
    return runs;
}

int recordingBuilder(ListContext&, const void* options)
{
    Options copy;
    std::copy_n(static_cast<const int32_t*>(options), kListOptionsCount, copy.begin());
    built().push_back(copy);
    return 1;
}

// Waits until the dialog has closed and its owner has ended the command
// that opened it.
void waitClosed(HWND window)
{
    HWND owner = GetWindow(window, GW_OWNER);
    if (waitUntil("the dialog \"" + windowText(window) + "\" closed",
                  [window] { return !IsWindow(window); }) &&
        owner != nullptr)
        waitPostedHandled(owner);
}

std::string cell(HWND grid, int32_t row, int id)
{
    SendMessageA(grid, WFM_SETWORKROW, 0, row);
    char text[kWFormTextSize] = "";
    SendMessageA(grid, WFM_GETCELLTEXT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(text));
    return text;
}

// Types texts into a row of another thread's grid and marks it as edited.
void typeRow(HWND grid, int32_t row, const std::vector<std::pair<int, const char*>>& texts)
{
    SendMessageA(grid, WFM_SELECTROW, 0, row);
    SendMessageA(grid, WFM_SETWORKROW, 0, row);
    for (const auto& [id, text] : texts)
        SendMessageA(grid, WFM_SETCELLTEXT, static_cast<WPARAM>(id),
                     reinterpret_cast<LPARAM>(text));
    SendMessageA(grid, WFM_SETROWSTATE, 0, 2);
}

class CertificateDialogs : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        printerDoubleReset();
        certDialogsReset();
        listDriverReset();
        built().clear();
    }
    void TearDown() override
    {
        listDriverReset();
        certDialogsReset();
        MeetDialogTest::TearDown();
    }

    // One event whose winner gets a certificate of the first default layout.
    static void placedResult()
    {
        appendFields(TBL_DEFSTR, nullptr, {{DF_LETTER, "F"}, {DF_TEXT, "Freistil"}});
        appendFields(TBL_DEFGES, nullptr, {{DF_LETTER, "W"}, {DF_TEXT, "weiblich"}});
        appendFields(TBL_WKABS, nullptr, {{ABS_NUMBER, "1"}, {ABS_DATE, "14.03.2025"}});
        appendFields(TBL_WKDEF, nullptr,
                     {{WK_ABS, "1"},
                      {WK_NR, "1"},
                      {WK_LAENGE, "100"},
                      {WK_VW_STR, "1"},
                      {WK_VW_GES, "1"},
                      {WK_URK_DEF, "1"}});
        appendFields(TBL_WKVEREIN, nullptr, {{VER_ID, "1"}, {VER_NAME, "SV Nord"}});
        appendFields(
            TBL_WKPERSON, nullptr,
            {{PER_ID, "7"}, {PER_CLUB, "1"}, {PER_LAST_NAME, "Meier"}, {PER_FIRST_NAME, "Eva"}});
        appendFields(TBL_WP, "1",
                     {{PRO_RES, "1"},
                      {PRO_CLUB, "1"},
                      {PRO_PERSON, "7"},
                      {PRO_PLACE, "1"},
                      {PRO_TIME, "650000"},
                      {PRO_CERTIFICATE, "1"}});
        ASSERT_EQ(certDefaultTexts(), 1);
        evlRelease();
    }

    // Opens the print dialog, checks its boxes, prints with F6 through the
    // event choice and closes it again.
    void printOnce(bool* ownCopiesChecked = nullptr, bool* participantRules = nullptr)
    {
        const DWORD thread = GetCurrentThreadId();
        BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
            if (ownCopiesChecked)
                *ownCopiesChecked = IsDlgButtonChecked(dialog, 3156) == BST_CHECKED;
            if (participantRules) {
                const bool personOff = !IsWindowEnabled(GetDlgItem(dialog, 3123));
                SendMessageA(GetDlgItem(dialog, 3155), BM_CLICK, 0, 0);
                const bool checkedOff = !IsWindowEnabled(GetDlgItem(dialog, 3125)) &&
                                        !IsWindowEnabled(GetDlgItem(dialog, 3127)) &&
                                        !IsWindowEnabled(GetDlgItem(dialog, 3126)) &&
                                        IsWindowEnabled(GetDlgItem(dialog, 3305));
                SendMessageA(GetDlgItem(dialog, 3155), BM_CLICK, 0, 0);
                const bool restored = IsWindowEnabled(GetDlgItem(dialog, 3125)) &&
                                      IsWindowEnabled(GetDlgItem(dialog, 3127)) &&
                                      IsWindowEnabled(GetDlgItem(dialog, 3126)) &&
                                      !IsWindowEnabled(GetDlgItem(dialog, 3305));
                *participantRules = personOff && checkedOff && restored;
            }
            PostMessageA(dialog, WM_COMMAND, 3126, 0);
            HWND select = waitOwnedDialog(thread, dialog);
            if (select) {
                SendDlgItemMessageA(select, 3282, LB_SETSEL, TRUE, -1);
                SendDlgItemMessageA(select, 3282, LB_SETCURSEL, 0, 0);
                answerBox(select, IDOK);
                waitClosed(select);
            }
            answerBox(dialog, IDCANCEL);
        });
        EXPECT_EQ(cmdDispatch(nullptr, IDD_PRINT_CERTIFICATES, 0), 0);
        EXPECT_TRUE(watcher.join());
    }
};

TEST_F(CertificateDialogs, OnlyAPrintedJobMarksTheEventsCertificates)
{
    placedResult();
    bool ownCopies = false, participantRules = false;
    printerDoubleScript().previewAnswer = 0; // the preview is closed: nothing printed
    printOnce(&ownCopies, &participantRules);
    EXPECT_TRUE(ownCopies); // a stored 0 shows the box checked
    EXPECT_TRUE(participantRules);
    EXPECT_EQ(tableNumber(TBL_WKDEF, 1, WK_STAT_MEL + 4), 0);

    // The box is stored inverted.
    Options stored{};
    ASSERT_EQ(meetGetIntList(IDD_PRINT_CERTIFICATES, 'S', stored.data(), kListOptionsCount),
              kListOptionsCount);
    EXPECT_EQ(stored[11], 0);

    printerDoubleReset();
    printerDoubleScript().previewAnswer = 1; // "Drucken"
    printOnce();
    EXPECT_FALSE(printerDoubleLog("startDoc").empty());
    bool winner = false;
    for (const std::string& entry : printerDoubleLog("rect"))
        winner = winner || entry.find("Eva Meier") != std::string::npos;
    EXPECT_TRUE(winner); // the certificate of the winner was printed
    EXPECT_EQ(tableNumber(TBL_WKDEF, 1, WK_STAT_MEL + 4), 1);
}

TEST_F(CertificateDialogs, DesignerMovesAFieldAddsOneAndPrintsATestCertificate)
{
    listSetBuilder(15300, recordingBuilder);
    printerDoubleScript().previewAnswer = 0;
    const DWORD thread = GetCurrentThreadId();
    std::string caption, firstLayout, lastLayout, editorCaption, editorName, firstText, firstFont;
    BoxWatcher watcher("zivcDialog", [&](HWND designer) {
        caption = windowText(designer);
        HWND grid = GetDlgItem(designer, IDC_CERT_GRID);
        firstLayout = cell(grid, 0, CERT_CELL_NAME);
        lastLayout = cell(grid, 4, CERT_CELL_NAME);
        SendMessageA(grid, WFM_SELECTROW, 0, 0);

        PostMessageA(designer, WM_COMMAND, 3125, 0); // F5: the fields of "Einzel"
        HWND editor = waitOwnedDialog(thread, designer);
        if (editor) {
            editorCaption = windowText(editor);
            editorName = itemText(editor, IDC_CERT_LAYOUT_NAME);
            HWND fields = GetDlgItem(editor, IDC_CERT_GRID);
            firstText = cell(fields, 0, CERT_CELL_TEXT);
            firstFont = cell(fields, 0, CERT_CELL_FONT);
            typeRow(fields, 0, {{CERT_CELL_X, "12"}, {CERT_CELL_Y, "7"}});
            SendMessageA(editor, WM_COMMAND, MAKEWPARAM(IDC_CERT_GRID, WFN_ROWLEAVE),
                         reinterpret_cast<LPARAM>(fields));
            typeRow(fields, 7, {{CERT_CELL_TEXT, "Neu"}, {CERT_CELL_Y, "90"}});
            answerBox(editor, IDOK);
            waitClosed(editor);
        }
        SendMessageA(grid, WFM_SELECTROW, 0, 1);
        PostMessageA(designer, WM_COMMAND, 3126, 0); // F6: test certificate of layout 2
        waitPostedHandled(designer);
        answerBox(designer, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_CERT_DESIGNER, 0), IDOK);
    ASSERT_TRUE(watcher.join());

    EXPECT_EQ(caption, "Urkunden-Name definieren");
    EXPECT_EQ(firstLayout, "Einzel");
    EXPECT_EQ(lastLayout, "Kombiwertung");
    EXPECT_EQ(editorCaption, "Urkundeninhalt definieren");
    EXPECT_EQ(editorName, "Einzel");
    EXPECT_EQ(firstText, "<<PERSON>>");
    EXPECT_EQ(firstFont, "16 pt, Arial, Fett");

    // The moved field is stored; the new one belongs to "Einzel".
    EXPECT_EQ(tableNumber(TBL_URKDEF, 1, URKDEF_X), 12);
    EXPECT_EQ(tableNumber(TBL_URKDEF, 1, URKDEF_Y), 7);
    EXPECT_EQ(tableText(TBL_URKDEF, 1, URKDEF_TEXT), "<<PERSON>>");
    const int s = dbOpenTable(TBL_URKDEF, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    const int32_t records = dbRecordCount(s);
    tableClose(s);
    EXPECT_EQ(records, 40);
    EXPECT_EQ(tableText(TBL_URKDEF, records, URKDEF_TEXT), "Neu");
    EXPECT_EQ(tableNumber(TBL_URKDEF, records, URKDEF_LAYOUT), 1);
    EXPECT_EQ(tableNumber(TBL_URKDEF, records, URKDEF_Y), 90);

    // The test certificate went to the builder as a design preview of layout
    // 2; the stored options keep their layout and the design flag is off.
    ASSERT_EQ(built().size(), 1u);
    EXPECT_EQ(built()[0][5], 2);
    EXPECT_EQ(built()[0][6], 1);
    Options stored{};
    ASSERT_EQ(meetGetIntList(IDD_PRINT_CERTIFICATES, 'S', stored.data(), kListOptionsCount),
              kListOptionsCount);
    EXPECT_EQ(stored[5], 0);
    EXPECT_EQ(stored[6], 0);
}

} // namespace
