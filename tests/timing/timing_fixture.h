// Shared pieces of the timing tests: a heat record shaped as result entry
// hands it over, a dialog state over it, and the module resets.
#pragma once

#include "base/mem/movable.h"
#include "tests/support/test_folder.h"
#include "timing/timdialog.h"
#include "timing/timsettings.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A heat record of lanes x (splits + 1) as result entry allocates it.
class HeatRecord {
  public:
    HeatRecord(int32_t lanes, int32_t splits, int32_t event = 5, int32_t heat = 2)
    {
        block_ = memAlloc(sizeof(TimingHeatData));
        auto* r = static_cast<TimingHeatData*>(memLock(block_));
        r->lanes = lanes;
        r->splits = splits;
        r->timingNumber = event;
        r->heat = heat;
        r->takenTimes = memAlloc(static_cast<size_t>(2 * lanes) * sizeof(int32_t));
        r->times = timAllocMatrix(lanes, splits + 1);
        r->halfSplits = timAllocMatrix(lanes, splits + 1);
        r->backupReaction = memAlloc(static_cast<size_t>(2 + 2 * lanes) * sizeof(int32_t));
        auto* br = static_cast<int32_t*>(memLock(r->backupReaction));
        br[0] = lanes;
        br[1] = 1;
        memUnlock(r->backupReaction);
        memUnlock(block_);
    }
    ~HeatRecord()
    {
        auto* r = static_cast<TimingHeatData*>(memLock(block_));
        for (MemHandle h : {r->takenTimes, r->times, r->backupReaction, r->halfSplits})
            memFree(h);
        memUnlock(block_);
        memFree(block_);
    }
    HeatRecord(const HeatRecord&) = delete;
    HeatRecord& operator=(const HeatRecord&) = delete;

    MemHandle handle() const { return block_; }
    TimingHeatData record() const
    {
        TimingHeatData copy = *static_cast<TimingHeatData*>(memLock(block_));
        memUnlock(block_);
        return copy;
    }
    // Row of a times-shaped block (times or halfSplits).
    std::vector<int32_t> row(MemHandle TimingHeatData::*block, int32_t lane) const
    {
        const MemHandle h = record().*block;
        const auto* data = static_cast<const int32_t*>(memLock(h));
        std::vector<int32_t> values(data + 2 + lane * data[1], data + 2 + (lane + 1) * data[1]);
        memUnlock(h);
        return values;
    }
    // The taken time of each lane (the second half of the taken times).
    std::vector<int32_t> taken() const
    {
        const TimingHeatData r = record();
        const auto* values = static_cast<const int32_t*>(memLock(r.takenTimes));
        std::vector<int32_t> out(values + r.lanes, values + 2 * r.lanes);
        memUnlock(r.takenTimes);
        return out;
    }
    // Backup (0) or reaction (1) times of every lane.
    std::vector<int32_t> backupReaction(int part) const
    {
        const MemHandle h = record().backupReaction;
        const auto* data = static_cast<const int32_t*>(memLock(h));
        std::vector<int32_t> values(data + 2 + part * data[0], data + 2 + (part + 1) * data[0]);
        memUnlock(h);
        return values;
    }
    // Fills every time with a mark, to see what a failed read leaves.
    void fill(int32_t value) const
    {
        const TimingHeatData r = record();
        for (MemHandle h : {r.times, r.halfSplits}) {
            auto* data = static_cast<int32_t*>(memLock(h));
            std::fill(data + 2, data + 2 + data[0] * data[1], value);
            memUnlock(h);
        }
        auto* br = static_cast<int32_t*>(memLock(r.backupReaction));
        std::fill(br + 2, br + 2 + 2 * br[0], value);
        memUnlock(r.backupReaction);
    }

  private:
    MemHandle block_ = nullptr;
};

// A dialog state over a heat record, with the work folder given.
inline TimingDialogState stateOver(const HeatRecord& heat, const std::string& folder)
{
    TimingDialogState state{};
    state.heatHandle = heat.handle();
    state.laneSelection = -1;
    std::snprintf(state.workFolder, sizeof state.workFolder, "%s\\", folder.c_str());
    return state;
}

inline void timingTestReset()
{
    timResetDialog();
    timResetSettings();
}
