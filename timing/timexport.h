// The start data that the timing systems read before a session: the
// control file and one file per heat for the consoles (the "RG96" layouts)
// and the "NAM" programs (timExportRg96), and "events.ini" with one
// "n%03d.ini" per event for the sibling timing programs
// (timExportSiblingLists). The timing-export dialog calls them with the
// session chosen in its list (0 = all sessions); the target folder is
// chosen with the save dialog of the file-dialog seam, so the writers run
// the same under tests.
//
// Formats of timExportRg96 (TIM_RG96_*):
//
// | format | control file   | heat file      | lane at the start | field columns | line |
// |--------|----------------|----------------|-------------------|---------------|------|
// | 0 Swim | "steuer.txt"   | "%05d%03d.nam" | "%2d"             | 2, 33, 62     | 82   |
// | 1 Wave | "steuer.txt"   | "%05d%03d.nam" | "%02d"            | 2, 32, 62     | 82   |
// | 2 Ares | "steu_tab.asc" | "%03d%02d.nam" | none              | 0, 30, 60     | 80   |
// | 3 Colo | "steu_tab.asc" | "%03d%02d.nam" | none              | 0, 30, 60     | 80   |
// | 4 Quan | "steu_tab.asc" | "%03d%02d.nam" | none              | 0, 30, 60     | 80   |
//
// The heat file's name takes the event's timing number and the heat; its
// lines are exactly the line length long, blank but for the lane number
// and, for a started swimmer, the three fields: last name (relays: the
// club's name), first name (relays: the team member text), club short
// name, each cut at the next field's column and at the line's end. The
// control file has one line per event of the meet with its event text
// (evlEventText 38, 37, 31, 39, 40) and, but for Wave, the world, European
// and national record times and "WR DR ER". Every line ends with CR LF.
//
// Texts from the meet never change a file's name nor a line's length or
// field count: control characters become blanks, and in the ";"-separated
// fields of the sibling files a ";" inside a name becomes ",".
#pragma once

#include "base/mem/handles.h"

#include <cstdint>

enum : int {
    TIM_RG96_SWIM = 0,
    TIM_RG96_WAVE = 1,
    TIM_RG96_ARES = 2,
    TIM_RG96_COLORADO = 3,
    TIM_RG96_QUANTUM = 4,
};

// The folder kind (pathLastFolder) of the timing exports.
constexpr int kTimExportFolderKind = 3;

// Writes the control file and the heat files of the session (0: all
// sessions) in the format; ansi 1 writes code page 1252, 0 the OEM code
// page. The control file is asked for with the save dialog in the last
// folder of the timing exports; the heat files go beside it.
// Results: 1 when every file was written; 0 when nothing was asked or
// written (no event list, a format outside 0..4, the save dialog
// cancelled, the session without seeded heats or with a number that does
// not fit the format's file names: both shown to the operator first) or a
// file could not be written (shown with its name; the export stops there).
int timExportRg96(WindowHandle owner, int32_t session, int format, int ansi);

// Writes "events.ini" (asked for with the save dialog) and, beside it, one
// "n%03d.ini" per event of the session (0: all) with more than one result
// row, in code page 1252. Results as for timExportRg96.
int timExportSiblingLists(WindowHandle owner, int32_t session);

// The short text of a lane for the sibling programs: for a relay the club's
// name (at most 16 characters, the 16th a "." when cut) and the team
// member's first name in brackets; otherwise the last name (at most 17,
// the 17th a "." when cut) and the first name cut to 19 (18 with [Base]
// "TVnv" of the timing settings set) less the last name's length, its last
// kept character a "." when cut: "First Last", with "TVnv" "Last, First".
// The length written; text receives at most size - 1 characters.
int timLaneShortText(int32_t club, int32_t person, int relay, char* text, int size);
