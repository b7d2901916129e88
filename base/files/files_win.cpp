// Volume labels of drives. See files_win.h.
#include "base/files/files_win.h"

#include "base/text/text.h"

#include <windows.h>

#include <cstdio>

int fileVolumeLabel(char drive, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    // Emptied before the letter check, so both failures below leave an empty text.
    buffer[0] = 0;
    const bool letter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
    if (!letter)
        return 0;
    // Exactly one root fits: 'c' gives "c:\", three characters and the terminator.
    char root[4];
    std::snprintf(root, sizeof root, "%c:\\", drive);
    char label[MAX_PATH + 1] = "";
    if (!GetVolumeInformationA(root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0))
        return 0;
    // A volume that has no label also arrives here, giving 1 with an empty text.
    strCopyLimited(buffer, label, size);
    return 1;
}
