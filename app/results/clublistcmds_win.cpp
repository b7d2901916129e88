// The club-list commands (see app/results/clublistcmds_win.h).
#include "app/results/clublistcmds_win.h"

#include "app/shell/shell_win.h"
#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "data/meet/dialogshared.h"
#include "data/people/clubcache.h"
#include "lists/clublists/clublists.h"
#include "lists/clublists/clublistsdlg_win.h"
#include "lists/core/listprint.h"
#include "resources/resource.h"

#include <iterator>

namespace {

void freeClubSelection()
{
    memFree(appState.clubSelection);
    appState.clubSelection = nullptr;
}

} // namespace

// The club result lists of the clubs the operator chooses; printed also
// when the choice is cancelled (then for every club).
int cmdRunClubResults(WindowHandle window, int command, intptr_t)
{
    HWND owner = reinterpret_cast<HWND>(window);
    freeClubSelection();
    cmdDispatch(owner, IDD_SELECT_CLUBS, 0);
    ClubListOptions o;
    o.points = appState.competitionType == 1 ? 1 : 0;
    ListOptions options = {};
    clubListOptionsToStored(o, options);
    listPrint(window, command, 1, 0, options, "Vereinsergebnisse");
    freeClubSelection();
    return 1;
}

// The ENM and guide-time overviews of every club.
int cmdRunOverview(WindowHandle window, int command, intptr_t)
{
    const char* block = nullptr;
    ClubRow* rows = nullptr;
    int32_t count = 0;
    if (!clubLock(&block, &rows, &count)) {
        statusSetText(0);
        return 1;
    }
    freeClubSelection();
    appState.clubSelection = memAlloc((static_cast<size_t>(count) + 2) * sizeof(int32_t));
    if (auto* ids = static_cast<int32_t*>(memLock(appState.clubSelection))) {
        ids[0] = count + 2;
        ids[1] = 2;
        for (int32_t i = 0; i < count; ++i)
            ids[i + 2] = rows[i].clubId;
        memUnlock(appState.clubSelection);
    }
    clubUnlock(0);
    ListOptions options = {};
    listPrint(window, command, 1, 0, options, "EnM-Liste");
    freeClubSelection();
    return 1;
}
