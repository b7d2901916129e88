// The finals and re-swim dialogs (see finals_win.h). The re-swim dialog
// keeps its candidates with its window.
#include "engine/seed/finals_win.h"

#include "base/seams/uiservices.h"
#include "controls/combo.h"
#include "controls/dlgframe.h"
#include "controls/wform.h"
#include "data/events/eventlist.h"
#include "data/events/selectlists.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/recordtexts.h"
#include "db/gridbind.h"
#include "engine/seed/finals.h"
#include "engine/seed/seedassign.h"
#include "resources/resource.h"
#include "resources/string_ids.h"

#include <string>
#include <vector>

namespace {

enum : int {
    IDS_RESWIM_READING = IDS_21011, // "Daten einlesen und sortieren"
};

// These buttons act on the selected lines and are enabled and disabled together. A further action
// needs its id here, a case in dlgFinalsProc that passes it on, and a case in runFinalsAction that
// carries it out.
constexpr int kFinalsActions[] = {IDC_FINALS_BUILD, IDC_FINALS_WITHDRAWALS, IDC_FINALS_SEED,
                                  IDC_FINALS_PRINT_LISTS, IDC_FINALS_PRINT_HEATS};

void enableFinalsActions(HWND dialog)
{
    // A list box without multiple selection answers LB_ERR, which is -1, so the test is for more
    // than 0 and not for nonzero.
    const LRESULT selected = SendDlgItemMessageA(dialog, IDC_FINALS_LIST, LB_GETSELCOUNT, 0, 0);
    for (int id : kFinalsActions)
        EnableWindow(GetDlgItem(dialog, id), selected > 0 ? TRUE : FALSE);
}

// One line per semi-final and final; false without any event.
bool fillFinals(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_FINALS_LIST);
    // Tab stops count in quarters of the average character width, not in pixels: 60 puts the
    // second column 15 average characters from the left edge.
    const int tabs[] = {60, 240, 380, 440};
    SendMessageA(list, LB_SETTABSTOPS, 4, reinterpret_cast<LPARAM>(tabs));
    std::vector<int32_t> finals;
    {
        // The lock covers only the gathering of the indexes and ends with this block, before the
        // texts are fetched. A meet with events but no finals still gives true: the dialog then
        // opens with an empty list and disabled actions.
        EvlLocked events;
        if (!events.ok())
            return false;
        for (int32_t i = 0; i < events.count(); ++i)
            if (events[i].roundType == 3 || events[i].roundType == 4)
                finals.push_back(i);
    }
    for (int32_t index : finals) {
        char text[200] = "";
        evlEventText(index, 23, text, sizeof text);
        const LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // The line carries its event index as item data, because a sorting list box may place it
        // elsewhere than in the order of adding. markSelected finds the event through this number.
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(item), index);
    }
    return true;
}

// Marks the events of the selected lines (and only those).
void markSelected(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_FINALS_LIST);
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    EvlLocked events;
    // Marks left over from earlier would otherwise bring events into the action that are not
    // selected here.
    evlClearSelection();
    for (int k = 0; k < count; ++k) {
        if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(k), 0) <= 0)
            continue;
        EventRow* e = events.at(
            static_cast<int32_t>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(k), 0)));
        if (e != nullptr)
            e->selected = 1;
    }
}

void runFinalsAction(HWND dialog, int id)
{
    // The actions are not handed the chosen events; they find them through the marks in the event
    // list. So the marks are set anew from the current selection before each action.
    markSelected(dialog);
    switch (id) {
    case IDC_FINALS_BUILD: finalBuildEntryLists(); break;
    case IDC_FINALS_WITHDRAWALS:
        // The start list editor tells of what it could not store.
        (void)finalDispatch(reinterpret_cast<WindowHandle>(dialog), IDD_EDIT_STARTLIST, 1);
        break;
    // Seeding tells the operator of what it could not do; the dialog stays.
    case IDC_FINALS_SEED: (void)seedAssignHeats(SEED_MODE_FROM_LISTS, 0, SEED_TIMES_NONE); break;
    case IDC_FINALS_PRINT_LISTS:
    case IDC_FINALS_PRINT_HEATS:
        // One list for both: it shows a marked event's heats once they are
        // seeded and its qualification list before.
        (void)finalPrintMarked(reinterpret_cast<WindowHandle>(dialog));
        break;
    default: break;
    }
    // Focus moves to OK, so a Space pressed next ends the dialog instead of starting the action
    // again.
    SetFocus(GetDlgItem(dialog, IDOK));
}

// --- re-swims
// The candidates of the session shown, and whether the caches were sorted
// for them in this opening.
struct SwimOffState {
    std::vector<ReSwimCandidate> candidates;
    // 0 means that no session has been shown yet; chooseSession accepts only numbers above 0.
    int32_t currentSession = 0;
    bool cachesSorted = false;
};

// The state must exist, since it is dereferenced unchecked; dlgSwimOffsProc tests for it before it
// handles a command.
std::vector<ReSwimCandidate>& candidatesOf(HWND dialog)
{
    return dlgState<SwimOffState>(dialog)->candidates;
}

HWND candidatesGrid(HWND dialog)
{
    return GetDlgItem(dialog, IDC_RESWIM_GRID);
}

void showCandidates(HWND dialog)
{
    auto view = gridViewOf(reinterpret_cast<WindowHandle>(candidatesGrid(dialog)));
    swimOffGridFill(*view, candidatesOf(dialog));
}

void storeMark(HWND dialog)
{
    auto view = gridViewOf(reinterpret_cast<WindowHandle>(candidatesGrid(dialog)));
    swimOffGridReadRow(*view, candidatesOf(dialog));
}

void chooseSession(HWND dialog)
{
    SwimOffState& state = *dlgState<SwimOffState>(dialog);
    const int32_t session = appComboGetData(GetDlgItem(dialog, IDC_RESWIM_SESSION));
    // Choosing the session already shown changes nothing, so the marks set in its rows stay.
    if (session <= 0 || session == state.currentSession)
        return;
    if (!state.cachesSorted) {
        statusSetText(IDS_RESWIM_READING);
        clubSort(CS_ID);
        personSort(1);
        statusSetText(IDD_RESWIM);
        state.cachesSorted = true;
    }
    state.currentSession = session;
    // The grid lets go of the old rows before the new ones come in.
    HWND grid = candidatesGrid(dialog);
    SendMessageA(grid, WFM_ENDEDIT, 0, 0);
    SendMessageA(grid, WFM_SELECTROW, 0, 0);
    SendMessageA(grid, WFM_CLEAR, 0, 0);
    SendMessageA(grid, WFM_SETROWCOUNT, 0, 0);
    // Up to this call the state still holds the old rows, so a WFN_ROWLEAVE sent while the grid is
    // being emptied is stored against the rows it belongs to. The result can go unused: after -1
    // the operator has been told, and the swimmers that could be read are shown.
    swimOffCollectCandidates(session, state.candidates);
    SendMessageA(grid, WFM_SETROWCOUNT, 0, static_cast<LPARAM>(state.candidates.size()));
    SendMessageA(grid, WFM_SELECTROW, 0, 0);
    showCandidates(dialog);
}

} // namespace

INT_PTR CALLBACK dlgFinalsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // With ownCancel the cancel command is handled below, together with OK, as both end the dialog
    // with 0.
    static const DlgFrame frame{.helpTopic = IDD_FINALS, .ownCancel = true, .keyPreview = false};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        if (!fillFinals(dialog)) {
            EndDialog(dialog, 0);
            // Any nonzero answer to WM_INITDIALOG leaves the first focus to the system; the dialog
            // id serves only as such a value.
            return IDD_FINALS;
        }
        enableFinalsActions(dialog);
        return IDD_FINALS;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_FINALS_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                enableFinalsActions(dialog);
            return TRUE;
        case IDC_FINALS_CLEAR:
            // Index -1 addresses every line. The list box sends no LBN_SELCHANGE for a selection
            // changed by message, so the buttons are updated by hand.
            SendDlgItemMessageA(dialog, IDC_FINALS_LIST, LB_SETSEL, FALSE, -1);
            enableFinalsActions(dialog);
            return TRUE;
        case IDC_FINALS_BUILD:
        case IDC_FINALS_WITHDRAWALS:
        case IDC_FINALS_SEED:
        case IDC_FINALS_PRINT_LISTS:
        case IDC_FINALS_PRINT_HEATS: runFinalsAction(dialog, LOWORD(wParam)); return TRUE;
        case IDOK:
        case IDCANCEL:
            statusSetText(0);
            EndDialog(dialog, 0);
            return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgSwimOffsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The frame is given the function that deletes the state, so the paths that end this dialog do
    // not free it themselves.
    static const DlgFrame frame{
        .helpTopic = IDD_RESWIM, .keyPreview = false, .freeState = dlgStateDelete<SwimOffState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        if (dlgStateNew<SwimOffState>(dialog) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_RESWIM;
        }
        MemHandle sessions = lstChoiceListByKind(CLK_SESSIONS, 0, 0, 0);
        appComboFill(dialog, GetDlgItem(dialog, IDC_RESWIM_SESSION), sessions, 0, 0);
        // The choice list is owned here and is given back under the same kind it was fetched with,
        // once the combo box is filled.
        lstFreeChoiceListByKind(CLK_SESSIONS, sessions);
        HWND grid = candidatesGrid(dialog);
        SendMessageA(grid, WFM_SETSCROLLMODE, 0, 2);
        SendMessageA(grid, WFM_SETROWCOUNT, 0, 0);
        return IDD_RESWIM;
    }
    case WM_COMMAND:
        // Controls can send commands before WM_INITDIALOG has made the state; the helpers below
        // would then dereference null.
        if (dlgState<SwimOffState>(dialog) == nullptr)
            break;
        // A menu or accelerator command with the same id has lParam 0 and is not taken for a
        // notification of the grid.
        if (LOWORD(wParam) == IDC_RESWIM_GRID &&
            reinterpret_cast<HWND>(lParam) == candidatesGrid(dialog)) {
            // After scrolling, the page rows stand for other candidates and must be filled again;
            // on leaving a row its mark is taken over.
            if (HIWORD(wParam) == WFN_SCROLLED)
                showCandidates(dialog);
            else if (HIWORD(wParam) == WFN_ROWLEAVE)
                storeMark(dialog);
            return TRUE;
        }
        switch (LOWORD(wParam)) {
        case IDC_RESWIM_SESSION:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                chooseSession(dialog);
            return TRUE;
        case IDC_RESWIM_CREATE:
            // A mark normally reaches the candidates when its row is left. The current row may
            // still be open when the button is pressed, and without this call its last change
            // would be missing from the heats.
            storeMark(dialog);
            swimOffCreateHeats(candidatesOf(dialog));
            return TRUE;
        case IDOK: EndDialog(dialog, 1); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}
