// Portable rules of the system information. See sysinfo.h.
#include "base/settings/sysinfo.h"

#include "base/text/text.h"

// Derives the display's layout letter and the size that goes with it, and releases the folder
// texts of SysInfo.
int32_t sysLayoutClass(int32_t screenWidth, int32_t dialogBaseUnit)
{
    // With a base unit of 8 the limits are 1022 and 798 pixels, so a width of 1024 gives 'c' and
    // 800 gives 'b'.
    if (511 * dialogBaseUnit / 4 < screenWidth)
        return 'c';
    if (399 * dialogBaseUnit / 4 < screenWidth)
        return 'b';
    return 'a';
}

void sysApplyLayoutLetter(SysInfo* info, int letter)
{
    if (letter != 0)
        info->layoutClass = letter;
    info->uiSize = info->layoutClass == 'b' ? 20 : info->layoutClass == 'c' ? 24 : 12;
}

void sysFreeInfo(SysInfo* info)
{
    strFree(info->programFolder);
    strFree(info->tempFolder);
    info->programFolder = nullptr;
    info->tempFolder = nullptr;
}

void sysTvOutput()
{
}
