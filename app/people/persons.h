// The rules behind the clubs and persons dialogs, the person selection and
// the quick person entry (app/people/persons_win.cpp): which fields each grid binds,
// which grid the persons dialog shows for the meet, what a club or person row
// gets before it is saved, the search in the athlete registration file and
// what the quick entry stores. Portable: tested natively over a model grid.
//
// Module state: the year hint of the persons dialog (on until the operator
// declines it, for the rest of the run); appPersonsResetState turns it on
// again.
#pragma once

#include "data/people/personcache.h"
#include "db/gridbind.h"

#include <cstdint>
#include <string>
#include <vector>

// Grid ids of the two dialogs: the clubs dialog uses the first two (tabs
// "Verein" and "Zusatz"), the persons dialog one of the four.
enum : int {
    PERSONS_GRID_BASIC = 3850,   // clubs "Verein"; persons: name to nation
    PERSONS_GRID_GROUPS = 3851,  // clubs "Zusatz"; persons: and the scoring group
    PERSONS_GRID_CLASSES = 3852, // persons: and ids and sport classes
    PERSONS_GRID_ALL = 3853,     // persons: group, ids and classes
};

// Cells shared by every persons grid, and the club cells with defaults.
enum : int {
    PERSON_CELL_GENDER = 1005,
    PERSON_CELL_YEAR = 1006,
    PERSON_CELL_NATION = 1008,
    CLUB_CELL_NATION = 1012,
    CLUB_CELL_STATE = 1014,
};

// The bindings of a clubs grid, every column shown; *saveCount (may be null)
// the leading ones that saving writes (15 on "Verein", 5 on "Zusatz", whose
// name and number are shown only). Empty for another id.
GridBindings clubsGridColumns(int gridId, int* saveCount);
// The bindings of a persons grid (6, 7, 12 or 13); empty for another id.
GridBindings personsGridColumns(int gridId);

// Whether the meet works with sport classes: meet setting 1228 is on or an
// event is one for para swimmers (WkModeWB 21).
bool appClassificationMode();
// The persons grid for the meet: 3850, plus 2 with sport classes, plus 1
// when the meet has scoring groups.
int personsGridForMeet();

// Saves the current row of a clubs grid when the user edited it (state 2):
// on "Verein" a state federation of 0 or less becomes 1 ("Ausland") and an
// empty nation "GER" first, and when the row lies within the last 40 rows
// the grid grows by 40. 1 when a row was written (the caller refills the
// page so that the defaults show), 0 when there was nothing to save or the
// row could not be written (told by the engine's box; it stays changed).
int clubsSaveRow(int slot, GridView& grid, int gridId);
// Saves the current row of a persons grid when the user edited it and a
// club is chosen: a lower-case gender letter is made upper case, a year of
// 1 to 999 asks question 23301 while the hint is on (no turns it off), an
// empty nation becomes "GER"; then the row goes to the record list
// (gridSavePageToList) and on the last row the grid grows by one. The record
// written, 0 when nothing was written.
int32_t personsSaveRow(int slot, GridView& grid, int gridId, int32_t clubId);
void appPersonsResetState();

// Deletes the marked rows of the clubs grid "Verein" after question 23812
// (only with DeleteMode on), and with the clubs their persons, entries and
// every reference to them in the meet's tables (appCascadeDeleteMany); the
// club and person caches are released. 1 when rows were deleted: the
// caller refills the page.
int clubsDeleteMarkedRows(int slot, GridView& grid);
// The same for the marked rows of a persons grid: the persons' entries and
// references go with them. The caller rebuilds the record list.
int personsDeleteMarkedRows(int slot, GridView& grid);

// --- the athlete registration file -------------------------------------------

// The most rows a search lists; with this many or more the list holds the
// single row "> 100".
constexpr int kClassificationRowsMax = 100;

// One row of the search list, its eleven columns in list order: name,
// first name, gender ("W" for a file gender beginning with F), year (the
// first four characters of the birth date), license, free, breast, medley,
// exception, license_dsv, license_ipc. Code page 1252.
struct ClassificationRow {
    std::string columns[11];
};
enum : int {
    CR_NAME = 0,
    CR_FIRST_NAME,
    CR_GENDER,
    CR_YEAR,
    CR_LICENSE,
    CR_FREE,
    CR_BREAST,
    CR_MEDLEY,
    CR_EXCEPTION,
    CR_LICENSE_DSV,
    CR_LICENSE_IPC,
};

enum class ClassificationSearch {
    Listed,  // rows holds the matches
    TooMany, // rows holds the single row "> 100"
    NoMatch, // nothing matched; rows unchanged
    NoFile,  // the file is missing (message 23540); rows unchanged
    BadFile, // the file cannot be read as XML (message 23541); rows unchanged
};

// Loads the registration file, lists the athletes that have an attribute
// containing the text (letter case ignored; elements without a last name
// are skipped) and frees the file again. An empty text finds nothing.
ClassificationSearch appReadClassificationList(const char* path, const char* text,
                                               std::vector<ClassificationRow>& rows);

// --- the quick person entry ------------------------------------------------------

// What "Fertig" of the quick person entry reads from its edits.
struct NewPerson {
    std::string lastName, firstName, gender, yearText;
    int32_t dsvId = 0, dbsId = 0, ipcId = 0;
    std::string classes[4]; // free, breast, medley, exceptions
};
// Appends the person to the club (personAppend with the cache rule, the
// gender letter made upper case) and releases the person cache. The new
// PerId; 0 when nothing was added (no last name, no club).
[[nodiscard]] int32_t appAddPersonStore(PersonAppendCache cache, int32_t clubId,
                                        const NewPerson& person);
