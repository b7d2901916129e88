// The program settings dialog and the options dialogs for the contact data,
// deleting table groups and the stroke and gender lists, with their
// command-table rows. What they read and store is in app/progsettings.cpp.
#include "app/settings/progsettings_win.h"

#include "app/settings/progsettings.h"
#include "app/shell/cmdtable.h"
#include "app/shell/defgrid_win.h"
#include "app/shell/shell_win.h"
#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "base/text/restext.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "controls/wform.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/gridbind.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <iterator>

namespace {

HWND mainWindow()
{
    return reinterpret_cast<HWND>(appState.mainWindow);
}

bool checked(HWND dialog, int control)
{
    return IsDlgButtonChecked(dialog, control) == BST_CHECKED;
}

void check(HWND dialog, int control, bool on)
{
    CheckDlgButton(dialog, control, on ? BST_CHECKED : BST_UNCHECKED);
}

INT_PTR keyPreview(HWND dialog, LPARAM lParam)
{
    return appFunctionKeyFilter(dialog, reinterpret_cast<KeyPreview*>(lParam), 0, nullptr);
}

// --- program settings ----------------------------------------------------------

void settingsInit(HWND dialog)
{
    for (int i = 0; i < 4; ++i) {
        HWND list = GetDlgItem(dialog, kSettingsRuleLists[i]);
        for (int line = 0; line < 3; ++line) {
            char text[256] = "";
            resLoadString(kSettingsRuleTexts[i] + line, text, sizeof text);
            SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
    }
    const ProgramSettings s = settingsLoad();
    check(dialog, IDC_PSET_LOAD_AT_START, s.loadAtStart);
    check(dialog, IDC_PSET_DELETE_MODE, s.deleteMode);
    for (const SettingsControl& c : kSettingsControls) {
        const int32_t value = settingsValue(s, c.control);
        if (c.list)
            SendDlgItemMessageA(dialog, c.control, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
        else
            check(dialog, c.control, value != 0);
    }
    SendDlgItemMessageA(dialog, IDC_PSET_TEAM_PLACE, EM_LIMITTEXT, 5, 0);
    check(dialog, IDC_PSET_TEAM_PLACE_ON, s.teamUpToPlace > 0);
    if (s.teamUpToPlace > 0)
        SetDlgItemInt(dialog, IDC_PSET_TEAM_PLACE, static_cast<UINT>(s.teamUpToPlace), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_PSET_TEAM_PLACE), s.teamUpToPlace > 0);
}

void settingsOk(HWND dialog)
{
    ProgramSettings s;
    s.loadAtStart = checked(dialog, IDC_PSET_LOAD_AT_START);
    s.deleteMode = checked(dialog, IDC_PSET_DELETE_MODE);
    for (const SettingsControl& c : kSettingsControls) {
        int32_t value = 0;
        if (c.list) {
            const LRESULT line = SendDlgItemMessageA(dialog, c.control, CB_GETCURSEL, 0, 0);
            value = line >= 0 && line <= 2 ? static_cast<int32_t>(line) : 0;
        } else {
            value = checked(dialog, c.control) ? 1 : 0;
        }
        settingsSetValue(s, c.control, value);
    }
    char place[16] = "";
    GetDlgItemTextA(dialog, IDC_PSET_TEAM_PLACE, place, sizeof place);
    s.teamUpToPlace = settingsPlaceFromText(checked(dialog, IDC_PSET_TEAM_PLACE_ON), place);
    (void)settingsStore(s); // a file that cannot be written shows 0 at the next opening
    if (HWND window = mainWindow()) {
        if (HMENU bar = GetMenu(window))
            EnableMenuItem(bar, 13150,
                           MF_BYCOMMAND | (appState.enmOn != 0 ? MF_ENABLED : MF_GRAYED));
        DrawMenuBar(window);
    }
}

} // namespace

INT_PTR CALLBACK dlgSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_PROGRAM_SETTINGS, .keyPreview = false};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: settingsInit(dialog); return IDD_PROGRAM_SETTINGS;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_PSET_TEAM_PLACE_ON:
            EnableWindow(GetDlgItem(dialog, IDC_PSET_TEAM_PLACE),
                         checked(dialog, IDC_PSET_TEAM_PLACE_ON));
            return TRUE;
        case IDOK:
            settingsOk(dialog);
            EndDialog(dialog, 1);
            return TRUE;
        default: break;
        }
        break;
    case APPM_KEYPREVIEW: return keyPreview(dialog, lParam);
    default: break;
    }
    return FALSE;
}

// --- contact data ----------------------------------------------------------------

namespace {

// What 18190 holds while it runs, kept with its window: the contact texts
// as the dialog showed them on opening.
struct ContactState {
    ContactTexts shown;
};

} // namespace

INT_PTR CALLBACK dlgContactDataProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_CONTACT_DATA,
                                .ownCancel = true,
                                .keyPreview = false,
                                .freeState = dlgStateDelete<ContactState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        ContactState* state = dlgStateNew<ContactState>(dialog);
        if (state == nullptr) {
            EndDialog(dialog, 0);
            return IDD_CONTACT_DATA;
        }
        ContactTexts texts;
        for (int i = 0; i < kContactFieldCount; ++i) {
            char text[100] = "";
            GetDlgItemTextA(dialog, kContactFields[i].control, text, sizeof text);
            texts[i] = text;
        }
        if (!contactLoad(&texts)) {
            EndDialog(dialog, 0);
            return IDD_CONTACT_DATA;
        }
        for (int i = 0; i < kContactFieldCount; ++i) {
            SendDlgItemMessageA(dialog, kContactFields[i].control, EM_LIMITTEXT, kContactTextMax,
                                0);
            SetDlgItemTextA(dialog, kContactFields[i].control, texts[i].c_str());
            // As the control keeps it: cut to its limit.
            texts[i] = texts[i].substr(0, kContactTextMax);
        }
        state->shown = texts;
        return IDD_CONTACT_DATA;
    }
    case WM_COMMAND:
        if (dlgState<ContactState>(dialog) == nullptr)
            break;
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL: {
            ContactTexts texts;
            for (int i = 0; i < kContactFieldCount; ++i) {
                char text[100] = "";
                GetDlgItemTextA(dialog, kContactFields[i].control, text, sizeof text);
                texts[i] = text;
            }
            // Escape keeps what is stored; typed changes go only after asking.
            const bool store =
                LOWORD(wParam) == IDOK ||
                (texts != dlgState<ContactState>(dialog)->shown &&
                 msgBox(MSGF_QUESTION, IDS_DATA_CHANGED_QUESTION, defHandle(dialog)) == 1);
            if (store)
                (void)contactStore(texts); // the table layer has shown why it could not
            EndDialog(dialog, 1);
            return TRUE;
        }
        default: break;
        }
        break;
    case APPM_KEYPREVIEW: return keyPreview(dialog, lParam);
    default: break;
    }
    return FALSE;
}

// --- deleting files ----------------------------------------------------------------

namespace {

constexpr int kDeleteBoxes[DELETE_GROUP_COUNT] = {3151, 3152, 3153, 3154};

} // namespace

INT_PTR CALLBACK dlgDeleteFilesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_DELETE_FILES, .keyPreview = false};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: return IDD_DELETE_FILES;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_PSET_DELETE: {
            std::array<bool, DELETE_GROUP_COUNT> groups{};
            for (int i = 0; i < DELETE_GROUP_COUNT; ++i)
                groups[i] = checked(dialog, kDeleteBoxes[i]);
            deleteFileGroups(groups);
            for (int box : kDeleteBoxes)
                check(dialog, box, false);
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDOK: EndDialog(dialog, 1); return TRUE; // "Abbruch": nothing deleted
        default: break;
        }
        break;
    case APPM_KEYPREVIEW: return keyPreview(dialog, lParam);
    default: break;
    }
    return FALSE;
}

// --- stroke and gender lists -----------------------------------------------------------

namespace {

// What 18010 holds while it runs, kept with its window: the open table of
// the current page and the page (each opening starts on the genders).
struct ListsState {
    int slot = -1;
    int page = LISTS_GRID_GENDERS;
};

ListsState& listsOf(HWND dialog)
{
    return *dlgState<ListsState>(dialog);
}

void listsCloseTable(HWND dialog)
{
    ListsState& s = listsOf(dialog);
    if (s.slot >= 0)
        (void)dbCloseTable(s.slot); // a failed write is told by the engine's box
    s.slot = -1;
}

void listsOpenTable(HWND dialog, int gridId)
{
    listsCloseTable(dialog);
    if (const ListsGrid* g = listsGridColumns(gridId))
        listsOf(dialog).slot = dbOpenTable(g->tableCode, DB_OPEN_ONLY, 0, nullptr);
}

// Clears the grid, sets its row count and fills it from the open table.
void listsRefill(HWND dialog, int gridId)
{
    const ListsGrid* g = listsGridColumns(gridId);
    HWND grid = GetDlgItem(dialog, gridId);
    if (g == nullptr || grid == nullptr)
        return;
    SendMessageA(grid, WFM_CLEAR, 0, 0);
    defSetRowCount(grid, g->rows);
    if (const int slot = listsOf(dialog).slot; slot >= 0)
        gridFillPage(defHandle(grid), slot, g->bindings, -1);
}

// A row the user edited is left.
void listsRowLeft(HWND dialog, int gridId)
{
    const ListsGrid* g = listsGridColumns(gridId);
    HWND grid = GetDlgItem(dialog, gridId);
    const int slot = listsOf(dialog).slot;
    if (g == nullptr || grid == nullptr || slot < 0)
        return;
    const int32_t row = defCurrentRow(grid);
    if (row >= g->fixedRows && gridRowHasData(defHandle(grid), row, g->bindings)) {
        // A failure is told by the engine's box; the row stays changed.
        (void)gridSavePage(defHandle(grid), slot, row, g->bindings);
        return;
    }
    if (row >= g->fixedRows)
        listsEmptyRow(slot, gridId, row, appDeleteModeOn() != 0);
    listsRefill(dialog, gridId);
}

void listsShowPage(HWND dialog, int page)
{
    if (page != LISTS_GRID_GENDERS && page != LISTS_GRID_STROKES)
        return;
    listsCloseTable(dialog);
    listsRebuildShared(listsOf(dialog).page);
    listsOf(dialog).page = page;
    appShowControlRange(dialog, page, page, LISTS_GRID_GENDERS, LISTS_GRID_STROKES);
    listsOpenTable(dialog, page);
}

// Both buttons end the dialog; "Fertig" first keeps a row still being
// edited, as leaving it would.
void listsClose(HWND dialog, int result)
{
    const int page = listsOf(dialog).page;
    HWND grid = GetDlgItem(dialog, page);
    SendMessageA(grid, WFM_ENDEDIT, 0, 0);
    if (result == 1 && defCurrentRowState(grid) == 2)
        listsRowLeft(dialog, page);
    listsCloseTable(dialog);
    listsRebuildShared(page);
    EndDialog(dialog, result);
}

} // namespace

INT_PTR CALLBACK dlgPredefinedListsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_PREDEFINED_LISTS,
                                .ownCancel = true,
                                .keyPreview = false,
                                .freeState = dlgStateDelete<ListsState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        if (dlgStateNew<ListsState>(dialog) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_PREDEFINED_LISTS;
        }
        for (int gridId : {LISTS_GRID_STROKES, LISTS_GRID_GENDERS}) {
            listsOpenTable(dialog, gridId);
            listsRefill(dialog, gridId);
        }
        // The genders' table stays open for the first page.
        ShowWindow(GetDlgItem(dialog, LISTS_GRID_STROKES), SW_HIDE);
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PSET_SHEET + 1, 0),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_PSET_SHEET)));
        return IDD_PREDEFINED_LISTS;
    case WM_COMMAND: {
        if (dlgState<ListsState>(dialog) == nullptr)
            break;
        const int id = LOWORD(wParam);
        if ((id == IDC_PSET_SHEET + 1 || id == IDC_PSET_SHEET + 2) && HIWORD(wParam) == 0 &&
            reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, IDC_PSET_SHEET)) {
            listsShowPage(dialog, id + 49);
            return TRUE;
        }
        const ListsState& s = listsOf(dialog);
        HWND grid = GetDlgItem(dialog, s.page);
        switch (defGridNotification(wParam, lParam, grid, s.page)) {
        case WFN_SCROLLED:
            if (const ListsGrid* g = listsGridColumns(s.page); g && s.slot >= 0)
                gridFillPage(defHandle(grid), s.slot, g->bindings, -1);
            return TRUE;
        case WFN_ROWLEAVE:
            if (defCurrentRowState(grid) == 2)
                listsRowLeft(dialog, s.page);
            return TRUE;
        default: break;
        }
        switch (id) {
        case IDOK: listsClose(dialog, 1); return TRUE;
        case IDCANCEL: listsClose(dialog, 0); return TRUE;
        default: break;
        }
        break;
    }
    case APPM_KEYPREVIEW: return keyPreview(dialog, lParam);
    default: break;
    }
    return FALSE;
}
