// The IPC result files: two passes over the protocol rows, individual
// events first, then relays; each sorted by gender, class, event, person.
#include "export/csv/csvipc.h"

#include "base/appstate.h"
#include "base/mem/arrays.h"
#include "base/seams/filedialog.h"
#include "base/text/swimtime.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qryprotocols.h"
#include "data/queries/qrysplits.h"
#include "data/queries/recordtexts.h"
#include "export/csv/csvfile.h"
#include "export/csv/csvline.h"
#include "export/resulttexts.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Writes the IPC result files, one for individual events and one for relays, by running the same
// pass twice. A pass copies the protocol rows of its events into IpcRow values, asks for the file,
// sorts the rows with expIpcCompareRows and then writes one line per row that is neither a repeat
// nor without a result. Rows hold an index into the event list, so the list must stay locked and
// unchanged throughout. Each line is built from addHead, the columns of the pass and addTail, in
// the order of the heading.
constexpr int32_t kNoPlace = 29999;

// 10000 + the year of the first scoring of the age group when its range
// holds one year, else 20000.
int32_t classKey(const std::vector<ScoringRow>& scorings, int32_t ageGroup)
{
    // The first scoring of the age group decides. A range 2005 to 2005 gives 12005, a range 2004
    // to 2005 gives 20000, so single-year classes sort by year and ahead of all others.
    for (const ScoringRow& s : scorings) {
        if (s.WerAK != ageGroup)
            continue;
        if (s.firstYear > 0 && s.firstYear == s.lastYear)
            return 10000 + s.firstYear;
        return 20000;
    }
    return 20000;
}

// The stroke choice of leg n (1-based) of a medley relay, else 0.
int legChoice(char stroke, int32_t leg)
{
    return stroke == 'L' || stroke == 'M' ? leg : 0;
}

std::string classText(int32_t person, char stroke, int choice)
{
    char text[64] = "";
    personSportClassText(person, stroke, choice, text, sizeof text);
    return text;
}

void addHead(CCsvLine& line, const IpcRow& r, const EventRow& event)
{
    // Competition type 3 wins over the pool length; otherwise 50 gives "LC" and 25 gives "SC".
    line.AddField(appState.competitionType == 3 ? "OW" : appState.courseLength > 49 ? "LC" : "SC");
    const std::string g = personString(r.person, 17);
    // Any gender text other than F, W or M, an empty one included, becomes "Mixed".
    line.AddField(g == "F" || g == "W" ? "Women" : g == "M" ? "Men" : "Mixed");
    line.AddField(expEventText(r.event, 43).c_str());
    line.AddField(event.roundType == 4 ? "Final" : "Heat");
}

void addTail(CCsvLine& line, const IpcRow& r, const EventRow& event)
{
    line.AddField(event.sessionDate);
    // An empty field keeps the Rank column in place for a row without a place.
    if (r.place > 0)
        line.AddInt(r.place);
    else
        line.AddField("");
    line.AddField(r.type == 1 ? "DNS" : r.type == 2 ? "DQ" : r.type == 4 ? "DNF" : "");
    char time[kSwimTimeTextSize] = "";
    // A time is shown only for type 0; a row marked DNS, DQ or DNF gets an empty column even if a
    // time is stored.
    if (r.time > 0 && r.type == 0)
        swimTimeToText(appState.openWater ? 11 : 10, time, r.time, 1);
    line.AddField(time);
}

void runPass(const EvlLocked& events, bool relays, int onlyWithId)
{
    int32_t maxLegs = 0;
    std::vector<IpcRow> rows;
    for (int32_t i = 0; i < events.count(); ++i) {
        const EventRow& e = events[i];
        if ((e.legs >= 2) != relays)
            continue;
        // Counted before the protocol is read, so an event without rows can still widen the relay
        // heading.
        maxLegs = std::max<int32_t>(maxLegs, e.legs);
        HandleArray protocol = qryProtocolRows(e.key, 0);
        if (protocol.count > 0) {
            HandleArray scoringArray = qryEventScorings(e.key, e.sessionYear);
            std::vector<ScoringRow> scorings;
            if (const ScoringRow* s = arrLockAs<ScoringRow>(&scoringArray)) {
                // The scorings are copied so that their array can be released before the protocol
                // rows are walked.
                scorings.assign(s, s + scoringArray.count);
                arrUnlock(&scoringArray);
            }
            arrFree(&scoringArray);
            const auto* p = arrLockAs<ProtocolListRow>(&protocol);
            for (int32_t k = 0; p && k < protocol.count; ++k) {
                IpcRow r{};
                r.result = p[k].ProIdxRes;
                r.club = p[k].ProIdxVer;
                r.person = p[k].ProIdxPer;
                r.time = p[k].ProTime;
                // Packs stroke, legs and length into one sortable number: stroke code 2, 4 legs
                // and length 100 give 1000000 + 20000 + 100 = 1020100. The parts stay apart while
                // length is below 5000 and legs below 100.
                r.eventKey = e.strokeCode * 500000 + e.legs * 5000 + e.length;
                r.event = i;
                r.gender = static_cast<char>(p[k].gender);
                r.type = p[k].ProType;
                // A missing place becomes 29999 for sorting, larger than real places.
                r.place = p[k].ProPlace > 0 ? p[k].ProPlace : kNoPlace;
                r.ageGroup = p[k].ProIdxAk;
                r.classKey = classKey(scorings, r.ageGroup);
                rows.push_back(r);
            }
            if (p)
                arrUnlock(&protocol);
        }
        arrFree(&protocol);
    }
    // Nothing found means no save dialog for this pass.
    if (rows.empty())
        return;
    const std::string path =
        csvAskFile(relays ? "IPC-Result-Relay.csv" : "IPC-Result-Individual.csv", FSK_CSV_EXPORT,
                   CSV_FOLDER_EXPORT);
    CsvFile file;
    // Ends this pass only; the relay pass still runs after a cancelled individual file.
    if (path.empty() || !file.Open(path, 0))
        return;
    // The caches are prepared only once the file is open, so the returns above have nothing to
    // undo. From here on the function must reach the qryLoadAgeGroups(0) at its end.
    clubSort(CS_ID);
    personSort(1);
    qryLoadAgeGroups(1);
    // The comparison gives 1 for equal rows in both directions; testing for below 0 turns that
    // into "not less", as std::sort requires.
    std::sort(rows.begin(), rows.end(),
              [](const IpcRow& a, const IpcRow& b) { return expIpcCompareRows(&a, &b) < 0; });
    // Must follow the sort, which needs 29999; the checks and addTail below expect 0 for no place.
    for (IpcRow& r : rows)
        if (r.place == kNoPlace)
            r.place = 0;

    CCsvLine line(';', CSV_KIND_CUSTOM);
    line.AddRaw("Course;Gender;Event Type;Phase/Unit");
    if (relays) {
        line.AddRaw("Points;NPC");
        for (int32_t n = 1; n <= maxLegs; ++n)
            line.AddRaw("SDMS ID;Family Name;Given Name;Class");
    } else {
        line.AddRaw("Eligible Classes;SDMS ID;Family Name;Given Name;NPC;Class");
    }
    line.AddRaw("Date;Rank;IRM;Time");
    file.WriteLine(line.Text());

    std::vector<SplitRow> splits;
    // No event has index -1, so the first relay row loads its splits.
    int32_t splitEvent = -1;
    for (size_t k = 0; k < rows.size(); ++k) {
        const IpcRow& r = rows[k];
        // Compares with the row directly before in sorted order, whether or not that one was
        // written.
        if (k > 0 && rows[k - 1].person == r.person && rows[k - 1].event == r.event)
            continue;
        // Without a place, only the types that addTail names as DNS, DQ or DNF are worth a line.
        if (r.place == 0 && r.type != 1 && r.type != 2 && r.type != 4)
            continue;
        const EventRow& event = events[r.event];
        const std::string strokeText = expEventText(r.event, 7);
        const char stroke = strokeText.empty() ? ' ' : strokeText[0];
        line.Clear();
        addHead(line, r, event);
        if (!relays) {
            const std::string id = personString(r.person, 34);
            // Leaving here drops the head already added, because the line is cleared for the next
            // row.
            if (onlyWithId && id == "000000")
                continue;
            std::string classes = expEventText(r.event, 8);
            // The semicolon is this file's column separator, so the list of classes uses commas.
            std::replace(classes.begin(), classes.end(), ';', ',');
            line.AddField(classes.c_str());
            line.AddField(id.c_str());
            line.AddField(personString(r.person, 7).c_str());
            line.AddField(personString(r.person, 10).c_str());
            const std::string nation = personString(r.person, 36);
            // An empty nation becomes "GER" here; the relay branch writes the text as it is.
            line.AddField(nation.empty() ? "GER" : nation.c_str());
            line.AddField(classText(r.person, stroke, 0).c_str());
        } else {
            // Splits are loaded again only when the event changes, which saves a query for
            // neighbouring rows of one event.
            if (r.event != splitEvent) {
                splitEvent = r.event;
                splits = expEventSplits(r.event);
            }
            const std::vector<int32_t> swimmers = expRelaySwimmers(splits, r.result);
            // The points class over the legs of this relay; a swimmer
            // without class makes it void.
            int32_t sum = 0;
            bool missing = false;
            for (int32_t n = 1; n <= event.legs; ++n) {
                // A leg with no swimmer on record counts as class 0 and so makes the relay's
                // points void.
                const int32_t c = static_cast<size_t>(n) <= swimmers.size()
                                      ? personSportClass(swimmers[static_cast<size_t>(n - 1)],
                                                         stroke, legChoice(stroke, n))
                                      : 0;
                if (c <= 0)
                    missing = true;
                sum += c;
            }
            // The sum is raised to the next limit: classes 5, 6, 7 and 8 make 26 and give 34, a
            // sum of 20 stays 20. Sums outside 4 to 49 give 0, which is written as an empty
            // column.
            const int32_t points = missing || sum < 4 || sum > 49 ? 0
                                   : sum <= 20                    ? 20
                                   : sum <= 34                    ? 34
                                                                  : 49;
            bool withoutId = false;
            // One swimmer without an id is enough to drop the whole relay when onlyWithId is set.
            for (int32_t swimmer : swimmers)
                withoutId = withoutId || personString(swimmer, 34) == "000000";
            if (onlyWithId && withoutId)
                continue;
            // The temporary string lives until AddField has returned, so its pointer is valid
            // during the call.
            line.AddField(points > 0 ? (std::to_string(points) + "pts").c_str() : "");
            line.AddField(personString(r.person, 36).c_str());
            for (int32_t n = 1; n <= maxLegs; ++n) {
                if (static_cast<size_t>(n) > swimmers.size()) {
                    // Four columns per leg, as in the heading, keep Date and the rest in place
                    // when a relay has fewer swimmers than maxLegs.
                    line.AddSeparators(4);
                    continue;
                }
                const int32_t s = swimmers[static_cast<size_t>(n - 1)];
                line.AddField(personString(s, 34).c_str());
                line.AddField(personString(s, 7).c_str());
                line.AddField(personString(s, 10).c_str());
                line.AddField(classText(s, stroke, legChoice(stroke, n)).c_str());
            }
        }
        addTail(line, r, event);
        file.WriteLine(line.Text());
    }
    // A file that cannot be put in place is shown by the file itself.
    (void)file.Close();
    qryLoadAgeGroups(0);
}

} // namespace

// Orders by gender, then class, event, person and place; the first difference decides.
int expIpcCompareRows(const void* a, const void* b)
{
    const auto& x = *static_cast<const IpcRow*>(a);
    const auto& y = *static_cast<const IpcRow*>(b);
    if (x.gender != y.gender)
        return x.gender < y.gender ? -1 : 1;
    if (x.classKey != y.classKey)
        return x.classKey < y.classKey ? -1 : 1;
    // Descending, unlike the keys before it: higher stroke codes come first, then more legs, then
    // longer distances.
    if (x.eventKey != y.eventKey)
        return x.eventKey > y.eventKey ? -1 : 1;
    if (x.person != y.person)
        return x.person < y.person ? -1 : 1;
    // Also descending, so a row without a place, still 29999 at this point, comes before a placed
    // row of the same person.
    if (x.place != y.place)
        return x.place > y.place ? -1 : 1;
    return 1;
}

int expIpcResultsCsv(int onlyWithId)
{
    EvlLocked events;
    if (!events.ok() || events.count() == 0)
        return 0;
    // Both passes run whatever the first one did, each with its own save dialog; the result is 1
    // even if both were cancelled.
    runPass(events, false, onlyWithId);
    runPass(events, true, onlyWithId);
    return 1;
}
