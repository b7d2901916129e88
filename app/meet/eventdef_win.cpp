// The event definition dialog (12030, open water 12038): a tab sheet over
// six or seven grids that show the same wkdef records, each editing another
// group of fields. Rows go into wkdef as they are left; the keys are
// checked first (app/meet/eventdef.h); closing tidies and sorts wkdef and
// rebuilds the event list.
#include "app/meet/meetdef_win.h"

#include "app/meet/eventdef.h"
#include "app/shell/defgrid_win.h"
#include "app/shell/shell_win.h"
#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "data/events/eventlist.h"
#include "data/events/selectlists.h"
#include "data/meet/meetdefaults.h"
#include "data/meet/meetopen.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetlists.h"
#include "db/tablefields.h"
#include "resources/resource.h"

#include <span>
#include <string>
#include <vector>

namespace {

enum : int {
    kFirstPage = 3850,
    kLastPage = 3855,
    kOpenWaterPage = 3856,
    kSheetFirstCommand = 3801,
    kSpareRows = 30,
};

const GridColumnBinding kPage1[] = {
    {WK_ABS, 1001, 12},   {WK_NR, 1003, 1},      {WK_ANZAHL, 1005, 1},
    {WK_LAENGE, 1006, 1}, {WK_VW_STR, 1007, 12}, {WK_VW_GES, 1009, 12},
};
const GridColumnBinding kPage2[] = {
    {WK_LAUF_TYP, 1013, 12}, {WK_LAUF_SETZ, 1015, 12}, {WK_LAUF_INV, 1017, 12},
    {WK_LAUF_WK, 1019, 1},   {WK_LAUF_ANZ, 1020, 1},   {WK_LAUF_NUM, 1021, 12},
    {WK_DOUBLE, 1045, 12},   {WK_RESERVE, 1023, 1},    {WK_NR, 1011, 1},
    {WK_WSV, 1012, 1},
};
const GridColumnBinding kPage3[] = {
    {WK_MGELD, 1024, 1},  {WK_BEGINN, 1025, 1}, {WK_PAUSE_L, 1026, 1}, {WK_PAUSE_W, 1027, 1},
    {WK_ZUSATZ, 1028, 1}, {WK_NR, 1011, 1},     {WK_WSV, 1012, 1},
};
const GridColumnBinding kPage4[] = {
    {WK_DO_LENAK, 1031, 11}, {WK_DO_LEN, 1032, 11}, {WK_RUDOLPH, 1037, 11}, {WK_DO_ENM, 1034, 11},
    {WK_ENM_MAX, 1036, 1},   {WK_NR, 1011, 1},      {WK_WSV, 1012, 1},
};
const GridColumnBinding kPage5[] = {
    {WK_URK_PLATZ, 1001, 1}, {WK_URK_OFFEN, 1002, 1}, {WK_URK_MIN_Z, 1003, 1},
    {WK_URK_MIN_N, 1004, 1}, {WK_URK_DEF, 1105, 12},  {WK_NR, 1011, 1},
    {WK_WSV, 1012, 1},
};
const GridColumnBinding kPage6[] = {
    {WK_SORT, 1001, 1},     {WK_WSV_NR, 1004, 1}, {WK_ATM_NR, 1002, 1}, {WK_MODE_ZM, 1043, 12},
    {WK_MODE_WB, 1111, 12}, {WK_NR, 1011, 1},     {WK_WSV, 1012, 1},
};
const GridColumnBinding kPage7[] = {
    {WK_NUM_ZW, 1001, 1}, {WK_NUM_LANES, 1002, 1}, {WK_NR, 1011, 1}, {WK_WSV, 1012, 1}};

struct PageBinding {
    std::span<const GridColumnBinding> columns;
    size_t saved;
};
const PageBinding kPages[] = {{kPage1, 6}, {kPage2, 8}, {kPage3, 5}, {kPage4, 5},
                              {kPage5, 5}, {kPage6, 5}, {kPage7, 2}};

// What 12030 holds while it runs, kept with its window: the page shown,
// the open wkdef, the current row of the page and the event keys as they
// were at opening (or after the last pack).
struct EventsState {
    int page = kFirstPage;
    int slot = -1;
    int32_t row = -1;
    std::vector<std::string> keysAtOpen;
};

EventsState& stateOf(HWND dialog)
{
    return *dlgState<EventsState>(dialog);
}

// Help shows the topic of the page shown (the topic itself before the
// state is made).
void showPageHelp(HWND dialog)
{
    const EventsState* s = dlgState<EventsState>(dialog);
    helpShowTopic(dialog, IDD_EVENTS, s != nullptr ? s->page - 3849 : 0);
}

int lastPage()
{
    return appState.competitionType == 3 ? kOpenWaterPage : kLastPage;
}

// The binding set of a page: mode 0 the columns shown, mode 1 those saved;
// empty for an unknown grid.
std::span<const GridColumnBinding> eventsGridColumns(int mode, int gridId)
{
    if (gridId < kFirstPage || gridId > kOpenWaterPage)
        return {};
    const PageBinding& page = kPages[gridId - kFirstPage];
    return mode == 1 ? page.columns.first(page.saved) : page.columns;
}

void eventsFillPage(int slot, HWND dialog, int gridId, int32_t spareRows)
{
    HWND grid = GetDlgItem(dialog, gridId);
    if (grid == nullptr)
        return;
    if (slot < 0) {
        defSetRowCount(grid, kSpareRows);
        return;
    }
    gridFillPage(defHandle(grid), slot, eventsGridColumns(0, gridId), spareRows);
}

// Saves the current row of a page: false when its key was refused (the row
// stays current, nothing written) or the row could not be written.
bool eventsSaveRow(int slot, HWND dialog, int gridId)
{
    HWND grid = GetDlgItem(dialog, gridId);
    if (grid == nullptr || slot < 0 || defCurrentRowState(grid) != 2)
        return true;
    const int32_t row = defCurrentRow(grid);
    if (row < 0)
        return true;
    defWorkRow(grid, row);
    if (gridId == kFirstPage) {
        const std::string key = defCellText(grid, 1003);
        std::string other;
        const int refused = eventKeyCheck(slot, defCellValue(grid, 0), key.c_str(), &other);
        if (refused != 0) {
            msgBoxFormat(MSGF_ERROR, refused, 0, key.c_str(), other.c_str());
            PostMessageA(grid, WFM_SELECTROW, 0, row);
            return false;
        }
    }
    if (!gridSavePage(defHandle(grid), slot, row, eventsGridColumns(1, gridId)))
        return false; // told by the engine's box; the row stays changed
    if (gridId == kFirstPage) {
        defWorkRow(grid, row);
        const int32_t record = defCellValue(grid, 0);
        evlCompleteEvents(slot, record > 0 ? record : row + 1);
        defKeepSpareRows(grid, row, 2, kSpareRows);
    }
    return true;
}

void eventsFillChoiceLists(HWND dialog)
{
    HWND page1 = GetDlgItem(dialog, kFirstPage);
    MemHandle sessions = lstChoiceListByKind(CLK_SESSIONS, 0, 0, 0);
    defFillChoiceCell(dialog, page1, 1001, sessions, COMBO_DATA_POSITION);
    lstFreeChoiceListByKind(CLK_SESSIONS, sessions);
    defFillChoiceCell(dialog, page1, 1007, appState.strokeList, COMBO_DATA_POSITION);
    defFillChoiceCell(dialog, page1, 1009, appState.genderList, COMBO_DATA_POSITION);

    struct Choice {
        int grid, cell, list;
        int32_t source;
    };
    static const Choice kChoices[] = {
        {3851, 1013, 10, COMBO_DATA_POSITION}, {3851, 1015, 12, COMBO_DATA_POSITION},
        {3851, 1017, 13, COMBO_DATA_POSITION}, {3851, 1021, 14, COMBO_DATA_POSITION},
        {3851, 1045, 15, COMBO_DATA_POSITION}, {3855, 1043, 23, COMBO_DATA_POSITION},
        {3855, 1111, 37, COMBO_DATA_VALUE},
    };
    for (const Choice& c : kChoices)
        defFillMeetChoiceCell(dialog, GetDlgItem(dialog, c.grid), c.cell, c.list,
                              c.list <= 12 ? appState.competitionType : 0, c.source);
    defFillCertificateCell(dialog, GetDlgItem(dialog, 3854), 1105);
}

void eventsShowPage(HWND dialog, int page)
{
    EventsState& s = stateOf(dialog);
    HWND old = GetDlgItem(dialog, s.page);
    const int32_t top = static_cast<int32_t>(SendMessageA(old, WFM_GETTOPROW, 0, 0));
    const int32_t current = defCurrentRow(old);
    if (!eventsSaveRow(s.slot, dialog, s.page))
        return;
    if (page > lastPage())
        return;
    HWND grid = GetDlgItem(dialog, page);
    if (page != kFirstPage)
        eventsFillPage(s.slot, dialog, page, 0);
    SendMessageA(grid, WFM_SETTOPROW, 0, top);
    SendMessageA(grid, WFM_SELECTROW, 0, current);
    s.page = page;
    s.row = current;
    appShowControlRange(dialog, page, page, kFirstPage, lastPage());
}

// Closing with either button: false while the current row is refused.
bool eventsClose(HWND dialog, int command)
{
    EventsState& s = stateOf(dialog);
    if (!eventsSaveRow(s.slot, dialog, s.page))
        return false;
    if (s.slot >= 0) {
        (void)dbCloseTable(s.slot); // a failed write is told by the engine's box
        s.slot = -1;
    }
    evlApplyMeetSettings(appState);
    eventsTidyOnClose(s.keysAtOpen, command == IDOK);
    s.keysAtOpen.clear();
    evlRelease();
    meetCountEvents();
    if (appState.mainWindow != nullptr)
        appUpdateFinalsMenu(reinterpret_cast<HWND>(appState.mainWindow));
    EndDialog(dialog, command == IDOK ? 1 : 0);
    return true;
}

void eventsInit(HWND dialog)
{
    EventsState& s = stateOf(dialog);
    appShowControlRange(dialog, kFirstPage, kFirstPage, kFirstPage, lastPage());
    for (int id = kFirstPage; id <= lastPage(); ++id)
        SendMessageA(GetDlgItem(dialog, id), WFM_SETSCROLLMODE, 0, 2);
    eventsFillChoiceLists(dialog);
    meetCreateDefaultEvents(appState.competitionType);
    s.slot = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
    s.keysAtOpen = s.slot >= 0 ? eventKeySnapshot(s.slot) : std::vector<std::string>();
    HWND grid = GetDlgItem(dialog, kFirstPage);
    eventsFillPage(s.slot, dialog, kFirstPage, kSpareRows);
    PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(grid), TRUE);
    // Typing starts at once in the first cell of the first row.
    PostMessageA(grid, WFM_SELECTROW, 0, 0);
    PostMessageA(grid, WFM_STARTEDIT, 1001, 0);
    defEnableMarking(grid);
}

} // namespace

INT_PTR CALLBACK dlgEventsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{
        .showHelp = showPageHelp, .ownCancel = true, .freeState = dlgStateDelete<EventsState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        evlRelease();
        if (dlgStateNew<EventsState>(dialog) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_EVENTS;
        }
        eventsInit(dialog);
        return IDD_EVENTS;
    case WM_COMMAND: {
        if (dlgState<EventsState>(dialog) == nullptr)
            break;
        EventsState& s = stateOf(dialog);
        const int id = LOWORD(wParam);
        if (id >= kSheetFirstCommand && id <= kSheetFirstCommand + 6 && HIWORD(wParam) == 0 &&
            reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, IDC_DEF_SHEET)) {
            eventsShowPage(dialog, id + 49);
            return TRUE;
        }
        HWND grid = GetDlgItem(dialog, s.page);
        switch (defGridNotification(wParam, lParam, grid, s.page)) {
        case WFN_SCROLLED:
        case WFN_PAGEMOVED:
            eventsFillPage(s.slot, dialog, s.page, s.page == kFirstPage ? kSpareRows : 0);
            return TRUE;
        case WFN_CURROWCHANGED: s.row = defCurrentRow(grid); return TRUE;
        case WFN_ROWLEAVE: eventsSaveRow(s.slot, dialog, s.page); return TRUE;
        case WFN_DELETEMARKED:
            if (s.page == kFirstPage && s.slot >= 0 &&
                gridDeleteMarkedRows(defHandle(dialog), s.slot, kFirstPage, 0, nullptr)) {
                // The pack renumbered the records: the keys as they are now.
                s.keysAtOpen = eventKeySnapshot(s.slot);
                eventsFillPage(s.slot, dialog, kFirstPage, kSpareRows);
                PostMessageA(grid, WFM_SELECTROW, 0, s.row);
            }
            return TRUE;
        default: break;
        }
        switch (id) {
        case IDOK:
        case IDCANCEL:
            SendMessageA(grid, WFM_ENDEDIT, 0, 0);
            eventsClose(dialog, id);
            return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
