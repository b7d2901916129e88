// The officials dialog (13040) with its copy (13120) and define (13130)
// dialogs: the Win32 side of app/people/officials.h.
#include "app/people/staff_win.h"

#include "app/people/officials.h"
#include "app/shell/defgrid_win.h"
#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "data/events/selectlists.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetlists.h"
#include "db/tablefields.h"
#include "resources/resource.h"
#include "resources/string_names.h"

namespace {

// Must match the size of the array behind appOfficialsCounts and the run of consecutive control
// ids from IDC_STAFF_CHOICE1 on.
constexpr int kDefineCounts = 11;
// Ends the officials dialog when there is no table and the define dialog was not confirmed,
// distinct from 1 for OK and 0 for cancel.
constexpr int kCancelledWithoutTable = 9;

// The state of the officials dialog, kept with its window.
struct OfficialsState {
    // Is -1 while the table is closed, as during the copy dialog, whose rewrite needs it closed.
    int slot = -1;
    int32_t session = 1; // the session shown
};

// Valid only after officialsInit has made the state; dlgOfficialsProc checks for it before
// handling a command.
OfficialsState& officials(HWND dialog)
{
    return *dlgState<OfficialsState>(dialog);
}

HWND officialsGrid(HWND dialog)
{
    return GetDlgItem(dialog, IDC_STAFF_GRID);
}

// The data of an entry is its position in the list, which the callers take as the session number.
void fillSessionChoice(HWND dialog, int id, int32_t session)
{
    HWND combo = GetDlgItem(dialog, id);
    MemHandle sessions = lstChoiceListByKind(CLK_SESSIONS, 0, 0, 0);
    appComboFill(dialog, combo, sessions, 0, COMBO_DATA_POSITION);
    lstFreeChoiceListByKind(CLK_SESSIONS, sessions);
    appComboSelectData(combo, session);
}

// The session's remark (memo field of its wkabs record) into or out of the
// edit.
void officialsRemark(HWND dialog, bool load)
{
    // The session number is also the record number in wkabs, so 0 or less has no remark.
    if (officials(dialog).session <= 0 || !dbTableExists(TBL_WKABS, nullptr))
        return;
    DbSlotGuard slot(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return;
    const WindowHandle edit = defHandle(GetDlgItem(dialog, IDC_STAFF_REMARK));
    // On saving, a session beyond the last record is passed over, and a negative result is
    // reported as not written.
    if (load)
        dbMemoToWindow(slot, TBL_WKABS, officials(dialog).session, ABS_JUDGES_MEMO, edit);
    else if (officials(dialog).session <= dbRecordCount(slot) &&
             dbWindowToMemo(slot, TBL_WKABS, officials(dialog).session, ABS_JUDGES_MEMO, edit) < 0)
        dbReportNotWritten(TBL_WKABS, nullptr);
}

void officialsFill(HWND dialog)
{
    if (officials(dialog).slot < 0)
        return;
    gridFillPageFromList(officials(dialog).slot, defHandle(officialsGrid(dialog)),
                         officialsGridColumns(), kOfficialsSpareRows);
}

// The record list must be built before the page is read through it. Callers save the remark first,
// since loading it overwrites what stands in the edit.
void officialsShowSession(HWND dialog)
{
    SendMessageA(officialsGrid(dialog), WFM_SELECTROW, 0, 0);
    if (officials(dialog).slot >= 0)
        gridBuildRecordList(officials(dialog).slot, KGR_SESSION, officials(dialog).session);
    officialsFill(dialog);
    officialsRemark(dialog, true);
}

void officialsSaveCurrent(HWND dialog)
{
    if (officials(dialog).slot < 0)
        return;
    auto view = gridViewOf(defHandle(officialsGrid(dialog)));
    officialsSaveRow(officials(dialog).slot, *view);
}

// The slot goes back to -1, so a second call leaves the table alone; the record list is freed in
// either case.
void officialsCloseTable(HWND dialog)
{
    if (officials(dialog).slot >= 0) {
        gridFinishSave(officials(dialog).slot);
        (void)dbCloseTable(officials(dialog).slot); // a failed write is told by the engine's box
    }
    officials(dialog).slot = -1;
    gridFreeRecordList();
}

INT_PTR officialsInit(HWND dialog)
{
    if (dlgStateNew<OfficialsState>(dialog) == nullptr) {
        EndDialog(dialog, 0);
        return IDD_OFFICIALS;
    }
    // The define dialog ends with 1 after its OK has run appOfficialsCreate. It is skipped when
    // the table already exists.
    if (!dbTableExists(TBL_WKKARI, nullptr) &&
        appRunDialog(dialog, IDD_OFFICIALS_DEFINE, dlgDefineOfficialsProc, 0) != 1) {
        EndDialog(dialog, kCancelledWithoutTable);
        return IDD_OFFICIALS;
    }
    officials(dialog).session = appState.currentSession >= 2 ? appState.currentSession : 1;
    fillSessionChoice(dialog, IDC_STAFF_CHOICE1, officials(dialog).session);
    HWND grid = officialsGrid(dialog);
    SendMessageA(grid, WFM_SETSCROLLMODE, 0, 2);
    // The cells hold the 1-based row of these built-in lists, so position 6 shows the sixth entry
    // of list 18.
    const int lists[][2] = {
        {OFFICIAL_CELL_POSITION, 18}, {OFFICIAL_CELL_ADDITION, 17}, {OFFICIAL_CELL_GENDER, 16}};
    for (const auto& [cell, list] : lists)
        defFillMeetChoiceCell(dialog, grid, cell, list, 0, COMBO_DATA_POSITION);
    officials(dialog).slot = dbOpenTable(TBL_WKKARI, DB_OPEN_CREATE, 0, nullptr);
    officialsShowSession(dialog);
    defEnableMarking(grid);
    // Posted, so that it runs after WM_INITDIALOG is done and the first focus is set. TRUE says
    // that wParam is a window handle.
    PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(grid), TRUE);
    return IDD_OFFICIALS;
}

// The current row is saved first so that the copy includes it, and the remark because the edit is
// loaded again at the end. The table is closed meanwhile because appOfficialsCopySession replaces
// it.
void officialsCopy(HWND dialog)
{
    officialsSaveCurrent(dialog);
    officialsCloseTable(dialog);
    officialsRemark(dialog, false);
    const INT_PTR copied = appRunDialog(dialog, IDD_OFFICIALS_COPY, dlgCopyOfficialsProc,
                                        static_cast<LPARAM>(officials(dialog).session));
    officials(dialog).slot = dbOpenTable(TBL_WKKARI, DB_OPEN_CREATE, 0, nullptr);
    // The copy dialog ends with the target session, so 1 or more calls for showing the session
    // anew. Otherwise only the record list, freed with the closing, and the page are restored.
    if (copied >= 1)
        officialsShowSession(dialog);
    else if (officials(dialog).slot >= 0) {
        gridBuildRecordList(officials(dialog).slot, KGR_SESSION, officials(dialog).session);
        officialsFill(dialog);
    }
    officialsRemark(dialog, true);
}

// OK saves the remark and the current row; a cancel skips both but keeps rows saved earlier.
// Either way the table is closed before appOfficialsDefault, which replaces it whole.
void officialsClose(HWND dialog, int result)
{
    SendMessageA(officialsGrid(dialog), WFM_ENDEDIT, 0, 0);
    if (result == 1) {
        officialsRemark(dialog, false);
        officialsSaveCurrent(dialog);
    }
    officialsCloseTable(dialog);
    // A table that cannot be written is told by the engine's box and stays
    // as it was, in its own order.
    (void)appOfficialsDefault();
    EndDialog(dialog, result);
}

void officialsGridNotify(HWND dialog, int code)
{
    HWND grid = officialsGrid(dialog);
    switch (code) {
    case WFN_SCROLLED:
    case WFN_PAGEMOVED: officialsFill(dialog); break;
    case WFN_ROWLEAVE: officialsSaveCurrent(dialog); break;
    case WFN_DELETEMARKED:
        if (officials(dialog).session > 0)
            defDeleteMarked(
                dialog, grid, IDC_STAFF_GRID, officials(dialog).slot,
                [dialog] {
                    // A deletion changes the session's records, so the list is rebuilt before the
                    // page is read through it.
                    gridBuildRecordList(officials(dialog).slot, KGR_SESSION,
                                        officials(dialog).session);
                    officialsFill(dialog);
                },
                DefSelect::now);
        break;
    case WFN_ENTERNEXTROW: {
        auto view = gridViewOf(defHandle(grid));
        officialsContinueRow(*view);
        break;
    }
    default: break;
    }
}

} // namespace

INT_PTR CALLBACK dlgOfficialsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // ownCancel goes with the IDCANCEL case below, so that a cancel also closes the table and puts
    // it in order.
    static const DlgFrame frame{
        .helpTopic = IDD_OFFICIALS, .ownCancel = true, .freeState = dlgStateDelete<OfficialsState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: return officialsInit(dialog);
    case WM_COMMAND: {
        // Commands can arrive from the controls before WM_INITDIALOG has made the state.
        if (dlgState<OfficialsState>(dialog) == nullptr)
            break;
        // A nonzero code is a notification of the grid and is finished here; 0 goes on to the
        // other controls.
        if (const int code =
                defGridNotification(wParam, lParam, officialsGrid(dialog), IDC_STAFF_GRID)) {
            officialsGridNotify(dialog, code);
            return TRUE;
        }
        switch (LOWORD(wParam)) {
        case IDC_STAFF_CHOICE1:
            if (HIWORD(wParam) == CBN_SELENDOK) {
                const int32_t session = appComboGetData(GetDlgItem(dialog, IDC_STAFF_CHOICE1));
                if (session >= 0 && session != officials(dialog).session) {
                    // Row and remark belong to the old session. Changing the state's session first
                    // would store the remark under the new one.
                    officialsSaveCurrent(dialog);
                    officialsRemark(dialog, false);
                    officials(dialog).session = session;
                    officialsShowSession(dialog);
                    SetFocus(officialsGrid(dialog));
                }
            }
            return TRUE;
        case IDC_STAFF_COPY: officialsCopy(dialog); return TRUE;
        case IDOK:
        case IDCANCEL: officialsClose(dialog, LOWORD(wParam) == IDOK ? 1 : 0); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgCopyOfficialsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_OFFICIALS_COPY};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        const auto session = static_cast<int32_t>(lParam);
        // Both boxes start on the session shown, so an OK without a new choice finds the same
        // session twice and copies nothing.
        fillSessionChoice(dialog, IDC_STAFF_CHOICE1, session);
        fillSessionChoice(dialog, IDC_STAFF_CHOICE2, session);
        return IDD_OFFICIALS_COPY;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            const int32_t from = appComboGetData(GetDlgItem(dialog, IDC_STAFF_CHOICE1));
            const int32_t to = appComboGetData(GetDlgItem(dialog, IDC_STAFF_CHOICE2));
            // The question is asked only for two different sessions from 1 up; an answer other
            // than 1 ends with 0, and officialsCopy then restores its page.
            if (from >= 1 && to >= 1 && from != to &&
                msgBoxFormat(MSGF_QUESTION, IDS_OFFICIALS_COPY_QUESTION, 0, static_cast<long>(to),
                             static_cast<long>(from)) == 1) {
                appOfficialsCopySession(from, to);
                EndDialog(dialog, to);
            } else {
                EndDialog(dialog, 0);
            }
            return TRUE;
        }
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgDefineOfficialsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_OFFICIALS_DEFINE};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    int32_t* counts = appOfficialsCounts();
    switch (message) {
    case WM_INITDIALOG:
        for (int i = 0; i < kDefineCounts; ++i) {
            // The last box, for the lanes per turn judge, has a list of its own.
            const int list = i == kDefineCounts - 1 ? 31 : 30;
            MemHandle rows = meetChoiceList(list, 0);
            HWND combo = GetDlgItem(dialog, IDC_STAFF_CHOICE1 + i);
            appComboFill(dialog, combo, rows, 0, COMBO_DATA_POSITION);
            meetFreeChoiceList(rows);
            appComboSelectData(combo, counts[i]);
        }
        return IDD_OFFICIALS_DEFINE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // These writes go into the module's array, so the choices are there when the dialog
            // opens again.
            for (int i = 0; i < kDefineCounts; ++i)
                counts[i] = appComboGetData(GetDlgItem(dialog, IDC_STAFF_CHOICE1 + i));
            appOfficialsCreate(counts);
            // The 1 lets officialsInit go on to open the table.
            EndDialog(dialog, 1);
            return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}
