// The system information and the ini file's places on the system: the
// collected values, the ini file chosen once, the user's documents folder.
#include "base/settings/ini.h"
#include "base/settings/sysinfo.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <cstring>
#include <string>

namespace {

TEST(SysInfo, CollectedFromTheSystem)
{
    SysInfo info = {};
    ASSERT_EQ(sysCollectInfo(&info), 1);
    EXPECT_EQ(info.screenWidth, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(info.dialogBaseUnit, LOWORD(GetDialogBaseUnits()));
    EXPECT_GE(info.colourDepth, 8);
    EXPECT_EQ(info.layoutClass, sysLayoutClass(info.screenWidth, info.dialogBaseUnit));
    ASSERT_NE(info.programFolder, nullptr);
    ASSERT_NE(info.tempFolder, nullptr);
    EXPECT_NE(std::string(info.programFolder).back(), '\\');
    EXPECT_NE(GetFileAttributesA(info.tempFolder), INVALID_FILE_ATTRIBUTES);
    sysFreeInfo(&info);
    EXPECT_EQ(info.programFolder, nullptr);
    EXPECT_EQ(sysIsVistaOrLater(), 1);

    // The ini file is chosen once: with one chosen, or without a module,
    // iniLocate does nothing.
    iniSetPath("C:\\nowhere\\Tavena.ini");
    iniLocate(reinterpret_cast<ModuleHandle>(GetModuleHandleA(nullptr)));
    EXPECT_STREQ(iniPath(), "C:\\nowhere\\Tavena.ini");
    iniRelease();
    iniLocate(nullptr);
    EXPECT_EQ(iniPath(), nullptr);
}

// The shell's own answer for the documents folder; empty when it has none.
std::string shellDocuments()
{
    char folder[MAX_PATH + 1] = "";
    return SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK
               ? std::string(folder)
               : std::string();
}

// The documents folder is the shell's answer whatever the registry holds,
// and the usual answer comes without the shell's library.
TEST(IniPlaces, DocumentsFolderIsTheShells)
{
    const char key[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    HKEY folders = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                              &folders, nullptr),
              ERROR_SUCCESS);
    DWORD type = 0;
    char saved[1024] = "";
    DWORD savedSize = sizeof saved;
    const bool hadValue = RegQueryValueExA(folders, "Personal", nullptr, &type,
                                           reinterpret_cast<BYTE*>(saved), &savedSize) == 0;

    const bool shellLoaded = GetModuleHandleA("shell32.dll") != nullptr;
    const std::string documents = iniDocumentsFolder();
    if (!shellLoaded) {
        EXPECT_EQ(GetModuleHandleA("shell32.dll"), nullptr) << "the shell asked for " << documents;
    }
    EXPECT_FALSE(documents.empty());
    EXPECT_EQ(documents, shellDocuments());

    struct Case {
        const char* what;
        DWORD type; // 0: no value
        const char* value;
    } const cases[] = {
        {"with variables", REG_EXPAND_SZ, "%USERPROFILE%\\Documents"},
        {"a plain path", REG_SZ, "C:\\users"},
        {"a folder that does not exist", REG_SZ, "C:\\tavena-no-such-folder\\Dokumente"},
        {"no value", 0, ""},
    };
    for (const Case& c : cases) {
        if (c.type == 0)
            RegDeleteValueA(folders, "Personal");
        else
            RegSetValueExA(folders, "Personal", 0, c.type, reinterpret_cast<const BYTE*>(c.value),
                           static_cast<DWORD>(std::strlen(c.value) + 1));
        EXPECT_EQ(iniDocumentsFolder(), shellDocuments()) << c.what;
    }

    if (hadValue)
        RegSetValueExA(folders, "Personal", 0, type, reinterpret_cast<const BYTE*>(saved),
                       savedSize);
    else
        RegDeleteValueA(folders, "Personal");
    RegCloseKey(folders);
    EXPECT_EQ(iniDocumentsFolder(), documents);
}

} // namespace
