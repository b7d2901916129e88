// Meet-level queries: the meet base settings loaded into the application
// state, the meet's date range and its text, the names of the federation's
// DSV files, the bookkeeping after a heat (non-starter table, start index of
// an event in wkstart, non-starts and earlier starts per person) and the
// disqualification remarks (wkbemdq). Tables are opened for one call and
// closed again.
#pragma once

#include "base/mem/arrays.h"
#include "base/mem/handles.h"

#include <cstdint>

// Copies the meet base records of wkbase into appState and its text block
// (which must exist), sets openWater and hands it to the table layer and the
// masked edits, and passes the state on to the event list. 1; 0 when wkbase
// cannot be opened (nothing changed then).
int meetLoadBaseSettings();

// The packed dates (day + month x 32 + year x 512) of the earliest and the
// latest session of wkabs; 0 without sessions.
void qryMeetDateRange(int32_t* first, int32_t* last);
// "5.03.2024", "5./7.03.2024", "30.03/1.04.2024" or "30.12.23/2.01.24";
// empty without sessions. The length; out holds at least 32 bytes.
int qryMeetDateText(char* out);

// "YYMMDD-<city>-Wk.dsv" (mode below 0) or "-Pr", with a club id above 0
// "-<club>" before ".dsv"; umlauts spelled out, blanks and quotes dropped,
// other characters but letters, digits and "-" as "_". out holds at least
// 260 bytes; the length.
int qryDsvFileName(char* out, int32_t modeOrClub, int32_t unused);
// "YYYY-MM-DD-<city, 8>[-<club, 16>]-Pr.dsv<format>" ("-Wk" without the
// protocol flag); letters and digits only. out holds at least 64 bytes.
int qryDsv7FileName(char* out, int protocol, int format, int32_t clubId);

// One start of an event handed to qryRebuildStartIndex.
struct StartRow {
    int32_t resultType;
    int32_t clubId;
    int32_t personId;
};
// Replaces the wkstart records of the event key by one per row with a club
// and person above 0 whose result type is not 1, 3 or 6. The records of
// other events stay, also of keys that begin with this one. 1; 0 when
// wkstart could not be opened or written (told by the engine's box; the
// event's next seeding writes its starts again).
[[nodiscard]] int qryRebuildStartIndex(int32_t eventIndex, const char* eventKey, HandleArray* rows);

// --- after a heat -------------------------------------------------------------------------
// Writes the non-starter table w<key>n of the event (number 1-based) from the
// result table in slot (a slot holding the results; below 0: w<key>r opened
// here): one record {NaIdxVer club, NaIdxPer person, NaType} per result of
// type 1 (not started) or 4 (gave up), in record order; without such a
// result the table goes. Then the event's start index is rebuilt from the
// results, for a relay from the leg swimmers of its split table. The number
// of non-starter records written; -1 for a bad event number or a slot that
// holds no results (nothing changed); -2 when the non-starter table cannot
// be written (the old one, or none, stays, and so does the start index);
// -3 when the non-starter table was written but the start index was not.
int32_t qryBuildNonStarterTable(int slot, int32_t eventNumber);
// Sets every person's mark in the person cache to the number of non-starts
// (NaType 1 in w<key>n) in the events before the event (number 1-based) that
// belong to its session, walking back to the session's start; all marks 0
// when the non-starter management (appState.naHandling) is off. 1; 0 for a
// bad number or when the event list or the person cache is empty.
int qryCountNonStarts(int32_t eventNumber);
// Sets every person's entry count in the person cache to the number of
// results with a club above 0 in the events before the event (number
// 1-based). The counts stay until the cache is rebuilt. 1; 0 for a bad number
// or when the event list or the person cache is empty.
int qryCountEarlierStarts(int32_t eventNumber);

// The BemDqText (up to 255 characters) and BemDqTime (up to 5) of the first
// wkbemdq record of id: its record number, 0 when not found.
int32_t qryDqRemark(int32_t id, char* text, int textSize, char* time, int timeSize);
// Overwrites the remark of id, or appends a record whose BemDqId is its own
// record number (id of 0 or below, or not found). The record number; 0 when
// wkbemdq cannot be opened or written.
[[nodiscard]] int32_t qryStoreDqRemark(int32_t id, const char* text, const char* time);

// --- session data of wkabs ----------------------------------------------------------------
// Buffers: the date kQrySessionDateSize bytes, every time kQrySessionTimeSize.
constexpr int kQrySessionDateSize = 13;
constexpr int kQrySessionTimeSize = 8;
// Record n of wkabs (slot: a slot holding wkabs, below 0 to open it): the
// date and AbsEinlass, AbsEinschw, AbsKaRi, AbsBeginn; a time shorter than 2
// characters is empty. 1 when the record exists.
int qrySessionTimes(int slot, int32_t n, char* date, char* admission, char* warmUp, char* judges,
                    char* start);
// The date, AbsBeginn, AbsEnde, AbsProEnde and the memo AbsAnhang as a heap
// text (strFree; null when empty) with its length. 1 when the record exists.
int qrySessionDetails(int slot, int32_t n, char* date, char* start, char* end, char* protocolEnd,
                      int32_t* memoLength, char** memo);
// Whether AbsEnde and AbsProEnde of session record n are both set.
bool qrySessionHasEndTimes(int32_t n);
// Movable block of i32: sessions, AbsPer of the first, sum of AbsEinzel, sum
// of AbsStaffel, then per session AbsEinzel and AbsStaffel. Null when wkabs
// cannot be opened (or memory is short).
MemHandle qrySessionCounts();

// --- points text --------------------------------------------------------------------------
// One line per scoring of the event (index 0-based) with a value above 0:
// "<age group>:\t <time>" for the qualifying time (flag set) or the guide
// time, "<age group>:\t <n> Pkt" for the ENM points (flag set); lines joined
// by a carriage return; the walk stops when the text reaches capacity - 32.
// The number of lines.
int qryEventPointsText(int32_t unused, int32_t eventIndex, char* out, int capacity, int* flag);
