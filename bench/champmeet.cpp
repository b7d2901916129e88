// The championship meet of the seeding benchmarks (bench/champmeet.h).
#include "bench/champmeet.h"

#include "bench/stressmeet.h"

#include "base/appstate.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"

#include <map>
#include <string>

namespace {

// Writes a meet of the given scale as five tables in a folder of its own and keeps that folder's
// path. openChampionship holds one such object per scale until the program ends, so each meet is
// written once and later calls only switch to it. The values come from the loop counters, not from
// a random source, so a scale gives the same meet in every run.
struct ChampionshipMeet {
    explicit ChampionshipMeet(int scale)
    {
        const int events = kChampEvents * scale;
        folder = benchFolder(("tavena-bench-seed-" + std::to_string(scale)).c_str());
        // The folder has to be set before the first benchCreateTable, which is given a table but
        // no path.
        dbInit(0, nullptr, folder.c_str());
        evlSetDataFolder(folder.c_str());
        int slot = benchCreateTable(TBL_WKABS, nullptr);
        for (int s = 1; s <= kChampSessions; ++s) {
            dbWriteNumber(slot, s, 1, s);
            dbWriteText(slot, s, 2, (std::to_string(10 + s % 10) + ".06.2026").c_str());
        }
        benchCheck(dbCloseTable(slot) == 0);
        const int lengths[] = {50, 100, 200, 400, 800};
        slot = benchCreateTable(TBL_WKDEF, nullptr);
        for (int e = 1; e <= events; ++e) {
            // Spreads the events evenly over the sessions: at scale 1 there are 100 / 10 = 10 in
            // each, so event 10 falls in session 1 and event 11 in 1 + 10 / 10 = 2.
            dbWriteNumber(slot, e, 1, 1 + (e - 1) / (events / kChampSessions));
            dbWriteText(slot, e, 2, std::to_string(e).c_str());
            dbWriteNumber(slot, e, 3, 1);
            dbWriteNumber(slot, e, 4, lengths[e % 5]);
            dbWriteNumber(slot, e, 5, 1 + e % 5);
            dbWriteNumber(slot, e, 6, 1 + e % 2);
            dbWriteNumber(slot, e, 7, e % 4 == 0 ? 2 : 1);
            dbWriteNumber(slot, e, 51, 1);
        }
        benchCheck(dbCloseTable(slot) == 0);
        slot = benchCreateTable(TBL_WKVEREIN, nullptr);
        for (int c = 1; c <= kChampClubs; ++c) {
            dbWriteNumber(slot, c, VER_ID, c);
            dbWriteText(slot, c, VER_NAME, ("SV " + std::to_string(c)).c_str());
        }
        benchCheck(dbCloseTable(slot) == 0);
        slot = benchCreateTable(TBL_WKPERSON, nullptr);
        for (int p = 1; p <= kChampAthletes; ++p) {
            dbWriteNumber(slot, p, PER_ID, p);
            dbWriteNumber(slot, p, PER_CLUB, 1 + p % kChampClubs);
            dbWriteText(slot, p, PER_LAST_NAME, ("Name" + std::to_string(p)).c_str());
            dbWriteText(slot, p, PER_GENDER, p % 2 ? "W" : "M");
            dbWriteNumber(slot, p, PER_BIRTH_YEAR, 2008 + p % 8);
        }
        benchCheck(dbCloseTable(slot) == 0);
        slot = benchCreateTable(TBL_WKMELD, nullptr);
        int32_t n = 0;
        for (int e = 1; e <= events; ++e) {
            for (int s = 0; s < kChampStartsPerEvent; ++s) {
                // Steps of 30 over 50 starts span 1,500 numbers, so no athlete starts twice in an
                // event: event 1 takes 38, 68 and so on, wrapping to 8 at s = 49. As 30 and 1,500
                // are even, the athletes of one event are all odd or all even, hence of one
                // gender.
                const int athlete = 1 + (e * 37 + s * 30) % kChampAthletes;
                ++n;
                dbWriteNumber(slot, n, MEL_ID, n);
                // The same formula as for PER_CLUB above, so that an entry and its athlete agree
                // on the club.
                dbWriteNumber(slot, n, MEL_CLUB, 1 + athlete % kChampClubs);
                dbWriteNumber(slot, n, MEL_PERSON, athlete);
                dbWriteText(slot, n, MEL_EVENT, std::to_string(e).c_str());
                // Starts 0, 17 and 34 of each event get 0; the others differ within the event,
                // from 307919 at s = 1 to 688031 at s = 49.
                dbWriteNumber(slot, n, MEL_TIME, s % 17 == 0 ? 0 : 300000 + (s * 7919) % 900000);
            }
        }
        benchCheck(dbCloseTable(slot) == 0);
    }
    std::string folder;
};

} // namespace

void openChampionship(int scale)
{
    static std::map<int, ChampionshipMeet> meets;
    // The constructor runs only for a scale not yet in the map. After calls with 1, 2 and 1 again
    // nothing is written the third time, so the folders must be set below on every call.
    const ChampionshipMeet& meet = meets.try_emplace(scale, scale).first->second;
    dbSetDataFolder(meet.folder.c_str());
    evlSetDataFolder(meet.folder.c_str());
    appState.lanes = kChampLanes;
    appState.competitionType = 0;
    evlApplyMeetSettings(appState);
    evlRelease();
    personRelease();
    clubRelease();
}
