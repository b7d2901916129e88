// The CSV export files: asked for through the save dialog.
#include "export/csv/csvfile.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/seams/filedialog.h"
#include "base/settings/settings.h"

// Passes a proposed name and the last used folder to the save dialog, which returns the choice in
// the same buffer; the folder is remembered only after a confirmed choice, otherwise the result is
// empty.
std::string csvAskFile(const char* name, int fileKind, int folderKind)
{
    char path[260] = "";
    if (fileMeetPrefixedName(path, sizeof path, "%s", name) <= 0)
        return "";
    char folder[260] = "";
    pathLastFolder(folderKind, folder, sizeof folder);
    if (!appAskSaveFile(appState.mainWindow, fileKind, path, sizeof path,
                        folder[0] ? folder : nullptr))
        return "";
    pathRememberFolder(folderKind, path, 1);
    return path;
}
