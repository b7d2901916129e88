// Writes rows of numeric fields into a table of the meet folder through the
// table layer: the shortest way to lay out result, protocol and split tables
// in the query tests; and the record count of a table.
#pragma once

#include "db/dbfield.h"
#include "db/dbtable.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using NumberRow = std::vector<std::pair<int, int32_t>>;

// Record n of the table of code and key gets the fields of rows[n - 1]
// (created when missing).
inline void writeNumberRows(int code, const char* key, const std::vector<NumberRow>& rows)
{
    const int s = dbOpenTable(code, DB_OPEN_CREATE, 0, key);
    ASSERT_GE(s, 0);
    int32_t n = 0;
    for (const NumberRow& row : rows) {
        ++n;
        dbGoOrAppend(s, n);
        for (const auto& [field, value] : row)
            dbWriteNumber(s, n, field, value);
    }
    dbCloseTable(s);
}

// The records of the table of code and key; -1 when it does not open.
inline int32_t tableRecordCount(int code, const char* key)
{
    const int s = dbOpenTable(code, DB_OPEN_ONLY, 0, key);
    const int32_t n = s >= 0 ? dbRecordCount(s) : -1;
    if (s >= 0)
        dbCloseTable(s);
    return n;
}
