// Meet-level actions timed without the benchmark library, so that they also
// run in the win tree under Wine, as operators run the program: seeding the
// championship meet and the protocols of all its events at 1, 2 and 4 times
// its events (how the cost grows with the meet), the start list and the
// results protocol of the stress meet into the page store, the close of
// result entry (one event's protocol, eight combined rankings, the medal
// table), the start-up without a window on the stress meet and the meet's
// own part of it before the first paint, and the readers
// of outside files at two sizes (a DSV club entry list of 15 and 30 MB read
// into its entry lines, a Lenex result file of 6.25 and 12.5 MB loaded:
// how their cost grows with the file). Prints a
// line per action with the fastest and the median of its runs in
// milliseconds, and the folder reads of a run with the bytes of the names
// they gave back (base/files/hostpath.h: hostListingTally), which grow as
// the folders that an action reads again and again; with a second argument
// only the actions whose name holds that text.
//
//     tv_meetbench [runs [name]]      (3 runs by default)
#include "base/files/hostpath.h"
#include "base/xml/xml.h"
#include "exchange/lenex/lenexfile.h"

#include "bench/benchtemp.h"
#include "bench/champmeet.h"
#include "bench/meetactions.h"
#include "bench/readerfiles.h"
#include "bench/stressmeet.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

const char* g_only = nullptr;

template <class Action> void report(const std::string& name, int runs, Action action)
{
    if (g_only != nullptr && name.find(g_only) == std::string::npos)
        return;
    std::vector<double> ms;
    HostListingTally listed;
    for (int i = 0; i < runs; ++i) {
        hostResetListingTally();
        const auto start = std::chrono::steady_clock::now();
        if constexpr (std::is_same_v<decltype(action()), double>) {
            ms.push_back(action()); // an action that times its own part
        } else {
            action();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        listed.reads += hostListingTally().reads;
        listed.bytes += hostListingTally().bytes;
        listed.looks += hostListingTally().looks;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s %9.1f %9.1f %9llu %11llu %9llu\n", name.c_str(), ms.front(),
                ms[ms.size() / 2], listed.reads / static_cast<unsigned>(runs),
                listed.bytes / static_cast<unsigned>(runs),
                listed.looks / static_cast<unsigned>(runs));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 3);
    g_only = argc > 2 ? argv[2] : nullptr;
    std::printf("%-52s %9s %9s %9s %11s %9s\n", "action", "best ms", "median ms", "listings",
                "bytes listed", "looks");
    for (const int scale : {1, 2, 4}) {
        openChampionship(scale);
        report("seeding, championship, " + std::to_string(kChampEvents * scale) + " events", runs,
               benchSeedAllEvents);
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
    report("the meet's own work before the first paint, stress meet", runs, benchMeetBeforePaint);
    for (const int megabytes : {15, 30}) {
        const std::string name = "club entry list read, " + std::to_string(megabytes) + " MB";
        if (g_only != nullptr && name.find(g_only) == std::string::npos)
            continue;
        const std::string list = benchClubEntryList(megabytes);
        report(name, runs, [&] {
            if (benchReadClubEntryList(list).first == 0)
                std::printf("the list was not read\n");
        });
    }
    for (const auto& [kilobytes, megabytes] : {std::pair{6400, "6.25"}, {12800, "12.5"}}) {
        const std::string name = std::string("Lenex result file loaded, ") + megabytes + " MB";
        if (g_only != nullptr && name.find(g_only) == std::string::npos)
            continue;
        const std::string path =
            benchTempPath("results-" + std::to_string(kilobytes) + ".lef").string();
        std::ofstream(path, std::ios::binary) << benchLenexResultFile(kilobytes);
        report(name, runs, [&] {
            XmlDocument* doc = lenexLoadDocument(path.c_str());
            if (doc == nullptr)
                std::printf("the file was not read\n");
            xmlFreeDocument(doc);
        });
    }
    return 0;
}
