// The update dialog (template 19230, "&Update" in the help menu, and opened
// by the main window after a start-up check that found something newer):
// per item its name, what the last check found and a download button; the
// check button, the last-check date and the check interval. The client of
// export/update/update.h does the work; the dialog keeps one for its lifetime.
#pragma once

#include "export/update/update.h"

#include <windows.h>

// The dialog procedure; the parameter 1 checks at once.
INT_PTR CALLBACK dlgUpdateProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog's steps (for the procedure and its tests).
void updateDialogInit(HWND dialog);
// Fetches the list and shows per line what is offered; 1 when it arrived.
int updateShowVersions(HWND dialog, CUpdateClient* client);
// Downloads the item of row; UPDATE_DL_* or 0.
int updateDownloadItem(HWND dialog, CUpdateClient* client, int row);
// The progress callback: the percent bar.
void updateProgress(void* dialog, const char* path, int percent);

// Adds (position below 0) or inserts an entry with its item data.
int comboAddItemData(HWND combo, const char* text, LPARAM data, int position);
// The item data of the selected entry, 0 when none is selected.
LPARAM comboSelectedItemData(HWND combo);
