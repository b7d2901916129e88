// Editing a seeded start list by hand: the rows of one event's result table
// w<key>r (the heats) or entry list w<key>m in memory, the actions of the
// editing dialog on them (swap two places, empty a place, toggle a
// withdrawal, insert and remove empty heats), the text of a list line, and
// loading and saving the table.
//
// Saving keeps every field of a row that the editing does not mean to
// change (a result type, a result time, the id of a result): a row carries
// the record it was loaded from and is written as a copy of it. The table
// is written under a temporary name and replaces the old one only when
// complete. Used by the editing dialog (engine/seed/startedit_win.h);
// user-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Table codes of an edit.
enum : int {
    SEED_EDIT_HEATS = 121, // result table w<key>r
    SEED_EDIT_LIST = 122,  // entry list w<key>m
};

// Flags of an entry-list row (MliInfo).
enum : int16_t {
    SEED_FLAG_QUALIFIED = 1,
    SEED_FLAG_RESERVE = 2,
    SEED_FLAG_TIE = 4,
    SEED_FLAG_WITHDRAWN = 8,
    SEED_FLAG_WITHDRAWN_NO_PROOF = 16,
};

// The group of the end row of the heats view: the heading of an empty heat
// after the last one, never written back.
constexpr int16_t kSeedEndRowGroup = 9999;

struct StartListEditRow {
    int32_t resultId;     // ResId; 0 in an entry list
    int32_t clubId;       // ResVerein / MliVwVer
    int32_t personId;     // ResPerson / MliVwPer
    int32_t entryTime;    // ResMzeit / MliZeit
    int16_t points;       // MliPoint; 0 in the heats view
    int16_t heat;         // ResLauf / MliHeat
    int16_t lane;         // ResBahn / MliPlace
    int16_t flags;        // MliInfo; 0 in the heats view
    int16_t group;        // MliWerAk; in the heats view 0, or kSeedEndRowGroup for the end row
    int16_t birthYear;    // ResJhg
    char gender[2];       // ResGes
    char ageText[16];     // ResWGroup / MliWGroup
    int32_t sourceRecord; // the record the row was loaded from; 0 for a new row
};

struct StartListEdit {
    int tableCode = SEED_EDIT_HEATS;
    int lanes = 8;     // positions per heat (twice the lanes with double occupancy)
    int finalists = 0; // entry list of a final: WkLaufAnz x lanes per scoring, else 0
    // Open water: the heats are start groups whose start numbers are given
    // anew on saving, by the event's start-group sizes (WkNumLanes; empty:
    // groups of `lanes`).
    bool openWater = false;
    std::vector<int32_t> startGroupSizes;
    std::vector<StartListEditRow> rows;
};

// Loads the table of code for the event key. lanes: positions per heat;
// heatsOfFinal: WkLaufAnz of a final (0 otherwise). *hasResults (may be
// null) tells whether a result time of the heats table is above 0. The
// heats view gets its end row. Whether any row was loaded.
bool seedLoadEditedList(const char* key, int lanes, int heatsOfFinal, int tableCode,
                        StartListEdit& edit, bool* hasResults);
// Writes the rows back (the end row excepted) through a temporary table;
// for an entry list first promotes reserves into free final places. For the
// heats, the split times follow their results to the new heat and lane.
// Whether the table was written (the old one is kept otherwise); false too
// when a split row could not follow its result (the heats are written then).
[[nodiscard]] bool seedSaveEditedList(const char* key, StartListEdit& edit);

// Swaps the row with the row of heat and lane: everything but heat and lane
// changes place. *target (may be null) gets the other row's index. false
// when the row is no lane row, (heat, lane) is its own, or no row has it.
bool seedSwapRows(StartListEdit& edit, int row, int heat, int lane, int* target);
// Empties the row: club, person and entry time 0, and in the heats view
// the result it carried. false for a header row.
bool seedClearRow(StartListEdit& edit, int row);
// Entry list: a withdrawn row loses bits 8 and 16, another gets bit 8.
bool seedToggleWithdrawal(StartListEdit& edit, int row);
// Inserts an empty heat (a header and lanes 1..L) with the heat number of
// the header row `row`; that row and every later one move L + 1 places
// down with their heat raised by 1 (heat 9990 stays). false on a lane row.
bool seedInsertHeats(StartListEdit& edit, int row);
// Removes the heat that starts at header row `row` when none of its L + 1
// rows holds a club or person; the later heats move back by one number.
bool seedRemoveEmptyHeat(StartListEdit& edit, int row);
// Open water: gives the lane rows their start numbers and start groups
// anew (seedOpenWaterStartNumbers) and puts a heading before every group.
void seedRenumberStartGroups(StartListEdit& edit);
// Entry list of a final: turns reserves into finalists, in row order, while
// a scoring (MliWerAk) has fewer active finalists than edit.finalists.
void seedPromoteReserves(StartListEdit& edit);

// Whether a row of the heats view is listed (heat 9990 lies after the end
// row and is not).
bool seedEditRowListed(const StartListEdit& edit, int row);
// The list line of a row (see the editing dialog): lane or heading, place
// or withdrawal, entry time, person padded to 49 characters, club.
// lane0First: meet setting 1229.
std::string seedEditLineText(const StartListEdit& edit, int row, bool lane0First);
