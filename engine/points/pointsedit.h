// What the points-table dialogs compute apart from their windows: the texts
// of points codes and of the grid rows, the edit buffer of the
// disabled-sport table with its load and save, the exponent as the operator
// types it, and the import of a points table from the reference files
// (the base-time sets offered and the rebuild of the chosen table).
//
// The dialogs in app/meet/pointsdlg_win.cpp call these; the native tests drive
// them on fixture meets.
#pragma once

#include "base/text/swimtime.h"

#include <cstdint>
#include <string>
#include <vector>

// The discipline text of a points code: the code from its fourth character
// (a relay's first "x" behind the legs becomes "*") and " m "; the long
// form adds the stroke name and "Frauen", "Männer" or "Mixed". Empty for a
// code shorter than 5 characters. "WFE100" gives "100 m " and, long,
// "100 m Freistil Frauen".
std::string pointsCodeText(const char* code, bool longForm);

// The label of row 0..31 of a base-time row: "Offen", "06 Jahre" ..
// "19 Jahre", "AK 20" .. "AK 100".
std::string pointsAgeRowLabel(int row);

// The edit buffer of pkt_dbs: per gender (0 women, 1 men) row 0 the factor
// row (the exponent times 100 by column) and rows 1..24 the base times of
// the built-in disciplines, 16 columns each.
constexpr int kDbsEditRows = 25;
constexpr int kDbsEditColumns = 16;
struct DbsEditBuffer {
    int32_t values[2][kDbsEditRows][kDbsEditColumns] = {};
};
// The discipline key of row 1..24 for a gender ("WFE25", "MLE400"); empty
// for another row.
std::string pointsDbsRowCode(int gender, int row);
// The label of a time row "25m F W", and of exponent row 1..15
// "SK 1 (W)" .. "SK 14 (W)", "AB (W)".
std::string pointsDbsTimeLabel(int gender, int row);
std::string pointsDbsExponentLabel(int gender, int row);
// Fills the buffer from pkt_dbs (made from the built-in data when it is
// missing); columns the table lacks stay 0, a missing factor gives 300.
void pointsDbsEditLoad(DbsEditBuffer* buffer);
// Writes pkt_dbs anew from the buffer: 50 records, women then men, each the
// factor row ("W_FAC", "M_FAC") and the 24 disciplines. 1 when written, 0
// when the table could not be written (the old table then stays).
[[nodiscard]] int pointsDbsEditSave(const DbsEditBuffer& buffer);

// An exponent typed by the operator ("2,5", "2.53", "3") times 100, cut
// after the second decimal; -1 when the text is not a number of 0 or more.
int32_t pointsExponentFromText(const char* text);
// The exponent times 100 as "3.00".
std::string pointsExponentText(int32_t exponent100);

// Import of points files. File types of the import: 1 the FINA base-time
// file, 2 the masters file.
enum : int {
    POINTS_IMPORT_FINA = 1,
    POINTS_IMPORT_MASTERS = 2,
};
// One base-time set of a file: its title and its course (50 when the title
// names "50m", else 25).
struct PointsImportSet {
    std::string title;
    int32_t course = 25;
};
// Whether the file of a type lies beside the program.
bool pointsImportFileExists(int fileType);
// The sets of a file (at most 99); empty when the file cannot be read or
// for another type.
std::vector<PointsImportSet> pointsImportSets(int fileType);
// Rebuilds a points table from the set the operator chose (setNumber from
// 1, in the order of pointsImportSets): the FINA table of the set's course
// (deleted and filled from that set, under the system of that course; the
// meet's system is restored afterwards), or pkt_DSV from that set of the
// masters file. 1 when a table was built, 0 when there is no such set, the
// file could not be read or nothing could be written.
int pointsImportRun(int fileType, int32_t setNumber);
