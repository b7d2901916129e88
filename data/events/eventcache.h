// CDataEvent: the events of the meet (table wkdef) as a record cache, one
// item per usable event with its display texts formatted, round links,
// display numbers, session flags and session dates; the object twin of the
// event list (data/events/eventlist.h), read with nearly the same rules. Its choice
// lists are the selection lists of kinds 220 to 225. The singleton is
// cacheEvents (data/cache/cache.h); filter conditions set before a load (key 1 the
// session, key 2 the swimmers per entry) load only the events they accept.
#pragma once

#include "base/mem/handles.h"
#include "data/cache/cachebase.h"

#include <cstdint>

// Filter keys of the event cache.
enum : int32_t {
    EVENT_FILTER_SESSION = 1,  // WkAbs
    EVENT_FILTER_SWIMMERS = 2, // WkAnzahl
};

struct EventItem {
    int32_t recordNumber; // wkdef record number
    int32_t rowNumber;    // 1-based position of the row in wkdef (skipped rows counted)
    char WkNr[11];        // the event key, trimmed
    uint8_t WkAbs;        // session number
    uint16_t WkAnzahl;    // swimmers per entry; 0 for single events and the fixed distances
    uint16_t WkLaenge;    // length (of one leg)
    uint8_t WkvwStr;      // stroke number
    uint8_t WkvwGes;      // gender number
    uint8_t WkLaufTyp;    // round type
    uint8_t WkLaufSetz;   // seeding kind
    uint8_t WkLaufInv;    // seeding inversion
    char WkLaufWk[8];     // key of the event this round draws from
    uint8_t WkLaufAnz;
    uint8_t WkReserve;
    uint8_t WkLaufNum;
    char WkzAbmeld[8];
    uint16_t WkzNumZW; // split count
    char WkzBeginn[8]; // start time text (hours, colon, minutes)
    uint16_t WkzPauseL;
    uint16_t WkzPauseW;
    int32_t WkSort;
    int32_t WkzWSVnr; // display event number; derived from the key when 0
    char WkzWSV[20];  // federation code text
    int32_t WkzMgeld; // integer read of the two-decimal fee field: 0
    CacheText WkZusatz;
    int32_t WkzWerAnz;
    CacheText WkzWerPkt;
    uint8_t WkzDoMW; // 0 after the load
    uint16_t WkUrkPlatz;
    uint16_t WkUrkMinZ;
    uint16_t WkUrkMinN;
    uint8_t WkUrkDOS;
    uint8_t WkzDoLEN;
    uint8_t WkzDoLENAK;
    uint8_t WkzSpiegel;
    uint8_t WkzDoENM;
    uint8_t WkzDoENMAK; // 0 after the load
    uint16_t WkzENMmax;
    uint16_t WkzATMnr; // timing number; the display number when 0
    CacheText WkzATMfile;
    uint16_t WkUrkOffen;
    char WkzStart[8];
    uint16_t WkJhgMin;
    uint16_t WkJhgMax;
    int32_t WkUrkDef;
    CacheText WkNumLanes;
    uint16_t WkNumHeats;
    int32_t WkIdx;
    uint8_t WkPageMel;
    uint8_t WkPagePro;
    uint16_t WkModeZM; // discipline type, at least 1
    uint16_t WkDmOffset;
    uint8_t WkDouble;
    uint8_t WkModeWB; // at least 1
    uint16_t WkstatMel, WkstatRes, WkstatPro, WkstatWin, WkstatUrk, WkstatStk;
    uint8_t WkRudolph;
    int32_t prevRound;    // index of the event named by WkLaufWk; -(n+1) for "K" + n; -1 none
    int32_t nextRound;    // index of the event whose WkLaufWk names this one; -1 none
    int32_t sessionFlags; // bit 0 first event of its session, bit 1 last
    int32_t sessionYear;  // year of the session date; 0 when unknown
    char strokeLetter;    // third character from the end of WkzWSV, or 'X'
    char genderLetter;
    uint16_t splitCount; // WkzNumZW
    uint16_t legs;       // WkAnzahl when above 1, else 0
    int32_t lanes;
    int32_t doubleLanes; // 1 when WkDouble is 2
    CacheText sessionDate;
    CacheText distanceText;
    CacheText strokeText;
    CacheText genderText; // with the points suffix where it applies
    CacheText roundText;  // empty for round type 1
    CacheText codeText;
    int32_t startTime; // WkzBeginn as a SwimTime of the day
    int32_t* laneList; // {count, lanes...} of WkNumLanes (owned, std::free); null when none

    // The event text of a format number (data/queries/recordtexts.h): the length
    // written, cut to capacity - 1; "" and 0 for a capacity below 30.
    int Format(int format, char* out, int capacity) const;
    static CacheText EventItem::*const kTexts[10];
};

class CDataEvent : public CDataItems<EventItem>, public CDataFilter {
  public:
    ~CDataEvent() override { Clear(); }

    // Reads wkdef: the number of events (0 when wkdef cannot be opened or
    // holds no usable event). Records marked deleted are not loaded.
    int32_t Load();
    // Drops the items with their lane lists; the cursor goes before the first.
    void Clear();
    // The item at index; -1 gives the next item after the cursor (null past
    // the last); any other index outside gives null.
    EventItem* ItemAt(int32_t index);
    void ResetCursor() { cursor_ = -1; }
    // The index of the first item whose key equals key exactly; -1 when none
    // or for a null or empty key.
    int32_t IndexOfKey(const char* key) const;
    // A new row list of kind 220 to 225 (the caller frees it with lstFree):
    // one row per event that passes the flags (kinds 221, 224, 225: 1 with
    // a key list only keys in ";k1;k2;", 2 only events with an entry table,
    // 4 only events with a heats table). Null for another kind, when no
    // event is listed, or when memory is short.
    MemHandle ChoiceList(int kind, int flags, const char* keyList);

  private:
    void FormatTexts();
    void LinkEvents();

    int32_t cursor_ = -1;
};
