// The DSV export dialog (see exchange/dsv/dsvexportdlg_win.h).
#include "exchange/dsv/dsvexportdlg_win.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "controls/controlgroups_win.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "db/meetsettings.h"
#include "engine/select/selectdlg_win.h"
#include "exchange/dsv/dsvexport.h"
#include "resources/resource.h"
#include "resources/string_names.h"

namespace {

// Added to the definition option only, whose group shows the deadline, web and remarks fields that
// the other two options leave hidden.
constexpr int kDefinitionExtraHeight = 140;

// What the dialog holds while it runs, kept with its window: the option
// chosen (results, club results or the definition list).
struct DsvExportState {
    // Starts as the option that start() checks, so the radio buttons and the state agree from the
    // beginning.
    int option = IDC_DSVX_RESULTS;
};

// Reads the state without a null test: WM_INITDIALOG creates it before start() runs, and
// WM_COMMAND leaves early when it is gone. The reference lets CControlGroups::Choose work on the
// stored option itself.
int& currentOption(HWND dialog)
{
    return dlgState<DsvExportState>(dialog)->option;
}

bool checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// The edit's text into a meet setting, cut to size - 1 characters.
void store(HWND dialog, int id, int setting, int size)
{
    // The size given to GetDlgItemTextA counts the closing zero byte, so 20 keeps 19 characters.
    // The bound by the buffer matters only for a size above 96.
    char text[96] = "";
    GetDlgItemTextA(dialog, id, text, size < static_cast<int>(sizeof text) ? size : sizeof text);
    // A setting that could not be written is reported, and the export goes on.
    if (meetSetText(setting, 'T', text) != 1)
        meetReportSettingsNotWritten();
}

void show(HWND dialog, int id, int setting, bool onlyWhenSet)
{
    // With onlyWhenSet an empty setting leaves the control's present text alone; without it the
    // control is emptied.
    char text[96] = "";
    meetGetText(setting, 'T', text, sizeof text);
    if (!onlyWhenSet || text[0] != '\0')
        SetDlgItemTextA(dialog, id, text);
}

void freeClubSelection()
{
    // The pointer is cleared with the memory, since appState outlives this dialog and later
    // readers would otherwise find a freed block.
    memFree(appState.clubSelection);
    appState.clubSelection = nullptr;
}

void runExport(HWND dialog)
{
    const int32_t version = checked(dialog, IDC_DSVX_FORMAT7) ? 7 : 6;
    const int meters = checked(dialog, IDC_DSVX_METERS) ? 1 : 0;
    DsvExportShell shell = dsvShell();
    // The definition list takes its deadline, web page and remarks from the meet settings, so the
    // fields are stored before the export runs. It carries no swimmer ids and returns before the
    // id question.
    if (currentOption(dialog) == IDC_DSVX_DEFINITION) {
        store(dialog, IDC_DSVX_DEADLINE_DATE, MS_DSV_CLOSING_DATE, 20);
        store(dialog, IDC_DSVX_DEADLINE_TIME, MS_DSV_CLOSING_TIME, 20);
        store(dialog, IDC_DSVX_WEB, MS_DSV_WEB_ADDRESS, 80);
        store(dialog, IDC_DSVX_REMARKS, MS_DSV_REMARKS, 80);
        dsvReportWritten(dsvExportDefinitionList(shell, version, meters), IDS_DSV_LINES_WRITTEN);
        return;
    }
    // The id kinds are 1 for DSV, 2 for DBS and 3 for IPC; 1 is also the fallback when neither of
    // the others is checked.
    const int32_t idKind = checked(dialog, IDC_DSVX_DBS_ID)   ? 2
                           : checked(dialog, IDC_DSVX_IPC_ID) ? 3
                                                              : 1;
    // Other programs take the DSV ids for granted: other ids only on purpose.
    if (idKind != 1 && msgBox(MSGF_QUESTION, IDS_DSV_ASK_OTHER_IDS, appState.mainWindow) != 1)
        return;
    if (currentOption(dialog) == IDC_DSVX_RESULTS) {
        dsvReportWritten(dsvExportEventResults(shell, version, idKind, meters),
                         IDS_DSV_LINES_WRITTEN);
        return;
    }
    // An earlier selection is dropped first, so that only clubs chosen in the dialog that follows
    // reach the export.
    freeClubSelection();
    appRunDialog(dialog, IDD_SELECT_CLUBS, dlgSelectClubsProc, 0);
    dsvReportWritten(dsvExportClubResults(shell, version, idKind, meters),
                     IDS_DSV_CLUB_FILES_WRITTEN);
    freeClubSelection();
}

void start(HWND dialog)
{
    CControlGroups* groups = CControlGroups::Attach(dialog);
    for (const int option : {IDC_DSVX_RESULTS, IDC_DSVX_CLUBS})
        groups->AddGroup(option, {IDC_DSVX_FORMAT7, IDC_DSVX_FORMAT6, IDC_DSVX_DSV_ID,
                                  IDC_DSVX_DBS_ID, IDC_DSVX_IPC_ID});
    // The id buttons are left out here, as the definition list is exported without an id kind.
    groups->AddGroup(IDC_DSVX_DEFINITION,
                     {IDC_DSVX_FORMAT7, IDC_DSVX_FORMAT6, IDC_DSVX_INFO_BOX,
                      IDC_DSVX_DEADLINE_LABEL, IDC_DSVX_DEADLINE_DATE, IDC_DSVX_DEADLINE_TIME,
                      IDC_DSVX_WEB_LABEL, IDC_DSVX_WEB, IDC_DSVX_REMARKS_LABEL, IDC_DSVX_REMARKS});
    groups->AddHeight(IDC_DSVX_DEFINITION, kDefinitionExtraHeight);
    // CheckRadioButton clears all buttons with ids from the first to the last given, so the ids of
    // each set must stay consecutive in the resources.
    CheckRadioButton(dialog, IDC_DSVX_RESULTS, IDC_DSVX_DEFINITION, IDC_DSVX_RESULTS);
    CheckRadioButton(dialog, IDC_DSVX_FORMAT7, IDC_DSVX_FORMAT6, IDC_DSVX_FORMAT7);
    CheckRadioButton(dialog, IDC_DSVX_DSV_ID, IDC_DSVX_IPC_ID, IDC_DSVX_DSV_ID);
    // The limits are one below the sizes that runExport gives to store(), 19 for 20 and 79 for 80,
    // so nothing the operator types is cut.
    SendDlgItemMessageA(dialog, IDC_DSVX_DEADLINE_DATE, EM_LIMITTEXT, 19, 0);
    SendDlgItemMessageA(dialog, IDC_DSVX_DEADLINE_TIME, EM_LIMITTEXT, 19, 0);
    SendDlgItemMessageA(dialog, IDC_DSVX_WEB, EM_LIMITTEXT, 79, 0);
    SendDlgItemMessageA(dialog, IDC_DSVX_REMARKS, EM_LIMITTEXT, 79, 0);
    show(dialog, IDC_DSVX_DEADLINE_DATE, MS_DSV_CLOSING_DATE, true);
    show(dialog, IDC_DSVX_DEADLINE_TIME, MS_DSV_CLOSING_TIME, true);
    show(dialog, IDC_DSVX_WEB, MS_DSV_WEB_ADDRESS, false);
    show(dialog, IDC_DSVX_REMARKS, MS_DSV_REMARKS, false);
    groups->Show(dialog, 0);
    CControlGroups::Choose(dialog, IDC_DSVX_RESULTS, &currentOption(dialog));
}

} // namespace

// The dialog frame sees each message first and its answer is final; only what it leaves reaches
// the switch. The state is created in WM_INITDIALOG and freed through the frame's freeState.
INT_PTR CALLBACK dlgDsvExportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const int32_t keys[] = {VK_F6};
    static const DlgFrame frame{.helpTopic = IDD_DSV_EXPORT,
                                .ownCancel = true,
                                .keyCount = 1,
                                .keys = keys,
                                .freeState = dlgStateDelete<DsvExportState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        if (dlgStateNew<DsvExportState>(dialog) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_DSV_EXPORT;
        }
        start(dialog);
        return IDD_DSV_EXPORT;
    case WM_COMMAND: {
        // Controls can send WM_COMMAND before the state exists or after it was freed, and
        // currentOption would then follow a null pointer.
        if (dlgState<DsvExportState>(dialog) == nullptr)
            break;
        const int id = LOWORD(wParam);
        switch (id) {
        case IDC_DSVX_RESULTS:
        case IDC_DSVX_CLUBS:
        case IDC_DSVX_DEFINITION:
            // Other notifications of the option buttons are answered too, but do not change the
            // option.
            if (HIWORD(wParam) == BN_CLICKED)
                CControlGroups::Choose(dialog, id, &currentOption(dialog));
            return TRUE;
        case IDC_DSVX_EXPORT:
        case IDOK:
            runExport(dialog);
            if (dlgState<DsvExportState>(dialog) == nullptr)
                return TRUE; // the window went while the export ran
            SetFocus(GetDlgItem(dialog, currentOption(dialog)));
            statusSetText(0);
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
