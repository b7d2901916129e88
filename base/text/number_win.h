// Number readers over dialog items (win tree only).
#pragma once

#include "base/mem/handles.h"

#include <cstdint>

// numTextToInt of the item's text, of which at most 11 characters are read;
// 0 when the item does not exist or its text is empty.
int32_t numDlgItemToInt(WindowHandle dialog, int itemId);
