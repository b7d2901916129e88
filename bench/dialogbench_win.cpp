// A dialog opened and closed over the main window, timed from outside
// beside a bare Win32 program that opens and closes a dialog the same way
// (the least any program takes on this display: Xvfb has no window manager,
// so what the bare program shows belongs to the display): the command is
// posted to the main window, the dialog counts as open once it is shown,
// answers and has nothing left to paint; IDCANCEL is posted to it, and the
// close counts until the dialog is gone and the main window answers with
// nothing left to paint. The dialog is asked for after a pause of 3 s, 0.6 s
// after a close was asked for, and after 6 s idle (when tavena.exe's
// background animation runs). tavena.exe starts in its test mode with the
// stress meet and opens its about box (19210).
//
//     tv_dialogbench [runs]      (5 runs by default; needs a display)
#include "bench/benchprocess_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kBareClass[] = "TavenaBenchBareDialogWindow";
constexpr char kProgramClass[] = "classProgramTAVENA";
constexpr WPARAM kOpenCommand = 19210;
constexpr double kWaitMs = 60000;
constexpr DWORD kSoonAfterMs = 600;
constexpr DWORD kPauseMs = 3000;
constexpr DWORD kIdleMs = 6000; // the program's idle animation starts after 5 s

// --- The bare program ------------------------------------------------------------------

INT_PTR CALLBACK bareDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// A dialog template with one button, about the size of the about box.
std::vector<WORD> bareTemplate()
{
    std::vector<WORD> t(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto* d = reinterpret_cast<DLGTEMPLATE*>(t.data());
    d->style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    d->cdit = 1;
    d->cx = 220;
    d->cy = 120;
    t.push_back(0); // menu
    t.push_back(0); // class
    for (const char* c = "Programminfo";; ++c) {
        t.push_back(static_cast<WORD>(*c));
        if (*c == 0)
            break;
    }
    t.push_back(8);
    for (const char* c = "MS Shell Dlg";; ++c) {
        t.push_back(static_cast<WORD>(*c));
        if (*c == 0)
            break;
    }
    if (t.size() % 2)
        t.push_back(0);
    std::vector<WORD> item(sizeof(DLGITEMTEMPLATE) / sizeof(WORD), 0);
    auto* i = reinterpret_cast<DLGITEMTEMPLATE*>(item.data());
    i->style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
    i->x = 85;
    i->y = 95;
    i->cx = 50;
    i->cy = 14;
    i->id = IDOK;
    t.insert(t.end(), item.begin(), item.end());
    t.push_back(0xFFFF);
    t.push_back(0x0080); // button
    for (const char* c = "OK";; ++c) {
        t.push_back(static_cast<WORD>(*c));
        if (*c == 0)
            break;
    }
    t.push_back(0); // no creation data
    return t;
}

LRESULT CALLBACK bareProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && wParam == kOpenCommand) {
        static const std::vector<WORD> t = bareTemplate();
        DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                reinterpret_cast<const DLGTEMPLATE*>(t.data()), window,
                                bareDialogProc, 0);
        return 0;
    }
    return benchBareProc(window, message, wParam, lParam);
}

// --- Timing ----------------------------------------------------------------------------

struct OwnedSearch {
    HWND owner;
    HWND found;
};

// The visible top-level window that the main window owns: the dialog.
HWND ownedDialog(HWND main)
{
    OwnedSearch search{main, nullptr};
    EnumWindows(
        [](HWND window, LPARAM p) {
            auto* s = reinterpret_cast<OwnedSearch*>(p);
            if (GetWindow(window, GW_OWNER) == s->owner && IsWindowVisible(window)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Posts the command; milliseconds until the dialog is open, -1 never.
double openDialog(HWND main, HWND* dialog)
{
    const LARGE_INTEGER start = benchNow();
    PostMessageA(main, WM_COMMAND, kOpenCommand, 0);
    while (benchMsSince(start) < kWaitMs) {
        HWND d = ownedDialog(main);
        if (d != nullptr && benchWindowSettled(d)) {
            *dialog = d;
            return benchMsSince(start);
        }
        Sleep(1);
    }
    return -1;
}

// Posts IDCANCEL to the dialog; milliseconds until the main window answers
// with nothing left to paint, -1 never.
double closeDialog(HWND main, HWND dialog, LARGE_INTEGER* start)
{
    *start = benchNow();
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    while (benchMsSince(*start) < kWaitMs) {
        if (!IsWindow(dialog) && benchWindowSettled(main))
            return benchMsSince(*start);
        Sleep(1);
    }
    return -1;
}

struct Times {
    std::vector<double> afterPause, close, soonAfter, animating;
};

// One run over the main window: the dialog opened after a pause and closed,
// then opened and closed again and asked for 0.6 s after that close was
// asked for, and opened once more after an idle time in which the program's
// background animation starts. False when a dialog did not come or go.
bool timeRun(HWND main, Times* times)
{
    HWND dialog = nullptr;
    LARGE_INTEGER closed;
    Sleep(kPauseMs);
    const double afterPause = openDialog(main, &dialog);
    const double close = afterPause < 0 ? -1 : closeDialog(main, dialog, &closed);
    Sleep(kPauseMs);
    if (close < 0 || openDialog(main, &dialog) < 0)
        return false;
    closed = benchNow();
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    Sleep(kSoonAfterMs);
    const double soonAfter = openDialog(main, &dialog);
    if (soonAfter < 0 || closeDialog(main, dialog, &closed) < 0)
        return false;
    Sleep(kIdleMs);
    const double animating = openDialog(main, &dialog);
    if (animating < 0 || closeDialog(main, dialog, &closed) < 0)
        return false;
    times->afterPause.push_back(afterPause);
    times->close.push_back(close);
    times->soonAfter.push_back(soonAfter);
    times->animating.push_back(animating);
    return true;
}

bool timeProgram(const std::string& commandLine, const char* className, int runs, Times* times)
{
    PROCESS_INFORMATION pi;
    if (!benchStartProcess(commandLine, &pi))
        return false;
    HWND main = nullptr;
    const LARGE_INTEGER started = benchNow();
    while (benchMsSince(started) < kWaitMs && main == nullptr) {
        HWND w = benchProcessWindow(pi.dwProcessId, className);
        if (w != nullptr && benchWindowSettled(w))
            main = w;
        else
            Sleep(10);
    }
    int done = 0;
    while (main != nullptr && done < runs && timeRun(main, times))
        ++done;
    benchEndProcess(&pi);
    return done == runs;
}

void report(const char* name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-56s %9.1f %9.1f %9.1f\n", name, ms.front(), ms[ms.size() / 2], ms.back());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "bare") == 0)
        return benchRunBareWindow(kBareClass, bareProc); // as large as the program's window
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
    const std::string program = benchProgramPath("tv_dialogbench");
    if (program.empty() || !benchPrepareStressMeet("tv_dialogbench"))
        return 1;
    Times bare, tavena;
    if (!timeProgram("\"" + benchOwnPath() + "\" bare", kBareClass, runs, &bare) ||
        !timeProgram("\"" + program + "\"", kProgramClass, runs, &tavena)) {
        std::fprintf(stderr, "tv_dialogbench: a window or a dialog did not show\n");
        return 1;
    }
    std::printf("%-56s %9s %9s %9s\n", "a dialog over the main window", "best ms", "median ms",
                "worst ms");
    report("bare Win32: open after a pause", bare.afterPause);
    report("bare Win32: close until the main window answers", bare.close);
    report("bare Win32: open 0.6 s after a close", bare.soonAfter);
    report("bare Win32: open after 6 s idle", bare.animating);
    report("tavena.exe: open after a pause", tavena.afterPause);
    report("tavena.exe: close until the main window answers", tavena.close);
    report("tavena.exe: open 0.6 s after a close", tavena.soonAfter);
    report("tavena.exe: open after 6 s idle (animation running)", tavena.animating);
    return 0;
}
