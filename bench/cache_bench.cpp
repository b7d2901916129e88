// Record-cache loads on the event side of the stress meet (bench/stressmeet.h):
// the event cache, the age-group cache and the scoring cache, each loaded
// from scratch per iteration; and the age-group cache over tables of 5,000
// to 50,000 rows, whose load time grows linearly with the rows. Each
// benchmark checks what it loaded.
#include "bench/stressmeet.h"
#include "data/events/agegroupcache.h"
#include "data/cache/cache.h"
#include "data/people/classificationcache.h"
#include "data/events/eventcache.h"
#include "db/dbtable.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_EventCacheLoad(benchmark::State& state)
{
    openStressMeet();
    for (auto _ : state) {
        cacheReleaseAll();
        CDataEvent* events = cacheEvents(true);
        benchCheck(events->Count() == kStressEvents);
        benchCheck(std::string(events->ItemAt(kStressEvents - 1)->codeText.c_str()) == "MFS4x100");
    }
    cacheReleaseAll();
}

void BM_AgeGroupCacheLoad(benchmark::State& state)
{
    openStressMeet();
    for (auto _ : state) {
        cacheAgeGroups(false);
        CDataAgeGroup* groups = cacheAgeGroups(true);
        benchCheck(groups->Count() == kStressAgeGroups &&
                   groups->FindById(kStressAgeGroups) != nullptr);
    }
    cacheReleaseAll();
}

// The scorings of every event, with the event and age-group caches loaded.
void BM_ClassificationCacheLoad(benchmark::State& state)
{
    openStressMeet();
    cacheEvents(true);
    cacheAgeGroups(true);
    for (auto _ : state) {
        cacheClassifications(false);
        CDataClassification* scorings = cacheClassifications(true);
        benchCheck(scorings->Count() == kStressEvents * kStressScoringsPerEvent);
        benchCheck(scorings->ItemByOrder(0, -1)->ageGroup != nullptr);
    }
    cacheReleaseAll();
}

void BM_AgeGroupCacheRows(benchmark::State& state)
{
    openStressMeet(); // starts the table layer
    const int rows = static_cast<int>(state.range(0));
    const std::string folder = benchFolder(("tavena-bench-ak" + std::to_string(rows)).c_str());
    dbSetDataFolder(folder.c_str());
    benchWriteAgeGroups(rows);
    for (auto _ : state) {
        cacheAgeGroups(false);
        CDataAgeGroup* groups = cacheAgeGroups(true);
        benchCheck(groups->Count() == rows && groups->FindById(rows)->recordNumber == rows);
    }
    cacheReleaseAll();
    state.SetComplexityN(rows);
}

} // namespace

BENCHMARK(BM_EventCacheLoad);
BENCHMARK(BM_AgeGroupCacheLoad);
BENCHMARK(BM_ClassificationCacheLoad);
BENCHMARK(BM_AgeGroupCacheRows)->Arg(5000)->Arg(20000)->Arg(50000)->Complexity(benchmark::oN);
