// The selection dialogs (see selectdlg_win.h). Each keeps what it needs
// between messages with its window; only the mode and preset value of the
// sessions-and-events dialog are set by its caller before it opens.
#include "engine/select/selectdlg_win.h"

#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/queries/recordtexts.h"
#include "engine/kombidef.h"
#include "engine/select/selection.h"
#include "resources/resource.h"
#include "resources/string_ids.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>

namespace {

enum : int {
    IDS_SELECT_ALL_LINE = IDS_21034,           // "Alle"
    IDS_SELECT_EVENT_LINE = IDS_21035,         // "Wk  %s:   %s"
    IDS_SELECT_EVENT_SESSION_LINE = IDS_21036, // "%d - Wk  %s:   %s"
    IDS_SELECT_KOMBI_LINE = IDS_21037,         // "K%03d: %s"
    IDS_SELECT_NOTHING = IDS_21061,            // OK with nothing selected
};

// Posted to itself by a dialog to put the focus on a control after the
// dialog manager has set its own.
constexpr UINT kFocusMessage = WM_APP + 31;

// The sessions-and-events dialog runs in two modes: several lines chosen
// (0), or one line chosen (1), preset by the value the caller gave. Set by
// appRunSelectDialog before the dialog opens.
int s_selectMode = 0;
int32_t s_selectValue = 0;

HWND ownerOrMain(HWND owner)
{
    return owner ? owner : reinterpret_cast<HWND>(appState.mainWindow);
}

std::string lineText(int id, ...)
{
    char pattern[kResTextSize] = "", text[512] = "";
    resLoadString(id, pattern, sizeof pattern);
    va_list args;
    va_start(args, id);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// --- list boxes of one or several selections ---------------------------------------------
bool isMulti(HWND list)
{
    return (GetWindowLongA(list, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}
int lineCount(HWND list)
{
    return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
}
void addLine(HWND list, const std::string& text, LPARAM data = 0)
{
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0)
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), data);
}
void selectLine(HWND list, int line)
{
    if (isMulti(list))
        SendMessageA(list, LB_SETSEL, TRUE, line);
    else
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
}
void clearLines(HWND list)
{
    if (isMulti(list))
        SendMessageA(list, LB_SETSEL, FALSE, -1);
    else
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}
std::vector<bool> selectedLines(HWND list)
{
    std::vector<bool> lines(static_cast<size_t>(std::max(lineCount(list), 0)));
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i] = SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
    return lines;
}
bool anySelected(const std::vector<bool>& lines)
{
    for (bool on : lines)
        if (on)
            return true;
    return false;
}
void focusLater(HWND dialog, HWND control)
{
    PostMessageA(dialog, kFocusMessage, reinterpret_cast<WPARAM>(control), 0);
}

// The event line of the selection lists.
std::string eventLine(const EvlLocked& list, int32_t index, bool withSession)
{
    const EventRow& row = list[index];
    return withSession ? lineText(IDS_SELECT_EVENT_SESSION_LINE, static_cast<int>(row.session),
                                  row.key, list.text(row.wsvText))
                       : lineText(IDS_SELECT_EVENT_LINE, row.key, list.text(row.wsvText));
}

// OK with nothing selected: the dialog stays open and says so.
void tellNothingSelected(HWND dialog)
{
    msgBox(MSGF_INFO, IDS_SELECT_NOTHING, reinterpret_cast<WindowHandle>(dialog));
}

// The help of the dialogs that show their caller's topic
// (appState.dialogId) instead of their template's.
void showCallerHelp(HWND dialog)
{
    helpShowTopic(dialog, appState.dialogId, 0);
}

// --- sessions and events (13530, 13540) --------------------------------------------------
// The mode of this opening and the lines shown.
struct SessionsEventsState {
    int mode = 0;
    SelectionLines lines;
};

void sessionsEventsInit(HWND dialog, int callerId)
{
    appState.dialogId = static_cast<uint16_t>(callerId);
    auto* state = dlgStateNew<SessionsEventsState>(dialog);
    HWND sessions = GetDlgItem(dialog, IDC_SELECT_LIST_A);
    HWND eventsList = GetDlgItem(dialog, IDC_SELECT_LIST_B);
    EvlLocked list;
    if (state == nullptr || !list.ok()) {
        EndDialog(dialog, 0);
        return;
    }
    state->mode = s_selectMode;
    state->lines = selectLines(list, appState.currentSession);
    const SelectionLines& lines = state->lines;
    addLine(sessions, lineText(IDS_SELECT_ALL_LINE));
    for (int32_t session : lines.sessions)
        addLine(sessions, std::to_string(session), session);
    for (int32_t index : lines.events)
        addLine(eventsList, eventLine(list, index, false), index);
    SendMessageA(eventsList, LB_SETHORIZONTALEXTENT, 180 * 3, 0);

    if (state->mode == 1) {
        const SelectionPreset preset = selectPreset(list, lines, s_selectValue);
        HWND target = preset.list == 1 ? sessions : eventsList;
        if (preset.list != 0) {
            selectLine(target, preset.line);
            SendMessageA(target, LB_SETCARETINDEX, static_cast<WPARAM>(preset.line), FALSE);
        }
        focusLater(dialog, target);
        return;
    }
    if (callerId == 14100)
        for (EventRow& row : list)
            row.selected = 0;
    int first = -1;
    for (size_t j = 0; j < lines.events.size(); ++j)
        if (list[lines.events[j]].selected) {
            selectLine(eventsList, static_cast<int>(j));
            if (first < 0)
                first = static_cast<int>(j);
        }
    if (first < 0)
        selectLine(sessions, 0);
    else
        SendMessageA(eventsList, LB_SETCARETINDEX, static_cast<WPARAM>(first), FALSE);
    focusLater(dialog, eventsList);
}

void sessionsEventsOk(HWND dialog)
{
    const SessionsEventsState* state = dlgState<SessionsEventsState>(dialog);
    const std::vector<bool> sessionLines = selectedLines(GetDlgItem(dialog, IDC_SELECT_LIST_A));
    const std::vector<bool> eventLines = selectedLines(GetDlgItem(dialog, IDC_SELECT_LIST_B));
    if (!anySelected(sessionLines) && !anySelected(eventLines)) {
        tellNothingSelected(dialog);
        return;
    }
    EvlLocked list;
    const SelectionResult result = selectApply(list, state->lines, sessionLines, eventLines);
    EndDialog(dialog, state->mode == 1 ? result.value : result.count);
}

// --- one event (13510) -------------------------------------------------------------------
struct SelectEventState {
    int32_t firstListedEvent = 0; // the position before the first listed event
};

// --- clubs (13520) -----------------------------------------------------------------------
const int32_t kClubKeys[] = {VK_F2, VK_F3, VK_F6};

} // namespace

int appRunSelectDialog(HWND owner, int id, int32_t value)
{
    owner = ownerOrMain(owner);
    if (id == IDD_SELECT_EVENT)
        return static_cast<int>(
            appRunDialog(owner, IDD_SELECT_EVENT, dlgSelectEventProc, IDD_SELECT_EVENT));
    if (id == 13550 || id == 13570 || id == 14100) {
        s_selectMode = 0;
        return static_cast<int>(
            appRunDialog(owner, IDD_SELECT_SEVERAL, dlgSelectSessionsEventsProc, id));
    }
    s_selectMode = 1;
    s_selectValue = value;
    return static_cast<int>(appRunDialog(owner, IDD_SELECT_ONE, dlgSelectSessionsEventsProc, id));
}

int appRunSelectEventOrKombi(HWND owner, int id)
{
    return static_cast<int>(
        appRunDialog(ownerOrMain(owner), IDD_SELECT_KOMBI, dlgSelectEventOrKombiProc, id));
}

INT_PTR CALLBACK dlgSelectSessionsEventsProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam)
{
    static const DlgFrame frame{.showHelp = showCallerHelp,
                                .freeState = dlgStateDelete<SessionsEventsState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        sessionsEventsInit(dialog, static_cast<int>(lParam));
        return static_cast<INT_PTR>(lParam);
    case kFocusMessage: SetFocus(reinterpret_cast<HWND>(wParam)); return TRUE;
    case WM_COMMAND: {
        if (dlgState<SessionsEventsState>(dialog) == nullptr)
            break;
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if ((id == IDC_SELECT_LIST_A || id == IDC_SELECT_LIST_B) && code == LBN_SELCHANGE) {
            clearLines(GetDlgItem(dialog,
                                  id == IDC_SELECT_LIST_A ? IDC_SELECT_LIST_B : IDC_SELECT_LIST_A));
            return TRUE;
        }
        if (id == IDOK ||
            ((id == IDC_SELECT_LIST_A || id == IDC_SELECT_LIST_B) && code == LBN_DBLCLK)) {
            sessionsEventsOk(dialog);
            return TRUE;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgSelectEventProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_SELECT_EVENT,
                                .ownCancel = true,
                                .freeState = dlgStateDelete<SelectEventState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        auto* state = dlgStateNew<SelectEventState>(dialog);
        EvlLocked list;
        if (state == nullptr || !list.ok()) {
            EndDialog(dialog, 0);
            return IDD_SELECT_EVENT;
        }
        if (appState.currentEvent <= 0 || appState.currentEvent > list.count())
            appState.currentEvent = 1;
        HWND lines = GetDlgItem(dialog, IDC_SELECT_LIST_A);
        int32_t& first = state->firstListedEvent;
        first = -1;
        for (int32_t i = 0; i < list.count(); ++i) {
            if (appState.currentSession > 0 && list[i].session != appState.currentSession)
                continue;
            if (first < 0)
                first = i;
            addLine(lines, eventLine(list, i, true), i);
        }
        if (first < 0)
            first = 0;
        const int line = appState.currentEvent - 1 - first;
        if (line >= 0 && line < lineCount(lines))
            SendMessageA(lines, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
        SendMessageA(lines, LB_SETHORIZONTALEXTENT, 200 * 3, 0);
        focusLater(dialog, lines);
        return IDD_SELECT_EVENT;
    }
    case kFocusMessage: SetFocus(reinterpret_cast<HWND>(wParam)); return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDCANCEL) {
            appState.currentEvent = -1;
            EndDialog(dialog, 0);
            return TRUE;
        }
        const SelectEventState* state = dlgState<SelectEventState>(dialog);
        if (state == nullptr)
            break;
        if (id == IDOK || (id == IDC_SELECT_LIST_A && HIWORD(wParam) == LBN_DBLCLK)) {
            const LRESULT line = SendDlgItemMessageA(dialog, IDC_SELECT_LIST_A, LB_GETCURSEL, 0, 0);
            if (line < 0) {
                tellNothingSelected(dialog);
                return TRUE;
            }
            appState.currentEvent = state->firstListedEvent + static_cast<int32_t>(line) + 1;
            EndDialog(dialog, 1);
            return TRUE;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgSelectClubsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.showHelp = showCallerHelp,
                                .keyCount = static_cast<int>(std::size(kClubKeys)),
                                .keys = kClubKeys};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    HWND lines = GetDlgItem(dialog, IDC_SELECT_LIST_A);
    switch (message) {
    case WM_INITDIALOG: {
        clubSort(CS_NAME);
        const char* block = nullptr;
        ClubRow* rows = nullptr;
        int32_t count = 0;
        selectFreeClubs();
        if (clubLock(&block, &rows, &count) != 1) {
            EndDialog(dialog, 0);
            return appState.dialogId ? appState.dialogId : IDD_SELECT_CLUBS;
        }
        for (int32_t i = 0; i < count; ++i) {
            char text[256] = "";
            clubText(clubIdAt(i), 33, text, sizeof text);
            addLine(lines, text, clubIdAt(i));
        }
        clubUnlock(0);
        SendMessageA(lines, LB_SETCOLUMNWIDTH, 290, 0);
        SendMessageA(lines, LB_SETCARETINDEX, 0, FALSE);
        focusLater(dialog, lines);
        return appState.dialogId ? appState.dialogId : IDD_SELECT_CLUBS;
    }
    case kFocusMessage: SetFocus(reinterpret_cast<HWND>(wParam)); return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDOK || (id == IDC_SELECT_LIST_A && HIWORD(wParam) == LBN_DBLCLK)) {
            const std::vector<bool> selected = selectedLines(lines);
            std::vector<int32_t> ids;
            for (size_t i = 0; i < selected.size(); ++i)
                if (selected[i])
                    ids.push_back(static_cast<int32_t>(
                        SendMessageA(lines, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
            if (ids.empty()) {
                tellNothingSelected(dialog);
                return TRUE;
            }
            selectFreeClubs();
            appState.clubSelection = selectClubBlock(ids);
            EndDialog(dialog, 1);
            return TRUE;
        }
        switch (id) {
        case IDC_SELECT_MARK_ALL:
        case IDC_SELECT_UNMARK_ALL:
            SendMessageA(lines, LB_SETSEL, id == IDC_SELECT_MARK_ALL, -1);
            SetFocus(lines);
            return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgSelectEventOrKombiProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.showHelp = showCallerHelp};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    HWND kombis = GetDlgItem(dialog, IDC_SELECT_LIST_A);
    HWND eventsList = GetDlgItem(dialog, IDC_SELECT_LIST_B);
    switch (message) {
    case WM_INITDIALOG: {
        appState.dialogId = static_cast<uint16_t>(lParam);
        EvlLocked list;
        if (!list.ok()) {
            EndDialog(dialog, 0);
            return lParam;
        }
        for (int32_t i = 0; i < list.count(); ++i)
            addLine(eventsList, eventLine(list, i, false), i);
        SendMessageA(eventsList, LB_SETHORIZONTALEXTENT, 180 * 3, 0);
        if (kombiDefinitionCount() == 0)
            kombiLoadDefinitions(0);
        for (int32_t k = 0; k < kombiDefinitionCount(); ++k)
            addLine(kombis,
                    lineText(IDS_SELECT_KOMBI_LINE, static_cast<int>(k + 1),
                             kombiDefinitionAt(k)->name.c_str()),
                    k);
        focusLater(dialog, eventsList);
        return lParam;
    }
    case kFocusMessage: SetFocus(reinterpret_cast<HWND>(wParam)); return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if ((id == IDC_SELECT_LIST_A || id == IDC_SELECT_LIST_B) && code == LBN_SELCHANGE) {
            clearLines(id == IDC_SELECT_LIST_A ? eventsList : kombis);
            return TRUE;
        }
        if (id == IDOK ||
            ((id == IDC_SELECT_LIST_A || id == IDC_SELECT_LIST_B) && code == LBN_DBLCLK)) {
            const std::vector<bool> eventLines = selectedLines(eventsList);
            const std::vector<bool> kombiLines = selectedLines(kombis);
            if (!anySelected(eventLines) && !anySelected(kombiLines)) {
                tellNothingSelected(dialog);
                return TRUE;
            }
            int marked = 0;
            EvlLocked list;
            for (int32_t i = 0; i < list.count(); ++i) {
                list[i].selected = static_cast<size_t>(i) < eventLines.size() && eventLines[i];
                marked += list[i].selected;
            }
            for (int32_t k = 0; k < kombiDefinitionCount(); ++k) {
                const bool on = static_cast<size_t>(k) < kombiLines.size() && kombiLines[k];
                kombiDefinitionAt(k)->selected = on ? 1 : 0;
                marked += on;
            }
            EndDialog(dialog, marked);
            return TRUE;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
