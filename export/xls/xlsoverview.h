// The spreadsheet overviews of the results-export dialog: the result
// overview (withdrawals, entry-time proofs or all results, one line per
// protocol row) and the entry counts per club and session, each a BIFF5
// workbook of one sheet (export/xls/xls.h) that the shell then opens in the
// spreadsheet program (export/shellopen.h); and the count of the entries
// per club and session that the entry-count overview reads.
#pragma once

#include <cstdint>
#include <vector>

// Kinds of the result overview.
enum : int {
    XLS_OVERVIEW_WITHDRAWALS = 11, // ProType 3 or 6: "Übersicht-Abmeldungen.xls"
    XLS_OVERVIEW_ENM = 12,         // ProENM 1 or 2: "Übersicht-ENM.xls", with column "ENM"
    XLS_OVERVIEW_RESULTS = 5,      // every row (any other kind): "Export-Ergebnisse.xls"
};

// The entry-count matrix: row 0 the totals (club id 0), then one row per
// club of the club cache sorted by nation and name. A row: club id, persons
// with an individual entry, individual entries, relay entries, then per
// session s (1 to the session of the last event) the individual and relay
// entries of the session: 2 x sessions + 4 columns.
struct EntryCountMatrix {
    int32_t clubs = 0;
    int32_t columns = 0;
    std::vector<std::vector<int32_t>> rows;
};

// Counts the entries of wkmeld: entries with MelCheck 1, of an event key
// that names no event, of a session beyond the last event's or of a club
// not in the club cache are not counted; a person counts once, in the first
// club row where one of its individual entries is met. 1 with the matrix;
// 0 when the meet has no events or no clubs. Sorts the club cache by
// nation and name and the person cache by PerId.
int expCountClubEntries(EntryCountMatrix* matrix);

// Writes the result overview of a kind into a file the user chooses and
// opens it. Nothing is asked or written when no protocol row is kept or
// the meet has no events, or when the user cancels; a file that cannot be
// written is reported and not left behind. 0.
int xlsExportResultOverview(int kind);

// Writes the entry counts per club and session into a file the user
// chooses ("Übersicht-Meldungen.xls") and opens it: 1 when it was written;
// 0 when cancelled, when there is nothing to count or when the file could
// not be written (reported).
int xlsExportEntryCounts();
