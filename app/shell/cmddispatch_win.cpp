// The command dispatcher: every menu command, accelerator key and command
// that another part posts ends here. cmdRoute (app/shell/cmdtable.h) decides; this
// file runs the direct command or the dialog, clears the person selection
// before a dialog and puts the meet line back into the status bar after
// every command that ran. The common controls are loaded before the first
// command runs (appLoadCommonControls).
#include "app/shell/appstartup.h"
#include "app/shell/shell_win.h"

#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "controls/runner.h"
#include "data/events/eventlist.h"
#include "resources/string_names.h"

#include <commctrl.h>

void appLoadCommonControls()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
}

int cmdDispatch(HWND window, WPARAM command, LPARAM param)
{
    appLoadCommonControls();
    const CmdRoute route = cmdRoute(command, param, appState.competitionType, appMeetIsOpen());
    switch (route.kind) {
    case CmdRouteKind::Unknown:
        msgBoxFormat(MSGF_ERROR, IDS_CMD_UNKNOWN, 0, static_cast<long>(route.command));
        return 0;
    case CmdRouteKind::NoMeet:
        msgBox(MSGF_ERROR, IDS_CMD_NO_MEET, reinterpret_cast<WindowHandle>(window));
        return 0;
    default: break;
    }
    if (cmdNeedsEvents(route.command)) {
        const EvlLocked events;
        if (!events.ok() || events.count() == 0) {
            msgBox(MSGF_INFO, IDS_CMD_NO_EVENTS, reinterpret_cast<WindowHandle>(window));
            return 0;
        }
    }
    if (route.kind == CmdRouteKind::Direct) {
        route.run(reinterpret_cast<WindowHandle>(window), route.command, param);
        statusSetText(0);
        return 1;
    }
    appState.selectClub = 0;
    appState.selectPerson = 0;
    appState.selectGender[0] = appState.selectGender[1] = 0;
    appState.dialogId = static_cast<uint16_t>(route.templateId);
    HWND owner = appState.mainWindow ? reinterpret_cast<HWND>(appState.mainWindow) : window;
    const INT_PTR result =
        appRunDialog(owner, route.templateId, reinterpret_cast<DLGPROC>(route.proc), route.param);
    statusSetText(0);
    return static_cast<int>(result);
}
