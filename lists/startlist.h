// The start list (list 15100, "Meldeergebnis"): heats with lanes and entry
// times, optionally entry lists, title pages, session data and the event
// order; with other options the heat results of result entry ("Laufergebnisse",
// the finishing order and result of each heat) and the finals list. One
// builder for printer, preview, text and HTML: it writes TAB-separated lines
// through the line writer and breaks pages only on paper. Also the session
// data block that the protocol prints too, and the finishing-order text of a
// heat.
#pragma once

#include "data/queries/qryresults.h"
#include "lists/listcontext.h"

#include <cstdint>

// The selection values of ListOptions entry 1 beside a session (-n) or an
// event position (n > 0).
constexpr int32_t kStartListAllEvents = -1000;
constexpr int32_t kStartListFinals = -1001;

// Builds the start list of the marked events (the event list's selection
// marks) into the run; options are the 24 ListOptions values of dialog
// 15100. 0 when the meet has no events (nothing is written), else 1.
int listBuildStartList(ListContext& ctx, const void* options);

// The session data block ("Abschnittsdaten") of ctx.session: date and
// times, the facility, the venue, and with withOrder the session's event
// schedule. Returns the y after it.
int32_t listSessionData(ListContext& ctx, int withOrder, int withTimes);

// The finishing order of one heat: the lanes of the count rows that have a
// time, fastest first ("3, 1 = 5, 2"; " = " between equal times), labelled
// for double lane occupancy when halfLanes is set. Empty in an open-water
// meet and for more than 20 lanes. Writes the rows' work1 field. The length
// written into text (size bytes).
int listFinishOrder(HeatLaneRow* rows, int32_t count, int halfLanes, char* text, int size);

// Gives the results protocol the session front matter of the start list
// (title pages, event order, officials, the session data block).
void listInstallProtocolFrontMatter();
