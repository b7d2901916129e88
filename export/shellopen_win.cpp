// The shell's opening of written files (see export/shellopen.h).
#include "export/shellopen.h"

#include <windows.h>

#include <shellapi.h>

bool shellOpenFile(WindowHandle owner, const char* path)
{
    const auto opened = reinterpret_cast<INT_PTR>(ShellExecuteA(
        reinterpret_cast<HWND>(owner), "open", path, nullptr, nullptr, SW_SHOWNORMAL));
    return opened > 32;
}
