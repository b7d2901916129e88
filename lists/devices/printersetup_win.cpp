// The printer set-up dialog (see lists/devices/printersetup_win.h). One row per
// printer slot that has a name in the string table: the slot's name and the
// printer stored in it.
#include "lists/devices/printersetup_win.h"

#include "base/text/restext.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "lists/devices/printer.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <string>

namespace {

enum : int {
    IDC_SLOTS = 3281,
    IDC_PRINTER = 3121,
    IDC_CLEAR = 3122,
};

constexpr int kMaxSlots = 9;

// Completes the row of slot `row` with the printer stored in it.
void refreshRow(HWND list, int row)
{
    char name[300] = "";
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name));
    char printer[300] = "";
    prnSlotText(row, printer, sizeof printer);
    const std::string text = listRowWithValue(name, printer);
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

int selectedRow(HWND list)
{
    const auto row = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    return row < 0 ? 0 : row;
}

} // namespace

INT_PTR CALLBACK dlgPrinterSetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_PRINTER_SETUP};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        HWND list = GetDlgItem(dialog, IDC_SLOTS);
        int tabs = 50;
        SendMessageA(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabs));
        for (int row = 0; row < kMaxSlots; ++row) {
            char name[256] = "";
            if (resLoadRaw(IDS_PRINTER_SLOT_NAME_FIRST + row, name, sizeof name) <= 0)
                break;
            const std::string text = std::string(name) + "\t:";
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            refreshRow(list, row);
        }
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        return IDD_PRINTER_SETUP;
    }
    case WM_COMMAND: {
        HWND list = GetDlgItem(dialog, IDC_SLOTS);
        switch (LOWORD(wParam)) {
        case IDC_PRINTER: {
            const int row = selectedRow(list);
            if (prnSetupDialog(reinterpret_cast<WindowHandle>(dialog), row) == 1)
                refreshRow(list, row);
            SetFocus(list);
            return TRUE;
        }
        case IDC_CLEAR: {
            const int row = selectedRow(list);
            prnClearSlot(row);
            refreshRow(list, row);
            SetFocus(list);
            return TRUE;
        }
        case IDOK: EndDialog(dialog, 1); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
