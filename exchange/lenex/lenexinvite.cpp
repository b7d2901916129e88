// The Lenex invitation, entry list and entry-time-proof request. See
// lenexinvite.h.
#include "exchange/lenex/lenexinvite.h"

#include "base/appstate.h"
#include "base/mem/arrays.h"
#include "base/text/date.h"
#include "base/xml/xml.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qryentries.h"
#include "data/queries/qrymeet.h"
#include "data/queries/qryprotocols.h"
#include "data/queries/recordtexts.h"
#include "db/meetsettings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds one of three Lenex documents from the meet's data, chosen by this value. The exported
// functions at the end all call exportFile, which locks the event list, gathers the heats when
// entries are wanted, writes the header, then the events by session, then clubs and time
// standards, and saves. An event's position in the locked list ties the parts together: position
// plus 1 is the eventid that entries refer to, and the heat ids are computed from it. The small
// owner types release locks, arrays and the document on each return path.
enum Kind { INVITATION, ENTRY_LIST, PROOF_REQUEST };

// Frees the document when exportFile returns, whether it was saved or given up. It must not be
// copied, since two owners would free the same document twice.
struct DocumentFree {
    XmlDocument* document;
    ~DocumentFree() { xmlFreeDocument(document); }
};

// The event list, locked for the writer: unlocked (and freed unless kept)
// when the writer ends.
struct EventListLock {
    EventListBlock* block = nullptr;
    EventRow* rows = nullptr;
    int32_t count = 0;
    bool locked = false;
    bool keep = false;
    EventListLock() { locked = evlLock(&block, &rows, &count) == 1 && count > 0; }
    ~EventListLock()
    {
        if (locked)
            evlUnlock(keep ? 0 : 1);
    }
};

// A HandleArray freed when it goes.
struct Rows {
    HandleArray array;
    explicit Rows(HandleArray a) : array(a) {}
    ~Rows()
    {
        // A locked array is unlocked before it is freed. Pointers obtained from Lock end here, so
        // they must not outlive the Rows object.
        if (array.lockCount > 0)
            arrUnlock(&array);
        arrFree(&array);
    }
    // An empty array gives null instead of a lock, which is why the loops over the rows test the
    // pointer as well as the count.
    template <class T> T* Lock() { return array.count > 0 ? arrLockAs<T>(&array) : nullptr; }
};

// For attributes that may be missing: an empty value leaves the attribute out. Attributes that
// have to appear are written with xmlAddAttribute directly.
void addText(XmlDocument* doc, uint32_t element, const char* name, const std::string& value)
{
    if (!value.empty())
        xmlAddAttribute(doc, element, name, value.c_str());
}

// The buffer starts empty, so a group for which the query writes nothing gives an empty name, and
// addText then omits the attribute. The age-group names must be loaded at the time of the call.
std::string ageGroupName(int32_t ageGroup)
{
    char name[96] = "";
    qryAgeGroupName(ageGroup, 0, name, sizeof name);
    return name;
}

// The eventid is the row's position in the full event list plus 1, not a count of the events
// written. Entries use the same number, so skipped rows leave gaps that must not be closed up. The
// age-group counter belongs to the caller and runs on from event to event, which keeps agegroupid
// unique in the document.
void addEvent(XmlDocument* doc, uint32_t events, Kind kind, const EventRow& row, int32_t index,
              int32_t eventCount, const std::vector<int32_t>& heats, int32_t* ageGroupId)
{
    const uint32_t event = xmlAddNode(doc, events, "EVENT", nullptr, XT_ELEMENT);
    xmlAddIntAttribute(doc, event, "eventid", index + 1);
    if (kind != PROOF_REQUEST)
        xmlAddIntAttribute(doc, event, "order", index + 1);
    xmlAddAttribute(doc, event, "number", row.key);
    xmlAddAttribute(doc, event, "gender", lenexGender(row.genderLetter));
    if (kind != PROOF_REQUEST)
        xmlAddAttribute(doc, event, "round", "TIM");
    lenexAddSwimStyle(doc, event, row);
    // The fee is written in cents: 850 stands for 8.50 EUR. An event without a fee gets no FEE
    // element.
    if (row.feeCents > 0) {
        const uint32_t fee = xmlAddNode(doc, event, "FEE", nullptr, XT_ELEMENT);
        xmlAddIntAttribute(doc, fee, "value", row.feeCents);
        xmlAddAttribute(doc, fee, "currency", "EUR");
    }
    const uint32_t groups = xmlAddNode(doc, event, "AGEGROUPS", nullptr, XT_ELEMENT);
    Rows scorings(qryEventScorings(row.key, 0));
    const ScoringRow* scoring = scorings.Lock<ScoringRow>();
    // The query drops the age-group names when it ends.
    qryLoadAgeGroups(1);
    for (int32_t s = 0; scoring != nullptr && s < scorings.array.count; ++s) {
        int32_t ageMin = -1, ageMax = -1;
        lenexScoringAges(scoring[s].firstYear, scoring[s].lastYear, row.sessionYear, &ageMin,
                         &ageMax);
        const uint32_t group = xmlAddNode(doc, groups, "AGEGROUP", nullptr, XT_ELEMENT);
        xmlAddIntAttribute(doc, group, "agemin", ageMin);
        xmlAddIntAttribute(doc, group, "agemax", ageMax);
        xmlAddIntAttribute(doc, group, "agegroupid", (*ageGroupId)++);
        addText(doc, group, "name", ageGroupName(scoring[s].WerAK));
        // How a relay's age counts; for a single swimmer the only way.
        xmlAddAttribute(doc, group, "calculate", "SINGLE");
    }
    // The heats vector is empty when the entry list was asked for without heats. Otherwise it has
    // one number per event, and an event with 0 heats gets a HEATS element without children.
    if (kind != ENTRY_LIST || heats.empty())
        return;
    const uint32_t list = xmlAddNode(doc, event, "HEATS", nullptr, XT_ELEMENT);
    for (int32_t h = 1; h <= heats[static_cast<size_t>(index)]; ++h) {
        const uint32_t heat = xmlAddNode(doc, list, "HEAT", nullptr, XT_ELEMENT);
        // Numbers the heats uniquely over all events: with 30 events, heat 3 of the event at index
        // 4 gets 2 * 30 + 4 + 1 = 65. addEntryListClubs computes the same id from the event
        // number, so both formulas must change together.
        xmlAddIntAttribute(doc, heat, "heatid", (h - 1) * eventCount + index + 1);
        xmlAddIntAttribute(doc, heat, "number", h);
        xmlAddIntAttribute(doc, heat, "order", h);
    }
}

// The CLUB of a club id: name, code (1 to 9998 only), nation.
uint32_t addClub(XmlDocument* doc, uint32_t clubs, int32_t club)
{
    const uint32_t element = xmlAddNode(doc, clubs, "CLUB", nullptr, XT_ELEMENT);
    addText(doc, element, "name", clubString(club, 1));
    const std::string code = clubString(club, 29);
    // The number serves only for the range check; the attribute gets the original text, so leading
    // zeros survive: "0042" is tested as 42 and written as "0042". A code that does not start with
    // a number reads as 0 and is left out.
    const long number = std::strtol(code.c_str(), nullptr, 10);
    if (number >= 1 && number <= 9998)
        xmlAddAttribute(doc, element, "code", code.c_str());
    const std::string nation = clubString(club, 15);
    xmlAddAttribute(doc, element, "nation", nation.empty() ? "GER" : nation.c_str());
    return element;
}

// An idKind other than DBS or IPC falls back to PA_NUMBER, so an unknown kind still yields a
// number and no error.
int32_t licenseOf(int32_t person, int32_t idKind)
{
    const int code = idKind == LENEX_ID_DBS   ? PA_DBS_ID
                     : idKind == LENEX_ID_IPC ? PA_IPC_ID
                                              : PA_NUMBER;
    return personAttribute(person, code, nullptr);
}

// The ATHLETE of the entry files: athleteid, names, gender and birth date
// (left out when unknown), license (the id of idKind, six digits, when
// there is one).
uint32_t addAthlete(XmlDocument* doc, uint32_t athletes, int32_t person, int32_t idKind)
{
    const uint32_t athlete = xmlAddNode(doc, athletes, "ATHLETE", nullptr, XT_ELEMENT);
    xmlAddIntAttribute(doc, athlete, "athleteid", person);
    addText(doc, athlete, "lastname", personString(person, 7));
    addText(doc, athlete, "firstname", personString(person, 10));
    if (const char* gender = lenexAthleteGender(personString(person, 18).c_str()))
        xmlAddAttribute(doc, athlete, "gender", gender);
    addText(doc, athlete, "birthdate",
            lenexBirthDate(personAttribute(person, PA_BIRTH_YEAR, nullptr)));
    const int32_t license = licenseOf(person, idKind);
    if (license > 0) {
        char text[16];
        // Pads with zeros on the left: 1234 becomes "001234". A longer number is not cut, and the
        // buffer has room for the largest 32-bit value.
        std::snprintf(text, sizeof text, "%06ld", static_cast<long>(license));
        xmlAddAttribute(doc, athlete, "license", text);
    }
    return athlete;
}

// A relay is kept under a person id like a swimmer, so its number and gender come from the person
// data. Without a stored gender it is written as X.
uint32_t addRelay(XmlDocument* doc, uint32_t relays, int32_t person)
{
    const uint32_t relay = xmlAddNode(doc, relays, "RELAY", nullptr, XT_ELEMENT);
    xmlAddAttribute(doc, relay, "number", personString(person, 28).c_str());
    const std::string gender = personString(person, 18);
    xmlAddAttribute(doc, relay, "gender", gender.empty() ? "X" : gender.c_str());
    // The relay's own ages are not determined here; -1 is also what lenexScoringAges gives for a
    // bound that is not set.
    for (const char* name : {"agemax", "agemin", "agetotalmax", "agetotalmin"})
        xmlAddAttribute(doc, relay, name, "-1");
    return relay;
}

// The heats of the entry list: the highest heat of each event's entries.
std::vector<int32_t> entryHeats(const CrossEventRow* rows, int32_t count, int32_t events)
{
    // One counter per event, index 0 for event number 1. Taking the maximum makes the order of the
    // rows irrelevant: entries in heats 2, 5 and 3 give 5 heats, and heats 1 and 4 are then
    // written too although no entry names them.
    std::vector<int32_t> heats(static_cast<size_t>(events), 0);
    for (int32_t i = 0; rows != nullptr && i < count; ++i) {
        const CrossEventRow& row = rows[i];
        // Groups from 900 up do not count as heats. addEntryListClubs applies the same limit; if
        // the two differed, entries could name heats that were never written. The event number is
        // checked here because it indexes the vector.
        if (row.clubId > 0 && row.personId > 0 && row.group < 900 && row.eventNumber >= 1 &&
            row.eventNumber <= events)
            heats[static_cast<size_t>(row.eventNumber - 1)] =
                std::max(heats[static_cast<size_t>(row.eventNumber - 1)], row.group);
    }
    return heats;
}

// Needs rows that are grouped by club and, within a club, by person: a new element starts whenever
// the id changes, so scattered rows would give the same club or athlete twice. A club gets its
// CLUB element even if none of its rows leads to an entry.
void addEntryListClubs(XmlDocument* doc, uint32_t clubs, const EventRow* events, int32_t eventCount,
                       const CrossEventRow* rows, int32_t count, int32_t idKind)
{
    for (int32_t first = 0; rows != nullptr && first < count;) {
        int32_t end = first;
        while (end < count && rows[end].clubId == rows[first].clubId)
            ++end;
        const uint32_t club = addClub(doc, clubs, rows[first].clubId);
        // Two walks over the club's rows, first the individual events, then the relays, so that
        // ATHLETES is complete before RELAYS begins even where the rows alternate. The state is
        // reset for each walk.
        for (int walk = 0; walk < 2; ++walk) {
            uint32_t owners = 0, entries = 0;
            int32_t person = 0;
            for (int32_t i = first; i < end; ++i) {
                const CrossEventRow& row = rows[i];
                // This check has to come before the lookup in events, which the event number
                // indexes.
                if (row.eventNumber < 1 || row.eventNumber > eventCount || row.group >= 900)
                    continue;
                const bool relay = events[row.eventNumber - 1].legs > 1;
                if (relay != (walk == 1))
                    continue;
                if (row.personId != person) {
                    person = row.personId;
                    // The list element is made at its first member, so a club without relays gets
                    // no RELAYS element, and one with relays only no ATHLETES.
                    if (owners == 0)
                        owners = xmlAddNode(doc, club, walk == 0 ? "ATHLETES" : "RELAYS", nullptr,
                                            XT_ELEMENT);
                    const uint32_t owner = walk == 0 ? addAthlete(doc, owners, person, idKind)
                                                     : addRelay(doc, owners, person);
                    entries = xmlAddNode(doc, owner, "ENTRIES", nullptr, XT_ELEMENT);
                }
                // Without a heat, or with a lane outside 1 to 99, no ENTRY is written. The check
                // stands after the owner was added, so a swimmer who has no lane yet still appears
                // in the file.
                if (row.group <= 0 || row.value < 1 || row.value > 99)
                    continue;
                const uint32_t entry = xmlAddNode(doc, entries, "ENTRY", nullptr, XT_ELEMENT);
                xmlAddAttribute(doc, entry, "entrytime", lenexSwimTime(row.time, true).c_str());
                xmlAddIntAttribute(doc, entry, "eventid", row.eventNumber);
                // The same id as in addEvent: with 30 events, heat 3 of event number 5 gives 2 *
                // 30 + 5 = 65.
                xmlAddIntAttribute(doc, entry, "heatid",
                                   (row.group - 1) * eventCount + row.eventNumber);
                xmlAddIntAttribute(doc, entry, "lane", row.value);
            }
        }
        first = end;
    }
}

void addProofClubs(XmlDocument* doc, uint32_t clubs, const EventRow* events, int32_t eventCount)
{
    clubSort(CS_ID);
    personSort(1);
    Rows entries(qryEntries());
    const EntryRow* rows = entries.Lock<EntryRow>();
    int32_t club = 0, person = 0;
    uint32_t clubElement = 0, athletes = 0, list = 0;
    for (int32_t i = 0; rows != nullptr && i < entries.array.count; ++i) {
        const EntryRow& row = rows[i];
        // The index range is tested first because the next condition reads events at that index.
        // Relay entries are passed over, as are rows whose club or person cannot be found.
        if (row.eventIndex < 0 || row.eventIndex >= eventCount || events[row.eventIndex].legs > 1 ||
            row.clubId == 0 || row.personId == 0 || clubIndexOf(row.clubId) < 0 ||
            personIndexOf(row.personId) < 0)
            continue;
        // A new club also resets the person, so that a swimmer whose id follows directly under
        // another club gets an ATHLETE there instead of adding entries to the former club's
        // element.
        if (row.clubId != club) {
            club = row.clubId;
            clubElement = addClub(doc, clubs, club);
            athletes = 0;
            person = 0;
        }
        if (row.personId != person) {
            person = row.personId;
            if (athletes == 0)
                athletes = xmlAddNode(doc, clubElement, "ATHLETES", nullptr, XT_ELEMENT);
            const uint32_t athlete = addAthlete(doc, athletes, person, LENEX_ID_DSV);
            // The DBS number is written in addition to the ordinary license, again with at least
            // six digits.
            const int32_t dbs = personAttribute(person, PA_DBS_ID, nullptr);
            if (dbs > 0) {
                char text[16];
                std::snprintf(text, sizeof text, "%06ld", static_cast<long>(dbs));
                xmlAddAttribute(doc, athlete, "license_dbs", text);
            }
            list = xmlAddNode(doc, athlete, "ENTRIES", nullptr, XT_ELEMENT);
        }
        const uint32_t entry = xmlAddNode(doc, list, "ENTRY", nullptr, XT_ELEMENT);
        // EntryRow counts events from 0, while CrossEventRow counts from 1; adding 1 here gives
        // the eventid that addEvent wrote.
        xmlAddIntAttribute(doc, entry, "eventid", row.eventIndex + 1);
        xmlAddAttribute(doc, entry, "entrytime", lenexSwimTime(row.entryTime, true).c_str());
    }
}

// The qualifying times: one list per gender and age group that has one.
void addTimeStandards(XmlDocument* doc, uint32_t lenex, const EventRow* events, int32_t eventCount,
                      int32_t poolLength)
{
    const uint32_t lists = xmlAddNode(doc, lenex, "TIMESTANDARDLISTS", nullptr, XT_ELEMENT);
    // The age groups in cache order, taken before the scorings' queries
    // drop the cache.
    qryLoadAgeGroups(1);
    std::vector<int32_t> ageGroups;
    AgeGroupNameRow row{};
    // Reads on until the first index without a row; the bound of 1000 ends the loop in any case.
    for (int32_t g = 0; g < 1000 && qryAgeGroupRow(g, &row) == 1; ++g)
        ageGroups.push_back(row.AkId);
    int32_t listId = 1;
    const char* const genders[] = {"F", "M", "X"};
    for (const char* gender : genders) {
        for (const int32_t ageGroup : ageGroups) {
            // Stands at 0 until a qualifying time is found for this gender and age group. It
            // collects the times of all matching events in one list, and a pair without any time
            // leaves no empty list behind.
            uint32_t standards = 0;
            for (int32_t e = 0; e < eventCount; ++e) {
                const EventRow& event = events[e];
                if (event.key[0] == 0 || std::string(lenexGender(event.genderLetter)) != gender)
                    continue;
                Rows scorings(qryEventScorings(event.key, 0));
                const ScoringRow* scoring = scorings.Lock<ScoringRow>();
                for (int32_t s = 0; scoring != nullptr && s < scorings.array.count; ++s) {
                    // A scoring counts here only if it belongs to the age group and carries a
                    // qualifying time above 0.
                    if (scoring[s].WerAK != ageGroup || scoring[s].WerPflicht <= 0)
                        continue;
                    if (standards == 0) {
                        // The list takes its age bounds from the scoring that opens it; later
                        // scorings only add their times.
                        int32_t ageMin = -1, ageMax = -1;
                        lenexScoringAges(scoring[s].firstYear, scoring[s].lastYear,
                                         event.sessionYear, &ageMin, &ageMax);
                        const uint32_t list =
                            xmlAddNode(doc, lists, "TIMESTANDARDLIST", nullptr, XT_ELEMENT);
                        xmlAddIntAttribute(doc, list, "timestandardlistid", listId++);
                        xmlAddAttribute(doc, list, "course", poolLength > 49 ? "LCM" : "SCM");
                        xmlAddAttribute(doc, list, "gender", gender);
                        xmlAddAttribute(doc, list, "name", "Limite");
                        const uint32_t age = xmlAddNode(doc, list, "AGEGROUP", nullptr, XT_ELEMENT);
                        xmlAddIntAttribute(doc, age, "agemin", ageMin);
                        xmlAddIntAttribute(doc, age, "agemax", ageMax);
                        standards = xmlAddNode(doc, list, "TIMESTANDARDS", nullptr, XT_ELEMENT);
                    }
                    const uint32_t standard =
                        xmlAddNode(doc, standards, "TIMESTANDARD", nullptr, XT_ELEMENT);
                    xmlAddAttribute(doc, standard, "swimtime",
                                    lenexSwimTime(scoring[s].WerPflicht, false).c_str());
                    lenexAddSwimStyle(doc, standard, event);
                }
            }
        }
    }
    qryLoadAgeGroups(0);
}

// The buffer starts empty, so a setting that yields no text comes back as the empty text, and
// addText then leaves its attribute out.
std::string settingText(int id)
{
    char text[96] = "";
    meetGetText(id, 'T', text, sizeof text);
    return text;
}

// Returns 0 when there is no event list, no document or no header, otherwise the result of the
// save. The locals are destroyed in reverse order, so the event list, declared first, stays locked
// until the document and the entry rows are gone.
int32_t exportFile(const char* path, Kind kind, int32_t idKind, int withHeats)
{
    EventListLock events;
    if (!events.locked)
        return 0;
    events.keep = kind == PROOF_REQUEST;
    const int32_t poolLength = appState.courseLength;
    int32_t courses = 0;
    std::string from, until;
    if (kind == PROOF_REQUEST) {
        courses = meetValue(MS_PROOF_COURSES);
        // 0 counts as not chosen yet. The default is 50 for a pool of 50 m or more and 49 for a
        // shorter one. lenexProofConversion later tests the value by its bits, not as a length.
        if (courses == 0) {
            courses = poolLength > 49 ? 50 : 49;
            // The default is taken again next time when it cannot be stored.
            (void)meetSetValue(MS_PROOF_COURSES, courses);
        }
        from = settingText(MS_PROOF_FROM);
        until = settingText(MS_PROOF_TO);
    }
    // The entries of every club: no club selection for the query.
    std::vector<int32_t> heats;
    // Stays empty for the other documents and for an entry list without heats; cross then has no
    // rows and its Lock gives null.
    HandleArray crossArray{};
    const bool entries = kind == ENTRY_LIST && withHeats != 0;
    if (entries) {
        clubBuild(2);
        // The operator's selection is put aside and restored right after the query. No return may
        // be placed in between, or the selection would be lost.
        const MemHandle selection = appState.clubSelection;
        appState.clubSelection = nullptr;
        crossArray = qryCrossEventList(121, 0, 0);
        appState.clubSelection = selection;
    }
    Rows cross(crossArray);
    const CrossEventRow* crossRows = cross.Lock<CrossEventRow>();
    // Has to run before the events are written, because addEvent needs the number of heats while
    // the clubs and their entries follow only later.
    if (entries)
        heats = entryHeats(crossRows, cross.array.count, events.count);

    DocumentFree owner{xmlNewDocument(1)};
    XmlDocument* doc = owner.document;
    if (doc == nullptr)
        return 0;
    int32_t first = 0, last = 0;
    qryMeetDateRange(&first, &last);
    const LenexMeetHeader meet = lenexMeetHeaderOfMeet(lenexPackedDateText(first));
    const int32_t variant =
        kind == PROOF_REQUEST ? LENEX_HEADER_PROOF_REQUEST : LENEX_HEADER_STANDARD;
    const LenexHeaderIds header = lenexAddMeetHeader(doc, variant, meet);
    // One test is enough, since lenexAddMeetHeader hands back either all its ids or zeros.
    if (header.meet == 0)
        return 0;
    if (kind == PROOF_REQUEST) {
        // Which courses count (a proof from the other course converted),
        // the period of the proofs, and that relays are proved by club.
        addText(doc, header.qualify, "conversion", lenexProofConversion(courses, poolLength));
        addText(doc, header.qualify, "from", from);
        addText(doc, header.qualify, "until", until);
        addText(doc, header.qualify, "relaymode", "CLUB");
    }
    LenexSessions sessions(
        doc, header.sessions,
        kind == PROOF_REQUEST ? "" : lenexCourse(meet.competitionType, meet.poolLength, variant));
    int32_t ageGroupId = 1;
    qryLoadAgeGroups(1);
    for (int32_t i = 0; i < events.count; ++i) {
        const EventRow& row = events.rows[i];
        // Rows without a key are left out, and the invitation also omits rows that name a previous
        // round. The index still counts them: if index 3 is skipped, the next event has eventid 5.
        if (row.key[0] == 0 || (kind == INVITATION && row.prevRound >= 0))
            continue;
        addEvent(doc, sessions.EventsOf(row.session), kind, row, i, events.count, heats,
                 &ageGroupId);
    }
    qryLoadAgeGroups(0);
    if (kind == ENTRY_LIST) {
        const uint32_t clubs = xmlAddNode(doc, header.meet, "CLUBS", nullptr, XT_ELEMENT);
        // CLUBS is written in any case, so an entry list without heats contains an empty element
        // and no swimmers.
        if (entries && cross.array.count > 0) {
            clubSort(CS_ID);
            personSort(1);
            addEntryListClubs(doc, clubs, events.rows, events.count, crossRows, cross.array.count,
                              idKind);
        }
    } else if (kind == PROOF_REQUEST) {
        const uint32_t clubs = xmlAddNode(doc, header.meet, "CLUBS", nullptr, XT_ELEMENT);
        addProofClubs(doc, clubs, events.rows, events.count);
        // The time standards hang below LENEX, not below MEET, so they get the root id from the
        // header.
        addTimeStandards(doc, header.lenex, events.rows, events.count, poolLength);
    }
    // The counterpart of clubBuild above. It comes after the clubs are written, because addClub
    // still reads their texts.
    if (entries)
        clubRelease();
    return lenexSaveReported(doc, path);
}

} // namespace

// Accepts years of birth as well as plain ages. A value before the session year and at most 200
// years back is a year of birth; otherwise 1 to 999 is taken as an age and anything else becomes
// -1. For 2024, the years 2010 and 2012 give 14 and 12, the plain values 10 and 12 stay as they
// are.
void lenexScoringAges(int32_t firstYear, int32_t lastYear, int32_t year, int32_t* ageMin,
                      int32_t* ageMax)
{
    const auto isAge = [](int32_t v) { return v >= 1 && v <= 999; };
    int32_t low = 0, high = 0;
    if (firstYear >= year || firstYear < year - 200)
        low = isAge(firstYear) ? firstYear : -1;
    else
        low = year - firstYear;
    if (lastYear < year && lastYear >= year - 200)
        high = year - lastYear;
    else
        high = isAge(lastYear) ? lastYear : -1;
    // Years of birth run against ages: the first year gives the higher age. So 14 and 12 are
    // exchanged to agemin 12 and agemax 14.
    if ((low >= 0 && high >= 0 && high < low) || (low < 0 && high >= 0))
        std::swap(low, high);
    *ageMin = low;
    *ageMax = high;
}

// Names a conversion only if the course other than the meet's own pool is among those allowed. The
// empty text means no conversion, and exportFile then writes no attribute.
const char* lenexProofConversion(int32_t courses, int32_t poolLength)
{
    if (poolLength > 49)
        return (courses & kProofShortCourse) != 0 ? "SCM_AS_LCM" : "";
    return (courses & kProofLongCourse) != 0 ? "LCM_AS_SCM" : "";
}

int32_t lenexExportInvitation(const char* path)
{
    // The id kind and the heats flag have no effect on an invitation, which contains neither
    // athletes nor heats.
    return exportFile(path, INVITATION, LENEX_ID_DSV, 0);
}

int32_t lenexExportEntryList(const char* path, int32_t idKind, int withHeats)
{
    // With withHeats 0 the entries are not queried at all: the file then has the events but no
    // heats, clubs or athletes.
    return exportFile(path, ENTRY_LIST, idKind, withHeats);
}

int32_t lenexExportEnmList(const char* path)
{
    // The proof request takes its entries from qryEntries, so it needs no heats and passes 0.
    return exportFile(path, PROOF_REQUEST, LENEX_ID_DSV, 0);
}
