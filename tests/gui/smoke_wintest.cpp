// The program starts under Wine, shows its main window titled with string
// 5002 and its status bar, and ends with code 0 when the window is closed.
// Guards the whole start-up and shut-down path of tavena.exe. It runs in the
// program's test mode, which keeps the user's own settings untouched: the
// registry values go below a test key and the ini file into the test's
// folder.
#include "tests/support/program_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

bool keyExists(const char* key)
{
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

TEST(Program, MainWindowAppearsAndClosesCleanly)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder =
        std::string(temp) + "tavena-smoke-" + std::to_string(GetCurrentProcessId());
    // A run that was stopped may have left the folder behind (Wine gives the
    // same process ids again): take it as it is.
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
    SetEnvironmentVariableA("TAVENA_TEST_SETTINGS", folder.c_str());
    const bool realKeyBefore = keyExists("Software\\Kelvara\\Tavena2");

    std::string cmd = "\"" + programPath() + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(
        CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << cmd;

    // Whatever fails below, the program does not outlive the test (it would
    // hold the test's output open until the runner's timeout).
    struct EndProgram {
        HANDLE process;
        ~EndProgram()
        {
            if (process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT)
                TerminateProcess(process, 99);
        }
    } endProgram{pi.hProcess};

    HWND main = waitForWindow("classProgramTAVENA", 60000);
    ASSERT_NE(main, nullptr);
    // The window exists before it is shown and before its status bar is
    // made, and the bar is found by its id while it is still being made (it
    // shows itself only at the end of its creation): on a busy machine the
    // test can look in between.
    waitUntil(
        "the main window shown with its status bar",
        [main] {
            HWND bar = GetDlgItem(main, 991);
            return IsWindowVisible(main) && bar != nullptr && IsWindowVisible(bar);
        },
        60000);
    EXPECT_TRUE(IsWindowVisible(main));
    char title[128] = "";
    GetWindowTextA(main, title, sizeof title);
    EXPECT_STREQ(title, "Tavena - Wettkampf - Schwimmen - Auswertung");
    // The status bar lies along the bottom of the client area.
    HWND bar = GetDlgItem(main, 991);
    ASSERT_NE(bar, nullptr);
    char cls[64] = "";
    GetClassNameA(bar, cls, sizeof cls);
    EXPECT_STREQ(cls, "zivcClassStatusBar");
    EXPECT_TRUE(IsWindowVisible(bar));
    RECT client, barRect;
    GetClientRect(main, &client);
    GetWindowRect(bar, &barRect);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&barRect), 2);
    EXPECT_EQ(barRect.bottom, client.bottom);

    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    endProgram.process = nullptr;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    // Test mode: the settings went below the test key, none to the user's.
    EXPECT_TRUE(keyExists("Software\\Kelvara\\Tavena2Test\\Settings"));
    EXPECT_EQ(keyExists("Software\\Kelvara\\Tavena2"), realKeyBefore);
    EXPECT_FALSE(keyExists("Software\\Kelvara\\Tavena2Test\\UnifiedPrintDialog"));
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Kelvara\\Tavena2Test");
    DeleteFileA((folder + "\\Tavena.ini").c_str());
    RemoveDirectoryA(folder.c_str());
}

} // namespace
