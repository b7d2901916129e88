// The meet-level actions of the benchmarks (bench/meetactions.h).
#include "bench/meetactions.h"

#include "bench/stressmeet.h"

#include "base/appstate.h"
#include "data/events/eventlist.h"
#include "data/meet/dialogshared.h"
#include "data/meet/printfonts.h"
#include "engine/seed/seedassign.h"
#include "engine/seed/seedheats.h"
#include "lists/fixedmetrics.h"
#include "lists/listfonts.h"
#include "lists/pagestore.h"
#include "lists/protocol.h"
#include "lists/startlist.h"
#include "tests/support/ui_double.h"

#include <string>

void benchSeedAllEvents()
{
    uiDoubleReset();
    uiDoubleAnswer(20101, 3121); // "&Alle": seed every event again
    evlSelect(-1000);
    benchCheck(seedAssignHeats(SEED_MODE_SEED, 0, SEED_TIMES_NONE) == 1);
}

int benchStartListAllEvents()
{
    static std::string temp = benchFolder("startlist");
    appState.sysInfo.tempFolder = temp.data();
    ListFixedDevice device(ListFixedDevice::a4(300));
    ListOptions options = {};
    options[1] = -1000;
    options[14] = 1;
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
    const int pages = ctx.pageCount;
    pageStoreDiscard(ctx);
    appState.sysInfo.tempFolder = nullptr;
    return pages;
}

int benchResultsProtocol()
{
    static std::string temp = benchFolder("tavena-bench-protocol");
    appState.sysInfo.tempFolder = temp.data();
    static const bool fonts = qryRebuildPrintFonts() == 1;
    benchCheck(fonts);
    ListOptions options = {};
    options[0] = 1;
    options[1] = -1000;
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
    const int pages = ctx.pageCount;
    pageStoreDiscard(ctx);
    listFreeFonts(ctx);
    appState.sysInfo.tempFolder = nullptr;
    return pages;
}
