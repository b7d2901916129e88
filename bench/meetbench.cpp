// Meet-level actions timed without the benchmark library, so that they also
// run in the win tree under Wine, as operators run the program: seeding the
// championship meet and the protocols of all its events at 1, 2 and 4 times
// its events (how the cost grows with the meet), the start list and the
// results protocol of the stress meet into the page store, the close of
// result entry (one event's protocol, eight combined rankings, the medal
// table) and the start-up without a window on the stress meet. Prints a
// line per action with the fastest and the median of its runs in
// milliseconds; with a second argument only the actions whose name holds
// that text.
//
//     tv_meetbench [runs [name]]      (3 runs by default)
#include "bench/champmeet.h"
#include "bench/meetactions.h"
#include "bench/stressmeet.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* g_only = nullptr;

template <class Action> void report(const std::string& name, int runs, Action action)
{
    if (g_only != nullptr && name.find(g_only) == std::string::npos)
        return;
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
    g_only = argc > 2 ? argv[2] : nullptr;
    std::printf("%-52s %9s %9s\n", "action", "best ms", "median ms");
    for (const int scale : {1, 2, 4}) {
        openChampionship(scale);
        report("seeding, championship, " + std::to_string(kChampEvents * scale) + " events",
               runs, benchSeedAllEvents);
    }
    for (const int scale : {1, 2, 4}) {
        const int events = kChampEvents * scale;
        const std::string name =
            "all protocols, championship, " + std::to_string(events) + " events";
        if (g_only != nullptr && name.find(g_only) == std::string::npos)
            continue;
        openChampionship(scale);
        benchSeedWithTimes();
        report(name, runs, [events] { benchAllProtocols(events); });
    }
    openStressMeet();
    report("start list of all events into the page store", runs, benchStartListAllEvents);
    report("results protocol of all events into the page store", runs, benchResultsProtocol);
    if (g_only == nullptr || std::strstr("closing result entry, stress meet", g_only) != nullptr) {
        openClosingMeet();
        report("closing result entry, stress meet", runs, benchCloseResultEntry);
    }
    report("start-up without a window, stress meet", runs, benchStartUp);
    return 0;
}
