// sortRecords over entry-sized records with swim-time keys, at the sizes of a
// national championship's entries (5,000) and of a large cross-event list
// (20,000), both above 512 records. Ordered by time alone, equal times occur
// and the quadratic exchange sort runs; with the person as a second key no
// two records are equal and the merge sort's order stands. Every run checks
// that the result is in order.
#include "base/mem/sort.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

struct EntryRecord {
    int32_t time; // hundredths of a second
    int32_t person;
    char rest[56];
};

int byTime(const void* x, const void* y)
{
    return static_cast<const EntryRecord*>(x)->time > static_cast<const EntryRecord*>(y)->time ? -1
                                                                                               : 1;
}

int byTimeAndPerson(const void* x, const void* y)
{
    const auto* a = static_cast<const EntryRecord*>(x);
    const auto* b = static_cast<const EntryRecord*>(y);
    if (a->time != b->time)
        return a->time > b->time ? -1 : 1;
    return a->person > b->person ? -1 : 1;
}

void run(benchmark::State& state, SortCompare compare)
{
    const auto n = static_cast<int32_t>(state.range(0));
    std::mt19937 rng(7);
    std::vector<EntryRecord> input(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        input[static_cast<size_t>(i)] =
            EntryRecord{static_cast<int32_t>(2500 + rng() % 6000), i, {}};
    std::vector<EntryRecord> work;
    for (auto _ : state) {
        state.PauseTiming();
        work = input;
        state.ResumeTiming();
        sortRecords(work.data(), 0, n, sizeof(EntryRecord), compare);
        state.PauseTiming();
        for (size_t i = 1; i < work.size(); ++i)
            if (compare(&work[i - 1], &work[i]) < 0) {
                state.SkipWithError("not in order");
                break;
            }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_SortEqualTimes(benchmark::State& state)
{
    run(state, byTime);
}

void BM_SortDistinctRecords(benchmark::State& state)
{
    run(state, byTimeAndPerson);
}

BENCHMARK(BM_SortEqualTimes)->Arg(512)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortDistinctRecords)->Arg(512)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
