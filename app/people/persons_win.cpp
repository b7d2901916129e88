// The clubs and persons dialogs, the person selection and the quick person
// entry: the Win32 side of app/people/persons.h.
#include "app/people/persons_win.h"

#include "app/people/persons.h"
#include "app/shell/shell_win.h"
#include "base/appstate.h"
#include "base/files/files.h"
#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "base/text/text.h"
#include "controls/combo.h"
#include "controls/dlgframe.h"
#include "controls/extbutton.h"
#include "controls/runner.h"
#include "controls/wform.h"
#include "data/events/selectlists.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/recordtexts.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/gridbind.h"
#include "db/griddlg_win.h"
#include "db/meetlists.h"
#include "db/tablefields.h"
#include "db/transfer.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <commctrl.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kHelpCommand = 47;
// Same number as kClubsGrowth in persons.cpp, by which saving near the end lengthens this grid.
constexpr int kClubsSpareRows = 40;
constexpr int kStateChoiceList = 32;

LRESULT send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendMessageA(window, message, wParam, lParam);
}

// Fills a club drop-down with the clubs (value VerID) and selects the club.
void fillClubChoice(HWND dialog, int32_t clubId)
{
    HWND combo = GetDlgItem(dialog, IDC_PEOPLE_CLUB);
    // The list is needed only while the drop-down is filled, and it is handed back under the same
    // kind it was fetched with.
    MemHandle list = lstChoiceListByKind(CLK_CLUBS_BY_NAME, 0, 0, 0);
    appComboFill(dialog, combo, list, 0, COMBO_DATA_VALUE);
    lstFreeChoiceListByKind(CLK_CLUBS_BY_NAME, list);
    // With no club the drop-down is left without a selection made here.
    if (clubId > 0)
        appComboSelectData(combo, clubId);
}

// --- clubs ------------------------------------------------------------------------------

// What 13010 holds while it runs, kept with its window.
struct ClubsState {
    // -1 means that no table is open; the helpers test for it before they touch the table.
    int slot = -1;
    int page = IDC_PEOPLE_GRID; // 3850 "Verein" or 3851 "Zusatz"
};

// Dereferences without a test, so the state must exist. clubsInit calls it after creating the
// state, and dlgClubsProc checks for the state before it handles a command.
ClubsState& clubsOf(HWND dialog)
{
    return *dlgState<ClubsState>(dialog);
}

// Filling needs the shown-only columns too, so the saved count is of no interest here.
GridBindings clubsShown(int page)
{
    return clubsGridColumns(page, nullptr);
}

void clubsFillPage(HWND dialog, int page)
{
    const int slot = clubsOf(dialog).slot;
    if (slot < 0)
        return;
    HWND grid = GetDlgItem(dialog, page);
    // Only "Verein" is given spare rows, which is where new clubs are typed; "Zusatz" adds figures
    // to clubs that exist.
    gridFillPage(defHandle(grid), slot, clubsShown(page),
                 page == IDC_PEOPLE_GRID ? kClubsSpareRows : 0);
}

// Works on the page named in the state, not on a page passed in, so it has to run before that page
// changes. The refill is limited to "Verein" because clubsSaveRow puts defaults into cells only
// there.
void clubsSaveCurrent(HWND dialog)
{
    const ClubsState& c = clubsOf(dialog);
    if (c.slot < 0)
        return;
    HWND grid = GetDlgItem(dialog, c.page);
    auto view = gridViewOf(defHandle(grid));
    if (clubsSaveRow(c.slot, *view, c.page) == 1 && c.page == IDC_PEOPLE_GRID) {
        // The defaults show after the refill.
        const int32_t row = view->currentRow();
        // The current row is read before the refill and selected again after it, so that the user
        // stays on the row just saved.
        gridFillPage(defHandle(grid), c.slot, clubsShown(c.page), -1);
        view->selectRow(row);
    }
}

// Does not save the row being edited; the callers do that first if it is wanted. Missing ids are
// filled while the table is still open, then the pending save is finished and the table closed.
void clubsClose(HWND dialog, int result)
{
    ClubsState& c = clubsOf(dialog);
    if (c.slot >= 0) {
        dbFillEmptyIds(c.slot, 2, VER_ID); // on failure the next closing gives them
        gridFinishSave(c.slot);
        (void)dbCloseTable(c.slot); // a failed write is told by the engine's box
    }
    // Resetting the state puts the slot back to -1, so a grid message that arrives while the
    // dialog goes down finds no table and does nothing.
    c = ClubsState();
    // Drops the cached clubs, which may differ from what was edited here.
    clubRelease();
    EndDialog(dialog, result);
}

// The old page is saved before the new one is filled, so a name changed on "Verein" shows at once
// on "Zusatz".
void clubsShowPage(HWND dialog, int page)
{
    clubsSaveCurrent(dialog);
    if (page != IDC_PEOPLE_GRID)
        clubsFillPage(dialog, page);
    else
        gridFillPage(defHandle(GetDlgItem(dialog, page)), clubsOf(dialog).slot, clubsShown(page),
                     -1);
    // The two pages have neighbouring ids: 3850 gives 3851 and the other way round.
    const int other = page == IDC_PEOPLE_GRID ? IDC_PEOPLE_GRID + 1 : IDC_PEOPLE_GRID;
    ShowWindow(GetDlgItem(dialog, other), SW_HIDE);
    ShowWindow(GetDlgItem(dialog, page), SW_SHOW);
    // Changed only after the old grid has been saved and hidden, and before the new one gets the
    // focus, because clubsGridNotify ignores the grid that is not the current page.
    clubsOf(dialog).page = page;
    SetFocus(GetDlgItem(dialog, page));
}

// Opens the table, prepares the first page and leaves the focus to a posted message. Returning a
// nonzero value lets Windows set the default focus first, and the posted message then moves it to
// the grid.
INT_PTR clubsInit(HWND dialog)
{
    clubRelease();
    if (dlgStateNew<ClubsState>(dialog) == nullptr) {
        EndDialog(dialog, 0);
        return IDD_CLUBS;
    }
    ClubsState& c = clubsOf(dialog);
    c.slot = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
    // Applies when the table cannot be opened, holds no club, or Shift is held. With clubs present
    // and Shift up, the dialog opens as usual for this competition type too.
    if (appState.competitionType == 1 &&
        (c.slot < 0 || dbRecordCount(c.slot) == 0 || appShiftHeld())) {
        // A team championship starts from its start lists.
        if (c.slot >= 0)
            (void)dbCloseTable(c.slot); // only counted
        c = ClubsState();
        EndDialog(dialog, 1);
        // Posted rather than sent, so the main window does not handle the command inside this
        // dialog's initialisation.
        PostMessageA(reinterpret_cast<HWND>(appState.mainWindow), WM_COMMAND, 13090, 0);
        return IDD_CLUBS;
    }
    HWND grid = GetDlgItem(dialog, IDC_PEOPLE_GRID);
    // The choices are put into the state cell before the page is filled, so that the stored values
    // meet a ready list.
    defFillMeetChoiceCell(dialog, grid, CLUB_CELL_STATE, kStateChoiceList, 0, COMBO_DATA_POSITION);
    c.page = IDC_PEOPLE_GRID;
    ShowWindow(GetDlgItem(dialog, IDC_PEOPLE_GRID + 1), SW_HIDE);
    clubsFillPage(dialog, IDC_PEOPLE_GRID);
    // Rows can be marked only while delete mode is on, so without it there is nothing for
    // WFN_DELETEMARKED to work on.
    send(grid, WFM_ENABLEMARK, 0, appDeleteModeOn() ? 1 : 0);
    PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(grid), TRUE);
    return IDD_CLUBS;
}

// Answers only for the visible page with an open table. Scrolling reloads the page, leaving a row
// saves it, and the delete request goes on to clubsDeleteMarkedRows.
void clubsGridNotify(HWND dialog, int gridId, int code)
{
    const ClubsState& c = clubsOf(dialog);
    if (gridId != c.page || c.slot < 0)
        return;
    HWND grid = GetDlgItem(dialog, gridId);
    switch (code) {
    case WFN_SCROLLED: clubsFillPage(dialog, gridId); break;
    case WFN_ROWLEAVE: clubsSaveCurrent(dialog); break;
    case WFN_DELETEMARKED: {
        // Clubs are deleted on "Verein" only; the request is ignored on "Zusatz".
        if (gridId != IDC_PEOPLE_GRID)
            break;
        auto view = gridViewOf(defHandle(grid));
        const int32_t row = view->currentRow();
        if (clubsDeleteMarkedRows(c.slot, *view)) {
            clubsFillPage(dialog, gridId);
            view->selectRow(row);
        }
        // The deletion may have shown a question box, so the focus is sent back to the grid
        // whether or not rows were removed.
        PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(grid), TRUE);
        break;
    }
    default: break;
    }
}

// --- persons -----------------------------------------------------------------------------

// What 13020 holds while it runs, kept with its window: the open wkperson
// and the grid shown (its columns depend on the meet).
struct PersonsState {
    int slot = -1;
    int grid = IDC_PEOPLE_GRID;
};

// Like clubsOf, requires that the state exists; dlgPersonsProc tests this before it handles a
// command.
PersonsState& personsOf(HWND dialog)
{
    return *dlgState<PersonsState>(dialog);
}

void personsFillPage(HWND dialog)
{
    const PersonsState& p = personsOf(dialog);
    HWND grid = GetDlgItem(dialog, p.grid);
    // Set before the early return, so that without a club or table the grid is visibly locked and
    // nobody can type a person who belongs to no club.
    EnableWindow(grid, appState.currentClub > 0 && p.slot >= 0);
    if (p.slot < 0 || appState.currentClub <= 0)
        return;
    // Reads through the record list, so gridBuildRecordList must have run for the current club.
    gridFillPageFromList(p.slot, defHandle(grid), personsGridColumns(p.grid), 1);
}

// Saves under the club in appState.currentClub, so it must run before that club is changed.
void personsSaveCurrent(HWND dialog)
{
    const PersonsState& p = personsOf(dialog);
    if (p.slot < 0)
        return;
    auto view = gridViewOf(defHandle(GetDlgItem(dialog, p.grid)));
    personsSaveRow(p.slot, *view, p.grid, appState.currentClub);
}

void personsListClub(HWND dialog)
{
    const PersonsState& p = personsOf(dialog);
    HWND grid = GetDlgItem(dialog, p.grid);
    if (p.slot < 0 || appState.currentClub <= 0) {
        personsFillPage(dialog);
        return;
    }
    // The grid is emptied before the new record list is built, so that no row of the former club
    // is left standing against a record of the new one. Row 0 is selected once more at the end,
    // when the rows exist again.
    send(grid, WFM_SETROWCOUNT, 0, 0);
    send(grid, WFM_SELECTROW, 0, 0);
    gridBuildRecordList(p.slot, PER_CLUB, appState.currentClub);
    personsFillPage(dialog);
    send(grid, WFM_SELECTROW, 0, 0);
}

// Only OK saves the edited row and reports a choice through appState; Cancel leaves selectClub and
// selectPerson as they were. The table and the record list are released either way.
void personsClose(HWND dialog, int command)
{
    if (command == IDOK) {
        personsSaveCurrent(dialog);
        appState.selectClub = appState.currentClub;
    }
    PersonsState& p = personsOf(dialog);
    if (p.slot >= 0) {
        // Has to come before PER_ID is read below: a person typed in this session may get the id
        // only here.
        dbFillEmptyIds(p.slot, 2, PER_ID);
        if (command == IDOK) {
            auto view = gridViewOf(defHandle(GetDlgItem(dialog, p.grid)));
            view->setWorkRow(-1);
            const int32_t record = gridWorkRowRecord(*view);
            // A row without a record, such as the free last one, reports 0, meaning no person.
            appState.selectPerson = record > 0 ? dbGetNumber(p.slot, record, PER_ID) : 0;
        }
        gridFinishSave(p.slot);
        (void)dbCloseTable(p.slot); // a failed write is told by the engine's box
    }
    // Comes after the selected row has been traced to its record, as persons rows are resolved
    // through this list.
    gridFreeRecordList();
    p = PersonsState();
    personRelease();
    EndDialog(dialog, command == IDOK ? 1 : 0);
}

// The grid is chosen once, on opening, from the meet's settings. Its id goes into the state first,
// because the filling, saving and closing helpers all look the grid up there.
INT_PTR personsInit(HWND dialog)
{
    personRelease();
    if (dlgStateNew<PersonsState>(dialog) == nullptr) {
        EndDialog(dialog, 0);
        return IDD_PERSONS;
    }
    PersonsState& p = personsOf(dialog);
    p.grid = personsGridForMeet();
    for (int id = IDC_PEOPLE_GRID; id <= IDC_PEOPLE_GRID + 3; ++id)
        ShowWindow(GetDlgItem(dialog, id), id == p.grid ? SW_SHOW : SW_HIDE);
    // A club handed over in selectClub takes precedence; otherwise the dialog returns to the club
    // it last showed.
    if (appState.selectClub > 0)
        appState.currentClub = appState.selectClub;
    fillClubChoice(dialog, appState.currentClub);
    p.slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
    HWND grid = GetDlgItem(dialog, p.grid);
    personsListClub(dialog);
    send(grid, WFM_ENABLEMARK, 0, appDeleteModeOn() ? 1 : 0);
    // Without a club the grid is disabled and cannot take the focus, so the club drop-down gets
    // it.
    PostMessageA(dialog, WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(
                     appState.currentClub > 0 ? grid : GetDlgItem(dialog, IDC_PEOPLE_CLUB)),
                 TRUE);
    return IDD_PERSONS;
}

void personsGridNotify(HWND dialog, int code)
{
    const PersonsState& p = personsOf(dialog);
    if (p.slot < 0)
        return;
    HWND grid = GetDlgItem(dialog, p.grid);
    switch (code) {
    case WFN_SCROLLED: personsFillPage(dialog); break;
    case WFN_ROWLEAVE: personsSaveCurrent(dialog); break;
    case WFN_DELETEMARKED: {
        if (appState.currentClub <= 0)
            break;
        auto view = gridViewOf(defHandle(grid));
        const int32_t row = view->currentRow();
        if (personsDeleteMarkedRows(p.slot, *view)) {
            // The record list still describes the table before the deletion, so it is rebuilt
            // before the page is read through it.
            gridBuildRecordList(p.slot, PER_CLUB, appState.currentClub);
            personsFillPage(dialog);
            view->selectRow(row);
        }
        PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(grid), TRUE);
        break;
    }
    default: break;
    }
}

// --- person selection -----------------------------------------------------------------------

void selectListPersons(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_PEOPLE_LIST);
    // Emptied before the club is tested, so that without a club the list does not keep old names.
    send(list, LB_RESETCONTENT);
    if (appState.selectClub <= 0)
        return;
    MemHandle persons = lstChoiceListByKind(CLK_PERSONS_BY_NAME, 0, PER_CLUB, appState.selectClub);
    // Any letter but W or M switches the filter off, and everyone in the club is listed.
    const char wanted = appState.selectGender[0];
    if (auto* rows = persons ? static_cast<RowList*>(memLock(persons)) : nullptr) {
        const int32_t count = lstCount(rows);
        for (int32_t i = 0; i < count; ++i) {
            const char* text = lstColumn(rows, i, 0);
            if (text == nullptr)
                continue;
            if (wanted == 'W' || wanted == 'M') {
                const char* second = lstColumn(rows, i, 1);
                // "(W,2010)": the letter after the bracket.
                if (second == nullptr || second[0] == '\0' || second[1] != wanted)
                    continue;
            }
            // The list box decides where the text goes, so the id is attached at the returned
            // index and not at i. A negative index means that the entry was not added.
            const LRESULT index = send(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            if (index >= 0) {
                const int32_t id = lstValue(rows, i);
                send(list, LB_SETITEMDATA, static_cast<WPARAM>(index), id);
                // Restores the former choice. If the gender filter leaves that person out, nothing
                // is selected.
                if (id == appState.selectPerson)
                    send(list, LB_SETCURSEL, static_cast<WPARAM>(index));
            }
        }
        memUnlock(persons);
    }
    lstFreeChoiceListByKind(CLK_PERSONS_BY_NAME, persons);
    SetFocus(list);
}

} // namespace

// dlgFrameAnswer sees each message first, and only what it leaves is handled here. ownCancel fits
// the IDCANCEL case below, which asks before it closes, and freeState names the function that
// deletes the state.
INT_PTR CALLBACK dlgClubsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{
        .helpTopic = IDD_CLUBS, .ownCancel = true, .freeState = dlgStateDelete<ClubsState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: return clubsInit(dialog);
    case WM_COMMAND: {
        if (dlgState<ClubsState>(dialog) == nullptr)
            break;
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // Adding 49 turns a tab's id into the id of its grid, so the two id ranges must keep that
        // distance.
        if ((id == IDC_PEOPLE_SHEET + 1 || id == IDC_PEOPLE_SHEET + 2) && code == 0) {
            clubsShowPage(dialog, id + 49);
            return TRUE;
        }
        if (id == IDC_PEOPLE_GRID || id == IDC_PEOPLE_GRID + 1) {
            clubsGridNotify(dialog, id, code);
            return TRUE;
        }
        switch (id) {
        case IDOK:
            clubsSaveCurrent(dialog);
            clubsClose(dialog, 1);
            return TRUE;
        case IDCANCEL: {
            // Escape leaves a typed row unsaved: only after asking.
            HWND grid = GetDlgItem(dialog, clubsOf(dialog).page);
            // Ends the open edit first, so that a cell still being typed shows up in the row state
            // tested next.
            SendMessageA(grid, WFM_ENDEDIT, 0, 0);
            // Asks only when a table is open and the row was edited. Answer 1 saves the row; with
            // any other answer the dialog closes without it.
            if (clubsOf(dialog).slot >= 0 && defCurrentRowState(grid) == 2 &&
                msgBox(MSGF_QUESTION, IDS_DATA_CHANGED_QUESTION, defHandle(dialog)) == 1)
                clubsSaveCurrent(dialog);
            clubsClose(dialog, 0);
            return TRUE;
        }
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

// Same build as dlgClubsProc, but only one grid is in use for the life of the dialog, and OK and
// Cancel share personsClose, which tells them apart by the command id.
INT_PTR CALLBACK dlgPersonsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{
        .helpTopic = IDD_PERSONS, .ownCancel = true, .freeState = dlgStateDelete<PersonsState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: return personsInit(dialog);
    case WM_COMMAND: {
        if (dlgState<PersonsState>(dialog) == nullptr)
            break;
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        const int personsGrid = personsOf(dialog).grid;
        // A control's notification carries its window handle in lParam. Comparing it keeps out a
        // command that merely has the same id.
        if (id == personsGrid && reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, id)) {
            personsGridNotify(dialog, code);
            return TRUE;
        }
        switch (id) {
        case IDC_PEOPLE_CLUB:
            if (code == CBN_SELENDOK) {
                const int32_t club = appComboGetData(GetDlgItem(dialog, IDC_PEOPLE_CLUB));
                // Choosing the same club again does nothing, so the list and the current row stay
                // as they are.
                if (club > 0 && club != appState.currentClub) {
                    // The order matters: the edited row is saved while club and record list still
                    // belong together, and only then are both switched.
                    personsSaveCurrent(dialog);
                    send(GetDlgItem(dialog, personsGrid), WFM_SELECTROW, 0, 0);
                    appState.currentClub = club;
                    personsListClub(dialog);
                    PostMessageA(dialog, WM_NEXTDLGCTL,
                                 reinterpret_cast<WPARAM>(GetDlgItem(dialog, personsGrid)), TRUE);
                }
            }
            return TRUE;
        case IDOK:
        case IDCANCEL: personsClose(dialog, id); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

// Changes selectClub and selectPerson directly while it is open. The values from before are parked
// in currentClub and currentPerson, from which Cancel restores them. It shares these fields with
// the persons dialog, which uses currentClub as the club shown.
INT_PTR CALLBACK dlgSelectPersonProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const int32_t keys[] = {VK_F4, VK_F5};
    static const DlgFrame frame{.helpTopic = IDD_SELECT_PERSON,
                                .ownCancel = true,
                                .keyCount = static_cast<int>(std::size(keys)),
                                .keys = keys};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        // One tab stop, in dialog units, lines up the text behind the tab in each row.
        const int stop = 140;
        send(GetDlgItem(dialog, IDC_PEOPLE_LIST), LB_SETTABSTOPS, 1,
             reinterpret_cast<LPARAM>(&stop));
        fillClubChoice(dialog, appState.selectClub);
        appState.currentClub = appState.selectClub;
        appState.currentPerson = appState.selectPerson;
        if (appState.selectClub > 0)
            selectListPersons(dialog);
        return IDD_SELECT_PERSON;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        HWND list = GetDlgItem(dialog, IDC_PEOPLE_LIST);
        switch (id) {
        case IDC_PEOPLE_LIST:
            // A double click is turned into OK, so both take the same path.
            if (code == LBN_DBLCLK)
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            return TRUE;
        case IDC_PEOPLE_CLUB:
            if (code == CBN_SELENDOK) {
                const int32_t club = appComboGetData(GetDlgItem(dialog, IDC_PEOPLE_CLUB));
                if (club > 0 && club != appState.selectClub) {
                    appState.selectClub = club;
                    selectListPersons(dialog);
                }
            }
            return TRUE;
        case IDOK: {
            // Without a selection the list box answers LB_ERR, which is -1. OK then clears the
            // club as well, so that no club is left without a person.
            const LRESULT index = send(list, LB_GETCURSEL);
            if (index >= 0) {
                appState.selectPerson =
                    static_cast<int32_t>(send(list, LB_GETITEMDATA, static_cast<WPARAM>(index)));
            } else {
                appState.selectPerson = 0;
                appState.selectClub = 0;
            }
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            appState.selectClub = appState.currentClub;
            appState.selectPerson = appState.currentPerson;
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_SELECT_EMPTY:
            // Clears the parked values too, so the former choice is gone for good. The result is 0
            // as with Cancel; the difference shows only in appState.
            appState.selectClub = appState.selectPerson = 0;
            appState.currentClub = appState.currentPerson = 0;
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_SELECT_NEW: {
            int32_t added = 0;
            // Needs a club to add to. The result 1 says only that OK was pressed, so the id is
            // tested as well: it stays 0 when nobody was added.
            if (appState.selectClub > 0 &&
                appAddPersonDialog(dialog, appState.selectClub, &added,
                                   PersonAppendCache::Rebuild) == 1 &&
                added > 0) {
                // Set before the list is filled again, because selectListPersons marks the entry
                // with this id. The gender filter applies to the new person too.
                appState.selectPerson = added;
                selectListPersons(dialog);
            }
            return TRUE;
        }
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

// --- quick person entry -------------------------------------------------------------------

namespace {

// What 13580 holds while it runs, kept with its window: the caller's
// parameter and whether the sport classes and their search show.
struct AddPersonState {
    // Points to a local variable of appAddPersonDialog, so it may be used only until that dialog
    // run has returned.
    AddPersonParam* param = nullptr;
    bool classificationMode = false;
};

struct EditLimit {
    int id;
    int limit;
};
// The text limits match the sizes with which addPersonFinish reads the same edits: 30 for names
// and classes, 1 for the gender, 4 for the year. A change in one place needs the other.
constexpr EditLimit kLimits[] = {
    {IDC_ADD_LAST_NAME, 30}, {IDC_ADD_FIRST_NAME, 30}, {IDC_ADD_GENDER, 1},
    {IDC_ADD_YEAR, 4},       {IDC_ADD_DSV_ID, 7},      {IDC_ADD_FREE, 30},
    {IDC_ADD_BREAST, 30},    {IDC_ADD_MEDLEY, 30},     {IDC_ADD_EXCEPTION, 30},
};

// The ids of the search and the classification fields, hidden without
// sport classes.
constexpr int kClassificationControls[] = {
    IDC_PEOPLE_LIST,
    IDC_ADD_SEARCH_GROUP,
    IDC_ADD_SEARCH_TEXT,
    IDC_ADD_SEARCH,
    3406,
    IDC_ADD_FREE,
    3407,
    IDC_ADD_BREAST,
    3408,
    IDC_ADD_MEDLEY,
    3409,
    IDC_ADD_EXCEPTION,
    3410,
    IDC_ADD_DBS_ID,
    3411,
    IDC_ADD_IPC_ID,
};

struct ListColumn {
    const char* title;
    int width;
};
// Runs parallel to the CR_ constants and to kColumnTargets. Index 4, for example, is CR_LICENSE,
// has the title "Nr" and goes to the DBS id edit, while index 9 goes to the DSV id edit.
constexpr ListColumn kListColumns[11] = {
    {"Name", 100}, {"Vorname", 100}, {"Ges", 40}, {"Jg", 40},  {"Nr", 65},  {"F", 30},
    {"B", 30},     {"M", 30},        {"Ex.", 80}, {"DSV", 65}, {"IPC", 65},
};
// The edit each list column goes to when a match is taken.
constexpr int kColumnTargets[11] = {
    IDC_ADD_LAST_NAME, IDC_ADD_FIRST_NAME, IDC_ADD_GENDER, IDC_ADD_YEAR,
    IDC_ADD_DBS_ID,    IDC_ADD_FREE,       IDC_ADD_BREAST, IDC_ADD_MEDLEY,
    IDC_ADD_EXCEPTION, IDC_ADD_DSV_ID,     IDC_ADD_IPC_ID,
};

std::string itemText(HWND dialog, int id, int size)
{
    // One character more than size for the closing zero. The buffer starts zeroed, so an edit that
    // cannot be read gives an empty text.
    std::vector<char> text(static_cast<size_t>(size) + 1, '\0');
    GetDlgItemTextA(dialog, id, text.data(), size + 1);
    std::string result = text.data();
    // Only spaces are cut, at both ends: "  Anna " becomes "Anna", and a text of spaces alone
    // becomes empty. The cut comes after reading, so leading spaces use up part of size.
    const size_t end = result.find_last_not_of(' ');
    result.erase(end == std::string::npos ? 0 : end + 1);
    const size_t start = result.find_first_not_of(' ');
    return start == std::string::npos ? "" : result.substr(start);
}

void addPersonInsertColumns(HWND list)
{
    for (int i = 0; i < 11; ++i) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = i < 2 ? LVCFMT_LEFT : LVCFMT_CENTER;
        column.cx = kListColumns[i].width;
        column.pszText = const_cast<char*>(kListColumns[i].title);
        send(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    // A mask of 0 makes the call set the extended styles as a whole, not just the two named here.
    send(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
}

// Searches the file license.xml beside the program and shows the hits. The list is replaced only
// when there is something to show; after a failure or no match the former hits stay. A missing or
// unreadable file has already been reported by appReadClassificationList.
void addPersonSearch(HWND dialog)
{
    const std::string text = itemText(dialog, IDC_ADD_SEARCH_TEXT, 60);
    char* path = pathBesideProgram(appState.instance, nullptr, "license.xml");
    std::vector<ClassificationRow> rows;
    const ClassificationSearch found = appReadClassificationList(path, text.c_str(), rows);
    // The path is freed here because the search has finished with it; the rows do not refer to it.
    strFree(path);
    if (found != ClassificationSearch::Listed && found != ClassificationSearch::TooMany)
        return;
    HWND list = GetDlgItem(dialog, IDC_PEOPLE_LIST);
    addPersonShowList(dialog, true);
    send(list, LVM_DELETEALLITEMS);
    for (size_t r = 0; r < rows.size(); ++r) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(r);
        item.pszText = const_cast<char*>(rows[r].columns[0].c_str());
        // Inserting sets the first column only. The others are set at the index the list returns,
        // and a negative index skips them.
        const int index =
            static_cast<int>(send(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        for (int c = 1; c < 11 && index >= 0; ++c) {
            LVITEMA sub = {};
            sub.iSubItem = c;
            sub.pszText = const_cast<char*>(rows[r].columns[c].c_str());
            send(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&sub));
        }
    }
    // Both flags stand in the mask and in the state: the mask says which bits change, the state
    // gives their new values. The first row is thus selected and focused.
    LVITEMA first = {};
    first.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    first.state = LVIS_SELECTED | LVIS_FOCUSED;
    send(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&first));
}

void addPersonTakeRow(HWND dialog, int row)
{
    HWND list = GetDlgItem(dialog, IDC_PEOPLE_LIST);
    // A double click on the empty part of the list reports row -1.
    if (row < 0)
        return;
    char text[256];
    text[0] = '\0';
    LVITEMA probe = {};
    probe.pszText = text;
    probe.cchTextMax = sizeof text;
    // Reads the first column ahead of the copying, so that the "> 100" row does not end up in the
    // name edit.
    send(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&probe));
    if (std::string(text) == "> 100")
        return; // the row that says the search was too wide
    // All eleven edits are overwritten, also with empty text, so nothing typed earlier mixes with
    // the chosen athlete. Text set this way is not held to the edits' typing limits, but
    // addPersonFinish reads no more than its own sizes.
    for (int c = 0; c < 11; ++c) {
        LVITEMA item = {};
        item.iSubItem = c;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        // Cleared for each column, so that a read that fails does not repeat the column before it.
        text[0] = '\0';
        send(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        SetDlgItemTextA(dialog, kColumnTargets[c], text);
    }
}

int32_t itemNumber(HWND dialog, int id)
{
    // Reads the leading digits: "123 a" gives 123, and an empty edit or plain text gives 0.
    return static_cast<int32_t>(std::strtol(itemText(dialog, id, 20).c_str(), nullptr, 10));
}

// Collects the edits and leaves the new id in the caller's parameter. The class fields are read
// even when they are hidden.
void addPersonFinish(HWND dialog, AddPersonParam* param)
{
    NewPerson person;
    person.lastName = itemText(dialog, IDC_ADD_LAST_NAME, 30);
    person.firstName = itemText(dialog, IDC_ADD_FIRST_NAME, 30);
    person.gender = itemText(dialog, IDC_ADD_GENDER, 1);
    person.yearText = itemText(dialog, IDC_ADD_YEAR, 4);
    person.dsvId = itemNumber(dialog, IDC_ADD_DSV_ID);
    // The order has to be that of NewPerson::classes, which appAddPersonStore reads by position.
    const int classIds[4] = {IDC_ADD_FREE, IDC_ADD_BREAST, IDC_ADD_MEDLEY, IDC_ADD_EXCEPTION};
    for (int i = 0; i < 4; ++i)
        person.classes[i] = itemText(dialog, classIds[i], 30);
    person.dbsId = itemNumber(dialog, IDC_ADD_DBS_ID);
    person.ipcId = itemNumber(dialog, IDC_ADD_IPC_ID);
    param->personId = appAddPersonStore(param->cache, param->clubId, person);
}

} // namespace

void addPersonShowList(HWND dialog, bool show)
{
    HWND list = GetDlgItem(dialog, IDC_PEOPLE_LIST);
    if (list == nullptr)
        return;
    ShowWindow(list, show ? SW_SHOW : SW_HIDE);
    EnableWindow(list, show);
    if (!show)
        return;
    RECT r;
    GetWindowRect(list, &r);
    RECT window;
    GetWindowRect(dialog, &window);
    // Sizes the dialog to end 10 pixels right of and below the list: with the dialog's left edge
    // at 100 and the list's right edge at 790, the width becomes 700. SWP_NOMOVE makes the two
    // zeros for the position count for nothing.
    SetWindowPos(dialog, nullptr, 0, 0, r.right + 10 - window.left, r.bottom + 10 - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK dlgAddPersonProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_ADD_PERSON,
                                .freeState = dlgStateDelete<AddPersonState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    // Null until WM_INITDIALOG has created the state, which is why the command branch tests it.
    AddPersonState* state = dlgState<AddPersonState>(dialog);
    switch (message) {
    case WM_INITDIALOG: {
        const bool classificationMode = appClassificationMode();
        auto* param = reinterpret_cast<AddPersonParam*>(lParam);
        // Creates the state only if a parameter was passed. Without either one the dialog ends at
        // once with 0.
        if (param == nullptr || (state = dlgStateNew<AddPersonState>(dialog)) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_ADD_PERSON;
        }
        state->param = param;
        state->classificationMode = classificationMode;
        // Cleared at the start, so that leaving without OK reports no new person.
        param->personId = 0;
        char club[200] = "";
        clubText(param->clubId, 33, club, sizeof club);
        SetDlgItemTextA(dialog, IDC_ADD_CLUB, club);
        for (const EditLimit& l : kLimits)
            send(GetDlgItem(dialog, l.id), EM_LIMITTEXT, static_cast<WPARAM>(l.limit));
        if (classificationMode) {
            addPersonInsertColumns(GetDlgItem(dialog, IDC_PEOPLE_LIST));
            addPersonShowList(dialog, true);
        } else {
            for (int id : kClassificationControls) {
                // Hiding alone is not enough: a hidden control that is still enabled can react to
                // its keyboard shortcut, so it is disabled too.
                ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
                EnableWindow(GetDlgItem(dialog, id), FALSE);
            }
        }
        return IDD_ADD_PERSON;
    }
    case WM_COMMAND:
        if (state == nullptr)
            break;
        switch (LOWORD(wParam)) {
        case IDOK:
            // The person is stored before the dialog ends, since the edits must still exist to be
            // read. The dialog closes with 1 even if the id came back as 0.
            addPersonFinish(dialog, state->param);
            EndDialog(dialog, 1);
            return TRUE;
        case IDC_ADD_SEARCH:
            if (state->classificationMode)
                addPersonSearch(dialog);
            return TRUE;
        default: break;
        }
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header != nullptr && header->idFrom == IDC_PEOPLE_LIST && header->code == NM_DBLCLK) {
            // For a double click in a list view the header is the start of an NMITEMACTIVATE, so
            // the cast is valid once the control and the code have been checked.
            addPersonTakeRow(dialog, reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
            return TRUE;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

int appAddPersonDialog(HWND owner, int32_t clubId, int32_t* personId, PersonAppendCache cache)
{
    // The list view class must be registered before the dialog is created, or a template that
    // contains one cannot be opened.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    AddPersonParam param = {clubId, 0, cache};
    const INT_PTR result =
        appRunDialog(owner, IDD_ADD_PERSON, dlgAddPersonProc, reinterpret_cast<LPARAM>(&param));
    // Written after Cancel as well, with 0, so the caller's variable does not keep an older id.
    if (personId)
        *personId = param.personId;
    // Any result other than 1, including a dialog that could not be started, is reported as 0.
    return result == 1 ? 1 : 0;
}
