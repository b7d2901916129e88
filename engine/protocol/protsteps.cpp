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
    if (context.roundType != 4 || context.noFinalPriority)
        return 0;
    // Only WkLaufInv 2 ("invers") puts heat 1 first; 0 and 1 are the normal order, in which the
    // last heat ranks above the earlier ones.
    if (heatOrderInverted == 2 || heat == kWithdrawnHeat)
        return heat;
    return static_cast<int16_t>(kWithdrawnHeat - heat);
}

void protRankRows(const ProtocolContext& c, ProtocolRow* rows, int32_t count)
{
    const bool byPoints = c.modeWB == 21;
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

void protScoringPasses(const ProtocolContext& c, EventProtocolRules& rules, HandleArray* groups,
                       const TeamTimeRules& teamRules, int32_t genderChoice,
                       const ProtocolEnmStep* enm, ProtocolRow* rows, int32_t count,
                       std::vector<ProtocolOut>& out)
{
    for (int32_t i = 0; i < count; ++i) {
        rows[i].scoringCount = 0;
        rows[i].scoringGroup = 0;
    }
    const int32_t groupCount = groups != nullptr ? groups->count : 0;
    const int32_t groupPasses = groupCount >= 2 ? groupCount : 1;
    const int32_t scoringCount = rules.scorings.count;
    const auto* scorings =
        scoringCount > 0 ? static_cast<const ScoringRow*>(arrLock(&rules.scorings)) : nullptr;
    std::vector<uint8_t> active(static_cast<size_t>(std::max(scoringCount, 1)), 0);
    const int genderPasses = genderChoice == 9 ? 2 : 1;
    const bool byPoints = c.modeWB == 21;

    for (int32_t k = 1; k <= groupPasses; ++k) {
        // Group pass k: which scorings and rows take part.
        if (groupPasses == 1) {
            for (int32_t i = 0; i < count; ++i)
                rows[i].inGroup = 1;
            std::fill(active.begin(), active.end(), 1);
        } else {
            for (int32_t i = 0; i < count; ++i)
                rows[i].inGroup = 0;
            for (int32_t s = 0; s < scoringCount; ++s) {
                active[s] = qryScoringGroupIndex(groups, scorings[s].groups) == k;
                if (!active[s])
                    continue;
                for (int32_t i = 0; i < count; ++i) {
                    ProtocolRow& row = rows[i];
                    if (row.inGroup)
                        continue;
                    char text[64] = "";
                    qryDisplayName(row.clubId, row.personId, row.groupText, text, sizeof text);
                    if (qryScoringGroupInList(groups, scorings[s].groups, text) == k) {
                        row.inGroup = 1;
                        row.scoringGroup = static_cast<int16_t>(k);
                        row.scoringCount = 0;
                    }
                }
            }
        }
        if (enm != nullptr)
            enm->markProof(enm->context, active.data(), rows, count);

        for (int32_t s = 0; s < scoringCount; ++s) {
            if (!active[s])
                continue;
            const ScoringRow& scoring = scorings[s];
            const auto scoringNumber = static_cast<int16_t>(s + 1);
            for (int gp = 1; gp <= genderPasses; ++gp) {
                // Assignment.
                for (int32_t i = 0; i < count; ++i) {
                    ProtocolRow& row = rows[i];
                    row.scoring = 0;
                    if (!row.inGroup)
                        continue;
                    if (genderPasses == 2 &&
                        ((gp == 1 && row.gender[0] == 'M') ||
                         (gp == 2 && (row.gender[0] == 'W' || row.gender[0] == 'X'))))
                        continue;
                    if (!inYears(scoring, row.birthYear))
                        continue;
                    if (c.legs < 2 && row.birthYear == 0 && c.competitionType != 1) {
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
                // Places.
                int32_t n = 0;
                const bool noPlaces = scoring.WerNoPlace != 0 || c.namedByOther;
                const bool ownPoints =
                    scoring.Wer1000 > 0 && (c.disciplineType == 0 || c.disciplineType == 1 ||
                                            c.disciplineType == 15 || c.disciplineType == 17);
                for (int32_t i = 0; i < count; ++i) {
                    ProtocolRow& row = rows[i];
                    if (row.scoring == 0 || row.type != RT_VALID) {
                        row.place = 0;
                        continue;
                    }
                    if (ownPoints && row.time >= 1 && row.time < kProtocolNoTime) {
                        int32_t p = pointsFromTime(scoring.Wer1000, row.time, c.pointsSystem);
                        if (c.disciplineType == 17)
                            p *= 3;
                        if (c.pointsMax > 0 && p > c.pointsMax)
                            p = c.pointsMax;
                        row.points = static_cast<int16_t>(std::min(p, 32767));
                    }
                    ++n;
                    row.place = noPlaces ? 0 : static_cast<int16_t>(std::min(n, 32767));
                }
                // Ties share the place of the row that began it.
                const ProtocolRow* begin = nullptr;
                for (int32_t i = 0; i < count; ++i) {
                    ProtocolRow& row = rows[i];
                    if (row.scoring == 0 || row.type != RT_VALID || row.place == 0)
                        continue;
                    const bool tied =
                        begin != nullptr &&
                        (byPoints ? row.points == begin->points : row.time == begin->time) &&
                        row.heatRank == begin->heatRank &&
                        (row.finishOrder == begin->finishOrder || begin->finishOrder == 0);
                    if (tied)
                        row.place = begin->place;
                    else
                        begin = &row;
                }
                // Maximum place, qualifying and guide times.
                for (int32_t i = 0; i < count; ++i) {
                    ProtocolRow& row = rows[i];
                    if (row.scoring == 0 || row.type != RT_VALID)
                        continue;
                    if (scoring.WerMaxPl > 0 && row.place > scoring.WerMaxPl) {
                        row.place = 0;
                        row.scoring = 0;
                        if (row.scoringCount > 0)
                            --row.scoringCount;
                        continue;
                    }
                    if (row.place > 0 && ((c.noPlaceWithoutPz && scoring.WerPflicht > 99 &&
                                           scoring.WerPflicht < row.time) ||
                                          (c.noPlaceWithoutRz && scoring.WerRicht > 99 &&
                                           scoring.WerRicht < row.time)))
                        row.place = 0;
                }
                // Team points.
                protParseNumberList(rules, scoring.WerMwAnz, scoring.WerMwDef);
                protAssignTeamPoints(rules, rows, count);
                protApplyTeamTimeRules(teamRules, scoring, rows, count);
                // Certificates and medal places.
                const int32_t minCount = std::max(rules.certificateMinCount, 1);
                const int32_t limit = std::max<int64_t>(
                    rules.certificatePlaces,
                    (static_cast<int64_t>(rules.certificateMinTime) * n + minCount - 1) / minCount);
                for (int32_t i = 0; i < count; ++i) {
                    ProtocolRow& row = rows[i];
                    row.certificate = 0;
                    if (row.scoring == 0 || row.place <= 0)
                        continue;
                    if (scoring.WerNoUrk == 0) {
                        const bool open = scoring.WerAK == 1 && rules.certificateOpen > 0;
                        row.certificate =
                            row.place <= (open ? rules.certificateOpen : limit) ? 1 : 0;
                    }
                    for (int m = 0; m < 4; ++m)
                        if (scoring.WerMed[m] != 0)
                            row.medalPlaces[m] = row.place;
                }
                if (enm != nullptr && enm->doEnm)
                    enm->setMarks(enm->context, s, rows, count);
                // Guide time missed.
                if (scoring.WerRicht > 0 && c.roundType != 4 && c.roundType != 3) {
                    for (int32_t i = 0; i < count; ++i) {
                        ProtocolRow& row = rows[i];
                        row.guideMissed = 0;
                        if (row.scoring == 0)
                            continue;
                        row.guideMissed = row.time > scoring.WerRicht ||
                                                  row.type == RT_DISQUALIFIED ||
                                                  (row.type == RT_NOT_STARTED && row.time >= 1) ||
                                                  row.time < 1 || row.time == kProtocolNoTime
                                              ? 1
                                              : 0;
                    }
                }
                // Writing, by type: valid, out of competition, disqualified,
                // gave up, withdrawn, not started.
                const char* pass = gp == 1 ? "W" : "M";
                for (const int16_t type : {RT_VALID, RT_OUT_OF_COMPETITION, RT_DISQUALIFIED,
                                           RT_GAVE_UP, RT_WITHDRAWN, RT_NOT_STARTED}) {
                    for (int32_t i = 0; i < count; ++i) {
                        ProtocolRow& row = rows[i];
                        if (row.scoring == 0 || writtenType(row.type) != type)
                            continue;
                        if (type != RT_VALID)
                            row.points = 0;
                        emit(out, row, type, n, pass);
                        row.teamPoints = 0;
                        std::fill(std::begin(row.medalPlaces), std::end(row.medalPlaces), 0);
                        if (!byPoints && !c.pointsEveryScoring)
                            row.points = 0;
                    }
                }
            }
        }
    }
    if (scorings != nullptr)
        arrUnlock(&rules.scorings);

    // Rows in no scoring.
    for (int32_t i = 0; i < count; ++i) {
        ProtocolRow& row = rows[i];
        if (row.scoringCount != 0)
            continue;
        if (enm != nullptr && enm->doEnm)
            row.enmMark = 2;
        row.scoring = 0;
        emit(out, row, static_cast<int16_t>(writtenType(row.type) + 7), 0, "");
    }
}
