// The DSV commands of the shell (see app/dsvcmds_win.h).
#include "app/dsvcmds_win.h"

#include "app/dsvexportdlg_win.h"
#include "app/lenexexportdlg_win.h"
#include "app/shell_win.h"
#include "base/appstate.h"
#include "base/mem/movable.h"
#include "exchange/entryimportdlg_win.h"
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
    (void)cmdDispatch(reinterpret_cast<HWND>(owner), IDD_CONTACT_DATA, 0);
}

// The format 5 entry list of the clubs the operator chooses; nothing when
// the choice is cancelled or empty.
int runClubEntries(WindowHandle window, int, intptr_t)
{
    freeClubSelection();
    (void)cmdDispatch(reinterpret_cast<HWND>(window), IDD_SELECT_CLUBS, 0);
    DsvExportShell shell = dsvShell();
    shell.owner = window;
    (void)dsvExportClubEntries(shell, 5);
    freeClubSelection();
    return 1;
}

} // namespace

DsvExportShell dsvShell()
{
    DsvExportShell shell;
    shell.owner = appState.mainWindow;
    shell.contactDialog = runContactDialog;
    return shell;
}

void cmdRegisterDsv()
{
    static const DirectCommand direct[] = {
        {13060, runClubEntries},
    };
    cmdAddDirect(direct, static_cast<int>(std::size(direct)));
    const CommandEntry dialogs[] = {
        {IDD_DSV_EXPORT, cmdProc(dlgDsvExportProc)},
        {IDD_ENTRY_IMPORT, cmdProc(dlgEntryImportProc)},
        // The Lenex files: template 15550 with the command as parameter.
        {11151, cmdProc(dlgLenexExportProc)},
        {11153, cmdProc(dlgLenexExportProc)},
        {11154, cmdProc(dlgLenexExportProc)},
        {11155, cmdProc(dlgLenexExportProc)},
    };
    cmdAddDialogs(dialogs, static_cast<int>(std::size(dialogs)));
}
