// Shared parts of the Lenex writers. See lenexwrite.h.
#include "exchange/lenex/lenexwrite.h"

#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "base/text/date.h"
#include "base/text/swimtime.h"
#include "base/xml/xml.h"
#include "data/cache/cache.h"
#include "data/events/sessionlist.h"
#include "db/meetsettings.h"
#include "resources/string_ids.h"
#include "exchange/lenex/lenexfile.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// Gathers the values that Lenex writers put into a file: the open meet's header fields, and the
// text forms of dates, times, genders and sport classes. Bad or missing input becomes an empty
// string, a null pointer, "NT" or "0", so a caller can leave out the attribute or write the
// neutral value. LenexSessions adds a SESSION at the first request for its number and hands out
// the same EVENTS element afterwards, and lenexSaveReported ends the run by saving and reporting a
// failure.
std::string baseText(int id)
{
    char text[96] = "";
    meetGetBase(-1, id, text, sizeof text, nullptr, nullptr, nullptr);
    return text;
}

} // namespace

LenexMeetHeader lenexMeetHeaderOfMeet(const std::string& ageDate)
{
    LenexMeetHeader meet;
    meet.name = baseText(MB_TITLE1);
    // The names do not pair up: organizer comes from MB_HOST, promoter from MB_ORGANISER.
    meet.organizer = baseText(MB_HOST);
    meet.promoter = baseText(MB_ORGANISER);
    meet.city = baseText(MB_MEET_CITY);
    meet.poolName = baseText(MB_POOL_NAME);
    meet.lanes = appState.lanes;
    meet.competitionType = appState.competitionType;
    meet.poolLength = appState.courseLength;
    meet.timing = meetGetBaseValue(-1, MB_TIMING, 0);
    // Relies on the eight contact ids being consecutive from MB_CONTACT_NAME, in the order of
    // meet.contact.
    for (int i = 0; i < 8; ++i)
        meet.contact[i] = baseText(MB_CONTACT_NAME + i);
    meet.ageDate = ageDate;
    return meet;
}

std::string lenexPackedDateText(int32_t packed)
{
    char text[16];
    const CDate date(packed);
    if (packed == 0 || date.FormatIso(text, sizeof text) == 0)
        return "";
    return text;
}

std::string lenexSwimTime(int32_t time, bool zeroIsNoTime)
{
    // Zero is "NT" only when zeroIsNoTime is set; otherwise it is formatted like a real time.
    if (time == INT32_MAX || time < 0 || (zeroIsNoTime && time == 0))
        return "NT";
    char text[kSwimTimeTextSize];
    swimTimeToText(80, text, time, 1);
    return text;
}

const char* lenexAthleteGender(const char* genderText)
{
    const char letter = genderText != nullptr ? genderText[0] : 0;
    if (letter == 'F' || letter == 'W')
        return "F";
    return letter == 'M' ? "M" : nullptr;
}

std::string lenexBirthDate(int32_t year)
{
    // The upper limit keeps the year at four digits; 1900 itself already gives an empty text.
    if (year <= 1900 || year > 9999)
        return "";
    char text[16];
    std::snprintf(text, sizeof text, "%04d-01-01", static_cast<int>(year));
    return text;
}

std::string lenexHandicapClass(const char* sportClass)
{
    if (sportClass == nullptr)
        return "0";
    while (*sportClass == ' ')
        ++sportClass;
    // The second character is read only after an 'A', so an empty class is not read past its end.
    if (std::toupper(static_cast<unsigned char>(sportClass[0])) == 'A' &&
        std::toupper(static_cast<unsigned char>(sportClass[1])) == 'B')
        return "GER.AB";
    if (!std::isdigit(static_cast<unsigned char>(sportClass[0])))
        return "0";
    // Parsing stops at the first non-digit: " 9" gives "9", "12x" gives "12", while "S9" has
    // already returned "0".
    const long value = std::strtol(sportClass, nullptr, 10);
    if (value >= 15)
        return "GER.AB";
    return value <= 0 ? "0" : std::to_string(value);
}

uint32_t LenexSessions::EventsOf(int32_t number)
{
    const auto found = events_.find(number);
    if (found != events_.end())
        return found->second;
    const SessionItem* session = nullptr;
    if (SessionList* list = cacheSessions(true)) {
        for (int32_t i = 0; i < list->Count() && session == nullptr; ++i)
            if (list->ItemAt(i)->AbsNr == number)
                session = list->ItemAt(i);
    }
    // A number the session cache does not know still gets its SESSION, with empty date and begin.
    const uint32_t events =
        lenexAddSession(document_, sessions_, number, session ? session->AbsDatum : "",
                        session ? session->AbsBeginn : "", course_);
    events_[number] = events;
    return events;
}

int32_t lenexSaveReported(XmlDocument* document, const char* path)
{
    if (lenexSaveDocument(document, path) == 1)
        return 1;
    msgBoxFormat(MSGF_ERROR, IDS_23552, 0, path);
    return -1;
}
