// Split-time queries and the split cache (data/queries/qrysplits.h).
#include "data/queries/qrysplits.h"

#include "base/appstate.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "data/queries/qryint.h"
#include "db/tablefields.h"
#include "db/upgrade.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Reads the current record of t. Without withTime50 the field is 0 in the row, which does no harm
// to the table because qryWriteSplitRows does not write that field back.
SplitRow readRow(const QryTable& t, int32_t n, bool withTime50)
{
    SplitRow row{};
    row.RzwRes = t.number(RZW_RESULT);
    row.RzwNr = t.number(RZW_NUMBER);
    row.RzwZeit = t.number(RZW_TIME);
    row.RzwDiff = t.number(RZW_DIFF);
    row.RzwVer = t.number(RZW_CLUB);
    row.RzwPer = t.number(RZW_PERSON);
    row.RzwTime2 = t.number(RZW_TIME2);
    row.RzwTime50 = withTime50 ? t.number(RZW_TIME50) : 0;
    row.RzwRecord = t.number(RZW_RECORD);
    row.recordNo = n;
    return row;
}

// Frees an array without rows, else shrinks it to its rows.
void finish(HandleArray* array, int32_t count, int32_t size)
{
    // Callers set no count themselves: it is set here, after any shrinking, or the array is freed
    // when nothing was kept.
    if (count <= 0) {
        arrFree(array);
        return;
    }
    if (count < array->capacity)
        arrResize(array, count, size);
    array->count = count;
}

// Appends the rows of one split table that belong to resultId (all for 0 or
// below); ids get offset added, record numbers recordBase.
int32_t readTable(const QryTable& t, SplitRow* rows, int32_t count, int32_t resultId,
                  int32_t offset, int32_t recordBase)
{
    const int32_t records = t.records();
    for (int32_t n = 1; n <= records; ++n) {
        if (!t.go(n))
            continue;
        // recordBase keeps record numbers of two tables apart: with 40 own records, record 3 of
        // the linked table becomes 43.
        SplitRow row = readRow(t, n + recordBase, true);
        // The offset is added before the comparison, so a row of the linked table is found only
        // under its shifted id, not under the one stored there.
        row.RzwRes += offset;
        if (resultId <= 0 || row.RzwRes == resultId)
            rows[count++] = row;
    }
    return count;
}

// The rows of one result in array order; empty without an array.
std::vector<SplitRow> rowsOf(HandleArray* rows, int32_t resultId)
{
    // Returns copies, so the array is unlocked again before the caller works on the rows and
    // changes to them do not reach the array.
    std::vector<SplitRow> out;
    const auto* r = arrLockAs<SplitRow>(rows);
    if (r == nullptr)
        return out;
    for (int32_t i = 0; i < rows->count; ++i)
        if (r[i].RzwRes == resultId)
            out.push_back(r[i]);
    arrUnlock(rows);
    return out;
}

// A relay needs split rows even without split times, since they also hold the swimmers of its
// legs.
bool needsSplits(int32_t splitCount, int32_t legs)
{
    return splitCount > 0 || legs > 1;
}

// One event's split rows. An eventIndex of -1 means that nothing is loaded; legs and splits are
// then 0. The cache owns the rows array.
struct SplitCache {
    int32_t eventIndex = -1;
    int32_t legs = 0;
    int32_t splits = 0;
    HandleArray rows{};
};
SplitCache splitCache;

} // namespace

// Joins the split rows of an event with those of the event its prevRound points to, own rows
// first. A resultId of 0 or below takes all rows; rows of the linked event carry
// kQryLinkedResultOffset on top of their result id.
HandleArray qryEventSplitTimes(int32_t eventIndex, int32_t resultId)
{
    HandleArray out;
    arrInit(&out);
    EventRow* events = nullptr;
    int32_t eventCount = 0;
    if (!evlLock(nullptr, &events, &eventCount))
        return out;
    if (eventIndex >= 0 && eventIndex < eventCount &&
        needsSplits(events[eventIndex].splitCount, events[eventIndex].relayLegs)) {
        const EventRow& event = events[eventIndex];
        const int16_t linked = event.prevRound;
        const QryTable own(TBL_WZ, event.key);
        if (own.ok()) {
            const QryTable source(TBL_WZ,
                                  linked >= 0 && linked < eventCount ? events[linked].key : "");
            const int32_t ownRecords = own.records();
            // Room for all records of both tables, which is why readTable appends without a bounds
            // check.
            if (qryAlloc<SplitRow>(&out, ownRecords + source.records())) {
                auto* rows = arrLockAs<SplitRow>(&out);
                int32_t count = readTable(own, rows, 0, resultId, 0, 0);
                if (source.ok())
                    count = readTable(source, rows, count, resultId, kQryLinkedResultOffset,
                                      ownRecords);
                arrUnlock(&out);
                finish(&out, count, sizeof(SplitRow));
            }
        }
    }
    // Reached on every path after a successful evlLock, whether rows were found or not; an early
    // return above would leave the event list locked.
    evlUnlock(0);
    return out;
}

// Needs a slot that already holds a split table. Rows come in table order, not in the order of
// results, and carry their real record numbers, so they can go back through qryWriteSplitRows.
HandleArray qrySplitRowsForResults(int slot, const HeatLaneRow* results, int32_t count)
{
    HandleArray out;
    arrInit(&out);
    if (dbSlotTableCode(slot) != TBL_WZ || results == nullptr || count <= 0)
        return out;
    const QryTable table(slot, TBL_WZ, TBL_WZ, nullptr);
    const int32_t records = table.records();
    if (!qryAlloc<SplitRow>(&out, records))
        return out;
    auto* rows = arrLockAs<SplitRow>(&out);
    int32_t kept = 0;
    for (int32_t n = 1; n <= records; ++n) {
        if (!table.go(n))
            continue;
        const int32_t id = table.number(RZW_RESULT);
        for (int32_t i = 0; i < count; ++i)
            if (results[i].resultId == id) {
                rows[kept++] = readRow(table, n, false);
                // One match is enough: a result id listed twice in results must not add the row
                // twice, as the array has room for each record only once.
                break;
            }
    }
    arrUnlock(&out);
    finish(&out, kept, sizeof(SplitRow));
    return out;
}

// Writes each row back to the record named by its recordNo and appends nothing. A bad row does not
// stop the others; the answer is 0 if any write failed.
int qryWriteSplitRows(int slot, HandleArray* rows)
{
    if (dbSlotTableCode(slot) != TBL_WZ || rows == nullptr || rows->count <= 0)
        return 0;
    auto* r = arrLockAs<SplitRow>(rows);
    if (r == nullptr)
        return 0;
    const int32_t records = dbRecordCount(slot);
    bool ok = true;
    for (int32_t i = 0; i < rows->count; ++i) {
        SplitRow& row = r[i];
        // This also passes over rows that qryEventSplitTimes took from the linked event when slot
        // holds the event's own table, because their numbers start after its last record.
        if (row.recordNo < 1 || row.recordNo > records)
            continue;
        // row refers into the caller's array, so the marker for an empty split is replaced by 0
        // there as well as in the table.
        if (row.RzwZeit == kSwimTimeEmptySplit)
            row.RzwZeit = 0;
        const int32_t n = row.recordNo;
        DbRowWriter w(slot, n);
        w.number(RZW_RESULT, row.RzwRes).number(RZW_NUMBER, row.RzwNr);
        w.number(RZW_TIME, row.RzwZeit).number(RZW_DIFF, row.RzwDiff);
        w.number(RZW_CLUB, row.RzwVer).number(RZW_PERSON, row.RzwPer);
        w.number(RZW_TIME2, row.RzwTime2).number(RZW_RECORD, row.RzwRecord);
        // w.ok() stands first so that it is evaluated for every row, even after an earlier
        // failure.
        ok = w.ok() && ok;
    }
    arrUnlock(rows);
    return ok ? 1 : 0;
}

// Joins the times of one result with semicolons but leaves out the last row. The return value
// still counts all rows, and text beyond size is cut off.
int32_t qrySplitTimesText(int, int displayForm, HandleArray* rows, int32_t resultId, int blank,
                          char* out, int size)
{
    if (out == nullptr || size <= 0)
        return 0;
    out[0] = '\0';
    const std::vector<SplitRow> own = rowsOf(rows, resultId);
    std::string text;
    size_t beforeLast = 0;
    for (const SplitRow& row : own) {
        char time[kSwimTimeTextSize];
        // With blank set every row prints the time 0, so the text keeps its number of semicolons.
        swimTimeToText(displayForm ? 99 : appState.openWater, time, blank ? 0 : row.RzwZeit, 1);
        beforeLast = text.size();
        text += time;
        text += ';';
    }
    // Cuts back to the length before the last time was added: rows A, B and C build A;B;C; and
    // leave A;B; while no rows leave an empty text.
    text.resize(beforeLast);
    strCopyLimited(out, text.c_str(), size);
    return static_cast<int32_t>(own.size());
}

// Appends behind what the two counters already hold and advances them, so several arrays can be
// gathered in turn. It takes rows of every result and returns only the number added by this call.
int32_t qrySplitValues(HandleArray* rows, int32_t* persons, int32_t* times, int32_t* personCount,
                       int32_t* timeCount, int32_t capacity)
{
    const auto* r = arrLockAs<SplitRow>(rows);
    if (r == nullptr)
        return 0;
    int32_t copied = 0;
    for (int32_t i = 0; i < rows->count && *timeCount < capacity && *personCount < capacity;
         ++i, ++copied) {
        times[(*timeCount)++] = r[i].RzwZeit;
        persons[(*personCount)++] = r[i].RzwPer;
    }
    arrUnlock(rows);
    return copied;
}

bool qryNthLegPerson(HandleArray* rows, int32_t resultId, int32_t n, int32_t* person)
{
    *person = 0;
    int32_t seen = 0;
    // Counts only rows with a person: for persons 0, 12, 0, 15 the second is 15. A swimmer entered
    // in two rows counts twice, and n below 1 finds nobody.
    for (const SplitRow& row : rowsOf(rows, resultId))
        if (row.RzwPer > 0 && ++seen == n) {
            *person = row.RzwPer;
            return true;
        }
    return false;
}

int32_t qryNthLegPersonId(HandleArray* rows, int32_t resultId, int32_t n)
{
    int32_t person = 0;
    qryNthLegPerson(rows, resultId, n, &person);
    return person;
}

// Counts rows with a person, not different persons.
int32_t qryCountLegPersons(HandleArray* rows, int32_t resultId)
{
    const std::vector<SplitRow> own = rowsOf(rows, resultId);
    return static_cast<int32_t>(
        std::count_if(own.begin(), own.end(), [](const SplitRow& r) { return r.RzwPer > 0; }));
}

int32_t qryFindSplitRow(HandleArray*, int32_t, int32_t)
{
    return 0;
}

// Creates the split table of an event with blank rows for each result. 1 also when the event needs
// no splits or the table is there already; 0 without results or when it could not be made.
int qryBuildSplitTable(int32_t eventNumber)
{
    int32_t splitCount = 0;
    int32_t legs = 0;
    evlSplitCount(eventNumber, &splitCount, &legs);
    if (!needsSplits(splitCount, legs))
        return 1;
    char key[kEvlKeySize] = "";
    evlKeyOfNumber(eventNumber, key);
    // An existing table is left untouched, so results added after it was built get no rows here.
    if (dbTableExists(TBL_WZ, key))
        return 1;
    const QryTable results(TBL_WR, key);
    const int32_t records = results.records();
    if (records <= 0)
        return 0;
    DbSlotGuard slot(TBL_WZ, DB_OPEN_CREATE, 0, key);
    if (slot < 0)
        return 0;
    // Enough rows for both uses: 3 splits with 1 leg give 4 rows per result, no splits with 4 legs
    // also give 4.
    const int32_t perResult = std::max(splitCount + 1, legs);
    for (int32_t r = 1; r <= records; ++r) {
        if (!results.go(r))
            continue;
        const int32_t id = results.number(RES_ID);
        const int32_t heat = results.number(RES_HEAT);
        const int32_t lane = results.number(RES_LANE);
        // Only results with an id that are placed in a heat and lane get rows.
        if (id <= 0 || heat <= 0 || lane <= 0)
            continue;
        for (int32_t nr = 1; nr <= perResult; ++nr) {
            const int32_t n = dbGoOrAppend(slot, -1);
            if (n <= 0)
                break;
            DbRowWriter w(slot, n);
            w.number(RZW_RESULT, id).number(RZW_NUMBER, nr).text(RZW_EVENT, key);
            // The slot is closed before the files are deleted, since they are still in use until
            // then.
            if (!w.number(RZW_HEAT, heat).number(RZW_LANE, lane).ok()) {
                // A half-built table would count as built at the next call.
                slot.close();
                (void)dbDeleteTableFiles(TBL_WZ, key); // the answer 0 tells the failure
                return 0;
            }
        }
    }
    // A failed close counts like a failed row: the files go, so that the next call builds the
    // table again instead of finding it.
    if (slot.closeWritten() != 0) {
        (void)dbDeleteTableFiles(TBL_WZ, key); // as above
        return 0;
    }
    return 1;
}

HandleArray qrySplitRowsOfResult(HandleArray* rows, int32_t resultId, int withDifferences)
{
    HandleArray out;
    arrInit(&out);
    const std::vector<SplitRow> own = rowsOf(rows, resultId);
    // One row with a second time is enough to double all rows of the result, including those whose
    // RzwTime2 is 0.
    const bool doubled =
        withDifferences &&
        std::any_of(own.begin(), own.end(), [](const SplitRow& r) { return r.RzwTime2 > 0; });
    std::vector<SplitRow> copies;
    for (const SplitRow& row : own) {
        if (doubled) {
            SplitRow time2Copy = row;
            time2Copy.RzwZeit = row.RzwTime2;
            copies.push_back(time2Copy);
            // The copy with the stored time loses club and person, so counting persons over the
            // new array still gives each leg once.
            SplitRow stored = row;
            stored.RzwVer = 0;
            stored.RzwPer = 0;
            copies.push_back(stored);
        } else {
            copies.push_back(row);
        }
    }
    if (doubled) {
        // Differences now run over the doubled sequence. Rows with RzwZeit 3000 and 6100 and
        // RzwTime2 2900 and 6050 give 2900, 3000, 6050, 6100 and the differences 0, 100, 3050, 50.
        // Where the previous time is 0 or not smaller, the copied difference stays. copies cannot
        // be empty here, as doubled needs a row.
        copies[0].RzwDiff = 0;
        for (size_t i = 1; i < copies.size(); ++i) {
            const int32_t previous = copies[i - 1].RzwZeit;
            if (previous > 0 && previous < copies[i].RzwZeit)
                copies[i].RzwDiff = copies[i].RzwZeit - previous;
        }
    }
    const auto count = static_cast<int32_t>(copies.size());
    if (!qryAlloc<SplitRow>(&out, count))
        return out;
    std::copy(copies.begin(), copies.end(), arrLockAs<SplitRow>(&out));
    arrUnlock(&out);
    out.count = count;
    return out;
}

HandleArray qrySplitSwimmers(int32_t eventNumber)
{
    HandleArray out;
    arrInit(&out);
    int32_t splitCount = 0;
    int32_t legs = 0;
    evlSplitCount(eventNumber, &splitCount, &legs);
    if (!needsSplits(splitCount, legs))
        return out;
    char key[kEvlKeySize] = "";
    evlKeyOfNumber(eventNumber, key);
    const QryTable table(TBL_WZ, key);
    const int32_t records = table.records();
    if (!qryAlloc<SplitSwimmerRow>(&out, records))
        return out;
    auto* rows = arrLockAs<SplitSwimmerRow>(&out);
    int32_t count = 0;
    for (int32_t n = 1; n <= records; ++n) {
        if (!table.go(n))
            continue;
        const int32_t club = table.number(RZW_CLUB);
        const int32_t person = table.number(RZW_PERSON);
        // Each split row with both ids gives an entry, so a swimmer with several rows appears
        // several times.
        if (club > 0 && person > 0)
            rows[count++] = {0, club, person};
    }
    arrUnlock(&out);
    finish(&out, count, sizeof(SplitSwimmerRow));
    return out;
}

void qryInitSplitCache()
{
    // The array must be freed before the cache is overwritten, or its handle would be lost.
    arrFree(&splitCache.rows);
    splitCache = SplitCache{};
}

void qryFreeSplitCache()
{
    qryInitSplitCache();
}

// Answers 1 only when rows were newly loaded; 0 can mean that the event is already cached as well
// as that it has no rows. A cached event is not read again, so after changes to its table
// qryInitSplitCache must come first.
int qryLoadSplitCache(int32_t eventIndex)
{
    if (eventIndex == splitCache.eventIndex)
        return 0;
    qryInitSplitCache();
    int32_t splitCount = 0;
    int32_t legs = 0;
    // The cache works with 0-based indexes, evlSplitCount with 1-based numbers. A single leg
    // without splits passes this test but gets no rows from qryEventSplitTimes, so it ends with 0
    // below.
    if (!evlSplitCount(eventIndex + 1, &splitCount, &legs) || (legs <= 0 && splitCount <= 0))
        return 0;
    splitCache.rows = qryEventSplitTimes(eventIndex, 0);
    if (splitCache.rows.count <= 0)
        return 0;
    // Set only after rows arrived, so an event that gave none is tried again at the next call.
    splitCache.eventIndex = eventIndex;
    splitCache.legs = legs;
    splitCache.splits = splitCount;
    return 1;
}

int32_t qrySplitCacheLegs()
{
    return splitCache.legs;
}

int32_t qrySplitCacheSplits()
{
    return splitCache.splits;
}

// Unlike qryNthLegPerson, n is the position among all rows of the result, including those without
// a person: for persons 0, 12 the answer for 2 is 12 and for 1 it is 0. Events with fewer than two
// legs give 0.
int32_t qryCachedLegPerson(int32_t resultId, int32_t n)
{
    if (splitCache.legs < 2 || n < 1)
        return 0;
    const std::vector<SplitRow> own = rowsOf(&splitCache.rows, resultId);
    return n <= static_cast<int32_t>(own.size()) ? own[static_cast<size_t>(n) - 1].RzwPer : 0;
}
