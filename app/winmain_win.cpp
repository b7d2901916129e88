// Program entry and main window. Start-up takes today's date, brings an
// already running instance to the front, sets up AppState and its text
// block, shows the main window titled with string 5002 and runs the message
// loop; shut-down releases what start-up made.
#include "base/appstate.h"
#include "base/date.h"
#include "resources/resource.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

const char kMainClass[] = "classProgramTAVENA";

LRESULT CALLBACK appMainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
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
    LoadStringA(instance, 5002, appState.textBlock->windowTitle, sizeof appState.textBlock->windowTitle);
    LoadStringA(instance, 5001, appState.textBlock->versionText, 23);
    return 1;
}

void appShutdown()
{
    if (appState.backgroundBrush)
        DeleteObject(reinterpret_cast<HBRUSH>(appState.backgroundBrush));
    std::free(appState.textBlock);
    std::memset(&appState, 0, sizeof appState);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    dateTodayPacked();
    if (HWND running = FindWindowA(kMainClass, nullptr)) {
        SetForegroundWindow(running);
        return 0;
    }
    if (!appStartup(instance))
        return 1;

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
        return 255;
    }
    appState.mainWindow = reinterpret_cast<WindowHandle>(window);
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    appShutdown();
    return static_cast<int>(msg.wParam);
}
