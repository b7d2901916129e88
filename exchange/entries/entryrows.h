// The import list: one club of the entry-import record (exchange/entries/entryimport.h)
// read into the club's field values and the rows of its persons, relay
// teams and entries, as the entry import dialog shows them and the storing
// step (exchange/entries/entrytake.h) writes them. Entries find their events in the
// meet's event list (data/events/eventlist.h).
//
// A file may hold several clubs: each walk takes one club's lines and
// leaves the cursor on the next club's VEREIN line, so that the dialog can
// take the clubs one after the other from the same reading.
#pragma once

#include "base/text/swimtime.h"
#include "exchange/entries/entryimport.h"
#include "exchange/entries/entrylines.h"

#include <cstdint>
#include <string>
#include <vector>

// Kinds of rows.
enum : int {
    IMPORT_ROW_ENTRY = 0,
    IMPORT_ROW_PERSON = 1,
    IMPORT_ROW_RELAY = 2,
};

// One row of the list. Entry rows follow the person or relay row they
// belong to.
struct ImportRow {
    int kind = IMPORT_ROW_ENTRY;
    bool dropped = false;    // dropped by the operator
    int32_t sourceItem = -1; // person row: the item of its person line
    // person or relay row
    std::string surname;    // "Mannschaft" for a relay team
    std::string firstNames; // the team's name and "." for a relay team
    char gender = 0;        // 'X' for a relay team
    int32_t year = 0;       // birth year, or the team's age value
    int32_t registrationId = 0;
    // entry row
    int32_t eventPosition = 0; // in the event list, from 1; 0 = the meet has no such event
    std::string eventKey;      // the event's key, or the text as read when there is none
    SwimTime time = 0;         // entry time; 0 none
    // the automatic checks (exchange/entries/entryimportdlg.h)
    uint32_t checks = 0;   // IMPORT_CHECK_* bits
    std::string checkText; // what the list's "Check" column shows
};

// The club's values as the club fields of the dialog hold them.
struct ImportClub {
    EntryClubLine fields{};
    char nation[255] = "GER";
    char clubNumber[32] = ""; // the number's text; stored only for a German club
    int32_t region = 1;       // VerLSV: 1 abroad, 2-19 the federations 01-18
};

// Walks the items from the cursor: the first VEREIN line gives the club
// (the import's clubIsGerman is set, as the club's nation is "GER" until a
// NATION line says otherwise), VNKENNZAHL, LSV, NATION and ANSPRECHPARTNER
// (formats above 3) complete it, PNMELDUNG and STMELDUNG lines give person
// and relay rows and STARTS lines the entry rows of the row before them;
// an AK or JG line right after a STMELDUNG line without age value gives the
// team its age value.
// The walk stops on the next VEREIN line, which stays the cursor's item.
// Entry rows without an owner (before the first person, or after a relay
// line without a name) are left out. 1 when a club was read, 0 when the
// items held none (rows may still have been added).
int impWalkClub(EntryImport* import, ImportClub* club, std::vector<ImportRow>* rows);

// The number of VEREIN lines from the cursor on: the clubs that a further
// walk would take.
int32_t impClubsLeft(EntryImport* import);

// The entry row of one STARTS pair: the event by its displayed number (a
// whole number only), else by its key; found by number, the event's key
// replaces the text. The time in the meet's time form (with hours in an
// open-water meet); a time that cannot be read is none (0).
ImportRow impEntryRow(const EntryStart& start);
