// The calls of the finals dialog that reach the list driver and the command
// dispatcher (see finalscmds_win.h); the dialogs' rows are in the command
// table (app/shell/cmdregister_win.cpp).
#include "app/results/finalscmds_win.h"

#include "app/shell/cmdtable.h"
#include "app/shell/shell_win.h"
#include "base/appstate.h"
#include "data/meet/dialogshared.h"
#include "engine/seed/dmsstart_win.h"
#include "engine/seed/finals.h"
#include "engine/seed/finals_win.h"
#include "engine/seed/startedit_win.h"
#include "lists/core/listprint.h"
#include "lists/mainlists/startlist.h"

#include <iterator>

namespace {

// The start list of the marked events (the finals' heats once seeded,
// their qualification lists before), with preview.
int printMarkedFinals(WindowHandle owner)
{
    StartListOptions o;
    o.firstPage = 1;
    o.selection = kStartListFinals; // the marked events
    o.finalsList = 1;
    o.eventOrderInSession = 1;
    o.emptyLanes = 1;
    o.underlineHeats = 1;
    o.skipEmptyEvents = 1;
    int32_t options[kListOptionsCount] = {};
    startListOptionsToStored(o, options);
    return listPrint(owner, 15100, 1, 0, options, "Endläufe");
}

// A command opened from inside a dialog; the dialog stays the current one.
int dispatchFromDialog(WindowHandle owner, int command, intptr_t param)
{
    const uint16_t dialogId = appState.dialogId;
    const int result = cmdDispatch(reinterpret_cast<HWND>(owner), static_cast<WPARAM>(command),
                                   static_cast<LPARAM>(param));
    appState.dialogId = dialogId;
    return result;
}

} // namespace

void cmdInstallFinalsCalls()
{
    FinalsShellCalls calls;
    calls.printMarked = printMarkedFinals;
    calls.dispatch = dispatchFromDialog;
    finalSetShellCalls(calls);
}
