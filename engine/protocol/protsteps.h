// The steps of the protocol builder between reading an event's results and
// writing its protocol table: reading the rows and the event's rules, the
// record marks, the ranking order with open places, the scoring passes with
// places, ties, maximum places, qualifying and guide times, certificates and
// medal places, and the writing of one protocol record. The ranking steps
// work on rows in memory only, so that tests give them rows directly;
// protbuild.cpp runs them per event.
#pragma once

#include "base/mem/arrays.h"
#include "data/events/eventlist.h"
#include "data/queries/qryagegroups.h"
#include "engine/protocol/protrow.h"
#include "engine/records/reclookup.h"

#include <cstdint>
#include <vector>

struct DbfTable;

// ProRecord (N 8) holds the bits of the first 26 record types whatever
// their combination; records of later types are not marked.
constexpr int kProtocolRecordBits = 26;
constexpr uint32_t kProtocolRecordMask = (1u << kProtocolRecordBits) - 1;

// The rows of event index of the locked list (the rows of the event it
// names first when it is a timed heat of another event), as the builder
// starts from them. lockedClubs above 0 leaves out the results of locked
// clubs. *cancelled (then no rows) is kProtReadCheckInput when the operator
// chose to check the input, kProtReadUnreadable when a result table stands
// but cannot be read, else 0. The caller frees the array.
enum : int { kProtReadCheckInput = 1, kProtReadUnreadable = 2 };
[[nodiscard]] HandleArray protReadResults(const EvlLocked& events, int32_t eventIndex,
                                          int32_t lockedClubs, int ignored, int* cancelled);

// The rules of the event (its scorings with birth years of the session
// year). 1.
int protEventRules(const EventRow& event, int32_t eventIndex, EventProtocolRules* rules);

// Fills the 40 fields of the blank record of table (record is its 1-based
// number, used by no field): type is the type to write (0 to 5, or 7 to 12
// for a row in no scoring: + kProtocolOutsideScorings), valid the number of valid results of the
// scoring, pass "W", "M" or "" for a row in no scoring. Whether every field
// took its value.
[[nodiscard]] bool protWriteRow(DbfTable* table, int32_t record, int type, const ProtocolRow& row,
                                const char* eventKey, int32_t valid, const char* pass);

// --- steps on rows in memory ----------------------------------------------------------------

// WkModeWB of an event ranked by points.
constexpr int32_t kProtocolRankByPoints = 21;
// WkvwGes of an event ranked in two passes: women ("W" and "X") first, then
// men ("M").
constexpr int32_t kProtocolGenderPasses = 9;
// Added to the type of a row written in no scoring.
constexpr int16_t kProtocolOutsideScorings = 7;

// What the ranking steps read of the meet and the event.
struct ProtocolContext {
    int32_t roundType = 1;      // WkLaufTyp (EVL_ROUND_...)
    int32_t modeWB = 1;         // kProtocolRankByPoints: ranked by points
    int32_t disciplineType = 1; // WkModeZM
    bool swimEvent = true;      // false: a larger value ranks first
    bool namedByOther = false;  // RoundType 5 named by another event: no places
    int32_t legs = 0;           // above 1 for relays
    int32_t sessionYear = 0;
    int32_t competitionType = 0; // 1: team championship
    int32_t pointsSystem = 30;
    int32_t pointsMax = 0;        // MS_POINTS_MAX
    bool noFinalPriority = false; // MS_NO_FINAL_PRIORITY
    bool noPlaceWithoutPz = false;
    bool noPlaceWithoutRz = false;
    bool pointsEveryScoring = false;
};

// Sorts by time (the smallest first), then by heat.
void protSortByTime(ProtocolRow* rows, int32_t count);
// Marks the rows that equal or beat the records of the list (rows sorted
// by time). classOf, when given, gives a row's class for records of type 4
// (the sport class); without it the age class stands in. Records whose bit
// lies beyond kProtocolRecordMask are passed over: the number of those.
using ProtSportClass = int (*)(const ProtocolRow& row, void* context);
int32_t protMarkRecords(const RecordRow* records, int32_t recordCount, ProtocolRow* rows,
                        int32_t count, ProtSportClass classOf = nullptr, void* context = nullptr);
// The heat rank of a row: finals rank their last heat first, or heat 1 first when
// heatOrderInverted (WkLaufInv) is 2.
int16_t protHeatRank(const ProtocolContext& context, int32_t heatOrderInverted, int16_t heat);
// Sorts into ranking order and numbers the open places.
void protRankRows(const ProtocolContext& context, ProtocolRow* rows, int32_t count);

// One record to write: a copy of the row as it stood, with what
// protWriteRow takes besides.
struct ProtocolOut {
    ProtocolRow row;
    int16_t type;
    int32_t valid;
    char pass[2];
};
// The entry-time proof steps of the scoring passes.
struct ProtocolEnmStep {
    void (*markProof)(void* context, const uint8_t* active, ProtocolRow* rows, int32_t count);
    void (*setMarks)(void* context, int32_t scoringIndex, ProtocolRow* rows, int32_t count);
    void* context;
    bool doEnm;
};
struct TeamTimeRules;
// What the scoring passes of one event work with besides its rows, named
// at the call:
//     protScoringPasses({.context = c, .rules = rules, .teamRules = team,
//                        .genderChoice = event.genderCode}, rows, count, out);
struct ProtocolPasses {
    const ProtocolContext& context;
    EventProtocolRules& rules;
    // The scoring groups (null or fewer than two: one pass).
    HandleArray* groups = nullptr;
    const TeamTimeRules& teamRules;
    // The event's WkvwGes (kProtocolGenderPasses: two passes).
    int32_t genderChoice = 0;
    // The entry-time proof steps, which the builder runs and tests may
    // leave out (null).
    const ProtocolEnmStep* enm = nullptr;
};
// Runs the scoring passes and the rows in no scoring over rows in ranking
// order and appends the records to write in their order.
void protScoringPasses(const ProtocolPasses& passes, ProtocolRow* rows, int32_t count,
                       std::vector<ProtocolOut>& out);
