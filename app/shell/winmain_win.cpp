// Program entry: start-up in its fixed order (today's date, a running
// instance brought to the front, registry tree, control toolkit, HTML
// colours, AppState, the system-date check, the command line, the print
// dialog, the main window, accelerators and the message-filter hook), the
// message loop, and shut-down. Exit codes: 0 normal end, another instance
// running, or a container named on the command line; 1 the application
// state cannot be allocated; 2 the system date lies before 2002; 255 the
// main window cannot be created.
//
// Test mode: when the environment variable TAVENA_TEST_SETTINGS names a
// folder, the program keeps its registry values below
// Software\Kelvara\Tavena2Test, uses the ini file Tavena.ini in that folder
// and leaves the system's print-dialog preference alone, so that a test run
// never touches the user's settings. A failed invariant check (base/check.h)
// is written to the trace channel and, outside the test mode, shown in a box
// before the program ends.
#include "app/shell/appstartup.h"
#include "app/shell/cmdline.h"
#include "app/shell/htmlpage.h"
#include "app/shell/shell_win.h"

#include "base/appstate.h"
#include "base/check.h"
#include "base/settings/ini.h"
#include "base/settings/regkey_win.h"
#include "base/settings/settings.h"
#include "base/settings/sysinfo.h"
#include "base/text/date.h"
#include "controls/mask.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "lists/core/pagestore_win.h"
#include "lists/devices/picture_win.h"
#include "lists/writers/htmlwriter.h"
#include "resources/resource.h"

#include <string>

namespace {

std::string testFolder;
bool testFolderRead;

// The reporter of failed invariant checks: the trace channel, and a box
// outside the test mode, where no test waits for a click.
void reportFailedCheck(const char* message)
{
    appReportFailedCheck(message, appTestSettingsFolder()[0] == 0);
}

} // namespace

const char* appTestSettingsFolder()
{
    if (!testFolderRead) {
        testFolderRead = true;
        char folder[MAX_PATH + 1];
        const DWORD n = GetEnvironmentVariableA("TAVENA_TEST_SETTINGS", folder, sizeof folder);
        if (n > 0 && n < sizeof folder)
            testFolder = folder;
    }
    return testFolder.c_str();
}

int appStartup(HINSTANCE instance)
{
    if (appStateBegin(reinterpret_cast<ModuleHandle>(instance)) != 1)
        return 0;
    const std::string test = appTestSettingsFolder();
    if (test.empty())
        iniLocate(appState.instance);
    else
        iniSetPath((test + "\\Tavena.ini").c_str());
    sysCollectInfo(&appState.sysInfo);
    sysApplyLayoutLetter(&appState.sysInfo, iniLayoutLetter());
    appStateFinish();
    return 1;
}

void appShutdown()
{
    if (appState.fontSmall)
        DeleteObject(reinterpret_cast<HFONT>(appState.fontSmall));
    if (appState.fontFixed)
        DeleteObject(reinterpret_cast<HFONT>(appState.fontFixed));
    if (appState.backgroundBrush)
        DeleteObject(reinterpret_cast<HBRUSH>(appState.backgroundBrush));
    appState.fontSmall = appState.fontFixed = nullptr;
    appState.backgroundBrush = nullptr;
    appStateShutdown();
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show)
{
    dateTodayPacked();
    if (HWND running = FindWindowA(kMainWindowClass, nullptr)) {
        if (IsIconic(running))
            ShowWindow(running, SW_RESTORE);
        SetForegroundWindow(running);
        BringWindowToTop(running);
        return 0;
    }
    const bool testMode = appTestSettingsFolder()[0] != 0;
    tvAssertSetReporter(reportFailedCheck);
    if (testMode)
        regSetProgramKey("Software\\Kelvara\\Tavena2Test");
    regCreateTree();
    ctlInit(instance);
    appDefaultHtmlColours();
    htmlSetColourSource(appHtmlColour);
    if (!appStartup(instance))
        return 1;
    if (const int code = appCheckSystemDate(); code != 0) {
        appShutdown();
        return code;
    }
    if (appHandleCommandLine(commandLine) != 0) {
        appShutdown();
        return 0;
    }
    if (!testMode)
        regEnableLegacyPrintDialog();
    appState.backgroundBrush = reinterpret_cast<BrushHandle>(CreateSolidBrush(RGB(0, 0, 0x80)));
    cmdRegisterAll();
    // Lists find the program's own bitmaps (the footer logo and others).
    pageStoreInstallWinLoaders();
    pictureInstallLoader();
    if (!appCreateMainWindow(instance, commandLine, show)) {
        appShutdown();
        if (!testMode)
            regRestorePrintDialog();
        return 255;
    }
    HWND window = reinterpret_cast<HWND>(appState.mainWindow);
    HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDA_MAIN));
    appState.msgFilterHook = reinterpret_cast<HookHandle>(
        SetWindowsHookExA(WH_MSGFILTER, appMsgFilterHook, nullptr, GetCurrentThreadId()));
    char printer[64] = "";
    // Printer set-up once when slot 1 holds no printer; not in the test
    // mode, whose fresh settings never hold one.
    if (!testMode &&
        (regReadPrinterSlot(1, PRN_NAME, printer, sizeof printer) != 1 || printer[0] == 0) &&
        cmdFindDialog(15020) != nullptr)
        PostMessageA(window, WM_COMMAND, 15020, reinterpret_cast<LPARAM>(window));

    MSG msg = {};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (accelerators && msg.hwnd && IsWindow(window) &&
            TranslateAcceleratorA(window, accelerators, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    ctlMaskInputMode(0);
    pictureShutdown();
    if (appState.msgFilterHook)
        UnhookWindowsHookEx(reinterpret_cast<HHOOK>(appState.msgFilterHook));
    appPaintBackground(nullptr, nullptr);
    appShutdown();
    pathAppPathsSingleton(0, nullptr, nullptr);
    if (!testMode)
        regRestorePrintDialog();
    return static_cast<int>(msg.wParam);
}
