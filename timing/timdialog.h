// The hand-over between result entry and the timing dialog: one
// TimingHeatData record per heat, and timRunDialog, which runs the timing
// dialog on it. Result entry (app/) fills the record and takes the data
// back; the timing side fills the taken half of takenTimes, times,
// backupReaction and halfSplits, and sets taken when the operator took
// times.
//
// timRunDialog allocates a TimingDialogState for the call and runs the
// timing dialogs installed by the win tree (timInstallDialogs); a hook
// installed with timSetDialogHook stands in for them (tests script the
// timing answer with it). Without either it ends at once with 0.
//
// Also here, portable and tested natively, what the dialogs compute: the
// import dialog's lane lines, its takes and the snapshot that a failed
// fetch restores; the configuration's enable rules and the connection
// test of the systems that read files.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>
#include <string>
#include <vector>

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
    int32_t timesTaken;   // a take of the import dialog copied a time
};

// Commands in progress.
enum : int {
    TIM_CMD_GET = 3122,
    TIM_CMD_SEARCH = 3126,
    TIM_CMD_TEST = 3129,
};

// --- the import dialog's lane list and takes ------------------------------------------------

// Flags of a lane line (its item data in the list).
enum : int {
    TIM_LANE_TOUCH = 1,  // the lane has a touch time
    TIM_LANE_BACKUP = 2, // the lane has a backup time
};

// The list line of lane (0-based) of the heat record: number (from 0 with
// lane0), entered, taken and touch time, then backup time, sign,
// difference and marker, or the blank or dashed backup columns; *flags
// (when given) receives the lane's TIM_LANE_* bits. Every time text is
// swimTimeToText's long form of timeFormat, so the columns line up.
std::string timImportLine(const TimingHeatData& heat, int32_t lane, int lane0, int timeFormat,
                          int* flags);

// Copies the lane's final time (backup set: its backup time) into its
// taken time and marks the record as taken: 1; 0 when the lane lies
// beyond the record's lanes or the rows of the source block, or the
// source block is missing.
int timTakeLane(TimingHeatData* heat, int32_t lane, int backup);
// Takes the final time of every lane that has a row in the times matrix:
// the number of lanes taken; -1 (nothing changed) without a times matrix.
int timTakeHeat(TimingHeatData* heat);

// What a fetch may change in a heat record: the times, half-split and
// backup blocks and the taken flag. A fetch that fails restores them, so
// that no half-read heat reaches the list or result entry.
class TimHeatSnapshot {
  public:
    explicit TimHeatSnapshot(const TimingHeatData& heat);
    // Puts the saved blocks and flag back (a block the reader replaced is
    // freed and allocated anew).
    void restore(TimingHeatData* heat) const;

  private:
    struct Block {
        MemHandle handle = nullptr;
        std::vector<unsigned char> bytes;
    };
    static Block save(MemHandle handle);
    static void put(MemHandle* handle, const Block& block);
    Block times_, half_, backup_;
    int32_t taken_ = 0;
};

// --- the configuration's rules -----------------------------------------------------------------

// Which controls of the configuration are enabled for a timing system and
// serial port (0 = off).
struct TimConfigEnables {
    bool port;           // the port list: the console (1) or Daktronics (4)
    bool test;           // "&Test": every system but none
    bool path;           // the folder or database path and ".."
    bool line;           // speed and RTS/CTS: the console on a port
    bool logFile;        // the console on a port, or ALGE
    bool algeCorrection; // ALGE
    bool colorado;       // the console's upload buttons (hidden otherwise)
};
TimConfigEnables timConfigEnables(int system, int port);
// The label of the path for the timing system.
const char* timConfigPathLabel(int system);

// Results of timConfigTestPath.
enum : int {
    TIM_TEST_NOT_PATH = -1, // the system does not read a folder or database
    TIM_TEST_MISSING = 0,   // the folder or database is missing
    TIM_TEST_FOUND = 1,
};
// The connection test of the systems that read files: the heat-file and
// Omega systems (2, 5) need the folder (blanks around it dropped), ALGE
// (6) the database file.
int timConfigTestPath(int system, const char* path);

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
