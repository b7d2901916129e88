// What the four Lenex writers (exchange/lenex/lenexresults.h, exchange/lenex/lenexinvite.h)
// share beyond the header of exchange/lenex/lenexheader.h: the meet's header
// values read from the meet, the SESSION of a session number (each number
// once per file, as Lenex readers key sessions by number), the swim-time and
// athlete value forms, and saving with the failure told to the operator.
//
// Value forms that follow the Lenex 3.0 standard rather than older writers:
// a time that is not there is "NT"; an athlete's gender is "F" or "M" only
// and a birth date is a real date, or the attribute is left out; handicap
// classes are 1 to 15, "GER.AB" or "0".
#pragma once

#include "exchange/lenex/lenexheader.h"

#include <cstdint>
#include <map>
#include <string>

struct XmlDocument;
struct AthleteItem;

// The swimmer id a file carries in the ATHLETE "license" (SwimmerIdKind).
enum : int32_t {
    LENEX_ID_DSV = 1, // PerNr
    LENEX_ID_DBS = 2, // PerIdDBS
    LENEX_ID_IPC = 3, // PerIdIPC
};

// The header values of the open meet: the base records, the lanes, pool
// length, competition type of the application state, and ageDate as given.
LenexMeetHeader lenexMeetHeaderOfMeet(const std::string& ageDate);
// "yyyy-mm-dd" of a packed date; empty when it is no valid date.
std::string lenexPackedDateText(int32_t packed);

// "hh:mm:ss.hh" of a swim time; "NT" for no time (0 or below, and the
// largest 32-bit value that stands for a missing entry time).
std::string lenexSwimTime(int32_t time, bool zeroIsNoTime);
// "F" for F or W, "M" for M; null for any other letter (the attribute is
// then left out).
const char* lenexAthleteGender(const char* genderText);
// "yyyy-01-01" of a birth year after 1900; empty otherwise.
std::string lenexBirthDate(int32_t year);
// A sport class as Lenex writes it: "1" to "14", "GER.AB" for 15 and more
// or the text "AB" (any case), "0" for an empty or non-numeric class.
std::string lenexHandicapClass(const char* sportClass);

// The SESSION elements of one file by session number: the EVENTS element of
// a number, the SESSION (Part of the header's SESSIONS) added on its first
// use from the session's texts of the session cache (date "d.m.yyyy" and
// begin "h:m"; no date when there is none).
class LenexSessions {
  public:
    LenexSessions(XmlDocument* document, uint32_t sessions, const char* course)
        : document_(document), sessions_(sessions), course_(course)
    {
    }
    uint32_t EventsOf(int32_t number);

  private:
    XmlDocument* document_;
    uint32_t sessions_;
    const char* course_;
    std::map<int32_t, uint32_t> events_;
};

// Saves the document at the path (lenexSaveDocument); a failure is told to
// the operator (text 23552 with the path). 1 saved, -1 not.
[[nodiscard]] int32_t lenexSaveReported(XmlDocument* document, const char* path);
