// Writes rows into tables of the meet folder through the table layer: rows
// of numeric fields (the shortest way to lay out result, protocol and split
// tables in the query tests), rows of any kind through a writer of one
// record, and the letter-and-text tables; reads the records of a table
// through a reader of one record, and its record count.
#pragma once

#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using NumberRow = std::vector<std::pair<int, int32_t>>;

// The records of the table of code and key; -1 when it does not open.
inline int32_t tableRecordCount(int code, const char* key)
{
    const int s = dbOpenTable(code, DB_OPEN_ONLY, 0, key);
    const int32_t n = s >= 0 ? dbRecordCount(s) : -1;
    if (s >= 0)
        dbCloseTable(s);
    return n;
}

// read(slot, n) of each record of the table of code and key in record order,
// the table opened with tagChoice (see dbOpenTable); empty when it does not
// open.
template <typename Read> auto readRows(int code, const char* key, int tagChoice, Read read)
{
    std::vector<decltype(read(0, 1))> out;
    const int s = dbOpenTable(code, DB_OPEN_ONLY, tagChoice, key);
    if (s < 0)
        return out;
    for (int32_t n = 1; n <= dbRecordCount(s); ++n)
        out.push_back(read(s, n));
    dbCloseTable(s);
    return out;
}

// One record per row into the table of code and key (created when missing),
// from record first on (0: after its last record): write(slot, n, row)
// writes the fields of record n. The record number of the first row; -1
// when the table does not open.
template <typename Row, typename Write>
int32_t writeRowsFrom(int code, const char* key, int32_t first, const std::vector<Row>& rows,
                      Write write)
{
    const int s = dbOpenTable(code, DB_OPEN_CREATE, 0, key);
    EXPECT_GE(s, 0);
    if (s < 0)
        return -1;
    if (first < 1)
        first = dbRecordCount(s) + 1;
    int32_t n = first;
    for (const Row& row : rows)
        write(s, n++, row);
    dbCloseTable(s);
    return first;
}

// The same from record 1 on.
template <typename Row, typename Write>
void writeRows(int code, const char* key, const std::vector<Row>& rows, Write write)
{
    (void)writeRowsFrom(code, key, 1, rows, write);
}

// A letter-and-text table (defstr, defges) with these rows.
inline void writeVocabulary(int code, const std::vector<std::pair<std::string, std::string>>& rows)
{
    writeRows(code, nullptr, rows, [](int s, int32_t n, const auto& row) {
        dbWriteText(s, n, DF_LETTER, row.first.c_str());
        dbWriteText(s, n, DF_TEXT, row.second.c_str());
    });
}

// Record n of the table of code and key gets the fields of rows[n - 1]
// (created when missing).
inline void writeNumberRows(int code, const char* key, const std::vector<NumberRow>& rows)
{
    writeRows(code, key, rows, [](int s, int32_t n, const NumberRow& row) {
        dbGoOrAppend(s, n);
        for (const auto& [field, value] : row)
            dbWriteNumber(s, n, field, value);
    });
}
