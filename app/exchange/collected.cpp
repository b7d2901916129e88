// The collected data of a meet. See collected.h.
#include "app/exchange/collected.h"

#include "base/seams/uiservices.h"
#include "data/queries/qryprotocols.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "engine/medal.h"
#include "resources/string_names.h"

int appBuildCollectedData()
{
    statusProgressDialog(1);
    statusProgressText(IDS_PROGRESS_COLLECTED_DATA);
    // Both tables are derived: a table that cannot be built is missing only
    // until the next run, and collectRun reads the protocols itself.
    (void)qryBuildAllEventTable(TBL_WR, QRY_ALL_EVENTS);
    (void)qryBuildAllEventTable(TBL_WP, QRY_ALL_EVENTS);
    const int result = collectRun();
    statusProgressDialog(0);
    statusSetText(0);
    // What was written, and where, stays in the status bar.
    char table[300] = "";
    dbTableFileName(TBL_WKALLZW, 1, nullptr, table, sizeof table);
    if (result < 0) {
        statusSetReport(IDS_COLLECTED_NOT_WRITTEN, table);
    } else if (result > 0) {
        const int slot = dbOpenTable(TBL_WKALLZW, DB_OPEN_ONLY, 0, nullptr);
        const long rows = slot >= 0 ? static_cast<long>(dbRecordCount(slot)) : 0L;
        if (slot >= 0)
            (void)dbCloseTable(slot); // only counted
        statusSetReport(IDS_COLLECTED_WRITTEN, rows, table);
    }
    return result;
}
