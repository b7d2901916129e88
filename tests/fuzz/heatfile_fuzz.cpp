// Fuzz entry of the heat files and the starts file of the timing systems
// (timing/sibling/heatfiles.h): the input is both an event file "w001.ini" and the
// starts file "starts.ome"; heat 1 is read into a heat record of 8 lanes
// with 3 splits, every listed starts line is taken, and no time outside 0
// to kTimMaxHundredths x 100 may reach the record.
#include "base/mem/movable.h"
#include "tests/fuzz/fuzz_folder.h"
#include "timing/sibling/heatfiles.h"
#include "timing/timdialog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void checkBlock(MemHandle block, int32_t count)
{
    const auto* values = static_cast<const int32_t*>(memLock(block));
    for (int32_t i = 0; i < count; ++i)
        if (values[2 + i] < 0 || values[2 + i] > kTimMaxHundredths * 100)
            std::abort();
    memUnlock(block);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::fuzzPutFile("w001.ini", data, size);
    if (path.empty() || fuzzsupport::fuzzPutFile("starts.ome", data, size).empty())
        return 0;
    constexpr int32_t lanes = 8, columns = 4;
    TimingHeatData record{};
    record.lanes = lanes;
    record.splits = columns - 1;
    record.timingNumber = 1;
    record.heat = 1;
    record.times = timAllocMatrix(lanes, columns);
    record.halfSplits = timAllocMatrix(lanes, columns);
    record.takenTimes = memAlloc(2 * lanes * sizeof(int32_t));
    record.backupReaction = memAlloc((2 + 2 * lanes) * sizeof(int32_t));
    auto* br = static_cast<int32_t*>(memLock(record.backupReaction));
    br[0] = lanes;
    br[1] = 1;
    memUnlock(record.backupReaction);
    TimingDialogState state{};
    state.heat = &record;
    std::snprintf(state.workFolder, sizeof state.workFolder, "%s",
                  path.substr(0, path.size() - 8).c_str());
    timReadHeatIni(path.c_str(), 1, 0, &state, 0);
    std::vector<TimStartsLine> lines;
    timStartsRead(state.workFolder, &lines);
    for (const TimStartsLine& line : lines)
        timStartsTake(&state, nullptr, line, nullptr);
    if (record.taken < 0 || record.taken > lanes)
        std::abort();
    checkBlock(record.times, lanes * columns);
    checkBlock(record.halfSplits, lanes * columns);
    checkBlock(record.backupReaction, 2 * lanes);
    for (MemHandle h : {record.times, record.halfSplits, record.takenTimes, record.backupReaction})
        memFree(h);
    return 0;
}
