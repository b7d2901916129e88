// The protocol rows (tables w<key>p) of the meet for the programs that publish results:
// ResultList, the rows of every event or of one, passed through field conditions, with the
// status text of a result; and AthleteResultList, the rows of every event numbered by heat across
// the meet and ordered by club and athlete, by event, or as loaded. Both are local objects of
// their users; their rows point into the event and athlete caches, which must outlive them.
#pragma once

#include "data/cache/cachebase.h"

#include <cstdint>

struct EventItem;
struct AthleteItem;

// Result types (ProType).
enum : int32_t {
    RESULT_VALID = 0,
    RESULT_NOT_STARTED = 1,      // "n.a."
    RESULT_DISQUALIFIED = 2,     // "Disq."
    RESULT_WITHDRAWN = 3,        // "Abm."
    RESULT_GAVE_UP = 4,          // "Aufgabe"
    RESULT_OUT_OF_RANKING = 5,   // "ausser K."
    RESULT_WITHDRAWN_NO_ENM = 6, // "Abm.o.EnM"
};

// The filter keys of ResultList (CDataFilter::AddNumber before the load).
enum : int32_t {
    RESULT_FILTER_ENM = 1,    // ProENM
    RESULT_FILTER_TYPE = 2,   // ProType
    RESULT_FILTER_POINTS = 3, // ProPoint
    RESULT_FILTER_RECORD = 4, // ProRecord
    RESULT_FILTER_CLUB = 5,   // ProIdxVer
    RESULT_FILTER_PERSON = 6, // ProIdxPer
};

// The values of one w<key>p record.
struct ResultRow {
    EventItem* event;
    AthleteItem* athlete; // null when the person is not in the athlete cache
    int32_t ProIdxRes, ProIdxVer, ProIdxPer, ProIdxAk, ProTime, ProBemDq, ProHeat, ProLane;
    uint8_t ProType, ProZE, ProENM, ProNoRZ;
    int32_t ProPlace, ProMaxPlace, ProPlaceOpn, ProAge, ProPoint, ProMsPoint, ProRudoPkt;
    char ProGes, ProWkGes; // first characters
    uint8_t ProUrk, ProUrkOut;
    int32_t ProRecord, ProInKW, ProRT, Pro50m, ProVal1, ProVal2, ProVal3, ProVal4, ProVal5,
        ProGroup;
    uint8_t ProMed1, ProMed2, ProMed3, ProMed4;
    int32_t ProDqSt, ProWer;

    // The result as text by ProType: the time (in the meet's time format, trimmed), "n.a.",
    // "Disq.", "Abm.", "Aufgabe", "ausser K.", "Abm.o.EnM", or "ohne Wertung" for any other
    // type. Its length; a capacity of 12 or less gives an empty text and 0.
    int StatusText(char* out, int capacity) const;
};

class ResultList : public CDataFilter {
  public:
    static void Destroy(ResultList* list) { delete list; }
    // Appends the rows of every event in event order (only of the event whose key equals key,
    // when one is given) that pass the conditions, linked to their athletes: the row count.
    // Events whose table cannot be opened are passed over.
    int32_t Load(const char* key);
    ResultRow* RowAt(int32_t index)
    {
        return index >= 0 ? rows_.At(static_cast<uint32_t>(index)) : nullptr;
    }
    int32_t Count() const { return static_cast<int32_t>(rows_.Count()); }

  private:
    // Whether the record's values pass the conditions of their keys.
    bool Passes(const int32_t (&values)[6]) const;

    ItemArray<ResultRow> rows_;
};

struct AthleteResultRow {
    EventItem* event;
    AthleteItem* athlete;
    int32_t loadIndex;
    int32_t ProIdxRes, ProIdxPer, ProWer, ProTime, ProBemDq, ProHeat, ProLane, ProPlace, ProPoint,
        ProDqSt, ProUrk;
    uint8_t ProType, ProENM;
    char ProGes, ProWkGes;
    int32_t heatNumber; // the heat counted across all events from 1; 0 for heats from 9900
};

class AthleteResultList {
  public:
    // Reads the protocol rows of every event, links them to their athletes and numbers the
    // heats: the row count; 0 without athletes.
    int32_t Load();
    // Orders the rows by club name, last and first name (rows whose athlete has no club after
    // the others, rows without athlete last), PerId, event and load order.
    void SortByClub();
    // Load order.
    void SortByIndex();
    // Event order, then heat.
    void SortByEvent();
    // The row at index; -1 the row after the cursor (advancing it). Null past the end.
    AthleteResultRow* RowAt(int32_t index);
    void ResetCursor() { cursor_ = -1; }
    bool Reserve(int32_t count) { return count >= 0 && rows_.Resize(static_cast<uint32_t>(count)); }
    int32_t Count() const { return static_cast<int32_t>(rows_.Count()); }

  private:
    void NumberHeats();

    ItemArray<AthleteResultRow> rows_;
    int32_t cursor_ = -1;
};
