// The meet-data dialog (12010), the sessions grid (12020) and the age-group
// grid (12040), and the command-table rows of every meet-definition dialog.
// What they check and store is in app/meetdef.cpp.
#include "app/meet/meetdef_win.h"

#include "app/meet/meetdef.h"
#include "app/shell/defgrid_win.h"
#include "app/shell/shell_win.h"
#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "data/cache/cache.h"
#include "data/cache/certificatecache.h"
#include "data/events/eventlist.h"
#include "data/meet/meetdefaults.h"
#include "data/queries/qrymeet.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "db/transfer.h"
#include "db/upgrade.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <iterator>

// Runs the three modal dialogs for meet data, sessions and age groups on top of the checks and
// storage of meetdef.cpp. The meet-data dialog writes everything at OK, whereas the two grids keep
// their table open in a slot and save a changed row when it is left, so Cancel does not take back
// rows already saved. Closing a grid finishes the table through that slot, closes it, and only
// then refreshes what depends on it. The function here fills a grid cell with the list of
// certificates and leaves the cell alone when there are none.
void defFillCertificateCell(HWND dialog, HWND grid, int cell)
{
    CDataUrkunde* certificates = cacheCertificates(true);
    if (certificates != nullptr)
        defFillChoiceCell(dialog, grid, cell, certificates->ChoiceList(), COMBO_DATA_VALUE);
    // The choice list comes from the cached object, so the cache is released only after the cell
    // has been filled.
    cacheReleaseAll();
}

namespace {

// May be null; callers test it before they repaint the window or update its menus.
HWND mainWindow()
{
    return reinterpret_cast<HWND>(appState.mainWindow);
}

// --- meet data -------------------------------------------------------------------

void meetDataInit(HWND dialog)
{
    const MeetDataValues v = meetDataLoad();
    for (int i = 0; i < kMeetDataFieldCount; ++i) {
        const MeetDataField& f = kMeetDataFields[i];
        // A limit of 0 means none is known, and the control keeps its own. EM_LIMITTEXT restrains
        // typing only, not the text set next.
        if (v.limits[i] > 0)
            SendDlgItemMessageA(dialog, f.control, EM_LIMITTEXT, static_cast<WPARAM>(v.limits[i]),
                                0);
        SetDlgItemTextA(dialog, f.control, v.texts[i].c_str());
    }
    HWND type = GetDlgItem(dialog, IDC_DEF_TYPE);
    // The position in this list is the stored competition type, 0 for normal up to 3 for
    // Freiwasser, so the order must not change.
    for (const char* name : {"normal", "DMS", "DMS J", "Freiwasser"})
        SendMessageA(type, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageA(type, CB_SETCURSEL, static_cast<WPARAM>(v.competitionType), 0);
    // Timing 1 and 3 both select automatic; the check box below carries the difference.
    const int button = v.timing == 0   ? IDC_MEETDATA_HAND
                       : v.timing == 2 ? IDC_MEETDATA_SEMI
                                       : IDC_MEETDATA_AUTOMATIC;
    // Clears all buttons with ids from hand to semi before checking one, so the id for automatic
    // must lie between them.
    CheckRadioButton(dialog, IDC_MEETDATA_HAND, IDC_MEETDATA_SEMI, button);
    CheckDlgButton(dialog, IDC_DEF_BOTH_SIDES, v.timing == 3 ? BST_CHECKED : BST_UNCHECKED);
    // Both sides has a meaning only with automatic timing, and meetDataTiming ignores the box
    // otherwise, even if it is still checked.
    EnableWindow(GetDlgItem(dialog, IDC_DEF_BOTH_SIDES), button == IDC_MEETDATA_AUTOMATIC);
}

// OK: false when mandatory data is missing (the dialog stays open).
bool meetDataOk(HWND dialog)
{
    MeetDataValues v;
    for (int i = 0; i < kMeetDataFieldCount; ++i) {
        char text[100] = "";
        // Up to 99 characters are taken here; meetDataStore cuts them to 80.
        GetDlgItemTextA(dialog, kMeetDataFields[i].control, text, sizeof text);
        v.texts[i] = text;
    }
    // Checked before anything is written, so a refusal leaves wkbase as it was.
    if (!meetDataComplete(v)) {
        msgBox(MSGF_ERROR, IDS_MEET_DATA_MISSING, defHandle(dialog));
        return false;
    }
    v.timing = meetDataTiming(IsDlgButtonChecked(dialog, IDC_MEETDATA_HAND) == BST_CHECKED,
                              IsDlgButtonChecked(dialog, IDC_MEETDATA_AUTOMATIC) == BST_CHECKED,
                              IsDlgButtonChecked(dialog, IDC_DEF_BOTH_SIDES) == BST_CHECKED);
    const LRESULT type = SendDlgItemMessageA(dialog, IDC_DEF_TYPE, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected, which is stored as type 0.
    v.competitionType = type >= 0 ? static_cast<int32_t>(type) : 0;
    if (!meetDataStore(v))
        return true; // wkbase could not be opened: the table layer has said so
    if (mainWindow() != nullptr)
        InvalidateRect(mainWindow(), nullptr, TRUE);
    return true;
}

} // namespace

// The shared frame sees each message first. It is told that the dialog handles Cancel itself, so
// IDCANCEL arrives in the switch below beside IDOK.
INT_PTR CALLBACK dlgMeetDataProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_MEET_DATA, .ownCancel = true};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: meetDataInit(dialog); return IDD_MEET_DATA;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_MEETDATA_HAND:
        case IDC_MEETDATA_AUTOMATIC:
        case IDC_MEETDATA_SEMI:
            // Clicking any of the three buttons brings the both-sides box in line with the choice,
            // as meetDataInit did at the start.
            if (HIWORD(wParam) == BN_CLICKED)
                EnableWindow(GetDlgItem(dialog, IDC_DEF_BOTH_SIDES),
                             IsDlgButtonChecked(dialog, IDC_MEETDATA_AUTOMATIC) == BST_CHECKED);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            // Only OK checks and stores, and missing data keeps the dialog open. Cancel goes
            // straight on to the menus and ends with the same result, 1.
            if (LOWORD(wParam) == IDOK && !meetDataOk(dialog))
                return TRUE;
            if (mainWindow() != nullptr)
                appUpdateMenusForMeet(mainWindow());
            EndDialog(dialog, 1);
            return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

// --- sessions ----------------------------------------------------------------------

namespace {

// The cells 1001 (number) and 1002 (date) are also addressed directly by sessionsNumber and
// sessionsSaveRow, so a change of these ids has to be made there too.
const GridColumnBinding kSessionColumns[] = {
    {ABS_NUMBER, 1001, 2},  {ABS_DATE, 1002, 2},         {ABS_ADMISSION, 1003, 2},
    {ABS_WARM_UP, 1004, 2}, {ABS_JUDGES, 1005, 2},       {ABS_START, 1006, 2},
    {ABS_END, 1007, 2},     {ABS_PROTOCOL_END, 1008, 2}, {ABS_NOTE, 1009, 1},
};

// The open table of the sessions and age-group dialogs, kept with the
// window (made at WM_INITDIALOG, before any command reaches the dialog).
struct GridDialogState {
    // -1 stands for no open table; the close functions test for it and set it again after closing.
    int slot = -1;
};

// Returns a reference, so that callers can assign the slot. The state must exist: the dialog
// procedures make it first and leave WM_COMMAND early without it.
int& slotOf(HWND dialog)
{
    return dlgState<GridDialogState>(dialog)->slot;
}

// The session number is the position in the grid, so row 0 shows 1. The row also becomes the
// grid's work row.
void sessionsNumber(HWND grid, int32_t row)
{
    defWorkRow(grid, row);
    defSetCellText(grid, 1001, std::to_string(row + 1).c_str());
}

// The row check and save of a changed row: false when the row was not
// saved (the page shows the table again and the row stays selected).
bool sessionsSaveRow(HWND dialog, int32_t row)
{
    HWND grid = GetDlgItem(dialog, IDC_DEF_GRID);
    defWorkRow(grid, row);
    const std::string date = defCellText(grid, 1002);
    // The check may ask the user and delete the record: 1 means save, 2 means deleted, 0 means
    // refused with the record kept.
    const int check = sessionsCheckRow(slotOf(dialog), row, date.c_str(), appDeleteModeOn() != 0);
    if (check == 1) {
        // The number is set again just before saving, so the stored number follows the row's
        // position.
        sessionsNumber(grid, row);
        // A failure is told by the engine's box; the row stays changed.
        return gridSavePage(defHandle(grid), slotOf(dialog), row, kSessionColumns) != 0;
    }
    gridFillPage(defHandle(grid), slotOf(dialog), kSessionColumns, -1);
    // Posted, not sent, so the selection takes place after the current notification has been dealt
    // with. After a deletion the first row is chosen, otherwise the refused one.
    PostMessageA(grid, WFM_SELECTROW, 0, check == 2 ? 0 : row);
    return false;
}

void sessionsClose(HWND dialog, int result)
{
    if (slotOf(dialog) >= 0) {
        // Needs the open slot, because it may correct dates in wkabs, so it comes before the
        // close. It runs after Cancel too, as rows left earlier are already stored.
        sessionsFixMeetYear(slotOf(dialog));
        (void)dbCloseTable(slotOf(dialog)); // a failed write is told by the engine's box
        slotOf(dialog) = -1;
    }
    // Brings the meet year just stored into the application state.
    meetLoadBaseSettings();
    EndDialog(dialog, result);
}

} // namespace

// Returning TRUE marks a notification as handled. Failing to get the state or the table ends the
// dialog during WM_INITDIALOG.
INT_PTR CALLBACK dlgSessionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{
        .helpTopic = IDD_SESSIONS, .ownCancel = true, .freeState = dlgStateDelete<GridDialogState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    HWND grid = GetDlgItem(dialog, IDC_DEF_GRID);
    switch (message) {
    case WM_INITDIALOG: {
        // The event list carries the year of each event's session, so it is dropped before
        // sessions can change.
        evlRelease();
        meetCreateDefaultSessions(appState.competitionType);
        if (dlgStateNew<GridDialogState>(dialog) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_SESSIONS;
        }
        slotOf(dialog) = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
        if (slotOf(dialog) < 0) {
            EndDialog(dialog, 0);
            return IDD_SESSIONS;
        }
        gridFillPage(defHandle(grid), slotOf(dialog), kSessionColumns, 2);
        SendMessageA(grid, WFM_SETSCROLLMODE, 0, 1);
        // A short table still shows 14 rows, leaving empty ones to type in.
        if (defRowCount(grid) < 14)
            defSetRowCount(grid, 14);
        defEnableMarking(grid);
        return IDD_SESSIONS;
    }
    case WM_COMMAND:
        // Without the state there is no slot, and slotOf would follow a null pointer.
        if (dlgState<GridDialogState>(dialog) == nullptr)
            break;
        switch (defGridNotification(wParam, lParam, grid, IDC_DEF_GRID)) {
        case WFN_CURROWCHANGED: sessionsNumber(grid, defCurrentRow(grid)); return TRUE;
        case WFN_ROWLEAVE:
            // State 2 marks a changed row; an unchanged one is neither checked nor written.
            if (defCurrentRowState(grid) == 2)
                sessionsSaveRow(dialog, defCurrentRow(grid));
            return TRUE;
        case WFN_APPENDROW: {
            const int32_t count = defRowCount(grid);
            LONG_PTR appended = 0;
            // The grid grows to 99 rows at most: 98 rows become 99, and a request at 99 is
            // answered with 0. The new row has index count, since rows start at 0.
            if (count <= 98) {
                defSetRowCount(grid, count + 1);
                sessionsNumber(grid, count);
                appended = 1;
            }
            // A dialog procedure hands a result to the sender through DWLP_MSGRESULT; its own
            // return value only says that the message was handled.
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, appended);
            return TRUE;
        }
        case WFN_DELETEMARKED:
            if (gridDeleteMarkedRows(defHandle(dialog), slotOf(dialog), IDC_DEF_GRID, 0, nullptr))
                gridFillPage(defHandle(grid), slotOf(dialog), kSessionColumns, -1);
            return TRUE;
        case WFN_LOADROW: {
            // The row is noted before the reload and numbered after it, so the position replaces
            // whatever number the record held.
            const int32_t row = static_cast<int32_t>(SendMessageA(grid, WFM_GETWORKROW, 0, 0));
            gridReloadRow(defHandle(grid), slotOf(dialog), kSessionColumns);
            sessionsNumber(grid, row);
            return TRUE;
        }
        default: break;
        }
        switch (LOWORD(wParam)) {
        case IDOK:
            // Ends the cell being edited first, so that its text is part of the row when the state
            // is tested and the row saved.
            SendMessageA(grid, WFM_ENDEDIT, 0, 0);
            // A row that is not saved keeps the dialog open, with the table unclosed.
            if (defCurrentRowState(grid) == 2 && !sessionsSaveRow(dialog, defCurrentRow(grid)))
                return TRUE;
            sessionsClose(dialog, 1);
            return TRUE;
        // The row being edited is not saved, but the table is finished and closed as with OK.
        case IDCANCEL: sessionsClose(dialog, 0); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

// --- age groups ----------------------------------------------------------------------

namespace {

// The id of an age group is not among the columns; new rows get theirs in ageGroupsClose. The
// cells 1001 to 1003 are also set directly in ageGroupsSaveRow.
const GridColumnBinding kAgeGroupColumns[] = {
    {AK_TEXT, 1001, 1},          {AK_FIRST_YEAR, 1002, 1}, {AK_LAST_YEAR, 1003, 1},
    {AK_SCORING_GROUP, 1006, 1}, {AK_TITLE_W, 1004, 1},    {AK_TITLE_M, 1005, 1},
};

void ageGroupsRefill(HWND grid)
{
    // The slot belongs to the dialog, which is the grid's parent.
    gridFillPage(defHandle(grid), slotOf(GetParent(grid)), kAgeGroupColumns, 1);
}

void ageGroupsSaveRow(HWND grid)
{
    if (defCurrentRowState(grid) != 2)
        return;
    const int32_t row = defCurrentRow(grid);
    if (row <= 0) {
        // The first age group is always the open ranking.
        defSetCellText(grid, 1001, kOpenAgeGroup);
        // The open ranking has no limits, like the row with 0 and 0 put into an empty table, so
        // years typed into the first row are discarded.
        defSetCellText(grid, 1002, "");
        defSetCellText(grid, 1003, "");
    }
    // A failure is told by the engine's box; the row stays changed.
    (void)gridSavePage(defHandle(grid), slotOf(GetParent(grid)), row < 0 ? 0 : row,
                       kAgeGroupColumns);
    defKeepSpareRows(grid, row, 2, 1);
}

void ageGroupsClose(HWND dialog, int result)
{
    if (slotOf(dialog) >= 0) {
        // Must come before the resynchronisation, which links scorings to age groups by id and
        // deletes those whose id is 0 or less.
        dbFillEmptyIds(slotOf(dialog), 2, AK_ID);
        (void)dbCloseTable(slotOf(dialog)); // a failed write is told by the engine's box
        slotOf(dialog) = -1;
        // A table that cannot be rewritten stays whole, its deleted records
        // kept marked.
        if (result == 1)
            (void)dbReorganizeTable(TBL_WKAK, nullptr, 0, 0, nullptr);
    }
    // Runs after Cancel as well, since rows saved on leaving are already in wkak. It opens the
    // table itself and notes record numbers, so it follows the close and the reorganisation.
    appResyncScoringGroups();
    EndDialog(dialog, result);
}

} // namespace

INT_PTR CALLBACK dlgAgeGroupsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_AGE_GROUPS,
                                .ownCancel = true,
                                .freeState = dlgStateDelete<GridDialogState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    HWND grid = GetDlgItem(dialog, IDC_DEF_GRID);
    switch (message) {
    case WM_INITDIALOG:
        meetCreateDefaultAgeGroups(appState.competitionType);
        if (dlgStateNew<GridDialogState>(dialog) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_AGE_GROUPS;
        }
        slotOf(dialog) = dbOpenTable(TBL_WKAK, DB_OPEN_CREATE, 0, nullptr);
        // An empty table starts with the open ranking, which ageGroupsSaveRow keeps in the first
        // row.
        if (slotOf(dialog) >= 0 && dbRecordCount(slotOf(dialog)) == 0)
            ageGroupsAppend(slotOf(dialog), {{kOpenAgeGroup, 0, 0}});
        SendMessageA(grid, WFM_SETSCROLLMODE, 0, 2);
        ageGroupsRefill(grid);
        defEnableMarking(grid);
        return IDD_AGE_GROUPS;
    case WM_COMMAND:
        if (dlgState<GridDialogState>(dialog) == nullptr)
            break;
        switch (defGridNotification(wParam, lParam, grid, IDC_DEF_GRID)) {
        case WFN_SCROLLED:
        case WFN_PAGEMOVED:
            gridFillPage(defHandle(grid), slotOf(dialog), kAgeGroupColumns, -1);
            return TRUE;
        case WFN_ROWLEAVE: ageGroupsSaveRow(grid); return TRUE;
        case WFN_DELETEMARKED: {
            // The current row is noted before the deletion and refill, so the selection can return
            // to the same position.
            const int32_t row = defCurrentRow(grid);
            if (gridDeleteMarkedRows(defHandle(dialog), slotOf(dialog), IDC_DEF_GRID, 0, nullptr)) {
                ageGroupsRefill(grid);
                PostMessageA(grid, WFM_SELECTROW, 0, row);
            }
            return TRUE;
        }
        default: break;
        }
        switch (LOWORD(wParam)) {
        case IDC_DEF_BUTTON1:
        case IDC_DEF_BUTTON2: {
            if (slotOf(dialog) < 0)
                return TRUE;
            // Saves a changed row first, because the refill afterwards shows the table's contents
            // again.
            ageGroupsSaveRow(grid);
            if (LOWORD(wParam) == IDC_DEF_BUTTON2) {
                ageGroupsAppend(slotOf(dialog), ageGroupsStandard());
            } else {
                // The rows are counted back from the meet year, so an unset year is loaded once
                // more; if it is still missing, nothing is appended.
                if (appState.meetYear <= 0)
                    meetLoadBaseSettings();
                if (appState.meetYear <= 0)
                    return TRUE;
                ageGroupsAppend(slotOf(dialog), ageGroupsByYear(appState.meetYear));
            }
            ageGroupsRefill(grid);
            return TRUE;
        }
        case IDOK:
            // As in the sessions grid, the open cell must be taken over before the row is saved.
            SendMessageA(grid, WFM_ENDEDIT, 0, 0);
            ageGroupsSaveRow(grid);
            ageGroupsClose(dialog, 1);
            return TRUE;
        case IDCANCEL: ageGroupsClose(dialog, 0); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}
