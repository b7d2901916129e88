// The dialogs of withdrawals (13140), officials per session (13040 with
// its copy 13120 and define 13130 dialogs), the comparison of entry-time
// proofs (13150) and the rejection of entries (13180); their rules are in
// app/people/withdrawals.h, app/people/officials.h and app/people/entryreview.h.
#pragma once

#include <windows.h>

// The starts of one swimmer of one club; changes are applied after one
// question when the swimmer, the club or the dialog changes (also on
// Escape). 1 after "Fertig", 0 after Escape.
INT_PTR CALLBACK dlgWithdrawalsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The officials of one session with the session's remark; every close puts
// the table into its standard order. 1 after "Fertig", 0 after Escape, 9
// when the define dialog was cancelled without a table.
INT_PTR CALLBACK dlgOfficialsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The target session after a copy, else 0.
INT_PTR CALLBACK dlgCopyOfficialsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 1 when the template list was built, else 0.
INT_PTR CALLBACK dlgDefineOfficialsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The entries of one club with their proofs, or their rejection marks. 1
// after "Fertig", 0 after Escape; rows are written as they are left.
INT_PTR CALLBACK dlgEnmCompareProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgRejectEntriesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
