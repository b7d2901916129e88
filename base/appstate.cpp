// The one application state of the program. See appstate.h.
#include "base/appstate.h"

AppState appState;

void appStateReset()
{
    AppTextBlock* block = appState.textBlock;
    const SysInfo info = appState.sysInfo;
    appState = AppState{};
    appState.textBlock = block;
    appState.sysInfo = info;
    if (block != nullptr)
        *block = AppTextBlock{};
}
