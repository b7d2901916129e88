// The scoring assignment (12050) with its copy dialog (12051), the combined
// rankings (12060) and the scoring groups (12090): grid dialogs that write
// a row when it is left. The copy and the settings are in
// app/scoringdef.cpp.
#include "app/meet/meetdef_win.h"

#include "app/meet/meetdef.h"
#include "app/meet/scoringdef.h"
#include "app/shell/defgrid_win.h"
#include "base/appstate.h"
#include "controls/dlgframe.h"
#include "controls/listitems.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "data/events/eventlist.h"
#include "data/events/selectlists.h"
#include "data/meet/meetdefaults.h"
#include "data/queries/recordtexts.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetlists.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "db/transfer.h"
#include "db/upgrade.h"
#include "engine/kombidef.h"
#include "resources/resource.h"

#include <cstring>

namespace {

// --- scoring assignment ------------------------------------------------------------

const GridColumnBinding kScoringColumns[] = {
    {WER_AK, 1002, 12},       {WER_PFLICHT, 1004, 3},         {WER_MAX_PLACE, 1005, 1},
    {WER_NO_PLACE, 1011, 11}, {WER_RICHT, 1006, 3},           {WER_1000, 1010, 3},
    {WER_ENM, 1025, 1},       {WER_MW_COUNT, 1015, 1},        {WER_MW_DEF, 1017, 1},
    {WER_MED1, 1021, 11},     {WER_MED1 + 1, 1022, 11},       {WER_MED1 + 2, 1023, 11},
    {WER_MED1 + 3, 1024, 11}, {WER_NO_CERTIFICATE, 1026, 11},
};
constexpr int kScoringSpare = 20;
// The open table of the scoring, combined-ranking and scoring-group
// dialogs, kept with the window (made at WM_INITDIALOG, before any command
// reaches the dialog); their grid is a child of the dialog.
struct SlotState {
    int slot = -1;
    // The scoring assignment's event shown (its position), whose scorings
    // the copy dialog copies.
    int32_t event = 0;
};

int& slotOf(HWND dialog)
{
    return dlgState<SlotState>(dialog)->slot;
}

// What the copy dialog holds while it runs: the event it copies from.
struct CopyState {
    int32_t event = 0;
};

void scoringFillPage(HWND grid, int32_t spareRows)
{
    if (slotOf(GetParent(grid)) >= 0)
        gridFillPage(defHandle(grid), slotOf(GetParent(grid)), kScoringColumns, spareRows);
    else
        defSetRowCount(grid, 0);
}

void scoringSaveRow(HWND grid)
{
    const int32_t row = defEditedRow(grid, slotOf(GetParent(grid)));
    if (row < 0)
        return;
    // A failure is told by the engine's box; the row stays changed.
    (void)gridSavePage(defHandle(grid), slotOf(GetParent(grid)), row, kScoringColumns);
    defKeepSpareRows(grid, row, kScoringSpare, kScoringSpare);
}

void scoringOpenEvent(HWND grid)
{
    if (slotOf(GetParent(grid)) >= 0)
        (void)dbCloseTable(slotOf(GetParent(grid))); // a failed write is told by the engine's box
    slotOf(GetParent(grid)) = -1;
    char key[kEvlKeySize] = "";
    if (evlKeyOfNumber(dlgState<SlotState>(GetParent(grid))->event + 1, key) && key[0] != '\0')
        slotOf(GetParent(grid)) = dbOpenTable(TBL_WW, DB_OPEN_CREATE, 0, key);
    SendMessageA(grid, WFM_SELECTROW, 0, 0);
    scoringFillPage(grid, kScoringSpare);
}

void scoringClose(HWND dialog, int result)
{
    if (slotOf(dialog) >= 0)
        (void)dbCloseTable(slotOf(dialog)); // a failed write is told by the engine's box
    slotOf(dialog) = -1;
    appResyncScoringGroups();
    EndDialog(dialog, result);
}

void fillEventLines(HWND list, bool candidatesOnly)
{
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    const int tabs[] = {25, 65};
    SendMessageA(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(tabs));
    const EvlLocked events;
    for (int32_t i = 0; i < events.count(); ++i) {
        if (candidatesOnly && events[i].selected != 1)
            continue;
        char text[160] = "";
        evlEventText(i, 30, text, sizeof text);
        const LRESULT item = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (item >= 0)
            SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(item), i);
    }
}

} // namespace

INT_PTR CALLBACK dlgScoringAssignProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_SCORINGS,
                                .ownCancel = true,
                                .keyPreview = false,
                                .freeState = dlgStateDelete<SlotState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    HWND grid = GetDlgItem(dialog, IDC_DEF_GRID);
    HWND list = GetDlgItem(dialog, IDC_DEF_LIST);
    switch (message) {
    case WM_INITDIALOG: {
        if (dlgStateNew<SlotState>(dialog) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_SCORINGS;
        }
        fillEventLines(list, false);
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        MemHandle ageGroups = lstChoiceListByKind(CLK_AGE_GROUPS, 0, 0, 0);
        defFillChoiceCell(dialog, grid, 1002, ageGroups, COMBO_DATA_VALUE);
        lstFreeChoiceListByKind(CLK_AGE_GROUPS, ageGroups);
        SendMessageA(grid, WFM_SETSCROLLMODE, 0, 2);
        defEnableMarking(grid);
        scoringOpenEvent(grid);
        return IDD_SCORINGS;
    }
    case WM_COMMAND:
        if (dlgState<SlotState>(dialog) == nullptr)
            break;
        if (defPageNotification(
                defGridNotification(wParam, lParam, grid, IDC_DEF_GRID), dialog, grid, IDC_DEF_GRID,
                slotOf(dialog), [grid] { scoringFillPage(grid, kScoringSpare); },
                [grid] { scoringSaveRow(grid); }))
            return TRUE;
        switch (LOWORD(wParam)) {
        case IDC_DEF_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
                if (selected >= 0) {
                    scoringSaveRow(grid);
                    dlgState<SlotState>(dialog)->event = static_cast<int32_t>(selected);
                    scoringOpenEvent(grid);
                }
            }
            return TRUE;
        case IDC_DEF_BUTTON3:
            scoringSaveRow(grid);
            if (slotOf(dialog) >= 0 && appRunDialog(dialog, IDD_SCORING_COPY, dlgCopyScoringProc,
                                                    dlgState<SlotState>(dialog)->event) > 0)
                scoringCopyToSelected(slotOf(dialog));
            SetFocus(list);
            return TRUE;
        case IDOK:
            SendMessageA(grid, WFM_ENDEDIT, 0, 0);
            scoringSaveRow(grid);
            scoringClose(dialog, 1);
            return TRUE;
        case IDCANCEL: scoringClose(dialog, 0); return TRUE;
        default: break;
        }
        break;
    case APPM_KEYPREVIEW: {
        static const int32_t kKeys[] = {VK_F3};
        return appFunctionKeyFilter(dialog, reinterpret_cast<KeyPreview*>(lParam), 1, kKeys);
    }
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgCopyScoringProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_SCORING_COPY,
                                .freeState = dlgStateDelete<CopyState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    HWND list = GetDlgItem(dialog, IDC_DEF_LIST);
    switch (message) {
    case WM_INITDIALOG: {
        CopyState* state = dlgStateNew<CopyState>(dialog);
        if (state == nullptr) {
            EndDialog(dialog, 0);
            return IDD_SCORING_COPY;
        }
        state->event = static_cast<int32_t>(lParam);
        CheckRadioButton(dialog, COPY_ALL, COPY_DISTANCE_ROUND_GENDER, COPY_ALL);
        scoringCopyMarkCandidates(state->event, COPY_ALL);
        fillEventLines(list, true);
        return IDD_SCORING_COPY;
    }
    case WM_COMMAND: {
        if (dlgState<CopyState>(dialog) == nullptr)
            break;
        const int id = LOWORD(wParam);
        if (id >= COPY_ALL && id <= COPY_DISTANCE_ROUND_GENDER) {
            if (HIWORD(wParam) == BN_CLICKED) {
                scoringCopyMarkCandidates(dlgState<CopyState>(dialog)->event, id);
                fillEventLines(list, true);
            }
            return TRUE;
        }
        switch (id) {
        case IDOK: {
            // Of the candidates only the lines chosen stay marked.
            const EvlLocked events;
            const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                const auto index = static_cast<int32_t>(SendMessageA(list, LB_GETITEMDATA, i, 0));
                if (EventRow* row = events.at(index))
                    row->selected = SendMessageA(list, LB_GETSEL, i, 0) > 0 ? 1 : 0;
            }
            EndDialog(dialog, 1);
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

// --- combined rankings -----------------------------------------------------------------

namespace {

const GridColumnBinding kKombiColumns[] = {
    {KOM_TYPE, 1003, 12},     {KOM_MIN, 1007, 1},
    {KOM_MAX, 1008, 1},       {KOM_COUNT, 1009, 1},
    {KOM_ENM, 1010, 1},       {KOM_AK, 1011, 11},
    {KOM_WHERE, 1013, 11},    {KOM_MAX_CERTIFICATE, 1015, 1},
    {KOM_NAME, 1002, 1},      {KOM_DEF, 1005, 1},
    {KOM_OUT, 1006, 1},       {KOM_CERTIFICATE_DEF, 1021, 12},
    {KOM_FILTER, 1016, 1},    {KOM_MED1, 1017, 11},
    {KOM_MED1 + 1, 1018, 11}, {KOM_MED1 + 2, 1019, 11},
    {KOM_MED1 + 3, 1020, 11},
};

// Writes the 1-based row number into cell 1001 of every visible row.
void kombiNumberRows(HWND grid)
{
    const auto top = static_cast<int32_t>(SendMessageA(grid, WFM_GETTOPROW, 0, 0));
    const auto page = static_cast<int32_t>(SendMessageA(grid, WFM_GETPAGEROWS, 0, 0));
    const int32_t rows = defRowCount(grid);
    for (int32_t r = top; r < top + page && r < rows; ++r) {
        defWorkRow(grid, r);
        defSetCellText(grid, 1001, std::to_string(r + 1).c_str());
    }
}

void kombiFillPage(HWND grid)
{
    if (slotOf(GetParent(grid)) < 0)
        return;
    const int32_t records =
        gridFillPage(defHandle(grid), slotOf(GetParent(grid)), kKombiColumns, 0);
    const auto page = static_cast<int32_t>(SendMessageA(grid, WFM_GETPAGEROWS, 0, 0));
    defSetRowCount(grid, records >= page ? records + 5 : page);
    kombiNumberRows(grid);
}

void kombiSaveRow(HWND grid)
{
    const int32_t row = defEditedRow(grid, slotOf(GetParent(grid)));
    if (row < 0)
        return;
    defWorkRow(grid, row);
    for (const int cell : {1005, 1006}) {
        char text[kWFormTextSize] = "";
        std::strncpy(text, defCellText(grid, cell).c_str(), sizeof text - 1);
        if (appTrimListItems(text))
            defSetCellText(grid, cell, text);
    }
    // A failure is told by the engine's box; the row stays changed.
    (void)gridSavePage(defHandle(grid), slotOf(GetParent(grid)), row, kKombiColumns);
    defKeepSpareRows(grid, row, 40, 40);
}

} // namespace

INT_PTR CALLBACK dlgKombiScoringsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{
        .helpTopic = IDD_KOMBI_SCORINGS, .ownCancel = true, .freeState = dlgStateDelete<SlotState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    HWND grid = GetDlgItem(dialog, IDC_DEF_GRID);
    switch (message) {
    case WM_INITDIALOG: {
        kombiFreeDefinitions();
        meetCreateDefaultKombis(appState.competitionType);
        if (dlgStateNew<SlotState>(dialog) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_KOMBI_SCORINGS;
        }
        slotOf(dialog) = dbOpenTable(TBL_WKWKOM, DB_OPEN_CREATE, 0, nullptr);
        if (slotOf(dialog) >= 0 && dbFieldCount(slotOf(dialog)) <= 16) {
            // An older layout: converted, its records kept.
            (void)dbCloseTable(slotOf(dialog)); // only looked at
            dbConvertTable(TBL_WKWKOM, nullptr);
            slotOf(dialog) = dbOpenTable(TBL_WKWKOM, DB_OPEN_CREATE, 0, nullptr);
        }
        CheckDlgButton(dialog, IDC_DEF_BUTTON1, kombiWithDisq() ? BST_CHECKED : BST_UNCHECKED);
        defFillMeetChoiceCell(dialog, grid, 1003, 20, 0, COMBO_DATA_POSITION);
        defFillCertificateCell(dialog, grid, 1021);
        SendMessageA(grid, WFM_SETSCROLLMODE, 0, 2);
        kombiFillPage(grid);
        defEnableMarking(grid);
        return IDD_KOMBI_SCORINGS;
    }
    case WM_COMMAND:
        if (dlgState<SlotState>(dialog) == nullptr)
            break;
        if (defPageNotification(
                defGridNotification(wParam, lParam, grid, IDC_DEF_GRID), dialog, grid, IDC_DEF_GRID,
                slotOf(dialog), [grid] { kombiFillPage(grid); }, [grid] { kombiSaveRow(grid); }))
            return TRUE;
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            if (LOWORD(wParam) == IDOK) {
                if (!kombiStoreWithDisq(IsDlgButtonChecked(dialog, IDC_DEF_BUTTON1) == BST_CHECKED))
                    meetReportSettingsNotWritten();
                SendMessageA(grid, WFM_ENDEDIT, 0, 0);
                kombiSaveRow(grid);
            }
            if (slotOf(dialog) >= 0)
                (void)dbCloseTable(slotOf(dialog)); // a failed write is told by the engine's box
            slotOf(dialog) = -1;
            kombiFreeDefinitions();
            EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
            return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

// --- scoring groups --------------------------------------------------------------------

namespace {

const GridColumnBinding kGroupColumns[] = {{WGRP_SHORT, 1001, 1}, {WGRP_NAME, 1002, 1}};

void groupFillPage(HWND grid)
{
    if (slotOf(GetParent(grid)) >= 0)
        gridFillPage(defHandle(grid), slotOf(GetParent(grid)), kGroupColumns, 1);
}

void groupSaveRow(HWND grid)
{
    const int32_t row = defEditedRow(grid, slotOf(GetParent(grid)));
    if (row < 0)
        return;
    // A failure is told by the engine's box; the row stays changed.
    (void)gridSavePage(defHandle(grid), slotOf(GetParent(grid)), row, kGroupColumns);
    defKeepSpareRows(grid, row, 1, 1);
}

} // namespace

INT_PTR CALLBACK dlgScoringGroupsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{
        .helpTopic = IDD_SCORING_GROUPS, .ownCancel = true, .freeState = dlgStateDelete<SlotState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    HWND grid = GetDlgItem(dialog, IDC_DEF_GRID);
    switch (message) {
    case WM_INITDIALOG:
        if (dlgStateNew<SlotState>(dialog) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_SCORING_GROUPS;
        }
        slotOf(dialog) = dbOpenTable(TBL_WKWGRP, DB_OPEN_CREATE, 0, nullptr);
        SendMessageA(grid, WFM_SETSCROLLMODE, 0, 2);
        groupFillPage(grid);
        defEnableMarking(grid);
        return IDD_SCORING_GROUPS;
    case WM_COMMAND:
        if (dlgState<SlotState>(dialog) == nullptr)
            break;
        if (defPageNotification(
                defGridNotification(wParam, lParam, grid, IDC_DEF_GRID), dialog, grid, IDC_DEF_GRID,
                slotOf(dialog), [grid] { groupFillPage(grid); }, [grid] { groupSaveRow(grid); }))
            return TRUE;
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL: {
            const bool ok = LOWORD(wParam) == IDOK;
            if (ok) {
                SendMessageA(grid, WFM_ENDEDIT, 0, 0);
                groupSaveRow(grid);
            }
            if (slotOf(dialog) >= 0) {
                dbFillEmptyIds(slotOf(dialog), 2, WGRP_ID);
                (void)dbCloseTable(slotOf(dialog)); // a failed write is told by the engine's box
                slotOf(dialog) = -1;
                // A table that cannot be rewritten stays whole, its deleted
                // records kept marked.
                if (ok)
                    (void)dbReorganizeTable(TBL_WKWGRP, nullptr, 0, 0, nullptr);
            }
            EndDialog(dialog, ok ? 1 : 0);
            return TRUE;
        }
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}
