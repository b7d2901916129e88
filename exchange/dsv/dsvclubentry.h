// The DSV 6/7 club entry reader: a Vereinsmeldeliste (list kind 2, format in
// exchange/dsv/dsvdef.h) becomes an element tree of its clubs, swimmers, relay
// teams and their entries, and that tree the keyword lines of the old
// entry-list format in the EntryImport (exchange/entries/entryimport.h), from which
// the entry import dialog takes them. The "DSV-Import" order of
// exchange/entries/entryread.h offers every file to this reader first.
//
// The entry tree, root "DSV", names from list kind 2:
//   DSV
//     CONTENT, ERRORS          the validation's elements (not evaluated)
//     FORMAT, CREATOR, EVENT   the first FORMAT, ERZEUGER, VERANSTALTUNG line
//     SESSIONS/SESSION         one per ABSCHNITT line
//       EVENT                  one per WETTKAMPF line of that session
//     CLUB                     one per VEREIN line, in file order
//       DEFINITION             ORGANIZER, JUDGE, JURY, TRAINER: the first
//                              ANSPRECHPARTNER, KARIMELDUNG, KARIABSCHNITT
//                              and TRAINER line of the club's block
//       ATHLETES/ATHLETE       one per PNMELDUNG line of the block
//         HANDICAP, ENTRY      the HANDICAP and STARTPN lines of its ID
//       RELAYS/RELAY           one per STMELDUNG line of the block
//         ENTRY                the STARTST lines of its ID
// A club's block runs from the line after its VEREIN line to the line
// before the next one; the lines before the first VEREIN line count to the
// first club's block. Entries and handicaps find their swimmer or team by
// ID wherever they stand: the first PNMELDUNG (STMELDUNG) line of that ID
// in the file; a line whose ID names none is dropped. Each element holds
// its line's non-empty values as attributes.
#pragma once

#include "base/files/texttable.h"
#include "exchange/entries/entryimport.h"
#include "exchange/entries/entrylines.h"

#include <cstdint>
#include <vector>

struct XmlDocument;

// The entry tree of rows validated for list kind 2 (dsv7ValidateRows marked
// them); the rows' column 2 receives their elements. Null when memory runs
// out. Free with xmlFreeDocument.
XmlDocument* dsv7BuildEntryTree(TextTable* table);

// The keyword lines of an entry tree, club by club: VEREIN, VNKENNZAHL, LSV,
// NATION, ANSPRECHPARTNER (when the club has a contact), then each swimmer's
// PNMELDUNG line with its STARTS lines, then each relay team's STMELDUNG
// line with its STARTS lines. The tree's UTF-8 texts become code page 1252
// (dsvUtf8ToLatin1: letters it lacks become their nearest Latin letters);
// the characters it cannot hold are counted in replaced (may be null).
// Empty when the tree holds no club.
std::vector<EntryLine> dsv7EntryTreeLines(const XmlDocument* tree, int32_t* replaced);

// Reads a DSV 6/7 club entry list into the import (which the caller has
// cleared): 1 when the file was read and at least one keyword line stored;
// 0 when the file is no such list (not readable as text, fewer than 3
// lines, another list kind or version, no club): the import is untouched
// and another reader may try the file; -1 when the file is a club entry
// list that cannot be taken (damaged beyond the reader's bounds, or more
// than the import holds): the operator has been told, the import is
// untouched and no other reader should try it.
int dsv7ReadClubEntryList(const char* path, EntryImport* import);
