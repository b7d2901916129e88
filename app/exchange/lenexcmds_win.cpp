// The Lenex imports of the shell (see app/exchange/lenexcmds_win.h).
#include "app/exchange/lenexcmds_win.h"

#include "app/shell/shell_win.h"
#include "exchange/lenex/lenexproofs.h"
#include "exchange/lenex/lenexrecords.h"

#include <iterator>

int cmdRunProofImport(WindowHandle window, int, intptr_t)
{
    return lenexProofImportCommand(window);
}

int cmdRunRecordImport(WindowHandle window, int, intptr_t)
{
    return lenexRecordImportCommand(window);
}
