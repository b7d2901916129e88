// The shared parts of the benchmarks that start tavena.exe (benchprocess_win.h).
#include "bench/benchprocess_win.h"

#include "bench/stressmeet.h"

#include "base/settings/settings.h"
#include "db/dbtable.h"

#include <cstdio>
#include <cstring>

namespace {

// The longest that benchWindowSettled waits for a window's thread to answer.
constexpr DWORD kAnswerMs = 60000;

// Cuts at the last slash of either kind; a path without one comes back whole.
std::string folderOf(const std::string& path)
{
    return path.substr(0, path.find_last_of("\\/"));
}

// Carries the search into findWindow through its LPARAM and the result back out.
struct Found {
    DWORD process;
    const char* className;
    HWND window;
};

// Returning FALSE ends EnumWindows at the first match. The name buffer holds 63 characters, so the
// class looked for must not be longer.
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
    // The inner call takes off the file name, the outer one the benchmark's folder:
    // C:\b\bench\x.exe leads to C:\b\app\tavena.exe.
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
    // With a trailing backslash, folderOf below would return the meet's own folder instead of the
    // one that holds it.
    while (!meet.empty() && meet.back() == '\\')
        meet.pop_back();
    regSetProgramKey("Software\\Kelvara\\Tavena2Test");
    regCreateTree();
    if (regSetSettingText("DatabaseFolder", meet.c_str()) != 1) {
        std::fprintf(stderr, "%s: the settings cannot be written\n", benchName);
        return false;
    }
    // A child process inherits this variable, since benchStartProcess passes no environment of its
    // own; this function must therefore run before the program is started.
    SetEnvironmentVariableA("TAVENA_TEST_SETTINGS", folderOf(meet).c_str());
    return true;
}

LRESULT CALLBACK benchBareProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        // BeginPaint also clears the update region. Without it WM_PAINT would keep coming and
        // benchWindowSettled would never see the window as painted.
        HDC dc = BeginPaint(window, &paint);
        FillRect(dc, &paint.rcPaint, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int benchRunBareWindow(const char* className, WNDPROC proc, int width, int height)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = className;
    if (RegisterClassA(&wc) == 0)
        return 1;
    // On a 1920 by 1080 desktop this gives 1921 by 810, the division rounding down.
    if (width <= 0 || height <= 0) {
        RECT desk;
        GetWindowRect(GetDesktopWindow(), &desk);
        width = desk.right - desk.left + 1;
        height = (desk.bottom - desk.top + 1) * 3 / 4;
    }
    HWND window =
        CreateWindowA(className, "Tavena bench", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                      width, height, nullptr, nullptr, wc.hInstance, nullptr);
    if (window == nullptr)
        return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    MSG msg;
    // GetMessage returns 0 for WM_QUIT and -1 for an error; the comparison ends the loop on both.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

bool benchStartProcess(const std::string& commandLine, PROCESS_INFORMATION* pi)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    *pi = {};
    // CreateProcessA takes a writable command line, so it gets a copy.
    std::string cmd = commandLine;
    return CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                          pi) != 0;
}

void benchEndProcess(PROCESS_INFORMATION* pi)
{
    // TerminateProcess returns before the process is gone, hence the wait, which gives up after
    // ten seconds.
    TerminateProcess(pi->hProcess, 0);
    WaitForSingleObject(pi->hProcess, 10000);
    CloseHandle(pi->hThread);
    CloseHandle(pi->hProcess);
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
    // The tests run in this order and stop at the first that fails: the update region is looked at
    // only after the window's thread has answered a message.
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
    // 25000 ticks at 10000000 per second are 2.5 ms.
    return static_cast<double>(benchNow().QuadPart - start.QuadPart) * 1000.0 /
           static_cast<double>(frequency.QuadPart);
}
