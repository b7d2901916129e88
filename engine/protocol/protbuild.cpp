// The protocol run (see protbuild.h): per selected event the results are
// read, ranked in every scoring and written as the event's protocol table,
// which replaces the old one only when it is complete; the run ends with
// the combined rankings and the medal table.
#include "engine/protocol/protbuild.h"

#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "base/settings/ini.h"
#include "base/text/text.h"
#include "data/cache/recorddef.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qrymeet.h"
#include "data/queries/qrysplits.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/plainwhy.h"
#include "db/tablefields.h"
#include "db/runtables.h"
#include "db/upgrade.h"
#include "engine/kombicompute.h"
#include "engine/medal.h"
#include "engine/points/pointsformula.h"
#include "engine/points/pointsstep.h"
#include "engine/points/rudolph.h"
#include "engine/protocol/enmteam.h"
#include "engine/protocol/protsteps.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

enum : int {
    IDS_OVERWRITE = 20104,            // "Die Protokolldatei zu WK '%s' existiert schon. ..."
    IDS_LOCKED_CLUBS = 23303,         // "%ld Vereine gesperrt ... fortfahren ?"
    IDS_RECORD_TYPES = 23315,         // records of types beyond what the protocol holds
    IDS_NO_BASE_TIME = 23316,         // events whose times find no base time
    IDS_RANKINGS_NOT_READ = 23508,    // events whose protocols the rankings could not read
    IDS_PROTOCOL_NOT_WRITTEN = 23509, // events whose protocols could not be written, and why
    IDS_UNREADABLE_PROTOCOLS = 23520, // what a protocol run refused for an unreadable table left
    IDS_PROTOCOL_UNREADABLE = 23521,  // events whose protocols stand but cannot be read
    IDS_BUILDING_EVENT = 26903,       // "Erstelle Protokoll zu Wettkampf: %s"
    IDS_BUILDING = 26904,             // "Erstelle Protokoll"
    IDS_SESSION_END_CMD = 14090,      // the session-end dialog
};

// The caches of the run: an existing club cache stays (else one with the
// first six texts), persons by id.
constexpr int kClubsKeepBuilt = 0;
constexpr int kPersonsById = 1;

// Answers of the overwrite question (own buttons, set 1).
enum : int { ANSWER_NO = 2, ANSWER_ALL = 3121, ANSWER_NONE = 3122 };

ProtSessionEndHook g_sessionEnd = nullptr;

// What the run reads once and shares with every event.
struct Run {
    const EvlLocked* events = nullptr;
    int32_t lockedClubs = 0;
    bool replaceWithoutAsking = false;
    int remembered = ANSWER_NO;
    ProtocolContext base;
    PointsRun points;
    TeamTimeRules team;
    EnmSettings enm;
    HandleArray groups{};
    CRudolphTable* rudolph = nullptr;
    int32_t refusedRecords = 0;
    // The events whose new protocols wait for the run's tables to be put in place.
    std::vector<int32_t> built;
    // The events that kept their protocols: their results could not be read.
    std::vector<std::string> unreadable;
    // The events whose new protocol could not take the old one's place.
    std::vector<std::string> notWritten;
    // The events left as they were for a protocol that cannot be read.
    std::vector<std::string> protocolUnreadable;
    // The events whose times found no base time for their points.
    std::vector<std::string> withoutBaseTime;
    // The events whose protocols the rankings could not read (their tables kept).
    std::vector<std::string> rankingsKept;
};

// The relay members of a result from the event's split rows.
struct SplitMembers {
    std::vector<SplitRow> rows;
};

std::vector<int32_t> relayMembers(void* context, int32_t resultId)
{
    const auto* s = static_cast<const SplitMembers*>(context);
    std::vector<const SplitRow*> legs;
    for (const SplitRow& r : s->rows)
        if (r.RzwRes == resultId)
            legs.push_back(&r);
    std::stable_sort(legs.begin(), legs.end(),
                     [](const SplitRow* a, const SplitRow* b) { return a->RzwNr < b->RzwNr; });
    std::vector<int32_t> members;
    for (const SplitRow* r : legs)
        members.push_back(r->RzwPer > 0 ? r->RzwPer : 0);
    return members;
}

struct EnmContext {
    const EventRow* event;
    EventProtocolRules* rules;
    const EnmSettings* settings;
};

void markProof(void* context, const uint8_t* active, ProtocolRow* rows, int32_t count)
{
    auto* c = static_cast<EnmContext*>(context);
    const auto* scorings = static_cast<const ScoringRow*>(arrLock(&c->rules->scorings));
    protMarkEnmProof(*c->event, scorings, c->rules->scorings.count, active, rows, count,
                     *c->settings);
    arrUnlock(&c->rules->scorings);
}

void setMarks(void* context, int32_t scoringIndex, ProtocolRow* rows, int32_t count)
{
    protSetEnmMarks(*static_cast<EnmContext*>(context)->event, scoringIndex, rows, count);
}

int sportClass(const ProtocolRow& row, void* context)
{
    return personSportClassLevel(row.personId, *static_cast<const char*>(context));
}

struct WriteContext {
    const std::vector<ProtocolOut>* out;
    const char* key;
};

bool fillRecord(DbfTable* table, int32_t record, void* context)
{
    const auto* w = static_cast<const WriteContext*>(context);
    const ProtocolOut& o = (*w->out)[static_cast<size_t>(record)];
    return protWriteRow(table, record + 1, o.type, o.row, w->key, o.valid, o.pass);
}

// An empty protocol table in place of the event's old one, with the run's other tables;
// whether it stands.
bool writeEmptyProtocol(const char* key)
{
    // Without it the event has no protocol table, which reads as an empty
    // one; the engine's faults are told with the run's.
    return dbWriteEmptyTable(TBL_WP, key) == 1;
}

// Steps 5 to 11 on the rows read: whether the new table took the old one's place.
bool buildRows(Run& run, int32_t index, ProtocolRow* rows, int32_t count)
{
    EventRow& event = (*run.events)[index];
    EventProtocolRules rules;
    protEventRules(event, index, &rules);

    ProtocolContext c = run.base;
    c.roundType = event.roundType;
    c.modeWB = event.modeWB;
    c.disciplineType = event.disciplineType;
    c.swimEvent = evlIsSwimEvent(index) != 0;
    c.namedByOther = event.roundType == 5 && event.nextRound >= 0;
    c.legs = event.legs;
    c.sessionYear = event.sessionYear;

    PointsEvent pointsEvent;
    pointsEventOfKey(event.key, &pointsEvent);
    for (int32_t i = 0; i < count; ++i) {
        ProtocolRow& row = rows[i];
        row.recordBits = 0;
        if (row.type == RT_WITHDRAWN || row.type == RT_WITHDRAWN_NO_PROOF ||
            (row.type == RT_DISQUALIFIED && c.sessionYear > 2003))
            row.time = 0;
        int16_t year = 0;
        char gender = 0;
        personClubYearGender(row.personId, c.sessionYear, nullptr, &year, &gender);
        row.birthYear = year;
        row.gender[0] = gender;
        row.gender[1] = '\0';
        row.ageClass = static_cast<int16_t>(pointsMastersAgeClass(year, c.sessionYear, c.legs));
        row.heatRank = protHeatRank(c, rules.heatOrderInverted, row.heat);
    }

    // Records, on the rows in time order.
    protSortByTime(rows, count);
    RowTextArray records = recCollectForEvent(index, false);
    if (records.rowCount > 0) {
        const auto* list = static_cast<const RecordRow*>(arrRowTextLockRows(&records));
        char stroke = pointsEvent.stroke;
        run.refusedRecords +=
            protMarkRecords(list, records.rowCount, rows, count, sportClass, &stroke);
        arrRowTextUnlockRows(&records);
    }
    arrRowTextFree(&records);

    // Points and Rudolph levels.
    {
        std::vector<PointsRow> points(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            const ProtocolRow& row = rows[i];
            points[i].time = row.time == kProtocolNoTime ? 0 : row.time;
            points[i].gender = row.gender[0];
            points[i].personId = row.personId;
            points[i].resultId = row.resultId;
            points[i].ageClass = row.ageClass;
        }
        SplitMembers splits;
        if (event.legs > 1) {
            HandleArray split = qryEventSplitTimes(index, 0);
            if (split.count > 0) {
                const auto* s = static_cast<const SplitRow*>(arrLock(&split));
                splits.rows.assign(s, s + split.count);
                arrUnlock(&split);
            }
            arrFree(&split);
        }
        pointsForEventResults(run.points, pointsEvent, points, relayMembers, &splits);
        const bool levels =
            run.rudolph->Load(pointsEvent.stroke, event.length, event.legs, event.rudolph != 0) > 0;
        for (int32_t i = 0; i < count; ++i) {
            ProtocolRow& row = rows[i];
            row.points = points[i].points;
            const bool timed = row.time > 0 && row.time != kProtocolNoTime;
            row.rudolph =
                static_cast<int16_t>(levels && row.type == RT_VALID && timed
                                         ? run.rudolph->Level(row.gender[0], row.ageClass, row.time)
                                         : 0);
        }
    }

    protRankRows(c, rows, count);

    EnmContext enmContext{&event, &rules, &run.enm};
    const ProtocolEnmStep enm{markProof, setMarks, &enmContext, event.doEnm != 0};
    std::vector<ProtocolOut> out;
    out.reserve(static_cast<size_t>(count) * 2);
    protScoringPasses({.context = c,
                       .rules = rules,
                       .groups = &run.groups,
                       .teamRules = run.team,
                       .genderChoice = event.genderCode,
                       .enm = &enm},
                      rows, count, out);
    protFreeTeamPoints(rules);

    WriteContext write{&out, event.key};
    return dbWriteRowTable(TBL_WP, event.key, static_cast<int32_t>(out.size()), fillRecord,
                           &write) == 1;
}

// An event's key with the file of its table of code: "3 (w_____3r.dbf)", for the operator who
// restores or removes that file.
std::string withFile(int code, const char* key)
{
    char name[64] = "";
    const std::string trimmed = strBlankTrimmed(key);
    return dbTableFileName(code, 0, key, name, sizeof name) == 1 ? trimmed + " (" + name + ".dbf)"
                                                                 : trimmed;
}

// Steps 2 to 11 for one selected event.
void buildEvent(Run& run, int32_t index)
{
    EventRow& event = (*run.events)[index];
    // A protocol that stands but cannot be read is replaced only when the
    // operator was asked (below); unasked, the event keeps it.
    if (run.replaceWithoutAsking && dbTableUnreadable(TBL_WP, event.key) == 1) {
        run.protocolUnreadable.emplace_back(withFile(TBL_WP, event.key));
        return;
    }
    if (!run.replaceWithoutAsking && kombiProtocolExists(event.key)) {
        if (run.remembered != ANSWER_ALL && run.remembered != ANSWER_NONE)
            run.remembered = msgBoxFormat(MSGF_OWNBUTTONS | 1, IDS_OVERWRITE, 0, event.key);
        if (run.remembered == ANSWER_NO || run.remembered == ANSWER_NONE)
            return;
    }
    int cancelled = 0;
    HandleArray rows = protReadResults(*run.events, index, run.lockedClubs, 0, &cancelled);
    if (cancelled == kProtReadUnreadable) {
        // Results that cannot be read are no event without results: the
        // protocol it has stays.
        run.unreadable.emplace_back(withFile(TBL_WR, event.key));
        arrFree(&rows);
        return;
    }
    if (rows.count == 0 && cancelled) {
        // The operator checks the input first: the old protocol no longer
        // matches the results.
        dbDeleteTableFiles(TBL_WP, event.key);
        arrFree(&rows);
        return;
    }
    if ((event.sessionFlags & 2) != 0 && !qrySessionHasEndTimes(event.session) &&
        g_sessionEnd != nullptr)
        g_sessionEnd(event.session);
    if (rows.count == 0) {
        if (!writeEmptyProtocol(event.key))
            run.notWritten.emplace_back(event.key);
        arrFree(&rows);
        return;
    }
    dbDeleteTableFiles(TBL_WKALLMED, nullptr);
    statusProgressTextFormat(IDS_BUILDING_EVENT, event.key);
    auto* block = arrLockAs<ProtocolRow>(&rows);
    const bool built = buildRows(run, index, block, rows.count);
    arrUnlock(&rows);
    arrFree(&rows);
    if (built)
        run.built.push_back(index);
    else
        run.notWritten.emplace_back(event.key);
}

// Names the events of a run in one box of textId ("%s": their keys; a second
// "%s", where the text has one, takes why);
// nothing without events.
void tellEvents(int kind, int textId, const std::vector<std::string>& keys,
                const char* why = nullptr)
{
    if (keys.empty())
        return;
    std::string list;
    for (const std::string& key : keys)
        list += (list.empty() ? "" : ", ") + key;
    msgBoxFormat(kind, textId, 0, list.c_str(), why);
}

// Whether every table the run reads can be read; false when the operator
// was told of one that stands but cannot. Persons and clubs give the rows
// their names, years and genders, the sessions the year that ages count
// from, the age groups and each event's scorings the places and points, the
// record kinds the records set, the definitions the rankings: one that
// stands but cannot be read would give protocols and rankings without them.
bool sourcesReadable()
{
    // Persons and clubs give the rows their names, years and genders, the
    // sessions the year that ages count from, the age groups and each
    // event's scorings the places and points, the record kinds the records
    // set, the definitions the rankings: one that stands but cannot be read
    // would give protocols and rankings without them.
    std::vector<std::pair<int, std::string>> sources{{TBL_WKPERSON, ""}, {TBL_WKVEREIN, ""},
                                                     {TBL_WKWKOM, ""},   {TBL_WKABS, ""},
                                                     {TBL_WKAK, ""},     {TBL_RECTYP, ""}};
    // The scoring groups part the places; the Rudolph table gives the
    // levels: one that cannot be read would give every swimmer none.
    sources.emplace_back(TBL_WKWGRP, "");
    sources.emplace_back(TBL_PKT_RUDO, "");
    // The records of each kind mark the new ones: a record table that
    // cannot be read would mark as records times that are none.
    {
        CDataRecordDef kinds;
        for (int32_t i = 0; i < kinds.TypeCount(); ++i)
            if (const RecordTypeItem* kind = kinds.TypeAt(i))
                sources.emplace_back(kind->RecdType > 1 ? TBL_REC_SHORT : TBL_REC, kind->RecdInfo);
    }
    {
        const EvlLocked probe;
        if (!probe.ok())
            return false;
        for (const EventRow& event : probe)
            if (event.selected)
                sources.emplace_back(TBL_WW, strBlankTrimmed(event.key));
    }
    if (dbRefuseUnreadable(IDS_UNREADABLE_PROTOCOLS, sources))
        return false;
    // The points table of the meet's system gives the points (asked only
    // now: the system is stored in the meet's settings on its first ask).
    const PointsSystem pointsSystem = pointsCurrentSystem();
    const char* pointsKey = pointsSystemTableName(pointsSystem);
    return pointsKey == nullptr ||
           !dbRefuseUnreadable(IDS_UNREADABLE_PROTOCOLS,
                               {{pointsSystem == PS_DBS ? TBL_PKT_DBS : TBL_PKT,
                                 pointsSystem == PS_DBS ? "" : pointsKey}});
}

// Step 1: the run's tables start empty, and what every event shares is
// read once (points, scoring settings, team rules, the scoring groups, the
// club and person caches).
void beginRun(Run& run)
{
    dbDeleteTableFiles(TBL_WR, nullptr);
    dbDeleteTableFiles(TBL_WP, nullptr);
    dbDeleteTableFiles(TBL_WKALLZW, nullptr);

    run.points = pointsBeginRun();
    run.base.pointsSystem = run.points.system;
    run.base.pointsMax = meetValue(MS_POINTS_MAX);
    run.base.competitionType = appState.competitionType;
    run.base.noFinalPriority = meetValue(MS_NO_FINAL_PRIORITY) != 0;
    run.base.noPlaceWithoutPz = meetValue(MS_NO_PLACE_WITHOUT_PZ) != 0;
    run.base.noPlaceWithoutRz = meetValue(MS_NO_PLACE_WITHOUT_RZ) != 0;
    run.base.pointsEveryScoring = meetValue(MS_POINTS_EVERY_SCORING) != 0;
    run.team = protReadTeamTimeRules();
    run.enm = protReadEnmSettings();
    run.groups = qryScoringGroups();

    statusProgressDialog(1);
    statusProgressText(IDS_BUILDING);
    appWaitCursor(1);
    clubBuild(kClubsKeepBuilt);
    clubSort(CS_ID);
    personSort(kPersonsById);
}

// Steps 2 to 11 for every selected event, the progress bar following.
void buildSelectedEvents(Run& run)
{
    const int32_t count = run.events->count();
    for (int32_t i = 0; i < count; ++i) {
        if (!(*run.events)[i].selected)
            continue;
        buildEvent(run, i);
        statusProgressBar(static_cast<int>((i + 1) * 100 / count));
    }
}

// Ends the points of the run (keeping the events without a base time) and
// computes the combined rankings and the medal table from the new
// protocols; those that need a protocol which stands but cannot be read
// keep their old tables, and the events are named after the run.
void computeRankings(Run& run)
{
    arrFree(&run.groups);
    run.withoutBaseTime = std::move(run.points.withoutBaseTime);
    pointsEndRun(&run.points);
    kombiDropProtocols();
    // The rankings and the medal table read each protocol once.
    const KombiProtocolHold protocolsOnce;
    kombiComputeAll();
    medalBuildTable();
    const int32_t count = run.events->count();
    for (const int32_t i : kombiUnreadableProtocols())
        if (i >= 0 && i < count)
            run.rankingsKept.emplace_back(withFile(TBL_WP, (*run.events)[i].key));
}

// Puts the run's tables in place: true when they stand. The built events
// count as built with the tables, not before them and not without them
// (also when the next opening finishes the run). Where the batch cannot
// take wkdef (a slot holds it), they are written once the tables stand.
bool commitBuilt(Run& run, DbTableBatch& tables)
{
    const EvlLocked& events = *run.events;
    std::vector<int32_t> builtRecords;
    for (const int32_t i : run.built)
        builtRecords.push_back(events[i].recordNo);
    const bool withTables = DbBatchEdit(TBL_WKDEF, nullptr).table() != nullptr;
    if (withTables)
        evlSetStatuses(builtRecords, {WK_STAT_PRO}, 1);
    const bool written = tables.commit();
    if (written && !withTables)
        evlSetStatuses(builtRecords, {WK_STAT_PRO}, 1);
    if (written)
        for (const int32_t i : run.built)
            events[i].status[2] = 1;
    return written;
}

// Tells the operator, one box each, which events the run left as they
// were and why.
void tellOutcome(const Run& run)
{
    tellEvents(MSGF_INFO, IDS_NO_BASE_TIME, run.withoutBaseTime);
    if (run.refusedRecords > 0)
        msgBoxFormat(MSGF_INFO, IDS_RECORD_TYPES, 0, static_cast<long>(kProtocolRecordBits));
    tellEvents(MSGF_ERROR, IDS_PROTOCOL_NOT_READ, run.unreadable);
    tellEvents(MSGF_ERROR, IDS_RANKINGS_NOT_READ, run.rankingsKept);
    tellEvents(MSGF_ERROR, IDS_PROTOCOL_UNREADABLE, run.protocolUnreadable);
    if (!run.notWritten.empty())
        tellEvents(MSGF_ERROR, IDS_PROTOCOL_NOT_WRITTEN, run.notWritten, dbPlainWhy().c_str());
}

int runProtocols(bool replaceWithoutAsking)
{
    // The engine's faults are told once (with the run's tables when they
    // are not written, else in one box at the end).
    const DbErrorsHeld errorsOnce;
    // Every table the run changes is made durable once, at its end.
    const DbSyncBatch syncOnce;
    // The meet settings are looked at once for the run.
    const IniLookHold settingsOnce;
    if (!sourcesReadable())
        return 0;
    CRudolphTable rudolph;
    Run run;
    bool written = false;
    run.rudolph = &rudolph;
    run.replaceWithoutAsking = replaceWithoutAsking;
    run.lockedClubs = meetValue(MS_LOCKED_CLUBS);
    if (run.lockedClubs > 0 &&
        msgBoxFormat(MSGF_QUESTION, IDS_LOCKED_CLUBS, 0, static_cast<long>(run.lockedClubs)) == 0)
        return 0;
    {
        const EvlLocked events;
        if (!events.ok())
            return 0;
        run.events = &events;
        beginRun(run);
        // The protocols, the combined rankings and the medal table computed
        // from them take their places together, and only then count as
        // built: a stop or a failure leaves all of them as they were or all
        // as the run made them (the operator is told which).
        DbTableBatch tables;
        buildSelectedEvents(run);
        computeRankings(run);
        written = commitBuilt(run, tables);
    }
    // What was read while the run kept its tables is read again from their files.
    kombiDropProtocols();
    tellOutcome(run);
    appWaitCursor(0);
    statusProgressDialog(0);
    const bool everyEvent = run.unreadable.empty() && run.notWritten.empty() &&
                            run.protocolUnreadable.empty() && run.rankingsKept.empty();
    return written && everyEvent ? 1 : 0;
}

} // namespace

int protBuildProtocols(void* /*window*/)
{
    return runProtocols(false);
}

int protReplaceProtocols()
{
    return runProtocols(true);
}

int qrySetResultStatus(const char* eventKey, int mode, int32_t recordNumber, int32_t clubId,
                       int32_t personId, int newType)
{
    if (eventKey == nullptr || eventKey[0] == '\0')
        return 0;
    DbSlotGuard slot(TBL_WR, DB_OPEN_ONLY, 0, eventKey);
    if (slot < 0)
        return 0;
    if (recordNumber < 1 || dbRecordCount(slot) < recordNumber ||
        dbGetNumber(slot, recordNumber, RES_CLUB) != clubId ||
        dbGetNumber(slot, recordNumber, RES_PERSON) != personId) {
        slot.close();
        return 0;
    }
    if (mode != 1) {
        slot.close();
        return 1;
    }
    if (dbWriteNumber(slot, recordNumber, RES_TYPE, newType) != recordNumber) {
        slot.close();
        return 0;
    }
    const int32_t nonStarters = qryBuildNonStarterTable(slot, evlNumberOfKey(eventKey));
    if (slot.closeWritten() != 0)
        return 0;
    if (kombiProtocolExists(eventKey)) {
        const EvlLocked events;
        const int32_t position = evlNumberOfKey(eventKey);
        if (events.ok() && position > 0) {
            evlSelect(position);
            // The new protocol replaces the old one when it is complete.
            runProtocols(true);
        }
    }
    return nonStarters < 0 ? -1 : 1;
}

void protSetSessionEndHook(ProtSessionEndHook hook)
{
    g_sessionEnd = hook;
}

void protResetState()
{
    g_sessionEnd = nullptr;
}
