// The CSV exports of the results-export dialog that need no more than the
// event list, the caches and the result tables: the start list
// ("Meldeergebnis.csv") and one file per combined ranking
// ("Kombiwertung-%02d-%s.csv"). Separator kinds as in export/csv/csvline.h.
#pragma once

#include <cstdint>

struct KombiReadRow;

// The start list of a session (0 or below: every session), one line per
// occupied lane; ansi 1 writes the text as it is, 0 in the OEM code page.
// 1 when the export ran (a file that could not be written has been
// reported), 0 when there are no events or the save dialog was cancelled.
int expStartListCsv(int32_t session, int ansi, int kind);

// One file per combined-ranking definition with results. 1, or 0 when
// there are no definitions.
int expCombinedRankingsCsv(int unused, int kind);
// The file of one combined ranking over its result rows (row 0 holds the
// number of ranked entries in KorPunkt). Sets the selection mark of the
// ranking's events and consumes the KorPosi links of the rows. 1 when the
// file was written, 0 otherwise (cancelled, no events, not written).
int expCombinedRankingCsv(int32_t number, KombiReadRow* rows, int32_t count, const char* name,
                          int byAgeGroup, int persons, int byTime, int kind);
