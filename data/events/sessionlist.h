// The sessions of the meet (table wkabs) with their dates, times and texts,
// and the program-wide session collection cacheSessions (data/cache/cache.h). The
// event cache loads a local list for the session dates of its events.
#pragma once

#include "base/text/date.h"
#include "data/cache/cachebase.h"

#include <cstdint>

struct SessionItem {
    int32_t recordNumber; // wkabs record number (1-based)
    int32_t AbsNr;        // session number as stored
    int32_t year;         // year of AbsDatum; 0 when it is not a valid date
    char AbsDatum[12];    // DD.MM.YYYY; empty when it is not a valid date
    // Times of day (hours and minutes), trimmed; empty when shorter than 4
    // characters.
    char AbsEinlass[6];
    char AbsEinschw[6];
    char AbsKaRi[6];
    char AbsBeginn[6];
    char AbsEnde[6];
    char AbsProEnde[6];
    char* AbsZusatz;  // note, trimmed (owned)
    char* AbsAnhang;  // memo: only when a single session is loaded, else null (owned)
    char* AbsTxtKari; // second memo, as AbsAnhang (owned)
    int32_t AbsPer;
    int32_t AbsEinzel;
    int32_t AbsStaffel;
};

class SessionList {
  public:
    SessionList() = default;
    ~SessionList() { Clear(); }
    SessionList(const SessionList&) = delete;
    SessionList& operator=(const SessionList&) = delete;

    // Loads every session for 0, else only the wkabs record of that number
    // with its two memos; earlier rows are dropped first. The row count; 0
    // when wkabs cannot be opened. Records marked deleted are not loaded.
    int32_t Load(int32_t session = 0);
    // Frees the rows and their texts; both dates become 0.
    void Clear();
    SessionItem* ItemAt(int32_t index);
    // The session read from wkabs record record; null when it was not loaded.
    SessionItem* ItemByRecord(int32_t record);
    int32_t Count() const { return static_cast<int32_t>(items_.Count()); }
    // The earliest and latest valid session dates; 0 when none was read.
    PackedDate EarliestDate() const { return sessionEarliest_; }
    PackedDate LatestDate() const { return sessionLatest_; }

  private:
    ItemArray<SessionItem> items_;
    PackedDate sessionEarliest_ = 0;
    PackedDate sessionLatest_ = 0;
};
