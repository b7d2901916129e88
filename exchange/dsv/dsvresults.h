// The DSV 6/7 result lists: the Wettkampfergebnisliste (every club's
// results, by event) and the Vereinsergebnisliste (one club's results with
// its swimmers and relay teams), built as line trees with the tools of
// exchange/dsv/dsvwrite.h from the protocols (w<key>p), the split times (w<key>z)
// and the person and club caches.
//
// Line order: comment, FORMAT, ERZEUGER; VERANSTALTUNG, VERANSTALTER,
// AUSRICHTER; ABSCHNITT (and KAMPFGERICHT in the Wettkampfergebnisliste);
// WETTKAMPF; WERTUNG with years of birth; VEREIN; in a club list PERSON and
// STAFFEL; then per event (single events first, then relays) its result
// lines (PNERGEBNIS, STERGEBNIS; in a club list PERSONENERGEBNIS,
// STAFFELERGEBNIS), each scoring group after a comment with its name, and
// the relay swimmers (STAFFELPERSON) and split times (PNZWISCHENZEIT,
// STZWISCHENZEIT).
#pragma once

#include "resources/string_ids.h"

#include <cstdint>

struct XmlDocument;
class ExportNations;

enum : int {
    IDS_DSV_NO_RESULTS = IDS_23600, // "Keine Ergebnisse gefunden, Datei wurde nicht erzeugt"
};

// Which swimmer id the lines carry (SwimmerIdKind).
enum : int32_t {
    DSV_ID_DSV = 1, // PerNr
    DSV_ID_DBS = 2, // PerIdDBS
    DSV_ID_IPC = 3, // PerIdIPC
};

// The line tree of the result list of club (0: the Wettkampfergebnisliste)
// in version 6 or 7; with allEvents also the events that are not swum over
// a distance. Null when the meet has no events, memory is short or no result
// line came about (then after message IDS_DSV_NO_RESULTS).
XmlDocument* dsv7BuildResultList(int32_t club, int32_t idKind, int32_t version, int allEvents);
// The relay swimmers and split times of the event at index (0-based), of
// the club's results (every club's for 0), each result once. In version 7 a
// relay swimmer's line ends with the nation values, as in PNERGEBNIS (from
// nations, read here when null).
void dsv7AddResults(XmlDocument* tree, uint32_t root, int32_t eventIndex, int32_t club,
                    int32_t idKind, int32_t version = 7, const ExportNations* nations = nullptr);
// Builds, writes and frees the tree: the lines written; 0 and no file when
// no tree was built; -1 when the file cannot be written.
int32_t dsv7WriteResultList(const char* path, int32_t club, int32_t idKind, int32_t version,
                            int allEvents);
