// The DSV 6/7 result lists. See dsvresults.h.
#include "exchange/dsv/dsvresults.h"

#include "base/mem/arrays.h"
#include "base/seams/uiservices.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "base/xml/xml.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qrymeet.h"
#include "data/queries/qryprotocols.h"
#include "data/queries/qrysplits.h"
#include "data/queries/recordtexts.h"
#include "exchange/dsv/dsvdef.h"
#include "exchange/dsv/dsvwrite.h"
#include "exchange/exportnation.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The person-id text format of an id kind.
int idFormat(int32_t idKind)
{
    // Kinds other than DSV_ID_DBS and DSV_ID_IPC fall to 31, the value that dsv7BuildResultList
    // also puts back into personIdKind at its end.
    return idKind == DSV_ID_DBS ? 22 : idKind == DSV_ID_IPC ? 34 : 31;
}

// The counterpart of idFormat for the id as a number: PERSON lines take it through
// personAttribute, while result and relay member lines write the text form.
int idAttribute(int32_t idKind)
{
    return idKind == DSV_ID_DBS ? PA_DBS_ID : idKind == DSV_ID_IPC ? PA_IPC_ID : PA_NUMBER;
}

// Whether the person's name ("first last") begins with "N. N.".
bool isUnnamed(int32_t person)
{
    // Joined first name first, the reverse of the "last,first" value in PERSON lines. An entry
    // with first name "N." and last name "N." gives "N. N." and so counts as unnamed.
    const std::string name = personString(person, 10) + " " + personString(person, 7);
    return name.rfind("N. N.", 0) == 0;
}

// A missing birth year reads as 0 or less. Such a person is left out of the individual results and
// of the PERSON lines alike.
bool hasBirthYear(int32_t person)
{
    return personAttribute(person, PA_BIRTH_YEAR, nullptr) > 0;
}

// The disqualification text: the remark and " - " and its rule code when the
// code holds a digit; ";" as ",", ":" as ".", line breaks as blanks.
std::string disqualification(const EventProtocolRow& row)
{
    // A disqualification (type 2) needs a remark key above 0; without one the value stays empty,
    // though notScored still gives "DS".
    if (row.ProType != 2 || row.ProBemDq <= 0)
        return "";
    char text[256], code[16];
    if (qryDqRemark(row.ProBemDq, text, sizeof text, code, sizeof code) == 0 || text[0] == '\0')
        return "";
    std::string value = strBlankTrimmed(text);
    if (value.empty())
        return "";
    if (strFindCharOfSet(code, "0123456789", 1) >= 0)
        value += std::string(" - ") + code;
    // Trimmed a second time because the appended code may end in blanks.
    value = strBlankTrimmed(value.c_str());
    // A ";" left in the remark would split the value in two when the line is read back, as values
    // are separated by it. The change is made in the string's own buffer, so the length stays.
    dsvSanitizeValue(value.data());
    std::replace(value.begin(), value.end(), '\r', ' ');
    std::replace(value.begin(), value.end(), '\n', ' ');
    return value;
}

// Types 3 and 6 share one code. Type 0, a scored result, has none; types 5 and 7 never get here
// because addEventResults skips them.
const char* notScored(int32_t type)
{
    switch (type) {
    case 1: return "NA";
    case 2: return "DS";
    case 3:
    case 6: return "AB";
    case 4: return "AU";
    default: return "";
    }
}

std::string timeText(int32_t time)
{
    char text[kSwimTimeTextSize];
    swimTimeToText(98, text, time, 1);
    return text;
}

// A time counts just for type 0. A swimmer disqualified after swimming may still have a ProTime,
// but it is passed on as 0 and does not appear in the list.
std::string endTime(const EventProtocolRow& row)
{
    return timeText(row.ProType == 0 && row.ProTime > 0 ? row.ProTime : 0);
}

// Follows the same rule as endTime: a place is given for type 0 alone, otherwise 0.
int32_t place(const EventProtocolRow& row)
{
    return row.ProType == 0 && row.ProPlace > 0 ? row.ProPlace : 0;
}

// Empty when the event has no such fee; otherwise 1 gives "F", 2 gives "N" and any other value
// "E".
const char* enm(const EventRow& event, const EventProtocolRow& row)
{
    if (event.doEnm == 0)
        return "";
    return row.ProENM == 1 ? "F" : row.ProENM == 2 ? "N" : "E";
}

// What stays fixed while one list is built. Club 0 stands for the whole meet, and kind follows
// from it. The tree and the nations are borrowed from dsv7BuildResultList and must outlive the
// context.
struct ListContext {
    XmlDocument* tree;
    uint32_t root;
    int32_t club;
    int32_t idKind;
    int32_t version;
    int32_t kind;
    const ExportNations* nations;
};

// The result lines of one event; the number added.
int32_t addEventResults(const ListContext& c, int32_t index, const EventRow& event)
{
    HandleArray array = qryEventProtocol(event.key, 0, 0);
    auto* rows = arrLockAs<EventProtocolRow>(&array);
    int32_t added = 0;
    const bool relay = event.legs > 1;
    int32_t group = 0;
    for (int32_t r = 0; rows != nullptr && r < array.count; ++r) {
        // Not const, because a disqualified relay without a recorded leg is changed here to count
        // as leg 1, so that its line names a swimmer.
        EventProtocolRow& row = rows[r];
        if (relay && row.ProType == 2 && row.ProDqSt <= 0)
            row.ProDqSt = 1;
        if ((c.club != 0 && row.ProIdxVer != c.club) || row.ProType == 5 || row.ProType == 7)
            continue;
        // For a relay ProIdxPer is the team, which has no birth year of its own to test, so the
        // check is limited to individual events.
        if (!relay && (!hasBirthYear(row.ProIdxPer) || isUnnamed(row.ProIdxPer)))
            continue;
        // A type 0 row without a time is dropped from the meet list but kept in a club list.
        if (c.club == 0 && row.ProType == 0 && row.ProTime == 0)
            continue;
        // Writes a heading where the age group changes, which relies on the rows coming grouped.
        // Since the skipped rows have already left the loop, a group without any written row gets
        // no heading.
        if (row.ProIdxAk > 0 && row.ProIdxAk != group) {
            char title[160], name[96];
            evlEventText(index, 1, title, sizeof title);
            qryAgeGroupName(row.ProIdxAk, 0, name, sizeof name);
            std::string comment = strBlankTrimmed(title);
            if (name[0] != '\0')
                comment += std::string(": ") + strBlankTrimmed(name);
            dsv7AddComment(c.tree, c.root, comment.c_str());
        }
        group = row.ProIdxAk;
        // Event index 4 with ProWer 3 gives 5 * 100 + 3 = 503. Ids of different events stay apart
        // as long as ProWer is between 0 and 99.
        const int32_t scoringId = (index + 1) * 100 + row.ProWer;
        const int32_t person = row.ProIdxPer;
        const std::string dq = disqualification(row);
        const std::string dqSwimmer = relay && row.ProDqSt > 0 ? strPrintf("%d", row.ProDqSt) : "";
        uint32_t line = 0;
        // The values are added without names, so their position alone tells what they are. The
        // order of the calls matters, and empty values must stay as placeholders, or the ones
        // behind them would move up.
        if (c.kind == DSV_KIND_MEET_RESULT && !relay) {
            line = dsv7AddLine(c.tree, c.root, "PNERGEBNIS");
            dsv7AddEventNumberAndRound(c.tree, line, event, c.kind);
            dsv7AddValue(c.tree, line, "", scoringId);
            dsv7AddValue(c.tree, line, "", place(row));
            dsv7AddValue(c.tree, line, "", notScored(row.ProType));
            dsv7AddValue(c.tree, line, "", personString(person, 4).c_str());
            dsv7AddValue(c.tree, line, "", personString(person, idFormat(c.idKind)).c_str());
            dsv7AddValue(c.tree, line, "", person);
            dsv7AddValue(c.tree, line, "", personString(person, 17).c_str());
            dsv7AddValue(c.tree, line, "", personString(person, 14).c_str());
            dsv7AddValue(c.tree, line, "", "");
            dsv7AddValue(c.tree, line, "", clubString(row.ProIdxVer, 1).c_str());
            dsv7AddValue(c.tree, line, "", clubString(row.ProIdxVer, 29).c_str());
            dsv7AddValue(c.tree, line, "", endTime(row).c_str());
            dsv7AddValue(c.tree, line, "", dq.c_str());
            dsv7AddValue(c.tree, line, "", enm(event, row));
            // Version 7 appends three values to the version 6 line: the nation and two empty
            // places. The relay line below is the same in both versions.
            if (c.version >= 7) {
                dsv7AddValue(c.tree, line, "", c.nations->Of(person).c_str());
                dsv7AddValue(c.tree, line, "", "");
                dsv7AddValue(c.tree, line, "", "");
            }
        } else if (c.kind == DSV_KIND_MEET_RESULT) {
            line = dsv7AddLine(c.tree, c.root, "STERGEBNIS");
            dsv7AddEventNumberAndRound(c.tree, line, event, c.kind);
            dsv7AddValue(c.tree, line, "", scoringId);
            dsv7AddValue(c.tree, line, "", place(row));
            dsv7AddValue(c.tree, line, "", notScored(row.ProType));
            dsv7AddValue(c.tree, line, "", personString(person, 28).c_str());
            dsv7AddValue(c.tree, line, "", person);
            dsv7AddValue(c.tree, line, "", clubString(row.ProIdxVer, 1).c_str());
            dsv7AddValue(c.tree, line, "", clubString(row.ProIdxVer, 29).c_str());
            dsv7AddValue(c.tree, line, "", endTime(row).c_str());
            dsv7AddValue(c.tree, line, "", dqSwimmer.c_str());
            dsv7AddValue(c.tree, line, "", dq.c_str());
            dsv7AddValue(c.tree, line, "", enm(event, row));
        } else {
            // Club lists put the person or team id first and leave out name and club, since the
            // PERSON and STAFFEL lines written earlier carry the same id. A relay has one value
            // more, the disqualified leg, before the remark.
            line = dsv7AddLine(c.tree, c.root, relay ? "STAFFELERGEBNIS" : "PERSONENERGEBNIS");
            dsv7AddValue(c.tree, line, "", person);
            dsv7AddEventNumberAndRound(c.tree, line, event, c.kind);
            dsv7AddValue(c.tree, line, "", scoringId);
            dsv7AddValue(c.tree, line, "", place(row));
            dsv7AddValue(c.tree, line, "", endTime(row).c_str());
            dsv7AddValue(c.tree, line, "", notScored(row.ProType));
            if (relay)
                dsv7AddValue(c.tree, line, "", dqSwimmer.c_str());
            dsv7AddValue(c.tree, line, "", dq.c_str());
            dsv7AddValue(c.tree, line, "", enm(event, row));
        }
        added += line != 0 ? 1 : 0;
    }
    arrUnlock(&array);
    arrFree(&array);
    // Called after the protocol is released, as dsv7AddResults queries it again. Relay members and
    // split times thus follow directly behind the result lines of their event.
    if (added > 0)
        dsv7AddResults(c.tree, c.root, index, c.club, c.idKind, c.version, c.nations);
    return added;
}

// The person lines of a club list: its swimmers by person id, then its
// relay teams.
void addClubPersons(const ListContext& c)
{
    // Only ids are kept, so the person cache can be unlocked before the names are asked for, and
    // swimmers can be written ahead of the teams.
    std::vector<int32_t> swimmers, teams;
    const char* texts = nullptr;
    PersonRow* rows = nullptr;
    int32_t count = 0;
    // Must come before the lock: the order of the cache rows becomes the order of the lines.
    personSort(1);
    if (personLock(&texts, &rows, &count) == 1) {
        for (int32_t i = 0; i < count; ++i) {
            if (rows[i].clubId != c.club)
                continue;
            (rows[i].relay != 0 ? teams : swimmers).push_back(rows[i].personId);
        }
        personUnlock(0);
    }
    for (int32_t person : swimmers) {
        // The same test as in addEventResults, so a person without a PERSON line has no individual
        // result line referring to it either.
        if (!hasBirthYear(person) || isUnnamed(person))
            continue;
        const uint32_t line = dsv7AddLine(c.tree, c.root, "PERSON");
        dsv7AddValue(c.tree, line, "",
                     (personString(person, 7) + "," + personString(person, 10)).c_str());
        dsv7AddValue(c.tree, line, "", personAttribute(person, idAttribute(c.idKind), nullptr));
        dsv7AddValue(c.tree, line, "", person);
        dsv7AddValue(c.tree, line, "", personString(person, 17).c_str());
        dsv7AddValue(c.tree, line, "", personString(person, 14).c_str());
        dsv7AddValue(c.tree, line, "", "");
        if (c.version >= 7) {
            dsv7AddValue(c.tree, line, "", c.nations->Of(person).c_str());
            dsv7AddValue(c.tree, line, "", "");
            dsv7AddValue(c.tree, line, "", "");
        }
    }
    for (int32_t team : teams) {
        const uint32_t line = dsv7AddLine(c.tree, c.root, "STAFFEL");
        dsv7AddValue(c.tree, line, "", personString(team, 28).c_str());
        dsv7AddValue(c.tree, line, "", team);
        // These three values are the same for every team and are not taken from its data.
        dsv7AddValue(c.tree, line, "", "JG");
        dsv7AddValue(c.tree, line, "", "0");
        dsv7AddValue(c.tree, line, "", "9999");
    }
}

// VEREIN lines: every club (club 0) or the one club, by nation ("GER"
// last) and name.
void addClubs(const ListContext& c)
{
    // A copy of the sort keys, so that sorting and writing happen after the club cache is
    // unlocked.
    struct Club {
        int32_t id;
        std::string nation, name;
    };
    std::vector<Club> clubs;
    const char* block = nullptr;
    ClubRow* rows = nullptr;
    int32_t count = 0;
    if (clubLock(&block, &rows, &count) == 1) {
        for (int32_t i = 0; i < count; ++i) {
            const int32_t id = rows[i].clubId;
            if (c.club == 0 || id == c.club)
                clubs.push_back({id, clubString(id, 15), clubString(id, 1)});
        }
        clubUnlock(0);
    }
    // Affects the sorting alone: the line's values are fetched anew by club id, so a missing
    // nation is not written as "GER" from here.
    for (Club& club : clubs)
        if (club.nation.empty())
            club.nation = "GER";
    std::stable_sort(clubs.begin(), clubs.end(), [](const Club& a, const Club& b) {
        const bool aGer = a.nation == "GER", bGer = b.nation == "GER";
        // When just one of the two is "GER", the other goes first. Nations "AUT", "" and "SUI"
        // come out as AUT, SUI and then the club without a nation.
        if (aGer != bGer)
            return bGer;
        const int n = strCompareNoCase(a.nation.c_str(), b.nation.c_str(), -1);
        if (n != 0)
            return n < 0;
        return strCompareNoCase(a.name.c_str(), b.name.c_str(), -1) < 0;
    });
    for (const Club& club : clubs) {
        const uint32_t line = dsv7AddLine(c.tree, c.root, "VEREIN");
        for (const std::string& value : dsvClubValues(club.id))
            dsv7AddValue(c.tree, line, "", value.c_str());
    }
}

} // namespace

// Walks the event's protocol again and joins it to the split rows by result id (ProIdxRes with
// RzwRes). Relay members come first for each result, then its split times. Club 0 writes for the
// meet list, any other club for its club list.
void dsv7AddResults(XmlDocument* tree, uint32_t root, int32_t eventIndex, int32_t club,
                    int32_t idKind, int32_t version, const ExportNations* nations)
{
    // Holds the nations for callers that pass none; it must live until the end of the function
    // because the plain pointer refers to it.
    std::unique_ptr<ExportNations> own;
    if (nations == nullptr) {
        own = std::make_unique<ExportNations>();
        nations = own.get();
    }
    // Copied under the lock, which ends with the block. The lane list pointer is cleared so that
    // the copy cannot lead to memory of the unlocked list. An index without an event returns here,
    // before any array is fetched.
    EventRow event{};
    {
        const EvlLocked list;
        const EventRow* row = list.at(eventIndex);
        if (row == nullptr)
            return;
        event = *row;
        event.laneList = nullptr;
    }
    HandleArray protocol = qryEventProtocol(event.key, 0, 0);
    HandleArray splits = qryEventSplitTimes(eventIndex, 0);
    const auto* rows = arrLockAs<EventProtocolRow>(&protocol);
    const auto* split = arrLockAs<SplitRow>(&splits);
    const bool relay = event.legs > 1;
    const int32_t kind = club == 0 ? DSV_KIND_MEET_RESULT : DSV_KIND_CLUB_RESULT;
    const int32_t n = event.splitCount;
    const int32_t legs = event.legs;
    // n splits and the finish make n + 1 sections. A relay of 4 legs of length 100 with 7 splits
    // has 8 sections: perLeg is 8 / 4 = 2 and step is 100 * 4 / 8 = 50. With fewer sections than
    // legs perLeg is 0.
    const int32_t perLeg = legs > 0 && n + 1 >= legs ? (n + 1) / legs : 0;
    const int32_t step = n > 0 ? event.length * std::max<int32_t>(legs, 1) / (n + 1) : 0;
    std::set<int32_t> done;
    bool eventComment = false;
    for (int32_t r = 0; rows != nullptr && split != nullptr && r < protocol.count; ++r) {
        const EventProtocolRow& row = rows[r];
        // A result can stand in several protocol rows; its members and splits are written for the
        // first one and later rows are passed over.
        if (!done.insert(row.ProIdxRes).second)
            continue;
        if ((club != 0 && row.ProIdxVer != club) ||
            (row.ProType != 0 && row.ProType != 2 && row.ProType != 4))
            continue;
        bool rowComment = false;
        // Headings are written on demand, right before the first line that needs them: the event
        // title once per call, the name once per result. Results without members or splits leave
        // no empty heading.
        const auto comment = [&] {
            if (!eventComment) {
                char title[160];
                evlEventText(eventIndex, 1, title, sizeof title);
                dsv7AddComment(tree, root, strBlankTrimmed(title).c_str());
                eventComment = true;
            }
            if (!rowComment) {
                std::string name = personString(row.ProIdxPer, 4);
                if (club == 0)
                    name = clubString(row.ProIdxVer, 1) + " - " + name;
                dsv7AddComment(tree, root, name.c_str());
                rowComment = true;
            }
        };
        if (relay) {
            // Numbers the members from 1 in the order of the split rows. Rows without a swimmer
            // are skipped and do not use up a number.
            int32_t k = 0;
            for (int32_t s = 0; s < splits.count; ++s) {
                if (split[s].RzwRes != row.ProIdxRes || split[s].RzwPer <= 0)
                    continue;
                const int32_t swimmer = split[s].RzwPer;
                comment();
                const uint32_t line = dsv7AddLine(tree, root, "STAFFELPERSON");
                dsv7AddValue(tree, line, "", row.ProIdxPer);
                dsv7AddEventNumberAndRound(tree, line, event, kind);
                dsv7AddValue(tree, line, "", personString(swimmer, 4).c_str());
                dsv7AddValue(tree, line, "", personString(swimmer, idFormat(idKind)).c_str());
                dsv7AddValue(tree, line, "", ++k);
                dsv7AddValue(tree, line, "", personString(swimmer, 17).c_str());
                dsv7AddValue(tree, line, "", personString(swimmer, 14).c_str());
                dsv7AddValue(tree, line, "", "");
                if (version >= 7) {
                    dsv7AddValue(tree, line, "", nations->Of(swimmer).c_str());
                    dsv7AddValue(tree, line, "", "");
                    dsv7AddValue(tree, line, "", "");
                }
            }
        }
        // Stands after the relay block on purpose: an event without split times still gets its
        // STAFFELPERSON lines.
        if (n <= 0)
            continue;
        int32_t j = 0;
        for (int32_t s = 0; s < splits.count; ++s) {
            if (split[s].RzwRes != row.ProIdxRes)
                continue;
            // Counted before the empty times are skipped, so that a gap does not shift the
            // distances: if the second split is missing, the third still stands at 3 * step.
            ++j;
            // Split n is the last, as the finish is already in the result line. A disqualified
            // relay keeps just the legs before the faulty one: with ProDqSt 3 and perLeg 2 the
            // splits end after j = 4, with ProDqSt 1 there are none.
            if (j > n || (relay && row.ProDqSt > 0 && j > (row.ProDqSt - 1) * perLeg))
                break;
            if (split[s].RzwZeit == 0)
                continue;
            comment();
            const uint32_t line =
                dsv7AddLine(tree, root, relay ? "STZWISCHENZEIT" : "PNZWISCHENZEIT");
            dsv7AddValue(tree, line, "", row.ProIdxPer);
            dsv7AddEventNumberAndRound(tree, line, event, kind);
            // The leg, rounded up: with perLeg 2, splits 3 and 4 give (3 + 1) / 2 = 2 and (4 + 1)
            // / 2 = 2. With fewer than two sections per leg the split number is itself the leg.
            if (relay)
                dsv7AddValue(tree, line, "", perLeg < 2 ? j : (j + perLeg - 1) / perLeg);
            // The distance runs on through the whole relay and does not restart with each leg:
            // split 3 with step 50 gives 150.
            dsv7AddValue(tree, line, "", j * step);
            dsv7AddValue(tree, line, "", timeText(split[s].RzwZeit).c_str());
        }
    }
    arrUnlock(&protocol);
    arrUnlock(&splits);
    arrFree(&protocol);
    arrFree(&splits);
}

// The caller owns the returned tree and frees it with xmlFreeDocument. Null means no events, no
// tree, no result lines or a failed xmlPrepareWrite.
XmlDocument* dsv7BuildResultList(int32_t club, int32_t idKind, int32_t version, int allEvents)
{
    // Events are copied together with their list index, because the index goes into the scoring
    // ids and is needed for titles and splits after the list is unlocked.
    std::vector<std::pair<int32_t, EventRow>> events;
    {
        const EvlLocked list;
        for (int32_t i = 0; i < list.count(); ++i) {
            if (allEvents == 0 && dsvIsExportableEvent(list[i].disciplineType) == 0)
                continue;
            EventRow row = list[i];
            row.laneList = nullptr;
            events.emplace_back(i, row);
        }
        // An empty event list ends without a message; a list whose events are all filtered out
        // runs on and ends with the "no results" message.
        if (list.count() < 1)
            return nullptr;
    }
    uint32_t root = 0;
    XmlDocument* tree = dsv7NewTree(&root);
    if (tree == nullptr)
        return nullptr;
    const ExportNations nations;
    const ListContext c{tree,    root,    club,
                        idKind,  version, club == 0 ? DSV_KIND_MEET_RESULT : DSV_KIND_CLUB_RESULT,
                        &nations};
    // A global setting for the duration of the build. It is set back before both returns below, so
    // a new early return in between would have to restore it too.
    personIdKind = idFormat(idKind);
    dsv7AddFormatAndCreator(tree, root, dsv7ListName(c.kind), version);
    dsv7AddMeetBlock(tree, root, 0);
    dsv7AddSessionsAndOfficials(tree, root, 0, club == 0 ? 1 : 0);
    dsv7AddEvents(tree, root, allEvents, c.kind);
    dsv7AddAgeGroups(tree, root, 1, 0, allEvents, c.kind);
    addClubs(c);
    if (c.kind == DSV_KIND_CLUB_RESULT)
        addClubPersons(c);
    qryLoadAgeGroups(1);
    int32_t results = 0;
    // The first pass takes the individual events, the second the relays, each in list order, so
    // all individual results precede the relay results.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [index, event] : events)
            if ((event.legs > 1) == (pass == 1))
                results += addEventResults(c, index, event);
    personIdKind = 31;
    // Without results the tree is freed unprepared and the operator is told; a failed preparation
    // returns null without a message from here.
    if (results == 0 || xmlPrepareWrite(tree) != 1) {
        xmlFreeDocument(tree);
        if (results == 0)
            msgBoxFormat(MSGF_INFO, IDS_DSV_NO_RESULTS, 0);
        return nullptr;
    }
    return tree;
}

// Returns what dsv7WriteTree reports, or 0 when no list could be built, in which case the path is
// not touched. The tree is freed whatever the writing returned.
int32_t dsv7WriteResultList(const char* path, int32_t club, int32_t idKind, int32_t version,
                            int allEvents)
{
    XmlDocument* tree = dsv7BuildResultList(club, idKind, version, allEvents);
    if (tree == nullptr)
        return 0;
    const int32_t lines = dsv7WriteTree(tree, path);
    xmlFreeDocument(tree);
    return lines;
}
