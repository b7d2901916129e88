// The record dialogs: the record types of the meet with its own nation
// (18160) and the records of one type (18030), shown for one sex, stroke,
// kind and course at a time. The rules they follow (the rows of a new
// record table, the choice of records, the move of a renamed type's table)
// are in engine/records/recedit.h.
#include "app/meet/ptsrec_win.h"

#include "app/shell/defgrid_win.h"
#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "base/text/text.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "data/queries/qrymeet.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetlists.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "db/transfer.h"
#include "engine/records/recedit.h"
#include "engine/records/reclookup_win.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kTypeSpareRows = 6;
constexpr COLORREF kDarkBlue = 0x800000;

const GridColumnBinding kRecTypeBinding[] = {
    {RECD_INFO, 1001, GRID_FMT_TEXT},   {RECD_TEXT, 1002, GRID_FMT_TEXT},
    {RECD_ORDER, 1004, GRID_FMT_VALUE}, {RECD_SHOW, 1006, GRID_FMT_VALUE},
    {RECD_NATION, 1008, GRID_FMT_TEXT}, {RECD_TYPE, 1010, GRID_FMT_VALUE},
};

// The records of a type: grid 3850 with all nine fields, grid 3851 shows
// the age as well but does not save it.
const GridColumnBinding kRecFull[] = {
    {REC_TIME, 1002, GRID_FMT_TIME},   {REC_NAME, 1003, GRID_FMT_TEXT},
    {REC_BIRTH_YEAR, 1004, 0},         {REC_TEAM, 1005, GRID_FMT_TEXT},
    {REC_NATION, 1006, GRID_FMT_TEXT}, {REC_DATE, 1007, GRID_FMT_TEXT},
    {REC_TOWN, 1008, GRID_FMT_TEXT},   {REC_COUNTRY, 1009, GRID_FMT_TEXT},
    {REC_SPLITS, 1010, GRID_FMT_TEXT},
};
const GridColumnBinding kRecShortShow[] = {
    {REC_AGE, 1001, 0},
    {REC_TIME, 1002, GRID_FMT_TIME},
    {REC_NAME, 1003, GRID_FMT_TEXT},
    {REC_BIRTH_YEAR, 1004, 0},
    {REC_TEAM, 1005, GRID_FMT_TEXT},
    {REC_NATION, 1006, GRID_FMT_TEXT},
    {REC_DATE, 1007, GRID_FMT_TEXT},
    {REC_TOWN, 1008, GRID_FMT_TEXT},
};
const GridBindings kRecShortSave{kRecShortShow + 1, std::size(kRecShortShow) - 1};

// --- record types (18160) ----------------------------------------------------

// What 18160 holds while it runs, kept with its window: the open record
// type table.
struct TypeState {
    int slot = -1;
};

int& typeSlot(HWND dialog)
{
    return dlgState<TypeState>(dialog)->slot;
}

std::string trimmed(const std::string& text)
{
    const size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

HWND typeGrid(HWND dialog)
{
    return GetDlgItem(dialog, IDC_PTS_GRID);
}

void typeFill(HWND dialog)
{
    if (const int slot = typeSlot(dialog); slot >= 0)
        gridFillPage(defHandle(typeGrid(dialog)), slot, kRecTypeBinding, kTypeSpareRows);
}

// The stored short name of the row's record, in capitals; empty for a new
// row.
std::string storedShortName(int slot, int32_t record)
{
    char text[16] = "";
    if (record > 0 && record <= dbRecordCount(slot))
        dbReadText(slot, record, RECD_INFO, text, sizeof text);
    std::string name = trimmed(text);
    for (char& c : name)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return name;
}

} // namespace

int recTypeSaveRow(int slot, HWND dialog, int gridId)
{
    HWND grid = GetDlgItem(dialog, gridId);
    if (slot < 0 || grid == nullptr || defCurrentRowState(grid) != 2)
        return 0;
    const int32_t row = defCurrentRow(grid);
    defWorkRow(grid, row);
    const int32_t record = defCellValue(grid, 0);
    std::string typed = trimmed(defCellText(grid, 1001));
    std::string upper = typed;
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    const std::string old = storedShortName(slot, record);
    if (upper != old) {
        const int type = defCellValue(grid, 1010);
        if (!recMoveTypeTable(type, old.c_str(), upper.c_str())) {
            defSetCellText(grid, 1001, old.c_str());
            char format[256];
            char text[320];
            char caption[64];
            resLoadString(IDS_RECORD_RENAME_REFUSED, format, sizeof format);
            resLoadString(IDS_WARNING_CAPTION, caption, sizeof caption);
            std::snprintf(text, sizeof text, format, upper.c_str());
            msgBoxText(text, caption, MSGF_ERROR);
            return 0;
        }
    }
    if (!gridSavePage(defHandle(grid), slot, row, kRecTypeBinding))
        return 0; // told by the engine's box; the row stays changed
    const int32_t rows = defRowCount(grid);
    if (row >= rows - kTypeSpareRows)
        defSetRowCount(grid, rows + kTypeSpareRows);
    return 1;
}

namespace {

void typeClose(HWND dialog, bool save)
{
    SendMessageA(typeGrid(dialog), WFM_ENDEDIT, 0, 0);
    int& slot = typeSlot(dialog);
    if (save) {
        recTypeSaveRow(slot, dialog, IDC_PTS_GRID);
        if (slot >= 0)
            dbFillEmptyIds(slot, 2, RECD_INDEX);
        char nation[84] = "";
        GetDlgItemTextA(dialog, IDC_PTS_NATION, nation, sizeof nation);
        const int base = dbOpenTable(TBL_WKBASE, DB_OPEN_CREATE, 0, nullptr);
        if (base >= 0) {
            if (meetSetBase(base, MB_RECORD_FILTER, nation, static_cast<int>(std::strlen(nation)),
                            0) != 0)
                dbReportNotWritten(TBL_WKBASE, nullptr);
            (void)dbCloseTable(base); // a failed write is told by the engine's box
        }
        meetLoadBaseSettings();
    }
    if (slot >= 0) {
        gridFinishSave(slot);
        (void)dbCloseTable(slot); // a failed write is told by the engine's box
    }
    slot = -1;
    EndDialog(dialog, 1);
}

INT_PTR typeInit(HWND dialog)
{
    if (dlgStateNew<TypeState>(dialog) == nullptr) {
        EndDialog(dialog, 0);
        return IDD_RECORD_DEFS;
    }
    DbSlotGuard base(TBL_WKBASE, DB_OPEN_ONLY, 0, nullptr);
    if (base < 0) {
        EndDialog(dialog, 0);
        return IDD_RECORD_DEFS;
    }
    char nation[84] = "";
    meetGetBase(base, MB_RECORD_FILTER, nation, sizeof nation, nullptr, nullptr, nullptr);
    base.close();
    SendDlgItemMessageA(dialog, IDC_PTS_NATION, EM_LIMITTEXT, 3, 0);
    nation[3] = 0;
    SetDlgItemTextA(dialog, IDC_PTS_NATION, nation);
    HWND grid = typeGrid(dialog);
    SendMessageA(grid, WFM_SETSCROLLMODE, 0, 2);
    const int lists[][2] = {{1004, 30}, {1006, 30}, {1010, 36}};
    for (const auto& [cell, list] : lists)
        defFillMeetChoiceCell(dialog, grid, cell, list, 0, COMBO_DATA_POSITION);
    typeSlot(dialog) = dbOpenTable(TBL_RECTYP, DB_OPEN_CREATE, 0, nullptr);
    typeFill(dialog);
    defEnableMarking(grid);
    return IDD_RECORD_DEFS;
}

void typeGridNotify(HWND dialog, int code)
{
    defPageNotification(
        code, dialog, typeGrid(dialog), IDC_PTS_GRID, typeSlot(dialog),
        [dialog] { typeFill(dialog); },
        // A refused short name is told by its warning, a failed write by the
        // engine's box.
        [dialog] { (void)recTypeSaveRow(typeSlot(dialog), dialog, IDC_PTS_GRID); }, DefSelect::now);
}

// --- records of one type (18030) ----------------------------------------------

// What 18030 holds while it runs, kept with its window: the open record
// table of the type chosen, its grid and the filter shown.
struct RecordTableState {
    int slot = -1;
    int gridId = IDC_PTS_GRID;
    int type = 1;
    RecordFilter filter;
};

RecordTableState& recOf(HWND dialog)
{
    return *dlgState<RecordTableState>(dialog);
}

HWND recGrid(HWND dialog)
{
    return GetDlgItem(dialog, recOf(dialog).gridId);
}

bool checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

} // namespace

void recReadFilter(HWND dialog, int slot, RecordFilter* filter, bool refresh)
{
    filter->sex = checked(dialog, IDC_PTS_WOMEN) ? 'W' : checked(dialog, IDC_PTS_MEN) ? 'M' : 'X';
    static const char strokes[] = "FBRS";
    filter->stroke = 'L';
    for (int i = 0; i < 4; ++i)
        if (checked(dialog, IDC_PTS_FREE + i))
            filter->stroke = strokes[i];
    filter->relay = !checked(dialog, IDC_PTS_SINGLE);
    filter->course = checked(dialog, IDC_PTS_COURSE25) ? 25 : 50;
    HWND list = GetDlgItem(dialog, IDC_PTS_LIST);
    if (refresh)
        recFillLengthList(list, slot, *filter);
    filter->legs = filter->length = 0;
    const auto sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (IsWindowEnabled(list) && sel != LB_ERR) {
        const auto data = static_cast<int32_t>(SendMessageA(list, LB_GETITEMDATA, sel, 0));
        filter->legs = data / 100000;
        filter->length = data % 100000;
    }
}

void recFillLengthList(HWND list, int slot, const RecordFilter& filter)
{
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const RecordDistance& d : recDistances(slot, filter)) {
        const auto at =
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d.text.c_str()));
        SendMessageA(list, LB_SETITEMDATA, at, d.data);
    }
    SendMessageA(list, LB_SETCURSEL, 0, 0);
}

void recGridFill(int slot, HWND dialog, int gridId, const RecordFilter& filter)
{
    HWND grid = GetDlgItem(dialog, gridId);
    const WindowHandle handle = defHandle(grid);
    const int32_t current = defCurrentRow(grid);
    std::string sort;
    const std::string query = recShownQuery(filter, &sort);
    if (slot < 0 || query.empty() || dbRecordCount(slot) == 0) {
        gridFreeRecordList();
        SendMessageA(grid, WFM_SELECTROW, 0, 0);
        defSetRowCount(grid, 1);
        defWorkRow(grid, 0);
        SendMessageA(grid, WFM_CLEAR, 0, 0);
        return;
    }
    gridBuildRecordListByKey(slot, query.c_str(), sort.c_str());
    const bool full = gridId == IDC_PTS_GRID;
    const GridBindings show = full ? GridBindings(kRecFull) : GridBindings(kRecShortShow);
    const int32_t count = gridFillPageFromList(slot, handle, show, 0);
    const auto top = static_cast<int32_t>(SendMessageA(grid, WFM_GETTOPROW, 0, 0));
    const auto page = static_cast<int32_t>(SendMessageA(grid, WFM_GETPAGEROWS, 0, 0));
    for (int32_t r = top; r < top + page && r < count; ++r) {
        const int32_t n = gridRecordListEntry(r);
        if (n <= 0)
            continue;
        defWorkRow(grid, r);
        std::string text;
        if (full)
            text = recDistanceText(dbGetNumber(slot, n, REC_RELAY),
                                   dbGetNumber(slot, n, REC_LENGTH), filter.stroke);
        else
            text = recAgeText(recOf(dialog).type, dbGetNumber(slot, n, REC_AGE));
        defSetCellText(grid, 1001, text.c_str());
        SendMessageA(grid, WFM_SETROWSTATE, 0, 1);
    }
    if (current >= 0 && current < count)
        SendMessageA(grid, WFM_SELECTROW, 0, current);
}

void recGridSaveRow(int slot, HWND dialog, int gridId)
{
    HWND grid = GetDlgItem(dialog, gridId);
    if (slot < 0 || grid == nullptr || defCurrentRowState(grid) != 2)
        return;
    const GridBindings save = gridId == IDC_PTS_GRID ? GridBindings(kRecFull) : kRecShortSave;
    gridSavePageToList(slot, defHandle(grid), defCurrentRow(grid), save);
    defWorkRow(grid, defCurrentRow(grid));
    SendMessageA(grid, WFM_SETROWSTATE, 0, 1);
}

namespace {

void recCloseTable(HWND dialog, bool save)
{
    RecordTableState& r = recOf(dialog);
    if (r.slot < 0)
        return;
    if (save)
        recGridSaveRow(r.slot, dialog, r.gridId);
    dbFillEmptyIds(r.slot, 2, REC_INDEX);
    gridFreeRecordList();
    (void)dbCloseTable(r.slot); // a failed write is told by the engine's box
    r.slot = -1;
}

void recShow(HWND dialog, bool refresh)
{
    RecordTableState& r = recOf(dialog);
    recReadFilter(dialog, r.slot, &r.filter, refresh);
    recGridFill(r.slot, dialog, r.gridId, r.filter);
}

void recChooseType(HWND dialog)
{
    SendMessageA(recGrid(dialog), WFM_ENDEDIT, 0, 0);
    recCloseTable(dialog, true);
    HWND combo = GetDlgItem(dialog, IDC_PTS_COMBO);
    const auto sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (sel == CB_ERR)
        return;
    char entry[128] = "";
    if (SendMessageA(combo, CB_GETLBTEXTLEN, sel, 0) < static_cast<LRESULT>(sizeof entry))
        SendMessageA(combo, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(entry));
    std::string name(entry);
    const size_t dash = name.rfind(" -");
    if (dash != std::string::npos)
        name.erase(dash);
    name = trimmed(name);
    RecordTableState& r = recOf(dialog);
    r.type = static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, sel, 0));
    const bool full = r.type == 1;
    r.gridId = full ? IDC_PTS_GRID : IDC_PTS_GRID2;
    ShowWindow(GetDlgItem(dialog, IDC_PTS_GRID), full ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dialog, IDC_PTS_GRID2), full ? SW_HIDE : SW_SHOW);
    for (int id : {IDC_PTS_LIST, IDC_PTS_SYSTEM}) {
        ShowWindow(GetDlgItem(dialog, id), full ? SW_HIDE : SW_SHOW);
        EnableWindow(GetDlgItem(dialog, id), full ? FALSE : TRUE);
    }
    SetDlgItemTextA(dialog, IDC_PTS_HEADING, entry);
    r.slot = name.empty() ? -1 : dbOpenTable(recTableCode(r.type), DB_OPEN_CREATE, 0, name.c_str());
    if (r.slot >= 0 && dbRecordCount(r.slot) <= 1)
        recTableTemplate(r.slot, name.c_str(), r.type);
    recShow(dialog, true);
}

INT_PTR recInit(HWND dialog)
{
    if (dlgStateNew<RecordTableState>(dialog) == nullptr) {
        EndDialog(dialog, 0);
        return IDD_RECORD_TABLE;
    }
    CheckRadioButton(dialog, IDC_PTS_WOMEN, IDC_PTS_MIXED, IDC_PTS_WOMEN);
    CheckRadioButton(dialog, IDC_PTS_SINGLE, IDC_PTS_RELAY, IDC_PTS_SINGLE);
    CheckRadioButton(dialog, IDC_PTS_FREE, IDC_PTS_MEDLEY, IDC_PTS_FREE);
    CheckRadioButton(dialog, IDC_PTS_COURSE25, IDC_PTS_COURSE50,
                     appState.courseLength == 25 ? IDC_PTS_COURSE25 : IDC_PTS_COURSE50);
    SendDlgItemMessageA(dialog, IDC_PTS_HEADING, CTM_SETCOLOR, 0, kDarkBlue);
    for (int id : {IDC_PTS_GRID, IDC_PTS_GRID2}) {
        HWND grid = GetDlgItem(dialog, id);
        SendMessageA(grid, WFM_SETSCROLLMODE, 0, 2);
        defSetRowCount(grid, 0);
    }
    recFillDefinitionCombo(GetDlgItem(dialog, IDC_PTS_COMBO));
    recChooseType(dialog);
    return IDD_RECORD_TABLE;
}

bool isFilterButton(int id)
{
    return (id >= IDC_PTS_WOMEN && id <= IDC_PTS_MEDLEY) || id == IDC_PTS_COURSE25 ||
           id == IDC_PTS_COURSE50;
}

} // namespace

INT_PTR CALLBACK dlgRecordDefinitionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{
        .helpTopic = IDD_RECORD_DEFS, .ownCancel = true, .freeState = dlgStateDelete<TypeState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: return typeInit(dialog);
    case WM_COMMAND: {
        if (dlgState<TypeState>(dialog) == nullptr)
            break;
        if (const int code = defGridNotification(wParam, lParam, typeGrid(dialog), IDC_PTS_GRID)) {
            typeGridNotify(dialog, code);
            return TRUE;
        }
        switch (LOWORD(wParam)) {
        case IDOK: typeClose(dialog, true); return TRUE;
        case IDCANCEL: typeClose(dialog, false); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgRecordTableProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_RECORD_TABLE,
                                .ownCancel = true,
                                .freeState = dlgStateDelete<RecordTableState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: return recInit(dialog);
    case WM_COMMAND: {
        if (dlgState<RecordTableState>(dialog) == nullptr)
            break;
        RecordTableState& r = recOf(dialog);
        if (const int code = defGridNotification(wParam, lParam, recGrid(dialog), r.gridId)) {
            if (code == WFN_SCROLLED || code == WFN_PAGEMOVED)
                recGridFill(r.slot, dialog, r.gridId, r.filter);
            else if (code == WFN_ROWLEAVE)
                recGridSaveRow(r.slot, dialog, r.gridId);
            return TRUE;
        }
        const int id = LOWORD(wParam);
        if (id == IDC_PTS_COMBO) {
            if (HIWORD(wParam) == CBN_SELCHANGE)
                recChooseType(dialog);
            return TRUE;
        }
        if (isFilterButton(id) && HIWORD(wParam) == BN_CLICKED) {
            recGridSaveRow(r.slot, dialog, r.gridId);
            recShow(dialog, true);
            return TRUE;
        }
        if (id == IDC_PTS_LIST && HIWORD(wParam) == LBN_SELCHANGE) {
            recGridSaveRow(r.slot, dialog, r.gridId);
            recShow(dialog, false);
            return TRUE;
        }
        switch (id) {
        case IDOK:
        case IDCANCEL:
            SendMessageA(recGrid(dialog), WFM_ENDEDIT, 0, 0);
            recCloseTable(dialog, id == IDOK);
            EndDialog(dialog, id == IDOK ? 1 : 0);
            return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
