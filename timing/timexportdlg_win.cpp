// The timing export dialog (see timing/timexportdlg_win.h).
#include "timing/timexportdlg_win.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "controls/controlgroups_win.h"
#include "controls/dlgframe.h"
#include "data/meet/dialogshared_win.h"
#include "resources/resource.h"
#include "resources/string_names.h"
#include "timing/omega/omega.h"
#include "timing/timexport.h"

namespace {

// What the dialog holds while it is open: the option chosen.
struct TimingExportState {
    // One of the two group buttons, IDC_TEX_SIBLING or IDC_TEX_SYSTEMS; it decides which export
    // runs and which controls belong to it.
    int option = IDC_TEX_SIBLING;
};

// The reference points into the dialog's state, so it may be used only after start has created the
// state and before the frame frees it. CControlGroups::Choose receives its address to record the
// choice.
int& currentOption(HWND dialog)
{
    return dlgState<TimingExportState>(dialog)->option;
}

bool checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// The selection blocks of the selection dialogs are shared; this dialog
// starts and ends without one.
void freeSelections()
{
    // The pointer is cleared with the memory, since the selection is shared and both start and
    // close come through here.
    memFree(appState.clubSelection);
    appState.clubSelection = nullptr;
}

void runExport(HWND dialog)
{
    const auto index =
        static_cast<int32_t>(SendDlgItemMessageA(dialog, IDC_TEX_SESSION, CB_GETCURSEL, 0, 0));
    // The list position is the session number itself, with position 0 for all sessions. Without a
    // selection CB_GETCURSEL gives -1, which also becomes 0.
    const int32_t session = index < 0 ? 0 : index;
    const auto owner = reinterpret_cast<WindowHandle>(dialog);
    // The progress window is opened here and closed after every branch, so a new branch must not
    // return early.
    statusProgressDialog(1);
    statusProgressText(IDS_HTML_EXPORTING);
    // Each export shows a file it cannot write with its name itself.
    if (currentOption(dialog) == IDC_TEX_SIBLING) {
        timExportSiblingLists(owner, session);
    } else {
        // The character set applies to the timing systems only; the sibling files have a fixed
        // one.
        const int ansi = checked(dialog, IDC_TEX_ANSI) ? 1 : 0;
        if (checked(dialog, IDC_TEX_OMEGA)) {
            omegaExportLists(appState.mainWindow, session, ansi);
        } else {
            // These numbers are the TIM_RG96_* values. Swim is not asked for: it is what remains
            // when none of the others is checked.
            const int format = checked(dialog, IDC_TEX_WAVE)       ? 1
                               : checked(dialog, IDC_TEX_ARES)     ? 2
                               : checked(dialog, IDC_TEX_COLORADO) ? 3
                               : checked(dialog, IDC_TEX_QUANTUM)  ? 4
                                                                   : 0;
            timExportRg96(owner, session, format, ansi);
        }
    }
    statusProgressDialog(0);
}

void close(HWND dialog, INT_PTR result)
{
    freeSelections();
    CControlGroups::EndDialog(dialog, result);
}

bool start(HWND dialog)
{
    freeSelections();
    // The state must exist before CControlGroups::Choose below takes the address of its option.
    if (dlgStateNew<TimingExportState>(dialog) == nullptr)
        return false;
    if (!meetFillSessionCombo(dialog, IDC_TEX_SESSION))
        return false;
    CControlGroups* groups = CControlGroups::Attach(dialog);
    // The session list and its label belong to both groups, because either export can be limited
    // to a session.
    groups->AddGroup(IDC_TEX_SIBLING, {IDC_TEX_SESSION_LABEL, IDC_TEX_SESSION});
    groups->AddGroup(IDC_TEX_SYSTEMS, {IDC_TEX_SESSION_LABEL, IDC_TEX_SESSION, IDC_TEX_COLORADO,
                                       IDC_TEX_ARES, IDC_TEX_QUANTUM, IDC_TEX_SWIM, IDC_TEX_WAVE,
                                       IDC_TEX_OMEGA, IDC_TEX_DOS, IDC_TEX_ANSI});
    // CheckRadioButton clears every button whose id lies between the first two ids, so the ids of
    // each set must stay in one unbroken range in the resources. The three calls preset sibling
    // lists, Omega and ANSI.
    CheckRadioButton(dialog, IDC_TEX_SIBLING, IDC_TEX_SYSTEMS, IDC_TEX_SIBLING);
    CheckRadioButton(dialog, IDC_TEX_COLORADO, IDC_TEX_OMEGA, IDC_TEX_OMEGA);
    CheckRadioButton(dialog, IDC_TEX_DOS, IDC_TEX_ANSI, IDC_TEX_ANSI);
    groups->Show(dialog, 0);
    CControlGroups::Choose(dialog, IDC_TEX_SIBLING, &currentOption(dialog));
    return true;
}

} // namespace

INT_PTR CALLBACK dlgTimingExportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cancel frees the option groups with the dialog's end.
    static const int32_t keys[] = {VK_F6};
    // The frame sees each message before the switch below and may answer it alone. It frees the
    // state through freeState, while ownCancel leaves IDCANCEL to this procedure.
    static const DlgFrame frame{.helpTopic = IDD_TIMING_EXPORT,
                                .ownCancel = true,
                                .keyCount = 1,
                                .keys = keys,
                                .freeState = dlgStateDelete<TimingExportState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        if (!start(dialog))
            close(dialog, 0); // a meet without events has nothing to export
        return IDD_TIMING_EXPORT;
    case WM_COMMAND: {
        // Commands can arrive while there is no state, for instance when start failed, and
        // currentOption would then follow a null pointer.
        if (dlgState<TimingExportState>(dialog) == nullptr)
            break;
        const int id = LOWORD(wParam);
        switch (id) {
        case IDC_TEX_SIBLING:
        case IDC_TEX_SYSTEMS:
            // The buttons may send other notifications too, such as for focus; only a click
            // changes the choice.
            if (HIWORD(wParam) == BN_CLICKED)
                CControlGroups::Choose(dialog, id, &currentOption(dialog));
            return TRUE;
        case IDC_TEX_EXPORT:
        // The Enter key exports like the button. The dialog stays open, with the focus back on the
        // chosen option, so another session or format can follow.
        case IDOK:
            runExport(dialog);
            SetFocus(GetDlgItem(dialog, currentOption(dialog)));
            statusSetText(0);
            return TRUE;
        case IDCANCEL: close(dialog, 0); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
