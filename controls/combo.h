// Combo boxes filled from the program's choice lists (RowList, base/mem/rowlist.h)
// and read back: each item shows a row from a chosen column onwards and
// carries an int32 item data (controls/listitems.h names the sources). Also
// a list-box subclass for quick keyboard use.
#pragma once

#include "base/mem/handles.h"
#include "controls/listitems.h"

#include <windows.h>

#include <cstdint>

// Empties the combo box and adds each row of the list in list order: its
// text from column `column` onwards (the later columns stay TAB-separated in
// the item), its item data from `source`. dialog is not used. The number of
// items added; 0 for no list or an empty list.
int appComboFill(HWND dialog, HWND combo, MemHandle list, int32_t column, int32_t source);
// Selects the item with that data, searching from the last item to the
// first. Its index; -1 when no item carries the data (selection unchanged).
int appComboSelectData(HWND combo, int32_t data);
// The item data of the selection; -1 when nothing is selected.
int32_t appComboGetData(HWND combo);
// The selected item's text up to its first TAB into buffer, cut to
// size - 1 characters; empty when nothing is selected.
void appComboGetText(HWND combo, char* buffer, int size);

// Subclasses a list box with appListBoxSubclassProc: a letter or digit typed
// selects the first item that begins with it, the keypad plus and minus act
// as Down and Up, Enter, Escape and F4 move the focus on to the next control.
// 1, or 0 when the list is already subclassed or no window.
int appSubclassListBox(HWND list);
LRESULT CALLBACK appListBoxSubclassProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
