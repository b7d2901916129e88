// The spreadsheet commands (see app/exportcmds_win.h).
#include "app/exportcmds_win.h"

#include "app/shell_win.h"
#include "export/xlsoverview.h"

#include <iterator>

namespace {

int runEntryCounts(WindowHandle, int, intptr_t)
{
    (void)xlsExportEntryCounts();
    return 1;
}

} // namespace

void cmdRegisterSpreadsheets()
{
    static const DirectCommand direct[] = {
        {15645, runEntryCounts},
    };
    cmdAddDirect(direct, static_cast<int>(std::size(direct)));
}
