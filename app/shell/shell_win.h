// The shell's Win32 side: the main window (class classProgramTAVENA, its
// menus, painting, status bar and idle animation), the command dispatcher
// and the start-up and shut-down of the program. Other parts reach the main
// window with APPM_SHELLREQUEST and APPM_PROGRESS; every command of a menu,
// accelerator or other part ends in cmdDispatch.
#pragma once

#include "app/shell/cmdtable.h"

#include <windows.h>

// Messages the main window answers for other parts; both return 0.
constexpr UINT APPM_SHELLREQUEST = 1048; // wParam 1001: help topic lParam; 1004: status text of
                                         // the string id in the low word of lParam
constexpr UINT APPM_PROGRESS = 1552;     // wParam 11: lParam percent in the status bar
// Posted to the main window once it is created and painted: the start-up steps
// that the first paint does not need run when it arrives (the update check).
constexpr UINT APPM_AFTER_FIRST_PAINT = WM_APP + 1;
enum : WPARAM {
    SHELL_SHOW_HELP = 1001,
    SHELL_STATUS_TEXT = 1004,
    PROGRESS_PERCENT = 11,
};

constexpr char kMainWindowClass[] = "classProgramTAVENA";

// Start-up and shut-down of AppState with the user's ini file and the
// system information (app/shell/appstartup.h holds the portable steps). In the
// program's test mode (TAVENA_TEST_SETTINGS names a folder) the ini file is
// Tavena.ini in that folder.
int appStartup(HINSTANCE instance);
void appShutdown();
// The folder of the test mode, empty outside it.
const char* appTestSettingsFolder();
// The program's reporter of a failed invariant check (base/check.h; the
// message is its report): the trace line and, with box (outside the test
// mode), a box with the message, both from a thread of their own. The
// calling thread waits until the box is closed without taking a message, so
// that none of the program's window procedures, timers or hooks runs after
// the breach; the caller then ends the program.
void appReportFailedCheck(const char* message, bool box);

// Registers the window classes and creates the main window (AppState's
// mainWindow, statusBar and fonts), which opens the last meet. 1, or 0 when
// a class cannot be registered or the window cannot be created.
int appCreateMainWindow(HINSTANCE instance, const char* commandLine, int show);
LRESULT CALLBACK appMainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Meet-dependent menus on or off (the popups "&Wettkampf" to "E&xport",
// archive, certificate files, printer set-up and three help entries).
void appEnableMenus(HWND window, bool on);
// The competition-type rules, the finals entry, then the menu bar is drawn
// again and the client area invalidated.
void appUpdateMenusForMeet(HWND window);
// The finals entry: -1 without events (left as it is), else 0 enabled or
// 3 grayed.
int appUpdateFinalsMenu(HWND window);
// Opens the meet of "DatabaseFolder" (force 0: only when it is to be opened
// at start) with the menus off while it opens and on with the type rules
// after it opened. 1 when the meet is open.
int appOpenMeetInWindow(HWND window, int force);
// Takes the meet out of the main window when a run could not put its tables
// in place (db/runtables.h): the table layer has closed it until the next
// opening finishes the run, and the operator has been told.
void appCloseMeetForWaitingRun();

// The meet block and the background (a tiled bitmap 111 with its palette,
// shifted by the idle animation's offset). appPaintBackground with no
// window frees the bitmap, the pattern brush and the palette.
void appPaintMeetInfo(HWND window, HDC dc);
int appPaintBackground(HWND window, HDC dc);
// A palette from the colour table of a DIB (the bitmap's header and colour
// table); null when it has no colour table.
HPALETTE appBitmapPalette(const BITMAPINFOHEADER* header);

void appIdleAnimStart(HWND window);
void appIdleAnimStop(HWND window);
// The idle animation's state (tests).
int appIdleAnimState();

// Runs a command of the main window: the low 16 bits of command are the id,
// the parameter goes to the dialog. Result: a dialog's end value; 1 for a
// direct command; 0 for an unknown command (message 23013) and for a
// command that needs a meet while none is open (message 23015).
int cmdDispatch(HWND window, WPARAM command, LPARAM param);
// Loads the common controls (comctl32) and registers their window classes
// (the list views of several dialogs), once. tavena.exe loads the library
// only here, at the first command, not before its first paint
// (cmake/DelayImports.cmake); cmdDispatch calls it before every command.
void appLoadCommonControls();
// Stores a dialog procedure in a table row.
inline CmdDialogProc cmdProc(DLGPROC proc)
{
    return reinterpret_cast<CmdDialogProc>(proc);
}
// Adds the rows of the command table to the dispatcher and installs the
// calls that lower layers make into the shell (called once at start).
void cmdRegisterAll();

// The application-paths object (app/shell/apppaths.h): with create 1 made on
// first use and returned; with 0 freed (null).
class CAppPaths;
CAppPaths* pathAppPathsSingleton(int create, const char* name, HINSTANCE instance);

// The about box (template 19210).
INT_PTR CALLBACK dlgAboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The colour-count part of the about box: the count for the bits per pixel
// (2 to the bits below 25, else 16777216) and whether the "more than" form
// (string 5129) is used.
long appColourCount(int bitsPerPixel, bool* moreThan);
