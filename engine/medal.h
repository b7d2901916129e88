// Two cross-event tables built from the protocols: the medal table wkallmed (how many places each
// person and each club won in each of the four medal tables, from the protocols' medal places
// and the final combined-ranking tables), and the collected split data wkallzw (one row per
// placed result and split).
//
// wkallmed rows come in blocks, first the four person blocks (pass 0), then the four club blocks
// (pass 1); each block that has medals is:
//
// | row | MedType | MedGes | MedIdxVer | MedIdxPer | MedIdxPlace | MedIdxCount |
// |---|---|---|---|---|---|---|
// | block header | table 1 to 4 | pass | 0 | 0 | highest place (1) | persons or clubs (1) |
// | per person/club and place | table | gender kind (2) | club id | person id (3) | place | times |
//
// (1) in the block. (2) 1 W, 2 M, 3 other; 0 for clubs. (3) 0 for clubs.
//
// Within a block the persons or clubs are ordered by gender kind, then by the count of place 1
// descending, place 2 descending and so on, then by club id and person id; each one's places
// follow in ascending order. Medals of a club ranking belong to the club alone.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

// One medal won: club, person, the place per medal table (0 none), gender kind.
struct MedalRow {
    int32_t club;
    int32_t person;
    int32_t place[4];
    int32_t genderKind;
};

// The rows of wkallmed (6 numbers each) built from medal rows; pure, for tests and the builder.
std::vector<int32_t> medalTableRows(std::vector<MedalRow> rows);

// Builds wkallmed: 1 when written, 0 when the event list cannot be locked, some event has no
// protocol or one that stands but cannot be read (kombiProtocolUnreadable: the old table
// stays), or the table cannot be written.
int medalBuildTable();
// Forgets the medals of the rankings' final tables kept from earlier runs (called when a meet
// is opened or closed).
void medalForgetRankings();

// Builds wkallzw anew: 1 when written, 0 when the event list cannot be locked, a negative value
// when wkallzw cannot be written.
int collectBuildAllSplits();
// The command "Sammeldaten erzeugen": the collected data; the result of collectBuildAllSplits.
int collectRun();
