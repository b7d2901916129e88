// The test kit's table reader and writer: reads a table of the open meet
// folder through the table layer in one call (its record count, a number, a
// text, a field as dbReadField gives it, every record through a reader of
// one record), each call opening the table and closing it again; writes
// rows of numeric fields, rows of any kind through a writer of one record,
// and the letter-and-text tables; closes an open that a test made itself.
//
// A table that does not open reads as -1 (counts and numbers) or as
// "<missing>" (texts), so that a check on it fails with a plain value.
#pragma once

#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

using NumberRow = std::vector<std::pair<int, int32_t>>;

// Closes one open of slot (dbCloseTable) and fails the test, which goes on,
// when the close does not answer 0: the slot was not open, or what the test
// wrote through it did not reach the table's files. A test that expects a
// close to fail checks dbCloseTable's answer itself.
inline void tableClose(int slot, std::source_location at = std::source_location::current())
{
    if (const int closed = dbCloseTable(slot); closed != 0)
        ADD_FAILURE_AT(at.file_name(), static_cast<int>(at.line()))
            << "dbCloseTable(" << slot << ") answered " << closed;
}

// The records of the table of code and key; -1 when it does not open.
inline int32_t tableRecords(int code, const char* key = nullptr)
{
    const DbSlotGuard s(code, DB_OPEN_ONLY, 0, key);
    return s >= 0 ? dbRecordCount(s) : -1;
}

// The number in field of record n (dbGetNumber: 0 for a missing record);
// -1 when the table does not open.
inline int32_t tableNumber(int code, int32_t n, int field, const char* key = nullptr)
{
    const DbSlotGuard s(code, DB_OPEN_ONLY, 0, key);
    return s >= 0 ? dbGetNumber(s, n, field) : -1;
}

// The text of field in record n (dbReadText: trimmed, dates DD.MM.YYYY,
// empty for a missing record); "<missing>" when the table does not open.
inline std::string tableText(int code, int32_t n, int field, const char* key = nullptr)
{
    const DbSlotGuard s(code, DB_OPEN_ONLY, 0, key);
    if (s < 0)
        return "<missing>";
    char text[1024] = "";
    dbReadText(s, n, field, text, sizeof text);
    return text;
}

// Field of record n as dbReadField gives it: its text, or its number as
// digits where the text is empty; "<missing>" when the table does not open.
inline std::string tableField(int code, int32_t n, int field, const char* key = nullptr)
{
    const DbSlotGuard s(code, DB_OPEN_ONLY, 0, key);
    if (s < 0)
        return "<missing>";
    char text[1024] = "";
    int32_t number = 0;
    dbReadField(s, code, n, field, text, sizeof text, &number);
    return text[0] ? std::string(text) : std::to_string(number);
}

// read(slot, n) of each record of the table of code and key in record order,
// the table opened with tagChoice (see dbOpenTable); empty when it does not
// open.
template <typename Read> auto readRows(int code, const char* key, int tagChoice, Read read)
{
    std::vector<decltype(read(0, 1))> out;
    const DbSlotGuard guard(code, DB_OPEN_ONLY, tagChoice, key);
    const int s = guard;
    if (s < 0)
        return out;
    for (int32_t n = 1; n <= dbRecordCount(s); ++n)
        out.push_back(read(s, n));
    return out;
}

// The number in field of every record of the table of code and key, in
// record order; empty when it does not open.
inline std::vector<int32_t> tableColumn(int code, int field, const char* key = nullptr)
{
    return readRows(code, key, 0, [field](int s, int32_t n) { return dbGetNumber(s, n, field); });
}

// One record per row into the table of code and key (created when missing),
// from record first on (0: after its last record): write(slot, n, row)
// writes the fields of record n. The record number of the first row; -1
// when the table does not open.
template <typename Row, typename Write>
int32_t writeRowsFrom(int code, const char* key, int32_t first, const std::vector<Row>& rows,
                      Write write)
{
    const DbSlotGuard guard(code, DB_OPEN_CREATE, 0, key);
    const int s = guard;
    EXPECT_GE(s, 0);
    if (s < 0)
        return -1;
    if (first < 1)
        first = dbRecordCount(s) + 1;
    int32_t n = first;
    for (const Row& row : rows)
        write(s, n++, row);
    return first;
}

// The same from record 1 on.
template <typename Row, typename Write>
void writeRows(int code, const char* key, const std::vector<Row>& rows, Write write)
{
    (void)writeRowsFrom(code, key, 1, rows, write);
}

// Appends a record of text fields to the table of code and key (created
// when missing); a number field takes its text through the field's type
// (dbWriteFieldText).
inline void appendFields(int code, const char* key,
                         const std::vector<std::pair<int, std::string>>& fields)
{
    const DbSlotGuard s(code, DB_OPEN_CREATE, 0, key);
    ASSERT_GE(static_cast<int>(s), 0);
    const int32_t n = dbRecordCount(s) + 1;
    ASSERT_EQ(dbGoOrAppend(s, n), n);
    for (const auto& [field, text] : fields)
        dbWriteFieldText(s, code, n, field, text.c_str(), std::atoi(text.c_str()));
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
