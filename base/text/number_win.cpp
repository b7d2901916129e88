// Number readers over dialog items. See number_win.h.
#include "base/text/number_win.h"

#include "base/text/number.h"

#include <windows.h>

// Copies at most 11 characters, enough for "-2147483648", into a terminated stack buffer and
// leaves blanks, signs and saturation to numTextToInt.
int32_t numDlgItemToInt(WindowHandle dialog, int itemId)
{
    HWND item = GetDlgItem(reinterpret_cast<HWND>(dialog), itemId);
    if (item == nullptr)
        return 0;
    char text[12] = {0};
    if (GetWindowTextA(item, text, sizeof text) <= 0)
        return 0;
    return numTextToInt(text);
}
