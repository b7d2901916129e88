// The base library's module state reset. See reset.h.
#include "base/reset.h"

#include "base/appstate.h"
#include "base/container/container.h"
#include "base/files/files.h"
#include "base/files/hostpath.h"
#include "base/mem/movable.h"
#include "base/settings/ini.h"
#include "base/settings/settings.h"
#include "base/xml/xml.h"

// Resets module state by calling the reset functions of the modules in turn and holds none itself.
// baseResetState starts with this function, so a reset added here takes effect in both.
void baseResetCheapState()
{
    memTestFailAfter(-1);
    fileTestDiskFullAfter(-1);
    fileEnumerateReset();
    hostForgetFolders();
    iniForgetKeptFiles();
    xmlSetParseWindow(0, 0);
    regResetState();
    packResetSizeLimits();
}

void baseResetState()
{
    baseResetCheapState();
    appStateReset();
    iniRelease();
}
