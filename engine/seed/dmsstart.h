// Start lists of a team championship: every team of a kind (women, men,
// mixed) starts once in every event of its gender. A placeholder athlete
// and one entry per team and event are written, whose entry time is the
// team's rotation value, and the events are seeded with the lane limit of
// their kind; the partly filled women's and men's heats can be shifted so
// that they swim as one mixed heat. Called by the team-championship dialog
// (13090); user-interface thread only.
#pragma once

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
