// The command rows of the certificate dialogs (see app/certcmds_win.h).
#include "app/certcmds_win.h"

#include "app/cmdtable.h"
#include "app/shell_win.h"
#include "lists/certdlg_win.h"

#include <iterator>

void cmdRegisterCertificates()
{
    const CommandEntry dialogs[] = {
        {15300, cmdProc(dlgPrintCertificatesProc)},
        {15310, cmdProc(dlgCertDesignerProc)},
    };
    cmdAddDialogs(dialogs, static_cast<int>(std::size(dialogs)));
}
