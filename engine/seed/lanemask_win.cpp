// The lane activation dialog and the lane text in a window; the mask and
// its rules are in lanemask.cpp.
#include "engine/seed/lanemask_win.h"

#include "base/appstate.h"
#include "controls/dlgframe.h"
#include "engine/seed/lanemask.h"
#include "resources/resource.h"

#include <algorithm>
#include <string>

namespace {

// The lanes that the dialog offers: the meet's lane count, at most 10.
int dialogLanes()
{
    return std::clamp(static_cast<int>(appState.lanes), 0, kLaneMaskMax);
}

} // namespace

int appShowActiveLanes(HWND window)
{
    const std::string text = laneMaskText(appState.lanes);
    if (window)
        SetWindowTextA(window, text.c_str());
    return appCountActiveLanes(appState.lanes);
}

INT_PTR CALLBACK dlgLaneActivationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_LANE_ACTIVATION};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        const int lanes = dialogLanes();
        int32_t flags[kLaneMaskMax];
        seedLaneMask(flags, lanes, false);
        for (int i = 0; i < kLaneMaskMax; ++i) {
            const int id = IDC_LANE_FIRST + i;
            if (i < lanes) {
                CheckDlgButton(dialog, id, flags[i] ? BST_CHECKED : BST_UNCHECKED);
            } else {
                CheckDlgButton(dialog, id, BST_UNCHECKED);
                EnableWindow(GetDlgItem(dialog, id), FALSE);
            }
        }
        return IDD_LANE_ACTIVATION;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            const int lanes = dialogLanes();
            int32_t flags[kLaneMaskMax] = {};
            for (int i = 0; i < lanes; ++i)
                flags[i] = IsDlgButtonChecked(dialog, IDC_LANE_FIRST + i) == BST_CHECKED;
            if (laneMaskStore(flags, lanes))
                EndDialog(dialog, 1);
            return TRUE;
        }
        break;
    default: break;
    }
    return FALSE;
}
