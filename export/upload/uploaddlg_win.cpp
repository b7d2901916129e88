// The upload dialog (see export/upload/uploaddlg_win.h).
#include "export/upload/uploaddlg_win.h"

#include "base/seams/filedialog.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "base/text/restext.h"
#include "controls/dlgframe.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "export/upload/uploaddlg.h"
#include "export/upload/uploadsend.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <cstring>
#include <string>

namespace {

// Sets the caption's domain once the caption text is in place.
constexpr UINT kCaptionMessage = WM_APP + 1;

// Runs the upload dialog: it fills the controls from the stored meet settings, keeps their enabled
// state in step with the input, and on OK stores the input and hands it to uploadMeetData. The
// rules themselves come from uploaddlg.h; applyChoice and applyButton read the controls, ask those
// rules and set the windows. The index of the selected combo entry ties the parts together, as it
// serves as the choice for the rules, as the index into kUploadChoices and as the type of the
// upload.
bool checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

std::string itemText(HWND dialog, int id, int size)
{
    // One character more than size, for the closing zero that GetDlgItemTextA writes; the resize
    // then cuts the text to what was copied, or to nothing on failure.
    std::string text(static_cast<size_t>(size) + 1, '\0');
    const int n = GetDlgItemTextA(dialog, id, text.data(), size + 1);
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    return text;
}

std::string serviceAddress()
{
    char address[260] = "";
    regGetSettingText("UploadServiceAddress", address, sizeof address, "");
    return address;
}

int choice(HWND dialog)
{
    const LRESULT i = SendDlgItemMessageA(dialog, IDC_UPL_CHOICE, CB_GETCURSEL, 0, 0);
    // No selection is treated as the first entry, so the result can serve as an index into
    // kUploadChoices.
    return i == CB_ERR ? 0 : static_cast<int>(i);
}

void applyChoice(HWND dialog)
{
    const UploadChoiceControls c = uploadChoiceControls(choice(dialog));
    EnableWindow(GetDlgItem(dialog, IDC_UPL_DEACTIVATE), c.deactivate);
    EnableWindow(GetDlgItem(dialog, IDC_UPL_PATH), c.path);
    EnableWindow(GetDlgItem(dialog, IDC_UPL_BROWSE), c.path);
}

void applyButton(HWND dialog)
{
    EnableWindow(GetDlgItem(dialog, IDOK), uploadButtonEnabled(itemText(dialog, IDC_UPL_LINK, 19),
                                                               checked(dialog, IDC_UPL_CONSENT)));
}

void start(HWND dialog)
{
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    const struct {
        int id, base;
        int32_t def;
    } switches[] = {{IDC_UPL_STARTLIST, MB_UPLOAD_STARTLIST, 1},
                    {IDC_UPL_PROTOCOL, MB_UPLOAD_PROTOCOL, 0},
                    {IDC_UPL_CERTIFICATES, MB_UPLOAD_CERTIFICATES, 0},
                    {IDC_UPL_MEDALS, MB_UPLOAD_MEDALS, 0}};
    // A switch that has no stored value takes its default, which ticks the start list alone.
    for (const auto& s : switches)
        CheckDlgButton(dialog, s.id,
                       meetGetBaseValue(-1, s.base, s.def) != 0 ? BST_CHECKED : BST_UNCHECKED);
    char link[132] = "";
    if (meetGetBase(-1, MB_WEB_LINK, link, sizeof link, nullptr, nullptr, nullptr) == 0)
        SetDlgItemTextA(dialog, IDC_UPL_LINK, link);
    // Entries are added in table order because browse later uses the combo index to look up the
    // same table. This relies on the combo not sorting its entries.
    for (const UploadChoice& c : kUploadChoices)
        SendDlgItemMessageA(dialog, IDC_UPL_CHOICE, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(c.entry));
    SendDlgItemMessageA(dialog, IDC_UPL_CHOICE, CB_SETCURSEL, 0, 0);
    // Selecting by CB_SETCURSEL sends no notification to the dialog, so the dependent controls are
    // set here by hand.
    applyChoice(dialog);
    // Personal data in the clear: the operator is told.
    ShowWindow(GetDlgItem(dialog, IDC_UPL_CLEAR_NOTE),
               uploadAddressEncrypted(serviceAddress()) ? SW_HIDE : SW_SHOW);
    applyButton(dialog);
    // Posted, not sent, so that it is handled after WM_INITDIALOG has been answered.
    PostMessageA(dialog, kCaptionMessage, 0, 0);
}

void browse(HWND dialog)
{
    char path[300] = "";
    // The buffer works both ways: it goes in holding the filter of the current choice and comes
    // back holding the chosen path. Copying one byte less than its size keeps the closing zero
    // from the initialisation.
    std::strncpy(path, kUploadChoices[choice(dialog)].filter, sizeof path - 1);
    char folder[300] = "";
    pathLastFolder(10, folder, sizeof folder);
    // Any answer but 1 leaves the path field and the remembered folder as they were.
    if (appAskOpenFile(reinterpret_cast<WindowHandle>(dialog), FOK_WEB_SERVICE, path, sizeof path,
                       folder) != 1)
        return;
    pathRememberFolder(10, path, 1);
    SetDlgItemTextA(dialog, IDC_UPL_PATH, path);
}

// Stores the link and the four switches as the next start values, then uploads. A failed store is
// reported once and does not stop the upload, which works from the values read here.
void upload(HWND dialog)
{
    const int type = choice(dialog);
    const bool startList = checked(dialog, IDC_UPL_STARTLIST);
    const bool protocol = checked(dialog, IDC_UPL_PROTOCOL);
    const bool certificates = checked(dialog, IDC_UPL_CERTIFICATES);
    const bool medals = checked(dialog, IDC_UPL_MEDALS);
    const bool activate = uploadActivate(type, checked(dialog, IDC_UPL_DEACTIVATE), certificates);
    const std::string path = itemText(dialog, IDC_UPL_PATH, 258);
    const std::string link = itemText(dialog, IDC_UPL_LINK, 130);
    bool stored = meetSetBase(-1, MB_WEB_LINK, link.c_str(), static_cast<int>(link.size()), 0) == 0;
    const int bases[] = {MB_UPLOAD_STARTLIST, MB_UPLOAD_PROTOCOL, MB_UPLOAD_CERTIFICATES,
                         MB_UPLOAD_MEDALS};
    const bool values[] = {startList, protocol, certificates, medals};
    // bases and values run in parallel, so their order must agree. The store stands before "&&
    // stored" so that one failure does not keep the remaining switches from being written.
    for (int i = 0; i < 4; ++i)
        stored = meetSetBase(-1, bases[i], nullptr, 0, values[i] ? 1 : 0) == 0 && stored;
    if (!stored)
        dbReportNotWritten(TBL_WKBASE, nullptr);
    // The upload tells the operator of a refusal or an error itself.
    uploadMeetData(reinterpret_cast<WindowHandle>(dialog), startList, protocol, certificates,
                   medals, link.c_str(), type, activate ? 1 : 0, path.c_str());
}

} // namespace

INT_PTR CALLBACK dlgWebUploadProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_WEB_UPLOAD, .keyPreview = false};
    INT_PTR answer = FALSE;
    // The shared frame sees each message first; what it answers does not reach the switch below.
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: start(dialog); return IDD_WEB_UPLOAD;
    // Appends the domain to whatever caption the window has now, so it may run only once per
    // dialog; a second pass would append the domain again.
    case kCaptionMessage: {
        char caption[200] = "";
        GetWindowTextA(dialog, caption, sizeof caption);
        char noAddress[200] = "";
        resLoadString(IDS_UPLOAD_NO_ADDRESS, noAddress, sizeof noAddress);
        const std::string text = uploadCaption(caption, serviceAddress(), noAddress);
        SetWindowTextA(dialog, text.c_str());
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        switch (id) {
        case IDC_UPL_CHOICE: applyChoice(dialog); return TRUE;
        case IDC_UPL_BROWSE: browse(dialog); return TRUE;
        case IDC_UPL_CONSENT: applyButton(dialog); return TRUE;
        // An edit field also reports focus changes and the like through WM_COMMAND; only a changed
        // text can alter the button.
        case IDC_UPL_LINK:
            if (HIWORD(wParam) == EN_CHANGE)
                applyButton(dialog);
            return TRUE;
        case IDOK:
            // The command can arrive by other ways than a click on the button, so the state set by
            // applyButton is asked again before anything is sent.
            if (!IsWindowEnabled(GetDlgItem(dialog, IDOK)))
                return TRUE;
            upload(dialog);
            // The dialog closes whatever became of the upload, whose result is not examined here.
            EndDialog(dialog, 1);
            return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
