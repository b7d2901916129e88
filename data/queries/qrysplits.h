// Split-time queries on the tables w<key>z: the rows of an event (with the
// rows of its linked source event), the rows of chosen results, writing rows
// back, building a missing split table from the result table, the split
// times of one result as text, the relay-leg swimmers of a result, and the
// split cache of one event that start cards read.
//
// Tables are opened open-only and closed again before a query returns
// (qryBuildSplitTable creates the one table it builds). A table that cannot
// be opened and short memory give the empty result and no message; the
// caller frees every array it receives (arrFree). An event index is the
// 0-based position in the event list, an event number the 1-based one.
#pragma once

#include "base/mem/arrays.h"
#include "data/queries/qryresults.h"

#include <cstdint>

// One record of a split-time table. Rows of the linked source event carry
// RzwRes + kQryLinkedResultOffset and record numbers after the own table's.
struct SplitRow {
    int32_t RzwRes;
    int32_t RzwNr;
    int32_t RzwZeit;
    int32_t RzwDiff;
    int32_t RzwVer;
    int32_t RzwPer; // in a relay the swimmer of that leg
    int32_t RzwTime2;
    int32_t RzwTime50;
    int32_t RzwRecord;
    int32_t recordNo; // in its table
};

// One swimmer of a split table.
struct SplitSwimmerRow {
    int32_t zero;
    int32_t clubId;   // RzwVer
    int32_t personId; // RzwPer
};

constexpr int32_t kQryLinkedResultOffset = 5000;

// The split rows of event index (resultId 0 or below: of every result) and
// of its linked source event, in record order. Empty for an index outside
// the list, an event with no splits and at most one leg, or without table.
HandleArray qryEventSplitTimes(int32_t eventIndex, int32_t resultId);
// The records of the split table in slot whose RzwRes is the result id of
// one of the count rows (RzwTime50 stays 0). Empty for a slot that does not
// hold a split table.
HandleArray qrySplitRowsForResults(int slot, const HeatLaneRow* rows, int32_t count);
// Writes every row into its record of the split table in slot (all fields
// but RzwTime50; an empty split 59400000 becomes 0 in the row and the
// table). Rows whose record number lies outside the table are skipped (rows
// of a linked event belong to another table). 1; 0 for a bad slot, an
// empty array or a row that could not be written (the others are).
[[nodiscard]] int qryWriteSplitRows(int slot, HandleArray* rows);
// The split times of resultId, each followed by ";", all but the last (the
// caller appends the final time), into out (size bytes, cut to fit). Format
// 99 with displayForm set, else the meet's time-format kind; blank writes 0
// for every time. The number of rows of the result.
int32_t qrySplitTimesText(int ignored, int displayForm, HandleArray* rows, int32_t resultId,
                          int blank, char* out, int size);
// Appends every row's split time to times and its person to persons while
// both counts stay below capacity; the number of rows copied.
int32_t qrySplitValues(HandleArray* rows, int32_t* persons, int32_t* times, int32_t* personCount,
                       int32_t* timeCount, int32_t capacity);
// The person of the n-th (from 1) row of resultId that has a person; true
// when found (*person 0 otherwise).
bool qryNthLegPerson(HandleArray* rows, int32_t resultId, int32_t n, int32_t* person);
int32_t qryNthLegPersonId(HandleArray* rows, int32_t resultId, int32_t n);
// The number of rows of resultId with a person.
int32_t qryCountLegPersons(HandleArray* rows, int32_t resultId);
// Always 0.
int32_t qryFindSplitRow(HandleArray* rows, int32_t resultId, int32_t n);
// Builds w<key>z of event number from its result table when it is needed
// and missing: splits + 1 (or the legs, when more) blank rows per result
// with id, heat and lane above 0. 1 when the table exists, is not needed or
// was built; 0 when the result table is missing or empty or the split table
// cannot be created or written (a half-built table is removed again).
int qryBuildSplitTable(int32_t eventNumber);
// The rows of resultId. With withDifferences and a second time in any row,
// every row twice: first with RzwTime2 as its time, then as stored without
// club and person; the differences are then taken between the copies.
HandleArray qrySplitRowsOfResult(HandleArray* rows, int32_t resultId, int withDifferences);
// One row per split record of event number with club and person set.
HandleArray qrySplitSwimmers(int32_t eventNumber);

// The split cache: one event's rows for the start cards.
void qryInitSplitCache();
void qryFreeSplitCache();
// 1 when the rows of event index were loaded now; 0 when it is loaded
// already, out of range, without splits or without rows.
int qryLoadSplitCache(int32_t eventIndex);
int32_t qrySplitCacheLegs();
int32_t qrySplitCacheSplits();
// The person of the n-th (from 1) cached row of resultId; 0 when the cached
// event has fewer than two legs or there is no such row.
int32_t qryCachedLegPerson(int32_t resultId, int32_t n);
