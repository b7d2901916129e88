// Debug trace channel on Windows. See trace.h.
#include "base/seams/trace.h"

#include "base/text/text.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kBlockSize = 2048;
bool g_enabled = true; // never switched off
HWND g_viewer;
char* g_block;

bool available()
{
    if (!g_enabled)
        return false;
    if (g_viewer == nullptr || !IsWindow(g_viewer))
        g_viewer = FindWindowA(kTraceWindowName, kTraceWindowName);
    if (g_viewer == nullptr)
        return false;
    if (g_block == nullptr)
        g_block = static_cast<char*>(std::calloc(1, kBlockSize));
    return g_block != nullptr;
}

} // namespace

int traceText(const char* text)
{
    if (!available())
        return 0;
    SendMessageA(g_viewer, kTraceAnnounce, 0, 1);
    strCopyLimited(g_block, text ? text : "", kBlockSize);
    SendMessageA(g_viewer, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(g_block));
    return 1;
}

int traceFormat(const char* format, ...)
{
    if (!available())
        return 0;
    static char line[kBlockSize];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return traceText(line);
}
