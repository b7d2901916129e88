// The ranking steps of the protocol builder on rows in memory: places and
// ties, finals, skill events, which rows are written in which scoring and
// in which order, maximum places, team points, certificates, guide times,
// and the record marks across heats.
#include "engine/protocol/enmteam.h"
#include "engine/protocol/protsteps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One number serves as result, person and club id, so an expected text can name a row by its
// person. Gender W and birth year 2010 put the row into the first pass and into a scoring; tests
// change these two fields to move it elsewhere.
ProtocolRow result(int32_t person, int32_t time, int16_t type = RT_VALID, int16_t heat = 1,
                   int16_t finishOrder = 0)
{
    ProtocolRow r{};
    r.resultId = person;
    r.personId = person;
    r.clubId = person;
    r.time = time;
    r.type = type;
    r.heat = heat;
    r.finishOrder = finishOrder;
    r.birthYear = 2010;
    r.gender[0] = 'W';
    std::strcpy(r.nation, "GER");
    return r;
}

// Year limits of 0 and 0 leave the scoring open to the rows of result(), which are all born in
// 2010. The remaining fields start at zero, so a test switches on just the rule it checks.
ScoringRow scoring(int32_t ageGroup, int32_t first = 0, int32_t last = 0)
{
    ScoringRow s{};
    s.WerAK = ageGroup;
    s.firstYear = first;
    s.lastYear = last;
    return s;
}

// Rules with the scorings and certificate limits given.
struct Rules {
    EventProtocolRules rules;
    explicit Rules(const std::vector<ScoringRow>& scorings)
    {
        // With no scorings the array stays as EventProtocolRules sets it up, and nothing is
        // allocated or copied.
        if (scorings.empty())
            return;
        // A constructor cannot use ASSERT_EQ, because that macro returns a value expression, so a
        // failed allocation is reported without stopping here.
        EXPECT_EQ(
            arrAlloc(&rules.scorings, static_cast<int32_t>(scorings.size()), sizeof(ScoringRow)),
            1);
        // The rows are copied as raw bytes, which holds only while ScoringRow stays a plain struct
        // without owning members. The pointer is valid between lock and unlock.
        std::memcpy(arrLock(&rules.scorings), scorings.data(),
                    scorings.size() * sizeof(ScoringRow));
        arrUnlock(&rules.scorings);
        // The count is set separately from the allocation, and readers such as fakeMarkProof take
        // the number of scorings from it.
        rules.scorings.count = static_cast<int32_t>(scorings.size());
    }
    ~Rules() { protFreeTeamPoints(rules); }
};

// Ranks the rows and runs the passes; the records to write.
std::vector<ProtocolOut> build(std::vector<ProtocolRow>& rows, const std::vector<ScoringRow>& s,
                               ProtocolContext c = {}, int32_t genderChoice = 1,
                               int32_t heatOrderInverted = 0, Rules* given = nullptr)
{
    // The heat rank has to be on every row before protRankRows, which uses it to put the heats of
    // a final in order.
    for (ProtocolRow& r : rows)
        r.heatRank = protHeatRank(c, heatOrderInverted, r.heat);
    // This reorders the caller's vector, so after build() an index into rows is a rank and no
    // longer the order in which the test listed the persons.
    protRankRows(c, rows.data(), static_cast<int32_t>(rows.size()));
    // The scorings in s count only when no rules are given. A test that passes its own Rules can
    // leave s empty.
    Rules own(s);
    Rules& rules = given != nullptr ? *given : own;
    std::vector<ProtocolOut> out;
    const TeamTimeRules team{};
    protScoringPasses(
        {.context = c, .rules = rules.rules, .teamRules = team, .genderChoice = genderChoice},
        rows.data(), static_cast<int32_t>(rows.size()), out);
    return out;
}

// "person:type:place" of each record written.
std::string written(const std::vector<ProtocolOut>& out)
{
    // Each record ends with a blank, the last one included, so the expected texts need the
    // trailing blank too.
    std::string text;
    for (const ProtocolOut& o : out)
        text += std::to_string(o.row.personId) + ":" + std::to_string(o.type) + ":" +
                std::to_string(o.row.place) + " ";
    return text;
}

} // namespace

// Finish order separates equal times only when both rows have one: orders 2 and 1 give places 2
// and 1, while 1 and 0 leave both on place 1, the row with 0 listed first.
TEST(ProtocolRanking, TiesShareThePlaceByTimeHeatRankAndFinishOrder)
{
    struct Case {
        const char* name;
        std::vector<ProtocolRow> rows;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"equal times share place 1, the next is third",
         {result(1, 600000), result(2, 610000), result(3, 600000)},
         "1:0:1 3:0:1 2:0:3 "},
        {"finish orders 1 and 2 decide",
         {result(1, 600000, RT_VALID, 1, 2), result(2, 600000, RT_VALID, 1, 1)},
         "2:0:1 1:0:2 "},
        {"finish order 0 sorts first and both share its place",
         {result(1, 600000, RT_VALID, 1, 1), result(2, 600000, RT_VALID, 2, 0)},
         "2:0:1 1:0:1 "},
    };
    for (const Case& c : cases) {
        // The case list is const and build() sorts and changes its rows, so each case works on a
        // copy.
        std::vector<ProtocolRow> rows = c.rows;
        EXPECT_EQ(written(build(rows, {scoring(1)})), c.expected) << c.name;
    }
    // Open places follow the same rule over the whole event.
    std::vector<ProtocolRow> rows = {result(1, 600000), result(2, 610000), result(3, 600000)};
    build(rows, {scoring(1)});
    // After the build rows[1] is person 3, who shares the time 600000, and rows[2] is person 2,
    // whose place counts both rows ahead of it.
    EXPECT_EQ(rows[0].openPlace, 1);
    EXPECT_EQ(rows[1].openPlace, 1);
    EXPECT_EQ(rows[2].openPlace, 3);
}

TEST(ProtocolRanking, FinalsRankTheLastHeatFirstUnlessTurnedOff)
{
    // The faster swimmer is in heat 1 and the slower one in heat 2, so the order written shows
    // whether heat or time decided.
    const std::vector<ProtocolRow> heats = {result(1, 590000, RT_VALID, 1),
                                            result(2, 620000, RT_VALID, 2)};
    ProtocolContext final;
    // Round type 4 is what turns on the ranking by heat; the default context at the end of the
    // test ranks the same rows by time.
    final.roundType = 4;
    std::vector<ProtocolRow> rows;
    // WkLaufInv: 0 and 1 are the normal order (the event dialog stores 1 for "normal"); only 2
    // ("invers") puts heat 1 first.
    const struct {
        int32_t inverse;
        const char* expected;
    } orders[] = {{0, "2:0:1 1:0:2 "}, {1, "2:0:1 1:0:2 "}, {2, "1:0:1 2:0:2 "}};
    for (const auto& o : orders) {
        rows = heats;
        EXPECT_EQ(written(build(rows, {scoring(1)}, final, 1, o.inverse)), o.expected)
            << "WkLaufInv " << o.inverse;
    }
    // The round is still a final here, so this flag alone must bring the ranking back to times.
    final.noFinalPriority = true;
    rows = heats;
    EXPECT_EQ(written(build(rows, {scoring(1)}, final)), "1:0:1 2:0:2 ") << "times alone";
    ProtocolContext timed;
    rows = heats;
    EXPECT_EQ(written(build(rows, {scoring(1)}, timed)), "1:0:1 2:0:2 ") << "not a final";
}

TEST(ProtocolRanking, SkillEventsRankTheLargerValueFirstAndNoValueLast)
{
    ProtocolContext skill;
    // The time field then holds a value where more is better: 500 comes before 300. The row
    // without a value still goes last and gets no place.
    skill.swimEvent = false;
    std::vector<ProtocolRow> rows = {result(1, 300), result(2, kProtocolNoTime, RT_NOT_STARTED),
                                     result(3, 500)};
    EXPECT_EQ(written(build(rows, {scoring(1)}, skill)), "3:0:1 1:0:2 2:1:0 ");
    // rows[0] is now person 3, and its field must hold the value as entered, whatever the ranking
    // did to it for sorting.
    EXPECT_EQ(rows[0].time, 500) << "values restored";
}

TEST(ProtocolRanking, TypesAreWrittenInTheirOrderAndOutsideAnyScoringPlusSeven)
{
    // The rows are entered nearly in reverse of the expected order, so a build that kept the input
    // order would fail.
    std::vector<ProtocolRow> rows = {
        result(1, kProtocolNoTime, RT_NOT_STARTED),
        result(2, 0, RT_WITHDRAWN),
        result(3, 0, RT_WITHDRAWN_NO_PROOF),
        result(4, 700000, RT_GAVE_UP),
        result(5, 650000, RT_DISQUALIFIED),
        result(6, 640000, RT_OUT_OF_COMPETITION),
        result(7, 630000),
    };
    // Person 8 is faster than person 7 but must not push that row off place 1, since places count
    // only rows inside the scoring.
    rows.push_back(result(8, 620000));
    rows.back().birthYear = 0; // no year of birth: in no scoring
    rows.push_back(result(9, 660000, RT_DISQUALIFIED));
    rows.back().birthYear = 0;
    const std::vector<ProtocolOut> out = build(rows, {scoring(1)});
    // Inside the scoring the types come in the order 0, 5, 2, 4, 3, 1. Rows outside follow at the
    // end: valid 0 becomes 7 and disqualified 2 becomes 9, both with place 0.
    EXPECT_EQ(written(out), "7:0:1 6:5:0 5:2:0 4:4:0 2:3:0 3:3:0 1:1:0 8:7:0 9:9:0 ");
    EXPECT_EQ(out[0].valid, 1);
    EXPECT_EQ(out.back().valid, 0);
    // A record inside a scoring names its gender pass, while one outside has an empty pass and a
    // valid flag of 0.
    EXPECT_STREQ(out[0].pass, "W");
    EXPECT_STREQ(out.back().pass, "");

    // In a team championship a result without a year of birth is ranked.
    ProtocolContext team;
    // Competition type 1 is the team championship. The same row that was written with type 7 above
    // now gets type 0 and place 1.
    team.competitionType = 1;
    std::vector<ProtocolRow> dms = {result(8, 620000)};
    dms[0].birthYear = 0;
    EXPECT_EQ(written(build(dms, {scoring(1)}, team)), "8:0:1 ");
}

TEST(ProtocolRanking, TwoScoringsListValidResultsTwiceOthersOnceWithPointsInTheFirstOnly)
{
    std::vector<ProtocolRow> rows = {result(1, 600000), result(2, 650000, RT_DISQUALIFIED)};
    rows[0].points = 500;
    const std::vector<ProtocolOut> out = build(rows, {scoring(5), scoring(6)});
    // The disqualified row appears under the first scoring only. ASSERT is needed because the
    // lines below index up to out[2].
    ASSERT_EQ(written(out), "1:0:1 2:2:0 1:0:1 ");
    EXPECT_EQ(out[0].row.points, 500);
    EXPECT_EQ(out[0].row.ageGroupId, 5);
    EXPECT_EQ(out[2].row.points, 0);
    EXPECT_EQ(out[2].row.ageGroupId, 6);
    // Scorings are numbered from 1 in the record, so the second one in the list gives 2.
    EXPECT_EQ(out[2].row.scoring, 2);

    ProtocolContext every;
    // This setting lifts the rule just checked, so the points are repeated in each scoring instead
    // of becoming 0 after the first.
    every.pointsEveryScoring = true;
    rows = {result(1, 600000)};
    rows[0].points = 500;
    // With a single valid row each scoring writes one record, which makes index 1 the record of
    // the second scoring.
    EXPECT_EQ(build(rows, {scoring(5), scoring(6)}, every)[1].row.points, 500);
}

TEST(ProtocolRanking, MaximumPlaceDropsLaterResultsFromTheScoring)
{
    std::vector<ProtocolRow> rows;
    // The times rise from 601000 to 605000, so person number and place are the same and the cut
    // after place 3 is easy to see.
    for (int32_t p = 1; p <= 5; ++p)
        rows.push_back(result(p, 600000 + p * 1000));
    ScoringRow top3 = scoring(1);
    top3.WerMaxPl = 3;
    // Results 4 and 5 are in no other scoring: written with type 7.
    EXPECT_EQ(written(build(rows, {top3})), "1:0:1 2:0:2 3:0:3 4:7:0 5:7:0 ");
    // With a second scoring they are listed there only.
    for (ProtocolRow& r : rows)
        r.scoringCount = 0;
    // The loop above clears scoringCount because the rows are used again and would bring the count
    // of the first build along. Persons 4 and 5 then find a place in the second scoring, so no
    // type 7 is written.
    EXPECT_EQ(written(build(rows, {top3, scoring(2)})),
              "1:0:1 2:0:2 3:0:3 1:0:1 2:0:2 3:0:3 4:0:4 5:0:5 ");
}

TEST(ProtocolRanking, QualifyingAndGuideTimesTakeThePlaceAndMarkTheMiss)
{
    ScoringRow s = scoring(1);
    // The two limits are set apart so that 615000 misses the qualifying time of 610000 but still
    // meets the guide time of 620000.
    s.WerPflicht = 610000;
    s.WerRicht = 620000;
    std::vector<ProtocolRow> rows = {result(1, 600000), result(2, 615000), result(3, 630000),
                                     result(4, 640000, RT_DISQUALIFIED)};
    ProtocolContext c;
    // Without this setting a missed qualifying time would not cost the place; the entry time proof
    // test below keeps place 2 for such a row.
    c.noPlaceWithoutPz = true;
    const std::vector<ProtocolOut> out = build(rows, {s}, c);
    // Persons 2 and 3 stay type 0 and keep their position in the list, but their place is 0. The
    // disqualified row has no place anyway, yet its 640000 still gets the guide mark.
    EXPECT_EQ(written(out), "1:0:1 2:0:0 3:0:0 4:2:0 ");
    EXPECT_EQ(out[0].row.guideMissed, 0);
    EXPECT_EQ(out[1].row.guideMissed, 0);
    EXPECT_EQ(out[2].row.guideMissed, 1);
    EXPECT_EQ(out[3].row.guideMissed, 1);
    // Finals do not mark the guide time.
    ProtocolContext final;
    final.roundType = 4;
    // The same 630000 was marked above, so the missing mark can come only from the round type.
    rows = {result(3, 630000)};
    EXPECT_EQ(build(rows, {s}, final)[0].row.guideMissed, 0);
}

TEST(ProtocolRanking, TeamPointsWithATieAtSecond)
{
    ScoringRow s = scoring(1);
    // The list gives points by place. The two rows tied at second both get 8, the next is fourth
    // and gets 5, and the 6 for third place goes to nobody.
    std::strcpy(s.WerMwDef, "10,8,6,5,4,3,2,1");
    std::vector<ProtocolRow> rows = {result(1, 600000), result(2, 610000), result(3, 610000),
                                     result(4, 620000), result(5, 630000, RT_DISQUALIFIED)};
    const std::vector<ProtocolOut> out = build(rows, {s});
    ASSERT_EQ(out.size(), 5u);
    std::vector<int> team;
    for (const ProtocolOut& o : out)
        team.push_back(o.row.teamPoints);
    EXPECT_EQ(team, (std::vector<int>{10, 8, 8, 5, 0}));
}

TEST(ProtocolRanking, CertificatesByPlaceCountAndOpenScoring)
{
    std::vector<ProtocolRow> rows;
    for (int32_t p = 1; p <= 12; ++p)
        rows.push_back(result(p, 600000 + p * 1000));
    // Each call builds fresh rules and copies the rows, so the two age groups are counted
    // independently of each other.
    auto certified = [&](int32_t ageGroup) {
        Rules rules({scoring(ageGroup)});
        rules.rules.certificatePlaces = 3;
        rules.rules.certificateMinTime = 1;
        rules.rules.certificateMinCount = 3;
        // This number applies to age group 1 alone in this test: six certificates there, against
        // four for age group 7 with the same rows.
        rules.rules.certificateOpen = 6;
        std::vector<ProtocolRow> copy = rows;
        int n = 0;
        // The scorings argument is empty because the rules passed last already hold the scoring.
        for (const ProtocolOut& o : build(copy, {}, {}, 1, 0, &rules))
            n += o.row.certificate;
        return n;
    };
    EXPECT_EQ(certified(7), 4) << "12 results: one in three, at least 3";
    EXPECT_EQ(certified(1), 6) << "open scoring";
}

TEST(ProtocolRanking, GenderChoiceNineHasTwoPasses)
{
    std::vector<ProtocolRow> rows = {result(1, 600000), result(2, 590000), result(3, 610000)};
    // Person 2 is the fastest of all but of the other gender, so a shared ranking would put this
    // row first.
    rows[1].gender[0] = 'M';
    rows[2].gender[0] = 'X';
    const std::vector<ProtocolOut> out = build(rows, {scoring(1)}, {}, 9);
    // The X row is ranked together with W and takes place 2 there. Places start again in the
    // second pass, where person 2 is first although written last.
    EXPECT_EQ(written(out), "1:0:1 3:0:2 2:0:1 ");
    EXPECT_STREQ(out[0].pass, "W");
    EXPECT_STREQ(out[2].pass, "M");
}

TEST(ProtocolRanking, OwnPointsRankingByPointsAndMedalPlaces)
{
    // Points of the scoring's own base time by discipline type; 17 counts
    // them three times, the maximum caps them.
    const struct {
        int32_t disciplineType;
        int32_t pointsMax;
        const char* points;
    } kinds[] = {{0, 0, "1000 751 0 "},   {1, 0, "1000 751 0 "},   {15, 0, "1000 751 0 "},
                 {17, 0, "3000 2253 0 "}, {17, 700, "700 700 0 "}, {2, 0, "0 0 0 "}};
    for (const auto& k : kinds) {
        ScoringRow s = scoring(1);
        // A swim at the base time earns 1000 points, and others earn 1000 times the cube of base
        // over time: 600000 / 660000 cubed is about 0.7513, giving 751. Type 17 makes that 3 * 751
        // = 2253, and a maximum of 700 cuts both swims to 700.
        s.Wer1000 = 600000;
        ProtocolContext c;
        c.disciplineType = k.disciplineType;
        c.pointsMax = k.pointsMax;
        std::vector<ProtocolRow> rows = {result(1, 600000), result(2, 660000),
                                         result(3, 0, RT_NOT_STARTED)};
        // The row brings points along although it never started, so the expected 0 shows that they
        // are not carried into the protocol.
        rows[2].points = 77;
        std::string points;
        for (const ProtocolOut& o : build(rows, {s}, c))
            points += std::to_string(o.row.points) + " ";
        EXPECT_EQ(points, k.points) << "discipline type " << k.disciplineType;
    }

    // Ranked by points (WkModeWB 21): equal points share the place; medal
    // places follow the place where the scoring gives medals; no places
    // for a scoring without them or an event named by another.
    ScoringRow s = scoring(1);
    // Only the first and third medal entries are set, so the middle digit of each text below stays
    // 0.
    s.WerMed[0] = 1;
    s.WerMed[2] = 1;
    ProtocolContext byPoints;
    byPoints.modeWB = 21;
    // By time the order would be 3, 1, 2. With 500, 500 and 400 points persons 1 and 2 share place
    // 1 and the fastest swimmer is third.
    std::vector<ProtocolRow> rows = {result(1, 600000), result(2, 610000), result(3, 590000)};
    rows[0].points = 500;
    rows[1].points = 500;
    rows[2].points = 400;
    std::vector<ProtocolOut> out = build(rows, {s}, byPoints);
    std::string medals;
    for (const ProtocolOut& o : out)
        medals += std::to_string(o.row.medalPlaces[0]) + std::to_string(o.row.medalPlaces[1]) +
                  std::to_string(o.row.medalPlaces[2]) + " ";
    EXPECT_EQ(written(out), "1:0:1 2:0:1 3:0:3 ");
    EXPECT_EQ(medals, "101 101 303 ");
    // The written records keep their own copy, which is why the medal text still shows places
    // while the row is back at 0.
    EXPECT_EQ(rows[0].medalPlaces[0], 0) << "cleared once written";

    // Ranking by points is off again from here. The rows are still listed in order of time, and
    // only their place becomes 0.
    s.WerNoPlace = 1;
    rows = {result(1, 600000), result(2, 610000)};
    EXPECT_EQ(written(build(rows, {s})), "1:0:0 2:0:0 ");
    ProtocolContext named;
    // Here the scoring itself allows places, so the setting of the event alone has to suppress
    // them.
    named.namedByOther = true;
    rows = {result(1, 600000), result(2, 610000)};
    EXPECT_EQ(written(build(rows, {scoring(1)}, named)), "1:0:0 2:0:0 ");
}

namespace {

// Kind and age work together: the tests use kind 2 with an age class and kind 1 without one. An
// empty nation leaves the record open to swimmers of every nation.
RecordRow record(int16_t kind, int32_t time, uint32_t bit, int16_t age = 0, const char* nation = "")
{
    RecordRow r{};
    r.kind = kind;
    r.time = time;
    r.typeBit = bit;
    r.order = 1;
    r.age = age;
    std::strcpy(r.nation, nation);
    return r;
}

// The record bits of persons 1.. after marking.
std::vector<uint32_t> marks(std::vector<ProtocolRow> rows, const std::vector<RecordRow>& records,
                            int32_t* refused = nullptr)
{
    // protMarkRecords gets the rows fastest first. They were passed by value, so the caller's rows
    // stay in person order.
    protSortByTime(rows.data(), static_cast<int32_t>(rows.size()));
    const int32_t n = protMarkRecords(records.data(), static_cast<int32_t>(records.size()),
                                      rows.data(), static_cast<int32_t>(rows.size()));
    if (refused != nullptr)
        *refused = n;
    std::vector<uint32_t> bits(rows.size());
    // The rows are in time order now, so the bits go back by person number. This needs persons
    // numbered from 1 without gaps; another number would write outside the vector.
    for (const ProtocolRow& r : rows)
        bits[static_cast<size_t>(r.personId - 1)] = r.recordBits;
    return bits;
}

} // namespace

// The heat number tells which swim came earlier. Person 1 in heat 1 is ahead of the 57.0 in heat
// 2, while person 3 shares heat 2 with that faster swim and gets nothing. Expected values are in
// person order and hold the type bit of the record.
TEST(ProtocolRecords, MarksAcrossHeats)
{
    // Heat 1: 58.0 (person 1); heat 2: 57.0 (2) and 58.5 (3); heat 3: 57.0 (4).
    const std::vector<ProtocolRow> rows = {
        result(1, 580000, RT_VALID, 1), result(2, 570000, RT_VALID, 2),
        result(3, 585000, RT_VALID, 2), result(4, 570000, RT_VALID, 3)};
    // Record 59.0: the fastest (2) and its equal (4) keep it, 1 swam before
    // every faster swim; 3 came after a faster swim.
    EXPECT_EQ(marks(rows, {record(1, 590000, 1)}), (std::vector<uint32_t>{1, 1, 0, 1}));
    // Record 57.5: only the two 57.0 swims.
    EXPECT_EQ(marks(rows, {record(1, 575000, 2)}), (std::vector<uint32_t>{0, 2, 0, 2}));
    // A record faster than every swim marks nothing.
    EXPECT_EQ(marks(rows, {record(1, 560000, 4)}), (std::vector<uint32_t>{0, 0, 0, 0}));
}

TEST(ProtocolRecords, NationAgeClassAndTypeLimits)
{
    std::vector<ProtocolRow> rows = {result(1, 580000), result(2, 590000)};
    // The record below names the nation in lower case, so the comparison must ignore case.
    std::strcpy(rows[1].nation, "AUT");
    // The faster swimmer is in class 14 and the record is for class 15, so the search may not stop
    // at the first row that beats the time.
    rows[0].ageClass = 14;
    rows[1].ageClass = 15;
    // A national record is marked for swimmers of that nation only.
    EXPECT_EQ(marks(rows, {record(1, 600000, 1, 0, "aut")}), (std::vector<uint32_t>{0, 1}));
    // An age-group record only for its age class, the walk passing over others.
    EXPECT_EQ(marks(rows, {record(2, 600000, 2, 15)}), (std::vector<uint32_t>{0, 2}));
    // Not-valid results never get a mark.
    rows[0].type = RT_OUT_OF_COMPETITION;
    // Person 1 is still the fastest, but being out of competition it must not block the mark for
    // person 2 either.
    EXPECT_EQ(marks(rows, {record(1, 600000, 1)}), (std::vector<uint32_t>{0, 1}));
    // Types beyond what ProRecord holds are refused and counted.
    int32_t refused = 0;
    // Person 1 counts again and takes the mark. Person 2 swam 59.0 in the same heat and gets none,
    // although that also beats the record of 60.0.
    rows[0].type = RT_VALID;
    EXPECT_EQ(marks(rows, {record(1, 600000, 1u << 26), record(1, 600000, 1u << 25)}, &refused),
              (std::vector<uint32_t>{1u << 25, 0}));
    // Bit 26 is refused and bit 25 is the highest one accepted. The refusal does not stop the next
    // record in the list from being marked.
    EXPECT_EQ(refused, 1);
}

namespace {

// This ignores its arguments and serves for both lookups, so no swimmer in the test can show a
// proof.
int noProof(const char*, int32_t, int32_t, int32_t)
{
    return 1; // proof missing
}

// The callbacks get this as an untyped context pointer. It does not own the rules, which must
// outlive it.
struct EnmFake {
    EventRow event{};
    EventProtocolRules* rules;
};

void fakeMarkProof(void* context, const uint8_t* active, ProtocolRow* rows, int32_t count)
{
    auto* f = static_cast<EnmFake*>(context);
    static const EnmLookup lookup{noProof, noProof};
    // The array stays locked until protMarkEnmProof returns, because the scorings are used through
    // this pointer.
    const auto* s = static_cast<const ScoringRow*>(arrLock(&f->rules->scorings));
    protMarkEnmProof(f->event, s, f->rules->scorings.count, active, rows, count, EnmSettings{},
                     lookup);
    arrUnlock(&f->rules->scorings);
}

void fakeSetMarks(void* context, int32_t scoringIndex, ProtocolRow* rows, int32_t count)
{
    // The index tells which scoring is being written, so marks can be set for that scoring alone.
    protSetEnmMarks(static_cast<EnmFake*>(context)->event, scoringIndex, rows, count);
}

} // namespace

TEST(ProtocolRanking, EntryTimeProofMarksInAndOutsideTheScorings)
{
    ScoringRow s = scoring(1);
    // Only person 1 with 600000 meets this limit; 620000 and 630000 miss it, which leaves the
    // birth year to tell persons 2 and 3 apart.
    s.WerPflicht = 610000;
    Rules rules({s});
    EnmFake fake{{}, &rules.rules};
    fake.event.doEnm = 1;
    // The step holds both callbacks and the address of fake, so fake and rules have to live until
    // the passes are done.
    const ProtocolEnmStep enm{fakeMarkProof, fakeSetMarks, &fake, true};
    std::vector<ProtocolRow> rows = {result(1, 600000), result(2, 620000), result(3, 630000)};
    rows[2].birthYear = 0; // in no scoring
    // The steps are called directly because build() has no way to pass an entry time step. The
    // heat ranks stay 0 for all rows, so time alone decides.
    protRankRows({}, rows.data(), 3);
    std::vector<ProtocolOut> out;
    const ProtocolContext c{};
    const TeamTimeRules team{};
    protScoringPasses(
        {.context = c, .rules = rules.rules, .teamRules = team, .genderChoice = 1, .enm = &enm},
        rows.data(), 3, out);
    // Person 2 keeps place 2 despite the missed time, since the default context does not tie
    // places to it. The row outside the scoring gets type 7 and its own mark 2, so the two kinds
    // of miss can be told apart.
    ASSERT_EQ(written(out), "1:0:1 2:0:2 3:7:0 ");
    EXPECT_EQ(out[0].row.enmMark, 0) << "met the qualifying time";
    EXPECT_EQ(out[1].row.enmMark, 1) << "missed it without a proof";
    EXPECT_EQ(out[2].row.enmMark, 2) << "in no scoring";
}
