// The Lenex entry-time proof import (see lenexproofs.h).
#include "exchange/lenex/lenexproofs.h"

#include "base/seams/uiservices.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "base/xml/xml.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "db/runfailurebox.h"
#include "db/runtables.h"
#include "engine/points/pointsformula.h"
#include "engine/points/pointstables.h"
#include "exchange/lenex/lenexfile.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

enum : int {
    IDS_PROOFS_TAKEN = 23641,
    IDS_PROOFS_NOT_TAKEN = 23659, // nothing taken, the meet unchanged: why
};

// The event mode of disabled-sport points.
constexpr int32_t kModeDbsPoints = 21;

// One ENTRY with a MEETINFO, reduced to the ids and the time needed for matching. A row that
// cannot match keeps club 0, event -1 or time 0 and stays in the list, so that it is still
// counted.
struct ProofRow {
    int32_t club = 0;
    int32_t athlete = 0;
    int32_t event = -1; // the row of the event directory; -1 none
    SwimTime time = 0;
    bool matched = false;
};

// Element 0 and a missing attribute both give an empty text, never null, so the results can be
// parsed without a check.
const char* attribute(const XmlDocument* doc, uint32_t element, const char* name)
{
    const uint32_t node = element != 0 ? xmlFindAttribute(doc, element, name) : 0;
    return node != 0 ? xmlNodeText(doc, node) : "";
}

// Text without leading digits gives 0, which is what a missing athleteid or eventid becomes.
int32_t number(const char* text)
{
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

// One row per ENTRY with a MEETINFO, in file order.
std::vector<ProofRow> proofRows(const XmlDocument* doc, const LenexEventDirectory& events)
{
    std::vector<ProofRow> rows;
    for (uint32_t club = xmlFindPath(doc, 0, "LENEX/MEETS/MEET/CLUBS/CLUB"); club != 0;
         club = xmlNextSameName(doc, club)) {
        const uint32_t nameNode = xmlFindAttribute(doc, club, "name");
        // A CLUB without a name gets id 0, which the import refuses to match with any entry.
        const int32_t clubId = nameNode != 0 ? clubIdOfName(xmlNodeText(doc, nameNode)) : 0;
        for (uint32_t athlete = xmlFindPath(doc, club, "ATHLETES/ATHLETE"); athlete != 0;
             athlete = xmlNextSameName(doc, athlete))
            for (uint32_t entry = xmlFindPath(doc, athlete, "ENTRIES/ENTRY"); entry != 0;
                 entry = xmlNextSameName(doc, entry)) {
                const uint32_t info = xmlFindPath(doc, entry, "MEETINFO");
                if (info == 0)
                    continue;
                ProofRow row;
                row.club = clubId;
                row.athlete = number(attribute(doc, athlete, "athleteid"));
                const int32_t eventId = number(attribute(doc, entry, "eventid"));
                // The first numbered event with this id wins. Without one the event stays -1.
                for (size_t e = 0; e < events.size() && row.event < 0; ++e)
                    if (events[e].eventId == eventId && events[e].hasNumber)
                        row.event = static_cast<int32_t>(e);
                row.time = swimTimeFromText(20, attribute(doc, info, "qualificationtime"));
                // Incomplete rows are added too: they belong in the count of proofs and later in
                // that of the unmatched.
                rows.push_back(row);
            }
    }
    return rows;
}

// The disabled-sport points of a proven time of the person in the event.
int32_t proofPoints(const DbsPointsTable& table, const char* eventKey, int32_t person,
                    SwimTime time)
{
    char code[kEvlCodeSize + 1] = {};
    int32_t doLenAk = 0;
    // -1 means that the event has no such points; the caller then leaves the points field as it
    // is.
    if (!evlPointsKey(eventKey, 0, code, &doLenAk) || code[0] == 0 || code[1] == 0)
        return -1;
    const int32_t position = evlNumberOfKey(eventKey);
    int32_t splits = 0, legs = 0;
    // Events of two or more legs get no points.
    if (position < 1 || !evlSplitCount(position, &splits, &legs) || legs >= 2)
        return -1;
    // The class depends on the second letter of the points key, so it has to be read for each
    // event and not once per person.
    const int sportClass = personSportClassLevel(person, code[1]);
    SwimTime base = 0;
    int exponent = 300;
    int notFound = 0;
    const int32_t gender = personAttribute(person, PA_GENDER, &notFound);
    if (sportClass >= 0 && notFound == 0 && gender > ' ') {
        // The first letter of the key is replaced by the person's gender before the lookup.
        code[0] = static_cast<char>(gender);
        pointsDbsLookup(&table, code, sportClass, &base, &exponent);
        // When the person's own class has no base time, the base time of class 0 is used instead.
        if (base == 0 && sportClass > 0)
            pointsDbsLookup(&table, code, 0, &base, &exponent);
    }
    return pointsPowerFormula(base, exponent, time);
}

} // namespace

ProofImportResult lenexApplyEntryTimeProofs(const XmlDocument* doc)
{
    ProofImportResult result;
    const LenexEventDirectory events = lenexBuildEventDirectory(doc);
    if (events.empty())
        return result;
    std::vector<ProofRow> rows = proofRows(doc, events);
    result.proofs = static_cast<int32_t>(rows.size());
    if (rows.empty())
        return result;
    // The binary search below relies on this order by club and athlete. The stable sort leaves
    // several proofs for one event in file order.
    std::stable_sort(rows.begin(), rows.end(), [](const ProofRow& a, const ProofRow& b) {
        return std::tie(a.club, a.athlete, a.event) < std::tie(b.club, b.athlete, b.event);
    });
    // Every proven time of the file or none, also when the program is
    // stopped half-way. The engine's faults are told once, with the failure
    // of the run.
    DbRunFailureBox told(IDS_PROOFS_NOT_TAKEN);
    std::optional<DbTableRun> run(std::in_place,
                                  std::vector<std::pair<int, std::string>>{{TBL_WKMELD, ""}});
    // The slot is declared after the run, so on every way out it is closed before the run ends.
    DbSlotGuard slot(run->ok() ? dbOpenTable(TBL_WKMELD, DB_OPEN_ONLY, 0, nullptr) : -1);
    if (slot < 0) {
        result.failed = true;
        // No row has been compared yet, so every proof counts as unmatched.
        result.unmatched = result.proofs;
        told.tell(run);
        return result;
    }
    const bool points = evlAnyWithMode(kModeDbsPoints) != 0;
    DbsPointsTable table;
    if (points)
        table = pointsLoadDbsTable();
    const int32_t count = dbRecordCount(slot);
    for (int32_t n = 1; n <= count && !result.failed; ++n) {
        char key[32] = "";
        dbReadText(slot, n, MEL_EVENT, key, sizeof key);
        const int32_t club = dbGetNumber(slot, n, MEL_CLUB);
        const int32_t person = dbGetNumber(slot, n, MEL_PERSON);
        // Compares only club and athlete, the leading part of the sort key, and so finds the
        // swimmer's first proof whatever its event.
        const auto first =
            std::lower_bound(rows.begin(), rows.end(), std::make_pair(club, person),
                             [](const ProofRow& r, const std::pair<int32_t, int32_t>& k) {
                                 return std::tie(r.club, r.athlete) < std::tie(k.first, k.second);
                             });
        for (auto row = first; row != rows.end() && row->club == club && row->athlete == person;
             ++row) {
            // The test for a negative event must come before the directory is indexed with it.
            if (row->club == 0 || row->event < 0 || row->time <= 0 ||
                strCompareNoCase(events[static_cast<size_t>(row->event)].number.c_str(), key, -1) !=
                    0)
                continue;
            // Set before the times are compared: a proof that is not written because a faster one
            // is held has still found its entry.
            row->matched = true;
            const SwimTime entryTime = dbGetNumber(slot, n, MEL_TIME);
            // Only counted, not refused: with an entry time of 6000, a proof of 6100 adds to
            // slower and can still be written.
            if (entryTime > 0 && entryTime != kSwimTimeNone && row->time > entryTime)
                ++result.slower;
            const SwimTime proven = dbGetNumber(slot, n, MEL_PROOF_TIME);
            // With 6000 held, a proof of 6100 is skipped, while 6000 or 5900 is written and
            // counted.
            if (proven != 0 && proven < row->time)
                continue;
            if (dbWriteNumber(slot, n, MEL_PROOF_TIME, row->time) <= 0) {
                result.failed = true;
                // Leaves only the loop over the proofs; the failed flag in the outer condition
                // ends the loop over the entries.
                break;
            }
            ++result.written;
            if (!points)
                continue;
            const int32_t value = proofPoints(table, key, person, row->time);
            if (value >= 0 && dbWriteNumber(slot, n, MEL_PROOF_POINTS, value) <= 0) {
                result.failed = true;
                break;
            }
        }
    }
    if (points)
        pointsFreeDbsTable(&table);
    // A copy whose close could not write it must not take the table's place.
    if (slot.closeWritten() != 0)
        result.failed = true;
    // Commits only after the slot is closed and when no write has failed.
    if (!result.failed && !told.commit(*run))
        result.failed = true;
    if (result.failed) {
        // Without a commit no time was taken, whatever the loop had counted.
        result.written = 0;
        told.tell(run);
    }
    // Counted per proof, not per entry. After a failed write, proofs the loop had not reached
    // count as unmatched too.
    for (const ProofRow& row : rows)
        result.unmatched += row.matched ? 0 : 1;
    return result;
}

int lenexImportEntryTimeProofs(const char* path)
{
    LenexLoadResult loaded;
    XmlDocument* doc = lenexLoadDocument(path, &loaded);
    if (doc == nullptr) {
        lenexReportFault(path, loaded.fault);
        return 0;
    }
    const ProofImportResult result = lenexApplyEntryTimeProofs(doc);
    // The document can go before the message is shown, as the result holds only counts and a flag.
    xmlFreeDocument(doc);
    // A failure was already told during the import, and a file without events or proofs ends
    // without a message.
    if (result.proofs > 0 && !result.failed)
        msgBoxFormat(MSGF_INFO, IDS_PROOFS_TAKEN, 0, path, static_cast<long>(result.written),
                     static_cast<long>(result.unmatched), static_cast<long>(result.slower));
    return result.written;
}

int lenexProofImportCommand(WindowHandle owner)
{
    return lenexRunImportCommand(owner, lenexImportEntryTimeProofs);
}
