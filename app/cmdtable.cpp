// The command table and the dispatcher's rules (app/cmdtable.h).
#include "app/cmdtable.h"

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
    case 47:    // help (F1)
    case 1149:  // end the program
    case 11110: // new meet
    case 11120: // load a meet
    case 11140: // restore a meet from an archive
    case 15020: // printer set-up (also opened right after start-up)
    case 18210: // timing configuration
    case 19010: // help contents
    case 19020: // quick help
    case 19210: // about box
    case 19220: // web page
    case 19230: // update
        return false;
    default: return true;
    }
}

bool cmdNeedsEvents(int command)
{
    switch (command) {
    case 13070: // seeding ("Meldeergebnis erstellen")
    case 13080: // start-list editing
    case 13090: // team-championship start lists
    case 13100: // finals
    case 13140: // withdrawals
    case 14010: // result entry
    case 14100: // building protocols
    case 14130: // re-swims
    case 15200: // printing the protocol
    case 15300: // printing certificates
    case 15930: // the HTML pages
    case 15940: // the timing export
        return true;
    default: return false;
    }
}

CmdRoute cmdRoute(uintptr_t wParam, intptr_t param, int32_t competitionType, bool meetOpen)
{
    CmdRoute route;
    int command = static_cast<int>(wParam & 0xFFFF);
    if (competitionType == 1 && command == 13070)
        command = 13090;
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
    if (command == 12030 && competitionType == 3) {
        route.templateId = 12038;
    } else if (command >= 15605 && command <= 15635 && command % 5 == 0) {
        route.templateId = 15600;
        route.param = command;
    } else if (command == 15640 || command == 15645 || command == 15650) {
        route.templateId = 15910;
        route.param = 3212 + (command - 15640) / 5;
    } else if (command == 11151 || (command >= 11153 && command <= 11155)) {
        route.templateId = 15550; // the Lenex export dialog for the command's file
        route.param = command;
    }
    return route;
}
