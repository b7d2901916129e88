// Entry-time proof marks and team points of a protocol: which requirement
// decides, the type rules, the marks per scoring, and team points by place
// with ties, club limits and the qualifying-time rule.
#include "engine/protocol/enmteam.h"

#include "data/meet/meetdefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The entries of the fake lookup: who has a proof on record.
std::vector<int32_t> g_provenTime;
std::vector<int32_t> g_provenPoints;
std::string g_asked;

int fakeTime(const char*, int32_t, int32_t person, int32_t time)
{
    g_asked += "t" + std::to_string(person) + ":" + std::to_string(time) + " ";
    return std::find(g_provenTime.begin(), g_provenTime.end(), person) != g_provenTime.end()
               ? PROOF_OK
               : PROOF_MISSING;
}

int fakePoints(const char*, int32_t, int32_t person, int32_t points)
{
    g_asked += "p" + std::to_string(person) + ":" + std::to_string(points) + " ";
    return std::find(g_provenPoints.begin(), g_provenPoints.end(), person) != g_provenPoints.end()
               ? PROOF_OK
               : PROOF_MISSING;
}

const EnmLookup kFake{fakeTime, fakePoints};

ProtocolRow row(int32_t person, int16_t type, int32_t time, int16_t place = 0, int32_t club = 1)
{
    ProtocolRow r{};
    r.resultId = person;
    r.personId = person;
    r.clubId = club;
    r.type = type;
    r.time = time;
    r.place = place;
    r.birthYear = 2010;
    r.inGroup = 1;
    r.scoring = 1;
    return r;
}

ScoringRow scoring(int32_t qualifying, int32_t enmPoints = 0, int32_t first = 0, int32_t last = 0)
{
    ScoringRow s{};
    s.WerPflicht = qualifying;
    s.WerEnm = enmPoints;
    s.firstYear = first;
    s.lastYear = last;
    return s;
}

class EnmProof : public ::testing::Test {
  protected:
    void SetUp() override
    {
        g_provenTime.clear();
        g_provenPoints.clear();
        g_asked.clear();
        event.doEnm = 1;
        event.roundType = 1;
        std::strcpy(event.key, "7");
    }
    EventRow event{};
};

TEST_F(EnmProof, SlowerThanTheLargestQualifyingTimeIsLookedUp)
{
    // Two scorings take 2010: the larger qualifying time (scoring 1) decides.
    const ScoringRow s[] = {scoring(700000), scoring(750000), scoring(600000, 0, 2000, 2005)};
    std::vector<ProtocolRow> rows = {row(1, RT_VALID, 740000), row(2, RT_VALID, 760000),
                                     row(3, RT_VALID, 770000), row(4, RT_VALID, 780000)};
    rows[2].proofConfirmed = 1;
    g_provenTime = {4};
    protMarkEnmProof(event, s, 3, nullptr, rows.data(), 4, {}, kFake);
    EXPECT_EQ(rows[0].enmValue, 0); // met
    EXPECT_EQ(rows[0].enmScoring, -1);
    EXPECT_EQ(rows[1].enmValue, PROOF_MISSING);
    EXPECT_EQ(rows[1].enmScoring, 1);
    EXPECT_EQ(rows[2].enmValue, PROOF_OK); // confirmed with the result: no lookup
    EXPECT_EQ(rows[3].enmValue, PROOF_OK);
    EXPECT_EQ(g_asked, "t2:750000 t4:750000 ");
    // The event does not manage proofs: nothing.
    event.doEnm = 0;
    protMarkEnmProof(event, s, 3, nullptr, rows.data(), 4, {}, kFake);
    EXPECT_EQ(rows[1].enmValue, 0);
    EXPECT_EQ(rows[1].enmScoring, -1);
}

TEST_F(EnmProof, TypeRulesAndPoints)
{
    const ScoringRow s[] = {scoring(700000, 500)};
    struct Case {
        int16_t type;
        int32_t rule;
        int16_t points;
        int16_t value;
        const char* asked;
    } cases[] = {
        {RT_NOT_STARTED, ENM_RULE_ALWAYS, 0, PROOF_MISSING, ""},
        {RT_NOT_STARTED, ENM_RULE_NONE, 0, 0, ""},
        {RT_NOT_STARTED, ENM_RULE_EVALUATE, 0, PROOF_MISSING, "t1:700000 "},
        {RT_VALID, ENM_RULE_EVALUATE, 400, PROOF_MISSING, "p1:500 "}, // time met, points not
        {RT_VALID, ENM_RULE_EVALUATE, 500, 0, ""},                    // both met
        {RT_DISQUALIFIED, ENM_RULE_EVALUATE, 600, PROOF_MISSING, "t1:700000 "},
    };
    for (const Case& c : cases) {
        g_asked.clear();
        EnmSettings settings;
        settings.ruleNotStarted = c.rule;
        std::vector<ProtocolRow> rows = {row(1, c.type, 650000)};
        rows[0].points = c.points;
        protMarkEnmProof(event, s, 1, nullptr, rows.data(), 1, settings, kFake);
        EXPECT_EQ(rows[0].enmValue, c.value) << c.type << " rule " << c.rule;
        EXPECT_EQ(g_asked, c.asked) << c.type << " rule " << c.rule;
    }
    // Withdrawn results in a final get no value.
    event.roundType = 4;
    std::vector<ProtocolRow> rows = {row(1, RT_WITHDRAWN, kProtocolNoTime)};
    protMarkEnmProof(event, s, 1, nullptr, rows.data(), 1, {}, kFake);
    EXPECT_EQ(rows[0].enmValue, 0);
}

TEST_F(EnmProof, MarksShowInTheDecidingScoringAndSpareTheFirstPlaces)
{
    event.enmMax = 3;
    std::vector<ProtocolRow> rows = {row(1, RT_VALID, 1, 2), row(2, RT_VALID, 1, 4),
                                     row(3, RT_VALID, 1, 5), row(4, RT_NOT_STARTED, 1, 0)};
    for (ProtocolRow& r : rows) {
        r.enmValue = PROOF_MISSING;
        r.enmScoring = 1;
    }
    rows[2].enmScoring = 0;
    rows[3].enmScoring = 0;
    protSetEnmMarks(event, 1, rows.data(), 4);
    EXPECT_EQ(rows[0].enmMark, 0); // place 2 of at most 3
    EXPECT_EQ(rows[1].enmMark, PROOF_MISSING);
    EXPECT_EQ(rows[2].enmMark, 0);             // its requirement is scoring 0's
    EXPECT_EQ(rows[3].enmMark, PROOF_MISSING); // not valid: shown in every scoring
}

// Team points of rows (club, place) with a definition.
std::vector<int16_t> teamPoints(const char* definition, int32_t maxPerClub,
                                const std::vector<std::pair<int32_t, int16_t>>& placed,
                                int* result = nullptr)
{
    EventProtocolRules rules;
    EXPECT_EQ(protParseNumberList(rules, maxPerClub, definition), 1);
    std::vector<ProtocolRow> rows;
    for (size_t i = 0; i < placed.size(); ++i)
        rows.push_back(
            row(static_cast<int32_t>(i + 1), RT_VALID, 600000, placed[i].second, placed[i].first));
    const int r = protAssignTeamPoints(rules, rows.data(), static_cast<int32_t>(rows.size()));
    if (result)
        *result = r;
    std::vector<int16_t> out;
    for (const ProtocolRow& p : rows)
        out.push_back(p.teamPoints);
    return out;
}

TEST(TeamPoints, ByPlaceWithTiesAndClubLimits)
{
    using V = std::vector<int16_t>;
    // Two tied at place 2 both get 8; place 4 continues with the fourth value.
    EXPECT_EQ(teamPoints("10,8,6,5,4,3,2,1", 0, {{1, 1}, {2, 2}, {3, 2}, {4, 4}}),
              (V{10, 8, 8, 5}));
    // Two scorers per club: the club's third gets nothing, place 4 takes the third value.
    EXPECT_EQ(teamPoints("10;8;6;5", 2, {{1, 1}, {1, 2}, {1, 3}, {2, 4}}), (V{10, 8, 0, 6}));
    // No definition but a limit: each scorer counts 1, at most three per club.
    EXPECT_EQ(teamPoints("  ", 3, {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}}), (V{1, 1, 1, 0, 1}));
    // Fewer values than scorers: the rest get 0; blanks, signs and empty items read as numbers.
    EXPECT_EQ(teamPoints(" 5, -2 ,,x", 0, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}),
              (V{5, -2, 0, 0, 0}));
    // Neither a definition nor a limit: nothing changes.
    int result = -1;
    EXPECT_EQ(teamPoints("", 0, {{1, 1}}, &result), (V{0}));
    EXPECT_EQ(result, 0);
}

TEST(TeamPoints, QualifyingTimeRuleSparesTheFirstPlaces)
{
    ScoringRow s{};
    s.WerPflicht = 650000;
    std::vector<ProtocolRow> rows = {row(1, RT_VALID, 700000, 2), row(2, RT_VALID, 700000, 5),
                                     row(3, RT_VALID, 600000, 6)};
    for (ProtocolRow& r : rows)
        r.teamPoints = 4;
    TeamTimeRules rules;
    rules.onlyQualifying = true;
    rules.upToPlace = 3;
    protApplyTeamTimeRules(rules, s, rows.data(), 3);
    EXPECT_EQ(rows[0].teamPoints, 4); // place 2 keeps them
    EXPECT_EQ(rows[1].teamPoints, 0); // place 5 above the qualifying time
    EXPECT_EQ(rows[2].teamPoints, 4); // within it
}

} // namespace
