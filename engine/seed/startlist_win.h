// The start-list creation dialog (template 13070, "Erstellen des
// Meldeergebnisses"): choose events, switch lanes, seed heats or build entry
// lists, and compute the start times of events and heats.
#pragma once

#include <windows.h>

// Opened by the dispatcher for command 13070 (outside team championships).
// The event selection is kept as meet setting 13070; "Fertig" ends with 0.
INT_PTR CALLBACK dlgCreateStartListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
