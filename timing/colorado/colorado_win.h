// The Colorado console in the timing dialogs: timColoradoCommand, the one
// entry through which the import dialog (18200) and the configuration
// (18210) use the console; the race browser (18220); the meet and clock
// upload (18260).
//
// While a command waits for the console the client pumps window messages.
// The command marks its use of the client (ColoUse), so a dialog that ends
// meanwhile deletes the client only once the wait is over, and it disables
// the calling dialog's buttons for the wait.
#pragma once

#include "timing/timdialog.h"

#include <windows.h>

// The command in progress of the state on the console: get (3122) fetches
// the heat of the record, search (3126) runs the race browser, test (3129)
// asks for the version. A race found fills the heat record and sets the
// lane selection to 0. The test's result (1 when the console answered),
// 0 for the other commands.
int timColoradoCommand(HWND dialog, TimingDialogState* state);

// The console buttons of the configuration dialog: "&Test" (3122, with its
// message), "Datum/Uhrzeit senden" (3128) and "Wettkampf senden" (3129);
// the client is deleted before and after. 1 when handled.
int timColoradoConfigCommand(HWND dialog, TimingDialogState* state, int id);

INT_PTR CALLBACK dlgColoradoBrowserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgColoradoSendProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The browser's list routines.
void coloBrowserSetupColumns(HWND dialog);
void coloBrowserFillMeetings(HWND dialog, int allMeetings);
void coloBrowserFillRace(HWND dialog);
void coloBrowserFillTimes(HWND dialog);
void coloBrowserSetBusy(HWND dialog, int busy);
