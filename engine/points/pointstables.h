// The points tables of a meet: pkt_<system> (table code 12, one row per
// gender and discipline, one column per age class) and pkt_dbs (table code
// 13, one column per sport class of the disabled sport, and a factor row per
// gender with the exponent of the power formula), the fill of an empty FINA
// table from the FINA base-time file, the built-in disabled-sport table, and
// the in-memory copy of pkt_dbs for the lookups of a protocol build.
//
// pkt_<system> (pkt_DSV, pkt_LEN, pkt_FINL, pkt_FINS):
//
// | field | name                   | meaning                                          |
// |-------|------------------------|--------------------------------------------------|
// | 1     | PktIndex               | running number                                   |
// | 2     | PktStrecke             | points code: "WFE100", "MLS4x100"                |
// | 3     | PktOffen               | base time of the open class (SwimTime, 0 = none) |
// | 4-18  | PktAK06 .. PktAK20     | ages 6 to 19 and class 20                        |
// | 19-34 | PktAK25 .. PktAK100    | classes 25, 30, .., 100                          |
// | 35-42 | PktRes1 .. PktRes8     | not used                                         |
//
// pkt_dbs: fields 1 and 2 as above ("W_FAC" and "M_FAC" name the factor
// rows), 3 PktOffen (sport class 0), 4-17 PktSK01 .. PktSK14, 18 PktSKAB
// (class AB, lookups with class 15 and above). Time rows hold base times,
// factor rows the exponent times 10 with one decimal (30.0 for the cube,
// 25.3 for 2.53); the columns are N 10.1, older files have N 10.0 with whole
// tenths and read the same.
#pragma once

#include "base/text/swimtime.h"
#include "db/tablefields.h"

#include <cstdint>
#include <string>
#include <vector>

// Columns of a base-time row (fields 3 to 34).
constexpr int kBaseTimeColumns = 32;

// One row of a points table to be written: the running number (0 leaves it
// blank), the code, and the numbers of the fields that are set.
struct PointsTableRow {
    int32_t index = 0;
    std::string code;
    int32_t values[41] = {}; // by field number 3..42
    uint64_t setFields = 0;  // bit n: field n is set
    bool tenths = false;     // values are tenths of the stored numbers (a factor
                             // row given as exponent times 100)
    void set(int field, int32_t value)
    {
        if (field >= 3 && field <= 42) {
            values[field - 3] = value;
            setFields |= uint64_t{1} << field;
        }
    }
};
// Writes the table of code and key anew with these rows; the new table
// replaces the old one only when it is complete. 1, 0 when it could not be
// written (the old table then stays as it was).
[[nodiscard]] int pointsWriteTable(int code, const char* key,
                                   const std::vector<PointsTableRow>& rows);

// Opens the points table of the system (below 10: the current system;
// 50: pkt_dbs) in a slot: the slot, or the negative code of dbOpenTable.
// create 1 creates a missing table and fills an empty FINA table (see
// pointsFillFinaTable); deleteFirst 1 deletes the table's files before.
// The caller shows pointsSystemName where the system is named and closes
// the slot with dbCloseTable.
[[nodiscard]] int pointsOpenTable(int create, int system, int deleteFirst);
// The base-time row of a points code from the table of the current system
// (of FINA long course with useFinaLong 1): 1 and the 32 values, or 0 and
// zeros when there is no such row.
int pointsReadBaseTimeRow(const char* code, SwimTime values[kBaseTimeColumns], int useFinaLong);
// Fills the FINA table open in slot from the FINA base-time file when it
// has fewer than 2 records and the meet's system is one of the FINA
// systems: records 1 to 117 with the 39 keys for W, M and X and the base
// times of the table's own course, and the file's version date into
// MS_FINA_LC_DATE or MS_FINA_SC_DATE. 1 when the fill ran, 0 when there was
// nothing to do. A file that cannot be read leaves the table empty.
int pointsFillFinaTable(int slot, int longCourse);
// The same from the n-th base-time set (from 1) of the FINA file, as the
// set titles count them; set 0 is the first set of the course.
int pointsFillFinaTableFromSet(int slot, int longCourse, int set);

// The built-in disabled-sport table: writes pkt_dbs when it has fewer than 2
// records. 1 when written, 0 otherwise.
int pointsCreateDbsTable();

// The in-memory copy of pkt_dbs.
struct DbsPointsRow {
    int32_t index = 0;
    std::string code;
    char gender = 0;
    std::vector<int32_t> values; // by column: fields 3 onward; a factor row
                                 // holds the exponent times 100
};
struct DbsPointsTable {
    int32_t columns = 0;
    int32_t womenFactorRow = -1;
    int32_t menFactorRow = -1;
    std::vector<DbsPointsRow> rows;
    int32_t rowCount() const { return static_cast<int32_t>(rows.size()); }
};
// Reads pkt_dbs (creating it from the built-in data when it cannot be
// opened); no rows when it cannot be read.
DbsPointsTable pointsLoadDbsTable();
void pointsFreeDbsTable(DbsPointsTable* table);
// A number of pkt_dbs (whole or with decimals) times scale, rounded: the
// reader of the sport-class columns. 0 for a blank or unreadable field.
int32_t pointsDbsNumber(int slot, int32_t n, int field, int scale);
// The base time and exponent (times 100) of a code in a sport-class column
// (above 15 reads as 15): 1 when the row exists and the column is in the
// table, else 0. Without a factor row of the code's gender the exponent is
// 300.
int pointsDbsLookup(const DbsPointsTable* table, const char* code, int column, SwimTime* base,
                    int* exponent100);
