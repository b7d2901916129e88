// The record caches' calls into the competition engine, which lies a layer
// above them: the reader of a combined-ranking result table (k<number><stage>),
// whose records the cross-event lists and the ranking cache take as fixed rows
// in a movable block, and the release of the engine's tables that hang on the
// meet, which cacheReleaseAll calls.
//
// Declared here so that the caches need nothing above them; defined by the
// engine (engine/kombiread.cpp, engine/enginehooks.cpp), which every program
// and test that links the caches also links.
//
// KombiReadRow, one per record in record order (56 bytes). Record numbers and
// result ids take the full 32 bits: big rankings have more than 32767 rows.
//
// | offset | size | meaning |
// |---|---|---|
// | 0 | 4 | club id (KorVwVer) |
// | 4 | 4 | person id (KorVwPer) |
// | 8 | 4 | time (KorZeit, a SwimTime) |
// | 12 | 4 | points (KorPunkt); in the header row the number of entry rows |
// | 16 | 4 | KorId |
// | 20 | 4 | KorPlace |
// | 24 | 4 | KorErPlace |
// | 28 | 4 | KorVwAk when KorPlace is not 0, else KorIdxRes |
// | 32 | 4 | KorEnm |
// | 36 | 4 | KorPosi |
// | 40 | 10 | KorWhere, trimmed, zero-terminated |
// | 50 | 4 | KorMed1 .. KorMed4, one byte each |
// | 54 | 2 | padding, 0 |
#pragma once

#include "base/mem/handles.h"
#include "db/tablefields.h"

#include <cstdint>

// The k-table fields (db/tablefields.h) under the names the ranking reader and cache use.
enum : int {
    F_KOR_ID = KOR_ID,
    F_KOR_CLUB = KOR_CLUB,
    F_KOR_PERSON = KOR_PERSON,
    F_KOR_AGE_GROUP = KOR_AGE_GROUP,
    F_KOR_TIME = KOR_TIME,
    F_KOR_POINTS = KOR_POINTS,
    F_KOR_PLACE = KOR_PLACE,
    F_KOR_ENM = KOR_ENM,
    F_KOR_WHERE = KOR_WHERE,
    F_KOR_POSI = KOR_POSI,
    F_KOR_RESULT = KOR_RESULT,
    F_KOR_EVENT_PLACE = KOR_EVENT_PLACE,
    F_KOR_MED1 = KOR_MED1,
    F_KOR_P1 = KOR_P1,
    F_KOR_GROUP = KOR_GROUP,
};

struct KombiReadRow {
    int32_t club;
    int32_t person;
    int32_t time;
    int32_t points;
    int32_t KorId;
    int32_t KorPlace;
    int32_t KorErPlace;
    int32_t ageGroupOrResult;
    int32_t KorEnm;
    int32_t KorPosi;
    char KorWhere[10];
    uint8_t KorMed[4];
};
static_assert(sizeof(KombiReadRow) == 56, "layout of the table above");

// Reads the result table of ranking number and stage ("%03d%03d", table code 107), open only,
// records marked deleted left out. *block receives a zero-filled block of records + 1 rows that
// the caller frees (memFree); the result is the number of rows read. A table that cannot be
// opened, or a number or stage outside 0 to 999, gives 0 and a null block; an empty table gives 0
// and a block of one zero row. A block that cannot be allocated gives 0 and null.
int32_t kombiReadResults(int32_t number, int32_t stage, MemHandle* block);

// Frees the engine's tables of the open meet (the DSV-SMK base times and the
// combined-ranking definitions), so that the next use reads them again.
void engineReleaseMeetTables();
