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
#define IDD_SESSION_END 14090        // end, protocol end and appendix of a session
#define IDD_SESSION_FILTER 14140     // the current session

// The competition engine: the lane activation dialog with one check box per
// lane (3150 + lane, lanes 1 to 10).
#define IDD_LANE_ACTIVATION 13200
#define IDC_LANE_FIRST 3151  // lane 1
#define IDC_LANE_LAST 3160   // lane 10

// Lists and printing: the printer set-up dialog.
#define IDD_PRINTER_SETUP 15020
// Lists and printing: the print dialogs of the start list and the protocol,
// the page settings of a list and the list fonts (controls: check boxes
// 3151-3164, first page 3001, margins 3001-3004, buttons 3122-3129, font
// list 3281, orientation 3201-3203, margin labels 3401-3404, selection 3403).
#define IDD_LIST_FONTS 15030
#define IDD_PRINT_OPTIONS 15050
#define IDD_PRINT_STARTLIST 15100
#define IDD_PRINT_PROTOCOL 15200
// The entry confirmation: the club list (3281) and "&Senden" (3121).
#define IDD_ENTRY_CONFIRMATION 13160
// The selection dialogs: the lists (one or two) and the buttons of the club
// selection.
#define IDD_SELECT_EVENT 13510    // one event
#define IDD_SELECT_CLUBS 13520    // clubs
#define IDD_SELECT_SEVERAL 13530  // sessions and events, several selections
#define IDD_SELECT_ONE 13540      // sessions and events, one selection
#define IDD_SELECT_KOMBI 13550    // events and one combined scoring
#define IDD_SELECT_CSV 13590      // the meet event of an open-water CSV event
#define IDC_SELECT_LIST_A 3281    // sessions, clubs, combined scorings, CSV events
#define IDC_SELECT_LIST_B 3282    // events
#define IDC_SELECT_MARK_ALL 3122  // clubs: "F2: Alles markieren"
#define IDC_SELECT_UNMARK_ALL 3123 // clubs: "F3: Markierung aufheben"

// The start-list creation dialog.
#define IDD_CREATE_STARTLIST 13070
#define IDC_STARTLIST_SEED 3121         // "&Laufeinteilung"
#define IDC_STARTLIST_LISTS 3122        // "&Meldeliste" (F2)
#define IDC_STARTLIST_TIMES 3123        // "&Zeiten rechnen" (F3)
#define IDC_STARTLIST_CHOOSE 3125       // "&Wk wählen" (F5)
#define IDC_STARTLIST_LANE_BUTTON 3129  // "&Bahnen" (F9)
#define IDC_STARTLIST_TEST_MODE 3151    // "Protokolltestmodus erlauben"
#define IDC_STARTLIST_END_TIMES 3152    // "Endzeit = Meldezeit"
#define IDC_STARTLIST_SELECTION 3402    // the selection text
#define IDC_STARTLIST_LANES 3403        // the lane text
// Clubs and persons: the clubs dialog with its tab sheet and two grids, the
// persons dialog with its club choice and four grids (one shown), the person
// selection and the quick person entry with the registration-file search.
#define IDD_CLUBS 13010
#define IDD_PERSONS 13020
#define IDD_SELECT_PERSON 13500
#define IDD_ADD_PERSON 13580
#define IDC_PEOPLE_SHEET 3800          // tabs "Verein" (3801) and "Zusatz" (3802)
#define IDC_PEOPLE_GRID 3850           // the first grid; 3851 to 3853 follow
#define IDC_PEOPLE_CLUB 3121           // the club drop-down
#define IDC_PEOPLE_CLUB_LABEL 3401
#define IDC_PEOPLE_LIST 3281           // persons to pick; the search's list view
#define IDC_SELECT_EMPTY 3123          // "&Leereingabe"
#define IDC_SELECT_NEW 3124            // "&neue Person"
#define IDC_ADD_CLUB 3417              // the club's text
#define IDC_ADD_LAST_NAME 3001
#define IDC_ADD_FIRST_NAME 3002
#define IDC_ADD_GENDER 3003
#define IDC_ADD_YEAR 3004
#define IDC_ADD_DSV_ID 3005
#define IDC_ADD_FREE 3006
#define IDC_ADD_BREAST 3007
#define IDC_ADD_MEDLEY 3008
#define IDC_ADD_EXCEPTION 3009
#define IDC_ADD_DBS_ID 3010
#define IDC_ADD_IPC_ID 3011
#define IDC_ADD_SEARCH_TEXT 3012
#define IDC_ADD_SEARCH 3126
#define IDC_ADD_SEARCH_GROUP 3132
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
