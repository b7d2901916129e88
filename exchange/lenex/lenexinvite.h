// The three Lenex files that describe the meet from its event list: the
// invitation (sessions, events, fees and age groups, for the clubs that
// prepare their entries), the entry list (the invitation's events with
// their heats and every club's entries with heat and lane) and the request
// for entry-time proofs (every individual entry with its entry time, the
// proof period and the qualifying times as time-standard lists). Each is
// built from the event list (data/events/eventlist.h), the scorings, the
// entries and the club and person caches, and saved by
// exchange/lenex/lenexfile.h.
//
// Identifiers: "eventid" and "order" the event's position in the event list
// (from 1); "agegroupid" 1, 2 ... through the file; "heatid" (heat - 1) x
// number of events + position; "timestandardlistid" 1, 2 ...; "athleteid"
// the PerId.
#pragma once

#include "exchange/lenex/lenexwrite.h"

#include <cstdint>

// Each writer: 1 when saved; 0 when the meet has no event or no document
// could be made (no file touched, no message); -1 when it could not be saved
// (reported; the path keeps what it held).
int32_t lenexExportInvitation(const char* path);
// With heats 0 the events carry no HEATS and the clubs no entries.
int32_t lenexExportEntryList(const char* path, int32_t idKind, int withHeats);
// Reads the proof settings (MS_PROOF_COURSES, stored with its default when
// it is 0; MS_PROOF_FROM, MS_PROOF_TO).
int32_t lenexExportEnmList(const char* path);

// The bits of MS_PROOF_COURSES that accept proofs swum on a 25 m and on a
// 50 m course.
constexpr int32_t kProofShortCourse = 0x10;
constexpr int32_t kProofLongCourse = 0x20;
// The QUALIFY "conversion" of the proof request: "SCM_AS_LCM" in a pool
// longer than 49 m that accepts short-course proofs, "LCM_AS_SCM" in a
// shorter pool that accepts long-course proofs, else "" (none written).
const char* lenexProofConversion(int32_t courses, int32_t poolLength);

// The age bounds of a scoring in a session of year: *ageMin and *ageMax
// (-1 no bound), from its first and last year (birth years, or ages from 1
// to 999); a single bound is always the minimum.
void lenexScoringAges(int32_t firstYear, int32_t lastYear, int32_t year, int32_t* ageMin,
                      int32_t* ageMax);
