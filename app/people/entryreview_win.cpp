// The comparison of entry-time proofs (13150) and the rejection of entries
// (13180): one procedure body for both, the Win32 side of
// app/people/entryreview.h.
#include "app/people/staff_win.h"

#include "app/people/entryreview.h"
#include "app/shell/defgrid_win.h"
#include "app/shell/shell_win.h"
#include "base/appstate.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "data/events/selectlists.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "db/transfer.h"
#include "resources/resource.h"

#include <iterator>

namespace {

// What each of the two dialogs holds, kept with its window.
struct ReviewState {
    // Stays -1 while the table is not open; the page fill, the club load and the close test for
    // that.
    int slot = -1;
    MemHandle persons = nullptr; // kind 310 of the club
    // Loaded once by reviewInit, since it does not depend on the club, while persons is reloaded
    // at each change of club. reviewClose frees both.
    MemHandle events = nullptr;  // kind 222
};

// Needs the state made by reviewInit. There is no null check here, so reviewProc tests dlgState
// itself before it handles a command.
ReviewState& stateOf(HWND dialog)
{
    return *dlgState<ReviewState>(dialog);
}

HWND reviewGrid(HWND dialog)
{
    return GetDlgItem(dialog, IDC_STAFF_GRID);
}

// Reads the visible page through the record list that reviewLoadClub built, then resolves the
// person and event cells. The lookups work on what the fill has put into the cells and so must
// come after it.
void reviewFillPage(HWND dialog, int dialogId, int32_t spareRows)
{
    ReviewState& s = stateOf(dialog);
    HWND grid = reviewGrid(dialog);
    // Without a club or an open table there is nothing to show, so the grid takes no input.
    if (appState.currentClub <= 0 || s.slot < 0) {
        EnableWindow(grid, FALSE);
        return;
    }
    EnableWindow(grid, TRUE);
    // An open cell edit is ended first, so that it does not stand over cells that are filled anew.
    SendMessageA(grid, WFM_ENDEDIT, 0, 0);
    gridFillPageFromList(s.slot, defHandle(grid), entryReviewGridColumns(dialogId), spareRows);
    if (s.persons != nullptr)
        gridFillLookupById(defHandle(grid), REVIEW_CELL_PERSON, REVIEW_CELL_PERSON, s.persons, 0);
    if (s.events != nullptr)
        gridFillLookupByText(defHandle(grid), -1, REVIEW_CELL_EVENT, REVIEW_CELL_DISTANCE, s.events,
                             1);
}

// After scrolling, only the distance cells are derived again from the event cells; the records are
// not read a second time.
void reviewShowDistances(HWND dialog)
{
    ReviewState& s = stateOf(dialog);
    if (s.events != nullptr)
        gridFillLookupByText(defHandle(reviewGrid(dialog)), -1, REVIEW_CELL_EVENT,
                             REVIEW_CELL_DISTANCE, s.events, 1);
}

void reviewLoadClub(HWND dialog, int dialogId)
{
    ReviewState& s = stateOf(dialog);
    // The state owns this list, so the old club's persons are released before the handle is
    // overwritten.
    lstFreeChoiceListByKind(CLK_PERSONS, s.persons);
    s.persons = lstChoiceListByKind(CLK_PERSONS, 0, PER_CLUB, appState.currentClub);
    HWND grid = reviewGrid(dialog);
    SendMessageA(grid, WFM_SELECTROW, 0, 0);
    SendMessageA(grid, WFM_CLEAR, 0, 0);
    if (s.slot >= 0)
        gridBuildRecordList(s.slot, MEL_CLUB, appState.currentClub);
    reviewFillPage(dialog, dialogId, 1);
}

// Passes appState.currentClub along with the row, so a change of club must call this before it
// sets the new one.
int reviewSaveCurrent(HWND dialog, int dialogId)
{
    auto view = gridViewOf(defHandle(reviewGrid(dialog)));
    return entryReviewSaveRow(stateOf(dialog).slot, *view, dialogId, appState.currentClub);
}

INT_PTR reviewInit(HWND dialog, int dialogId)
{
    if (dlgStateNew<ReviewState>(dialog) == nullptr) {
        EndDialog(dialog, 0);
        return dialogId;
    }
    ReviewState& s = stateOf(dialog);
    HWND grid = reviewGrid(dialog);
    SendMessageA(grid, WFM_CLEAR, 0, 0);
    SendMessageA(grid, WFM_SETSCROLLMODE, 0, 1);
    defEnableMarking(grid);
    s.events = lstChoiceListByKind(CLK_EVENT_WSV_NUMBERS, 0, 0, 0);
    HWND clubs = GetDlgItem(dialog, IDC_STAFF_CHOICE1);
    MemHandle clubList = lstChoiceListByKind(CLK_CLUBS_BY_NAME, 0, 0, 0);
    appComboFill(dialog, clubs, clubList, 0, COMBO_DATA_VALUE);
    lstFreeChoiceListByKind(CLK_CLUBS_BY_NAME, clubList);
    // A remembered club may be absent from the list. It is then reset to 0 in the shared state,
    // which leaves the grid disabled until a club is chosen.
    if (appState.currentClub > 0 && appComboSelectData(clubs, appState.currentClub) < 0)
        appState.currentClub = 0;
    EnableWindow(grid, appState.currentClub > 0);
    s.slot = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
    if (appState.currentClub > 0)
        reviewLoadClub(dialog, dialogId);
    return dialogId;
}

// Ends the edit before saving, so that text still being typed reaches the cells. Only result 1
// saves the current row; rows left earlier were already handed to the save at WFN_ROWLEAVE, and a
// cancel does not take them back.
void reviewClose(HWND dialog, int dialogId, int result)
{
    ReviewState& s = stateOf(dialog);
    SendMessageA(reviewGrid(dialog), WFM_ENDEDIT, 0, 0);
    if (result == 1)
        reviewSaveCurrent(dialog, dialogId);
    lstFreeChoiceListByKind(CLK_PERSONS, s.persons);
    lstFreeChoiceListByKind(CLK_EVENT_WSV_NUMBERS, s.events);
    if (s.slot >= 0) {
        // The ids and the pack write the table and flush it, so the close
        // finds nothing left to write.
        dbFillEmptyIds(s.slot, 2, MEL_ID);
        gridFinishSave(s.slot);
        (void)dbCloseTable(s.slot); // a failed write is told by the engine's box
    }
    gridFreeRecordList();
    // EndDialog does not destroy the window at once. The empty state keeps a late message from
    // using freed lists or the closed slot.
    s = ReviewState();
    EndDialog(dialog, result);
}

INT_PTR reviewProc(const DlgFrame& frame, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    // The help topic serves as the dialog id too: the grid columns and the row save receive it to
    // tell the two dialogs apart.
    const int dialogId = frame.helpTopic;
    switch (message) {
    case WM_INITDIALOG: return reviewInit(dialog, dialogId);
    case WM_COMMAND: {
        // Controls can send WM_COMMAND while the dialog is still being created, before
        // WM_INITDIALOG has made the state.
        if (dlgState<ReviewState>(dialog) == nullptr)
            break;
        ReviewState& s = stateOf(dialog);
        HWND grid = reviewGrid(dialog);
        switch (defGridNotification(wParam, lParam, grid, IDC_STAFF_GRID)) {
        case WFN_LOADROW:
            if (appState.currentClub > 0)
                reviewFillPage(dialog, dialogId, 1);
            return TRUE;
        case WFN_SCROLLED:
        case WFN_PAGEMOVED: reviewShowDistances(dialog); return TRUE;
        case WFN_ROWLEAVE: reviewSaveCurrent(dialog, dialogId); return TRUE;
        case WFN_DELETEMARKED:
            if (appState.currentClub > 0)
                defDeleteMarked(
                    dialog, grid, IDC_STAFF_GRID, s.slot,
                    [&] {
                        // Deleting changes which records the club has, so the list is rebuilt
                        // before the page is read through it.
                        gridBuildRecordList(s.slot, MEL_CLUB, appState.currentClub);
                        reviewFillPage(dialog, dialogId, -1);
                    },
                    DefSelect::now);
            return TRUE;
        default: break;
        }
        switch (LOWORD(wParam)) {
        case IDC_STAFF_CHOICE1:
            if (HIWORD(wParam) == CBN_SELENDOK) {
                const int32_t club = appComboGetData(GetDlgItem(dialog, IDC_STAFF_CHOICE1));
                if (club > 0 && club != appState.currentClub) {
                    // The row on screen still belongs to the old club, so it is saved before
                    // currentClub changes.
                    if (appState.currentClub > 0)
                        reviewSaveCurrent(dialog, dialogId);
                    else
                        EnableWindow(grid, TRUE);
                    appState.currentClub = club;
                    reviewLoadClub(dialog, dialogId);
                }
            }
            return TRUE;
        case IDOK:
        case IDCANCEL: reviewClose(dialog, dialogId, LOWORD(wParam) == IDOK ? 1 : 0); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

} // namespace

INT_PTR CALLBACK dlgEnmCompareProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // ownCancel goes with the IDCANCEL case in reviewProc, which has to release the lists and the
    // table through reviewClose.
    static const DlgFrame frame{.helpTopic = ENTRY_REVIEW_PROOF,
                                .ownCancel = true,
                                .freeState = dlgStateDelete<ReviewState>};
    return reviewProc(frame, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK dlgRejectEntriesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = ENTRY_REVIEW_REJECT,
                                .ownCancel = true,
                                .freeState = dlgStateDelete<ReviewState>};
    return reviewProc(frame, dialog, message, wParam, lParam);
}
