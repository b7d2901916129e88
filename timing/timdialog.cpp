// The timing hand-over record's helpers, the dialog hook and the
// dialogs' portable rules. See timdialog.h.
#include "timing/timdialog.h"

#include "base/files/files.h"
#include "base/mem/movable.h"
#include "base/text/swimtime.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Holds the parts of the timing dialogs that need no window, and the entry that starts them.
// timRunDialog gives the locked heat record to an installed hook, or else puts its handle into a
// new state block for the installed runner. List lines and takes work on the record's blocks under
// scoped locks, and a snapshot made before a fetch can put those blocks back. Hook, runner, time
// format and template id are shared by the whole module.
TimDialogHook s_hook = nullptr;
TimDialogRunner s_runner = nullptr;
int s_timeFormat = 0;
int s_template = 0;

} // namespace

MemHandle timAllocMatrix(int32_t rows, int32_t columns)
{
    // Dividing avoids an overflow in rows * columns. With 8 rows at most 100000 / 8 = 12500
    // columns pass.
    if (rows <= 0 || columns <= 0 || rows > 100000 || columns > 100000 / rows)
        return nullptr;
    // Two values more than the matrix needs, for the dimensions that timMatrixValue checks
    // against.
    MemHandle block = memAlloc(static_cast<size_t>(2 + rows * columns) * sizeof(int32_t));
    if (block == nullptr)
        return nullptr;
    auto* values = static_cast<int32_t*>(memLock(block));
    values[0] = rows;
    values[1] = columns;
    memUnlock(block);
    return block;
}

int32_t timMatrixValue(const int32_t* block, int32_t row, int32_t column)
{
    if (block == nullptr || row < 0 || column < 0 || row >= block[0] || column >= block[1])
        return 0;
    // In a block of 8 rows and 3 columns, row 2, column 1 lies at 2 + 2 * 3 + 1 = 9.
    return block[2 + row * block[1] + column];
}

// --- the import dialog's lane list and takes ------------------------------------------------

namespace {

// A block of the record, locked for a scope; null data for a null handle.
class BlockLock {
  public:
    explicit BlockLock(MemHandle handle)
        : handle_(handle),
          data_(handle != nullptr ? static_cast<int32_t*>(memLock(handle)) : nullptr)
    {
    }
    ~BlockLock()
    {
        if (data_ != nullptr)
            memUnlock(handle_);
    }
    // A copy would unlock the same block a second time in its destructor.
    BlockLock(const BlockLock&) = delete;
    BlockLock& operator=(const BlockLock&) = delete;
    int32_t* data() const { return data_; }

  private:
    MemHandle handle_;
    int32_t* data_;
};

std::string timeText(int timeFormat, int32_t value)
{
    char text[kSwimTimeTextSize];
    swimTimeToText(timeFormat, text, value, 1);
    return text;
}

// The touch (final) time of lane: the last column of its row; 0 without one.
int32_t touchTime(const int32_t* times, int32_t lane)
{
    return times != nullptr ? timMatrixValue(times, lane, times[1] - 1) : 0;
}

// The backup time of lane: the lane's value after the two dimensions.
int32_t backupTime(const int32_t* backup, int32_t lane)
{
    // Here the count of lanes is the first value and the backup times start at index 2, so lane 3
    // is at index 5.
    return backup != nullptr && lane >= 0 && lane < backup[0] ? backup[2 + lane] : 0;
}

} // namespace

std::string timImportLine(const TimingHeatData& heat, int32_t lane, int lane0, int timeFormat,
                          int* flags)
{
    const BlockLock taken(heat.takenTimes);
    const BlockLock times(heat.times);
    const BlockLock backup(heat.backupReaction);
    // The taken block carries no dimensions, so heat.lanes is its only bound. The times and backup
    // blocks are checked against their own headers.
    const bool inside = lane >= 0 && lane < heat.lanes;
    const int32_t entered = inside && taken.data() != nullptr ? taken.data()[lane] : 0;
    // The second half of the block holds the taken times: with 8 lanes, lane 2 is at index 10.
    const int32_t got = inside && taken.data() != nullptr ? taken.data()[heat.lanes + lane] : 0;
    const int32_t touch = touchTime(times.data(), lane);
    const int32_t back = backupTime(backup.data(), lane);
    char number[16];
    std::snprintf(number, sizeof number, "B%2d:  ", lane0 != 0 ? lane : lane + 1);
    std::string line = number;
    // A missing time is stored as 0 but passed to the formatter as -1.
    for (int32_t value : {entered, got, touch})
        line += timeText(timeFormat, value != 0 ? value : -1) + "  ";
    if (back > 0) {
        const int32_t t = std::max(touch, 0);
        const char sign = back < t ? '-' : back > t ? '+' : ' ';
        // Touch 60000 and backup 55000 give the sign '-', a difference of 5000 and the marker "!".
        // Backup 69000 gives '+', 9000 and "!!". Equal times give -1, which falls under the first
        // limit and so shows no marker. A missing touch time counts as 0, which makes the
        // difference the whole backup time.
        const int32_t diff = back < t ? t - back : back > t ? back - t : -1;
        line += timeText(timeFormat, back) + "  " + sign + timeText(timeFormat, diff) + "  ";
        line += diff <= 3000 ? "   " : diff <= 8000 ? "!  " : "!! ";
    } else {
        // Dashes show that a touch time has no backup to compare with; blanks stand for a lane
        // with neither.
        line += touch != 0 ? "--------     " : "             ";
    }
    if (flags != nullptr)
        *flags = (touch != 0 ? TIM_LANE_TOUCH : 0) | (back > 0 ? TIM_LANE_BACKUP : 0);
    return line;
}

int timTakeLane(TimingHeatData* heat, int32_t lane, int backup)
{
    if (heat == nullptr || lane < 0 || lane >= heat->lanes || heat->takenTimes == nullptr)
        return 0;
    const BlockLock source(backup != 0 ? heat->backupReaction : heat->times);
    const int32_t* values = source.data();
    // Both kinds of source block start with their number of lanes, so one check covers them. It
    // runs before anything is written.
    if (values == nullptr || lane >= values[0])
        return 0;
    // A lane without a time yields 0, which is copied too: it clears an earlier taken time and
    // still counts as a take.
    const int32_t value = backup != 0 ? backupTime(values, lane) : touchTime(values, lane);
    const BlockLock taken(heat->takenTimes);
    taken.data()[heat->lanes + lane] = value;
    heat->taken = 1;
    return 1;
}

int timTakeHeat(TimingHeatData* heat)
{
    if (heat == nullptr || heat->times == nullptr)
        return -1;
    int count = 0;
    // Lanes beyond the rows of the matrix add 0, so 8 lanes with 6 rows give 6. A record without
    // takenTimes gives 0, not -1.
    for (int32_t i = 0; i < heat->lanes; ++i)
        count += timTakeLane(heat, i, 0);
    return count;
}

TimHeatSnapshot::TimHeatSnapshot(const TimingHeatData& heat)
    : times_(save(heat.times)), half_(save(heat.halfSplits)), backup_(save(heat.backupReaction)),
      taken_(heat.taken)
{
}

// Copies the bytes and remembers the handle, so that put can tell a block changed in place from
// one that was replaced.
TimHeatSnapshot::Block TimHeatSnapshot::save(MemHandle handle)
{
    Block block;
    block.handle = handle;
    if (handle == nullptr)
        return block;
    const size_t size = memSize(handle);
    const auto* data = static_cast<const unsigned char*>(memLock(handle));
    if (data != nullptr) {
        block.bytes.assign(data, data + size);
        memUnlock(handle);
    }
    return block;
}

void TimHeatSnapshot::put(MemHandle* handle, const Block& block)
{
    // Frees only a block that has taken the place of the saved one. The saved handle is compared
    // but not used again in that case, and new memory is allocated for the bytes.
    if (*handle != block.handle && *handle != nullptr)
        memFree(*handle);
    // There was no block when the snapshot was made; one added since then has just been freed.
    if (block.handle == nullptr) {
        *handle = nullptr;
        return;
    }
    if (*handle != block.handle)
        *handle = memAlloc(block.bytes.size());
    else if (memSize(*handle) != block.bytes.size() && !memReAlloc(*handle, block.bytes.size())) {
        memFree(*handle); // it would keep the reader's times behind the saved ones
        *handle = nullptr;
    }
    if (*handle == nullptr)
        return; // memory is short: the block stays away, as a missing block reads
    auto* data = static_cast<unsigned char*>(memLock(*handle));
    if (data != nullptr) {
        // Copies no more than the block holds, whatever size the allocation ended up with.
        std::memcpy(data, block.bytes.data(), std::min(block.bytes.size(), memSize(*handle)));
        memUnlock(*handle);
    }
}

void TimHeatSnapshot::restore(TimingHeatData* heat) const
{
    put(&heat->times, times_);
    put(&heat->halfSplits, half_);
    put(&heat->backupReaction, backup_);
    heat->taken = taken_;
}

// --- the configuration's rules -----------------------------------------------------------------

TimConfigEnables timConfigEnables(int system, int port)
{
    // The system numbers of timsettings.h: 1 console, 2 heat files, 3
    // sibling, 4 Daktronics, 5 Omega, 6 ALGE.
    TimConfigEnables e{};
    e.port = system == 1 || system == 4;
    e.test = system >= 1 && system <= 6;
    e.path = system == 2 || system == 3 || system == 5 || system == 6;
    // The console on port 0 gets the port list but not the line settings or the log file; any
    // other port turns those on.
    e.line = system == 1 && port != 0;
    e.logFile = e.line || system == 6;
    e.algeCorrection = system == 6;
    e.colorado = system == 1;
    return e;
}

const char* timConfigPathLabel(int system)
{
    if (system == 5)
        return "(Netzwerk-)Pfad zur LSTRSLT-Datei der ARES/Quantum:";
    if (system == 6)
        return "MDB-Datei inkl. (Netzwerk-)Pfad:";
    return "Datei-Pfad:";
}

int timConfigTestPath(int system, const char* path)
{
    if (system != 2 && system != 5 && system != 6)
        return TIM_TEST_NOT_PATH;
    std::string text = path != nullptr ? path : "";
    // For a text of blanks only, the search finds nothing and the erase removes everything, so the
    // path counts as missing.
    text.erase(0, text.find_first_not_of(" \t"));
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.pop_back();
    if (text.empty())
        return TIM_TEST_MISSING;
    // The path must exist and fail the very 0x10 test that the folder systems must pass, so a
    // folder is not accepted as the database.
    if (system == 6)
        return fileExists(text.c_str()) != 0 && fileHasAttributes(text.c_str(), 0x10) == 0
                   ? TIM_TEST_FOUND
                   : TIM_TEST_MISSING;
    // "D:\times\" becomes "D:\times", while "C:\" keeps its backslash: without it the text would
    // name the current folder of the drive, not its root.
    while (text.size() > 3 && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
    return fileHasAttributes(text.c_str(), 0x10) != 0 ? TIM_TEST_FOUND : TIM_TEST_MISSING;
}

void timSetDialogHook(TimDialogHook hook)
{
    s_hook = hook;
}

void timResetDialog()
{
    s_hook = nullptr;
    s_timeFormat = 0;
    s_template = 0;
}

void timSetDialogRunner(TimDialogRunner runner)
{
    s_runner = runner;
}

int timTimeFormat()
{
    return s_timeFormat;
}

int timCurrentTemplate()
{
    return s_template;
}

int timEnterTemplate(int id)
{
    // The caller must hand the returned id back when its dialog ends. Entering 18200 returns 0,
    // entering 18240 inside it returns 18200, and passing 18200 back makes the outer dialog
    // current again.
    const int before = s_template;
    s_template = id;
    return before;
}

int timRunDialog(WindowHandle owner, WindowHandle mainWindow, int command, MemHandle data,
                 int timeKind, int poolLength)
{
    if (command != TIM_DIALOG_HEAT && command != TIM_DIALOG_CONFIG)
        return 0;
    // The configuration may run without a record, the heat dialog may not.
    if (command == TIM_DIALOG_HEAT && data == nullptr)
        return 0;
    if (s_hook == nullptr) {
        if (s_runner == nullptr)
            return 0;
        // Set before the runner starts, so that timTimeFormat already answers with this call's
        // format inside the dialogs.
        s_timeFormat = timeKind;
        MemHandle stateBlock = memAlloc(sizeof(TimingDialogState));
        if (stateBlock == nullptr)
            return 0;
        auto* state = static_cast<TimingDialogState*>(memLock(stateBlock));
        state->mainWindow = mainWindow;
        state->heatHandle = data;
        state->course = poolLength;
        state->laneSelection = -1;
        // The runner receives the handle, and the dialogs lock the block themselves for each
        // message.
        memUnlock(stateBlock);
        const int result = s_runner(owner, command, stateBlock);
        // The state ends with the call: nothing may keep its handle. The heat record belongs to
        // the caller and is not freed.
        memFree(stateBlock);
        return result;
    }
    TimingHeatData* record = nullptr;
    if (data != nullptr)
        record = static_cast<TimingHeatData*>(memLock(data));
    if (command == TIM_DIALOG_HEAT && record == nullptr)
        return 0;
    const int result = s_hook(owner, command, record, timeKind, poolLength);
    // Unlocked only after the hook returns, because the hook works on the pointer itself.
    if (record != nullptr)
        memUnlock(data);
    return result;
}
