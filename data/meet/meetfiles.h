// Meet folders as files: creating a new meet folder, listing the meets of a
// folder of meets, archiving a meet into a container (".car"), restoring an
// archive into a new meet folder, writing and reading the data exchange file
// "urkunden.car", and compressing the meet tables. The shell's dialogs and
// commands (app/meet/meetfiles_win.cpp) call these and then open the meet with
// appOpenLastMeet; nothing here opens a meet or touches a window.
//
// Every operation that replaces files of a meet works on a copy first: an
// archive or the exchange file is written under a new name and replaces the
// old one only when complete, and the exchange file is unpacked into a new
// folder beside the meet whose files take the places of the meet's only
// when everything is there, so a damaged file leaves the meet as it was.
#pragma once

#include "base/container/container.h"
#include "base/files/folderentries.h"
#include "resources/string_ids.h"

#include <string>
#include <vector>

// Clears what a stopped run left of the meet in the folder and beside it:
// an exchange read is finished when it had begun to put its files in place
// and dropped otherwise ("<meet>.~inN"), stopped table rewrites and temporary
// tables (dbRemoveLeftovers), "prt_set.ini.new" and its old asides (a
// missing "prt_set.ini" is brought back first), "<meet>.car.~N" of an
// archive that was being written. The number of files and folders removed.
// Called when the meet opens and before it is packed.
int meetRemoveLeftovers(const char* folder);
// The same with a listing of the meet folder that the caller made for its
// own clean-up as well: the folder is listed once (again only after a step
// that put files into it), and the listing stays current for the caller.
int meetRemoveLeftovers(const char* folder, FolderEntries* files);

// Messages of the meet files.
enum : int {
    IDS_MEET_NEW_TITLE = IDS_11111,       // "Neuer Wettkampf: " before the short name
    IDS_MEET_NONE_LISTED = IDS_11121,     // the line of a folder without meets
    IDS_MEET_CHOOSE_ARCHIVE = IDS_11141,  // the archive button before a choice
    IDS_MEET_RESTORE_CAPTION = IDS_11142, // caption of the archive's unpacking
    IDS_MEET_ARCHIVE_CAPTION = IDS_11143,
    IDS_MEET_EXCHANGE_WRITE_CAPTION = IDS_11201,
    IDS_MEET_EXCHANGE_READ_CAPTION = IDS_11211,
    IDS_MEET_NO_EXCHANGE_FILE = IDS_20113, // "%s" the path
    IDS_MEET_READ_EXCHANGE = IDS_23302,    // question
    IDS_MEET_READ_EXCHANGE_AGAIN = IDS_23307,
    IDS_MEET_FOLDER_EXISTS = IDS_23512, // "%s" the folder
    IDS_MEET_NAME_UNUSABLE = IDS_23513, // "%s" the short name
    IDS_MEET_FILE_NOT_WRITTEN = IDS_23552,
    IDS_MEET_WAITING = IDS_23519,             // the title of a meet closed for its run's list
    IDS_MEET_OLD_READ_TAKEN_BACK = IDS_23511, // "%s" the meet folder
};

// The longest meet title of a new meet (meet base text 101).
constexpr int kMeetTitleMax = 79;
// The longest folder of meets that the restore dialog takes.
constexpr int kMeetRestoreParentMax = 229;

// Stores "DatabaseFolder".
void appSetDatabaseFolder(const char* folder);

// The folder of a new or restored meet: parent + "\" + the short name made
// a safe file-name element (fileSanitizeName: blanks, "/", "+", ",", the
// characters Windows refuses and control characters become "_"; a name of
// dots only becomes underscores), leading and trailing blanks dropped
// first. False, with an empty folder, when the short name is empty then.
bool meetFolderForName(const char* parent, const char* shortName, std::string* folder);

// Creates a new meet: the folder of meetFolderForName is created with its
// missing parents and becomes "DatabaseFolder" and the folder of the table
// layer and the event list; meet base text 101 becomes the title (cut to
// kMeetTitleMax characters) or, when it is empty, IDS_MEET_NEW_TITLE and
// the cleaned short name (the first base record also stamps the data
// version). 1 created, its folder in *folder; 0 refused with a message
// and nothing created: an unusable short name (IDS_MEET_NAME_UNUSABLE), an
// existing folder (IDS_MEET_FOLDER_EXISTS), a folder that cannot be made.
[[nodiscard]] int meetCreateNew(const char* parent, const char* shortName, const char* title,
                                std::string* folder);

// The meets below a folder of meets: one entry "name" TAB "title" per
// sub-folder (sorted by name) whose wkbase holds a title (meet base text
// 101); sub-folders without wkbase or title are left out and nothing is
// created in them, and so are the folders of a running or stopped exchange
// read ("<meet>.~inN"); the folder of a stopped restore ("<meet>.~rs") is
// removed. The meet closed for its run's list (dbMeetClosedForList) is
// listed with IDS_MEET_WAITING for its title: its opening finishes the
// list or says why not. The table layer gets the open meet's folder back
// (appText()->meetFolder, or none). The number of entries.
int meetListMeets(const char* parent, std::vector<std::string>* entries);
// The folder of a listed entry: parent + "\" + the entry up to its TAB.
std::string meetListedFolder(const char* parent, const char* entry);

// Unpacks an archive into the new folder (it must not exist yet) with the
// progress given: into folder + ".~rs" first, which takes the folder's name
// only when complete, so that a stopped restore is never listed as a meet. Only when the archive
// was unpacked completely, the folder becomes "DatabaseFolder", "DatabaseLoadAtStart" is switched
// on and the table layer takes the folder. 1 unpacked; 0 not (the container's message was shown,
// and the created folder is removed again).
[[nodiscard]] int meetRestoreArchive(const char* archive, const char* folder,
                                     PackProgress* progress);
// After a restored meet was opened, unless SHIFT is held: the person, club,
// event and split caches released, the index files deleted and every table
// converted once more. 1 when every table converted (or SHIFT was held); 0
// when some could not be and stay as they were (the table layer's box has
// named them).
int meetConvertRestored();

// The proposed archive file name: the meet folder's last element + ".car"
// (from "DatabaseFolder"). Empty when none is set.
std::string meetArchiveName();
// Archives the open meet (appText()->meetFolder) into the container file:
// the cross-event tables wkallres and wkallpro and the index files go, the
// person, club, event and split caches are released, and every file of the
// meet folder is packed, the archive itself excepted when it is saved into
// the meet folder. A new archive replaces an old one of the name only when
// it is complete. 1 written; 0 failed (the old archive stays).
[[nodiscard]] int meetArchive(const char* archive, PackProgress* progress);

// Writes the data exchange file (pathCertificateArchive) of the meet's
// "*.dbf;*.dbt;*.ini" after deleting wkallres and wkallpro. 1 written; 0
// failed (an old exchange file stays).
[[nodiscard]] int meetWriteExchangeFile(PackProgress* progress);

// Reads the data exchange file into the open meet. A missing file gives
// IDS_MEET_NO_EXCHANGE_FILE; questions IDS_MEET_READ_EXCHANGE and
// IDS_MEET_READ_EXCHANGE_AGAIN must both be answered with yes. The file is
// unpacked into a new folder beside the meet; the meet's own wkbase, its
// prt_set.ini (when it has one) and its certificate tables urksel and urkdef
// (when it has urkdef) are copied into it; then the meet's "*.dbf", "*.dbt",
// "*.mdx" and "*.ini" step aside and the new files take their places. A
// container that cannot be read, or a file that cannot be moved, leaves the
// meet folder as it was. 1 read (the caller opens the meet again); 0 not.
[[nodiscard]] int meetReadExchangeFile(PackProgress* progress);

// Rewrites the main tables without their deleted records, reporting the
// steps' percentages (10 to 90) to the progress: caches released, index
// files deleted, every table converted, then wkdef by WkAbs, wkak, wkkari by
// KgrAbs, wkverein by VerName, wkperson by PerVwVer, wkmeld by MelVwVer.
// The number of tables that could not be rewritten; a conversion that
// failed counts as one (the engine's box has listed its tables).
int meetCompressFiles(PackProgress* progress);

// Of a DMS meet (competition type 1): the FINA short-course points table
// "PKT_FINS.DBF" is deleted when the date of the table it was built from
// (text setting T18022) is empty or before 31 August of the year before the
// last session's year ("2017-08-31" without sessions or a year there).
// 1 when it was deleted; 0 otherwise.
int meetDropOutdatedFinaTable();
