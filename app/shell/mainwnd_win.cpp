// The main window: class registration, the meet block over the tiled
// background, the status bar, the meet-dependent menus, the idle animation
// and the messages other parts send to the shell. The menu and animation
// rules are portable (app/shell/menurules.h, app/shell/idleanim.h); this file applies
// them to the window.
//
// The idle animation shifts the origin of one pattern brush made of the
// background bitmap and fills the area once per step, so a step is a single
// GDI operation whatever the window's size.
#include "app/shell/appstartup.h"
#include "app/shell/idleanim.h"
#include "app/shell/menurules.h"
#include "app/shell/shell_win.h"

#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "base/settings/regkey_win.h"
#include "base/text/restext.h"
#include "controls/runner.h"
#include "controls/statusbar.h"
#include "data/events/eventlist.h"
#include "db/meetsettings.h"
#include "export/update/update.h"
#include "lists/preview/preview_win.h"
#include "resources/resource.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int idleState = 1;
int patternOffset = 0; // horizontal origin of the background pattern

// The background: bitmap 111 as a DIB pattern brush, and its palette.
HBRUSH backgroundPattern;
HPALETTE backgroundPalette;
int patternWidth;
bool backgroundTried;

void loadBackground()
{
    if (backgroundTried)
        return;
    backgroundTried = true;
    HINSTANCE module = reinterpret_cast<HINSTANCE>(appState.resourceModule);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDB_BACKGROUND),
                                reinterpret_cast<LPCSTR>(RT_BITMAP));
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* header =
        loaded ? static_cast<const BITMAPINFOHEADER*>(LockResource(loaded)) : nullptr;
    if (header == nullptr)
        return;
    backgroundPalette = appBitmapPalette(header);
    backgroundPattern = CreateDIBPatternBrushPt(header, DIB_RGB_COLORS);
    patternWidth = header->biWidth;
}

void freeBackground()
{
    if (backgroundPattern)
        DeleteObject(backgroundPattern);
    if (backgroundPalette)
        DeleteObject(backgroundPalette);
    backgroundPattern = nullptr;
    backgroundPalette = nullptr;
    backgroundTried = false;
    patternOffset = 0;
}

// The client area without the status bar.
RECT animationArea(HWND window)
{
    RECT area;
    GetClientRect(window, &area);
    if (appState.statusBar) {
        RECT bar;
        GetWindowRect(reinterpret_cast<HWND>(appState.statusBar), &bar);
        area.bottom -= bar.bottom - bar.top;
        if (area.bottom < area.top)
            area.bottom = area.top;
    }
    return area;
}

// Fills the rectangle with the background pattern at the current offset.
void fillBackground(HWND, HDC dc, const RECT& rect)
{
    HPALETTE oldPalette = nullptr;
    if (backgroundPalette && (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) {
        oldPalette = SelectPalette(dc, backgroundPalette, FALSE);
        RealizePalette(dc);
    }
    POINT old;
    SetBrushOrgEx(dc, patternOffset, 0, &old);
    FillRect(dc, &rect, backgroundPattern);
    SetBrushOrgEx(dc, old.x, old.y, nullptr);
    if (oldPalette)
        SelectPalette(dc, oldPalette, FALSE);
}

void applyIdle(HWND window, const IdleAnimEffect& e)
{
    if (e.killTimer)
        KillTimer(window, static_cast<UINT_PTR>(e.killTimer));
    if (e.setTimer)
        SetTimer(window, static_cast<UINT_PTR>(e.setTimer), static_cast<UINT>(e.periodMs), nullptr);
    if (e.repaint) {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
}

// One step of the animation: the pattern moves one pixel to the right.
void animationStep(HWND window)
{
    if (!appState.deepColour || backgroundPattern == nullptr)
        return; // the plain navy brush shows no movement
    patternOffset = idleAnimNextOffset(patternOffset, patternWidth);
    const RECT area = animationArea(window);
    HDC dc = GetDC(window);
    fillBackground(window, dc, area);
    ReleaseDC(window, dc);
}

void setMenuItem(HMENU menu, int command, bool on)
{
    EnableMenuItem(menu, static_cast<UINT>(command),
                   MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
}

std::string loadText(int id)
{
    char buffer[256] = "";
    resLoadRaw(id, buffer, sizeof buffer);
    return buffer;
}

void drawRow(HDC dc, const RECT& client, int row, int w, int h, const std::string& label,
             const std::string& value)
{
    const int top = client.top + 4 + row * h;
    RECT labelBox = {client.left, top, client.left + w, top + h + 2};
    DrawTextA(dc, label.c_str(), -1, &labelBox, DT_RIGHT | DT_NOPREFIX);
    RECT valueBox = {client.left + w + 6, top, client.right, top + h + 2};
    DrawTextA(dc, value.c_str(), -1, &valueBox, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

} // namespace

HPALETTE appBitmapPalette(const BITMAPINFOHEADER* header)
{
    if (header == nullptr)
        return nullptr;
    int colours = static_cast<int>(header->biClrUsed);
    if (colours == 0) {
        switch (header->biBitCount) {
        case 1: colours = 2; break;
        case 4: colours = 16; break;
        case 8: colours = 256; break;
        default: colours = 0; break;
        }
    }
    if (colours <= 0 || colours > 256)
        return nullptr;
    const auto* table =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + header->biSize);
    struct {
        WORD version;
        WORD count;
        PALETTEENTRY entries[256];
    } palette = {};
    palette.version = 0x300;
    palette.count = static_cast<WORD>(colours);
    for (int i = 0; i < colours; ++i)
        palette.entries[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&palette));
}

int appPaintBackground(HWND window, HDC dc)
{
    if (window == nullptr) {
        freeBackground();
        return 0;
    }
    loadBackground();
    if (backgroundPattern == nullptr)
        return static_cast<int>(
                   DefWindowProcA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)) != 0;
    RECT client;
    GetClientRect(window, &client);
    fillBackground(window, dc, client);
    return 1;
}

void appPaintMeetInfo(HWND window, HDC dc)
{
    const AppTextBlock* t = appText();
    if (t == nullptr)
        return;
    RECT client;
    GetClientRect(window, &client);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 0));
    const std::string typeLabel = loadText(31522);
    SIZE size = {};
    GetTextExtentPoint32A(dc, typeLabel.c_str(), static_cast<int>(typeLabel.size()), &size);
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    const int w = size.cx * 6 / 5;
    const int h = tm.tmHeight + 4;

    const int typeText = appCompetitionTypeTextId(appState.competitionType);
    int32_t stored = 0;
    meetGetValue(MS_POINTS_SYSTEM, &stored);
    const int32_t system = appEffectivePointsSystem(
        stored, appState.meetYear, appState.competitionType, appState.courseLength);
    // No meet open (none chosen, or it closed for a run's list): the rows
    // stay empty rather than show a meet that cannot be worked on.
    const bool open = appMeetIsOpen();
    drawRow(dc, client, 1, w, h, loadText(31520), open ? t->title1 : "");
    drawRow(dc, client, 2, w, h, loadText(31521), open ? t->meetFolder : "");
    drawRow(dc, client, 3, w, h, typeLabel, typeText ? loadText(typeText) : std::string());
    drawRow(dc, client, 4, w, h, loadText(31523),
            appSessionText(appState.currentSession, loadText(31525).c_str()));
    drawRow(dc, client, 5, w, h, loadText(31524), appPointsSystemName(system));

    HFONT big = CreateFontA(72, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    HGDIOBJ old = SelectObject(dc, big);
    TEXTMETRICA bigTm = {};
    GetTextMetricsA(dc, &bigTm);
    RECT box = client;
    box.top = client.top + 4 + 6 * h + bigTm.tmHeight;
    DrawTextA(dc, t->versionText, -1, &box, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(big);
}

void appEnableMenus(HWND window, bool on)
{
    HMENU bar = GetMenu(window);
    if (bar == nullptr)
        return;
    const UINT flag = on ? MF_ENABLED : MF_GRAYED | MF_DISABLED;
    for (int i = kMeetPopupFirst; i <= kMeetPopupLast; ++i)
        EnableMenuItem(bar, static_cast<UINT>(i), MF_BYPOSITION | flag);
    for (int command : kMeetMenuCommands)
        EnableMenuItem(bar, static_cast<UINT>(command), MF_BYCOMMAND | flag);
}

int appUpdateFinalsMenu(HWND window)
{
    EventListBlock* block = nullptr;
    EventRow* rows = nullptr;
    int32_t count = 0;
    if (!appMeetIsOpen() || evlLock(&block, &rows, &count) != 1)
        return -1;
    bool final = false;
    for (int32_t i = 0; i < count && rows; ++i)
        if (rows[i].roundType == 3 || rows[i].roundType == 4)
            final = true;
    evlUnlock(0);
    const int state = appFinalsMenuState(count, final);
    if (state >= 0 && window)
        if (HMENU bar = GetMenu(window))
            setMenuItem(bar, 13100, state == 0);
    return state;
}

void appUpdateMenusForMeet(HWND window)
{
    HMENU bar = GetMenu(window);
    if (bar) {
        for (const MenuRule& rule : appMenuRulesForMeet(appState.competitionType, appState.enmOn))
            setMenuItem(bar, rule.command, rule.enabled);
    }
    appUpdateFinalsMenu(window);
    DrawMenuBar(window);
    InvalidateRect(window, nullptr, TRUE);
}

int appOpenMeetInWindow(HWND window, int force)
{
    appSetMeetOpen(false);
    InvalidateRect(window, nullptr, TRUE);
    appEnableMenus(window, false);
    if (appOpenLastMeet(force) != 1) {
        DrawMenuBar(window);
        return 0;
    }
    appEnableMenus(window, true);
    appUpdateMenusForMeet(window);
    statusSetText(0);
    return 1;
}

void appCloseMeetForWaitingRun()
{
    appSetMeetOpen(false);
    HWND window = reinterpret_cast<HWND>(appState.mainWindow);
    if (window == nullptr)
        return;
    appEnableMenus(window, false);
    DrawMenuBar(window);
    InvalidateRect(window, nullptr, TRUE);
}

void appIdleAnimStart(HWND window)
{
    applyIdle(window, idleAnimStart(&idleState, IsIconic(window) != 0));
}

void appIdleAnimStop(HWND window)
{
    applyIdle(window, idleAnimStop(&idleState));
}

int appIdleAnimState()
{
    return idleState;
}

LRESULT CALLBACK appMainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
        idleState = 1;
        SetWindowLongA(window, 4, 0);
        SetWindowLongA(window, 8, 0);
        break;
    case WM_CREATE:
        appState.mainWindow = reinterpret_cast<WindowHandle>(window);
        appOpenMeetInWindow(window, 0);
        return 0;
    case APPM_AFTER_FIRST_PAINT:
        // Whatever still waits to be painted goes first. Then the quiet
        // check of the update server, when due (reading the installed
        // reference files, perhaps a request to the server); its dialog
        // opens from the timer.
        UpdateWindow(window);
        updateReadLocalVersions();
        if (updateCheckAtStart() > 0)
            SetTimer(window, TIMER_UPDATE_CHECK, 100, nullptr);
        return 0;
    case WM_DESTROY:
        if (idleState > 1)
            KillTimer(window, static_cast<UINT_PTR>(idleState));
        idleState = 1;
        regSaveWindowPos(window, 1);
        if (appState.statusBar)
            DestroyWindow(reinterpret_cast<HWND>(appState.statusBar));
        appState.statusBar = nullptr;
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        appUpdateFinalsMenu(window);
        if (appState.statusBar)
            SendMessageA(reinterpret_cast<HWND>(appState.statusBar), message, wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            if (idleState == IDLE_ARMED)
                appIdleAnimStart(window);
        } else {
            applyIdle(window, idleAnimDeactivate(&idleState));
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        // The meet block is drawn in the context's own font; the small
        // font belongs to the status bar.
        if (idleState != IDLE_ANIMATING)
            appPaintMeetInfo(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_ERASEBKGND:
        if (appState.deepColour)
            return appPaintBackground(window, reinterpret_cast<HDC>(wParam));
        break;
    case WM_CHAR:
        if (wParam == VK_ESCAPE) {
            PostMessageA(window, WM_CLOSE, 0, 0);
            return 0;
        }
        return 1;
    case WM_COMMAND: {
        appIdleAnimStop(window);
        const int result = cmdDispatch(window, wParam, lParam);
        appIdleAnimStart(window);
        if (result != 0)
            return 0;
        break;
    }
    case WM_TIMER:
        if (wParam == TIMER_UPDATE_CHECK) {
            KillTimer(window, TIMER_UPDATE_CHECK);
            cmdDispatch(window, 19230, 1);
        } else if (wParam == TIMER_IDLE) {
            appIdleAnimStart(window);
        } else if (static_cast<int>(wParam) == idleState) {
            animationStep(window);
        }
        return 0;
    case WM_MENUSELECT:
        if (HIWORD(wParam) == 0xFFFF && LOWORD(wParam) == 0)
            appIdleAnimStart(window);
        else
            appIdleAnimStop(window);
        return 0;
    case WM_LBUTTONDOWN: appIdleAnimStop(window); return 0;
    case APPM_SHELLREQUEST:
        if (wParam == SHELL_SHOW_HELP)
            helpShowTopic(window, static_cast<int>(lParam), 0);
        else if (wParam == SHELL_STATUS_TEXT)
            statusSetText(LOWORD(lParam));
        return 0;
    case APPM_PROGRESS:
        if (wParam == PROGRESS_PERCENT)
            statusSetProgress(static_cast<int>(lParam));
        return 0;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int appCreateMainWindow(HINSTANCE instance, const char* commandLine, int)
{
    WNDCLASSA wc = {};
    wc.style = CS_BYTEALIGNCLIENT | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = appMainWndProc;
    wc.cbWndExtra = 12;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_TAVENA));
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(appState.backgroundBrush);
    wc.lpszMenuName = MAKEINTRESOURCEA(IDM_MAIN);
    wc.lpszClassName = kMainWindowClass;
    if (!RegisterClassA(&wc))
        return 0;
    if (!previewRegisterClass(instance, wc.hIcon))
        return 0;

    RECT desk;
    GetWindowRect(GetDesktopWindow(), &desk);
    HWND window = CreateWindowA(kMainWindowClass, appState.textBlock->windowTitle,
                                WS_OVERLAPPEDWINDOW, desk.left, desk.top,
                                desk.right - desk.left + 1, (desk.bottom - desk.top + 1) * 3 / 4,
                                nullptr, nullptr, instance, const_cast<char*>(commandLine));
    if (window == nullptr)
        return 0;
    appState.mainWindow = reinterpret_cast<WindowHandle>(window);
    HDC dc = GetDC(window);
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    ReleaseDC(window, dc);
    appState.fontSmall = reinterpret_cast<FontHandle>(
        CreateFontA(14, 0, 0, 0, 300, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_SWISS, "Helv"));
    appState.fontFixed = reinterpret_cast<FontHandle>(
        CreateFontA(tm.tmHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH | FF_MODERN, "Terminal"));
    regRestoreWindowPos(window, 1);
    const StatusPaneSet panes = {
        3, {{0, STATUS_PANE_TEXT}, {0, STATUS_PANE_CLOCK}, {0, STATUS_PANE_DATE}}};
    HWND bar = ctlCreateStatusBar(instance, window, &panes);
    appState.statusBar = reinterpret_cast<WindowHandle>(bar);
    if (bar && appState.fontSmall)
        SendMessageA(bar, WM_SETFONT, reinterpret_cast<WPARAM>(appState.fontSmall), TRUE);
    statusSetText(0);
    // What the first paint does not show waits until the window runs.
    PostMessageA(window, APPM_AFTER_FIRST_PAINT, 0, 0);
    return 1;
}
