// The start-up of the running program to its first paint, timed from outside
// beside a bare Win32 window (the least any program takes to show a window
// on this system): each is started as its own process, and the time runs
// until its main window is visible, its message loop answers and nothing
// of the window waits to be painted. tavena.exe starts in its test mode
// (its own settings key and folder), once without a meet and once with the
// stress meet as the meet it opens at start. Beside the times it prints the
// libraries each process has loaded when its window is painted (a count
// that the machine's load does not move).
//
//     tv_startbench [runs]      (5 runs by default; needs a display)
#include "bench/benchprocess_win.h"

#include "base/settings/settings.h"

#include <windows.h>

#include <tlhelp32.h>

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

// The number of libraries (and the program) loaded in a process; -1 when
// they cannot be listed.
int loadedLibraries(DWORD process)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    MODULEENTRY32 module = {};
    module.dwSize = sizeof module;
    int count = 0;
    for (BOOL more = Module32First(snapshot, &module); more; more = Module32Next(snapshot, &module))
        ++count;
    CloseHandle(snapshot);
    return count;
}

// Milliseconds from the start of the process until its window of the class
// is painted; -1 when it never is or a message box shows. libraries gets
// the count of loaded libraries then. The process is ended afterwards.
double startToPaint(const std::string& commandLine, const char* className, int* libraries)
{
    PROCESS_INFORMATION pi;
    const auto start = std::chrono::steady_clock::now();
    const auto since = [start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    if (!benchStartProcess(commandLine, &pi))
        return -1;
    double ms = -1;
    while (since() < kWaitMs && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
        if (benchWindowSettled(benchProcessWindow(pi.dwProcessId, className))) {
            ms = since();
            *libraries = loadedLibraries(pi.dwProcessId);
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
    benchEndProcess(&pi);
    return ms;
}

// A row: best and median time, and the most libraries loaded in a run.
struct Runs {
    std::vector<double> ms;
    int libraries = 0;
    // One start of the command line; false when its window did not show.
    bool add(const std::string& commandLine, const char* className)
    {
        int loaded = 0;
        ms.push_back(startToPaint(commandLine, className, &loaded));
        libraries = std::max(libraries, loaded);
        return ms.back() >= 0;
    }
};

void report(const char* name, Runs runs)
{
    std::sort(runs.ms.begin(), runs.ms.end());
    std::printf("%-52s %9.1f %9.1f %9d\n", name, runs.ms.front(), runs.ms[runs.ms.size() / 2],
                runs.libraries);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "bare") == 0)
        return benchRunBareWindow(kBareClass, benchBareProc, 800, 600);
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
    const std::string self = benchOwnPath();
    const std::string program = benchProgramPath("tv_startbench");
    if (program.empty() || !benchPrepareStressMeet("tv_startbench"))
        return 1;

    std::printf("%-52s %9s %9s %9s\n", "start-up to the first paint", "best ms", "median ms",
                "libraries");
    Runs bare, empty, tavena;
    for (int i = 0; i < runs; ++i) {
        const bool bareShown = bare.add("\"" + self + "\" bare", kBareClass);
        meetSetLoadAtStart(0);
        const bool emptyShown = empty.add("\"" + program + "\"", kProgramClass);
        meetSetLoadAtStart(1);
        const bool tavenaShown = tavena.add("\"" + program + "\"", kProgramClass);
        if (!bareShown || !emptyShown || !tavenaShown) {
            std::fprintf(stderr, "tv_startbench: a window did not show\n");
            return 1;
        }
    }
    report("a bare Win32 window", bare);
    report("tavena.exe without a meet", empty);
    report("tavena.exe with the stress meet", tavena);
    return 0;
}
