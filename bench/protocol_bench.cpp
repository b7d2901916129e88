// The all-event tables and the cross-event list on the stress meet
// (bench/stressmeet.h): building wkallres and wkallpro from the 80 result
// and protocol tables, and the cross-event lists over protocols (every
// record, and the ENM records only) and over results, with the club and
// person caches sorted by name. Each benchmark checks what it built.
#include "base/mem/arrays.h"
#include "bench/stressmeet.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryprotocols.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/upgrade.h"

#include <benchmark/benchmark.h>

namespace {

// Heading rows of the result tables: one per heat of eight lanes.
constexpr int kHeats = kStressEvents * ((kStressStartsPerEvent + kStressLanes - 1) / kStressLanes);

void BM_BuildAllEventTable(benchmark::State& state)
{
    openStressMeet();
    const int code = static_cast<int>(state.range(0));
    const int32_t expected = kStressStarts + (code == TBL_WR ? kHeats : 0);
    for (auto _ : state) {
        benchCheck(qryBuildAllEventTable(code, QRY_ALL_EVENTS) == 1);
        DbSlotGuard slot(code, DB_OPEN_ONLY, 0, nullptr);
        benchCheck(slot >= 0 && dbRecordCount(slot) == expected);
    }
    dbDeleteTableFiles(code, nullptr);
}

void BM_CrossEventList(benchmark::State& state)
{
    openStressMeet();
    const int code = static_cast<int>(state.range(0));
    const int filterMode = static_cast<int>(state.range(1));
    const int32_t expected = filterMode == 0 ? kStressStarts : kStressEnmStarts;
    for (auto _ : state) {
        HandleArray rows = qryCrossEventList(code, 0, filterMode);
        benchCheck(rows.count == expected);
        arrFree(&rows);
    }
    personRelease();
    clubRelease();
}

} // namespace

BENCHMARK(BM_BuildAllEventTable)->Arg(TBL_WR)->Arg(TBL_WP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossEventList)
    ->Args({TBL_WP, 0})
    ->Args({TBL_WP, 1})
    ->Args({TBL_WR, 0})
    ->Unit(benchmark::kMillisecond);
