// The medal table wkallmed and the collected split data wkallzw. See medal.h.
#include "engine/medal.h"

#include "base/mem/arrays.h"
#include "base/seams/uiservices.h"
#include "base/text/text.h"
#include "data/cache/enginehooks.h"
#include "data/events/eventlist.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qrysplits.h"
#include "db/dbf/dbf.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/keptfiles.h"
#include "db/tableimage.h"
#include "db/tablefields.h"
#include "db/runtables.h"
#include "db/upgrade.h"
#include "engine/kombicompute.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kMedalPlaceMax = 1000;

int32_t genderKind(int32_t letter)
{
    return letter == 'W' || letter == 'w' ? 1 : letter == 'M' || letter == 'm' ? 2 : 3;
}

// The medal places of a ranking's final table as the file holds them; the persons are
// looked up at each use.
struct RankingMedalRows {
    bool clubRanking = false;
    struct Row {
        int32_t club, person, place;
        bool medal[4];
    };
    std::vector<Row> rows;
};

// Read before, for the protocol runs that follow while the file is as it was. Dropped when a
// meet is opened or closed.
KeptByFile<RankingMedalRows> g_keptRankings(1000);

RankingMedalRows readRankingMedals(const char* name)
{
    // The data file alone, read-only; the entry rows follow the header, the detail rows
    // (without a place) come after them.
    RankingMedalRows read;
    const DbReadTable table(name);
    DbfTable* t = table.table();
    if (t == nullptr)
        return read;
    const auto value = [t](int field) { return dbfFieldLong(dbfFieldJ(t, field)); };
    const int32_t records = dbfRecCount(t);
    // A club ranking's medals are the club's, whichever swimmer stands in its entry row.
    read.clubRanking = records > 0 && dbfGo(t, 1) == DBF_OK && value(F_KOR_PERSON) == 1;
    for (int32_t r = 2; r <= records && dbfFieldCount(t) >= F_KOR_MED1 + 3; ++r) {
        if (dbfGo(t, r) != DBF_OK)
            break;
        const int32_t place = value(F_KOR_PLACE);
        if (place <= 0)
            break;
        if (dbfDeleted(t))
            continue;
        RankingMedalRows::Row row{value(F_KOR_CLUB), value(F_KOR_PERSON), place, {}};
        bool any = false;
        for (int k = 0; k < 4; ++k) {
            row.medal[k] = value(F_KOR_MED1 + k) != 0;
            any = any || row.medal[k];
        }
        if (any)
            read.rows.push_back(row);
    }
    return read;
}

// The medal rows of the final table of every combined ranking.
void rankingMedals(std::vector<MedalRow>& rows)
{
    DbSlotGuard slot(TBL_WKWKOM, DB_OPEN_CREATE, 0, nullptr);
    const int32_t definitions = slot >= 0 ? dbRecordCount(slot) : 0;
    slot.close();
    personSort(1);
    DbfContext* ctx = dbEngine();
    for (int32_t number = 1; number <= definitions && number <= 999 && ctx != nullptr; ++number) {
        char key[16];
        char name[300];
        std::snprintf(key, sizeof key, "%03d000", static_cast<int>(number));
        if (!dbTableFileName(TBL_K, 1, key, name, sizeof name - 4))
            continue;
        const std::string data = std::string(name) + ".dbf";
        // A ranking that the run writes or deletes now is read as the run keeps it.
        const DbBatchHolds held = dbBatchHolds(name);
        KeptFileStamp stamp;
        const RankingMedalRows* ranking =
            held == DbBatchHolds::Nothing ? g_keptRankings.find(data, &stamp) : nullptr;
        RankingMedalRows read;
        if (ranking == nullptr) {
            if (held == DbBatchHolds::Removed ||
                (held == DbBatchHolds::Nothing && !dbfExists(ctx, data.c_str())))
                continue;
            read = readRankingMedals(name);
            if (held == DbBatchHolds::Nothing)
                g_keptRankings.keep(data, stamp, read);
            ranking = &read;
        }
        for (const RankingMedalRows::Row& r : ranking->rows) {
            MedalRow m{};
            m.club = r.club;
            if (ranking->clubRanking) {
                if (m.club <= 0)
                    continue;
            } else {
                if (personIndexOf(r.person) < 0)
                    continue;
                m.person = r.person;
                m.genderKind = genderKind(personAttribute(r.person, PA_GENDER, nullptr));
            }
            for (int k = 0; k < 4; ++k)
                m.place[k] = r.medal[k] ? r.place : 0;
            rows.push_back(m);
        }
    }
}

// One person or club of a block: its (place, count) pairs, by place, are
// counts[first, first + n) of the block.
struct Entity {
    int32_t club, person, genderKind;
    size_t first, n;
};

// Orders a and b by their counts of places: the first place where they
// differ decides, more first (a place one lacks counts 0 there). Negative
// when a ranks before b, positive after, 0 for equal counts.
int compareMedals(const std::pair<int32_t, int32_t>* a, size_t an,
                  const std::pair<int32_t, int32_t>* b, size_t bn)
{
    const size_t n = std::min(an, bn);
    for (size_t i = 0; i < n; ++i) {
        if (a[i].first != b[i].first)
            return a[i].first < b[i].first ? -1 : 1;
        if (a[i].second != b[i].second)
            return a[i].second > b[i].second ? -1 : 1;
    }
    return an > n ? -1 : bn > n ? 1 : 0;
}

} // namespace

std::vector<int32_t> medalTableRows(std::vector<MedalRow> rows)
{
    // The order of the rows decides nothing: the medals are counted per person or club, and
    // the persons and clubs are ordered by their counts, then by club and person, which no two
    // of a block share.
    std::vector<int32_t> out;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            for (MedalRow& r : rows)
                r.person = r.genderKind = 0;
        for (int m = 0; m < 4; ++m) {
            const auto counts = [&](const MedalRow& r) {
                // Club-ranking medals (person 0) are left out of the person blocks.
                return r.place[m] >= 1 && r.place[m] <= kMedalPlaceMax &&
                       (pass == 1 || r.person != 0);
            };
            int32_t highest = 0;
            for (const MedalRow& r : rows)
                if (counts(r))
                    highest = std::max(highest, r.place[m]);
            if (highest == 0)
                continue;
            // Each medal once, grouped by person or club (a block holds thousands of
            // medals: one allocation for them all, none per person), places ascending.
            struct Held {
                int32_t club, person, genderKind, place;
            };
            std::vector<Held> held;
            for (const MedalRow& r : rows)
                if (counts(r))
                    held.push_back({r.club, r.person, r.genderKind, r.place[m]});
            std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
                if (a.club != b.club)
                    return a.club < b.club;
                if (a.person != b.person)
                    return a.person < b.person;
                return a.place < b.place;
            });
            std::vector<Entity> entities;
            std::vector<std::pair<int32_t, int32_t>> placeCounts;
            for (size_t i = 0; i < held.size(); ++i) {
                const Held& h = held[i];
                if (i == 0 || h.club != held[i - 1].club || h.person != held[i - 1].person)
                    entities.push_back({h.club, h.person, h.genderKind, placeCounts.size(), 0});
                Entity& e = entities.back();
                // Rows of one person that name different genders: the first in the
                // order of the rows, which is the least.
                e.genderKind = std::min(e.genderKind, h.genderKind);
                if (e.n > 0 && placeCounts.back().first == h.place) {
                    ++placeCounts.back().second;
                } else {
                    placeCounts.emplace_back(h.place, 1);
                    ++e.n;
                }
            }
            std::sort(
                entities.begin(), entities.end(), [&placeCounts](const Entity& a, const Entity& b) {
                    if (a.genderKind != b.genderKind)
                        return a.genderKind < b.genderKind;
                    if (const int c =
                            compareMedals(&placeCounts[a.first], a.n, &placeCounts[b.first], b.n))
                        return c < 0;
                    if (a.club != b.club)
                        return a.club < b.club;
                    return a.person < b.person;
                });
            out.insert(out.end(),
                       {m + 1, pass, 0, 0, highest, static_cast<int32_t>(entities.size())});
            for (const Entity& e : entities)
                for (size_t k = e.first; k < e.first + e.n; ++k)
                    out.insert(out.end(), {m + 1, e.genderKind, e.club, e.person,
                                           placeCounts[k].first, placeCounts[k].second});
        }
    }
    return out;
}

void medalForgetRankings()
{
    g_keptRankings.clear();
}

int medalBuildTable()
{
    std::vector<MedalRow> rows;
    kombiDropProtocols();
    {
        EvlLocked events;
        if (!events.ok())
            return 0;
        for (int32_t e = 0; e < events.count(); ++e)
            if (!kombiProtocolExists(events[e].key))
                return 0;
        for (int32_t e = 0; e < events.count(); ++e) {
            const std::vector<KombiProtocolRow>* protocol = kombiEventProtocol(e);
            // A protocol that stands but cannot be read keeps the old table: its medals
            // are not known.
            if (protocol == nullptr && kombiProtocolUnreadable(e))
                return 0;
            if (protocol == nullptr)
                continue;
            for (const KombiProtocolRow& p : *protocol) {
                if ((p.medal[0] | p.medal[1] | p.medal[2] | p.medal[3]) == 0)
                    continue;
                rows.push_back({p.club,
                                p.person,
                                {p.medal[0], p.medal[1], p.medal[2], p.medal[3]},
                                genderKind(p.gender)});
            }
        }
    }
    kombiDropProtocols();
    rankingMedals(rows);
    const std::vector<int32_t> values = medalTableRows(std::move(rows));
    const auto records = static_cast<int32_t>(values.size() / 6);
    if (records == 0) {
        // No medals: an empty table, so that the medal table is known to be built.
        return dbWriteEmptyTable(TBL_WKALLMED, nullptr) == 1 ? 1 : 0;
    }
    DbTableImage table(TBL_WKALLMED);
    table.reserve(records);
    bool ok = true;
    for (size_t r = 0; r < static_cast<size_t>(records); ++r) {
        table.addRecord();
        for (int f = 0; f < 6; ++f)
            ok = table.setNumber(f + 1, values[r * 6 + static_cast<size_t>(f)]) && ok;
    }
    return ok && table.write(nullptr, false) == 1 ? 1 : 0;
}

// --- collected split data
// -------------------------------------------------------------------------

namespace {

struct CollectRow {
    std::string key;
    int32_t eventNo;
    char round;
    int32_t place, club, person, swimmer, number, time, ageGroup;
    std::string scoring;
};

bool fillCollectRow(DbfTable* table, int32_t r, void* context)
{
    const CollectRow& c =
        (*static_cast<const std::vector<CollectRow>*>(context))[static_cast<size_t>(r)];
    const auto set = [table](int field, int64_t value) {
        return dbfAssignLong(dbfFieldJ(table, field), value) == DBF_OK;
    };
    const char round[2] = {c.round, '\0'};
    return dbfAssignAnsi(dbfFieldJ(table, ZW_EVENT), c.key) == DBF_OK &&
           set(ZW_EVENT_NO, c.eventNo) &&
           dbfAssignAnsi(dbfFieldJ(table, ZW_ROUND), round) == DBF_OK && set(ZW_PLACE, c.place) &&
           set(ZW_TEAM, c.club) && set(ZW_TEAM_PERSON, c.person) &&
           set(ZW_RELAY_PERSON, c.swimmer) && set(ZW_NUMBER, c.number) && set(ZW_TIME, c.time) &&
           set(ZW_AGE_GROUP, c.ageGroup) &&
           dbfAssignAnsi(dbfFieldJ(table, ZW_SCORING), c.scoring) == DBF_OK;
}

} // namespace

int collectBuildAllSplits()
{
    std::vector<CollectRow> out;
    kombiDropProtocols();
    {
        EvlLocked events;
        if (!events.ok())
            return 0;
        qryLoadAgeGroups(1);
        for (int32_t e = 0; e < events.count(); ++e) {
            const EventRow& event = events[e];
            const std::vector<KombiProtocolRow>* protocol = kombiEventProtocol(e);
            if (protocol == nullptr)
                continue;
            const char round =
                event.roundType >= 1 && event.roundType <= 7 ? "EVZFLNA"[event.roundType - 1] : '-';
            const bool single = event.legs <= 1 && event.splitCount < 1;
            HandleArray splits{};
            if (!single)
                splits = qryEventSplitTimes(e, 0);
            const auto* split = single ? nullptr : arrLockAs<SplitRow>(&splits);
            int32_t nameOf = -1;
            std::string name;
            for (const KombiProtocolRow& p : *protocol) {
                if (p.type != 0 || p.place <= 0)
                    continue;
                if (p.ageGroup != nameOf) {
                    char text[81] = {};
                    qryAgeGroupName(p.ageGroup, 0, text, sizeof text);
                    strTrim(text);
                    name = text;
                    nameOf = p.ageGroup;
                }
                CollectRow c{p.key, event.eventNo, round,      p.place, p.club, p.person, 0,
                             0,     p.time,        p.ageGroup, name};
                if (single) {
                    out.push_back(c);
                    continue;
                }
                int32_t number = 0;
                for (int32_t i = 0; split != nullptr && i < splits.count; ++i) {
                    if (split[i].RzwRes != p.resultId)
                        continue;
                    c.swimmer = split[i].RzwPer;
                    c.number = ++number;
                    c.time = split[i].RzwZeit;
                    out.push_back(c);
                }
            }
            if (split != nullptr)
                arrUnlock(&splits);
            arrFree(&splits);
        }
        qryLoadAgeGroups(0);
    }
    kombiDropProtocols();
    appWaitCursor(0);
    if (out.empty()) {
        dbDeleteTableFiles(TBL_WKALLZW, nullptr);
        DbSlotGuard slot(TBL_WKALLZW, DB_OPEN_CREATE, 0, nullptr);
        if (slot < 0)
            return -1;
        return 1;
    }
    const int written = dbWriteRowTable(TBL_WKALLZW, nullptr, static_cast<int32_t>(out.size()),
                                        fillCollectRow, &out);
    return written == 1 ? 1 : -1;
}

int collectRun()
{
    return collectBuildAllSplits();
}
