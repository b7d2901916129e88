// The race and event choice of the open-water CSV import (see
// exchange/entries/openwaterdlg_win.h). The dialog keeps the caller's
// record and the names listed with its window.
#include "exchange/entries/openwaterdlg_win.h"

#include "base/appstate.h"
#include "base/text/restext.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "data/events/eventlist.h"
#include "engine/select/selection.h"
#include "resources/resource.h"
#include "resources/string_ids.h"

#include <cstdio>

namespace {

enum : int {
    IDS_SELECT_EVENT_LINE = IDS_21035, // "Wk  %s:   %s"
};

// Posted to itself by the dialog to put the focus on the event list after
// the dialog manager has set its own.
constexpr UINT kFocusMessage = WM_APP + 31;

// The caller's record and the names listed.
struct CsvEventState {
    CsvEventChoice* choice = nullptr;
    std::vector<std::string> names;
};

void addLine(HWND list, const std::string& text, LPARAM data)
{
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0)
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), data);
}

// The line of an event: its key and its stroke text.
std::string eventLine(const EvlLocked& list, int32_t index)
{
    char pattern[kResTextSize] = "", text[512] = "";
    resLoadString(IDS_SELECT_EVENT_LINE, pattern, sizeof pattern);
    const EventRow& row = list[index];
    std::snprintf(text, sizeof text, pattern, row.key, list.text(row.wsvText));
    return text;
}

} // namespace

int expRunSelectCsvEvent(HWND owner, CsvEventChoice* choice)
{
    if (choice == nullptr)
        return 0;
    if (owner == nullptr)
        owner = reinterpret_cast<HWND>(appState.mainWindow);
    return static_cast<int>(appRunDialog(owner, IDD_SELECT_CSV, dlgSelectCsvEventProc,
                                         reinterpret_cast<LPARAM>(choice)));
}

bool expOpenWaterChooseRace(HWND owner, const OpenWaterRowSet& set, std::string* race,
                            int32_t* eventPosition)
{
    std::vector<std::vector<std::string>> rows;
    rows.reserve(set.rows.size());
    // A row without a race name (an empty line, a line that could not be
    // read) offers nothing to choose.
    for (const OpenWaterRow& row : set.rows)
        rows.push_back(row[OWC_RACE].empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{row[OWC_RACE]});
    CsvEventChoice choice;
    choice.rows = &rows;
    if (expRunSelectCsvEvent(owner, &choice) != 1)
        return false;
    *race = choice.name;
    *eventPosition = choice.eventPosition;
    return !race->empty() && *eventPosition > 0;
}

INT_PTR CALLBACK dlgSelectCsvEventProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_SELECT_CSV,
                                .freeState = dlgStateDelete<CsvEventState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    HWND names = GetDlgItem(dialog, IDC_SELECT_LIST_A);
    HWND eventsList = GetDlgItem(dialog, IDC_SELECT_LIST_B);
    switch (message) {
    case WM_INITDIALOG: {
        auto* state = dlgStateNew<CsvEventState>(dialog);
        if (state == nullptr) {
            EndDialog(dialog, 0);
            return IDD_SELECT_CSV;
        }
        state->choice = reinterpret_cast<CsvEventChoice*>(lParam);
        appState.dialogId = IDD_SELECT_CSV;
        {
            EvlLocked list;
            for (int32_t i = 0; i < list.count(); ++i)
                addLine(eventsList, eventLine(list, i), i);
        }
        SendMessageA(eventsList, LB_SETHORIZONTALEXTENT, 180 * 3, 0);
        const CsvEventChoice* choice = state->choice;
        if (choice && choice->rows)
            state->names = selectCsvEventNames(*choice->rows);
        for (size_t i = 0; i < state->names.size(); ++i)
            addLine(names, state->names[i], static_cast<LPARAM>(i));
        PostMessageA(dialog, kFocusMessage, reinterpret_cast<WPARAM>(eventsList), 0);
        return IDD_SELECT_CSV;
    }
    case kFocusMessage: SetFocus(reinterpret_cast<HWND>(wParam)); return TRUE;
    case WM_COMMAND: {
        const CsvEventState* state = dlgState<CsvEventState>(dialog);
        if (state == nullptr || LOWORD(wParam) != IDOK)
            break;
        const LRESULT name = SendMessageA(names, LB_GETCURSEL, 0, 0);
        const LRESULT event = SendMessageA(eventsList, LB_GETCURSEL, 0, 0);
        if (state->choice && name >= 0 && event >= 0 &&
            static_cast<size_t>(name) < state->names.size()) {
            state->choice->name = state->names[static_cast<size_t>(name)];
            state->choice->eventPosition = static_cast<int32_t>(event) + 1;
        }
        EndDialog(dialog, 1);
        return TRUE;
    }
    default: break;
    }
    return FALSE;
}
