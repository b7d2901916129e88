// The certificate layout designer (15310) and the field editor of one
// layout (15320) (see lists/certificates/certdlg_win.h). Each keeps its table open while
// it is open, with its window; the designer hands the chosen layout to the
// field editor as its parameter.
#include "lists/certificates/certdlg_win.h"

#include "base/text/restext.h"
#include "controls/combo.h"
#include "controls/dlgframe.h"
#include "controls/listitems.h"
#include "controls/runner.h"
#include "controls/wform.h"
#include "data/meet/dialogshared.h"
#include "data/meet/dialogshared_win.h"
#include "data/meet/printfonts.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/gridbind.h"
#include "db/griddlg_win.h"
#include "db/meetlists.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "db/transfer.h"
#include "lists/certificates/certificates.h"
#include "lists/certificates/certlayout.h"
#include "lists/core/listprint.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <string>

namespace {

enum : int {
    IDC_DEFINE = 3125,
    IDC_TEST = 3126,
};

void closeSlot(int& slot)
{
    if (slot >= 0)
        (void)dbCloseTable(slot); // a failed write is told by the engine's box
    slot = -1;
}

// A table a dialog keeps open while its window lives.
struct OpenTable {
    int slot = -1;
    OpenTable() = default;
    OpenTable(const OpenTable&) = delete;
    OpenTable& operator=(const OpenTable&) = delete;
    ~OpenTable() { closeSlot(slot); }
};

// The designer's urksel.
struct DesignerState {
    OpenTable layouts;
};

// The layout the field editor shows, as the designer hands it over.
struct LayoutChoice {
    int32_t id = 0;
    std::string name;
};

// The field editor's urkdef and the layout whose fields it lists.
struct FieldsState {
    OpenTable fields;
    int32_t layoutId = 0;
};

int& layoutSlot(HWND dialog)
{
    return dlgState<DesignerState>(dialog)->layouts.slot;
}

int& fieldSlot(HWND dialog)
{
    return dlgState<FieldsState>(dialog)->fields.slot;
}

// ---- the layouts ----

void saveLayoutRow(int slot, HWND grid)
{
    SendMessageA(grid, WFM_ENDEDIT, 0, 0);
    if (defCurrentRowState(grid) == 2)
        // A failure is told by the engine's box; the row stays changed.
        (void)gridSavePage(defHandle(grid), slot, defCurrentRow(grid), certLayoutGridColumns);
    defKeepSpareRows(grid, defCurrentRow(grid), 16, 16); // 16 rows more near the end
}

// The id and name of the current row's layout; false without a record.
bool currentLayout(int slot, HWND grid, int32_t* id, std::string* name)
{
    const int32_t record = defCurrentRow(grid) + 1;
    if (record < 1 || record > dbRecordCount(slot))
        return false;
    int32_t value = 0;
    dbReadNumber(slot, record, URKSEL_ID, &value); // unread: 0, no layout
    char text[96] = "";
    dbReadText(slot, record, URKSEL_NAME, text, sizeof text);
    *id = value;
    *name = text;
    const size_t first = name->find_first_not_of(' ');
    *name = first == std::string::npos
                ? ""
                : name->substr(first, name->find_last_not_of(' ') - first + 1);
    return true;
}

void defineFields(HWND dialog, HWND grid)
{
    const int slot = layoutSlot(dialog);
    saveLayoutRow(slot, grid);
    // A failure is told by the engine's box; a new layout left without its
    // id is not opened, so that no field is stored under id 0.
    (void)dbFillEmptyIds(slot, 2, URKSEL_ID);
    LayoutChoice chosen;
    if (!currentLayout(slot, grid, &chosen.id, &chosen.name) || chosen.name.empty() ||
        chosen.id <= 0)
        return;
    appRunDialog(dialog, IDD_CERT_LAYOUT, dlgCertLayoutProc, reinterpret_cast<LPARAM>(&chosen));
    SetFocus(grid);
}

// A test certificate of the current row's layout in the preview; the stored
// options are left as they were, with the design flag off.
void testCertificate(HWND dialog, HWND grid)
{
    const int slot = layoutSlot(dialog);
    saveLayoutRow(slot, grid);
    int32_t id = 0;
    std::string name;
    if (currentLayout(slot, grid, &id, &name)) {
        ListOptions options = {};
        meetListOptionsRead(IDD_PRINT_CERTIFICATES, options, kListOptionsCount);
        CertificateOptions o = certificateOptionsFromStored(options);
        const int32_t layout = o.layout;
        o.layout = id;
        o.design = 1;
        certificateOptionsToStored(o, options);
        // The build takes the options handed to it; the stored ones only
        // mirror them while the preview runs.
        (void)meetListOptionsWrite(IDD_PRINT_CERTIFICATES, options, kListOptionsCount);
        char title[64] = "";
        resLoadString(IDS_CERT_PREVIEW_TITLE, title, sizeof title);
        // The print tells the operator of a failure itself.
        (void)listPrint(defHandle(dialog), 15300, 1, PRK_CERTIFICATES, options, title);
        certDropPending();
        o.layout = layout;
        o.design = 0;
        certificateOptionsToStored(o, options);
        // Unrestored, the print dialog would print test certificates.
        if (meetListOptionsWrite(IDD_PRINT_CERTIFICATES, options, kListOptionsCount) != 1)
            meetReportSettingsNotWritten();
    }
    SetFocus(grid);
}

void closeDesigner(HWND dialog, HWND grid, bool save)
{
    int& slot = layoutSlot(dialog);
    if (save)
        saveLayoutRow(slot, grid);
    if (slot >= 0) // a failure is told by the engine's box
        (void)dbFillEmptyIds(slot, 2, URKSEL_ID);
    closeSlot(slot);
    EndDialog(dialog, IDOK);
}

// ---- the fields of one layout ----

void fontColumn(HWND dialog, HWND grid)
{
    const auto top = static_cast<int32_t>(SendMessageA(grid, WFM_GETTOPROW, 0, 0));
    const auto rows = static_cast<int32_t>(SendMessageA(grid, WFM_GETPAGEROWS, 0, 0));
    const auto count = static_cast<int32_t>(SendMessageA(grid, WFM_GETROWCOUNT, 0, 0));
    char notSet[64] = "";
    resLoadString(IDS_CERT_FONT_NOT_SET, notSet, sizeof notSet);
    SetFocus(GetDlgItem(dialog, IDOK));
    for (int32_t row = top; row < top + rows && row < count; ++row) {
        SendMessageA(grid, WFM_SETWORKROW, 0, row);
        const int32_t record = gridWorkRowRecord(defHandle(grid));
        std::string text;
        if (record > 0) {
            PrintFontRecord font{};
            qryPrintFontRow(fieldSlot(dialog), record, 0, &font); // unread: not set
            text = font.height == 0 ? notSet : meetFontDescription(font);
        }
        SendMessageA(grid, WFM_SETCELLTEXT, CERT_CELL_FONT, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SetFocus(grid);
    SendMessageA(grid, WFM_SETWORKROW, 0, -1);
}

void refillFields(HWND dialog, HWND grid)
{
    gridFillPageFromList(fieldSlot(dialog), defHandle(grid), certFieldGridColumns, -1);
    fontColumn(dialog, grid);
}

void saveFieldRow(HWND dialog, HWND grid)
{
    SendMessageA(grid, WFM_ENDEDIT, 0, 0);
    if (defCurrentRowState(grid) == 2)
        // A failure is told by the engine's box; the row stays changed.
        (void)gridSavePageToList(fieldSlot(dialog), defHandle(grid), defCurrentRow(grid),
                                 certFieldGridColumns);
    defKeepSpareRows(grid, defCurrentRow(grid), 16, 16); // 16 rows more near the end
}

void chooseFont(HWND dialog, HWND grid)
{
    const int slot = fieldSlot(dialog);
    saveFieldRow(dialog, grid);
    SendMessageA(grid, WFM_SETWORKROW, 0, -1);
    const int32_t record = gridWorkRowRecord(defHandle(grid));
    std::string text;
    if (record > 0) {
        PrintFontRecord font{};
        if (meetChooseFont(dialog, slot, record, &font) == 0)
            qryPrintFontRow(slot, record, 0, &font);
        if (font.height != 0)
            text = meetFontDescription(font);
    }
    SendMessageA(grid, WFM_SETWORKROW, 0, -1);
    SendMessageA(grid, WFM_SETCELLTEXT, CERT_CELL_FONT, reinterpret_cast<LPARAM>(text.c_str()));
}

void closeFields(HWND dialog)
{
    closeSlot(fieldSlot(dialog));
    gridFreeRecordList();
    EndDialog(dialog, IDOK);
}

} // namespace

INT_PTR CALLBACK dlgCertDesignerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const int32_t keys[] = {VK_F5, VK_F6};
    static const DlgFrame frame{.helpTopic = IDD_CERT_DESIGNER,
                                .ownCancel = true,
                                .keyCount = 2,
                                .keys = keys,
                                .freeState = dlgStateDelete<DesignerState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    HWND grid = GetDlgItem(dialog, IDC_CERT_GRID);
    switch (message) {
    case WM_INITDIALOG: {
        DesignerState* state = dlgStateNew<DesignerState>(dialog);
        if (state == nullptr) {
            EndDialog(dialog, 0);
            return IDD_CERT_DESIGNER;
        }
        int& slot = state->layouts.slot;
        slot = certOpenLayouts();
        if (slot < 0) {
            EndDialog(dialog, 0);
            return IDD_CERT_DESIGNER;
        }
        defEnableMarking(grid);
        gridFillPage(defHandle(grid), slot, certLayoutGridColumns, 16);
        return IDD_CERT_DESIGNER;
    }
    case WM_COMMAND: {
        if (dlgState<DesignerState>(dialog) == nullptr)
            break;
        const int slot = layoutSlot(dialog);
        switch (defGridNotification(wParam, lParam, grid, IDC_CERT_GRID)) {
        case WFN_ROWLEAVE: saveLayoutRow(slot, grid); return TRUE;
        case WFN_SCROLLED:
            gridFillPage(defHandle(grid), slot, certLayoutGridColumns, -1);
            return TRUE;
        case WFN_LOADROW: gridReloadRow(defHandle(grid), slot, certLayoutGridColumns); return TRUE;
        case WFN_DELETEMARKED:
            if (gridDeleteMarkedRows(defHandle(dialog), slot, IDC_CERT_GRID, 0, nullptr))
                gridFillPage(defHandle(grid), slot, certLayoutGridColumns, -1);
            return TRUE;
        default: break;
        }
        switch (LOWORD(wParam)) {
        case IDC_DEFINE: defineFields(dialog, grid); return TRUE;
        case IDC_TEST: testCertificate(dialog, grid); return TRUE;
        case IDOK: closeDesigner(dialog, grid, true); return TRUE;
        case IDCANCEL: closeDesigner(dialog, grid, false); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

// The parameter is the designer's LayoutChoice, or 0 for no layout.
INT_PTR CALLBACK dlgCertLayoutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{
        .helpTopic = IDD_CERT_LAYOUT, .ownCancel = true, .freeState = dlgStateDelete<FieldsState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    HWND grid = GetDlgItem(dialog, IDC_CERT_GRID);
    switch (message) {
    case WM_INITDIALOG: {
        FieldsState* state = dlgStateNew<FieldsState>(dialog);
        if (state == nullptr) {
            EndDialog(dialog, 0);
            return IDD_CERT_LAYOUT;
        }
        auto alignment =
            reinterpret_cast<HWND>(SendMessageA(grid, WFM_GETCELLWND, CERT_CELL_FORMAT, 0));
        if (alignment != nullptr && alignment != reinterpret_cast<HWND>(1)) {
            MemHandle choices = meetChoiceList(21, 0);
            appComboFill(dialog, alignment, choices, 1, COMBO_DATA_POSITION);
            meetFreeChoiceList(choices);
        }
        int& slot = state->fields.slot;
        slot = dbOpenTable(TBL_URKDEF, DB_OPEN_CREATE, 0, nullptr);
        if (slot < 0) {
            EndDialog(dialog, 0);
            return IDD_CERT_LAYOUT;
        }
        if (const auto* chosen = reinterpret_cast<const LayoutChoice*>(lParam)) {
            state->layoutId = chosen->id;
            SetDlgItemTextA(dialog, IDC_CERT_LAYOUT_NAME, chosen->name.c_str());
            gridBuildRecordList(slot, URKDEF_LAYOUT, chosen->id);
        }
        defEnableMarking(grid);
        gridFillPageFromList(slot, defHandle(grid), certFieldGridColumns, 16);
        fontColumn(dialog, grid);
        SetFocus(grid);
        return IDD_CERT_LAYOUT;
    }
    case WM_COMMAND: {
        const FieldsState* state = dlgState<FieldsState>(dialog);
        if (state == nullptr)
            break;
        const int slot = state->fields.slot;
        switch (defGridNotification(wParam, lParam, grid, IDC_CERT_GRID)) {
        case WFN_ROWLEAVE: saveFieldRow(dialog, grid); return TRUE;
        case WFN_SCROLLED: refillFields(dialog, grid); return TRUE;
        case WFN_LOADROW:
            gridReloadRowFromList(slot, defHandle(grid), certFieldGridColumns);
            return TRUE;
        case WFN_DELETEMARKED:
            if (gridDeleteMarkedRows(defHandle(dialog), slot, IDC_CERT_GRID, 0, nullptr)) {
                const auto rows = static_cast<int>(SendMessageA(grid, WFM_GETPAGEROWS, 0, 0));
                for (int position = 1; position <= rows; ++position)
                    if (HWND row = GetDlgItem(grid, position))
                        SendMessageA(row, WFM_CLEAR, 0, 0);
                gridBuildRecordList(slot, URKDEF_LAYOUT, state->layoutId);
                refillFields(dialog, grid);
            }
            return TRUE;
        default: break;
        }
        switch (LOWORD(wParam)) {
        case CERT_CELL_FONT: chooseFont(dialog, grid); return TRUE;
        case IDOK:
            saveFieldRow(dialog, grid);
            closeFields(dialog);
            return TRUE;
        case IDCANCEL: closeFields(dialog); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
