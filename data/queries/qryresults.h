// Heat and lane queries: the rows of an event's result table w<key>r and of
// its entry-list table w<key>m as HeatLaneRow rows, the lane shift of one
// heat, and the medal counts of the medal data wkallmed.
//
// Tables are opened open-only and closed again before a query returns; a
// table that cannot be opened and short memory give the empty result (0,
// null) and no message.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>

// One row per heat and lane of a result table (source 1) or an entry-list
// table (source 2). Fields that an entry list does not have are 0 or empty.
//
// | field          | from w<key>r | from w<key>m                  |
// |----------------|--------------|-------------------------------|
// | resultId       | ResId        | 1                             |
// | clubId         | ResVerein    | MliVwVer                      |
// | personId       | ResPerson    | MliVwPer                      |
// | entryTime      | ResMzeit     | MliZeit (2147483647 becomes 0) |
// | heat           | ResLauf      | MliHeat                       |
// | lane           | ResBahn      | MliPlace                      |
// | time .. dqState| ResZeit ...  | 0                             |
// | age            | ResAge       | MliWerAk                      |
// | info           | ResInfo      | MliInfo                       |
// | points         | 0            | MliPoint                      |
// | scoringGroup   | ResWGroup    | MliWGroup                     |
struct HeatLaneRow {
    int32_t resultId;
    int32_t clubId;
    int32_t personId;
    int32_t entryTime;
    int32_t heat;
    int32_t lane;
    int32_t time; // ResZeit
    int32_t ze;   // ResZE
    int32_t resultType;
    int32_t dqRemark; // ResBemDq: disqualification remark id
    int32_t birthYear;
    char gender[4];
    int32_t age; // age or age group
    int32_t info;
    int32_t reactionTime; // ResRT
    int32_t padTime;      // ResMatte
    int32_t backupTime;   // ResBackup
    int32_t dqState;      // ResDqSt
    int32_t points;
    int32_t recordNo; // record number in the table
    int16_t work1;    // free for the caller, 0 after reading
    int16_t work2;
    char scoringGroup[16];
    int16_t source; // 1 result table, 2 entry list
};

// The records of w<key>m in record order whose MliVwVer is clubId (every
// record for clubId 0) as a new block in *block: the number of rows; 0 with
// *block null when there are none. selectionKind is not used.
int32_t qryEntryListRows(const char* key, int selectionKind, int32_t clubId, MemHandle* block);

// Selection kinds of qryEventResults.
enum : int {
    QRY_HEAT = 1,     // heat == selectionKey, lane 1 .. 9000; the caller's block
    QRY_TYPE_1_4 = 2, // result type 1 or 4
    QRY_TYPE_2_4 = 3, // result type 2 or 4
    QRY_CLUB = 4,     // club == selectionKey
};
// The records of the result table in record order that the selection takes.
// slot below 0: w<key>r is opened here and closed again; otherwise the slot
// (which must hold a result table) is used and left open. Kind QRY_HEAT
// fills the caller's block, at most capacity rows and never past its size,
// and neither allocates nor frees it; every other kind sets *block to null
// first and allocates a new one (freed again, *block null, when no record is
// taken). The number of rows.
int32_t qryEventResults(int slot, const char* key, int kind, int32_t selectionKey, MemHandle* block,
                        int32_t capacity);

// Shifts the occupants of one heat of w<key>r by shift lanes (positive:
// towards the higher lanes) within lanes 1 .. the meet's lane count. An
// occupant (club or person set) moves with every field of its record but
// heat and lane; the lanes it leaves take the empty lanes pushed past the
// end of the pool, so that nothing is lost. The shift is refused when it
// would push an occupied lane out of the pool or into a lane of the heat
// without a record, or when a lane of the heat has two records. The number
// of records of the table; 0 when nothing was done (empty key, heat or shift
// 0, refused, no table or no records).
int32_t qryShiftLanes(const char* key, int32_t heat, int32_t shift);

// One row of the medal counts. Row 0 is the header: clubId holds the number
// of used rows including row 0, every other field 0. Each data row owns
// counts: places + 1 values, counts[0] the number of places, counts[p] the
// count for place p.
struct MedalCountRow {
    int32_t clubId;
    int32_t personId;
    int16_t* counts;
    int32_t medGes; // MedGes of the row's first record
};
// The counts of medal table kind for clubs (clubsFlag set) or persons, from
// wkallmed; null without a header record of that kind, with no places or
// rows, or when memory is short. Records whose place lies outside 1 .. the
// number of places are not counted. Free with qryFreeMedalCounts.
MedalCountRow* qryMedalCounts(int kind, int clubsFlag);
// Frees the counts of every used row and the array; nothing for null.
void qryFreeMedalCounts(MedalCountRow* counts);
