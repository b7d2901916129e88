// The start-up conversion of a whole meet folder (dbUpgradeAllTables of
// db/upgrade.h), in a file of its own because it calls into the event list
// above the table layer.
#include "db/upgrade.h"

#include "base/appstate.h"
#include "db/eventhooks.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/upgradeint.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Lines of the report before the rest is only counted.
constexpr size_t kReportLines = 12;

std::string smallLetters(std::string name)
{
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

void reportFailures(const std::vector<std::string>& failed)
{
    std::string text = "Diese Tabellen konnten nicht auf das aktuelle Datenformat umgestellt "
                       "werden und bleiben unverändert:";
    for (size_t i = 0; i < failed.size() && i < kReportLines; ++i)
        text += "\n" + failed[i];
    if (failed.size() > kReportLines)
        text += "\n... und " + std::to_string(failed.size() - kReportLines) + " weitere";
    dbReportError(text.c_str());
}

} // namespace

int dbUpgradeAllTables()
{
    DbfContext* ctx = dbEngine();
    if (ctx == nullptr)
        return 0;
    const std::string folder = dbDataFolder();
    std::vector<std::string> failed;
    dbConvertOldRowNames(&failed);
    // The points table keeps its old name until its row names are converted,
    // so that the next start converts them.
    if (failed.empty() && dbfExists(ctx, (folder + "defpkt.dbf").c_str()) &&
        dbfReplaceTable(ctx, (folder + "pkt_len").c_str(), (folder + "defpkt").c_str()) != DBF_OK)
        failed.push_back("defpkt.dbf: " + dbfLastError(ctx).detail);
    for (const TableCatalogueEntry& row : TableCatalogue) {
        const size_t length = std::strlen(row.pattern);
        for (std::string name : dbCatalogueFiles(row.pattern)) {
            name.resize(std::min(name.size(), length));
            std::string why;
            if (dbConvertTableWhy(row.tableCode, name.c_str(), &why) < 0)
                failed.push_back(smallLetters(name) + ".dbf: " + why);
        }
    }
    dbEventListApplySettings(appState);
    const int sortFields[] = {1, 19};
    if (dbReorganizeTable(TBL_WKDEF, nullptr, 0, 2, sortFields) < 0 &&
        dbfExists(ctx, (folder + "wkdef.dbf").c_str()))
        failed.push_back("wkdef.dbf: Wettkämpfe lassen sich nicht neu ordnen");
    if (dbEventListRepair(1) < 0)
        failed.push_back("wkdef.dbf: Wettkämpfe lassen sich nicht neu nummerieren");
    if (!failed.empty()) {
        reportFailures(failed);
        return 0;
    }
    return meetSetValue(MS_DATA_VERSION, kMeetDataVersion) ? 1 : 0;
}
