// The record types in a combo box (the record-table dialog).
#pragma once

#include <windows.h>

// Fills the combo with "<short name> - <long name>" of every record type
// (item data: RecdType, 1 when 0 or less) and selects the first row; the
// number of types.
int recFillDefinitionCombo(HWND combo);
