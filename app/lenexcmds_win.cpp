// The Lenex imports of the shell (see app/lenexcmds_win.h).
#include "app/lenexcmds_win.h"

#include "app/shell_win.h"
#include "exchange/lenexproofs.h"
#include "exchange/lenexrecords.h"

#include <iterator>

namespace {

int runProofImport(WindowHandle window, int, intptr_t)
{
    return lenexProofImportCommand(window);
}

int runRecordImport(WindowHandle window, int, intptr_t)
{
    return lenexRecordImportCommand(window);
}

} // namespace

void cmdRegisterLenex()
{
    static const DirectCommand direct[] = {
        {11152, runProofImport},
        {11157, runRecordImport},
    };
    cmdAddDirect(direct, static_cast<int>(std::size(direct)));
}
