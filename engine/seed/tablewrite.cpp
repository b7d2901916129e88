// Rewriting a per-event table through a temporary table (see tablewrite.h).
#include "engine/seed/tablewrite.h"

#include "db/dbf/dbf.h"
#include "db/dbtable.h"
#include "db/upgrade.h"

#include <string>

namespace {

std::string tablePath(int code, const char* key)
{
    char path[300];
    if (!dbTableFileName(code, 1, key, path, sizeof path))
        return {};
    return std::string(path) + ".dbf";
}

} // namespace

int seedOpenTempTable(int code, const char* tempKey)
{
    dbDeleteTableFiles(code, tempKey);
    return dbOpenTable(code, DB_OPEN_CREATE, -1, tempKey);
}

bool seedCommitTempTable(int slot, int code, const char* key, const char* tempKey, bool ok)
{
    // A close that could not write the last changes leaves the new table short.
    const bool closed = dbCloseTable(slot) == 0;
    const std::string path = tablePath(code, key);
    const std::string temp = tablePath(code, tempKey);
    if (!ok || !closed || path.empty() || temp.empty() || dbEngine() == nullptr ||
        dbfReplaceTable(dbEngine(), path.c_str(), temp.c_str()) != DBF_OK) {
        dbDeleteTableFiles(code, tempKey);
        return false;
    }
    return true;
}
