// Start times of the events and heats: the running clock of a meet, from
// each session's start through the heats of its events in wkdef order. The
// start-list dialog runs it; the start-list builder prints what it writes
// (WkzBeginn of wkdef and ResMzeit of each heat's header row in w<key>r).
#pragma once

#include "base/text/swimtime.h"
#include "resources/string_ids.h"

#include <cstdint>

enum : int {
    IDS_HEAT_BAD_SESSION_START = IDS_21060, // "%s": the start text, "%ld": the session
    IDS_HEAT_TABLES_NOT_READ = 23503,       // "%s": the tables, a line each
    IDS_HEAT_TABLES_NOT_WRITTEN = 23504,    // "%s": the tables, a line each
};

// The session start of a wkabs text "HH:MM": 1 and the time of day in
// *start; an empty text (no start given) is midnight. 0 for a text that is
// not a time of day (*start is then 0).
[[nodiscard]] int heatSessionStart(const char* text, SwimTime* start);

// Computes and stores the start time of every event and heat of the meet.
// Going through wkdef in record order with a running clock: an event that
// opens a new session starts at the session's start (AbsBeginn); otherwise
// after the previous event's last heat and its pause WkzPauseW (minutes).
// Each heat of the event's result table starts after the previous heat's
// slowest entry time (one minute when no entry has a time) and the pause
// WkzPauseL (seconds); the header row (lane 0) of the heat gets its start in
// ResMzeit, the event its start as WkzBeginn "%2d:%02d". An event without a
// result table or without heats gets only its start. Withdrawn entries
// (heat 9990) take no time.
// Everything is read before anything is written: a session start that an
// event uses and that is not a time of day is reported (message
// IDS_HEAT_BAD_SESSION_START with the text and the session), and tables
// that stand but cannot be opened (wkdef, wkabs, a result table) are
// reported together (IDS_HEAT_TABLES_NOT_READ); either way nothing is
// written. A result table that can no longer be opened when its times are
// written keeps its old times, the others are written, and the tables
// left are reported together (IDS_HEAT_TABLES_NOT_WRITTEN). 1 when every
// time was stored; 0 when refused, without wkdef, or when a time could not
// be written.
[[nodiscard]] int heatComputeStartTimes();
