// The start list of all events of the stress meet (bench/stressmeet.h) into
// the page store on a 300 dpi A4 device with fixed metrics: 80 events,
// 15,040 starts in heats of eight lanes, with the session data blocks.
// Checks that the run built the list and that its pages hold every start
// (at most a page's worth of lane lines per page).
#include "bench/meetactions.h"
#include "bench/stressmeet.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"

#include <benchmark/benchmark.h>

namespace {

void BM_StartListAllEvents(benchmark::State& state)
{
    openStressMeet();
    for (auto _ : state)
        benchStartListAllEvents();
    evlRelease();
    personRelease();
    clubRelease();
}

} // namespace

BENCHMARK(BM_StartListAllEvents)->Unit(benchmark::kMillisecond);
