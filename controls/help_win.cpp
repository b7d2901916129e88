// Context help on Windows: the topic's location beside the program file goes
// to the help viewer (the seam of controls/help.h), and the help window that
// comes back is placed over the main window. See runner.h.
#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "base/files/files.h"
#include "base/text/text.h"
#include "controls/help.h"
#include "controls/runner.h"
#include "resources/string_ids.h"

int helpShowTopic(HWND, int id, int offset)
{
    char* file = pathBesideProgram(appState.instance, nullptr, nullptr);
    if (file == nullptr)
        return 0;
    const std::string location = helpLocation(file, helpTopicOf(id + offset));
    strFree(file);
    HWND help = reinterpret_cast<HWND>(helpDisplayTopic(appState.mainWindow, location.c_str()));
    if (help == nullptr) {
        // F1 and the help menu must not do nothing: say why nothing shows.
        const std::string helpFile = location.substr(0, location.find("::"));
        msgBoxFormat(MSGF_ERROR, IDS_26813, 0, helpFile.c_str());
        return 0;
    }
    RECT main;
    if (GetWindowRect(reinterpret_cast<HWND>(appState.mainWindow), &main)) {
        const HelpRect place = helpWindowPlace({main.left, main.top, main.right, main.bottom});
        SetWindowPos(help, nullptr, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 1;
}
