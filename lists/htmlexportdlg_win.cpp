// The HTML export dialog (see lists/htmlexportdlg_win.h).
#include "lists/htmlexportdlg_win.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "controls/runner.h"
#include "data/meet/dialogshared_win.h"
#include "engine/select/selectdlg_win.h"
#include "lists/htmlprotocol.h"
#include "resources/resource.h"

#include <cstdio>

namespace {

enum : int {
    kTextExporting = 26914,
};

// The current option: one of the three radio buttons.
int htmlOption = IDC_HTML_PROTOCOL;

void freeClubSelection()
{
    memFree(appState.clubSelection);
    appState.clubSelection = nullptr;
}

// Shows the session choice only for the protocol pages.
void showOption(HWND dialog, int option)
{
    htmlOption = option;
    const int show = option == IDC_HTML_PROTOCOL ? SW_SHOW : SW_HIDE;
    for (int item : {IDC_HTML_SESSION_LABEL, IDC_HTML_SESSION}) {
        ShowWindow(GetDlgItem(dialog, item), show);
        EnableWindow(GetDlgItem(dialog, item), show == SW_SHOW);
    }
}

void runExport(HWND dialog)
{
    if (htmlOption == IDC_HTML_PROTOCOL) {
        const auto index =
            static_cast<int32_t>(SendDlgItemMessageA(dialog, IDC_HTML_SESSION, CB_GETCURSEL, 0, 0));
        (void)htmlExportProtocol(index < 0 ? 0 : index);
    } else {
        freeClubSelection();
        (void)appRunDialog(dialog, IDD_SELECT_CLUBS, dlgSelectClubsProc, 0);
        statusProgressDialog(1);
        statusProgressText(kTextExporting);
        (void)htmlExportClubPages(htmlOption == IDC_HTML_RESULTS ? kHtmlClubResults
                                                                 : kHtmlClubEntries);
        statusProgressDialog(0);
        freeClubSelection();
    }
    SetFocus(GetDlgItem(dialog, htmlOption));
    statusSetText(0);
}

} // namespace

INT_PTR CALLBACK dlgHtmlExportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const int32_t keys[] = {VK_F6};
    switch (message) {
    case WM_INITDIALOG:
        freeClubSelection();
        CheckRadioButton(dialog, IDC_HTML_PROTOCOL, IDC_HTML_RESULTS, IDC_HTML_PROTOCOL);
        if (!appFillSessionCombo(dialog, IDC_HTML_SESSION)) {
            EndDialog(dialog, 0);
            return IDD_HTML_EXPORT;
        }
        showOption(dialog, IDC_HTML_PROTOCOL);
        return IDD_HTML_EXPORT;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        switch (id) {
        case IDC_HTML_PROTOCOL:
        case IDC_HTML_ENTRIES:
        case IDC_HTML_RESULTS:
            if (HIWORD(wParam) == BN_CLICKED)
                showOption(dialog, id);
            return TRUE;
        case IDC_HTML_EXPORT:
        case IDOK: runExport(dialog); return TRUE;
        case IDCANCEL:
            freeClubSelection();
            EndDialog(dialog, 0);
            return TRUE;
        case 47: helpShowTopic(dialog, IDD_HTML_EXPORT, 0); return TRUE;
        default: break;
        }
        break;
    }
    case APPM_KEYPREVIEW:
        return appFunctionKeyFilter(dialog, reinterpret_cast<KeyPreview*>(lParam), 1, keys);
    default: break;
    }
    (void)lParam;
    return FALSE;
}
