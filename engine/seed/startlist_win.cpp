// The start-list creation dialog (see startlist_win.h). Its state is the
// stored event selection and whether the collected counts were built in
// this run; everything else lives in the meet tables.
#include "engine/seed/startlist_win.h"

#include "base/appstate.h"
#include "base/seams/uiservices.h"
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

int32_t selection = kSelectAll;
bool collectedBuilt = false;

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
    appShowSelectionText(dialog, IDC_STARTLIST_SELECTION, selection);
    for (int id : {IDC_STARTLIST_SEED, IDC_STARTLIST_LISTS, IDC_STARTLIST_TIMES})
        EnableWindow(GetDlgItem(dialog, id), selection != kSelectNone);
}

void showLanes(HWND dialog)
{
    appShowActiveLanes(GetDlgItem(dialog, IDC_STARTLIST_LANES));
}

// The entry fees per club and the entry counts per person, once per run.
void buildCollectedCounts()
{
    if (collectedBuilt)
        return;
    statusProgressDialog(1);
    statusProgressText(IDS_COLLECTING);
    qrySumClubEntryFees();
    (void)heatStoreSessionCounts(); // counts are refreshed at the next start list
    personCountEntries();
    statusProgressDialog(0);
    statusSetText(0);
    collectedBuilt = true;
}

void runAction(HWND dialog, int button)
{
    buildCollectedCounts();
    evlSelect(selection);
    const int times = IsDlgButtonChecked(dialog, IDC_STARTLIST_END_TIMES) == BST_CHECKED
                          ? SEED_TIMES_TEST
                          : SEED_TIMES_NONE;
    switch (button) {
    case IDC_STARTLIST_TIMES: (void)heatComputeStartTimes(); break;
    case IDC_STARTLIST_SEED: (void)seedAssignHeats(SEED_MODE_SEED, 0, times); break;
    case IDC_STARTLIST_LISTS: (void)seedAssignHeats(SEED_MODE_LISTS, 0, times); break;
    default: break;
    }
    SetFocus(GetDlgItem(dialog, IDC_STARTLIST_TEST_MODE));
    showLanes(dialog);
}

} // namespace

INT_PTR CALLBACK dlgCreateStartListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (dialog == nullptr)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        selection = storedSelection();
        collectedBuilt = false;
        CheckDlgButton(dialog, IDC_STARTLIST_TEST_MODE, BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_STARTLIST_END_TIMES, BST_UNCHECKED);
        EnableWindow(GetDlgItem(dialog, IDC_STARTLIST_END_TIMES), FALSE);
        showSelection(dialog);
        showLanes(dialog);
        return IDD_CREATE_STARTLIST;
    case WM_COMMAND:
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
        case 47: helpShowTopic(dialog, IDD_CREATE_STARTLIST, 0); return TRUE;
        case IDCANCEL:
            // The caches derived from the events are read again after seeding.
            if (collectedBuilt)
                evlRelease();
            EndDialog(dialog, 0);
            return TRUE;
        default: break;
        }
        break;
    case APPM_KEYPREVIEW: {
        static const int32_t keys[] = {VK_F2, VK_F3, VK_F5, VK_F9};
        return appFunctionKeyFilter(dialog, reinterpret_cast<KeyPreview*>(lParam),
                                    static_cast<int>(std::size(keys)), keys);
    }
    default: break;
    }
    return FALSE;
}
