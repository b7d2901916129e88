// The update dialog (see export/update/updatedlg_win.h).
#include "export/update/updatedlg_win.h"

#include "base/appstate.h"
#include "base/seams/clock.h"
#include "base/text/text.h"
#include "controls/dlgframe.h"
#include "controls/toolkit.h"
#include "engine/points/refdata.h"
#include "resources/resource.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kLines = 8;
constexpr int kCheckSize = 12;

// What the dialog holds while it is open, kept with its window.
struct DialogState {
    std::unique_ptr<CUpdateClient> client;
    // A transfer runs (its wait dispatches messages): closing waits for it.
    bool busy = false;
    int closeAfter = 0;
    // Fertig or Abbrechen has ended the dialog: its commands are done. The
    // client stays until the window goes, since a download's wait may still
    // be running on it.
    bool finished = false;
};

// The dialog's state while its commands are answered; null once it has
// ended.
DialogState* stateOf(HWND dialog)
{
    DialogState* state = dlgState<DialogState>(dialog);
    return state != nullptr && !state->finished ? state : nullptr;
}

void setLine(HWND dialog, int line, const std::string& text)
{
    SetDlgItemTextA(dialog, IDC_UPD_STATE + line, text.c_str());
}

// Keeps the dialog answering while a transfer waits for its next block.
void pumpMessages(void* user)
{
    HWND dialog = static_cast<HWND>(user);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (!IsDialogMessageA(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

void enableControls(HWND dialog, bool on)
{
    EnableWindow(GetDlgItem(dialog, IDC_UPD_CHECK), on);
    EnableWindow(GetDlgItem(dialog, IDC_UPD_INTERVAL), on);
}

std::string today()
{
    const ClockTime now = clockNow();
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", now.day % 100, now.month % 100,
                  now.year % 10000);
    return text;
}

// Commands 1 and 2: the interval of the combo is stored with the date as
// read; the client goes with the window.
void finish(HWND dialog, int command)
{
    if (DialogState* state = stateOf(dialog))
        state->finished = true;
    int32_t interval = 0;
    char date[kCheckSize + 4] = {};
    const int hasDate = updateSettings(0, &interval, date, kCheckSize);
    interval = static_cast<int32_t>(comboSelectedItemData(GetDlgItem(dialog, IDC_UPD_INTERVAL)));
    // Unkept, the dialog shows the earlier interval the next time.
    (void)updateSettings(1, &interval, date, hasDate ? kCheckSize : 0);
    EndDialog(dialog, command == IDOK ? 1 : 0);
}

} // namespace

int comboAddItemData(HWND combo, const char* text, LPARAM data, int position)
{
    const LRESULT at = position < 0
                           ? SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))
                           : SendMessageA(combo, CB_INSERTSTRING, static_cast<WPARAM>(position),
                                          reinterpret_cast<LPARAM>(text));
    if (at >= 0)
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
    return static_cast<int>(at);
}

LPARAM comboSelectedItemData(HWND combo)
{
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    return at == CB_ERR ? 0 : SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
}

void updateDialogInit(HWND dialog)
{
    for (int i = 0; i < kLines; ++i) {
        SetDlgItemTextA(dialog, IDC_UPD_DOWNLOAD + i, "Download");
        EnableWindow(GetDlgItem(dialog, IDC_UPD_DOWNLOAD + i), FALSE);
        const bool used = i < kUpdateItemCount && UpdateItemTable[i].key != nullptr;
        if (used) {
            SetDlgItemTextA(dialog, IDC_UPD_NAME + i, UpdateItemTable[i].name);
            setLine(dialog, i,
                    "nicht gepr\xfc"
                    "ft");
        } else {
            ShowWindow(GetDlgItem(dialog, IDC_UPD_NAME + i), SW_HIDE);
            ShowWindow(GetDlgItem(dialog, IDC_UPD_STATE + i), SW_HIDE);
            ShowWindow(GetDlgItem(dialog, IDC_UPD_DOWNLOAD + i), SW_HIDE);
        }
    }
    ShowWindow(GetDlgItem(dialog, IDC_UPD_PROGRESS), SW_HIDE);
    int32_t interval = 0;
    char date[kCheckSize + 4] = {};
    if (updateSettings(0, &interval, date, kCheckSize) == 1)
        SetDlgItemTextA(dialog, IDC_UPD_LAST, date);
    HWND combo = GetDlgItem(dialog, IDC_UPD_INTERVAL);
    comboAddItemData(combo, "manuell", 0, -1);
    comboAddItemData(combo, "t\xe4glich", 1, -1);
    comboAddItemData(combo, "1 Woche", 7, -1);
    comboAddItemData(combo, "Monat", 31, -1);
    const int selected = interval == 0 ? 0 : interval == 7 ? 2 : interval == 31 ? 3 : 1;
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

int updateShowVersions(HWND dialog, CUpdateClient* client)
{
    if (client == nullptr)
        return 0;
    enableControls(dialog, false);
    client->SetIdleCallback(dialog, pumpMessages);
    const bool fetched = client->FetchVersionList();
    client->SetIdleCallback(nullptr, nullptr);
    enableControls(dialog, true);
    if (!fetched) {
        SetDlgItemTextA(dialog, IDC_UPD_LAST, "FEHLER");
        return 0;
    }
    for (int i = 0; i < kUpdateItemCount && UpdateItemTable[i].key != nullptr; ++i) {
        const UpdateItem& item = UpdateItemTable[i];
        char path[260];
        int found = 0;
        const uint32_t offered =
            client->FindNewerVersion(item.key, item.localVersion, path, sizeof path, &found);
        if (offered != 0) {
            setLine(dialog, i, "Neue Version " + updateVersionText(offered, item.kind));
            EnableWindow(GetDlgItem(dialog, IDC_UPD_DOWNLOAD + i), TRUE);
        } else if (found) {
            setLine(dialog, i, "aktuell, " + updateVersionText(item.localVersion, item.kind));
            EnableWindow(GetDlgItem(dialog, IDC_UPD_DOWNLOAD + i), FALSE);
        } else {
            setLine(dialog, i,
                    "nicht verf\xfc"
                    "gbar");
            EnableWindow(GetDlgItem(dialog, IDC_UPD_DOWNLOAD + i), FALSE);
        }
    }
    int32_t interval = 0;
    updateSettings(0, &interval, nullptr, 0);
    char date[kCheckSize] = {};
    strCopyLimited(date, today().c_str(), sizeof date);
    // Unkept, the check is only made again at the next start.
    (void)updateSettings(1, &interval, date, kCheckSize);
    SetDlgItemTextA(dialog, IDC_UPD_LAST, date);
    return 1;
}

void updateProgress(void* dialog, const char*, int percent)
{
    SendDlgItemMessageA(static_cast<HWND>(dialog), IDC_UPD_PROGRESS, PRM_SETPERCENT, 0, percent);
}

int updateDownloadItem(HWND dialog, CUpdateClient* client, int row)
{
    if (client == nullptr || row < 0 || row >= kUpdateItemCount ||
        UpdateItemTable[row].key == nullptr)
        return 0;
    const UpdateItem& item = UpdateItemTable[row];
    HWND bar = GetDlgItem(dialog, IDC_UPD_PROGRESS);
    SendMessageA(bar, PRM_SETPERCENT, 0, 0);
    ShowWindow(bar, SW_SHOW);
    client->SetProgressCallback(dialog, updateProgress);
    client->SetIdleCallback(dialog, pumpMessages);
    // A reference file is installed in its place; a program goes where the
    // operator says.
    const UpdateRefFile* ref = updateRefFileOf(item.key);
    const std::string target = ref ? refFilePath(ref->fileName) : std::string();
    const int result = client->Download(reinterpret_cast<WindowHandle>(dialog), item.key,
                                        ref && !target.empty() ? target.c_str() : nullptr);
    client->SetProgressCallback(nullptr, nullptr);
    client->SetIdleCallback(nullptr, nullptr);
    SendMessageA(bar, PRM_SETPERCENT, 0, 100);
    ShowWindow(bar, SW_HIDE);
    updateResetLocalVersions();
    updateReadLocalVersions();
    if (result == UPDATE_DL_STORED && ref != nullptr)
        setLine(dialog, row, "aktuell, " + updateVersionText(item.localVersion, item.kind));
    return result;
}

INT_PTR CALLBACK dlgUpdateProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_UPDATE,
                                .ownCancel = true,
                                .keyPreview = false,
                                .freeState = dlgStateDelete<DialogState>};
    // While a transfer runs, Fertig and Abbrechen are kept for later and
    // every other command (help as well) waits: before the frame answers.
    DialogState* busy = dialog != nullptr && message == WM_COMMAND ? stateOf(dialog) : nullptr;
    if (busy != nullptr && busy->busy) {
        const int id = LOWORD(wParam);
        if (id == IDOK || id == IDCANCEL)
            busy->closeAfter = id;
        return TRUE;
    }
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        updateReadLocalVersions();
        updateDialogInit(dialog);
        auto* state = dlgStateNew<DialogState>(dialog);
        if (state == nullptr) {
            EndDialog(dialog, 0);
            return IDD_UPDATE;
        }
        state->client = std::make_unique<CUpdateClient>(updateServerHost().c_str());
        if (lParam == 1) {
            state->busy = true;
            // A list that did not arrive is shown in the dialog ("FEHLER").
            (void)updateShowVersions(dialog, state->client.get());
            state->busy = false;
            if (state->closeAfter != 0)
                PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(state->closeAfter), 0);
        }
        return IDD_UPDATE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        DialogState* state = stateOf(dialog);
        if (id == IDC_UPD_CHECK) {
            if (state != nullptr && IsWindowEnabled(GetDlgItem(dialog, IDC_UPD_CHECK))) {
                state->busy = true;
                // A list that did not arrive is shown in the dialog ("FEHLER").
                (void)updateShowVersions(dialog, state->client.get());
                state->busy = false;
                if (state->closeAfter != 0)
                    finish(dialog, state->closeAfter);
            }
            return TRUE;
        }
        if (id >= IDC_UPD_DOWNLOAD && id < IDC_UPD_DOWNLOAD + kLines) {
            if (state == nullptr || !IsWindowEnabled(GetDlgItem(dialog, id)))
                return TRUE;
            for (int i = 0; i < kLines; ++i)
                EnableWindow(GetDlgItem(dialog, IDC_UPD_DOWNLOAD + i), FALSE);
            enableControls(dialog, false);
            const int result =
                updateDownloadItem(dialog, state->client.get(), id - IDC_UPD_DOWNLOAD);
            enableControls(dialog, true);
            if (result == UPDATE_DL_STARTED) {
                // The installer runs: the dialog closes and the program ends
                // in order (the meet is closed as on "Beenden").
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                if (appState.mainWindow != nullptr)
                    PostMessageA(reinterpret_cast<HWND>(appState.mainWindow), WM_CLOSE, 0, 0);
            }
            return TRUE;
        }
        switch (id) {
        case IDOK:
        case IDCANCEL: finish(dialog, id); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
