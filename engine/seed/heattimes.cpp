// The start times of the events and heats (see heattimes.h).
#include "engine/seed/heattimes.h"

#include "base/seams/uiservices.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "resources/string_ids.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

enum : int {
    IDS_HEAT_TIMES_TITLE = IDS_26909, // "Berechne Laufbeginnzeiten"
    IDS_HEAT_TIMES_EVENT = IDS_26910, // "... für Wettkampf %s"
};

// Heats of 9000 and above are no heats (9990 holds the withdrawn entries).
constexpr int32_t kFirstNonHeat = 9000;

std::string readText(int slot, int32_t record, int field)
{
    char text[256] = "";
    dbReadText(slot, record, field, text, sizeof text);
    return text;
}

// One heat of an event: its header record (lane 0) in the result table,
// the slowest entry time of its lanes (0: none) and the start it gets.
struct Heat {
    int32_t header = 0;
    SwimTime slowest = 0;
    SwimTime start = 0;
};

// One event of wkdef (its record) with what its times are computed from
// and, once computed, its begin.
struct Event {
    std::string key;
    int32_t session = 0;
    SwimTime heatPause = 0, eventPause = 0;
    std::vector<Heat> heats;
    SwimTime begin = 0;
};

// The file name of a table as the operator finds it in the meet folder.
std::string tableFile(int code, const char* key)
{
    char name[300] = "";
    dbTableFileName(code, 0, key, name, sizeof name - 4);
    return std::string(name) + ".dbf";
}

// Opens a table to read: its slot, or a negative answer when the table is
// missing and also when it stands but cannot be opened, which is then noted
// in *unread (a table held by another program is not a missing one).
int openIfStands(int code, const char* key, std::vector<std::string>* unread)
{
    const int slot = dbOpenTable(code, DB_OPEN_ONLY, code == TBL_WR ? -1 : 0, key);
    if (slot < 0 && dbLastOpenMissing() == 0)
        unread->push_back(tableFile(code, key));
    return slot;
}

// Tells the operator the tables of textId's "%s", a line each.
void tellTables(int textId, const std::vector<std::string>& tables)
{
    std::string list;
    for (const std::string& table : tables)
        list += (list.empty() ? "" : "\r") + table;
    msgBoxFormat(MSGF_ERROR, textId, 0, list.c_str());
}

std::vector<Event> readEvents(int defSlot)
{
    std::vector<Event> events(static_cast<size_t>(std::max<int32_t>(dbRecordCount(defSlot), 0)));
    for (size_t i = 0; i < events.size(); ++i) {
        const auto n = static_cast<int32_t>(i + 1);
        Event& e = events[i];
        e.key = readText(defSlot, n, WK_NR);
        e.session = dbGetNumber(defSlot, n, WK_ABS);
        e.heatPause = dbGetNumber(defSlot, n, WK_PAUSE_L) * kSwimTimeSecond;
        e.eventPause = dbGetNumber(defSlot, n, WK_PAUSE_W) * kSwimTimeMinute;
    }
    return events;
}

// The start text of every session that an event names, from wkabs
// (record = session number; "" for a session without a record).
std::map<int32_t, std::string> readSessionTexts(const std::vector<Event>& events,
                                                std::vector<std::string>* unread)
{
    std::map<int32_t, std::string> texts;
    DbSlotGuard absSlot(openIfStands(TBL_WKABS, nullptr, unread));
    const int32_t sessions = absSlot >= 0 ? dbRecordCount(absSlot) : 0;
    for (const Event& e : events)
        if (texts.count(e.session) == 0)
            texts[e.session] = absSlot >= 0 && e.session >= 1 && e.session <= sessions
                                   ? readText(absSlot, e.session, ABS_START)
                                   : std::string();
    return texts;
}

// The session starts of the texts; false after the message when a start is
// not a time of day.
bool sessionStarts(const std::map<int32_t, std::string>& texts, std::map<int32_t, SwimTime>* starts)
{
    for (const auto& [session, text] : texts) {
        SwimTime start = 0;
        if (!heatSessionStart(text.c_str(), &start)) {
            msgBoxFormat(MSGF_ERROR, IDS_HEAT_BAD_SESSION_START, 0, text.c_str(),
                         static_cast<long>(session));
            return false;
        }
        (*starts)[session] = start;
    }
    return true;
}

// The heats of the event's result table, in record order: from its first
// record on while the records hold heats (withdrawn entries end them).
void readHeats(Event* e, std::vector<std::string>* unread)
{
    if (e->key.empty())
        return;
    DbSlotGuard slot(openIfStands(TBL_WR, e->key.c_str(), unread));
    if (slot < 0)
        return;
    const int32_t count = dbRecordCount(slot);
    for (int32_t n = 1; n <= count; ++n) {
        const int32_t heat = dbGetNumber(slot, n, RES_HEAT);
        if (heat <= 0 || heat >= kFirstNonHeat)
            break;
        if (dbGetNumber(slot, n, RES_LANE) == 0)
            e->heats.push_back(Heat{n, 0, 0});
        else if (!e->heats.empty())
            e->heats.back().slowest =
                std::max(e->heats.back().slowest, dbGetNumber(slot, n, RES_ENTRY_TIME));
    }
}

// The running clock through the events and their heats.
void computeTimes(std::vector<Event>* events, const std::map<int32_t, SwimTime>& starts)
{
    SwimTime t = 0, eventPause = 0;
    for (size_t i = 0; i < events->size(); ++i) {
        Event& e = (*events)[i];
        t += eventPause;
        if (i == 0 || e.session != (*events)[i - 1].session)
            t = starts.at(e.session); // every session of an event has its start
        e.begin = t;
        for (Heat& h : e.heats) {
            h.start = t;
            t += (h.slowest > 0 ? h.slowest : kSwimTimeMinute) + e.heatPause;
        }
        eventPause = e.eventPause;
    }
}

// Writes the heats' starts into the event's result table; false when one
// could not be written. A table that cannot be opened is noted in *unwritten.
bool writeHeats(const Event& e, std::vector<std::string>* unwritten)
{
    DbSlotGuard slot(TBL_WR, DB_OPEN_ONLY, -1, e.key.c_str());
    if (slot < 0) {
        unwritten->push_back(tableFile(TBL_WR, e.key.c_str()));
        return false;
    }
    bool ok = true;
    for (const Heat& h : e.heats)
        ok = dbWriteNumber(slot, h.header, RES_ENTRY_TIME, h.start) == h.header && ok;
    // The heat times reach the file at the close.
    return slot.closeWritten() == 0 && ok;
}

// The progress window and the wait cursor for as long as it lives.
struct ProgressShown {
    ProgressShown()
    {
        statusProgressDialog(1);
        statusProgressText(IDS_HEAT_TIMES_TITLE);
        appWaitCursor(1);
    }
    ~ProgressShown()
    {
        appWaitCursor(0);
        statusProgressDialog(0);
    }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;
};

} // namespace

int heatSessionStart(const char* text, SwimTime* start)
{
    const SwimTime t = swimTimeOfDay(text);
    *start = t > 0 ? t : 0;
    return t >= 0;
}

int heatComputeStartTimes()
{
    std::vector<std::string> unread;
    DbSlotGuard defSlot(openIfStands(TBL_WKDEF, nullptr, &unread));
    if (defSlot < 0) {
        if (!unread.empty())
            tellTables(IDS_HEAT_TABLES_NOT_READ, unread);
        return 0;
    }
    std::vector<Event> events = readEvents(defSlot);
    const std::map<int32_t, std::string> texts = readSessionTexts(events, &unread);
    std::map<int32_t, SwimTime> starts;
    if (unread.empty() && !sessionStarts(texts, &starts))
        return 0;

    ProgressShown progress;
    const auto shown = [&](size_t i, int from) {
        statusProgressTextFormat(IDS_HEAT_TIMES_EVENT, events[i].key.c_str());
        statusProgressBar(from + static_cast<int>(50 * (i + 1) / events.size()));
    };
    for (size_t i = 0; i < events.size(); ++i) {
        readHeats(&events[i], &unread);
        shown(i, 0);
    }
    if (!unread.empty()) {
        tellTables(IDS_HEAT_TABLES_NOT_READ, unread);
        return 0;
    }
    computeTimes(&events, starts);

    bool ok = true;
    std::vector<std::string> unwritten;
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        const auto n = static_cast<int32_t>(i + 1);
        const int32_t minutes = e.begin / kSwimTimeMinute;
        char begin[16];
        std::snprintf(begin, sizeof begin, "%2d:%02d", static_cast<int>(minutes / 60),
                      static_cast<int>(minutes % 60));
        ok = dbWriteText(defSlot, n, WK_BEGINN, begin) == n && ok;
        if (!e.heats.empty())
            ok = writeHeats(e, &unwritten) && ok;
        shown(i, 50);
    }
    ok = defSlot.closeWritten() == 0 && ok; // the begin times reach the file here
    if (!unwritten.empty())
        tellTables(IDS_HEAT_TABLES_NOT_WRITTEN, unwritten);
    return ok ? 1 : 0;
}
