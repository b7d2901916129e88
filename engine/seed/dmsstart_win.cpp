// The team-championship start-list dialog (see dmsstart_win.h).
#include "engine/seed/dmsstart_win.h"

#include "base/appstate.h"
#include "controls/combo.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "controls/wform.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/gridbind.h"
#include "db/griddlg_win.h"
#include "db/meetlists.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "engine/seed/dmsstart.h"
#include "engine/seed/lanemask_win.h"
#include "resources/resource.h"

#include <cstdio>

namespace {

// Runs the dialog in which the operator picks a kind of team, edits the teams of that kind in a
// grid and starts the build. Opening it creates a DmsState with the open wkverein slot and the
// kind on show, and the grid notifications and kind buttons work through that state. OK and the
// create button first store and close the team table, then read the controls into a
// DmsBuildOptions, end the dialog and pass those options to seedDmsBuildStartLists. Cancel closes
// the table without storing the current row.
constexpr int kLaneCombos[] = {IDC_DMS_LANES_W, IDC_DMS_LANES_M, IDC_DMS_LANES_X};
// Must keep the order of kLaneCombos: init pairs the two arrays by index, so setting k preselects
// drop-down k.
constexpr int kLaneSettings[] = {MS_DMS_LANES_W, MS_DMS_LANES_M, MS_DMS_LANES_MIXED};

// A value that meetGetValue does not fill in reads as 0. For the lanes init then falls back to the
// meet's lane count, and the two check boxes start clear.
int32_t setting(int id)
{
    int32_t value = 0;
    meetGetValue(id, &value);
    return value;
}

int kindOf(HWND dialog)
{
    if (IsDlgButtonChecked(dialog, IDC_DMS_MEN) == BST_CHECKED)
        return 2;
    if (IsDlgButtonChecked(dialog, IDC_DMS_MIXED) == BST_CHECKED)
        return 3;
    // Women is also the answer when no button is checked.
    return 1;
}

// The open wkverein and the kind whose teams the grid shows.
struct DmsState {
    // Below 0 no table is open; closeTeams puts -1 back after closing.
    int slot = -1;
    // Starts as women, which matches the button that init checks, so the first click on that
    // button changes nothing.
    int kind = 1;
};

DmsState& stateOf(HWND dialog)
{
    // There is no null test here, so callers may run only once init has stored the state. The
    // procedure checks this before it handles a WM_COMMAND.
    return *dlgState<DmsState>(dialog);
}

HWND teamsGrid(HWND dialog)
{
    return GetDlgItem(dialog, IDC_DMS_TEAMS);
}

// The teams of the kind in ranking (record) order.
void showTeams(HWND dialog)
{
    auto view = gridViewOf(defHandle(teamsGrid(dialog)));
    seedDmsGridInit(stateOf(dialog).slot, *view, stateOf(dialog).kind);
}

void storeTeam(HWND dialog)
{
    auto view = gridViewOf(defHandle(teamsGrid(dialog)));
    // A row that cannot be written is told by the engine's box.
    (void)seedDmsGridReadRow(stateOf(dialog).slot, *view);
}

void changeKind(HWND dialog)
{
    const int kind = kindOf(dialog);
    if (kind == stateOf(dialog).kind)
        return;
    // The edited row still belongs to the old kind. It has to be stored before showTeams, because
    // rows saved after seedDmsGridInit take the new kind.
    storeTeam(dialog);
    stateOf(dialog).kind = kind;
    showTeams(dialog);
}

// Takes the current row, gives new teams their ids and closes wkverein;
// the club cache is read again when next needed.
void closeTeams(HWND dialog, bool store)
{
    HWND grid = teamsGrid(dialog);
    // Ends an open cell edit before the row is read or the table closed, on cancel as well.
    SendMessageA(grid, WFM_ENDEDIT, 0, 0);
    // A reference, so that setting it to -1 below also marks the table as closed in the dialog's
    // state.
    int& slot = stateOf(dialog).slot;
    if (store) {
        storeTeam(dialog);
        // Told by the engine's box; a team left without its VerID stays out
        // of the start lists, as every team without one does.
        (void)seedDmsGridFinish(slot);
    }
    if (slot >= 0)
        (void)dbCloseTable(slot); // a failed write is told by the engine's box
    slot = -1;
    gridFreeRecordList();
    clubRelease();
}

void showState(HWND dialog)
{
    // The shift joins women's and men's heats and has no meaning for mixed teams; turning across
    // sessions needs the rotation itself. readOptions applies the same two rules, so a check left
    // in a greyed box has no effect.
    EnableWindow(GetDlgItem(dialog, IDC_DMS_SHIFT),
                 IsDlgButtonChecked(dialog, IDC_DMS_MIXED) != BST_CHECKED);
    EnableWindow(GetDlgItem(dialog, IDC_DMS_ACROSS),
                 IsDlgButtonChecked(dialog, IDC_DMS_ROTATION) == BST_CHECKED);
    appShowActiveLanes(GetDlgItem(dialog, IDC_DMS_LANE_TEXT));
}

// The lane count chosen in a drop-down ("ohne" 0); -1 without a choice.
int laneChoice(HWND dialog, int id)
{
    const LRESULT item = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    if (item == CB_ERR)
        return -1;
    // The item data is the count plus 1, as init sets it: "ohne" carries 1 and gives 0, "8"
    // carries 9 and gives 8.
    return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETITEMDATA, item, 0)) - 1;
}

INT_PTR init(HWND dialog)
{
    DmsState* state = dlgStateNew<DmsState>(dialog);
    if (state == nullptr) {
        // Without a state the dialog ends at once, and the procedure's null test keeps later
        // commands away from it.
        EndDialog(dialog, 0);
        return IDD_DMS_STARTLIST;
    }
    clubRelease();
    personRelease();
    CheckRadioButton(dialog, IDC_DMS_WOMEN, IDC_DMS_MIXED, IDC_DMS_WOMEN);
    const int lanes = appState.lanes;
    for (size_t k = 0; k < 3; ++k) {
        HWND combo = GetDlgItem(dialog, kLaneCombos[k]);
        for (int n = 0; n <= 10; ++n) {
            char text[8];
            std::snprintf(text, sizeof text, "%d", n);
            const LRESULT item = SendMessageA(combo, CB_ADDSTRING, 0,
                                              reinterpret_cast<LPARAM>(n == 0 ? "ohne" : text));
            SendMessageA(combo, CB_SETITEMDATA, item, n + 1);
        }
        const int32_t stored = setting(kLaneSettings[k]);
        // The selection goes by index, which relies on the items standing in count order: index 6
        // is "6". If the count is above 10, no item matches, the box stays without a choice and
        // readOptions turns that into the meet's lane count.
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(stored > 0 ? stored : lanes), 0);
    }
    // Rotation is on until a stored choice says otherwise.
    int32_t rotation = 1;
    // Set again because the value is not relied on after a failed read.
    if (!meetGetValue(MS_DMS_ROTATION, &rotation))
        rotation = 1;
    CheckRadioButton(dialog, IDC_DMS_ROTATION, IDC_DMS_NO_ROTATION,
                     rotation != 0 ? IDC_DMS_ROTATION : IDC_DMS_NO_ROTATION);
    CheckDlgButton(dialog, IDC_DMS_ACROSS,
                   setting(MS_DMS_ROTATE_SESSIONS) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_DMS_SHIFT,
                   setting(MS_DMS_MIXED_SHIFT) ? BST_CHECKED : BST_UNCHECKED);
    // The slot can be below 0 when the table does not open; closeTeams and the deletion of rows
    // test for that.
    state->slot = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, -1, nullptr);
    HWND grid = teamsGrid(dialog);
    SendMessageA(grid, WFM_SETSCROLLMODE, 0, 2);
    defFillMeetChoiceCell(dialog, grid, DMS_CELL_REGION, 32, 0, COMBO_DATA_POSITION);
    defEnableMarking(grid);
    showTeams(dialog);
    // Comes last because it derives the enabled boxes from the buttons set above.
    showState(dialog);
    return IDD_DMS_STARTLIST;
}

// The choices as the build takes them, stored as meet settings 1222 to 1227.
DmsBuildOptions readOptions(HWND dialog)
{
    const int lanes = appState.lanes;
    DmsBuildOptions o;
    const int w = laneChoice(dialog, IDC_DMS_LANES_W);
    const int m = laneChoice(dialog, IDC_DMS_LANES_M);
    const int x = laneChoice(dialog, IDC_DMS_LANES_X);
    // No choice, or more lanes than the meet has, becomes the meet's count, while "ohne" stays 0.
    // With 8 lanes a choice of 10 gives 8, 6 stays 6 and an empty box gives 8.
    o.lanesWomen = w < 0 || w > lanes ? lanes : w;
    o.lanesMen = m < 0 || m > lanes ? lanes : m;
    const bool mixed = IsDlgButtonChecked(dialog, IDC_DMS_MIXED) == BST_CHECKED;
    o.lanesMixed = mixed ? (x < 0 || x > lanes ? lanes : x) : 0;
    o.rotation = IsDlgButtonChecked(dialog, IDC_DMS_ROTATION) == BST_CHECKED;
    o.acrossSessions = o.rotation && IsDlgButtonChecked(dialog, IDC_DMS_ACROSS) == BST_CHECKED;
    o.laneShift = IsDlgButtonChecked(dialog, IDC_DMS_SHIFT) == BST_CHECKED;
    if (mixed) {
        // These zeros are also what gets stored below, so after a mixed run the next opening shows
        // the meet's lane count for women and men.
        o.lanesWomen = o.lanesMen = 0;
        o.laneShift = false;
    }
    // Remembered for the next time; this run uses them either way.
    const bool stored = meetSetValue(MS_DMS_LANES_W, o.lanesWomen) == 1 &&
                        meetSetValue(MS_DMS_LANES_M, o.lanesMen) == 1 &&
                        meetSetValue(MS_DMS_LANES_MIXED, o.lanesMixed) == 1 &&
                        meetSetValue(MS_DMS_ROTATION, o.rotation ? 1 : 0) == 1 &&
                        meetSetValue(MS_DMS_ROTATE_SESSIONS, o.acrossSessions ? 1 : 0) == 1 &&
                        meetSetValue(MS_DMS_MIXED_SHIFT, o.laneShift ? 1 : 0) == 1;
    if (!stored)
        meetReportSettingsNotWritten();
    return o;
}

} // namespace

INT_PTR CALLBACK dlgDmsStartListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The procedure handles cancel itself because the table must be closed first; deleting the
    // DmsState is left to the frame.
    static const DlgFrame frame{.helpTopic = IDD_DMS_STARTLIST,
                                .ownCancel = true,
                                .keyPreview = false,
                                .freeState = dlgStateDelete<DmsState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: return init(dialog);
    case WM_COMMAND:
        // Controls can send commands before init has stored the state, and stateOf would then
        // follow a null pointer.
        if (dlgState<DmsState>(dialog) == nullptr)
            break;
        // The handle is compared too, since a command from a menu or accelerator can carry the
        // same id but has no control handle.
        if (LOWORD(wParam) == IDC_DMS_TEAMS &&
            reinterpret_cast<HWND>(lParam) == teamsGrid(dialog)) {
            auto view = gridViewOf(defHandle(teamsGrid(dialog)));
            const int slot = stateOf(dialog).slot;
            switch (HIWORD(wParam)) {
            case WFN_SCROLLED: seedDmsGridFillPage(slot, *view); break;
            case WFN_ROWLEAVE: storeTeam(dialog); break;
            case WFN_DELETEMARKED: {
                // Taken before the deletion because showTeams lists the teams anew; the grid then
                // goes back to this row and the page is filled for it.
                const int32_t top = view->topRow();
                if (slot >= 0 &&
                    gridDeleteMarkedRows(defHandle(dialog), slot, IDC_DMS_TEAMS, 0, nullptr)) {
                    showTeams(dialog);
                    view->selectRow(top);
                    seedDmsGridFillPage(slot, *view);
                }
                break;
            }
            default: break;
            }
            return TRUE;
        }
        switch (LOWORD(wParam)) {
        case IDC_DMS_WOMEN:
        case IDC_DMS_MEN:
        case IDC_DMS_MIXED: changeKind(dialog); break;
        case IDC_DMS_LANE_BUTTON:
            appRunDialog(dialog, IDD_LANE_ACTIVATION, dlgLaneActivationProc, 0);
            break;
        case IDOK:
        case IDC_DMS_CREATE: {
            // The order matters: the teams must be stored, numbered and closed before the build
            // reads them, and the controls must be read before the dialog ends. The build then
            // works from the copied options alone.
            closeTeams(dialog, true);
            const DmsBuildOptions o = readOptions(dialog);
            EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
            (void)seedDmsBuildStartLists(o); // a table not written is told by the engine's box
            return TRUE;
        }
        case IDCANCEL:
            // Drops the row being edited and gives no new ids. Rows stored earlier, on leaving
            // them or on a change of kind, stay in the table.
            closeTeams(dialog, false);
            EndDialog(dialog, 0);
            return TRUE;
        default: break;
        }
        // Also reached by buttons without a case of their own, such as the rotation buttons, so
        // the enabled boxes and the lane text follow each click.
        showState(dialog);
        return TRUE;
    default: break;
    }
    return FALSE;
}
