// The results export dialog (see export/resultsexportdlg_win.h).
#include "export/resultsexportdlg_win.h"

#include "base/seams/uiservices.h"
#include "controls/controlgroups_win.h"
#include "controls/dlgframe.h"
#include "data/people/clubcache.h"
#include "engine/select/selectdlg_win.h"
#include "export/csv/csvcertificates.h"
#include "export/csv/csvexports.h"
#include "export/csv/csvipc.h"
#include "export/press.h"
#include "export/xls/xlsoverview.h"
#include "resources/resource.h"

namespace {

// Lets the operator pick one export, shows the choices belonging to it and runs it.
// dlgResultsExportProc first offers each message to the shared dialog frame, then handles the
// start, clicks on the options and the export button. The chosen option lives in
// ResultsExportState, made in start and reached through currentOption, so start must succeed
// before a command is handled. CControlGroups ties each option to its dependent controls, and
// runExport reads those controls at the moment of the export. Its answer decides whether the
// dialog closes.
constexpr int kTextExporting = 26914; // "Exportiere Daten"
constexpr int kSelectCertificateEvents = 13570;

// What the dialog holds while it is open: the option chosen last.
struct ResultsExportState {
    // Control id of the chosen radio button, not a running number; runExport switches on it and
    // the focus returns to it.
    int option = IDC_REX_CERTIFICATES;
};

// Gives a reference so that CControlGroups::Choose can be handed the address of the option. The
// state must exist, as its pointer is followed without a test.
int& currentOption(HWND dialog)
{
    return dlgState<ResultsExportState>(dialog)->option;
}

WindowHandle owner(HWND dialog)
{
    return reinterpret_cast<WindowHandle>(dialog);
}

bool checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// A long export inside the progress window.
template <typename Run> void withProgress(Run run)
{
    // The progress window is opened and closed around the run, whatever the export's outcome;
    // run's own result is not passed on.
    statusProgressDialog(1);
    statusProgressText(kTextExporting);
    run();
    statusProgressDialog(0);
}

// Runs the current option's export; true when the dialog closes after it.
// Each export tells the operator of its own failures; whether it ran or
// was cancelled changes nothing here.
bool runExport(HWND dialog)
{
    // Read once for all options. An option without enabled separator radios gets 0, and its case
    // below does not use the value.
    const int separator = dlgResultsExportSeparator(dialog);
    switch (currentOption(dialog)) {
    case IDC_REX_CERTIFICATES:
        // The events are picked before the progress window opens, so the two windows do not stand
        // over each other.
        appRunSelectDialog(dialog, kSelectCertificateEvents, 0);
        withProgress([&] { expCertificateCsv(nullptr, separator); });
        return false;
    case IDC_REX_KOMBI: withProgress([&] { expCombinedRankingsCsv(1, separator); }); return false;
    case IDC_REX_RECORDS: expRecordsCsv(owner(dialog), "csv", separator); return true;
    case IDC_REX_IPC: expIpcResultsCsv(checked(dialog, IDC_REX_IPC_ONLY) ? 1 : 0); return false;
    case IDC_REX_WITHDRAWALS: xlsExportResultOverview(11); return false;
    case IDC_REX_ENM: xlsExportResultOverview(12); return false;
    case IDC_REX_RESULTS: xlsExportResultOverview(5); return false;
    case IDC_REX_PRESS: {
        const int kind = checked(dialog, IDC_REX_YEARS) ? 1 : 0;
        // The numbers are those of the PRESS_ values in export/press.h: TAB text 0, blanks 1, RTF
        // 2. With none of these three checked it is the short RTF, 3.
        const int form = checked(dialog, IDC_REX_FORM_TAB)      ? 0
                         : checked(dialog, IDC_REX_FORM_BLANKS) ? 1
                         : checked(dialog, IDC_REX_FORM_RTF)    ? 2
                                                                : 3;
        withProgress([&] { expPressInfo(owner(dialog), kind, form); });
        return false;
    }
    // The options that answer true close the dialog; the others leave it open for a further
    // export.
    case IDC_REX_START_LIST: expStartListCsv(0, 1, separator); return true;
    case IDC_REX_ENTRY_COUNTS: xlsExportEntryCounts(); return true;
    case IDC_REX_CLUB_EMAILS: clubCopyEmailsToClipboard(owner(dialog), separator); return true;
    default: return false;
    }
}

// False when the dialog's state could not be made.
bool start(HWND dialog, int parameter)
{
    // The state comes first, since currentOption is used further down in this function.
    if (dlgStateNew<ResultsExportState>(dialog) == nullptr)
        return false;
    CControlGroups* groups = CControlGroups::Attach(dialog);
    // These four options share the same three separator radios, so a choice made under one of them
    // is still on the controls under the next.
    for (const int option :
         {IDC_REX_CERTIFICATES, IDC_REX_KOMBI, IDC_REX_RECORDS, IDC_REX_START_LIST})
        groups->AddGroup(option, {IDC_REX_SEMICOLON, IDC_REX_COMMA, IDC_REX_TAB});
    groups->AddGroup(IDC_REX_IPC, {IDC_REX_IPC_ONLY});
    groups->AddGroup(IDC_REX_PRESS,
                     {IDC_REX_OPEN, IDC_REX_YEARS, IDC_REX_FORM_TAB, IDC_REX_FORM_BLANKS,
                      IDC_REX_FORM_RTF, IDC_REX_FORM_SHORT_RTF});
    // The e-mail addresses offer no TAB, so that radio is left out of their group.
    groups->AddGroup(IDC_REX_CLUB_EMAILS, {IDC_REX_SEMICOLON, IDC_REX_COMMA});
    // Just these three commands may preselect their option. Another parameter falls back to the
    // certificates, so a stray number cannot become the option.
    const int option = parameter == IDC_REX_START_LIST || parameter == IDC_REX_ENTRY_COUNTS ||
                               parameter == IDC_REX_CLUB_EMAILS
                           ? parameter
                           : IDC_REX_CERTIFICATES;
    // CheckRadioButton clears all ids from the first to the last and checks one, so the ids of
    // each row must stay consecutive in the resources.
    CheckRadioButton(dialog, IDC_REX_CERTIFICATES, IDC_REX_LAST_OPTION, option);
    CheckRadioButton(dialog, IDC_REX_OPEN, IDC_REX_YEARS, IDC_REX_OPEN);
    CheckRadioButton(dialog, IDC_REX_FORM_TAB, IDC_REX_FORM_SHORT_RTF, IDC_REX_FORM_RTF);
    CheckRadioButton(dialog, IDC_REX_SEMICOLON, IDC_REX_TAB, IDC_REX_SEMICOLON);
    CheckDlgButton(dialog, IDC_REX_IPC_ONLY, BST_CHECKED);
    groups->Show(dialog, 0);
    // Passes the address of the stored option along with the new one, so that the controls and the
    // state are set in one call.
    CControlGroups::Choose(dialog, option, &currentOption(dialog));
    return true;
}

} // namespace

int dlgResultsExportSeparator(HWND dialog)
{
    // A radio can stay checked while its option is not the chosen one. Asking for enabled as well
    // keeps such a leftover from counting.
    const auto chosen = [dialog](int id) {
        HWND radio = GetDlgItem(dialog, id);
        return radio != nullptr && IsWindowEnabled(radio) &&
               IsDlgButtonChecked(dialog, id) == BST_CHECKED;
    };
    return chosen(IDC_REX_SEMICOLON) ? 1 : chosen(IDC_REX_COMMA) ? 2 : chosen(IDC_REX_TAB) ? 4 : 0;
}

INT_PTR CALLBACK dlgResultsExportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cancel frees the option groups with the dialog's end.
    static const int32_t keys[] = {VK_F6};
    static const DlgFrame frame{.helpTopic = IDD_RESULTS_EXPORT,
                                .ownCancel = true,
                                .keyCount = 1,
                                .keys = keys,
                                .freeState = dlgStateDelete<ResultsExportState>};
    INT_PTR answer = FALSE;
    // What the frame answers does not reach the switch below.
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        // Plain EndDialog is enough here: start fails before it attaches option groups, so there
        // are none to free.
        if (!start(dialog, static_cast<int>(lParam)))
            EndDialog(dialog, 0);
        return IDD_RESULTS_EXPORT;
    case WM_COMMAND: {
        // Commands can arrive while there is no state, for example while the dialog is being set
        // up; currentOption would then follow a null pointer.
        if (dlgState<ResultsExportState>(dialog) == nullptr)
            break;
        const int id = LOWORD(wParam);
        if (id >= IDC_REX_CERTIFICATES && id <= IDC_REX_LAST_OPTION) {
            // Other notifications of the radio buttons are taken as handled too, but change
            // nothing.
            if (HIWORD(wParam) == BN_CLICKED) {
                CControlGroups::Choose(dialog, id, &currentOption(dialog));
                // The CSV files of other programs want TABs; the start list
                // and the e-mail addresses a semicolon.
                if (id == IDC_REX_CERTIFICATES || id == IDC_REX_KOMBI || id == IDC_REX_RECORDS)
                    CheckRadioButton(dialog, IDC_REX_SEMICOLON, IDC_REX_TAB, IDC_REX_TAB);
                else if (id == IDC_REX_START_LIST || id == IDC_REX_CLUB_EMAILS)
                    CheckRadioButton(dialog, IDC_REX_SEMICOLON, IDC_REX_TAB, IDC_REX_SEMICOLON);
            }
            return TRUE;
        }
        switch (id) {
        case IDC_REX_EXPORT:
        case IDOK:
            // If the dialog stays open, the focus goes from the button back to the chosen option
            // and the status text is reset.
            if (runExport(dialog)) {
                CControlGroups::EndDialog(dialog, 1);
            } else {
                SetFocus(GetDlgItem(dialog, currentOption(dialog)));
                statusSetText(0);
            }
            return TRUE;
        case IDCANCEL: CControlGroups::EndDialog(dialog, 0); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
