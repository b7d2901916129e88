// Dialog 18260: the PC's date and time or the meet's events sent into a
// meeting of the Colorado console. The collected events live in the
// dialog's window long DWLP_USER while it is open.
#include "timing/colorado_win.h"

#include "controls/runner.h"
#include "controls/toolkit.h"
#include "resources/resource.h"
#include "timing/colosend.h"
#include "timing/serialport_win.h"
#include "timing/timsettings.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

ColoUploadBlock* takeBlock(HWND dialog)
{
    auto* block = reinterpret_cast<ColoUploadBlock*>(GetWindowLongPtrA(dialog, DWLP_USER));
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
    return block;
}

} // namespace

INT_PTR CALLBACK dlgColoradoSendProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        if (lParam == 0) {
            for (int id : {IDC_COLO_MEETING, IDC_COLO_MEETING_LABEL}) {
                ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
                EnableWindow(GetDlgItem(dialog, id), FALSE);
            }
            SYSTEMTIME now;
            GetLocalTime(&now);
            char text[96];
            std::snprintf(text, sizeof text, "Aktuelles Datum/Zeit: %2d.%02d.%04d %02d:%02d",
                          now.wDay, now.wMonth, now.wYear, now.wHour, now.wMinute);
            SetDlgItemTextA(dialog, IDC_COLO_NOW, text);
            return IDD_COLO_SEND;
        }
        ShowWindow(GetDlgItem(dialog, IDC_COLO_NOW), SW_HIDE);
        EnableWindow(GetDlgItem(dialog, IDC_COLO_NOW), FALSE);
        auto* block = new ColoUploadBlock{};
        const int count = coloCollectUploadEvents(block);
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(block));
        HWND combo = GetDlgItem(dialog, IDC_COLO_MEETING);
        for (int n : coloMeetingChoices(count)) {
            const std::string text = std::to_string(n);
            const LRESULT item =
                SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            SendMessageA(combo, CB_SETITEMDATA, item, n);
            if (n == 8)
                SendMessageA(combo, CB_SETCURSEL, item, 0);
        }
        return IDD_COLO_SEND;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_COLO_SEND: {
            coloInstallSerialPorts();
            CColoradoClient* client = coloClient(1, 1);
            ColoUse use(client);
            std::unique_ptr<ColoUploadBlock> block(takeBlock(dialog));
            TimingDialogState settings{};
            timLoadSettings(nullptr, &settings);
            if (!client->IsOpen() && client->SelectPort(settings.port))
                client->Open(settings.logFile);
            EnableWindow(GetDlgItem(dialog, IDC_COLO_SEND), FALSE);
            if (block == nullptr) {
                client->SendDateTime();
            } else {
                HWND combo = GetDlgItem(dialog, IDC_COLO_MEETING);
                const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
                const int meeting =
                    sel >= 0 ? static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, sel, 0)) : 0;
                coloSendUpload(client, *block, meeting);
            }
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDOK:
        case IDCANCEL:
            delete takeBlock(dialog);
            EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
            return TRUE;
        case kHelpCommand: helpShowTopic(dialog, IDD_COLO_SEND, 0); return TRUE;
        default: break;
        }
        break;
    case WM_DESTROY: delete takeBlock(dialog); break;
    default: break;
    }
    return FALSE;
}
