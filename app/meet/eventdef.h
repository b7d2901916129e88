// The event programme (wkdef) apart from the event definition dialog of
// app/meet/eventdef_win.cpp: the checks of an event key before its row is
// written (each key names the event's tables, so it must be a safe part of
// a file name and unique), whether an event holds data that must not be
// lost, and the tidying when the dialog closes, which removes incomplete
// events only when they hold nothing and the operator agrees.
#pragma once

#include "resources/string_names.h"

#include <cstdint>
#include <string>
#include <vector>

// Whether a key may name files: letters, digits and the printable
// characters that stay as they are in a file name (not '\', ':', '*', '?',
// '"', '<', '>', '|', '/', '+', ',', nor a blank or control character
// inside). An empty key passes (the row is incomplete, not unsafe).
bool eventKeySafe(const char* key);
// Checks the key of wkdef record `record` (in the slot holding wkdef)
// against the unsafe characters and the keys of every other record (letter
// case ignored, as in file names): 0 when it may be written, else the
// message id (IDS_EVENT_KEY_UNSAFE, IDS_EVENT_KEY_TWICE, or
// IDS_EVENT_KEY_SAME_FILE for a different key whose tables would have the
// same file names, as "1" and "_1": the key is padded with blanks and
// blanks become '_'), or IDS_EVENT_KEY_HAS_DATA for a new key of an event
// whose data are stored under its old key (the tables are named by the key).
// `other`, when given, receives the key it clashes with (the old key).
int eventKeyCheck(int slot, int32_t record, const char* key, std::string* other = nullptr);
// Whether the event of the key has entries in wkmeld or any table of its
// own (entry list, results, protocol, splits, non-starters, output rows,
// scorings). False for an empty key; true while wkmeld stands but cannot be
// read (dbTableUnreadable).
bool eventHasData(const char* key);
// The trimmed key of every wkdef record in record order (slot holding
// wkdef).
std::vector<std::string> eventKeySnapshot(int slot);
// The tidying of wkdef when the event dialog closes (wkdef not open in a
// slot), sorted by WkAbs then WkSort (bySort) or by WkAbs alone: an event
// without key, session or distance whose key (or, when the key was cleared
// in the dialog, its key in `keysAtOpen` by record number) holds data keeps
// its row, a cleared key is given back and the operator is told; the other
// incomplete events are deleted after the operator agreed (question
// IDS_EVENTS_INCOMPLETE). Then the table is sorted, WkIdx is numbered
// 1..n, WkAnzahl 1 becomes 0 and a missing session becomes 1. The number
// of events deleted; -1 when the numbers could not be written (told by the
// engine's box).
int eventsTidyOnClose(const std::vector<std::string>& keysAtOpen, bool bySort);
