// The choice of the user's ini file on Windows: gathers the places of
// IniPlaces from the system and lets iniChoosePath decide. See ini.h.
#include "base/settings/ini.h"

#include "base/files/files.h"
#include "base/settings/sysinfo.h"
#include "base/text/text.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>

namespace {

std::string environment(const char* name)
{
    char value[520];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    if (n == 0 || n >= sizeof value)
        return std::string();
    return value;
}

std::string withoutClosingBackslash(std::string p)
{
    if (!p.empty() && p.back() == '\\')
        p.pop_back();
    return p;
}

} // namespace

void iniLocate(ModuleHandle module)
{
    if (iniPath() != nullptr || module == nullptr)
        return;
    IniPlaces places;
    if (char* old = pathBesideProgram(module, "ini", nullptr)) {
        places.oldStylePath = old;
        strFree(old);
    }
    places.vistaOrLater = sysIsVistaOrLater() != 0;

    char folder[MAX_PATH + 1] = "";
    if (SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK)
        places.documents = folder;
    for (const char* name : {"ProgramData", "APPDATA", "SYSTEMDRIVE"}) {
        places.commonData = withoutClosingBackslash(environment(name));
        if (!places.commonData.empty())
            break;
    }
    folder[0] = 0;
    places.windowsDrive = "c:";
    if (GetWindowsDirectoryA(folder, sizeof folder) > 0) {
        if (char* cut = std::strchr(folder, '\\'))
            *cut = 0;
        places.windowsDrive = folder;
    }
    places.temp = withoutClosingBackslash(environment("TEMP"));

    const std::string chosen = iniChoosePath(places);
    if (!chosen.empty())
        iniSetPath(chosen.c_str());
}
