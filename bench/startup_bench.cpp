// The start-up steps of the program that need no window: the application
// state with its texts and table layer (and its shut-down), and the opening
// of the last meet from the settings on the stress meet, as the program does
// it at every start. Each run checks what it made: the texts loaded, the
// meet open with all its events.
#include "app/shell/appstartup.h"
#include "app/shell/htmlpage.h"

#include "base/appstate.h"
#include "base/settings/settings.h"
#include "bench/stressmeet.h"
#include "data/events/eventlist.h"
#include "data/events/selectlists.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "tests/support/registry_double.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// The stress meet's folder without its closing backslash.
std::string stressFolder()
{
    openStressMeet();
    std::string folder = dbDataFolder();
    while (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

// Puts the table layer and the shared stroke list back as the stress meet
// left them, for the benchmarks that run after these.
void restoreStressMeet(const std::string& folder)
{
    dbInit(0, nullptr, folder.c_str());
    evlSetDataFolder(folder.c_str());
    appState.strokeList = lstChoiceListByKind(CLK_STROKES, 0, 0, 0);
    benchCheck(appState.strokeList != nullptr);
}

void startState()
{
    benchCheck(appStateBegin(nullptr) == 1);
    appState.sysInfo.colourDepth = 24;
    appStateFinish();
    appDefaultHtmlColours();
    benchCheck(std::strcmp(appText()->versionText, "Tavena 2.64") == 0);
}

void BM_StartupState(benchmark::State& state)
{
    const std::string folder = stressFolder();
    registryDoubleReset();
    regCreateTree();
    for (auto _ : state) {
        startState();
        appStateShutdown();
    }
    restoreStressMeet(folder);
}
BENCHMARK(BM_StartupState)->Unit(benchmark::kMicrosecond);

void BM_StartupOpenStressMeet(benchmark::State& state)
{
    const std::string folder = stressFolder();
    registryDoubleReset();
    regCreateTree();
    regSetSettingText("DatabaseFolder", folder.c_str());
    meetSetLoadAtStart(1);
    for (auto _ : state) {
        startState();
        benchCheck(appOpenLastMeet(0) == 1);
        benchCheck(appState.eventCount == kStressEvents);
        benchCheck(appState.strokeList != nullptr);
        appStateShutdown();
    }
    registryDoubleReset();
    restoreStressMeet(folder);
}
BENCHMARK(BM_StartupOpenStressMeet)->Unit(benchmark::kMillisecond);

} // namespace
