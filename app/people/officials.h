// The officials of the meet per session (table wkkari): loading them as an
// OfficialsBlock for the lists, building the template list of every
// session from the counts of the define dialog, copying one session onto
// another, and putting the table into its standard order (grouped by
// position, separator rows between the groups) whenever the officials
// dialog closes. Also the grid binding of the officials dialog
// (app/people/officials_win.cpp). Portable: tested natively.
//
// Every rewrite of wkkari builds the whole table anew and lets it take the
// old one's place only when complete (dbWriteRowTable); wkkari must not be
// open in a slot meanwhile.
//
// Module state: the eleven counts of the define dialog, kept for the run
// of the program; appOfficialsResetState restores their initial values.
#pragma once

#include "base/mem/handles.h"
#include "db/gridbind.h"

#include <cstdint>

// Positions (built-in list 18, value = 1-based row) and additions (list 17).
constexpr int16_t OFFICIAL_EMPTY = 1; // "- leer -": a separator row
constexpr int16_t OFFICIAL_POSITION_LAST = 24;
constexpr int16_t OFFICIAL_ADDITION_NONE = 1;     // "ohne Zusatz"
constexpr int16_t OFFICIAL_ADDITION_NUMBERED = 2; // "Numerierung"
constexpr int16_t OFFICIAL_ADDITION_TWO_LANES = 3;
constexpr int16_t OFFICIAL_ADDITION_WOMEN = 4;
constexpr int16_t OFFICIAL_ADDITION_MEN = 5;

// One official. nameOffset and clubOffset count from the start of the
// OfficialsBlock; 0 or less: no text.
struct OfficialRow {
    int32_t nameOffset;
    int32_t clubOffset;
    int16_t session;
    int16_t position;
    int16_t addition;
    int16_t gender; // 1 "weiblich", 2 "männlich"
    int32_t sortKey;
};

// The movable block of appOfficialsLoad:
//
// | offset | size | meaning |
// |---|---|---|
// | 0 | 4 | count |
// | 4 | 4 | text bytes |
// | 8 | count x 20 | OfficialRow in table order |
// | 8 + count x 20 | text bytes | the names and clubs, each ended by a zero byte |
struct OfficialsBlock {
    int32_t count;
    int32_t textBytes;
    // count OfficialRow, then the texts
};
inline OfficialRow* officialsRows(OfficialsBlock* block)
{
    return reinterpret_cast<OfficialRow*>(block + 1);
}
// The text at an offset of the block; "" for an offset of 0 or less.
const char* officialsText(const OfficialsBlock* block, int32_t offset);

// The officials of a session (0 or less: all) in table order, sortKey the
// record number; null when the table is missing or holds none of them.
// Free with memFree.
MemHandle appOfficialsLoad(int32_t session);
// Puts the table into its standard order: per session 1 to 99 the
// positions in their groups, separators before the groups that print
// apart, additions fit to the position. Rows without a valid position are
// kept behind their session's groups when they hold a name or club; rows
// without either (the old separators among them) and rows of sessions
// outside 1 to 99 are dropped. 1; 0 when there are no officials or the
// table could not be written (it is then as it was).
int appOfficialsDefault();
// Replaces the officials of session to by a copy of those of session
// from. 1; 0 when there are none or the table could not be written.
int appOfficialsCopySession(int32_t from, int32_t to);
// Appends the template officials of every session (the counts of the
// define dialog, see appOfficialsCounts) and puts the table into the
// standard order. 1; 0 when the table cannot be opened.
int appOfficialsCreate(const int32_t counts[11]);
// sortRecords comparator: ascending sortKey.
int appOfficialsCompare(const void* a, const void* b);
// Writes fields 1 to 4 of record n from the row and, with a block, fields
// 5 and 6 from its texts. The record number; 0 when it could not be
// written.
[[nodiscard]] int32_t appOfficialsWriteRecord(int slot, int32_t n, const OfficialRow& row,
                                              const OfficialsBlock* block);

// The eleven counts of the define dialog (referees, announcers, starters,
// starter marshals, stroke judges, timekeeper teams, reserve timekeepers,
// finish teams, finish judges, turn teams, lanes per turn judge).
int32_t* appOfficialsCounts();
void appOfficialsResetState();

// --- the grid of the officials dialog ---------------------------------------------

enum : int {
    OFFICIAL_CELL_POSITION = 1002,
    OFFICIAL_CELL_ADDITION = 1004,
    OFFICIAL_CELL_NAME = 1006,
    OFFICIAL_CELL_GENDER = 1008,
    OFFICIAL_CELL_CLUB = 1010,
};
constexpr int32_t kOfficialsSpareRows = 16;

GridBindings officialsGridColumns();
// Writes the current row when the user edited it; when it lies within the
// last 16 rows the grid grows by 16. 1 when a row was written.
int officialsSaveRow(int slot, GridView& grid);
// Enter into a new row: a row without a position takes that of the row
// above (not for the first row). 1 when it took one.
int officialsContinueRow(GridView& grid);
