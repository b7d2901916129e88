// The instruction counter of the benchmarks. See instrcount.h.
#include "bench/instrcount.h"

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <cstring>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

void note()
{
    std::fprintf(stderr, "No instruction counter here: the ratios are of wall times only "
                         "(bench/README: callgrind_ratio.py counts instructions).\n");
}

// The counter's descriptor, -1 where there is none.
int counter()
{
#if defined(__linux__)
    // Opened once; a failure is kept as well, so the note appears once and the open is not
    // retried.
    static const int fd = [] {
        perf_event_attr attr;
        std::memset(&attr, 0, sizeof attr);
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof attr;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        // Counts the calling thread on any processor, from this moment on.
        const int opened = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
        if (opened < 0)
            note();
        return opened;
    }();
    return fd;
#else
    [[maybe_unused]] static const bool noted = (note(), true);
    return -1;
#endif
}

} // namespace

bool benchInstructionsAvailable()
{
    return counter() >= 0;
}

// A running total, so a cost is the difference of two readings; 0 where there is no counter.
uint64_t benchInstructions()
{
#if defined(__linux__)
    uint64_t count = 0;
    if (counter() >= 0 && read(counter(), &count, sizeof count) == sizeof count)
        return count;
#endif
    return 0;
}

void benchOwnFrees()
{
#if defined(__GLIBC__)
    // Without fastbins, glibc merges small blocks when they reach the heap, not during some later
    // allocation that would then bear the cost.
    mallopt(M_MXFAST, 0);
#endif
}

// noipa prevents inlining and keeps this apart from the identical benchRunPeer, so a profile can
// tell the sides apart.
__attribute__((noipa)) void benchRunOurs(void (*call)(void*), void* context)
{
    call(context);
}

__attribute__((noipa)) void benchRunPeer(void (*call)(void*), void* context)
{
    call(context);
}
