// Rewriting a per-event table safely: the new table is written under a
// temporary key and takes the place of the old one only when it is
// complete, so that a failure at any point leaves the old table as it was.
// Used by the finals, re-swim and start-list editing code.
#pragma once

// Deletes what a stopped run left under the temporary key and creates the
// table of code there: the slot, or below 0 when it cannot be created.
[[nodiscard]] int seedOpenTempTable(int code, const char* tempKey);
// Closes the slot and gives the temporary table the place of the table of
// code and key (created when missing). ok false (a write failed), a close
// that could not write (told by the engine's box) or a failing replacement
// deletes the temporary table and keeps the old one.
// Whether the new table took its place.
[[nodiscard]] bool seedCommitTempTable(int slot, int code, const char* key, const char* tempKey,
                                       bool ok);
