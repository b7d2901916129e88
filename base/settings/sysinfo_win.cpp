// System information on Windows. See sysinfo.h.
#include "base/settings/sysinfo.h"

#include "base/text/text.h"

#include <windows.h>

#include <cstring>

namespace {

// A heap copy of a folder text without its closing backslash.
char* folderCopy(const char* path)
{
    char buffer[MAX_PATH + 1];
    strCopyLimited(buffer, path, sizeof buffer);
    int n = static_cast<int>(std::strlen(buffer));
    // The length test keeps the backslash of a drive root: "C:\" has 3 characters and stays whole,
    // while "C:\Temp\" becomes "C:\Temp".
    if (n > 3 && buffer[n - 1] == '\\')
        buffer[--n] = 0;
    return strDuplicate(buffer);
}

} // namespace

int sysCollectInfo(SysInfo* info)
{
    info->screenWidth = GetSystemMetrics(SM_CXSCREEN);
    info->screenHeight = GetSystemMetrics(SM_CYSCREEN);
    info->dialogBaseUnit = LOWORD(GetDialogBaseUnits());
    info->colourDepth = 0;
    // An information context answers capability queries without a surface to draw on. The depth is
    // planes times bits per pixel, so 1 plane of 32 bits gives 32; it stays 0 when no context can
    // be had.
    if (HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr)) {
        info->colourDepth = GetDeviceCaps(ic, PLANES) * GetDeviceCaps(ic, BITSPIXEL);
        DeleteDC(ic);
    }
    info->layoutClass = sysLayoutClass(info->screenWidth, info->dialogBaseUnit);
    sysApplyLayoutLetter(info, 0);

    sysFreeInfo(info);
    char path[MAX_PATH + 1] = "";
    // The buffer starts zeroed and is one byte longer than the size passed, so even a cut path
    // ends in a zero.
    if (GetModuleFileNameA(nullptr, path, MAX_PATH) > 0) {
        if (char* slash = std::strrchr(path, '\\'))
            slash[1] = 0;
        info->programFolder = folderCopy(path);
    }
    // Drops the program folder, so that it cannot pass for the temp folder.
    path[0] = 0;
    if (GetTempPathA(sizeof path, path) > 0)
        info->tempFolder = folderCopy(path);
    return 1;
}

int sysIsVistaOrLater()
{
    OSVERSIONINFOEXA extended = {};
    extended.dwOSVersionInfoSize = sizeof extended;
    DWORD major = 0;
    if (GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&extended))) {
        major = extended.dwMajorVersion;
    } else {
        OSVERSIONINFOA basic = {};
        basic.dwOSVersionInfoSize = sizeof basic;
        if (!GetVersionExA(&basic))
            return 0;
        major = basic.dwMajorVersion;
    }
    // Windows XP reports 5.1 and Vista 6.0, so the major number decides alone.
    return major > 5 ? 1 : 0;
}
