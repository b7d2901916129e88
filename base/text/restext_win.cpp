// String-table texts on Windows: the raw loader reads the STRINGTABLE of the
// text module, and resSetWindowTextFormat sets a window's text from a
// formatted text. See restext.h and wnd_win.h.
#include "base/text/restext.h"

#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "base/window/wnd_win.h"

#include <windows.h>

#include <cstdarg>

int resLoadRaw(int id, char* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return 0;
    buffer[0] = 0;
    if (id <= 0 || id > 0xFFFF)
        return 0;
    HINSTANCE module = reinterpret_cast<HINSTANCE>(appState.resourceModule);
    if (module == nullptr)
        module = GetModuleHandleA(nullptr);
    const int n = LoadStringA(module, static_cast<UINT>(id), buffer, size);
    if (n <= 0) {
        buffer[0] = 0;
        return 0;
    }
    return n;
}

void resSetWindowTextFormat(HWND window, int id, ...)
{
    char format[512];
    if (resLoadString(id, format, sizeof format) == 0) {
        appPostQuit(0);
        return;
    }
    resFormatHook();
    char text[1024]; // wvsprintf writes at most 1024 bytes
    std::va_list args;
    va_start(args, id);
    wvsprintfA(text, format, args);
    va_end(args);
    text[511] = 0;
    SetWindowTextA(window, text);
}
