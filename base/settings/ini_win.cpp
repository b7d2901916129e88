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

std::string iniDocumentsFolder()
{
    // The shell keeps the folder as "Personal" of the user's shell folders
    // (expanded when it holds variables) and names it only while it exists.
    char value[MAX_PATH + 1] = "";
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER,
                     "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                     "Personal", RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS &&
        value[0] != 0) {
        const DWORD attributes = GetFileAttributesA(value);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return value;
    }
    // Without that value, or when its folder is missing, the shell decides.
    char folder[MAX_PATH + 1] = "";
    if (SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK)
        return folder;
    return std::string();
}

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

    places.documents = iniDocumentsFolder();
    for (const char* name : {"ProgramData", "APPDATA", "SYSTEMDRIVE"}) {
        places.commonData = withoutClosingBackslash(environment(name));
        if (!places.commonData.empty())
            break;
    }
    char folder[MAX_PATH + 1] = "";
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
