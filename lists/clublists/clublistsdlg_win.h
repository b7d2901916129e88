// The club-list dialog (15600, opened by the commands 15605 to 15635 with
// the command as parameter), the team-championship form dialogs (15330,
// 15340) and the medal-table dialog (15540). Each stores its texts and
// switches as meet settings and prints through listPrint with the preview
// first; the rules behind them are in lists/clublists/clublistdlg.h.
#pragma once

#include <windows.h>

INT_PTR CALLBACK dlgClubListsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgDmsFormsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgDmsjFormsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgMedalTableProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
