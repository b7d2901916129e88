// The session-end and current-session dialogs (see sessiondlg_win.h).
#include "app/results/sessiondlg_win.h"

#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "base/text/text.h"
#include "controls/combo.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "data/events/eventlist.h"
#include "data/events/selectlists.h"
#include "data/meet/meetopen.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <cstdio>
#include <string>

namespace {

enum : int {
    IDC_SESSION_CHOICE = 3121,
    IDC_SESSION_END = 3001,
    IDC_PROTOCOL_END = 3002,
    IDC_APPENDIX = 3003,
    IDC_SESSION_LIST = 3281,
};

// What 14090 holds while it runs, kept with its window: the session shown.
struct SessionEndState {
    int32_t shown = 1;
};

int32_t& shownSession(HWND dialog)
{
    return dlgState<SessionEndState>(dialog)->shown;
}

// A time field of wkabs for the mask: "  :  " when it holds less than two
// characters.
std::string timeText(int slot, int32_t session, int field)
{
    char text[16] = "";
    dbReadText(slot, session, field, text, sizeof text);
    strTrim(text);
    return strLength(text) < 2 ? "  :  " : text;
}

void showSession(HWND dialog, int32_t session)
{
    DbSlotGuard slot(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0 || session > dbRecordCount(slot)) {
        if (slot >= 0)
            slot.close();
        SetDlgItemTextA(dialog, IDC_SESSION_END, "  :  ");
        SetDlgItemTextA(dialog, IDC_PROTOCOL_END, "  :  ");
        SetDlgItemTextA(dialog, IDC_APPENDIX, "");
        return;
    }
    SetDlgItemTextA(dialog, IDC_SESSION_END, timeText(slot, session, ABS_END).c_str());
    SetDlgItemTextA(dialog, IDC_PROTOCOL_END, timeText(slot, session, ABS_PROTOCOL_END).c_str());
    dbMemoToWindow(slot, TBL_WKABS, session, ABS_MEMO,
                   reinterpret_cast<WindowHandle>(GetDlgItem(dialog, IDC_APPENDIX)));
}

// Stores the end times and appendix of the session from the mask: false
// when they did not reach wkabs (the operator has been told; the mask
// keeps them).
bool saveSession(HWND dialog, int32_t session)
{
    DbSlotGuard slot(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0) {
        if (dbLastOpenMissing())
            return true; // no sessions: nothing shown, nothing to store
        dbReportNotWritten(TBL_WKABS, nullptr);
        return false;
    }
    bool written = true;
    if (session >= 1 && session <= dbRecordCount(slot)) {
        DbRowWriter w(slot, session);
        for (const auto& [control, field] :
             {std::pair{IDC_SESSION_END, ABS_END}, std::pair{IDC_PROTOCOL_END, ABS_PROTOCOL_END}}) {
            char text[10] = "";
            GetDlgItemTextA(dialog, control, text, sizeof text);
            strTrim(text);
            w.fieldText(TBL_WKABS, field, text, 0);
        }
        const bool memo =
            dbWindowToMemo(slot, TBL_WKABS, session, ABS_MEMO,
                           reinterpret_cast<WindowHandle>(GetDlgItem(dialog, IDC_APPENDIX))) >= 0;
        if (!w.ok() || !memo) {
            dbReportNotWritten(TBL_WKABS, nullptr);
            written = false;
        }
    }
    // A failed close is told by the engine's box.
    return slot.closeWritten() == 0 && written;
}

// OK stays while what was typed is not stored; Escape leaves all the same
// (the operator has been told).
void endSessionDialog(HWND dialog, INT_PTR result)
{
    if (!saveSession(dialog, shownSession(dialog)) && result == 1)
        return;
    EndDialog(dialog, result);
}

} // namespace

INT_PTR CALLBACK dlgSessionEndProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_SESSION_END,
                                .ownCancel = true,
                                .freeState = dlgStateDelete<SessionEndState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        if (dlgStateNew<SessionEndState>(dialog) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_SESSION_END;
        }
        const auto parameter = static_cast<int32_t>(lParam);
        shownSession(dialog) = parameter > 0                  ? parameter
                               : appState.currentSession >= 2 ? appState.currentSession
                                                              : 1;
        HWND choice = GetDlgItem(dialog, IDC_SESSION_CHOICE);
        MemHandle sessions = lstChoiceListByKind(CLK_SESSIONS, 0, 0, 0);
        appComboFill(dialog, choice, sessions, 0, COMBO_DATA_POSITION);
        lstFreeChoiceListByKind(CLK_SESSIONS, sessions);
        appComboSelectData(choice, shownSession(dialog));
        showSession(dialog, shownSession(dialog));
        return IDD_SESSION_END;
    }
    case WM_COMMAND:
        if (dlgState<SessionEndState>(dialog) == nullptr)
            break;
        switch (LOWORD(wParam)) {
        case IDC_SESSION_CHOICE:
            if (HIWORD(wParam) == CBN_SELENDOK || HIWORD(wParam) == CBN_SELCHANGE) {
                const int32_t chosen = appComboGetData(GetDlgItem(dialog, IDC_SESSION_CHOICE));
                if (chosen > 0 && chosen != shownSession(dialog)) {
                    // What was typed stays shown until it is stored.
                    if (!saveSession(dialog, shownSession(dialog))) {
                        appComboSelectData(GetDlgItem(dialog, IDC_SESSION_CHOICE),
                                           shownSession(dialog));
                        return TRUE;
                    }
                    shownSession(dialog) = chosen;
                    showSession(dialog, shownSession(dialog));
                }
            }
            return TRUE;
        case IDC_APPENDIX:
            if (HIWORD(wParam) == EN_SETFOCUS) {
                HWND edit = GetDlgItem(dialog, IDC_APPENDIX);
                const int end = GetWindowTextLengthA(edit);
                SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
            }
            return TRUE;
        case IDOK: endSessionDialog(dialog, 1); return TRUE;
        case IDCANCEL: endSessionDialog(dialog, 0); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgSessionFilterProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_SESSION_FILTER};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        int32_t lastSession = 0;
        {
            const EvlLocked events;
            if (!events.ok() || events.count() == 0) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            lastSession = events.at(events.count() - 1)->session;
        }
        HWND list = GetDlgItem(dialog, IDC_SESSION_LIST);
        char text[64] = "";
        resLoadString(IDS_ALL_SESSIONS, text, sizeof text);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        char format[64] = "";
        resLoadString(IDS_SESSION_N, format, sizeof format);
        for (int32_t s = 1; s <= lastSession; ++s) {
            std::snprintf(text, sizeof text, format, static_cast<int>(s));
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(appState.currentSession), 0);
        return IDD_SESSION_FILTER;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_SESSION_LIST:
            if (HIWORD(wParam) != LBN_DBLCLK)
                return TRUE;
            [[fallthrough]];
        case IDOK: {
            const auto chosen = static_cast<int32_t>(
                SendDlgItemMessageA(dialog, IDC_SESSION_LIST, LB_GETCURSEL, 0, 0));
            if (chosen >= 0 && chosen != appState.currentSession) {
                if (meetSetCurrentSession(chosen) != 1)
                    meetReportSettingsNotWritten();
                if (appState.mainWindow)
                    InvalidateRect(reinterpret_cast<HWND>(appState.mainWindow), nullptr, TRUE);
            }
            EndDialog(dialog, 0);
            return TRUE;
        }
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}
