// Heat seeding of a national age-group championship: 100 events in 10
// sessions on 10 lanes, 300 clubs, 1,500 athletes and 5,000 individual
// starts (50 an event), seeded in one run
// (entry lists built, heats written, lists dropped again) into 500 heats.
// Each run checks the heats of every event and the rows of one result table.
#include "bench/stressmeet.h"

#include "base/appstate.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "engine/seed/seedassign.h"
#include "engine/seed/seedheats.h"
#include "tests/support/ui_double.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kChampEvents = 100;
constexpr int kChampSessions = 10;
constexpr int kChampClubs = 300;
constexpr int kChampAthletes = 1500;
constexpr int kChampStartsPerEvent = 50;
constexpr int kChampLanes = 10;

struct ChampionshipMeet {
    ChampionshipMeet()
    {
        folder = benchFolder("tavena-bench-seed");
        dbInit(0, nullptr, folder.c_str());
        evlSetDataFolder(folder.c_str());
        int slot = benchCreateTable(TBL_WKABS, nullptr);
        for (int s = 1; s <= kChampSessions; ++s) {
            dbWriteNumber(slot, s, 1, s);
            dbWriteText(slot, s, 2, (std::to_string(10 + s % 10) + ".06.2026").c_str());
        }
        dbCloseTable(slot);
        const int lengths[] = {50, 100, 200, 400, 800};
        slot = benchCreateTable(TBL_WKDEF, nullptr);
        for (int e = 1; e <= kChampEvents; ++e) {
            dbWriteNumber(slot, e, 1, 1 + (e - 1) / (kChampEvents / kChampSessions));
            dbWriteText(slot, e, 2, std::to_string(e).c_str());
            dbWriteNumber(slot, e, 3, 1);
            dbWriteNumber(slot, e, 4, lengths[e % 5]);
            dbWriteNumber(slot, e, 5, 1 + e % 5);
            dbWriteNumber(slot, e, 6, 1 + e % 2);
            dbWriteNumber(slot, e, 7, e % 4 == 0 ? 2 : 1);
            dbWriteNumber(slot, e, 51, 1);
        }
        dbCloseTable(slot);
        slot = benchCreateTable(TBL_WKVEREIN, nullptr);
        for (int c = 1; c <= kChampClubs; ++c) {
            dbWriteNumber(slot, c, VER_ID, c);
            dbWriteText(slot, c, VER_NAME, ("SV " + std::to_string(c)).c_str());
        }
        dbCloseTable(slot);
        slot = benchCreateTable(TBL_WKPERSON, nullptr);
        for (int p = 1; p <= kChampAthletes; ++p) {
            dbWriteNumber(slot, p, PER_ID, p);
            dbWriteNumber(slot, p, PER_CLUB, 1 + p % kChampClubs);
            dbWriteText(slot, p, PER_LAST_NAME, ("Name" + std::to_string(p)).c_str());
            dbWriteText(slot, p, PER_GENDER, p % 2 ? "W" : "M");
            dbWriteNumber(slot, p, PER_BIRTH_YEAR, 2008 + p % 8);
        }
        dbCloseTable(slot);
        slot = benchCreateTable(TBL_WKMELD, nullptr);
        int32_t n = 0;
        for (int e = 1; e <= kChampEvents; ++e) {
            for (int s = 0; s < kChampStartsPerEvent; ++s) {
                const int athlete = 1 + (e * 37 + s * 30) % kChampAthletes;
                ++n;
                dbWriteNumber(slot, n, MEL_ID, n);
                dbWriteNumber(slot, n, MEL_CLUB, 1 + athlete % kChampClubs);
                dbWriteNumber(slot, n, MEL_PERSON, athlete);
                dbWriteText(slot, n, MEL_EVENT, std::to_string(e).c_str());
                dbWriteNumber(slot, n, MEL_TIME, s % 17 == 0 ? 0 : 300000 + (s * 7919) % 900000);
            }
        }
        dbCloseTable(slot);
    }
    std::string folder;
};

void openChampionship()
{
    static ChampionshipMeet meet;
    dbSetDataFolder(meet.folder.c_str());
    evlSetDataFolder(meet.folder.c_str());
    appState.lanes = kChampLanes;
    appState.competitionType = 0;
    evlApplyMeetSettings(appState);
    evlRelease();
    personRelease();
    clubRelease();
}

void BM_SeedChampionship(benchmark::State& state)
{
    openChampionship();
    for (auto _ : state) {
        uiDoubleReset();
        uiDoubleAnswer(20101, 3121); // "&Alle": seed every event again
        evlSelect(-1000);
        benchCheck(seedAssignHeats(SEED_MODE_SEED, 0, SEED_TIMES_NONE) == 1);
        state.PauseTiming();
        EventListBlock* block = nullptr;
        EventRow* rows = nullptr;
        int32_t count = 0;
        benchCheck(evlLock(&block, &rows, &count) == 1 && count == kChampEvents);
        int heats = 0;
        for (int32_t i = 0; i < count; ++i)
            heats += rows[i].heatCount;
        evlUnlock(0);
        benchCheck(heats == kChampEvents * kChampStartsPerEvent / kChampLanes);
        const int slot = dbOpenTable(TBL_WR, DB_OPEN_ONLY, -1, "1");
        benchCheck(slot >= 0 && dbRecordCount(slot) == 5 * (kChampLanes + 1));
        dbCloseTable(slot);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SeedChampionship)->Unit(benchmark::kMillisecond);

// The rules alone: 5,000 starts of 100 events arranged into heats.
void BM_SeedArrangeRows(benchmark::State& state)
{
    std::vector<SeedRow> base(kChampStartsPerEvent);
    for (int i = 0; i < kChampStartsPerEvent; ++i) {
        base[i] = SeedRow{};
        base[i].clubId = 1;
        base[i].personId = i + 1;
        base[i].entryValue = 300000 + (i * 7919) % 900000;
        base[i].lane = static_cast<int16_t>(i + 1);
    }
    SeedEventParams p;
    p.positions = p.activeLanes = kChampLanes;
    p.roundType = 2;
    for (auto _ : state) {
        int heats = 0;
        for (int e = 0; e < kChampEvents; ++e) {
            std::vector<SeedRow> rows = base;
            benchCheck(seedArrangeEvent(rows, p) == kChampStartsPerEvent);
            heats += rows.back().heat;
        }
        benchCheck(heats == kChampEvents * 5);
        benchmark::DoNotOptimize(heats);
    }
}
BENCHMARK(BM_SeedArrangeRows)->Unit(benchmark::kMillisecond);

} // namespace
