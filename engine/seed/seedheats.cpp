// Heat seeding without tables: the rules that turn the ordered rows of one
// event into heats and lanes (see seedheats.h).
#include "engine/seed/seedheats.h"

#include "base/check.h"
#include "data/events/eventlist.h"

#include <algorithm>

namespace {

bool timeLess(const SeedRow& a, const SeedRow& b)
{
    if (a.entryValue != b.entryValue)
        return a.entryValue < b.entryValue;
    return static_cast<uint32_t>(a.personId) < static_cast<uint32_t>(b.personId);
}

bool groupLess(const SeedRow& a, const SeedRow& b)
{
    if (a.bestRank != b.bestRank)
        return a.bestRank > b.bestRank;
    if (a.ageGroup != b.ageGroup)
        return a.ageGroup < b.ageGroup;
    return timeLess(a, b);
}

bool swimmerRow(const SeedRow& r)
{
    return r.clubId > 0 && r.personId > 0;
}

int ceilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

// Swaps a value of a "larger is better" row so that smaller is better, and
// back (the same formula both ways).
void invertValues(SeedRow* rows, int count)
{
    for (int i = 0; i < count; ++i) {
        const int32_t x = rows[i].entryValue;
        if (x > 0 && x < kSeedNoTime)
            rows[i].entryValue = kSeedNoTime - 1 - x;
    }
}

} // namespace

int seedCentreLane(int lanes, int step)
{
    if (lanes < 1 || step < 0)
        return 0;
    int lane = (lanes + 1) / 2;
    for (int j = 1; j <= step; ++j) {
        lane += (j % 2 == 1) ? j : -j;
        if (lane < 1 || lane > lanes)
            return 0;
    }
    return lane;
}

int seedHeatSize(int count, int lanes, int heat, bool firstHeatRule)
{
    if (count <= 0 || lanes <= 0)
        return 0;
    const int heats = ceilDiv(count, lanes);
    if (heat < 1 || heat > heats)
        return 0;
    int left = count;
    for (int h = heats; h >= 1; --h) {
        int take = std::min(lanes, left);
        const int r = count % lanes;
        if (firstHeatRule && h > 1 && (r == 1 || r == 2)) {
            if (lanes >= 5 && h == 2)
                take = lanes - (3 - r);
            else if (lanes == 4 && (h == 2 || (h == 3 && r == 1)))
                take = 3;
            else if (lanes == 3 && r == 1 && h == 2)
                take = 2;
        }
        if (h == 1)
            take = left;
        if (h == heat)
            return take;
        left -= take;
    }
    return 0; // cannot happen: heat lies in 1..heats
}

int seedCircleHeats(SeedRow* rows, int count, int lanes, int reserve, int heatOffset,
                    int circleHeats, bool openWater)
{
    if (openWater || count <= 0 || lanes <= 0 || circleHeats <= 0)
        return 0;
    const int heats = ceilDiv(count, lanes);
    const int limit = heats > circleHeats ? count - std::max(reserve, 0) : count;
    int lane = (lanes + 1) / 2;
    int heat = heats;
    int step = 0;
    int placed = 0;
    while (placed < limit) {
        TV_ASSERT(lane >= 1 && lane <= lanes); // a swimmer only on a lane of the pool
        rows[placed].heat = static_cast<int16_t>(heatOffset + heat);
        rows[placed].lane = static_cast<int16_t>(lane);
        ++placed;
        --heat;
        if (heat == 0 || heat == heats - circleHeats) {
            ++step;
            lane += (step % 2 == 1) ? step : -step;
            heat = heats;
            if (lane < 1 || lane > lanes)
                break;
        }
    }
    return placed;
}

int seedFillHeats(SeedRow* rows, int count, int lanes, int heatOffset, bool noFirstHeatRule,
                  bool openWater)
{
    if (count <= 0 || lanes <= 0)
        return 0;
    if (openWater) {
        for (int i = 0; i < count; ++i) {
            rows[i].heat = static_cast<int16_t>(heatOffset + 1 + i / lanes);
            rows[i].lane = static_cast<int16_t>(i + 1);
        }
        return count;
    }
    const int heats = ceilDiv(count, lanes);
    int placed = 0;
    for (int h = heats; h >= 1 && placed < count; --h) {
        const int take = seedHeatSize(count, lanes, h, !noFirstHeatRule);
        TV_ASSERT(take <= lanes); // a heat never holds more swimmers than lanes
        for (int i = 0; i < take && placed < count; ++i) {
            rows[placed].heat = static_cast<int16_t>(heatOffset + h);
            rows[placed].lane = static_cast<int16_t>(seedCentreLane(lanes, i));
            TV_ASSERT(rows[placed].lane >= 1 && rows[placed].lane <= lanes);
            ++placed;
        }
    }
    return placed;
}

void seedSortHeatOrder(SeedRow* rows, int count)
{
    std::stable_sort(rows, rows + count, [](const SeedRow& a, const SeedRow& b) {
        if (a.heat != b.heat)
            return a.heat < b.heat;
        return a.lane < b.lane;
    });
}

void seedMergeAgeGroupHeats(SeedRow* rows, int count, int lanes, int mergeLook,
                            const std::vector<bool>& fullHeats)
{
    if (count <= 0 || lanes <= 1)
        return;
    seedSortHeatOrder(rows, count);
    int heats = 0;
    for (int i = 0; i < count; ++i)
        if (rows[i].heat > 0 && rows[i].heat < kSeedFirstNonHeat)
            heats = std::max<int>(heats, rows[i].heat);
    if (heats < 2)
        return;
    struct HeatInfo {
        int plan = 0;
        int apply = 0;
        int firstLane = 0;
        int target = 0;
        int lowest = 0;
    };
    std::vector<HeatInfo> info(heats + 1);
    for (int h = 1; h <= heats; ++h)
        info[h].lowest = h;
    for (int i = 0; i < count; ++i) {
        const int h = rows[i].heat;
        if (h < 1 || h > heats || !swimmerRow(rows[i]))
            continue;
        if (info[h].apply == 0)
            info[h].firstLane = rows[i].lane;
        ++info[h].plan;
        ++info[h].apply;
    }
    for (int h = 1; h <= heats; ++h)
        if (h < static_cast<int>(fullHeats.size()) && fullHeats[h] && info[h].plan > 0)
            info[h].plan = lanes;

    // Planning: fill the highest partly filled heat with the best fitting heat below it.
    const int lookLimit = std::min(mergeLook > 0 ? mergeLook : 2, (heats + 1) / 2);
    int d = heats;
    for (;;) {
        int x = d;
        while (x >= 1 && !(info[x].plan >= 1 && info[x].plan <= lanes - 1))
            --x;
        if (x <= 1)
            break;
        const int free = lanes - info[x].plan;
        int found = 0;
        int bestLeft = lanes + 1;
        int looked = 0;
        for (int j = x - 1; j >= 1; --j) {
            if (info[j].plan == 0)
                continue;
            if (looked >= lookLimit)
                break;
            ++looked;
            if (info[j].plan <= free && free - info[j].plan < bestLeft) {
                bestLeft = free - info[j].plan;
                found = j;
                if (bestLeft == 0)
                    break;
            }
        }
        if (found == 0) {
            d = x - 1;
            continue;
        }
        info[x].plan += info[found].plan;
        info[found].plan = 0;
        info[found].target = x;
        info[x].lowest = std::min(info[x].lowest, info[found].lowest);
        d = info[x].plan >= lanes ? x - 1 : x;
    }

    // Applying: move the merged heats' swimmers into their target heats.
    bool any = false;
    for (int c = heats; c >= 2; --c) {
        for (int j = c - 1; j >= 1; --j) {
            if (info[j].target != c)
                continue;
            any = true;
            const int t = info[c].apply + info[j].apply;
            const int g = (lanes % 2 == 0) ? (lanes - t) / 2 + 1 : (lanes + 1 - t) / 2 + 1;
            const int shift = g + info[j].apply - info[c].firstLane;
            for (int i = 0; i < count; ++i) {
                if (rows[i].heat == c && shift > 0)
                    rows[i].lane = static_cast<int16_t>(rows[i].lane + shift);
            }
            int lane = g;
            for (int i = 0; i < count; ++i) {
                if (rows[i].heat == j && swimmerRow(rows[i])) {
                    rows[i].heat = static_cast<int16_t>(c);
                    rows[i].lane = static_cast<int16_t>(lane++);
                }
            }
            info[c].firstLane = g;
            info[c].apply += info[j].apply;
            info[j].apply = 0;
        }
    }
    if (!any)
        return;
    // A combined heat takes the lowest number merged into it, then all heats
    // with swimmers are numbered 1, 2, 3, ...
    for (int c = heats; c >= 2; --c) {
        const int low = info[c].lowest;
        if (low < c && info[low].apply == 0 && info[c].apply > 0) {
            for (int i = 0; i < count; ++i)
                if (rows[i].heat == c)
                    rows[i].heat = static_cast<int16_t>(low);
        }
    }
    seedSortHeatOrder(rows, count);
    int last = 0;
    int number = 0;
    for (int i = 0; i < count; ++i) {
        const int h = rows[i].heat;
        if (h < 1 || h >= kSeedFirstNonHeat)
            continue;
        if (h != last) {
            last = h;
            ++number;
        }
        rows[i].heat = static_cast<int16_t>(number);
    }
}

int seedSplitLinkedEventHeats(SeedRow* rows, int count, int heatsPerGroup)
{
    if (count <= 0)
        return 0;
    if (heatsPerGroup < 1)
        heatsPerGroup = 1;
    // Rows of age group 0 take the group of the first row from their heat's start on that has one.
    int heatStart = 0;
    for (int i = 0; i < count; ++i) {
        if (i == 0 || rows[i].heat != rows[i - 1].heat)
            heatStart = i;
        if (rows[i].ageGroup != 0)
            continue;
        int16_t group = kSeedNoAgeGroup;
        for (int k = heatStart; k < count; ++k)
            if (rows[k].ageGroup != 0) {
                group = rows[k].ageGroup;
                break;
            }
        rows[i].ageGroup = group;
    }
    // From the end: each run of equal age group gives its last heats to the follower.
    std::vector<int> followerHeat;
    int i = count - 1;
    while (i >= 0) {
        const int16_t group = rows[i].ageGroup;
        int taken = 0;
        int lastHeat = 0;
        for (; i >= 0 && rows[i].ageGroup == group; --i) {
            const int h = rows[i].heat;
            if (h <= 0 || h >= kSeedFirstNonHeat)
                continue;
            if (h != lastHeat) {
                lastHeat = h;
                if (std::find(followerHeat.begin(), followerHeat.end(), h) == followerHeat.end()) {
                    if (taken >= heatsPerGroup)
                        continue;
                    followerHeat.push_back(h);
                }
                ++taken;
            }
        }
    }
    for (int k = 0; k < count; ++k) {
        const int h = rows[k].heat;
        if (h > 0 && h < kSeedFirstNonHeat &&
            std::find(followerHeat.begin(), followerHeat.end(), h) != followerHeat.end())
            rows[k].heat = static_cast<int16_t>(-h);
    }
    // Renumber both sides in row order.
    int lastPos = 0;
    int lastNeg = 0;
    int pos = 0;
    int neg = 0;
    for (int k = 0; k < count; ++k) {
        const int h = rows[k].heat;
        if (h > 0 && h < kSeedFirstNonHeat) {
            if (h != lastPos) {
                lastPos = h;
                ++pos;
            }
            rows[k].heat = static_cast<int16_t>(pos);
        } else if (h < 0) {
            if (h != lastNeg) {
                lastNeg = h;
                ++neg;
            }
            rows[k].heat = static_cast<int16_t>(-neg);
        }
    }
    return neg;
}

void seedOpenWaterStartNumbers(SeedRow* rows, int count, int groupSize,
                               const std::vector<int32_t>& sizes)
{
    if (sizes.size() >= 2) {
        int number = 0;
        size_t group = 0;
        int inGroup = 0;
        for (int i = 0; i < count; ++i) {
            if (rows[i].heat >= kSeedFirstNonHeat || rows[i].lane <= 0)
                continue;
            const int size = std::max<int32_t>(sizes[std::min(group, sizes.size() - 1)], 1);
            if (inGroup >= size) {
                ++group;
                inGroup = 0;
            }
            ++inGroup;
            rows[i].lane = static_cast<int16_t>(++number);
            rows[i].heat = static_cast<int16_t>(group + 1);
        }
        return;
    }
    const int size = sizes.size() == 1 ? sizes[0] : groupSize;
    if (size <= 0)
        return;
    int lastHeat = -1;
    int position = 0;
    for (int i = 0; i < count; ++i) {
        if (rows[i].heat >= kSeedFirstNonHeat || rows[i].lane <= 0)
            continue;
        if (rows[i].heat != lastHeat) {
            lastHeat = rows[i].heat;
            position = 0;
        }
        ++position;
        rows[i].lane = static_cast<int16_t>((rows[i].heat - 1) * size + position);
    }
}

namespace {

int circleCount(const SeedEventParams& p)
{
    return (p.relay || p.distance < 400) ? 3 : 2;
}

bool circleRound(const SeedEventParams& p)
{
    return p.roundType == EVL_ROUND_HEATS || p.roundType == EVL_ROUND_SEMI_FINAL;
}

// Heats of the group-best rows with double occupancy: heats of A swimmers on
// the first position of each lane, the fastest A last; inside a heat the
// slowest in lane 1.
void seedGroupBestDouble(SeedRow* rows, int count, int activeLanes, int heatOffset)
{
    const int heats = ceilDiv(count, activeLanes);
    for (int h = heats; h >= 1; --h) {
        const int begin = (heats - h) * activeLanes;
        const int end = std::min(count, begin + activeLanes);
        const int used = end - begin;
        for (int i = begin; i < end; ++i) {
            const int lane = used - (i - begin); // fastest in the highest lane used
            rows[i].heat = static_cast<int16_t>(heatOffset + h);
            rows[i].lane = static_cast<int16_t>(2 * lane - 1);
        }
    }
}

// The working state of seedArrangeEvent.
struct Arrangement {
    const SeedEventParams& p;
    SeedRow* rows;     // all rows: the seeded first, then the withdrawn
    int total = 0;     // all rows
    int seeded = 0;    // the rows not withdrawn
    int positions = 0; // per heat
    int active = 0;    // active positions per heat
    int kind = SEED_KIND_OPEN;
    int circleHeats = 0; // heats circle-seeded per run (0: none)
    int groupBest = 0;   // rows at the front that swim the group-best heats
    bool merged() const { return kind == SEED_KIND_AGE_GROUPS_MERGED; }
    bool byAgeGroup() const { return kind != SEED_KIND_OPEN; }
};

// The positions of a heat that take swimmers: those the lane mask leaves
// active, and every position beyond the mask.
int countActivePositions(const SeedEventParams& p, int positions)
{
    if (p.activePositions.empty())
        return positions;
    const int masked = static_cast<int>(p.activePositions.size());
    int active = 0;
    for (int i = 0; i < positions && i < masked; ++i)
        active += p.activePositions[i] != 0;
    return active + std::max(0, positions - masked);
}

// Puts the rows in load order (active rows by their entry-list position
// first) and sends the withdrawn to heat 9990; the number of active rows.
int separateWithdrawn(std::vector<SeedRow>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const SeedRow& a, const SeedRow& b) {
        if (a.state != b.state)
            return a.state < b.state;
        return a.lane < b.lane;
    });
    const int total = static_cast<int>(rows.size());
    int seeded = 0;
    while (seeded < total && rows[seeded].state == kSeedActive)
        ++seeded;
    int16_t withdrawnLane = 0;
    for (int i = 0; i < total; ++i) {
        SeedRow& row = rows[i];
        row.bestRank = 0;
        row.ageGroup = kSeedNoAgeGroup;
        if (i < seeded) {
            row.heat = 0;
            row.lane = 0;
        } else {
            row.state = kSeedWithdrawn;
            row.heat = kWithdrawnHeat;
            row.lane = ++withdrawnLane;
        }
    }
    return seeded;
}

// Gives each row the first scoring whose birth years hold it.
void assignAgeGroups(const Arrangement& a)
{
    for (size_t s = 0; s < a.p.ageRanges.size(); ++s) {
        const auto [firstYear, lastYear] = a.p.ageRanges[s];
        if (firstYear == 0 && lastYear == 0)
            continue;
        for (int i = 0; i < a.seeded; ++i) {
            SeedRow& row = a.rows[i];
            if (row.ageGroup != kSeedNoAgeGroup)
                continue;
            int year = row.birthYear;
            if (year >= 1 && year <= 999) // an age
                year = a.p.sessionYear - year;
            if (year >= firstYear && year <= lastYear)
                row.ageGroup = static_cast<int16_t>(s + 1);
        }
    }
}

// Sorts the active rows into seeding order: by entry time, or by age group
// with the group-best swimmers (the fastest groupBest of all) in front.
void orderForSeeding(Arrangement& a)
{
    SeedRow* rows = a.rows;
    if (!a.byAgeGroup()) {
        std::stable_sort(rows, rows + a.seeded, timeLess);
    } else {
        assignAgeGroups(a);
        if (a.p.groupBest > 0) {
            std::stable_sort(rows, rows + a.seeded, timeLess);
            const int best = std::min(a.p.groupBest, a.seeded);
            for (int i = 0; i < best; ++i)
                rows[i].bestRank = static_cast<int16_t>(a.p.groupBest - i);
        }
        std::stable_sort(rows, rows + a.seeded, groupLess);
    }
    if (a.p.openWater && a.p.inverse == kSeedHeatsReversed)
        std::reverse(rows, rows + a.seeded);
    // Counted after the reversal: reversed, the group-best rows stand at
    // the end and start in runs by age group like the others.
    if (a.byAgeGroup())
        while (a.groupBest < a.seeded && rows[a.groupBest].bestRank > 0)
            ++a.groupBest;
}

// How many of the slowest rows circle seeding keeps back for the straight
// heats in front of it, when the rows beyond full heats are fewer than that:
// so the first heat does not swim with one or two swimmers while the circle
// heats are full (at least three, on a narrow pool half its lanes). "Ak +"
// keeps none back: it merges partly filled heats itself.
int circleReserve(const Arrangement& a, int count)
{
    const int least = a.merged() ? 0 : (a.active > 3 ? 3 : (a.active + 1) / 2);
    const int beyondFull = count % a.active;
    return (beyondFull == 0 || beyondFull >= least) ? 0 : least;
}

// Seeds a run of rows (fastest first) into heats from heatOffset + 1 on:
// the circle heats, then straight heats. The number of heats it takes.
int seedRun(const Arrangement& a, SeedRow* rows, int count, int heatOffset, bool noFirstHeatRule)
{
    const int placed = seedCircleHeats(rows, count, a.active, circleReserve(a, count), heatOffset,
                                       a.circleHeats, a.p.openWater);
    seedFillHeats(rows + placed, count - placed, a.active, heatOffset, noFirstHeatRule,
                  a.p.openWater);
    return ceilDiv(count, a.active);
}

// Open seeding: all active rows in one run.
void seedOpen(const Arrangement& a)
{
    seedRun(a, a.rows, a.seeded, 0, a.p.laneLimit);
}

// The end of the run of equal age group that begins at row begin.
int ageGroupRunEnd(const Arrangement& a, int begin)
{
    int end = begin;
    while (end < a.seeded && a.rows[end].ageGroup == a.rows[begin].ageGroup)
        ++end;
    return end;
}

// Age groups in the pool: each age group in heats of its own, then the
// group-best heats after all of them.
void seedAgeGroupsInPool(const Arrangement& a)
{
    int heatOffset = 0;
    for (int begin = a.groupBest; begin < a.seeded;) {
        const int end = ageGroupRunEnd(a, begin);
        heatOffset += seedRun(a, a.rows + begin, end - begin, heatOffset, a.merged());
        begin = end;
    }
    if (a.groupBest == 0)
        return;
    if (a.p.doubleLanes)
        seedGroupBestDouble(a.rows, a.groupBest, std::max(a.active / 2, 1), heatOffset);
    else
        seedFillHeats(a.rows, a.groupBest, a.active, heatOffset, false);
}

// Age groups in open water: start groups of `active` places; a run that
// does not fit into the free places of a begun group starts the next one.
// The group-best swimmers form start groups of their own at the end.
void seedAgeGroupsInOpenWater(const Arrangement& a)
{
    const int size = a.active;
    int number = 0; // the last start number given
    int group = 1;
    auto startRun = [&](int begin, int end) {
        if (number % size != 0 && end - begin > size - number % size) {
            number = group * size;
            ++group;
        }
        for (int i = begin; i < end; ++i) {
            ++number;
            a.rows[i].heat = static_cast<int16_t>(group);
            a.rows[i].lane = static_cast<int16_t>(number);
            if (number % size == 0)
                ++group;
        }
    };
    for (int begin = a.groupBest; begin < a.seeded;) {
        const int end = ageGroupRunEnd(a, begin);
        startRun(begin, end);
        begin = end;
    }
    if (a.groupBest > 0)
        startRun(0, a.groupBest);
}

// WkLaufInv 2 in the pool: the fastest heat first.
void reverseHeats(const Arrangement& a)
{
    int highest = 0;
    for (int i = 0; i < a.seeded; ++i)
        highest = std::max<int>(highest, a.rows[i].heat);
    for (int i = 0; i < a.seeded; ++i)
        a.rows[i].heat = static_cast<int16_t>(highest + 1 - a.rows[i].heat);
}

// Puts the rows in heat order; the withdrawn all on lane 1 of heat 9990.
void sortWithWithdrawnOnLaneOne(const Arrangement& a)
{
    seedSortHeatOrder(a.rows, a.total);
    for (int i = 0; i < a.total; ++i)
        if (a.rows[i].heat == kWithdrawnHeat)
            a.rows[i].lane = 1;
}

// "Ak +": merges partly filled heats; with double occupancy the group-best
// heats count as full.
void mergeAgeGroupHeats(const Arrangement& a)
{
    std::vector<bool> full;
    if (a.p.doubleLanes) {
        for (int i = 0; i < a.seeded; ++i) {
            const SeedRow& row = a.rows[i];
            if (row.bestRank <= 0)
                continue;
            if (static_cast<int>(full.size()) <= row.heat)
                full.resize(row.heat + 1, false);
            full[row.heat] = true;
        }
    }
    seedMergeAgeGroupHeats(a.rows, a.seeded, a.active, a.p.mergeLook, full);
}

// Turns the seeded positions 1..active into the positions of the lane mask.
void mapOntoActivePositions(const Arrangement& a)
{
    std::vector<int16_t> position;
    for (int i = 0; i < a.positions; ++i)
        if (i >= static_cast<int>(a.p.activePositions.size()) || a.p.activePositions[i] != 0)
            position.push_back(static_cast<int16_t>(i + 1));
    for (int i = 0; i < a.seeded; ++i) {
        SeedRow& row = a.rows[i];
        if (row.lane >= 1 && row.lane <= static_cast<int>(position.size()))
            row.lane = position[row.lane - 1];
    }
}

} // namespace

// Contents: load order and the withdrawn; seeding order; heats and lanes by
// seeding kind; the heat order; "Ak +"; start numbers or the lane mask; the
// follower's heats.
int seedArrangeEvent(std::vector<SeedRow>& rows, const SeedEventParams& p, int* followerHeats)
{
    if (followerHeats != nullptr)
        *followerHeats = 0;
    Arrangement a{p, rows.data()};
    a.total = static_cast<int>(rows.size());
    a.positions = std::max(p.positions, 1);
    a.active = countActivePositions(p, a.positions);
    if (a.active < 1)
        return -1; // refused by the callers before they get here
    a.kind = p.ageRanges.empty() ? SEED_KIND_OPEN : std::max(p.seedingKind, int{SEED_KIND_OPEN});
    a.circleHeats = circleRound(p) ? circleCount(p) : 0;

    a.seeded = separateWithdrawn(rows);
    // Seeding works with "smaller is better": points and skill values are
    // turned round for it and back.
    if (!p.swimEvent)
        invertValues(a.rows, a.seeded);
    orderForSeeding(a);
    if (!a.byAgeGroup())
        seedOpen(a);
    else if (!p.openWater)
        seedAgeGroupsInPool(a);
    else
        seedAgeGroupsInOpenWater(a);
    if (!p.swimEvent)
        invertValues(a.rows, a.seeded);

    if (!p.openWater && p.inverse == kSeedHeatsReversed)
        reverseHeats(a);
    sortWithWithdrawnOnLaneOne(a);
    if (a.merged() && !p.openWater) {
        mergeAgeGroupHeats(a);
        seedSortHeatOrder(a.rows, a.total);
    }
    if (p.openWater)
        seedOpenWaterStartNumbers(a.rows, a.seeded, a.active, p.startGroupSizes);
    if (!p.openWater && a.active < a.positions) {
        mapOntoActivePositions(a);
        seedSortHeatOrder(a.rows, a.total);
    }
    if (p.followerHeats > 0) {
        const int heats = seedSplitLinkedEventHeats(a.rows, a.seeded, p.followerHeats);
        if (followerHeats != nullptr)
            *followerHeats = heats;
    }
    return a.seeded;
}

std::vector<SeedTableRow> seedLayoutHeatTable(const SeedRow* rows, int count, bool follower,
                                              int positions, bool openWater, int* highestHeat)
{
    std::vector<SeedTableRow> out;
    int highest = 0;
    positions = std::max(positions, 1);
    int heat = 0;
    int lastLane = 0;
    auto closeHeat = [&]() {
        if (heat == 0)
            return;
        const int end = ceilDiv(std::max(lastLane, 1), positions) * positions;
        for (int lane = lastLane + 1; lane <= end; ++lane)
            out.push_back({static_cast<int16_t>(heat), static_cast<int16_t>(lane), nullptr});
    };
    for (int i = 0; i < count; ++i) {
        int h = rows[i].heat;
        if (follower ? h >= 0 : h <= 0)
            continue;
        h = h < 0 ? -h : h;
        if (h != heat) {
            closeHeat();
            heat = h;
            lastLane = 0;
            out.push_back({static_cast<int16_t>(heat), 0, nullptr});
            if (heat < kSeedFirstNonHeat)
                highest = std::max(highest, heat);
        }
        const int lane = rows[i].lane;
        if (!openWater)
            for (int l = lastLane + 1; l < lane; ++l)
                out.push_back({static_cast<int16_t>(heat), static_cast<int16_t>(l), nullptr});
        out.push_back({static_cast<int16_t>(heat), static_cast<int16_t>(lane), &rows[i]});
        lastLane = std::max(lastLane, lane);
    }
    closeHeat();
    if (highestHeat != nullptr)
        *highestHeat = highest;
    return out;
}
