// Taking imported entries into the meet: the club of an import written into
// wkverein, then its persons, relay teams and entries (the rows of
// exchange/entries/entryrows.h that the operator did not drop) into wkperson and
// wkmeld.
//
// Safety rules of the storing step:
// - a person already in the meet (the same registration id together with
//   the same names and birth year, whatever the gender, else the same
//   surname, first names and birth year in the import's club; a relay team
//   by its names, gender and age value) is offered to the operator once per
//   run, so that a club's file imported twice does not double its persons;
//   an id that the file gives to two persons (a club's placeholder) names
//   nobody, and each
//   person or team of the meet is taken by one row of the run at most, so
//   that namesakes (two teams of one name) keep their order of the file,
//   after those that hold entries in the events that the file gives them
//   (the most of them, then those with the file's entry times); a gender
//   counts for a person too, but where the id, or without id the names,
//   birth year and club, fit one person of the other gender, the file
//   corrects that person's gender; names count as far as the meet's fields
//   hold them, and a birth year or team age that the meet or the file lacks
//   fits any (a Lenex relay's "-1", no age, finds the team of its name);
// - where the file does not tell namesakes of the meet apart (the same
//   names, club and birth year, and their events, times and ids fit either
//   alike) and the one taken would change what the meet ends with, nothing
//   of the file is written onto them: they keep what the meet holds, and
//   the report counts them;
// - an entry that its person has already is never added again, but takes
//   the file's entry time when the file gives another one; a person of the
//   meet takes the file's birth year where the meet has none, the file's
//   registration id (unless the file gives it to two persons) and the
//   file's gender; its entries in events of the other gender then no
//   longer fit and are named in the report;
// - entries for an event that the meet does not have are not stored but
//   listed to the operator;
// - the persons, their new years, ids and genders, the entries and their new times
//   go in as one run of wkperson and wkmeld (db/runtables.h DbTableRun), in
//   the import dialog with the club in wkverein too: a write that fails
//   anywhere leaves the meet as it was, also when the program is stopped
//   half-way.
//
// User-interface thread only; the meet's tables through db/dbtable.h.
#pragma once

#include "exchange/entries/entryrows.h"

#include <cstdint>
#include <string>
#include <vector>

// What one storing run did.
struct ImportStoreReport {
    int32_t entries = 0;          // entries written
    int32_t personsAdded = 0;     // person and team records added
    int32_t personsTaken = 0;     // rows that took a person or team of the meet
    int32_t entriesKnown = 0;     // entries left out because their person had them
    int32_t entriesUpdated = 0;   // entries their person had, with the file's other entry time
    int32_t personsUpdated = 0;   // persons of the meet given a birth year or registration id anew
    int32_t gendersCorrected = 0; // persons of the meet given the file's other gender
    int32_t personsUntold = 0;    // rows that took a namesake the file does not tell apart (counted
                                  // in personsTaken too): nothing of the file is written onto it
    int32_t entriesUntold = 0;    // their entries left out: new, or with another entry time
    std::vector<std::string> missingEvents; // entries not stored: no such event
    // Entries that persons whose gender the file corrects hold then in
    // events of the other gender, as "surname, first names: event key".
    std::vector<std::string> unfitEntries;
    // Persons added although a person of the meet holds their registration
    // id, by another name, as "surname, first names (ID id: the meet's
    // surname, first names)".
    std::vector<std::string> otherNames;
};

// Writes the club: into the meet's club named by the import's club id, only
// its empty fields; with club id 0 as a new club with a new VerID. The
// VerID (at least 1), which also becomes the import's club id and joins
// its clubsTaken; 0 when wkverein cannot be opened or written, or the club
// id names no club: the operator was told once, by 26696 with the cause
// (the meet is as it was), or, when the written table could not take its
// place, by the run (the meet is then closed, dbMeetClosedForList, and its
// next opening completes the club).
[[nodiscard]] int32_t impStoreClub(const ImportClub& club, EntryImport* import);

// Takes a club written by impStoreClub out again (the records of wkverein
// with that VerID), when nothing of the import came to refer to it. 1 when
// done; 0 when wkverein cannot be opened or rewritten.
int impDropClub(int32_t clubId);

// The VerID of the meet's club that the import's club most likely is (the
// same club number for a German club, else the same name, case ignored, as
// far as the meet's name field holds it), so that the dialog can offer it
// instead of a new club; 0 when none. A club with another number than the
// file's is never offered, whatever its name, nor one that an earlier club
// of the same reading went into (the import's clubsTaken).
int32_t impFindClub(const ImportClub& club, const EntryImport* import);

// Writes the persons, relay teams and entries of rows for the import's club
// (see the rules above). Asks question 26680 when persons of the meet match;
// lists the entries without event in message 26681. The number of entries
// written (0 when the file gives none anew; the persons and entry times of
// the meet may still have taken the file's values); -1 when the meet could
// not be written, told once: it is as it was, and 26699 names the cause (a
// full disk by its drive); or, when the written tables could not all take
// their places, the run told it and closed the meet, whose next opening
// completes the import (dbMeetClosedForList). 0 without writing for an
// import without club id. report may be null; after a failure it holds
// only missingEvents.
[[nodiscard]] int32_t impStoreEntries(const std::vector<ImportRow>& rows, EntryImport* import,
                                      ImportStoreReport* report);

// The import dialog's step: the club (as impStoreClub: into the meet's club
// named by the import's club id, else as a new club) with the persons,
// relay teams and entries of rows (as impStoreEntries) as one run of
// wkverein, wkperson and wkmeld. A new club that the file gives no entry
// and no new person is left out (the persons and entry times of the meet
// may still take the file's values). The number of entries written, the
// import's club id the club's VerID; -1 when the meet could not be written,
// told once: it is as it was, nothing of the club either, 26699 names the
// cause and the import's club id is as it was; or, when the written tables
// could not all take their places, the run told it and closed the meet,
// whose next opening completes the import (dbMeetClosedForList). report
// may be null; after a failure it holds only missingEvents.
[[nodiscard]] int32_t impStoreClubEntries(const ImportClub& club,
                                          const std::vector<ImportRow>& rows, EntryImport* import,
                                          ImportStoreReport* report);

// What impStoreEntries would do with the rows, the operator taking the
// persons of the meet that match: the report's counts and the entries
// without event, nothing written, nothing asked. Works with the import's
// club id as it is (0 for a club not yet in the meet). The number of
// entries that would be written.
int32_t impPreviewEntries(const std::vector<ImportRow>& rows, EntryImport* import,
                          ImportStoreReport* report);

// Appends one person (with the values of its person line) or relay team
// record for the import's club: its new PerId, 0 on failure.
int32_t impAddPerson(const ImportRow& row, EntryImport* import);
