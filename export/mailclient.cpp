// Classification of the Simple MAPI client (see mailclient.h).
#include "export/mailclient.h"

#include <cctype>
#include <cstring>

// Tells from the file name alone whether a DLL is the link-only mail client: folders and drive are
// cut off, then length and letters are compared without regard to case; null gives false.
bool mailClientIsLinkOnly(const char* dllPath)
{
    if (dllPath == nullptr)
        return false;
    const char* name = dllPath;
    for (const char* p = dllPath; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    static const char linkOnly[] = "winemapi.dll";
    if (std::strlen(name) != sizeof linkOnly - 1)
        return false;
    for (size_t i = 0; i < sizeof linkOnly - 1; ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != linkOnly[i])
            return false;
    return true;
}
