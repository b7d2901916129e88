// The real tavena.exe under Wine in its test mode: it opens the meet folder
// that the test built (the title, the meet block in yellow over the
// background, the menus of an open-water meet); a second start brings the
// running window to the front and ends with 0; a container on the command
// line is unpacked beside the meet folders and the program ends with 0
// without a window; the libraries that only commands need (the common
// controls, dialogs, pictures, the network, the shell) load at the first
// command, not before the first paint.
#include "base/container/container.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "tests/support/program_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace {

const char kTestKey[] = "Software\\Kelvara\\Tavena2Test";

void setSetting(const char* name, const std::string& text)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kTestKey) + "\\Settings").c_str(), 0,
                              nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

void setSetting(const char* name, DWORD value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kTestKey) + "\\Settings").c_str(), 0,
                              nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

// The file names of the libraries loaded in a process, in lower case.
std::set<std::string> loadedLibraries(DWORD process)
{
    std::set<std::string> names;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
    if (snapshot == INVALID_HANDLE_VALUE)
        return names;
    MODULEENTRY32 module = {};
    module.dwSize = sizeof module;
    for (BOOL more = Module32First(snapshot, &module); more;
         more = Module32Next(snapshot, &module)) {
        std::string name = module.szModule;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        names.insert(name);
    }
    CloseHandle(snapshot);
    return names;
}

class Program : public ::testing::Test {
  protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder = std::string(temp) + "tavena-shell-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
        CreateDirectoryA((folder + "\\Meets").c_str(), nullptr);
        SetEnvironmentVariableA("TAVENA_TEST_SETTINGS", folder.c_str());
        RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
    }
    void TearDown() override
    {
        for (PROCESS_INFORMATION& pi : started) {
            if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(pi.hProcess, 9);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
        RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
        std::string cmd = "cmd /c rmdir /s /q \"" + folder + "\"";
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        if (CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                           nullptr, &si, &pi)) {
            WaitForSingleObject(pi.hProcess, 30000);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
    }
    // Starts the program with the command-line text; its process handle.
    HANDLE start(const std::string& args = "")
    {
        std::string cmd = "\"" + programPath() + "\"";
        if (!args.empty())
            cmd += " " + args;
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                            &pi))
            return nullptr;
        started.push_back(pi);
        return pi.hProcess;
    }
    static DWORD exitCode(HANDLE process)
    {
        if (WaitForSingleObject(process, 60000) != WAIT_OBJECT_0)
            return 999;
        DWORD code = 998;
        GetExitCodeProcess(process, &code);
        return code;
    }
    // An open-water meet folder with a title.
    std::string makeMeet(const char* name)
    {
        const std::string meet = folder + "\\Meets\\" + name;
        CreateDirectoryA(meet.c_str(), nullptr);
        dbInit(0, nullptr, meet.c_str());
        evlSetDataFolder(meet.c_str()); // the meet settings go there too
        const char title[] = "Stadtcup 2026";
        meetSetBase(-1, MB_TITLE1, title, static_cast<int>(std::strlen(title)), 0);
        meetSetBase(-1, MB_MEET_TYPE, "3", 1, 0);
        dbShutdown(0);
        evlSetDataFolder(nullptr);
        return meet;
    }
    // Starts the program with the meet "Cup" as the meet it opens at start;
    // its process (null when it cannot start) and its main window, once
    // shown (null when it never shows).
    HANDLE startWithMeet(HWND* main)
    {
        const std::string meet = makeMeet("Cup");
        setSetting("DatabaseFolder", meet);
        setSetting("DatabaseLoadAtStart", 1u);
        HANDLE process = start();
        *main = process ? waitForWindow("classProgramTAVENA", 60000) : nullptr;
        return process;
    }
    std::string folder;
    std::vector<PROCESS_INFORMATION> started;
};

TEST_F(Program, OpensTheLastMeetAndASecondStartEndsAtOnce)
{
    HWND main = nullptr;
    HANDLE first = startWithMeet(&main);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(main, nullptr);
    char title[128] = "";
    GetWindowTextA(main, title, sizeof title);
    EXPECT_STREQ(title, "Tavena - Wettkampf - Schwimmen - Auswertung");

    // The meet block: yellow text in its rows at the top left, the folder
    // row (the second) among them, which stays empty without a meet. (The
    // menus of another process cannot be read under Wine; the window tests
    // of the shell check them in process.)
    int yellow = 0, folderRow = 0;
    waitUntil("the meet block painted in yellow", [&] {
        HDC dc = GetDC(main);
        yellow = folderRow = 0;
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < 600; ++x)
                if (GetPixel(dc, x, y) == RGB(255, 255, 0)) {
                    ++yellow;
                    if (y >= 40 && y < 60 && x >= 120)
                        ++folderRow;
                }
        ReleaseDC(main, dc);
        return yellow > 50 && folderRow > 20;
    });
    EXPECT_GT(yellow, 50);
    EXPECT_GT(folderRow, 20) << yellow;

    // A second start brings the first to the front and ends with 0.
    HWND other = CreateWindowA("STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                               nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    HANDLE second = start();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(exitCode(second), 0u);
    EXPECT_EQ(GetForegroundWindow(), main);
    DestroyWindow(other);
    EXPECT_EQ(FindWindowA("classProgramTAVENA", nullptr), main);

    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(exitCode(first), 0u);
}

TEST_F(Program, LoadsTheLibrariesOfCommandsOnlyAtTheFirstCommand)
{
    HWND main = nullptr;
    HANDLE process = startWithMeet(&main);
    ASSERT_NE(process, nullptr);
    ASSERT_NE(main, nullptr);
    // Started, painted, and what waits for the first paint done: the
    // program waits for input.
    ASSERT_EQ(WaitForInputIdle(process, 60000), 0u);
    const std::set<std::string> atStart = loadedLibraries(GetProcessId(process));
    ASSERT_TRUE(atStart.count("tavena.exe")) << "no module list of the program";
    for (const char* name : {"comctl32.dll", "comdlg32.dll", "crypt32.dll", "wintrust.dll",
                             "gdiplus.dll", "oleaut32.dll", "shell32.dll", "ws2_32.dll"})
        EXPECT_EQ(atStart.count(name), 0u) << name << " loaded before the first command";

    // The entry confirmation shows its clubs in a list view of the common
    // controls, loaded with the command.
    PostMessageA(main, WM_COMMAND, 13160, 0);
    HWND dialog = nullptr;
    waitUntil("the entry confirmation with its list", [&] {
        dialog = FindWindowA("zivcDialog", nullptr);
        return dialog && FindWindowExA(dialog, nullptr, "SysListView32", nullptr);
    });
    EXPECT_TRUE(loadedLibraries(GetProcessId(process)).count("comctl32.dll"));
    if (dialog)
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    waitUntil("the entry confirmation closed", [] { return !FindWindowA("zivcDialog", nullptr); });
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(exitCode(process), 0u);
}

TEST_F(Program, AContainerOnTheCommandLineIsUnpackedWithoutAWindow)
{
    const std::string meet = makeMeet("Cup");
    setSetting("DatabaseFolder", folder + "\\Meets\\Cup");
    const std::string car = folder + "\\Stadtcup.car";
    ASSERT_GT(packWriteContainer(nullptr, car.c_str(), meet.c_str(), "", "*.*", ""), 0);
    HANDLE process = start("\"" + car + "\"");
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(exitCode(process), 0u);
    EXPECT_EQ(FindWindowA("classProgramTAVENA", nullptr), nullptr);
    const DWORD attributes = GetFileAttributesA((folder + "\\Meets\\stadtcup\\wkbase.dbf").c_str());
    EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
}

} // namespace
