// The athlete registration file "license.xml" beside the program: registered
// swimmers with their federation ids (national, disabled-sport and IPC) and
// their sport classes, so that the person dialog can take a person over
// instead of having it typed.
//
// One loaded document at a time (module state; dsvAthleteFileFree is also
// the reset of the tests). An athlete is any element that carries the
// athlete attributes; the file's other structure is not examined:
//
//     <ATHLETE lastname="Meier" firstname="Anna" birthdate="2008-04-01"
//              gender="F" license="1234" license_dsv="345678" license_ipc="99">
//       <HANDICAP free="S5" breast="SB4" medley="SM5" exception="" />
//     </ATHLETE>
//
// Texts are the file's bytes as they stand (dsvAthleteFileIsUtf8 tells when
// they are UTF-8). User-interface thread only.
#pragma once

#include <cstdint>

// One athlete: references into the loaded document, null where the athlete
// lacks the value. Valid until the document is freed or another is loaded.
struct AthleteFileEntry {
    const char* lastname;
    const char* firstname;
    const char* birthdate;
    const char* gender;
    const char* license;
    const char* free;   // HANDICAP child
    const char* breast; // HANDICAP child
    const char* medley; // HANDICAP child
    const char* exception;
    const char* license_dsv;
    const char* license_ipc;
};

// Frees a loaded document first, then creates a new one and parses the file
// into it. 1 when a document exists afterwards, 0 when none can be created.
// A file that is missing or cannot be parsed still gives 1, with a document
// in which every search finds nothing (dsvAthleteFileWasRead tells).
int dsvAthleteFileLoad(const char* path);
// Frees the loaded document, if any.
void dsvAthleteFileFree();
// Whether the last load read its file (false without a document).
bool dsvAthleteFileWasRead();
// Whether the loaded document declares UTF-8 (its texts are then UTF-8).
bool dsvAthleteFileIsUtf8();
// With an id above 0: the first element at or after the start node (0 the
// beginning) with an attribute value containing the id in decimal. Else
// with a name: the first element at or after the start node with an
// attribute value containing the name, letter case ignored. 0 without a
// document, without id and name, and when nothing is found. The next hit
// after a hit h is searched from h + 1.
uint32_t dsvAthleteFileFind(int32_t id, const char* name, uint32_t start);
// Clears the entry, then fills it from the element when a document is
// loaded and the node is above 0. The attributes count only up to the next
// element of the same name (or the document's end), so that an athlete
// without HANDICAP child never takes the classes of a later one. Returns
// the entry.
AthleteFileEntry* dsvAthleteFileEntry(AthleteFileEntry* entry, uint32_t node);
