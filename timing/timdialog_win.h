// The timing module's Win32 side: the modal runner of its dialogs, its
// message box, the import dialog on one heat (18200), the configuration
// (18210), the starts-file dialog of the heat files (18240) and the link to
// the sibling timing programs (18250).
//
// Every dialog gets the movable handle of the TimingDialogState as its
// parameter, keeps it in window long DWLP_USER and locks the state and the
// heat record for each message (TimLocked).
#pragma once

#include "base/mem/handles.h"
#include "timing/sibling/heatfiles.h"
#include "timing/timdialog.h"

#include <windows.h>

#include <string>

// Makes timRunDialog run the dialogs of this module (once per program; the
// shell's command registration calls it).
void timInstallDialogs();

// Runs dialog templateId modally over owner with the procedure and the
// parameter, as the innermost timing dialog, with its status text shown
// while it runs. The dialog's result; 0 for a template id or procedure of
// 0 and when the dialog cannot be created.
int timModalDialog(HWND owner, HWND mainWindow, int templateId, DLGPROC proc, LPARAM param);
// A message box of the program's kinds (MSGF_INFO, MSGF_ERROR, others a
// question); for a question 1 for Yes and 0 otherwise.
int timMessageBox(HWND owner, int kind, int textId);

// On WM_INITDIALOG keeps the state handed in lParam with the dialog; a
// dialog opened without one ends at once. False when the dialog has ended.
bool timAttachState(HWND dialog, UINT message, LPARAM lParam);
// "w%03d.ini" of the state's heat in the work folder (blanks around the
// folder dropped).
std::string timHeatIniPath(const TimingDialogState* state);

// The state and the heat record of a timing dialog, locked for one message.
class TimLocked {
  public:
    explicit TimLocked(HWND dialog);
    ~TimLocked();
    TimLocked(const TimLocked&) = delete;
    TimLocked& operator=(const TimLocked&) = delete;
    TimingDialogState* state() const { return state_; }
    MemHandle handle() const { return handle_; }

  private:
    MemHandle handle_ = nullptr;
    TimingDialogState* state_ = nullptr;
};

// The import dialog on one heat (18200) and the configuration (18210).
INT_PTR CALLBACK dlgTimingImportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgTimingConfigProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The import dialog's caption: text textId and the timing system's suffix;
// unchanged for no system.
void timSetImportCaption(HWND dialog, int textId, int system);
// Fills the configuration from the state and the settings file: the
// system and port lists, the speed, the check boxes and the path.
void timConfigFill(HWND dialog, const TimingDialogState* state);
// The waits of the import dialog: after asking a converter program for
// fresh heat files, and between the tries of a copy (ms; tests shorten
// them).
void timSetImportWaits(int converterWaitMs, int copyPauseMs);

// --- the heat files ---------------------------------------------------------------------------

// Fills the list box with the lines of the starts file (item data: each
// line's offset) and selects the last; the count, 0 when the file cannot
// be read.
int timStartsListFill(TimingDialogState* state, HWND list);
// Takes the heat of the selected line (timStartsTake): TIM_TAKE_READ,
// TIM_TAKE_FAILED (also without a selection), or TIM_TAKE_CHANGED after the
// list has been filled anew.
int timStartsTakeLine(TimingDialogState* state, HWND owner, HWND list);
// The get (3122) and search (3126) action of the heat-file systems; 0 for
// any other command in progress, else 1.
int timIniGetHeat(HWND dialog, TimingDialogState* state);
INT_PTR CALLBACK dlgTimingStartsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// --- the sibling timing programs ---------------------------------------------------------------

// Request codes of the registered message "horvextavena".
enum : int {
    TIM_REQ_VERSION = 200,
    TIM_REQ_RACE = 201,
    TIM_REQ_HEAT = 202,
    TIM_REQ_RACE_BACKUP = 203,
    TIM_REQ_HEAT_BACKUP = 204,
    TIM_REQ_EVENT_ORDER = 206,
};
// The window of the running sibling: Horvex's, else Quillon's; null.
HWND timSiblingWindow();
// The lParam of a request: heat in the low word, event in the high word
// for 202 and 204, the race (event) alone for 201 and 203, else 0.
LPARAM timSiblingParam(int code, int event, int heat);
// Sends one request with the busy window shown; the sibling's answer. 0
// when no sibling runs ("Can't find Horvex or Quillon") or when it does
// not answer within its time (message 20125).
int timSiblingRequest(HWND owner, int code, int event, int heat);
// Sends one request built from the digit choices of dialog 18250 and shows
// it and the answer in its status text; the answer, 0 without a sibling.
int timSiblingSend(HWND dialog, int code);
// The get (3122) and search (3126) action of systems 3 and 4.
int timSiblingGetHeat(HWND dialog, TimingDialogState* state);
INT_PTR CALLBACK dlgTimingLinkProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// How long a request waits for the sibling's answer, and the pause after
// an automatic request that gives it time to write its files (ms).
void timSetSiblingTimes(int answerMs, int pauseMs);
