// The hand-over between result entry and the timing dialog: one
// TimingHeatData record per heat, and timRunDialog, which runs the timing
// dialog on it. Result entry (app/) fills the record and takes the data
// back; the timing side fills the taken half of takenTimes, times,
// backupReaction and halfSplits and sets taken.
//
// Until the timing systems have their own dialog, timRunDialog runs the
// hook installed with timSetDialogHook (tests script the timing answer with
// it) and otherwise ends at once with 0.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>

// The hand-over record of one heat (in a zero-filled movable block). All
// times are SwimTime values; a block the timing side does not fill stays
// null or zero.
//
// | block          | layout (int32 values)                                      |
// |----------------|------------------------------------------------------------|
// | takenTimes     | 2 x lanes: the rows' times (in), then the taken time per   |
// |                | lane (out, 0 = none)                                       |
// | times          | rows (lanes), columns (splits + 1), then rows x columns    |
// |                | in row order; the last column is the lane's final time     |
// | backupReaction | lanes, 1, then lanes backup times, then lanes reaction     |
// |                | times                                                      |
// | halfSplits     | as times: the intermediate time inside each split interval |
struct TimingHeatData {
    MemHandle takenTimes;
    MemHandle times;
    MemHandle backupReaction;
    MemHandle halfSplits;
    int32_t timingNumber; // the event's number in the timing system
    int32_t heat;
    int32_t lanes;
    int32_t splits;
    int32_t taken; // 0 when handed over; not 0 when the timing side holds data
    char eventKey[8];
    char timingFile[36];
};

// Commands of timRunDialog.
enum : int {
    TIM_DIALOG_HEAT = 18200,   // the timing dialog on one heat
    TIM_DIALOG_CONFIG = 18210, // the timing configuration
};

// A block of the times shape: {rows, columns, rows x columns zeros}; null
// for no rows or columns or when memory is short.
MemHandle timAllocMatrix(int32_t rows, int32_t columns);
// Value (row, column) of a locked times-shaped block; 0 outside it.
int32_t timMatrixValue(const int32_t* block, int32_t row, int32_t column);

// What stands in for the timing dialog: the record is locked for the call.
// Its end value is the dialog's (1 for "Fertig", 0 when ended without data).
using TimDialogHook = int (*)(WindowHandle owner, int command, TimingHeatData* data, int timeKind,
                              int poolLength);
// Installs the hook (null removes it).
void timSetDialogHook(TimDialogHook hook);
// Removes the hook (module state; tests).
void timResetDialog();

// Runs the timing dialog of command (TIM_DIALOG_HEAT on the record in data,
// TIM_DIALOG_CONFIG without one) owned by owner: its end value; 0 without a
// timing dialog or record.
int timRunDialog(WindowHandle owner, WindowHandle mainWindow, int command, MemHandle data,
                 int timeKind, int poolLength);
