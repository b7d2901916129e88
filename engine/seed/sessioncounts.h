// Entry counts per session and per club: the count matrix of the meet's
// entries and its storage into the sessions (wkabs) and the clubs
// (wkverein, with the text VerMeldung that the club table of the start
// list prints). Built by the start-list dialog before its first action.
#pragma once

#include <cstdint>
#include <vector>

// The count matrix: row 0 the totals (club id 0), then one row per club of
// wkverein in record order. A row holds club id, persons with at least one
// individual entry, individual entries, relay entries, then for every
// session s from 1 to the session of the last event its individual and
// relay entries (2 x sessions + 4 columns). Rejected entries (MelCheck 1)
// are not counted. Empty when the meet has no events.
std::vector<std::vector<int32_t>> heatCountClubEntries();

// Stores the counts: per session AbsPer, AbsEinzel, AbsStaffel of the
// existing wkabs records, per club VerMeldung (the printed columns, each
// value or "-" followed by a TAB), VerTeilnehmer, VerEinzel, VerStaffel.
// false, with nothing written, when there is no club or the matrix has
// fewer than 6 columns.
[[nodiscard]] bool heatStoreSessionCounts();
