// Debug trace channel on Windows. See trace.h.
#include "base/seams/trace.h"

#include "base/text/text.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Passes texts to a viewer window through SendMessageA. The sending functions first call
// available(), which finds the window and allocates the block on demand, then fill that one block
// and pass its address as lparam. SendMessageA returns only after the message has been handled, so
// the block can be reused for the next text. The block and the window handle are shared without a
// lock, so calls must not overlap.
constexpr int kBlockSize = 2048;
bool g_enabled = true; // never switched off
HWND g_viewer;
char* g_block;

bool available()
{
    if (!g_enabled)
        return false;
    // The handle is tested on every call, so a viewer that was closed and started again is found
    // without traceSwitch.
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
    // Kept apart from g_block because traceText copies its argument into that block. Longer output
    // is cut to 2047 characters and the zero byte.
    static char line[kBlockSize];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return traceText(line);
}

int traceSwitch(int mode)
{
    if (mode == -1) {
        g_enabled = false;
        g_viewer = nullptr;
        std::free(g_block);
        // available() allocates only when the pointer is null, so it must be cleared with the
        // free.
        g_block = nullptr;
        return 0;
    }
    if (mode == 1) {
        g_enabled = true;
        g_viewer = nullptr; // look again now
    }
    return available() ? 1 : 0;
}

int traceNumbers(long a, long b, long c, long d, const char* text)
{
    if (!available())
        return 0;
    SendMessageA(g_viewer, kTraceAnnounce, 0, 7);
    std::snprintf(g_block, kBlockSize, "%ld,%ld,%ld,%ld,%s", a, b, c, d, text ? text : "");
    SendMessageA(g_viewer, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(g_block));
    return 1;
}

int traceValue(long value)
{
    // WM_SETTEXT carries a pointer to text, so the value travels as text.
    if (!available())
        return 0;
    std::snprintf(g_block, kBlockSize, "%ld", value);
    SendMessageA(g_viewer, WM_SETTEXT, 2, reinterpret_cast<LPARAM>(g_block));
    return 1;
}

int traceBinary(const void* data, int length)
{
    if (!available())
        return 0;
    if (data == nullptr || length < 0)
        length = 0;
    // The 4 length bytes and at most 2044 data bytes fill the 2048-byte block exactly.
    if (length > kTraceBinaryMax)
        length = kTraceBinaryMax;
    const int32_t n = length;
    std::memcpy(g_block, &n, 4);
    if (length > 0)
        std::memcpy(g_block + 4, data, static_cast<size_t>(length));
    SendMessageA(g_viewer, WM_SETTEXT, 3, reinterpret_cast<LPARAM>(g_block));
    return 1;
}
