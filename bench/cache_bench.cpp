// Record-cache loads on the event side of the stress meet (80 events in 4
// sessions, 20 age groups, 5 scorings per event), written through the table
// layer into a temporary meet folder: the event cache, the age-group cache
// and the scoring cache, each loaded from scratch per iteration; and the
// age-group cache over tables of 5,000 to 50,000 rows, whose load time grows
// linearly with the rows. Each benchmark checks what it loaded.
#include "base/appstate.h"
#include "base/hostpath.h"
#include "data/agegroupcache.h"
#include "data/cache.h"
#include "data/classificationcache.h"
#include "data/eventcache.h"
#include "data/selectlists.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kEvents = 80;
constexpr int kAgeGroups = 20;
constexpr int kScoringsPerEvent = 5;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// A fresh folder under the temporary folder, as a program path.
std::string benchFolder(const char* name)
{
    const auto folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return hostProgramPath(folder.string());
}

// Opens (creating) the table of code and key; the slot.
int createTable(int code, const char* key)
{
    const int slot = dbOpenTable(code, DB_OPEN_CREATE, 0, key);
    check(slot >= 0);
    return slot;
}

void writeAgeGroups(int rows)
{
    const int slot = createTable(TBL_WKAK, nullptr);
    for (int r = 1; r <= rows; ++r) {
        dbWriteNumber(slot, r, 1, r);
        dbWriteText(slot, r, 2, ("Jahrgang " + std::to_string(2020 - r % 80)).c_str());
        dbWriteNumber(slot, r, 3, 2020 - r % 80);
        dbWriteNumber(slot, r, 4, 2020 - r % 80 - r % 3);
        dbWriteText(slot, r, 7, r % 2 ? "A" : "B");
    }
    dbCloseTable(slot);
}

// The event side of the stress meet.
void writeStressMeet()
{
    const char* strokes[][2] = {{"F", "Freistil"},
                                {"B", "Brust"},
                                {"R", "R\xFC"
                                      "cken"},
                                {"S", "Schmetterling"},
                                {"L", "Lagen"}};
    int slot = createTable(TBL_DEFSTR, nullptr);
    for (int r = 1; r <= 5; ++r) {
        dbWriteText(slot, r, 1, strokes[r - 1][0]);
        dbWriteText(slot, r, 2, strokes[r - 1][1]);
    }
    dbCloseTable(slot);
    slot = createTable(TBL_DEFGES, nullptr);
    dbWriteText(slot, 1, 1, "W");
    dbWriteText(slot, 1, 2, "weiblich");
    dbWriteText(slot, 2, 1, "M");
    dbWriteText(slot, 2, 2, "m\xE4nnlich");
    dbCloseTable(slot);
    slot = createTable(TBL_WKABS, nullptr);
    for (int s = 1; s <= 4; ++s) {
        dbWriteNumber(slot, s, 1, s);
        dbWriteText(slot, s, 2, ("1" + std::to_string(s) + ".06.2025").c_str());
        dbWriteText(slot, s, 6, "09:00");
    }
    dbCloseTable(slot);

    const int lengths[] = {50, 100, 200, 400, 800, 1500};
    slot = createTable(TBL_WKDEF, nullptr);
    for (int e = 1; e <= kEvents; ++e) {
        const bool relay = e % 8 == 0;
        const int stroke = 1 + e % 5;
        const int length = relay ? 100 : lengths[e % 6];
        const char gender = e % 2 ? 'W' : 'M';
        dbWriteNumber(slot, e, 1, 1 + (e - 1) / 20);
        dbWriteText(slot, e, 2, std::to_string(e).c_str());
        dbWriteNumber(slot, e, 3, relay ? 4 : 1);
        dbWriteNumber(slot, e, 4, length);
        dbWriteNumber(slot, e, 5, stroke);
        dbWriteNumber(slot, e, 6, e % 2 ? 1 : 2);
        dbWriteNumber(slot, e, 7, 1);
        dbWriteText(slot, e, 16, "10:15");
        const std::string wsv = (relay ? "4*" : "") + std::to_string(length) + " " +
                                strokes[stroke - 1][0] + " " + gender;
        dbWriteText(slot, e, 21, wsv.c_str());
        dbWriteText(slot, e, 46, "1,2,3,4,5,6,7,8");
        dbWriteNumber(slot, e, 51, 1);
    }
    dbCloseTable(slot);

    writeAgeGroups(kAgeGroups);
    for (int e = 1; e <= kEvents; ++e) {
        const int scorings = createTable(TBL_WW, std::to_string(e).c_str());
        for (int r = 1; r <= kScoringsPerEvent; ++r) {
            dbWriteNumber(scorings, r, 1, r);
            dbWriteNumber(scorings, r, 2, 1 + (e + r) % kAgeGroups);
            dbWriteNumber(scorings, r, 10, 2010 + r);
            dbWriteNumber(scorings, r, 11, 2008 + r);
            dbWriteText(scorings, r, 21, "A");
        }
        dbCloseTable(scorings);
    }
}

// The stress meet's folder, opened once per run.
struct StressMeet {
    StressMeet()
    {
        folder = benchFolder("tavena-bench-caches");
        dbInit(0, nullptr, folder.c_str());
        evlSetDataFolder(folder.c_str());
        writeStressMeet();
        appState.strokeList = lstChoiceListByKind(204, 0, 0, 0);
        check(appState.strokeList != nullptr);
    }
    std::string folder;
};

void openStressMeet()
{
    static StressMeet meet;
    dbSetDataFolder(meet.folder.c_str());
    evlSetDataFolder(meet.folder.c_str());
}

void BM_EventCacheLoad(benchmark::State& state)
{
    openStressMeet();
    for (auto _ : state) {
        cacheReleaseAll();
        CDataEvent* events = cacheEvents(true);
        check(events->Count() == kEvents);
        check(std::string(events->ItemAt(kEvents - 1)->codeText.c_str()) == "MFS4x100");
    }
    cacheReleaseAll();
}

void BM_AgeGroupCacheLoad(benchmark::State& state)
{
    openStressMeet();
    for (auto _ : state) {
        cacheAgeGroups(false);
        CDataAgeGroup* groups = cacheAgeGroups(true);
        check(groups->Count() == kAgeGroups && groups->FindById(kAgeGroups) != nullptr);
    }
    cacheReleaseAll();
}

// The scorings of every event, with the event and age-group caches loaded.
void BM_ClassificationCacheLoad(benchmark::State& state)
{
    openStressMeet();
    cacheEvents(true);
    cacheAgeGroups(true);
    for (auto _ : state) {
        cacheClassifications(false);
        CDataClassification* scorings = cacheClassifications(true);
        check(scorings->Count() == kEvents * kScoringsPerEvent);
        check(scorings->ItemByOrder(0, -1)->ageGroup != nullptr);
    }
    cacheReleaseAll();
}

void BM_AgeGroupCacheRows(benchmark::State& state)
{
    openStressMeet(); // starts the table layer
    const int rows = static_cast<int>(state.range(0));
    const std::string folder = benchFolder(("tavena-bench-ak" + std::to_string(rows)).c_str());
    dbSetDataFolder(folder.c_str());
    writeAgeGroups(rows);
    for (auto _ : state) {
        cacheAgeGroups(false);
        CDataAgeGroup* groups = cacheAgeGroups(true);
        check(groups->Count() == rows && groups->FindById(rows)->recordNumber == rows);
    }
    cacheReleaseAll();
    state.SetComplexityN(rows);
}

} // namespace

BENCHMARK(BM_EventCacheLoad);
BENCHMARK(BM_AgeGroupCacheLoad);
BENCHMARK(BM_ClassificationCacheLoad);
BENCHMARK(BM_AgeGroupCacheRows)->Arg(5000)->Arg(20000)->Arg(50000)->Complexity(benchmark::oN);
