// The print dialogs and the font and page settings of the lists (see
// lists/mainlists/printdlg_win.h). Kept with each dialog's window: the event
// selection of each print dialog, and the list id and defprt slot of the
// page settings and of the list fonts.
#include "lists/mainlists/printdlg_win.h"

#include "base/appstate.h"
#include "base/text/number.h"
#include "base/text/restext.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "data/events/eventlist.h"
#include "data/meet/dialogshared.h"
#include "data/meet/dialogshared_win.h"
#include "data/meet/printfonts.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "engine/select/selectdlg_win.h"
#include "lists/core/listfonts.h"
#include "lists/core/listprint.h"
#include "lists/devices/printer.h"
#include "lists/mainlists/printdlg.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <iterator>
#include <string>

namespace {

enum : int {
    IDC_FIRST_PAGE = 3001,
    IDC_EXPORT_TEXT = 3122,
    IDC_EXPORT_HTML = 3123,
    IDC_CHOOSE = 3125,
    IDC_PREVIEW = 3126,
    IDC_CEREMONY = 3127,
    IDC_HEAD_PAGES = 3128,
    IDC_OPTIONS = 3129,
    IDC_NO_ENTRY_TIMES = 3161,
    IDC_SELECTION_TEXT = 3403,
    IDC_FONT_LIST = 3281,
    IDC_FONT_BUTTON = 3122,
    IDC_MARGIN_FIRST = 3001, // left, right, top, bottom: 3001 to 3004
    IDC_ORIENT_DEFAULT = 3201,
    IDC_ORIENT_PORTRAIT = 3202,
    IDC_ORIENT_LANDSCAPE = 3203,
    IDC_RIGHT_LABEL = 3402,
    IDC_BOTTOM_LABEL = 3404,
};
constexpr int kFontNames = 49;

void closeSlot(int& slot)
{
    if (slot >= 0)
        (void)dbCloseTable(slot); // a failed write is told by the engine's box
    slot = -1;
}

// The event selection of the start-list and protocol dialogs.
struct SelectionState {
    int32_t selection = kSelectAll;
};

// defprt while the page settings or the list fonts are open; it closes with
// the window at the latest.
struct FontsState {
    int32_t editedList = 0; // the list of the page settings
    int slot = -1;
    FontsState() = default;
    FontsState(const FontsState&) = delete;
    FontsState& operator=(const FontsState&) = delete;
    ~FontsState() { closeSlot(slot); }
};

std::string fontLabel(int32_t fontNumber)
{
    char name[256] = "";
    resLoadRaw(listFontLabelId(fontNumber), name, sizeof name);
    return std::string(name) + "\t:";
}

// The selection shown, and the buttons that print it enabled only for a
// real choice.
void showSelection(HWND dialog, int32_t selection)
{
    meetShowSelectionText(dialog, IDC_SELECTION_TEXT, selection);
    static const int buttons[] = {IDC_EXPORT_TEXT, IDC_EXPORT_HTML, 3124,
                                  IDC_PREVIEW,     IDC_CEREMONY,    IDC_HEAD_PAGES};
    for (int id : buttons)
        if (HWND button = GetDlgItem(dialog, id))
            EnableWindow(button, selection != kSelectNone);
}

// The options of a button, stored as the dialog's setting: true, or false
// after telling the operator that the meet settings did not take them.
// The options hold the choices either way: a print uses them, "Fertig"
// keeps the dialog open with them.
bool storeOptions(HWND dialog, int dialogId, int32_t* options, int32_t selection, int button)
{
    meetListOptionsClear(options, kListOptionsCount);
    printOptionsForButton(dialogId, options, meetFirstPageItem(dialog), selection,
                          button == IDC_HEAD_PAGES);
    if (meetListOptionsSave(dialog, dialogId, options, kListOptionsCount) == 1)
        return true;
    if (button == IDOK)
        meetReportSettingsNotWritten();
    else
        meetReportSettingsKeptForPrint();
    return false;
}

// The first page and the selection from the stored options.
int32_t showStored(HWND dialog, int dialogId, const int32_t* options)
{
    const PrintShown shown = printShownOptions(dialogId, options);
    SetDlgItemInt(dialog, IDC_FIRST_PAGE, static_cast<UINT>(shown.firstPage), TRUE);
    return shown.selection;
}

// defprt with its 49 rows, opened for the dialog; -1 when it cannot be.
int openFonts()
{
    // A table that could not be written does not open below either.
    (void)qryRebuildPrintFonts();
    const int slot = dbOpenTable(TBL_DEFPRT, DB_OPEN_ONLY, 0, nullptr);
    return slot < 0 ? -1 : slot;
}

bool chooseCommand(WPARAM wParam)
{
    return LOWORD(wParam) == IDC_FONT_BUTTON ||
           (LOWORD(wParam) == IDC_FONT_LIST && HIWORD(wParam) == LBN_DBLCLK);
}

int selectedRow(HWND list)
{
    const auto row = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    return row < 0 ? 0 : row;
}

} // namespace

void fontListRowText(int slot, HWND list, int row, int32_t fontNumber)
{
    PrintFontRecord font{};
    qryPrintFontRow(slot, fontNumber + 1, 0, &font);
    char text[300] = "";
    if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0) <
        static_cast<LRESULT>(sizeof text))
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
    const std::string row_text = listRowWithValue(text, meetFontDescription(font).c_str());
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(row_text.c_str()));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

int fontListChoose(HWND dialog, int slot, HWND list, int row, int32_t fontNumber)
{
    PrintFontRecord font{};
    const int chosen = meetChooseFont(dialog, slot, fontNumber + 1, &font);
    if (chosen)
        fontListRowText(slot, list, row, fontNumber);
    SetFocus(list);
    return chosen;
}

INT_PTR CALLBACK dlgPrintStartListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const int32_t keys[] = {VK_F2, VK_F3, VK_F5, VK_F6, VK_F8, VK_F9};
    static const DlgFrame frame{.helpTopic = IDD_PRINT_STARTLIST,
                                .keyCount = static_cast<int>(std::size(keys)),
                                .keys = keys,
                                .freeState = dlgStateDelete<SelectionState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        SelectionState* state = dlgStateNew<SelectionState>(dialog);
        if (state == nullptr) {
            EndDialog(dialog, 0);
            return IDD_PRINT_STARTLIST;
        }
        int32_t& startListSelection = state->selection;
        ListOptions options;
        printStartListDefaults(options);
        meetListOptionsLoad(dialog, IDD_PRINT_STARTLIST, options, kListOptionsCount);
        startListSelection = showStored(dialog, IDD_PRINT_STARTLIST, options);
        showSelection(dialog, startListSelection);
        if (appState.competitionType == 1) {
            CheckDlgButton(dialog, IDC_NO_ENTRY_TIMES, BST_CHECKED);
            EnableWindow(GetDlgItem(dialog, IDC_NO_ENTRY_TIMES), FALSE);
        }
        SetFocus(GetDlgItem(dialog, IDC_CHOOSE));
        return IDD_PRINT_STARTLIST;
    }
    case WM_COMMAND: {
        if (dlgState<SelectionState>(dialog) == nullptr)
            break;
        int32_t& startListSelection = dlgState<SelectionState>(dialog)->selection;
        const int id = LOWORD(wParam);
        switch (id) {
        case IDC_CHOOSE:
            startListSelection =
                appRunSelectDialog(dialog, IDD_PRINT_STARTLIST, startListSelection);
            showSelection(dialog, startListSelection);
            if (startListSelection != kSelectNone)
                SetFocus(GetDlgItem(dialog, IDC_PREVIEW));
            return TRUE;
        case IDC_PREVIEW:
        case IDC_HEAD_PAGES:
        case IDC_EXPORT_TEXT:
        case IDC_EXPORT_HTML:
        case IDOK: {
            ListOptions options;
            const bool stored =
                storeOptions(dialog, IDD_PRINT_STARTLIST, options, startListSelection, id);
            if (id == IDOK) {
                if (stored)
                    EndDialog(dialog, 1);
                return TRUE;
            }
            evlSelect(printShownOptions(IDD_PRINT_STARTLIST, options).selection);
            const auto owner = reinterpret_cast<WindowHandle>(dialog);
            if (id == IDC_EXPORT_TEXT)
                listPrint(owner, 15100, 3, PRK_EXPORT, options, "Meldeergebnis");
            else if (id == IDC_EXPORT_HTML)
                listPrint(owner, 15100, 4, PRK_EXPORT, options, "Meldeergebnis");
            else
                listPrint(owner, 15100, 1, 0, options, "Meldeergebnis");
            return TRUE;
        }
        case IDC_OPTIONS:
            appRunDialog(dialog, IDD_PRINT_OPTIONS, dlgPrintOptionsProc, 15100);
            return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgPrintProtocolProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const int32_t keys[] = {VK_F5, VK_F6, VK_F7, VK_F8, VK_F9};
    static const DlgFrame frame{.helpTopic = IDD_PRINT_PROTOCOL,
                                .keyCount = static_cast<int>(std::size(keys)),
                                .keys = keys,
                                .freeState = dlgStateDelete<SelectionState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        SelectionState* state = dlgStateNew<SelectionState>(dialog);
        if (state == nullptr) {
            EndDialog(dialog, 0);
            return IDD_PRINT_PROTOCOL;
        }
        int32_t& protocolSelection = state->selection;
        int32_t* options = printProtocolOptions();
        meetListOptionsLoad(dialog, IDD_PRINT_PROTOCOL, options, kListOptionsCount);
        const int32_t stored = showStored(dialog, IDD_PRINT_PROTOCOL, options);
        const auto passed = static_cast<int32_t>(lParam);
        protocolSelection = passed != kSelectNone ? passed : stored;
        showSelection(dialog, protocolSelection);
        if (passed != kSelectNone)
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PREVIEW, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_PREVIEW)));
        else
            SetFocus(GetDlgItem(dialog, IDC_CHOOSE));
        return IDD_PRINT_PROTOCOL;
    }
    case WM_COMMAND: {
        if (dlgState<SelectionState>(dialog) == nullptr)
            break;
        int32_t& protocolSelection = dlgState<SelectionState>(dialog)->selection;
        const int id = LOWORD(wParam);
        switch (id) {
        case IDC_CHOOSE:
            protocolSelection = appRunSelectDialog(dialog, IDD_PRINT_PROTOCOL, protocolSelection);
            showSelection(dialog, protocolSelection);
            if (protocolSelection != kSelectNone)
                SetFocus(GetDlgItem(dialog, IDC_PREVIEW));
            return TRUE;
        case IDC_PREVIEW:
        case IDC_CEREMONY:
        case IDC_HEAD_PAGES:
        case IDOK: {
            int32_t* options = printProtocolOptions();
            const bool stored =
                storeOptions(dialog, IDD_PRINT_PROTOCOL, options, protocolSelection, id);
            if (id == IDOK) {
                if (stored)
                    EndDialog(dialog, 1);
                return TRUE;
            }
            evlSelect(printShownOptions(IDD_PRINT_PROTOCOL, options).selection);
            // The victory-ceremony list is asked for in the run only: the
            // stored options keep 0.
            printMarkCeremony(options, id == IDC_CEREMONY);
            listPrint(reinterpret_cast<WindowHandle>(dialog), 15200, 1, 0, options, "Protokoll");
            return TRUE;
        }
        case IDC_OPTIONS:
            appRunDialog(dialog, IDD_PRINT_OPTIONS, dlgPrintOptionsProc, 15200);
            return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgPrintOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_PRINT_OPTIONS,
                                .ownCancel = true,
                                .keyPreview = false,
                                .freeState = dlgStateDelete<FontsState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        FontsState* state = dlgStateNew<FontsState>(dialog);
        if (state == nullptr) {
            EndDialog(dialog, IDOK);
            return IDD_PRINT_OPTIONS;
        }
        const int32_t editedList = static_cast<int32_t>(lParam);
        state->editedList = editedList;
        if (printListHasLabelSize(editedList)) {
            char label[64] = "";
            resLoadRaw(IDS_PRINT_LABEL_WIDTH, label, sizeof label);
            SetDlgItemTextA(dialog, IDC_RIGHT_LABEL, label);
            resLoadRaw(IDS_PRINT_LABEL_HEIGHT, label, sizeof label);
            SetDlgItemTextA(dialog, IDC_BOTTOM_LABEL, label);
        }
        int32_t first = 0;
        int32_t count = 0;
        if (!listFontRange(editedList, &first, &count)) {
            EndDialog(dialog, IDOK);
            return IDD_PRINT_OPTIONS;
        }
        int32_t margins[5] = {20, 15, 15, 15, 0};
        meetGetIntList(editedList, 'B', margins, 5);
        for (int i = 0; i < 4; ++i)
            SetDlgItemInt(dialog, IDC_MARGIN_FIRST + i, static_cast<UINT>(margins[i]), TRUE);
        CheckRadioButton(dialog, IDC_ORIENT_DEFAULT, IDC_ORIENT_LANDSCAPE,
                         IDC_ORIENT_DEFAULT + printOrientationShown(margins[4]));

        state->slot = openFonts();
        HWND list = GetDlgItem(dialog, IDC_FONT_LIST);
        int tabs[] = {60, 120};
        SendMessageA(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(tabs));
        for (int row = 0; row < count + 2; ++row) {
            const int32_t font = printFontOfRow(row, first);
            const std::string text = fontLabel(font);
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            fontListRowText(state->slot, list, row, font);
        }
        SendMessageA(list, LB_SETCURSEL, 2, 0);
        return IDD_PRINT_OPTIONS;
    }
    case WM_COMMAND: {
        FontsState* state = dlgState<FontsState>(dialog);
        if (state == nullptr)
            break;
        HWND list = GetDlgItem(dialog, IDC_FONT_LIST);
        if (chooseCommand(wParam)) {
            int32_t first = 0;
            int32_t count = 0;
            listFontRange(state->editedList, &first, &count);
            const int row = selectedRow(list);
            fontListChoose(dialog, state->slot, list, row, printFontOfRow(row, first));
            return TRUE;
        }
        switch (LOWORD(wParam)) {
        case IDOK: {
            int32_t margins[5];
            for (int i = 0; i < 4; ++i) {
                char text[11] = "";
                GetDlgItemTextA(dialog, IDC_MARGIN_FIRST + i, text, sizeof text);
                margins[i] = numTextToInt(text);
            }
            margins[4] = printOrientationChosen(
                IsDlgButtonChecked(dialog, IDC_ORIENT_PORTRAIT) == BST_CHECKED,
                IsDlgButtonChecked(dialog, IDC_ORIENT_LANDSCAPE) == BST_CHECKED);
            // Margins that were not stored keep the dialog open.
            if (!meetSetIntList(state->editedList, 'B', margins, 5)) {
                meetReportSettingsNotWritten();
                return TRUE;
            }
            closeSlot(state->slot);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            closeSlot(state->slot);
            EndDialog(dialog, IDOK);
            return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgListFontsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_LIST_FONTS,
                                .ownCancel = true,
                                .keyPreview = false,
                                .freeState = dlgStateDelete<FontsState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        FontsState* state = dlgStateNew<FontsState>(dialog);
        if (state == nullptr) {
            EndDialog(dialog, IDOK);
            return IDD_LIST_FONTS;
        }
        state->slot = openFonts();
        HWND list = GetDlgItem(dialog, IDC_FONT_LIST);
        int tabs[] = {60, 120};
        SendMessageA(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(tabs));
        int rows = 0;
        for (; rows < kFontNames; ++rows) {
            char name[256] = "";
            if (resLoadRaw(listFontLabelId(rows), name, sizeof name) <= 0)
                break;
            const std::string text = std::string(name) + "\t:";
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        for (int row = 0; row < rows; ++row)
            fontListRowText(state->slot, list, row, row);
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        return IDD_LIST_FONTS;
    }
    case WM_COMMAND: {
        FontsState* state = dlgState<FontsState>(dialog);
        if (state == nullptr)
            break;
        HWND list = GetDlgItem(dialog, IDC_FONT_LIST);
        if (chooseCommand(wParam)) {
            const int row = selectedRow(list);
            fontListChoose(dialog, state->slot, list, row, row);
            return TRUE;
        }
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            closeSlot(state->slot);
            EndDialog(dialog, IDOK);
            return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
