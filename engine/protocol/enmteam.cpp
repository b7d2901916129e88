// Entry-time proofs and team points of a protocol (see enmteam.h).
#include "engine/protocol/enmteam.h"

#include "data/meet/meetdefaults.h"
#include "data/people/personcache.h"
#include "db/meetsettings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

// Two zero years set no restriction; otherwise the first and the last year both belong to the
// range.
bool inYearRange(const ScoringRow& s, int32_t birthYear)
{
    if (s.firstYear == 0 && s.lastYear == 0)
        return true;
    return birthYear >= s.firstYear && birthYear <= s.lastYear;
}

// Keeps a value that is too large at the edge of the 16-bit range instead of letting it wrap:
// 40000 becomes 32767.
int16_t clamp16(int64_t v)
{
    return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// The rule of a result type; types 0 and 3 are always evaluated.
int32_t typeRule(int16_t type, const EnmSettings& s)
{
    switch (type) {
    case RT_NOT_STARTED: return s.ruleNotStarted;
    case RT_DISQUALIFIED: return s.ruleDisqualified;
    case RT_GAVE_UP: return s.ruleGaveUp;
    case RT_OUT_OF_COMPETITION: return s.ruleOutOfCompetition;
    default: return ENM_RULE_EVALUATE;
    }
}

} // namespace

EnmSettings protReadEnmSettings()
{
    EnmSettings s;
    s.ruleNotStarted = meetValue(MS_ENM_RULE_NOT_STARTED);
    s.ruleDisqualified = meetValue(MS_ENM_RULE_DISQ);
    s.ruleGaveUp = meetValue(MS_ENM_RULE_GAVE_UP);
    s.ruleOutOfCompetition = meetValue(MS_ENM_RULE_OUT_OF_COMP);
    s.acrossGroups = meetValue(MS_ENM_ACROSS_GROUPS) != 0;
    return s;
}

const EnmLookup& protEnmQueries()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold it.
    static const EnmLookup queries{qryEntryTimeProven, qryEntryPointsProven};
    return queries;
}

// Each row is judged in turn: find the requirement that applies to the swimmer, apply the rule of
// the result type, then test the time and, only if that is met, the points. The outcome goes to
// enmValue, and enmScoring names the scoring that demanded it. protSetEnmMarks later turns both
// into the printed mark.
void protMarkEnmProof(const EventRow& event, const ScoringRow* scorings, int32_t scoringCount,
                      const uint8_t* active, ProtocolRow* rows, int32_t rowCount,
                      const EnmSettings& settings, const EnmLookup& lookup)
{
    // Done before the doEnm test, so that an event without ENM does not keep values of an earlier
    // run. -1 means no scoring.
    for (int32_t i = 0; i < rowCount; ++i) {
        rows[i].enmValue = 0;
        rows[i].enmScoring = -1;
    }
    if (event.doEnm == 0)
        return;
    personClearMarks();
    const bool finalRound = event.roundType == 3 || event.roundType == 4;
    for (int32_t i = 0; i < rowCount; ++i) {
        ProtocolRow& row = rows[i];
        if (!row.inGroup || row.type == RT_WITHDRAWN_NO_PROOF ||
            row.resultId >= kLinkedResultOffset)
            continue;
        // In other rounds an RT_WITHDRAWN row goes on and fails the test of met below, so its
        // proof is looked up.
        if (finalRound && (row.type == RT_WITHDRAWN || row.heat == kWithdrawnHeat))
            continue;
        // The requirement: the largest qualifying time and ENM points of the
        // scorings of the pass that take the swimmer's year.
        int32_t requiredTime = 0;
        int32_t timeScoring = -1;
        int32_t requiredPoints = 0;
        int32_t pointsScoring = -1;
        for (int32_t k = 0; k < scoringCount; ++k) {
            const ScoringRow& s = scorings[k];
            // Inactive scorings count only with acrossGroups; without an active list all of them
            // count.
            if (!settings.acrossGroups && active != nullptr && !active[k])
                continue;
            if (!inYearRange(s, row.birthYear))
                continue;
            // Values of 0 and 1 are no requirement. The largest time is the easiest to meet, the
            // largest points value the hardest: 6500 and 7000 require 7000, 300 and 400 points
            // require 400. The two may come from different scorings, and among equal values the
            // first stays.
            if (s.WerPflicht > 1 && s.WerPflicht > requiredTime) {
                requiredTime = s.WerPflicht;
                timeScoring = k;
            }
            if (s.WerEnm > 1 && s.WerEnm > requiredPoints) {
                requiredPoints = s.WerEnm;
                pointsScoring = k;
            }
        }
        const int32_t rule = typeRule(row.type, settings);
        // Here neither proofConfirmed nor a query is consulted, and the mark is set even when no
        // scoring demands anything.
        if (rule == ENM_RULE_ALWAYS) {
            row.enmValue = PROOF_MISSING;
            row.enmScoring = static_cast<int16_t>(pointsScoring);
            continue;
        }
        if (rule == ENM_RULE_NONE)
            continue;
        const bool disqualified = row.type == RT_DISQUALIFIED;
        // A time of 0 would pass the comparison with requiredTime, so the last condition asks for
        // a real time. A disqualified swimmer is exempt from that condition, but meets the
        // requirement only when no time is required. Swimmers who did not start or were withdrawn
        // never meet it.
        const bool met = (requiredTime == 0 || row.time <= requiredTime) &&
                         (requiredTime == 0 || !disqualified) && row.type != RT_NOT_STARTED &&
                         row.type != RT_WITHDRAWN &&
                         (disqualified || (row.time > 0 && row.time != kProtocolNoTime));
        if (!met) {
            // A confirmed proof spares the query. The query also runs with a requirement of 0, for
            // instance for a swimmer who did not start in an event without a qualifying time.
            row.enmValue =
                static_cast<int16_t>(row.proofConfirmed ? PROOF_OK
                                                        : lookup.time(event.key, row.clubId,
                                                                      row.personId, requiredTime));
            if (row.enmValue != 0)
                row.enmScoring = static_cast<int16_t>(timeScoring);
        } else if (requiredPoints > 0 && (row.points < requiredPoints || disqualified)) {
            // Reached only with the time requirement met. 380 points against 400 required need a
            // proof; a disqualified swimmer needs one whatever the points.
            row.enmValue = static_cast<int16_t>(
                row.proofConfirmed
                    ? PROOF_OK
                    : lookup.points(event.key, row.clubId, row.personId, requiredPoints));
            if (row.enmValue != 0)
                row.enmScoring = static_cast<int16_t>(pointsScoring);
        }
    }
}

// Works on the values left by protMarkEnmProof, which must have run before.
void protSetEnmMarks(const EventRow& event, int32_t scoringIndex, ProtocolRow* rows,
                     int32_t rowCount)
{
    for (int32_t i = 0; i < rowCount; ++i) {
        ProtocolRow& row = rows[i];
        row.enmMark = 0;
        if (row.scoring == 0 || row.enmValue <= 0)
            continue;
        // A valid result carries the mark only in the scoring whose requirement it missed; other
        // result types carry it in whichever scoring is handled.
        if (row.enmScoring != scoringIndex && row.type == RT_VALID)
            continue;
        // The first enmMax places are exempt: with 8, place 8 gets no mark and place 9 may. A row
        // without a place is not exempt.
        if (event.enmMax > 0 && row.place >= 1 && row.place <= event.enmMax)
            continue;
        row.enmMark = row.enmValue;
    }
}

int protParseNumberList(EventProtocolRules& rules, int32_t maxPerClub, const char* text)
{
    rules.teamPoints.clear();
    rules.teamMaxPerClub = maxPerClub;
    const char* begin = text ? text : "";
    // The cast keeps characters above 127 from being negative and so being taken for blanks.
    while (*begin != '\0' && static_cast<unsigned char>(*begin) < '!')
        ++begin;
    const char* end = begin + std::strlen(begin);
    while (end > begin && static_cast<unsigned char>(end[-1]) < '!')
        --end;
    // An empty list is valid; with a limit per club, protAssignTeamPoints then gives 1 point to
    // each scorer.
    if (begin == end)
        return 1;
    const char* item = begin;
    while (true) {
        // Each separator opens a new item, and an item without digits counts as 0, so positions in
        // the list are kept: "10, 8;;6x" gives 10, 8, 0, 6, and "5," gives 5, 0.
        const char* stop = item;
        while (stop < end && *stop != ',' && *stop != ';')
            ++stop;
        // Leading blanks, a sign and digits up to the first other character.
        const char* p = item;
        while (p < stop && *p == ' ')
            ++p;
        bool negative = false;
        if (p < stop && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        int64_t value = 0;
        // Stopping at INT32_MAX keeps the 64-bit value from overflowing on long digit strings; the
        // line after the loop then cuts it to the 32-bit range.
        while (p < stop && *p >= '0' && *p <= '9' && value < INT32_MAX)
            value = value * 10 + (*p++ - '0');
        value = std::min<int64_t>(value, INT32_MAX);
        rules.teamPoints.push_back(static_cast<int32_t>(negative ? -value : value));
        if (stop >= end)
            break;
        item = stop + 1;
    }
    return 1;
}

int protAssignTeamPoints(const EventProtocolRules& rules, ProtocolRow* rows, int32_t rowCount)
{
    const std::vector<int32_t>& list = rules.teamPoints;
    // With neither a list nor a limit per club there is no team scoring, and the rows keep what
    // they hold.
    if (list.empty() && rules.teamMaxPerClub <= 0)
        return 0;
    for (int32_t i = 0; i < rowCount; ++i)
        if (rows[i].scoring != 0)
            rows[i].teamPoints = 0;
    // Candidates in ranking order, at most teamMaxPerClub per club.
    int32_t lastPlace = 0;
    std::unordered_map<int32_t, int32_t> scorersOfClub;
    for (int32_t i = 0; i < rowCount; ++i) {
        ProtocolRow& row = rows[i];
        if (row.scoring == 0 || row.type != RT_VALID || row.place < 1)
            continue;
        // A club seen for the first time starts at 0. The rows must come in ranking order, or the
        // places of a club would not go to its best swimmers.
        int32_t& scorers = scorersOfClub[row.clubId];
        if (rules.teamMaxPerClub > 0 && scorers >= rules.teamMaxPerClub)
            continue;
        ++scorers;
        // -1 marks a scorer who has no points yet; the passes below replace it.
        row.teamPoints = -1;
        lastPlace = std::max<int32_t>(lastPlace, row.place);
    }
    if (!list.empty()) {
        size_t at = 0;
        // Tied scorers share one entry and use up as many as they are: with 10, 8, 6 and two at
        // place 1, both get 10 and place 3 gets 6. A place without a scorer uses none, so if place
        // 2 is over its club's limit, place 3 gets 8.
        for (int32_t place = 1; place <= lastPlace && at < list.size(); ++place) {
            size_t tied = 0;
            for (int32_t i = 0; i < rowCount; ++i)
                if (rows[i].teamPoints == -1 && rows[i].place == place) {
                    rows[i].teamPoints = clamp16(list[at]);
                    ++tied;
                }
            at += tied;
        }
    }
    // Scorers behind the end of the list get 0, and without a list each gets 1.
    for (int32_t i = 0; i < rowCount; ++i)
        if (rows[i].teamPoints == -1)
            rows[i].teamPoints = list.empty() ? 1 : 0;
    return 1;
}

TeamTimeRules protReadTeamTimeRules()
{
    TeamTimeRules r;
    r.onlyQualifying = meetValue(MS_TEAM_ONLY_PZ) != 0;
    r.onlyGuide = meetValue(MS_TEAM_ONLY_RZ) != 0;
    r.upToPlace = meetValue(MS_TEAM_UP_TO_PLACE);
    return r;
}

// Must run after protAssignTeamPoints, since it only takes points away; they do not pass to the
// next swimmer.
void protApplyTeamTimeRules(const TeamTimeRules& rules, const ScoringRow& scoring,
                            ProtocolRow* rows, int32_t rowCount)
{
    if (!rules.onlyQualifying && !rules.onlyGuide)
        return;
    for (int32_t i = 0; i < rowCount; ++i) {
        ProtocolRow& row = rows[i];
        // Places up to upToPlace keep their points whatever the time; 0 exempts nobody.
        if (row.teamPoints <= 0 || (rules.upToPlace > 0 && row.place <= rules.upToPlace))
            continue;
        // Scoring times up to 99 count as not set. A time equal to the limit keeps the points, and
        // missing one of the two limits is enough to lose them.
        const bool missedQualifying =
            rules.onlyQualifying && scoring.WerPflicht > 99 && scoring.WerPflicht < row.time;
        const bool missedGuide =
            rules.onlyGuide && scoring.WerRicht > 99 && scoring.WerRicht < row.time;
        if (missedQualifying || missedGuide)
            row.teamPoints = 0;
    }
}

// With the list empty and the limit 0, protAssignTeamPoints does nothing for these rules until
// they are filled again.
void protFreeTeamPoints(EventProtocolRules& rules)
{
    arrFree(&rules.scorings);
    rules.teamPoints.clear();
    rules.teamMaxPerClub = 0;
}
