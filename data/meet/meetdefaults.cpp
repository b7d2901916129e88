// The text tables, the team championships' default sessions, events,
// combined rankings and age groups, and the entry-proof checks.
#include "data/meet/meetdefaults.h"

#include "base/text/restext.h"
#include "base/seams/clock.h"
#include "base/seams/uiservices.h"
#include "data/events/eventlist.h"
#include "data/queries/qryint.h"
#include "db/tablefields.h"
#include "db/dbfilter.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/upgrade.h"
#include "resources/string_ids.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// What the default events leave when a table they read cannot be read.
enum : int { IDS_DEFAULT_EVENTS_REFUSED = IDS_23588 };

// The genders of the team championships' events (rows of defges).
enum : int { GENDER_WOMEN = 4, GENDER_MEN = 5 };

// A table opened with creation for writing defaults, closed when it ends.
class DefaultsTable {
  public:
    explicit DefaultsTable(int code) : slot_(dbOpenTable(code, DB_OPEN_CREATE, 0, nullptr)) {}
    ~DefaultsTable()
    {
        if (slot_ >= 0)
            (void)dbCloseTable(slot_); // a failed write is told by the engine's box
    }
    DefaultsTable(const DefaultsTable&) = delete;
    DefaultsTable& operator=(const DefaultsTable&) = delete;

    bool ok() const { return slot_ >= 0; }
    int slot() const { return slot_; }
    int32_t records() const { return ok() ? dbRecordCount(slot_) : 0; }
    // Defaults are written into a new table, record after record; a record
    // that cannot be appended means the engine has reported a write error,
    // and the rest of the defaults are left out with it.
    void number(int32_t n, int field, int32_t value) const
    {
        (void)dbWriteNumber(slot_, n, field, value);
    }
    void text(int32_t n, int field, const char* value) const
    {
        (void)dbWriteText(slot_, n, field, value); // as number()
    }

  private:
    int slot_;
};

bool teamMeet(int meetType)
{
    return meetType == 1 || meetType == 2;
}

// Records of a table that exists; 0 when it is missing (not created here).
int32_t existingRecords(int code)
{
    QryTable table(code, nullptr);
    return table.records();
}

// Tables that belong to one event and go with it.
constexpr int kEventTables[] = {TBL_WW, TBL_WR, TBL_WM, TBL_WP, TBL_WO};

// Deletes wkdef with the per-event tables of every event it holds.
void deleteEvents()
{
    std::vector<std::string> keys;
    {
        QryTable events(TBL_WKDEF, nullptr);
        for (int32_t n = 1; n <= events.records(); ++n) {
            char key[16];
            if (!events.go(n))
                continue;
            events.text(WK_NR, key, sizeof key);
            if (key[0] != '\0')
                keys.emplace_back(key);
        }
    }
    for (const std::string& key : keys)
        for (int code : kEventTables)
            dbDeleteTableFiles(code, key.c_str());
    dbDeleteTableFiles(TBL_WKDEF, nullptr);
}

// Whether the events of wkdef hold entries or results: any entry in wkmeld,
// or an entry list, result or protocol table of one of their keys. Such a
// programme is never replaced, whatever the operator answers. A table that
// stands but cannot be read (a damaged file) may hold them as well.
bool eventsHoldData()
{
    if (existingRecords(TBL_WKMELD) > 0 ||
        (dbTableExists(TBL_WKMELD, nullptr) == 0 && dbLastOpenMissing() == 0))
        return true;
    QryTable events(TBL_WKDEF, nullptr);
    for (int32_t n = 1; n <= events.records(); ++n) {
        char key[16] = "";
        if (!events.go(n))
            continue;
        events.text(WK_NR, key, sizeof key);
        if (key[0] == '\0')
            continue;
        for (const int code : {TBL_WM, TBL_WR, TBL_WP})
            if (dbTableStands(code, key))
                return true;
    }
    return false;
}

struct EventPair {
    int32_t distance;
    int32_t stroke; // 1 freestyle, 2 breast, 3 back, 4 butterfly, 5 medley
};

// The 17 pairs of one session; the women's 800 m freestyle is followed by the
// men's 1500 m, exchanged in the second session.
constexpr EventPair kEventPairs[] = {
    {100, 5}, {200, 1}, {100, 2}, {200, 3}, {100, 4}, {50, 2}, {200, 5}, {800, 1}, {50, 4},
    {200, 2}, {100, 3}, {200, 4}, {50, 1},  {400, 5}, {50, 3}, {400, 1}, {100, 1},
};

void writeEvent(const DefaultsTable& table, int32_t n, int32_t session, int32_t distance,
                int32_t stroke, int32_t gender)
{
    char key[16];
    std::snprintf(key, sizeof key, "%d", static_cast<int>(n));
    if (dbGoOrAppend(table.slot(), n) != n)
        return;
    table.number(n, WK_ABS, session);
    table.text(n, WK_NR, key);
    table.number(n, WK_ANZAHL, 0);
    table.number(n, WK_LAENGE, distance);
    table.number(n, WK_VW_STR, stroke);
    table.number(n, WK_VW_GES, gender);
    evlCompleteEvents(table.slot(), n);
}

void writeTeamEvents(const DefaultsTable& table, int32_t sessions)
{
    int32_t n = 0;
    for (int32_t s = 1; s <= sessions; ++s) {
        for (const EventPair& pair : kEventPairs) {
            int32_t women = pair.distance;
            int32_t men = pair.distance;
            if (pair.distance == 800) {
                women = s == 2 ? 1500 : 800;
                men = s == 2 ? 800 : 1500;
            }
            writeEvent(table, ++n, s, women, pair.stroke, GENDER_WOMEN);
            writeEvent(table, ++n, s, men, pair.stroke, GENDER_MEN);
        }
    }
}

int proofCheck(const char* eventKey, int32_t clubId, int32_t personId, int field, bool atMost,
               int32_t value)
{
    int32_t on = 0;
    meetGetValue(MS_ENM_ON, &on);
    if (on <= 0 || eventKey == nullptr)
        return PROOF_MISSING;
    CDbFilter filter;
    filter.raw("MelVwVer=").number(clubId).raw(" .AND. MelVwPer=").number(personId);
    filter.raw(" .AND. ").exactText("MelWk", eventKey);
    if (!filter.ok())
        return PROOF_MISSING;
    QryTable entries(TBL_WKMELD, nullptr);
    if (!entries.ok() || dbSetQuery(entries.slot(), filter.expression(), "MelWk") <= 0)
        return PROOF_MISSING;
    const int32_t proof = entries.number(field);
    const bool covered = atMost ? value >= proof : value <= proof;
    if (proof > 0 && covered)
        return PROOF_OK;
    return entries.number(MEL_PROOF_OK) > 0 ? PROOF_OK : PROOF_MISSING;
}

} // namespace

void dbFillTextTable(ModuleHandle, int code)
{
    int firstId;
    if (code == TBL_DEFSTR)
        firstId = 8131;
    else if (code == TBL_DEFGES)
        firstId = 8120;
    else
        return;
    const int32_t present = existingRecords(code);
    if (present > 5 || (present > 0 && code == TBL_DEFGES))
        return;
    DefaultsTable table(code);
    if (!table.ok())
        return;
    const int fields = dbFieldCount(table.slot());
    char text[256];
    for (int id = firstId; resLoadRaw(id, text, sizeof text) > 0; ++id) {
        const int32_t n = id - firstId + 1;
        std::string row(text);
        size_t start = 0;
        for (int field = 1; field <= fields; ++field) {
            const size_t end = row.find(';', start);
            const std::string part =
                row.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (dbWriteFieldText(table.slot(), code, n, field, part.c_str(), 0) != n)
                return; // reported by the engine, as for DefaultsTable
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
}

int32_t meetCreateDefaultSessions(int meetType)
{
    if (!teamMeet(meetType))
        return 0;
    DefaultsTable table(TBL_WKABS);
    if (!table.ok() || table.records() > 0)
        return table.records();
    const ClockTime now = clockNow();
    const int year = meetType == 1 && now.month >= 10 ? now.year + 1 : now.year;
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", year, 1, 1);
    for (int32_t n = 1; n <= 2; ++n) {
        if (dbGoOrAppend(table.slot(), n) != n)
            break;
        table.number(n, ABS_NUMBER, n);
        table.text(n, ABS_DATE, date);
    }
    return table.records();
}

int32_t meetCreateDefaultEvents(int meetType)
{
    if (!teamMeet(meetType))
        return 0;
    // The events, the sessions they are written into and the entries that
    // keep a programme decide what is replaced: one of them that stands but
    // cannot be read is no empty one.
    if (dbRefuseUnreadable(IDS_DEFAULT_EVENTS_REFUSED,
                           {{TBL_WKDEF, ""}, {TBL_WKABS, ""}, {TBL_WKMELD, ""}}))
        return 0;
    const int32_t present = existingRecords(TBL_WKDEF);
    // A full list, the events of a youth championship (which has no
    // defaults) and a list the user keeps stay as they are.
    bool keep = present > 67 || meetType == 2 || (present > 0 && eventsHoldData());
    if (!keep && present > 0)
        keep = msgBoxFormat(MSGF_QUESTION, IDS_REPLACE_EVENTS, 0, static_cast<long>(present)) != 1;
    const int32_t sessions = meetCreateDefaultSessions(meetType);
    if (keep) {
        DefaultsTable table(TBL_WKDEF);
        return table.records();
    }
    evlRelease();
    if (present > 0)
        deleteEvents();
    DefaultsTable table(TBL_WKDEF);
    if (!table.ok())
        return 0;
    writeTeamEvents(table, sessions);
    evlRelease();
    return table.records();
}

int32_t meetCreateDefaultKombis(int meetType)
{
    if (!teamMeet(meetType))
        return 0;
    const int32_t sessions = meetCreateDefaultSessions(meetType);
    DefaultsTable table(TBL_WKWKOM);
    if (!table.ok() || table.records() > 0 || meetType != 1)
        return table.records();
    struct Kombi {
        const char* name;
        const char* def;
        const char* outMany;
        const char* outTwo;
    };
    static const Kombi kKombis[] = {
        {"DMS-Wertung Frauen", "WE", "-1,-2,-3,7,13,19,33,39,45,59,65,71",
         "-1,-2,7,13,19,33,39,45"},
        {"DMS-Wertung Männer", "ME", "-1,-2,-3,8,14,20,34,40,46,60,66,72",
         "-1,-2,8,14,20,34,40,46"},
    };
    int32_t n = 0;
    for (const Kombi& kombi : kKombis) {
        ++n;
        if (dbGoOrAppend(table.slot(), n) != n)
            break;
        table.number(n, KOM_ID, n);
        table.number(n, KOM_TYPE, 1);
        table.text(n, KOM_NAME, kombi.name);
        table.text(n, KOM_DEF, kombi.def);
        table.text(n, KOM_OUT, sessions > 2 ? kombi.outMany : kombi.outTwo);
    }
    return table.records();
}

int32_t meetCreateDefaultAgeGroups(int meetType)
{
    if (!teamMeet(meetType))
        return 0;
    DefaultsTable table(TBL_WKAK);
    if (!table.ok() || table.records() > 0)
        return table.records();
    struct AgeGroup {
        const char* text;
        int32_t first, last;
    };
    static const AgeGroup kGroups[] = {
        {"Offene Wertung", 0, 0}, {"Jugend A", 17, 18}, {"Jugend B", 15, 16},
        {"Jugend C", 13, 14},     {"Jugend D", 11, 12}, {"Jugend E", 9, 10},
    };
    const int32_t groups = meetType == 2 ? 6 : 1;
    for (int32_t n = 1; n <= groups; ++n) {
        if (dbGoOrAppend(table.slot(), n) != n)
            break;
        const AgeGroup& group = kGroups[n - 1];
        table.number(n, AK_ID, n);
        table.text(n, AK_TEXT, group.text);
        table.number(n, AK_FIRST_YEAR, group.first);
        table.number(n, AK_LAST_YEAR, group.last);
    }
    return table.records();
}

int32_t meetCreateDefaultScorings(int)
{
    return 0;
}

const char* meetBuildDate()
{
    return __DATE__ " " __TIME__;
}

int qryEntryTimeProven(const char* eventKey, int32_t clubId, int32_t personId, int32_t time)
{
    return proofCheck(eventKey, clubId, personId, MEL_PROOF_TIME, true, time);
}

int qryEntryPointsProven(const char* eventKey, int32_t clubId, int32_t personId, int32_t points)
{
    return proofCheck(eventKey, clubId, personId, MEL_PROOF_POINTS, false, points);
}
