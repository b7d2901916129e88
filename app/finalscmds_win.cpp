// The command rows of start-list editing, finals and re-swims (see
// finalscmds_win.h).
#include "app/finalscmds_win.h"

#include "app/cmdtable.h"
#include "app/shell_win.h"
#include "engine/seed/dmsstart_win.h"
#include "engine/seed/finals_win.h"
#include "engine/seed/startedit_win.h"

#include <iterator>

void cmdRegisterFinals()
{
    const CommandEntry dialogs[] = {
        {13080, cmdProc(dlgEditStartListProc)},
        {13090, cmdProc(dlgDmsStartListProc)},
        {13100, cmdProc(dlgFinalsProc)},
        {14130, cmdProc(dlgSwimOffsProc)},
    };
    cmdAddDialogs(dialogs, static_cast<int>(std::size(dialogs)));
}
