// The Lenex result file: the whole results protocol of the meet (every event
// with its age groups and rankings and its heats, every club with its
// contact, athletes and relay teams and their results, split times and relay
// line-ups), built from the protocol tables (w<key>p) as an
// AthleteResultList with the scoring, split-time, session, athlete and club
// caches, and saved as ".lxf" (or ".lef") by exchange/lenex/lenexfile.h.
//
// Identifiers: EVENT and RESULT "eventid" 1000 + the event's position in
// wkdef; RANKING and RESULT "resultid" 6001 + the row's load index; HEAT and
// RESULT "heatid" 2000 + the heat counted across the meet; AGEGROUP
// "agegroupid" 4001, 4002 ... through the file; "athleteid" the PerId.
// Rows out of competition (ProType 5) appear nowhere.
#pragma once

#include "exchange/lenex/lenexwrite.h"

#include <cstdint>

struct XmlDocument;
struct AthleteItem;

// Writes the result file with the swimmer id of idKind (LENEX_ID_*): 1 when
// saved; 0 when there is no result row or no document (no file touched, no
// message); -1 when it could not be saved (reported; the path keeps what it
// held).
int32_t lenexExportResults(const char* path, int32_t idKind);

// An ATHLETE under the ATHLETES element: athleteid, lastname and firstname
// (when not empty), gender ("F" or "M", else left out), birthdate (1 January
// of a birth year after 1900), nation (as given: the athlete's own, else the
// club's, exchange/exportnation.h), license (by idKind, when above 0) and
// HANDICAP when the athlete has a sport class. The new element, 0 on failure.
uint32_t lenexAddAthlete(XmlDocument* document, uint32_t athletes, const AthleteItem& athlete,
                         int32_t idKind, const char* nation);
