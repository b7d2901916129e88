// The start-list creation dialog (see startlist_win.h). Its state, kept
// with its window, is the stored event selection and whether the collected
// counts were built in this run; everything else lives in the meet tables.
#include "engine/seed/startlist_win.h"

#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "data/events/eventlist.h"
#include "data/meet/dialogshared.h"
#include "data/meet/dialogshared_win.h"
#include "data/people/personcache.h"
#include "data/queries/qryprotocols.h"
#include "db/meetsettings.h"
#include "engine/seed/heattimes.h"
#include "engine/seed/lanemask_win.h"
#include "engine/seed/seedassign.h"
#include "engine/seed/sessioncounts.h"
#include "engine/select/selectdlg_win.h"
#include "resources/resource.h"
#include "resources/string_ids.h"

#include <iterator>

namespace {

enum : int {
    IDS_COLLECTING = IDS_26911, // "Erzeuge Sammeldaten"
};

struct StartListState {
    int32_t selection = kSelectAll;
    bool collectedBuilt = false;
};

StartListState& stateOf(HWND dialog)
{
    return *dlgState<StartListState>(dialog);
}

// The stored selection; a stored 0 or a missing value is every event.
int32_t storedSelection()
{
    int32_t value = 0;
    if (!meetGetValue(MS_HEAT_EVENT_SELECTION, &value) || value == 0)
        value = kSelectAll;
    return value;
}

void showSelection(HWND dialog)
{
    const int32_t selection = stateOf(dialog).selection;
    meetShowSelectionText(dialog, IDC_STARTLIST_SELECTION, selection);
    for (int id : {IDC_STARTLIST_SEED, IDC_STARTLIST_LISTS, IDC_STARTLIST_TIMES})
        EnableWindow(GetDlgItem(dialog, id), selection != kSelectNone);
}

void showLanes(HWND dialog)
{
    appShowActiveLanes(GetDlgItem(dialog, IDC_STARTLIST_LANES));
}

// The entry fees per club and the entry counts per person, once per run.
void buildCollectedCounts(StartListState& state)
{
    if (state.collectedBuilt)
        return;
    statusProgressDialog(1);
    statusProgressText(IDS_COLLECTING);
    qrySumClubEntryFees();
    (void)heatStoreSessionCounts(); // counts are refreshed at the next start list
    personCountEntries();
    statusProgressDialog(0);
    statusSetText(0);
    state.collectedBuilt = true;
}

void runAction(HWND dialog, int button)
{
    StartListState& state = stateOf(dialog);
    buildCollectedCounts(state);
    evlSelect(state.selection);
    const int times = IsDlgButtonChecked(dialog, IDC_STARTLIST_END_TIMES) == BST_CHECKED
                          ? SEED_TIMES_TEST
                          : SEED_TIMES_NONE;
    // Seeding tells the operator of what it could not do; the dialog stays.
    switch (button) {
    case IDC_STARTLIST_TIMES: (void)heatComputeStartTimes(); break;
    case IDC_STARTLIST_SEED: (void)seedAssignHeats(SEED_MODE_SEED, 0, times); break;
    case IDC_STARTLIST_LISTS: (void)seedAssignHeats(SEED_MODE_LISTS, 0, times); break; // as above
    default: break;
    }
    SetFocus(GetDlgItem(dialog, IDC_STARTLIST_TEST_MODE));
    showLanes(dialog);
}

} // namespace

INT_PTR CALLBACK dlgCreateStartListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const int32_t keys[] = {VK_F2, VK_F3, VK_F5, VK_F9};
    static const DlgFrame frame{.helpTopic = IDD_CREATE_STARTLIST,
                                .ownCancel = true,
                                .keyCount = static_cast<int>(std::size(keys)),
                                .keys = keys,
                                .freeState = dlgStateDelete<StartListState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        StartListState* state = dlgStateNew<StartListState>(dialog);
        if (state == nullptr) {
            EndDialog(dialog, 0);
            return IDD_CREATE_STARTLIST;
        }
        state->selection = storedSelection();
        CheckDlgButton(dialog, IDC_STARTLIST_TEST_MODE, BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_STARTLIST_END_TIMES, BST_UNCHECKED);
        EnableWindow(GetDlgItem(dialog, IDC_STARTLIST_END_TIMES), FALSE);
        showSelection(dialog);
        showLanes(dialog);
        return IDD_CREATE_STARTLIST;
    }
    case WM_COMMAND: {
        if (dlgState<StartListState>(dialog) == nullptr)
            break;
        int32_t& selection = stateOf(dialog).selection;
        switch (LOWORD(wParam)) {
        case IDC_STARTLIST_CHOOSE:
            selection = appRunSelectDialog(dialog, IDD_CREATE_STARTLIST, selection);
            if (selection != kSelectNone && meetSetValue(MS_HEAT_EVENT_SELECTION, selection) != 1)
                meetReportSettingsNotWritten();
            showSelection(dialog);
            return TRUE;
        case IDC_STARTLIST_LANE_BUTTON:
            appRunDialog(dialog, IDD_LANE_ACTIVATION, dlgLaneActivationProc, 0);
            showLanes(dialog);
            return TRUE;
        case IDC_STARTLIST_TEST_MODE: {
            const bool on = IsDlgButtonChecked(dialog, IDC_STARTLIST_TEST_MODE) == BST_CHECKED;
            if (!on)
                CheckDlgButton(dialog, IDC_STARTLIST_END_TIMES, BST_UNCHECKED);
            EnableWindow(GetDlgItem(dialog, IDC_STARTLIST_END_TIMES), on);
            return TRUE;
        }
        case IDC_STARTLIST_SEED:
        case IDC_STARTLIST_LISTS:
        case IDC_STARTLIST_TIMES:
            if (selection != kSelectNone)
                runAction(dialog, LOWORD(wParam));
            return TRUE;
        case IDCANCEL:
            // The caches derived from the events are read again after seeding.
            if (stateOf(dialog).collectedBuilt)
                evlRelease();
            EndDialog(dialog, 0);
            return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
