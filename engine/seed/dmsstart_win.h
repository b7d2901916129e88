// The team-championship start-list dialog (template 13090, "DMS-Einteilung
// erstellen"), opened by the dispatcher in place of 13070 in a team
// championship: the kind, the lanes per kind, rotation, and the teams of the
// kind in their ranking order (kept in the clubs dialog: VerType 1 women,
// 2 men, 3 mixed). Builds the start lists with engine/seed/dmsstart.h.
#pragma once

#include <windows.h>

// Ends with 1 after OK, 0 after "Einteilung erstellen" and cancel; the
// first two build the start lists after the dialog has closed.
INT_PTR CALLBACK dlgDmsStartListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
