// The Lenex result file. See lenexresults.h.
#include "exchange/lenex/lenexresults.h"

#include "base/xml/xml.h"
#include "data/cache/cache.h"
#include "data/cache/resultlist.h"
#include "data/cache/splittimelist.h"
#include "data/events/agegroupcache.h"
#include "data/events/eventcache.h"
#include "data/events/eventlist.h"
#include "data/events/sessionlist.h"
#include "data/people/athletecache.h"
#include "data/people/classificationcache.h"
#include "data/queries/qrymeet.h"
#include "exchange/exportnation.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Ties the document to the scope of lenexExportResults, so each return after its creation releases
// it. The destructor runs after the return expression, so the save still sees a live document. A
// copy of this struct would free the same document twice.
struct DocumentFree {
    XmlDocument* document;
    ~DocumentFree() { xmlFreeDocument(document); }
};

// Leaves the attribute out for a null or empty value, so optional data never shows up as an empty
// attribute.
void addText(XmlDocument* doc, uint32_t element, const char* name, const char* value)
{
    if (value != nullptr && value[0] != 0)
        xmlAddAttribute(doc, element, name, value);
}

// EVENT and RESULT both take their number from here, which keeps the reference between them
// intact: the event in row 3 is 1003 in both places.
int32_t eventId(const EventItem& event)
{
    return 1000 + event.rowNumber;
}

// Decides in the later passes whether a row's athlete item is written as a RELAY or as an ATHLETE,
// and which results may carry split times.
bool isRelay(const EventItem& event)
{
    return event.WkAnzahl > 1;
}

// The club's ATHLETES element of the file being built, kept in the club
// item's export work field (0: the club has no CLUB element in the file).
uint32_t clubAthletes(const TeamItem* team)
{
    // addClub stores the element number in a signed field; the cast turns it back into the
    // unsigned number the XML functions take.
    return static_cast<uint32_t>(team->exportWorkA);
}

// Runs before the first club is written and again at the end. An element number left from another
// document would make pass 5 take a club for present and add swimmers under a wrong element.
void clearClubReferences()
{
    CDataTeam* teams = cacheTeams(true);
    if (teams == nullptr)
        return;
    for (int32_t i = 0; TeamItem* team = teams->ItemByOrder(i, -1); ++i)
        team->exportWorkA = 0;
}

// Creates the EVENT with both of its containers at once and hands them back through the two
// pointers. Pass 1 fills AGEGROUPS straight away and pass 2 fills HEATS later, yet AGEGROUPS
// stands first in every event.
void addEvent(XmlDocument* doc, uint32_t events, const EventItem& event, uint32_t* ageGroups,
              uint32_t* heats)
{
    const uint32_t element = xmlAddNode(doc, events, "EVENT", nullptr, XT_ELEMENT);
    xmlAddIntAttribute(doc, element, "eventid", eventId(event));
    addText(doc, element, "number", event.WkNr);
    xmlAddAttribute(doc, element, "gender", lenexGender(event.genderLetter));
    xmlAddAttribute(doc, element, "round", "TIM");
    // Value-initialised, so the fields not set below reach lenexAddSwimStyle as zero instead of as
    // stack contents.
    EventRow style{};
    style.length = static_cast<int16_t>(event.WkLaenge);
    style.legs = static_cast<int16_t>(event.legs);
    style.strokeLetter = event.strokeLetter;
    lenexAddSwimStyle(doc, element, style);
    *ageGroups = xmlAddNode(doc, element, "AGEGROUPS", nullptr, XT_ELEMENT);
    *heats = xmlAddNode(doc, element, "HEATS", nullptr, XT_ELEMENT);
}

// Returns the RANKINGS element rather than the AGEGROUP, because the caller goes on to append
// RANKING entries to it. The age limits are worked out for the given year, which pass 1 takes from
// the event's session.
uint32_t addAgeGroup(XmlDocument* doc, uint32_t ageGroups, const ClassificationItem& item,
                     int32_t year, int32_t id)
{
    const uint32_t group = xmlAddNode(doc, ageGroups, "AGEGROUP", nullptr, XT_ELEMENT);
    xmlAddIntAttribute(doc, group, "agemin", CDataClassification::AgeMin(item, year));
    xmlAddIntAttribute(doc, group, "agemax", CDataClassification::AgeMax(item, year));
    xmlAddIntAttribute(doc, group, "agegroupid", id);
    // A scoring without an age group, or with an empty text, is named "Offene Wertung", so the
    // name is never empty.
    const char* name = item.ageGroup != nullptr ? item.ageGroup->AkText.c_str() : "";
    xmlAddAttribute(doc, group, "name", name[0] != 0 ? name : "Offene Wertung");
    return xmlAddNode(doc, group, "RANKINGS", nullptr, XT_ELEMENT);
}

// The CLUB with its CONTACT and ATHLETES; the CLUB element.
uint32_t addClub(XmlDocument* doc, uint32_t clubs, TeamItem* team)
{
    const uint32_t club = xmlAddNode(doc, clubs, "CLUB", nullptr, XT_ELEMENT);
    addText(doc, club, "name", team->VerName.c_str());
    // Only numbers from 1 to 9998 are written as a code, padded to four digits: 42 becomes "0042".
    // With any other number the club has no code attribute.
    if (team->VerKennzahl >= 1 && team->VerKennzahl <= 9998) {
        char code[16];
        std::snprintf(code, sizeof code, "%04d", static_cast<int>(team->VerKennzahl));
        xmlAddAttribute(doc, club, "code", code);
    }
    const char* nation = team->VerNation.c_str();
    xmlAddAttribute(doc, club, "nation", nation[0] != 0 ? nation : "GER");
    // The region is one lower than the stored value: 2 gives 1 and 19 gives 18. Values outside 2
    // to 19 give no region.
    if (team->VerLSV >= 2 && team->VerLSV <= 19)
        xmlAddIntAttribute(doc, club, "region", team->VerLSV - 1);
    xmlAddAttribute(doc, club, "type", "CLUB");
    const uint32_t contact = xmlAddNode(doc, club, "CONTACT", nullptr, XT_ELEMENT);
    addText(doc, contact, "name", team->VerPerson.c_str());
    addText(doc, contact, "zip", team->VerAdrPlz.c_str());
    addText(doc, contact, "city", team->VerAdrOrt.c_str());
    addText(doc, contact, "street", team->VerAdresse.c_str());
    addText(doc, contact, "email", team->VerEMail.c_str());
    addText(doc, contact, "phone", team->VerAdrTel.c_str());
    addText(doc, contact, "fax", team->VerAdrFax.c_str());
    // Kept in the club item because athletes are added at two distant points: in pass 3 with their
    // own results and in pass 5 as mere relay swimmers. clubAthletes reads it back.
    team->exportWorkA =
        static_cast<int32_t>(xmlAddNode(doc, club, "ATHLETES", nullptr, XT_ELEMENT));
    return club;
}

// Writes a relay team, which the caches hold as an athlete item. F and W both become "F", M stays
// "M", and anything else, an empty gender included, becomes "X".
uint32_t addRelay(XmlDocument* doc, uint32_t relays, const AthleteItem& relay)
{
    char number[32];
    relay.Format(28, number, sizeof number);
    const uint32_t element = xmlAddNode(doc, relays, "RELAY", nullptr, XT_ELEMENT);
    const char* gender = relay.PerGes.c_str();
    xmlAddAttribute(doc, element, "gender",
                    gender[0] == 'F' || gender[0] == 'W' ? "F"
                    : gender[0] == 'M'                   ? "M"
                                                         : "X");
    xmlAddAttribute(doc, element, "number", number);
    // The four age limits are the same -1 for every relay; none is derived from the team or its
    // event.
    for (const char* name : {"agemin", "agemax", "agetotalmin", "agetotalmax"})
        xmlAddIntAttribute(doc, element, name, -1);
    return element;
}

// A null return is the signal for an ordinary result: addResult then writes points and the swum
// time. With a status it leaves out the points and writes a zero time.
const char* statusOf(int32_t type)
{
    switch (type) {
    case RESULT_NOT_STARTED: return "DNS";
    case RESULT_DISQUALIFIED: return "DSQ";
    case RESULT_WITHDRAWN:
    case RESULT_WITHDRAWN_NO_ENM: return "WDR";
    case RESULT_GAVE_UP: return "DNF";
    default: return nullptr;
    }
}

// Needs a row with an event, since it is dereferenced unchecked; pass 3 filters out rows without
// one.
uint32_t addResult(XmlDocument* doc, uint32_t results, const AthleteResultRow& row)
{
    const uint32_t result = xmlAddNode(doc, results, "RESULT", nullptr, XT_ELEMENT);
    xmlAddIntAttribute(doc, result, "eventid", eventId(*row.event));
    // Must be formed exactly as in the RANKING entries of pass 1, which refer to this result: load
    // index 4 gives 6005 in both.
    xmlAddIntAttribute(doc, result, "resultid", 6001 + row.loadIndex);
    const char* status = statusOf(row.ProType);
    if (status != nullptr)
        xmlAddAttribute(doc, result, "status", status);
    else if (row.ProPoint > 0)
        xmlAddIntAttribute(doc, result, "points", row.ProPoint);
    // With a status the time is passed as 0 even if the row still holds one, so a disqualified
    // swim does not show its time.
    xmlAddAttribute(doc, result, "swimtime",
                    lenexSwimTime(status != nullptr ? 0 : row.ProTime, false).c_str());
    // The heat id uses the same 2000 base as the HEAT elements of pass 2. A lane is written only
    // together with a heat.
    if (row.heatNumber > 0) {
        xmlAddIntAttribute(doc, result, "heatid", 2000 + row.heatNumber);
        if (row.ProLane > 0)
            xmlAddIntAttribute(doc, result, "lane", row.ProLane);
    }
    // The remark is looked up only for a disqualification that has a remark number, and is written
    // as text, " - " and time. Without a text there is no comment attribute.
    if (row.ProType == RESULT_DISQUALIFIED && row.ProBemDq > 0) {
        char text[256], time[16];
        if (qryDqRemark(row.ProBemDq, text, sizeof text, time, sizeof time) != 0 && text[0] != 0)
            xmlAddAttribute(doc, result, "comment", (std::string(text) + " - " + time).c_str());
    }
    return result;
}

// Reads one entry array in two ways: by split index for the times and by leg index for the
// persons. Shortening the splits therefore does not shorten the line-up.
void addSplitsAndLegs(XmlDocument* doc, uint32_t result, const AthleteResultRow& row,
                      SplitBuffer& buffer, CDataAthlete* athletes)
{
    int32_t splits = buffer.splitCount;
    // Keeps only the splits of the legs before the disqualified one, ProDqSt counting legs from 1.
    // With ProDqSt 3 and 2 splits per leg at most 4 remain; with ProDqSt 1 none does.
    if (isRelay(*row.event) && row.ProType == RESULT_DISQUALIFIED && row.ProDqSt > 0)
        splits = std::min(splits, (row.ProDqSt - 1) * buffer.splitsPerLeg);
    const SplitEntry* entries = buffer.Entries();
    bool anyTime = false;
    // Looks for at least one time first, so that a result whose splits are all missing gets no
    // empty SPLITS element.
    for (int32_t i = 0; i < splits; ++i)
        anyTime = anyTime || entries[i].time > 0;
    if (splits > 0 && anyTime) {
        const uint32_t list = xmlAddNode(doc, result, "SPLITS", nullptr, XT_ELEMENT);
        int32_t distance = 0;
        for (int32_t i = 0; i < splits; ++i) {
            // Advanced before the check for a missing time, so later splits keep their true
            // distance: at an interval of 50 with the second time missing, the entries read 50 and
            // 150.
            distance += buffer.interval;
            if (entries[i].time <= 0)
                continue;
            const uint32_t split = xmlAddNode(doc, list, "SPLIT", nullptr, XT_ELEMENT);
            xmlAddAttribute(doc, split, "swimtime", lenexSwimTime(entries[i].time, false).c_str());
            xmlAddIntAttribute(doc, split, "distance", distance);
        }
    }
    if (buffer.legCount <= 0)
        return;
    const uint32_t positions = xmlAddNode(doc, result, "RELAYPOSITIONS", nullptr, XT_ELEMENT);
    for (int32_t leg = 0; leg < buffer.legCount; ++leg) {
        // A leg without a swimmer is skipped but still counts: if leg 2 is unknown, the positions
        // written are 1, 3 and 4.
        const int32_t person = entries[leg].person;
        if (person <= 0)
            continue;
        const uint32_t position = xmlAddNode(doc, positions, "RELAYPOSITION", nullptr, XT_ELEMENT);
        xmlAddIntAttribute(doc, position, "number", leg + 1);
        xmlAddIntAttribute(doc, position, "athleteid", person);
        AthleteItem* swimmer = athletes != nullptr ? athletes->FindById(person) : nullptr;
        // Mark 2 asks pass 5 to add this swimmer. It is set only over 0, because 1 means pass 3
        // has already written the athlete, and overwriting it would put the same ATHLETE into the
        // file twice.
        if (swimmer != nullptr && swimmer->exportMark == 0)
            swimmer->exportMark = 2;
    }
}

} // namespace

uint32_t lenexAddAthlete(XmlDocument* doc, uint32_t athletes, const AthleteItem& athlete,
                         int32_t idKind, const char* nation)
{
    const uint32_t element = xmlAddNode(doc, athletes, "ATHLETE", nullptr, XT_ELEMENT);
    if (element == 0)
        return 0;
    xmlAddIntAttribute(doc, element, "athleteid", athlete.PerId);
    addText(doc, element, "lastname", athlete.PerName.c_str());
    addText(doc, element, "firstname", athlete.PerVorname.c_str());
    if (const char* gender = lenexAthleteGender(athlete.PerGes.c_str()))
        xmlAddAttribute(doc, element, "gender", gender);
    addText(doc, element, "birthdate", lenexBirthDate(athlete.PerJhg).c_str());
    addText(doc, element, "nation", nation);
    // Any idKind other than the DBS and IPC ones falls back to PerNr.
    const int32_t license = idKind == LENEX_ID_DBS   ? athlete.PerIdDBS
                            : idKind == LENEX_ID_IPC ? athlete.PerIdIPC
                                                     : athlete.PerNr;
    if (license > 0)
        xmlAddIntAttribute(doc, element, "license", license);
    const char* free = athlete.PerSkS.c_str();
    const char* breast = athlete.PerSkSB.c_str();
    const char* medley = athlete.PerSkSM.c_str();
    // One class is enough for the HANDICAP element, and then all three attributes are written, the
    // empty ones too as lenexHandicapClass renders them.
    if (free[0] != 0 || breast[0] != 0 || medley[0] != 0) {
        const uint32_t handicap = xmlAddNode(doc, element, "HANDICAP", nullptr, XT_ELEMENT);
        xmlAddAttribute(doc, handicap, "free", lenexHandicapClass(free).c_str());
        xmlAddAttribute(doc, handicap, "breast", lenexHandicapClass(breast).c_str());
        xmlAddAttribute(doc, handicap, "medley", lenexHandicapClass(medley).c_str());
        addText(doc, handicap, "exception", athlete.PerSkExcept.c_str());
    }
    return element;
}

// Builds the document in five passes over one list that is re-sorted in between. The order of the
// passes matters: pass 2 needs the HEATS elements of pass 1, pass 4 the RESULT elements of pass 3,
// and pass 5 the athlete marks of passes 3 and 4.
int32_t lenexExportResults(const char* path, int32_t idKind)
{
    SessionList* sessionCache = cacheSessions(true);
    AthleteResultList list;
    if (list.Load() <= 0)
        return 0;
    DocumentFree owner{xmlNewDocument(1)};
    XmlDocument* doc = owner.document;
    if (doc == nullptr)
        return 0;
    const PackedDate earliest = sessionCache != nullptr ? sessionCache->EarliestDate() : 0;
    const LenexMeetHeader meet = lenexMeetHeaderOfMeet(lenexPackedDateText(earliest));
    const LenexHeaderIds header = lenexAddMeetHeader(doc, LENEX_HEADER_STANDARD, meet);
    if (header.meet == 0)
        return 0;
    const char* course = lenexCourse(meet.competitionType, meet.poolLength, LENEX_HEADER_STANDARD);
    LenexSessions sessions(doc, header.sessions, course);
    const ExportNations nations;
    // From here on there is no early return, so the references and marks set below are always
    // cleared at the end.
    clearClubReferences();
    const int32_t count = list.Count();
    // The row's HEATS (passes 1 and 2) and RESULT (passes 3 and 4), by load index.
    std::vector<uint32_t> heatsOf(static_cast<size_t>(count), 0);
    // Indexed by load index, not by position, because each sort changes the positions. This relies
    // on load indexes from 0 to count - 1. An entry left at 0 tells the later pass to skip the
    // row.
    std::vector<uint32_t> resultOf(static_cast<size_t>(count), 0);

    // Pass 1: events, their age groups and rankings.
    {
        CDataClassification scorings;
        const EventItem* event = nullptr;
        uint32_t ageGroups = 0, heats = 0, rankings = 0;
        // The age group id runs on through all events, while scoring and order start anew.
        int32_t scoring = -1, order = 0, ageGroupId = 4001;
        for (int32_t i = 0; i < count; ++i) {
            const AthleteResultRow& row = *list.RowAt(i);
            if (row.ProType == RESULT_OUT_OF_RANKING || row.event == nullptr)
                continue;
            // A new EVENT is opened whenever the event changes from one row to the next, so the
            // rows of one event must be adjacent in load order; otherwise the event would appear
            // twice.
            if (row.event != event) {
                event = row.event;
                scorings.Clear();
                scorings.Load(event->WkNr);
                // Forgetting the scoring forces a new AGEGROUP even when the next event starts
                // with the same scoring number as the last one ended with.
                scoring = -1;
                rankings = 0;
                addEvent(doc, sessions.EventsOf(event->WkAbs), *event, &ageGroups, &heats);
            }
            heatsOf[static_cast<size_t>(row.loadIndex)] = heats;
            // ProWer counts from 1 and the list from 0. If the scoring is not found, rankings
            // becomes 0 and its rows get no RANKING, though they keep their heat and result.
            if (row.ProWer != scoring) {
                scoring = row.ProWer;
                const ClassificationItem* item = scorings.ItemByOrder(row.ProWer - 1, -1);
                rankings = item == nullptr ? 0
                                           : addAgeGroup(doc, ageGroups, *item, event->sessionYear,
                                                         ageGroupId++);
                order = 1;
            }
            if (rankings != 0) {
                const uint32_t ranking = xmlAddNode(doc, rankings, "RANKING", nullptr, XT_ELEMENT);
                xmlAddIntAttribute(doc, ranking, "resultid", 6001 + row.loadIndex);
                // The order counts each row of the age group, while the place comes from the row
                // and is -1 without a valid placing. Two tied winners and a disqualified swimmer
                // can give orders 1, 2, 3 with places 1, 1, -1.
                xmlAddIntAttribute(doc, ranking, "order", order++);
                xmlAddIntAttribute(doc, ranking, "place",
                                   row.ProType == RESULT_VALID && row.ProPlace > 0 ? row.ProPlace
                                                                                   : -1);
            }
        }
    }

    // Pass 2: the heats of each event.
    list.SortByEvent();
    {
        const EventItem* event = nullptr;
        uint32_t heats = 0;
        int32_t heat = 0, order = 1;
        for (int32_t i = 0; i < count; ++i) {
            const AthleteResultRow& row = *list.RowAt(i);
            const uint32_t reference = heatsOf[static_cast<size_t>(row.loadIndex)];
            if (reference == 0)
                continue;
            if (row.event != event) {
                event = row.event;
                heats = reference;
                heat = 0;
                order = 1;
            }
            // Opens a HEAT when the heat changes. The id uses the number counted across the meet,
            // the "number" attribute the row's own ProHeat, and the order restarts at 1 in each
            // event. Rows with ProHeat from 9900 up, or without a heat number, open none.
            if (row.heatNumber != heat && row.ProHeat < 9900 && row.heatNumber > 0) {
                heat = row.heatNumber;
                const uint32_t element = xmlAddNode(doc, heats, "HEAT", nullptr, XT_ELEMENT);
                xmlAddIntAttribute(doc, element, "heatid", 2000 + heat);
                xmlAddIntAttribute(doc, element, "order", order++);
                xmlAddIntAttribute(doc, element, "number", row.ProHeat);
            }
        }
    }

    // Pass 3: clubs, athletes, relay teams and their results. A row whose
    // athlete or club is not in the caches is left out: it has no club to
    // stand under.
    const uint32_t clubs = xmlAddNode(doc, header.meet, "CLUBS", nullptr, XT_ELEMENT);
    // The loop below opens a new CLUB, RELAY or ATHLETE whenever the club or athlete changes, so
    // their rows have to stand together.
    list.SortByClub();
    {
        const TeamItem* club = nullptr;
        const AthleteItem* current = nullptr;
        uint32_t clubElement = 0, relays = 0, results = 0;
        for (int32_t i = 0; i < count; ++i) {
            const AthleteResultRow& row = *list.RowAt(i);
            if (row.ProType == RESULT_OUT_OF_RANKING || row.event == nullptr ||
                row.athlete == nullptr || row.athlete->team == nullptr)
                continue;
            TeamItem* team = row.athlete->team;
            if (team != club) {
                club = team;
                clubElement = addClub(doc, clubs, team);
                relays = 0;
                // Makes the first row of the new club open its own athlete or relay element.
                current = nullptr;
            }
            if (row.athlete != current) {
                current = row.athlete;
                uint32_t owner = 0;
                if (isRelay(*row.event)) {
                    // Created with the club's first relay, so a club without relay teams has no
                    // RELAYS element.
                    if (relays == 0)
                        relays = xmlAddNode(doc, clubElement, "RELAYS", nullptr, XT_ELEMENT);
                    owner = addRelay(doc, relays, *row.athlete);
                } else {
                    owner = lenexAddAthlete(doc, clubAthletes(team), *row.athlete, idKind,
                                            nations.Of(row.athlete->PerId).c_str());
                    // Tells pass 4 that this swimmer is already in the file and must not be marked
                    // for pass 5.
                    row.athlete->exportMark = 1;
                }
                results = xmlAddNode(doc, owner, "RESULTS", nullptr, XT_ELEMENT);
            }
            resultOf[static_cast<size_t>(row.loadIndex)] = addResult(doc, results, row);
        }
    }

    // Pass 4: split times and relay line-ups.
    list.SortByIndex();
    CDataAthlete* athletes = cacheAthletes(true);
    {
        SplitTimeList splits;
        const EventItem* event = nullptr;
        for (int32_t i = 0; i < count; ++i) {
            const AthleteResultRow& row = *list.RowAt(i);
            const uint32_t result = resultOf[static_cast<size_t>(row.loadIndex)];
            // The test for 0 must come first: only rows that passed the event check of pass 3 have
            // a result, so row.event may be dereferenced after it. Individual events without
            // splits are skipped before any table is loaded.
            if (result == 0 || (!isRelay(*row.event) && row.event->splitCount == 0))
                continue;
            if (!isRelay(*row.event) && row.ProType != RESULT_VALID)
                continue;
            // Relays also get through when disqualified or given up, since their line-up and
            // earlier splits are still reported; individual swims need a valid result.
            if (isRelay(*row.event) && row.ProType != RESULT_VALID &&
                row.ProType != RESULT_DISQUALIFIED && row.ProType != RESULT_GAVE_UP)
                continue;
            // Loaded on a change of event and only after the filters, so an event with nothing to
            // write costs no load.
            if (row.event != event) {
                event = row.event;
                splits.Clear();
                splits.Load(event->WkNr);
            }
            SplitBuffer* buffer =
                splits.Count() > 0 ? splits.SplitsOfResult(row.ProIdxRes, nullptr) : nullptr;
            if (buffer != nullptr)
                addSplitsAndLegs(doc, result, row, *buffer, athletes);
        }
    }

    // Pass 5: relay swimmers without results of their own, under their club
    // when it is in the file; every mark cleared.
    if (athletes != nullptr) {
        // ItemByOrder(-1, -1) steps on from the cursor, so it has to be reset before the walk to
        // reach each athlete.
        athletes->ResetCursor();
        while (AthleteItem* athlete = athletes->ItemByOrder(-1, -1)) {
            if (athlete->exportMark == 2 && athlete->team != nullptr &&
                clubAthletes(athlete->team) != 0)
                lenexAddAthlete(doc, clubAthletes(athlete->team), *athlete, idKind,
                                nations.Of(athlete->PerId).c_str());
            // Cleared for every athlete, written or not. A leftover 1 would keep a relay swimmer
            // out of the next export, and a leftover 2 would add one who swam in no relay there.
            athlete->exportMark = 0;
        }
    }
    // The element numbers lose their meaning once the document is freed on return.
    clearClubReferences();
    return lenexSaveReported(doc, path);
}
