// The results protocol of every event of the stress meet (bench/stressmeet.h)
// into the page store, on the fixed-metric A4 device at 300 dpi with the
// print fonts of list 15200. Checks that the run built and that every
// result row took room: at least one page per 80 rows.
#include "bench/meetactions.h"
#include "bench/stressmeet.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ResultsProtocol(benchmark::State& state)
{
    openStressMeet();
    for (auto _ : state)
        state.counters["pages"] = benchResultsProtocol();
}

} // namespace

BENCHMARK(BM_ResultsProtocol)->Unit(benchmark::kMillisecond);
