// The start-up of the running program to its first paint, timed from outside
// beside a bare Win32 window (the least any program takes to show a window
// on this system): each is started as its own process, and the time runs
// until its main window is visible, its message loop answers and nothing
// of the window waits to be painted. tavena.exe starts in its test mode
// (its own settings key and folder), once without a meet and once with the
// stress meet as the meet it opens at start.
//
//     tv_startbench [runs]      (5 runs by default; needs a display)
#include "bench/benchprocess_win.h"

#include "base/settings/settings.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kBareClass[] = "TavenaBenchBareWindow";
constexpr char kProgramClass[] = "classProgramTAVENA";
constexpr DWORD kWaitMs = 60000;

LRESULT CALLBACK bareProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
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

// The bare window: a class, a window, a paint and the message loop.
int bareWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = bareProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kBareClass;
    if (RegisterClassA(&wc) == 0)
        return 1;
    HWND window = CreateWindowA(kBareClass, "Tavena bench", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 800, 600, nullptr, nullptr, wc.hInstance, nullptr);
    if (window == nullptr)
        return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

// Milliseconds from the start of the process until its window of the class
// is painted; -1 when it never is or a message box shows. The process is
// ended afterwards.
double startToPaint(const std::string& commandLine, const char* className)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string cmd = commandLine;
    const auto start = std::chrono::steady_clock::now();
    const auto since = [start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return -1;
    double ms = -1;
    while (since() < kWaitMs && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
        if (benchWindowSettled(benchProcessWindow(pi.dwProcessId, className))) {
            ms = since();
            // A message box instead of the meet (a folder it cannot open):
            // not the start-up this times.
            if (HWND box = benchProcessWindow(pi.dwProcessId, "#32770")) {
                char text[300] = "";
                GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
                std::fprintf(stderr, "tv_startbench: a box showed: %s\n", text);
                ms = -1;
            }
            break;
        }
        Sleep(1);
    }
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ms;
}

void report(const char* name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s %9.1f %9.1f\n", name, ms.front(), ms[ms.size() / 2]);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "bare") == 0)
        return bareWindow();
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
    const std::string self = benchOwnPath();
    const std::string program = benchProgramPath("tv_startbench");
    if (program.empty() || !benchPrepareStressMeet("tv_startbench"))
        return 1;

    std::printf("%-52s %9s %9s\n", "start-up to the first paint", "best ms", "median ms");
    std::vector<double> bare, empty, tavena;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(startToPaint("\"" + self + "\" bare", kBareClass));
        meetSetLoadAtStart(0);
        empty.push_back(startToPaint("\"" + program + "\"", kProgramClass));
        meetSetLoadAtStart(1);
        tavena.push_back(startToPaint("\"" + program + "\"", kProgramClass));
        if (bare.back() < 0 || empty.back() < 0 || tavena.back() < 0) {
            std::fprintf(stderr, "tv_startbench: a window did not show\n");
            return 1;
        }
    }
    report("a bare Win32 window", bare);
    report("tavena.exe without a meet", empty);
    report("tavena.exe with the stress meet", tavena);
    return 0;
}
