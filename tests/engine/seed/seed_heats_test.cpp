// Heat seeding rules on plain rows: heat sizes, the centre-out lane order,
// circle seeding, age groups with group-best heats, "Ak +" merging, double
// occupancy, the lane mask, open-water start groups, withdrawn entries and
// the records of the result table.
#include "engine/seed/seedheats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// count rows, entry times 60000, 60100, ... (fastest first), person ids 1..n.
std::vector<SeedRow> entries(int count, int32_t firstTime = 600000)
{
    std::vector<SeedRow> rows(count);
    for (int i = 0; i < count; ++i) {
        SeedRow& r = rows[i];
        r = SeedRow{};
        r.clubId = 1;
        r.personId = i + 1;
        // Person 1 is the fastest and the last person the slowest, so a person id also serves as
        // the rank in the tests below. Steps of 100 keep the times distinct, which leaves no ties
        // that could make the expected seats ambiguous.
        r.entryValue = firstTime + 100 * i;
        // Seeding overwrites this running number. In a full heat of eight, person 1 goes in with 1
        // and comes out on lane 4.
        r.lane = static_cast<int16_t>(i + 1);
        r.birthYear = 2000;
        r.gender = 'M';
    }
    return rows;
}

// Looks a swimmer up by id because seeding reorders the rows, so an index from before the call no
// longer points at the same person. The result refers into rows and must not be used after rows is
// assigned again.
const SeedRow& byPerson(const std::vector<SeedRow>& rows, int personId)
{
    for (const SeedRow& r : rows)
        if (r.personId == personId)
            return r;
    // Static, so that the returned reference outlives the call. A missing person is recorded as a
    // failure and the test goes on with this zeroed row.
    static SeedRow none{};
    ADD_FAILURE() << "person " << personId << " not seeded";
    return none;
}

// Where a swimmer is seeded: the heat and, unless 0, the lane.
struct Seat {
    int person;
    int heat;
    int lane = 0;
};

void expectSeats(const std::vector<SeedRow>& rows, const std::vector<Seat>& seats)
{
    // The checks are EXPECT, not ASSERT, so one run reports each swimmer who sits wrongly.
    for (const Seat& s : seats) {
        const SeedRow& r = byPerson(rows, s.person);
        EXPECT_EQ(r.heat, s.heat) << "swimmer " << s.person;
        if (s.lane != 0) {
            EXPECT_EQ(r.lane, s.lane) << "swimmer " << s.person;
        }
    }
}

// Swimmers per heat (heats below 9000).
std::vector<int> heatSizes(const std::vector<SeedRow>& rows)
{
    // The map hands the heats back in ascending order, whatever the order of the rows, and the
    // numbering check below depends on that.
    std::map<int, int> sizes;
    // Heat numbers of 0 or less are skipped as well, so swimmers passed to a follower event (heat
    // -1) do not count, and neither do withdrawn ones.
    for (const SeedRow& r : rows)
        if (r.heat > 0 && r.heat < kSeedFirstNonHeat)
            ++sizes[r.heat];
    std::vector<int> out;
    for (auto [heat, size] : sizes) {
        // out.size() + 1 is the next number due. With heats 1 and 3 the second pass expects 2,
        // gets 3 and fails, so a gap cannot go unnoticed.
        EXPECT_EQ(heat, static_cast<int>(out.size()) + 1) << "heats are numbered 1, 2, 3, ...";
        out.push_back(size);
    }
    return out;
}

// The lanes of one heat in order of entry time.
std::vector<int> lanesByTime(const std::vector<SeedRow>& rows, int heat)
{
    // The time comes first in the pair, so the sort runs by time and the lane travels along with
    // it.
    std::vector<std::pair<int32_t, int>> seeded;
    for (const SeedRow& r : rows)
        if (r.heat == heat)
            seeded.push_back({r.entryValue, r.lane});
    std::sort(seeded.begin(), seeded.end());
    std::vector<int> lanes;
    for (auto [time, lane] : seeded)
        lanes.push_back(lane);
    return lanes;
}

SeedEventParams pool(int lanes)
{
    SeedEventParams p;
    // One position per lane. The double-occupancy tests raise positions afterwards and leave
    // activeLanes alone.
    p.positions = lanes;
    p.activeLanes = lanes;
    // Short enough for circle seeding to cover three heats; the circle test raises it to 400 to
    // get two.
    p.distance = 100;
    return p;
}

TEST(SeedHeats, CentreOutLaneOrder)
{
    // The order starts at the middle lane, or at the lower of the two middle lanes when the count
    // is even, then alternates one higher, one lower. Eight lanes start at 4, then 5, 3, 6 and so
    // on out to 8.
    const std::map<int, std::vector<int>> orders = {
        {1, {1}},
        {3, {2, 3, 1}},
        {5, {3, 4, 2, 5, 1}},
        {6, {3, 4, 2, 5, 1, 6}},
        {8, {4, 5, 3, 6, 2, 7, 1, 8}},
        {10, {5, 6, 4, 7, 3, 8, 2, 9, 1, 10}},
    };
    for (const auto& [lanes, order] : orders) {
        std::vector<int> got;
        // Steps count from 0, and the result 0 means that the lanes are used up. The loop has no
        // other end, so it also checks that the order stops after the right number of lanes.
        for (int step = 0; seedCentreLane(lanes, step) != 0; ++step)
            got.push_back(seedCentreLane(lanes, step));
        EXPECT_EQ(got, order) << lanes << " lanes";
        // One full heat of a timed final takes the lanes in the same order.
        std::vector<SeedRow> rows = entries(lanes);
        seedArrangeEvent(rows, pool(lanes));
        EXPECT_EQ(lanesByTime(rows, 1), order) << lanes << " lanes";
    }
}

TEST(SeedHeats, HeatSizesOfTimedFinals)
{
    struct Case {
        int lanes;
        int entries;
        // Any value above 0 just switches p.laneLimit on; the 8 in the table is not passed to the
        // seeding as a number.
        int laneLimit; // 1: no first-heat rule
        std::vector<int> sizes;
    };
    // The sizes run from heat 1 upwards. 17 on 8 lanes would leave 1 + 8 + 8, so heat 2 gives two
    // swimmers to heat 1: 3, 6, 8. 13 on 4 lanes would be 1 + 4 + 4 + 4; heats 2 and 3 give one
    // each, as heat 2 would drop to two if it gave both. 5 on 4 lanes cannot make two heats of
    // three and ends as 2, 3. A single heat keeps its size.
    const Case cases[] = {
        {8, 17, 0, {3, 6, 8}},
        {8, 10, 0, {3, 7}},
        {8, 11, 0, {3, 8}},
        {8, 9, 0, {3, 6}},
        {8, 8, 0, {8}},
        {8, 2, 0, {2}},
        {8, 25, 0, {3, 6, 8, 8}},
        {6, 13, 0, {3, 4, 6}},
        {5, 6, 0, {3, 3}},
        {4, 9, 0, {3, 3, 3}},
        {4, 5, 0, {2, 3}},
        {4, 6, 0, {3, 3}},
        {4, 13, 0, {3, 3, 3, 4}},
        {3, 7, 0, {2, 2, 3}},
        {3, 8, 0, {2, 3, 3}},
        {2, 5, 0, {1, 2, 2}},
        {1, 3, 0, {1, 1, 1}},
        // A lane limit (team championship) switches the rule off.
        {8, 17, 8, {1, 8, 8}},
        {8, 10, 8, {2, 8}},
    };
    for (const Case& c : cases) {
        std::vector<SeedRow> rows = entries(c.entries);
        SeedEventParams p = pool(c.lanes);
        p.laneLimit = c.laneLimit > 0;
        // The return value is the number of swimmers seeded. Nobody is withdrawn here, so it
        // equals the number of entries.
        EXPECT_EQ(seedArrangeEvent(rows, p), c.entries);
        EXPECT_EQ(heatSizes(rows), c.sizes) << c.lanes << " lanes, " << c.entries << " entries";
        // seedHeatSize must give the same sizes as the seeding itself. Its heat number starts at
        // 1, and its last argument is true when the first-heat rule applies, the opposite of
        // laneLimit.
        for (size_t h = 0; h < c.sizes.size(); ++h)
            EXPECT_EQ(seedHeatSize(c.entries, c.lanes, static_cast<int>(h) + 1, c.laneLimit == 0),
                      c.sizes[h]);
    }
}

TEST(SeedHeats, SeventeenOnEightLanes)
{
    std::vector<SeedRow> rows = entries(17);
    seedArrangeEvent(rows, pool(8));
    EXPECT_EQ(lanesByTime(rows, 3), (std::vector<int>{4, 5, 3, 6, 2, 7, 1, 8}));
    // Persons 9 to 14. A heat that is not full uses the same order and breaks it off early, so the
    // outer lanes 1 and 8 stay empty.
    EXPECT_EQ(lanesByTime(rows, 2), (std::vector<int>{4, 5, 3, 6, 2, 7}));
    EXPECT_EQ(lanesByTime(rows, 1), (std::vector<int>{4, 5, 3}));
    // The fastest eight swim the last heat.
    for (int person = 1; person <= 8; ++person)
        EXPECT_EQ(byPerson(rows, person).heat, 3);
}

TEST(SeedHeats, EntriesWithoutTimeSwimTheFirstHeats)
{
    std::vector<SeedRow> rows = entries(10);
    // Persons 1 and 2 would otherwise be the fastest. Ten entries make heats of 3 and 7, so these
    // two join person 10 in heat 1, and person 3, now the fastest with a time, gets the centre
    // lane of heat 2.
    rows[0].entryValue = kSeedNoTime;
    rows[1].entryValue = kSeedNoTime;
    seedArrangeEvent(rows, pool(8));
    expectSeats(rows, {{1, 1}, {2, 1}, {3, 2, 4}});
}

TEST(SeedHeats, CircleSeedingOfHeatsRound)
{
    std::vector<SeedRow> rows = entries(25);
    SeedEventParams p = pool(8);
    // The last three heats are dealt in turn: rank 1 to heat 4, rank 2 to heat 3, rank 3 to heat
    // 2, rank 4 to heat 4 again on the next lane. The three slowest form heat 1, and the other 22
    // split into 7, 7 and 8, where a timed final would give 3, 6, 8, 8.
    p.roundType = 2;
    seedArrangeEvent(rows, p);
    expectSeats(rows,
                {{1, 4, 4}, {2, 3, 4}, {3, 2, 4}, {4, 4, 5}, {5, 3, 5}, {6, 2, 5}, {7, 4, 3}});
    EXPECT_EQ(heatSizes(rows), (std::vector<int>{3, 7, 7, 8}));
    EXPECT_EQ(lanesByTime(rows, 1), (std::vector<int>{4, 5, 3}));
    // The centre-out order ends 7, 1, 8, so with seven swimmers it is lane 8 that stays free.
    for (const SeedRow& r : rows) {
        if (r.heat == 2 || r.heat == 3) {
            EXPECT_NE(r.lane, 8) << "heat " << r.heat;
        }
    }

    // Over 400 m only the last two heats are circle-seeded.
    rows = entries(25);
    // The round type stays at 2. Ranks 1 to 16 alternate between heats 4 and 3, so rank 3 is back
    // in heat 4 on lane 5, and heats 1 and 2 get ranks 17 to 25.
    p.distance = 400;
    seedArrangeEvent(rows, p);
    expectSeats(rows, {{1, 4}, {2, 3}, {3, 4, 5}});
    for (const SeedRow& r : rows) {
        if (r.heat <= 2) {
            EXPECT_GT(r.personId, 16);
        }
    }
    // Relays circle-seed three heats whatever their distance.
    rows = entries(25);
    // The distance is still 400, so the relay flag alone brings rank 3 back to heat 2.
    p.relay = true;
    seedArrangeEvent(rows, p);
    EXPECT_EQ(byPerson(rows, 3).heat, 2);
}

TEST(SeedHeats, SemiFinalCapacityIsTheCallersCircleOfTwoHeats)
{
    std::vector<SeedRow> rows = entries(16);
    SeedEventParams p = pool(8);
    p.roundType = 3;
    seedArrangeEvent(rows, p);
    // Two heats of eight: 1st heat 2 lane 4, 2nd heat 1 lane 4, 3rd heat 2 lane 5.
    expectSeats(rows, {{1, 2}, {2, 1, 4}, {3, 2, 5}});
    EXPECT_EQ(heatSizes(rows), (std::vector<int>{8, 8}));
}

TEST(SeedHeats, LaneMaskLeavesOuterLanesEmpty)
{
    std::vector<SeedRow> rows = entries(13);
    SeedEventParams p = pool(8);
    // Index 0 stands for lane 1, so lanes 1 and 8 are closed. activeLanes still says 8, yet the
    // heats are sized by the six open lanes: 13 swimmers give 3, 4, 6, as in a pool of six.
    p.activePositions = {0, 1, 1, 1, 1, 1, 1, 0};
    seedArrangeEvent(rows, p);
    EXPECT_EQ(lanesByTime(rows, 3), (std::vector<int>{4, 5, 3, 6, 2, 7}));
    EXPECT_EQ(heatSizes(rows), (std::vector<int>{3, 4, 6}));
    for (const SeedRow& r : rows) {
        EXPECT_NE(r.lane, 1);
        EXPECT_NE(r.lane, 8);
    }
    int highest = 0;
    const std::vector<SeedTableRow> table =
        seedLayoutHeatTable(rows.data(), static_cast<int>(rows.size()), false, 8, false, &highest);
    EXPECT_EQ(highest, 3);
    EXPECT_EQ(table.size(), 3u * 9u) << "header and 8 lanes per heat";
    // Closed lanes keep their line in the table, with no swimmer on it.
    for (const SeedTableRow& t : table) {
        if (t.lane == 1 || t.lane == 8) {
            EXPECT_EQ(t.swimmer, nullptr);
        }
    }
}

TEST(SeedHeats, WithdrawnEntriesGoToHeat9990)
{
    std::vector<SeedRow> rows = entries(10);
    // State 1 marks an entry as withdrawn. These are persons 3 and 7, and the eight that remain
    // fill a single heat instead of the 3 and 7 that ten entries would make.
    rows[2].state = 1;
    rows[6].state = 1;
    EXPECT_EQ(seedArrangeEvent(rows, pool(8)), 8);
    EXPECT_EQ(heatSizes(rows), (std::vector<int>{8}));
    // Withdrawn rows move behind the seeded ones and keep their order among themselves.
    EXPECT_EQ(rows[8].personId, 3);
    EXPECT_EQ(rows[9].personId, 7);
    for (int i = 8; i < 10; ++i) {
        EXPECT_EQ(rows[i].heat, kWithdrawnHeat);
        // They all get lane 1, not a lane each, so a table reader must expect several swimmers on
        // one lane in this heat.
        EXPECT_EQ(rows[i].lane, 1);
        // Seeding changes the state from 1 to 6, so the rows do not come back as they went in.
        EXPECT_EQ(rows[i].state, 6);
    }
    int highest = 0;
    const std::vector<SeedTableRow> table =
        seedLayoutHeatTable(rows.data(), static_cast<int>(rows.size()), false, 8, false, &highest);
    EXPECT_EQ(highest, 1);
    // Heat 1: header + 8; heat 9990: header, both withdrawn on lane 1, lanes 2 to 8 empty.
    ASSERT_EQ(table.size(), 9u + 1u + 2u + 7u);
    // Index 9 follows the header and eight lanes of heat 1. Lane 0 marks a header line. The size
    // is asserted first because the checks below read up to index 18.
    EXPECT_EQ(table[9].heat, kWithdrawnHeat);
    EXPECT_EQ(table[9].lane, 0);
    EXPECT_EQ(table[10].swimmer->personId, 3);
    EXPECT_EQ(table[11].swimmer->personId, 7);
    EXPECT_EQ(table[11].lane, 1);
    for (int lane = 2; lane <= 8; ++lane) {
        EXPECT_EQ(table[10 + lane].lane, lane);
        EXPECT_EQ(table[10 + lane].swimmer, nullptr);
    }
}

TEST(SeedHeats, ReverseOrderPutsTheFastestHeatFirst)
{
    std::vector<SeedRow> rows = entries(17);
    SeedEventParams p = pool(8);
    // The heats keep their sizes and run in the opposite order: 3, 6, 8 becomes 8, 6, 3.
    p.inverse = 2;
    seedArrangeEvent(rows, p);
    EXPECT_EQ(byPerson(rows, 1).heat, 1);
    EXPECT_EQ(heatSizes(rows), (std::vector<int>{8, 6, 3}));
}

TEST(SeedHeats, PointsAndNonSwimEventsSeedTheLargestValueLast)
{
    // A discipline that is no timed swim: larger values are better.
    std::vector<SeedRow> rows = entries(9);
    SeedEventParams p = pool(8);
    p.swimEvent = false;
    seedArrangeEvent(rows, p);
    // Nine entries make heats of 3 and 6. Person 9 has the largest value, 600800, and so takes the
    // centre lane of the last heat.
    expectSeats(rows, {{9, 2, 4}});
    EXPECT_EQ(byPerson(rows, 9).entryValue, 600800) << "the value comes back as read";
}

TEST(SeedHeats, DoubleOccupancyFillsPositionsFromTheCentre)
{
    std::vector<SeedRow> rows = entries(16);
    SeedEventParams p = pool(8);
    // Two positions for each of the eight lanes. The lane field then holds a position from 1 to
    // 16, and the order starts from the middle of the positions, at 8 and 9.
    p.positions = 16;
    p.doubleLanes = true;
    seedArrangeEvent(rows, p);
    EXPECT_EQ(lanesByTime(rows, 1),
              (std::vector<int>{8, 9, 7, 10, 6, 11, 5, 12, 4, 13, 3, 14, 2, 15, 1, 16}));
    int highest = 0;
    const auto table = seedLayoutHeatTable(rows.data(), 16, false, 16, false, &highest);
    EXPECT_EQ(table.size(), 17u);
}

TEST(SeedHeats, AgeGroupsWithGroupBestHeatsAtTheEnd)
{
    // Ten swimmers born 2010 (first scoring) and ten born 2008 (second);
    // the four fastest of all swim one group-best heat after the age groups.
    std::vector<SeedRow> rows = entries(20);
    // Persons with odd ids are born 2010, those with even ids 2008, so the two groups alternate in
    // rank.
    for (int i = 0; i < 20; ++i)
        rows[i].birthYear = static_cast<int16_t>(i % 2 == 0 ? 2010 : 2008);
    SeedEventParams p = pool(4);
    p.seedingKind = 2;
    p.ageRanges = {{2010, 2011}, {2007, 2009}};
    // The value counts swimmers, not heats. Persons 1 to 4 are taken out before the groups are
    // seeded, two from each, which leaves eight per group and so two full heats of four.
    p.groupBest = 4; // AkLaufBester 1 x 4 lanes
    seedArrangeEvent(rows, p);
    // Each group keeps 8 swimmers: heats 1-2 born 2010, 3-4 born 2008, 5 the best.
    EXPECT_EQ(heatSizes(rows), (std::vector<int>{4, 4, 4, 4, 4}));
    for (int person = 1; person <= 4; ++person)
        EXPECT_EQ(byPerson(rows, person).heat, 5);
    EXPECT_EQ(byPerson(rows, 1).lane, 2);
    EXPECT_EQ(byPerson(rows, 5).heat, 2) << "fastest of 2010 after the best";
    EXPECT_EQ(byPerson(rows, 6).heat, 4) << "fastest of 2008 after the best";
    for (const SeedRow& r : rows) {
        if (r.heat <= 2) {
            EXPECT_EQ(r.birthYear, 2010);
        }
    }

    // Ages (below 1000) count from the session year; no scorings fall back to open seeding.
    rows = entries(8);
    for (SeedRow& r : rows)
        r.birthYear = 18;
    p.groupBest = 0;
    // An age of 18 in session year 2026 means born 2008, which falls in the second range, so the
    // age group is 2; groups count from 1.
    p.sessionYear = 2026;
    seedArrangeEvent(rows, p);
    EXPECT_EQ(byPerson(rows, 1).ageGroup, 2);
    rows = entries(9);
    // seedingKind still asks for age groups, but without ranges the nine swimmers are seeded like
    // a timed final on four lanes: 3, 3, 3.
    p.ageRanges.clear();
    seedArrangeEvent(rows, p);
    EXPECT_EQ(heatSizes(rows), (std::vector<int>{3, 3, 3}));
}

TEST(SeedHeats, GroupBestWithDoubleOccupancyUsesOnePositionPerLane)
{
    std::vector<SeedRow> rows = entries(12);
    SeedEventParams p = pool(4);
    p.positions = 8;
    p.doubleLanes = true;
    p.seedingKind = 2;
    // One range that takes in the birth year 2000 of every row, so the group-best heat is the sole
    // reason for a split.
    p.ageRanges = {{1990, 2020}};
    p.groupBest = 4;
    seedArrangeEvent(rows, p);
    // The eight others fill heat 1; the four fastest heat 2 on positions 1, 3, 5, 7.
    expectSeats(rows, {{1, 2, 7}, {4, 2, 1}});
    EXPECT_EQ(lanesByTime(rows, 1), (std::vector<int>{4, 5, 3, 6, 2, 7, 1, 8}));
}

TEST(SeedHeats, AkPlusMergesPartlyFilledHeats)
{
    // Age group A (first scoring) 11 swimmers, B 10, 8 lanes.
    std::vector<SeedRow> rows = entries(21);
    for (int i = 0; i < 21; ++i)
        rows[i].birthYear = static_cast<int16_t>(i < 11 ? 2012 : 2010);
    SeedEventParams p = pool(8);
    p.seedingKind = 3;
    p.ageRanges = {{2012, 2012}, {2010, 2010}};
    seedArrangeEvent(rows, p);
    // A fills one heat of eight and has 3 left, B fills one and has 2 left. The two remainders
    // share heat 1, which makes 5, and the full heats follow in scoring order: A in heat 2, B in
    // heat 3.
    EXPECT_EQ(heatSizes(rows), (std::vector<int>{5, 8, 8}));
    std::vector<int> aLanes;
    std::vector<int> bLanes;
    for (const SeedRow& r : rows) {
        if (r.heat != 1)
            continue;
        (r.birthYear == 2012 ? aLanes : bLanes).push_back(r.lane);
    }
    std::sort(aLanes.begin(), aLanes.end());
    std::sort(bLanes.begin(), bLanes.end());
    // Five swimmers on eight lanes take lanes 2 to 6. The groups sit side by side in that block
    // and are not mixed by time.
    EXPECT_EQ(aLanes, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(bLanes, (std::vector<int>{5, 6}));
    for (const SeedRow& r : rows) {
        if (r.heat == 2) {
            EXPECT_EQ(r.birthYear, 2012);
        }
    }
}

TEST(SeedHeats, FollowerEventTakesTheFastestHeats)
{
    std::vector<SeedRow> rows = entries(17);
    SeedEventParams p = pool(8);
    p.roundType = 5;
    p.followerHeats = 1;
    int followerHeats = 0;
    seedArrangeEvent(rows, p, &followerHeats);
    EXPECT_EQ(followerHeats, 1);
    // Follower heats carry negative numbers. Persons 1 to 8 go to heat -1, and the other nine fill
    // the event's own heats 1 and 2 as 3 and 6.
    expectSeats(rows, {{1, -1}, {9, 2}, {17, 1}});
    int highest = 0;
    auto own = seedLayoutHeatTable(rows.data(), 17, false, 8, false, &highest);
    EXPECT_EQ(highest, 2);
    // The third argument picks the follower's heats out of the same rows; heat -1 then counts as
    // heat 1.
    auto follower = seedLayoutHeatTable(rows.data(), 17, true, 8, false, &highest);
    EXPECT_EQ(highest, 1);
    EXPECT_EQ(follower.size(), 9u);
}

TEST(SeedHeats, OpenWaterStartGroupsAndNumbers)
{
    // Open seeding: groups of the start-group size, numbers 1, 2, 3, ...
    std::vector<SeedRow> rows = entries(7);
    SeedEventParams p = pool(3);
    // In open water positions is the size of a start group, the fastest start first, and lane
    // holds a start number that runs on from group to group. Person 7 is alone in group 3 with
    // number 7.
    p.openWater = true;
    seedArrangeEvent(rows, p);
    expectSeats(rows, {{1, 1, 1}, {4, 2}, {7, 3, 7}});
    int highest = 0;
    auto table = seedLayoutHeatTable(rows.data(), 7, false, 3, true, &highest);
    EXPECT_EQ(highest, 3);
    EXPECT_EQ(table.size(), 3u + 7u + 2u) << "the last group is filled up to 9";

    // A size list of two or more: group 1 takes 2, group 2 takes 4, then 4 again.
    rows = entries(9);
    p.startGroupSizes = {2, 4};
    p.positions = 4;
    seedArrangeEvent(rows, p);
    EXPECT_EQ(heatSizes(rows), (std::vector<int>{2, 4, 3}));
    EXPECT_EQ(byPerson(rows, 9).lane, 9);

    // By age group: a run that does not fit into the free places of a begun
    // group starts the next group.
    rows = entries(7);
    for (int i = 0; i < 7; ++i)
        rows[i].birthYear = static_cast<int16_t>(i < 2 ? 2010 : 2008);
    // p still holds the list of the case above, which would go on setting the group sizes if it
    // were not cleared.
    p.startGroupSizes.clear();
    p.positions = 3;
    p.seedingKind = 2;
    p.ageRanges = {{2010, 2010}, {2008, 2008}};
    seedArrangeEvent(rows, p);
    // Persons 1 and 2 leave one free place in group 1. The five swimmers born 2008 do not fit
    // there, so they begin group 2, and number 3 is skipped with the empty place: person 3 gets 4
    // and person 7 gets 8.
    expectSeats(rows, {{1, 1}, {3, 2, 4}, {7, 3, 8}});

    // Reverse order in open water: the slowest start first.
    rows = entries(4);
    // Starts from fresh parameters, so that no age ranges or seeding kind of the cases above
    // remain.
    p = pool(4);
    p.openWater = true;
    p.inverse = 2;
    seedArrangeEvent(rows, p);
    EXPECT_EQ(byPerson(rows, 4).lane, 1);
    EXPECT_EQ(byPerson(rows, 1).lane, 4);
}

// Every row as person:heat/lane in the order seeding leaves them (heat order).
std::string seatText(const std::vector<SeedRow>& rows)
{
    std::string text;
    // "3:1/2" reads as person 3 in heat 1 on lane 2. The rows are not sorted here, so the expected
    // texts also fix the order that seeding leaves: by heat, then by lane, withdrawn rows last.
    for (const SeedRow& r : rows)
        text += (text.empty() ? "" : " ") + std::to_string(r.personId) + ':' +
                std::to_string(r.heat) + '/' + std::to_string(r.lane);
    return text;
}

TEST(SeedHeats, AgeGroupVariantsSeatEverySwimmer)
{
    // Ten swimmers of two age groups (odd persons born 2010, even 2008), the
    // fastest first; person 10 withdrawn. Each case pins every seat, so that
    // a change in any branch of the age-group seeding shows.
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*adjust)(SeedEventParams& p);
        const char* seats;
    };
    const Case cases[] = {
        {"heats round: each group circle-seeded, keeping its reserve for the first heat",
         [](SeedEventParams& p) { p.roundType = 2; },
         "3:1/2 7:1/3 9:2/1 1:2/2 5:2/3 6:3/1 2:3/2 4:3/3 8:3/4 10:9990/1"},
        {"Ak +: group-best heats with double occupancy count as full",
         [](SeedEventParams& p) {
             // Persons 1 and 2 form the group-best heat, one to a lane, on positions 1 and 3. The
             // seven others fit into the eight positions of heat 1, where the groups sit side by
             // side.
             p.seedingKind = 3;
             p.doubleLanes = true;
             p.positions = 8;
             p.groupBest = 2;
         },

         "7:1/1 3:1/2 5:1/3 9:1/4 8:1/5 4:1/6 6:1/7 2:2/1 1:2/3 10:9990/1"},
        {"open water: the group-best swimmers start in groups of their own at the end",
         [](SeedEventParams& p) {
             // Once the three best are taken out, each age group has three swimmers for groups of
             // four. The next run never fits into the one free place, so numbers 4 and 8 are
             // skipped.
             p.openWater = true;
             p.groupBest = 3;
         },

         "5:1/1 7:1/2 9:1/3 4:2/5 6:2/6 8:2/7 1:3/9 2:3/10 3:3/11 10:9990/1"},
        {"open water reversed: the group-best swimmers start with their age groups",
         [](SeedEventParams& p) {
             p.openWater = true;
             p.groupBest = 3;
             p.inverse = 2;
         },

         "8:1/1 6:1/2 4:1/3 9:2/5 7:2/6 5:2/7 3:2/8 2:3/9 1:3/10 10:9990/1"},
        {"lane mask: the active lanes take the seats of the mask",
         [](SeedEventParams& p) {
             // Three open lanes, 2 to 4. The order for three lanes is 2, 3, 1, which the mask maps
             // to lanes 3, 4, 2, the seats of persons 1, 3 and 5 in heat 2.
             p.activePositions = {0, 1, 1, 1};
         },
         "7:1/3 9:1/4 5:2/2 1:2/3 3:2/4 6:3/3 8:3/4 2:4/3 4:4/4 10:9990/1"},
        {"ages below 1000 count back from the session year; reversed heats",
         [](SeedEventParams& p) {
             // The ranges stay birth years while the loop below turns the rows into ages 16 and
             // 18. As the largest value is best here, person 8 gets lane 2 of the first heat, and
             // the reversed order puts the 2008 group ahead.
             p.ageRanges = {{2010, 2010}, {2008, 2008}};
             p.sessionYear = 2026;
             p.inverse = 2;
             p.swimEvent = false;
         },

         "4:1/1 8:1/2 6:1/3 2:1/4 5:2/1 9:2/2 7:2/3 3:3/2 1:3/3 10:9990/1"},
    };
    for (const Case& c : cases) {
        std::vector<SeedRow> rows = entries(10);
        for (int i = 0; i < 10; ++i)
            rows[i].birthYear = static_cast<int16_t>(i % 2 == 0 ? 2010 : 2008);
        // Person 10 is withdrawn, which leaves five swimmers born 2010 and four born 2008. The
        // uneven groups make short heats appear in the cases.
        rows[9].state = 1;
        SeedEventParams p = pool(4);
        p.seedingKind = 2;
        p.ageRanges = {{2010, 2010}, {2008, 2008}};
        // Runs after the common settings so that a case can override them, and before the loop
        // below, which needs the session year the case may set.
        c.adjust(p);
        if (p.sessionYear != 0)
            for (SeedRow& r : rows)
                r.birthYear = static_cast<int16_t>(p.sessionYear - r.birthYear);
        seedArrangeEvent(rows, p);
        EXPECT_EQ(seatText(rows), c.seats) << c.what;
    }
}

} // namespace
