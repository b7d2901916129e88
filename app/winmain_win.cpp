// Program entry and main window. Start-up takes today's date, brings an
// already running instance to the front, creates the registry tree,
// initialises the control toolkit, sets up AppState and its text block
// (user's ini file, system information, window title), shows the main
// window titled with string 5002 with its status bar (a text pane, the
// clock hh:mm and the date) and runs the message loop; shut-down releases
// what start-up made.
//
// Test mode: when the environment variable TAVENA_TEST_SETTINGS names a
// folder, the program keeps its registry values below
// Software\Kelvara\Tavena2Test, uses the ini file Tavena.ini in that folder
// and leaves the system's print-dialog preference alone, so that a test run
// never touches the user's settings.
#include "base/appstate.h"
#include "base/text/date.h"
#include "base/settings/ini.h"
#include "base/settings/regkey_win.h"
#include "base/text/restext.h"
#include "base/settings/settings.h"
#include "base/settings/sysinfo.h"
#include "base/seams/uiservices.h"
#include "controls/statusbar.h"
#include "controls/toolkit.h"
#include "controls/mask.h"
#include "controls/runner.h"
#include "resources/resource.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kMainClass[] = "classProgramTAVENA";

// The folder of the test mode, empty outside it.
std::string testSettingsFolder()
{
    char folder[MAX_PATH + 1];
    const DWORD n = GetEnvironmentVariableA("TAVENA_TEST_SETTINGS", folder, sizeof folder);
    return n > 0 && n < sizeof folder ? std::string(folder) : std::string();
}

LRESULT CALLBACK appMainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (appState.statusBar)
            SendMessageA(reinterpret_cast<HWND>(appState.statusBar), message, wParam, lParam);
        return 0;
    case WM_DESTROY:
        regSaveWindowPos(window, 1);
        if (appState.statusBar)
            DestroyWindow(reinterpret_cast<HWND>(appState.statusBar));
        appState.statusBar = nullptr;
        PostQuitMessage(0);
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

int appStartup(HINSTANCE instance)
{
    std::memset(&appState, 0, sizeof appState);
    appState.instance = reinterpret_cast<ModuleHandle>(instance);
    appState.resourceModule = appState.instance;
    appState.textBlock = static_cast<AppTextBlock*>(std::calloc(1, sizeof(AppTextBlock)));
    if (appState.textBlock == nullptr)
        return 0;
    const std::string testFolder = testSettingsFolder();
    if (testFolder.empty())
        iniLocate(appState.instance);
    else
        iniSetPath((testFolder + "\\Tavena.ini").c_str());
    sysCollectInfo(&appState.sysInfo);
    sysApplyLayoutLetter(&appState.sysInfo, iniLayoutLetter());
    appState.resourceModule = appState.instance;
    appState.deepColour = appState.sysInfo.colourDepth >= 8 ? 1 : 0;
    resLoadString(5002, appState.textBlock->windowTitle, sizeof appState.textBlock->windowTitle);
    resLoadString(5001, appState.textBlock->versionText, 23);
    return 1;
}

void appShutdown()
{
    if (appState.backgroundBrush)
        DeleteObject(reinterpret_cast<HBRUSH>(appState.backgroundBrush));
    sysFreeInfo(&appState.sysInfo);
    std::free(appState.textBlock);
    std::memset(&appState, 0, sizeof appState);
    iniRelease();
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    dateTodayPacked();
    if (HWND running = FindWindowA(kMainClass, nullptr)) {
        SetForegroundWindow(running);
        return 0;
    }
    const bool testMode = !testSettingsFolder().empty();
    if (testMode)
        regSetProgramKey("Software\\Kelvara\\Tavena2Test");
    regCreateTree();
    ctlInit(instance);
    if (!appStartup(instance))
        return 1;
    if (!testMode)
        regEnableLegacyPrintDialog();

    appState.backgroundBrush = reinterpret_cast<BrushHandle>(CreateSolidBrush(RGB(0, 0, 0x80)));
    WNDCLASSA wc = {};
    wc.style = CS_BYTEALIGNCLIENT | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = appMainWndProc;
    wc.cbWndExtra = 12;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(appState.backgroundBrush);
    wc.lpszClassName = kMainClass;
    HWND window = nullptr;
    if (RegisterClassA(&wc)) {
        window = CreateWindowA(kMainClass, appState.textBlock->windowTitle, WS_OVERLAPPEDWINDOW,
                               CW_USEDEFAULT, CW_USEDEFAULT, 800, 600, nullptr, nullptr, instance,
                               nullptr);
    }
    if (window == nullptr) {
        appShutdown();
        if (!testMode)
            regRestorePrintDialog();
        return 255;
    }
    appState.mainWindow = reinterpret_cast<WindowHandle>(window);
    regRestoreWindowPos(window, 1);
    // The status bar: a text pane, the clock hh:mm and the date, sharing
    // the width.
    const StatusPaneSet panes = {
        3, {{0, STATUS_PANE_TEXT}, {0, STATUS_PANE_CLOCK}, {0, STATUS_PANE_DATE}}};
    appState.statusBar =
        reinterpret_cast<WindowHandle>(ctlCreateStatusBar(instance, window, &panes));
    statusSetText(0);
    // Keys inside modal loops reach the active dialog first (function keys).
    appState.msgFilterHook = reinterpret_cast<HookHandle>(
        SetWindowsHookExA(WH_MSGFILTER, appMsgFilterHook, nullptr, GetCurrentThreadId()));

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    ctlMaskInputMode(0);
    if (appState.msgFilterHook)
        UnhookWindowsHookEx(reinterpret_cast<HHOOK>(appState.msgFilterHook));
    appShutdown();
    if (!testMode)
        regRestorePrintDialog();
    return static_cast<int>(msg.wParam);
}
