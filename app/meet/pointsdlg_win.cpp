// The points-table dialogs: the base-time table of the current system
// (18020), the choice of the system with the maxima and the youth table
// (18025), the import of the base-time files (18040) and the
// disabled-sport table with its exponents (18060). What they compute is in
// engine/points/pointsedit.h.
#include "app/meet/ptsrec_win.h"

#include "app/settings/progsettings.h"
#include "app/shell/defgrid_win.h"
#include "app/shell/shell_win.h"
#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "base/text/swimtime.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "data/meet/dialogshared_win.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "engine/points/pointsedit.h"
#include "engine/points/pointsformula.h"
#include "engine/points/pointstables.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr COLORREF kDarkBlue = 0x800000;

bool checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Fills every visible row below rows through text(row); the grid shows
// rows rows.
template <typename Text> void fillVisible(HWND grid, int32_t rows, Text text)
{
    if (defRowCount(grid) != rows)
        defSetRowCount(grid, rows);
    const auto top = static_cast<int32_t>(SendMessageA(grid, WFM_GETTOPROW, 0, 0));
    auto page = static_cast<int32_t>(SendMessageA(grid, WFM_GETPAGEROWS, 0, 0));
    if (page <= 0) // a grid that was hidden so far: every row
        page = rows;
    for (int32_t r = top; r < top + page && r < rows; ++r) {
        defWorkRow(grid, r);
        text(r);
        SendMessageA(grid, WFM_SETROWSTATE, 0, 1);
    }
}

std::string timeText(SwimTime t)
{
    if (t <= 0)
        return {};
    char text[kSwimTimeTextSize];
    swimTimeToText(appState.openWater != 0 ? 1 : 0, text, t, 1);
    return text;
}

SwimTime timeOf(const std::string& text)
{
    const SwimTime t = swimTimeFromText(appState.openWater != 0 ? 1 : 0, text.c_str());
    return t > 0 ? t : 0;
}

// --- points table (18020) ------------------------------------------------------

// What 18020 holds while it runs, kept with its window: the open points
// table and the discipline shown with its base times.
struct PointsTableState {
    int slot = -1;
    int32_t record = 0;
    bool changed = false;
    SwimTime values[kBaseTimeColumns] = {};
};

PointsTableState& tableOf(HWND dialog)
{
    return *dlgState<PointsTableState>(dialog);
}

HWND tableGrid(HWND dialog)
{
    return GetDlgItem(dialog, IDC_PTS_GRID);
}

void tableFillGrid(HWND dialog)
{
    PointsTableState& t = tableOf(dialog);
    HWND grid = tableGrid(dialog);
    const int32_t rows = t.record > 0 ? kBaseTimeColumns : 0;
    fillVisible(grid, rows, [&](int32_t r) {
        defSetCellText(grid, 1001, pointsAgeRowLabel(r).c_str());
        defSetCellText(grid, 1002, timeText(t.values[r]).c_str());
    });
}

void tableTakeRow(HWND dialog)
{
    PointsTableState& t = tableOf(dialog);
    HWND grid = tableGrid(dialog);
    if (t.record <= 0 || defCurrentRowState(grid) != 2)
        return;
    const int32_t row = defCurrentRow(grid);
    if (row < 0 || row >= kBaseTimeColumns)
        return;
    defWorkRow(grid, row);
    const SwimTime typed = timeOf(defCellText(grid, 1002));
    if (typed != t.values[row]) {
        t.values[row] = typed;
        t.changed = true;
    }
    SendMessageA(grid, WFM_SETROWSTATE, 0, 1);
}

// Writes a changed discipline back and forgets it.
void tableWriteBack(HWND dialog)
{
    SendMessageA(tableGrid(dialog), WFM_ENDEDIT, 0, 0);
    tableTakeRow(dialog);
    PointsTableState& t = tableOf(dialog);
    if (t.changed && t.slot >= 0 && t.record > 0) {
        DbRowWriter w(t.slot, t.record);
        for (int c = 0; c < kBaseTimeColumns; ++c)
            w.number(PKT_FIELD_OFFEN + c, t.values[c]);
        if (!w.ok())
            return; // reported by the engine; the row stays changed
    }
    t.changed = false;
    t.record = 0;
}

void tableShowDiscipline(HWND dialog)
{
    PointsTableState& t = tableOf(dialog);
    tableWriteBack(dialog);
    HWND list = GetDlgItem(dialog, IDC_PTS_LIST);
    const auto sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR || t.slot < 0) {
        char text[128];
        resLoadString(IDS_POINTS_NO_DISCIPLINE, text, sizeof text);
        SetDlgItemTextA(dialog, IDC_PTS_HEADING, text);
        tableFillGrid(dialog);
        return;
    }
    t.record = static_cast<int32_t>(SendMessageA(list, LB_GETITEMDATA, sel, 0));
    char code[24] = "";
    dbReadText(t.slot, t.record, PKT_FIELD_CODE, code, sizeof code);
    for (int c = 0; c < kBaseTimeColumns; ++c)
        t.values[c] = dbGetNumber(t.slot, t.record, PKT_FIELD_OFFEN + c);
    SetDlgItemTextA(dialog, IDC_PTS_HEADING, pointsCodeText(code, true).c_str());
    t.changed = false;
    tableFillGrid(dialog);
}

void tableFillList(HWND dialog)
{
    tableWriteBack(dialog);
    const char gender = checked(dialog, IDC_PTS_WOMEN) ? 'W'
                        : checked(dialog, IDC_PTS_MEN) ? 'M'
                                                       : 'X';
    static const char strokes[] = "FBRS";
    char stroke = 'L';
    for (int i = 0; i < 4; ++i)
        if (checked(dialog, IDC_PTS_FREE + i))
            stroke = strokes[i];
    const char kind = checked(dialog, IDC_PTS_SINGLE) ? 'E' : 'S';
    HWND list = GetDlgItem(dialog, IDC_PTS_LIST);
    char remembered[64] = "";
    const auto sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (sel != LB_ERR && SendMessageA(list, LB_GETTEXTLEN, sel, 0) < 63)
        SendMessageA(list, LB_GETTEXT, sel, reinterpret_cast<LPARAM>(remembered));
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    const PointsTableState& t = tableOf(dialog);
    const int32_t records = t.slot >= 0 ? dbRecordCount(t.slot) : 0;
    for (int32_t n = 1; n <= records; ++n) {
        char code[24] = "";
        dbReadText(t.slot, n, PKT_FIELD_CODE, code, sizeof code);
        if (std::strlen(code) < 3 || code[0] != gender || code[1] != stroke || code[2] != kind)
            continue;
        const auto at = SendMessageA(list, LB_ADDSTRING, 0,
                                     reinterpret_cast<LPARAM>(pointsCodeText(code, false).c_str()));
        SendMessageA(list, LB_SETITEMDATA, at, n);
    }
    LRESULT pick = remembered[0] != 0 ? SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                                                     reinterpret_cast<LPARAM>(remembered))
                                      : LB_ERR;
    if (pick == LB_ERR)
        SendMessageA(list, LB_SETCURSEL, 0, 0);
    tableShowDiscipline(dialog);
}

INT_PTR tableInit(HWND dialog)
{
    if (dlgStateNew<PointsTableState>(dialog) == nullptr ||
        cmdDispatch(dialog, IDD_POINTS_TYPE, 0) == 0) {
        EndDialog(dialog, 0);
        return IDD_POINTS_TABLE;
    }
    CheckRadioButton(dialog, IDC_PTS_WOMEN, IDC_PTS_MIXED, IDC_PTS_WOMEN);
    CheckRadioButton(dialog, IDC_PTS_SINGLE, IDC_PTS_RELAY, IDC_PTS_SINGLE);
    CheckRadioButton(dialog, IDC_PTS_FREE, IDC_PTS_MEDLEY, IDC_PTS_FREE);
    SendDlgItemMessageA(dialog, IDC_PTS_HEADING, CTM_SETCOLOR, 0, kDarkBlue);
    SendDlgItemMessageA(dialog, IDC_PTS_SYSTEM, CTM_SETCOLOR, 0, kDarkBlue);
    const PointsSystem system = pointsCurrentSystem();
    SetDlgItemTextA(dialog, IDC_PTS_SYSTEM, pointsSystemName(system));
    tableOf(dialog).slot = pointsOpenTable(1, system, 0);
    HWND grid = tableGrid(dialog);
    SendMessageA(grid, WFM_SETSCROLLMODE, 0, 2);
    defSetRowCount(grid, kBaseTimeColumns);
    tableFillList(dialog);
    return IDD_POINTS_TABLE;
}

void tableClose(HWND dialog, int result)
{
    PointsTableState& t = tableOf(dialog);
    tableWriteBack(dialog);
    if (t.slot >= 0)
        (void)dbCloseTable(t.slot); // a failed write is told by the engine's box
    t = PointsTableState();
    EndDialog(dialog, result);
}

// --- points type (18025) ----------------------------------------------------

constexpr int kMaxima[7] = {MS_POINTS_MAX, MS_MAX_KWS,  MS_MAX_HOP, MS_MAX_DB15,
                            MS_MAX_KB50,   MS_MAX_GL75, MS_MAX_GL5};

int typeCheckedRadio(HWND dialog)
{
    for (int id : {IDC_PTS_WOMEN, IDC_PTS_MIXED, IDC_PTS_SINGLE})
        if (checked(dialog, id))
            return id;
    return 0;
}

void typeShowRadioText(HWND dialog)
{
    char text[64] = "";
    if (const int id = typeCheckedRadio(dialog))
        GetDlgItemTextA(dialog, id, text, sizeof text);
    SetDlgItemTextA(dialog, IDC_PTS_HEADING, text);
}

INT_PTR typeInit(HWND dialog)
{
    const int system = pointsCurrentSystem();
    const int radio = system == PS_DSV          ? IDC_PTS_WOMEN
                      : system == PS_FINA_LONG  ? IDC_PTS_MIXED
                      : system == PS_FINA_SHORT ? IDC_PTS_SINGLE
                                                : 0;
    if (radio != 0)
        CheckDlgButton(dialog, radio, BST_CHECKED);
    SendDlgItemMessageA(dialog, IDC_PTS_HEADING, CTM_SETCOLOR, 0, kDarkBlue);
    typeShowRadioText(dialog);
    HWND combo = GetDlgItem(dialog, IDC_PTS_COMBO);
    for (int id : {IDS_POINTS_NAME_DSV, IDS_POINTS_NAME_WUERTTEMBERG}) {
        char text[64];
        resLoadString(id, text, sizeof text);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    int32_t youth = 0;
    meetGetValue(MS_YOUTH_TABLE, &youth);
    SendMessageA(combo, CB_SETCURSEL, youth == 1 ? 1 : 0, 0);
    for (int i = 0; i < 7; ++i) {
        int32_t value = 0;
        meetGetValue(kMaxima[i], &value);
        if (value > 0)
            SetDlgItemInt(dialog, IDC_PTS_MAX_FIRST + i, static_cast<UINT>(value), FALSE);
        else
            SetDlgItemTextA(dialog, IDC_PTS_MAX_FIRST + i, "");
    }
    return IDD_POINTS_TYPE;
}

void typeTake(HWND dialog)
{
    bool stored = true;
    for (int i = 0; i < 7; ++i) {
        BOOL ok = FALSE;
        const UINT value = GetDlgItemInt(dialog, IDC_PTS_MAX_FIRST + i, &ok, FALSE);
        stored = meetSetValue(kMaxima[i], ok ? static_cast<int32_t>(value) : 0) == 1 && stored;
    }
    if (!stored) {
        meetReportSettingsNotWritten();
        return;
    }
    HWND combo = GetDlgItem(dialog, IDC_PTS_COMBO);
    const auto youth = static_cast<int32_t>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    int32_t storedYouth = 0;
    meetGetValue(MS_YOUTH_TABLE, &storedYouth);
    if (youth >= 0 && youth != storedYouth) {
        char text[64] = "";
        GetWindowTextA(combo, text, sizeof text);
        if (msgBoxFormat(MSGF_QUESTION, IDS_POINTS_YOUTH_QUESTION, 0, text) == 1) {
            appDeleteTableFile(TBL_WP, nullptr); // the protocols' points change
            if (meetSetValue(MS_YOUTH_TABLE, youth) != 1)
                meetReportSettingsNotWritten();
        }
    }
    const int radio = typeCheckedRadio(dialog);
    const int system = radio == IDC_PTS_MIXED    ? PS_FINA_LONG
                       : radio == IDC_PTS_SINGLE ? PS_FINA_SHORT
                                                 : PS_DSV;
    int32_t storedSystem = 0;
    meetGetValue(MS_POINTS_SYSTEM, &storedSystem);
    if (system != storedSystem) {
        char text[20] = "";
        if (radio != 0)
            GetDlgItemTextA(dialog, radio, text, sizeof text);
        if (msgBoxFormat(MSGF_QUESTION, IDS_POINTS_SYSTEM_QUESTION, 0, text, text) == 1) {
            if (meetSetValue(MS_POINTS_SYSTEM, system) != 1) {
                meetReportSettingsNotWritten();
                return;
            }
            appDeleteTableFile(TBL_WP, nullptr); // the protocols' points change
        }
    }
}

// --- import (18040) -----------------------------------------------------------

void importSelectData(HWND combo, int32_t data)
{
    const auto count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        if (static_cast<int32_t>(SendMessageA(combo, CB_GETITEMDATA, i, 0)) == data) {
            SendMessageA(combo, CB_SETCURSEL, i, 0);
            return;
        }
    }
}

int32_t comboData(HWND combo)
{
    const auto sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    return sel == CB_ERR ? 0 : static_cast<int32_t>(SendMessageA(combo, CB_GETITEMDATA, sel, 0));
}

INT_PTR importInit(HWND dialog, LPARAM param)
{
    EnableWindow(GetDlgItem(dialog, IDC_PTS_IMPORT), FALSE);
    pointsImportFileTypes(dialog);
    HWND types = GetDlgItem(dialog, IDC_PTS_COMBO);
    int32_t system = static_cast<int32_t>(param);
    if (system == PS_DSV) {
        importSelectData(types, POINTS_IMPORT_MASTERS);
        system = PS_FINA_SHORT;
    } else {
        importSelectData(types, POINTS_IMPORT_FINA);
    }
    pointsImportFillSets(dialog, comboData(types));
    HWND sets = GetDlgItem(dialog, IDC_PTS_SETS);
    if (system == PS_FINA_SHORT)
        importSelectData(sets, 25);
    else if (system == PS_FINA_LONG)
        importSelectData(sets, 50);
    return IDD_POINTS_IMPORT;
}

// --- disabled-sport table (18060) ----------------------------------------------

// What 18060 holds while it runs, kept with its window: the tables being
// edited and whether they changed.
struct DbsState {
    std::unique_ptr<DbsEditBuffer> buffer;
    bool changed = false;
};

DbsState& dbsOf(HWND dialog)
{
    return *dlgState<DbsState>(dialog);
}

int dbsGender(HWND dialog)
{
    return checked(dialog, IDC_PTS_MEN) ? 1 : 0;
}

void dbsFill(HWND dialog)
{
    DbsState& d = dbsOf(dialog);
    if (!d.buffer)
        return;
    const int g = dbsGender(dialog);
    const auto& v = d.buffer->values[g];
    HWND times = GetDlgItem(dialog, IDC_PTS_GRID);
    fillVisible(times, kDbsEditRows - 1, [&](int32_t r) {
        defSetCellText(times, 1001, pointsDbsTimeLabel(g, r + 1).c_str());
        for (int c = 0; c < kDbsEditColumns; ++c)
            defSetCellText(times, 1101 + c, timeText(v[r + 1][c]).c_str());
    });
    HWND exps = GetDlgItem(dialog, IDC_PTS_GRID2);
    fillVisible(exps, kDbsEditColumns - 1, [&](int32_t r) {
        defSetCellText(exps, 1002, pointsDbsExponentLabel(g, r + 1).c_str());
        defSetCellText(exps, 1003, pointsExponentText(v[0][r + 1]).c_str());
    });
}

void dbsTakeRows(HWND dialog)
{
    DbsState& d = dbsOf(dialog);
    if (!d.buffer)
        return;
    auto& v = d.buffer->values[dbsGender(dialog)];
    HWND times = GetDlgItem(dialog, IDC_PTS_GRID);
    SendMessageA(times, WFM_ENDEDIT, 0, 0);
    if (defCurrentRowState(times) == 2) {
        const int32_t r = defCurrentRow(times);
        if (r >= 0 && r < kDbsEditRows - 1) {
            defWorkRow(times, r);
            for (int c = 0; c < kDbsEditColumns; ++c) {
                const SwimTime t = timeOf(defCellText(times, 1101 + c));
                if (t != v[r + 1][c]) {
                    v[r + 1][c] = t;
                    d.changed = true;
                }
            }
            SendMessageA(times, WFM_SETROWSTATE, 0, 1);
        }
    }
    HWND exps = GetDlgItem(dialog, IDC_PTS_GRID2);
    SendMessageA(exps, WFM_ENDEDIT, 0, 0);
    if (defCurrentRowState(exps) == 2) {
        const int32_t r = defCurrentRow(exps);
        if (r >= 0 && r < kDbsEditColumns - 1) {
            defWorkRow(exps, r);
            const int32_t e = pointsExponentFromText(defCellText(exps, 1003).c_str());
            if (e >= 0 && e != v[0][r + 1]) {
                v[0][r + 1] = e;
                d.changed = true;
            }
            SendMessageA(exps, WFM_SETROWSTATE, 0, 1);
        }
    }
}

void dbsShowGrid(HWND dialog)
{
    const bool times = checked(dialog, IDC_PTS_SINGLE);
    ShowWindow(GetDlgItem(dialog, IDC_PTS_GRID), times ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dialog, IDC_PTS_GRID2), times ? SW_HIDE : SW_SHOW);
    dbsFill(dialog); // a hidden grid has no page to fill
}

INT_PTR dbsInit(HWND dialog)
{
    if (dlgStateNew<DbsState>(dialog) == nullptr) {
        EndDialog(dialog, 0);
        return IDD_POINTS_DBS;
    }
    CheckRadioButton(dialog, IDC_PTS_WOMEN, IDC_PTS_MEN, IDC_PTS_WOMEN);
    CheckRadioButton(dialog, IDC_PTS_SINGLE, IDC_PTS_RELAY, IDC_PTS_SINGLE);
    HWND times = GetDlgItem(dialog, IDC_PTS_GRID);
    HWND exps = GetDlgItem(dialog, IDC_PTS_GRID2);
    SendMessageA(times, WFM_SETSCROLLMODE, 0, 2);
    SendMessageA(exps, WFM_SETSCROLLMODE, 0, 2);
    defSetRowCount(times, kDbsEditRows - 1);
    defSetRowCount(exps, kDbsEditColumns - 1);
    DbsState& d = dbsOf(dialog);
    d.buffer = std::make_unique<DbsEditBuffer>();
    pointsDbsEditLoad(d.buffer.get());
    dbsShowGrid(dialog);
    return IDD_POINTS_DBS;
}

void dbsClose(HWND dialog, bool save)
{
    DbsState& d = dbsOf(dialog);
    dbsTakeRows(dialog);
    if (d.buffer && d.changed &&
        (save || msgBox(MSGF_QUESTION, IDS_DATA_CHANGED_QUESTION, defHandle(dialog)) == 1))
        (void)pointsDbsEditSave(*d.buffer); // told by the engine's box; the old table stays
    d = DbsState();
    EndDialog(dialog, save ? 1 : 0);
}

bool isListButton(int id)
{
    return id >= IDC_PTS_WOMEN && id <= IDC_PTS_MEDLEY;
}

} // namespace

int pointsImportFileTypes(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, IDC_PTS_COMBO);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    int first = 0;
    const int types[][2] = {{POINTS_IMPORT_FINA, IDS_POINTS_NAME_FINA},
                            {POINTS_IMPORT_MASTERS, IDS_POINTS_NAME_DMMS}};
    for (const auto& [type, textId] : types) {
        if (!pointsImportFileExists(type))
            continue;
        char text[64];
        resLoadString(textId, text, sizeof text);
        const auto at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        SendMessageA(combo, CB_SETITEMDATA, at, type);
        if (first == 0)
            first = type;
    }
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    return first;
}

int pointsImportFillSets(HWND dialog, int fileType)
{
    HWND sets = GetDlgItem(dialog, IDC_PTS_SETS);
    SendMessageA(sets, CB_RESETCONTENT, 0, 0);
    if (fileType != POINTS_IMPORT_FINA && fileType != POINTS_IMPORT_MASTERS) {
        EnableWindow(sets, FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_PTS_IMPORT), FALSE);
        return 0;
    }
    EnableWindow(sets, TRUE);
    const std::vector<PointsImportSet> list = pointsImportSets(fileType);
    for (const PointsImportSet& s : list) {
        const auto at =
            SendMessageA(sets, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.title.c_str()));
        SendMessageA(sets, CB_SETITEMDATA, at, s.course);
    }
    SendMessageA(sets, CB_SETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(dialog, IDC_PTS_IMPORT), list.empty() ? FALSE : TRUE);
    return 1;
}

INT_PTR CALLBACK dlgPointsTableProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_POINTS_TABLE,
                                .ownCancel = true,
                                .freeState = dlgStateDelete<PointsTableState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: return tableInit(dialog);
    case WM_COMMAND: {
        if (dlgState<PointsTableState>(dialog) == nullptr)
            break;
        HWND grid = tableGrid(dialog);
        switch (defGridNotification(wParam, lParam, grid, IDC_PTS_GRID)) {
        case WFN_ROWLEAVE: tableTakeRow(dialog); return TRUE;
        case WFN_SCROLLED:
        case WFN_PAGEMOVED: tableFillGrid(dialog); return TRUE;
        default: break;
        }
        const int id = LOWORD(wParam);
        if (isListButton(id) && HIWORD(wParam) == BN_CLICKED) {
            tableFillList(dialog);
            return TRUE;
        }
        switch (id) {
        case IDC_PTS_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                tableShowDiscipline(dialog);
            return TRUE;
        case IDOK:
        case IDCANCEL: tableClose(dialog, id == IDOK ? 1 : 0); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgPointsTableTypeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_POINTS_TYPE};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: return typeInit(dialog);
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_PTS_WOMEN:
        case IDC_PTS_MIXED:
        case IDC_PTS_SINGLE:
            if (HIWORD(wParam) == BN_CLICKED)
                typeShowRadioText(dialog);
            return TRUE;
        case IDC_PTS_IMPORT_FILE: {
            const int radio = typeCheckedRadio(dialog);
            const int system = radio == IDC_PTS_MIXED    ? PS_FINA_LONG
                               : radio == IDC_PTS_SINGLE ? PS_FINA_SHORT
                                                         : PS_DSV;
            cmdDispatch(dialog, IDD_POINTS_IMPORT, system);
            return TRUE;
        }
        case IDOK:
            typeTake(dialog);
            EndDialog(dialog, 1);
            return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgImportPointsFilesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_POINTS_IMPORT};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: return importInit(dialog, lParam);
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_PTS_COMBO:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                pointsImportFillSets(dialog, comboData(GetDlgItem(dialog, IDC_PTS_COMBO)));
            return TRUE;
        case IDC_PTS_IMPORT: {
            // The set chosen in the list (its entries stand in the file's
            // order), not merely its course.
            const int type = comboData(GetDlgItem(dialog, IDC_PTS_COMBO));
            const auto set = SendDlgItemMessageA(dialog, IDC_PTS_SETS, CB_GETCURSEL, 0, 0);
            if (set != CB_ERR)
                pointsImportRun(type, static_cast<int32_t>(set) + 1);
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDOK: EndDialog(dialog, 1); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgDbsPointsTableProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{
        .helpTopic = IDD_POINTS_DBS, .ownCancel = true, .freeState = dlgStateDelete<DbsState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: return dbsInit(dialog);
    case WM_COMMAND: {
        if (dlgState<DbsState>(dialog) == nullptr)
            break;
        for (int id : {IDC_PTS_GRID, IDC_PTS_GRID2}) {
            HWND grid = GetDlgItem(dialog, id);
            switch (defGridNotification(wParam, lParam, grid, id)) {
            case WFN_ROWLEAVE: dbsTakeRows(dialog); return TRUE;
            case WFN_SCROLLED:
            case WFN_PAGEMOVED: dbsFill(dialog); return TRUE;
            case 0: break;
            default: return TRUE;
            }
        }
        switch (LOWORD(wParam)) {
        case IDC_PTS_WOMEN:
        case IDC_PTS_MEN:
            if (HIWORD(wParam) == BN_CLICKED) {
                dbsTakeRows(dialog);
                dbsFill(dialog);
            }
            return TRUE;
        case IDC_PTS_SINGLE:
        case IDC_PTS_RELAY:
            if (HIWORD(wParam) == BN_CLICKED) {
                dbsTakeRows(dialog);
                dbsShowGrid(dialog);
            }
            return TRUE;
        case IDOK:
        case IDCANCEL: dbsClose(dialog, LOWORD(wParam) == IDOK); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
