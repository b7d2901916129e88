// The program settings dialog (18050) and the options dialogs for the
// contact data (18190), deleting table groups (18055) and the stroke and
// gender lists (18010), opened through the command table. Their rules are
// portable in app/settings/progsettings.h.
#pragma once

#include <windows.h>

INT_PTR CALLBACK dlgSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgContactDataProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgDeleteFilesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgPredefinedListsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
