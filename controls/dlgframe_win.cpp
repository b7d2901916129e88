// The frame shared by the dialog procedures (controls/dlgframe.h).
#include "controls/dlgframe.h"

#include "controls/runner.h"
#include "controls/toolkit.h"

bool dlgFrameAnswer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, const DlgFrame& frame,
                    INT_PTR* result)
{
    *result = FALSE;
    if (dialog == nullptr)
        return true; // appRunDialog's call before the window exists
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == kHelpCommand) {
            if (frame.showHelp)
                frame.showHelp(dialog);
            else
                helpShowTopic(dialog, frame.helpTopic ? frame.helpTopic : appRunningDialogId(), 0);
            *result = TRUE;
            return true;
        }
        if (LOWORD(wParam) == IDCANCEL && !frame.ownCancel) {
            EndDialog(dialog, frame.cancelResult);
            *result = TRUE;
            return true;
        }
        return false;
    case APPM_KEYPREVIEW:
        if (!frame.keyPreview)
            return false;
        *result = appFunctionKeyFilter(dialog, reinterpret_cast<KeyPreview*>(lParam),
                                       frame.keyCount, frame.keys);
        return true;
    case WM_NCDESTROY:
        if (frame.freeState) {
            frame.freeState(reinterpret_cast<void*>(GetWindowLongPtrA(dialog, DWLP_USER)));
            SetWindowLongPtrA(dialog, DWLP_USER, 0);
        }
        return false;
    default: return false;
    }
}
