// What the benchmarks share: a folder for their files (benchtemp.h), and
// the report of a peer (SQLite, libxml2, zlib) run beside one of
// ours in the same run: its mean time and the ratio ours / peer.
#pragma once

#include "bench/benchtemp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

// Seconds that fn takes once.
template <class F> double benchSeconds(F&& fn)
{
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs peer as often as the benchmark ran ours (1 to 20 times), after it,
// and reports "<name> ms" (its mean) and "ratio" (ours / peer) as counters
// of the benchmark; oursSeconds is the time of all of ours.
template <class Peer>
void benchPeer(benchmark::State& state, const char* name, double oursSeconds, Peer&& peer)
{
    const auto runs =
        static_cast<int>(std::min<int64_t>(20, std::max<int64_t>(1, state.iterations())));
    double peerSeconds = 0;
    for (int i = 0; i < runs; ++i)
        peerSeconds += benchSeconds(peer);
    const double oursMean =
        oursSeconds / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    const double peerMean = peerSeconds / runs;
    state.counters[std::string(name) + " ms"] = peerMean * 1000.0;
    state.counters["ratio"] = peerMean > 0 ? oursMean / peerMean : 0.0;
}
