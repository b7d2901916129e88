// The Lenex meet header, SESSION and SWIMSTYLE elements. See lenexheader.h.
#include "exchange/lenex/lenexheader.h"

#include "base/text/date.h"
#include "base/xml/xml.h"
#include "data/events/eventlist.h"
#include "exchange/lenex/lenexfile.h"

namespace {

// The contact of the program's maker in the CONSTRUCTOR element: settings
// of the installation, empty in this build.
const char* const kMakerContact[][2] = {
    {"name", kLenexProgramName},
    {"street", ""},
    {"zip", ""},
    {"city", ""},
    {"country", ""},
    {"phone", ""},
    {"email", ""},
    {"internet", ""},
};

// Paired by index with LenexMeetHeader::contact in lenexAddMeetHeader. The order must stay that of
// the contact array: swapping two names here would put, say, the zip into the street attribute
// without any error.
const char* const kMeetContactNames[8] = {"name",  "street", "zip", "city",
                                          "state", "phone",  "fax", "email"};

} // namespace

// Open water is tested first, so the pool length of such a meet does not count. The proof request
// skips that test and goes by the length alone: 50 gives LCM, while 49, 25 and an unset 0 give
// SCM.
const char* lenexCourse(int32_t competitionType, int32_t poolLength, int32_t variant)
{
    if (competitionType == 3 && variant != LENEX_HEADER_PROOF_REQUEST)
        return "OPEN";
    return poolLength > 49 ? "LCM" : "SCM";
}

// Only the exact capital letters match: 'B' gives BREAST, but 'b' falls to the default and becomes
// FREE. An unknown letter is not reported as an error.
const char* lenexStroke(char letter)
{
    switch (letter) {
    case 'B': return "BREAST";
    case 'L': return "MEDLEY";
    case 'R': return "BACK";
    case 'S': return "FLY";
    default: return "FREE";
    }
}

// Capital letters only: 'm' gives X, not M. addTimeStandards compares these results with its own
// list of F, M and X, so a new value here needs an entry there.
const char* lenexGender(char letter)
{
    return letter == 'M' ? "M" : letter == 'W' ? "F" : "X";
}

// The local ids stay 0 until the last check has passed, so an early return hands back zeros and a
// caller needs to test just one id. Elements added before a failure remain in the document.
LenexHeaderIds lenexAddMeetHeader(XmlDocument* document, int32_t variant,
                                  const LenexMeetHeader& meet)
{
    LenexHeaderIds ids;
    const bool proof = variant == LENEX_HEADER_PROOF_REQUEST;
    xmlSetEncoding(document, "ISO-8859-1");
    const uint32_t lenex = xmlAddNode(document, 0, "LENEX", nullptr, XT_ELEMENT);
    if (lenex == 0)
        return ids;
    // Every file is Lenex 3.0, the proof request too: readers of the standard
    // refuse any other version.
    xmlAddAttribute(document, lenex, "version", "3.0");
    const uint32_t constructor = xmlAddNode(document, lenex, "CONSTRUCTOR", nullptr, XT_ELEMENT);
    xmlAddAttribute(document, constructor, "name", kLenexProgramName);
    xmlAddAttribute(document, constructor, "version", kLenexProgramVersion);
    const uint32_t maker = xmlAddNode(document, constructor, "CONTACT", nullptr, XT_ELEMENT);
    for (const auto& [name, value] : kMakerContact)
        xmlAddAttribute(document, maker, name, value);

    const uint32_t meets = xmlAddNode(document, lenex, "MEETS", nullptr, XT_ELEMENT);
    const uint32_t element = xmlAddNode(document, meets, "MEET", nullptr, XT_ELEMENT);
    if (element == 0)
        return ids;
    xmlAddAttribute(document, element, "name", meet.name.c_str());
    xmlAddAttribute(document, element, "organizer", meet.organizer.c_str());
    xmlAddAttribute(document, element, "promoter", meet.promoter.c_str());
    xmlAddAttribute(document, element, "course",
                    lenexCourse(meet.competitionType, meet.poolLength, variant));
    xmlAddAttribute(document, element, "timing", meet.timing != 0 ? "AUTOMATIC" : "MANUAL1");
    xmlAddAttribute(document, element, "city", meet.city.c_str());
    xmlAddAttribute(document, element, "nation", "GER");
    if (!meet.ageDate.empty()) {
        const uint32_t age = xmlAddNode(document, element, "AGEDATE", nullptr, XT_ELEMENT);
        xmlAddAttribute(document, age, "value", meet.ageDate.c_str());
        xmlAddAttribute(document, age, "type", "YEAR");
    }
    // Created here without attributes, which holds its place between AGEDATE and POOL; exportFile
    // fills it later through ids.qualify.
    if (proof)
        ids.qualify = xmlAddNode(document, element, "QUALIFY", nullptr, XT_ELEMENT);
    const uint32_t pool = xmlAddNode(document, element, "POOL", nullptr, XT_ELEMENT);
    xmlAddAttribute(document, pool, "name", meet.poolName.c_str());
    xmlAddIntAttribute(document, pool, "lanemin", 1);
    // Lanes count from 1, so the last lane equals the number of lanes: 8 lanes give lanemin 1 and
    // lanemax 8.
    xmlAddIntAttribute(document, pool, "lanemax", meet.lanes);
    const uint32_t contact = xmlAddNode(document, element, "CONTACT", nullptr, XT_ELEMENT);
    for (int i = 0; i < 8; ++i)
        xmlAddAttribute(document, contact, kMeetContactNames[i], meet.contact[i].c_str());
    const uint32_t sessions = xmlAddNode(document, element, "SESSIONS", nullptr, XT_ELEMENT);
    // The caller hangs the events below SESSIONS and the proof conditions on QUALIFY, so without
    // them the whole header counts as failed.
    if (sessions == 0 || (proof && ids.qualify == 0))
        return LenexHeaderIds();
    ids.lenex = lenex;
    ids.meet = element;
    ids.sessions = sessions;
    return ids;
}

uint32_t lenexAddSession(XmlDocument* document, uint32_t sessions, int32_t number,
                         const char* dateText, const char* beginText, const char* course)
{
    const uint32_t session = xmlAddNode(document, sessions, "SESSION", nullptr, XT_ELEMENT);
    if (session == 0)
        return 0;
    xmlAddIntAttribute(document, session, "number", number);
    // Lenex requires a real date: a session without one is written without
    // it rather than with an impossible "0000-00-00".
    CDate date;
    if (dateText != nullptr && date.ParseDotted(dateText) == 1)
        xmlAddAttribute(document, session, "date", lenexDateToIso(dateText).c_str());
    // Unlike the date, the start time is written even when it does not parse: "9:5" becomes
    // "09:05", an unreadable text "00:00".
    xmlAddAttribute(document, session, "daytime", lenexTimeToHhMm(beginText).c_str());
    if (course != nullptr && course[0] != 0)
        xmlAddAttribute(document, session, "course", course);
    return xmlAddNode(document, session, "EVENTS", nullptr, XT_ELEMENT);
}

uint32_t lenexAddSwimStyle(XmlDocument* document, uint32_t parent, const EventRow& event)
{
    const uint32_t style = xmlAddNode(document, parent, "SWIMSTYLE", nullptr, XT_ELEMENT);
    if (style == 0)
        return 0;
    xmlAddIntAttribute(document, style, "distance", event.length);
    // A row with 0 or 1 legs counts as individual and gets 1; 4 legs give 4. The entry writers
    // separate relays by the same limit, legs above 1.
    xmlAddIntAttribute(document, style, "relaycount", event.legs < 2 ? 1 : event.legs);
    xmlAddAttribute(document, style, "stroke", lenexStroke(event.strokeLetter));
    return style;
}
