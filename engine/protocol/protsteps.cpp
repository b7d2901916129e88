// The ranking steps of the protocol builder on rows in memory (see
// protsteps.h): record marks, ranking order and open places, and the
// scoring passes that decide which rows are written in which scoring.
#include "engine/protocol/protsteps.h"

#include "base/text/text.h"
#include "engine/points/pointsformula.h"
#include "engine/protocol/enmteam.h"

#include <algorithm>
#include <cstring>

namespace {

// The sort value of a time: skill events rank the larger value first, and
// a missing value stays last.
int32_t rankTime(const ProtocolContext& c, int32_t time)
{
    return c.swimEvent || time == kProtocolNoTime ? time : 2147483646 - time;
}

bool sameNation(const char* recordNation, const char* rowNation)
{
    return recordNation[0] == '\0' || strCompareNoCase(recordNation, rowNation, 8) == 0;
}

// A written row's type: type 6 counts as 3.
int16_t writtenType(int16_t type)
{
    return type == RT_WITHDRAWN_NO_PROOF ? int16_t{RT_WITHDRAWN} : type;
}

bool inYears(const ScoringRow& s, int32_t birthYear)
{
    if (s.firstYear == 0 && s.lastYear == 0)
        return true;
    return birthYear >= s.firstYear && birthYear <= s.lastYear;
}

void emit(std::vector<ProtocolOut>& out, const ProtocolRow& row, int16_t type, int32_t valid,
          const char* pass)
{
    ProtocolOut o{};
    o.row = row;
    o.type = type;
    o.valid = valid;
    o.pass[0] = pass[0];
    o.pass[1] = '\0';
    out.push_back(o);
}

} // namespace

void protSortByTime(ProtocolRow* rows, int32_t count)
{
    std::stable_sort(rows, rows + count, [](const ProtocolRow& a, const ProtocolRow& b) {
        if (a.time != b.time)
            return a.time < b.time;
        return a.heat < b.heat;
    });
}

int32_t protMarkRecords(const RecordRow* records, int32_t recordCount, ProtocolRow* rows,
                        int32_t count, ProtSportClass classOf, void* context)
{
    int32_t refused = 0;
    std::vector<int32_t> marked;
    for (int32_t k = 0; k < recordCount; ++k) {
        const RecordRow& rec = records[k];
        if (rec.typeBit == 0 || rec.order <= 0 || rec.time <= 0)
            continue;
        if ((rec.kind == 2 || rec.kind == 3) && rec.age <= 0)
            continue;
        if ((rec.typeBit & kProtocolRecordMask) != rec.typeBit) {
            ++refused;
            continue;
        }
        marked.clear();
        for (int32_t i = 0; i < count; ++i) {
            ProtocolRow& row = rows[i];
            if (row.type != RT_VALID || row.time <= 0)
                continue;
            const int32_t rowClass =
                rec.kind == 4 && classOf != nullptr ? classOf(row, context) : row.ageClass;
            if (rec.time < row.time) {
                if (rec.kind < 2 || rowClass == rec.age)
                    break;
                continue;
            }
            const bool classFits = rec.kind < 2 || rowClass == rec.age;
            const bool ipcFits = !(rec.kind == 4 && rec.level == 1 && !row.hasIpcId);
            if (classFits && ipcFits && sameNation(rec.nation, row.nation)) {
                row.recordBits |= rec.typeBit;
                marked.push_back(i);
            }
        }
        // A slower swim keeps the mark only when it came before every faster
        // marked swim (an earlier heat) or equals the fastest time.
        if (marked.size() < 2)
            continue;
        const ProtocolRow& first = rows[marked.front()];
        int16_t smallestHeat = first.heat;
        for (size_t m = 1; m < marked.size(); ++m) {
            ProtocolRow& row = rows[marked[m]];
            if (row.heat < smallestHeat)
                smallestHeat = row.heat;
            else if (row.time != first.time)
                row.recordBits &= ~rec.typeBit;
        }
    }
    return refused;
}

int16_t protHeatRank(const ProtocolContext& context, int32_t heatOrderInverted, int16_t heat)
{
    if (context.roundType != EVL_ROUND_FINAL || context.noFinalPriority)
        return 0;
    // Only WkLaufInv 2 ("invers") puts heat 1 first; 0 and 1 are the normal order, in which the
    // last heat ranks above the earlier ones.
    if (heatOrderInverted == 2 || heat == kWithdrawnHeat)
        return heat;
    return static_cast<int16_t>(kWithdrawnHeat - heat);
}

void protRankRows(const ProtocolContext& c, ProtocolRow* rows, int32_t count)
{
    const bool byPoints = c.modeWB == kProtocolRankByPoints;
    std::stable_sort(rows, rows + count, [&](const ProtocolRow& a, const ProtocolRow& b) {
        if (a.scoringGroup != b.scoringGroup)
            return a.scoringGroup < b.scoringGroup;
        if (a.heatRank != b.heatRank)
            return a.heatRank < b.heatRank;
        if (byPoints && a.points != b.points)
            return a.points > b.points;
        const int32_t ta = rankTime(c, a.time);
        const int32_t tb = rankTime(c, b.time);
        if (ta != tb)
            return ta < tb;
        if (a.finishOrder != b.finishOrder)
            return a.finishOrder < b.finishOrder;
        return a.personId < b.personId;
    });
    for (int32_t i = 0; i < count; ++i)
        rows[i].openPlace = 0;
    if (byPoints)
        return;
    int16_t n = 0;
    const ProtocolRow* begin = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        ProtocolRow& row = rows[i];
        if (row.type != RT_VALID)
            continue;
        ++n;
        if (begin != nullptr && row.time == begin->time && row.heatRank == begin->heatRank &&
            (row.finishOrder == begin->finishOrder || begin->finishOrder == 0)) {
            row.openPlace = begin->openPlace;
        } else {
            row.openPlace = n;
            begin = &row;
        }
    }
}

namespace {

// The working state of protScoringPasses.
struct ScoringPasses {
    const ProtocolContext& c;
    EventProtocolRules& rules;
    HandleArray* groups;
    const TeamTimeRules& teamRules;
    const ProtocolEnmStep* enm;
    ProtocolRow* rows;
    int32_t count;
    std::vector<ProtocolOut>& out;
    const ScoringRow* scorings = nullptr; // locked while the passes run
    int32_t scoringCount = 0;
    std::vector<uint8_t> active; // per scoring: it takes part in the group pass
    bool genderPasses = false;   // women first, then men
    bool byPoints = false;
};

// The rows a gender pass ranks: the first all but "M", the second all but
// "W" and "X"; without gender passes all.
bool inGenderPass(const ScoringPasses& sp, const ProtocolRow& row, int genderPass)
{
    if (!sp.genderPasses)
        return true;
    if (genderPass == 1)
        return row.gender[0] != 'M';
    return row.gender[0] != 'W' && row.gender[0] != 'X';
}

// Which scorings and rows take part in group pass `group` of groupPasses:
// with one pass all, otherwise the scorings of the group and the rows whose
// display name its list holds.
void selectGroup(ScoringPasses& sp, int32_t group, int32_t groupPasses)
{
    if (groupPasses == 1) {
        for (int32_t i = 0; i < sp.count; ++i)
            sp.rows[i].inGroup = 1;
        std::fill(sp.active.begin(), sp.active.end(), 1);
        return;
    }
    for (int32_t i = 0; i < sp.count; ++i)
        sp.rows[i].inGroup = 0;
    for (int32_t s = 0; s < sp.scoringCount; ++s) {
        const ScoringRow& scoring = sp.scorings[s];
        sp.active[s] = qryScoringGroupIndex(sp.groups, scoring.groups) == group;
        if (!sp.active[s])
            continue;
        for (int32_t i = 0; i < sp.count; ++i) {
            ProtocolRow& row = sp.rows[i];
            if (row.inGroup)
                continue;
            char text[64] = "";
            qryDisplayName(row.clubId, row.personId, row.groupText, text, sizeof text);
            if (qryScoringGroupInList(sp.groups, scoring.groups, text) == group) {
                row.inGroup = 1;
                row.scoringGroup = static_cast<int16_t>(group);
                row.scoringCount = 0;
            }
        }
    }
}

// Assigns the rows of the group and gender pass whose birth year the
// scoring holds. A single swimmer without a birth year (outside a team
// championship) is in no scoring and loses points and place; a row that
// came first into a scoring with no valid result (scoringCount -1) is
// taken by no later one.
void assignRows(const ScoringPasses& sp, const ScoringRow& scoring, int16_t scoringNumber,
                int genderPass)
{
    for (int32_t i = 0; i < sp.count; ++i) {
        ProtocolRow& row = sp.rows[i];
        row.scoring = 0;
        if (!row.inGroup || !inGenderPass(sp, row, genderPass) || !inYears(scoring, row.birthYear))
            continue;
        if (sp.c.legs < 2 && row.birthYear == 0 && sp.c.competitionType != 1) {
            row.points = 0;
            row.rudolph = 0;
            row.teamPoints = 0;
            row.place = 0;
            continue;
        }
        if (row.scoringCount < 0)
            continue;
        row.scoring = scoringNumber;
        row.ageGroupId = scoring.WerAK;
        if (row.type == RT_VALID)
            ++row.scoringCount;
        else if (row.scoringCount == 0)
            row.scoringCount = -1;
    }
}

// Whether the scoring's own base time gives the points (time disciplines).
bool ownPoints(const ProtocolContext& c, const ScoringRow& scoring)
{
    return scoring.Wer1000 > 0 &&
           (c.disciplineType == 0 || c.disciplineType == ZM_TIME ||
            c.disciplineType == ZM_LEGS_FINA || c.disciplineType == ZM_SMK_3X);
}

// Numbers the valid rows of the scoring in ranking order (places unless the
// scoring gives none) and computes their own points; the number of them.
int32_t placeRows(const ScoringPasses& sp, const ScoringRow& scoring)
{
    const ProtocolContext& c = sp.c;
    const bool noPlaces = scoring.WerNoPlace != 0 || c.namedByOther;
    const bool withOwnPoints = ownPoints(c, scoring);
    int32_t valid = 0;
    for (int32_t i = 0; i < sp.count; ++i) {
        ProtocolRow& row = sp.rows[i];
        if (row.scoring == 0 || row.type != RT_VALID) {
            row.place = 0;
            continue;
        }
        if (withOwnPoints && row.time >= 1 && row.time < kProtocolNoTime) {
            int32_t points = pointsFromTime(scoring.Wer1000, row.time, c.pointsSystem);
            if (c.disciplineType == ZM_SMK_3X) // three swims in one
                points *= 3;
            if (c.pointsMax > 0 && points > c.pointsMax)
                points = c.pointsMax;
            row.points = static_cast<int16_t>(std::min(points, 32767));
        }
        ++valid;
        row.place = noPlaces ? 0 : static_cast<int16_t>(std::min(valid, 32767));
    }
    return valid;
}

// Ties share the place of the row that began them.
void shareTiedPlaces(const ScoringPasses& sp)
{
    const ProtocolRow* begin = nullptr;
    for (int32_t i = 0; i < sp.count; ++i) {
        ProtocolRow& row = sp.rows[i];
        if (row.scoring == 0 || row.type != RT_VALID || row.place == 0)
            continue;
        const bool tied = begin != nullptr &&
                          (sp.byPoints ? row.points == begin->points : row.time == begin->time) &&
                          row.heatRank == begin->heatRank &&
                          (row.finishOrder == begin->finishOrder || begin->finishOrder == 0);
        if (tied)
            row.place = begin->place;
        else
            begin = &row;
    }
}

// A row beyond the scoring's maximum place leaves it; a row that misses a
// qualifying (Pz) or guide time (Rz) keeps no place where the meet says so.
void applyPlaceLimits(const ScoringPasses& sp, const ScoringRow& scoring)
{
    const ProtocolContext& c = sp.c;
    for (int32_t i = 0; i < sp.count; ++i) {
        ProtocolRow& row = sp.rows[i];
        if (row.scoring == 0 || row.type != RT_VALID)
            continue;
        if (scoring.WerMaxPl > 0 && row.place > scoring.WerMaxPl) {
            row.place = 0;
            row.scoring = 0;
            if (row.scoringCount > 0)
                --row.scoringCount;
            continue;
        }
        const bool missedPz =
            c.noPlaceWithoutPz && scoring.WerPflicht > 99 && scoring.WerPflicht < row.time;
        const bool missedRz =
            c.noPlaceWithoutRz && scoring.WerRicht > 99 && scoring.WerRicht < row.time;
        if (row.place > 0 && (missedPz || missedRz))
            row.place = 0;
    }
}

void assignTeamPoints(const ScoringPasses& sp, const ScoringRow& scoring)
{
    protParseNumberList(sp.rules, scoring.WerMwAnz, scoring.WerMwDef);
    protAssignTeamPoints(sp.rules, sp.rows, sp.count);
    protApplyTeamTimeRules(sp.teamRules, scoring, sp.rows, sp.count);
}

// Certificates up to the larger of the certificate places and the share of
// the valid results (the open scoring has a limit of its own), and the
// medal places of the medals the scoring gives.
void markCertificatesAndMedals(const ScoringPasses& sp, const ScoringRow& scoring, int32_t valid)
{
    const EventProtocolRules& rules = sp.rules;
    const int32_t minCount = std::max(rules.certificateMinCount, 1);
    const int32_t limit = std::max<int64_t>(
        rules.certificatePlaces,
        (static_cast<int64_t>(rules.certificateMinTime) * valid + minCount - 1) / minCount);
    for (int32_t i = 0; i < sp.count; ++i) {
        ProtocolRow& row = sp.rows[i];
        row.certificate = 0;
        if (row.scoring == 0 || row.place <= 0)
            continue;
        if (scoring.WerNoUrk == 0) {
            const bool open = scoring.WerAK == 1 && rules.certificateOpen > 0;
            row.certificate = row.place <= (open ? rules.certificateOpen : limit) ? 1 : 0;
        }
        for (int m = 0; m < 4; ++m)
            if (scoring.WerMed[m] != 0)
                row.medalPlaces[m] = row.place;
    }
}

// Marks the rows that missed the scoring's guide time (finals and
// semi-finals mark none).
void markGuideMissed(const ScoringPasses& sp, const ScoringRow& scoring)
{
    const ProtocolContext& c = sp.c;
    if (scoring.WerRicht <= 0 || c.roundType == EVL_ROUND_FINAL ||
        c.roundType == EVL_ROUND_SEMI_FINAL)
        return;
    for (int32_t i = 0; i < sp.count; ++i) {
        ProtocolRow& row = sp.rows[i];
        row.guideMissed = 0;
        if (row.scoring == 0)
            continue;
        row.guideMissed = row.time > scoring.WerRicht || row.type == RT_DISQUALIFIED ||
                                  (row.type == RT_NOT_STARTED && row.time >= 1) || row.time < 1 ||
                                  row.time == kProtocolNoTime
                              ? 1
                              : 0;
    }
}

// Writes the rows of the scoring by type: valid, out of competition,
// disqualified, gave up, withdrawn, not started. Points stay with the valid
// rows, and with later scorings only when ranked by points or the meet
// says so; team points and medal places go with the scoring.
void writeScoring(const ScoringPasses& sp, int32_t valid, int genderPass)
{
    const char* pass = genderPass == 1 ? "W" : "M";
    for (const int16_t type : {RT_VALID, RT_OUT_OF_COMPETITION, RT_DISQUALIFIED, RT_GAVE_UP,
                               RT_WITHDRAWN, RT_NOT_STARTED}) {
        for (int32_t i = 0; i < sp.count; ++i) {
            ProtocolRow& row = sp.rows[i];
            if (row.scoring == 0 || writtenType(row.type) != type)
                continue;
            if (type != RT_VALID)
                row.points = 0;
            emit(sp.out, row, type, valid, pass);
            row.teamPoints = 0;
            std::fill(std::begin(row.medalPlaces), std::end(row.medalPlaces), 0);
            if (!sp.byPoints && !sp.c.pointsEveryScoring)
                row.points = 0;
        }
    }
}

// One scoring in one gender pass, from assigning its rows to writing them.
void runScoring(ScoringPasses& sp, int32_t s, int genderPass)
{
    const ScoringRow& scoring = sp.scorings[s];
    assignRows(sp, scoring, static_cast<int16_t>(s + 1), genderPass);
    const int32_t valid = placeRows(sp, scoring);
    shareTiedPlaces(sp);
    applyPlaceLimits(sp, scoring);
    assignTeamPoints(sp, scoring);
    markCertificatesAndMedals(sp, scoring, valid);
    if (sp.enm != nullptr && sp.enm->doEnm)
        sp.enm->setMarks(sp.enm->context, s, sp.rows, sp.count);
    markGuideMissed(sp, scoring);
    writeScoring(sp, valid, genderPass);
}

// The rows that no scoring took, written with their type + kProtocolOutsideScorings.
void writeRowsInNoScoring(const ScoringPasses& sp)
{
    for (int32_t i = 0; i < sp.count; ++i) {
        ProtocolRow& row = sp.rows[i];
        if (row.scoringCount != 0)
            continue;
        if (sp.enm != nullptr && sp.enm->doEnm)
            row.enmMark = 2;
        row.scoring = 0;
        emit(sp.out, row, static_cast<int16_t>(writtenType(row.type) + kProtocolOutsideScorings), 0,
             "");
    }
}

} // namespace

// Contents: per group pass the scorings and rows that take part, the entry
// proof; per scoring and gender pass (runScoring) assignment, places, ties,
// place limits, team points, certificates and medals, guide times, writing;
// at the end the rows in no scoring.
void protScoringPasses(const ProtocolPasses& passes, ProtocolRow* rows, int32_t count,
                       std::vector<ProtocolOut>& out)
{
    const ProtocolContext& c = passes.context;
    EventProtocolRules& rules = passes.rules;
    HandleArray* groups = passes.groups;
    const ProtocolEnmStep* enm = passes.enm;
    for (int32_t i = 0; i < count; ++i) {
        rows[i].scoringCount = 0;
        rows[i].scoringGroup = 0;
    }
    ScoringPasses sp{c, rules, groups, passes.teamRules, enm, rows, count, out};
    sp.scoringCount = rules.scorings.count;
    if (sp.scoringCount > 0)
        sp.scorings = static_cast<const ScoringRow*>(arrLock(&rules.scorings));
    sp.active.assign(static_cast<size_t>(std::max(sp.scoringCount, 1)), 0);
    sp.genderPasses = passes.genderChoice == kProtocolGenderPasses;
    sp.byPoints = c.modeWB == kProtocolRankByPoints;
    const int32_t groupCount = groups != nullptr ? groups->count : 0;
    const int32_t groupPasses = groupCount >= 2 ? groupCount : 1;

    for (int32_t group = 1; group <= groupPasses; ++group) {
        selectGroup(sp, group, groupPasses);
        if (enm != nullptr)
            enm->markProof(enm->context, sp.active.data(), rows, count);
        for (int32_t s = 0; s < sp.scoringCount; ++s) {
            if (!sp.active[s])
                continue;
            for (int genderPass = 1; genderPass <= (sp.genderPasses ? 2 : 1); ++genderPass)
                runScoring(sp, s, genderPass);
        }
    }
    if (sp.scorings != nullptr)
        arrUnlock(&rules.scorings);
    writeRowsInNoScoring(sp);
}
