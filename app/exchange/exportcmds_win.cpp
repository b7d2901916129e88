// The commands of the results export (see app/exchange/exportcmds_win.h).
#include "app/exchange/exportcmds_win.h"

#include "app/shell/shell_win.h"
#include "base/appstate.h"
#include "base/seams/filedialog.h"
#include "exchange/entries/openwatercsv.h"
#include "exchange/entries/openwaterdlg_win.h"
#include "export/resultsexportdlg_win.h"
#include "export/update/updatedlg_win.h"
#include "export/upload/uploaddlg_win.h"
#include "resources/resource.h"

#include <iterator>
#include <string>
#include <vector>

// "CSV Freiwasser importieren": the file, the race and the event, the
// import, and result entry on that event.
int cmdRunOpenWaterCsv(WindowHandle window, int, intptr_t)
{
    char path[260] = "*.csv";
    if (appAskOpenFile(window, FOK_CSV_RESULTS, path, sizeof path, nullptr) != 1)
        return 1;
    int32_t position = 0;
    OpenWaterRowSet* set = expOpenWaterCsvRead(
        path,
        [window](const OpenWaterRowSet& rows, std::string* race, int32_t* event) {
            return expOpenWaterChooseRace(reinterpret_cast<HWND>(window), rows, race, event);
        },
        &position);
    expOpenWaterCsvFree(set);
    if (position > 0 && appState.mainWindow != nullptr) {
        appState.currentEvent = position;
        appState.skipEventSelection = 1;
        PostMessageA(reinterpret_cast<HWND>(appState.mainWindow), WM_COMMAND, 14010, 0);
    }
    return 1;
}
