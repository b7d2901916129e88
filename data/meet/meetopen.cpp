// Opening a meet folder as the current meet (data/meet/meetopen.h).
#include "data/meet/meetopen.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/files/folderentries.h"
#include "base/files/hostfs.h"
#include "base/text/text.h"
#include "base/seams/uiservices.h"
#include "controls/mask.h"
#include "data/cache/cache.h"
#include "data/people/clubcache.h"
#include "data/events/eventlist.h"
#include "data/meet/meetdefaults.h"
#include "data/meet/meetfiles.h"
#include "data/people/personcache.h"
#include "data/meet/printfonts.h"
#include "data/queries/qrymeet.h"
#include "data/queries/qrysplits.h"
#include "data/events/selectlists.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/runtables.h"
#include "db/upgrade.h"

#include <string>

namespace {

// The hold on the folder of the program's meet, and that folder.
int g_hold = kFolderNotHeld;
std::string g_heldFolder;

// Whether the held folder still stands at its name (the table layer asks
// before a run writes): neither renamed nor replaced by a copy since the
// hold was taken. Also when nothing is held (tests that set the table
// layer's folder without opening a meet).
bool heldFolderStands()
{
    return g_hold < 0 || fileFolderHeldAt(g_hold, g_heldFolder.c_str()) == 1;
}

// The meet globals as an empty wkbase leaves them, so that nothing of the
// previous meet survives a folder without base records.
void clearBaseSettings(AppTextBlock* t)
{
    appState.lanes = appState.courseLength = appState.timingKind = 0;
    appState.meetYear = appState.competitionType = appState.openWater = 0;
    t->title1[0] = t->title2[0] = t->host[0] = t->organiser[0] = t->organiserLine[0] = 0;
    strCopyLimited(t->exchangeRoot, "A:\\", sizeof t->exchangeRoot);
    dbSetTimeTextMode(0);
    ctlMaskInputMode(0);
    evlApplyMeetSettings(appState);
}

// Asks before converting the tables of another data version; false when
// the operator declined.
bool convertOldTables()
{
    int32_t version = 0;
    if (appShiftHeld() || meetGetValue(MS_DATA_VERSION, &version) != 1 ||
        version == kMeetDataVersion)
        return true;
    if (msgBox(MSGF_QUESTION, IDS_MEET_CONVERT, appState.mainWindow) != 1)
        return false;
    statusProgressDialog(1);
    statusProgressText(IDS_MEET_CHECKING_FILES);
    (void)dbUpgradeAllTables(); // a table that failed is reported; the version then stays
    statusProgressDialog(0);
    return true;
}

} // namespace

int meetOpen(const char* folder)
{
    AppTextBlock* t = appText();
    if (t == nullptr)
        return 0; // cannot happen: the shell sets the text block up at start
    std::string path = folder ? folder : "";
    while (path.size() > 1 && path.back() == '\\')
        path.pop_back();
    if (path.size() + 1 > static_cast<size_t>(kDbDataFolderMax)) {
        msgBoxFormat(MSGF_ERROR, IDS_MEET_FOLDER_TOO_LONG, 0,
                     static_cast<long>(kDbDataFolderMax - 1), path.c_str());
        return 0;
    }
    if (path.empty() || !fileHasAttributes(path.c_str(), kAttrDirectory)) {
        msgBoxFormat(MSGF_ERROR, IDS_MEET_FOLDER_MISSING, 0, path.c_str());
        return 0;
    }
    if (meetHoldFolder(path.c_str()) != 1)
        return 0;

    cacheReleaseAll();
    evlRelease();
    personRelease();
    clubRelease();
    qryFreeSplitCache(); // its rows belong to an event of the previous meet
    meetFreeSharedLists();
    clearBaseSettings(t);
    appState.eventCount = 0;

    strCopyLimited(t->meetFolder, path.c_str(), sizeof t->meetFolder);
    evlSetDataFolder(path.c_str());
    dbSetDataFolder(path.c_str());
    // What a kill left (a half-done exchange read, stopped rewrites,
    // temporary tables and files) goes before anything is read; the one
    // listing of the folder serves for the index files too.
    FolderEntries files(path.c_str());
    (void)meetRemoveLeftovers(path.c_str(), &files);
    // A run's list that could not be finished keeps the meet closed: the
    // operator was told why and what to do, and the list waits for the next
    // opening.
    if (dbMeetClosedForList())
        return 0;
    meetSetOptionFlags(meetValue(MS_ENM_ON), meetValue(MS_NA_ON), meetValue(MS_REACTION_TIMES),
                       meetValue(MS_LANE0_FIRST));
    appState.currentSession = meetValue(MS_CURRENT_SESSION);
    files.deleteMatching("*.mdx");
    if (!convertOldTables())
        return 0;

    dbFillTextTable(appState.resourceModule, TBL_DEFGES);
    dbFillTextTable(appState.resourceModule, TBL_DEFSTR);
    meetLoadBaseSettings();
    qryRebuildPrintFonts();
    meetDropOutdatedFinaTable();
    meetBuildSharedLists();
    meetCountEvents();
    return 1;
}

int meetHoldFolder(const char* folder)
{
    const std::string path = folder ? folder : "";
    // The folder held already, by whatever spelling or way it is named now
    // (case, a closing backslash, a link), keeps its hold; a folder renamed
    // or replaced by a copy since is another one, whose hold is taken.
    if (fileFolderHeldAt(g_hold, path.c_str()) == 1) {
        g_heldFolder = path;
        dbSetFolderCheck(&heldFolderStands);
        return 1;
    }
    FolderHolder holder;
    const int hold = fileHoldFolder(path.c_str(), &holder);
    if (hold == kFolderHeldElsewhere) {
        const auto named = [](const std::string& name) {
            return name.empty() ? "?" : name.c_str();
        };
        msgBoxFormat(MSGF_ERROR, IDS_MEET_HELD_ELSEWHERE, 0, path.c_str(), named(holder.computer),
                     named(holder.user));
        return 0;
    }
    if (hold == kFolderHoldBlocked) {
        const std::string file =
            path + (path.empty() || path.back() == '\\' ? "" : "\\") + kFolderHoldFile;
        msgBoxFormat(MSGF_ERROR, IDS_MEET_HOLD_BLOCKED, 0, path.c_str(), file.c_str());
        return 0;
    }
    if (hold < 0) {
        msgBoxFormat(MSGF_ERROR, IDS_MEET_FOLDER_READ_ONLY, 0, path.c_str());
        return 0;
    }
    meetReleaseHold();
    g_hold = hold;
    g_heldFolder = path;
    dbSetFolderCheck(&heldFolderStands);
    return 1;
}

void meetReleaseHold()
{
    fileReleaseFolder(g_hold);
    g_hold = kFolderNotHeld;
    g_heldFolder.clear();
}

void meetBuildSharedLists()
{
    if (appState.genderList == nullptr)
        appState.genderList = lstChoiceListByKind(CLK_GENDER_TEXTS, 0, 0, 0);
    if (appState.strokeList == nullptr)
        appState.strokeList = lstChoiceListByKind(CLK_STROKES, 0, 0, 0);
}

void meetRebuildSharedList(int kind)
{
    MemHandle* list = kind == CLK_GENDER_TEXTS ? &appState.genderList : &appState.strokeList;
    lstFreeChoiceListByKind(kind, *list);
    *list = lstChoiceListByKind(kind, 0, 0, 0);
}

void meetFreeSharedLists()
{
    lstFreeChoiceListByKind(CLK_GENDER_TEXTS, appState.genderList);
    lstFreeChoiceListByKind(CLK_STROKES, appState.strokeList);
    appState.genderList = appState.strokeList = nullptr;
}

void meetSetOptionFlags(int32_t enmOn, int32_t naHandling, int32_t reactionTimes,
                        int32_t laneZeroFirst)
{
    appState.enmOn = enmOn;
    appState.naHandling = naHandling;
    appState.reactionTimes = reactionTimes;
    appState.laneZeroFirst = laneZeroFirst;
}

int32_t meetCountEvents()
{
    int32_t events = 0;
    if (evlLock(nullptr, nullptr, &events) == 1)
        evlUnlock(0);
    appState.eventCount = events;
    return events;
}

int meetSetCurrentSession(int32_t session)
{
    appState.currentSession = session;
    return meetSetValue(MS_CURRENT_SESSION, session) == 1 ? 1 : 0;
}
