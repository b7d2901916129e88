// Reading an event's results into protocol rows, the event's rules, and
// writing one protocol record (see protsteps.h).
#include "engine/protocol/protsteps.h"

#include "base/seams/uiservices.h"
#include "base/text/text.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/recordtexts.h"
#include "db/dbf/dbf.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"

#include <cstring>
#include <vector>

namespace {

// Loads the results of one event into ProtocolRow records for the builder, and puts finished rows
// back into the fields of a protocol table. protReadResults gathers the event's own result table
// and, for round type 5, that of a linked event through readTable, which cleans up types and
// times, and then adds what the person cache knows. protEventRules fills the rules that the
// ranking steps share, and protWriteRow stores one ranked row. Reading hands over rows in record
// order; ranking and places are left to the steps in between.
enum : int {
    IDS_READING_EVENT = 21004, // "Erstelle Protokoll für WK >> %s <<"
    IDS_INPUT_MISSING = 23305, // a result without time but valid: check the input?
};
// The own buttons of question 23305: "&Eingabe prüfen" 2, "&Protokoll erstellen" 1.
constexpr int kCheckInputButtons = MSGF_OWNBUTTONS | 2;
// The own button number that stops reading; with any other answer the event is read on.
constexpr int kAnswerCheckInput = 2;

// Appends the taken records of the result table of key (none when it is
// missing); 0, or why the event gets no rows: the operator chose to check
// the input, or the table stands but cannot be read.
int readTable(const char* key, const char* questionKey, int32_t idOffset, int32_t lockedClubs,
              bool* asked, std::vector<ProtocolRow>& rows)
{
    DbSlotGuard slot(TBL_WR, DB_OPEN_ONLY, 0, key);
    // A missing table counts as an event without results, while one that stands unread must stop
    // the event, or its protocol would be rebuilt without those results.
    if (slot < 0)
        return dbLastOpenMissing() ? 0 : kProtReadUnreadable;
    const int32_t records = dbRecordCount(slot);
    bool ok = true;
    for (int32_t n = 1; n <= records && ok; ++n) {
        const int32_t club = dbGetNumber(slot, n, RES_CLUB);
        const int32_t person = dbGetNumber(slot, n, RES_PERSON);
        // A club absent from the club cache drops the record, just as a missing club or person
        // number does.
        if (club <= 0 || person <= 0 || clubIndexOf(club) < 0)
            continue;
        if (lockedClubs > 0 && clubValue(club, 0) != 0)
            continue;
        // Zeroed first, because gender, birth year, age class and heat rank are not filled here
        // and must be set before the ranking steps use them.
        ProtocolRow row{};
        // The offset keeps ids of two tables apart: record id 12 of the linked event becomes 5012.
        row.resultId = dbGetNumber(slot, n, RES_ID) + idOffset;
        row.clubId = club;
        row.personId = person;
        row.time = dbGetNumber(slot, n, RES_TIME);
        row.dqRemark = dbGetNumber(slot, n, RES_DQ_REMARK);
        row.dqCode = dbGetNumber(slot, n, RES_DQ_STATE);
        row.proofConfirmed = dbGetNumber(slot, n, RES_ENM_OK);
        row.reactionTime = dbGetNumber(slot, n, RES_REACTION);
        row.finishOrder = static_cast<int16_t>(dbGetNumber(slot, n, RES_ZE));
        row.type = static_cast<int16_t>(dbGetNumber(slot, n, RES_TYPE));
        row.age = static_cast<int16_t>(dbGetNumber(slot, n, RES_AGE));
        row.heat = static_cast<int16_t>(dbGetNumber(slot, n, RES_HEAT));
        row.lane = static_cast<int16_t>(dbGetNumber(slot, n, RES_LANE));
        row.info = static_cast<uint8_t>(dbGetNumber(slot, n, RES_INFO));
        dbReadText(slot, n, RES_SCORING_GROUP, row.groupText, sizeof row.groupText);
        // Tested before the time, so a withdrawn row without a time never raises the question and
        // keeps its stored time. Types 1, 3 and 6 stay; any other, such as 0, becomes 3.
        if (row.heat == kWithdrawnHeat) {
            if (row.type != RT_NOT_STARTED && row.type != RT_WITHDRAWN &&
                row.type != RT_WITHDRAWN_NO_PROOF)
                row.type = RT_WITHDRAWN;
        } else if (row.time <= 0) {
            // The largest int32 value sorts behind every real time in protSortByTime.
            row.time = kProtocolNoTime;
            if (row.type == RT_VALID) {
                // The flag belongs to the caller and spans both tables, so the operator is asked
                // at most once per event, about the first such row; later ones turn into not
                // started without a question.
                if (!*asked) {
                    *asked = true;
                    if (msgBoxFormat(kCheckInputButtons, IDS_INPUT_MISSING, 0, questionKey,
                                     static_cast<long>(row.heat)) == kAnswerCheckInput)
                        ok = false;
                }
                row.type = RT_NOT_STARTED;
            }
        }
        rows.push_back(row);
    }
    // Rows read before the stop remain in the vector; protReadResults drops them by returning an
    // empty array.
    return ok ? 0 : kProtReadCheckInput;
}

// Whether the result table of key holds records; a table that stands but
// cannot be read may hold them.
bool mayHoldRecords(const char* key)
{
    DbSlotGuard slot(TBL_WR, DB_OPEN_ONLY, 0, key);
    if (slot < 0)
        return !dbLastOpenMissing();
    const bool any = dbRecordCount(slot) > 0;
    return any;
}

bool putNumber(DbfTable* table, int field, int64_t value)
{
    return dbfAssignLong(dbfFieldJ(table, field), value) == DBF_OK;
}

bool putText(DbfTable* table, int field, const char* text)
{
    return dbfAssignAnsi(dbfFieldJ(table, field), text) == DBF_OK;
}

} // namespace

// An empty array has several causes: unknown event, no rows, no memory or a stop. Only a stop sets
// cancelled to a nonzero reason, so the caller needs it to tell them apart. The returned block
// belongs to the caller.
HandleArray protReadResults(const EvlLocked& events, int32_t eventIndex, int32_t lockedClubs,
                            int /*ignored*/, int* cancelled)
{
    HandleArray out{};
    if (cancelled != nullptr)
        *cancelled = 0;
    const EventRow* event = events.at(eventIndex);
    if (event == nullptr)
        return out;
    statusProgressTextFormat(IDS_READING_EVENT, event->key);
    std::vector<ProtocolRow> rows;
    bool asked = false;
    int stop = readTable(event->key, event->key, 0, lockedClubs, &asked, rows);
    const EventRow* linked = event->roundType == 5 ? events.at(event->prevRound) : nullptr;
    // The linked table is read only if the first one did not stop. An unreadable linked table
    // passes this check on purpose, so that readTable reports it.
    if (stop == 0 && linked != nullptr && mayHoldRecords(linked->key))
        stop = readTable(linked->key, event->key, kLinkedResultOffset, lockedClubs, &asked, rows);
    if (stop != 0) {
        if (cancelled != nullptr)
            *cancelled = stop;
        return out;
    }
    if (rows.empty())
        return out;
    for (ProtocolRow& row : rows) {
        char nation[32] = "";
        personText(row.personId, 36, nation, sizeof nation);
        strTrim(nation);
        // Never left blank, since protMarkRecords compares this text with the nation of a record.
        strCopyLimited(row.nation, nation[0] != '\0' ? nation : "GER", sizeof row.nation);
        row.hasIpcId = personAttribute(row.personId, PA_IPC_ID, nullptr) > 0 ? 1 : 0;
    }
    // Room for the rows of both events and ten more, as the builder's steps expect.
    if (arrAlloc(&out, static_cast<int32_t>(rows.size()) + 10, sizeof(ProtocolRow)) != 1)
        return out;
    auto* block = arrLockAs<ProtocolRow>(&out);
    std::memcpy(block, rows.data(), rows.size() * sizeof(ProtocolRow));
    arrUnlock(&out);
    // Counts only the filled rows: 24 results have room for 34, but count is 24.
    out.count = static_cast<int32_t>(rows.size());
    return out;
}

int protEventRules(const EventRow& event, int32_t /*eventIndex*/, EventProtocolRules* rules)
{
    rules->heatOrderInverted = 0;
    evlSeedingMode(event.recordNo, nullptr, &rules->heatOrderInverted);
    int32_t minCount = 0;
    evlCertificateLimits(event.recordNo - 1, &rules->certificatePlaces, &rules->certificateOpen,
                         &rules->certificateMinTime, &minCount);
    // Certificate places divide by this value, so it must not be 0. With a share of 1 in 3 and 10
    // valid results, the limit is (10 + 2) / 3 = 4.
    rules->certificateMinCount = minCount < 1 ? 1 : minCount;
    // Releases the scorings of an earlier call before the handle is overwritten; rules must
    // therefore hold an empty or a live handle.
    arrFree(&rules->scorings);
    rules->scorings = qryEventScorings(event.key, event.sessionYear);
    // Team points change with each scoring, so they start empty here and are set during the
    // scoring passes.
    rules->teamMaxPerClub = 0;
    rules->teamPoints.clear();
    return 1;
}

// Only assigns fields of the table's current record; choosing and saving that record is up to the
// caller.
bool protWriteRow(DbfTable* table, int32_t /*record*/, int type, const ProtocolRow& row,
                  const char* eventKey, int32_t valid, const char* pass)
{
    // Rows of type 7 or higher get 0 as place, number of valid results and scoring.
    const bool inScoring = type < 7;
    // The no-time value serves sorting in memory only; the table stores 0 instead.
    const int32_t time = row.time == kProtocolNoTime || row.time < 0 ? 0 : row.time;
    const char gender[2] = {row.gender[0], '\0'};
    bool ok = putText(table, PRO_EVENT, eventKey);
    const std::pair<int, int64_t> numbers[] = {
        {PRO_RES, row.resultId},
        {PRO_CLUB, row.clubId},
        {PRO_PERSON, row.personId},
        {PRO_AGE_GROUP, row.ageGroupId},
        {PRO_TYPE, type},
        {PRO_ZE, row.finishOrder},
        {PRO_TIME, time},
        {PRO_DQ_REMARK, row.dqRemark},
        {PRO_HEAT, row.heat},
        {PRO_LANE, row.lane},
        {PRO_ENM, row.enmMark},
        {PRO_NO_RZ, row.guideMissed},
        {PRO_PLACE, inScoring ? row.place : 0},
        {PRO_MAX_PLACE, inScoring ? valid : 0},
        {PRO_PLACE_OPEN, row.openPlace},
        {PRO_POINT, row.points},
        {PRO_AGE, row.age},
        {PRO_MS_POINT, row.teamPoints},
        {PRO_CERTIFICATE, row.certificate},
        {PRO_CERTIFICATE_OUT, 0},
        {PRO_RECORD, row.recordBits & kProtocolRecordMask},
        {PRO_IN_KW, row.info},
        {PRO_RT, row.reactionTime},
        {PRO_GROUP, row.scoringGroup},
        {PRO_MED1, row.medalPlaces[0]},
        {PRO_MED1 + 1, row.medalPlaces[1]},
        {PRO_MED1 + 2, row.medalPlaces[2]},
        {PRO_MED1 + 3, row.medalPlaces[3]},
        {PRO_DQ_STATE, row.dqCode},
        {PRO_WER, inScoring ? row.scoring : 0},
        {PRO_RUDO, row.rudolph},
    };
    // After the first failed field the rest are skipped, so false can leave the record partly
    // filled.
    for (const auto& [field, value] : numbers)
        ok = ok && putNumber(table, field, value);
    ok = ok && putText(table, PRO_GENDER, gender);
    ok = ok && putText(table, PRO_EVENT_GENDER, pass);
    return ok;
}
