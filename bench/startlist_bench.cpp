// The start list of all events of the stress meet (bench/stressmeet.h) into
// the page store on a 300 dpi A4 device with fixed metrics: 80 events,
// 15,040 starts in heats of eight lanes, with the session data blocks.
// Checks that the run built the list and that its pages hold every start
// (at most a page's worth of lane lines per page).
#include "base/appstate.h"
#include "bench/stressmeet.h"
#include "data/events/eventlist.h"
#include "data/meet/dialogshared.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "lists/fixedmetrics.h"
#include "lists/pagestore.h"
#include "lists/startlist.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_StartListAllEvents(benchmark::State& state)
{
    openStressMeet();
    static std::string temp = benchFolder("startlist");
    appState.sysInfo.tempFolder = temp.data();
    ListFixedDevice device(ListFixedDevice::a4(300));
    ListOptions options = {};
    options[1] = -1000;
    options[14] = 1;
    for (auto _ : state) {
        benchCheck(evlSelect(-1000) == 1);
        ListContext ctx;
        ctx.device = &device;
        ctx.listId = 15100;
        ctx.printableWidth = 200;
        ctx.printableHeight = 287;
        ctx.paperWidth = 210;
        ctx.paperHeight = 297;
        ctx.pageWidth = 2362;
        ctx.pageHeight = 3390;
        ctx.resX = ctx.resY = 300;
        ctx.printRight = ctx.pageWidth;
        ctx.printBottom = ctx.pageHeight;
        ctx.fonts.assign(9, ListFontSlot{nullptr, 40});
        benchCheck(pageStoreOpen(ctx) == 1);
        benchCheck(listBuildStartList(ctx, options) == 1);
        pageStoreClose(ctx);
        // A page holds fewer than 80 lane lines of 40 units.
        benchCheck(ctx.pageCount >= kStressStarts / 80 && ctx.storeClamped == 0);
        pageStoreDiscard(ctx);
    }
    appState.sysInfo.tempFolder = nullptr;
    evlRelease();
    personRelease();
    clubRelease();
}

} // namespace

BENCHMARK(BM_StartListAllEvents)->Unit(benchmark::kMillisecond);
