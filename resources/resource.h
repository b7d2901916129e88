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

// Meet files: the new-meet, load-meet and restore-archive dialogs.
#define IDD_NEW_MEET 11110
#define IDD_LOAD_MEET 11120
#define IDD_RESTORE_ARCHIVE 11140
#define IDC_MEET_FOLDER 3001          // the folder of meets (restore: target folder)
#define IDC_MEET_SHORT_NAME 3002      // the short name
#define IDC_MEET_TITLE 3003           // "&WK-Titel:"
#define IDC_MEET_FOLDER_BUTTON 3121   // ".." of 3001 (restore: the archive button)
#define IDC_MEET_ARCHIVE_BUTTON 3121  // restore: shows the chosen archive
#define IDC_MEET_TARGET_BUTTON 3122   // restore: ".." of the target folder
#define IDC_MEET_LOAD_AT_START 3151   // "&letzten Wettkampf automatisch laden"
#define IDC_MEET_DELETE_MODE 3152     // the delete mode
#define IDC_MEET_LIST 3281            // the meets of the folder
