// Row-list operations that talk to windows (win tree only). See rowlist.h.
#pragma once

#include "base/mem/handles.h"
#include "base/mem/rowlist.h"

#include <cstdint>

// Sends message (SendMessageA, synchronously) to the window with wparam and
// the text of the row's column as lparam; an empty text for row < 0 or a null
// list. The list stays byte for byte as it was. 1, or 0 when the row is at or
// beyond the count (nothing sent).
int lstSendColumn(const RowList* list, int32_t row, int32_t column, WindowHandle window,
                  uint32_t message, uintptr_t wparam);
