// Meet-level actions timed without the benchmark library, so that they also
// run in the win tree under Wine, as operators run the program: seeding the
// championship meet at 1, 2 and 4 times its events (how the cost grows with
// the meet), and the start list and the results protocol of the stress meet
// into the page store. Prints a line per action with the fastest and the
// median of its runs in milliseconds.
//
//     tv_meetbench [runs]      (3 by default)
#include "bench/champmeet.h"
#include "bench/meetactions.h"
#include "bench/stressmeet.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

template <class Action> void report(const std::string& name, int runs, Action action)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        action();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s %9.1f %9.1f\n", name.c_str(), ms.front(), ms[ms.size() / 2]);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 3);
    std::printf("%-52s %9s %9s\n", "action", "best ms", "median ms");
    for (const int scale : {1, 2, 4}) {
        openChampionship(scale);
        report("seeding, championship, " + std::to_string(kChampEvents * scale) + " events",
               runs, benchSeedAllEvents);
    }
    openStressMeet();
    report("start list of all events into the page store", runs, benchStartListAllEvents);
    report("results protocol of all events into the page store", runs, benchResultsProtocol);
    return 0;
}
