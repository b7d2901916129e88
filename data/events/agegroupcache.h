// The age groups of the meet (table wkak) and its scoring groups (table
// wkwgrp) as record caches with views by id and by name. The age groups are
// a long-lived singleton (cacheAgeGroups, data/cache/cache.h) released with the
// event caches; the scoring groups (cacheGroups) belong to their one user,
// the web upload, which creates and releases them.
#pragma once

#include "data/cache/cachebase.h"

#include <cstdint>

struct AgeGroupItem {
    int32_t tableIndex;     // position in table order among the loaded rows
    int32_t positionById;   // view 1: by AkId
    int32_t positionByName; // view 2: by AkText, without case
    int32_t recordNumber;
    int32_t AkId;
    int32_t AkJhgStart; // not above AkJhgEnde (the two are swapped when stored so)
    int32_t AkJhgEnde;
    int32_t AkZaehler;
    CacheText AkText;
    CacheText AkTitelW;
    CacheText AkTitelM;
    CacheText AkWGroup;
    static CacheText AgeGroupItem::*const kTexts[4];
    static int32_t AgeGroupItem::*const kColumns[3];
    static int32_t AgeGroupItem::*const kId;
};

// Views -1 (array), 0 (table order), 1 (AkId), 2 (AkText); FindById by AkId.
class CDataAgeGroup : public CDataViewItems<AgeGroupItem> {
  public:
    // Reads wkak: the number of age groups. Rows without a usable AkId (0
    // or less) are passed over and reported to the trace; records marked
    // deleted are not loaded. A missing table gives an empty cache.
    int32_t Load();
};

struct GroupItem {
    int32_t tableIndex;
    int32_t positionById;   // view 1: by WGrpID
    int32_t positionByName; // view 2: by WGrpName, without case
    int32_t recordNumber;
    int32_t WGrpID;
    CacheText WGrpShort;
    CacheText WGrpName;
    static CacheText GroupItem::*const kTexts[2];
    static int32_t GroupItem::*const kColumns[3];
    static int32_t GroupItem::*const kId;
};

// Views -1 (array), 0 (table order), 1 (WGrpID), 2 (WGrpName); FindById by
// WGrpID.
class CDataGroups : public CDataViewItems<GroupItem> {
  public:
    // Reads wkwgrp: the number of scoring groups. Rows without a usable
    // WGrpID are passed over and reported, rows with an empty short name
    // skipped; records marked deleted are not loaded.
    int32_t Load();
    // The first group whose short name equals text without case; null for
    // a null or empty text.
    GroupItem* FindByShort(const char* text);
};
