// The shared parts of the benchmarks that start tavena.exe (benchprocess_win.h).
#include "bench/benchprocess_win.h"

#include "bench/stressmeet.h"

#include "base/settings/settings.h"
#include "db/dbtable.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr DWORD kAnswerMs = 60000;

std::string folderOf(const std::string& path)
{
    return path.substr(0, path.find_last_of("\\/"));
}

struct Found {
    DWORD process;
    const char* className;
    HWND window;
};

BOOL CALLBACK findWindow(HWND window, LPARAM context)
{
    auto* found = reinterpret_cast<Found*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (process == found->process && std::strcmp(name, found->className) == 0) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

std::string benchOwnPath()
{
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, n);
}

std::string benchProgramPath(const char* benchName)
{
    const std::string program = folderOf(folderOf(benchOwnPath())) + "\\app\\tavena.exe";
    if (GetFileAttributesA(program.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "%s: no %s (build the target tavena)\n", benchName, program.c_str());
        return {};
    }
    return program;
}

bool benchPrepareStressMeet(const char* benchName)
{
    // The stress meet, written by this process and closed again; the
    // program's test mode reads its settings from the test key.
    openStressMeet();
    std::string meet = dbDataFolder();
    dbShutdown(0);
    while (!meet.empty() && meet.back() == '\\')
        meet.pop_back();
    regSetProgramKey("Software\\Kelvara\\Tavena2Test");
    regCreateTree();
    if (regSetSettingText("DatabaseFolder", meet.c_str()) != 1) {
        std::fprintf(stderr, "%s: the settings cannot be written\n", benchName);
        return false;
    }
    SetEnvironmentVariableA("TAVENA_TEST_SETTINGS", folderOf(meet).c_str());
    return true;
}

HWND benchProcessWindow(DWORD process, const char* className)
{
    Found found{process, className, nullptr};
    EnumWindows(findWindow, reinterpret_cast<LPARAM>(&found));
    return found.window;
}

bool benchWindowSettled(HWND window)
{
    DWORD_PTR answer = 0;
    return window != nullptr && IsWindowVisible(window) &&
           SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerMs, &answer) != 0 &&
           !GetUpdateRect(window, nullptr, FALSE);
}

LARGE_INTEGER benchNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

double benchMsSince(LARGE_INTEGER start)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(benchNow().QuadPart - start.QuadPart) * 1000.0 /
           static_cast<double>(frequency.QuadPart);
}
