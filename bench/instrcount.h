// The instructions a benchmark's run costs, beside its wall time: a count
// that a busy machine does not move. The processor's counter of this
// thread's user-space instructions is read through perf_event_open where
// the kernel offers it (Linux with kernel.perf_event_paranoid at 2 or
// below, on a machine whose counters it can see). Elsewhere (under Wine,
// in a virtual machine without counters) benchInstructionsAvailable() is
// false and the benchmarks report wall times only; callgrind then counts
// them: each of ours and each of the peer's runs goes through
// benchRunOurs or benchRunPeer, whose inclusive counts give the ratio
// (bench/README).
#pragma once

#include <cstdint>

// Whether benchInstructions counts; the counter is opened on first use.
bool benchInstructionsAvailable();

// The user-space instructions this thread has run since the counter was
// opened; 0 when it is not available.
uint64_t benchInstructions();

// Runs taken in turns share the allocator: freed small blocks that it keeps
// aside to sort out at the next large request would let one side pay for
// the other's frees. This makes each free settle at once, for the rest of
// the process (glibc; elsewhere nothing).
void benchOwnFrees();

// One run of ours or of the peer: call(context), kept out of line so that
// a profile shows each side as one function.
void benchRunOurs(void (*call)(void*), void* context);
void benchRunPeer(void (*call)(void*), void* context);
