// The results protocol (list 15200) and the victory-ceremony list built
// from it: listBuildProtocol prints the protocol tables w<key>p of the
// chosen events, which hold one row per result in printing order, into the
// page store. Unlike the start list the protocol is laid out in cells: each
// value of a result goes into a cell of its own (ProtocolCells, filled by
// listProtocolColumns), drawn with listDrawCell. Also offered here: the
// reader of an event's protocol rows, the session footer with its remarks,
// the justified text block and the disqualification remark, which the HTML
// protocol shares.
#pragma once

#include "data/queries/qryprotocols.h"
#include "lists/core/listcontext.h"
#include "lists/mainlists/listoptions.h"
#include "lists/writers/listlines.h"

#include <cstdint>
#include <vector>

// The cells of a protocol line, by kind.
enum : int {
    PC_TITLE = 0,        // event title, the full width
    PC_HEADING = 1,      // scoring-group and age-group headings
    PC_TYPE_HEADING = 2, // result-type headings, the winner's title line
    PC_PLACE = 3,
    PC_NAME = 4,
    PC_CLUB = 5,
    PC_REACTION = 6,
    PC_TIME = 7, // time with record marks
    PC_ZE = 8,
    PC_POINTS = 9,
    PC_RUDOLPH = 10,
    PC_ENM = 11,
    PC_TEAM_POINTS = 12,
    PC_REMARK = 13, // disqualification remark, six lines, word-wrapped
    PC_SPLIT = 14,
    PC_SPLIT_DIFF = 15,
    PC_YEAR = 16,
    PC_MEMBER_YEAR = 17,
    PC_SPORT_CLASS = 20,
    kProtocolCellKinds = 23,
};

// DrawText formats of the cells: single line, vertically centred, left or
// right; the remark cell word-wraps.
constexpr uint32_t kCellLeft = 0x24;
constexpr uint32_t kCellRight = 0x26;
constexpr uint32_t kCellWrap = 0x10;

// What decides the templates and the presence of the cells.
struct ProtocolColumnFlags {
    int ageGroupWithYear = 0; // the year cell holds "88/888"
    int genderPrefix = 0;     // the year cell holds "W, 88/888"
    int sportClasses = 0;
    int points = 0;     // WkzDoLEN
    int rudolph = 0;    // WkRudolph
    int teamPoints = 0; // meet setting 1210
    int enm = 0;        // WkzDoENM
    int ze = 0;         // session year before 2004
    int reaction = 0;   // meet setting 1205
    int longTime = 0;   // the long time form of open-water meets
};

// One cell: the drawing cell, its text column and character count (for
// character-based output) and its line count. An absent cell has width 0
// and 0 characters.
struct ProtocolCell {
    ListCell cell;
    int32_t column = 0;
    int32_t chars = 0;
    int32_t lines = 1;
};

struct ProtocolCells {
    ProtocolCell at[kProtocolCellKinds];
    const ListCell& operator[](int kind) const { return at[kind].cell; }
};

// The font, format, height and width of cell kind from its template in
// font; 0 for a kind above 22 (the cell is left as it was). Kinds without a
// template of their own (18, 19, 21, 22) give an empty cell.
int listMeasureTemplate(ListContext& ctx, int kind, int32_t font, const ProtocolColumnFlags& flags,
                        ProtocolCell* cell);
// Fills every cell of a protocol line across the printable width. 1.
int listProtocolColumns(ListContext& ctx, const ProtocolColumnFlags& flags, ProtocolCells* cells);

// One result of a protocol table as the builder prints it.
struct ProtocolPrintRow {
    EventProtocolRow row;
    int32_t remarkHeight = 0; // room the disqualification remark needs
};

// The rows of w<key>p in stored order that pass the filters: maxPlace above
// 0 keeps places 1 to maxPlace; an association index above 0 keeps the
// clubs of that regional association; an age group from 0 to 9998 keeps
// that ProIdxAk. *found is 1 when the table could be opened.
std::vector<ProtocolPrintRow> listLoadProtocolRows(const char* eventKey, int32_t maxPlace,
                                                   int32_t association, int32_t ageGroup,
                                                   int* found);

// The footer of the session ctx.session: its remarks and, on paper, the
// venue, date and times and the lines for the signatures. Draws with the
// header flag on, else measures. The y after it (measuring: its height);
// *hasRemarks is 1 when the session has a remark text. Text mode: nothing,
// 1; HTML mode: only the remarks.
int32_t listSessionFooter(ListContext& ctx, int* hasRemarks);
// A text block word-wrapped across the printable width (HTML: a justified
// paragraph); breaks pages where it runs long. The y after it (HTML: 1).
int32_t listJustifiedText(ListContext& ctx, const char* text, int32_t length);
// Measures (draw 0) or draws the disqualification remark remarkId of a
// result at y in the remark cell: its height, 0 without a remark.
int32_t listDqRemark(ListContext& ctx, int draw, int32_t y, int32_t resultId, int32_t remarkId,
                     const ListCell& cell);

// The options of the results protocol by name: the entries of the 24
// ListOptions of dialog 15200 that it uses, in stored order; the others are
// kept as they are stored.
struct ProtocolOptions {
    int32_t firstPage = 0;  // [0] "Erste Seite:"; the page offset is this less 1
    int32_t selection = 0;  // [1] -1000 all events, -n session n, n the n-th event
    int32_t finalsList = 0; // [2] -1 from the dialog, as in the start list; no protocol reads it
    int32_t titlePages = 0; // [5] 1 only the title pages of each session ("F8")
    int32_t standardTitlePage = 0;   // [6] box 3151, to the title-page block
    int32_t clubsByRegion = 0;       // [7] box 3152, club list of the title pages by region
    int32_t eventOrderAtStart = 0;   // [8] box 3153, event order on the first title pages
    int32_t eventOrderInSession = 0; // [9] box 3154, event order in the session data block
    int32_t requiredTimes = 0;       // [10] box 3155, qualifying and guide times
    int32_t records = 0;             // [11] box 3156, records under the event title
    int32_t lastNameFirst = 0;       // [12] box 3157, "Nachname, Vorname"
    int32_t ageGroupWithYear = 0;    // [13] box 3158, age group after the year of birth
    int32_t eventPerPage = 0;        // [14] box 3159, each event starts a new page
    int32_t scoringTitles = 0;       // [15] box 3160, age-group names with champion titles
    int32_t ceremony = 0;            // [16] button 3127: the victory-ceremony list
};
// The named options from a stored list of 24 (null: all 0), and back into
// one: the entries without a name keep their numbers.
ProtocolOptions protocolOptionsFromStored(const int32_t* stored);
void protocolOptionsToStored(const ProtocolOptions& options, int32_t* stored);
// The table of the named entries, and the protocol dialog's first
// options: as the start list's without heat start times and underlined heats.
ListOptionTable<ProtocolOptions> protocolOptionTable();
ProtocolOptions protocolOptionsDefaults();

// Builds list 15200 (options: the 24 ListOptions entries, ProtocolOptions in
// stored form; null all 0) into the page store; 0 when the meet has no
// events, else 1. Sets ctx.startPage to the page of
// the first event the operator chose.
int listBuildProtocol(ListContext& ctx, const void* options);

// The session front matter of a protocol (title pages, event order,
// officials, the session's data block) comes from the start-list builder,
// which installs it here; without it those parts are left out.
struct ProtocolFrontMatter {
    // The title-page block of a session.
    int (*eventBlock)(ListContext& ctx, int titlePage, int eventOrder, int heatStartTimes,
                      int firstSession, int officials, int lsvOrder) = nullptr;
    // The session data block at the top of a session's first page.
    int32_t (*sessionData)(ListContext& ctx, int eventOrder, int heatStartTimes) = nullptr;
};
void listSetProtocolFrontMatter(const ProtocolFrontMatter& frontMatter);
// Module state: the installed front matter goes (tests).
void listProtocolReset();
