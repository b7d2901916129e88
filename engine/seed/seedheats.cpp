// Heat seeding without tables: the rules that turn the ordered rows of one
// event into heats and lanes (see seedheats.h).
#include "engine/seed/seedheats.h"

#include "base/check.h"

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
    return p.roundType == 2 || p.roundType == 3;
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

} // namespace

int seedArrangeEvent(std::vector<SeedRow>& rows, const SeedEventParams& p, int* followerHeats)
{
    if (followerHeats != nullptr)
        *followerHeats = 0;
    const int total = static_cast<int>(rows.size());
    SeedRow* r = rows.data();
    const int positions = std::max(p.positions, 1);
    int active = positions;
    if (!p.activePositions.empty()) {
        active = 0;
        for (int i = 0; i < positions && i < static_cast<int>(p.activePositions.size()); ++i)
            active += p.activePositions[i] != 0;
        active += std::max(0, positions - static_cast<int>(p.activePositions.size()));
    }
    if (active < 1)
        return -1; // refused by the callers before they get here

    // Load order; the withdrawn rows go to heat 9990.
    std::stable_sort(rows.begin(), rows.end(), [](const SeedRow& a, const SeedRow& b) {
        if (a.state != b.state)
            return a.state < b.state;
        return a.lane < b.lane;
    });
    int n = 0;
    while (n < total && r[n].state == 0)
        ++n;
    int16_t withdrawnLane = 0;
    for (int i = 0; i < total; ++i) {
        SeedRow& row = r[i];
        row.bestRank = 0;
        row.ageGroup = kSeedNoAgeGroup;
        if (i < n) {
            row.heat = 0;
            row.lane = 0;
        } else {
            row.state = 6;
            row.heat = kSeedWithdrawnHeat;
            row.lane = ++withdrawnLane;
        }
    }
    if (!p.swimEvent)
        invertValues(r, n);

    int kind = p.seedingKind;
    if (kind > 1 && p.ageRanges.empty())
        kind = 1;
    if (kind <= 1) {
        std::stable_sort(r, r + n, timeLess);
    } else {
        for (size_t s = 0; s < p.ageRanges.size(); ++s) {
            const auto [lo, hi] = p.ageRanges[s];
            if (lo == 0 && hi == 0)
                continue;
            for (int i = 0; i < n; ++i) {
                if (r[i].ageGroup != kSeedNoAgeGroup)
                    continue;
                int year = r[i].birthYear;
                if (year >= 1 && year <= 999)
                    year = p.sessionYear - year;
                if (year >= lo && year <= hi)
                    r[i].ageGroup = static_cast<int16_t>(s + 1);
            }
        }
        if (p.groupBest > 0) {
            std::stable_sort(r, r + n, timeLess);
            const int g = std::min(p.groupBest, n);
            for (int i = 0; i < g; ++i)
                r[i].bestRank = static_cast<int16_t>(p.groupBest - i);
        }
        std::stable_sort(r, r + n, groupLess);
    }
    if (p.openWater && p.inverse == 2)
        std::reverse(r, r + n);

    const int k = kind == 3 ? 0 : (active > 3 ? 3 : (active + 1) / 2);
    const int circle = circleRound(p) ? circleCount(p) : 0;
    if (kind <= 1) {
        const int rest = n % active;
        const int reserve = (rest == 0 || rest >= k) ? 0 : k;
        const int placed = seedCircleHeats(r, n, active, reserve, 0, circle, p.openWater);
        seedFillHeats(r + placed, n - placed, active, 0, p.laneLimit, p.openWater);
    } else {
        int g = 0;
        while (g < n && r[g].bestRank > 0)
            ++g;
        if (!p.openWater) {
            int offset = 0;
            int i = g;
            while (i < n) {
                int e = i;
                while (e < n && r[e].ageGroup == r[i].ageGroup)
                    ++e;
                const int s = e - i;
                const int reserve = (s % active == 0 || s % active >= k) ? 0 : k;
                const int placed = seedCircleHeats(r + i, s, active, reserve, offset, circle);
                seedFillHeats(r + i + placed, s - placed, active, offset, kind == 3);
                offset += ceilDiv(s, active);
                i = e;
            }
            if (g > 0) {
                if (p.doubleLanes)
                    seedGroupBestDouble(r, g, std::max(active / 2, 1), offset);
                else
                    seedFillHeats(r, g, active, offset, false);
            }
        } else {
            // Start groups of `active` places; a run that does not fit into
            // the free places of a begun group starts the next one. The
            // group-best swimmers form start groups of their own at the end.
            const int size = active;
            int s = 0;
            int q = 1;
            auto startRun = [&](int begin, int end) {
                const int z = end - begin;
                if (s % size != 0 && z > size - s % size) {
                    s = q * size;
                    ++q;
                }
                for (int i = begin; i < end; ++i) {
                    ++s;
                    r[i].heat = static_cast<int16_t>(q);
                    r[i].lane = static_cast<int16_t>(s);
                    if (s % size == 0)
                        ++q;
                }
            };
            int i = g;
            while (i < n) {
                int e = i;
                while (e < n && r[e].ageGroup == r[i].ageGroup)
                    ++e;
                startRun(i, e);
                i = e;
            }
            if (g > 0)
                startRun(0, g);
        }
    }
    if (!p.swimEvent)
        invertValues(r, n);

    if (!p.openWater && p.inverse == 2) {
        int highest = 0;
        for (int i = 0; i < n; ++i)
            highest = std::max<int>(highest, r[i].heat);
        for (int i = 0; i < n; ++i)
            r[i].heat = static_cast<int16_t>(highest + 1 - r[i].heat);
    }
    seedSortHeatOrder(r, total);
    for (int i = 0; i < total; ++i)
        if (r[i].heat == kSeedWithdrawnHeat)
            r[i].lane = 1;

    if (kind == 3 && !p.openWater) {
        std::vector<bool> full;
        if (p.doubleLanes) {
            for (int i = 0; i < n; ++i) {
                if (r[i].bestRank <= 0)
                    continue;
                if (static_cast<int>(full.size()) <= r[i].heat)
                    full.resize(r[i].heat + 1, false);
                full[r[i].heat] = true;
            }
        }
        seedMergeAgeGroupHeats(r, n, active, p.mergeLook, full);
        seedSortHeatOrder(r, total);
    }
    if (p.openWater)
        seedOpenWaterStartNumbers(r, n, active, p.startGroupSizes);
    if (!p.openWater && active < positions) {
        std::vector<int16_t> map;
        for (int i = 0; i < positions; ++i)
            if (i >= static_cast<int>(p.activePositions.size()) || p.activePositions[i] != 0)
                map.push_back(static_cast<int16_t>(i + 1));
        for (int i = 0; i < n; ++i)
            if (r[i].lane >= 1 && r[i].lane <= static_cast<int>(map.size()))
                r[i].lane = map[r[i].lane - 1];
        seedSortHeatOrder(r, total);
    }
    if (p.followerHeats > 0) {
        const int f = seedSplitLinkedEventHeats(r, n, p.followerHeats);
        if (followerHeats != nullptr)
            *followerHeats = f;
    }
    return n;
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
