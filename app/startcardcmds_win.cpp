// The start-card command (see app/startcardcmds_win.h).
#include "app/startcardcmds_win.h"

#include "app/shell_win.h"
#include "lists/startcards.h"
#include "lists/startcardsdlg_win.h"

#include <iterator>

void cmdRegisterStartCards()
{
    const CommandEntry dialogs[] = {
        {15400, cmdProc(dlgPrintStartCardsProc)},
    };
    cmdAddDialogs(dialogs, static_cast<int>(std::size(dialogs)));
    listInstallStartCardBuilder();
}
