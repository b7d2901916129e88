// The link to the sibling timing programs Horvex and Quillon: the request
// through the registered message "horvextavena", the get and search action
// of systems 3 and 4 and dialog 18250. See timdialog_win.h.
//
// The request goes to another process: it is sent with a time limit, so
// that a sibling that hangs cannot hang this program.
#include "timing/timdialog_win.h"

#include "base/seams/uiservices.h"
#include "controls/dlgframe.h"
#include "controls/toolkit.h"
#include "resources/resource.h"
#include "resources/string_names.h"
#include "timing/busywindow.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

// Asks a sibling timing program for race or heat data and lets the operator take a line from the
// starts list. Each request looks the sibling's window up afresh, sends a code with packed numbers
// and gets one integer back. The times do not come with that answer: they are read afterwards from
// the heat file or the starts list. A fetch therefore tries the file, asks the sibling, reads
// again, and opens the dialog if nothing was read. The dialog's buttons send their own requests
// and refill the list by timer.
constexpr int kSearchHelp = 18220;
constexpr UINT_PTR kRefreshTimer = 7;

// Upper limit for the wait on an answer; the pause below follows an answered fetch.
// timSetSiblingTimes replaces both.
int s_answerMs = 10000;
int s_pauseMs = 1000;

UINT requestMessage()
{
    // Windows gives every process that registers the same string the same message number, so both
    // programs must use this exact text. The static keeps the number after the first call.
    static const UINT message = RegisterWindowMessageA("horvextavena");
    return message;
}

HWND missingSibling(HWND owner)
{
    MessageBoxA(owner, "Can't find Horvex or Quillon", "Error", MB_OK);
    return nullptr;
}

// Sends the request; false when the sibling did not answer in time.
bool sendRequest(HWND sibling, int code, LPARAM param, int* answer)
{
    // Stays 0 when the send fails, so the caller gets a defined answer. The return value is what
    // tells a timeout from a sibling that really answered 0.
    DWORD_PTR result = 0;
    // SMTO_ABORTIFHUNG gives up early on a window that Windows regards as hung, and SMTO_BLOCK
    // keeps this thread from handling other requests while it waits.
    const LRESULT sent =
        SendMessageTimeoutA(sibling, requestMessage(), static_cast<WPARAM>(code), param,
                            SMTO_ABORTIFHUNG | SMTO_BLOCK, static_cast<UINT>(s_answerMs), &result);
    *answer = static_cast<int>(result);
    return sent != 0;
}

// The order must match the values array in showEventHeat, which pairs the two by index.
const int kDigitIds[] = {IDC_TIM_EVENT_100, IDC_TIM_EVENT_10, IDC_TIM_EVENT_1, IDC_TIM_HEAT_10,
                         IDC_TIM_HEAT_1};

int digit(HWND dialog, int id)
{
    // The selected index is the digit itself, because WM_INITDIALOG adds "0" to "9" in order.
    // Without a selection the control returns a negative value, which counts as 0.
    const LRESULT sel = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    return sel < 0 ? 0 : static_cast<int>(sel);
}

int shownEvent(HWND dialog)
{
    return 100 * digit(dialog, IDC_TIM_EVENT_100) + 10 * digit(dialog, IDC_TIM_EVENT_10) +
           digit(dialog, IDC_TIM_EVENT_1);
}

int shownHeat(HWND dialog)
{
    return 10 * digit(dialog, IDC_TIM_HEAT_10) + digit(dialog, IDC_TIM_HEAT_1);
}

// Shows event (0-999) and heat (0-99) in the digit choices.
void showEventHeat(HWND dialog, int event, int heat)
{
    event = std::clamp(event, 0, 999);
    heat = std::clamp(heat, 0, 99);
    // Event 107 and heat 12 give 1, 0, 7, 1, 2. The clamp before it keeps every value within the
    // ten choices, so stepping on from event 999 stays at 999.
    const int values[] = {event / 100, event / 10 % 10, event % 10, heat / 10, heat % 10};
    for (size_t i = 0; i < std::size(kDigitIds); ++i)
        SendDlgItemMessageA(dialog, kDigitIds[i], CB_SETCURSEL, values[i], 0);
}

} // namespace

void timSetSiblingTimes(int answerMs, int pauseMs)
{
    // The lower bounds matter because both values are cast to unsigned later: a negative pause
    // would become a sleep of weeks or without end.
    s_answerMs = std::max(answerMs, 1);
    s_pauseMs = std::max(pauseMs, 0);
}

HWND timSiblingWindow()
{
    // FindWindow compares the whole title, so these strings must equal the siblings' captions.
    // Horvex wins when both programs run.
    if (HWND horvex = FindWindowA("#32770", "Horvex - Online-Zeiterfassung"))
        return horvex;
    return FindWindowA("#32770", "Quillon - Steuerung");
}

LPARAM timSiblingParam(int code, int event, int heat)
{
    switch (code) {
    case TIM_REQ_RACE:
    case TIM_REQ_RACE_BACKUP: return static_cast<LPARAM>(event & 0xFFFF);
    case TIM_REQ_HEAT:
    case TIM_REQ_HEAT_BACKUP:
        // Event 12 and heat 3 give 12 * 65536 + 3 = 786435. The cast to unsigned comes before the
        // shift, since an event from 32768 up would not fit a signed int once shifted.
        return static_cast<LPARAM>(static_cast<uint32_t>(event & 0xFFFF) << 16 |
                                   static_cast<uint32_t>(heat & 0xFFFF));
    default: return 0;
    }
}

int timSiblingRequest(HWND owner, int code, int event, int heat)
{
    HWND sibling = timSiblingWindow();
    if (sibling == nullptr) {
        missingSibling(owner);
        return 0;
    }
    // A race request names the race in the low word and no event.
    const bool heatRequest = code == TIM_REQ_HEAT || code == TIM_REQ_HEAT_BACKUP;
    const bool raceRequest = code == TIM_REQ_RACE || code == TIM_REQ_RACE_BACKUP;
    // Packing with the heat layout serves both kinds: a race request passes event 0, so only the
    // number in heat remains, in the low word. Other codes send 0.
    const LPARAM param = timSiblingParam(TIM_REQ_HEAT, heatRequest ? event : 0,
                                         heatRequest || raceRequest ? heat : 0);
    timShowBusyWindow(1, reinterpret_cast<WindowHandle>(owner));
    timSetBusyText("Hole Daten aus Zeitmessung");
    int answer = 0;
    const bool answered = sendRequest(sibling, code, param, &answer);
    // The pause lies between the sibling's answer and the caller's next read of the heat file;
    // without an answer there is nothing to wait for.
    if (answered)
        Sleep(static_cast<DWORD>(s_pauseMs));
    // Closed before the error message, so that the busy window is gone on both paths.
    timShowBusyWindow(0, nullptr);
    if (!answered) {
        timMessageBox(owner, MSGF_ERROR, IDS_TIMING_NO_ANSWER);
        return 0;
    }
    return answer;
}

int timSiblingSend(HWND dialog, int code)
{
    HWND sibling = timSiblingWindow();
    if (sibling == nullptr) {
        missingSibling(dialog);
        return 0;
    }
    const int event = shownEvent(dialog);
    const LPARAM param = timSiblingParam(code, event, shownHeat(dialog));
    SetDlgItemTextA(dialog, IDC_TIM_STATUS, "Sende Nachricht");
    int answer = 0;
    if (!sendRequest(sibling, code, param, &answer)) {
        SetDlgItemTextA(dialog, IDC_TIM_STATUS, "");
        timMessageBox(dialog, MSGF_ERROR, IDS_TIMING_NO_ANSWER);
        return 0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "Ergebnis: %d", answer);
    SetDlgItemTextA(dialog, IDC_TIM_STATUS, text);
    return answer;
}

int timSiblingGetHeat(HWND dialog, TimingDialogState* state)
{
    if (state->command != TIM_CMD_GET && state->command != TIM_CMD_SEARCH)
        return 0;
    int read = 0;
    if (state->command == TIM_CMD_GET && state->heat != nullptr) {
        const std::string file = timHeatIniPath(state);
        // The file is tried first, and the sibling is asked only if this read yields nothing. The
        // request's answer is not used: the second read decides whether the heat arrived.
        read = timReadHeatIni(file.c_str(), state->heat->heat, 0, state, 0);
        if (!read) {
            timSiblingRequest(dialog, TIM_REQ_HEAT, state->heat->timingNumber, state->heat->heat);
            read = timReadHeatIni(file.c_str(), state->heat->heat, 0, state, 1);
        }
        if (read)
            state->laneSelection = 0;
    }
    // A search opens the dialog without trying the file, as does a get without a heat record.
    if (!read || state->command == TIM_CMD_SEARCH)
        timModalDialog(dialog, reinterpret_cast<HWND>(state->mainWindow), IDD_TIMING_LINK,
                       dlgTimingLinkProc, GetWindowLongPtrA(dialog, DWLP_USER));
    return 0;
}

INT_PTR CALLBACK dlgTimingLinkProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window keeps the caller's timing state (timAttachState): the
    // frame frees nothing.
    static const int32_t keys[] = {VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9};
    static const DlgFrame frame{
        .helpTopic = kSearchHelp, .keyCount = static_cast<int>(std::size(keys)), .keys = keys};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    if (!timAttachState(dialog, message, lParam))
        return TRUE;
    TimLocked locked(dialog);
    TimingDialogState* state = locked.state();
    if (state == nullptr)
        return FALSE;
    HWND list = GetDlgItem(dialog, IDC_TIM_LIST);
    switch (message) {
    case WM_INITDIALOG: {
        requestMessage();
        // The choices must be filled before showEventHeat, which selects by index.
        for (int id : kDigitIds)
            for (char d = '0'; d <= '9'; ++d) {
                const char text[2] = {d, 0};
                SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            }
        if (state->heat != nullptr)
            showEventHeat(dialog, state->heat->timingNumber, state->heat->heat);
        else
            showEventHeat(dialog, 0, 0);
        timStartsListFill(state, list);
        return IDD_TIMING_LINK;
    }
    case WM_TIMER:
        if (wParam == kRefreshTimer) {
            // A Windows timer repeats until it is killed, so this makes the refill happen once per
            // request.
            KillTimer(dialog, kRefreshTimer);
            timStartsListFill(state, list);
        }
        return TRUE;
    case WM_COMMAND: {
        struct Request {
            int button, code, timerMs;
        };
        // Button, request code and delay until the list is refilled. Taking a heat sends
        // TIM_REQ_HEAT and rereads the starts after 500 ms; a delay of 0 sets no timer.
        static const Request requests[] = {
            {IDC_TIM_TAKE_HEAT, TIM_REQ_HEAT, 500}, {IDC_TIM_TAKE_LANE, TIM_REQ_HEAT_BACKUP, 300},
            {IDC_TIM_RACE, TIM_REQ_RACE, 300},      {IDC_TIM_SETTINGS, TIM_REQ_RACE_BACKUP, 300},
            {IDC_TIM_SEARCH, TIM_REQ_VERSION, 0},   {IDC_TIM_EVENT_ORDER, TIM_REQ_EVENT_ORDER, 0},
        };
        const int id = LOWORD(wParam);
        for (const Request& r : requests)
            if (r.button == id) {
                timSiblingSend(dialog, r.code);
                if (r.timerMs > 0)
                    SetTimer(dialog, kRefreshTimer, static_cast<UINT>(r.timerMs), nullptr);
                return TRUE;
            }
        switch (id) {
        case IDC_TIM_NEXT_EVENT: showEventHeat(dialog, shownEvent(dialog) + 1, 1); return TRUE;
        case IDC_TIM_GET:
            showEventHeat(dialog, shownEvent(dialog), shownHeat(dialog) + 1);
            return TRUE;
        case IDC_TIM_REFRESH: timStartsListFill(state, list); return TRUE;
        case IDC_TIM_LIST:
            // Only a double click goes on to act like OK; other list notifications end here.
            if (HIWORD(wParam) != LBN_DBLCLK)
                return TRUE;
            [[fallthrough]];
        case IDOK: {
            const int result = timStartsTakeLine(state, dialog, list);
            // After TIM_TAKE_CHANGED the list has been refilled and the dialog stays open for a
            // new choice. A read line ends it with 1, anything else with 0.
            if (result != TIM_TAKE_CHANGED)
                EndDialog(dialog, result == TIM_TAKE_READ ? 1 : 0);
            return TRUE;
        }
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
