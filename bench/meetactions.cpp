// The meet-level actions of the benchmarks (bench/meetactions.h).
#include "bench/meetactions.h"

#include "bench/champmeet.h"
#include "bench/stressmeet.h"

#include "app/shell/appstartup.h"
#include "base/appstate.h"
#include "base/files/hostpath.h"
#include "base/settings/settings.h"
#include "data/cache/enginehooks.h"
#include "data/events/eventlist.h"
#include "data/meet/dialogshared.h"
#include "data/meet/printfonts.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "engine/kombicompute.h"
#include "engine/kombidef.h"
#include "engine/protocol/protbuild.h"
#include "engine/seed/seedassign.h"
#include "engine/seed/seedheats.h"
#include "lists/core/fixedmetrics.h"
#include "lists/core/listfonts.h"
#include "lists/core/pagestore.h"
#include "lists/mainlists/protocol.h"
#include "lists/mainlists/startlist.h"
#include "tests/support/registry_double.h"
#include "tests/support/ui_double.h"

#include <chrono>
#include <cstring>
#include <filesystem>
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

namespace {

// The swum times of every result table of events 1 to events: the entry
// times of the lanes, 15:00.00 for a lane without one.
void swimEntryTimes(int events)
{
    for (int e = 1; e <= events; ++e) {
        const int slot = dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, std::to_string(e).c_str());
        benchCheck(slot >= 0);
        for (int32_t n = 1; n <= dbRecordCount(slot); ++n)
            if (dbGetNumber(slot, n, RES_LANE) > 0) {
                const int32_t entry = dbGetNumber(slot, n, RES_ENTRY_TIME);
                dbWriteNumber(slot, n, RES_TIME, entry > 0 ? entry : 900000);
            }
        benchCheck(dbCloseTable(slot) == 0);
    }
}

// Switches the caches to the meet folder that is set.
void releaseCaches()
{
    evlRelease();
    personRelease();
    clubRelease();
    engineReleaseMeetTables();
    kombiFreeDefinitions();
    kombiDropProtocols();
}

// The event whose result entry is closed.
constexpr int kClosedEvent = 41;

// Eight combined rankings of the persons' points, each over the closed
// event and nine others (2-10, 11-19, ...), each with gold for its first
// place in the medal table.
void writeCombinedRankings()
{
    const int slot = benchCreateTable(TBL_WKWKOM, nullptr);
    for (int k = 1; k <= 8; ++k) {
        std::string formula = std::to_string(kClosedEvent);
        for (int e = 9 * (k - 1) + 2; e <= 9 * k + 1; ++e)
            if (e != kClosedEvent)
                formula += "," + std::to_string(e);
        dbWriteNumber(slot, k, 2, 3);
        dbWriteText(slot, k, 8, ("Wertung " + std::to_string(k)).c_str());
        dbWriteText(slot, k, 9, formula.c_str());
        dbWriteText(slot, k, 10, "ALLE");
        dbWriteNumber(slot, k, 14, 1);
    }
    benchCheck(dbCloseTable(slot) == 0);
}

// The protocol of event position: every start listed at least once, place
// 1 first, the status set.
void checkProtocol(int32_t position, int32_t starts)
{
    const std::string key = std::to_string(position);
    const int slot = dbOpenTable(TBL_WP, DB_OPEN_ONLY, 0, key.c_str());
    benchCheck(slot >= 0);
    benchCheck(dbRecordCount(slot) >= starts);
    benchCheck(dbCloseTable(slot) == 0);
    benchCheck(evlStatusValue(position, WK_STAT_PRO) == 1);
}

} // namespace

void openClosingMeet()
{
    static std::string folder;
    if (folder.empty()) {
        openStressMeet();
        std::string source = hostPath(dbDataFolder());
        while (source.size() > 1 && (source.back() == '\\' || source.back() == '/'))
            source.pop_back();
        folder = benchFolder("tavena-bench-closing");
        // File by file: the C++ library of the win tree refuses to copy a
        // folder into one that exists.
        const std::filesystem::path target = hostPath(folder.c_str());
        for (const auto& file : std::filesystem::directory_iterator(source))
            if (file.is_regular_file())
                std::filesystem::copy_file(file.path(), target / file.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        dbSetDataFolder(folder.c_str());
        evlSetDataFolder(folder.c_str());
        swimEntryTimes(kStressEvents);
        writeCombinedRankings();
        dbSetDataFolder(folder.c_str());
        evlSetDataFolder(folder.c_str());
        releaseCaches();
        benchCloseResultEntry();
        // As the operator finds them when the next event closes: written a
        // while ago, older than the file system's time resolution.
        const auto earlier = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        for (const auto& file : std::filesystem::directory_iterator(target))
            if (file.is_regular_file())
                std::filesystem::last_write_time(file.path(), earlier);
    }
    dbSetDataFolder(folder.c_str());
    evlSetDataFolder(folder.c_str());
    releaseCaches();
}

void benchCloseResultEntry()
{
    uiDoubleReset();
    uiDoubleAnswer(20104, 1); // the protocol that exists is overwritten
    benchCheck(evlSelect(kClosedEvent) == 1);
    benchCheck(protBuildProtocols(nullptr) == 1);
    checkProtocol(kClosedEvent, kStressStartsPerEvent);
    // Every ranking has its result table.
    for (int k = 1; k <= 8; ++k)
        benchCheck(dbTableExists(TBL_K, ("00" + std::to_string(k) + "000").c_str()) != 0);
    benchCheck(dbTableExists(TBL_WKALLMED, nullptr) != 0);
}

void benchSeedWithTimes()
{
    uiDoubleReset();
    uiDoubleAnswer(20101, 3121); // "&Alle": seed every event again
    evlSelect(-1000);
    benchCheck(seedAssignHeats(SEED_MODE_SEED, 0, SEED_TIMES_TEST) == 1);
    releaseCaches();
}

void benchAllProtocols(int events)
{
    uiDoubleReset();
    uiDoubleAnswer(20104, 3121); // "&Alle": every existing protocol is overwritten
    benchCheck(evlSelect(-1000) == 1);
    benchCheck(protBuildProtocols(nullptr) == 1);
    for (int32_t e = 1; e <= events; e += 37)
        checkProtocol(e, 1);
}

namespace {

// The settings of a start that opens the stress meet; made once.
void prepareStartUp()
{
    static bool once = [] {
        openStressMeet();
        std::string folder = dbDataFolder();
        while (!folder.empty() && folder.back() == '\\')
            folder.pop_back();
        registryDoubleReset();
        regCreateTree();
        regSetSettingText("DatabaseFolder", folder.c_str());
        meetSetLoadAtStart(1);
        return true;
    }();
    (void)once;
    benchCheck(appStateBegin(nullptr) == 1);
    appState.sysInfo.colourDepth = 24;
    appStateFinish();
}

} // namespace

void benchStartUp()
{
    prepareStartUp();
    benchCheck(appOpenLastMeet(0) == 1);
    benchCheck(appState.eventCount == kStressEvents);
    appStateShutdown();
}

double benchMeetBeforePaint()
{
    prepareStartUp();
    const auto start = std::chrono::steady_clock::now();
    benchCheck(appOpenLastMeet(0) == 1);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    benchCheck(appState.eventCount == kStressEvents);
    appStateShutdown();
    return ms;
}
