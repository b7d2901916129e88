// The club-oriented lists: the club result and start lists, the ENM and
// guide-time overviews, the federation entry-list form, the club addresses
// and entry-fee list, the address labels and entry-fee receipts, the
// participant list and the medal table. Each builder writes the list of
// ctx.listId into the page store or the export file of the run that the
// list driver (lists/core/listprint.h) hands it; options is the list's
// ListOptions (24 entries, data/meet/dialogshared.h) or null for all 0.
//
// The lists that print chosen clubs (15500, 15510, 15605, 15610, 15635)
// read the club selection of the application state through the queries.
#pragma once

#include "lists/core/listcontext.h"
#include "lists/mainlists/listoptions.h"

#include <cstdint>

// The club lists' options by name: the entries of the 24 ListOptions of the
// club-list dialog and the club-list commands that the club lists use.
struct ClubListOptions {
    int32_t firstPage = 0;      // [0] "Erste Seite:"; the page offset is this less 1
    int32_t points = 0;         // [5] club results with the points of a team championship
    int32_t allPersons = 0;     // [6] box 3155 of the participant list: every person of the
                                //     chosen clubs, also those without entries
    int32_t heatStartTimes = 0; // [8] box 3153 of the club start lists: the heat's start time
};
// The named options from a stored list of 24 (null: all 0), and back into
// one: the entries without a name keep their numbers.
ClubListOptions clubListOptionsFromStored(const int32_t* stored);
void clubListOptionsToStored(const ClubListOptions& options, int32_t* stored);
// The table of the named entries, and the options the dialog starts from.
ListOptionTable<ClubListOptions> clubListOptionTable();
ClubListOptions clubListOptionsDefaults();

// Lists 15500 (club results), 15510 (club ENM list), 15610 (club start
// lists): 1, or 0 for another list id or without rows.
int listBuildClubLists(ListContext& ctx, const void* options);
// Lists 15520 (ENM overview) and 15525 (guide-time overview): 1, or 0 for
// another list id or without rows.
int listBuildEnmOverview(ListContext& ctx, const void* options);
// List 15605, the federation entry-list form per club: 1, or 0 without
// entries.
int listBuildEntryForms(ListContext& ctx, const void* options);
// Lists 15615 (club addresses) and 15620 (entry-fee list): 1, or 0 when the
// meet has no clubs.
int listBuildClubAddresses(ListContext& ctx, const void* options);
// Lists 15625 (address labels) and 15630 (entry-fee receipts), drawn form by
// form: 1, or 0 when the form has no items.
int listBuildLabels(ListContext& ctx, const void* options);
// List 15635, the persons of the chosen clubs with their starts: 1, or 0
// without rows.
int listBuildParticipants(ListContext& ctx, const void* options);
// List 15540, the four medal tables for clubs and persons: 1, or 0 when no
// table has a medal.
int listBuildMedalTable(ListContext& ctx, const void* options);

// Installs the builders above for their list ids (listSetBuilder), with the
// team-championship forms (15330, 15331, lists/clublists/dmsforms.h) and the youth
// team-championship forms (15340, lists/clublists/dmsjforms.h).
void listInstallClubListBuilders();

// The page settings that the club-list dialog writes for labels (15625)
// and receipts (15630) before it previews them or opens their page options:
// while the stored values of "B" + list id are the generic ones (the second
// to fourth value all 15), {60, 85, 10, 50, 1} for labels and
// {15, 180, 10, 94, 1} for receipts are stored. Other lists keep theirs.
// 1 when written, 0 when there was nothing to write, -1 when the meet
// settings did not take them.
[[nodiscard]] int listPrepareLabelPage(int32_t listId);
