// Sending a row-list column to a window. See rowlist_win.h.
#include "base/mem/rowlist_win.h"

#include <windows.h>

#include <string>

int lstSendColumn(const RowList* list, int32_t row, int32_t column, WindowHandle window,
                  uint32_t message, uintptr_t wparam)
{
    std::string text;
    if (list != nullptr && row >= 0) {
        const char* c = lstColumn(list, row, column);
        if (c == nullptr)
            return 0;
        const char* end = c;
        while (*end != 0 && *end != '\t')
            ++end;
        text.assign(c, end);
    }
    SendMessageA(reinterpret_cast<HWND>(window), message, static_cast<WPARAM>(wparam),
                 reinterpret_cast<LPARAM>(text.c_str()));
    return 1;
}
