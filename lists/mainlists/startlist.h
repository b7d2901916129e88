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
#include "lists/core/listcontext.h"
#include "lists/mainlists/listoptions.h"

#include <cstdint>

// The selection values of ListOptions entry 1 beside a session (-n) or an
// event position (n > 0).
constexpr int32_t kStartListAllEvents = -1000;
constexpr int32_t kStartListFinals = -1001;

// The options of the start list by name. They travel and are stored as the
// 24 ListOptions entries of dialog 15100 (data/meet/dialogshared.h); the
// fields name the entries the list uses, in stored order, and the others
// are kept as they are stored. Check boxes are 0 or 1 as the dialog stores them, but any stored
// value is kept.
struct StartListOptions {
    int32_t firstPage = 0;  // [0] "Erste Seite:"; the page offset is this less 1
    int32_t selection = 0;  // [1] kStartListAllEvents, -n session n, n the n-th event,
                            //     kStartListFinals the events the finals dialog marked
    int32_t finalsList = 0; // [2] 1 in the finals list; counts where not 0 or where 1
    int32_t titlePages = 0; // [5] 0 none, 1 title pages only ("F8"), 2 title pages and events
    int32_t standardTitlePage = 0;   // [6] box 3151, to the title-page block
    int32_t clubsByRegion = 0;       // [7] box 3152, club list of the title pages by region
    int32_t eventOrderAtStart = 0;   // [8] box 3153, event order on the first title pages
    int32_t eventOrderInSession = 0; // [9] box 3154, event order in each session data block
    int32_t requiredTimes = 0;       // [10] box 3155, qualifying and guide times under the title
    int32_t records = 0;             // [11] box 3156, records under the event title
    int32_t lastNameFirst = 0;       // [12] box 3157, "Nachname, Vorname"
    int32_t ageGroupWithYear = 0;    // [13] box 3158, age group after the year of birth
    int32_t heatStartTimes = 0;      // [14] box 3159, heat start times
    int32_t emptyLanes = 0;          // [15] box 3160, lines for empty lanes
    int32_t noEntryTimes = 0;        // [16] box 3161, the entry-time column left empty
    int32_t underlineHeats = 0;      // [17] box 3162, a rule under each heat heading
    int32_t skipEmptyEvents = 0;     // [18] box 3163, events without rows get no title
    int32_t entryListFirst = 0;      // [19] box 3164, the event's entry list before its heats
    int32_t heatResults = 0;         // [23] set by result entry: the heat-results variant
};
// The named options from a stored list of 24 (null: all 0), and back into
// one: the entries without a name keep their numbers.
StartListOptions startListOptionsFromStored(const int32_t* stored);
void startListOptionsToStored(const StartListOptions& options, int32_t* stored);
// The table of the named entries, and the options of the start-list
// dialog before its stored setting is read: first page 1, all events, entry
// 2 -1, title page, clubs by region, event order at each session, "surname,
// first name", heat start times and underlined heats.
ListOptionTable<StartListOptions> startListOptionTable();
StartListOptions startListOptionsDefaults();

// Builds the start list of the marked events (the event list's selection
// marks) into the run; options are the 24 ListOptions values of dialog
// 15100 (StartListOptions in stored form); null is all events with the
// other options 0. 0 when the meet has no events (nothing is written),
// else 1.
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
