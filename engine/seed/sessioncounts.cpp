// Entry counts per session and per club (see sessioncounts.h).
#include "engine/seed/sessioncounts.h"

#include "base/seams/uiservices.h"
#include "data/events/eventlist.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "resources/string_ids.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

// Counts the meet's entries into one matrix and writes the figures back to the session and club
// records. heatCountClubEntries first reduces the event list to a session and a relay flag per
// event key, then creates one row per club, and only then reads the entries, because each entry is
// matched against both. heatStoreSessionCounts runs that count itself, fills the session records,
// decides from the totals row which columns are worth printing, and builds each club's text from
// them. Both functions share the column layout below, so a change to it affects counting, storing
// and printing together.
enum : int {
    IDS_SESSION_COUNTS = IDS_31201, // "Seitenumbruch und Vereinsliste aufbauen"
};

// kColSessions is both the number of fixed columns and the index of the first session column.
// Session s has its individual entries at kColSessions + 2 * (s - 1) and its relays one further:
// relays of session 2 are in column 4 + 2 + 1 = 7.
enum : int { kColClub = 0, kColPersons = 1, kColSingles = 2, kColRelays = 3, kColSessions = 4 };

struct EventKind {
    int32_t session;
    bool relay;
};

} // namespace

std::vector<std::vector<int32_t>> heatCountClubEntries()
{
    std::map<std::string, EventKind> events;
    int32_t sessions = 0;
    {
        EvlLocked list;
        if (!list.ok())
            return {};
        for (const EventRow& row : list)
            // A relay has two swimmers or more per entry: "Dauer" events keep
            // WkAnzahl 1 as stored for their single swimmers.
            events.emplace(row.key, EventKind{row.session, row.legs > 1});
        // Takes the session of the last event as the session count, so the matrix width depends on
        // the order of the list.
        sessions = std::max<int32_t>(list[list.count() - 1].session, 0);
    }
    const size_t columns = 2 * static_cast<size_t>(sessions) + kColSessions;
    std::vector<std::vector<int32_t>> matrix(1, std::vector<int32_t>(columns, 0));
    // Holds row indices, not pointers, because matrix may reallocate while club rows are appended.
    std::map<int32_t, size_t> rowOfClub;
    DbSlotGuard clubs(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
    if (clubs >= 0) {
        for (int32_t n = 1; n <= dbRecordCount(clubs); ++n) {
            const int32_t id = dbGetNumber(clubs, n, VER_ID);
            // A club id that occurs in several records gets one row, so its entries are not spread
            // over duplicates.
            if (rowOfClub.count(id) != 0)
                continue;
            rowOfClub[id] = matrix.size();
            matrix.emplace_back(columns, 0);
            matrix.back()[kColClub] = id;
        }
        clubs.close();
    }

    // Sets, because a swimmer with several individual entries counts once as a person. Relay
    // entries and person numbers below 1 add no person, though they still count as entries.
    std::set<int32_t> persons;
    std::map<size_t, std::set<int32_t>> personsOfClub;
    DbSlotGuard entries(TBL_WKMELD, DB_OPEN_ONLY, 0, nullptr);
    if (entries < 0)
        return matrix;
    for (int32_t n = 1; n <= dbRecordCount(entries); ++n) {
        if (dbGetNumber(entries, n, MEL_CHECK) == 1)
            continue;
        char key[kEvlKeySize] = "";
        dbReadText(entries, n, MEL_EVENT, key, sizeof key);
        const auto event = events.find(key);
        if (event == events.end())
            continue;
        const bool relay = event->second.relay;
        const int32_t session = event->second.session;
        const int32_t person = dbGetNumber(entries, n, MEL_PERSON);
        const auto club = rowOfClub.find(dbGetNumber(entries, n, MEL_CLUB));
        auto count = [&](std::vector<int32_t>& row) {
            ++row[relay ? kColRelays : kColSingles];
            // An entry outside the session range still counts in the totals, so these can exceed
            // the sum of the session columns.
            if (session >= 1 && session <= sessions)
                ++row[kColSessions + 2 * (session - 1) + (relay ? 1 : 0)];
        };
        count(matrix[0]);
        if (!relay && person > 0)
            persons.insert(person);
        // An entry whose club has no row stays in the meet totals only.
        if (club != rowOfClub.end()) {
            count(matrix[club->second]);
            if (!relay && person > 0)
                personsOfClub[club->second].insert(person);
        }
    }
    entries.close();
    matrix[0][kColPersons] = static_cast<int32_t>(persons.size());
    for (const auto& [row, set] : personsOfClub)
        matrix[row][kColPersons] = static_cast<int32_t>(set.size());
    return matrix;
}

bool heatStoreSessionCounts()
{
    statusSetText(IDS_SESSION_COUNTS);
    const std::vector<std::vector<int32_t>> matrix = heatCountClubEntries();
    if (matrix.size() < 2 || matrix[0].size() < 6)
        return false;
    const std::vector<int32_t>& totals = matrix[0];
    // Reverses the width formula: 8 columns give (8 - 4) / 2 = 2 sessions.
    const int32_t sessions = static_cast<int32_t>(totals.size() - kColSessions) / 2;

    bool ok = true;
    // Sessions: only the records that exist.
    DbSlotGuard abs(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr);
    if (abs >= 0) {
        const int32_t records = dbRecordCount(abs);
        for (int32_t s = 1; s <= sessions && s <= records; ++s) {
            const bool single = sessions == 1;
            DbRowWriter w(abs, s);
            // The number of persons covers the whole meet and goes into the first record; the
            // others get 0.
            w.number(ABS_PERIOD, s == 1 ? totals[kColPersons] : 0);
            w.number(ABS_SINGLES,
                     single ? totals[kColSingles] : totals[kColSessions + 2 * (s - 1)]);
            w.number(ABS_RELAYS,
                     single ? totals[kColRelays] : totals[kColSessions + 2 * (s - 1) + 1]);
            ok = w.ok() && ok;
        }
        // The close stands left of && so that it runs even when an earlier write has failed.
        ok = abs.closeWritten() == 0 && ok; // the counts reach the file here
    }

    // The columns to print: a session with only relays still shows its
    // individual column when the meet has individual entries, and the other
    // way round.
    std::vector<int32_t> shown = totals;
    // The 1 set here only marks a column as shown; the printed figures come from the matrix. With
    // 40 individual entries in the meet and a session of 6 relays alone, that session's individual
    // column appears with "-" for each club. A session without entries stays hidden.
    for (int32_t s = 0; s < sessions; ++s) {
        int32_t& singles = shown[kColSessions + 2 * s];
        int32_t& relays = shown[kColSessions + 2 * s + 1];
        if (totals[kColSingles] > 0 && relays > 0 && singles == 0)
            singles = 1;
        if (totals[kColRelays] > 0 && singles > 0 && relays == 0)
            relays = 1;
    }
    std::vector<size_t> printed;
    if (shown[kColPersons] > 0)
        printed.push_back(kColPersons);
    // With a single session its columns would only repeat the totals appended below.
    if (sessions > 1)
        for (size_t c = kColSessions; c < shown.size(); ++c)
            if (shown[c] > 0)
                printed.push_back(c);
    for (size_t c : {static_cast<size_t>(kColSingles), static_cast<size_t>(kColRelays)})
        if (shown[c] > 0)
            printed.push_back(c);

    std::map<int32_t, const std::vector<int32_t>*> rowOfClub;
    for (size_t r = 1; r < matrix.size(); ++r)
        rowOfClub.emplace(matrix[r][kColClub], &matrix[r]);
    DbSlotGuard clubs(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
    if (clubs >= 0) {
        for (int32_t n = 1; n <= dbRecordCount(clubs); ++n) {
            const auto found = rowOfClub.find(dbGetNumber(clubs, n, VER_ID));
            std::string text;
            int32_t counts[3] = {0, 0, 0};
            if (found != rowOfClub.end()) {
                const std::vector<int32_t>& row = *found->second;
                // The columns are chosen once from the totals, so the texts of all clubs line up:
                // 5 persons, 12 individual entries and no relays give "5", "12" and "-", each
                // followed by a tab.
                for (size_t c : printed)
                    text += (row[c] < 1 ? std::string("-") : std::to_string(row[c])) + "\t";
                counts[0] = row[kColPersons];
                counts[1] = row[kColSingles];
                counts[2] = row[kColRelays];
            }
            DbRowWriter w(clubs, n);
            w.text(VER_ENTRY_TEXT, text.c_str()).number(VER_PARTICIPANTS, counts[0]);
            ok = w.number(VER_SINGLES, counts[1]).number(VER_RELAYS, counts[2]).ok() && ok;
        }
        ok = clubs.closeWritten() == 0 && ok; // the counts reach the file here
    }
    return ok;
}
