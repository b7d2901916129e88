// The global application state: one AppState record, which every subsystem
// reads, and its text block AppTextBlock. The shell zeroes and fills it at
// start-up, meet opening and from the meet base settings; it is zeroed again
// at shut-down. Portable: Win32 objects appear as the opaque handles of
// base/mem/handles.h.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>

// System information gathered once at start (sysCollectInfo, base/settings/sysinfo.h)
// and freed at exit (sysFreeInfo).
struct SysInfo {
    int32_t screenWidth; // pixels of the primary screen
    int32_t screenHeight;
    int32_t dialogBaseUnit; // horizontal dialog base unit (pixels per 4 units)
    int32_t colourDepth;    // planes * bits per pixel of the display
    int32_t layoutClass;    // 'a', 'b' or 'c'; the ini option "DLL" may replace it
    int32_t uiSize;         // 12, 20 or 24 from the layout class
    char* programFolder;    // folder of the program file, no closing backslash (heap)
    char* tempFolder;       // the temporary folder, no closing backslash (heap)
};

struct AppTextBlock {
    char meetFolder[256];    // folder of the open meet, no closing backslash
    char exchangeRoot[4];    // root of the exchange drive, e.g. "A:\"
    char title1[82];         // meet title line 1 (meet base text 101)
    char title2[82];         // meet title line 2 (meet base text 102)
    char organiserLine[164]; // organiser and host in one line
    char organiser[82];      // meet base text 105
    char host[82];           // meet base text 104
    char versionText[24];    // string 5001
    char windowTitle[60];    // string 5002
    char textBuffer[1024];   // texts loaded by number, status and message texts
    char lineBuffer[1024];   // line buffer of the text and HTML line writers
    char workText[301];      // work text of the list builders
};

struct AppState {
    ModuleHandle instance;       // the program's module
    ModuleHandle resourceModule; // module of templates, strings and bitmaps
    WindowHandle mainWindow;
    WindowHandle statusBar;
    HookHandle msgFilterHook;
    uint16_t deepColour; // 1 when the display has 8 or more bits per pixel
    uint16_t dialogId;   // template id of the dialog last opened by the dispatcher
    FontHandle fontSmall;
    FontHandle fontFixed;
    BrushHandle backgroundBrush;
    // Meet globals, from the meet base records and meet settings. Written
    // only by the meet opening (data/meet/meetopen.h) and the base settings
    // (meetLoadBaseSettings); the layers above change them through the
    // setters of the meet opening.
    int32_t lanes;
    int32_t courseLength; // 25 or 50
    int32_t timingKind;   // 0 hand, 1 automatic, 2 semi-electronic, 3 pads at both ends
    int32_t meetYear;
    int32_t competitionType; // 0 normal, 1 DMS, 2 DMS J, 3 open water
    int32_t enmOn;
    int32_t reactionTimes;
    int32_t naHandling;
    int32_t laneZeroFirst;
    int32_t openWater;       // 1 in an open-water meet; also the swim-time text kind
    int32_t currentSession;  // 0 or less = all sessions
    MemHandle genderList;    // RowList of kind 201
    MemHandle strokeList;    // RowList of kind 204
    MemHandle clubSelection; // i32 block {n + 2; 2; n club ids}
    int32_t currentClub;
    int32_t currentPerson;
    int32_t eventCount;
    int32_t currentEvent; // 1-based position in the event list; -1 after a cancelled choice
    int32_t selectClub;
    int32_t selectPerson;
    char selectGender[2];
    int32_t relayMemberChoice;  // 1 while the relay-names dialog chooses relay swimmers
    int32_t skipEventSelection; // result entry opens on currentEvent without the event choice
    SysInfo sysInfo;
    AppTextBlock* textBlock;
};

// The one application state of the program.
extern AppState appState;

// Zeroes the application state and the content of its text block, keeping the
// text block itself and the system information (their owners free them).
// Tests call it so that no test sees a meet of another.
void appStateReset();

// The text block; valid between the shell's start-up and shut-down.
inline AppTextBlock* appText()
{
    return appState.textBlock;
}
