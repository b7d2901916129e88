// The command rows of the print dialogs and of the entry confirmation (see
// app/printcmds_win.h).
#include "app/printcmds_win.h"

#include "app/cmdtable.h"
#include "app/confirm_win.h"
#include "app/shell_win.h"
#include "lists/printdlg_win.h"
#include "lists/startlist.h"

#include <iterator>

void cmdRegisterPrinting()
{
    const CommandEntry dialogs[] = {
        {13160, cmdProc(dlgEntryConfirmationProc)},
        {15030, cmdProc(dlgListFontsProc)},
        {15100, cmdProc(dlgPrintStartListProc)},
        {15200, cmdProc(dlgPrintProtocolProc)},
    };
    cmdAddDialogs(dialogs, static_cast<int>(std::size(dialogs)));
    listInstallProtocolFrontMatter();
}
