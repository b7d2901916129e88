// The start-list editing dialog (see startedit_win.h). The event shown and
// its rows are kept with the dialog's window.
#include "engine/seed/startedit_win.h"

#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "controls/dlgframe.h"
#include "controls/toolkit.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/recordtexts.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "engine/seed/startedit.h"
#include "resources/resource.h"
#include "resources/string_ids.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum : int {
    IDS_EDIT_HAS_RESULTS = IDS_23304,  // "Warnung: ... schon Ergebnisse eingegeben ..."
    IDS_EDIT_DELETE_ENTRY = IDS_20116, // "Diese Meldung wird hier unwiderruflich gelöscht ..."
    IDS_EDIT_NOT_SAVED = IDS_23571,    // "Die Startliste ... konnte nicht gespeichert werden ..."
};

// Kept per window. The event, its key and the rows belong together: dropEvent() resets all three,
// and loadEvent() sets event and key only once the rows are accepted.
struct EditState {
    int currentEvent = -1; // 1-based position; -1 none
    std::string currentKey;
    bool modified = false;
    StartListEdit edit;
};

// Needs the state to exist, as it is dereferenced unchecked. The dialog procedure tests for it
// before it handles a command.
EditState& stateOf(HWND dialog)
{
    return *dlgState<EditState>(dialog);
}

// The view the radio buttons show. Right after a click this differs from edit.tableCode, which
// still names the view of the loaded rows; the dialog procedure detects a change of view by that.
int viewCode(HWND dialog)
{
    return IsDlgButtonChecked(dialog, IDC_EDIT_VIEW_LIST) == BST_CHECKED ? SEED_EDIT_LIST
                                                                         : SEED_EDIT_HEATS;
}

void enable(HWND dialog, int id, bool on)
{
    EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

// The list index is also the index into edit.rows, because seedFormatHeatList() adds the rows in
// order from 0. Without a selection the result is LB_ERR, which is -1.
int selectedRow(HWND dialog)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, IDC_EDIT_LIST, LB_GETCURSEL, 0, 0));
}

// Writes the rows back when they were changed.
// Writes the changed rows: true, or false after telling the operator; the
// rows then stay changed and the caller keeps them on screen.
bool saveIfModified(EditState& s)
{
    // Without a change, rows or a key there is nothing to write, and the result is true so that
    // the caller can go on.
    if (s.modified && !s.edit.rows.empty() && !s.currentKey.empty() &&
        !seedSaveEditedList(s.currentKey.c_str(), s.edit)) {
        msgBoxFormat(MSGF_ERROR, IDS_EDIT_NOT_SAVED, 0, s.currentKey.c_str());
        return false;
    }
    // After a save the rows still carry record numbers of the replaced table. The callers
    // therefore drop the rows or close the dialog next.
    s.modified = false;
    return true;
}

// Does not save and does not look at the modified mark, so saveIfModified() has to come first, as
// it does in both callers.
void dropEvent(HWND dialog)
{
    EditState& s = stateOf(dialog);
    s.edit.rows.clear();
    s.currentEvent = -1;
    s.currentKey.clear();
    SendDlgItemMessageA(dialog, IDC_EDIT_LIST, LB_RESETCONTENT, 0, 0);
}

// The events whose table of the view exists; with limitToMarked only the
// marked ones.
void fillEvents(HWND dialog, bool limitToMarked)
{
    HWND combo = GetDlgItem(dialog, IDC_EDIT_EVENT);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    const int code = viewCode(dialog);
    // Keys and marks are only copied while the event list is locked; the table checks and the
    // messages to the combo box follow after the lock is released.
    std::vector<std::pair<std::string, bool>> keys;
    {
        EvlLocked events;
        for (const EventRow& e : events)
            keys.emplace_back(e.key, e.selected != 0);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!dbTableExists(code, keys[i].first.c_str()) || (limitToMarked && !keys[i].second))
            continue;
        char text[160] = "";
        evlEventText(static_cast<int32_t>(i), 5, text, sizeof text);
        // Events without a table are left out, so the item index is no event number. If only
        // events 1 and 3 have one, items 0 and 1 carry the data 1 and 3. A negative result means
        // that the item was not added.
        const LRESULT item = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (item >= 0)
            SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(item),
                         static_cast<LPARAM>(i + 1));
    }
}

// Matches the controls to the selected row. In the entry list only the caption of the withdrawal
// button depends on the row.
void showSelection(HWND dialog)
{
    const StartListEdit& edit = stateOf(dialog).edit;
    const int row = selectedRow(dialog);
    const bool heats = edit.tableCode == SEED_EDIT_HEATS;
    if (!heats) {
        // Row -1 counts as not withdrawn, so the button has its normal caption when nothing is
        // selected.
        const bool withdrawn = row >= 0 && static_cast<size_t>(row) < edit.rows.size() &&
                               (edit.rows[static_cast<size_t>(row)].flags &
                                (SEED_FLAG_WITHDRAWN | SEED_FLAG_WITHDRAWN_NO_PROOF)) != 0;
        SetDlgItemTextA(dialog, IDC_EDIT_WITHDRAW, withdrawn ? "Anmeldung" : "Abmeldung");
        return;
    }
    if (row < 0 || static_cast<size_t>(row) >= edit.rows.size())
        return;
    const StartListEditRow& r = edit.rows[static_cast<size_t>(row)];
    // Lane rows can be swapped and emptied, headings can have a heat inserted or removed. The end
    // row counts as a heading here, which makes adding a last heat possible.
    const bool lane = r.lane > 0;
    for (int id : {IDC_EDIT_SWAP, IDC_EDIT_DELETE_ENTRY, IDC_EDIT_HEAT, IDC_EDIT_LANE})
        enable(dialog, id, lane);
    enable(dialog, IDC_EDIT_WITHDRAW, false);
    enable(dialog, IDC_EDIT_INSERT_HEAT, !lane);
    enable(dialog, IDC_EDIT_REMOVE_HEAT, !lane);
    if (lane) {
        SetDlgItemInt(dialog, IDC_EDIT_HEAT, static_cast<UINT>(r.heat), FALSE);
        SetDlgItemInt(dialog, IDC_EDIT_LANE, static_cast<UINT>(r.lane), FALSE);
    } else {
        // Emptied so that the numbers of the lane row selected before do not stay beside a
        // heading.
        SetDlgItemTextA(dialog, IDC_EDIT_HEAT, "");
        SetDlgItemTextA(dialog, IDC_EDIT_LANE, "");
    }
}

// Saves the event shown, empties the dialog and loads the event at the 1-based position. Each
// early return after dropEvent() leaves the dialog without a current event, so the same event can
// be chosen again.
void loadEvent(HWND dialog, int position)
{
    EditState& s = stateOf(dialog);
    // Must come before dropEvent(), which throws the rows and their key away. If saving fails, the
    // old event stays loaded.
    if (!saveIfModified(s))
        return;
    dropEvent(dialog);
    char key[kEvlKeySize] = "";
    // A position below 1 is what the caller passes when the combo box has no selection.
    if (position < 1 || !evlKeyOfNumber(position, key))
        return;
    // Positions per heat: with double occupancy the event's lane count
    // already holds both positions of every lane.
    int32_t lanes = 0;
    evlLaneCount(position, &lanes, nullptr);
    int32_t session = 0;
    int32_t year = 0;
    evlSessionOf(position, &session, &year);
    // Set before the list is filled further down, since the lines contain person texts.
    personSetReferenceYear(year);
    int32_t heatsOfFinal = 0;
    std::vector<int32_t> sizes;
    {
        EvlLocked events;
        const EventRow* e = events.at(position - 1);
        // The first element is the count of those that follow: 3, 20, 20, 15 gives the sizes 20,
        // 20 and 15. The entry is used only inside this block, while the list is locked.
        if (e != nullptr && e->laneList != nullptr)
            sizes.assign(e->laneList + 1, e->laneList + 1 + e->laneList[0]);
        if (e != nullptr && (e->roundType == 3 || e->roundType == 4)) {
            char link[kEvlRoundLinkSize] = "";
            int32_t reserve = 0;
            evlRoundLink(e->recordNo, link, &heatsOfFinal, &reserve);
            // A final has at least one heat here, as 0 would mean "no final" and no reserve would
            // move up.
            if (heatsOfFinal < 1)
                heatsOfFinal = 1;
        }
    }
    const int code = viewCode(dialog);
    bool hasResults = false;
    // Replaces the contents of s.edit, rows included; false means that the table could not be
    // opened or has no records.
    if (!seedLoadEditedList(key, lanes, heatsOfFinal, code, s.edit, &hasResults))
        return;
    // Set after loading because seedLoadEditedList() leaves both fields alone;
    // seedSaveEditedList() needs them to renumber the start groups.
    s.edit.openWater = appState.competitionType == 3;
    s.edit.startGroupSizes = sizes;
    if (code == SEED_EDIT_HEATS && hasResults &&
        msgBox(MSGF_QUESTION, IDS_EDIT_HAS_RESULTS, reinterpret_cast<WindowHandle>(dialog)) != 1) {
        // The operator declined: with the rows gone and no current event set, nothing can be
        // edited or saved.
        s.edit.rows.clear();
        return;
    }
    s.currentEvent = position;
    s.currentKey = key;
    if (code == SEED_EDIT_LIST) {
        // Set once per event here, because showSelection() changes only the button's caption in
        // this view.
        enable(dialog, IDC_EDIT_WITHDRAW, true);
        for (int id : {IDC_EDIT_SWAP, IDC_EDIT_INSERT_HEAT, IDC_EDIT_REMOVE_HEAT})
            enable(dialog, id, false);
    }
    // Selects the second line, which in the heats view is the first lane below the first heading.
    seedFormatHeatList(dialog, 1);
    showSelection(dialog);
}

// Called when the radio buttons already show the new view, so fillEvents() looks for that view's
// tables. On false nothing has been dropped, and the caller sets the buttons back.
bool changeView(HWND dialog)
{
    if (!saveIfModified(stateOf(dialog)))
        return false;
    dropEvent(dialog);
    fillEvents(dialog, false);
    return true;
}

// Common end of every successful action. The list is built anew as a whole, since inserting or
// removing a heat also changes the numbers in later lines.
void afterChange(HWND dialog, int select)
{
    stateOf(dialog).modified = true;
    seedFormatHeatList(dialog, select);
    showSelection(dialog);
    SetFocus(GetDlgItem(dialog, IDC_EDIT_LIST));
}

// Runs one button's action on the selected row. The edit functions check the row themselves and
// return false without changing anything, and then the dialog is not marked as modified.
void runAction(HWND dialog, int id)
{
    StartListEdit& edit = stateOf(dialog).edit;
    const int row = selectedRow(dialog);
    if (row < 0 || edit.rows.empty())
        return;
    switch (id) {
    case IDC_EDIT_SWAP: {
        BOOL okHeat = FALSE;
        BOOL okLane = FALSE;
        // An empty or non-numeric field sets its flag to FALSE, and the swap is not tried with the
        // 0 that is returned for it.
        const int heat = static_cast<int>(GetDlgItemInt(dialog, IDC_EDIT_HEAT, &okHeat, FALSE));
        const int lane = static_cast<int>(GetDlgItemInt(dialog, IDC_EDIT_LANE, &okLane, FALSE));
        int target = -1;
        if (okHeat && okLane && seedSwapRows(edit, row, heat, lane, &target))
            afterChange(dialog, target);
        break;
    }
    case IDC_EDIT_DELETE_ENTRY:
        // The question comes first; the row is emptied only on answer 1.
        if (msgBoxFormat(MSGF_QUESTION, IDS_EDIT_DELETE_ENTRY, 0) == 1 && seedClearRow(edit, row))
            afterChange(dialog, row);
        break;
    case IDC_EDIT_WITHDRAW:
        if (seedToggleWithdrawal(edit, row))
            afterChange(dialog, row);
        break;
    case IDC_EDIT_INSERT_HEAT:
        // The same index now holds the heading of the new heat, which becomes the selection.
        if (seedInsertHeats(edit, row))
            afterChange(dialog, row);
        break;
    case IDC_EDIT_REMOVE_HEAT:
        // After a removal the index holds the heading of the next heat or the end row. On a
        // refusal the button goes off until showSelection() runs for a heading again.
        if (seedRemoveEmptyHeat(edit, row))
            afterChange(dialog, row);
        else
            enable(dialog, IDC_EDIT_REMOVE_HEAT, false);
        break;
    default: break;
    }
}

INT_PTR initDialog(HWND dialog, int param)
{
    if (dlgStateNew<EditState>(dialog) == nullptr) {
        // Without state no command could be handled, so the dialog closes with 0, the same result
        // as a cancel.
        EndDialog(dialog, 0);
        return IDD_EDIT_STARTLIST;
    }
    clubSort(CS_ID);
    personSort(1);
    enable(dialog, IDC_EDIT_INSERT_HEAT, false);
    enable(dialog, IDC_EDIT_REMOVE_HEAT, false);
    SendDlgItemMessageA(dialog, IDC_EDIT_LIST, WM_SETFONT,
                        reinterpret_cast<WPARAM>(ctlGetGdiObject(9)), FALSE);
    // The view is set before fillEvents(), which reads it back from the radio buttons. With param
    // 1 the dialog opens on the entry lists of the marked events only.
    CheckRadioButton(dialog, IDC_EDIT_VIEW_HEATS, IDC_EDIT_VIEW_LIST,
                     param == 1 ? IDC_EDIT_VIEW_LIST : IDC_EDIT_VIEW_HEATS);
    fillEvents(dialog, param == 1);
    // Selecting by message sends no CBN_SELCHANGE, so the first event is loaded directly. CB_ERR
    // means that the combo box is empty.
    if (param == 1 && SendDlgItemMessageA(dialog, IDC_EDIT_EVENT, CB_SETCURSEL, 0, 0) != CB_ERR) {
        loadEvent(dialog, static_cast<int>(
                              SendDlgItemMessageA(dialog, IDC_EDIT_EVENT, CB_GETITEMDATA, 0, 0)));
    }
    return IDD_EDIT_STARTLIST;
}

} // namespace

// Builds the list box anew from the rows. A negative select keeps the present selection; otherwise
// it is the row to select.
void seedFormatHeatList(HWND dialog, int select)
{
    const EditState* state = dlgState<EditState>(dialog);
    if (state == nullptr)
        return;
    const StartListEdit& edit = state->edit;
    HWND list = GetDlgItem(dialog, IDC_EDIT_LIST);
    // Scroll position and selection are read before the reset, which loses both.
    const int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    if (select < 0)
        select = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    // Drawing is off while the list is refilled, to avoid flicker. It has to be turned on again
    // below, and the list then needs InvalidateRect() to be painted.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    int32_t lane0 = 0;
    meetGetValue(MS_LANE0_FIRST, &lane0);
    for (int row = 0; row < static_cast<int>(edit.rows.size()); ++row) {
        // Ends at the first row that is not listed instead of skipping it, which keeps list index
        // and row index equal.
        if (!seedEditRowListed(edit, row))
            break;
        const std::string text = seedEditLineText(edit, row, lane0 != 0);
        const LRESULT item =
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        const StartListEditRow& r = edit.rows[static_cast<size_t>(row)];
        const bool header = edit.tableCode == SEED_EDIT_HEATS && r.lane == 0;
        // Headings carry their heat plus 1000, so heat 3 gives 1003, and other rows 0. That tells
        // a heading from a lane without reading its text.
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(item), header ? r.heat + 1000 : 0);
    }
    SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(top > 0 ? top : 0), 0);
    // Comes after the scroll position, because selecting a line scrolls it into view if it lies
    // outside.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

INT_PTR CALLBACK dlgEditStartListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_EDIT_STARTLIST,
                                .ownCancel = true,
                                .keyPreview = false,
                                .freeState = dlgStateDelete<EditState>};
    INT_PTR answer = FALSE;
    // The common frame sees each message first; what it answers does not reach the switch below.
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: return initDialog(dialog, static_cast<int>(lParam));
    case WM_COMMAND: {
        // Commands can arrive while the window has no state, and stateOf() must not be called
        // then.
        if (dlgState<EditState>(dialog) == nullptr)
            break;
        EditState& s = stateOf(dialog);
        switch (LOWORD(wParam)) {
        case IDC_EDIT_EVENT:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                const LRESULT item =
                    SendDlgItemMessageA(dialog, IDC_EDIT_EVENT, CB_GETCURSEL, 0, 0);
                const int position = item < 0 ? -1
                                              : static_cast<int>(SendDlgItemMessageA(
                                                    dialog, IDC_EDIT_EVENT, CB_GETITEMDATA,
                                                    static_cast<WPARAM>(item), 0));
                // Choosing the event already shown does nothing, so its unsaved changes stay in
                // the list.
                if (position != s.currentEvent)
                    loadEvent(dialog, position);
            }
            return TRUE;
        case IDC_EDIT_VIEW_HEATS:
        case IDC_EDIT_VIEW_LIST:
            if (HIWORD(wParam) == BN_CLICKED && viewCode(dialog) != s.edit.tableCode &&
                !changeView(dialog)) {
                // The rows of the old view could not be saved: it stays.
                CheckRadioButton(dialog, IDC_EDIT_VIEW_HEATS, IDC_EDIT_VIEW_LIST,
                                 s.edit.tableCode == SEED_EDIT_LIST ? IDC_EDIT_VIEW_LIST
                                                                    : IDC_EDIT_VIEW_HEATS);
                return TRUE;
            }
            // changeView() leaves the code of the dropped rows. Without this line a click back to
            // the former view would look like no change, and the combo box would keep the wrong
            // events.
            s.edit.tableCode = viewCode(dialog);
            return TRUE;
        case IDC_EDIT_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                showSelection(dialog);
            return TRUE;
        case IDC_EDIT_SWAP:
        case IDC_EDIT_DELETE_ENTRY:
        case IDC_EDIT_WITHDRAW:
        case IDC_EDIT_INSERT_HEAT:
        case IDC_EDIT_REMOVE_HEAT: runAction(dialog, LOWORD(wParam)); return TRUE;
        case IDOK:
            // If saving fails the dialog stays open with the changed rows, so that they are not
            // lost.
            if (saveIfModified(s))
                EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            // Nothing more is saved, whatever reaches the dialog before it goes.
            s.modified = false;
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
