// The results export dialog: one option at a time among the CSV files, the
// spreadsheet overviews, the press information and the clubs' e-mail
// addresses, each with the few choices it needs (separator, IPC ids,
// ranking kind and form of the press texts). Opened by its menu command and
// by the three export commands that preselect their option (the dialog
// parameter).
#pragma once

#include <windows.h>

INT_PTR CALLBACK dlgResultsExportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The separator kind of the dialog's radios: 1 semicolon, 2 comma, 4 TAB
// (each only when enabled and checked), else 0.
int dlgResultsExportSeparator(HWND dialog);
