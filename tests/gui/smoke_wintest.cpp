// The program starts under Wine, shows its main window titled with string
// 5002, and ends with code 0 when the window is closed. Guards the whole
// start-up and shut-down path of tavena.exe.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

std::string programPath()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = self;
    path = path.substr(0, path.find_last_of('\\'));  // ...\tests
    path = path.substr(0, path.find_last_of('\\'));  // build folder
    return path + "\\app\\tavena.exe";
}

HWND waitForWindow(const char* cls, DWORD ms)
{
    for (DWORD waited = 0; waited < ms; waited += 100) {
        if (HWND w = FindWindowA(cls, nullptr))
            return w;
        Sleep(100);
    }
    return nullptr;
}

TEST(Program, MainWindowAppearsAndClosesCleanly)
{
    std::string cmd = "\"" + programPath() + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &si, &pi))
        << cmd;

    HWND main = waitForWindow("classProgramTAVENA", 60000);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(IsWindowVisible(main));
    char title[128] = "";
    GetWindowTextA(main, title, sizeof title);
    EXPECT_STREQ(title, "Tavena - Wettkampf - Schwimmen - Auswertung");

    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

}  // namespace
