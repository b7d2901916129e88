// Dialog 18260: the PC's date and time or the meet's events sent into a
// meeting of the Colorado console. The collected events are kept with the
// dialog's window while it is open.
#include "timing/colorado/colorado_win.h"

#include "controls/dlgframe.h"
#include "controls/toolkit.h"
#include "resources/resource.h"
#include "timing/colorado/colosend.h"
#include "timing/colorado/serialport_win.h"
#include "timing/timsettings.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace {

// What 18260 holds while it is open: the meet's events to send, none for
// the date and time.
struct ColoSendState {
    // Null is also the mode mark: the send command reads it as a request to send the date and
    // time.
    std::unique_ptr<ColoUploadBlock> block;
};

} // namespace

INT_PTR CALLBACK dlgColoradoSendProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_COLO_SEND,
                                .keyPreview = false,
                                .freeState = dlgStateDelete<ColoSendState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        ColoSendState* state = dlgStateNew<ColoSendState>(dialog);
        // Without its state the dialog could not tell what to send, so it ends before it is used.
        if (state == nullptr) {
            EndDialog(dialog, 0);
            return IDD_COLO_SEND;
        }
        if (lParam == 0) {
            for (int id : {IDC_COLO_MEETING, IDC_COLO_MEETING_LABEL}) {
                ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
                // Hiding alone is not enough: a hidden control that is still enabled can react to
                // its label's mnemonic key.
                EnableWindow(GetDlgItem(dialog, id), FALSE);
            }
            SYSTEMTIME now;
            GetLocalTime(&now);
            char text[96];
            // The day is padded with a blank, the other parts with zeros: 5 March 2024, 9:07 shows
            // as " 5.03.2024 09:07".
            std::snprintf(text, sizeof text, "Aktuelles Datum/Zeit: %2d.%02d.%04d %02d:%02d",
                          now.wDay, now.wMonth, now.wYear, now.wHour, now.wMinute);
            SetDlgItemTextA(dialog, IDC_COLO_NOW, text);
            return IDD_COLO_SEND;
        }
        ShowWindow(GetDlgItem(dialog, IDC_COLO_NOW), SW_HIDE);
        EnableWindow(GetDlgItem(dialog, IDC_COLO_NOW), FALSE);
        state->block = std::make_unique<ColoUploadBlock>();
        const int count = coloCollectUploadEvents(state->block.get());
        HWND combo = GetDlgItem(dialog, IDC_COLO_MEETING);
        for (int n : coloMeetingChoices(count)) {
            const std::string text = std::to_string(n);
            const LRESULT item =
                SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            // The number travels as item data, so reading the choice does not depend on the item's
            // position or on parsing its text.
            SendMessageA(combo, CB_SETITEMDATA, item, n);
            // Both ranges of coloMeetingChoices, 2 to 9 and 8 to 9, contain 8, so the box starts
            // with a selection in either case.
            if (n == 8)
                SendMessageA(combo, CB_SETCURSEL, item, 0);
        }
        return IDD_COLO_SEND;
    }
    case WM_COMMAND: {
        ColoSendState* state = dlgState<ColoSendState>(dialog);
        if (state == nullptr)
            break;
        switch (LOWORD(wParam)) {
        case IDC_COLO_SEND: {
            coloInstallSerialPorts();
            CColoradoClient* client = coloClient(1, 1);
            ColoUse use(client);
            // The block is moved out of the dialog's state because sending pumps window messages:
            // if the dialog went away meanwhile, its state would be freed while the events are
            // still being read.
            const std::unique_ptr<ColoUploadBlock> block = std::move(state->block);
            TimingDialogState settings{};
            timLoadSettings(nullptr, &settings);
            // A client already connected by the caller is used as it is. Otherwise the stored
            // settings supply the port, and Open is tried only once the port could be selected.
            if (!client->IsOpen() && client->SelectPort(settings.port))
                client->Open(settings.logFile);
            // Disabled before the wait, so that a second press cannot start another send inside
            // the first.
            EnableWindow(GetDlgItem(dialog, IDC_COLO_SEND), FALSE);
            if (block == nullptr) {
                client->SendDateTime();
            } else {
                HWND combo = GetDlgItem(dialog, IDC_COLO_MEETING);
                const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
                // CB_GETCURSEL gives a negative value when nothing is selected; the meeting is
                // then 0.
                const int meeting =
                    sel >= 0 ? static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, sel, 0)) : 0;
                coloSendUpload(client, *block, meeting);
            }
            EndDialog(dialog, 1);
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
