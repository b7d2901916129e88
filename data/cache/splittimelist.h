// SplitTimeList: the split times of every event or of one (tables w<key>z) with a flag for the
// splits that count (those before a disqualification), and a work buffer that gathers the splits
// and relay legs of one result. A local object of the result upload and the Lenex result export;
// its rows point into the event cache, which must outlive it.
//
// SplitBuffer, owned by the list and reused between calls, 32-bit integers:
//
// | offset | size | meaning |
// |---|---|---|
// | 0 | 4 | capacity: number of entries |
// | 4 | 4 | split entries filled |
// | 8 | 4 | leg entries filled |
// | 12 | 4 | splits per leg |
// | 16 | 4 | split interval in metres |
// | 20 | 16 x capacity | entries: split time (RzwZeit), split time at 50 m (RzwTime50), leg club
//   (RzwVer), leg person (RzwPer) |
//
// Split entries fill the first two integers of an entry, leg entries the last two; the two kinds
// are counted separately.
#pragma once

#include "data/cache/cachebase.h"

#include <cstdint>

struct EventItem;

struct SplitEntry {
    int32_t time;   // RzwZeit
    int32_t time50; // RzwTime50
    int32_t club;   // RzwVer of the leg
    int32_t person; // RzwPer of the leg
};

struct SplitBuffer {
    int32_t capacity;
    int32_t splitCount;
    int32_t legCount;
    int32_t splitsPerLeg;
    int32_t interval;
    SplitEntry* Entries() { return reinterpret_cast<SplitEntry*>(this + 1); }
};
static_assert(sizeof(SplitBuffer) == 20, "layout of the table above");

struct SplitTimeRow {
    int32_t recordNumber; // in w<key>z
    int32_t loadIndex;
    int32_t RzwRes, RzwVer, RzwPer, RzwNr, RzwZeit, RzwDiff, RzwTime2, RzwTime50, RzwRecord,
        RzwHeat, RzwLane;
    int32_t counts; // 1 the split counts, 0 it lies at or beyond the disqualification
    EventItem* event;
};

class SplitTimeList {
  public:
    SplitTimeList() = default;
    ~SplitTimeList() { Clear(); }
    SplitTimeList(const SplitTimeList&) = delete;
    SplitTimeList& operator=(const SplitTimeList&) = delete;

    // Frees the rows and the buffer.
    void Clear();
    // Reads the split times of every event in event order (only of the event whose key equals
    // key, when one is given): the row count. Events without a split table are passed over.
    int32_t Load(const char* key);
    // The row at index; -1 the row after the cursor (advancing it). Null past the end.
    SplitTimeRow* RowAt(int32_t index);
    void ResetCursor() { cursor_ = -1; }
    int32_t Count() const { return static_cast<int32_t>(rows_.Count()); }
    // The buffer filled with the splits of a result (Collect); null when no row matched.
    SplitBuffer* SplitsOfResult(int32_t result, const char* skipKey)
    {
        return Collect(result, 0, 0, skipKey);
    }
    // The same for the splits of a heat and lane.
    SplitBuffer* SplitsOfHeatLane(int32_t heat, int32_t lane, const char* skipKey)
    {
        return Collect(0, heat, lane, skipKey);
    }
    // Fills the buffer from the rows (in load order) of the result id (when above 0) or of the
    // heat and lane (when both are above 0), leaving out the event of skipKey: the first match
    // fixes the event. The buffer; null when no row matched (the buffer keeps its content) or
    // it cannot be allocated.
    SplitBuffer* Collect(int32_t result, int32_t heat, int32_t lane, const char* skipKey);

  private:
    bool PrepareBuffer(const EventItem& event);

    SplitBuffer* buffer_ = nullptr;
    ItemArray<SplitTimeRow> rows_;
    int32_t cursor_ = -1;
};
