// The command table and the dispatcher's rules (app/shell/cmdtable.h).
#include "app/shell/cmdtable.h"

#include "resources/commands.h"
#include "resources/resource.h"

#include <vector>

namespace {

std::vector<CommandEntry> dialogRows;
std::vector<DirectCommand> directRows;

} // namespace

void cmdAddDialogs(const CommandEntry* rows, int count)
{
    for (int i = 0; i < count; ++i)
        if (cmdFindDialog(rows[i].command) == nullptr && rows[i].proc != nullptr)
            dialogRows.push_back(rows[i]);
}

void cmdAddDirect(const DirectCommand* rows, int count)
{
    for (int i = 0; i < count; ++i)
        if (cmdFindDirect(rows[i].command) == nullptr && rows[i].run != nullptr)
            directRows.push_back(rows[i]);
}

const CommandEntry* cmdFindDialog(int command)
{
    for (const CommandEntry& row : dialogRows)
        if (row.command == command)
            return &row;
    return nullptr;
}

const DirectCommand* cmdFindDirect(int command)
{
    for (const DirectCommand& row : directRows)
        if (row.command == command)
            return &row;
    return nullptr;
}

void cmdResetTable()
{
    dialogRows.clear();
    directRows.clear();
}

bool cmdNeedsMeet(int command)
{
    switch (command) {
    case CMD_HELP:            // help (F1)
    case CMD_EXIT:            // end the program
    case CMD_NEW_MEET:        // new meet
    case CMD_LOAD_MEET:       // load a meet
    case CMD_RESTORE_ARCHIVE: // restore a meet from an archive
    case CMD_PRINTER_SETUP:   // printer set-up (also opened right after start-up)
    case CMD_TIMING_CONFIG:   // timing configuration
    case CMD_HELP_CONTENTS:   // help contents
    case CMD_QUICK_HELP:      // quick help
    case CMD_ABOUT:           // about box
    case CMD_WEB_PAGE:        // web page
    case CMD_UPDATE:          // update
        return false;
    default: return true;
    }
}

bool cmdNeedsEvents(int command)
{
    switch (command) {
    case CMD_CREATE_STARTLIST:   // seeding ("Meldeergebnis erstellen")
    case CMD_EDIT_STARTLIST:     // start-list editing
    case CMD_DMS_STARTLIST:      // team-championship start lists
    case CMD_FINALS:             // finals
    case CMD_WITHDRAWALS:        // withdrawals
    case CMD_RESULT_ENTRY:       // result entry
    case CMD_BUILD_PROTOCOLS:    // building protocols
    case CMD_RESWIM:             // re-swims
    case CMD_PRINT_STARTLIST:    // printing the start list
    case CMD_PRINT_PROTOCOL:     // printing the protocol
    case CMD_PRINT_CERTIFICATES: // printing certificates
    case CMD_HTML_EXPORT:        // the HTML pages
    case CMD_TIMING_EXPORT:      // the timing export
        return true;
    default: return false;
    }
}

CmdRoute cmdRoute(uintptr_t wParam, intptr_t param, int32_t competitionType, bool meetOpen)
{
    CmdRoute route;
    int command = static_cast<int>(wParam & 0xFFFF);
    if (competitionType == 1 && command == CMD_CREATE_STARTLIST)
        command = CMD_DMS_STARTLIST;
    route.command = command;
    const DirectCommand* direct = cmdFindDirect(command);
    const CommandEntry* dialog = direct ? nullptr : cmdFindDialog(command);
    if (direct == nullptr && dialog == nullptr)
        return route;
    if (!meetOpen && cmdNeedsMeet(command)) {
        route.kind = CmdRouteKind::NoMeet;
        return route;
    }
    if (direct) {
        route.kind = CmdRouteKind::Direct;
        route.run = direct->run;
        return route;
    }
    route.kind = CmdRouteKind::Dialog;
    route.proc = dialog->proc;
    route.templateId = command;
    route.param = param;
    if (command == CMD_EVENTS && competitionType == 3) {
        route.templateId = IDD_EVENTS_OPEN_WATER;
    } else if (command >= CMD_CLUB_ENTRY_LISTS && command <= CMD_PARTICIPANTS && command % 5 == 0) {
        route.templateId = IDD_CLUB_LISTS;
        route.param = command;
    } else if (command == CMD_STARTLIST_CSV || command == CMD_ENTRY_COUNT_EXCEL ||
               command == CMD_MAIL_CLIPBOARD) {
        route.templateId = IDD_RESULTS_EXPORT;
        route.param = 3212 + (command - CMD_STARTLIST_CSV) / 5;
    } else if (command == CMD_LENEX_ENM_PROOFS ||
               (command >= CMD_LENEX_DEFINITION && command <= CMD_LENEX_RESULTS)) {
        route.templateId = IDD_LENEX_EXPORT; // the Lenex export dialog for the command's file
        route.param = command;
    }
    return route;
}
