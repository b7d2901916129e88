// Qualification lists of finals and re-swim events (see finals.h).
#include "engine/seed/finals.h"

#include "base/seams/uiservices.h"
#include "base/mem/movable.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qryentries.h"
#include "data/queries/qryprotocols.h"
#include "data/queries/qryresults.h"
#include "data/queries/recordtexts.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "engine/seed/seedassign.h"
#include "engine/seed/tablewrite.h"
#include "resources/string_ids.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// Builds the entry lists of finals and the events, lists and heats of re-swims. For each selected
// final, finalBuildEntryLists collects qualifiers from the linked results or ranking and from the
// final's own entries, sorts them, ranks them per scoring and writes the list through a temporary
// table. For re-swims, swimOffCollectCandidates gathers the swimmers, the grid functions show them
// and take the marks, and swimOffCreateHeats writes one list per marked event, has it seeded and
// deletes it again. Both builders refuse to start while a source table is unreadable. The shell
// callbacks are the one state kept between calls.
constexpr int32_t kNoTime = 2147483647;
// Finals and re-swims share this key, so just one temporary list may be open at a time; each is
// committed before the next is opened.
const char* const kTempKey = "_final";

enum : int {
    IDS_FINAL_LIST_EXISTS = IDS_20105, // "... WK '%s' existiert schon ..."
    IDS_FINAL_NO_RESULTS = IDS_20107,  // "Die Ergebnisdatei '%s' ... existiert nicht !"
    IDS_FINAL_TIE_AT_CUT = IDS_20108,  // tied swimmers on the last final place
    IDS_RESWIM_EXISTS = IDS_20114,     // "... Nachschwimmen zu WK '%s' existiert schon ..."
    IDS_SEED_OVERWRITE = IDS_20101,    // a result table with results
    IDS_UNREADABLE_FINALS = IDS_23586, // what a finals run refused for an unreadable table left
    IDS_UNREADABLE_RESWIM = IDS_23587, // what a re-swim refused for an unreadable table left
    IDS_RESWIM_UNREADABLE = IDS_23589, // events whose results the re-swim list lacks
};
// "&Ja"/"&Nein"/"&Alle"/"&Keine", as seeding asks question 20101.
constexpr int kAskOverwrite = MSGF_OWNBUTTONS | 1;
// "&Nein" has no constant: whatever is not one of these three counts as no, for the one key asked
// about.
enum : int { kAnswerYes = 1, kAnswerAll = 3121, kAnswerNone = 3122 };

// Question 20101 for a key, with the run's sticky "&Alle"/"&Keine".
bool askOverwrite(int& sticky, const char* key)
{
    // The sticky answer belongs to the caller, which starts each run with 0, so "&Alle" or
    // "&Keine" does not carry over into the next run.
    if (sticky == kAnswerAll)
        return true;
    if (sticky == kAnswerNone)
        return false;
    const int answer = msgBoxFormat(kAskOverwrite, IDS_SEED_OVERWRITE, 0, key);
    if (answer == kAnswerAll || answer == kAnswerNone)
        sticky = answer;
    return answer == kAnswerYes || answer == kAnswerAll;
}

// The result table of an event with its split and non-starter tables.
void deleteResultTables(const char* key)
{
    // Nothing is asked here. Callers put their question first, because the results are gone
    // afterwards.
    dbDeleteTableFiles(TBL_WR, key);
    dbDeleteTableFiles(TBL_WZ, key);
    dbDeleteTableFiles(TBL_WN, key);
}

// The qualifiers of a final: the preliminary event's valid results, or
// the results of combined ranking nnn for a link "Knnn", then the final's
// own entries.
std::vector<QualifierRow> collectQualifiers(const char* finalKey, const std::string& link)
{
    std::vector<QualifierRow> q;
    if (!link.empty()) {
        DbSlotGuard slot(TBL_WR, DB_OPEN_ONLY, -1, link.c_str());
        if (slot >= 0) {
            finalReadPrelimTimes(slot, q);
            slot.close();
        }
    }
    // The ranking is tried only when the link gave no results as an event key. A link "K012" opens
    // the ranking with key "012000"; a link without three digits after the K opens none. The casts
    // are needed because isdigit is undefined for negative char values.
    if (q.empty() && link.size() == 4 && (link[0] == 'K' || link[0] == 'k') &&
        std::isdigit(static_cast<unsigned char>(link[1])) &&
        std::isdigit(static_cast<unsigned char>(link[2])) &&
        std::isdigit(static_cast<unsigned char>(link[3]))) {
        const std::string key = link.substr(1) + "000";
        DbSlotGuard slot(TBL_K, DB_OPEN_ONLY, -1, key.c_str());
        if (slot >= 0) {
            finalReadKombiResults(slot, q);
            slot.close();
        }
    }
    HandleArray entries = qryEntriesOfEvent(finalKey);
    const EventEntryRow* e = arrLockAs<EventEntryRow>(&entries);
    for (int32_t k = 0; k < entries.count; ++k) {
        if (e[k].clubId <= 0 || e[k].personId <= 0)
            continue;
        QualifierRow r{};
        r.clubId = e[k].clubId;
        r.personId = e[k].personId;
        // An entry without a time gets the largest value, so it sorts behind the timed swimmers
        // instead of ahead of them. finalBuildEntryLists writes it to the list as 0.
        r.time = e[k].entryTime > 0 ? e[k].entryTime : kNoTime;
        q.push_back(r);
    }
    // Freed only after the loop, since e points into this array.
    arrFree(&entries);
    return q;
}

// One row of the qualification list.
struct ListRow {
    // The values as they go into the list: info takes the qualifier's status, heat its heat
    // counter, and time 0 stands for no time.
    int32_t time, clubId, personId, info, place, heat, ageGroup, points;
};

bool writeList(const char* key, const std::vector<ListRow>& rows)
{
    const int slot = seedOpenTempTable(TBL_WM, kTempKey);
    if (slot < 0)
        return false;
    bool ok = true;
    int32_t n = 0;
    for (const ListRow& r : rows) {
        ++n;
        // A failed row ends the writing, but the commit below is still called and learns from ok
        // that the rows are incomplete.
        if (!ok)
            break;
        DbRowWriter w(slot, n);
        w.number(MLI_TIME, r.time).number(MLI_CLUB, r.clubId).number(MLI_PERSON, r.personId);
        w.number(MLI_INFO, r.info).number(MLI_PLACE, r.place).number(MLI_HEAT, r.heat);
        ok = w.number(MLI_AGE_GROUP, r.ageGroup).number(MLI_POINTS, r.points).ok();
    }
    return seedCommitTempTable(slot, TBL_WM, key, kTempKey, ok);
}

// Empty until finalSetShellCalls fills it and again after finalResetState; finalPrintMarked and
// finalDispatch answer 0 in that state.
FinalsShellCalls g_shellCalls;

} // namespace

void finalSetShellCalls(const FinalsShellCalls& calls)
{
    g_shellCalls = calls;
}

int finalPrintMarked(WindowHandle owner)
{
    return g_shellCalls.printMarked != nullptr ? g_shellCalls.printMarked(owner) : 0;
}

int finalDispatch(WindowHandle owner, int command, intptr_t param)
{
    return g_shellCalls.dispatch != nullptr ? g_shellCalls.dispatch(owner, command, param) : 0;
}

void finalResetState()
{
    g_shellCalls = {};
}

bool finalCompareQualifiers(const QualifierRow& a, const QualifierRow& b)
{
    if (a.time != b.time)
        return a.time < b.time;
    // At equal times the lower ze comes first, so a row with ze 0 leads its group, which the tie
    // test in finalRankCandidates relies on. The person id settles the rest, so the order does not
    // depend on how the rows were read.
    if (a.ze != b.ze)
        return a.ze < b.ze;
    return a.personId < b.personId;
}

// The candidates are indexes into rows and must be in the order of finalCompareQualifiers, because
// a tie is only looked for against the last untied row. With 2 finalists and times 60, 61, 61, 62
// the places are 1, 2, 2, 4. The third swimmer takes over the finalist status of the second, and
// the result is 1, the number pushed in beyond the cut.
int finalRankCandidates(std::vector<QualifierRow>& rows, const std::vector<int>& candidates,
                        int finalists, int lanes, int16_t& heatCounter)
{
    // Keeps the remainder below from dividing by zero.
    if (lanes < 1)
        lanes = 1;
    int reference = -1;
    int beyond = 0;
    for (size_t k = 0; k < candidates.size(); ++k) {
        QualifierRow& c = rows[static_cast<size_t>(candidates[k])];
        const int n = static_cast<int>(k);
        if (n < finalists) {
            // With 8 lanes and 16 finalists the counter rises at the 1st and 9th candidate;
            // reserves keep the last value. The caller passes the same counter for each scoring,
            // so a second scoring goes on with 3.
            if (n % lanes == 0)
                ++heatCounter;
            c.status = FINAL_FINALIST;
        } else {
            c.status = FINAL_RESERVE;
        }
        // Capped at what the 16-bit field can hold.
        c.place = static_cast<int16_t>(std::min(n + 1, 32767));
        c.heatCounter = heatCounter;
        if (reference >= 0) {
            QualifierRow& ref = rows[static_cast<size_t>(reference)];
            // The reference ties with an equal time if ze is equal too, or if its own ze is 0.
            if (c.time == ref.time && (c.ze == ref.ze || ref.ze == 0)) {
                ref.status |= FINAL_TIED;
                // Must be worked out before the status of c is overwritten. The tie flag, set on
                // the reference just above, is masked out for the comparison.
                const bool pushedIn =
                    (ref.status & ~FINAL_TIED) == FINAL_FINALIST && c.status == FINAL_RESERVE;
                c.place = ref.place;
                c.heatCounter = ref.heatCounter;
                c.status = ref.status;
                beyond += pushedIn ? 1 : 0;
                c.state = 2;
                // The reference stays the first of the group, so a third or fourth tied swimmer
                // also gets that place.
                continue;
            }
        }
        reference = candidates[k];
        c.state = 2;
    }
    return beyond;
}

int finalReadPrelimTimes(int slot, std::vector<QualifierRow>& out)
{
    int taken = 0;
    const int32_t records = dbRecordCount(slot);
    for (int32_t n = 1; n <= records; ++n) {
        QualifierRow r{};
        r.clubId = dbGetNumber(slot, n, RES_CLUB);
        r.personId = dbGetNumber(slot, n, RES_PERSON);
        r.time = dbGetNumber(slot, n, RES_TIME);
        // Rows without club, person or time are left out, and so are those with a result type
        // other than 0, such as the ones swimOffReasonText names.
        if (r.clubId <= 0 || r.personId <= 0 || r.time <= 0 || dbGetNumber(slot, n, RES_TYPE) != 0)
            continue;
        r.ze = static_cast<int16_t>(dbGetNumber(slot, n, RES_ZE));
        out.push_back(r);
        ++taken;
    }
    return taken;
}

int finalReadKombiResults(int slot, std::vector<QualifierRow>& out)
{
    const int32_t records = dbRecordCount(slot);
    if (records < 1)
        return 0;
    // Record 1 counts the result records that follow it; never read past
    // the table.
    const int32_t last = std::min(records, dbGetNumber(slot, 1, KOR_POINTS) + 1);
    int kept = 0;
    for (int32_t n = 2; n <= last; ++n) {
        if (dbGetNumber(slot, n, KOR_PLACE) <= 0)
            continue;
        QualifierRow r{};
        r.clubId = dbGetNumber(slot, n, KOR_CLUB);
        r.personId = dbGetNumber(slot, n, KOR_PERSON);
        r.time = dbGetNumber(slot, n, KOR_TIME);
        if (r.time <= 0) {
            r.points = dbGetNumber(slot, n, KOR_POINTS);
            // More points must sort earlier, so they are taken off the largest time: 2500 points
            // give 2147481147, 2400 give 2147481247. Such rows come after those with a real time
            // and before entries without one.
            r.time = r.points > 0 ? kNoTime - r.points : 0;
        }
        // Neither a time nor points: there is nothing to rank by.
        if (r.time <= 0)
            continue;
        out.push_back(r);
        ++kept;
    }
    return kept;
}

namespace {

// The tables that decide who qualifies for the selected finals: the
// preliminary's results or the combined ranking's, the final's own entries
// and scorings, the persons' years, the sessions that ages count from and
// the age groups. A list built while one of them stands but cannot be read
// would leave its swimmers out.
std::vector<std::pair<int, std::string>> finalSources(const EvlLocked& events)
{
    std::vector<std::pair<int, std::string>> sources{
        {TBL_WKMELD, ""}, {TBL_WKPERSON, ""}, {TBL_WKABS, ""}, {TBL_WKAK, ""}};
    for (const EventRow& e : events) {
        // Must stay the same choice of events as in finalBuildEntryLists, or a final could be
        // built from tables that were not checked.
        if (!e.selected || (e.roundType != 3 && e.roundType != 4))
            continue;
        sources.emplace_back(TBL_WW, strBlankTrimmed(e.key));
        char linkText[kEvlRoundLinkSize] = {};
        int32_t heats = 0, reserve = 0;
        if (!evlRoundLink(e.recordNo, linkText, &heats, &reserve))
            continue;
        const std::string link = strBlankTrimmed(linkText);
        // The link is checked as an event key and, if it looks like a ranking, as that too,
        // because collectQualifiers may turn from one to the other.
        if (!link.empty())
            sources.emplace_back(TBL_WR, link);
        if (link.size() == 4 && (link[0] == 'K' || link[0] == 'k'))
            sources.emplace_back(TBL_K, link.substr(1) + "000");
    }
    return sources;
}

} // namespace

int finalBuildEntryLists()
{
    EvlLocked events;
    if (!events.ok())
        return 0;
    // Comes before the first change, so a refused run leaves all lists and results as they were.
    if (dbRefuseUnreadable(IDS_UNREADABLE_FINALS, finalSources(events)))
        return 0;
    appWaitCursor(1);
    personSort(1);
    int sticky = 0;
    for (int32_t i = 0; i < events.count(); ++i) {
        const EventRow& e = events[i];
        if (!e.selected || (e.roundType != 3 && e.roundType != 4))
            continue;
        char linkText[kEvlRoundLinkSize] = {};
        int32_t heats = 0;
        int32_t reserve = 0;
        if (!evlRoundLink(e.recordNo, linkText, &heats, &reserve))
            continue;
        const std::string link = strBlankTrimmed(linkText);
        // The event's lane count: with double occupancy already both
        // positions of every lane.
        int32_t lanes = 0;
        evlLaneCount(i + 1, &lanes, nullptr);
        // At least one heat and one lane, so that there is a place in the final; a negative
        // reserve counts as none.
        lanes = std::max<int32_t>(lanes, 1);
        heats = std::max<int32_t>(heats, 1);
        reserve = std::max<int32_t>(reserve, 0);

        std::vector<QualifierRow> q = collectQualifiers(e.key, link);
        if (q.empty()) {
            msgBoxFormat(MSGF_INFO, IDS_FINAL_NO_RESULTS, 0, link.c_str());
            continue;
        }
        // Every question first: a "No" leaves the event as it was.
        if (dbTableStands(TBL_WM, e.key) &&
            msgBoxFormat(MSGF_QUESTION, IDS_FINAL_LIST_EXISTS, 0, e.key) != 1)
            continue;
        // A sticky "&Alle" covers this question only; the one about an existing list is put for
        // each event.
        if (seedResultTableHoldsResults(e.key) && !askOverwrite(sticky, e.key))
            continue;

        // The birth years must be filled in before the ranking, because the scorings below choose
        // by them.
        for (QualifierRow& r : q)
            personClubYearGender(r.personId, e.sessionYear, nullptr, &r.birthYear, nullptr);
        // The candidates are picked in this order, which finalRankCandidates needs to find ties.
        std::stable_sort(q.begin(), q.end(), finalCompareQualifiers);

        // Two heats on 8 lanes with 4 reserves give 16 finalists and a capacity of 20, for each
        // scoring separately.
        const int finalists = heats * lanes;
        const int capacity = finalists + reserve;
        int16_t heatCounter = 0;
        bool tieAtCut = false;
        std::vector<ListRow> list;
        HandleArray scorings = qryEventScorings(e.key, e.sessionYear);
        const ScoringRow* s = arrLockAs<ScoringRow>(&scorings);
        // An event without scorings still gets one pass, which is open to everyone. The array is
        // not read in that pass, since its count is tested first.
        const int32_t scoringCount = std::max<int32_t>(scorings.count, 1);
        for (int32_t k = 0; k < scoringCount; ++k) {
            const bool open = scorings.count == 0 || (s[k].firstYear == 0 && s[k].lastYear == 0);
            // The two years may be stored in either order.
            const int32_t lo = open ? 0 : std::min(s[k].firstYear, s[k].lastYear);
            const int32_t hi = open ? 0 : std::max(s[k].firstYear, s[k].lastYear);
            std::vector<int> candidates;
            for (size_t n = 0; n < q.size(); ++n) {
                QualifierRow& r = q[n];
                // A swimmer goes to the first scoring that fits and is then taken, so the order of
                // the scorings decides. An open scoring takes everyone still left.
                if (r.state != 0 || (!open && (r.birthYear < lo || r.birthYear > hi)))
                    continue;
                r.state = 1;
                candidates.push_back(static_cast<int>(n));
            }
            tieAtCut =
                finalRankCandidates(q, candidates, finalists, lanes, heatCounter) > 0 || tieAtCut;
            for (int n : candidates) {
                const QualifierRow& r = q[static_cast<size_t>(n)];
                // The limit goes by place, not by number of rows. Two swimmers tied on place 20 of
                // 20 are both listed, which makes 21 rows.
                if (r.place < 1 || r.place > capacity)
                    continue;
                ListRow row{};
                // Rows ranked by points carry 100 times their points here, so 2500 becomes 250000,
                // not the artificial time used for sorting.
                row.time = r.points > 0 ? 100 * r.points : (r.time == kNoTime ? 0 : r.time);
                row.clubId = r.clubId;
                row.personId = r.personId;
                row.info = r.status;
                row.place = r.place;
                row.heat = r.heatCounter;
                row.ageGroup = scorings.count > 0 ? s[k].WerAK : 0;
                row.points = r.points;
                list.push_back(row);
            }
        }
        arrFree(&scorings);
        // The old results are deleted only after the new list is written, so a failed write costs
        // nothing.
        if (!writeList(e.key, list))
            continue;
        deleteResultTables(e.key);
        evlSetStatus(e.recordNo, WK_STAT_MEL, 2);
        if (tieAtCut)
            msgBoxFormat(MSGF_INFO, IDS_FINAL_TIE_AT_CUT, 0, e.key);
    }
    appWaitCursor(0);
    // Says that the run took place, not that a list was written: events may have been skipped on
    // the way.
    return 1;
}

int swimOffCollectCandidates(int32_t session, std::vector<ReSwimCandidate>& out)
{
    out.clear();
    std::vector<std::string> keys;
    {
        // The keys are copied so that the event list is released before the results are read and a
        // message may appear.
        EvlLocked events;
        for (const EventRow& e : events)
            if (e.session == session && e.roundType != 6)
                keys.emplace_back(e.key);
    }
    // Results that stand but cannot be read are no event without re-swims:
    // the operator learns which events the list lacks.
    std::string unread;
    for (const std::string& key : keys) {
        // Goes on with the next event, so that one message can name all unreadable tables.
        if (dbTableUnreadable(TBL_WR, key.c_str()) == 1) {
            char name[64] = "";
            (void)dbTableFileName(TBL_WR, 0, key.c_str(), name, sizeof name);
            unread += (unread.empty() ? "" : ", ") + key + " (" + name + ".dbf)";
            continue;
        }
        MemHandle block = nullptr;
        const int32_t n = qryEventResults(-1, key.c_str(), QRY_TYPE_2_4, 0, &block, 0);
        const auto* rows = static_cast<const HeatLaneRow*>(memLock(block));
        // The null test covers a block that could not be locked.
        for (int32_t k = 0; k < n && rows != nullptr; ++k) {
            if (rows[k].clubId <= 0 || rows[k].personId <= 0)
                continue;
            ReSwimCandidate c{};
            strCopyLimited(c.key, key.c_str(), sizeof c.key);
            c.clubId = rows[k].clubId;
            c.personId = rows[k].personId;
            c.resultType = rows[k].resultType;
            out.push_back(c);
        }
        memUnlock(block);
        memFree(block);
    }
    if (!unread.empty()) {
        msgBoxFormat(MSGF_ERROR, IDS_RESWIM_UNREADABLE, 0, unread.c_str());
        // The answer is -1 although out may already hold the candidates of the readable events.
        return -1;
    }
    return static_cast<int>(out.size());
}

const char* swimOffReasonText(int32_t resultType)
{
    switch (resultType) {
    case 1: return "na";
    case 2: return "dq";
    case 3:
    case 6: return "ab";
    case 4: return "auf";
    case 5: return "ak";
    // Type 0 and unknown types show an empty reason.
    default: return "";
    }
}

void swimOffGridFill(GridView& grid, const std::vector<ReSwimCandidate>& rows)
{
    gridFillPageRows(grid, static_cast<int32_t>(rows.size()), [&](int32_t r) {
        const ReSwimCandidate& c = rows[static_cast<size_t>(r)];
        char text[160] = "";
        grid.setCellText(RESWIM_CELL_EVENT, c.key);
        evlEventText(evlNumberOfKey(c.key) - 1, 20, text, sizeof text);
        grid.setCellText(RESWIM_CELL_DISTANCE, text);
        // Emptied before each lookup, so that one which writes nothing leaves a blank cell and not
        // the text of the column before.
        text[0] = 0;
        clubText(c.clubId, 33, text, sizeof text);
        grid.setCellText(RESWIM_CELL_CLUB, text);
        text[0] = 0;
        personText(c.personId, 2, text, sizeof text);
        grid.setCellText(RESWIM_CELL_NAME, text);
        grid.setCellText(RESWIM_CELL_REASON, swimOffReasonText(c.resultType));
        grid.setCellValue(RESWIM_CELL_MARK, c.mark ? 1 : 0);
    });
}

int swimOffGridReadRow(GridView& grid, std::vector<ReSwimCandidate>& rows)
{
    // The row number is used as an index, so rows must be the same list, in the same order, that
    // swimOffGridFill showed.
    const int32_t r = gridChangedRow(grid, static_cast<int32_t>(rows.size()));
    if (r < 0)
        return 0;
    rows[static_cast<size_t>(r)].mark = grid.cellValue(RESWIM_CELL_MARK) != 0 ? 1 : 0;
    grid.setRowState(1);
    return 1;
}

int swimOffCreateHeats(const std::vector<ReSwimCandidate>& rows)
{
    // The events with marked rows, in the order of the rows.
    std::vector<std::string> keys;
    // An event with three marked swimmers appears once, at the place of its first marked row.
    for (const ReSwimCandidate& c : rows)
        if (c.mark && std::find(keys.begin(), keys.end(), c.key) == keys.end())
            keys.emplace_back(c.key);
    if (keys.empty())
        return 0;
    // The re-swim events take the scorings of their events, and their heats
    // are seeded by the persons' years, the sessions and the age groups:
    // nothing is made while one of them stands but cannot be read.
    std::vector<std::pair<int, std::string>> sources{
        {TBL_WKPERSON, ""}, {TBL_WKVEREIN, ""}, {TBL_WKABS, ""}, {TBL_WKAK, ""}};
    for (const std::string& key : keys)
        sources.emplace_back(TBL_WW, key);
    if (dbRefuseUnreadable(IDS_UNREADABLE_RESWIM, sources))
        return 0;
    appWaitCursor(1);
    // An event that cannot be made (a key too long: message 20161) or whose
    // event row or scoring table was not written (told by the engine's box)
    // is not seeded.
    std::erase_if(keys,
                  [](const std::string& key) { return qryCreateSwimOffEvent(key.c_str()) != 1; });

    int seeded = 0;
    std::vector<std::string> written;
    {
        // Locked only after the events have been created, so that the new ones can be found by
        // key.
        EvlLocked events;
        if (!events.ok()) {
            appWaitCursor(0);
            return 0;
        }
        // The selection tells the seeding which events to take, so an earlier one must go first.
        // It is not restored at the end.
        evlClearSelection();
        for (const std::string& key : keys) {
            // The re-swim of event "12" has the key "N12".
            const std::string reKey = "N" + key;
            const int32_t position = evlNumberOfKey(reKey.c_str());
            if (position < 1)
                continue;
            if (dbTableStands(TBL_WR, reKey.c_str())) {
                // "No" keeps the existing re-swim with its results and leaves this event out of
                // the seeding.
                if (msgBoxFormat(MSGF_QUESTION, IDS_RESWIM_EXISTS, 0, key.c_str()) != 1)
                    continue;
                deleteResultTables(reKey.c_str());
                dbDeleteTableFiles(TBL_WM, reKey.c_str());
            }
            const int slot = seedOpenTempTable(TBL_WM, kTempKey);
            if (slot < 0)
                continue;
            bool ok = true;
            int32_t n = 0;
            for (const ReSwimCandidate& c : rows) {
                if (!c.mark || key != c.key)
                    continue;
                ++n;
                if (!ok)
                    break;
                DbRowWriter w(slot, n);
                w.number(MLI_CLUB, c.clubId).number(MLI_PERSON, c.personId).number(MLI_TIME, 0);
                // All swimmers get the same time, place and heat, so the list itself puts nobody
                // ahead.
                ok = w.number(MLI_INFO, 0).number(MLI_PLACE, 1).number(MLI_HEAT, 0).ok();
            }
            // An event whose list was not written is neither selected nor counted.
            if (!seedCommitTempTable(slot, TBL_WM, reKey.c_str(), kTempKey, ok))
                continue;
            // Positions count from 1, the event list from 0.
            events[position - 1].selected = 1;
            written.push_back(reKey);
            ++seeded;
        }
        // Seeding tells the operator once of an event it could not seed; the
        // answer here counts the lists written.
        if (seeded > 0)
            (void)seedAssignHeats(SEED_MODE_FROM_LISTS, 0, SEED_TIMES_NONE);
        // The lists serve only as input for the seeding and go afterwards, whether or not an event
        // could be seeded.
        for (const std::string& reKey : written)
            dbDeleteTableFiles(TBL_WM, reKey.c_str());
        evlClearSelection();
    }
    appWaitCursor(0);
    return seeded;
}
