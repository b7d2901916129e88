// Readers of the final combined-ranking tables for certificates and lists: the placed entries
// and counted results of the selected rankings, the distinct persons of one entry (a relay's
// swimmers included), and the counted results of one entry.
//
// User-interface thread only. The selected flags live in the loaded definitions
// (engine/kombidef.h) and are lost when kombiComputeAll frees them.
#pragma once

#include <cstdint>
#include <vector>

// One row of a ranking for certificates.
struct KombiCertificateRow {
    int32_t definition;    // 0-based index of the definition
    int32_t eventPosition; // 1-based position of a detail row's event; 0 for an entry row
    int32_t place;         // KorPlace of an entry, KorErPlace of a detail
    int32_t ageGroup;      // KorVwAk of an entry, 0 for a detail
    int32_t entry;         // KorPosi: the record number of the entry row
    int32_t club;
    int32_t person;
    int32_t certificateLayout; // KomUrkDef of the definition
    int32_t time;              // KorZeit
    int32_t points;            // KorPunkt
    int32_t sequence;          // running index from 0
};

// One distinct person of an entry.
struct KombiMemberRow {
    int32_t entry;
    int32_t ordinal; // from 1
    int32_t club;
    int32_t person;
};

// One counted result of an entry.
struct KombiDetailRow {
    int32_t entry;
    int32_t ordinal; // from 1
    int32_t time;
    int32_t points;
    int32_t club;
    int32_t person;
    int32_t eventPosition; // 1-based
    int32_t ageGroup;      // 0
    int32_t place;         // in the event
};

// The rows of every selected definition's final table: its entry rows whose place lies in
// [fromPlace, toPlace] (a bound of 0 or less is open) and all its detail rows, in table order;
// with sortByClub ordered by club name (rows of one club keep their order). 0 when no
// definitions are loaded, else 1.
int kombiCollectPlacedResults(bool sortByClub, int32_t fromPlace, int32_t toPlace,
                              std::vector<KombiCertificateRow>* rows);
// The distinct persons of the entry at record number entry of the final table of definition
// index + 1, ascending by id: the relay swimmers of its results, or the result's person when
// none is stored. Empty when the table is missing.
std::vector<KombiMemberRow> kombiMemberIds(int32_t definitionIndex, int32_t entry);
// The detail rows of one entry among certificate rows.
std::vector<KombiDetailRow> kombiDetailRowsOf(const std::vector<KombiCertificateRow>& rows,
                                              int32_t entry);
