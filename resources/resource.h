// Ids of resources, controls and commands, shared by the resource script and
// the code.
#pragma once

#define IDI_TAVENA 100
#define IDM_MAIN 101
#define IDA_MAIN 102

// Binary resources (type "BINRES"): the pool picture, a 24-bit BMP drawn by
// tools/make_picture.py.
#define IDR_BINRES_POOL 112

// Dialog templates of the UI services.
#define IDD_PROGRESS 11214    // progress window (also the timing busy window)
#define IDD_OWNBUTTONS 11216  // message box with program buttons

// Controls of those templates.
#define IDC_MESSAGE_TEXT 3401  // the text line / message
#define IDC_BUTTON_ROW 3402    // own buttons: marks the row of the buttons
#define IDC_PROGRESS_BAR 3402  // progress window: the percent bar

// The directory chooser.
#define IDD_CHOOSE_DIRECTORY 1201
#define IDC_DIR_TREE 1020         // the owner-drawn tree list
#define IDC_DIR_SHOW_HIDDEN 1031  // check box: show hidden folders

// The system's question icon.
#define IDI_SYSTEM_QUESTION 32514

// The shell: background bitmap of the main window, the print preview's menu
// and the about box with its controls.
#define IDB_BACKGROUND 111
#define IDM_PREVIEW 105
#define IDD_ABOUT 19210
#define IDC_ABOUT_SYSTEM 5101        // the system line (string 5101)
#define IDC_ABOUT_DATE_LABEL 5106    // "Datum"
#define IDC_ABOUT_DATE 5107          // ": " and the build date and time
#define IDC_ABOUT_SCREEN_LABEL 5127  // "Bildschirmdaten"
#define IDC_ABOUT_SCREEN 5128        // size and colour count

// The competition engine: the lane activation dialog with one check box per
// lane (3150 + lane, lanes 1 to 10).
#define IDD_LANE_ACTIVATION 13200
#define IDC_LANE_FIRST 3151  // lane 1
#define IDC_LANE_LAST 3160   // lane 10

// The meet definition: meet data, sessions, age groups, events, scorings
// with the copy dialog, combined rankings, scoring groups and entries.
#define IDD_MEET_DATA 12010
#define IDD_SESSIONS 12020
#define IDD_EVENTS 12030
#define IDD_EVENTS_OPEN_WATER 12038
#define IDD_AGE_GROUPS 12040
#define IDD_SCORINGS 12050
#define IDD_SCORING_COPY 12051
#define IDD_KOMBI_SCORINGS 12060
#define IDD_SCORING_GROUPS 12090
#define IDD_ENTRIES 13030
#define IDC_DEF_GRID 3850       // the grid (events: the first page)
#define IDC_DEF_SHEET 3800      // events: the tab sheet
#define IDC_DEF_LIST 3281       // scorings: the event list; copy: the targets
#define IDC_DEF_TYPE 3301       // meet data: competition type
#define IDC_DEF_BOTH_SIDES 3152 // meet data: "2 Seiten"
#define IDC_DEF_BUTTON1 3121    // first own button (age groups, kombi check box, entries club)
#define IDC_DEF_BUTTON2 3122
#define IDC_DEF_BUTTON3 3123
#define IDC_DEF_CLOSE 3120      // entries: "Beenden"
