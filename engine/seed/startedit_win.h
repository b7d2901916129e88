// The start-list editing dialog (template 13080, "Ändern des
// Meldeergebnisses"): one event at a time, its heats (view "&Laufeinteilung")
// or its entry list (view "&Meldeliste") in a list box; swap places, empty a
// place, insert and remove empty heats, mark withdrawals. The rows are kept
// by engine/seed/startedit.h and written back when the event or view
// changes and on OK.
#pragma once

#include <windows.h>

// Parameter 0 (the dispatcher) or 1 (the finals dialog: the entry lists of
// the marked events, the first loaded at once). Ends with 1 after OK, 0
// after cancel (nothing more is saved).
INT_PTR CALLBACK dlgEditStartListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Fills the list box 3281 with the rows the dialog loaded; selects row
// `select` (or keeps the selection for -1).
void seedFormatHeatList(HWND dialog, int select);
