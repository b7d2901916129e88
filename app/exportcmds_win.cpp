// The commands of the results export (see app/exportcmds_win.h).
#include "app/exportcmds_win.h"

#include "app/shell_win.h"
#include "export/resultsexportdlg_win.h"
#include "export/uploaddlg_win.h"
#include "resources/resource.h"

#include <iterator>

void cmdRegisterSpreadsheets()
{
    // 15640, 15645 and 15650 are routed to the template 15910 with their
    // option as the parameter.
    const CommandEntry dialogs[] = {
        {IDD_RESULTS_EXPORT, cmdProc(dlgResultsExportProc)},
        {15640, cmdProc(dlgResultsExportProc)},
        {15645, cmdProc(dlgResultsExportProc)},
        {15650, cmdProc(dlgResultsExportProc)},
        {IDD_WEB_UPLOAD, cmdProc(dlgWebUploadProc)},
    };
    cmdAddDialogs(dialogs, static_cast<int>(std::size(dialogs)));
}
