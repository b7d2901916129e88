// Heat seeding over the meet tables: the entry lists w<key>m of the selected
// events, the heats written into their result tables w<key>r (one header
// row per heat on lane 0, then one row per lane position, empty lanes
// included; the withdrawn in heat 9990), the status and heat-count fields
// of wkdef, and the start index. The rules themselves are in seedheats.h.
//
// Called by the start-list dialogs, the team-championship start lists, the
// finals and re-swim dialogs and the open-water result import; the events
// to seed are the marked rows of the event list (evlSelect). Questions,
// messages and progress go through the UI services. User-interface thread
// only.
#pragma once

#include "base/text/swimtime.h"
#include "engine/seed/seedheats.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Seeding modes.
enum : int {
    SEED_MODE_SEED = 0,       // build missing entry lists, seed, drop the lists built for the run
    SEED_MODE_LISTS = 2,      // build the entry lists only
    SEED_MODE_FROM_LISTS = 3, // seed from the existing entry lists (finals, re-swims)
};
// Result-time modes.
enum : int {
    SEED_TIMES_NONE = 0,   // result times stay empty
    SEED_TIMES_TEST = 1,   // each result time is the entry time ("99:59,99" without one)
    SEED_TIMES_IMPORT = 2, // as 1; with SEED_MODE_SEED every list is built anew
};

// The answer of the overwrite question 20101 that holds for the rest of a
// run once "&Alle" (3121) or "&Keine" (3122) was given; 0 before. agreed:
// the keys of the events whose heats the run may replace (the operator
// agreed, or they hold no results), so that no event is asked twice; their
// heats go only when new ones (or, building entry lists, the new list)
// stand.
struct SeedAsk {
    int sticky = 0;
    std::set<std::string> agreed;
};

// Seeds every selected event in event-list order (see the enums). laneLimit
// above 0 seeds on at most that many active lanes without the first-heat
// rule of open seeding. With resultsAgreed the operator has agreed before
// to replacing the results of the selected events (the open-water import
// names them in its own question): question 20101 is not asked. Returns 1;
// 0 when the meet has no events, when no lane is active (message 23107,
// nothing changed), or when an event could not be seeded (its entry list
// or heats not written: the operator is told once which events and why;
// the other events are seeded). With notSeeded (may be null) those events
// go there instead, and the caller tells the operator (the engine's faults
// stay held for it). Inside a run over copies (DbTableRun, db/runtables.h)
// every table it writes is taken into the run first; when that fails
// nothing is seeded and every selected event counts as not seeded.
[[nodiscard]] int seedAssignHeats(int seedMode, int laneLimit, int resultTimeMode,
                                  bool resultsAgreed = false,
                                  std::vector<std::string>* notSeeded = nullptr);

// The result time that the test and import modes give a swimmer without
// entry time ("99:59,99").
SwimTime seedNoEntryResultTime();

// Writes the entry list of every selected event that has entries. An
// existing list is kept, or with askExisting the operator chooses (20102).
// A result table that holds results is replaced only after question 20101
// (ask holds the run's "&Alle"/"&Keine" and the events agreed; may be
// null); the heats of an event agreed go only when its new list stands
// (with runLists they stay for the run, whose heats replace them). declined (may be null)
// holds one flag per event index: 1 on entry marks an event whose results
// the operator kept already (it is passed over while its table holds
// results); on return 1 marks every event left untouched for its results.
// With runLists the lists are a seeding run's own, listed for it before
// (dbRunTablesBegin) and dropped at its end: written without being made
// durable (dbWriteRunTable). Returns the number of lists written; the keys
// of the events whose list could not be written, or whose entries could not
// be read (the entry table stands but does not open), go into notWritten
// (may be null).
int seedBuildEntryLists(int askExisting, SeedAsk* ask = nullptr,
                        std::vector<uint8_t>* declined = nullptr, bool runLists = false,
                        std::vector<std::string>* notWritten = nullptr);

// Writes the rows (in heat order) whose heat is positive, or with follower
// those whose heat is negative, as the result table of the key: header rows,
// swimmers and empty lanes up to the next multiple of positions. The
// split, non-starter and protocol tables of the key are deleted first. The
// table is written under a temporary name and replaces the old one only
// when complete. The start index of the key is rebuilt from the swimmers
// outside heat 9990; startsIndexed (may be null) tells whether that
// rebuild was written (a start index held open elsewhere takes the starts
// at its last close, which answers for them). Returns the highest heat
// below 9000, or -1 when the table could not be written (the old one, if
// any, as it was; the start index untouched).
[[nodiscard]] int32_t seedWriteHeatTable(const char* key, int follower, int positions,
                                         int resultTimeMode, const SeedRow* rows, int count,
                                         int32_t eventIndex = -2, bool* startsIndexed = nullptr);

// Whether the result table of the key holds a result: a result time, or a
// result type other than the withdrawal of seeding (6).
bool seedResultTableHoldsResults(const char* key);
