// The computation of the combined rankings and their result tables. See kombicompute.h.
#include "engine/kombicompute.h"

#include "base/files/files.h"
#include "base/mem/arrays.h"
#include "base/seams/trace.h"
#include "base/seams/uiservices.h"
#include "base/text/text.h"
#include "data/cache/enginehooks.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qrysplits.h"
#include "db/dbf/dbf.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/keptfiles.h"
#include "db/meetsettings.h"
#include "db/tableimage.h"
#include "db/tablefields.h"
#include "db/runtables.h"
#include "db/upgrade.h"
#include "engine/kombiparsememo.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using ProtocolRows = std::shared_ptr<const std::vector<KombiProtocolRow>>;

// A protocol read before, with its event.
struct KeptProtocol {
    int32_t event = 0;
    ProtocolRows rows;
};

// What the computation keeps between its calls (kombiResetState forgets it all).
struct KombiComputeState {
    // The protocols read so far, by event index (null: no table).
    std::map<int32_t, ProtocolRows> protocols;
    // The protocols read before, by data file, for the runs that follow (while the file is as
    // it was and its event the same). Dropped when a meet is opened or closed.
    KeptByFile<KeptProtocol> keptProtocols{2000};
    // The broken formulas reported since the meet was opened: definition number and texts.
    std::set<std::string> reportedFormulas;
    // The holds of the protocols (KombiProtocolHold) and, once looked for in one, the names of
    // the protocol tables in the meet folder, folded as the file system matches them.
    int protocolHolds = 0;
    bool protocolsListed = false;
    std::set<std::string> protocolNames;
    // The events of protocols read so far whose table stands but could not be read, and how
    // often a computation asked for one of them: a ranking that did is not written.
    std::set<int32_t> unreadable;
    unsigned long long unreadableAsked = 0;
};
KombiComputeState g_state;

// Disciplines ranked by the distance swum ("Dauer").
constexpr int32_t kEnduranceDiscipline = 13;

ProtocolRows readProtocol(int32_t eventIndex, const char* key)
{
    // The data file alone, read-only: the rankings need no index of it.
    char name[300];
    DbfContext* ctx = dbEngine();
    if (ctx == nullptr || !dbTableFileName(TBL_WP, 1, key, name, sizeof name) ||
        !kombiProtocolExists(key))
        return nullptr;
    const std::string file = std::string(name) + ".dbf";
    // A protocol that the run writes now is read as the run keeps it.
    const bool current = dbBatchHolds(name) == DbBatchHolds::Nothing;
    KeptFileStamp stamp;
    if (const KeptProtocol* kept = current ? g_state.keptProtocols.find(file, &stamp) : nullptr;
        kept != nullptr && kept->event == eventIndex)
        return kept->rows;
    const DbReadTable read(name);
    DbfTable* t = read.table();
    if (t == nullptr) {
        // It stands (kombiProtocolExists) but does not open: no event without results.
        g_state.unreadable.insert(eventIndex);
        return nullptr;
    }
    auto rows = std::make_shared<std::vector<KombiProtocolRow>>();
    const int32_t records = dbfRecCount(t);
    if (dbfFieldCount(t) >= PRO_MED1 + 3) {
        rows->reserve(static_cast<size_t>(records));
        const auto number = [t](int field) { return dbfFieldLong(dbfFieldJ(t, field)); };
        for (int32_t r = 1; r <= records; ++r) {
            if (dbfGo(t, r) != DBF_OK || dbfDeleted(t))
                continue;
            KombiProtocolRow p{};
            p.event = eventIndex;
            p.record = r;
            p.resultId = number(PRO_RES);
            p.club = number(PRO_CLUB);
            p.person = number(PRO_PERSON);
            p.ageGroup = number(PRO_AGE_GROUP);
            p.type = number(PRO_TYPE);
            p.time = number(PRO_TIME);
            p.place = number(PRO_PLACE);
            p.points = number(PRO_POINT);
            p.teamPoints = number(PRO_MS_POINT);
            p.group = number(PRO_GROUP);
            for (int m = 0; m < 4; ++m)
                p.medal[m] = number(PRO_MED1 + m);
            const std::string_view gender = dbfFieldStr(dbfFieldJ(t, PRO_GENDER));
            p.gender = gender.empty() ? ' ' : gender[0];
            const std::string_view eventKey = dbfFieldStr(dbfFieldJ(t, PRO_EVENT));
            const size_t n = std::min(eventKey.size(), sizeof p.key - 1);
            std::memcpy(p.key, eventKey.data(), n);
            strTrim(p.key);
            rows->push_back(p);
        }
    }
    if (current)
        g_state.keptProtocols.keep(file, stamp, KeptProtocol{eventIndex, rows});
    return rows;
}

// One entry (person or club) while a ranking is computed.
struct Entry {
    int32_t club, person;
    int32_t timeSum, pointsSum;
    int32_t counted;
    int32_t place;
    int32_t ageGroup;
    int32_t group;
    int32_t originalIndex;
    int32_t members, lastMembers; // its first and last part in MemberRows; -1 none
};

// The counted results of a ranking's entries, as indexes into the scan's rows, in one block
// for all entries (an entry of its own costs an allocation, and the entries are sorted
// several times). An entry's results are a chain of parts: the cup adds the parts of the
// club's other entries to the first one's.
struct MemberRows {
    struct Part {
        int32_t first, count, next; // in rows; next part or -1
    };
    std::vector<int32_t> rows;
    std::vector<Part> parts;

    // Calls f with each scan index of the entry, in order.
    template <class F> void forEach(const Entry& e, F f) const
    {
        for (int32_t k = e.members; k >= 0; k = parts[static_cast<size_t>(k)].next) {
            const Part& part = parts[static_cast<size_t>(k)];
            for (int32_t r = part.first; r < part.first + part.count; ++r)
                f(rows[static_cast<size_t>(r)]);
        }
    }
    size_t countOf(const Entry& e) const
    {
        size_t n = 0;
        for (int32_t k = e.members; k >= 0; k = parts[static_cast<size_t>(k)].next)
            n += static_cast<size_t>(parts[static_cast<size_t>(k)].count);
        return n;
    }
};

// The swimmers of the relay results, per event index and result id, in split order.
class RelayMembers {
  public:
    ~RelayMembers()
    {
        for (auto& [event, splits] : splits_)
            arrFree(&splits.rows);
    }
    void fill(const KombiProtocolRow& p, int32_t* relay)
    {
        // Each event is looked up once: its legs, and its split rows when it is a relay.
        auto it = splits_.find(p.event);
        if (it == splits_.end()) {
            int32_t splits = 0;
            int32_t legs = 0;
            evlSplitCount(p.event + 1, &splits, &legs);
            EventSplits event;
            event.relay = legs >= 2 && legs <= 10;
            if (event.relay)
                event.rows = qryEventSplitTimes(p.event, 0);
            it = splits_.emplace(p.event, event).first;
        }
        if (!it->second.relay)
            return;
        HandleArray& rows = it->second.rows;
        const auto* split = arrLockAs<SplitRow>(&rows);
        int n = 0;
        for (int32_t i = 0; split != nullptr && i < rows.count && n < 10; ++i)
            if (split[i].RzwRes == p.resultId && split[i].RzwPer > 0)
                relay[n++] = split[i].RzwPer;
        if (split != nullptr)
            arrUnlock(&rows);
    }

  private:
    struct EventSplits {
        bool relay = false;
        HandleArray rows{};
    };
    std::map<int32_t, EventSplits> splits_;
};

// Writes result table "k" + tableKey from the placed entries (see kombicompute.h): the
// header row, the entry rows, then the detail rows of each entry in turn. 1 written (or left as
// it was when it holds these rows already), -1 failed.
int writeRankingTable(const KombiDefinition& d, int32_t grouping,
                      const std::vector<const KombiProtocolRow*>& scan,
                      const std::vector<const Entry*>& placed, const MemberRows& members,
                      const char* tableKey)
{
    size_t details = 0;
    for (const Entry* e : placed)
        details += members.countOf(*e);
    DbTableImage table(TBL_K);
    table.reserve(static_cast<int32_t>(1 + placed.size() + details));
    bool ok = true;
    const auto set = [&table, &ok](int field, int64_t value) {
        ok = table.setNumber(field, value) && ok;
    };
    table.addRecord();
    set(F_KOR_ID, 1);
    set(F_KOR_CLUB, d.perAgeGroup);
    set(F_KOR_PERSON, grouping);
    set(F_KOR_AGE_GROUP, d.sortKind);
    set(F_KOR_TIME, 0);
    set(F_KOR_POINTS, static_cast<int64_t>(placed.size()));
    set(F_KOR_PLACE, 0);
    set(F_KOR_POSI, 0);
    set(F_KOR_RESULT, 0);
    for (const Entry* e : placed) {
        table.addRecord();
        const int32_t r = table.records();
        set(F_KOR_ID, r);
        set(F_KOR_CLUB, e->club);
        set(F_KOR_PERSON, e->person);
        set(F_KOR_AGE_GROUP, e->ageGroup);
        set(F_KOR_TIME, e->timeSum);
        set(F_KOR_POINTS, e->pointsSum);
        set(F_KOR_PLACE, e->place);
        set(F_KOR_ENM, 0);
        set(F_KOR_POSI, r);
        set(F_KOR_RESULT, 0);
        set(F_KOR_GROUP, e->group);
        for (int m = 0; m < 4; ++m)
            set(F_KOR_MED1 + m, d.medal[m]);
    }
    RelayMembers relays;
    // The bar moves in steps of five percent: each move is a message to the
    // progress window.
    int32_t shown = -1;
    const auto entryCount = static_cast<int32_t>(placed.size());
    for (int32_t i = 0; i < entryCount; ++i) {
        const Entry* e = placed[static_cast<size_t>(i)];
        members.forEach(*e, [&](int32_t member) {
            const KombiProtocolRow& p = *scan[static_cast<size_t>(member)];
            int32_t relay[10] = {};
            relays.fill(p, relay);
            table.addRecord();
            set(F_KOR_ID, table.records());
            set(F_KOR_CLUB, p.club);
            set(F_KOR_PERSON, p.person);
            set(F_KOR_AGE_GROUP, 0);
            set(F_KOR_TIME, p.time);
            set(F_KOR_POINTS, d.sortKind == KOMBI_SUM_TEAM_POINTS ? p.teamPoints : p.points);
            set(F_KOR_PLACE, 0);
            set(F_KOR_ENM, p.type);
            set(F_KOR_POSI, i + 2);
            set(F_KOR_RESULT, p.resultId);
            set(F_KOR_EVENT_PLACE, p.place);
            ok = table.setText(F_KOR_WHERE, p.key) && ok;
            for (int m = 0; m < 10; ++m)
                if (relay[m] > 0)
                    set(F_KOR_P1 + m, relay[m]);
        });
        const int32_t percent = 50 + 50 * i / entryCount / 5 * 5;
        if (percent != shown)
            statusProgressBar(shown = percent);
    }
    return ok && table.write(tableKey, true) == 1 ? 1 : -1;
}

bool passesFilter(const KombiFilterCode& filter, bool years, char gender, bool groups,
                  const KombiProtocolRow& p)
{
    if (years) {
        int unknown = 0;
        const int32_t year = personAttribute(p.person, PA_BIRTH_YEAR, &unknown);
        if (unknown == 0 && year != 0) {
            bool inside = false;
            for (size_t i = 1; i + 1 < filter.size(); i += 2)
                if (filter[i] >= 0 && year >= filter[i] && year <= filter[i + 1])
                    inside = true;
            if (!inside)
                return false;
        }
    }
    if (gender != 0) {
        int unknown = 0;
        const int32_t letter = personAttribute(p.person, PA_GENDER, &unknown);
        if (unknown == 0 && letter > ' ' && std::toupper(letter) != gender)
            return false;
    }
    if (groups) {
        if (p.group <= 0)
            return false;
        bool member = false;
        for (size_t i = 1; i + 1 < filter.size(); i += 2)
            if (filter[i] == KOMBI_FILTER_GROUP && filter[i + 1] == p.group)
                member = true;
        if (!member)
            return false;
    }
    return true;
}

int32_t ageKey(int32_t ageGroup)
{
    return ageGroup == 1 ? 32767 : ageGroup;
}

} // namespace

KombiProtocolHold::KombiProtocolHold() : looks_(dbEngine())
{
    ++g_state.protocolHolds;
    dbfHoldLooks(looks_, true);
}

KombiProtocolHold::~KombiProtocolHold()
{
    dbfHoldLooks(looks_, false);
    if (--g_state.protocolHolds > 0)
        return;
    g_state.protocolsListed = false;
    g_state.protocolNames.clear();
    g_state.protocols.clear();
}

bool kombiProtocolExists(const char* key)
{
    char name[300];
    DbfContext* ctx = dbEngine();
    if (ctx == nullptr || !dbTableFileName(TBL_WP, 0, key, name, sizeof name - 4))
        return false;
    char path[300];
    if (!dbTableFileName(TBL_WP, 1, key, path, sizeof path - 4))
        return false;
    // A protocol that the run writes or deletes now counts as the run leaves it.
    if (const DbBatchHolds held = dbBatchHolds(path); held != DbBatchHolds::Nothing)
        return held == DbBatchHolds::Table;
    if (g_state.protocolHolds > 0) {
        if (!g_state.protocolsListed) {
            for (const std::string& found : dbCatalogueFiles("w??????p"))
                g_state.protocolNames.insert(fileFoldName(found));
            g_state.protocolsListed = true;
        }
        return g_state.protocolNames.count(fileFoldName(name)) != 0;
    }
    std::strcat(path, ".dbf");
    return dbfExists(ctx, path);
}

const std::vector<KombiProtocolRow>* kombiEventProtocol(int32_t eventIndex)
{
    auto it = g_state.protocols.find(eventIndex);
    if (it == g_state.protocols.end()) {
        char key[kEvlKeySize] = {};
        if (!evlKeyOfNumber(eventIndex + 1, key))
            return nullptr;
        it = g_state.protocols.emplace(eventIndex, readProtocol(eventIndex, key)).first;
    }
    if (it->second == nullptr && g_state.unreadable.count(eventIndex) != 0)
        ++g_state.unreadableAsked;
    return it->second.get();
}

bool kombiProtocolUnreadable(int32_t eventIndex)
{
    return g_state.unreadable.count(eventIndex) != 0;
}

std::vector<int32_t> kombiUnreadableProtocols()
{
    return {g_state.unreadable.begin(), g_state.unreadable.end()};
}

void kombiDropProtocols()
{
    if (g_state.protocolHolds == 0) {
        g_state.protocols.clear();
        g_state.unreadable.clear();
    }
}

namespace {

// Drops from the formula the FIX events not held yet at this stage, and with them a FIX group
// whose events are all still to come; collects the protocol rows of the events with the
// ranking mark and every event's discipline. false when the event list cannot be locked.
bool collectRankedRows(KombiFormulaCode& formula, std::vector<const KombiProtocolRow*>& scan,
                       std::vector<int32_t>& disciplines)
{
    EvlLocked events;
    if (!events.ok())
        return false;
    for (size_t g = 1; g + 1 < formula.size(); g += 2 + static_cast<size_t>(formula[g + 1])) {
        if (formula[g] != KOMBI_FIX || formula[g + 1] == 0)
            continue;
        int32_t dropped = 0;
        for (int32_t i = 0; i < formula[g + 1]; ++i) {
            int32_t& item = formula[g + 2 + static_cast<size_t>(i)];
            if (item >= 0 && item < events.count() && events[item].engineMark2 == 0) {
                item = KOMBI_FIX_DROPPED;
                ++dropped;
            }
        }
        if (dropped == formula[g + 1])
            formula[g] = KOMBI_FIX_DROPPED;
    }
    disciplines.resize(static_cast<size_t>(events.count()));
    for (int32_t e = 0; e < events.count(); ++e) {
        disciplines[static_cast<size_t>(e)] = events[e].disciplineType;
        if (events[e].engineMark2 == 0)
            continue;
        const std::vector<KombiProtocolRow>* rows = kombiEventProtocol(e);
        if (rows != nullptr)
            for (const KombiProtocolRow& p : *rows)
                scan.push_back(&p);
    }
    return true;
}

// What the filter of a ranking asks for: a gender letter (0 any), birth years, scoring groups.
struct FilterChoice {
    bool filtered = false; // the filter text parsed
    char gender = 0;
    bool years = false;
    bool groups = false;
};

FilterChoice filterChoice(const char* filterText, KombiFilterCode* filter)
{
    FilterChoice c;
    c.filtered = kombiParseFilter(filterText, filter);
    for (size_t i = 1; c.filtered && i + 1 < filter->size(); i += 2) {
        if ((*filter)[i] == KOMBI_FILTER_GENDER && c.gender == 0)
            c.gender = static_cast<char>((*filter)[i + 1]);
        else if ((*filter)[i] == KOMBI_FILTER_GROUP)
            c.groups = true;
        else if ((*filter)[i] >= 0)
            c.years = true;
    }
    return c;
}

// The order of the protocol's club index: club, person, event key, then record order.
void sortByClubIndex(std::vector<const KombiProtocolRow*>& scan)
{
    std::stable_sort(scan.begin(), scan.end(),
                     [](const KombiProtocolRow* a, const KombiProtocolRow* b) {
                         if (a->club != b->club)
                             return a->club < b->club;
                         if (a->person != b->person)
                             return a->person < b->person;
                         return std::strcmp(a->key, b->key) < 0;
                     });
}

// One ranking while it is computed: its definition and rows, then its entries.
struct Ranking {
    KombiDefinition definition;
    bool cup = false;
    bool jtfo = false;
    const KombiFormulaCode* rule = nullptr; // the formula when it has functions
    std::vector<const KombiProtocolRow*> scan;
    std::vector<int32_t> disciplines;
    KombiFilterCode filter;
    FilterChoice choice;
    bool withDisq = false; // disqualified results count as starts
    std::vector<Entry> entries;
    MemberRows members;
};

// The value a protocol row counts with: 0 for a disqualification, a "Dauer" distance turned
// into a time-like value, in JtfO only the results with team points 1.
int32_t countedValue(const Ranking& r, const KombiProtocolRow& p)
{
    const KombiDefinition& definition = r.definition;
    const int32_t field = definition.sortKind == KOMBI_SUM_POINTS  ? p.points
                          : definition.sortKind == KOMBI_SUM_TIMES ? p.time
                                                                   : p.teamPoints;
    if (p.type == 2)
        return 0;
    if (p.event >= 0 && p.event < static_cast<int32_t>(r.disciplines.size()) &&
        r.disciplines[static_cast<size_t>(p.event)] == kEnduranceDiscipline)
        return field * -100;
    if (r.jtfo)
        return p.teamPoints == 1 ? field : 0;
    return field;
}

// Turns the work rows of one person or club into entries: kombiMarkRelevantData marks what
// counts, and each marked row begins an entry with the counted rows up to the next.
void flushWork(Ranking& r, std::vector<KombiWorkRow>& work, int32_t club, int32_t person,
               int32_t group)
{
    const KombiDefinition& definition = r.definition;
    kombiMarkRelevantData(definition, r.rule, &work);
    const auto n = static_cast<int32_t>(work.size());
    for (int32_t i = 0; i < n; ++i) {
        if (work[static_cast<size_t>(i)].mark <= 0)
            continue;
        Entry e{};
        e.club = club;
        e.person = person;
        const int32_t sum = work[static_cast<size_t>(i)].value;
        (definition.sortKind == KOMBI_SUM_TIMES ? e.timeSum : e.pointsSum) = sum;
        e.counted = work[static_cast<size_t>(i)].mark;
        const int32_t age = work[static_cast<size_t>(i)].ageGroup;
        e.ageGroup = age == -2 ? 0 : age;
        e.group = r.choice.groups ? group : 0;
        const auto first = static_cast<int32_t>(r.members.rows.size());
        for (int32_t j = i; j < n; ++j) {
            const KombiWorkRow& w = work[static_cast<size_t>(j)];
            if (j > i && w.mark > 0)
                break;
            if (w.mark == 0)
                continue;
            const KombiProtocolRow& p = *r.scan[static_cast<size_t>(w.record)];
            if (definition.sortKind == KOMBI_SUM_TEAM_POINTS && p.teamPoints <= 0)
                continue;
            r.members.rows.push_back(w.record);
        }
        e.members = e.lastMembers = static_cast<int32_t>(r.members.parts.size());
        r.members.parts.push_back({first, static_cast<int32_t>(r.members.rows.size()) - first, -1});
        r.entries.push_back(e);
    }
    work.clear();
}

// Goes through the sorted rows person by person (or club by club), leaving out what the filter
// refuses and what does not count, and gathers the entries.
void collectEntries(Ranking& r)
{
    const KombiDefinition& definition = r.definition;
    std::vector<KombiWorkRow> work;
    int32_t prevClub = 0;
    int32_t prevPerson = 0;
    int32_t lastGroup = 0;
    const auto total = static_cast<int32_t>(r.scan.size());
    for (int32_t i = 0; i <= total; ++i) {
        const bool end = i == total;
        const KombiProtocolRow* p = end ? nullptr : r.scan[static_cast<size_t>(i)];
        const int32_t club = end ? -2 : p->club;
        const int32_t person = end ? -2 : p->person;
        if (!end && r.choice.filtered &&
            !passesFilter(r.filter, r.choice.years, r.choice.gender, r.choice.groups, *p))
            continue;
        if (!work.empty() &&
            ((definition.grouping == KOMBI_CLUB && prevClub > 0 && club != prevClub) ||
             (definition.grouping == KOMBI_PERSON && prevPerson > 0 && person != prevPerson)))
            flushWork(r, work, prevClub, prevPerson, lastGroup);
        if (end)
            break;
        prevClub = club;
        prevPerson = person;
        if (!((definition.grouping == KOMBI_CLUB && club > 0) ||
              (definition.grouping == KOMBI_PERSON && person > 0)))
            continue;
        if (!(p->type == 0 ||
              (p->type == 2 && r.withDisq && definition.sortKind != KOMBI_SUM_TIMES)))
            continue;
        const int32_t value = countedValue(r, *p);
        if (r.jtfo && value == 0)
            continue;
        work.push_back({i, 0, 0, p->event, definition.perAgeGroup != 0 ? p->ageGroup : -2, value});
        lastGroup = p->group;
    }
}

// Leaves out the entries with fewer counted results than the definition's least number.
void applyMinStarts(Ranking& r)
{
    if (r.entries.empty() || r.definition.minStarts <= 0)
        return;
    int32_t kept = 0;
    for (Entry& e : r.entries) {
        if (e.counted < r.definition.minStarts)
            e.counted = 0;
        else
            ++kept;
    }
    traceFormat("Min Starts: %d von %d, Ergebnisse:%ld", static_cast<int>(kept),
                static_cast<int>(r.entries.size()), static_cast<long>(r.definition.minStarts));
    std::stable_sort(r.entries.begin(), r.entries.end(),
                     [](const Entry& a, const Entry& b) { return a.counted > b.counted; });
    while (!r.entries.empty() && r.entries.back().counted == 0)
        r.entries.pop_back();
}

// The cup counts for the club: the persons' sums (and counted results) go to the club's first
// entry.
void joinCupEntries(Ranking& r)
{
    std::vector<Entry>& entries = r.entries;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.club < b.club; });
    size_t first = 0;
    for (size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].club != entries[first].club) {
            first = i;
            continue;
        }
        entries[first].pointsSum += entries[i].pointsSum;
        entries[i].pointsSum = 0;
        if (entries[i].members >= 0) {
            if (entries[first].members < 0)
                entries[first].members = entries[i].members;
            else
                r.members.parts[static_cast<size_t>(entries[first].lastMembers)].next =
                    entries[i].members;
            entries[first].lastMembers = entries[i].lastMembers;
        }
        entries[i].members = entries[i].lastMembers = -1;
    }
}

// The order of the standing: age group (the open class last), then the sum, then the person.
// Equal entries keep their order. The entries are sorted as small keys that
// end in their former place, then put in that order: an entry is several
// times the size of its key.
void sortEntries(Ranking& r)
{
    struct Key {
        int32_t age;
        int64_t sum; // the time, or the points negated
        int32_t person;
        int32_t place;
        bool operator<(const Key& b) const
        {
            if (age != b.age)
                return age < b.age;
            if (sum != b.sum)
                return sum < b.sum;
            if (person != b.person)
                return person < b.person;
            return place < b.place;
        }
    };
    const bool times = r.definition.sortKind == KOMBI_SUM_TIMES;
    std::vector<Key> keys;
    keys.reserve(r.entries.size());
    for (size_t i = 0; i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        keys.push_back({ageKey(e.ageGroup), times ? int64_t{e.timeSum} : -int64_t{e.pointsSum},
                        e.person, static_cast<int32_t>(i)});
    }
    // Each key folded into one unsigned number of the same order (its parts offset to be
    // unsigned, the sum in 33 places), which sorts at a comparison each.
    const auto offset = [](int64_t value, int64_t low) {
        return static_cast<uint64_t>(value - low);
    };
    std::vector<unsigned __int128> folded;
    folded.reserve(keys.size());
    for (const Key& k : keys) {
        if (k.sum < INT32_MIN || k.sum > int64_t{INT32_MAX} + 1) {
            folded.clear();
            break;
        }
        const uint64_t high = offset(k.age, INT32_MIN) << 32 >> 1 | offset(k.sum, INT32_MIN) >> 1;
        const uint64_t low = (offset(k.sum, INT32_MIN) & 1) << 63 |
                             offset(k.person, INT32_MIN) << 31 | static_cast<uint64_t>(k.place);
        folded.push_back(static_cast<unsigned __int128>(high) << 64 | low);
    }
    std::vector<Entry> sorted;
    sorted.reserve(r.entries.size());
    if (folded.size() == keys.size() && keys.size() < (size_t{1} << 31)) {
        std::sort(folded.begin(), folded.end());
        for (const unsigned __int128 k : folded)
            sorted.push_back(r.entries[static_cast<size_t>(k & 0x7fffffffU)]);
    } else {
        std::sort(keys.begin(), keys.end());
        for (const Key& k : keys)
            sorted.push_back(r.entries[static_cast<size_t>(k.place)]);
    }
    r.entries = std::move(sorted);
}

// Gives the sorted entries their places (equal sums share one; per age group when the ranking
// is); an entry without a sum or beyond the places ranked gets 0, and so, outside the per
// age group rankings, does every entry after it.
void placeEntries(Ranking& r)
{
    const KombiDefinition& definition = r.definition;
    std::vector<Entry>& entries = r.entries;
    int32_t counter = 0;
    int32_t prevPlace = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        const bool newGroup = i == 0 || e.ageGroup != entries[i - 1].ageGroup;
        if (definition.perAgeGroup != 0 && newGroup)
            counter = 0;
        ++counter;
        int32_t place = prevPlace;
        if (newGroup || (e.timeSum > 0 && e.timeSum != entries[i - 1].timeSum) ||
            (e.pointsSum > 0 && e.pointsSum != entries[i - 1].pointsSum))
            place = counter;
        prevPlace = place;
        if ((e.timeSum < 1 && e.pointsSum < 1) ||
            (definition.places > 0 && place > definition.places)) {
            e.place = 0;
            if (definition.perAgeGroup == 0) {
                for (size_t j = i + 1; j < entries.size(); ++j)
                    entries[j].place = 0;
                break;
            }
            continue;
        }
        e.place = place;
    }
}

int computeRanking(const KombiDefinition& definitionIn, const char* formulaText,
                   const char* filterText, const char* tableKey)
{
    if (definitionIn.grouping == 0 || definitionIn.sortKind == 0)
        return 0;
    Ranking r;
    r.definition = definitionIn;
    r.cup = r.definition.type == KOMBI_TYPE_CUP;
    r.jtfo = r.definition.type == KOMBI_TYPE_JTFO;
    if (r.cup)
        r.definition.grouping = KOMBI_PERSON;
    traceFormat("\n=================================\nWertung: %s - Filter: %s - File: "
                "%s\n=================================\n",
                formulaText, filterText, tableKey);

    KombiFormulaCode formula;
    if (!kombiParseDefinition(formulaText, &formula))
        return 0;
    const unsigned long long unreadableBefore = g_state.unreadableAsked;
    if (!collectRankedRows(formula, r.scan, r.disciplines))
        return 0;
    // A protocol of its events could not be read: the standing it gives is not the ranking's,
    // and the old table stays.
    if (g_state.unreadableAsked != unreadableBefore)
        return -1;
    r.rule = kombiFormulaHasFunctions(formula) ? &formula : nullptr;
    r.choice = filterChoice(filterText, &r.filter);
    sortByClubIndex(r.scan);
    // Disqualified results count as starts unless the setting is 1.
    int32_t withDisqSetting = 0;
    meetGetValue(MS_KOMBI_WITH_DISQ, &withDisqSetting);
    r.withDisq = withDisqSetting != 1;
    statusProgressBar(10);

    collectEntries(r);
    statusProgressBar(20);
    applyMinStarts(r);
    if (r.entries.empty())
        return 0;

    statusProgressBar(30);
    if (r.definition.type == KOMBI_TYPE_DMS) {
        for (Entry& e : r.entries)
            e.pointsSum += clubPoints(e.club);
    } else if (r.cup) {
        joinCupEntries(r);
    }
    sortEntries(r);
    int32_t grouping = r.definition.grouping;
    if (r.cup) {
        while (!r.entries.empty() && r.entries.back().pointsSum == 0)
            r.entries.pop_back();
        grouping = KOMBI_CLUB;
    }

    statusProgressBar(40);
    placeEntries(r);
    std::vector<const Entry*> placed;
    for (const Entry& e : r.entries)
        if (e.place > 0)
            placed.push_back(&e);
    if (placed.empty())
        return 0;
    return writeRankingTable(r.definition, grouping, r.scan, placed, r.members, tableKey);
}

// Deletes the result tables of every stage of definition number; how many went.
int dropRankingTables(int32_t number)
{
    char pattern[300];
    std::snprintf(pattern, sizeof pattern, "%sk%03d???.dbf", dbDataFolder(),
                  static_cast<int>(number % 1000));
    std::vector<std::string> keys;
    FileFindRecord found{};
    for (int more = fileEnumerate(kEnumFirst, pattern, &found); more == 1;
         more = fileEnumerate(kEnumNext, pattern, &found)) {
        const std::string name = found.name;
        const bool digits =
            name.size() == 11 && std::all_of(name.begin() + 1, name.begin() + 7, [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            });
        if (digits)
            keys.push_back(name.substr(1, 6));
    }
    fileEnumerate(kEnumStop, nullptr, nullptr);
    int dropped = 0;
    for (const std::string& key : keys)
        dropped += dbDeleteTableFiles(TBL_K, key.c_str()) == 1 ? 1 : 0;
    return dropped;
}

} // namespace

void kombiResetState()
{
    g_state.protocols.clear();
    g_state.keptProtocols.clear();
    g_state.reportedFormulas.clear();
    g_state.protocolHolds = 0;
    g_state.protocolsListed = false;
    g_state.protocolNames.clear();
    g_state.unreadable.clear();
    g_state.unreadableAsked = 0;
}

void kombiForgetReportedFormulas()
{
    g_state.reportedFormulas.clear();
    g_state.keptProtocols.clear();
}

int kombiComputeRanking(const KombiDefinition& definition, const char* formula, const char* filter,
                        const char* tableKey)
{
    const int result = computeRanking(definition, formula, filter, tableKey);
    kombiDropProtocols();
    return result;
}

int kombiComputeAll()
{
    if (!kombiLoadDefinitions(0))
        return 0;
    kombiDropProtocols();
    // The event list stands as it is for the whole pass: each formula is parsed once.
    const KombiParseMemo parses;
    EvlLocked events;
    if (!events.ok()) {
        kombiFreeDefinitions();
        return 0;
    }
    const int32_t count = events.count();
    for (int32_t e = 0; e < count; ++e)
        events[e].engineMark1 = kombiProtocolExists(events[e].key) ? 1 : 0;
    for (int32_t d = 0; d < kombiDefinitionCount(); ++d) {
        KombiDefinition& definition = *kombiDefinitionAt(d);
        if (definition.stages.empty())
            continue;
        const char* stageText = strCompareNoCase(definition.stages.c_str(), "ALLE", 5) == 0
                                    ? definition.formula.c_str()
                                    : definition.stages.c_str();
        KombiFormulaCode parsed;
        const bool parses = kombiParseDefinition(definition.formula.c_str(), &parsed) &&
                            kombiParseDefinition(stageText, &parsed);
        if (!parses || definition.grouping == 0) {
            // No stage of it can be computed: the tables of its old formula go with it.
            dropRankingTables(definition.number);
            const std::string reported = std::to_string(definition.number) + '\n' +
                                         definition.formula + '\n' + definition.stages;
            if (!parses && g_state.reportedFormulas.insert(reported).second)
                msgBoxFormat(MSGF_ERROR, 21015, 0, definition.name.c_str());
            continue;
        }
        if (!kombiMarkEvents(definition, stageText))
            continue;
        int32_t stages = 0;
        for (int32_t e = 0; e < count; ++e) {
            events[e].engineMark3 = events[e].engineMark2;
            stages += events[e].engineMark3 != 0 ? 1 : 0;
        }
        int32_t k = 0;
        for (int32_t e = 0; e < count; ++e) {
            if (events[e].engineMark3 == 0)
                continue;
            ++k;
            const int32_t stage = k >= stages ? 0 : k;
            if (k >= stages)
                k = 0;
            if (!kombiMarkEvents(definition, definition.formula.c_str()))
                continue;
            bool selected = false;
            bool complete = true;
            int32_t held = 0;
            for (int32_t f = 0; f <= e; ++f) {
                if (events[f].engineMark2 == 0)
                    continue;
                ++held;
                selected = selected || events[f].selected != 0;
                complete = complete && events[f].engineMark1 != 0;
            }
            if (!selected || !complete)
                continue;
            for (int32_t f = e + 1; f < count; ++f)
                events[f].engineMark2 = 0;
            statusProgressTextFormat(26905, definition.name.c_str());
            const int32_t minStarts = definition.minStarts;
            if (stage > 0 && definition.minStarts > 0 && definition.minStarts > held)
                definition.minStarts = held;
            char key[16];
            std::snprintf(key, sizeof key, "%03d%03d", static_cast<int>(definition.number % 1000),
                          static_cast<int>(stage % 1000));
            // A stage without placed entries has no table; a table that could not be written
            // leaves the old one in place (the engine has shown why). The protocols read stay
            // for the next ranking of the pass.
            if (computeRanking(definition, definition.formula.c_str(), definition.filter.c_str(),
                               key) == 0)
                dbDeleteTableFiles(TBL_K, key);
            definition.minStarts = minStarts;
        }
    }
    for (int32_t e = 0; e < count; ++e)
        events[e].engineMark2 = events[e].engineMark3 = 0;
    kombiFreeDefinitions();
    kombiDropProtocols();
    return 1;
}

int kombiEventPosition(int32_t eventIndex, int32_t* stage, int32_t* count)
{
    *stage = *count = 0;
    EvlLocked events;
    if (!events.ok() || eventIndex < 0 || eventIndex >= events.count() ||
        events[eventIndex].engineMark2 == 0)
        return 0;
    int32_t position = 0;
    int32_t marked = 0;
    for (int32_t e = 0; e < events.count(); ++e) {
        if (events[e].engineMark2 == 0)
            continue;
        ++marked;
        if (e == eventIndex)
            position = marked;
    }
    *count = marked;
    *stage = position == marked ? 0 : position;
    return 1;
}
