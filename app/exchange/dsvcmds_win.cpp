// The DSV commands of the shell (see app/exchange/dsvcmds_win.h).
#include "app/exchange/dsvcmds_win.h"

#include "app/shell/shell_win.h"
#include "base/appstate.h"
#include "base/mem/movable.h"
#include "exchange/entries/entryimportdlg_win.h"
#include "resources/resource.h"

#include <iterator>

namespace {

void freeClubSelection()
{
    memFree(appState.clubSelection);
    appState.clubSelection = nullptr;
}

void runContactDialog(WindowHandle owner)
{
    cmdDispatch(reinterpret_cast<HWND>(owner), IDD_CONTACT_DATA, 0);
}

} // namespace

// The format 5 entry list of the clubs the operator chooses; nothing when
// the choice is cancelled or empty.
int cmdRunClubEntries(WindowHandle window, int, intptr_t)
{
    freeClubSelection();
    cmdDispatch(reinterpret_cast<HWND>(window), IDD_SELECT_CLUBS, 0);
    DsvExportShell shell = dsvShell();
    shell.owner = window;
    (void)dsvExportClubEntries(shell, 5); // a file not written is told (23552)
    freeClubSelection();
    return 1;
}

void cmdInstallDsvShell()
{
    DsvExportShell shell;
    shell.contactDialog = runContactDialog;
    dsvInstallShell(shell);
}
