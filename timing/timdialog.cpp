// The timing hand-over record's helpers and the dialog hook.
#include "timing/timdialog.h"

#include "base/mem/movable.h"

namespace {

TimDialogHook s_hook = nullptr;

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
}

int timRunDialog(WindowHandle owner, WindowHandle, int command, MemHandle data, int timeKind,
                 int poolLength)
{
    if (s_hook == nullptr)
        return 0;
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
