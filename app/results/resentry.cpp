// Result entry's rules: the heat's rows, typing, status keys, incidents,
// finish order, info and hint texts, writing rows, the split cache, the
// timing hand-over and the protocol step.
#include "app/results/resentry.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "data/meet/dialogshared.h"
#include "data/people/personcache.h"
#include "data/queries/qryentries.h"
#include "data/queries/qrysplits.h"
#include "data/queries/recordtexts.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "engine/protocol/protbuild.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace {

constexpr size_t kFinishOrderMax = 79;
constexpr size_t kHintMax = 150;

// The number of a ZE text: blanks ignored, 0 when empty.
int32_t numberOf(const char* text)
{
    int32_t value = 0;
    for (const char* p = text; p != nullptr && *p != 0; ++p)
        if (*p >= '0' && *p <= '9' && value < 100000)
            value = value * 10 + (*p - '0');
    return value;
}

// Calls fn(row, index within the result) for the split rows of resultId up
// to and including the n-th; returns the n-th row's array index or -1.
int32_t splitIndex(const SplitRow* rows, int32_t count, int32_t resultId, int32_t n,
                   int32_t from = 0)
{
    for (int32_t i = from; i < count; ++i)
        if (rows[i].RzwRes == resultId && --n == 0)
            return i;
    return -1;
}

// The difference of split row i: its own time for the first split of the
// result, else the time since the previous split of the result.
int32_t splitDifference(const SplitRow* rows, int32_t count, int32_t i)
{
    (void)count;
    int32_t previous = -1;
    for (int32_t k = i - 1; k >= 0; --k)
        if (rows[k].RzwRes == rows[i].RzwRes) {
            previous = k;
            break;
        }
    const int32_t time = rows[i].RzwZeit;
    if (previous < 0)
        return time;
    const int32_t before = rows[previous].RzwZeit;
    if (before <= 0 || before >= time || (appState.openWater == 0 && time == kSplitEmpty))
        return 0;
    return time - before;
}

} // namespace

// --- the heat ---------------------------------------------------------------------------------

int32_t resultsHeatCount(int slot, int32_t lanes)
{
    if (slot < 0 || lanes <= 0)
        return 0;
    const int32_t records = dbRecordCount(slot);
    int32_t heats = 0;
    for (int32_t n = 1; n <= records; n += lanes + 1) {
        const int32_t heat = dbGetNumber(slot, n, RES_HEAT);
        if (heat != kWithdrawnHeat && heat < 9000)
            heats = std::max(heats, heat);
    }
    return heats;
}

int32_t resultsLoadHeat(int slot, const char* key, int32_t heat, int32_t lanes, MemHandle block,
                        std::vector<ResultLane>& rows)
{
    rows.clear();
    if (block == nullptr || lanes <= 0)
        return 0;
    if (auto* raw = static_cast<HeatLaneRow*>(memLock(block))) {
        std::memset(raw, 0, memSize(block));
        memUnlock(block);
    }
    MemHandle filled = block;
    const int32_t count = qryEventResults(slot, key, QRY_HEAT, heat, &filled, lanes);
    const auto* raw = static_cast<const HeatLaneRow*>(memLock(block));
    if (raw == nullptr)
        return 0;
    rows.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        ResultLane lane{};
        lane.row = raw[i];
        lane.enmOk = slot >= 0 ? dbGetNumber(slot, raw[i].recordNo, RES_ENM_OK) : 0;
        rows.push_back(lane);
    }
    memUnlock(block);
    return count;
}

int32_t resultsWriteRows(int slot, std::vector<ResultLane>& rows, int32_t eventPosition,
                         int32_t heat)
{
    if (slot < 0)
        return 0;
    int32_t written = 0;
    int32_t failed = 0;
    int32_t firstFailedLane = 0;
    for (ResultLane& lane : rows) {
        if (lane.dirty == 0)
            continue;
        const HeatLaneRow& r = lane.row;
        const int32_t n = r.recordNo;
        bool ok = true;
        const auto number = [&](int field, int32_t value) {
            ok = dbWriteNumber(slot, n, field, value) == n && ok;
        };
        number(RES_LANE, r.lane);
        number(RES_CLUB, r.clubId);
        number(RES_PERSON, r.personId);
        number(RES_TIME, r.time);
        number(RES_ZE, r.ze);
        number(RES_TYPE, r.resultType);
        number(RES_DQ_REMARK, r.dqRemark);
        number(RES_AGE, r.age);
        number(RES_INFO, r.info);
        number(RES_REACTION, r.reactionTime);
        number(RES_DQ_STATE, r.dqState);
        number(RES_ENM_OK, lane.enmOk);
        char gender[2] = {r.gender[0], 0};
        ok = dbWriteText(slot, n, RES_GENDER, gender) == n && ok;
        if (!ok) {
            // The row stays changed, so that the next write tries it again.
            if (failed++ == 0)
                firstFailedLane = r.lane;
            continue;
        }
        lane.dirty = 0;
        ++written;
    }
    if (written > 0 && heat > 0) {
        EventRow* list = nullptr;
        int32_t count = 0;
        int32_t record = 0;
        if (evlLock(nullptr, &list, &count) == 1) {
            if (eventPosition >= 1 && eventPosition <= count) {
                record = list[eventPosition - 1].recordNo;
                list[eventPosition - 1].status[1] = heat;
            }
            evlUnlock(0);
        }
        if (record > 0)
            evlSetStatus(record, 56, heat);
    }
    if (failed > 0) {
        msgBoxFormat(MSGF_ERROR, IDS_RESULTS_NOT_WRITTEN, 0, static_cast<long>(failed),
                     static_cast<long>(heat), static_cast<long>(firstFailedLane));
        return -1;
    }
    return written;
}

int resultsWriteSplits(int slot, HandleArray* splits, int32_t heat)
{
    if (slot < 0 || splits == nullptr || splits->handle == nullptr || splits->count <= 0)
        return 1;
    if (qryWriteSplitRows(slot, splits) == 1)
        return 1;
    msgBoxFormat(MSGF_ERROR, IDS_SPLITS_NOT_WRITTEN, 0, static_cast<long>(heat));
    return 0;
}

// --- typing and keys ----------------------------------------------------------------------------

int resultsTakeTyped(ResultLane& lane, HandleArray* splits, int32_t splitCount,
                     const char* timeText, const char* zeText, int openWater)
{
    SwimTime time = swimTimeFromText(openWater != 0 ? 1 : 0, timeText);
    if (time < 0)
        return RESULTS_ROW_BAD_TIME;
    const int32_t ze = numberOf(zeText);
    HeatLaneRow& r = lane.row;
    if (time == r.time && ze == r.ze)
        return RESULTS_ROW_UNCHANGED;
    // Nobody swims on an empty lane: a time there would rank in the finish
    // order and be written as a result of no one. Clearing stays allowed.
    if (r.clubId < 1 && (time != 0 || ze != 0))
        return RESULTS_ROW_EMPTY_LANE;
    if (time != r.time) {
        splitCacheSetTime(splits, r.resultId, splitCount + 1, 0, time);
        r.time = time;
    }
    r.ze = ze;
    lane.dirty = 1;
    return RESULTS_ROW_CHANGED;
}

int resultsToggleStatus(ResultLane& lane, int code)
{
    const int other = code == 127 ? 1 : code == 128 ? 3 : -1;
    int32_t& type = lane.row.resultType;
    if (other < 0 || (type != 0 && type != other))
        return 0;
    type = type == 0 ? other : 0;
    lane.dirty = 1;
    return 1;
}

IncidentValues resultsIncidentOf(const ResultLane& lane)
{
    return {lane.row.resultType, lane.row.dqRemark, lane.row.info, lane.row.dqState, lane.enmOk};
}

int resultsApplyIncident(ResultLane& lane, const IncidentValues& v)
{
    const IncidentValues old = resultsIncidentOf(lane);
    if (old.status == v.status && old.remarkId == v.remarkId && old.info == v.info &&
        old.dqSwimmer == v.dqSwimmer && old.enmOk == v.enmOk)
        return 0;
    lane.row.resultType = v.status;
    lane.row.dqRemark = v.remarkId;
    lane.row.info = v.info;
    lane.row.dqState = v.dqSwimmer;
    lane.enmOk = v.enmOk;
    lane.dirty = 1;
    return 1;
}

int resultsCheckIncident(int status, const char* announceTime, const char* remark)
{
    if (status != 2)
        return 0;
    const std::string time = strBlankTrimmed(announceTime);
    // The mask gives "HH:MM" with blanks for untyped places: "12:3" reads as
    // 12:03, as it always has; what cannot be a time of day is refused.
    bool wellFormed = time.size() >= 4 && time.size() <= 5;
    if (wellFormed) {
        const size_t colon = time.find_first_of(":.");
        int hours = 0;
        int minutes = 0;
        bool digits =
            colon != std::string::npos && colon >= 1 && colon <= 2 && colon + 1 < time.size();
        for (size_t i = 0; digits && i < time.size(); ++i) {
            if (i == colon)
                continue;
            const char c = time[i];
            if (c < '0' || c > '9')
                digits = false;
            else if (i < colon)
                hours = hours * 10 + (c - '0');
            else
                minutes = minutes * 10 + (c - '0');
        }
        wellFormed = digits && hours <= 23 && minutes <= 59;
    }
    if (!wellFormed)
        return IDS_RES_DQ_TIME_WRONG;
    if (strBlankTrimmed(remark).size() < 10)
        return IDS_RES_DQ_TEXT_TOO_SHORT;
    return 0;
}

// --- finish order, info and hint --------------------------------------------------------------

void resultsRankFinishOrder(std::vector<ResultLane>& rows)
{
    std::vector<size_t> order;
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].rank = 0;
        if (rows[i].row.time > 0)
            order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&rows](size_t a, size_t b) {
        const HeatLaneRow& x = rows[a].row;
        const HeatLaneRow& y = rows[b].row;
        return x.time != y.time ? x.time < y.time : x.ze < y.ze;
    });
    int16_t rank = 0;
    for (size_t i : order)
        rows[i].rank = ++rank;
}

std::string resultsFinishOrderText(const std::vector<ResultLane>& rows, bool doubleLanes)
{
    std::vector<size_t> order;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].rank > 0)
            order.push_back(i);
    std::sort(order.begin(), order.end(),
              [&rows](size_t a, size_t b) { return rows[a].rank < rows[b].rank; });
    std::string text;
    const HeatLaneRow* previous = nullptr;
    for (size_t i : order) {
        const HeatLaneRow& r = rows[i].row;
        std::string entry;
        if (previous != nullptr)
            entry = previous->time == r.time && previous->ze == r.ze ? " = " : ", ";
        entry +=
            meetLaneLabel(0, static_cast<int>(i) + 1, doubleLanes, appState.laneZeroFirst != 0);
        if (text.size() + entry.size() > kFinishOrderMax)
            break;
        text += entry;
        previous = &r;
    }
    return text;
}

std::string resultsInfoText(const HeatLaneRow& row, const ResultsContext& context, bool* beep)
{
    if (beep != nullptr)
        *beep = false;
    std::string info = meetResultStatusAbbrev(row.resultType);
    if (row.personId <= 0)
        return info;
    char part[32];
    int notFound = 0;
    if (row.age > 0) {
        if (row.resultType == 0 || row.resultType == 2 || row.resultType == 5) {
            std::snprintf(part, sizeof part, " %d", static_cast<int>(row.age));
            info += part;
        }
    } else {
        const int32_t nonStarts = personAttribute(row.personId, PA_MARK, &notFound);
        if (notFound == 0 && nonStarts > 0) {
            std::snprintf(part, sizeof part, " (%d na)", static_cast<int>(nonStarts));
            info += part;
        }
    }
    if (context.competitionType == 1) {
        const int32_t earlier = personAttribute(row.personId, PA_ENTRIES, &notFound);
        if (notFound == 0 && earlier >= 0) {
            const int32_t n = earlier + 1;
            const bool over = n > context.dmsLimit;
            std::snprintf(part, sizeof part, over ? " (%d !!)" : " (%d)", static_cast<int>(n));
            info += part;
            if (over && beep != nullptr)
                *beep = true;
        }
    } else {
        const int32_t age = personAttribute(row.personId, PA_AGE, &notFound);
        const int32_t starts = qryStartCountOf(context.startCounts, row.personId);
        if (notFound == 0 && age >= 1 && age <= 8 && starts > 4) {
            std::snprintf(part, sizeof part, " (>%d)", static_cast<int>(starts));
            info += part;
        }
    }
    return info;
}

ResultsHint resultsHint(int32_t personId, const ResultsContext& context)
{
    ResultsHint hint{IDS_RES_HINT_WITHOUT, 0};
    if (personId <= 0)
        return hint;
    int notFound = 0;
    if (context.competitionType == 1) {
        const int32_t starts = personAttribute(personId, PA_ENTRIES, &notFound);
        if (notFound == 0 && starts >= context.dmsLimit)
            hint = {IDS_RES_HINT_DMS_STARTS, starts};
        return hint;
    }
    const int32_t age = personAttribute(personId, PA_AGE, &notFound);
    if (notFound == 0 && age >= 1 && age <= 8) {
        const int32_t starts = qryStartCountOf(context.startCounts, personId);
        if (starts >= 5)
            hint = {IDS_RES_HINT_START_COUNT, starts + 1};
    } else if (context.naHandling != 0) {
        const int32_t nonStarts = personAttribute(personId, PA_MARK, &notFound);
        if (nonStarts != 0)
            hint = {IDS_RES_HINT_NOT_STARTED, nonStarts};
    }
    return hint;
}

std::string resultsHintText(const ResultsHint& hint, int32_t personId, char stroke)
{
    char text[kResTextSize + 32] = "";
    if (hint.number > 0)
        resFormatText(hint.id, hint.number, text, sizeof text);
    else
        resLoadRaw(hint.id, text, sizeof text);
    std::string result = text;
    if (personId > 0 && personHasSportClass(personId, stroke)) {
        char sportClass[64] = "";
        char exception[128] = "";
        personSportClassText(personId, stroke, 0, sportClass, sizeof sportClass);
        personText(personId, 24, exception, sizeof exception);
        const std::string extra = std::string("DBS SK: ") + sportClass + " Exception: " + exception;
        result =
            hint.id == IDS_RES_HINT_WITHOUT && hint.number <= 0 ? extra : result + ", " + extra;
    }
    if (result.size() > kHintMax)
        result.resize(kHintMax);
    return result;
}

// --- the split cache ----------------------------------------------------------------------------

int splitCacheSetTime(HandleArray* splits, int32_t resultId, int32_t n, int kind, int32_t value)
{
    if (n < 1 || splits == nullptr || splits->handle == nullptr)
        return 0;
    auto* rows = arrLockAs<SplitRow>(splits);
    const int32_t count = splits->count;
    const int32_t i = splitIndex(rows, count, resultId, n);
    if (i >= 0) {
        if (kind == 1) {
            rows[i].RzwTime2 = value;
        } else {
            rows[i].RzwZeit = value;
            rows[i].RzwDiff = splitDifference(rows, count, i);
            const int32_t next = splitIndex(rows, count, resultId, 1, i + 1);
            if (next >= 0)
                rows[next].RzwDiff = splitDifference(rows, count, next);
        }
    }
    arrUnlock(splits);
    return i >= 0 ? 1 : 0;
}

int splitCacheGetTime(HandleArray* splits, int32_t resultId, int32_t n, int32_t* time,
                      int32_t* difference)
{
    if (time != nullptr)
        *time = 0;
    if (difference != nullptr)
        *difference = 0;
    if (n < 1 || splits == nullptr || splits->handle == nullptr)
        return 0;
    auto* rows = arrLockAs<SplitRow>(splits);
    const int32_t count = splits->count;
    const int32_t i = splitIndex(rows, count, resultId, n);
    if (i >= 0) {
        if (time != nullptr)
            *time = rows[i].RzwZeit;
        if (difference != nullptr)
            *difference = rows[i].RzwDiff;
        if (appState.openWater == 0 &&
            static_cast<int64_t>(rows[i].RzwZeit) + rows[i].RzwDiff > 6000000)
            for (int32_t k = i + 1; k < count; ++k)
                if (rows[k].RzwRes == resultId && rows[k].RzwZeit == 0)
                    rows[k].RzwZeit = kSplitEmpty;
    }
    arrUnlock(splits);
    return i >= 0 ? 1 : 0;
}

int splitCacheGetLeg(HandleArray* splits, int32_t resultId, int32_t n, int32_t* person,
                     int32_t* club)
{
    if (n < 1 || splits == nullptr || splits->handle == nullptr)
        return 0;
    auto* rows = arrLockAs<SplitRow>(splits);
    const int32_t i = splitIndex(rows, splits->count, resultId, n);
    if (i >= 0) {
        if (person != nullptr)
            *person = rows[i].RzwPer;
        if (club != nullptr)
            *club = rows[i].RzwVer;
    }
    arrUnlock(splits);
    return i >= 0 ? 1 : 0;
}

int splitCacheSetLeg(HandleArray* splits, int32_t resultId, int32_t n, int32_t person, int32_t club)
{
    if (n < 1 || splits == nullptr || splits->handle == nullptr)
        return 0;
    auto* rows = arrLockAs<SplitRow>(splits);
    const int32_t i = splitIndex(rows, splits->count, resultId, n);
    if (i >= 0) {
        rows[i].RzwPer = person;
        rows[i].RzwVer = club;
    }
    arrUnlock(splits);
    return i >= 0 ? 1 : 0;
}

int32_t resultsLegSplit(int32_t leg, int32_t splitCount, int32_t legs)
{
    const int32_t step = legs > 0 ? std::max<int32_t>(1, (splitCount + 1) / legs) : 1;
    return (leg - 1) * step + 1;
}

int resultsApplyRelayAge(ResultLane& lane, HandleArray* splits, int32_t splitCount, int32_t legs,
                         int referenceYear)
{
    personComputeAges(referenceYear);
    int16_t year = 0;
    if (!personClubYearGender(lane.row.personId, 0, nullptr, &year, nullptr) || year < 1 ||
        year > 999)
        return 0;
    int32_t sum = 0;
    for (int32_t leg = 1; leg <= legs; ++leg) {
        int32_t person = 0;
        if (splitCacheGetLeg(splits, lane.row.resultId, resultsLegSplit(leg, splitCount, legs),
                             &person, nullptr) == 0)
            break;
        int notFound = 0;
        const int32_t age = personAttribute(person, PA_AGE, &notFound);
        if (person > 0 && notFound == 0)
            sum += age;
    }
    if (sum == lane.row.age)
        return 0;
    lane.row.age = sum;
    lane.dirty = 1;
    return 1;
}

// --- timing -------------------------------------------------------------------------------------

int32_t resultsApplyTiming(const TimingHeatData& record, const int32_t* takenTimes,
                           const int32_t* times, const int32_t* backupReaction,
                           const int32_t* halfSplits, std::vector<ResultLane>& rows,
                           HandleArray* splits, int32_t splitCount)
{
    const int32_t lanes = std::min<int32_t>(record.lanes, static_cast<int32_t>(rows.size()));
    int32_t changed = 0;
    for (int32_t i = 0; i < lanes; ++i) {
        ResultLane& lane = rows[static_cast<size_t>(i)];
        HeatLaneRow& r = lane.row;
        const int32_t taken = takenTimes != nullptr ? takenTimes[record.lanes + i] : 0;
        const int16_t wasDirty = lane.dirty;
        // A lane that timing did not report keeps what was entered for it.
        if (taken > 0) {
            if (r.time != taken) {
                r.time = taken;
                lane.dirty = 1;
            }
            if (r.personId > 0 && r.resultType == 1) {
                r.resultType = 0;
                lane.dirty = 1;
            }
            if (splitCount > 0 && times != nullptr) {
                for (int32_t n = 1; n <= splitCount; ++n)
                    splitCacheSetTime(splits, r.resultId, n, 0, timMatrixValue(times, i, n - 1));
                splitCacheSetTime(splits, r.resultId, splitCount + 1, 0, taken);
            }
            if (splitCount > 0 && halfSplits != nullptr)
                for (int32_t n = 1; n <= splitCount + 1; ++n)
                    splitCacheSetTime(splits, r.resultId, n, 1,
                                      timMatrixValue(halfSplits, i, n - 1));
        }
        if (backupReaction != nullptr && backupReaction[0] == record.lanes) {
            const int32_t reaction = backupReaction[2 + record.lanes + i];
            if (reaction != 0 && reaction != r.reactionTime) {
                r.reactionTime = reaction;
                lane.dirty = 1;
            }
        }
        if (taken > 0 || lane.dirty != wasDirty)
            ++changed;
    }
    return changed;
}

int resultsTakeTiming(WindowHandle dialog, std::vector<ResultLane>& rows, HandleArray* splits,
                      int32_t eventPosition, int32_t heat, int32_t splitCount)
{
    const int32_t lanes = static_cast<int32_t>(rows.size());
    if (lanes <= 0)
        return 0;
    MemHandle recordBlock = memAlloc(sizeof(TimingHeatData));
    if (recordBlock == nullptr)
        return 0;
    auto* record = static_cast<TimingHeatData*>(memLock(recordBlock));
    evlKeyOfNumber(eventPosition, record->eventKey);
    char file[kEvlTimingFileSize] = "";
    evlTimingFile(eventPosition - 1, &record->timingNumber, file);
    std::snprintf(record->timingFile, sizeof record->timingFile, "%s", file);
    record->heat = heat;
    record->lanes = lanes;
    record->splits = splitCount;
    record->takenTimes = memAlloc(static_cast<size_t>(2 * lanes) * sizeof(int32_t));
    record->times = timAllocMatrix(lanes, splitCount + 1);
    record->halfSplits = timAllocMatrix(lanes, splitCount + 1);
    record->backupReaction = memAlloc(static_cast<size_t>(2 + 2 * lanes) * sizeof(int32_t));
    if (auto* taken = static_cast<int32_t*>(memLock(record->takenTimes))) {
        for (int32_t i = 0; i < lanes; ++i)
            taken[i] = rows[static_cast<size_t>(i)].row.time;
        memUnlock(record->takenTimes);
    }
    if (auto* br = static_cast<int32_t*>(memLock(record->backupReaction))) {
        br[0] = lanes;
        br[1] = 1;
        memUnlock(record->backupReaction);
    }
    memUnlock(recordBlock);

    const int result = timRunDialog(dialog, appState.mainWindow, TIM_DIALOG_HEAT, recordBlock,
                                    appState.openWater, appState.courseLength);

    record = static_cast<TimingHeatData*>(memLock(recordBlock));
    if (result != 0 && record->taken != 0) {
        const auto* taken = static_cast<const int32_t*>(memLock(record->takenTimes));
        const auto* times = static_cast<const int32_t*>(memLock(record->times));
        const auto* br = static_cast<const int32_t*>(memLock(record->backupReaction));
        const auto* half = static_cast<const int32_t*>(memLock(record->halfSplits));
        resultsApplyTiming(*record, taken, times, br, half, rows, splits, splitCount);
        for (MemHandle h :
             {record->takenTimes, record->times, record->backupReaction, record->halfSplits})
            memUnlock(h);
    }
    for (MemHandle h :
         {record->takenTimes, record->times, record->backupReaction, record->halfSplits})
        memFree(h);
    memUnlock(recordBlock);
    memFree(recordBlock);
    return result;
}

// --- after result entry ---------------------------------------------------------------------

int resultsBuildProtocols(int32_t n)
{
    EventRow* rows = nullptr;
    int32_t count = 0;
    if (n < 1 || evlLock(nullptr, &rows, &count) != 1)
        return 0;
    n = std::min(n, count);
    for (int32_t i = 0; i < count; ++i)
        rows[i].selected = 0;
    rows[n - 1].selected = 1;
    const int16_t session = rows[n - 1].session;
    for (int32_t i = n - 2; i >= 0; --i) {
        const char* key = rows[i].key;
        if (rows[i].session == session && !dbTableExists(TBL_WP, key))
            rows[i].selected = 1;
        else if (dbProtocolOutdated(key) == 1)
            rows[i].selected = 1;
    }
    const std::string last = rows[n - 1].key;
    evlUnlock(0);
    // The old protocols stay until the new ones, the rankings and the medal
    // table take their places together.
    return protReplaceProtocols() == 1 && dbTableExists(TBL_WP, last.c_str()) ? 1 : 0;
}
