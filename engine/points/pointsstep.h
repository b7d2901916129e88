// The points step of the protocol build: gives every result row of one
// event its points, by the normal branch (points codes and base-time rows
// of the meet's points table, the cubic formula, the DSV-SMK base times and
// the skill tests) or, in a meet with an event for para swimmers, by the
// disabled-sport branch (pkt_dbs and the power formula). Nothing but the
// points of the rows is written.
//
// Calling order: pointsBeginRun once per protocol build, then
// pointsForEventResults per event, then pointsEndRun.
#pragma once

#include "base/text/swimtime.h"
#include "engine/points/pointsformula.h"
#include "engine/points/pointstables.h"

#include <cstdint>
#include <string>
#include <vector>

// The event values the points step reads.
struct PointsEvent {
    char key[8] = {};    // event key (WkNr)
    int32_t mode = 1;    // WkModeZM, 0 read as 1
    int32_t doLenAk = 0; // WkzDoLENAK: base times by age class
    int32_t length = 0;  // WkLaenge, a relay's leg length
    int32_t legs = 0;    // 0 for a single swimmer
    char stroke = 0;     // stroke letter
    int32_t year = 0;    // year of the event's session
};
// The values of the event of that key from the event list: true when found.
bool pointsEventOfKey(const char* key, PointsEvent* event);

// One result row: the time, the gender letter, the person (a relay's team),
// the result id, the age class (pointsMastersAgeClass of the row's year of
// birth or age) and the points that the step sets.
struct PointsRow {
    SwimTime time = 0;
    char gender = 0;
    int32_t personId = 0;
    int32_t resultId = 0;
    int32_t ageClass = 0;
    int16_t points = 0;
};

// The members of a relay result in split order (0 for a split row without
// person); the protocol builder answers from the split rows it loaded.
using PointsRelayMembers = std::vector<int32_t> (*)(void* context, int32_t resultId);

// What the step reads once per protocol build.
struct PointsRun {
    PointsSystem system = PS_FINA_LONG;
    int32_t caps[ZM_SMK_3X + 1] = {}; // by mode; 0 or less: no cap
    bool dbsMeet = false;             // some event of category 21: every event by pkt_dbs
    DbsPointsTable dbs;
    // The keys of the events, in the order of the run, whose timed rows
    // found no base time in the points table and so got no points.
    std::vector<std::string> withoutBaseTime;
};
// Reads the system, the caps and whether any event is one for para
// swimmers (then loads pkt_dbs).
PointsRun pointsBeginRun();
// Releases what the run holds and the DSV-SMK base times.
void pointsEndRun(PointsRun* run);

// Sets the points of the rows of one event. members may be null (relays
// then get no points in the disabled-sport branch). An event whose timed
// rows find no base time is noted in the run's withoutBaseTime.
void pointsForEventResults(PointsRun& run, const PointsEvent& event, std::vector<PointsRow>& rows,
                           PointsRelayMembers members, void* context);
