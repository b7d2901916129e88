// The rules of result entry, apart from its dialogs: the rows of one heat
// and what typing, the status keys and the incident dialog change in them,
// the finish order of a heat, the info column and hint line, writing the
// changed rows back into w<key>r, the split rows that the split-time and
// relay dialogs share (the split cache), the hand-over of a heat to the
// timing dialog and the protocol step after result entry. The dialogs
// (app/results/resentry_win.cpp) call these; tests drive them natively.
#pragma once

#include "base/mem/arrays.h"
#include "base/text/swimtime.h"
#include "data/queries/qryresults.h"
#include "data/queries/qrysplits.h"
#include "resources/string_names.h"
#include "timing/timdialog.h"

#include <cstdint>
#include <string>
#include <vector>

// An empty split time in memory (99 minutes); written to w<key>z as 0.
constexpr SwimTime kSplitEmpty = 59400000;

// One row of the loaded heat: the result record as read, the entry-time
// proof flag (ResEnmOk), the rank in the finish order (0 = none) and
// whether the row must be written.
struct ResultLane {
    HeatLaneRow row;
    int32_t enmOk;
    int16_t rank;
    int16_t dirty;
};

// The five values of a row that the incident dialog edits.
struct IncidentValues {
    int32_t status;    // ResultType
    int32_t remarkId;  // ResBemDq, 0 = none
    int32_t info;      // ResInfo, passed through
    int32_t dqSwimmer; // ResDqSt: 0 none, n = leg n
    int32_t enmOk;     // ResEnmOk
};

// --- the heat ---------------------------------------------------------------------------------
// The number of heats of the result table in slot: the largest ResLauf
// (other than 9990) of the heat header rows at records 1, 1 + (lanes + 1),
// 1 + 2 (lanes + 1), ...; 0 for a bad slot or no header.
int32_t resultsHeatCount(int slot, int32_t lanes);
// The rows of heat (lanes 1 to 9000, table order, at most lanes) of the
// result table in slot into rows (cleared first); block is the caller's
// zero-filled block of lanes HeatLaneRow records that the query fills. The
// number of rows.
int32_t resultsLoadHeat(int slot, const char* key, int32_t heat, int32_t lanes, MemHandle block,
                        std::vector<ResultLane>& rows);
// Writes every dirty row into its record of the result table in slot
// (lane, club, person, time, ZE, type, remark, age, info, reaction time,
// disqualified swimmer, entry-time proof and gender) and clears its dirty
// flag. When at least one row was written and heat is above 0, the heat
// goes into the event's WkstatRes (with the time of day). The rows
// written; 0 for a slot below 0; -1 when a write failed: the operator is
// told, the rows not written stay dirty and the others are written.
[[nodiscard]] int32_t resultsWriteRows(int slot, std::vector<ResultLane>& rows,
                                       int32_t eventPosition, int32_t heat);
// Writes the held split rows of heat into the split table in slot. 1 when
// written or when there is nothing to write; 0 when a row could not be
// written: the operator is told (the other rows are written).
[[nodiscard]] int resultsWriteSplits(int slot, HandleArray* splits, int32_t heat);

// --- typing and keys ----------------------------------------------------------------------------
enum : int {
    RESULTS_ROW_UNCHANGED = 0,
    RESULTS_ROW_CHANGED = 1,
    RESULTS_ROW_BAD_TIME = -1,   // the time text is not a time: nothing taken
    RESULTS_ROW_EMPTY_LANE = -2, // a time or ZE on a lane without a swimmer: nothing taken
};
// Takes the typed time and ZE texts of a row (time as mask type 3, or with
// hours in an open-water meet). A changed time also becomes the final split
// (split splitCount + 1); a changed time or ZE makes the row dirty. A time
// text that does not read as a time, and a time or ZE on an empty lane
// (ResVerein below 1), leave the row as it was.
int resultsTakeTyped(ResultLane& lane, HandleArray* splits, int32_t splitCount,
                     const char* timeText, const char* zeText, int openWater);
// The status keys: code 127 (N) swaps 0 and 1 (not started), 128 (A) swaps
// 0 and 3 (withdrawn); other statuses stay. 1 when the status changed (the
// row is then dirty), else 0.
int resultsToggleStatus(ResultLane& lane, int code);
// The incident values of a row, and a row taking them: 1 when any value
// differed (the row is then dirty).
IncidentValues resultsIncidentOf(const ResultLane& lane);
int resultsApplyIncident(ResultLane& lane, const IncidentValues& values);
// Checks what the incident dialog is closed with: 0 when it is fine; for a
// disqualification (status 2) IDS_RES_DQ_TIME_WRONG when the announcement time (trimmed)
// is shorter than 4 characters or is no time of day up to 23:59, IDS_RES_DQ_TEXT_TOO_SHORT
// when the remark (trimmed) is shorter than 10 characters.
int resultsCheckIncident(int status, const char* announceTime, const char* remark);

// --- finish order, info and hint --------------------------------------------------------------
// Ranks the rows with a time: by (time, ZE), the earlier row first among
// equal pairs; rows without a time get rank 0.
void resultsRankFinishOrder(std::vector<ResultLane>& rows);
// The finish-order line of ranked rows: the lane labels by rank, joined by
// " = " where time and ZE equal the previous entry's, else by ", "; at most
// 79 characters, cut after the last whole entry that fits.
std::string resultsFinishOrderText(const std::vector<ResultLane>& rows, bool doubleLanes);

// What the info column and hint line read besides the row: the meet's
// kind, the team championship's start limit and the start counts of the
// event (qryStartCounts, grouped).
struct ResultsContext {
    int32_t competitionType; // 1 team championship
    int32_t dmsLimit;        // starts allowed per round of a team championship
    int32_t naHandling;
    HandleArray* startCounts; // may be null
};
// The info column of a row: status letters, the age or the non-start count,
// the start count; *beep set when a team-championship start count exceeds
// the limit.
std::string resultsInfoText(const HeatLaneRow& row, const ResultsContext& context, bool* beep);
// The hint of the person: string id and number (0: the plain text of the
// id). 31405 "ohne" without a hint.
struct ResultsHint {
    int id;
    int32_t number;
};
ResultsHint resultsHint(int32_t personId, const ResultsContext& context);
// The hint as text (a number formatted into its string), with the sport
// class of the person for the stroke appended (or in place of "ohne"), at
// most 150 characters.
std::string resultsHintText(const ResultsHint& hint, int32_t personId, char stroke);

// --- the split cache ----------------------------------------------------------------------------
// Within a result, split n is the n-th split row of its result id. kind 0
// stores a split time (and recomputes the differences of this and the next
// row), kind 1 an intermediate time. 1 when the split row exists, else 0.
int splitCacheSetTime(HandleArray* splits, int32_t resultId, int32_t n, int kind, int32_t value);
// Split n's time and difference; later empty splits of the result become
// kSplitEmpty when time plus difference exceed 10 minutes (not in open
// water). 1 when found.
int splitCacheGetTime(HandleArray* splits, int32_t resultId, int32_t n, int32_t* time,
                      int32_t* difference);
int splitCacheGetLeg(HandleArray* splits, int32_t resultId, int32_t n, int32_t* person,
                     int32_t* club);
int splitCacheSetLeg(HandleArray* splits, int32_t resultId, int32_t n, int32_t person,
                     int32_t club);
// The split row of relay leg k (1-based): (k - 1) x step + 1, step = (splits
// + 1) / legs, at least 1.
int32_t resultsLegSplit(int32_t leg, int32_t splitCount, int32_t legs);
// After the relay dialog: the summed ages of the legs' known swimmers when
// the team's year value is an age class (1 to 999); 1 when ResAge changed.
int resultsApplyRelayAge(ResultLane& lane, HandleArray* splits, int32_t splitCount, int32_t legs,
                         int referenceYear);

// --- timing -------------------------------------------------------------------------------------
// Applies what the timing dialog took (record with its blocks locked by
// the caller) to the rows: only the lanes with a taken time above 0 take
// it (a started swimmer marked not started becomes normal), with their
// split and intermediate times; a reaction time other than 0 is taken by
// its lane. Lanes without a taken time keep time, status and splits. The
// number of rows changed.
int32_t resultsApplyTiming(const TimingHeatData& record, const int32_t* takenTimes,
                           const int32_t* times, const int32_t* backupReaction,
                           const int32_t* halfSplits, std::vector<ResultLane>& rows,
                           HandleArray* splits, int32_t splitCount);
// Hands the heat to the timing dialog (timRunDialog) and takes its data
// back: the dialog's end value.
int resultsTakeTiming(WindowHandle dialog, std::vector<ResultLane>& rows, HandleArray* splits,
                      int32_t eventPosition, int32_t heat, int32_t splitCount);

// --- after result entry ---------------------------------------------------------------------
// Marks event n and the earlier events whose protocol must be built (same
// session and no protocol yet, or an outdated protocol) and runs the
// protocol builder, which replaces their protocols without asking. 1 when
// the run's tables stand written and event n has a protocol table (the
// protocol print dialog follows), else 0.
int resultsBuildProtocols(int32_t n);
