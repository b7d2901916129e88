// The starts of one or every event (their heats, else their entry lists) as a record cache
// linked to the event and athlete caches, with the status texts of the entries' information
// bits. A local object of its user (the web upload), which keeps the event and athlete caches
// alive while it reads the items.
#pragma once

#include "data/cache/cachebase.h"

#include <cstdint>

struct EventItem;
struct AthleteItem;

// Information bits of an entry (ResInfo of the heats, MliInfo of the entry list).
enum : int32_t {
    ENTRY_FINAL = 1,
    ENTRY_RESERVE = 2,
    ENTRY_FLAGGED = 4,
    ENTRY_WITHDRAWN = 8,
    ENTRY_WITHDRAWN_NO_ENM = 16,
    ENTRY_REJECTED = 128,
};

struct EntryItem {
    EventItem* event;
    AthleteItem* athlete; // null for an unknown person
    int32_t recordNumber;
    int32_t entryTime; // SwimTime; 0 for none
    int32_t info;      // ENTRY_* bits
    int32_t heat;
    int32_t lane;          // heats only
    int32_t place;         // entry lists only
    int32_t points;        // entry lists only
    int32_t scoringNumber; // entry lists only
    CacheText scoringGroupText;

    static CacheText EntryItem::*const kTexts[1];
};

class CDataEntry : public CDataItems<EntryItem> {
  public:
    // Reads the heats table of every event (only the event of key when one is given), or its
    // entry list when it has no heats table: the number of starts. Events with neither are
    // passed over.
    int32_t Load(const char* eventKey);
    void Clear() { ClearItems(); }
    EntryItem* At(int32_t n) { return n >= 0 ? items_.At(static_cast<uint32_t>(n)) : nullptr; }
    // The status text of an entry's information bits, long or short.
    static const char* StatusText(const EntryItem* item, bool longForm);
    static const char* StatusTextOf(int32_t info, bool longForm);
};
