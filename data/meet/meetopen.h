// Opening a meet: making a meet folder the current meet of the program. The
// caches of the previous meet go, the folder becomes the table layer's and
// the meet settings' folder, old tables are converted after the operator
// agreed, the built-in text tables are completed, and the meet's base
// settings, options and shared choice lists are loaded into the application
// state. The shell calls it when a meet is opened, created or restored.
#pragma once

#include "resources/string_ids.h"

#include <cstdint>

// Messages of the meet opening.
enum : int {
    IDS_MEET_CONVERT = IDS_20117,          // question: convert tables of another data version
    IDS_MEET_FOLDER_TOO_LONG = IDS_20162,  // "%ld" the longest folder, "%s" the folder
    IDS_MEET_FOLDER_MISSING = IDS_23012,   // "%s" the folder
    IDS_MEET_CHECKING_FILES = IDS_26913,   // progress text of the conversion
    IDS_MEET_HELD_ELSEWHERE = IDS_23016,   // "%s" the folder, the computer, the user
    IDS_MEET_HOLD_BLOCKED = IDS_23017,     // "%s" the folder, its hold file
    IDS_MEET_FOLDER_READ_ONLY = IDS_23018, // "%s" the folder
};

// The program's hold on the folder of its meet (base/files/files.h
// fileHoldFolder): one program at a time works on a meet folder. Taken
// when a meet opens or is created, kept while the program stays with the
// folder, let go when another meet's folder is taken or the program ends
// (then by the system, however it ends). meetHoldFolder keeps the hold it
// has on the same folder, known by the file it holds rather than by the
// folder's spelling (case, a closing backslash, a link to it); a folder
// renamed or replaced by a copy since is another one and is taken anew.
// While the hold lasts, the table layer refuses every run that would write
// once the held folder no longer stands at its name (dbSetFolderCheck of
// db/runtables.h). 1 held; 0 refused, and then nothing changed (a
// hold on another folder stays): with IDS_MEET_HELD_ELSEWHERE when another
// program holds it, IDS_MEET_HOLD_BLOCKED when its hold file cannot be
// held although the folder takes files (the operator removes it by hand
// when no other program works on the meet), IDS_MEET_FOLDER_READ_ONLY when
// the folder takes no file (read-only medium, no write access): a meet that
// cannot be written is not opened.
[[nodiscard]] int meetHoldFolder(const char* folder);
void meetReleaseHold();

// Opens the meet in folder (a Windows path; a closing backslash is dropped).
// Refused with a message, before anything changes (the previous meet stays
// open): an empty or missing folder (IDS_MEET_FOLDER_MISSING), a folder
// longer than the table layer holds (IDS_MEET_FOLDER_TOO_LONG; the table
// layer and the meet settings must name the same folder) and a folder that
// cannot be held (meetHoldFolder: another program holds it, its hold file
// is in the way, or it cannot be written; nothing of it is read or
// written).
//
// Otherwise, in this order: every cache of the previous meet and the shared
// lists of kinds 201 and 204 are released and the meet globals cleared; the
// folder goes into the text block, the meet settings and the table layer;
// the options MS_ENM_ON, MS_NA_ON, MS_REACTION_TIMES, MS_LANE0_FIRST and
// MS_CURRENT_SESSION into appState; the folder's index files (".mdx") are
// deleted; when MS_DATA_VERSION is set and is not kMeetDataVersion and
// SHIFT is not held, question IDS_MEET_CONVERT is asked and on yes every
// table is converted (dbUpgradeAllTables, which stores the version only
// when every table converted; otherwise the question comes again at the
// next opening); defges and defstr are completed, the base settings loaded
// (meetLoadBaseSettings; without wkbase the cleared values stay), the print
// fonts completed (qryRebuildPrintFonts), an outdated FINA short-course
// table of a DMS meet deleted (meetDropOutdatedFinaTable), the shared lists built again and
// the number of events stored in appState.eventCount.
//
// What a stopped run left is finished first (meetRemoveLeftovers): when a
// run's list cannot be finished (db/runtables.h), the operator is told why
// and what to do, and the meet is not opened (the folder is then set; the
// list stays for the next opening).
//
// 1 when the meet is open; 0 when refused, and when the operator declined
// the conversion (the folder is then set but the meet is not opened).
// Needs the text block of appState.
[[nodiscard]] int meetOpen(const char* folder);

// The shared choice lists of the application state: genderList (kind 201)
// and strokeList (kind 204). meetBuildSharedLists builds each one whose
// handle is empty; meetRebuildSharedList builds the one of kind (201 or 204)
// again after its table changed; meetFreeSharedLists frees and empties both.
void meetBuildSharedLists();
void meetRebuildSharedList(int kind);
void meetFreeSharedLists();

// The meet options that the application state mirrors (MS_ENM_ON,
// MS_NA_ON, MS_REACTION_TIMES, MS_LANE0_FIRST), as the program settings
// store them.
void meetSetOptionFlags(int32_t enmOn, int32_t naHandling, int32_t reactionTimes,
                        int32_t laneZeroFirst);

// Counts the events of the open meet again after the programme changed and
// stores the number in appState.eventCount; returns it (0 without events).
int32_t meetCountEvents();

// Makes session (0 all) the current session of the application state and
// stores it in MS_CURRENT_SESSION; 1 when stored, 0 when the settings file
// could not be written (the session is current all the same).
[[nodiscard]] int meetSetCurrentSession(int32_t session);
