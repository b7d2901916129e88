// Start-up and shut-down of the application state that need no window:
// AppState and its text block, the table layer, the shared gender and
// stroke lists, the system-date check and the opening of the last meet.
// Portable; the win tree's appStartup and appShutdown
// (app/shell/winmain_win.cpp) wrap these with the user's ini file, the system
// information and the GDI objects, and the benchmark times them.
#pragma once

#include "base/mem/handles.h"
#include "resources/string_names.h"

// Zeroes AppState, stores the instance and allocates the zeroed text block.
// 1, or 0 when the block cannot be allocated.
[[nodiscard]] int appStateBegin(ModuleHandle instance);
// The rest of the start-up after the ini file and the system information:
// the resource module, deepColour (colour depth of 8 or more), the window
// title (string 5002) and version text (string 5001; a missing one is
// reported and left empty) and the table layer without a meet folder.
void appStateFinish();
// Releases what the state holds: the record caches, the shared lists and
// the club selection, the table layer (which deletes the meet folder's
// index files), the hold on the meet folder (after the tables are closed),
// the system information and the text block; zeroes AppState and releases
// the ini path. Safe to call when appStateBegin failed.
void appStateShutdown();

// Whether a meet is open: set when a meet opening succeeded, cleared when
// one starts and at shut-down. Commands that work on the meet refuse to run
// without one.
bool appMeetIsOpen();
void appSetMeetOpen(bool open);

// The system date check of the start: 0 when today lies on or after
// 1 January 2002; otherwise message IDS_APP_DATE_TOO_EARLY as an error box
// without owner and 2 (the program's exit code).
[[nodiscard]] int appCheckSystemDate();

// Opens the meet of "DatabaseFolder" through meetOpen: with force 0 only
// when "DatabaseLoadAtStart" is on. A folder that is not set or missing
// gives message IDS_APP_MEET_FOLDER_MISSING and switches
// "DatabaseLoadAtStart" off. 1 when the meet is open, else 0.
[[nodiscard]] int appOpenLastMeet(int force);
