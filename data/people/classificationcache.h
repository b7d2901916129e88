// CDataClassification: the scorings of the meet's events (the tables
// w<key>w), one item per scoring of an event, each with references to its
// event in the event cache and its age group in the age-group cache. The
// singleton (cacheClassifications, data/cache/cache.h) holds the scorings of every
// event and is released before the caches it refers to; local instances
// load one event at a time.
#pragma once

#include "data/cache/cachebase.h"

#include <cstdint>

struct EventItem;
struct AgeGroupItem;

struct ClassificationItem {
    int32_t tableIndex;    // 0-based row within its event's scoring table
    int32_t viewColumn;    // no view: 0
    int32_t recordNumber;  // 0 for the default scoring of an event without table
    int32_t scoringNumber; // 1-based row within its event's table: the scoring's number
    int32_t WerAK;
    int32_t WerPflicht;
    int32_t WerMaxPl;
    int32_t WerRicht;
    int32_t WerRekord1;
    int32_t WerRekord2;
    int32_t WerRekord3;
    int32_t Wer1000;
    int32_t WerJhgStart; // not above WerJhgEnd (the two are swapped when stored so)
    int32_t WerJhgEnd;
    int32_t WerNoPlace;
    int32_t WerZusatz1;
    int32_t WerZusatz2;
    int32_t WerZusatz3;
    int32_t WerMed1;
    int32_t WerMed2;
    int32_t WerMed3;
    int32_t WerMed4;
    int32_t WerMW;
    int32_t WerMwAnz;
    int32_t WerEnm;
    int32_t WerNoUrk;
    CacheText WerWGroup;
    CacheText WerMwDef;
    EventItem* event;       // in the event cache
    AgeGroupItem* ageGroup; // in the age-group cache; null when WerAK names none
    static CacheText ClassificationItem::*const kTexts[2];
};

class CDataClassification : public CDataItems<ClassificationItem> {
  public:
    // Reads the scorings of every event, or of the event whose key equals
    // eventKey exactly; an event without scoring table gets one default
    // scoring (age group 1, open). Creates the event and age-group caches
    // when they do not exist. The number of items.
    int32_t Load(const char* eventKey = nullptr);
    void Clear();
    // The item at position; the cache has no views, so views 0 and 1 give
    // table order as view -1 does. Null outside.
    ClassificationItem* ItemByOrder(int32_t position, int view);
    // The first item with that scoring number; null when none.
    ClassificationItem* FindById(int32_t scoringNumber);

    // Age limits of a scoring in the meet year for the Lenex age groups
    // ("agemin", "agemax"); -1 means no limit. The year fields hold birth
    // years, or ages when between 1 and 999.
    static int32_t AgeMin(const ClassificationItem& item, int32_t year);
    static int32_t AgeMax(const ClassificationItem& item, int32_t year);
};
