// The HTML export dialog (see lists/html/htmlexportdlg_win.h).
#include "lists/html/htmlexportdlg_win.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "controls/controlgroups_win.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "data/meet/dialogshared_win.h"
#include "engine/select/selectdlg_win.h"
#include "lists/html/htmlprotocol.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <cstdio>

namespace {

// Kept with the window: the current option, one of the three radio buttons.
struct HtmlExportState {
    int option = IDC_HTML_PROTOCOL;
};

int& currentOption(HWND dialog)
{
    return dlgState<HtmlExportState>(dialog)->option;
}

void freeClubSelection()
{
    memFree(appState.clubSelection);
    appState.clubSelection = nullptr;
}

// The exports tell the operator of a page not written themselves.
void runExport(HWND dialog)
{
    const int htmlOption = currentOption(dialog);
    if (htmlOption == IDC_HTML_PROTOCOL) {
        const auto index =
            static_cast<int32_t>(SendDlgItemMessageA(dialog, IDC_HTML_SESSION, CB_GETCURSEL, 0, 0));
        htmlExportProtocol(index < 0 ? 0 : index);
    } else {
        freeClubSelection();
        appRunDialog(dialog, IDD_SELECT_CLUBS, dlgSelectClubsProc, 0);
        statusProgressDialog(1);
        statusProgressText(IDS_HTML_EXPORTING);
        htmlExportClubPages(htmlOption == IDC_HTML_RESULTS ? kHtmlClubResults : kHtmlClubEntries);
        statusProgressDialog(0);
        freeClubSelection();
    }
    SetFocus(GetDlgItem(dialog, htmlOption));
    statusSetText(0);
}

void close(HWND dialog, INT_PTR result)
{
    freeClubSelection();
    CControlGroups::EndDialog(dialog, result);
}

// The protocol pages of one session or of all; the session choice shows
// for them alone.
bool start(HWND dialog)
{
    freeClubSelection();
    if (dlgStateNew<HtmlExportState>(dialog) == nullptr)
        return false;
    if (!meetFillSessionCombo(dialog, IDC_HTML_SESSION))
        return false;
    CheckRadioButton(dialog, IDC_HTML_PROTOCOL, IDC_HTML_RESULTS, IDC_HTML_PROTOCOL);
    CControlGroups* groups = CControlGroups::Attach(dialog);
    groups->AddGroup(IDC_HTML_PROTOCOL, {IDC_HTML_SESSION_LABEL, IDC_HTML_SESSION});
    groups->Show(dialog, 0);
    CControlGroups::Choose(dialog, IDC_HTML_PROTOCOL, &currentOption(dialog));
    return true;
}

} // namespace

INT_PTR CALLBACK dlgHtmlExportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const int32_t keys[] = {VK_F6};
    static const DlgFrame frame{.helpTopic = IDD_HTML_EXPORT,
                                .ownCancel = true,
                                .keyCount = 1,
                                .keys = keys,
                                .freeState = dlgStateDelete<HtmlExportState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        if (!start(dialog))
            close(dialog, 0); // a meet without events has no pages
        return IDD_HTML_EXPORT;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDCANCEL) {
            close(dialog, 0);
            return TRUE;
        }
        if (dlgState<HtmlExportState>(dialog) == nullptr)
            break;
        switch (id) {
        case IDC_HTML_PROTOCOL:
        case IDC_HTML_ENTRIES:
        case IDC_HTML_RESULTS:
            if (HIWORD(wParam) == BN_CLICKED)
                CControlGroups::Choose(dialog, id, &currentOption(dialog));
            return TRUE;
        case IDC_HTML_EXPORT:
        case IDOK: runExport(dialog); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
