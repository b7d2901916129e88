// The points tables of a meet. See pointstables.h.
#include "engine/points/pointstables.h"

#include "base/text/text.h"
#include "db/dbf/dbf.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/upgrade.h"
#include "engine/points/pointsformula.h"
#include "engine/points/pointsxml.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// Callback of pointsWriteTable, run for row r counted from 0, so r must lie below the size of the
// vector behind context. The first field that cannot be assigned ends the row with false.
bool fillRow(DbfTable* table, int32_t r, void* context)
{
    const auto& rows = *static_cast<const std::vector<PointsTableRow>*>(context);
    const PointsTableRow& row = rows[static_cast<size_t>(r)];
    if (row.index != 0 && dbfAssignLong(dbfFieldJ(table, PKT_FIELD_INDEX), row.index) != DBF_OK)
        return false;
    if (dbfAssignAnsi(dbfFieldJ(table, PKT_FIELD_CODE), row.code) != DBF_OK)
        return false;
    const int fields = dbfFieldCount(table);
    // Stops at the table's own field count, so one row type serves both tables: pkt_dbs ends at
    // field 18, and values set for higher fields are passed over.
    for (int f = 3; f <= 42 && f <= fields; ++f) {
        // An unset field is not assigned at all, which differs from a field set to 0. The shift
        // binds tighter than the mask, so bit f itself is tested.
        if ((row.setFields >> f & 1) == 0)
            continue;
        const int32_t v = row.values[f - 3];
        // A factor is held as exponent times 100 and stored as exponent times 10: 2.5 is held as
        // 250 and written as 25.0. pointsLoadDbsTable multiplies by 10 again and gets 250 back.
        const int rc = row.tenths ? dbfAssignDouble(dbfFieldJ(table, f), v / 10.0)
                                  : dbfAssignLong(dbfFieldJ(table, f), v);
        if (rc != DBF_OK)
            return false;
    }
    return true;
}

// --- the built-in disabled-sport table ------------------------------------
//
// Per gender one block per sport class: the class ("AB" or its number), the
// factor of the power formula as decimal text and the base times of the 24
// disciplines in key order (an empty text: no base time). The known base
// times are few; the others are left empty and a user enters them in the
// points-table dialog.

constexpr int kDbsDisciplines = 24;
// Entry 0 is the factor row, so discipline d of a class block belongs to kDbsKeys[d + 1]: times[1]
// is FE50 and times[19] is LE75. The order must stay in step with the times arrays below.
const char* const kDbsKeys[kDbsDisciplines + 1] = {
    "_FAC",  "FE25",  "FE50",  "FE100", "FE200", "FE400", "FE800", "FE1500", "RE25",
    "RE50",  "RE100", "RE200", "BE25",  "BE50",  "BE100", "BE200", "SE25",   "SE50",
    "SE100", "SE200", "LE75",  "LE100", "LE150", "LE200", "LE400",
};

struct DbsClassBlock {
    const char* sportClass;
    const char* factor;
    const char* times[kDbsDisciplines];
};

// Discipline positions of the known times.
enum { D_FE50 = 1, D_FE100 = 2, D_LE75 = 19 };

// The empty braces leave all 24 time pointers null, and dbsRows turns a null time into a base time
// of 0.
#define DBS_BLOCK(cls, fac)                                                                        \
    {                                                                                              \
        cls, fac,                                                                                  \
        {                                                                                          \
        }                                                                                          \
    }
// Only leading times need writing out, since the rest of an array becomes null. For class 4 the 19
// null entries put 01:11,73 at position 19, which is LE75; one entry more or less would move it to
// another discipline.
const DbsClassBlock kDbsWomen[] = {
    {"AB", "3.0", {nullptr, "00:24,20"}},
    DBS_BLOCK("14", "3.0"),
    DBS_BLOCK("13", "3.0"),
    DBS_BLOCK("12", "3.0"),
    DBS_BLOCK("11", "3.0"),
    DBS_BLOCK("10", "3.0"),
    DBS_BLOCK("9", "3.0"),
    DBS_BLOCK("8", "3.0"),
    DBS_BLOCK("7", "2.5"),
    DBS_BLOCK("6", "2.5"),
    DBS_BLOCK("5", "2.5"),
    {"4", "2.0", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,   nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,   nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, "01:11,73"}},
    DBS_BLOCK("3", "2.0"),
    DBS_BLOCK("2", "2.0"),
    {"1", "2.0", {nullptr, nullptr, "01:50,13"}},
    {"0", "3.0", {nullptr, "00:23,61"}},
};
const DbsClassBlock kDbsMen[] = {
    {"AB", "3.0", {nullptr, "00:21,43"}},
    DBS_BLOCK("14", "3.0"),
    DBS_BLOCK("13", "3.0"),
    DBS_BLOCK("12", "3.0"),
    DBS_BLOCK("11", "3.0"),
    DBS_BLOCK("10", "3.0"),
    DBS_BLOCK("9", "3.0"),
    DBS_BLOCK("8", "3.0"),
    DBS_BLOCK("7", "2.5"),
    DBS_BLOCK("6", "2.5"),
    DBS_BLOCK("5", "2.5"),
    {"4", "2.0", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,   nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,   nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, "01:03,53"}},
    DBS_BLOCK("3", "2.0"),
    DBS_BLOCK("2", "2.0"),
    {"1", "2.0", {nullptr, nullptr, "02:07,06"}},
    {"0", "3.0", {nullptr, "00:20,91"}},
};
#undef DBS_BLOCK

// The field of a class text: "AB" 18, a number n n + 3; 0 for any other.
int dbsClassField(const char* text)
{
    if (std::strcmp(text, "AB") == 0)
        return PKT_FIELD_SKAB;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // Rejects an empty text, anything after the digits and numbers outside 0 to 14. The accepted
    // range gives fields 3 to 17, so a number can't reach field 18, which belongs to "AB".
    if (end == text || *end != 0 || n < 0 || n > 14)
        return 0;
    return static_cast<int>(n) + 3;
}

// Appends the 25 rows of one gender, first all rows with their codes, then the values class by
// class, because a class is a column that runs through all of those rows.
void dbsRows(std::vector<PointsTableRow>& rows, char gender, const DbsClassBlock* blocks,
             size_t count)
{
    // Position of this gender's factor row. For the second gender it is 25, so its running numbers
    // go from 26 to 50 and its times don't land in the rows of the first.
    const size_t base = rows.size();
    for (int k = 0; k <= kDbsDisciplines; ++k) {
        PointsTableRow row;
        row.index = static_cast<int32_t>(base + static_cast<size_t>(k) + 1);
        row.code = std::string(1, gender) + kDbsKeys[k];
        row.tenths = k == 0;
        rows.push_back(row);
    }
    for (size_t b = 0; b < count; ++b) {
        const DbsClassBlock& block = blocks[b];
        const int field = dbsClassField(block.sportClass);
        if (field == 0)
            continue;
        // Rounded, not cut off, because a decimal factor times 100 may fall just below the whole
        // number in floating point.
        rows[base].set(field, static_cast<int32_t>(std::lround(std::atof(block.factor) * 100.0)));
        for (int d = 0; d < kDbsDisciplines; ++d) {
            const char* text = block.times[d];
            const SwimTime t = text ? swimTimeFromText(20, text) : 0;
            // A missing or unreadable time is set as 0, so the field is stored as a number meaning
            // no base time.
            rows[base + static_cast<size_t>(d) + 1].set(field, t > 0 ? t : 0);
        }
    }
}

} // namespace

int pointsWriteTable(int code, const char* key, const std::vector<PointsTableRow>& rows)
{
    // The const is cast away only to fit the void* context; fillRow casts it back to const and
    // just reads the rows.
    auto* context = const_cast<std::vector<PointsTableRow>*>(&rows);
    return dbWriteRowTable(code, key, static_cast<int32_t>(rows.size()), fillRow, context) == 1 ? 1
                                                                                                : 0;
}

int pointsOpenTable(int create, int system, int deleteFirst)
{
    if (system < 10)
        system = pointsCurrentSystem();
    // pkt_dbs has one fixed table and needs no key, while the other systems share a table code and
    // are told apart by the key. A system without a table name ends here, before any file is
    // deleted.
    const int code = system == PS_DBS ? TBL_PKT_DBS : TBL_PKT;
    const char* key = system == PS_DBS ? nullptr : pointsSystemTableName(system);
    if (code == TBL_PKT && key == nullptr)
        return DB_ERR_NAME;
    if (deleteFirst)
        dbDeleteTableFiles(code, key);
    const int slot = dbOpenTable(code, create ? DB_OPEN_CREATE : DB_OPEN_ONLY, 0, key);
    // The fill's result is not passed on: the caller gets the open slot even when no base times
    // could be loaded, and has to close it either way.
    if (slot >= 0 && create && (system == PS_FINA_LONG || system == PS_FINA_SHORT))
        pointsFillFinaTable(slot, system == PS_FINA_LONG);
    return slot;
}

int pointsReadBaseTimeRow(const char* code, SwimTime values[kBaseTimeColumns], int useFinaLong)
{
    // Cleared before the first possible return, so every path that finds no row leaves zeros.
    for (int c = 0; c < kBaseTimeColumns; ++c)
        values[c] = 0;
    if (code == nullptr || code[0] == 0)
        return 0;
    // The 0 stands for the current system, as any number below 10 does. With create set, a mere
    // lookup may create the table and fill it.
    const int slot = pointsOpenTable(1, useFinaLong ? PS_FINA_LONG : 0, 0);
    if (slot < 0)
        return 0;
    int found = 0;
    const int32_t records = dbRecordCount(slot);
    char text[24];
    for (int32_t n = 1; n <= records && !found; ++n) {
        if (dbReadText(slot, n, PKT_FIELD_CODE, text, sizeof text) != n)
            continue;
        if (strCompareNoCase(text, code, kCompareAll) != 0)
            continue;
        // Column c is field 3 + c: values[0] is the open class and values[16] is field 19, class
        // 25.
        for (int c = 0; c < kBaseTimeColumns; ++c)
            values[c] = dbGetNumber(slot, n, PKT_FIELD_OFFEN + c);
        found = 1;
    }
    (void)dbCloseTable(slot); // only read
    return found;
}

int pointsFillFinaTable(int slot, int longCourse)
{
    return pointsFillFinaTableFromSet(slot, longCourse, 0);
}

int pointsFillFinaTableFromSet(int slot, int longCourse, int set)
{
    // A table with two or more records counts as filled and is left alone, so base times already
    // in it are not overwritten.
    if (dbSlotInUse(slot) == nullptr || dbRecordCount(slot) >= 2)
        return 0;
    const PointsSystem system = pointsCurrentSystem();
    if (system != PS_FINA_LONG && system != PS_FINA_SHORT)
        return 0;
    // The course is the table's own: a long-course table opened for the
    // kick events of a short-course meet gets long-course times.
    if (!pointsLoadFinaXml())
        return 1;
    static const char genders[] = "WMX";
    for (int g = 0; g < 3; ++g) {
        for (int k = 0; k < kPointsKeyCount; ++k) {
            int legs = 0, length = 0;
            pointsKeyParts(kPointsKeys[k], &legs, &length);
            const char stroke = kPointsKeys[k][0];
            const SwimTime base =
                set > 0 ? pointsFinaBaseTimeOfSet("FINA", set, genders[g], stroke, legs, length)
                        : pointsFinaBaseTime("FINA", longCourse, genders[g], stroke, legs, length);
            // The record number follows from gender and key alone: WFE25 is record 1, MFE25 is 40
            // and XLS8x50 is 117. A discipline without a time in the file still gets its record,
            // with base time 0.
            const int32_t n = g * kPointsKeyCount + k + 1;
            const std::string code = std::string(1, genders[g]) + kPointsKeys[k];
            DbRowWriter w(slot, n);
            if (!w.text(PKT_FIELD_CODE, code.c_str()).number(PKT_FIELD_OFFEN, base).ok()) {
                pointsFreeFinaXml();
                return 0;
            }
        }
    }
    // Base times must all be read by now, because pointsFinaXmlDate loads the file into the same
    // document and releases it again.
    pointsFreeFinaXml();
    char date[80];
    pointsFinaXmlDate(date, sizeof date);
    // The date only names the table's source; a meet without it still scores.
    (void)meetSetText(longCourse ? MS_FINA_LC_DATE : MS_FINA_SC_DATE, 'T', date);
    return 1;
}

int pointsCreateDbsTable()
{
    DbSlotGuard slot(TBL_PKT_DBS, DB_OPEN_CREATE, 0, nullptr);
    if (slot < 0)
        return 0;
    const int32_t records = dbRecordCount(slot);
    // The table was opened only to count its records. It is closed before pointsWriteTable puts a
    // new table in its place.
    slot.close();
    if (records >= 2)
        return 0;
    std::vector<PointsTableRow> rows;
    dbsRows(rows, 'W', kDbsWomen, std::size(kDbsWomen));
    dbsRows(rows, 'M', kDbsMen, std::size(kDbsMen));
    return pointsWriteTable(TBL_PKT_DBS, nullptr, rows);
}

DbsPointsTable pointsLoadDbsTable()
{
    DbsPointsTable table;
    int slot = dbOpenTable(TBL_PKT_DBS, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0) {
        // The result is not checked, since the second open decides: if that fails too, the caller
        // gets a table without rows, in which pointsDbsLookup finds nothing.
        pointsCreateDbsTable();
        slot = dbOpenTable(TBL_PKT_DBS, DB_OPEN_ONLY, 0, nullptr);
        if (slot < 0)
            return table;
    }
    // The running number and the code take two fields, so a table of 18 fields has 16 columns, 0
    // to 15, with class AB in column 15.
    table.columns = dbFieldCount(slot) - 2;
    if (table.columns < 0)
        table.columns = 0;
    const int32_t records = dbRecordCount(slot);
    char text[24];
    for (int32_t n = 1; n <= records; ++n) {
        DbsPointsRow row;
        row.index = dbGetNumber(slot, n, PKT_FIELD_INDEX);
        dbReadText(slot, n, PKT_FIELD_CODE, text, sizeof text);
        row.code = text;
        row.gender = text[0];
        row.values.resize(static_cast<size_t>(table.columns));
        // Matches "W_FAC" and "M_FAC" by exact length. The scale depends on it: a stored 25.3
        // becomes 253, while a base time is taken as it is.
        const bool factor = row.code.size() == 5 && row.code.compare(1, 4, "_FAC") == 0;
        for (int c = 0; c < table.columns; ++c)
            row.values[static_cast<size_t>(c)] =
                pointsDbsNumber(slot, n, PKT_FIELD_OFFEN + c, factor ? 10 : 1);
        if (factor) {
            // The position is noted before the row is appended, so the current size is the index
            // this row will get.
            if (row.gender == 'M')
                table.menFactorRow = static_cast<int32_t>(table.rows.size());
            else if (row.gender == 'W')
                table.womenFactorRow = static_cast<int32_t>(table.rows.size());
        }
        table.rows.push_back(std::move(row));
    }
    (void)dbCloseTable(slot); // only read
    return table;
}

int32_t pointsDbsNumber(int slot, int32_t n, int field, int scale)
{
    char text[32];
    if (dbReadText(slot, n, field, text, sizeof text) != n)
        return 0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // The limit of 2e9 keeps the rounded result inside int32_t. Text behind a valid number is
    // ignored, whereas a blank field has no number to read and gives 0.
    if (end == text || !std::isfinite(value) || std::fabs(value * scale) > 2e9)
        return 0;
    return static_cast<int32_t>(std::lround(value * scale));
}

void pointsFreeDbsTable(DbsPointsTable* table)
{
    if (table == nullptr)
        return;
    // Returns the table to its initial state; the factor rows must go back to -1 because they are
    // indexes into the rows just cleared.
    table->rows.clear();
    table->columns = 0;
    table->womenFactorRow = table->menFactorRow = -1;
}

int pointsDbsLookup(const DbsPointsTable* table, const char* code, int column, SwimTime* base,
                    int* exponent100)
{
    if (table == nullptr || table->rows.empty() || code == nullptr || base == nullptr ||
        exponent100 == nullptr)
        return 0;
    *base = 0;
    *exponent100 = 300;
    if (column > 15)
        column = 15;
    for (const DbsPointsRow& row : table->rows) {
        if (strCompareNoCase(row.code.c_str(), code, kCompareAll) != 0)
            continue;
        // The code exists but the class has no column here: the result is 0, with base 0 and
        // exponent 300 already set.
        if (column < 0 || column >= table->columns ||
            static_cast<size_t>(column) >= row.values.size())
            return 0;
        *base = row.values[static_cast<size_t>(column)];
        int32_t factorRow = -1;
        if (code[0] == 'M')
            factorRow = table->menFactorRow;
        else if (code[0] == 'W')
            factorRow = table->womenFactorRow;
        // The column was checked against the table's width above, and the loader gives every row
        // that many values, so it fits the factor row too. With the built-in data WFE100 in column
        // 1 gives 01:50,13 and exponent 200.
        if (factorRow >= 0)
            *exponent100 =
                table->rows[static_cast<size_t>(factorRow)].values[static_cast<size_t>(column)];
        // Success means that the cell exists, not that it holds a time; base can still be 0, and a
        // caller has to test that before it divides.
        return 1;
    }
    return 0;
}
