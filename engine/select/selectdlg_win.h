// The selection dialogs: one event (13510), clubs (13520), several or one
// session or event (13530, 13540), events and one combined scoring
// (13550). Each hands its choice back as marks (the event list's selected
// flags, the definitions' selection flags, clubSelection of the application
// state) and as its result; the rules behind them are in selection.h. The
// race choice of the open-water CSV import (13590) is beside its import, in
// exchange/entries/openwaterdlg_win.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Opens the selection of sessions and events for a caller's id (owner null:
// the main window). 13510 runs the one-event dialog; 13550, 13570 and 14100
// the several-selection template 13530 in mode 0 (result: the number of
// events marked); every other id the one-selection template 13540 in mode
// 1 from the preset value (result: the selection value, 0 for nothing or
// cancel). The caption is the caller id's text.
int appRunSelectDialog(HWND owner, int id, int32_t value);
// Dialog 13550 with the caller's id as caption and help topic: the number
// of events and combined scorings marked (0 on cancel).
int appRunSelectEventOrKombi(HWND owner, int id);

INT_PTR CALLBACK dlgSelectEventProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgSelectClubsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgSelectSessionsEventsProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam);
INT_PTR CALLBACK dlgSelectEventOrKombiProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
