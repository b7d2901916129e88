// The timing hand-over record's helpers and the dialog hook.
#include "timing/timdialog.h"

#include "base/mem/movable.h"

namespace {

TimDialogHook s_hook = nullptr;
TimDialogRunner s_runner = nullptr;
int s_timeFormat = 0;
int s_template = 0;

} // namespace

MemHandle timAllocMatrix(int32_t rows, int32_t columns)
{
    if (rows <= 0 || columns <= 0 || rows > 100000 || columns > 100000 / rows)
        return nullptr;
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
    return block[2 + row * block[1] + column];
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
    const int before = s_template;
    s_template = id;
    return before;
}

int timRunDialog(WindowHandle owner, WindowHandle mainWindow, int command, MemHandle data,
                 int timeKind, int poolLength)
{
    if (command != TIM_DIALOG_HEAT && command != TIM_DIALOG_CONFIG)
        return 0;
    if (command == TIM_DIALOG_HEAT && data == nullptr)
        return 0;
    if (s_hook == nullptr) {
        if (s_runner == nullptr)
            return 0;
        s_timeFormat = timeKind;
        MemHandle stateBlock = memAlloc(sizeof(TimingDialogState));
        if (stateBlock == nullptr)
            return 0;
        auto* state = static_cast<TimingDialogState*>(memLock(stateBlock));
        state->mainWindow = mainWindow;
        state->heatHandle = data;
        state->course = poolLength;
        state->laneSelection = -1;
        memUnlock(stateBlock);
        const int result = s_runner(owner, command, stateBlock);
        memFree(stateBlock);
        return result;
    }
    TimingHeatData* record = nullptr;
    if (data != nullptr)
        record = static_cast<TimingHeatData*>(memLock(data));
    if (command == TIM_DIALOG_HEAT && record == nullptr)
        return 0;
    const int result = s_hook(owner, command, record, timeKind, poolLength);
    if (record != nullptr)
        memUnlock(data);
    return result;
}
