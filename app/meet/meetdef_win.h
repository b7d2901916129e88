// The dialogs of the meet definition, opened through the command table:
// meet data (12010), sessions (12020), events (12030, open water 12038), age
// groups (12040), scorings (12050) with the copy dialog (12051), combined
// rankings (12060), scoring groups (12090) and entries (13030). Their rules
// are portable beside them (app/meet/meetdef.h, app/meet/eventdef.h,
// app/meet/scoringdef.h, app/people/entrycheck.h); app/shell/defgrid_win.h holds what the
// grid dialogs share.
#pragma once

#include <windows.h>

INT_PTR CALLBACK dlgMeetDataProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgSessionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgAgeGroupsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgEventsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgScoringAssignProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The copy of a scoring (12051): its parameter is the position (0-based) of
// the event copied from; the events chosen stay marked on "Kopieren" (1).
INT_PTR CALLBACK dlgCopyScoringProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgKombiScoringsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgScoringGroupsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgEntriesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
