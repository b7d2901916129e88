// The print dialogs of the two main lists and the font and page settings of
// the lists: the start list (15100) and the protocol (15200) collect their
// options and event selection and hand them to the list driver; the page
// settings (15050, parameter the list id) keep a list's margins,
// orientation and fonts; the list fonts (15030) the fonts of every list.
// Their rules are in printdlg.h.
#pragma once

#include <windows.h>

#include <cstdint>

INT_PTR CALLBACK dlgPrintStartListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgPrintProtocolProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgPrintOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgListFontsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Completes row `row` of a font list box with print font `fontNumber` of
// defprt (the table in slot): the row's text up to its last "\t:", a blank
// and the font's description; the row is replaced and selected.
void fontListRowText(int slot, HWND list, int row, int32_t fontNumber);
// Lets the user choose print font `fontNumber` with the font dialog (stored
// in defprt) and refreshes its row; the focus goes back to the list. 1 when
// a font was chosen, 0 when cancelled.
int fontListChoose(HWND dialog, int slot, HWND list, int row, int32_t fontNumber);
