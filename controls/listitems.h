// The portable rules of the combo-box helpers (controls/combo.h): trimming
// the items of a ';' or ',' separated list, and the item data that a combo
// item gets from a row of a choice list.
#pragma once

#include "base/mem/rowlist.h"

#include <cstdint>

// Item data sources of appComboFill (n >= 0: the number at the start of
// column n).
enum : int32_t {
    COMBO_DATA_POSITION = -1, // the row's 1-based position in the list
    COMBO_DATA_VALUE = -2,    // the row's value (lstValue)
};

// Trims the whole text, then each item between the separators ';' and ','
// on its own, moving the items left; the separators stay. Blanks and other
// codes 1-32 count as space. 1 when anything was removed, else 0.
int appTrimListItems(char* text);

// The item data of row `row` of a locked list for a source as above; 0 for a
// column that the row lacks or that does not begin with a number.
int32_t appComboItemData(const RowList* list, int32_t row, int32_t source);
