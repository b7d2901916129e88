// The lane activation dialog (template 13200) and the lane text of the
// start-list dialogs (see lanemask.h for the mask itself).
#pragma once

#include <windows.h>

// Puts the lane text (laneMaskText with the meet's lane count) into a
// window; the number of active lanes.
int appShowActiveLanes(HWND window);

// The lane activation dialog, run through appRunDialog: one check box per
// lane of the meet (at most 10; the others disabled). OK stores the mask
// when at least two lanes are checked and ends with 1; with fewer, message
// 23106 and the dialog stays open. Cancel ends with 0, nothing stored.
INT_PTR CALLBACK dlgLaneActivationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
