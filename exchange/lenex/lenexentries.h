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
// The values follow the layouts of exchange/entries/entryimport.h; a ";" inside an
// attribute's value becomes ",", as it would end the value.
#pragma once

#include "exchange/entries/entryimport.h"
#include "exchange/entries/entrylines.h"
#include "exchange/lenex/lenexfile.h"

#include <cstdint>
#include <vector>

struct XmlDocument;

// The keyword lines of a loaded Lenex document (texts in code page 1252, as
// lenexLoadDocument gives them), the event numbers from the directory.
// Empty when the first meet holds no club with a name.
std::vector<EntryLine> lenexEntryLines(const XmlDocument* document,
                                       const LenexEventDirectory& events);

// Reads the file into the import (which the caller has cleared): 1 when at
// least one line was stored. 0 when the file cannot be read as Lenex, has no
// event, no athlete, relay or entry, or no club with a name (the import is
// untouched), and when the file needs more than the import holds (the
// operator has been told; the import is untouched).
int lenexReadEntries(const char* path, EntryImport* import);
