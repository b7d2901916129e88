// The start cards (list 15400): one card per start of the selected events,
// three to an A4 page on a preprinted continuous form, on a card with
// split-time boxes or as a text-only card, or a TAB-separated text file.
// The card geometry and fonts the start-card dialog keeps, the club and
// person filter it chooses, and the print run that marks the printed events
// only once the job was printed.
#pragma once

#include "base/mem/handles.h"
#include "lists/core/listcontext.h"
#include "lists/mainlists/listoptions.h"

#include <cstdint>

constexpr int32_t kStartCardsList = 15400;

// The start cards' options by name: the entries of the 24 ListOptions of
// the start-card dialog that the cards use.
struct StartCardOptions {
    int32_t exporting = 0;   // [2] 1 for the text export, 0 for printing
    int32_t kind = 0;        // [4] card kind: 0 none, 1 preprinted, 2 card A, 3 text card
    int32_t lane = 0;        // [5] 0 all lanes, else the one lane
    int32_t onlyPersons = 0; // [6] box 3151: lanes without a swimmer are left out
    int32_t cutOrder = 0;    // [7] box 3152: numbered for cutting three-card sheets into stacks
    int32_t ageClass = 0;    // [8] box 3153: the age class beside the year
    int32_t blank = 0;       // [9] box 3154: blank cards without data
};
// The named options from a stored list of 24 (null: all 0), and back into
// one: the entries without a name keep their numbers.
StartCardOptions startCardOptionsFromStored(const int32_t* stored);
void startCardOptionsToStored(const StartCardOptions& options, int32_t* stored);
// The table of the named entries, and the options the dialog starts from.
ListOptionTable<StartCardOptions> startCardOptionTable();
StartCardOptions startCardOptionsDefaults();

// Builds the cards (options: StartCardOptions in stored form, or null) into
// the page store, or the export lines. 0 when there
// are no start rows (or, printing, when the meet has no events), else 1.
// A printing run remembers the selected events that got cards; only
// startCardsPrint marks them printed.
int listBuildStartCards(ListContext& ctx, const void* options);
// Installs the builder for list 15400 (listSetBuilder).
void listInstallStartCardBuilder();

// Prints the cards, preview first, on the start-card printer. 1 after the
// job was printed: then every event remembered by the build gets its
// start-card status WkstatStk 1. A print that was cancelled or failed marks
// nothing.
int startCardsPrint(WindowHandle owner, const int32_t* options, const char* title);

// The club and person the cards are limited to (0: all).
void startCardsSetFilter(int32_t clubId, int32_t personId);
int32_t startCardsClubFilter();
int32_t startCardsPersonFilter();

// Forgets the filter and the remembered events (tests).
void startCardsReset();

// The meet setting "B" + id that holds the geometry of a card kind: 15400
// for kinds 0 and 1, 15399 + kind for kinds 2 and 3.
constexpr int32_t startCardGeometryId(int32_t kind)
{
    return kind == 2 || kind == 3 ? 15399 + kind : kStartCardsList;
}
// The geometry that the start-card defaults give a card kind: 20, 180,
// 15, 102 for the form (kinds 0 and 1), 20, 180, 9, 99 for the cards A.
void startCardGeometryDefault(int32_t kind, int32_t* values);
// The geometry of a card kind {left, horizontal pitch, top, vertical pitch}
// in millimetres. When fewer than four values are stored, the start-card
// defaults are written first and read again. 1; 0 when the meet settings
// did not take the default geometries: values are then the kind's default
// geometry all the same (for the caller to tell the operator and to keep
// for its print).
[[nodiscard]] int startCardGeometryLoad(int32_t kind, int32_t* values);
// Stores the geometry of a card kind; 1, or 0.
[[nodiscard]] int startCardGeometryStore(int32_t kind, const int32_t* values);
// Writes the six start-card fonts into defprt and the three card
// geometries. 1; 0 (nothing written) when defprt cannot be opened; -1 when
// a font row or a geometry was not written.
[[nodiscard]] int startCardDefaults();
