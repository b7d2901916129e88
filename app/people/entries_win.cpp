// The entries dialog (13030): the individual entries of one club, one grid
// row per entry (swimmer, event key, entry time, and the scoring group when
// the meet has scoring groups). Each row is checked before it is written
// (app/people/entrycheck.h); a refused row stays current and keeps the dialog
// open.
#include "app/meet/meetdef_win.h"

#include "app/people/entrycheck.h"
#include "app/people/persons_win.h"
#include "app/shell/defgrid_win.h"
#include "base/appstate.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "data/events/selectlists.h"
#include "data/queries/qryagegroups.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "db/transfer.h"
#include "resources/resource.h"

#include <span>

namespace {

enum : int { kPersonsCommand = 13020 };

const GridColumnBinding kEntryColumns[] = {
    {MEL_PERSON, 1003, 12},
    {MEL_EVENT, 1005, 1},
    {MEL_TIME, 1007, 3},
    {MEL_SCORING_GROUP, 1008, 1},
};

// What 13030 holds while it runs, kept with its window.
struct EntriesState {
    int slot = -1;              // the open wkmeld
    int gridId = IDC_DEF_GRID;  // the grid shown: with or without scoring groups
    MemHandle events = nullptr; // the events' keys and distances
    int32_t refusedRow = -2;
    bool saving = false; // a row is being checked and saved
};

EntriesState& stateOf(HWND dialog)
{
    return *dlgState<EntriesState>(dialog);
}

std::span<const GridColumnBinding> entriesGridColumns(int gridId)
{
    return std::span<const GridColumnBinding>(kEntryColumns).first(gridId == IDC_DEF_GRID ? 3 : 4);
}

HWND entriesGrid(HWND dialog)
{
    return GetDlgItem(dialog, stateOf(dialog).gridId);
}

// The "Strecke" cells: rowMode -1 every visible row, 0 the current row.
void entriesShowDistances(HWND dialog, HWND grid, int rowMode)
{
    if (MemHandle events = stateOf(dialog).events; events != nullptr)
        gridFillLookupByText(defHandle(grid), rowMode, 1005, 1006, events, 1);
}

void entriesFillPage(HWND dialog, int32_t spareRows)
{
    HWND grid = entriesGrid(dialog);
    if (appState.currentClub <= 0) {
        EnableWindow(grid, FALSE);
        return;
    }
    const EntriesState& s = stateOf(dialog);
    gridFillPageFromList(s.slot, defHandle(grid), entriesGridColumns(s.gridId), spareRows);
    entriesShowDistances(dialog, grid, -1);
}

// The club's persons into the person cell, its entries into the grid.
void entriesLoadClub(HWND dialog)
{
    HWND grid = entriesGrid(dialog);
    const int slot = stateOf(dialog).slot;
    EnableWindow(grid, appState.currentClub > 0);
    if (appState.currentClub <= 0 || slot < 0)
        return;
    MemHandle persons = lstChoiceListByKind(CLK_PERSONS, 0, PER_CLUB, appState.currentClub);
    defFillChoiceCell(dialog, grid, 1003, persons, COMBO_DATA_VALUE);
    lstFreeChoiceListByKind(CLK_PERSONS, persons);
    SendMessageA(grid, WFM_SELECTROW, 0, 0);
    gridBuildRecordList(slot, MEL_CLUB, appState.currentClub);
    entriesFillPage(dialog, 1);
}

// 1 saved, 0 nothing to save, ENTRY_REFUSED or ENTRY_FIX_PERSON.
int entriesSaveRow(HWND dialog)
{
    HWND grid = entriesGrid(dialog);
    EntriesState& s = stateOf(dialog);
    if (s.slot < 0 || s.saving)
        return s.saving ? ENTRY_REFUSED : 0;
    const int32_t row = defCurrentRow(grid);
    if (row < 0)
        return 0;
    // Only the row being left is saved: the refused row again, or an edited
    // one. A row the grid merely passes through on its way back to the
    // refused row is neither, and keeps what it holds.
    if (row != s.refusedRow && (appState.currentClub <= 0 || defCurrentRowState(grid) != 2))
        return 0;
    // The checks may ask; a second leave of the row while a question is
    // open refuses instead of asking again.
    s.saving = true;
    struct Done {
        bool& saving;
        ~Done() { saving = false; }
    } done{s.saving};
    s.refusedRow = row;
    defWorkRow(grid, row);
    const std::string key = defCellText(grid, 1005);
    const std::string time = defCellText(grid, 1007);
    const int checked = entryCheckRow(key.c_str(), time.c_str(), defCellValue(grid, 1003));
    if (checked != ENTRY_OK)
        return checked;
    gridSavePageToList(s.slot, defHandle(grid), row, entriesGridColumns(s.gridId));
    s.refusedRow = -2;
    defKeepSpareRows(grid, row, 1, 1);
    return 1;
}

// Enter at the end of a row: the next row gets the swimmer of the row
// above and the cursor goes to "Wk".
void entriesContinueRow(HWND grid, int32_t addedPerson)
{
    const int32_t row = defCurrentRow(grid);
    if (row < 0)
        return;
    defWorkRow(grid, row);
    const int32_t person = defCellValue(grid, 1003);
    if (person > 0 && (addedPerson <= 0 || !defCellText(grid, 1005).empty()))
        return;
    int32_t take = addedPerson;
    if (take <= 0 && row > 0) {
        defWorkRow(grid, row - 1);
        take = defCellValue(grid, 1003);
        defWorkRow(grid, row);
    }
    if (take > 0) {
        defSetCellValue(grid, 1003, take);
        SendMessageA(grid, WFM_SETROWSTATE, 0, 2);
    }
    if (addedPerson > 0)
        SetFocus(grid);
    SendMessageA(grid, WFM_STARTEDIT, 1005, 0);
}

void entriesClose(HWND dialog, int result)
{
    if (entriesSaveRow(dialog) < 0)
        return; // the refused row stays current
    EntriesState& s = stateOf(dialog);
    lstFreeChoiceListByKind(CLK_EVENT_WSV_NUMBERS, s.events);
    s.events = nullptr;
    if (s.slot >= 0) {
        dbFillEmptyIds(s.slot, 2, MEL_ID);
        (void)dbCloseTable(s.slot); // a failed write is told by the engine's box
        s.slot = -1;
    }
    gridFreeRecordList();
    EndDialog(dialog, result);
}

} // namespace

INT_PTR CALLBACK dlgEntriesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{
        .helpTopic = IDD_ENTRIES, .ownCancel = true, .freeState = dlgStateDelete<EntriesState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        if (dlgStateNew<EntriesState>(dialog) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_ENTRIES;
        }
        EntriesState& s = stateOf(dialog);
        s.gridId = qryScoringGroupCount() > 0 ? 3851 : IDC_DEF_GRID;
        const int other = s.gridId == IDC_DEF_GRID ? 3851 : IDC_DEF_GRID;
        ShowWindow(GetDlgItem(dialog, other), SW_HIDE);
        EnableWindow(GetDlgItem(dialog, other), FALSE);
        ShowWindow(entriesGrid(dialog), SW_SHOW);
        HWND grid = entriesGrid(dialog);
        SendMessageA(grid, WFM_SETSCROLLMODE, 0, 1);
        defEnableMarking(grid);
        s.events = lstChoiceListByKind(CLK_EVENT_WSV_NUMBERS, 0, 0, 0);
        HWND clubs = GetDlgItem(dialog, IDC_DEF_BUTTON1);
        MemHandle clubList = lstChoiceListByKind(CLK_CLUBS_BY_NAME, 0, 0, 0);
        appComboFill(dialog, clubs, clubList, 0, COMBO_DATA_VALUE);
        lstFreeChoiceListByKind(CLK_CLUBS_BY_NAME, clubList);
        if (appComboSelectData(clubs, appState.currentClub) < 0)
            appState.currentClub = 0;
        EnableWindow(GetDlgItem(dialog, IDC_DEF_BUTTON3), appState.currentClub > 0);
        s.slot = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
        entriesLoadClub(dialog);
        return IDD_ENTRIES;
    }
    case WM_COMMAND: {
        if (dlgState<EntriesState>(dialog) == nullptr)
            break;
        EntriesState& s = stateOf(dialog);
        HWND grid = entriesGrid(dialog);
        switch (defGridNotification(wParam, lParam, grid, s.gridId)) {
        case WFN_SCROLLED:
        case WFN_PAGEMOVED: entriesShowDistances(dialog, grid, -1); return TRUE;
        case WFN_LOADROW:
            if (appState.currentClub > 0 && s.slot >= 0) {
                gridReloadRowFromList(s.slot, defHandle(grid), entriesGridColumns(s.gridId));
                entriesShowDistances(dialog, grid, -1);
            }
            return TRUE;
        case WFN_ROWLEAVE: {
            const int32_t row = defCurrentRow(grid);
            const int saved = entriesSaveRow(dialog);
            if (saved < 0)
                PostMessageA(grid, WFM_SELECTROW, 0, row);
            else if (saved > 0)
                entriesShowDistances(dialog, grid, -1);
            if (saved == ENTRY_FIX_PERSON) {
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                if (HWND parent = GetParent(dialog))
                    PostMessageA(parent, WM_COMMAND, kPersonsCommand, 0);
            }
            return TRUE;
        }
        case WFN_DELETEMARKED:
            if (appState.currentClub > 0)
                defDeleteMarked(dialog, grid, s.gridId, s.slot, [dialog] {
                    gridBuildRecordList(stateOf(dialog).slot, MEL_CLUB, appState.currentClub);
                    entriesFillPage(dialog, -1);
                });
            return TRUE;
        case WFN_ENTERNEXTROW: entriesContinueRow(grid, 0); return TRUE;
        default: break;
        }
        switch (LOWORD(wParam)) {
        case 1005:
            if (HIWORD(wParam) == EN_KILLFOCUS)
                entriesShowDistances(dialog, grid, 0);
            return TRUE;
        case IDC_DEF_BUTTON1:
            if (HIWORD(wParam) == CBN_SELENDOK) {
                const int32_t club = appComboGetData(reinterpret_cast<HWND>(lParam));
                if (club > 0 && club != appState.currentClub) {
                    // A refused row has been told by the checks; its edit is
                    // dropped with the club the operator leaves.
                    if (appState.currentClub > 0)
                        (void)entriesSaveRow(dialog);
                    s.refusedRow = -2;
                    appState.currentClub = club;
                    EnableWindow(GetDlgItem(dialog, IDC_DEF_BUTTON3), TRUE);
                    entriesLoadClub(dialog);
                }
            }
            return TRUE;
        case IDC_DEF_BUTTON3: { // "&Neuer Name": the quick person entry
            int32_t added = 0;
            if (appState.currentClub > 0 &&
                appAddPersonDialog(dialog, appState.currentClub, &added, PersonAppendCache::Keep) &&
                added > 0) {
                MemHandle persons =
                    lstChoiceListByKind(CLK_PERSONS, 0, PER_CLUB, appState.currentClub);
                defFillChoiceCell(dialog, grid, 1003, persons, COMBO_DATA_VALUE);
                lstFreeChoiceListByKind(CLK_PERSONS, persons);
                entriesContinueRow(grid, added);
            }
            return TRUE;
        }
        case IDC_DEF_CLOSE:
        case IDCANCEL:
            SendMessageA(grid, WFM_ENDEDIT, 0, 0);
            entriesClose(dialog, LOWORD(wParam) == IDC_DEF_CLOSE ? 1 : 0);
            return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
