// The command of the HTML export dialog (see app/htmlexportcmds_win.h).
#include "app/htmlexportcmds_win.h"

#include "app/shell_win.h"
#include "lists/htmlexportdlg_win.h"
#include "resources/resource.h"

#include <iterator>

void cmdRegisterHtmlExport()
{
    const CommandEntry dialogs[] = {
        {IDD_HTML_EXPORT, cmdProc(dlgHtmlExportProc)},
    };
    cmdAddDialogs(dialogs, static_cast<int>(std::size(dialogs)));
}
