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

// The start of every session that an event of wkdef names, read from wkabs
// (record = session number; a session without a record starts at
// midnight). false after the message when a start is not a time of day.
bool readSessionStarts(int defSlot, std::map<int32_t, SwimTime>* starts)
{
    DbSlotGuard absSlot(
        dbTableExists(TBL_WKABS, nullptr) ? dbOpenTable(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr) : -1);
    const int32_t sessions = absSlot >= 0 ? dbRecordCount(absSlot) : 0;
    bool ok = true;
    const int32_t events = dbRecordCount(defSlot);
    for (int32_t n = 1; n <= events && ok; ++n) {
        const int32_t session = dbGetNumber(defSlot, n, WK_ABS);
        if (starts->count(session) != 0)
            continue;
        std::string text;
        if (absSlot >= 0 && session >= 1 && session <= sessions)
            text = readText(absSlot, session, ABS_START);
        SwimTime start = 0;
        if (!heatSessionStart(text.c_str(), &start)) {
            msgBoxFormat(MSGF_ERROR, IDS_HEAT_BAD_SESSION_START, 0, text.c_str(),
                         static_cast<long>(session));
            ok = false;
        }
        (*starts)[session] = start;
    }
    if (absSlot >= 0)
        absSlot.close();
    return ok;
}

// Gives the heats of the event's result table their start times from t on;
// the clock after its last heat (t unchanged without heats).
SwimTime timeHeats(const char* key, SwimTime t, SwimTime heatPause, bool& ok)
{
    if (key[0] == 0 || !dbTableExists(TBL_WR, key))
        return t;
    DbSlotGuard slot(TBL_WR, DB_OPEN_ONLY, -1, key);
    if (slot < 0)
        return t;
    const int32_t count = dbRecordCount(slot);
    const int32_t firstHeat = count > 0 ? dbGetNumber(slot, 1, RES_HEAT) : 0;
    if (firstHeat >= 1 && firstHeat < kFirstNonHeat) {
        int32_t header = 0; // the open heat's header record
        SwimTime slowest = 0;
        auto closeHeat = [&] {
            if (header == 0)
                return;
            ok = dbWriteNumber(slot, header, RES_ENTRY_TIME, t) == header && ok;
            t += (slowest > 0 ? slowest : kSwimTimeMinute) + heatPause;
        };
        for (int32_t n = 1; n <= count; ++n) {
            const int32_t heat = dbGetNumber(slot, n, RES_HEAT);
            if (heat <= 0 || heat >= kFirstNonHeat)
                break;
            if (dbGetNumber(slot, n, RES_LANE) == 0) {
                closeHeat();
                header = n;
                slowest = 0;
            } else if (header != 0) {
                slowest = std::max(slowest, dbGetNumber(slot, n, RES_ENTRY_TIME));
            }
        }
        closeHeat();
        // The heat times reach the file at the close.
        ok = slot.closeWritten() == 0 && ok;
    }
    return t;
}

} // namespace

int heatSessionStart(const char* text, SwimTime* start)
{
    const SwimTime t = swimTimeOfDay(text);
    *start = t > 0 ? t : 0;
    return t >= 0;
}

int heatComputeStartTimes()
{
    DbSlotGuard defSlot(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    if (defSlot < 0)
        return 0;
    std::map<int32_t, SwimTime> starts;
    if (!readSessionStarts(defSlot, &starts)) {
        defSlot.close();
        return 0;
    }

    statusProgressDialog(1);
    statusProgressText(IDS_HEAT_TIMES_TITLE);
    appWaitCursor(1);
    SwimTime t = 0, eventPause = 0;
    int32_t session = 0;
    bool ok = true;
    bool first = true;
    const int32_t events = dbRecordCount(defSlot);
    for (int32_t n = 1; n <= events; ++n) {
        t += eventPause;
        const int32_t eventSession = dbGetNumber(defSlot, n, WK_ABS);
        if (first || eventSession != session)
            t = starts[eventSession];
        first = false;
        session = eventSession;

        const int32_t minutes = t / kSwimTimeMinute;
        char begin[16];
        std::snprintf(begin, sizeof begin, "%2d:%02d", static_cast<int>(minutes / 60),
                      static_cast<int>(minutes % 60));
        ok = dbWriteText(defSlot, n, WK_BEGINN, begin) == n && ok;
        const std::string key = readText(defSlot, n, WK_NR);
        statusProgressTextFormat(IDS_HEAT_TIMES_EVENT, key.c_str());
        statusProgressBar(static_cast<int>(100 * n / events));

        const SwimTime heatPause = dbGetNumber(defSlot, n, WK_PAUSE_L) * kSwimTimeSecond;
        eventPause = dbGetNumber(defSlot, n, WK_PAUSE_W) * kSwimTimeMinute;
        t = timeHeats(key.c_str(), t, heatPause, ok);
    }
    ok = defSlot.closeWritten() == 0 && ok; // the begin times reach the file here
    appWaitCursor(0);
    statusProgressDialog(0);
    return ok ? 1 : 0;
}
