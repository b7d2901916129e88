// The Lenex entry reader (see lenexentries.h).
#include "exchange/lenex/lenexentries.h"

#include "base/seams/uiservices.h"
#include "base/text/nearlatin.h"
#include "base/xml/xml.h"
#include "exchange/dsv/dsvdef.h"
#include "resources/string_ids.h"
#include "resources/string_names.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The attribute's value; "" when the element lacks it. A ";" would end the
// value in the line: it becomes ",".
std::string attribute(const XmlDocument* doc, uint32_t element, const char* name)
{
    const uint32_t node = element != 0 ? xmlFindAttribute(doc, element, name) : 0;
    std::string value = node != 0 ? xmlNodeText(doc, node) : "";
    std::replace(value.begin(), value.end(), ';', ',');
    return value;
}

// The attribute's value as attribute() gives it, but for a name whose
// Cyrillic letters the nation's federation spells otherwise than the
// scheme of its letters (cpNearLatinLanguageOf): that one made 1252 again
// from the file's letters.
std::string nameAttribute(const XmlDocument* doc, uint32_t element, const char* name,
                          const std::string& nation, const LenexCyrillicTexts* cyrillic)
{
    const NearLatinLanguage language = cpNearLatinLanguageOf(nation);
    const uint32_t node = element != 0 ? xmlFindAttribute(doc, element, name) : 0;
    if (cyrillic == nullptr || node == 0 || language == NearLatinLanguage::Other)
        return attribute(doc, element, name);
    const auto letters = cyrillic->find(node);
    if (letters == cyrillic->end())
        return attribute(doc, element, name);
    std::string value = dsvUtf8ToLatin1(letters->second, nullptr, language);
    std::replace(value.begin(), value.end(), ';', ',');
    return value;
}

// The ENTRY elements below the athlete or relay, one STARTS line each.
void addEntries(const XmlDocument* doc, uint32_t owner, const LenexEventDirectory& events,
                std::vector<EntryLine>* lines)
{
    for (uint32_t entry = xmlFindPath(doc, owner, "ENTRIES/ENTRY"); entry != 0;
         entry = xmlNextSameName(doc, entry)) {
        const std::string eventId = attribute(doc, entry, "eventid");
        // Lenex writes the decimal point that the entry-list times write as a
        // comma; with a point, a time of an open-water meet would not read.
        std::string time = impEntryTimeText(attribute(doc, entry, "entrytime"));
        std::replace(time.begin(), time.end(), '.', ',');
        impAddStartsLines(lines, {{lenexEventNumberOf(events, eventId.c_str()), time}});
    }
}

// The athlete's values; its name in the spelling of its nation, else of
// its club's.
std::vector<std::string> athleteValues(const XmlDocument* doc, uint32_t athlete,
                                       const std::string& clubNation,
                                       const LenexCyrillicTexts* cyrillic)
{
    const auto value = [&](const char* name) { return attribute(doc, athlete, name); };
    const std::string nation = value("nation").empty() ? clubNation : value("nation");
    const auto name = [&](const char* field) {
        return nameAttribute(doc, athlete, field, nation, cyrillic);
    };
    std::string dsvId = value("license_dsv");
    if (dsvId.empty() && !value("license").empty() && value("license") != value("license_dbs"))
        dsvId = value("license");
    std::string gender = value("gender");
    if (!gender.empty() && (gender[0] == 'F' || gender[0] == 'f'))
        gender = "W";
    std::vector<std::string> values = {name("lastname") + ", " + name("firstname"),
                                       dsvId,
                                       gender,
                                       value("birthdate"),
                                       "",
                                       "",
                                       value("nation"),
                                       "",
                                       "",
                                       value("license_dbs"),
                                       value("license_ipc")};
    if (const uint32_t handicap = xmlFindPath(doc, athlete, "HANDICAP")) {
        for (const char* name : {"free", "breast", "medley"}) {
            std::string sportClass = attribute(doc, handicap, name);
            if (sportClass == "0")
                sportClass.clear();
            else if (sportClass.compare(0, 4, "GER.") == 0)
                sportClass.erase(0, 4);
            values.push_back(sportClass);
        }
        values.push_back(attribute(doc, handicap, "exception"));
    }
    return values;
}

// The "eventid" of each ENTRY below the relay.
std::vector<std::string> relayEvents(const XmlDocument* doc, uint32_t relay)
{
    std::vector<std::string> events;
    for (uint32_t entry = xmlFindPath(doc, relay, "ENTRIES/ENTRY"); entry != 0;
         entry = xmlNextSameName(doc, entry))
        events.push_back(attribute(doc, entry, "eventid"));
    return events;
}

// The largest relay number the meet keeps: a relay is stored as the team
// "<number>." and every list and export reads its number back from that
// name, from 1 to 99.
constexpr int kMaxRelayNumber = 99;

// The value of a relay's "number" (blanks around it left out) when it is a
// whole number the meet keeps; 0 otherwise.
int relayNumberValue(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return 0;
    const size_t last = text.find_last_not_of(' ');
    int value = 0;
    for (size_t i = first; i <= last; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
        value = value * 10 + (text[i] - '0');
        if (value > kMaxRelayNumber)
            return 0;
    }
    return value;
}

// The numbers of the club's relays: a relay without "number" (Lenex makes
// it optional) takes the next number after those of the club's relays in
// its events, so that its entries keep a team. False, with the fault
// filled, when a relay's number or the next number is none the meet keeps.
bool relayNumbers(const XmlDocument* doc, uint32_t club, std::map<uint32_t, std::string>* numbers,
                  LenexRelayFault* fault)
{
    std::map<std::string, int> highest; // eventid -> the highest number of the club
    std::vector<uint32_t> unnumbered;
    for (uint32_t relay = xmlFindPath(doc, club, "RELAYS/RELAY"); relay != 0;
         relay = xmlNextSameName(doc, relay)) {
        const std::string number = attribute(doc, relay, "number");
        if (number.empty()) {
            unnumbered.push_back(relay);
            continue;
        }
        const int value = relayNumberValue(number);
        if (value == 0) {
            fault->number = number;
            return false;
        }
        (*numbers)[relay] = std::to_string(value);
        for (const std::string& event : relayEvents(doc, relay))
            highest[event] = std::max(highest[event], value);
    }
    for (const uint32_t relay : unnumbered) {
        const std::vector<std::string> events = relayEvents(doc, relay);
        int next = 1;
        for (const std::string& event : events)
            next = std::max(next, highest[event] + 1);
        if (next > kMaxRelayNumber)
            return false; // fault->number stays empty: no number was free
        for (const std::string& event : events)
            highest[event] = next;
        (*numbers)[relay] = std::to_string(next);
    }
    return true;
}

std::vector<std::string> relayValues(const XmlDocument* doc, uint32_t relay,
                                     const std::string& number)
{
    std::vector<std::string> values = {number};
    std::string age = attribute(doc, relay, "agemin");
    if (!age.empty()) {
        if (age == "-1")
            age = "0";
        else if (age.back() == '+')
            age.pop_back();
        values.push_back(age);
    }
    return values;
}

} // namespace

std::vector<EntryLine> lenexEntryLines(const XmlDocument* doc, const LenexEventDirectory& events,
                                       LenexRelayFault* fault, const LenexCyrillicTexts* cyrillic)
{
    LenexRelayFault ignored;
    if (fault == nullptr)
        fault = &ignored;
    *fault = LenexRelayFault{};
    std::vector<EntryLine> lines;
    for (uint32_t club = xmlFindPath(doc, 0, "LENEX/MEETS/MEET/CLUBS/CLUB"); club != 0;
         club = xmlNextSameName(doc, club)) {
        const std::string nation = attribute(doc, club, "nation");
        const std::string name = nameAttribute(doc, club, "name", nation, cyrillic);
        if (name.empty())
            continue;
        impAddValuesLine(&lines, DSVKW_CLUB, 0, {name});
        if (const std::string v = attribute(doc, club, "dsvid"); !v.empty())
            impAddValuesLine(&lines, DSVKW_CLUB_NUMBER, 2, {v});
        if (const std::string v = attribute(doc, club, "region"); !v.empty())
            impAddValuesLine(&lines, DSVKW_REGION, 2, {v});
        impAddValuesLine(&lines, DSVKW_NATION, 2, {nation.empty() ? "GER" : nation});
        if (const uint32_t contact = xmlFindPath(doc, club, "CONTACT")) {
            std::vector<std::string> values;
            for (const char* field :
                 {"name", "street", "zip", "city", "country", "phone", "fax", "email"})
                values.push_back(attribute(doc, contact, field));
            impAddValuesLine(&lines, DSVKW_CONTACT, 2, values);
        }
        for (uint32_t athlete = xmlFindPath(doc, club, "ATHLETES/ATHLETE"); athlete != 0;
             athlete = xmlNextSameName(doc, athlete)) {
            impAddValuesLine(&lines, DSVKW_PERSON, 0,
                             athleteValues(doc, athlete, nation, cyrillic));
            addEntries(doc, athlete, events, &lines);
        }
        std::map<uint32_t, std::string> numbers;
        if (!relayNumbers(doc, club, &numbers, fault)) {
            fault->refused = true;
            fault->club = name;
            return {};
        }
        for (uint32_t relay = xmlFindPath(doc, club, "RELAYS/RELAY"); relay != 0;
             relay = xmlNextSameName(doc, relay)) {
            impAddValuesLine(&lines, DSVKW_RELAY, 0, relayValues(doc, relay, numbers.at(relay)));
            addEntries(doc, relay, events, &lines);
        }
    }
    return lines;
}

int lenexReadEntries(const char* path, EntryImport* import)
{
    LenexLoadResult loaded;
    XmlDocument* doc = lenexLoadDocument(path, &loaded);
    if (doc == nullptr) {
        lenexReportFault(path, loaded.fault);
        return 0;
    }
    int result = 0;
    const LenexEventDirectory events = lenexBuildEventDirectory(doc);
    // Athletes, relay teams and entries of the first meet's clubs.
    int32_t held = 0;
    for (uint32_t club = xmlFindPath(doc, 0, "LENEX/MEETS/MEET/CLUBS/CLUB"); club != 0 && held == 0;
         club = xmlNextSameName(doc, club))
        held = xmlFindPath(doc, club, "ATHLETES/ATHLETE") != 0 ||
               xmlFindPath(doc, club, "RELAYS/RELAY") != 0;
    if (xmlNodeCount(doc) > 9 && !events.empty() && held != 0) {
        LenexRelayFault fault;
        const std::vector<EntryLine> lines = lenexEntryLines(doc, events, &fault, &loaded.cyrillic);
        if (fault.refused) {
            // Shown as the other faults of a file that cannot be used.
            if (fault.number.empty())
                msgBoxFormat(MSGF_ERROR, IDS_23591, IDS_LENEX_RELAY_NO_NUMBER, path,
                             fault.club.c_str());
            else
                msgBoxFormat(MSGF_ERROR, IDS_23591, IDS_LENEX_RELAY_NUMBER, path,
                             fault.club.c_str(), fault.number.substr(0, 20).c_str());
        } else if (lines.empty()) {
            result = 0;
        } else if (impStoreLines(import, lines) == 1) {
            import->formatVersion = 5;
            result = 1;
        } else {
            msgBoxFormat(MSGF_ERROR, IDS_ENTRY_IMPORT_FULL, 0, path);
        }
    }
    xmlFreeDocument(doc);
    return result;
}
