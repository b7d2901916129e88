// Protocol rows of one event, start-card cross lists and times of day
// (data/queries/qryprotocols.h).
#include "data/queries/qryprotocols.h"

#include "base/text/codepage.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "base/mem/sort.h"
#include "data/people/clubcache.h"
#include "data/events/eventlist.h"
#include "data/people/personcache.h"
#include "data/queries/qryint.h"
#include "db/tablefields.h"
#include "data/cache/enginehooks.h"
#include "db/transfer.h"
#include "db/upgrade.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Entries without a time carry the largest 32-bit value in MLI_TIME, presumably sorting behind all
// real times there. crossRowsOfEntryLists turns it into 0 before it reaches a row.
constexpr int32_t kNoEntryTime = 2147483647;
constexpr int32_t kSkippedEntry = 0x80; // MliInfo: not on the lists
constexpr int32_t kKombiRankings[] = {1, 2};

// w<key>w: the fields copied to a swim-off event, WerId and WerMaxPl
// excepted.
constexpr int kScoringCopied[] = {2, 3, 5, 6, 7, 8, 9, 10, 11};
// The swim-off key is "N" plus the source key, so five bytes here mean at most six in the new key.
// The length is counted in bytes, without the terminator.
constexpr size_t kSwimOffKeyMax = 5;

constexpr int kTagProtocolByClub = 1; // IdxProVer: club, person, event key

// Upper bound of the lane loop in numberForStacks. A card on a higher lane is not renumbered and
// keeps the running number it got when it was collected.
constexpr int32_t kLastLane = 99;

// The meaning of value depends on the kind: a club id, an age group, or the state to compare with
// attribute 2 of the club. For medals value is ignored and places 1 to 3 are kept; an unlisted
// kind keeps every record.
bool keptByProtocolSelection(int kind, int32_t value, int32_t club, int32_t ageGroup, int32_t place)
{
    switch (kind) {
    case QRY_PROTOCOL_CLUB: return club == value;
    case QRY_PROTOCOL_AGE_GROUP: return ageGroup == value;
    case QRY_PROTOCOL_STATE: return clubValue(club, 2) == value;
    case QRY_PROTOCOL_MEDALS: return place >= 1 && place <= 3;
    default: return true;
    }
}

// Reads the record the table stands on, so the caller must have had a successful go(n) first. The
// gender is the first byte of its text, taken unsigned so that bytes above 127 do not turn
// negative; an empty text gives 0.
EventProtocolRow protocolRow(const QryTable& t)
{
    EventProtocolRow row{};
    row.ProIdxRes = t.number(PRO_RES);
    row.ProIdxVer = t.number(PRO_CLUB);
    row.ProIdxPer = t.number(PRO_PERSON);
    row.ProIdxAk = t.number(PRO_AGE_GROUP);
    row.ProTime = t.number(PRO_TIME);
    row.ProRT = t.number(PRO_RT);
    row.ProPlace = t.number(PRO_PLACE);
    row.ProType = t.number(PRO_TYPE);
    row.ProENM = t.number(PRO_ENM);
    row.ProAge = t.number(PRO_AGE);
    row.ProBemDq = t.number(PRO_DQ_REMARK);
    row.ProRecord = t.number(PRO_RECORD);
    row.ProDqSt = t.number(PRO_DQ_STATE);
    row.ProPoint = t.number(PRO_POINT);
    row.ProRudoPkt = t.number(PRO_RUDO);
    row.ProMsPoint = t.number(PRO_MS_POINT);
    row.ProZE = t.number(PRO_ZE);
    row.ProHeat = t.number(PRO_HEAT);
    char gender[4] = "";
    t.text(PRO_GENDER, gender, sizeof gender);
    row.gender = static_cast<unsigned char>(gender[0]);
    row.ProGroup = t.number(PRO_GROUP);
    row.ProWer = t.number(PRO_WER);
    return row;
}

// Lane first, then cardOrder. What the second key means depends on the caller: the order of
// collection, or the position computed by numberForStacks.
int compareCards(const void* x, const void* y)
{
    const auto* a = static_cast<const StartCardRow*>(x);
    const auto* b = static_cast<const StartCardRow*>(y);
    return qryOrder({qrySigned(a->lane, b->lane), qrySigned(a->cardOrder, b->cardOrder)});
}

// Numbers the cards of each lane, from firstLane up, for cut stacks: the
// rows of a lane in row order get 1, 1 + s, 1 + 2s, ..., then 2, 2 + s, ...
void numberForStacks(std::vector<StartCardRow>& cards, int32_t firstLane, int32_t stacks)
{
    // Counts the cards already dealt with, so the lane loop ends as soon as the last occupied lane
    // is done instead of running to kLastLane.
    size_t numbered = 0;
    for (int32_t lane = firstLane; lane <= kLastLane && numbered < cards.size(); ++lane) {
        std::vector<StartCardRow*> ofLane;
        for (StartCardRow& card : cards)
            if (card.lane == lane)
                ofLane.push_back(&card);
        const auto rows = static_cast<int32_t>(ofLane.size());
        size_t next = 0;
        // With 7 rows and 3 stacks the rows get 1, 4, 7, then 2, 5, then 3, 6. Sorted by that
        // number they print as rows 1, 4, 6, 2, 5, 7, 3, so positions 1, 4, 7 hold rows 1 to 3 and
        // each cut pile reads on in row order. Every number from 1 to rows is produced exactly
        // once, which keeps next inside ofLane; a start beyond rows adds nothing.
        for (int32_t start = 1; start <= stacks; ++start)
            for (int32_t order = start; order <= rows; order += stacks)
                ofLane[next++]->cardOrder = static_cast<int16_t>(order);
        numbered += ofLane.size();
    }
}

// Relies on roundType, strokeCode, legs and length, which protocolListRow leaves at 0;
// qrySortByEventOrder fills them from the event list before it sorts. The event index comes before
// place and time, so the rows of two events that agree in all earlier keys do not mix.
int compareEventOrder(const void* x, const void* y)
{
    const auto* a = static_cast<const ProtocolListRow*>(x);
    const auto* b = static_cast<const ProtocolListRow*>(y);
    return qryOrder({qrySigned(a->gender, b->gender), qrySigned(a->ProIdxAk, b->ProIdxAk),
                     qrySigned(a->roundType, b->roundType), qrySigned(a->strokeCode, b->strokeCode),
                     qrySigned(a->legs, b->legs), qrySigned(a->length, b->length),
                     qrySigned(a->eventIndex, b->eventIndex), qrySigned(a->ProPlace, b->ProPlace),
                     qrySigned(a->ProTime, b->ProTime)});
}

// Reads the record the slot was last moved to (record number -2), so dbGoRecord must have
// succeeded before. The fields that describe the event, other than its index, stay 0 here.
ProtocolListRow protocolListRow(int slot, int32_t eventIndex)
{
    ProtocolListRow row{};
    row.ProIdxRes = dbGetNumber(slot, -2, PRO_RES);
    row.ProIdxVer = dbGetNumber(slot, -2, PRO_CLUB);
    row.ProIdxPer = dbGetNumber(slot, -2, PRO_PERSON);
    row.ProTime = dbGetNumber(slot, -2, PRO_TIME);
    row.ProPoint = dbGetNumber(slot, -2, PRO_POINT);
    row.ProIdxAk = dbGetNumber(slot, -2, PRO_AGE_GROUP);
    row.ProPlace = dbGetNumber(slot, -2, PRO_PLACE);
    row.ProType = dbGetNumber(slot, -2, PRO_TYPE);
    char gender[4] = "";
    dbReadText(slot, -2, PRO_GENDER, gender, sizeof gender);
    row.gender = static_cast<unsigned char>(gender[0]);
    row.eventIndex = eventIndex;
    return row;
}

// While this runs, clubId holds the club's position in name order, not its id. The sequence is
// unique per row, so rows of one club and event keep the order in which they were read.
int compareByClub(const void* x, const void* y)
{
    const auto* a = static_cast<const CertificateRow*>(x);
    const auto* b = static_cast<const CertificateRow*>(y);
    return qryOrder({qrySigned(a->clubId, b->clubId), qrySigned(a->eventIndex, b->eventIndex),
                     qrySigned(a->sequence, b->sequence)});
}

// For certificates the record must be flagged and its place must lie within both bounds, each of
// which is open when 0 or below: 1 and 3 keep places 1 to 3, while 4 and 0 keep everything from
// place 4 on. The ENM list ignores the bounds and wants a PRO_ENM value of 1 to 8. Other kinds
// keep nothing.
bool keptForCertificate(const QryTable& t, int kind, int32_t lowest, int32_t highest)
{
    if (kind == QRY_CROSS_CERTIFICATES) {
        const int32_t place = t.number(PRO_PLACE);
        return t.number(PRO_CERTIFICATE) > 0 && (lowest <= 0 || place >= lowest) &&
               (highest <= 0 || place <= highest);
    }
    const int32_t enm = t.number(PRO_ENM);
    return kind == QRY_CROSS_ENM && enm >= 1 && enm <= 8;
}

// Orders the rows by club name (the club ids stand in for the positions
// while they are sorted), event index and sequence.
void sortByClubName(std::vector<CertificateRow>& rows)
{
    // The name order has to be in place before clubIndexOf is asked, because the positions it
    // returns are only comparable as names in that order.
    clubSort(CS_NAME);
    for (CertificateRow& row : rows)
        row.clubId = clubIndexOf(row.clubId);
    sortRecords(rows.data(), 0, static_cast<int32_t>(rows.size()), sizeof(CertificateRow),
                compareByClub);
    // The positions are turned back into ids while the cache is still in name order. After the
    // switch to id order below, the same position would give another club.
    for (CertificateRow& row : rows)
        row.clubId = clubIdAt(row.clubId);
    clubSort(CS_ID);
}

// The club selection of a cross-event list with the verdict on the last
// club asked for (the rows come grouped by club).
class ClubFilter {
  public:
    // A false result from qrySelectedClubs is taken as no restriction, so every club passes.
    ClubFilter() { all_ = !qrySelectedClubs(ids_); }
    // True only when a selection applies and names no club; the list is then known to be empty
    // without reading a table.
    bool empty() const { return !all_ && ids_.empty(); }
    bool holds(int32_t club)
    {
        if (all_)
            return true;
        // The list is searched only when the club changes, so a run of rows of one club costs one
        // search. The initial pair of club 0 and false means that under a selection club 0 is
        // refused without a search as long as no other club was asked for.
        if (club != lastClub_) {
            lastClub_ = club;
            lastHeld_ = std::find(ids_.begin(), ids_.end(), club) != ids_.end();
        }
        return lastHeld_;
    }

  private:
    std::vector<int32_t> ids_;
    bool all_ = true;
    int32_t lastClub_ = 0;
    bool lastHeld_ = false;
};

// The 1-based position of an event key in the event list, remembering the
// last key (the all-event tables hold each event's records together).
class EventNumbers {
  public:
    int16_t of(const char* key)
    {
        // The lookup in the event list is repeated only when the key changes. A key that is not in
        // the list gives 0, which is remembered like any other result.
        if (lastKey_ != key) {
            lastKey_ = key;
            const int32_t n = evlNumberOfKey(key);
            lastNumber_ = static_cast<int16_t>(n > 0 ? n : 0);
        }
        return lastNumber_;
    }

  private:
    // A string of one zero byte differs from every C string, the empty one included, so the first
    // call always does its lookup.
    std::string lastKey_ = std::string(1, '\0');
    int16_t lastNumber_ = 0;
};

// Packs result or reason into one number. Type 0 gives the points or the place; any other type
// gives its negative, so type 1 becomes -1. Without a filter, type 2 carries its remark instead:
// remark 12 becomes -1012 and no remark -1000, which keeps these values apart from the small
// negated types. With a filter, type 2 is simply -2.
int32_t rankValue(const QryTable& t, int pointsFlag, int filterMode)
{
    const int32_t type = t.number(PRO_TYPE);
    if (type == 2 && filterMode == 0)
        return -t.number(PRO_DQ_REMARK) - 1000;
    if (type != 0)
        return -type;
    return pointsFlag ? t.number(PRO_POINT) : t.number(PRO_PLACE);
}

// The rows of the all-event protocol or result table.
void crossRowsOfAllEvents(int code, int pointsFlag, int filterMode, ClubFilter& clubs,
                          std::vector<CrossEventRow>& rows)
{
    // The combined table is a temporary: it is built here from the tables of all events, read once
    // and deleted at the end of the function.
    qryBuildAllEventTable(code, QRY_ALL_EVENTS);
    {
        const QryTable table(code, nullptr);
        const int32_t records = table.records();
        rows.reserve(static_cast<size_t>(records) + 1);
        EventNumbers events;
        int32_t heatStart = 0;
        char key[kEvlKeySize] = "";
        for (int32_t n = 1; n <= records; ++n) {
            if (!table.go(n))
                continue;
            CrossEventRow row{};
            if (code == TBL_WR) {
                row.clubId = table.number(RES_CLUB);
                // Records without a club give no row. One of them with lane 0 heads a heat and
                // holds a time of day in its entry-time field; it is kept as hhmm and given to the
                // rows that follow, until the next such record. The walk must therefore stay in
                // record order.
                if (row.clubId <= 0) {
                    if (table.number(RES_LANE) == 0)
                        heatStart = qryTimeToHhmm(table.number(RES_ENTRY_TIME));
                    continue;
                }
                row.resultId = table.number(RES_ID);
                row.personId = table.number(RES_PERSON);
                row.time = table.number(RES_ENTRY_TIME);
                row.group = table.number(RES_HEAT);
                row.value = table.number(RES_LANE);
                row.heatStart = heatStart;
                table.text(RES_EVENT, key, sizeof key);
            } else {
                row.clubId = table.number(PRO_CLUB);
                if (row.clubId <= 0)
                    continue;
                // Mode 0 takes all protocol records, mode 2 those whose PRO_NO_RZ is 1, and any
                // other mode those whose PRO_ENM is 1.
                if (filterMode != 0 && table.number(filterMode == 2 ? PRO_NO_RZ : PRO_ENM) != 1)
                    continue;
                row.resultId = table.number(PRO_RES);
                row.personId = table.number(PRO_PERSON);
                row.time = table.number(PRO_TIME);
                row.group = table.number(PRO_AGE_GROUP);
                row.value = rankValue(table, pointsFlag, filterMode);
                table.text(PRO_EVENT, key, sizeof key);
            }
            if (!clubs.holds(row.clubId))
                continue;
            row.eventNumber = events.of(key);
            rows.push_back(row);
        }
    }
    // Comes after the inner block on purpose: the QryTable reading these files has to be gone
    // before they are deleted.
    dbDeleteTableFiles(code, nullptr);
}

// The entries of the events that have no result table yet.
void crossRowsOfEntryLists(ClubFilter& clubs, std::vector<CrossEventRow>& rows)
{
    EventRow* events = nullptr;
    int32_t eventCount = 0;
    if (!evlLock(nullptr, &events, &eventCount))
        return;
    for (int32_t e = 0; e < eventCount; ++e) {
        // An event with a result table has already supplied its rows through the combined result
        // table; reading its entry list too would list the same starts twice.
        if (dbTableExists(TBL_WR, events[e].key))
            continue;
        const QryTable entries(TBL_WM, events[e].key);
        for (int32_t n = 1; n <= entries.records(); ++n) {
            if (!entries.go(n) || (entries.number(MLI_INFO) & kSkippedEntry) != 0)
                continue;
            CrossEventRow row{};
            row.clubId = entries.number(MLI_CLUB);
            if (!clubs.holds(row.clubId))
                continue;
            row.personId = entries.number(MLI_PERSON);
            const int32_t time = entries.number(MLI_TIME);
            // A missing time becomes 0, so readers of the rows need not know the marker of the
            // entry tables.
            row.time = time == kNoEntryTime ? 0 : time;
            row.points = entries.number(MLI_POINTS);
            // Entries have no heat yet, so -1 stands where rows from the result table carry the
            // heat number. The value holds the entry's place instead of a lane, and resultId stays
            // 0.
            row.group = -1;
            row.value = entries.number(MLI_PLACE);
            // Counted from 1, the same numbering that evlNumberOfKey gives the rows from the
            // combined table, so both kinds sort together.
            row.eventNumber = static_cast<int16_t>(e + 1);
            rows.push_back(row);
        }
    }
    evlUnlock(0);
}

// The persons of the combined rankings 1 and 2 whose ENM flag is set. The
// first row of a ranking is its header, whose points give the number of
// entry rows after it; the detail rows that follow them carry a result type
// in the same field and are not entries. Rows beyond those read are never
// taken, whatever the header claims.
void crossRowsOfRankings(std::vector<CrossEventRow>& rows)
{
    for (const int32_t ranking : kKombiRankings) {
        MemHandle block = nullptr;
        const int32_t read = kombiReadResults(ranking, 0, &block);
        if (block == nullptr)
            continue;
        const auto* ranked = static_cast<const KombiReadRow*>(memLock(block));
        // Header points of 8 with 20 rows read give 9, so the loop visits rows 1 to 8; header
        // points of 50 are cut to the 20 rows read. The sum is formed in 64 bits because adding 1
        // to the largest 32-bit value would overflow. With no row read, the header is not touched.
        const int32_t listed =
            read > 0 ? std::min(static_cast<int64_t>(ranked[0].points) + 1, int64_t{read}) : 0;
        for (int32_t i = 1; i < listed; ++i) {
            if (ranked[i].KorPlace <= 0 || ranked[i].KorEnm == 0)
                continue;
            // These rows belong to no single event: eventNumber stays 0, which sorts them ahead of
            // the same person's events, and time carries the ranking points.
            CrossEventRow row{};
            row.clubId = ranked[i].club;
            row.personId = ranked[i].person;
            row.time = ranked[i].points;
            rows.push_back(row);
        }
        memUnlock(block);
        memFree(block);
    }
}

// The position of every id in the cache's current order.
template <class IdAt> std::unordered_map<int32_t, int32_t> positionsOf(int32_t count, IdAt idAt)
{
    // Built once per sort, so each row costs one hash lookup. Should an id occur twice, emplace
    // keeps its first position.
    std::unordered_map<int32_t, int32_t> positions;
    positions.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        positions.emplace(idAt(i), i);
    return positions;
}

int32_t positionIn(const std::unordered_map<int32_t, int32_t>& positions, int32_t id)
{
    // An id that is not in the cache gets -1 and so sorts ahead of all known names instead of
    // dropping out.
    const auto found = positions.find(id);
    return found == positions.end() ? -1 : found->second;
}

// Compares the stored positions, not the ids, so sortByNames must have filled both positions in
// every row. Rows of the same person and event compare as equal.
int compareCrossRows(const void* x, const void* y)
{
    const auto* a = static_cast<const CrossEventRow*>(x);
    const auto* b = static_cast<const CrossEventRow*>(y);
    return qryOrder({qrySigned(a->clubPosition, b->clubPosition),
                     qrySigned(a->personPosition, b->personPosition),
                     qrySigned(a->eventNumber, b->eventNumber)});
}

// Sorts the rows by club name, person name and event number.
void sortByNames(std::vector<CrossEventRow>& rows)
{
    // Each sort call returns the number of cached items and puts the cache in name order. It runs
    // as the argument of positionsOf, and therefore before the first id is read by position.
    const auto clubs = positionsOf(clubSort(CS_NAME), clubIdAt);
    const auto persons = positionsOf(personSort(2), personIdAt);
    for (CrossEventRow& row : rows) {
        row.clubPosition = positionIn(clubs, row.clubId);
        row.personPosition = positionIn(persons, row.personId);
    }
    sortRecords(rows.data(), 0, static_cast<int32_t>(rows.size()), sizeof(CrossEventRow),
                compareCrossRows);
}

} // namespace

int qryProtocolCrossList(int kind, int clubOrder, int32_t lowestPlace, int32_t highestPlace,
                         int32_t* count, MemHandle* block)
{
    *count = 0;
    *block = nullptr;
    // The result is 0 only when the event list cannot be locked. A run that finds nothing, or that
    // gets no memory for the block, still returns 1 with a count of 0 and a null block. A block
    // that is returned belongs to the caller.
    EventRow* events = nullptr;
    int32_t eventCount = 0;
    if (!evlLock(nullptr, &events, &eventCount))
        return 0;
    appWaitCursor(1);
    std::vector<CertificateRow> rows;
    for (int32_t e = 0; e < eventCount; ++e) {
        if (!events[e].selected)
            continue;
        const QryTable table(TBL_WP, events[e].key);
        for (int32_t n = 1; n <= table.records(); ++n) {
            if (!table.go(n) || !keptForCertificate(table, kind, lowestPlace, highestPlace))
                continue;
            CertificateRow row{};
            row.eventIndex = static_cast<int16_t>(e);
            row.resultType = static_cast<int16_t>(table.number(PRO_TYPE));
            row.place = static_cast<int16_t>(table.number(PRO_PLACE));
            row.ageGroup = static_cast<int16_t>(table.number(PRO_AGE_GROUP));
            row.scoringGroup = static_cast<int16_t>(table.number(PRO_GROUP));
            row.resultId = table.number(PRO_RES);
            row.clubId = table.number(PRO_CLUB);
            row.personId = table.number(PRO_PERSON);
            row.certificateDef = events[e].certificateDef;
            row.time = table.number(PRO_TIME);
            row.points = table.number(PRO_POINT);
            // The row's number before sorting. It is the last key of compareByClub and preserves
            // the table order within a club and event.
            row.sequence = static_cast<int32_t>(rows.size());
            rows.push_back(row);
        }
    }
    if (clubOrder && !rows.empty())
        sortByClubName(rows);
    evlUnlock(0);
    appWaitCursor(0);
    // The rows are collected in a vector first because their number is known only after all tables
    // were read; the movable block is then allocated at its exact size.
    if (!rows.empty()) {
        *block = memAlloc(rows.size() * sizeof(CertificateRow));
        if (*block != nullptr) {
            std::copy(rows.begin(), rows.end(), static_cast<CertificateRow*>(memLock(*block)));
            memUnlock(*block);
            *count = static_cast<int32_t>(rows.size());
        }
    }
    return 1;
}

HandleArray qryProtocolRows(const char* key, int sort)
{
    HandleArray out;
    arrInit(&out);
    // No key, or an empty one, means all events: the rows then come from a combined table that
    // exists only during this call. With a key, the event's own table is read and the event index
    // is looked up just once.
    const bool all = key == nullptr || key[0] == '\0';
    int32_t keyIndex = -1;
    if (all)
        qryBuildAllEventTable(TBL_WP, QRY_ALL_EVENTS);
    else
        keyIndex = qryEventIndex(key);
    // The combined table is read through the index on club, person and event key, so without
    // sorting the list comes grouped by club and person.
    const int slot =
        dbOpenTable(TBL_WP, DB_OPEN_ONLY, all ? kTagProtocolByClub : 0, all ? nullptr : key);
    const int32_t records = slot >= 0 ? dbRecordCount(slot) : 0;
    // One element more than there are records, so the request is never for zero elements, even
    // when the table is empty or did not open.
    if (qryAlloc<ProtocolListRow>(&out, records + 1)) {
        auto* rows = arrLockAs<ProtocolListRow>(&out);
        int32_t count = 0;
        // The first call goes to the start of the chosen order and the later ones step on. The
        // check against records keeps the writes inside the allocated rows, whatever the walk
        // delivers.
        for (int32_t n = dbGoRecord(slot, 1, 1, 0); n > 0 && count < records;
             n = dbGoRecord(slot, 0, 1, 0)) {
            int32_t index = keyIndex;
            if (all) {
                char eventKey[kEvlKeySize] = "";
                dbReadText(slot, -2, PRO_EVENT, eventKey, sizeof eventKey);
                index = qryEventIndex(eventKey);
            }
            rows[count++] = protocolListRow(slot, index);
        }
        // Has to be set before the sort, which takes the number of rows from the array and not
        // from a parameter.
        out.count = count;
        if (sort)
            qrySortByEventOrder(&out, rows);
        arrUnlock(&out);
        if (count == 0)
            arrFree(&out);
        else if (count + 1 < out.capacity)
            arrResize(&out, count, sizeof(ProtocolListRow));
        // Set once more so that the final count does not depend on what arrFree or arrResize left
        // in it.
        out.count = count;
    }
    if (slot >= 0)
        (void)dbCloseTable(slot); // only read
    if (all)
        dbDeleteTableFiles(TBL_WP, nullptr);
    return out;
}

void qrySortByEventOrder(HandleArray* array, ProtocolListRow* rows)
{
    EventRow* events = nullptr;
    int32_t eventCount = 0;
    // Without rows or without the event list, the array is left as it is, unsorted. The rows must
    // be the locked data of the same array.
    if (rows == nullptr || !evlLock(nullptr, &events, &eventCount))
        return;
    for (int32_t i = 0; i < array->count; ++i) {
        ProtocolListRow& row = rows[i];
        // A row whose event is not in the list gets 0 for all four event fields. It stays in the
        // array and sorts ahead of events with positive values there, within its gender and age
        // group.
        const bool listed = row.eventIndex >= 0 && row.eventIndex < eventCount;
        const EventRow* event = listed ? &events[row.eventIndex] : nullptr;
        row.strokeCode = listed ? event->strokeCode : 0;
        row.roundType = listed ? event->roundType : 0;
        row.length = listed ? event->length : 0;
        row.legs = listed ? event->legs : 0;
    }
    // The event fields have been copied into the rows by now, so the sort no longer needs the list
    // locked.
    evlUnlock(0);
    sortRecords(rows, 0, array->count, sizeof(ProtocolListRow), compareEventOrder);
}

// The rows come in record order. An event without a table or without a matching record gives an
// empty array, and so does a failed allocation.
HandleArray qryEventProtocol(const char* key, int kind, int32_t value)
{
    HandleArray out;
    arrInit(&out);
    const QryTable table(TBL_WP, key);
    const int32_t records = table.records();
    // Sized for the case that every record is kept, because the selection is only decided while
    // reading; the array is cut to the real count afterwards.
    if (!qryAlloc<EventProtocolRow>(&out, records + 1))
        return out;
    auto* rows = arrLockAs<EventProtocolRow>(&out);
    int32_t count = 0;
    for (int32_t n = 1; n <= records; ++n)
        if (table.go(n) &&
            keptByProtocolSelection(kind, value, table.number(PRO_CLUB),
                                    table.number(PRO_AGE_GROUP), table.number(PRO_PLACE)))
            rows[count++] = protocolRow(table);
    arrUnlock(&out);
    if (count == 0) {
        arrFree(&out);
        return out;
    }
    arrResize(&out, count, sizeof(EventProtocolRow));
    out.count = count;
    return out;
}

int qryResultsCrossList(int mode, int32_t stacks, int32_t lane, int personsOnly, int32_t* count,
                        MemHandle* block)
{
    *count = 0;
    *block = nullptr;
    EventRow* events = nullptr;
    int32_t eventCount = 0;
    if (!evlLock(nullptr, &events, &eventCount))
        return 0;
    std::vector<StartCardRow> cards;
    for (int32_t e = 0; e < eventCount; ++e) {
        const EventRow& event = events[e];
        if (!event.selected)
            continue;
        const QryTable table(TBL_WR, event.key);
        const int32_t records = table.records();
        for (int32_t n = 1; n <= records; ++n) {
            // Only mode 1 collects cards. Any other mode leaves the list empty and the function
            // returns 0.
            if (mode != 1 || !table.go(n))
                continue;
            const int32_t recordLane = table.number(RES_LANE);
            const int32_t heat = table.number(RES_HEAT);
            const int32_t person = table.number(RES_PERSON);
            // Dropped are records without a lane, those of another lane when one is asked for,
            // those without a person if only persons are wanted, and those in the withdrawn heat.
            if (recordLane <= 0 || (lane > 0 && recordLane != lane) ||
                (personsOnly && person <= 0) || heat == kWithdrawnHeat)
                continue;
            StartCardRow card{};
            card.eventIndex = static_cast<int16_t>(e);
            // A running number over all selected events, so sorting by lane keeps event and record
            // order within a lane. numberForStacks replaces it when there are at least two stacks.
            card.cardOrder = static_cast<int16_t>(cards.size() + 1);
            card.lane = recordLane;
            // The sign carries a flag of the event: heat 3 is stored as -3 when roundNumbered is
            // 1, so a reader has to take the absolute value for the number.
            card.heat = event.roundNumbered == 1 ? -heat : heat;
            card.sessionYear = event.sessionYear;
            card.resultId = table.number(RES_ID);
            card.clubId = table.number(RES_CLUB);
            card.personId = person;
            card.entryTime = table.number(RES_ENTRY_TIME);
            cards.push_back(card);
        }
    }
    evlUnlock(0);
    if (cards.empty())
        return 0;
    // With one lane and no stacks the cards are already in their final order and the sort is
    // skipped. Several lanes always need it to bring each lane's cards together, and stacks need
    // it to apply the new numbers. With a single lane, numbering begins at that lane and ends
    // there.
    if (lane <= 0 || stacks > 0) {
        if (stacks > 1)
            numberForStacks(cards, lane > 0 ? lane : 1, stacks);
        sortRecords(cards.data(), 0, static_cast<int32_t>(cards.size()), sizeof(StartCardRow),
                    compareCards);
    }
    MemHandle rows = memAlloc(cards.size() * sizeof(StartCardRow));
    // Unlike in qryProtocolCrossList, a failed allocation is reported as 0, the same as finding no
    // cards.
    if (rows == nullptr)
        return 0;
    std::copy(cards.begin(), cards.end(), static_cast<StartCardRow*>(memLock(rows)));
    memUnlock(rows);
    *block = rows;
    *count = static_cast<int32_t>(cards.size());
    return 1;
}

int32_t qryTimeToHhmm(SwimTime time)
{
    // Hours times 100 plus the full minutes of the remaining hour: 14:05 gives 1405 and 0:07 gives
    // 7. Anything below a minute is cut off, not rounded, so 9:30:59 gives 930.
    return time / kSwimTimeHour * 100 + time % kSwimTimeHour / kSwimTimeMinute;
}

int qryBuildAllEventTable(int code, int choice)
{
    if (code != TBL_WR && code != TBL_WP)
        return 0;
    EventRow* events = nullptr;
    int32_t eventCount = 0;
    if (!evlLock(nullptr, &events, &eventCount))
        return 0;
    // The target is always built from nothing; without the deletion, records of an earlier run
    // could remain among the new ones.
    dbDeleteTableFiles(code, nullptr);
    DbSlotGuard target(code, DB_OPEN_CREATE, 0, nullptr);
    for (int32_t e = 0; e < eventCount && target >= 0; ++e) {
        const EventRow& event = events[e];
        // An unknown choice counts as all events. Events are appended in list order, which keeps
        // each event's records together, as EventNumbers expects.
        const bool chosen = choice == QRY_ENGINE_EVENTS     ? event.engineMark2 != 0
                            : choice == QRY_SELECTED_EVENTS ? event.selected != 0
                                                            : true;
        if (!chosen)
            continue;
        const QryTable source(code, event.key);
        if (source.ok())
            // The table is derived and built anew each time: what fails to
            // append is reported by the engine and missing only until then.
            (void)dbAppendTable(target, source.slot());
    }
    if (target >= 0)
        target.close();
    evlUnlock(0);
    // Also returned when the target could not be created; callers notice that when they open the
    // table. They also have to delete it after use.
    return 1;
}

int qryCreateSwimOffEvent(const char* key)
{
    // The result is 1 when the swim-off event exists at the end, 0 when the key is empty, too long
    // or not in the event list, and -1 when a table could not be opened or written.
    if (key == nullptr || key[0] == '\0')
        return 0;
    if (std::strlen(key) > kSwimOffKeyMax) {
        msgBoxFormat(MSGF_ERROR, 20161, 0, key);
        return 0;
    }
    const std::string swimOff = std::string("N") + key;
    // An existing swim-off event is left untouched, including its scoring table.
    if (evlNumberOfKey(swimOff.c_str()) > 0)
        return 1;
    const int32_t source = evlNumberOfKey(key);
    EventRow* events = nullptr;
    if (source <= 0 || !evlLock(nullptr, &events, nullptr))
        return 0;
    // Taken out while the list is locked, because the pointer into it must not be used after
    // evlUnlock. The list position counts from 1, the array from 0.
    const int32_t sourceRecord = events[source - 1].recordNo;
    evlUnlock(0);

    // The record in wkdef gets the key in the OEM code page, while the table name and the list
    // lookup use the ANSI form. The conversion works in place and keeps the length.
    std::string oemKey = swimOff;
    cpAnsiToOem(oemKey.data(), oemKey.size());
    {
        DbSlotGuard wkdef(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
        if (wkdef < 0)
            return -1;
        const int copied = dbCopyEventAsSwimOff(wkdef, sourceRecord, oemKey.c_str());
        // closeWritten stands first so that the table is closed even when the copy failed. The
        // list is released on this path too, since wkdef may already have changed.
        if (wkdef.closeWritten() != 0 || copied != 1) {
            evlRelease();
            return -1;
        }
    }
    evlRelease();
    // The new order is by session, then by the sort field. The block above has closed wkdef by
    // this point, before the reorganization works on the table.
    const int order[] = {WK_ABS, WK_SORT};
    // On failure wkdef keeps every event, only in its old order.
    (void)dbReorganizeTable(TBL_WKDEF, nullptr, 0, 2, order);

    // Removes a scoring table left under this key, so the new one holds only the rows copied
    // below.
    dbDeleteTableFiles(TBL_WW, swimOff.c_str());
    DbSlotGuard target(TBL_WW, DB_OPEN_CREATE, 0, swimOff.c_str());
    if (target < 0)
        return -1;
    const QryTable scoring(TBL_WW, key);
    // A scoring table that stands but does not open is no table without rows.
    if (!scoring.ok() && !dbLastOpenMissing())
        return -1;
    const int32_t records = scoring.records();
    bool ok = true;
    // Each record keeps its number. The id and the maximum place are reset to 0 and WER_NO_PLACE
    // is set to 1, whatever the source holds; the first failed write ends the loop. A source event
    // without a scoring table has no records and yields an empty table.
    for (int32_t n = 1; ok && n <= records; ++n) {
        if (!scoring.go(n))
            continue;
        DbRowWriter w(target, n);
        w.number(WER_ID, 0).number(WER_MAX_PLACE, 0);
        for (const int field : kScoringCopied)
            w.number(field, scoring.number(field));
        ok = w.number(WER_NO_PLACE, 1).ok();
    }
    // The table is closed first in any case, and a failed close counts as failure even if every
    // row was written.
    return target.closeWritten() == 0 && ok ? 1 : -1;
}

int qrySumClubEntryFees()
{
    // Three lookups replace a join: event key to fee, person to club, and club to sum. Fees are
    // added up in whole cents in 64 bits, so there are no rounding errors and no overflow at large
    // meets.
    std::map<std::string, int64_t> feeOfEvent;
    EventRow* events = nullptr;
    int32_t eventCount = 0;
    if (evlLock(nullptr, &events, &eventCount)) {
        for (int32_t e = 0; e < eventCount; ++e)
            feeOfEvent.emplace(events[e].key, events[e].feeCents);
        evlUnlock(0);
    }
    std::map<int32_t, int32_t> clubOfPerson;
    {
        const QryTable persons(TBL_WKPERSON, nullptr);
        for (int32_t n = 1; n <= persons.records(); ++n)
            if (persons.go(n))
                clubOfPerson.emplace(persons.number(PER_ID), persons.number(PER_CLUB));
    }
    std::map<int32_t, int64_t> sumOfClub;
    {
        const QryTable entries(TBL_WKMELD, nullptr);
        const int32_t records = entries.records();
        int32_t counted = 0;
        for (int32_t n = 1; n <= records; ++n) {
            // Entries with a check value other than 0 are not charged.
            if (!entries.go(n) || entries.number(MEL_CHECK) != 0)
                continue;
            const auto person = clubOfPerson.find(entries.number(MEL_PERSON));
            // An entry whose person is missing from wkperson has no club to charge and is skipped.
            // An event that is not in the list, by contrast, adds 0.
            if (entries.number(MEL_PERSON) <= 0 || person == clubOfPerson.end())
                continue;
            char key[kEvlKeySize] = "";
            entries.text(MEL_EVENT, key, sizeof key);
            const auto fee = feeOfEvent.find(key);
            sumOfClub[person->second] += fee == feeOfEvent.end() ? 0 : fee->second;
            // Multiplied in 64 bits, because 32 bits would overflow above some 21 million entries.
            // Only charged entries count, so the value cannot pass 100; 50 of 200 give 25.
            statusSetProgress(static_cast<int>(int64_t{++counted} * 100 / records));
        }
    }
    bool ok = true;
    DbSlotGuard clubs(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
    if (clubs >= 0) {
        const int32_t records = dbRecordCount(clubs);
        for (int32_t n = 1; n <= records; ++n) {
            // A club without charged entries gets 0 from the map, so its field is overwritten with
            // 0.00 and no earlier sum stays behind.
            const int64_t cents = sumOfClub[dbGetNumber(clubs, n, VER_ID)];
            char text[32];
            // The cents are padded to two digits: 12345 becomes 123.45 and 5 becomes 0.05.
            std::snprintf(text, sizeof text, "%" PRId64 ".%02d", cents / 100,
                          static_cast<int>(cents % 100));
            // The write stands before "&& ok", so a failure for one club does not keep the
            // remaining clubs from being written; only the final result reports it.
            ok = dbWriteFieldText(clubs, TBL_WKVEREIN, n, VER_FEE, text, 0) == n && ok;
        }
        ok = clubs.closeWritten() == 0 && ok;
    }
    statusSetText(0);
    return ok ? 1 : 0;
}

HandleArray qryCrossEventList(int code, int pointsFlag, int filterMode)
{
    HandleArray out;
    arrInit(&out);
    ClubFilter clubs;
    // Another table code, or a selection without clubs, ends here before any table is built.
    if ((code != TBL_WP && code != TBL_WR) || clubs.empty())
        return out;
    std::vector<CrossEventRow> rows;
    crossRowsOfAllEvents(code, pointsFlag, filterMode, clubs, rows);
    // Only the start list is completed with entries of events that have no results yet; the
    // protocol list consists of protocol records and the rankings.
    if (code == TBL_WR)
        crossRowsOfEntryLists(clubs, rows);
    crossRowsOfRankings(rows);
    if (rows.empty())
        return out;
    // The rows come from up to three sources one after the other, and only this sort merges them
    // into one list by club, person and event.
    sortByNames(rows);
    const auto count = static_cast<int32_t>(rows.size());
    if (!qryAlloc<CrossEventRow>(&out, count))
        return out;
    std::copy(rows.begin(), rows.end(), arrLockAs<CrossEventRow>(&out));
    arrUnlock(&out);
    out.count = count;
    return out;
}
