// The shared dialog functions that work on a dialog's items: list options
// to and from the check boxes 3151 to 3168, the first page number, the
// selection text, items bound to integer meet settings, and the choice of a
// stored print font. The rules behind them are in dialogshared.h.
#pragma once

#include "data/meet/printfonts.h"

#include <windows.h>

#include <cstdint>

// Reads setting "S" + dialog id into the options (entries not stored keep
// the caller's values), then checks every existing box 3145 + i (i from 6
// to count - 1) by entry i. The number of entries read.
int meetListOptionsLoad(HWND dialog, int dialogId, int32_t* options, int count);
// Sets entry 6 + i to the state of box 3151 + i (0 when the dialog has no
// such box) for i from 0 to count - 7, then stores the options as setting
// "S" + dialog id. 1, or 0 when they could not be stored: the options in
// hand are complete, only the next opening of the dialog misses them.
[[nodiscard]] int meetListOptionsSave(HWND dialog, int dialogId, int32_t* options, int count);
// The first page number of a list dialog: the number in edit 3001 (up to 9
// characters), 0 when empty.
int32_t meetFirstPageItem(HWND dialog);
// Writes the description of a selection value into the item.
void meetShowSelectionText(HWND dialog, int item, int32_t value);
// Stores the number in the item (up to 19 characters, 0 when empty) as the
// integer meet setting V + id.
void meetSaveItemSetting(HWND dialog, int item, int settingId);
// Shows the integer meet setting V + id in the item; 0 or less shows an
// empty item.
void meetLoadItemSetting(HWND dialog, int item, int settingId);
// Lets the user choose the font of print-font row `row` (of the table in
// slot; -1 opens defprt itself) with the font dialog, starting from the
// stored font (10 point Arial when the row holds no size), and stores the
// choice in font and the row. 1 when chosen, 0 when cancelled.
int meetChooseFont(HWND owner, int slot, int32_t row, PrintFontRecord* font);

// Fills a session combo: "Alle Abschnitte" and "Abschnitt %d" for 1 up to the
// session of the event list's last event, the session shown in the main
// list (appState.currentSession, 0 all) selected; the index is the session
// number. false, with nothing filled, when the meet has no events.
bool meetFillSessionCombo(HWND dialog, int comboId);
