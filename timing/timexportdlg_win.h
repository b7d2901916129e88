// The timing export dialog: the event lists of the sibling timing programs,
// or the start data of a timing system (the RG96 and NAM layouts, or
// Omega's lists) in its character set, for one session or all.
#pragma once

#include <windows.h>

INT_PTR CALLBACK dlgTimingExportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
