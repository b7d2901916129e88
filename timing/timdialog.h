// The hand-over between result entry and the timing dialog: one
// TimingHeatData record per heat, and timRunDialog, which runs the timing
// dialog on it. Result entry (app/) fills the record and takes the data
// back; the timing side fills the taken half of takenTimes, times,
// backupReaction and halfSplits and sets taken.
//
// timRunDialog allocates a TimingDialogState for the call and runs the
// timing dialogs installed by the win tree (timInstallDialogs); a hook
// installed with timSetDialogHook stands in for them (tests script the
// timing answer with it). Without either it ends at once with 0.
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

// The record that one call of timRunDialog allocates (zero-filled, movable)
// and that every timing dialog and system reader shares through its handle.
struct TimingDialogState {
    WindowHandle mainWindow; // owner of nested dialogs, receiver of shell requests
    int16_t system;          // "Type" (TIM_SYSTEM_*)
    int32_t laneSelection;   // row to select after a fetch; -1 nothing fetched
    int32_t command;         // button that started a fetch: 3122, 3126 or 3129
    int32_t course;          // the meet's pool length
    int32_t logFile;
    int32_t algeCorrection;
    MemHandle heatHandle; // the TimingHeatData of result entry; null from the menu
    TimingHeatData* heat; // the locked record while a message is processed
    int32_t port;
    int32_t speed;
    int32_t flow;
    char workFolder[260]; // where the readers read, ending with a backslash
    char sourcePath[260]; // the configured "BasePath" while files are copied
};

// Commands in progress.
enum : int {
    TIM_CMD_GET = 3122,
    TIM_CMD_SEARCH = 3126,
    TIM_CMD_TEST = 3129,
};

// The time format handed to the last timRunDialog.
int timTimeFormat();
// The template id of the innermost running timing dialog (0 none).
int timCurrentTemplate();
// Makes id the innermost template and returns the one before it.
int timEnterTemplate(int id);

// Runs one dialog of the timing module on the state (the win tree's
// dialogs): its end value.
using TimDialogRunner = int (*)(WindowHandle owner, int command, MemHandle state);
// Installs the runner of the real dialogs (the win tree's
// timInstallDialogs does so).
void timSetDialogRunner(TimDialogRunner runner);

// What stands in for the timing dialog: the record is locked for the call.
// Its end value is the dialog's (1 for "Fertig", 0 when ended without data).
using TimDialogHook = int (*)(WindowHandle owner, int command, TimingHeatData* data, int timeKind,
                              int poolLength);
// Installs the hook (null removes it).
void timSetDialogHook(TimDialogHook hook);
// Removes the hook and restores the time format and template id (module
// state; tests). The installed runner stays.
void timResetDialog();

// Runs the timing dialog of command (TIM_DIALOG_HEAT on the record in data,
// TIM_DIALOG_CONFIG without one) owned by owner: its end value; 0 without a
// timing dialog or record.
int timRunDialog(WindowHandle owner, WindowHandle mainWindow, int command, MemHandle data,
                 int timeKind, int poolLength);
