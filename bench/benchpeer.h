// What the benchmarks share: a folder for their files (benchtemp.h), and
// a peer (SQLite, libxml2, zlib) run beside one of ours in the same
// benchmark: BenchPair runs the two in turns, ours then the peer's in each
// iteration, so that a machine that other work slows down slows both alike,
// and reports the peer's mean time, the ratio of the wall times ours /
// peer and, where the processor's counter can be read (instrcount.h), the
// ratio of their instructions.
#pragma once

#include "bench/benchtemp.h"
#include "bench/instrcount.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

// Seconds that fn takes once.
template <class F> double benchSeconds(F&& fn)
{
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class BenchPair {
  public:
    explicit BenchPair(const char* peerName) : name_(peerName) { benchOwnFrees(); }

    // Ours, inside the benchmark's own time: what one iteration times may
    // be given in several parts.
    template <class F> void ours(F&& fn) { run(&benchRunOurs, fn, &ours_); }

    // The peer's run of the iteration, outside the benchmark's own time:
    // one after each of ours.
    template <class F> void peer(benchmark::State& state, F&& fn)
    {
        state.PauseTiming();
        run(&benchRunPeer, fn, &peer_);
        state.ResumeTiming();
    }

    // "<name> ms" (the peer's mean), "ratio" (the wall times ours / peer)
    // and "instr ratio" where the instructions were counted.
    void report(benchmark::State& state) const
    {
        if (peer_.runs == 0)
            return;
        state.counters[std::string(name_) + " ms"] =
            peer_.seconds / static_cast<double>(peer_.runs) * 1000.0;
        state.counters["ratio"] = peer_.seconds > 0 ? ours_.seconds / peer_.seconds : 0.0;
        if (benchInstructionsAvailable() && peer_.instructions > 0)
            state.counters["instr ratio"] =
                static_cast<double>(ours_.instructions) / static_cast<double>(peer_.instructions);
    }

  private:
    // Both sides' totals; the iterations are the peer's runs.
    struct Side {
        double seconds = 0;
        uint64_t instructions = 0;
        int64_t runs = 0;
    };

    template <class F> static void run(void (*runner)(void (*)(void*), void*), F& fn, Side* side)
    {
        const auto call = [](void* context) { (*static_cast<F*>(context))(); };
        const uint64_t before = benchInstructions();
        side->seconds += benchSeconds([&] { runner(call, &fn); });
        side->instructions += benchInstructions() - before;
        ++side->runs;
    }

    const char* name_;
    Side ours_;
    Side peer_;
};
