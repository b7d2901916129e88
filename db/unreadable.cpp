// The refusal of a run over a table that stands but cannot be read: such a
// table holds data, so nothing may be written over it or deleted on the
// ground that it holds none. See dbRefuseUnreadable in db/dbtable.h.
#include "db/dbtable.h"

#include "base/seams/uiservices.h"
#include "base/text/restext.h"

namespace {

enum : int {
    IDS_TABLES_UNREADABLE = 23506, // "%s: diese Tabellen sind vorhanden, ... %s ..."
};

} // namespace

bool dbRefuseUnreadable(int runTextId, const std::vector<std::pair<int, std::string>>& tables)
{
    const std::vector<std::string> names = dbUnreadableTables(tables);
    if (names.empty())
        return false;
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    char run[kResTextSize] = "";
    resLoadString(runTextId, run, sizeof run);
    msgBoxFormat(MSGF_ERROR, IDS_TABLES_UNREADABLE, 0, run, list.c_str());
    return true;
}
