// The corrections output (15530): for the chosen event one grid row per
// correction record of wkkorrek (the age group printed again, the event
// after whose protocol it is printed), written row by row as rows are
// left; and the registration of the protocol commands (see
// corrections_win.h).
#include "app/results/corrections_win.h"

#include "app/shell/cmdtable.h"
#include "app/shell/defgrid_win.h"
#include "app/shell/shell_win.h"
#include "base/appstate.h"
#include "base/mem/rowlist.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "data/events/selectlists.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "engine/protocol/protbuild.h"
#include "engine/select/selectdlg_win.h"
#include "resources/resource.h"

#include <iterator>

namespace {

enum : int {
    IDC_CORR_EVENT = IDC_CORRECTIONS_EVENT,
    IDC_CORR_GRID = IDC_CORRECTIONS_GRID,
    kCorrAgeGroupCell = 1003,
    kCorrOutCell = 1005,
    kSpareRows = 16,
};

const GridColumnBinding kCorrectionColumns[] = {
    {KORREK_AGE_GROUP, kCorrAgeGroupCell, 12},
    {KORREK_OUT, kCorrOutCell, 12},
};

// The dialog's state, kept with its window: the open wkkorrek and the
// packed key of the chosen event (0: none).
struct CorrectionsState {
    int slot = -1;
    int32_t eventKey = 0;
};

int32_t chosenEventKey(HWND dialog)
{
    const CorrectionsState* state = dlgState<CorrectionsState>(dialog);
    return state ? state->eventKey : 0;
}

HWND correctionsGrid(HWND dialog)
{
    return GetDlgItem(dialog, IDC_CORR_GRID);
}

void correctionsFillPage(int slot, HWND dialog, int gridId, int32_t spareRows)
{
    if (slot < 0 || chosenEventKey(dialog) == 0)
        return;
    gridFillPageFromList(slot, defHandle(GetDlgItem(dialog, gridId)),
                         correctionsGridColumns(0, gridId), spareRows);
}

// Saves the current row when it was edited; typing into one of the last
// spare rows adds more.
void correctionsSaveRow(int slot, HWND dialog, int gridId)
{
    HWND grid = GetDlgItem(dialog, gridId);
    if (slot < 0 || chosenEventKey(dialog) == 0 || defCurrentRowState(grid) != 2)
        return;
    const int32_t row = defCurrentRow(grid);
    if (row < 0)
        return;
    gridSavePageToList(slot, defHandle(grid), row, correctionsGridColumns(1, gridId));
    const int32_t rows = defRowCount(grid);
    if (row >= rows - kSpareRows)
        defSetRowCount(grid, rows + kSpareRows);
}

// The event chosen in 3121: its scorings into the age-group cell and its
// correction records into the grid.
void correctionsChooseEvent(HWND dialog)
{
    CorrectionsState* state = dlgState<CorrectionsState>(dialog);
    HWND choice = GetDlgItem(dialog, IDC_CORR_EVENT);
    const int32_t key = appComboGetData(choice);
    if (state == nullptr || key <= 0 || key == state->eventKey || state->slot < 0)
        return;
    correctionsSaveRow(state->slot, dialog, IDC_CORR_GRID);
    HWND grid = correctionsGrid(dialog);
    char text[64] = "";
    appComboGetText(choice, text, sizeof text);
    MemHandle scorings = lstBuildScoringList(CLK_SCORINGS, text);
    defFillChoiceCell(dialog, grid, kCorrAgeGroupCell, scorings, COMBO_DATA_VALUE);
    lstFreeChoiceListByKind(CLK_SCORINGS, scorings);
    SendMessageA(grid, WFM_SELECTROW, 0, 0);
    state->eventKey = key;
    gridBuildRecordList(state->slot, KORREK_EVENT, state->eventKey);
    EnableWindow(grid, TRUE);
    correctionsFillPage(state->slot, dialog, IDC_CORR_GRID, kSpareRows);
    SetFocus(grid);
}

void correctionsClose(HWND dialog, CorrectionsState& state, int result)
{
    if (result == 1)
        correctionsSaveRow(state.slot, dialog, IDC_CORR_GRID);
    if (state.slot >= 0) {
        (void)dbCloseTable(state.slot); // a failed write is told by the engine's box
        state.slot = -1;
    }
    gridFreeRecordList();
    state.eventKey = 0;
    EndDialog(dialog, result);
}

} // namespace

// Command 14100: the protocols of the events the operator selects.
int cmdRunBuildProtocols(WindowHandle window, int, intptr_t)
{
    if (appRunSelectDialog(reinterpret_cast<HWND>(window), 14100, 0) > 0)
        (void)protBuildProtocols(window); // a failed run has told the operator
    return 1;
}

namespace {

// The session-end dialog that a protocol run opens for a session without
// end times.
int openSessionEnd(int32_t session)
{
    return cmdDispatch(reinterpret_cast<HWND>(appState.mainWindow), IDD_SESSION_END, session);
}

} // namespace

std::span<const GridColumnBinding> correctionsGridColumns(int /*mode*/, int /*gridId*/)
{
    return kCorrectionColumns;
}

INT_PTR CALLBACK dlgCorrectionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_CORRECTIONS,
                                .ownCancel = true,
                                .freeState = dlgStateDelete<CorrectionsState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        CorrectionsState* state = dlgStateNew<CorrectionsState>(dialog);
        if (state == nullptr) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        state->slot = dbOpenTable(TBL_WKKORREK, DB_OPEN_CREATE, 0, nullptr);
        HWND grid = correctionsGrid(dialog);
        SendMessageA(grid, WFM_SETSCROLLMODE, 0, 2);
        MemHandle events = lstChoiceListByKind(CLK_EVENT_KEYS, 0, 0, 0);
        appComboFill(dialog, GetDlgItem(dialog, IDC_CORR_EVENT), events, 0, COMBO_DATA_VALUE);
        defFillChoiceCell(dialog, grid, kCorrOutCell, events, COMBO_DATA_VALUE);
        lstFreeChoiceListByKind(CLK_EVENT_KEYS, events);
        defEnableMarking(grid);
        defSetRowCount(grid, 0);
        EnableWindow(grid, FALSE);
        return IDD_CORRECTIONS;
    }
    case WM_COMMAND: {
        CorrectionsState* state = dlgState<CorrectionsState>(dialog);
        if (state == nullptr)
            break;
        HWND grid = correctionsGrid(dialog);
        switch (defGridNotification(wParam, lParam, grid, IDC_CORR_GRID)) {
        case WFN_SCROLLED:
            correctionsFillPage(state->slot, dialog, IDC_CORR_GRID, kSpareRows);
            return TRUE;
        case WFN_ROWLEAVE: correctionsSaveRow(state->slot, dialog, IDC_CORR_GRID); return TRUE;
        case WFN_DELETEMARKED:
            if (state->eventKey != 0)
                defDeleteMarked(dialog, grid, IDC_CORR_GRID, state->slot, [dialog, state] {
                    gridBuildRecordList(state->slot, KORREK_EVENT, state->eventKey);
                    correctionsFillPage(state->slot, dialog, IDC_CORR_GRID, kSpareRows);
                });
            return TRUE;
        default: break;
        }
        switch (LOWORD(wParam)) {
        case IDC_CORR_EVENT:
            if (HIWORD(wParam) == CBN_SELENDOK)
                correctionsChooseEvent(dialog);
            return TRUE;
        case IDOK:
            SendMessageA(grid, WFM_ENDEDIT, 0, 0);
            correctionsClose(dialog, *state, 1);
            return TRUE;
        case IDCANCEL: correctionsClose(dialog, *state, 0); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

void cmdInstallProtocolHooks()
{
    protSetSessionEndHook(openSessionEnd);
}
