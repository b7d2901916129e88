// The rows of the command table. Each subsystem adds its dialogs and direct
// commands from a registration function of its own; cmdRegisterAll calls
// them once at start-up. A command whose row is not here yet is unknown to
// the dispatcher (message 23013).
#include "app/shell_win.h"

#include "app/certcmds_win.h"
#include "app/clublistcmds_win.h"
#include "app/collected.h"
#include "app/finalscmds_win.h"
#include "app/htmlexportcmds_win.h"
#include "app/lenexcmds_win.h"
#include "app/corrections_win.h"
#include "app/dsvcmds_win.h"
#include "app/exportcmds_win.h"
#include "app/sessiondlg_win.h"
#include "app/persons_win.h"
#include "app/resentry_win.h"
#include "app/staff_win.h"
#include "app/startcardcmds_win.h"
#include "app/timingcmds_win.h"
#include "app/printcmds_win.h"
#include "app/progsettings_win.h"
#include "app/ptsrec_win.h"
#include "app/meetdef_win.h"
#include "app/meetfiles_win.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "controls/runner.h"
#include "engine/seed/lanemask_win.h"
#include "lists/printersetup_win.h"
#include "resources/string_ids.h"
#include "engine/seed/startlist_win.h"
#include "engine/select/selectdlg_win.h"

#include <shellapi.h>

#include <iterator>

namespace {

int runHelp(WindowHandle window, int command, intptr_t)
{
    helpShowTopic(reinterpret_cast<HWND>(window), command == 19020 ? 19020 : 19010, 0);
    return 1;
}

int runClose(WindowHandle window, int, intptr_t)
{
    PostMessageA(reinterpret_cast<HWND>(window), WM_CLOSE, 0, 0);
    return 1;
}

// The program's web page: the setting "WebPage", or the maker's page.
int runWebPage(WindowHandle window, int, intptr_t)
{
    char address[256] = "";
    regGetSettingText("WebPage", address, sizeof address, "https://www.kelvara.de/tavena");
    const auto opened = reinterpret_cast<INT_PTR>(ShellExecuteA(
        reinterpret_cast<HWND>(window), "open", address, nullptr, nullptr, SW_SHOWNORMAL));
    if (opened <= 32) // no browser took the address
        (void)msgBoxFormat(MSGF_ERROR, IDS_26814, 0, address);
    return 1;
}

// "Sammeldaten erzeugen".
int runCollectedData(WindowHandle, int, intptr_t)
{
    appBuildCollectedData();
    return 1;
}

} // namespace

void cmdRegisterShell()
{
    static const DirectCommand direct[] = {
        {47, runHelp},
        {19010, runHelp},
        {19020, runHelp},
        {1149, runClose},
        {19220, runWebPage},
        {18110, runCollectedData},
        {18120, runCollectedData},
        {18140, runCollectedData},
    };
    cmdAddDirect(direct, static_cast<int>(std::size(direct)));
    const CommandEntry dialogs[] = {
        {19210, cmdProc(dlgAboutProc)},
        {14090, cmdProc(dlgSessionEndProc)},
        {14140, cmdProc(dlgSessionFilterProc)},
    };
    cmdAddDialogs(dialogs, static_cast<int>(std::size(dialogs)));
}

void cmdRegisterEngine()
{
    const CommandEntry dialogs[] = {
        {13200, cmdProc(dlgLaneActivationProc)},
    };
    cmdAddDialogs(dialogs, static_cast<int>(std::size(dialogs)));
}

void cmdRegisterLists()
{
    const CommandEntry dialogs[] = {
        {15020, cmdProc(dlgPrinterSetupProc)},
    };
    cmdAddDialogs(dialogs, static_cast<int>(std::size(dialogs)));
}

void cmdRegisterSelection()
{
    const CommandEntry dialogs[] = {
        {13070, cmdProc(dlgCreateStartListProc)},
        {13520, cmdProc(dlgSelectClubsProc)},
    };
    cmdAddDialogs(dialogs, static_cast<int>(std::size(dialogs)));
}

void cmdRegisterAll()
{
    cmdResetTable();
    cmdRegisterShell();
    cmdRegisterEngine();
    cmdRegisterLists();
    cmdRegisterSelection();
    cmdRegisterPersons();
    cmdRegisterMeetDef();
    cmdRegisterMeetFiles();
    cmdRegisterFinals();
    cmdRegisterClubLists();
    cmdRegisterResultEntry();
    cmdRegisterProtocol();
    cmdRegisterStaff();
    cmdRegisterPrinting();
    cmdRegisterStartCards();
    cmdRegisterProgramSettings();
    cmdRegisterHtmlExport();
    cmdRegisterPointsRecords();
    cmdRegisterCertificates();
    cmdRegisterSpreadsheets();
    cmdRegisterDsv();
    cmdRegisterLenex();
    cmdRegisterTiming();
}
