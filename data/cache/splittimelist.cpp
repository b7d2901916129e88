// The split-time collection. See splittimelist.h.
#include "data/cache/splittimelist.h"

#include "data/cache/cache.h"
#include "data/events/eventcache.h"
#include "data/cache/resultlist.h"
#include "db/dbtable.h"
#include "db/tablefields.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

// Whether split number of a result counts: not for a disqualified result from its
// disqualification stage on (every split when the stage is 0).
bool splitCounts(const ResultRow* result, int32_t split)
{
    // A split whose result was not found counts as well.
    if (result == nullptr || result->ProType != RESULT_DISQUALIFIED)
        return true;
    // With stage 3, splits 1 and 2 count and those from 3 on do not. A negative stage lets every
    // split count.
    return !(result->ProDqSt == 0 || (result->ProDqSt > 0 && result->ProDqSt <= split));
}

} // namespace

void SplitTimeList::Clear()
{
    // Pointers obtained from RowAt or Collect are invalid from here on.
    rows_.Clear();
    std::free(buffer_);
    buffer_ = nullptr;
    cursor_ = -1;
}

int32_t SplitTimeList::Load(const char* key)
{
    CDataEvent* events = cacheEvents(true);
    Clear();
    // An empty key means the same as null: all events.
    const bool oneEvent = key != nullptr && key[0] != 0;
    for (int32_t e = 0; events != nullptr && e < events->Count(); ++e) {
        EventItem* event = events->ItemAt(e);
        if (event == nullptr || (oneEvent && std::strcmp(event->WkNr, key) != 0))
            continue;
        CacheTable table(TBL_WZ, event->WkNr);
        if (!table.IsOpen())
            continue;
        table.ReserveFor(rows_);
        // The event's results by their id, for the disqualification stage.
        ResultList results;
        // These results live for one pass of the event loop. The split rows keep only the flag
        // derived from them, no pointer to a result.
        results.Load(event->WkNr);
        std::unordered_map<int32_t, const ResultRow*> byId;
        // Running from the last row to the first lets the first row win when an id occurs twice.
        for (int32_t i = results.Count() - 1; i >= 0; --i)
            byId[results.RowAt(i)->ProIdxRes] = results.RowAt(i);
        const ResultRow* result = nullptr;
        int32_t resultId = 0;
        for (int32_t r = 1; r <= table.Count(); ++r) {
            if (!table.Go(r))
                continue;
            SplitTimeRow* row = rows_.NextSlot();
            // This ends the rows of the current event only; the outer loop goes on with the next
            // event.
            if (row == nullptr)
                break;
            // The record number starts at 1 in each event's table and has gaps where a record
            // could not be read.
            row->recordNumber = r;
            row->loadIndex = Count();
            row->event = event;
            row->RzwRes = table.Number(RZW_RESULT);
            row->RzwVer = table.Number(RZW_CLUB);
            row->RzwPer = table.Number(RZW_PERSON);
            row->RzwNr = table.Number(RZW_NUMBER);
            row->RzwZeit = table.Number(RZW_TIME);
            row->RzwDiff = table.Number(RZW_DIFF);
            row->RzwTime2 = table.Number(RZW_TIME2);
            row->RzwTime50 = table.Number(RZW_TIME50);
            row->RzwRecord = table.Number(RZW_RECORD);
            row->RzwHeat = table.Number(RZW_HEAT);
            row->RzwLane = table.Number(RZW_LANE);
            // Consecutive splits of the same result reuse the last lookup; an id that was not
            // found is looked up again for each row.
            if (result == nullptr || row->RzwRes != resultId) {
                resultId = row->RzwRes;
                const auto found = byId.find(resultId);
                result = found != byId.end() ? found->second : nullptr;
            }
            row->counts = splitCounts(result, row->RzwNr) ? 1 : 0;
            rows_.Add();
        }
    }
    if (rows_.Count() != 0)
        rows_.Resize(rows_.Count());
    return Count();
}

SplitTimeRow* SplitTimeList::RowAt(int32_t index)
{
    if (index == -1) {
        // The cursor starts at -1, so the first call gives row 0. It stops at Count(), so further
        // calls past the end do not move it.
        if (cursor_ < Count())
            ++cursor_;
        return rows_.At(static_cast<uint32_t>(cursor_));
    }
    return index >= 0 ? rows_.At(static_cast<uint32_t>(index)) : nullptr;
}

// Makes the buffer hold the entries of the event, cleared, with its split geometry: false when
// it cannot be allocated.
bool SplitTimeList::PrepareBuffer(const EventItem& event)
{
    const int32_t splits = event.splitCount;
    const int32_t legs = event.legs;
    // Split and leg entries share one array, so it needs the larger of the two counts.
    const int32_t capacity = std::max(splits, legs);
    const size_t bytes = sizeof(SplitBuffer) + sizeof(SplitEntry) * static_cast<size_t>(capacity);
    if (buffer_ == nullptr || buffer_->capacity < capacity) {
        // The content need not survive, so the old buffer is freed first. A pointer returned by an
        // earlier Collect is invalid after this.
        std::free(buffer_);
        buffer_ = static_cast<SplitBuffer*>(std::malloc(bytes));
        if (buffer_ == nullptr)
            return false;
    }
    std::memset(static_cast<void*>(buffer_), 0, bytes);
    buffer_->capacity = capacity;
    // A relay of 4 legs with 7 splits has (7 + 1) / 4 = 2 splits per leg. With fewer splits than
    // legs, each row stands for a leg.
    buffer_->splitsPerLeg = splits < legs || legs < 1 ? 1 : (splits + 1) / legs;
    // The finish is not among the splits, hence the + 1: 4 legs of 100 with 7 splits give 400 / 8
    // = 50, and 200 without legs with 3 splits gives 200 / 4 = 50.
    buffer_->interval = event.WkLaenge * (legs != 0 ? legs : 1) / (splits + 1);
    return true;
}

SplitBuffer* SplitTimeList::Collect(int32_t result, int32_t heat, int32_t lane, const char* skipKey)
{
    const EventItem* event = nullptr;
    // Starting at 1 makes the first row supply the first leg. With 2 splits per leg, rows 1, 3, 5
    // and 7 supply the legs.
    int32_t countdown = 1;
    for (const SplitTimeRow& row : rows_) {
        // An id, heat or lane of 0 switches its condition off; this is how SplitsOfResult and
        // SplitsOfHeatLane each use only one of the two. The counts flag is not looked at, so
        // splits beyond a disqualification are gathered too.
        const bool matches = (result > 0 && row.RzwRes == result) ||
                             (heat > 0 && lane > 0 && row.RzwHeat == heat && row.RzwLane == lane);
        if (!matches || row.event == nullptr ||
            (skipKey != nullptr && std::strcmp(row.event->WkNr, skipKey) == 0))
            continue;
        if (event == nullptr) {
            event = row.event;
            if (!PrepareBuffer(*event))
                return nullptr;
        } else if (row.event != event) {
            // Heat and lane numbers recur in other events, so rows of a second event must not mix
            // with those of the first.
            continue;
        }
        const int32_t splits = event->splitCount;
        const int32_t legs = event->legs;
        SplitEntry* entries = buffer_->Entries();
        const auto addSplit = [&] {
            // The limit keeps surplus rows from writing past the entries. With 3 splits and 4
            // legs, the fourth row adds only a leg.
            if (buffer_->splitCount < splits) {
                entries[buffer_->splitCount].time = row.RzwZeit;
                entries[buffer_->splitCount].time50 = row.RzwTime50;
                ++buffer_->splitCount;
            }
        };
        const auto addLeg = [&] {
            if (buffer_->legCount < legs) {
                entries[buffer_->legCount].club = row.RzwVer;
                entries[buffer_->legCount].person = row.RzwPer;
                ++buffer_->legCount;
            }
        };
        if (legs == 0) {
            addSplit();
        } else if (splits == 0) {
            addLeg();
        } else {
            addSplit();
            if (--countdown == 0) {
                countdown = buffer_->splitsPerLeg;
                addLeg();
            }
        }
    }
    return event != nullptr ? buffer_ : nullptr;
}
