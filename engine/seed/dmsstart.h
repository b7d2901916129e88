// Start lists of a team championship: every team of a kind (women, men,
// mixed) starts once in every event of its gender. A placeholder athlete
// and one entry per team and event are written, whose entry time is the
// team's rotation value, and the events are seeded with the lane limit of
// their kind; the partly filled women's and men's heats can be shifted so
// that they swim as one mixed heat. Called by the team-championship dialog
// (13090); user-interface thread only.
#pragma once

#include "db/gridbind.h"

#include <cstdint>
#include <vector>

// The rotation order for lanes L and teams T: T values, a permutation of
// 1..T; a smaller value seeds as a faster entry. Empty for T below 1.
std::vector<int> seedDmsRotationOrder(int lanes, int teams);

// The choices of a build (lane counts 0 = none).
struct DmsBuildOptions {
    int lanesWomen = 0;
    int lanesMen = 0;
    int lanesMixed = 0;
    bool rotation = true;
    bool acrossSessions = false;
    bool laneShift = false;
};

// Builds the placeholder athletes and entries of the teams of wkverein
// (VerType 1 women, 2 men, 3 mixed; at most 99 in record order) and seeds
// the events. wkmeld is replaced by the entries of this run. Returns the
// number of teams entered; 0 (nothing changed) without a valid team.
int seedDmsBuildStartLists(const DmsBuildOptions& options);

// The team grid of the dialog over wkverein, open in a slot: cell 1001 the
// team name (VerName), cell 1002 the regional federation (VerLSV, the
// position in built-in list 32).
enum : int {
    DMS_CELL_NAME = 1001,
    DMS_CELL_REGION = 1002,
};
GridBindings seedDmsGridColumns();
// Lists the teams of a kind (VerType; rows saved later take that kind) and
// fills the page; the grid shows 40 rows, or one more than the teams when
// there are more. The number of teams listed.
int32_t seedDmsGridInit(int slot, GridView& grid, int kind);
// Refills the page from the list after a scroll or a deletion.
void seedDmsGridFillPage(int slot, GridView& grid);
// Stores the current row when it was edited and its team name has more than
// one character: the record written, else 0.
int32_t seedDmsGridReadRow(int slot, GridView& grid);
// Gives the teams added through the grid their VerID; 0, or below 0 when
// the table could not be written.
int seedDmsGridFinish(int slot);
