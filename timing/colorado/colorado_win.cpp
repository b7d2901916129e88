// The Colorado console's timing commands and its race browser. See
// colorado_win.h.
#include "timing/colorado/colorado_win.h"

#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "controls/dlgframe.h"
#include "controls/toolkit.h"
#include "resources/resource.h"
#include "timing/colorado/colocommand.h"
#include "timing/colorado/colorado.h"
#include "timing/colorado/serialport_win.h"
#include "timing/timdialog_win.h"
#include "timing/timsettings.h"

#include <commctrl.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// Disables the enabled buttons of a dialog while it lives and enables them
// again after: no button starts a second request or ends the dialog while
// the console's answer is awaited.
class ButtonsOff {
  public:
    // With ids, just the listed controls are disabled; without them, the dialog's direct children
    // are searched for buttons. A null dialog leaves the object empty, and the destructor then
    // does nothing.
    explicit ButtonsOff(HWND dialog, const std::vector<int>& ids = {})
    {
        if (dialog == nullptr)
            return;
        if (!ids.empty()) {
            for (int id : ids)
                off(GetDlgItem(dialog, id));
            return;
        }
        // This walks direct children in Z order and does not descend, so a button inside a nested
        // child window stays as it is.
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            char cls[32] = "";
            GetClassNameA(child, cls, sizeof cls);
            // Both the toolkit's own button class and the standard Windows one count. The
            // comparison ignores case, as Windows does for class names. If the class name cannot
            // be read, cls stays empty and the child is passed over.
            if (lstrcmpiA(cls, "zivcButton") == 0 || lstrcmpiA(cls, "Button") == 0)
                off(child);
        }
    }
    // The client pumps messages during the wait, so the dialog may be gone by now; IsWindow
    // filters out handles that died with it.
    ~ButtonsOff()
    {
        for (HWND w : disabled_)
            if (IsWindow(w))
                EnableWindow(w, TRUE);
    }
    // A copy would hold the same handles and enable the buttons at the end of its own life, while
    // the first object's wait still runs.
    ButtonsOff(const ButtonsOff&) = delete;
    ButtonsOff& operator=(const ButtonsOff&) = delete;

  private:
    void off(HWND w)
    {
        // A button that was already disabled is not recorded, so it stays disabled afterwards.
        // This also lets objects nest: an inner one finds the buttons already off, records
        // nothing, and leaves the enabling to the outer one.
        if (w != nullptr && IsWindowEnabled(w)) {
            EnableWindow(w, FALSE);
            disabled_.push_back(w);
        }
    }
    std::vector<HWND> disabled_;
};

// Reads the handle kept in the dialog's user slot, so that the browser can be given the same
// timing state as its caller. It is 0 when nothing was stored there.
MemHandle stateHandle(HWND dialog)
{
    return reinterpret_cast<MemHandle>(GetWindowLongPtrA(dialog, DWLP_USER));
}

} // namespace

int timColoradoCommand(HWND dialog, TimingDialogState* state)
{
    // This must come before coloConnect: a client gets its line from the installed factory and
    // cannot open without one.
    coloInstallSerialPorts();
    CColoradoClient* client = coloConnect(state, reinterpret_cast<WindowHandle>(dialog));
    // The mark lasts to the end of the function, so the client also outlives the modal browser and
    // is still there for coloTakeRace.
    ColoUse use(client);
    int found = 0, result = 0;
    switch (state->command) {
    case TIM_CMD_GET: {
        // The braces of the case bound this object's life: the buttons come back when the case is
        // left, including by the return below.
        ButtonsOff off(dialog);
        coloFetchHeat(client, state, reinterpret_cast<WindowHandle>(dialog));
        return 0;
    }
    case TIM_CMD_SEARCH: {
        // The browser's lists are list views.
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        // The browser gets the state's handle as its parameter and attaches it to its own window.
        // Its end value becomes found: 1 after OK, 0 after cancel.
        found = timModalDialog(dialog, reinterpret_cast<HWND>(state->mainWindow), IDD_COLO_BROWSER,
                               dlgColoradoBrowserProc,
                               reinterpret_cast<LPARAM>(stateHandle(dialog))) != 0;
        break;
    }
    case TIM_CMD_TEST: {
        ButtonsOff off(dialog);
        result = client->RequestVersion();
        break;
    }
    default: break;
    }
    // This runs after the browser has closed. The race reaches the caller through the state, while
    // the return value stays 0 for a search even when a race was taken.
    if (found)
        coloTakeRace(client, state);
    return result;
}

int timColoradoConfigCommand(HWND dialog, TimingDialogState* state, int id)
{
    // Returning 0 leaves the id to the calling dialog's own handling.
    if (id != IDC_TIM_COLO_TEST && id != IDC_TIM_COLO_SEND_TIME && id != IDC_TIM_COLO_SEND_MEET)
        return 0;
    // The id belongs to this function, so it counts as handled, but with another timing system
    // selected nothing is sent.
    if (state->system != TIM_SYSTEM_COLORADO)
        return 1;
    // Deletes a client left from earlier use, so that the command below makes its own connection
    // instead of answering over an old one.
    coloClient(0, 0);
    state->command = TIM_CMD_TEST;
    if (id == IDC_TIM_COLO_TEST) {
        const int found = timColoradoCommand(dialog, state);
        // Deleting the client also closes its line, so the COM port is free while the message box
        // waits for the operator.
        coloClient(0, 0);
        timMessageBox(dialog, MSGF_INFO, found ? IDS_COLO_TEST_OK : IDS_COLO_TEST_FAILED);
        return 1;
    }
    timColoradoCommand(dialog, state); // shows its own message when the console is not reached
    // The last argument arrives as lParam of WM_INITDIALOG and picks the dialog's mode: 1 sends
    // the meet's events, 0 the date and time. The client connected by the test above is still
    // there for the dialog to use.
    timModalDialog(dialog, reinterpret_cast<HWND>(state->mainWindow), IDD_COLO_SEND,
                   dlgColoradoSendProc, id == IDC_TIM_COLO_SEND_MEET ? 1 : 0);
    coloClient(0, 0);
    return 1;
}

// --- the race browser ---------------------------------------------------------------------

namespace {

// The buttons disabled for a running action, as a window property of the
// dialog, so that the idle state enables only those; present while an
// action runs.
const char kProp[] = "ColoBusy";

// The position in this array is the button's bit number in the busy mask, so bits 0 to 8 are
// taken. Bit 31 is the busy mark, so the array must stay below 32 entries.
const int kBrowserButtons[] = {
    IDC_COLO_FIRST_MEETING, IDC_COLO_PREV_MEETING, IDC_COLO_NEXT_MEETING,
    IDC_COLO_LAST_MEETING,  IDC_COLO_FIRST_RACE,   IDC_COLO_PREV_RACE,
    IDC_COLO_NEXT_RACE,     IDC_COLO_LAST_RACE,    IDC_COLO_ALL_MEETINGS};

// The mask names the fields that are valid; the control ignores a field whose flag is not set. The
// const_cast serves the structure's non-const member, since inserting a column just reads the
// title.
void addColumn(HWND list, int index, const char* title, int width, int format)
{
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = format;
    column.cx = width;
    column.pszText = const_cast<char*>(title);
    SendMessageA(list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
}

// Replaces the list's content. Field 0 of a row becomes the item and field c its sub-item c, so
// the rows must follow the order of the columns. A row of three fields takes one insert and two
// text settings; an empty row still gives a blank line.
void fillList(HWND dialog, int id, const ColoRows& rows)
{
    HWND list = GetDlgItem(dialog, id);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    int at = 0;
    for (const std::vector<std::string>& row : rows) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = at;
        item.pszText = const_cast<char*>(row.empty() ? "" : row[0].c_str());
        // The index returned by the control is used for the sub-items, because a sorting list may
        // place the item elsewhere than asked.
        const int index = static_cast<int>(
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        for (size_t c = 1; c < row.size(); ++c) {
            LVITEMA sub{};
            sub.iSubItem = static_cast<int>(c);
            sub.pszText = const_cast<char*>(row[c].c_str());
            SendMessageA(list, LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&sub));
        }
        ++at;
    }
}

} // namespace

void coloBrowserSetupColumns(HWND dialog)
{
    // The 0 in wParam means that no style is masked out: the two given styles replace whatever
    // extended styles the list had.
    for (int id : {IDC_COLO_MEETINGS, IDC_COLO_RACE, IDC_COLO_TIMES})
        SendDlgItemMessageA(dialog, id, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                            LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    HWND meetings = GetDlgItem(dialog, IDC_COLO_MEETINGS);
    // Column numbers must match the field order of coloMeetingRows, because fillList pairs them by
    // position. The same holds for the two lists below and their row functions.
    addColumn(meetings, 0, "Datum", 80, LVCFMT_RIGHT);
    addColumn(meetings, 1, "Zeit", 70, LVCFMT_RIGHT);
    addColumn(meetings, 2, "Akt.", 50, LVCFMT_CENTER);
    HWND race = GetDlgItem(dialog, IDC_COLO_RACE);
    addColumn(race, 0, "Inhalt", 50, LVCFMT_RIGHT);
    addColumn(race, 1, "Wert", 80, LVCFMT_LEFT);
    HWND times = GetDlgItem(dialog, IDC_COLO_TIMES);
    addColumn(times, 0, "Bahn", 50, LVCFMT_RIGHT);
    addColumn(times, 1, "Anschlag", 80, LVCFMT_RIGHT);
    addColumn(times, 2, "Backup", 80, LVCFMT_RIGHT);
}

void coloBrowserFillMeetings(HWND dialog, int allMeetings)
{
    // When no client is to be had, the list keeps its present content; the two fill functions
    // below do the same.
    if (CColoradoClient* client = coloClient(1, 1))
        fillList(dialog, IDC_COLO_MEETINGS, coloMeetingRows(client, allMeetings));
}

void coloBrowserFillRace(HWND dialog)
{
    if (CColoradoClient* client = coloClient(1, 1))
        fillList(dialog, IDC_COLO_RACE, coloRaceRows(client));
}

void coloBrowserFillTimes(HWND dialog)
{
    if (CColoradoClient* client = coloClient(1, 1))
        fillList(dialog, IDC_COLO_TIMES, coloTimeRows(client, timTimeFormat()));
}

// Calls come in pairs, 1 before the request and 0 after it. The first disables the buttons and
// remembers which ones it changed, the second enables exactly those. Going busy also empties the
// three lists, so a failed step leaves no old values on show.
void coloBrowserSetBusy(HWND dialog, int busy)
{
    if (busy) {
        uintptr_t mask = 0;
        for (size_t i = 0; i < std::size(kBrowserButtons); ++i) {
            HWND button = GetDlgItem(dialog, kBrowserButtons[i]);
            if (button != nullptr && IsWindowEnabled(button)) {
                EnableWindow(button, FALSE);
                mask |= uintptr_t{1} << i;
            }
        }
        // Bit 31 keeps the property non-null even when no button was enabled, because
        // cancelRunningAction reads its mere presence as a running action. With just the first and
        // third buttons enabled the mask is 1 + 4 = 5, stored as 0x80000005.
        SetPropA(dialog, kProp, reinterpret_cast<HANDLE>(mask | (uintptr_t{1} << 31)));
        SetDlgItemTextA(dialog, IDC_COLO_STATE, "Data Transfer ...");
        for (int id : {IDC_COLO_MEETINGS, IDC_COLO_RACE, IDC_COLO_TIMES})
            SendDlgItemMessageA(dialog, id, LVM_DELETEALLITEMS, 0, 0);
        // Paints the state text and the emptied lists now, before the request starts to wait.
        UpdateWindow(dialog);
        return;
    }
    // Removing the property ends the busy state and yields the mask in one step. Without a
    // property the mask is 0 and no button is enabled.
    const auto mask = reinterpret_cast<uintptr_t>(RemovePropA(dialog, kProp));
    for (size_t i = 0; i < std::size(kBrowserButtons); ++i)
        if ((mask & (uintptr_t{1} << i)) != 0)
            EnableWindow(GetDlgItem(dialog, kBrowserButtons[i]), TRUE);
    if (GetFocus() != GetDlgItem(dialog, IDOK))
        PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDOK)),
                     TRUE);
}

namespace {

// One action of the browser: the request of the button, the transfer
// state and the lists.
void browserAction(HWND dialog, int id)
{
    const bool slow = id == IDC_COLO_FIRST_MEETING || id == IDC_COLO_LAST_MEETING ||
                      id == IDC_COLO_FIRST_RACE || id == IDC_COLO_LAST_RACE ||
                      id == IDC_COLO_ALL_MEETINGS;
    // The question comes before any change of state, so declining it leaves lists and buttons
    // untouched.
    if (slow && !timMessageBox(dialog, MSGF_QUESTION, IDS_COLO_SLOW))
        return;
    coloInstallSerialPorts();
    CColoradoClient* client = coloClient(1, 1);
    // The message pump may close the dialog during the request. The mark keeps the client alive
    // until this function has read its last error.
    ColoUse use(client);
    client->BuildPrefix(1, 0, 0, 0, 0);
    coloBrowserSetBusy(dialog, 1);
    int ok = 0;
    switch (id) {
    case IDC_COLO_FIRST_MEETING: ok = client->FindCurrentMeeting(); break;
    case IDC_COLO_PREV_MEETING: ok = client->PreviousMeeting(); break;
    case IDC_COLO_NEXT_MEETING: ok = client->NextMeeting(); break;
    case IDC_COLO_LAST_MEETING: ok = client->GotoNewestMeeting(); break;
    case IDC_COLO_FIRST_RACE: ok = client->GotoFirstRace(); break;
    case IDC_COLO_PREV_RACE: ok = client->PreviousRace(); break;
    case IDC_COLO_NEXT_RACE: ok = client->NextRace(); break;
    case IDC_COLO_LAST_RACE: ok = client->GotoLastRace(); break;
    case IDC_COLO_RELOAD: ok = client->ReloadRace(); break;
    case IDOK: {
        client->BuildPrefix(1, 1, 0, 0, 0);
        ok = client->ReloadRace();
        // Only a reload that succeeded resets the lane selection. The lock is confined to this
        // block and released before the dialog is updated.
        if (ok) {
            TimLocked locked(dialog);
            if (locked.state() != nullptr)
                locked.state()->laneSelection = 0;
        }
        break;
    }
    case IDC_COLO_ALL_MEETINGS:
        // The list is filled right here, after the busy state has emptied it, and is therefore
        // left out of the refill further down.
        coloBrowserFillMeetings(dialog, 1);
        ok = 1;
        break;
    default: break;
    }
    // The dialog may have been destroyed while the request pumped messages; there is then nothing
    // left to update.
    if (!IsWindow(dialog))
        return;
    SetDlgItemTextA(dialog, IDC_COLO_STATE, ok ? "Data Transfer OK" : "Data Transfer Error");
    if (id != IDOK && id != IDC_COLO_ALL_MEETINGS && ok) {
        // This relies on the resource ids of the four race buttons being consecutive, with the
        // first-race id lowest and the last-race id highest.
        const bool race =
            id == IDC_COLO_RELOAD || (id >= IDC_COLO_FIRST_RACE && id <= IDC_COLO_LAST_RACE);
        bool showMeeting = !race;
        if (race) {
            coloBrowserFillRace(dialog);
            coloBrowserFillTimes(dialog);
            // After a race step the meeting list is refilled only if SendMeetingT gives non-zero;
            // otherwise it stays empty. A meeting step takes the other path and refills the
            // meeting list alone.
            showMeeting = client->SendMeetingT() != 0;
        }
        if (showMeeting)
            coloBrowserFillMeetings(dialog, 0);
    }
    coloBrowserSetBusy(dialog, 0);
    // The console answered after the request's time (this one's, or an
    // earlier one's): the operator learns why the step failed, and that
    // the console may have moved meanwhile.
    if (!ok &&
        (client->LastError() == COLO_ERR_LATE || client->LastError() == COLO_ERR_LATE_EARLIER))
        timMessageBox(dialog, MSGF_INFO, coloErrorText(client->LastError()));
}

// Cancels the action that waits on the console, if one runs.
void cancelRunningAction(HWND dialog)
{
    // Asks for the existing client, since there is nothing to cancel when none has been made. The
    // property limits the cancel to an action that this dialog started.
    CColoradoClient* client = coloExistingClient();
    if (client != nullptr && GetPropA(dialog, kProp) != nullptr)
        client->Cancel();
}

} // namespace

INT_PTR CALLBACK dlgColoradoBrowserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The timing state's handle is kept with the window (timAttachState);
    // it belongs to the caller, so the frame frees nothing.
    static const int32_t keys[] = {VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F12};
    static const DlgFrame frame{.helpTopic = IDD_COLO_BROWSER,
                                .ownCancel = true,
                                .keyCount = static_cast<int>(std::size(keys)),
                                .keys = keys};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    // Without an attached state the message is answered here, so the actions below run with the
    // state in place.
    if (!timAttachState(dialog, message, lParam))
        return TRUE;
    switch (message) {
    case WM_INITDIALOG:
        coloBrowserSetupColumns(dialog);
        // Posted, not called, so that the dialog finishes its initialisation before the first
        // request starts to wait.
        PostMessageA(dialog, WM_COMMAND, IDC_COLO_RELOAD, 0);
        return IDD_COLO_BROWSER;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // Pressed while a walk waits on the console: the walk ends
            // first, so that the reload does not start inside its wait.
            cancelRunningAction(dialog);
            // EndDialog just marks the dialog as finished; the window is destroyed after this
            // procedure returns. Its controls and attached state are therefore still there for the
            // reload that follows.
            EndDialog(dialog, 1);
            browserAction(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            // "Abbruch" ends the dialog at once, and with it any walk that
            // still waits on the console.
            cancelRunningAction(dialog);
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_COLO_RELOAD:
        case IDC_COLO_ALL_MEETINGS:
        case IDC_COLO_FIRST_MEETING:
        case IDC_COLO_PREV_MEETING:
        case IDC_COLO_NEXT_MEETING:
        case IDC_COLO_LAST_MEETING:
        case IDC_COLO_FIRST_RACE:
        case IDC_COLO_PREV_RACE:
        case IDC_COLO_NEXT_RACE:
        case IDC_COLO_LAST_RACE: browserAction(dialog, LOWORD(wParam)); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}
