// The finals dialog (template 13100, "Endläufe bearbeiten") and the re-swim
// dialog (template 14130, "Nachschwimmen bearbeiten") over the rules of
// engine/seed/finals.h.
#pragma once

#include <windows.h>

// The semi-finals and finals of the meet, several selectable: build their
// qualification lists, edit the withdrawals (dialog 13080 with parameter
// 1), seed them. Closes at once without events; ends with 0.
INT_PTR CALLBACK dlgFinalsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The disqualified swimmers and those who gave up in one session; the
// selected lines swim again in the re-swim events built by "Läufe
// aufstellen". 1 after OK, 0 after cancel.
INT_PTR CALLBACK dlgSwimOffsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
