// Heat seeding of a national age-group championship: 100 events in 10
// sessions on 10 lanes, 300 clubs, 1,500 athletes and 5,000 individual
// starts (50 an event), seeded in one run
// (entry lists built, heats written, lists dropped again) into 500 heats.
// Each run checks the heats of every event and the rows of one result table.
#include "bench/champmeet.h"
#include "bench/meetactions.h"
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

void BM_SeedChampionship(benchmark::State& state)
{
    openChampionship();
    for (auto _ : state) {
        benchSeedAllEvents();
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
        DbSlotGuard slot(TBL_WR, DB_OPEN_ONLY, -1, "1");
        benchCheck(slot >= 0 && dbRecordCount(slot) == 5 * (kChampLanes + 1));
        slot.close();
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
