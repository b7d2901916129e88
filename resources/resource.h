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
#define IDD_PROGRESS 11214   // progress window (also the timing busy window)
#define IDD_OWNBUTTONS 11216 // message box with program buttons

// Controls of those templates.
#define IDC_MESSAGE_TEXT 3401 // the text line / message
#define IDC_BUTTON_ROW 3402   // own buttons: marks the row of the buttons
#define IDC_PROGRESS_BAR 3402 // progress window: the percent bar

// The directory chooser.
#define IDD_CHOOSE_DIRECTORY 1201
#define IDC_DIR_TREE 1020        // the owner-drawn tree list
#define IDC_DIR_SHOW_HIDDEN 1031 // check box: show hidden folders

// The system's question icon.
#define IDI_SYSTEM_QUESTION 32514

// The shell: background bitmap of the main window, the print preview's menu
// and the about box with its controls.
#define IDB_BACKGROUND 111
#define IDM_PREVIEW 105
#define IDD_ABOUT 19210
#define IDC_ABOUT_SYSTEM 5101       // the system line (string 5101)
#define IDC_ABOUT_DATE_LABEL 5106   // "Datum"
#define IDC_ABOUT_DATE 5107         // ": " and the build date and time
#define IDC_ABOUT_SCREEN_LABEL 5127 // "Bildschirmdaten"
#define IDC_ABOUT_SCREEN 5128       // size and colour count
#define IDD_SESSION_END 14090       // end, protocol end and appendix of a session
#define IDD_SESSION_FILTER 14140    // the current session

// The competition engine: the lane activation dialog with one check box per
// lane (3150 + lane, lanes 1 to 10).
#define IDD_LANE_ACTIVATION 13200
#define IDC_LANE_FIRST 3151 // lane 1
#define IDC_LANE_LAST 3160  // lane 10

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
#define IDD_SELECT_EVENT 13510     // one event
#define IDD_SELECT_CLUBS 13520     // clubs
#define IDD_SELECT_SEVERAL 13530   // sessions and events, several selections
#define IDD_SELECT_ONE 13540       // sessions and events, one selection
#define IDD_SELECT_KOMBI 13550     // events and one combined scoring
#define IDD_SELECT_CSV 13590       // the meet event of an open-water CSV event
#define IDC_SELECT_LIST_A 3281     // sessions, clubs, combined scorings, CSV events
#define IDC_SELECT_LIST_B 3282     // events
#define IDC_SELECT_MARK_ALL 3122   // clubs: "F2: Alles markieren"
#define IDC_SELECT_UNMARK_ALL 3123 // clubs: "F3: Markierung aufheben"

// The start-list creation dialog.
#define IDD_CREATE_STARTLIST 13070
#define IDC_STARTLIST_SEED 3121        // "&Laufeinteilung"
#define IDC_STARTLIST_LISTS 3122       // "&Meldeliste" (F2)
#define IDC_STARTLIST_TIMES 3123       // "&Zeiten rechnen" (F3)
#define IDC_STARTLIST_CHOOSE 3125      // "&Wk wählen" (F5)
#define IDC_STARTLIST_LANE_BUTTON 3129 // "&Bahnen" (F9)
#define IDC_STARTLIST_TEST_MODE 3151   // "Protokolltestmodus erlauben"
#define IDC_STARTLIST_END_TIMES 3152   // "Endzeit = Meldezeit"
#define IDC_STARTLIST_SELECTION 3402   // the selection text
#define IDC_STARTLIST_LANES 3403       // the lane text
// Start-list editing, finals and re-swims: the editing dialog, the finals
// dialog, the re-swim dialog and the team-championship start lists.
#define IDD_EDIT_STARTLIST 13080
#define IDD_FINALS 13100
#define IDD_RESWIM 14130
#define IDC_EDIT_HEAT 3001          // "neuer &Lauf:"
#define IDC_EDIT_LANE 3002          // "neue &Bahn:"
#define IDC_EDIT_SWAP 3121          // "&Tauschen"
#define IDC_EDIT_WITHDRAW 3122      // "&Abmeldung"
#define IDC_EDIT_INSERT_HEAT 3123   // "&einfügen L."
#define IDC_EDIT_REMOVE_HEAT 3124   // "&löschen L."
#define IDC_EDIT_DELETE_ENTRY 3125  // "Löschen P."
#define IDC_EDIT_EVENT 3129         // the event drop-down
#define IDC_EDIT_VIEW_HEATS 3201    // "&Laufeinteilung"
#define IDC_EDIT_VIEW_LIST 3202     // "&Meldeliste"
#define IDC_EDIT_LIST 3281          // the rows
#define IDC_FINALS_BUILD 3121       // "&Qualifikation erstellen"
#define IDC_FINALS_WITHDRAWALS 3122 // "&Abmeldungen bearbeiten"
#define IDC_FINALS_SEED 3123        // "&Laufeinteilung erstellen"
#define IDC_FINALS_PRINT_LISTS 3124 // "Quali&fikation drucken"
#define IDC_FINALS_PRINT_HEATS 3125 // "Lauf&einteilung drucken"
#define IDC_FINALS_CLEAR 3129       // "Auswahl löschen"
#define IDC_FINALS_LIST 3281        // the semi-finals and finals
#define IDC_RESWIM_SESSION 3121     // the session drop-down
#define IDC_RESWIM_CREATE 3123      // "Läufe aufstellen"
#define IDC_RESWIM_GRID 3850        // the candidates; a ticked "NachS." swims again
#define IDD_DMS_STARTLIST 13090
#define IDC_DMS_CREATE 3121      // "Einteilung erstellen"
#define IDC_DMS_LANES_W 3122     // lanes for women
#define IDC_DMS_LANES_M 3124     // lanes for men
#define IDC_DMS_LANES_X 3126     // lanes for the mixed field
#define IDC_DMS_LANE_BUTTON 3129 // "&Bahnen"
#define IDC_DMS_ACROSS 3151      // " Rotation über Abschnitte hinweg"
#define IDC_DMS_SHIFT 3152       // " Bahnverschiebung für gemischten Lauf"
#define IDC_DMS_WOMEN 3201       // " Frauen"
#define IDC_DMS_MEN 3202         // " Männer"
#define IDC_DMS_MIXED 3203       // " DMMS"
#define IDC_DMS_ROTATION 3208    // " mit Rotation (Vorkampf)"
#define IDC_DMS_NO_ROTATION 3209 // " ohne Rotation (Endkampf)"
#define IDC_DMS_LANE_TEXT 3409   // the lane text
#define IDC_DMS_TEAMS 3850       // the teams of the kind (grid)
// Clubs and persons: the clubs dialog with its tab sheet and two grids, the
// persons dialog with its club choice and four grids (one shown), the person
// selection and the quick person entry with the registration-file search.
#define IDD_CLUBS 13010
#define IDD_PERSONS 13020
#define IDD_SELECT_PERSON 13500
#define IDD_ADD_PERSON 13580
#define IDC_PEOPLE_SHEET 3800 // tabs "Verein" (3801) and "Zusatz" (3802)
#define IDC_PEOPLE_GRID 3850  // the first grid; 3851 to 3853 follow
#define IDC_PEOPLE_CLUB 3121  // the club drop-down
#define IDC_PEOPLE_CLUB_LABEL 3401
#define IDC_PEOPLE_LIST 3281  // persons to pick; the search's list view
#define IDC_SELECT_EMPTY 3123 // "&Leereingabe"
#define IDC_SELECT_NEW 3124   // "&neue Person"
#define IDC_ADD_CLUB 3417     // the club's text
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
#define IDC_DEF_GRID 3850       // the grid (events: the first page; page n is 3849 + n)
#define IDC_DEF_SHEET 3800      // events: the tab sheet; its tab n sends 3800 + n
#define IDC_DEF_LIST 3281       // scorings: the event list; copy: the targets
#define IDC_DEF_TYPE 3301       // meet data: competition type
#define IDC_DEF_BOTH_SIDES 3152 // meet data: "2 Seiten"
#define IDC_DEF_BUTTON1 3121    // first own button (age groups, kombi check box, entries club)
#define IDC_DEF_BUTTON2 3122
#define IDC_DEF_BUTTON3 3123
#define IDC_DEF_CLOSE 3120 // entries: "Beenden"
// The texts and the timing of the meet-data dialog.
#define IDC_MEETDATA_TITLE1 3001
#define IDC_MEETDATA_TITLE2 3002
#define IDC_MEETDATA_ORGANISER 3003 // "&Veranstalter"
#define IDC_MEETDATA_HOST 3004      // "&Ausrichter"
#define IDC_MEETDATA_LANES 3007     // "Anzahl Bahnen"
#define IDC_MEETDATA_POOL_LENGTH 3008
#define IDC_MEETDATA_WATER_TEMP 3009
#define IDC_MEETDATA_POOL_NAME 3010
#define IDC_MEETDATA_POOL_TOWN 3011
#define IDC_MEETDATA_POOL_STREET 3012
#define IDC_MEETDATA_POOL_PHONE 3013
#define IDC_MEETDATA_WATER_DEPTH 3014
#define IDC_MEETDATA_LANE_ROPES 3015
#define IDC_MEETDATA_DRIVE 3016     // "Laufwerk Datenaustausch"
#define IDC_MEETDATA_HAND 3201      // "&Handzeitnahme"
#define IDC_MEETDATA_AUTOMATIC 3202 // "&Automatisch"
#define IDC_MEETDATA_SEMI 3203      // "Halbelektronik"
// Meet files: the new-meet, load-meet and restore-archive dialogs.
#define IDD_NEW_MEET 11110
#define IDD_LOAD_MEET 11120
#define IDD_RESTORE_ARCHIVE 11140
#define IDC_MEET_FOLDER 3001         // the folder of meets (restore: target folder)
#define IDC_MEET_SHORT_NAME 3002     // the short name
#define IDC_MEET_TITLE 3003          // "&WK-Titel:"
#define IDC_MEET_FOLDER_BUTTON 3121  // ".." of 3001 (restore: the archive button)
#define IDC_MEET_ARCHIVE_BUTTON 3121 // restore: shows the chosen archive
#define IDC_MEET_TARGET_BUTTON 3122  // restore: ".." of the target folder
#define IDC_MEET_LOAD_AT_START 3151  // "&letzten Wettkampf automatisch laden"
#define IDC_MEET_DELETE_MODE 3152    // the delete mode
#define IDC_MEET_LIST 3281           // the meets of the folder
// Club lists, team-championship forms and the medal table.
#define IDD_CLUB_LISTS 15600
#define IDD_DMS_FORMS 15330
#define IDD_DMSJ_FORMS 15340
#define IDD_MEDAL_TABLE 15540
#define IDC_CLUB_KIND_FIRST 3201   // club lists: the radio buttons 3201 to 3207
#define IDC_CLUB_CONTENT 3304      // receipts: "Inhalt"
#define IDC_FORMS_PRELIMINARY 3201 // team forms: "Vorkampf"
#define IDC_FORMS_FINAL 3202       // "Endkampf"
#define IDC_FORMS_SHEET 3203       // "DSV Form 105"
#define IDC_FORMS_RESULT_LIST 3204 // "Ergebnisliste im Querformat"
#define IDC_FORMS_NO_ADDRESS 3151  // "Adressdaten unterdrücken"
#define IDC_MEDAL_TITLE_FIRST 3001 // medal table: the title of table 1; tables 2 to 4 follow
// Result entry and its sub-dialogs: split times, relay swimmers, the
// incident of a result and the disqualification reasons.
#define IDD_RESULT_ENTRY 14010
#define IDD_SPLIT_TIMES 14020
#define IDD_RELAY_NAMES 14030
#define IDD_INCIDENT 14040
#define IDD_DQ_REASONS 14050
#define IDC_RES_GRID 3850
#define IDC_RES_EVENT 3302        // the event combo
#define IDC_RES_HEAT 3301         // the heat combo (incident: IDC_RES_DQ_LEG)
#define IDC_RES_PREV_EVENT 3123   // F3
#define IDC_RES_NEXT_EVENT 3124   // F4
#define IDC_RES_NAME 3125         // F5
#define IDC_RES_INCIDENT 3126     // F6
#define IDC_RES_SPLITS 3127       // F7
#define IDC_RES_RELAY 3128        // F8
#define IDC_RES_TIMING 3130       // "&Elektronische ZN"
#define IDC_RES_PREV_HEAT 3131    // F11
#define IDC_RES_NEXT_HEAT 3132    // F12
#define IDC_RES_PRINT 3135        // "&Drucken"
#define IDC_RES_HEAT_RESULTS 3136 // "Laufergebnisse"
#define IDC_RES_ORDER_LABEL 3421
#define IDC_RES_ORDER 3403 // the finish order
#define IDC_RES_HINT_LABEL 3422
#define IDC_RES_HINT 3404 // the hint line
#define IDC_RES_LINE 3423
#define IDC_RES_HEADING 3401 // sub-dialogs: event, heat and lane
#define IDC_RES_SUB_NAME 3402
#define IDC_RES_SUB_CLUB 3403
#define IDC_RES_LIST 3281         // relay legs; disqualification reasons
#define IDC_RES_STATUS_FIRST 3201 // status n is 3201 + n
#define IDC_RES_DQ_REASONS 3121   // "DQ-Gründe"; "Grund übernehmen"
#define IDC_RES_REMARK_LABEL 3404
#define IDC_RES_REMARK 3001
#define IDC_RES_TIME_LABEL 3405
#define IDC_RES_ANNOUNCE 3002
#define IDC_RES_ENM_LABEL 3408
#define IDC_RES_ENM 3158
#define IDC_RES_DQ_LEG_LABEL 3407
#define IDC_RES_DQ_LEG 3301
#define IDC_RES_GROUP_LABEL 3406
#define IDC_RES_GROUP 3006
// The corrections output: the event choice and the grid of its corrections.
#define IDD_CORRECTIONS 15530
#define IDC_CORRECTIONS_EVENT 3121
#define IDC_CORRECTIONS_GRID 3850
// Withdrawals, officials per session, the comparison of entry-time proofs
// and the rejection of entries: their templates and controls.
#define IDD_OFFICIALS 13040        // the officials of one session
#define IDD_OFFICIALS_COPY 13120   // copies one session's officials to another
#define IDD_OFFICIALS_DEFINE 13130 // the counts of the template list
#define IDD_WITHDRAWALS 13140      // the starts of one swimmer
#define IDD_ENM_COMPARE 13150      // entry-time proofs per club
#define IDD_REJECT_ENTRIES 13180   // rejected entries per club
#define IDC_STAFF_GRID 3850        // the grid of each
#define IDC_STAFF_CHOICE1 3121     // club; session; copy: from; define: first count
#define IDC_STAFF_CHOICE2 3123     // withdrawals: person; copy: to
#define IDC_STAFF_COPY 3124        // officials: "Kopie"
#define IDC_STAFF_REMARK 3001      // officials: the session's remark
// Start cards: the card kind, the club and person filter, the lanes, the
// card geometry ("Ränder:" left and top, "Abstand:" across and down), the
// blank-card box and the buttons F4 to F7.
#define IDD_START_CARDS 15400
#define IDC_STC_KIND 3121
#define IDC_STC_CLUB 3122
#define IDC_STC_PERSON 3123
#define IDC_STC_LANES 3301
#define IDC_STC_BLANK 3154
#define IDC_STC_LEFT 3004
#define IDC_STC_PITCH_X 3005
#define IDC_STC_TOP 3006
#define IDC_STC_PITCH_Y 3007
#define IDC_STC_DEFAULTS 3124 // "F4: &Standard"
#define IDC_STC_SELECT 3125   // "F5: &WK wählen"
#define IDC_STC_PRINT 3126    // "F6: &Drucken"
#define IDC_STC_EXPORT 3127   // "F7: &Export"
// Program settings and options: the settings dialog, the contact data,
// deleting table groups and the stroke and gender lists.
#define IDD_PREDEFINED_LISTS 18010
#define IDD_PROGRAM_SETTINGS 18050
#define IDD_DELETE_FILES 18055
#define IDD_CONTACT_DATA 18190
#define IDC_PSET_LOAD_AT_START 3151 // settings: "DatabaseLoadAtStart"
#define IDC_PSET_DELETE_MODE 3152   // settings: "DeleteMode"
#define IDC_PSET_TEAM_PLACE_ON 3164 // settings: team scoring down to a place
#define IDC_PSET_TEAM_PLACE 3001    // settings: that place
#define IDC_PSET_DELETE 3121        // deleting: "Löschen"
#define IDC_PSET_SHEET 3800         // lists: the tab sheet
// Results export: CSV files, spreadsheets, press texts and the clubs' e-mail
// addresses, one option at a time.
#define IDD_RESULTS_EXPORT 15910
#define IDC_REX_CERTIFICATES 3201 // "Urkunden als CSV-Datei"
#define IDC_REX_KOMBI 3202        // "Kombiwertungen als CSV-Datei"
#define IDC_REX_RECORDS 3203      // "Rekorde als CSV-Datei"
#define IDC_REX_IPC 3204          // "IPC-Result als CSV-Datei"
#define IDC_REX_WITHDRAWALS 3206  // "Abmeldeliste"
#define IDC_REX_ENM 3207          // "ENM-Liste"
#define IDC_REX_RESULTS 3208      // "Ergebnisliste"
#define IDC_REX_PRESS 3209        // "Presseinfo (Platz 1 - 3)"
#define IDC_REX_START_LIST 3212   // "Meldeergebnis als CSV-Datei"
#define IDC_REX_ENTRY_COUNTS 3213 // "Übersicht Anzahl Meldungen als XLS-Datei"
#define IDC_REX_CLUB_EMAILS 3214  // "eMail-Adressen Vereine in Zwischenablage"
#define IDC_REX_LAST_OPTION 3222
#define IDC_REX_IPC_ONLY 3242       // "Nur Aktive mit IPC-ID"
#define IDC_REX_OPEN 3250           // "Offene Wertung"
#define IDC_REX_YEARS 3251          // "Jahrgangswertung"
#define IDC_REX_FORM_TAB 3252       // "Text mit TAB getrennt"
#define IDC_REX_FORM_BLANKS 3253    // "Text mit Leerzeichen formatiert"
#define IDC_REX_FORM_RTF 3254       // "Word (RTF-Datei)"
#define IDC_REX_FORM_SHORT_RTF 3255 // "Word (RTF-Datei) Kurzform"
#define IDC_REX_SEMICOLON 3257      // "Trennzeichen Semikolon"
#define IDC_REX_COMMA 3258          // "Trennzeichen Komma"
#define IDC_REX_TAB 3259            // "Trennzeichen TAB"
#define IDC_REX_EXPORT 3126         // "F6: &Export"
// DSV export: the result list, the club result lists and the event
// definition list with its entry information.
#define IDD_DSV_EXPORT 15900
#define IDC_DSVX_RESULTS 3201    // "DSV-Ergebnisliste"
#define IDC_DSVX_CLUBS 3202      // "DSV-Vereinsergebnisliste"
#define IDC_DSVX_DEFINITION 3203 // "DSV-WK-Definitionsliste"
#define IDC_DSVX_DSV_ID 3231     // "Schwimmer DSV-ID"
#define IDC_DSVX_DBS_ID 3232     // "Schwimmer DBS-ID"
#define IDC_DSVX_IPC_ID 3233     // "Schwimmer IPC-ID"
#define IDC_DSVX_FORMAT7 3245    // "DSV 7 - Format"
#define IDC_DSVX_FORMAT6 3246    // "DSV 6 - Format"
#define IDC_DSVX_METERS 3151     // "auch Strecken mit Metern ... exportieren"
#define IDC_DSVX_INFO_BOX 3409   // " Meldeinformation "
#define IDC_DSVX_DEADLINE_LABEL 3401
#define IDC_DSVX_DEADLINE_DATE 3001
#define IDC_DSVX_DEADLINE_TIME 3011
#define IDC_DSVX_WEB_LABEL 3402
#define IDC_DSVX_WEB 3002
#define IDC_DSVX_REMARKS_LABEL 3403
#define IDC_DSVX_REMARKS 3003
#define IDC_DSVX_EXPORT 3126 // "F6: &Export"
// Lenex export: the result file, the invitation, the entry list and the
// entry-time-proof request, chosen by the command (11151, 11153 to 11155).
#define IDD_LENEX_EXPORT 15550
#define IDC_LXE_PATH 3001        // the file
#define IDC_LXE_FROM 3002        // proofs: first day
#define IDC_LXE_TO 3003          // proofs: last day
#define IDC_LXE_BROWSE 3121      // ".."
#define IDC_LXE_COURSE25 3151    // "Nachweis auf 25m Bahn"
#define IDC_LXE_COURSE50 3152    // "Nachweis auf 50m Bahn"
#define IDC_LXE_ID_FIRST 3230    // + the id kind: the radio of that kind
#define IDC_LXE_DSV_ID 3231      // "Schwimmer DSV-ID"
#define IDC_LXE_DBS_ID 3232      // "Schwimmer DBS-ID"
#define IDC_LXE_IPC_ID 3233      // "Schwimmer IPC-ID"
#define IDC_LXE_PROOF_GROUP 3241 // group key of the proof controls
#define IDC_LXE_ID_GROUP 3242    // group key of the id radios
#define IDC_LXE_FROM_LABEL 3402  // "Nachweisdatum von:"
#define IDC_LXE_TO_LABEL 3403    // "Nachweisdatum bis:"
// Timing export: the sibling programs' lists, or the start data of a
// timing system in its format and character set, for one or all sessions.
#define IDD_TIMING_EXPORT 15940
#define IDC_TEX_SIBLING 3201       // "Listen für Quillon/Horvex"
#define IDC_TEX_SYSTEMS 3202       // "Listen für Zeitmessungen"
#define IDC_TEX_COLORADO 3230      // "Format RG96 (Colorado)"
#define IDC_TEX_ARES 3231          // "Format RG96 (Ares 21)"
#define IDC_TEX_QUANTUM 3232       // "Format RG96 (Quantum)"
#define IDC_TEX_SWIM 3233          // "Format Swim (NAM-Datei)"
#define IDC_TEX_WAVE 3234          // "Format Wave (NAM-Datei)"
#define IDC_TEX_OMEGA 3235         // "Omega (LST-Format)"
#define IDC_TEX_DOS 3240           // "Zeichenformat DOS"
#define IDC_TEX_ANSI 3241          // "Zeichenformat ANSI"
#define IDC_TEX_SESSION 3301       // the session combo
#define IDC_TEX_SESSION_LABEL 3401 // "Abschnitt:"
#define IDC_TEX_EXPORT 3126        // "F6: &Export"
// HTML protocol: the HTML export dialog with its three kinds of pages and
// the session of the protocol pages.
#define IDD_HTML_EXPORT 15930
#define IDC_HTML_PROTOCOL 3204      // "HTML-Ergebnisdatei"
#define IDC_HTML_ENTRIES 3205       // "HTML-Meldelisten"
#define IDC_HTML_RESULTS 3206       // "HTML-Ergebnislisten"
#define IDC_HTML_SESSION 3301       // the session combo
#define IDC_HTML_SESSION_LABEL 3401 // "Abschnitt:"
#define IDC_HTML_EXPORT 3126        // "F6: &Export"
// Points tables and records: the points-table dialogs (system and maxima,
// import of the base-time files, the table of a system, the disabled-sport
// table) and the record dialogs (record types, the records of one type).
#define IDD_POINTS_TABLE 18020  // "Bearbeiten der Punktetabelle"
#define IDD_POINTS_TYPE 18025   // "Auswahl des Typs der Punktetabelle"
#define IDD_POINTS_IMPORT 18040 // "Importieren von Punktedateien"
#define IDD_POINTS_DBS 18060    // "Bearbeiten der DBS-Punktetabelle"
#define IDD_RECORD_DEFS 18160   // "Bearbeiten der Rekorddefinitionen"
#define IDD_RECORD_TABLE 18030  // "Bearbeiten der Rekordtabelle"
#define IDC_PTS_WOMEN 3201      // " Frauen"; type: " DSV-Masters"
#define IDC_PTS_MEN 3202        // " Männer"
#define IDC_PTS_MIXED 3203      // " mixed"; type: " FINA LC"
#define IDC_PTS_SINGLE 3204     // " Einzel"; type: " FINA SC"; DBS: " Zeiten"
#define IDC_PTS_RELAY 3205      // " Staffel"; DBS: " Exponent"
#define IDC_PTS_FREE 3206       // " Freistil" .. 3210 " Lagen"
#define IDC_PTS_MEDLEY 3210
#define IDC_PTS_COURSE25 3211    // records: " 25m-Bahn"
#define IDC_PTS_COURSE50 3212    // records: " 50m-Bahn"
#define IDC_PTS_LIST 3281        // disciplines; record distances
#define IDC_PTS_HEADING 3401     // discipline; system text; records: coloured text
#define IDC_PTS_SYSTEM 3402      // system name; records: "&Strecke:"
#define IDC_PTS_GRID 3850        // the grid
#define IDC_PTS_GRID2 3851       // DBS exponents; records of the short layout
#define IDC_PTS_COMBO 3301       // youth table; file type; record types
#define IDC_PTS_SETS 3302        // import: the base-time sets
#define IDC_PTS_IMPORT_FILE 3121 // "Import Datei"
#define IDC_PTS_IMPORT 3122      // "Import"
#define IDC_PTS_MAX_FIRST 3002   // the seven maxima 3002 .. 3008
#define IDC_PTS_NATION 3010      // record definitions: own nation
// Certificates: the print dialog, the layout designer and the field editor
// of one layout.
#define IDD_PRINT_CERTIFICATES 15300
#define IDD_CERT_DESIGNER 15310
#define IDD_CERT_LAYOUT 15320
#define IDC_CERT_GRID 3850
#define IDC_CERT_LAYOUT_NAME 3402

// The timing dialogs: the import dialog on one heat (18200), the timing
// configuration (18210), the starts file of the heat files (18240) and the
// link to the sibling timing programs (18250).
#define IDD_TIMING_IMPORT 18200
#define IDD_TIMING_CONFIG 18210
#define IDD_TIMING_STARTS 18240
#define IDD_TIMING_LINK 18250
#define IDC_TIM_LIST 3281      // the lanes (18200); the starts file's lines
#define IDC_TIM_HEADING 3401   // 18200: the event and heat being edited
#define IDC_TIM_COLUMNS 3402   // 18200: the list's column header
#define IDC_TIM_STATUS 3414    // 18250: the request and its answer
#define IDC_TIM_EVENT_100 3301 // 18250: the event's digits
#define IDC_TIM_EVENT_10 3302
#define IDC_TIM_EVENT_1 3303
#define IDC_TIM_HEAT_10 3304 // 18250: the heat's digits
#define IDC_TIM_HEAT_1 3305
#define IDC_TIM_NEXT_EVENT 3121  // 18250: "+" next to the event
#define IDC_TIM_GET 3122         // 18200: get the heat; 18250: "+" next to the heat
#define IDC_TIM_TAKE_HEAT 3123   // 18200: take every lane; 18250: "Zeiten" (202)
#define IDC_TIM_TAKE_LANE 3124   // 18200: take the lane; 18250: "Backup" (204)
#define IDC_TIM_TAKE_BACKUP 3125 // 18200: take the lane's backup time
#define IDC_TIM_SEARCH 3126      // 18200: search; 18250: "Version" (200)
#define IDC_TIM_EVENT_ORDER 3127 // 18250: "EventOrder" (206)
#define IDC_TIM_RACE 3128        // 18250: "Race" (201)
#define IDC_TIM_SETTINGS 3129    // 18200: the configuration; 18250: race "Backup" (203)
#define IDC_TIM_REFRESH 3131     // 18250: "Refr."
#define IDC_TIMC_SYSTEM 3301     // 18210: the timing system
#define IDC_TIMC_PATH_LABEL 3402 // 18210: the label of the path
#define IDC_TIMC_PATH 3001       // 18210: "BasePath"
#define IDC_TIMC_BROWSE 3121     // 18210: ".." beside the path
#define IDC_TIMC_PORT 3302       // 18210: the console's serial port
#define IDC_TIMC_TEST 3122       // 18210: "&Test"
#define IDC_TIMC_FAST 3201       // 18210: "&Hoch (9600)"
#define IDC_TIMC_SLOW 3202       // 18210: "&Niedrig (2400)"
#define IDC_TIMC_FLOW 3151       // 18210: "&RTS/CTS benutzen"
#define IDC_TIMC_LOG 3152        // 18210: "Logfile erzeugen"
#define IDC_TIMC_ALGE_CORR 3153  // 18210: "Manuelle Korrektur ignorieren"
#define IDC_TIMC_SEND_CLOCK 3128 // 18210: "Datum/Uhrzeit senden" (the console)
#define IDC_TIMC_SEND_MEET 3129  // 18210: "Wettkampf senden" (the console)

// The Colorado console: the race browser (18220), the meet and clock upload
// (18260) and the console buttons of the timing configuration (18210).
#define IDD_COLO_BROWSER 18220
#define IDD_COLO_SEND 18260
#define IDC_COLO_MEETINGS 3281      // 18220: the meetings
#define IDC_COLO_RACE 3282          // 18220: the race shown
#define IDC_COLO_TIMES 3283         // 18220: its times
#define IDC_COLO_STATE 520          // 18220: "Data Transfer ..."
#define IDC_COLO_FIRST_MEETING 3122 // 18220: F2 ... F9: the meeting and race steps
#define IDC_COLO_PREV_MEETING 3123
#define IDC_COLO_NEXT_MEETING 3124
#define IDC_COLO_LAST_MEETING 3125
#define IDC_COLO_FIRST_RACE 3126
#define IDC_COLO_PREV_RACE 3127
#define IDC_COLO_NEXT_RACE 3128
#define IDC_COLO_LAST_RACE 3129
#define IDC_COLO_RELOAD 3131       // 18220: reload the race last shown (no button)
#define IDC_COLO_ALL_MEETINGS 3132 // 18220: F12
#define IDC_COLO_SEND 3122         // 18260: "An Colorado senden"
#define IDC_COLO_NOW 3401          // 18260: the PC's date and time
#define IDC_COLO_MEETING 3302      // 18260: the console's meeting
#define IDC_COLO_MEETING_LABEL 3402
#define IDC_TIM_COLO_TEST 3122      // 18210: "&Test"
#define IDC_TIM_COLO_SEND_TIME 3128 // 18210: "Datum/Uhrzeit senden"
#define IDC_TIM_COLO_SEND_MEET 3129 // 18210: "Wettkampf senden"

// The entry import dialog (13050): the file buttons and path, the club
// fields and choices of the club step, the list of persons, relay teams and
// entries with their fields, and the notice of what will not be taken.
#define IDD_ENTRY_IMPORT 13050
#define IDC_IMP_CLUB_NAME 3002 // club name
#define IDC_IMP_CONTACT 3004   // contact person
#define IDC_IMP_STREET 3005
#define IDC_IMP_POSTCODE 3006
#define IDC_IMP_TOWN 3007
#define IDC_IMP_PHONE 3008
#define IDC_IMP_FAX 3009
#define IDC_IMP_EMAIL 3010
#define IDC_IMP_NATION 3011
#define IDC_IMP_CLUB_NUMBER 3013 // "Vereins-ID:"
#define IDC_IMP_SURNAME 3015
#define IDC_IMP_FIRST_NAMES 3016
#define IDC_IMP_GENDER 3017
#define IDC_IMP_YEAR 3018 // "Jahrgang/AK:"
#define IDC_IMP_REG_ID 3019
#define IDC_IMP_TIME 3021        // entry time
#define IDC_IMP_DSV 3121         // "DSV-Import"
#define IDC_IMP_LENEX 3122       // "Lenex-Import"
#define IDC_IMP_TAKE 3123        // "Übernehmen"
#define IDC_IMP_DISCARD 3124     // "Verwerfen"
#define IDC_IMP_CORRECT 3128     // "Korrigieren"
#define IDC_IMP_DROP 3129        // "Löschen" / "Aufnehmen"
#define IDC_IMP_LIST 3281        // persons, relay teams and entries
#define IDC_IMP_CLUB_CHOICE 3301 // "hinzufügen:" new club or one of the meet's
#define IDC_IMP_REGION 3303      // "LSV:"
#define IDC_IMP_EVENT 3304       // the entry's event
#define IDC_IMP_CLUB_LABEL 3401  // "Verein:"
#define IDC_IMP_CLUB_SHOWN 3402  // the club taken
#define IDC_IMP_CHOICE_LABEL 3403
#define IDC_IMP_CONTACT_LABEL 3404 // labels 3404-3411 of the fields 3004-3011
#define IDC_IMP_NATION_LABEL 3411
#define IDC_IMP_REGION_LABEL 3412
#define IDC_IMP_NUMBER_LABEL 3413
#define IDC_IMP_SURNAME_LABEL 3415 // labels 3415-3419 of the fields 3015-3019
#define IDC_IMP_REG_ID_LABEL 3419
#define IDC_IMP_EVENT_LABEL 3420
#define IDC_IMP_TIME_LABEL 3421
#define IDC_IMP_COUNTS 3428 // "%d Einzel %d Staffel"
#define IDC_IMP_NOTICE 3429 // what "Übernehmen" leaves out and why
#define IDC_IMP_PATH 3430   // the file read

// 15560: the upload to the results web service
#define IDD_WEB_UPLOAD 15560
#define IDC_UPL_LINK 3002         // the organiser's link
#define IDC_UPL_PATH 3005         // the file of choices 1 to 9
#define IDC_UPL_BROWSE 3125       // ".."
#define IDC_UPL_STARTLIST 3151    // "Meldeergebnis aktivieren"
#define IDC_UPL_PROTOCOL 3152     // "Protokoll aktivieren"
#define IDC_UPL_CERTIFICATES 3153 // "Urkundendruck aktivieren"
#define IDC_UPL_MEDALS 3154       // "Medaillenlabel aktivieren"
#define IDC_UPL_DEACTIVATE 3155   // "Diesen Dateityp im WEB deaktivieren"
#define IDC_UPL_CONSENT 3160      // the publication consent
#define IDC_UPL_CHOICE 3305       // what is uploaded
#define IDC_UPL_CONSENT_TEXT 3410 // the consent's second line
#define IDC_UPL_CLEAR_NOTE 3411   // shown when the address is not encrypted

// 19230: the update check
#define IDD_UPDATE 19230
#define IDC_UPD_CHECK 3120    // "Auf Updates prüfen"
#define IDC_UPD_DOWNLOAD 3121 // "Download" of line 0; lines 1 to 7 follow
#define IDC_UPD_PROGRESS 3139 // the percent bar of a download
#define IDC_UPD_INTERVAL 3301 // "Updateintervall:"
#define IDC_UPD_NAME 3401     // the item's name in line 0; lines 1 to 7 follow
#define IDC_UPD_STATE 3411    // what the check found in line 0; lines 1 to 7 follow
#define IDC_UPD_LAST 3423     // the date of the last check, or "FEHLER"
