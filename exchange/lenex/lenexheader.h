// What every Lenex writer puts into its document: the meet header (LENEX,
// CONSTRUCTOR, MEETS, MEET with AGEDATE, POOL, CONTACT and SESSIONS), the
// SESSION element with its EVENTS, the SWIMSTYLE of an event, and the value
// forms of course, stroke and event gender. The values come from the
// caller, who reads them from the meet; the texts are code page 1252, as the
// documents declare "ISO-8859-1".
#pragma once

#include <cstdint>
#include <string>

struct XmlDocument;
struct EventRow;

// The program's name and version in the CONSTRUCTOR element.
constexpr char kLenexProgramName[] = "Tavena";
constexpr char kLenexProgramVersion[] = "2.64";

// The meet's values of the header.
struct LenexMeetHeader {
    std::string name;      // meet title, line 1
    std::string organizer; // host club
    std::string promoter;  // organiser
    std::string city;      // meet city
    std::string poolName;
    int32_t lanes = 0;
    int32_t competitionType = 0; // 3: open water
    int32_t poolLength = 0;
    int32_t timing = 0; // 0 hand, else automatic
    // The organiser's contact: name, street, zip, city, state, phone, fax,
    // email.
    std::string contact[8];
    std::string ageDate; // earliest session date "yyyy-mm-dd"; empty: no AGEDATE
};

enum : int32_t {
    LENEX_HEADER_STANDARD = 0,
    LENEX_HEADER_PROOF_REQUEST = 1, // no "OPEN" course, a QUALIFY element
};

struct LenexHeaderIds {
    uint32_t lenex = 0;
    uint32_t meet = 0;
    uint32_t qualify = 0; // the proof request's QUALIFY, for its writer to fill
    uint32_t sessions = 0;
};

// "OPEN" for open water (unless the proof request asks), "LCM" for a pool of
// 50 m or more, else "SCM".
const char* lenexCourse(int32_t competitionType, int32_t poolLength, int32_t variant);
// "BREAST", "MEDLEY", "BACK", "FLY" for B, L, R, S; "FREE" for any other.
const char* lenexStroke(char letter);
// "M" for M, "F" for W, "X" for any other letter.
const char* lenexGender(char letter);

// Builds the header into an empty document in build mode. All ids 0 when
// an element cannot be added.
LenexHeaderIds lenexAddMeetHeader(XmlDocument* document, int32_t variant,
                                  const LenexMeetHeader& meet);
// A SESSION under SESSIONS with number, date (left out when the text is no
// valid date) and daytime (from the session's texts "d.m.yyyy" and "h:m")
// and, unless empty, course; returns the EVENTS
// element added under it, 0 on failure.
uint32_t lenexAddSession(XmlDocument* document, uint32_t sessions, int32_t number,
                         const char* dateText, const char* beginText, const char* course);
// A SWIMSTYLE under the parent for the event: distance, relaycount (1 for
// individual events), stroke. 0 on failure.
uint32_t lenexAddSwimStyle(XmlDocument* document, uint32_t parent, const EventRow& event);
