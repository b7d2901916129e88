// The rules of the selection dialogs, apart from their windows: which
// lines the session/event dialog lists, which line a preset selection value
// preselects, how the selected lines become marks in the event list and a
// selection value, the club selection block, the CSV event names, and the
// name of a combined scoring. The dialogs (selectdlg_win.h) show the lines
// and hand the selected ones here.
//
// Selection values (data/meet/dialogshared.h): -1000 all events, -n
// session n, n the event at position n of the event list, 0 nothing.
#pragma once

#include "base/mem/handles.h"
#include "data/events/eventlist.h"

#include <cstdint>
#include <string>
#include <vector>

// The lines of the session/event dialog. Session line 0 is "Alle"; session
// line i (from 1) stands for session sessions[i - 1]. Event line j shows the
// event of index events[j].
struct SelectionLines {
    std::vector<int32_t> sessions;
    std::vector<int32_t> events;
};
// The sessions in event order (each once) and every event; with a current
// session above 0 only that session and its events.
SelectionLines selectLines(const EvlLocked& list, int32_t currentSession);

// Which line a preset value selects: list 0 nothing, 1 the session list,
// 2 the event list.
struct SelectionPreset {
    int list = 0;
    int line = 0;
};
// -1000 selects "Alle"; -n the line of session n when the last event's
// session is at least n (with a current session only that session's line);
// n the line of the event at position n when it is listed. Anything else
// preselects nothing.
SelectionPreset selectPreset(const EvlLocked& list, const SelectionLines& lines, int32_t value);

struct SelectionResult {
    int32_t value = 0; // the selection value of the first hit
    int32_t count = 0; // the number of events marked
};
// Marks the events of the selected lines (sessionSelected: one flag per
// session line, line 0 "Alle"; eventSelected: one flag per event line).
// "Alle" marks every event and gives -1000. Otherwise every mark is cleared
// and, walking the listed events in order, an event is marked when its
// session's line or its own line is selected; the value is the first hit:
// -n for a session, the event's position for an event line. Nothing
// selected gives value 0 and count 0 with every mark cleared.
SelectionResult selectApply(const EvlLocked& list, const SelectionLines& lines,
                            const std::vector<bool>& sessionSelected,
                            const std::vector<bool>& eventSelected);

// The club selection block of the application state: {n + 2, 2, ids...};
// null for no ids.
MemHandle selectClubBlock(const std::vector<int32_t>& clubIds);
// Frees the club selection of the application state.
void selectFreeClubs();

// The CSV event names that dialog 13590 lists
// (exchange/entries/openwaterdlg_win.h): the first column of each row when
// it differs (ignoring case) from the name listed before it.
std::vector<std::string> selectCsvEventNames(const std::vector<std::vector<std::string>>& rows);

// The name of combined scoring index (0-based) into text (at most size - 1
// characters): 1, or 0 and an empty text when there is no such definition.
int appKombiName(int32_t index, char* text, int size);
