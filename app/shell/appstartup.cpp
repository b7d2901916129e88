// Start-up and shut-down of the application state (app/shell/appstartup.h).
#include "app/shell/appstartup.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "base/settings/ini.h"
#include "base/settings/settings.h"
#include "base/settings/sysinfo.h"
#include "base/text/date.h"
#include "base/text/restext.h"
#include "data/cache/cache.h"
#include "data/events/eventlist.h"
#include "data/events/selectlists.h"
#include "data/meet/meetopen.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/dbtable.h"
#include "resources/string_names.h"

#include <cstdlib>
#include <cstring>

namespace {

bool meetIsOpen = false;

} // namespace

int appStateBegin(ModuleHandle instance)
{
    std::memset(&appState, 0, sizeof appState);
    meetIsOpen = false;
    appState.instance = instance;
    appState.textBlock = static_cast<AppTextBlock*>(std::calloc(1, sizeof(AppTextBlock)));
    return appState.textBlock != nullptr ? 1 : 0;
}

void appStateFinish()
{
    appState.resourceModule = appState.instance;
    appState.deepColour = appState.sysInfo.colourDepth >= 8 ? 1 : 0;
    AppTextBlock* t = appState.textBlock;
    resLoadString(IDS_PROGRAM_TITLE, t->windowTitle, sizeof t->windowTitle);
    resLoadString(IDS_PROGRAM_VERSION, t->versionText, 23);
    dbInit(0, appState.instance, "");
}

void appStateShutdown()
{
    cacheReleaseAll();
    personRelease();
    clubRelease();
    evlRelease();
    meetFreeSharedLists();
    if (appState.clubSelection)
        memFree(appState.clubSelection);
    appState.clubSelection = nullptr;
    dbShutdown(0);
    // The hold goes last: no second program starts on the folder while
    // this one still closes its tables.
    meetReleaseHold();
    sysFreeInfo(&appState.sysInfo);
    std::free(appState.textBlock);
    std::memset(&appState, 0, sizeof appState);
    meetIsOpen = false;
    iniRelease();
}

bool appMeetIsOpen()
{
    return meetIsOpen;
}

void appSetMeetOpen(bool open)
{
    meetIsOpen = open;
}

int appCheckSystemDate()
{
    if (dateTodayPacked() >= datePack(2002, 1, 1))
        return 0;
    msgBox(MSGF_ERROR, IDS_APP_DATE_TOO_EARLY, nullptr);
    return 2;
}

int appOpenLastMeet(int force)
{
    meetIsOpen = false;
    if (force == 0 && meetGetLoadAtStart() == 0)
        return 0;
    char folder[256] = "";
    meetGetDatabaseFolder(folder, sizeof folder);
    if (folder[0] == 0 || pathExists(folder) != 1) {
        msgBoxFormat(MSGF_ERROR, IDS_APP_MEET_FOLDER_MISSING, 0, folder);
        meetSetLoadAtStart(0);
        return 0;
    }
    meetIsOpen = meetOpen(folder) == 1;
    return meetIsOpen ? 1 : 0;
}
