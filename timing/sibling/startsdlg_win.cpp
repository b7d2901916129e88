// The starts file in a list box, the get and search action of the
// heat-file systems and dialog 18240. See timdialog_win.h.
#include "timing/timdialog_win.h"

#include "base/seams/uiservices.h"
#include "controls/dlgframe.h"
#include "controls/toolkit.h"
#include "resources/resource.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Shows the lines of the starts file in a list box and turns the chosen one into a take of that
// heat. Filling stores each line's file offset with its item, and taking hands text and offset
// together to timStartsTake. The get action reads the heat's own file first and falls back to this
// list in a dialog. The fill and take functions work on any list box passed to them, so other
// dialogs can share them.
constexpr int kSearchHelp = 18220;

} // namespace

int timStartsListFill(TimingDialogState* state, HWND list)
{
    // Cleared before the read, so a failed read leaves an empty list and no old lines.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    std::vector<TimStartsLine> lines;
    if (timStartsRead(state->workFolder, &lines) < 0)
        return 0;
    // Under the column headers at 30, 60, 90, 120, 170 and 200 dialog units.
    static const int stops[] = {30, 60, 90, 120, 170, 200};
    SendMessageA(list, LB_SETTABSTOPS, std::size(stops),
                 reinterpret_cast<LPARAM>(const_cast<int*>(stops)));
    for (const TimStartsLine& line : lines) {
        const LRESULT item =
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.text.c_str()));
        // The offset goes to the index that the list returned, which also holds if the list places
        // the line elsewhere. A negative index means the line was not added.
        if (item >= 0)
            SendMessageA(list, LB_SETITEMDATA, item, static_cast<LPARAM>(line.offset));
    }
    const int count = static_cast<int>(lines.size());
    // Selects the last item, so that OK without a click takes the end of the list.
    if (count > 0)
        SendMessageA(list, LB_SETCURSEL, count - 1, 0);
    return count;
}

int timStartsTakeLine(TimingDialogState* state, HWND owner, HWND list)
{
    const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (sel < 0)
        return TIM_TAKE_FAILED;
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, sel, 0);
    if (length < 0)
        return TIM_TAKE_FAILED;
    // LB_GETTEXTLEN leaves out the terminating null that LB_GETTEXT writes: a line of 40
    // characters needs 41 bytes, and the resize below drops the extra one.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, sel, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    TimStartsLine line{text, static_cast<int64_t>(SendMessageA(list, LB_GETITEMDATA, sel, 0))};
    const int result = timStartsTake(state, reinterpret_cast<WindowHandle>(owner), line, nullptr);
    // The lines and offsets in the list no longer match the file after a change, so they are read
    // again before the operator chooses anew.
    if (result == TIM_TAKE_CHANGED)
        timStartsListFill(state, list);
    return result;
}

int timIniGetHeat(HWND dialog, TimingDialogState* state)
{
    if (state->command != TIM_CMD_GET && state->command != TIM_CMD_SEARCH)
        return 0;
    int read = 0;
    if (state->command == TIM_CMD_GET && state->heat != nullptr) {
        const std::string file = timHeatIniPath(state);
        // One read decides here, with no request to another program. Success sets laneSelection to
        // the first row in place of the -1 for nothing fetched.
        read = timReadHeatIni(file.c_str(), state->heat->heat, 0, state, 1);
        if (read)
            state->laneSelection = 0;
    }
    if (!read || state->command == TIM_CMD_SEARCH)
        timModalDialog(dialog, reinterpret_cast<HWND>(state->mainWindow), IDD_TIMING_STARTS,
                       dlgTimingStartsProc, GetWindowLongPtrA(dialog, DWLP_USER));
    // Returns 1 for both handled commands, whether or not a heat was read; 0 only says that the
    // command was another one.
    return 1;
}

INT_PTR CALLBACK dlgTimingStartsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window keeps the caller's timing state (timAttachState): the
    // frame frees nothing.
    static const int32_t keys[] = {VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9};
    static const DlgFrame frame{
        .helpTopic = kSearchHelp, .keyCount = static_cast<int>(std::size(keys)), .keys = keys};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    // Comes before TimLocked, which gets the state through the dialog.
    if (!timAttachState(dialog, message, lParam))
        return TRUE;
    TimLocked locked(dialog);
    TimingDialogState* state = locked.state();
    if (state == nullptr)
        return FALSE;
    HWND list = GetDlgItem(dialog, IDC_TIM_LIST);
    switch (message) {
    case WM_INITDIALOG: timStartsListFill(state, list); return IDD_TIMING_STARTS;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_TIM_LIST:
            if (HIWORD(wParam) != LBN_DBLCLK)
                return TRUE;
            [[fallthrough]];
        case IDOK: {
            const int result = timStartsTakeLine(state, dialog, list);
            // TIM_TAKE_CHANGED keeps the dialog open on the refilled list; an end value of 1 means
            // that a heat was read.
            if (result != TIM_TAKE_CHANGED)
                EndDialog(dialog, result == TIM_TAKE_READ ? 1 : 0);
            return TRUE;
        }
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}
