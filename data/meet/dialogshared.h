// Small rules that many dialogs and list builders share: the ListOptions of
// a list dialog and their storage as meet setting "S" + dialog id, the text
// that describes a session/event selection value, the description of a
// stored print font, lane labels and result-status abbreviations. The
// dialog-bound forms (reading and writing check boxes and items) are in
// dialogshared_win.h.
#pragma once

#include "data/meet/printfonts.h"
#include "resources/string_ids.h"

#include <cstdint>
#include <string>

// The options of one printed list: 24 integers, stored per dialog id as the
// integer list "S" + dialog id of the meet settings.
//
// | entry   | meaning                                                        |
// |---------|----------------------------------------------------------------|
// | 0       | first page number (0: none given)                              |
// | 1       | selection value (see meetSelectionText)                         |
// | 2 to 5  | values of the owning list, set by its dialog, read by its builder |
// | 6 to 23 | states of the check boxes 3151 to 3168 (entry i: box 3145 + i) |
constexpr int kListOptionsCount = 24;
constexpr int kListOptionsFirstPage = 0;  // the entry of the first page number
constexpr int kListOptionsFirstBox = 6;   // the first entry of a check box
constexpr int kListOptionsBoxBase = 3145; // box id = base + entry
using ListOptions = int32_t[kListOptionsCount];

// Selection values: all events, nothing; -n is session n, n the event at
// position n of the event list.
constexpr int32_t kSelectAll = -1000;
constexpr int32_t kSelectNone = 0;

enum : int {
    IDS_SELECT_ALL_EVENTS = IDS_21030, // "Alle Wettkämpfe"
    IDS_SELECT_SESSION = IDS_21031,    // "Abschnitt:  %d"
    IDS_SELECT_EVENT = IDS_21032,      // "Wettkampf:  %s"
    IDS_SELECT_INVALID = IDS_21033,    // "keine gültige Auswahl getroffen"
};

// Sets count entries to 0.
void meetListOptionsClear(int32_t* options, int count);
// Reads setting "S" + dialog id into the options: only the entries that the
// stored text holds are set, the others keep the caller's values (its
// defaults). The number of entries read.
int meetListOptionsRead(int dialogId, int32_t* options, int count);
// Stores the options as setting "S" + dialog id: 1, or 0 when the settings
// file cannot be written.
[[nodiscard]] int meetListOptionsWrite(int dialogId, const int32_t* options, int count);

// The description of a selection value: "Alle Wettkämpfe" for -1000;
// "Abschnitt:  n" for -n when the meet's last event lies in session n or a
// later one; "Wettkampf:  key" for a position within the event list;
// otherwise (0, an unknown session or event, a meet without events) "keine
// gültige Auswahl getroffen".
std::string meetSelectionText(int32_t value);

// The description of a stored print font: "09 pt, Arial, Fett, [k]" — the
// size in whole points with two places ("%02ld", "%ld" from 100 points on),
// the face name, ", Fett" above weight 400 or ", Dünn" below it, then
// ", [k]" italic, ", [u]" underlined, ", [d]" struck out.
std::string meetFontDescription(const PrintFontRecord& font);

// The label of lane position `lane` (1-based): kind 1 "B n", kind 2
// "Bahn n", kind 3 "Bahn<TAB>n:", any other kind the bare number. Without
// half lanes n is the lane, less 1 when the meet numbers lanes from 0. With
// half lanes (two swimmers per lane) positions 2i - 1 and 2i are lane i
// with "a" and "b": positions 1, 2, 3 are 1a, 1b, 2a, and with lanes from 0
// 0a, 0b, 1a, so that every position has a label of its own.
std::string meetLaneLabel(int kind, int lane, bool halfLanes, bool laneZeroFirst);
// The same with the meet's lane numbering (laneZeroFirst of the application
// state) into text (at most size - 1 characters); 1.
int meetLaneLabel(int kind, int lane, int halfLanes, char* text, int size);

// The short form of a result type: 1 "na", 2 "dq", 3 and 6 "ab", 4 "auf",
// 5 "ak"; empty for any other type.
std::string meetResultStatusAbbrev(int type);
