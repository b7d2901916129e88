// The results protocol of every event of the stress meet (bench/stressmeet.h)
// into the page store, on the fixed-metric A4 device at 300 dpi with the
// print fonts of list 15200. Checks that the run built and that every
// result row took room: at least one page per 80 rows.
#include "base/appstate.h"
#include "bench/stressmeet.h"
#include "data/events/eventlist.h"
#include "data/meet/dialogshared.h"
#include "data/meet/printfonts.h"
#include "lists/fixedmetrics.h"
#include "lists/listfonts.h"
#include "lists/pagestore.h"
#include "lists/protocol.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_ResultsProtocol(benchmark::State& state)
{
    openStressMeet();
    static std::string temp = benchFolder("tavena-bench-protocol");
    appState.sysInfo.tempFolder = temp.data();
    benchCheck(qryRebuildPrintFonts() == 1);
    ListOptions options = {};
    options[0] = 1;
    options[1] = -1000;
    for (auto _ : state) {
        ListFixedDevice device(ListFixedDevice::a4(300));
        ListContext ctx;
        ctx.device = &device;
        ctx.listId = 15200;
        ctx.runKind = LRK_PREVIEW;
        ctx.resX = ctx.resY = 300;
        ctx.printLeft = 236;
        ctx.printRight = 2303;
        ctx.printTop = 177;
        ctx.printBottom = 3331;
        benchCheck(listCreateFonts(ctx, 12, 15200) > 6);
        benchCheck(pageStoreOpen(ctx) == 1);
        benchCheck(evlSelect(-1000) == 1);
        benchCheck(listBuildProtocol(ctx, options) == 1);
        benchCheck(ctx.pageCount >= kStressStarts / 80);
        state.counters["pages"] = ctx.pageCount;
        pageStoreDiscard(ctx);
        listFreeFonts(ctx);
    }
    appState.sysInfo.tempFolder = nullptr;
}

} // namespace

BENCHMARK(BM_ResultsProtocol)->Unit(benchmark::kMillisecond);
