// Finals and re-swims: the qualification lists (entry lists w<key>m) of
// semi-finals and finals built from the valid results of their preliminary
// event or from a combined ranking, and the re-swim events "N" + key with
// their heats for the swimmers of a session who were disqualified or gave
// up. Heats are seeded through seedAssignHeats (SEED_MODE_FROM_LISTS).
//
// The ranking of the candidates (finalRankCandidates) works on plain rows
// and touches no table; the rest reads and writes the meet tables, asks
// through the UI services and runs on the user-interface thread only.
// Called by the finals dialog (13100) and the re-swim dialog (14130).
#pragma once

#include "base/mem/handles.h"
#include "db/gridbind.h"

#include <cstdint>
#include <vector>

// Status values of a qualifier (and MliInfo of its row in the list).
enum : int16_t {
    FINAL_FINALIST = 1,
    FINAL_RESERVE = 3,
    FINAL_TIED = 4, // added: tied with the row before
};

// One candidate of a final.
struct QualifierRow {
    int32_t clubId;
    int32_t personId;
    int32_t time;   // result or entry time; 2147483647 - points for a ranking by points
    int32_t points; // 0 unless the ranking is by points
    int16_t ze;     // time-taking kind ResZE
    int16_t birthYear;
    int16_t state;       // 0 free, 1 candidate of the current scoring, 2 used
    int16_t place;       // qualification place within the scoring
    int16_t heatCounter; // MliHeat
    int16_t status;      // FINAL_FINALIST or FINAL_RESERVE, plus FINAL_TIED
};

// Qualifier order: time, then time-taking kind, then person id, ascending.
bool finalCompareQualifiers(const QualifierRow& a, const QualifierRow& b);

// Ranks the candidates (indexes into rows, already in qualifier order) of
// one scoring: the first `finalists` are finalists, the rest reserves;
// places from 1; heatCounter rises by 1 at every lanes-th finalist and runs
// on across scorings. A candidate with the time of the reference row before
// it and the same time-taking kind (or a reference kind of 0) is tied: it
// shares the reference's place, heat counter and status, so that a tie on
// the last final place leaves every tied swimmer a finalist. Returns the
// number of tied finalists beyond `finalists` (0 when the cut is clean).
int finalRankCandidates(std::vector<QualifierRow>& rows, const std::vector<int>& candidates,
                        int finalists, int lanes, int16_t& heatCounter);

// The valid results of an open result table (club, person, ResZeit above 0
// and ResTyp 0) appended to out; their number.
int finalReadPrelimTimes(int slot, std::vector<QualifierRow>& out);
// The ranked rows of an open combined-ranking result table appended to out
// (see the definition); the number kept.
int finalReadKombiResults(int slot, std::vector<QualifierRow>& out);

// Builds the qualification list of every selected event with round type 3
// or 4 (evlSelect marks). An existing list goes only after question 20105,
// a result table that holds results only after 20101; each list is written
// under a temporary name and replaces the old one when complete. Returns 1;
// 0 when the meet has no events, or when a table that decides who qualifies
// (the preliminary's results, the final's entries and scorings, persons,
// sessions, age groups) stands but cannot be read: then nothing is written,
// after one box that names it.
int finalBuildEntryLists();

// One row of the re-swim dialog.
struct ReSwimCandidate {
    char key[8];
    int32_t clubId;
    int32_t personId;
    int32_t resultType; // ResTyp: 2 disqualified, 4 gave up
    int32_t mark;       // 1: swims again
};

// The swimmers of every event of the session whose result type is 2 or 4,
// in event-list order; their number. -1 when some events' results stand but
// cannot be read: out holds the others' swimmers, and the operator was told
// which events the list lacks.
int swimOffCollectCandidates(int32_t session, std::vector<ReSwimCandidate>& out);
// The cells of the re-swim grid: event key, event text, club, swimmer, the
// reason and the check box "NachS." (the mark).
enum : int {
    RESWIM_CELL_EVENT = 1001,
    RESWIM_CELL_DISTANCE = 1002,
    RESWIM_CELL_CLUB = 1003,
    RESWIM_CELL_NAME = 1004,
    RESWIM_CELL_REASON = 1005,
    RESWIM_CELL_MARK = 1006,
};
// The reason shown for a result type: "na", "dq", "ab", "auf", "ak"; empty
// for others.
const char* swimOffReasonText(int32_t resultType);
// Shows the candidates on the grid's page from its top row; the page rows
// beyond them are cleared.
void swimOffGridFill(GridView& grid, const std::vector<ReSwimCandidate>& rows);
// Stores the mark of the current row when the row was changed: 1 when
// stored, else 0.
int swimOffGridReadRow(GridView& grid, std::vector<ReSwimCandidate>& rows);
// Makes the re-swim event "N" + key of every event with marked rows, writes
// their entry lists (an existing re-swim start list goes only after
// question 20114) and seeds them. The number of re-swim events seeded; 0,
// with nothing made, after one box that names it when persons, clubs,
// sessions, age groups or the events' scorings stand but cannot be read.
int swimOffCreateHeats(const std::vector<ReSwimCandidate>& rows);

// What the finals dialog reaches above the engine: printing the start list
// of the marked events (list 15100 through the list driver, with preview)
// and opening the withdrawals of the marked finals' lists (command 13080
// with parameter 1 through the command dispatcher). Set by the shell when it
// registers its commands (app/results/finalscmds_win.cpp), by tests as they need;
// a call that is not set does nothing and gives 0.
struct FinalsShellCalls {
    int (*printMarked)(WindowHandle owner) = nullptr;
    int (*dispatch)(WindowHandle owner, int command, intptr_t param) = nullptr;
};
void finalSetShellCalls(const FinalsShellCalls& calls);
[[nodiscard]] int finalPrintMarked(WindowHandle owner);
[[nodiscard]] int finalDispatch(WindowHandle owner, int command, intptr_t param);
// Module state: drops the calls.
void finalResetState();
