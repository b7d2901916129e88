// Every combined ranking and the medal table of a national age-group championship: 1,500
// athletes of 300 clubs, 50 individual events in 10 sessions with 100 starts each (5,000 starts),
// every start placed in its age group and in the open scoring (10,000 protocol rows, medals for
// places 1 to 3), and eight rankings of every type family (club and person sums of points,
// times and team points, the team championship, the cup, JTFO, and one ranking with a standing
// after each of its five events). Written once into a temporary meet folder. The benchmark
// checks the tables it builds.
#include "base/appstate.h"
#include "base/mem/movable.h"
#include "bench/stressmeet.h"
#include "data/cache/enginehooks.h"
#include "data/events/eventlist.h"
#include "data/events/selectlists.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "engine/kombicompute.h"
#include "engine/medal.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kEvents = 50;
constexpr int kSessions = 10;
constexpr int kClubs = 300;
constexpr int kAthletes = 1500;
constexpr int kStartsPerEvent = 100;
constexpr int kAgeGroups = 12;

struct Ranking {
    int type;
    const char* formula;
    const char* stages;
    int perAgeGroup;
    int medal1;
};

// Event keys are "1" to "50"; events whose numbers differ by 15 have the same athletes.
const Ranking kRankings[] = {
    {1, "ALLE", "50", 0, 1},                               // team championship
    {3, "BEST(3,1,2,3,16,17,18,31,32,33,46)", "46", 1, 1}, // person points per age group
    {4, "FIX(1,16);BEST(1,31,46)", "46", 1, 0},            // person times
    {6, "ALLE", "50", 0, 1},                               // club points
    {8, "ALLE", "50", 0, 0},                               // club team points
    {9, "ALLE", "50", 0, 1},                               // cup
    {10, "1,2,3,4,5,6,7,8", "8", 0, 0},                    // JTFO
    {3, "1,2,3,4,5", "ALLE", 0, 0},                        // a standing after each event
};

int clubOf(int athlete)
{
    return 1 + (athlete * 7) % kClubs;
}

void writeMeet()
{
    int slot = benchCreateTable(TBL_DEFGES, nullptr);
    dbWriteText(slot, 1, 1, "W");
    dbWriteText(slot, 1, 2, "weiblich");
    dbWriteText(slot, 2, 1, "M");
    dbWriteText(slot, 2, 2, "m\xE4nnlich");
    benchCheck(dbCloseTable(slot) == 0);
    slot = benchCreateTable(TBL_DEFSTR, nullptr);
    dbWriteText(slot, 1, 1, "F");
    dbWriteText(slot, 1, 2, "Freistil");
    benchCheck(dbCloseTable(slot) == 0);
    slot = benchCreateTable(TBL_WKABS, nullptr);
    for (int s = 1; s <= kSessions; ++s) {
        dbWriteNumber(slot, s, 1, s);
        dbWriteText(slot, s, 2, (std::to_string(10 + s) + ".06.2025").c_str());
        dbWriteText(slot, s, 6, "09:00");
    }
    benchCheck(dbCloseTable(slot) == 0);
    slot = benchCreateTable(TBL_WKDEF, nullptr);
    for (int e = 1; e <= kEvents; ++e) {
        dbWriteNumber(slot, e, 1, 1 + (e - 1) * kSessions / kEvents);
        dbWriteText(slot, e, 2, std::to_string(e).c_str());
        dbWriteNumber(slot, e, 3, 1);
        dbWriteNumber(slot, e, 4, 100);
        dbWriteNumber(slot, e, 5, 1);
        dbWriteNumber(slot, e, 6, e % 2 ? 1 : 2);
        dbWriteNumber(slot, e, 51, 1);
    }
    benchCheck(dbCloseTable(slot) == 0);
    benchWriteAgeGroups(kAgeGroups);
    slot = benchCreateTable(TBL_WKVEREIN, nullptr);
    for (int c = 1; c <= kClubs; ++c) {
        dbWriteNumber(slot, c, VER_ID, c);
        dbWriteText(slot, c, VER_NAME, ("SV " + std::to_string(c)).c_str());
    }
    benchCheck(dbCloseTable(slot) == 0);
    slot = benchCreateTable(TBL_WKPERSON, nullptr);
    for (int a = 1; a <= kAthletes; ++a) {
        dbWriteNumber(slot, a, PER_ID, a);
        dbWriteNumber(slot, a, PER_CLUB, clubOf(a));
        dbWriteText(slot, a, PER_LAST_NAME, ("Name " + std::to_string(a)).c_str());
        dbWriteText(slot, a, PER_GENDER, a % 2 ? "W" : "M");
        dbWriteNumber(slot, a, PER_BIRTH_YEAR, 2005 + a % kAgeGroups);
    }
    benchCheck(dbCloseTable(slot) == 0);
    for (int e = 1; e <= kEvents; ++e) {
        const std::string key = std::to_string(e);
        slot = benchCreateTable(TBL_WP, key.c_str());
        int p = 0;
        // Two scorings: the age group (places by age group) and the open scoring 1.
        for (int scoring = 0; scoring < 2; ++scoring) {
            int placeInGroup[kAgeGroups + 2] = {};
            for (int s = 0; s < kStartsPerEvent; ++s) {
                const int athlete = 1 + (e * 29 + s * 15) % kAthletes;
                const int age = scoring == 0 ? 2 + athlete % kAgeGroups : 1;
                const int place = scoring == 0 ? ++placeInGroup[age] : s + 1;
                ++p;
                dbWriteText(slot, p, PRO_EVENT, key.c_str());
                dbWriteNumber(slot, p, PRO_RES, s + 1);
                dbWriteNumber(slot, p, PRO_CLUB, clubOf(athlete));
                dbWriteNumber(slot, p, PRO_PERSON, athlete);
                dbWriteNumber(slot, p, PRO_AGE_GROUP, age);
                dbWriteNumber(slot, p, PRO_TYPE, s % 40 == 39 ? 2 : 0);
                dbWriteNumber(slot, p, PRO_TIME, 600000 + 1000 * s);
                dbWriteNumber(slot, p, PRO_PLACE, place);
                dbWriteNumber(slot, p, PRO_POINT, 900 - 3 * s);
                dbWriteNumber(slot, p, PRO_MS_POINT, s < 16 ? 17 - s : s % 7 == 0 ? 1 : 0);
                dbWriteText(slot, p, PRO_GENDER, athlete % 2 ? "W" : "M");
                if (place <= 3)
                    dbWriteNumber(slot, p, PRO_MED1 + scoring, place);
            }
        }
        benchCheck(dbCloseTable(slot) == 0);
    }
    slot = benchCreateTable(TBL_WKWKOM, nullptr);
    int n = 0;
    for (const Ranking& r : kRankings) {
        ++n;
        dbWriteNumber(slot, n, 2, r.type);
        dbWriteNumber(slot, n, 7, r.perAgeGroup);
        dbWriteText(slot, n, 8, ("Wertung " + std::to_string(n)).c_str());
        dbWriteText(slot, n, 9, r.formula);
        dbWriteText(slot, n, 10, r.stages);
        dbWriteNumber(slot, n, 14, r.medal1);
    }
    benchCheck(dbCloseTable(slot) == 0);
}

struct ChampionshipMeet {
    ChampionshipMeet()
    {
        folder = benchFolder("tavena-bench-kombi");
        dbInit(0, nullptr, folder.c_str());
        evlSetDataFolder(folder.c_str());
        writeMeet();
    }
    std::string folder;
};

void openChampionshipMeet()
{
    static ChampionshipMeet meet;
    dbSetDataFolder(meet.folder.c_str());
    evlSetDataFolder(meet.folder.c_str());
    evlRelease();
}

// The entry rows of the final table of ranking number.
int32_t placedIn(int32_t number)
{
    MemHandle block = nullptr;
    const int32_t read = kombiReadResults(number, 0, &block);
    if (block == nullptr)
        return 0;
    const auto* rows = static_cast<const KombiReadRow*>(memLock(block));
    int32_t placed = 0;
    for (int32_t i = 1; i < read; ++i)
        placed += rows[i].KorPlace > 0 ? 1 : 0;
    const bool header = read > 0 && rows[0].KorId == 1 && rows[0].points == placed;
    memUnlock(block);
    memFree(block);
    return header ? placed : -1;
}

void BM_KombiComputeAllAndMedals(benchmark::State& state)
{
    openChampionshipMeet();
    for (auto _ : state) {
        benchCheck(evlSelect(-1000) == 1);
        benchCheck(kombiComputeAll() == 1);
        benchCheck(medalBuildTable() == 1);
    }
    // Every ranking has a final table with its entries; the club rankings hold every club
    // with results, and the medal table has rows.
    for (int32_t number = 1; number <= static_cast<int32_t>(std::size(kRankings)); ++number)
        benchCheck(placedIn(number) > 0);
    benchCheck(placedIn(1) <= kClubs);
    for (int32_t stage = 1; stage <= 4; ++stage) {
        char key[8];
        std::snprintf(key, sizeof key, "008%03d", static_cast<int>(stage));
        benchCheck(dbTableExists(TBL_K, key) == 1);
    }
    DbSlotGuard slot(TBL_WKALLMED, DB_OPEN_ONLY, 0, nullptr);
    benchCheck(slot >= 0 && dbRecordCount(slot) > 100);
    slot.close();
    personRelease();
    clubRelease();
}

} // namespace

BENCHMARK(BM_KombiComputeAllAndMedals)->Unit(benchmark::kMillisecond);
