// The Lenex entry reader: the clubs, athletes, relay teams and entries of a
// Lenex file (".lef" or ".lxf") that a club's software wrote become the
// keyword lines of the old entry-list format in the EntryImport
// (exchange/entries/entryimport.h), as the DSV readers' lines do, so that the entry
// import dialog shows and takes them the same way. The reader writes
// nothing into the meet.
//
// Lines, club by club in file order (a club without a name is passed over
// with everything below it):
//   VEREIN           the club's "name"
//   VNKENNZAHL, LSV  its "dsvid" and "region", when not empty
//   NATION           its "nation"; "GER" when empty
//   ANSPRECHPARTNER  its first CONTACT, when there is one
//   PNMELDUNG        each ATHLETE, followed by one STARTS line per ENTRY
//   STMELDUNG        each RELAY, followed by one STARTS line per ENTRY; a
//                    relay without "number" takes the next number after
//                    the club's relays in its events
// A relay is kept in the meet as the team "<number>." and read back by its
// number from 1 to 99: a file with another relay number (not a whole
// number, 0, or above 99), or a relay without number whose next number
// would be above 99, is refused as a whole.
// The values follow the layouts of exchange/entries/entryimport.h; a ";" inside an
// attribute's value becomes ",", as it would end the value.
#pragma once

#include "exchange/entries/entryimport.h"
#include "exchange/entries/entrylines.h"
#include "exchange/lenex/lenexfile.h"

#include <cstdint>
#include <string>
#include <vector>

struct XmlDocument;

// A relay of the file whose number the meet cannot keep.
struct LenexRelayFault {
    bool refused = false;
    std::string club;   // the name of the relay's club
    std::string number; // the file's number; empty when a relay without number found none free
};

// The keyword lines of a loaded Lenex document (texts in code page 1252, as
// lenexLoadDocument gives them), the event numbers from the directory.
// With the load's Cyrillic texts, the names of a club and of an athlete
// are spelt as the federation of the nation writes them (the athlete's
// "nation", else its club's; cpNearLatinLanguageOf). Empty when the first
// meet holds no club with a name, and when a relay's number is refused
// (fault, when given, says which).
std::vector<EntryLine> lenexEntryLines(const XmlDocument* document,
                                       const LenexEventDirectory& events,
                                       LenexRelayFault* fault = nullptr,
                                       const LenexCyrillicTexts* cyrillic = nullptr);

// Reads the file into the import (which the caller has cleared): 1 when at
// least one line was stored. 0 when the file cannot be read as Lenex, has no
// event, no athlete, relay or entry, or no club with a name (the import is
// untouched), and when a relay's number is refused or the file needs more
// than the import holds (the operator has been told; the import is
// untouched).
int lenexReadEntries(const char* path, EntryImport* import);
