// Memo fields to and from a window's text (an edit control of a dialog):
// the Win32 side of dbMemoToWindow and dbWindowToMemo (db/dbfield.h).
#include "db/dbfield.h"

#include "base/text/codepage.h"
#include "base/text/text.h"

#include <windows.h>

#include <string>

int32_t dbMemoToWindow(int slot, int code, int32_t n, int field, WindowHandle window)
{
    char* text = nullptr;
    int32_t length = 0;
    const int32_t result = dbReadMemo(slot, code, n, field, &text, &length);
    std::string ansi = text ? std::string(text, static_cast<size_t>(length)) : std::string();
    strFree(text);
    cpOemToAnsi(ansi.data(), ansi.size());
    SetWindowTextA(reinterpret_cast<HWND>(window), ansi.c_str());
    return result;
}

int32_t dbWindowToMemo(int slot, int code, int32_t n, int field, WindowHandle window)
{
    HWND hwnd = reinterpret_cast<HWND>(window);
    std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    text.resize(
        static_cast<size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
    return dbWriteMemo(slot, code, n, field, text.c_str());
}
