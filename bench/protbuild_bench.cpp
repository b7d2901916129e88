// The protocol run on a copy of the stress meet (bench/stressmeet.h), whose
// results get their swum times first: the protocols of all 80 events, and
// one event with the combined rankings and the medal table that follow it,
// as at the close of result entry. Each run checks the protocol it built:
// every start of the event listed, place 1 first, the status set.
#include "base/files/hostpath.h"
#include "bench/benchpeer.h"
#include "bench/stressmeet.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "engine/protocol/protbuild.h"
#include "tests/support/ui_double.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// The stress meet copied into a folder of its own, the entry times taken
// as swum times; opened as the meet folder.
void openProtocolMeet()
{
    static std::string folder;
    if (folder.empty()) {
        openStressMeet();
        const std::string source = hostPath(dbDataFolder());
        folder = benchFolder("tavena-bench-protocol");
        std::filesystem::copy(source, hostPath(folder.c_str()),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        dbSetDataFolder(folder.c_str());
        evlSetDataFolder(folder.c_str());
        evlRelease();
        for (int e = 1; e <= kStressEvents; ++e) {
            DbSlotGuard slot(TBL_WR, DB_OPEN_ONLY, 0, std::to_string(e).c_str());
            benchCheck(slot >= 0);
            for (int32_t n = 1; n <= dbRecordCount(slot); ++n)
                if (dbGetNumber(slot, n, RES_LANE) > 0)
                    dbWriteNumber(slot, n, RES_TIME, dbGetNumber(slot, n, RES_ENTRY_TIME));
        }
    }
    dbSetDataFolder(folder.c_str());
    evlSetDataFolder(folder.c_str());
    evlRelease();
    personRelease();
    clubRelease();
}

// The protocol of event position: every start listed at least once, place
// 1 first, the status set.
void checkProtocol(int32_t position)
{
    const std::string key = std::to_string(position);
    DbSlotGuard slot(TBL_WP, DB_OPEN_ONLY, 0, key.c_str());
    benchCheck(slot >= 0);
    benchCheck(dbRecordCount(slot) >= kStressStartsPerEvent);
    benchCheck(dbGetNumber(slot, 1, PRO_TYPE) == 7 || dbGetNumber(slot, 1, PRO_PLACE) == 1);
    slot.close();
    benchCheck(evlStatusValue(position, WK_STAT_PRO) == 1);
}

void BM_ProtocolAllEvents(benchmark::State& state)
{
    openProtocolMeet();
    for (auto _ : state) {
        uiDoubleReset();
        uiDoubleAnswer(20104, 3121); // "&Alle": every existing protocol is overwritten
        benchCheck(evlSelect(-1000) == 1);
        benchCheck(protBuildProtocols(nullptr) == 1);
    }
    evlRelease();
    for (int32_t e = 1; e <= kStressEvents; e += 13)
        checkProtocol(e);
}

void BM_ProtocolOneEvent(benchmark::State& state)
{
    openProtocolMeet();
    for (auto _ : state) {
        uiDoubleReset();
        uiDoubleAnswer(20104, 1);
        benchCheck(evlSelect(41) == 1);
        benchCheck(protBuildProtocols(nullptr) == 1);
    }
    evlRelease();
    checkProtocol(41);
}

} // namespace

BENCHMARK(BM_ProtocolAllEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProtocolOneEvent)->Unit(benchmark::kMillisecond);
