// The records that apply to an event: every record of every record type of
// the meet (table rectyp and the type's table rec_<short name>) for the
// event's course, gender, stroke, legs and distance. The protocol builder
// marks the results that reach them, the start lists and protocols print
// them, and the exports write them.
#pragma once

#include "base/mem/arrays.h"

#include <cstdint>
#include <string>

// One record of the list; the texts are offsets into the list's text pool.
struct RecordRow {
    int32_t infoText;   // the type's RecdInfo
    int32_t nameText;   // the type's RecdText
    int32_t holderText; // RecName TAB RecTeam (or RecNation) TAB RecTown TAB RecDate
    int32_t splitsText; // RecSplits ending in ";", or 0 when none or not asked for
    int32_t quotedText; // "name/nation","date","town"
    int16_t order;      // RecdOrder
    int16_t show;       // RecdShow
    int16_t kind;       // RecdType
    int16_t age;        // RecAge, times the legs for a relay outside para meets
    int16_t region;     // always 0
    uint32_t typeBit;   // 1 << (position of the type in rectyp mod 32); 0 when RecdOrder < 1
    uint32_t reserved;
    int32_t time;  // RecTime (SwimTime)
    int16_t level; // 1 world, 2 European, 3 national, 0 other
    char sex[2];
    char nation[8]; // the type's RecdNation
};

// The records of the event at a 0-based index of the event list, type by
// type in rectyp order and by age within a type. Empty (no blocks) when
// rectyp is missing or empty or the event does not exist. The caller frees
// it with arrRowTextFree.
RowTextArray recCollectForEvent(int32_t eventIndex, bool withSplits);

// The short names of the rows whose type bit lies in mask, separated by
// ",", each type once; a row without a type bit always counts.
std::string recKindNames(RowTextArray& list, uint32_t mask);

// The world, national and European record of the event (times[0], [1] and
// [2]; 0 where there is none): the number found. Needs count >= 3, else 0.
int recTimesForEvent(int32_t eventIndex, int32_t* times, int count);
