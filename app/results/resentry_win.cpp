// The result-entry dialog (14010) and its sub-dialogs: the incident of a
// result (14040) with the disqualification reasons (14050), the split times
// (14020) and the relay swimmers (14030); the command 14010 that runs
// result entry and the protocol step after it. The rules are in
// app/results/resentry.h; this file moves them between the grid, the tables and the
// keys.
#include "app/results/resentry_win.h"

#include "app/people/persons_win.h"
#include "app/results/resentry.h"
#include "app/shell/defgrid_win.h"
#include "app/shell/shell_win.h"
#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "controls/beep.h"
#include "controls/combo.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "data/events/eventlist.h"
#include "data/events/selectlists.h"
#include "data/meet/dialogshared.h"
#include "data/meet/dialogshared_win.h"
#include "data/meet/meetopen.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qryentries.h"
#include "data/queries/qrymeet.h"
#include "data/queries/recordtexts.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "engine/points/dqreasons.h"
#include "engine/select/selectdlg_win.h"
#include "lists/core/listprint.h"
#include "lists/mainlists/startlist.h"
#include "resources/resource.h"
#include "resources/string_names.h"
#include "timing/timdialog_win.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Carries a command code in wParam from keyPreview to keyCommand. Codes 114 to 123 equal the
// virtual-key codes of F3 to F12, so a function key can be passed on unchanged.
constexpr UINT APPM_KEYCOMMAND = 1123;
// The two status letters get codes outside 114 to 123, because keyCommand switches on one number
// for function keys and letters alike. resultsToggleStatus expects the same two codes.
constexpr int kKeyN = 127;
constexpr int kKeyA = 128;
constexpr int kLowScanCodes = 0x36; // letters count only below this scan code
// The grid column of the time, the same cell that fillRows fills and storeRow reads as 1014; the
// three must stay equal.
constexpr int kTimeCell = 1014;

// What result entry holds while it runs, kept with its window; its
// sub-dialogs, opened over it, read and change it through their owner.
struct ResultEntryState {
    // The index in this vector is the grid's row number, so currentLane and fillRows need no
    // mapping. Pointers into it end when loadHeat or loadEvent refills it.
    std::vector<ResultLane> rows;
    MemHandle block = nullptr; // the query's block of eventLanes rows
    HandleArray splits{};
    // True while splits belongs to the rows in memory. readSplits does nothing while it is set;
    // otherwise a second read would replace split times changed since the first with the table's
    // old ones.
    bool splitsHeld = false;
    HandleArray startCounts{};
    // Both slots are -1 while their table is closed. leaveEvent, storeRow and readSplits test for
    // that before they touch a table.
    int resultSlot = -1;
    int splitSlot = -1;
    int32_t heatCount = 0;
    char key[kEvlKeySize] = "";
    // Set between the drop-down and the close-up of the heat list. Meanwhile keys and commands are
    // left alone, so that moving through the list does not also change the heat or event
    // underneath.
    bool heatComboOpen = false;
    bool refused = false; // a typed time was refused: the row stays current
    // The command letter whose key went down alone (no Ctrl): only its own
    // key-up runs the command. 0 none.
    uint32_t letterDown = 0;
    // The heat shown and the heat whose rows are held, the current lane
    // (1-based row) and its result id, and the event's grid rows (with
    // double occupancy both positions of each lane), double occupancy,
    // split count and relay legs.
    int32_t currentHeat = 0;
    // Lags behind currentHeat between the moment a command picks a heat and the end of loadHeat;
    // pending rows are written under this number. 0 means that no heat of the event is loaded yet.
    int32_t loadedHeat = 0;
    int32_t currentLane = 0;
    // Set by workOnLane before a sub-dialog opens; the split and relay dialogs find their rows in
    // the split cache by this id.
    int32_t currentResultId = 0;
    int32_t eventLanes = 0;
    int32_t eventDoubleLanes = 0;
    int32_t eventSplits = 0;
    int32_t eventLegs = 0;

    // The blocks still held when the window goes without "Fertig" or
    // Escape; the tables are closed by closeEntry only.
    ~ResultEntryState()
    {
        arrFree(&splits);
        arrFree(&startCounts);
        memFree(block);
    }
};

// Dereferences the window's state without a test, so a caller that may run after a nested dialog
// has to ask entryGone first.
ResultEntryState& entryOf(HWND dialog)
{
    return *dlgState<ResultEntryState>(dialog);
}

// True when the window of result entry went while a dialog, the timing or
// a print ran over it: its state has gone with it.
bool entryGone(HWND dialog)
{
    return dlgState<ResultEntryState>(dialog) == nullptr;
}

HWND grid(HWND dialog)
{
    return GetDlgItem(dialog, IDC_RES_GRID);
}

// Gathers what the info column and the hint read. The start counts are passed as a pointer into
// the state, so the result must not outlive the state or a reload of the event; it is null in a
// team championship, where loadEvent fetches no counts.
ResultsContext context(ResultEntryState& s)
{
    return {appState.competitionType, evlDmsStartLimit(), appState.naHandling,
            s.startCounts.handle != nullptr ? &s.startCounts : nullptr};
}

// The held row behind the grid's current row, or null when the grid has no current row or stands
// past the last held one. The pointer is good until the rows are loaded again.
ResultLane* currentLane(HWND dialog)
{
    ResultEntryState& s = entryOf(dialog);
    const int32_t row = defCurrentRow(grid(dialog));
    if (row < 0 || row >= static_cast<int32_t>(s.rows.size()))
        return nullptr;
    return &s.rows[static_cast<size_t>(row)];
}

// Reads the split rows of all results of the heat in one query, once per heat. It does nothing
// without an open split table, with splits already held or without rows, so callers can run it
// before any use of the cache.
void readSplits(ResultEntryState& s)
{
    if (s.splitSlot < 0 || s.splitsHeld || s.rows.empty())
        return;
    std::vector<HeatLaneRow> rows;
    // The query wants plain HeatLaneRow records side by side, while the held rows carry rank and
    // flags between them; hence the copy.
    for (const ResultLane& l : s.rows)
        rows.push_back(l.row);
    arrFree(&s.splits);
    s.splits = qrySplitRowsForResults(s.splitSlot, rows.data(), static_cast<int32_t>(rows.size()));
    s.splitsHeld = true;
}

// Writes the held split rows of the loaded heat. A failure has been
// reported; with keep the rows stay held for the next write and the result
// is false.
bool writeSplits(ResultEntryState& s, bool keep)
{
    // With keep false a failure is passed over and the rows are dropped, which suits leaving an
    // event. With keep true they stay held, and splitsHeld stays set, so that the next write tries
    // them again.
    if (resultsWriteSplits(s.splitSlot, &s.splits, s.loadedHeat) == 0 && keep)
        return false;
    arrFree(&s.splits);
    s.splitsHeld = false;
    return true;
}

// Ranks the held rows afresh and shows the finish order. It has to run after a change of time or
// ZE, since the ranks are not kept up to date elsewhere in the dialog.
void showFinishOrder(HWND dialog)
{
    ResultEntryState& s = entryOf(dialog);
    // Open water and events with more than 20 grid rows show no finish order; label and line are
    // emptied so that nothing of an earlier event stays.
    if (appState.openWater != 0 || s.eventLanes > 20) {
        SetDlgItemTextA(dialog, IDC_RES_ORDER_LABEL, "");
        SetDlgItemTextA(dialog, IDC_RES_ORDER, "");
        return;
    }
    // The ranks must be set first: the text below is put together from the rank of each row.
    resultsRankFinishOrder(s.rows);
    SetDlgItemTextA(dialog, IDC_RES_ORDER,
                    resultsFinishOrderText(s.rows, s.eventDoubleLanes != 0).c_str());
}

// Shows the hint of the current row's person, or that of person 0 when no row is current. A hint
// with a number above 0 beeps before and after the text is set.
void showHint(HWND dialog)
{
    const ResultLane* lane = currentLane(dialog);
    const int32_t person = lane != nullptr ? lane->row.personId : 0;
    const ResultsHint hint = resultsHint(person, context(entryOf(dialog)));
    char stroke = 0;
    char gender = 0;
    evlStrokeGender(appState.currentEvent, &stroke, &gender);
    if (hint.number > 0)
        ctlBeep(MB_OK);
    SetDlgItemTextA(dialog, IDC_RES_HINT, resultsHintText(hint, person, stroke).c_str());
    if (hint.number > 0)
        ctlBeep(MB_OK);
}

// Clears the row window that shows data row r (past the grid's last row)
// while top is the grid's top row: nothing of an event or result shown
// before stays below the last row.
void clearRowBelow(HWND grid, int32_t r, int32_t top)
{
    // Row windows are children of the grid numbered from 1 at the top visible row. With top 3,
    // data row 8 is shown by child 8 - 3 + 1 = 6.
    SendMessageA(GetDlgItem(grid, static_cast<int>(r - top + 1)), WFM_CLEAR, 0, 0);
}

// Fills the visible rows; with select, the first row with a club becomes
// current.
void fillRows(HWND dialog, bool select)
{
    // Copies the held rows into the grid's cells. Text typed but not yet taken would be replaced
    // by the stored values, so commands that work on the typed row run storeRow before this.
    ResultEntryState& s = entryOf(dialog);
    HWND g = grid(dialog);
    const int32_t count = static_cast<int32_t>(s.rows.size());
    const int32_t top = static_cast<int32_t>(SendMessageA(g, WFM_GETTOPROW, 0, 0));
    const int32_t page = static_cast<int32_t>(SendMessageA(g, WFM_GETPAGEROWS, 0, 0));
    bool beep = false;
    // Walks the visible page, not the data. With top 2, a page of 10 and 8 rows, rows 2 to 7 are
    // filled and 8 to 11 are cleared.
    for (int32_t r = top; r < top + page; ++r) {
        if (r >= count) {
            clearRowBelow(g, r, top);
            continue;
        }
        // Directs the cell calls that follow to row r instead of the current row; the call with -1
        // after the loop takes this back.
        defWorkRow(g, r);
        const HeatLaneRow& row = s.rows[static_cast<size_t>(r)].row;
        char text[kWFormTextSize] = "";
        meetLaneLabel(0, row.lane, s.eventDoubleLanes, text, sizeof text);
        defSetCellText(g, 1001, text);
        text[0] = 0;
        if (row.clubId > 0)
            clubText(row.clubId, 33, text, sizeof text);
        defSetCellText(g, 1013, text);
        text[0] = 0;
        if (row.personId > 0)
            personText(row.personId, appState.openWater != 0 ? 3 : 2, text, sizeof text);
        defSetCellText(g, 1012, text);
        text[0] = 0;
        // A time of 0 means no time and leaves the cell empty instead of showing a zero time; ZE
        // below is treated the same way.
        if (row.time != 0)
            swimTimeToText(appState.openWater != 0 ? 1 : 0, text, row.time, 1);
        defSetCellText(g, 1014, text);
        if (row.ze != 0)
            std::snprintf(text, sizeof text, "%d", static_cast<int>(row.ze));
        else
            text[0] = 0;
        defSetCellText(g, 1005, text);
        bool rowBeep = false;
        defSetCellText(g, 1006, resultsInfoText(row, context(s), &rowBeep).c_str());
        // Collected over the page, so that several rows over the limit give one beep per fill.
        beep = beep || rowBeep;
        // State 1 marks the row as filled from memory. storeRow takes rows in state 2, so a row
        // that was merely filled is not taken as typed.
        SendMessageA(g, WFM_SETROWSTATE, 0, 1);
    }
    if (beep)
        ctlBeep(MB_OK);
    defWorkRow(g, -1);
    // Skips empty lanes at the start of the heat, so that typing begins at the first row with a
    // club. If no row has one, the selection stays where it was.
    if (select)
        for (int32_t r = 0; r < count; ++r)
            if (s.rows[static_cast<size_t>(r)].row.clubId >= 1) {
                SendMessageA(g, WFM_SELECTROW, 0, r);
                break;
            }
}

// Takes the typed row: 1 taken or nothing to take, 0 when its time was
// refused (message 23314, or 23317 on an empty lane; the row stays current
// with its text).
int storeRow(HWND dialog)
{
    ResultEntryState& s = entryOf(dialog);
    HWND g = grid(dialog);
    ResultLane* lane = currentLane(dialog);
    // Nothing typed, no current row or no open result table counts as success, so a caller can go
    // on with its command.
    if (lane == nullptr || s.resultSlot < 0 || defCurrentRowState(g) != 2)
        return 1;
    readSplits(s); // the final split follows the time
    const std::string time = defCellText(g, 1014);
    const std::string ze = defCellText(g, 1005);
    const int taken = resultsTakeTyped(*lane, &s.splits, s.eventSplits, time.c_str(), ze.c_str(),
                                       appState.openWater);
    // Returning here leaves the row in state 2. The next command that calls storeRow meets the
    // same text and is refused again until the operator corrects it.
    if (taken == RESULTS_ROW_BAD_TIME || taken == RESULTS_ROW_EMPTY_LANE) {
        msgBox(MSGF_ERROR, taken == RESULTS_ROW_BAD_TIME ? IDS_RES_TIME_WRONG : IDS_RES_LANE_EMPTY,
               reinterpret_cast<WindowHandle>(dialog));
        return 0;
    }
    // Back to state 1, so that the same text is not taken a second time by the next command.
    SendMessageA(g, WFM_SETROWSTATE, 0, 1);
    showFinishOrder(dialog);
    return 1;
}

// Fits the previous and next buttons to the real height of their combo box, which is known only
// once the window exists. Each button keeps its left edge and width.
void alignButtons(HWND dialog)
{
    const int pairs[2][3] = {{IDC_RES_EVENT, IDC_RES_PREV_EVENT, IDC_RES_NEXT_EVENT},
                             {IDC_RES_HEAT, IDC_RES_PREV_HEAT, IDC_RES_NEXT_HEAT}};
    for (const auto& pair : pairs) {
        RECT box{};
        GetWindowRect(GetDlgItem(dialog, pair[0]), &box);
        for (int k = 1; k <= 2; ++k) {
            HWND b = GetDlgItem(dialog, pair[k]);
            RECT r{};
            GetWindowRect(b, &r);
            // One pixel above the box and two pixels taller: a box from 100 to 121 gives a button
            // from 99 with height 23. GetWindowRect answers in screen coordinates and MoveWindow
            // expects those of the dialog, hence the conversion.
            POINT p{r.left, box.top - 1};
            ScreenToClient(dialog, &p);
            MoveWindow(b, p.x, p.y, r.right - r.left, box.bottom - box.top + 2, TRUE);
        }
    }
}

// These states are more than looks: keyPreview, workOnLane and the timing command ask
// IsWindowEnabled before they act. A condition changed here changes which keys work, and the
// function must run after a change of heat or event.
void buttonStates(HWND dialog)
{
    const ResultEntryState& s = entryOf(dialog);
    const bool heats = s.heatCount > 0;
    EnableWindow(GetDlgItem(dialog, IDC_RES_NAME), heats);
    EnableWindow(GetDlgItem(dialog, IDC_RES_INCIDENT), heats);
    EnableWindow(GetDlgItem(dialog, IDC_RES_SPLITS), heats && s.eventSplits >= 1);
    EnableWindow(GetDlgItem(dialog, IDC_RES_RELAY), heats && s.eventLegs >= 1);
    EnableWindow(GetDlgItem(dialog, IDC_RES_TIMING), heats && appState.timingKind != 0);
    EnableWindow(GetDlgItem(dialog, IDC_RES_PREV_HEAT), heats && s.currentHeat >= 2);
    EnableWindow(GetDlgItem(dialog, IDC_RES_NEXT_HEAT), heats && s.currentHeat < s.heatCount);
    EnableWindow(GetDlgItem(dialog, IDC_RES_PREV_EVENT), appState.currentEvent >= 2);
    EnableWindow(GetDlgItem(dialog, IDC_RES_NEXT_EVENT),
                 appState.currentEvent < appState.eventCount);
}

// Writes the heat held so far and then loads currentHeat. The caller sets currentHeat and has the
// typed row taken by storeRow beforehand; after a failed write the dialog falls back to the old
// heat.
void loadHeat(HWND dialog)
{
    ResultEntryState& s = entryOf(dialog);
    HWND g = grid(dialog);
    SendMessageA(g, WFM_ENDEDIT, 0, 0);
    // Runs before the condition below and outside it, so that a failed split write does not keep
    // the result rows from being written. On the first load of an event no heat is held, so
    // nothing needs to be kept.
    const bool splitsWritten = writeSplits(s, s.loadedHeat >= 1);
    if ((resultsWriteRows(s.resultSlot, s.rows, appState.currentEvent, s.loadedHeat) < 0 ||
         !splitsWritten) &&
        s.loadedHeat >= 1) {
        // The rows and split times that could not be written stay, still
        // changed.
        s.currentHeat = s.loadedHeat;
        // The list counts from 0 and heats from 1, so heat 3 is entry 2. Setting it back makes the
        // list agree with the heat that is still shown.
        SendMessageA(GetDlgItem(dialog, IDC_RES_HEAT), CB_SETCURSEL,
                     static_cast<WPARAM>(s.currentHeat - 1), 0);
        buttonStates(dialog);
        return;
    }
    // Uses the block that loadEvent sized for eventLanes rows; both must come from the same event.
    // The old rows are replaced here, which is why their write had to succeed first.
    resultsLoadHeat(s.resultSlot, s.key, s.currentHeat, s.eventLanes, s.block, s.rows);
    s.loadedHeat = s.currentHeat;
    // Must follow the load, because the split rows are looked up by the results just read.
    // writeSplits has cleared splitsHeld, so this really reads.
    readSplits(s);
    defSetRowCount(g, static_cast<int32_t>(s.rows.size()));
    SendMessageA(g, WFM_SETTOPROW, 0, 0);
    fillRows(dialog, true);
    showHint(dialog);
    SendMessageA(GetDlgItem(dialog, IDC_RES_HEAT), CB_SETCURSEL,
                 static_cast<WPARAM>(s.currentHeat - 1), 0);
    showFinishOrder(dialog);
    buttonStates(dialog);
    // The focus leaves the grid now and comes back through the posted message, once the current
    // message is done. That message is posted before WFM_STARTEDIT, so that the grid has the focus
    // when editing starts.
    SetFocus(GetDlgItem(dialog, IDOK));
    PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(g), TRUE);
    // A new heat is typed from the time of its first swimmer, whatever cell
    // the last heat ended in.
    PostMessageA(g, WFM_STARTEDIT, kTimeCell, 0);
}

// Leaves the event: split rows and changed rows written, the non-starter
// table and start index rebuilt, both tables closed.
void leaveEvent(ResultEntryState& s, int32_t eventPosition)
{
    if (s.splitSlot >= 0) {
        writeSplits(s, false);           // a failure has been reported; the rows go with the event
        (void)dbCloseTable(s.splitSlot); // a failed write is told by the engine's box
        s.splitSlot = -1;
    }
    arrFree(&s.splits);
    s.splitsHeld = false;
    if (s.resultSlot >= 0) {
        // A failed write has been reported; the rows go with the event.
        (void)resultsWriteRows(s.resultSlot, s.rows, eventPosition, s.loadedHeat);
        // Needs the result table still open and the changed rows already in it, so that it works
        // on the final statuses. Closing the table has to come after it.
        qryBuildNonStarterTable(s.resultSlot, eventPosition);
        (void)dbCloseTable(s.resultSlot); // a failed write is told by the engine's box
        s.resultSlot = -1;
    }
}

// A relay needs split rows even without split times, because they hold the swimmers of its legs: 0
// splits and 4 legs give true, 0 splits and 1 leg give false.
bool hasSplitTable(const ResultEntryState& s)
{
    return s.eventSplits > 0 || s.eventLegs > 1;
}

// Switches the dialog to event e, counted from 1. The old event is written and closed while its
// key and rows still stand, then the new event's layout, counts and tables are set up, and
// loadHeat shows a heat. Callers run storeRow first.
void loadEvent(HWND dialog, int32_t e)
{
    ResultEntryState& s = entryOf(dialog);
    const int32_t previous = appState.currentEvent;
    if (s.resultSlot >= 0 || s.splitSlot >= 0)
        leaveEvent(s, previous);
    arrFree(&s.startCounts);
    int32_t session = 0;
    // -1 stands for no previous event and differs from any real year, so the ages are computed on
    // the first load and when the same event is loaded again.
    int32_t previousYear = -1;
    if (previous >= 1 && previous != e)
        evlSessionOf(previous, &session, &previousYear);
    appState.currentEvent = e;
    appComboSelectData(GetDlgItem(dialog, IDC_RES_EVENT), e);
    char caption[256] = "";
    // Event numbers count from 1 and this call takes a position from 0: event 5 is position 4.
    // qryStartCounts below is called the same way.
    evlEventText(e - 1, 1, caption, sizeof caption);
    SetWindowTextA(dialog, caption);
    int32_t lanes = 0;
    int32_t doubleLanes = 0;
    evlLaneCount(e, &lanes, &doubleLanes);
    s.eventLanes = lanes;
    s.eventDoubleLanes = doubleLanes;
    evlSplitCount(e, &s.eventSplits, &s.eventLegs);
    evlKeyOfNumber(e, s.key);
    int32_t year = 0;
    evlSessionOf(e, &session, &year);
    // The ages depend on the session's year, so moving between events with the same year can skip
    // the computation for all persons.
    if (year != previousYear)
        personComputeAges(year);
    memFree(s.block);
    // One record for each grid row of the event. The size follows eventLanes, so the block has to
    // be made anew with each event before a heat is loaded.
    s.block = memAlloc(static_cast<size_t>(s.eventLanes) * sizeof(HeatLaneRow));
    s.rows.clear();
    // Marks that no heat is held, so that the loadHeat below neither writes under a heat number of
    // the old event nor falls back to it.
    s.loadedHeat = 0;
    // A team championship counts earlier starts through its own query and leaves startCounts
    // empty; other meets get their counts here. Both have to stand before loadHeat fills the info
    // column.
    if (appState.competitionType == 1) {
        appWaitCursor(1);
        qryCountEarlierStarts(e);
        appWaitCursor(0);
    } else {
        s.startCounts = qryStartCounts(e - 1, 1);
    }
    // The split table is built before it is opened further down, so that the opened table has the
    // rows of this event.
    qryBuildSplitTable(e);
    s.resultSlot = dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, s.key);
    s.heatCount = resultsHeatCount(s.resultSlot, s.eventLanes);
    HWND heats = GetDlgItem(dialog, IDC_RES_HEAT);
    SendMessageA(heats, CB_RESETCONTENT, 0, 0);
    SendMessageA(heats, CB_SETEXTENDEDUI, TRUE, 0);
    HWND g = grid(dialog);
    if (s.heatCount > 0) {
        for (int32_t h = 1; h <= s.heatCount; ++h) {
            char item[32];
            std::snprintf(item, sizeof item, "Lauf: %d / %d", static_cast<int>(h),
                          static_cast<int>(s.heatCount));
            SendMessageA(heats, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        ShowWindow(g, SW_SHOW);
        evlRelease();
        // Starts at the heat kept in the event's status value, forced into the range that exists:
        // with 8 heats, 0 becomes 1 and 12 becomes 8. The heat count is at least 1 here, as the
        // clamp needs.
        s.currentHeat = std::clamp(evlStatusValue(e, 56), 1, s.heatCount);
        if (appState.naHandling != 0)
            qryCountNonStarts(e);
        // Opened before loadHeat, because readSplits gives up while the slot is -1.
        if (hasSplitTable(s))
            s.splitSlot = dbOpenTable(TBL_WZ, DB_OPEN_ONLY, 0, s.key);
        loadHeat(dialog);
    } else {
        // An event without heats shows an empty, hidden grid and a placeholder in the heat list.
        // buttonStates then switches off the commands that need a heat, while changing the event
        // stays possible.
        SendMessageA(g, WFM_CLEAR, 0, 0);
        defSetRowCount(g, 0);
        SendMessageA(heats, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Lauf: - / -"));
        SendMessageA(heats, CB_SETCURSEL, 0, 0);
        SetFocus(heats);
        ShowWindow(g, SW_HIDE);
        buttonStates(dialog);
    }
}

// Split rows, rows and tables saved and closed; the dialog ends.
void closeEntry(HWND dialog, INT_PTR result)
{
    ResultEntryState& s = entryOf(dialog);
    // Ends the open cell edit before storeRow reads the row's text. If that text is refused, the
    // dialog stays open and nothing has been closed.
    SendMessageA(grid(dialog), WFM_ENDEDIT, 0, 0);
    // The typed row first, so that its final split is written with the rest.
    if (s.resultSlot >= 0 && storeRow(dialog) == 0)
        return;
    leaveEvent(s, appState.currentEvent);
    arrFree(&s.startCounts);
    memFree(s.block);
    // The state's destructor frees the block as well when the window goes; null keeps it from
    // freeing the same block twice.
    s.block = nullptr;
    s.rows.clear();
    EndDialog(dialog, result);
}

void heatResults(HWND dialog)
{
    // The start list's stored options over its dialog's defaults, then the
    // heat-results variant of the current event without title pages, event
    // orders, times, records and entry lists.
    StartListOptions o = startListOptionsDefaults();
    // The defaults go into the stored form first and the saved options are loaded over them, so an
    // option that was not saved keeps its default instead of 0.
    int32_t options[kListOptionsCount] = {};
    startListOptionsToStored(o, options);
    meetListOptionsLoad(dialog, 15100, options, kListOptionsCount);
    o = startListOptionsFromStored(options);
    evlSelect(appState.currentEvent);
    o.selection = appState.currentEvent;
    o.standardTitlePage = o.clubsByRegion = o.eventOrderAtStart = o.eventOrderInSession = 0;
    o.requiredTimes = o.records = o.heatStartTimes = o.noEntryTimes = 0;
    o.skipEmptyEvents = o.entryListFirst = 0;
    o.underlineHeats = 1;
    o.heatResults = 1;
    startListOptionsToStored(o, options);
    ResultEntryState& s = entryOf(dialog);
    if (s.resultSlot < 0)
        return;
    // A refused time stops the print before the tables are closed, so the entry goes on as it was.
    if (storeRow(dialog) == 0)
        return;
    // The list is printed from the tables, so all changes are written and both tables closed
    // before it runs.
    leaveEvent(s, appState.currentEvent);
    listPrint(reinterpret_cast<WindowHandle>(dialog), 15100, 1, 0, options, "Laufergebnisse");
    if (entryGone(dialog))
        return;
    // The rows are still in memory with their record numbers, so opening the tables is enough to
    // go on. The split rows were released by leaveEvent and are read again when next needed.
    s.resultSlot = dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, s.key);
    if (hasSplitTable(s))
        s.splitSlot = dbOpenTable(TBL_WZ, DB_OPEN_ONLY, 0, s.key);
}

// F5 to F8: the sub-dialogs on the current lane.
void workOnLane(HWND dialog, int code)
{
    HWND g = grid(dialog);
    // Codes 118 (split times) and 119 (relay) follow their buttons, so a command that arrives some
    // other way cannot open a dialog for splits or legs the event lacks.
    if ((code == 118 && !IsWindowEnabled(GetDlgItem(dialog, IDC_RES_SPLITS))) ||
        (code == 119 && !IsWindowEnabled(GetDlgItem(dialog, IDC_RES_RELAY))))
        return;
    ResultEntryState& s = entryOf(dialog);
    readSplits(s);
    if (storeRow(dialog) == 0)
        return;
    const int32_t row = defCurrentRow(g);
    ResultLane* lane = currentLane(dialog);
    if (lane == nullptr)
        return;
    // The sub-dialogs read the lane and result id through their owner, so both must be set before
    // one is opened.
    s.currentLane = row + 1;
    s.currentResultId = lane->row.resultId;
    // Club and person go into the choice dialog through appState and come back the same way. The
    // relay dialog also takes its team's club from here.
    appState.selectClub = lane->row.clubId;
    appState.selectPerson = lane->row.personId;
    char gender = 0;
    int32_t distance = 0;
    evlTotalDistance(appState.currentEvent - 1, &gender, &distance);
    // In an event with more than one leg, the choice gets gender X instead of M when
    // evlAnyWithMode(21) holds.
    if (gender == 'M' && s.eventLegs > 1 && evlAnyWithMode(21))
        gender = 'X';
    appState.selectGender[0] = gender;
    appState.selectGender[1] = 0;
    bool changed = false;
    switch (code) {
    case 116:
        // The choice counts whatever the dialog answers: "&Leereingabe"
        // ends it with 0 and an empty club and person.
        appRunDialog(dialog, 13500, dlgSelectPersonProc, 0);
        // lane points into the state of the window. If the window went during the dialog, neither
        // lane nor s may be touched, so this test comes first in each case.
        if (entryGone(dialog))
            break;
        // Compares before it assigns, so that closing the dialog with the same person does not
        // make the row dirty.
        if (appState.selectClub != lane->row.clubId ||
            appState.selectPerson != lane->row.personId) {
            lane->row.clubId = appState.selectClub;
            lane->row.personId = appState.selectPerson;
            lane->dirty = 1;
            changed = true;
        }
        break;
    case 117: {
        // The dialog works on a copy, so closing it without "Fertig" leaves the row alone, and the
        // copy stays valid even if the entry window goes meanwhile.
        IncidentValues values = resultsIncidentOf(*lane);
        if (appRunDialog(dialog, IDD_INCIDENT, dlgResultIncidentProc,
                         reinterpret_cast<LPARAM>(&values)) == 1 &&
            !entryGone(dialog))
            changed = resultsApplyIncident(*lane, values) != 0;
        break;
    }
    case 118: {
        // The final time is the split after the last one: with 3 splits it is split 4. It is put
        // into the cache before the dialog so that its last row agrees with the grid, and read
        // back afterwards as the result time.
        splitCacheSetTime(&s.splits, lane->row.resultId, s.eventSplits + 1, 0, lane->row.time);
        appRunDialog(dialog, IDD_SPLIT_TIMES, dlgSplitTimesProc, 0);
        int32_t time = 0;
        if (!entryGone(dialog) &&
            splitCacheGetTime(&s.splits, lane->row.resultId, s.eventSplits + 1, &time, nullptr) &&
            time != lane->row.time) {
            lane->row.time = time;
            lane->dirty = 1;
            changed = true;
        }
        break;
    }
    case 119: {
        appRunDialog(dialog, IDD_RELAY_NAMES, dlgRelayNamesProc, 0);
        if (entryGone(dialog))
            break;
        int32_t session = 0;
        int32_t year = 0;
        evlSessionOf(appState.currentEvent, &session, &year);
        // The team's age depends on the swimmers just chosen, so it is computed again from the
        // split rows that the relay dialog has filled.
        changed = resultsApplyRelayAge(*lane, &s.splits, s.eventSplits, s.eventLegs, year) != 0;
        break;
    }
    default: break;
    }
    // The gender was set for this one choice; left in place, it would also apply to a later choice
    // of persons.
    appState.selectGender[0] = 0;
    if (entryGone(dialog))
        return;
    if (changed) {
        fillRows(dialog, false);
        showFinishOrder(dialog);
    }
    SetFocus(g);
    SendMessageA(g, WFM_SELECTROW, 0, row);
}

// The focus back to the grid on its current row.
void backToGrid(HWND dialog)
{
    HWND g = grid(dialog);
    const int32_t row = defCurrentRow(g);
    SetFocus(g);
    if (row >= 0)
        SendMessageA(g, WFM_SELECTROW, 0, row);
}

void keyCommand(HWND dialog, int code)
{
    ResultEntryState& s = entryOf(dialog);
    if (s.heatComboOpen)
        return;
    // Button ids are the command code plus a base, so clicks and keys meet in the same code here,
    // and the focus moves to the button that belongs to the command.
    if (code >= 113 && code <= 123)
        if (HWND button = GetDlgItem(dialog, code + kFunctionKeyButtonBase))
            SetFocus(button);
    switch (code) {
    case 114:
    case 115: {
        const int32_t e = appState.currentEvent + (code == 114 ? -1 : 1);
        // The range is tested first, so a step before event 1 or past the last event does nothing
        // and does not even take the typed row.
        if (e >= 1 && e <= appState.eventCount && storeRow(dialog) != 0)
            loadEvent(dialog, e);
        return;
    }
    case 116:
    case 117:
    case 118:
    case 119: workOnLane(dialog, code); return;
    case 121: {
        if (!IsWindowEnabled(GetDlgItem(dialog, IDC_RES_TIMING)) || storeRow(dialog) == 0)
            return;
        // The timing hand-over puts split times into the cache, so the heat's split rows must be
        // held before it starts.
        readSplits(s);
        const int taken =
            resultsTakeTiming(reinterpret_cast<WindowHandle>(dialog), s.rows, &s.splits,
                              appState.currentEvent, s.currentHeat, s.eventSplits);
        if (entryGone(dialog))
            return;
        if (taken != 0) {
            fillRows(dialog, false);
            showFinishOrder(dialog);
        }
        backToGrid(dialog);
        return;
    }
    case 122:
    case 123:
        if (storeRow(dialog) == 0)
            return;
        if (code == 122 && s.currentHeat < 2)
            return;
        if (code == 122)
            --s.currentHeat;
        else if (s.currentHeat < s.heatCount)
            ++s.currentHeat;
        // Code 123 on the last heat leaves currentHeat as it is, but the heat is still written and
        // loaded again from the table.
        loadHeat(dialog);
        return;
    case kKeyN:
    case kKeyA: {
        if (storeRow(dialog) == 0)
            return;
        ResultLane* lane = currentLane(dialog);
        // The toggle changes the held row, not the grid. Filling the page shows the new status
        // letter, and the row is selected again so that the operator stays on the lane.
        if (lane != nullptr && resultsToggleStatus(*lane, code)) {
            const int32_t row = defCurrentRow(grid(dialog));
            fillRows(dialog, false);
            SendMessageA(grid(dialog), WFM_SELECTROW, 0, row);
        }
        return;
    }
    default: return;
    }
}

// The key table of result entry.
int keyPreview(HWND dialog, KeyPreview* k)
{
    // Returns 1 when the key is used up here, with k telling what happens to it, and 0 when it
    // goes on to the focused control. With the heat list open, all keys go on, so that the list
    // can be worked by keyboard.
    if (k == nullptr || entryGone(dialog) || entryOf(dialog).heatComboOpen)
        return 0;
    const bool down = k->message == WM_KEYDOWN;
    const bool up = k->message == WM_KEYUP;
    // Bits 16 to 23 of lParam hold the scan code of a key message.
    const int scan = (k->lParam >> 16) & 0xFF;
    const uint32_t vk = k->wParam;
    // Turns the key into a message for the dialog by rewriting k. lParam is 0, which also tells
    // the dialog procedure that no button sent it.
    auto post = [&](UINT message, WPARAM wParam) {
        k->window = dialog;
        k->message = message;
        k->wParam = static_cast<uint32_t>(wParam);
        k->lParam = 0;
        k->flags = KPF_POST | KPF_SWALLOW;
        return 1;
    };
    auto swallow = [&]() {
        k->flags = KPF_SWALLOW;
        return 1;
    };
    auto enabled = [&](int id) {
        HWND b = GetDlgItem(dialog, id);
        return b != nullptr && IsWindowEnabled(b);
    };
    // The character of a command key must not reach the cell, or a time would end up with a letter
    // or sign in it. The test for 0 is needed because strchr also finds the terminating zero.
    if (k->message == WM_CHAR) {
        const char c = static_cast<char>(vk);
        if (c == '+' || c == '-' ||
            (scan < kLowScanCodes && std::strchr("dDeEnNaA", c) != nullptr && c != 0))
            return swallow();
        return 0;
    }
    if (!down && !up)
        return 0;
    if (vk == VK_F1)
        return down ? post(WM_COMMAND, kHelpCommand) : swallow();
    // Runs on key-down and swallows the key-up as well, so that the focused control does not see
    // half a keystroke. The button id follows from the key code, and a disabled button beeps.
    if (vk >= VK_F3 && vk <= VK_F8) {
        if (!down)
            return swallow();
        const int id = kFunctionKeyButtonBase + static_cast<int>(vk);
        if (!enabled(id)) {
            ctlBeep(MB_OK);
            return swallow();
        }
        SetFocus(GetDlgItem(dialog, id));
        return post(APPM_KEYCOMMAND, vk);
    }
    // F11, the minus of the main block and that of the number pad all mean the previous heat; F12
    // and the plus keys mean the next one.
    const bool minus = vk == VK_F11 || vk == VK_OEM_MINUS || vk == VK_SUBTRACT;
    const bool plus = vk == VK_F12 || vk == VK_OEM_PLUS || vk == VK_ADD;
    if (minus || plus) {
        if (!down)
            return swallow();
        if (!enabled(minus ? IDC_RES_PREV_HEAT : IDC_RES_NEXT_HEAT)) {
            ctlBeep(MB_OK);
            return swallow();
        }
        return post(APPM_KEYCOMMAND, minus ? 122 : 123);
    }
    if (scan >= kLowScanCodes || (vk != 'D' && vk != 'E' && vk != 'N' && vk != 'A'))
        return 0;
    // The commands are the letters alone: with Ctrl held (Ctrl+A, Ctrl+D)
    // the key goes on to the cell, and a key-up counts only after its own
    // plain key-down.
    uint32_t& letterDown = entryOf(dialog).letterDown;
    if (down) {
        // A negative key state means that the key is held. Ctrl+A therefore stores 0 and goes on
        // to the cell, and the later key-up of A finds no matching letter and goes on too.
        letterDown = GetKeyState(VK_CONTROL) < 0 ? 0 : vk;
        if (letterDown == 0)
            return 0;
    } else {
        if (letterDown != vk)
            return 0;
        letterDown = 0;
    }
    // The command runs on the key-up. A held key repeats its key-down, and running it there would
    // switch the status back and forth.
    if (vk == 'N' || vk == 'A')
        return down ? swallow() : post(APPM_KEYCOMMAND, vk == 'N' ? kKeyN : kKeyA);
    const int id = vk == 'D' ? IDC_RES_PRINT : IDC_RES_TIMING;
    if (!enabled(id)) {
        if (down)
            ctlBeep(MB_OK);
        return swallow();
    }
    // The focus moves to the button on key-down and the command follows on key-up, so a held key
    // starts printing or timing once.
    if (down) {
        SetFocus(GetDlgItem(dialog, id));
        return swallow();
    }
    return vk == 'D' ? post(WM_COMMAND, IDC_RES_PRINT) : post(APPM_KEYCOMMAND, 121);
}

bool initEntry(HWND dialog, LPARAM param)
{
    // Asks for an event unless the caller has fixed one: by skipEventSelection, or by a parameter
    // other than 0, as cmdRunResultEntry passes when it comes back after printing.
    if (appState.skipEventSelection == 0 && param == 0) {
        if (appRunSelectDialog(dialog, 13510, 0) == 0 || entryGone(dialog))
            return false;
    }
    appState.skipEventSelection = 0;
    ResultEntryState& s = entryOf(dialog);
    arrFree(&s.splits);
    arrFree(&s.startCounts);
    s.splitsHeld = false;
    s.heatComboOpen = false;
    s.loadedHeat = 0;
    s.heatCount = 0;
    s.resultSlot = s.splitSlot = -1;
    s.rows.clear();
    const int32_t count = meetCountEvents();
    // An event number outside the meet's list, such as 0 after nothing was chosen, ends the dialog
    // before anything is loaded.
    if (count <= 0 || appState.currentEvent < 1 || appState.currentEvent > count)
        return false;
    MemHandle events = lstChoiceListByKind(CLK_EVENT_LABELS, 0, 0, 0);
    appComboFill(dialog, GetDlgItem(dialog, IDC_RES_EVENT), events, 0, COMBO_DATA_POSITION);
    lstFreeChoiceListByKind(CLK_EVENT_LABELS, events);
    personSort(1);
    alignButtons(dialog);
    const int32_t e = appState.currentEvent;
    // With 0 as the current event, loadEvent sees no previous one, so it computes the ages for the
    // session's year and does not take an earlier state for granted.
    appState.currentEvent = 0;
    loadEvent(dialog, e);
    return true;
}

} // namespace

INT_PTR CALLBACK dlgResultEntryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_RESULT_ENTRY,
                                .ownCancel = true,
                                .keyPreview = false,
                                .freeState = dlgStateDelete<ResultEntryState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        if (dlgStateNew<ResultEntryState>(dialog) == nullptr || !initEntry(dialog, lParam))
            EndDialog(dialog, 0);
        return 0;
    case APPM_KEYPREVIEW: return keyPreview(dialog, reinterpret_cast<KeyPreview*>(lParam));
    case APPM_KEYCOMMAND:
        if (!entryGone(dialog))
            keyCommand(dialog, static_cast<int>(wParam));
        return TRUE;
    case WM_COMMAND: {
        // A message can arrive when the state is not there yet or already gone; entryOf below
        // would then dereference null.
        if (entryGone(dialog))
            break;
        ResultEntryState& s = entryOf(dialog);
        HWND g = grid(dialog);
        switch (defGridNotification(wParam, lParam, g, IDC_RES_GRID)) {
        case WFN_SCROLLED: fillRows(dialog, false); return TRUE;
        case WFN_CURROWCHANGED: showHint(dialog); return TRUE;
        case WFN_ROWLEAVE: {
            // The row is noted before storeRow runs. When its time is refused, the posted message
            // brings the selection back to it after the grid has finished its own change.
            const int32_t row = defCurrentRow(g);
            if (storeRow(dialog) == 0)
                PostMessageA(g, WFM_SELECTROW, 0, row);
            return TRUE;
        }
        // Going on past the last lane ends the heat: the grid returns to its first row and the
        // focus moves to the next-heat button.
        case WFN_APPENDROW:
            SendMessageA(g, WFM_SELECTROW, 0, 0);
            PostMessageA(dialog, WM_NEXTDLGCTL,
                         reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_RES_NEXT_HEAT)), TRUE);
            return TRUE;
        default: break;
        }
        const int id = LOWORD(wParam);
        // A notification code of 0 together with a control handle is a button click. Subtracting
        // the base gives the same code that the function key sends.
        if (id >= 3121 && id <= 3134 && HIWORD(wParam) == 0 && lParam != 0) {
            keyCommand(dialog, id - kFunctionKeyButtonBase);
            return TRUE;
        }
        switch (id) {
        case IDC_RES_EVENT:
            if (HIWORD(wParam) == CBN_SELENDOK) {
                const int32_t e = appComboGetData(reinterpret_cast<HWND>(lParam));
                if (e >= 1 && e != appState.currentEvent && storeRow(dialog) != 0)
                    loadEvent(dialog, e);
            }
            return TRUE;
        case IDC_RES_HEAT:
            if (HIWORD(wParam) == CBN_DROPDOWN) {
                s.heatComboOpen = true;
            } else if (HIWORD(wParam) == CBN_CLOSEUP) {
                // The list counts from 0, so entry 2 is heat 3. Without a selection the list
                // answers -1, which gives heat 0 and is turned down below.
                const int32_t h = static_cast<int32_t>(SendMessageA(reinterpret_cast<HWND>(lParam),
                                                                    CB_GETCURSEL, 0, 0)) +
                                  1;
                s.heatComboOpen = false;
                if (h >= 1 && h != s.currentHeat && h <= s.heatCount && storeRow(dialog) != 0) {
                    s.currentHeat = h;
                    loadHeat(dialog);
                }
            }
            return TRUE;
        case IDC_RES_HEAT_RESULTS: heatResults(dialog); return TRUE;
        case IDOK:
        case IDCANCEL:
            // Enter or Escape in the open list closes the list and not the whole dialog.
            if (s.heatComboOpen) {
                SendMessageA(GetDlgItem(dialog, IDC_RES_HEAT), CB_SHOWDROPDOWN, FALSE, 0);
                return TRUE;
            }
            closeEntry(dialog, id == IDOK ? 1 : 0);
            return TRUE;
        // The end value carries the event number plus 100, so event 1 gives 101. That keeps it
        // apart from the plain ends 0 and 1, which cmdRunResultEntry relies on.
        case IDC_RES_PRINT: closeEntry(dialog, appState.currentEvent + 100); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

// --- the incident dialog and the reasons ------------------------------------------------------

namespace {

// The result entry that a sub-dialog was opened over (its owner).
ResultEntryState& ownerEntry(HWND subDialog)
{
    // Relies on the sub-dialog having been opened with the result-entry window as its owner, and
    // on that window's state still being there.
    return entryOf(GetParent(subDialog));
}

// What 14040 holds while it runs: the caller's values it changes on
// "Fertig".
struct IncidentState {
    IncidentValues* values = nullptr;
};

// What 14050 holds while it runs: the edit that the chosen reason replaces.
struct ReasonState {
    HWND target = nullptr;
};

// Puts event, heat and lane into the heading of a sub-dialog and takes name and club from the
// owner's grid instead of asking the person cache again.
void subHeading(HWND dialog)
{
    const ResultEntryState& s = ownerEntry(dialog);
    char text[128];
    std::snprintf(text, sizeof text, "Wk: %s,  Lauf: %ld,  Bahn: %ld", s.key,
                  static_cast<long>(s.currentHeat), static_cast<long>(s.currentLane));
    SetDlgItemTextA(dialog, IDC_RES_HEADING, text);
    HWND owner = GetParent(dialog);
    HWND g = owner != nullptr ? GetDlgItem(owner, IDC_RES_GRID) : nullptr;
    if (g == nullptr)
        return;
    // Lets the two reads below refer to the grid's current row, in case a fill has left another
    // work row set.
    defWorkRow(g, -1);
    const std::string name = defCellText(g, 1012);
    const std::string club = defCellText(g, 1013);
    if (!name.empty())
        SetDlgItemTextA(dialog, IDC_RES_SUB_NAME, name.c_str());
    if (!club.empty())
        SetDlgItemTextA(dialog, IDC_RES_SUB_CLUB, club.c_str());
}

// The text of a control without blanks and line breaks at either end. At most size characters are
// read before trimming: with size 5, " 9:05 " is read as " 9:05" and gives "9:05". A text of
// blanks gives an empty string.
std::string itemString(HWND dialog, int id, int size)
{
    std::vector<char> text(static_cast<size_t>(size) + 1, 0);
    GetDlgItemTextA(dialog, id, text.data(), size + 1);
    std::string s = text.data();
    const size_t from = s.find_first_not_of(" \r\n\t");
    const size_t to = s.find_last_not_of(" \r\n\t");
    return from == std::string::npos ? "" : s.substr(from, to - from + 1);
}

void initIncident(HWND dialog, IncidentValues* values)
{
    dlgState<IncidentState>(dialog)->values = values;
    const ResultEntryState& s = ownerEntry(dialog);
    subHeading(dialog);
    if (appState.fontFixed != nullptr)
        SendDlgItemMessageA(dialog, IDC_RES_ANNOUNCE, WM_SETFONT,
                            reinterpret_cast<WPARAM>(appState.fontFixed), TRUE);
    SendDlgItemMessageA(dialog, IDC_RES_REMARK, EM_LIMITTEXT, 255, 0);
    if (values->remarkId > 0) {
        char text[256] = "";
        char time[8] = "";
        if (qryDqRemark(values->remarkId, text, sizeof text, time, sizeof time) > 0) {
            SetDlgItemTextA(dialog, IDC_RES_REMARK, text);
            SetDlgItemTextA(dialog, IDC_RES_ANNOUNCE, time);
        }
    }
    int32_t legs = 0;
    int32_t length = 0;
    evlDistance(appState.currentEvent, &legs, &length);
    HWND list = GetDlgItem(dialog, IDC_RES_DQ_LEG);
    // "ohne" is entry 0 and leg n is entry n, so the list's index is the stored dqSwimmer value
    // without conversion. The order of filling must stay this way.
    if (legs > 1) {
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("ohne"));
        for (int32_t i = 1; i <= legs; ++i) {
            char item[8];
            std::snprintf(item, sizeof item, "%d", static_cast<int>(i));
            SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        // A stored leg that this relay does not have is shown as "ohne".
        const int32_t selected =
            values->dqSwimmer >= 0 && values->dqSwimmer <= legs ? values->dqSwimmer : 0;
        SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    } else {
        // Disabling the list does more than hide it: closeIncident takes a leg only from an
        // enabled list, so without several legs the value becomes 0.
        for (int id : {IDC_RES_DQ_LEG, IDC_RES_DQ_LEG_LABEL}) {
            EnableWindow(GetDlgItem(dialog, id), FALSE);
            ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
        }
    }
    CheckDlgButton(dialog, IDC_RES_ENM, values->enmOk != 0 ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageA(dialog, IDC_RES_GROUP, EM_LIMITTEXT, 15, 0);
    // Without scoring groups the field is switched off, and closeIncident then writes no group.
    // The group is not part of the held row, so it is read from the record directly.
    if (qryScoringGroupCount() <= 0) {
        for (int id : {IDC_RES_GROUP, IDC_RES_GROUP_LABEL}) {
            EnableWindow(GetDlgItem(dialog, id), FALSE);
            ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
        }
    } else if (s.resultSlot >= 0 && s.currentLane >= 1 &&
               s.currentLane <= static_cast<int32_t>(s.rows.size())) {
        const ResultLane& lane = s.rows[static_cast<size_t>(s.currentLane - 1)];
        char group[20] = "";
        dbReadText(s.resultSlot, lane.row.recordNo, RES_SCORING_GROUP, group, sizeof group);
        SetDlgItemTextA(dialog, IDC_RES_GROUP, group);
    }
    // A status outside 0 to 6 has no button and is shown as 0. The buttons must have consecutive
    // ids in the order of the status values.
    const int status = values->status >= 0 && values->status <= 6 ? values->status : 0;
    CheckDlgButton(dialog, IDC_RES_STATUS_FIRST + status, BST_CHECKED);
    SetFocus(GetDlgItem(dialog, IDOK));
    PostMessageA(dialog, WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_RES_STATUS_FIRST + status)), TRUE);
}

// Collects the fields, checks them and then stores them. A refusal returns before anything is
// written and leaves the dialog open, with the focus on the field to correct.
void closeIncident(HWND dialog)
{
    IncidentValues& v = *dlgState<IncidentState>(dialog)->values;
    int status = v.status;
    for (int n = 0; n <= 6; ++n)
        if (IsDlgButtonChecked(dialog, IDC_RES_STATUS_FIRST + n) == BST_CHECKED) {
            status = n;
            break;
        }
    const std::string time = itemString(dialog, IDC_RES_ANNOUNCE, 5);
    const std::string remark = itemString(dialog, IDC_RES_REMARK, 254);
    const int refused = resultsCheckIncident(status, time.c_str(), remark.c_str());
    if (refused != 0) {
        msgBox(MSGF_ERROR, refused, reinterpret_cast<WindowHandle>(dialog));
        SetFocus(GetDlgItem(dialog,
                            refused == IDS_RES_DQ_TIME_WRONG ? IDC_RES_ANNOUNCE : IDC_RES_REMARK));
        return;
    }
    // An emptied remark clears the stored text and takes its id from the result, so that the
    // result no longer refers to it.
    if (remark.empty()) {
        if (v.remarkId > 0)
            (void)qryStoreDqRemark(v.remarkId, "", ""); // a failure is told by the engine's box
        v.remarkId = 0;
    } else {
        // An existing remark keeps its id and has its text replaced; a new one takes the id it was
        // given. When storing fails, the id stays as it was.
        const int32_t id = qryStoreDqRemark(v.remarkId, remark.c_str(), time.c_str());
        if (id > 0)
            v.remarkId = v.remarkId > 0 ? v.remarkId : id;
    }
    HWND legs = GetDlgItem(dialog, IDC_RES_DQ_LEG);
    // A leg belongs to a disqualification alone. Another status or a switched-off list gives 0,
    // and so does a list without a selection, which answers -1.
    v.dqSwimmer = status == 2 && IsWindowEnabled(legs)
                      ? static_cast<int32_t>(SendMessageA(legs, CB_GETCURSEL, 0, 0))
                      : 0;
    if (v.dqSwimmer < 0)
        v.dqSwimmer = 0;
    ResultEntryState& s = ownerEntry(dialog);
    // The group goes straight into the table record, while the other values return to workOnLane
    // and reach the table with the row's next write.
    if (s.resultSlot >= 0 && IsWindowEnabled(GetDlgItem(dialog, IDC_RES_GROUP)) &&
        s.currentLane >= 1 && s.currentLane <= static_cast<int32_t>(s.rows.size())) {
        const std::string group = itemString(dialog, IDC_RES_GROUP, 15);
        const int32_t record = s.rows[static_cast<size_t>(s.currentLane - 1)].row.recordNo;
        if (dbWriteText(s.resultSlot, record, RES_SCORING_GROUP, group.c_str()) != record)
            dbReportNotWritten(TBL_WR, s.key);
    }
    v.enmOk = IsDlgButtonChecked(dialog, IDC_RES_ENM) == BST_CHECKED ? 1 : 0;
    v.status = status;
    EndDialog(dialog, 1);
}

// Called for each line of the reason list, with the list box as context. The number kept with a
// line decides whether it can be taken: reasonSelected treats 0 as a line that is no reason.
void addReason(void* context, const char* text, int32_t itemData)
{
    HWND list = static_cast<HWND>(context);
    const LRESULT i = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (i >= 0)
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), itemData);
}

// The button's state is the record of whether the selected line may be taken; takeReason asks the
// button and not the list. It must therefore run after each change of selection.
void reasonSelected(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_RES_LIST);
    const LRESULT i = SendMessageA(list, LB_GETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(dialog, IDC_RES_DQ_REASONS),
                 i >= 0 && SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) != 0);
}

void takeReason(HWND dialog)
{
    if (!IsWindowEnabled(GetDlgItem(dialog, IDC_RES_DQ_REASONS)))
        return;
    HWND list = GetDlgItem(dialog, IDC_RES_LIST);
    const LRESULT i = SendMessageA(list, LB_GETCURSEL, 0, 0);
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (i < 0 || length < 0)
        return;
    // LB_GETTEXT writes a terminating zero as well, so the buffer has one character more than the
    // text. The resize drops it again before the full stop is added.
    std::string text(static_cast<size_t>(length) + 1, 0);
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    text += ".";
    SetWindowTextA(dlgState<ReasonState>(dialog)->target, text.c_str());
    EndDialog(dialog, 1);
}

} // namespace

INT_PTR CALLBACK dlgResultIncidentProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{
        .helpTopic = IDD_INCIDENT, .keyPreview = false, .freeState = dlgStateDelete<IncidentState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        if (dlgStateNew<IncidentState>(dialog) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_INCIDENT;
        }
        initIncident(dialog, reinterpret_cast<IncidentValues*>(lParam));
        return IDD_INCIDENT;
    case WM_COMMAND:
        if (dlgState<IncidentState>(dialog) == nullptr)
            break;
        switch (LOWORD(wParam)) {
        case IDC_RES_DQ_REASONS:
            if (appRunDialog(dialog, IDD_DQ_REASONS, dlgDqReasonProc,
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_RES_REMARK))) != 0) {
                // Taking a reason sets the status to disqualified. The seven buttons for status 0
                // to 6 end at 3207, so 3203 is status 2.
                CheckRadioButton(dialog, IDC_RES_STATUS_FIRST, 3207, 3203);
                SetFocus(GetDlgItem(dialog, IDC_RES_REMARK));
            }
            return TRUE;
        case IDOK: closeIncident(dialog); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgDqReasonProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{
        .helpTopic = IDD_DQ_REASONS, .keyPreview = false, .freeState = dlgStateDelete<ReasonState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        if (dlgStateNew<ReasonState>(dialog) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_DQ_REASONS;
        }
        dlgState<ReasonState>(dialog)->target = reinterpret_cast<HWND>(lParam);
        char stroke = 0;
        char gender = 0;
        evlStrokeGender(appState.currentEvent, &stroke, &gender);
        int32_t legs = 0;
        int32_t length = 0;
        evlDistance(appState.currentEvent, &legs, &length);
        HWND list = GetDlgItem(dialog, IDC_RES_LIST);
        // With no reasons to offer for this event, the dialog closes again with 0, and the
        // incident dialog keeps its remark and status.
        if (dqFillReasonList(addReason, list, stroke, evlMode(appState.currentEvent) == 2,
                             legs > 1) <= 0) {
            EndDialog(dialog, 0);
            return IDD_DQ_REASONS;
        }
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        // Setting the selection by message sends no LBN_SELCHANGE, so the button's state has to be
        // brought up to date here.
        reasonSelected(dialog);
        return IDD_DQ_REASONS;
    }
    case WM_COMMAND:
        if (dlgState<ReasonState>(dialog) == nullptr)
            break;
        switch (LOWORD(wParam)) {
        case IDC_RES_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                reasonSelected(dialog);
            else if (HIWORD(wParam) == LBN_DBLCLK)
                takeReason(dialog);
            return TRUE;
        case IDOK:
        case IDC_RES_DQ_REASONS: takeReason(dialog); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

// --- split times and relay swimmers -------------------------------------------------------------

namespace {

// Shows the split rows of the current result straight from the owner's cache, so a refill after a
// change shows the differences worked out anew.
void splitsFillGrid(HWND dialog)
{
    ResultEntryState& s = ownerEntry(dialog);
    HWND g = GetDlgItem(dialog, IDC_RES_GRID);
    // The last row is the final time: 3 splits give 4 rows.
    const int32_t rows = s.eventSplits + 1;
    const int32_t top = static_cast<int32_t>(SendMessageA(g, WFM_GETTOPROW, 0, 0));
    const int32_t page = static_cast<int32_t>(SendMessageA(g, WFM_GETPAGEROWS, 0, 0));
    SendMessageA(g, WM_SETREDRAW, FALSE, 0);
    for (int32_t r = top; r < top + page; ++r) {
        if (r >= rows) {
            clearRowBelow(g, r, top);
            continue;
        }
        defWorkRow(g, r);
        char text[kWFormTextSize];
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(r + 1));
        defSetCellText(g, 1001, text);
        int32_t time = 0;
        int32_t diff = 0;
        // If the cache has no such row, time and diff keep their 0 and both cells stay empty.
        splitCacheGetTime(&s.splits, s.currentResultId, r + 1, &time, &diff);
        text[0] = 0;
        if (time != 0)
            swimTimeToText(appState.openWater != 0 ? 1 : 0, text, time, 1);
        defSetCellText(g, 1002, text);
        text[0] = 0;
        if (diff != 0)
            swimTimeToText(11, text, diff, 1);
        defSetCellText(g, 1003, text);
        SendMessageA(g, WFM_SETROWSTATE, 0, 1);
    }
    defWorkRow(g, -1);
    SendMessageA(g, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(g, nullptr, TRUE);
}

// Takes the typed split of the current row into the cache. A text that reads as a negative value
// is no time; it is reported and the cache keeps its old value.
void splitsStoreCell(HWND dialog)
{
    HWND g = GetDlgItem(dialog, IDC_RES_GRID);
    if (defCurrentRowState(g) != 2)
        return;
    const int32_t row = defCurrentRow(g);
    const SwimTime time =
        swimTimeFromText(appState.openWater != 0 ? 1 : 0, defCellText(g, 1002).c_str());
    if (time < 0) {
        msgBox(MSGF_ERROR, IDS_RES_TIME_WRONG, reinterpret_cast<WindowHandle>(dialog));
        return;
    }
    ResultEntryState& s = ownerEntry(dialog);
    splitCacheSetTime(&s.splits, s.currentResultId, row + 1, 0, time);
    SendMessageA(g, WFM_SETROWSTATE, 0, 1);
    // A new time changes the difference of its own row and of the next one, so the page is filled
    // again and not just this cell.
    splitsFillGrid(dialog);
}

// The swimmer of one relay leg. A person below 1 means that nobody is chosen yet; the list then
// shows "N.N.".
struct Leg {
    int32_t person;
    int32_t club;
};

// What 14030 holds while it runs: the swimmers of the legs as chosen so
// far, and the team's club that each choice starts from.
struct RelayState {
    std::vector<Leg> legs;
    int32_t teamClub = 0;
};

RelayState& relayOf(HWND dialog)
{
    return *dlgState<RelayState>(dialog);
}

// Builds the list again from the chosen legs, one line for each leg in order, so that the line
// number is the index into legs. Emptying the list loses the selection, so the caller names the
// line to select.
void relayFillList(HWND dialog, int selected)
{
    HWND list = GetDlgItem(dialog, IDC_RES_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const Leg& leg : relayOf(dialog).legs) {
        char text[160] = "N.N.";
        // personText may have changed the buffer although it found nobody, so the placeholder is
        // written again.
        if (leg.person >= 1 && personText(leg.person, 2, text, sizeof text) == 0)
            std::snprintf(text, sizeof text, "N.N.");
        int notFound = 0;
        const int32_t nonStarts =
            leg.person >= 1 ? personAttribute(leg.person, PA_MARK, &notFound) : 0;
        std::string line = text;
        // Marks a swimmer with non-starts in front of the name: 2 of them give "-=>> 2-mal N.A.:"
        // and then the name.
        if (appState.naHandling != 0 && nonStarts > 0 && notFound == 0) {
            char marked[200];
            std::snprintf(marked, sizeof marked, "-=>> %d-mal N.A.:  %s",
                          static_cast<int>(nonStarts), text);
            line = marked;
        }
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void relayChooseSwimmer(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_RES_LIST);
    const LRESULT i = SendMessageA(list, LB_GETCURSEL, 0, 0);
    std::vector<Leg>& legs = relayOf(dialog).legs;
    if (i < 0 || i >= static_cast<LRESULT>(legs.size()))
        return;
    Leg& leg = legs[static_cast<size_t>(i)];
    // A leg that already has a swimmer starts the choice there. An empty leg starts with no person
    // and with the team's club, which is still in selectClub.
    appState.selectPerson = leg.club > 0 ? leg.person : 0;
    if (leg.club > 0)
        appState.selectClub = leg.club;
    // Tells the choice dialog that it picks a relay member. It is reset right after the dialog, so
    // that a later choice of persons is not affected.
    appState.relayMemberChoice = 1;
    appRunDialog(dialog, 13500, dlgSelectPersonProc, 0);
    appState.relayMemberChoice = 0;
    if (dlgState<RelayState>(dialog) == nullptr)
        return; // the window went while the choice ran
    leg.person = appState.selectPerson;
    leg.club = appState.selectClub;
    // The swimmer may have come from another club; the next empty leg should start from the team's
    // club again.
    appState.selectClub = relayOf(dialog).teamClub;
    const bool last = i + 1 >= static_cast<LRESULT>(legs.size());
    // Moves on to the next leg, so that a team can be entered in one go. After the last leg the
    // selection stays and the focus goes to the "Fertig" button.
    relayFillList(dialog, last ? static_cast<int>(i) : static_cast<int>(i) + 1);
    if (last)
        SetFocus(GetDlgItem(dialog, IDOK));
}

// Puts the legs into the split cache, each in the split row where its leg begins. With 7 splits
// and 4 legs the step is 8 / 4 = 2, so the legs go to rows 1, 3, 5 and 7. The table gets them with
// the next split write.
void relayWriteBack(HWND dialog)
{
    ResultEntryState& s = ownerEntry(dialog);
    const std::vector<Leg>& legs = relayOf(dialog).legs;
    for (size_t i = 0; i < legs.size(); ++i)
        splitCacheSetLeg(&s.splits, s.currentResultId,
                         resultsLegSplit(static_cast<int32_t>(i) + 1, s.eventSplits, s.eventLegs),
                         legs[i].person, legs[i].club);
}

} // namespace

INT_PTR CALLBACK dlgSplitTimesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{
        .helpTopic = IDD_SPLIT_TIMES, .ownCancel = true, .keyPreview = false};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        subHeading(dialog);
        HWND g = GetDlgItem(dialog, IDC_RES_GRID);
        SendMessageA(g, WFM_CLEAR, 0, 0);
        defSetRowCount(g, ownerEntry(dialog).eventSplits + 1);
        SendMessageA(g, WFM_SELECTROW, 0, 0);
        splitsFillGrid(dialog);
        return IDD_SPLIT_TIMES;
    }
    case WM_COMMAND: {
        HWND g = GetDlgItem(dialog, IDC_RES_GRID);
        switch (defGridNotification(wParam, lParam, g, IDC_RES_GRID)) {
        case WFN_ROWLEAVE: splitsStoreCell(dialog); return TRUE;
        case WFN_SCROLLED: splitsFillGrid(dialog); return TRUE;
        case WFN_APPENDROW: SetFocus(GetDlgItem(dialog, IDOK)); return TRUE;
        default: break;
        }
        switch (LOWORD(wParam)) {
        case IDOK:
        // Escape keeps the typed split as "Fertig" does; the two differ in the end value alone.
        // The edit is ended first, so that the cell's text is complete when it is read.
        case IDCANCEL:
            SendMessageA(g, WFM_ENDEDIT, 0, 0);
            splitsStoreCell(dialog);
            EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
            return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgRelayNamesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_RELAY_NAMES,
                                .ownCancel = true,
                                .keyPreview = false,
                                .freeState = dlgStateDelete<RelayState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        subHeading(dialog);
        if (dlgStateNew<RelayState>(dialog) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_RELAY_NAMES;
        }
        ResultEntryState& s = ownerEntry(dialog);
        RelayState& relay = relayOf(dialog);
        // workOnLane has put the club of the lane into selectClub before opening this dialog. It
        // is noted here because each choice overwrites selectClub.
        relay.teamClub = appState.selectClub;
        relay.legs.assign(static_cast<size_t>(std::max<int32_t>(s.eventLegs, 0)), Leg{0, 0});
        // Stops at the first leg without a split row; that leg and the later ones stay empty and
        // appear as "N.N.".
        for (size_t i = 0; i < relay.legs.size(); ++i)
            if (!splitCacheGetLeg(
                    &s.splits, s.currentResultId,
                    resultsLegSplit(static_cast<int32_t>(i) + 1, s.eventSplits, s.eventLegs),
                    &relay.legs[i].person, &relay.legs[i].club))
                break;
        relayFillList(dialog, 0);
        SetFocus(GetDlgItem(dialog, IDC_RES_NAME));
        return IDD_RELAY_NAMES;
    }
    case APPM_KEYPREVIEW: {
        static const int32_t keys[] = {VK_F5, VK_F8};
        return appFunctionKeyFilter(dialog, reinterpret_cast<KeyPreview*>(lParam),
                                    static_cast<int>(std::size(keys)), keys);
    }
    case WM_COMMAND:
        if (dlgState<RelayState>(dialog) == nullptr)
            break;
        switch (LOWORD(wParam)) {
        case IDC_RES_NAME: relayChooseSwimmer(dialog); return TRUE;
        case IDC_RES_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK)
                relayChooseSwimmer(dialog);
            return TRUE;
        case IDOK:
        // Both ways out write the legs back, so Escape does not undo the choices made.
        case IDCANCEL:
            relayWriteBack(dialog);
            EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
            return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

// --- the command ------------------------------------------------------------------------------

int appProtocolAfterResults(HWND owner, int32_t n)
{
    // The print command runs only after the protocol stands and if 15200 is registered as a dialog
    // or a direct command. The answer is 1 in either case.
    if (resultsBuildProtocols(n) == 1 &&
        (cmdFindDialog(15200) != nullptr || cmdFindDirect(15200) != nullptr))
        cmdDispatch(owner, 15200, n);
    return 1;
}

// Result entry, and after "&Drucken" the protocol step and result entry
// again on the same event, until it ends otherwise.
int cmdRunResultEntry(WindowHandle window, int, intptr_t param)
{
    HWND owner = appState.mainWindow != nullptr ? reinterpret_cast<HWND>(appState.mainWindow)
                                                : reinterpret_cast<HWND>(window);
    for (;;) {
        appState.selectClub = 0;
        appState.selectPerson = 0;
        appState.selectGender[0] = appState.selectGender[1] = 0;
        appState.dialogId = IDD_RESULT_ENTRY;
        const INT_PTR result = appRunDialog(owner, IDD_RESULT_ENTRY, dlgResultEntryProc, param);
        // Values below 100 are the plain ends of the dialog. A value from 100 on means that
        // printing was asked for and that result entry is to come back afterwards.
        if (result < 100)
            return 1;
        appProtocolAfterResults(owner, appState.currentEvent);
        // A parameter other than 0 makes initEntry skip the event choice, so the dialog opens
        // again on the event still held in appState.currentEvent.
        param = result;
    }
}
