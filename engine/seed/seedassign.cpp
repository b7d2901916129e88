// Heat seeding over the meet tables (see seedassign.h): entry lists, the
// questions before anything is replaced, loading the rows of an event,
// seeding them with seedArrangeEvent and writing the result tables.
#include "engine/seed/seedassign.h"

#include "base/appstate.h"
#include "base/mem/arrays.h"
#include "base/seams/uiservices.h"
#include "base/settings/ini.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qryentries.h"
#include "data/queries/qrymeet.h"
#include "db/dbf/dbf.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/plainwhy.h"
#include "db/runtables.h"
#include "db/upgrade.h"
#include "engine/seed/lanemask.h"
#include "resources/string_ids.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace {

enum : int {
    IDS_SEED_OVERWRITE = IDS_20101,      // "... existiert schon. Soll sie überschrieben werden ?"
    IDS_SEED_KEEP_LIST = IDS_20102,      // "... existiert schon eine Meldeliste ..."
    IDS_SEED_KEEP_LIST_NOTE = IDS_20103, // what building the list anew loses
    IDS_SEED_NO_ENTRIES = IDS_20115,     // "Für den Wettkampf '%s' liegen keine Meldungen vor !"
    IDS_SEED_NO_ACTIVE_LANE = IDS_23107, // "... ist keine Bahn aktiv ... nichts verändert."
    IDS_NOT_SEEDED = IDS_23579,          // the events that a run could not seed, and why
    IDS_NOT_INDEXED = IDS_26590,         // seeded, but their starts not in the start index
    IDS_NOT_SEEDED_NOR_INDEXED = IDS_26591, // both of the above in one box
    IDS_UNREADABLE_SEEDING = IDS_23507,     // what a run refused for an unreadable table left
    IDS_SEED_READING = IDS_26901,           // "Einlesen aller benötigten Daten"
    IDS_SEED_HEATS_OF = IDS_26906,          // "Erstelle Laufeinteilung für Wettkampf: %s"
    IDS_SEED_LIST_OF = IDS_26907,           // "Erstelle Meldeliste für Wettkampf: %s"
};

// The meet's CompetitionType of open water.
constexpr int kCompetitionOpenWater = 3;

// Fields of the entry list w<key>m.
enum : int {
    kMliZeit = 1,
    kMliVwVer = 2,
    kMliVwPer = 3,
    kMliInfo = 4,
    kMliPlace = 5,
    kMliHeat = 6,
    kMliWerAk = 7,
    kMliWGroup = 8,
    kMliPoint = 9,
};
// Fields of the result table w<key>r.
enum : int {
    kResId = 1,
    kResVerein = 2,
    kResPerson = 3,
    kResMzeit = 4,
    kResLauf = 5,
    kResBahn = 6,
    kResZeit = 7,
    kResTyp = 9,
    kResWkNr = 11,
    kResJhg = 12,
    kResGes = 13,
    kResWGroup = 18,
};
// Status fields of wkdef.
enum : int {
    kStatMel = 55,
    kStatRes = 56,
    kStatPro = 57,
    kStatUrk = 59,
    kStatStk = 60,
};
// Buttons of the own-button boxes.
enum : int {
    kAnswerYes = 1,
    kAnswerNo = 2,
    kAnswerAll = 3121,
    kAnswerNone = 3122,
};
// Own-button sets: "&Ja"/"&Nein"/"&Alle"/"&Keine" and "Liste &neu erstellen"/"Liste weiter
// &verwenden".
constexpr int kAskOverwrite = MSGF_OWNBUTTONS | 1;
constexpr int kAskKeepList = MSGF_OWNBUTTONS | 4;

constexpr int kMaxPositions = 255;

// Question 20101 for the key, unless "&Alle" or "&Keine" was given before:
// true for "&Ja" and "&Alle".
bool askOverwrite(SeedAsk& ask, const char* key, int* lastAnswer = nullptr)
{
    if (ask.sticky == kAnswerAll)
        return true;
    if (ask.sticky == kAnswerNone)
        return false;
    const int answer = msgBoxFormat(kAskOverwrite, IDS_SEED_OVERWRITE, 0, key);
    if (answer == kAnswerAll || answer == kAnswerNone)
        ask.sticky = answer;
    if (lastAnswer != nullptr)
        *lastAnswer = answer;
    return answer == kAnswerYes || answer == kAnswerAll;
}

// Whether the result table of the key holds results (a time, or a result
// type other than withdrawn). A table that stands but cannot be read may
// hold results: it counts as one that does.
bool resultTableHoldsResults(const char* key)
{
    DbSlotGuard slot(TBL_WR, DB_OPEN_ONLY, -1, key);
    if (slot < 0)
        return dbLastOpenMissing() == 0;
    bool holds = false;
    const int32_t records = dbRecordCount(slot);
    for (int32_t n = 1; n <= records && !holds; ++n) {
        int32_t time = 0;
        int32_t type = 0;
        dbReadNumber(slot, n, kResZeit, &time);
        dbReadNumber(slot, n, kResTyp, &type);
        holds = time > 0 || (type > 0 && type != 6);
    }
    return holds;
}

// Whether the heats of the key may be replaced: a table without results at
// once, one with results after question 20101 (asked once a run: the key
// is kept as agreed). false when the operator keeps them.
bool mayReplaceHeats(SeedAsk& ask, const char* key)
{
    const std::string agreed = strBlankTrimmed(key);
    if (ask.agreed.count(agreed) != 0)
        return true;
    if (resultTableHoldsResults(key) && !askOverwrite(ask, key))
        return false;
    ask.agreed.insert(agreed);
    return true;
}

bool heatsAgreed(const SeedAsk& ask, const char* key)
{
    return ask.agreed.count(strBlankTrimmed(key)) != 0;
}

// Deletes the result table of the key (with its split and non-starter
// tables) when it may go (mayReplaceHeats). false when the operator kept it.
bool dropResultTable(SeedAsk& ask, const char* key)
{
    if (!mayReplaceHeats(ask, key))
        return false;
    (void)dbDeleteTableFiles(TBL_WR, key); // a failure is told by the engine's box
    return true;
}

void copyText(char* out, size_t size, const char* text)
{
    std::strncpy(out, text, size - 1);
    out[size - 1] = 0;
}

} // namespace

bool seedResultTableHoldsResults(const char* key)
{
    return resultTableHoldsResults(key);
}

namespace {

// One record of an event's entry list: the entry in its place of the list.
bool fillEntryListRecord(DbfTable* table, int32_t record, void* context)
{
    const auto& list = *static_cast<const std::vector<EventEntryRow>*>(context);
    const EventEntryRow& r = list[static_cast<size_t>(record)];
    const auto number = [table](int field, int64_t value) {
        return dbfAssignLong(dbfFieldJ(table, field), value) == DBF_OK;
    };
    return number(kMliZeit, r.entryTime) && number(kMliVwVer, r.clubId) &&
           number(kMliVwPer, r.personId) && number(kMliInfo, r.check == 1 ? 128 : 0) &&
           number(kMliPlace, record + 1) && number(kMliHeat, 0) && number(kMliWerAk, 0) &&
           dbfAssignAnsi(dbfFieldJ(table, kMliWGroup), r.scoringGroup) == DBF_OK &&
           number(kMliPoint, 0);
}

} // namespace

int seedBuildEntryLists(int askExisting, SeedAsk* ask, std::vector<uint8_t>* declined,
                        bool runLists, std::vector<std::string>* notWritten)
{
    EventListBlock* block = nullptr;
    EventRow* events = nullptr;
    int32_t count = 0;
    if (!evlLock(&block, &events, &count))
        return 0;
    SeedAsk ownAsk;
    if (ask == nullptr)
        ask = &ownAsk;
    if (declined != nullptr && declined->size() != static_cast<size_t>(count))
        declined->assign(static_cast<size_t>(count), 0);
    statusProgressDialog(1);
    statusProgressText(IDS_SEED_READING);
    clubSort(CS_ID);
    personSort(1);
    int written = 0;
    // Several events read the entries in one pass; one event by its query.
    int32_t selected = 0;
    for (int32_t i = 0; i < count; ++i)
        selected += events[i].selected ? 1 : 0;
    std::map<std::string, std::vector<EventEntryRow>> byEvent;
    if (selected > 1)
        byEvent = qryEntriesByEvent();
    for (int32_t i = 0; i < count; ++i) {
        const EventRow& e = events[i];
        if (!e.selected || (e.roundType == EVL_ROUND_TIMED_HEATS && e.nextRound < 0))
            continue;
        // The operator kept this event's results before: no second question.
        if (declined != nullptr && (*declined)[static_cast<size_t>(i)] != 0 &&
            seedResultTableHoldsResults(e.key))
            continue;
        if (dbTableStands(TBL_WM, e.key)) {
            if (!askExisting)
                continue;
            if (msgBoxFormat(kAskKeepList, IDS_SEED_KEEP_LIST, IDS_SEED_KEEP_LIST_NOTE, e.key) != 1)
                continue;
            dbDeleteTableFiles(TBL_WM, e.key);
        }
        std::vector<EventEntryRow> entries;
        if (selected > 1) {
            const auto found = byEvent.find(strBlankTrimmed(e.key));
            if (found != byEvent.end())
                entries = std::move(found->second);
        } else {
            HandleArray one = qryEntriesOfEvent(e.key);
            if (one.count > 0) {
                const EventEntryRow* rows = arrLockAs<EventEntryRow>(&one);
                entries.assign(rows, rows + one.count);
                arrUnlock(&one);
            }
            arrFree(&one);
        }
        if (entries.empty()) {
            // An entry table that cannot be read now (a fault since the run
            // began) is no event without entries: the event keeps its heats.
            if (notWritten != nullptr && dbTableUnreadable(TBL_WKMELD, nullptr) == 1)
                notWritten->emplace_back(e.key);
            continue;
        }
        statusProgressTextFormat(IDS_SEED_LIST_OF, e.key);
        std::vector<EventEntryRow> list;
        list.reserve(entries.size());
        for (const EventEntryRow& row : entries)
            if (clubIndexOf(row.clubId) >= 0 && personIndexOf(row.personId) >= 0)
                list.push_back(row);
        if (list.empty())
            continue;
        // A result table with typed results is replaced only when the
        // operator agrees; otherwise the event keeps everything. Agreed,
        // its heats stay until new ones (or the new list) stand.
        if (!mayReplaceHeats(*ask, e.key)) {
            if (declined != nullptr)
                (*declined)[static_cast<size_t>(i)] = 1;
            continue;
        }
        // The list is assembled in memory and written in one piece.
        const auto write = runLists ? dbWriteRunTable : dbWriteRowTable;
        if (write(TBL_WM, e.key, static_cast<int32_t>(list.size()), fillEntryListRecord, &list) ==
            1) {
            // A seeding run's own lists are no built lists: the event's
            // status follows its heats.
            if (!runLists)
                evlSetStatus(e.recordNo, kStatMel, 1);
            ++written;
        } else if (notWritten != nullptr) {
            notWritten->emplace_back(e.key);
        }
    }
    statusProgressDialog(0);
    evlUnlock(0);
    return written;
}

namespace {

struct HeatTableWrite {
    const std::vector<SeedTableRow>* table;
    const char* key;
    SwimTime noTime;
    int resultTimeMode;
};

bool putNumber(DbfTable* table, int field, int64_t value)
{
    return dbfAssignLong(dbfFieldJ(table, field), value) == DBF_OK;
}

bool putText(DbfTable* table, int field, const char* text)
{
    return dbfAssignAnsi(dbfFieldJ(table, field), text) == DBF_OK;
}

// One record of the heat table: a heat's header row, an empty lane or a
// swimmer.
bool fillHeatRecord(DbfTable* table, int32_t record, void* context)
{
    const auto* w = static_cast<const HeatTableWrite*>(context);
    const SeedTableRow& t = (*w->table)[static_cast<size_t>(record)];
    bool ok = putNumber(table, kResId, record + 1) && putNumber(table, kResLauf, t.heat) &&
              putNumber(table, kResBahn, t.lane) && putText(table, kResWkNr, w->key);
    const SeedRow* s = t.swimmer;
    if (s == nullptr)
        return ok && putNumber(table, kResVerein, 0) && putNumber(table, kResPerson, 0) &&
               putNumber(table, kResMzeit, 0) && putNumber(table, kResZeit, 0);
    int32_t value = s->entryValue;
    if (value == kSeedNoTime)
        value = 0;
    else if (s->pointsFlag)
        value = kSeedNoTime - value;
    const char gender[2] = {s->gender, 0};
    char group[sizeof s->ageGroupText + 1];
    copyText(group, sizeof group, s->ageGroupText);
    int32_t resultTime = 0;
    if (w->resultTimeMode == SEED_TIMES_TEST || w->resultTimeMode == SEED_TIMES_IMPORT)
        resultTime = value > 0 ? value : w->noTime;
    ok = ok && putNumber(table, kResVerein, s->clubId) &&
         putNumber(table, kResPerson, s->personId) && putNumber(table, kResMzeit, value) &&
         putNumber(table, kResJhg, s->birthYear) && putText(table, kResGes, gender) &&
         putText(table, kResWGroup, group) &&
         putNumber(table, kResTyp, t.heat == kWithdrawnHeat ? 6 : 0) &&
         putNumber(table, kResZeit, resultTime);
    return ok;
}

} // namespace

SwimTime seedNoEntryResultTime()
{
    const SwimTime noTime = swimTimeFromText(dbTimeTextMode(), "99:59,99");
    return noTime > 0 ? noTime : swimTimeFromText(0, "99:59,99");
}

int32_t seedWriteHeatTable(const char* key, int follower, int positions, int resultTimeMode,
                           const SeedRow* rows, int count, int32_t eventIndex, bool* startsIndexed)
{
    const bool openWater = appState.competitionType == kCompetitionOpenWater;
    int highest = 0;
    const std::vector<SeedTableRow> table =
        seedLayoutHeatTable(rows, count, follower != 0, positions, openWater, &highest);
    if (table.empty())
        return 0;
    // The old tables go and the new one takes their place as one step of
    // the engine: the meet folder is looked into once for all of it.
    struct HeldLooks {
        DbfContext* ctx = dbEngine();
        HeldLooks() { dbfHoldLooks(ctx, true); }
        ~HeldLooks() { dbfHoldLooks(ctx, false); }
    } held;
    const SwimTime noTime = seedNoEntryResultTime();
    // The table is assembled in memory and replaces the old one only when
    // complete; an event whose heats cannot be written keeps its old ones
    // with their splits, non-starters and protocol.
    HeatTableWrite write{&table, key, noTime, resultTimeMode};
    if (dbWriteRowTable(TBL_WR, key, static_cast<int32_t>(table.size()), fillHeatRecord, &write) !=
        1)
        return -1;
    dbDeleteTableFiles(TBL_WZ, key);
    dbDeleteTableFiles(TBL_WN, key);
    dbDeleteTableFiles(TBL_WP, key);

    // The start index: every swimmer outside heat 9990.
    HandleArray starts;
    arrInit(&starts);
    int32_t swimmers = 0;
    for (const SeedTableRow& t : table)
        swimmers += t.swimmer != nullptr && t.heat < kSeedFirstNonHeat;
    if (swimmers > 0 && arrAlloc(&starts, swimmers, sizeof(StartRow))) {
        StartRow* out = arrLockAs<StartRow>(&starts);
        for (const SeedTableRow& t : table)
            if (t.swimmer != nullptr && t.heat < kSeedFirstNonHeat)
                out[starts.count++] = {0, t.swimmer->clubId, t.swimmer->personId};
        arrUnlock(&starts);
    }
    // The run holds the start index open and writes it at its end; a write
    // refused here goes to the caller, who tells the operator.
    const int indexed = qryRebuildStartIndex(eventIndex, key, &starts);
    arrFree(&starts);
    if (startsIndexed != nullptr)
        *startsIndexed = indexed == 1;
    return highest;
}

namespace {

// Loads the rows of an entry list (seeding step of loading): withdrawn rows
// in state 1, the capacity of finals applied per run of equal scoring.
std::vector<SeedRow> loadRows(const char* key, int32_t capacity)
{
    std::vector<SeedRow> out;
    HandleArray list = qryEntryListEntries(key);
    if (list.count == 0) {
        arrFree(&list);
        return out;
    }
    const EntryListRow* rows = arrLockAs<EntryListRow>(&list);
    out.reserve(static_cast<size_t>(list.count));
    int16_t runGroup = 0;
    int32_t taken = 0;
    for (int32_t i = 0; i < list.count; ++i) {
        const EntryListRow& r = rows[i];
        if (r.clubId <= 0 || r.personId <= 0)
            continue;
        SeedRow s{};
        s.clubId = r.clubId;
        s.personId = r.personId;
        s.lane = r.place;
        s.state = (r.info & (8 | 16)) != 0 ? kSeedWithdrawnLoaded : kSeedActive;
        if (s.state == kSeedActive && capacity > 0) {
            if (out.empty() || r.ageGroup != runGroup) {
                runGroup = r.ageGroup;
                taken = 0;
            }
            // Swimmers tied on the last final place all stand as finalists
            // in the list, but the heats hold no more than the lanes: a
            // swim-off decides, and the operator withdraws the loser.
            if (taken >= capacity)
                continue;
            ++taken;
        }
        s.pointsFlag = r.points > 0 ? 1 : 0;
        s.entryValue = r.points > 0 ? kSeedNoTime - r.points : r.entryTime;
        static_assert(sizeof s.ageGroupText == sizeof r.scoringGroup);
        std::memcpy(s.ageGroupText, r.scoringGroup, sizeof s.ageGroupText);
        s.ageGroupText[sizeof s.ageGroupText - 1] = 0;
        int32_t club = 0;
        char gender = ' ';
        personClubYearGender(s.personId, 0, &club, &s.birthYear, &gender);
        s.gender = gender;
        out.push_back(s);
    }
    arrFree(&list);
    return out;
}

} // namespace

namespace {

// The events whose starts a run put into the start index (wkstart), and
// those whose starts it could not put there although their heats stand.
struct StartsIndexed {
    std::vector<std::string> written;
    std::vector<std::string> failed;
};

// The keys of events as the operator reads them.
std::string keyList(const std::vector<std::string>& keys)
{
    std::string text;
    for (const std::string& key : keys)
        text += (text.empty() ? "" : ", ") + strBlankTrimmed(key.c_str());
    return text;
}

// Tells the operator once which events the run could not seed and which
// it seeded without their starts in the start index, and why (the engine's
// faults gathered meanwhile); whether all were seeded and indexed.
bool allSeeded(const std::vector<std::string>& notSeeded,
               const std::vector<std::string>& notIndexed)
{
    if (notSeeded.empty() && notIndexed.empty())
        return true;
    // The cause in plain words: a full disk by its drive, not by the
    // engine's work files.
    const std::string why = dbPlainWhy();
    if (notIndexed.empty())
        msgBoxFormat(MSGF_ERROR, IDS_NOT_SEEDED, 0, keyList(notSeeded).c_str(), why.c_str());
    else if (notSeeded.empty())
        msgBoxFormat(MSGF_ERROR, IDS_NOT_INDEXED, 0, keyList(notIndexed).c_str(), why.c_str());
    else
        msgBoxFormat(MSGF_ERROR, IDS_NOT_SEEDED_NOR_INDEXED, 0, keyList(notSeeded).c_str(),
                     keyList(notIndexed).c_str(), why.c_str());
    return false;
}

// The start index held open through a run: every event's starts reach
// wkstart only at its close, whose answer counts for all of them.
class HeldStartIndex {
  public:
    explicit HeldStartIndex(StartsIndexed& starts) : starts_(starts) {}
    ~HeldStartIndex()
    {
        if (slot_ && slot_->ok() && slot_->closeWritten() < 0) {
            starts_.failed.insert(starts_.failed.end(), starts_.written.begin(),
                                  starts_.written.end());
            starts_.written.clear();
        }
    }
    HeldStartIndex(const HeldStartIndex&) = delete;
    HeldStartIndex& operator=(const HeldStartIndex&) = delete;
    void open() { slot_.emplace(TBL_WKSTART, DB_OPEN_CREATE, 0, nullptr); }

  private:
    std::optional<DbSlotGuard> slot_;
    StartsIndexed& starts_;
};

// The working state of one run of seedAssignHeats.
struct SeedRun {
    SeedRun(int mode_, int laneLimit_, int resultTimeMode_, const EvlLocked& events_,
            std::vector<std::string>& notSeeded_, StartsIndexed& starts_)
        : mode(mode_), laneLimit(laneLimit_), resultTimeMode(resultTimeMode_), events(events_),
          notSeeded(notSeeded_), starts(starts_)
    {
    }
    const int mode;
    const int laneLimit;
    const int resultTimeMode;
    const EvlLocked& events;
    bool openWater = false;
    int lanes = 0; // of the pool, at most half the positions a table holds
    SeedLanes active{};
    int groupBest = 0; // rows in group-best heats (AkLaufBester x active lanes)
    int mergeLook = 0; // AkLaufMax
    SeedAsk ask;
    // Per event index: its entry list stood before the run (1), or the
    // operator kept its results (declined, empty when nobody was asked).
    std::vector<uint8_t> existed;
    std::vector<uint8_t> declined;
    // The events the run could not seed.
    std::vector<std::string>& notSeeded;
    // The events whose starts went into the start index, or did not.
    StartsIndexed& starts;

    bool failed(const char* key) const
    {
        return std::find(notSeeded.begin(), notSeeded.end(), key) != notSeeded.end();
    }
};

// Seeding needs lanes: the first selected event without any is told
// (nothing is deleted or written then); whether every one has them.
bool everySelectedHasLanes(const SeedRun& run)
{
    for (const EventRow& e : run.events) {
        if (!e.selected)
            continue;
        const int need = run.openWater ? e.lanes : run.active.active;
        if (need < 1 || run.laneLimit < 0) {
            msgBoxFormat(MSGF_ERROR, IDS_SEED_NO_ACTIVE_LANE, 0, e.key);
            return false;
        }
    }
    return true;
}

// SEED_MODE_LISTS: asks for the result tables that stand, builds the lists
// and lets the agreed heats go, except an event's whose new list could not
// be written: it keeps them.
void buildListsOnly(SeedRun& run)
{
    int lastAnswer = 0;
    run.declined.assign(static_cast<size_t>(run.events.count()), 0);
    for (int32_t i = 0; i < run.events.count(); ++i) {
        const EventRow& e = run.events[i];
        // A table that stands but cannot be read is asked for as well.
        if (!e.selected || !dbTableStands(TBL_WR, e.key))
            continue;
        if (askOverwrite(run.ask, e.key, &lastAnswer))
            run.ask.agreed.insert(strBlankTrimmed(e.key));
        else
            run.declined[static_cast<size_t>(i)] = 1;
    }
    if (lastAnswer == 0 || lastAnswer == kAnswerYes || lastAnswer == kAnswerAll)
        seedBuildEntryLists(1, &run.ask, &run.declined, false, &run.notSeeded);
    for (const EventRow& e : run.events) {
        if (e.selected && heatsAgreed(run.ask, e.key) && dbTableStands(TBL_WR, e.key) &&
            !run.failed(e.key))
            (void)dbDeleteTableFiles(TBL_WR, e.key); // a failure is told by the engine's box
    }
}

// SEED_MODE_SEED: the missing entry lists (all of them for an import) are
// built as the run's own and listed first, so that a run stopped half way
// leaves none of them to be taken for the operator's (a later entry would
// be missed). false when the list of them cannot be written: then nothing
// is seeded, and every selected event is told once with the cause.
bool buildRunLists(SeedRun& run)
{
    std::vector<std::string> own;
    for (int32_t i = 0; i < run.events.count(); ++i) {
        const EventRow& e = run.events[i];
        if (!e.selected)
            continue;
        if (run.resultTimeMode == SEED_TIMES_IMPORT) {
            dbDeleteTableFiles(TBL_WM, e.key);
            run.existed[static_cast<size_t>(i)] = 0;
        } else {
            run.existed[static_cast<size_t>(i)] = dbTableStands(TBL_WM, e.key) ? 1 : 0;
        }
    }
    for (int32_t i = 0; i < run.events.count(); ++i)
        if (run.events[i].selected && !run.existed[static_cast<size_t>(i)])
            own.emplace_back(run.events[i].key);
    if (!dbRunTablesBegin(TBL_WM, own)) {
        for (const EventRow& e : run.events)
            if (e.selected)
                run.notSeeded.emplace_back(e.key);
        return false;
    }
    seedBuildEntryLists(0, &run.ask, &run.declined, true, &run.notSeeded);
    return true;
}

// The run's own entry lists go at its end.
void dropRunLists(const SeedRun& run)
{
    for (int32_t i = 0; i < run.events.count(); ++i)
        if (run.events[i].selected && !run.existed[static_cast<size_t>(i)])
            dbDeleteTableFiles(TBL_WM, run.events[i].key);
    dbRunTablesEnd();
}

// Whether the run passes over event index i before looking at its entries.
bool passedOver(const SeedRun& run, int32_t i)
{
    const EventRow& e = run.events[i];
    // Timed heats named by no follower are seeded with the follower's event.
    if (!e.selected || (e.roundType == EVL_ROUND_TIMED_HEATS && e.nextRound < 0))
        return true;
    if (!run.declined.empty() && run.declined[static_cast<size_t>(i)])
        return true;
    // The follower of selected timed heats gets its heats from that event;
    // seeding it on its own would find no entries and drop the heats
    // written for it.
    return e.prevRound >= 0 && e.prevRound < run.events.count() &&
           run.events[e.prevRound].roundType == EVL_ROUND_TIMED_HEATS &&
           run.events[e.prevRound].selected;
}

// The positions of an event's heats: lanes, or two per lane with double
// occupancy, or the start-group size in open water.
struct EventPositions {
    int positions = 0;
    int active = 0;
    std::vector<uint8_t> flags; // active flag per position; empty in open water
};

EventPositions positionsOf(const SeedRun& run, const EventRow& e)
{
    EventPositions out{run.lanes, run.active.active, {}};
    if (run.openWater) {
        out.positions = out.active = std::min<int>(e.lanes, kMaxPositions);
    } else if (e.doubleLanes) {
        out.positions = 2 * run.lanes;
        out.active = 2 * run.active.active;
        for (int p = 1; p <= out.positions; ++p)
            out.flags.push_back(run.active.flags[(p + 1) / 2 - 1]);
    } else {
        out.flags.assign(run.active.flags, run.active.flags + run.lanes);
    }
    return out;
}

// The birth-year ranges of the event's scorings; empty when none has one.
std::vector<std::pair<int32_t, int32_t>> ageRangesOf(const EventRow& e)
{
    std::vector<std::pair<int32_t, int32_t>> ranges;
    HandleArray scorings = qryEventScorings(e.key, e.sessionYear);
    const ScoringRow* s = arrLockAs<ScoringRow>(&scorings);
    bool any = false;
    for (int32_t k = 0; k < scorings.count; ++k) {
        ranges.push_back({s[k].firstYear, s[k].lastYear});
        any = any || s[k].firstYear != 0 || s[k].lastYear != 0;
    }
    arrFree(&scorings);
    if (!any)
        ranges.clear();
    return ranges;
}

// What seedArrangeEvent needs of event index i.
SeedEventParams eventParams(const SeedRun& run, int32_t i, const EventPositions& positions,
                            const EventRow* follower)
{
    const EventRow& e = run.events[i];
    SeedEventParams p;
    p.roundType = e.roundType;
    int32_t kind = SEED_KIND_OPEN;
    int32_t inverse = 0;
    evlSeedingMode(e.recordNo, &kind, &inverse);
    kind = std::max<int32_t>(kind, SEED_KIND_OPEN);
    // Timed heats give their fastest heats to the follower: their heat
    // order is not reversed, and their age-group heats are not merged.
    if (e.roundType == EVL_ROUND_TIMED_HEATS) {
        inverse = std::min<int32_t>(inverse, 1);
        if (kind == SEED_KIND_AGE_GROUPS_MERGED)
            kind = SEED_KIND_AGE_GROUPS;
    }
    // Age groups need the scorings' birth years, which need a session year.
    if (kind > SEED_KIND_OPEN && e.sessionYear >= 1980)
        p.ageRanges = ageRangesOf(e);
    p.seedingKind = p.ageRanges.empty() ? SEED_KIND_OPEN : kind;
    p.inverse = inverse;
    p.openWater = run.openWater;
    p.doubleLanes = e.doubleLanes != 0 && !run.openWater;
    p.laneLimit = run.laneLimit > 0;
    p.relay = e.legs > 1;
    p.distance = e.length;
    p.swimEvent = evlIsSwimEvent(i) != 0;
    p.positions = positions.positions;
    p.activeLanes = run.active.active;
    p.activePositions = positions.flags;
    p.groupBest = run.groupBest;
    p.mergeLook = run.mergeLook;
    p.sessionYear = e.sessionYear;
    if (run.openWater && e.laneList != nullptr)
        p.startGroupSizes.assign(e.laneList + 1, e.laneList + 1 + e.laneList[0]);
    if (follower != nullptr) {
        char link[kEvlRoundLinkSize] = {};
        int32_t followerCount = 0;
        int32_t reserve = 0;
        evlRoundLink(follower->recordNo, link, &followerCount, &reserve);
        p.followerHeats = std::max<int32_t>(followerCount, 1);
    }
    return p;
}

// Writes the heats of an event (follower false) or of its follower and
// sets its heat count; false when they could not be written (the old ones
// stand).
bool writeHeats(const SeedRun& run, EventRow& e, int32_t index, bool follower, int positions,
                const std::vector<SeedRow>& rows)
{
    bool indexed = false;
    const int32_t heats =
        seedWriteHeatTable(e.key, follower ? 1 : 0, positions, run.resultTimeMode, rows.data(),
                           static_cast<int>(rows.size()), index, &indexed);
    if (heats < 0)
        return false;
    (indexed ? run.starts.written : run.starts.failed).emplace_back(e.key);
    evlSetHeatCount(e.recordNo, heats);
    e.heatCount = static_cast<int16_t>(heats);
    return true;
}

// Seeds event index i (and its follower) unless it is passed over.
void seedEvent(SeedRun& run, int32_t i)
{
    if (passedOver(run, i))
        return;
    EventRow& e = run.events[i];
    EventRow* follower = e.roundType == EVL_ROUND_TIMED_HEATS ? &run.events[e.nextRound] : nullptr;
    char link[kEvlRoundLinkSize] = {};
    int32_t heatCount = 0;
    int32_t reserve = 0;
    evlRoundLink(e.recordNo, link, &heatCount, &reserve);
    const EventPositions positions = positionsOf(run, e);
    // An event whose entry list could not be written keeps what it has.
    if (run.failed(e.key))
        return;
    // Finals seed no more swimmers than their heats hold.
    const bool finalRound = e.roundType == EVL_ROUND_SEMI_FINAL || e.roundType == EVL_ROUND_FINAL;
    std::vector<SeedRow> rows = loadRows(e.key, finalRound ? heatCount * positions.active : 0);
    if (rows.empty()) {
        // A list that stands but cannot be read is no list without entries:
        // the event keeps what it has.
        if (!dbTableExists(TBL_WM, e.key) && !dbLastOpenMissing()) {
            run.notSeeded.emplace_back(e.key);
            return;
        }
        msgBoxFormat(MSGF_INFO, IDS_SEED_NO_ENTRIES, 0, e.key);
        // An empty table goes; one with results only after the question.
        if (dropResultTable(run.ask, e.key))
            evlSetStatus(e.recordNo, kStatRes, 0);
        return;
    }
    // The new heats replace the old ones when they are written.
    const auto unasked = [&run](const EventRow* event) {
        return event != nullptr && dbTableStands(TBL_WR, event->key) &&
               !heatsAgreed(run.ask, event->key);
    };
    if ((unasked(&e) || unasked(follower)) && !askOverwrite(run.ask, e.key))
        return;
    statusProgressTextFormat(IDS_SEED_HEATS_OF, e.key);

    seedArrangeEvent(rows, eventParams(run, i, positions, follower));
    const bool written = writeHeats(run, e, i, false, positions.positions, rows);
    if (follower != nullptr &&
        !writeHeats(run, *follower, e.nextRound, true, positions.positions, rows))
        run.notSeeded.emplace_back(follower->key);
    // Only a seeded event's statuses change: one that could not be seeded
    // keeps its heats and its statuses.
    if (written) {
        evlSetStatus(e.recordNo, {kStatRes, kStatPro, kStatUrk, kStatStk}, 0);
        evlSetStatus(e.recordNo, kStatMel, 3);
    } else {
        run.notSeeded.emplace_back(e.key);
    }
}

// What a run shows the operator, taken back in one place however it ends:
// the wait cursor, then the progress window.
class RunShown {
  public:
    RunShown() { appWaitCursor(1); }
    ~RunShown()
    {
        appWaitCursor(0);
        if (progress_)
            statusProgressDialog(0);
    }
    RunShown(const RunShown&) = delete;
    RunShown& operator=(const RunShown&) = delete;
    void showProgress()
    {
        statusProgressDialog(1);
        progress_ = true;
    }

  private:
    bool progress_ = false;
};

// The tables that seeding the selected events writes: the event table, the
// start index and each event's entry list, heats, splits, non-starters and
// protocol (of timed heats, its follower's heats, splits, non-starters and
// protocol too).
std::vector<std::pair<int, std::string>> tablesWritten(const EvlLocked& events)
{
    std::vector<std::pair<int, std::string>> tables{{TBL_WKDEF, ""}, {TBL_WKSTART, ""}};
    const auto heats = [&tables](const char* key) {
        for (const int code : {TBL_WR, TBL_WZ, TBL_WN, TBL_WP})
            tables.emplace_back(code, key);
    };
    for (const EventRow& e : events) {
        if (!e.selected)
            continue;
        tables.emplace_back(TBL_WM, e.key);
        heats(e.key);
        if (e.roundType == EVL_ROUND_TIMED_HEATS && e.nextRound >= 0 &&
            e.nextRound < events.count())
            heats(events[e.nextRound].key);
    }
    return tables;
}

// The run of seedAssignHeats; the events it could not seed go into
// notSeeded. Contents: lanes checked; the run's tables held; lists only,
// or the run's own lists; every event seeded; the run's lists dropped.
int seedEvents(int seedMode, int laneLimit, int resultTimeMode, bool resultsAgreed,
               std::vector<std::string>& notSeeded, StartsIndexed& starts)
{
    // Every table the run changes is made durable once, at its end.
    const DbSyncBatch syncOnce;
    const EvlLocked events;
    if (!events.ok())
        return 0;
    // Entries, persons and clubs that stand but cannot be read are no meet
    // without entries: every event would be taken for one without entries
    // and lose its heats. The sessions give the year that ages count from,
    // the age groups and each event's scorings the groups of its heats.
    std::vector<std::pair<int, std::string>> sources{
        {TBL_WKPERSON, ""}, {TBL_WKVEREIN, ""}, {TBL_WKABS, ""}, {TBL_WKAK, ""}};
    if (seedMode != SEED_MODE_FROM_LISTS)
        sources.push_back({TBL_WKMELD, ""});
    for (const EventRow& event : events)
        if (event.selected)
            sources.emplace_back(TBL_WW, strBlankTrimmed(event.key));
    if (dbRefuseUnreadable(IDS_UNREADABLE_SEEDING, sources))
        return 0;
    SeedRun run(seedMode, laneLimit, resultTimeMode, events, notSeeded, starts);
    run.openWater = appState.competitionType == kCompetitionOpenWater;
    run.lanes = std::min<int>(appState.lanes, kMaxPositions / 2);
    run.active = seedActiveLanes(run.lanes, laneLimit, run.openWater);
    if (seedMode != SEED_MODE_LISTS && !everySelectedHasLanes(run))
        return 0;
    // Inside a run over copies (the open-water import) every table seeding
    // writes becomes one of the run's copies before the first is opened:
    // the heats reach the meet with the run's other tables, or none does.
    if (dbTableRunStands() && !dbTableRunTake(tablesWritten(events))) {
        for (const EventRow& e : events)
            if (e.selected)
                notSeeded.emplace_back(e.key);
        return 0;
    }
    run.groupBest = iniOptionSwitch(INI_AK_LAUF_BESTER) * run.active.active;
    // The event table and the start index are read and written for every
    // event: held open through the run, every open of them shares this one
    // (no file opened again, no tag built again per event). They close, and
    // are flushed, after the run has taken back what it showed and before
    // the sync batch ends.
    const DbSlotGuard eventTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    HeldStartIndex startIndex(starts);
    // The entry lists of a seeding that was stopped are no lists of the
    // operator's: they go before anything looks at them.
    (void)dbDropRunTables();
    RunShown shown;

    if (resultsAgreed)
        run.ask.sticky = kAnswerAll;
    run.existed.assign(static_cast<size_t>(events.count()), 1);
    if (seedMode == SEED_MODE_LISTS) {
        buildListsOnly(run);
        return 1;
    }
    if (seedMode == SEED_MODE_SEED && !buildRunLists(run))
        return 0;
    startIndex.open();
    shown.showProgress();
    statusProgressText(IDS_SEED_READING);
    personSort(1);
    run.mergeLook = iniOptionSwitch(INI_AK_LAUF_MAX);
    for (int32_t i = 0; i < events.count(); ++i)
        seedEvent(run, i);
    if (seedMode == SEED_MODE_SEED)
        dropRunLists(run);
    return 1;
}

} // namespace

int seedAssignHeats(int seedMode, int laneLimit, int resultTimeMode, bool resultsAgreed,
                    std::vector<std::string>* notSeeded)
{
    // The engine's faults are told once, with the events they cost (also
    // those of closing the tables the run held open).
    const DbErrorsHeld errorsOnce;
    std::vector<std::string> own;
    std::vector<std::string>& failed = notSeeded != nullptr ? *notSeeded : own;
    failed.clear();
    StartsIndexed starts;
    const int seeded =
        seedEvents(seedMode, laneLimit, resultTimeMode, resultsAgreed, failed, starts);
    // Inside a caller's run, events whose starts missed the start index
    // fail that run like events not seeded; the caller names them.
    if (notSeeded != nullptr) {
        for (const std::string& key : starts.failed)
            if (std::find(failed.begin(), failed.end(), key) == failed.end())
                failed.push_back(key);
        return failed.empty() ? seeded : 0;
    }
    return allSeeded(failed, starts.failed) ? seeded : 0;
}
