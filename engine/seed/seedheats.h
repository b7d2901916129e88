// Heat seeding without tables: the working row of one swimmer, the
// centre-out lane order, the heat-size rules, circle and straight seeding,
// the merge of partly filled age-group heats, the division of heats with a
// follower event, open-water start numbers, and seedArrangeEvent, which runs
// all of them over the rows of one event. seedLayoutHeatTable turns seeded
// rows into the records of the result table (header rows, swimmers, empty
// lanes) that engine/seed/seedassign.cpp writes.
//
// Everything here works on plain arrays and vectors and touches no table, so
// that the rules are tested natively and benchmarked on their own.
#pragma once

#include "db/tablefields.h"

#include <cstdint>
#include <vector>

constexpr int32_t kSeedNoTime = 2147483647;
constexpr int16_t kSeedNoAgeGroup = 9999;
// Heat numbers from here on are no heats (9990 holds the withdrawn).
constexpr int kSeedFirstNonHeat = 9000;

// States of a row: loaded, a withdrawn row is kSeedWithdrawnLoaded; seeding
// turns it into kSeedWithdrawn.
constexpr int16_t kSeedActive = 0;
constexpr int16_t kSeedWithdrawnLoaded = 1;
constexpr int16_t kSeedWithdrawn = 6;

// The working row of one swimmer.
struct SeedRow {
    int32_t clubId;
    int32_t personId;
    int32_t entryValue; // entry time; kSeedNoTime without one; inverted while seeding
    int16_t pointsFlag; // entryValue is a points value, larger is better
    int16_t heat;       // 9990 withdrawn; negative while the heat belongs to the follower
    int16_t lane;       // position (1..2L with double occupancy), start number in open water
    int16_t state;      // kSeedActive, kSeedWithdrawnLoaded, then kSeedWithdrawn
    int16_t ageGroup;   // 1-based scoring whose birth years hold the swimmer; 9999 none
    int16_t bestRank;   // group-best rank, larger is faster; 0 for the others
    int16_t birthYear;
    char gender;
    char ageGroupText[16];
};

// The lane of step `step` (0-based) of the centre-out order m, m+1, m-1,
// m+2, ... with m = (lanes + 1) / 2; 0 once the order has left 1..lanes.
int seedCentreLane(int lanes, int step);

// How many swimmers heat `heat` (1..H) of a straight seeding of count rows on
// `lanes` lanes takes, with the first-heat rule on or off. Heat 1 takes what
// is left; 0 outside 1..H.
int seedHeatSize(int count, int lanes, int heat, bool firstHeatRule);

// Circle seeding of the last `circleHeats` heats: places rows from the front
// (fastest first) into heat offset + H, offset + H - 1, ... in the centre
// lane, then the next lane outwards; with more than circleHeats heats it
// keeps `reserve` rows for the first heat. The number of rows placed (0 in
// open water).
int seedCircleHeats(SeedRow* rows, int count, int lanes, int reserve, int heatOffset,
                    int circleHeats, bool openWater = false);
// Straight seeding: the fastest heat last, lanes from the centre outwards,
// the first-heat rule unless noFirstHeatRule. In open water heat offset + 1 +
// i / lanes and start number i + 1. The number of rows placed.
int seedFillHeats(SeedRow* rows, int count, int lanes, int heatOffset, bool noFirstHeatRule,
                  bool openWater = false);
// "Ak +": merges partly filled heats of rows (sorted by heat, then lane; the
// count active rows) into later partly filled heats and renumbers the heats
// 1, 2, 3, ... . fullHeats (may be empty) marks heats by number that count as
// full whatever their swimmer count. mergeLook is the program option
// AkLaufMax (0 means 2). Rows come back in heat order.
void seedMergeAgeGroupHeats(SeedRow* rows, int count, int lanes, int mergeLook,
                            const std::vector<bool>& fullHeats = {});
// Gives the last heatsPerGroup heats of each run of equal age group to the
// follower event (negative heats), renumbers both sides from 1; rows in heat
// order. The number of the follower's heats.
int seedSplitLinkedEventHeats(SeedRow* rows, int count, int heatsPerGroup);
// Open-water start groups and numbers of rows in heat order (see the
// definition); sizes is the event's start-group size list (may be empty).
void seedOpenWaterStartNumbers(SeedRow* rows, int count, int groupSize,
                               const std::vector<int32_t>& sizes);

// Heat order: heat, then lane. Stable.
void seedSortHeatOrder(SeedRow* rows, int count);

// Seeding kinds (WkSetz).
enum : int {
    SEED_KIND_OPEN = 1,              // all swimmers by entry time
    SEED_KIND_AGE_GROUPS = 2,        // each age group in heats of its own
    SEED_KIND_AGE_GROUPS_MERGED = 3, // "Ak +": partly filled age-group heats merged
};
// The heat order of WkLaufInv that puts the fastest heat first.
constexpr int kSeedHeatsReversed = 2;

// What seedArrangeEvent needs to know of the event and the run.
struct SeedEventParams {
    int roundType = 1;                // WkLaufTyp (EVL_ROUND_...)
    int seedingKind = SEED_KIND_OPEN; // SEED_KIND_...
    int inverse = 0;                  // WkLaufInv: kSeedHeatsReversed reverses the heat order
    bool openWater = false;           // competition type 3
    bool doubleLanes = false;
    bool laneLimit = false; // a lane limit was given: no first-heat rule in open seeding
    bool relay = false;
    int distance = 0;      // WkLaenge
    bool swimEvent = true; // timed swim: smaller is better
    int positions = 8;     // N: positions per heat (2L with double occupancy)
    int activeLanes = 8;   // A
    // Active flags of positions 1..N (index 0 is position 1); empty: all.
    std::vector<uint8_t> activePositions;
    int groupBest = 0;     // v = AkLaufBester x A
    int mergeLook = 0;     // AkLaufMax
    int followerHeats = 0; // WkLaufAnz of the follower; 0 without follower
    std::vector<int32_t> startGroupSizes;
    // Birth-year ranges of the event's scorings in scoring order (years, lo <=
    // hi); a range of 0/0 is skipped. Empty: no age groups.
    std::vector<std::pair<int32_t, int32_t>> ageRanges;
    // A "birth year" of 1 to 999 is an age: the year of birth is the
    // session year minus it.
    int sessionYear = 0;
};

// Seeds the rows of one event as loaded (state 1 withdrawn, lane the entry
// list position, entry values as read): heats, lanes or start numbers,
// withdrawn rows in heat 9990 lane 1, rows in heat order at the end, with the
// follower's heats negative. Returns the number of active rows; *followerHeats
// (may be null) receives the follower's heat count.
int seedArrangeEvent(std::vector<SeedRow>& rows, const SeedEventParams& p,
                     int* followerHeats = nullptr);

// One record of the result table: a header (lane 0, no swimmer), an empty
// lane (no swimmer) or a swimmer row.
struct SeedTableRow {
    int16_t heat;
    int16_t lane;
    const SeedRow* swimmer;
};
// The records of the result table for rows in heat order: those with a
// positive heat, or for the follower those with a negative heat as positive
// numbers. positions: the event's positions per heat (the largest start-group
// size in open water). *highestHeat receives the highest heat below 9000.
std::vector<SeedTableRow> seedLayoutHeatTable(const SeedRow* rows, int count, bool follower,
                                              int positions, bool openWater, int* highestHeat);
