// The Lenex entry-time proof import: the federation's answer to the
// entry-time-proof request repeats the meet's individual entries with the
// program's own ids (club by name, athlete by PerId, event by the request's
// eventid and number) and puts a MEETINFO with the proven time under each
// proven ENTRY. The proven times go into the entries table (MelEnmZeit), and
// in a meet with disabled-sport points also their points (MelEnmPoint).
//
// An entry takes a proven time when it has none yet or the proof is not
// slower than the one it has. Proofs that match no entry of the meet, and
// proven times slower than the entry time, are counted and shown to the
// operator with the times taken.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>

struct XmlDocument;

// What an import did.
struct ProofImportResult {
    int32_t proofs = 0;    // proven ENTRY elements of the file
    int32_t written = 0;   // proven times written into the entries table
    int32_t unmatched = 0; // proofs that matched no entry (or held no time)
    int32_t slower = 0;    // proofs of entries whose entry time is faster
    // The entries table could not be opened or written: no proven time was
    // taken (or the meet closed for its next opening to finish the run),
    // told once with the cause.
    bool failed = false;
};

// Applies the proofs of a loaded Lenex document to the entries table of the
// open meet.
ProofImportResult lenexApplyEntryTimeProofs(const XmlDocument* document);

// Imports the proof file at path: the number of proven times written; 0 when
// the file cannot be read as Lenex, has no event or no proven entry, or the
// entries table cannot be opened or written (told once with the cause).
// When the file's proofs were taken, the counts are shown to the operator.
int lenexImportEntryTimeProofs(const char* path);

// Menu command 11152: asks for the file (the Lenex kind, "*.lxf", the
// folder remembered in slot 5) and imports it under the wait cursor. 1.
int lenexProofImportCommand(WindowHandle owner);
