// The club-list dialog (15600, opened by the commands 15605 to 15635 with
// the command as parameter), the team-championship form dialogs (15330,
// 15340) and the medal-table dialog (15540). Each stores its texts and
// switches as meet settings and prints through listPrint with the preview
// first; the rules behind them are in lists/clublistdlg.h.
#pragma once

#include <windows.h>

INT_PTR CALLBACK dlgClubListsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgDmsFormsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgDmsjFormsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgMedalTableProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The page-options dialog of a list (template 15050, parameter the list
// id) that F9 of the club-list dialog opens; installed by the print dialogs
// at start-up. Without one F9 only prepares the page defaults.
void clubListsSetPageOptionsDialog(DLGPROC proc);
