// Reading DSV 6/7 list files (format in exchange/dsv/dsvdef.h): a file becomes a
// text table of DsvRow rows, one per line; the list kind is recognised from
// the FORMAT line; every row is validated against the definition table,
// which also marks it with its definition entry and its ID; validated rows
// become elements of an XmlDocument, and rows are found again by element
// kind and ID. The club entry reader builds on this.
//
// A DsvRow, one row of the TextTable (base/files/texttable.h) per line of the
// file, cells from 0:
//
//   column  content
//   0       definition entry of the row's tag in its list kind (number);
//           -1 for a row that is ignored
//   1       the row's ID: its value of type DSV_VT_ID (number); 0 when none
//   2       the element made from the row (node of an XmlDocument); 0 until
//           a builder sets it
//   3       spare, 0
//   4       the tag as written, with its colon
//   5 on    the values in line order
//
// A cell of 1 to 10 characters made of digits with at most one leading sign
// (a 10-character one beginning with a character not above "2") that fits
// 32 bits is a number cell; every other cell is text. Digits with a leading
// zero stay text, so that "01067" keeps its zero; as an ID such a value
// counts with its number. The texts stay UTF-8.
#pragma once

#include "base/files/texttable.h"

#include <cstdint>
#include <string>
#include <string_view>

struct XmlDocument;

// The working columns of a DsvRow.
enum : int32_t {
    DSV_COL_ENTRY = 0,
    DSV_COL_ID = 1,
    DSV_COL_NODE = 2,
    DSV_COL_SPARE = 3, // the number of values the line carried, empty ones included
    DSV_COL_TAG = 4,
    DSV_COL_VALUES = 5,
};

// Bounds of a file the reader takes: real lists stay far below them.
constexpr size_t kDsvMaxFileBytes = 32u * 1024u * 1024u;
constexpr size_t kDsvMaxLineBytes = 8192; // a line holds at most 99 values
constexpr int32_t kDsvMaxLines = 500000;
// ERROR elements of one validation; the count goes on beyond them.
constexpr int32_t kDsvMaxErrorElements = 500;

// Why a file was refused.
enum DsvReadFault : int32_t {
    DSVR_OK = 0,
    DSVR_OPEN = 1,      // the file cannot be opened or read
    DSVR_TOO_BIG = 2,   // more than kDsvMaxFileBytes or kDsvMaxLines
    DSVR_LONG_LINE = 3, // a line longer than kDsvMaxLineBytes
    DSVR_ZERO_BYTE = 4, // a zero byte: no text file
    DSVR_MEMORY = 5,
};

struct DsvReadResult {
    int32_t fault = DSVR_OK;
    int32_t line = 0;    // the line (from 1) where a fault showed, 0 for the file
    int32_t recoded = 0; // 1: the file was not UTF-8 and was read as code page 1252
};

// The line filter: removes the first comment "(* ... *)" (a second one on the
// line stays), cuts trailing blanks and control characters, inserts ";"
// after the first ":" when everything before it is letters and blanks, and
// puts the four working columns "0;0;0;0;" in front.
std::string dsv7PrepareLine(std::string_view line);

// Reads a list file (or its bytes) into a new table, one row per line: a
// UTF-8 byte-order mark is skipped; lines end with CR LF, LF or CR alone; a
// last line without an end counts; a file that is not well-formed UTF-8 is
// taken as code page 1252 and converted (result->recoded). Each line is
// prepared, split at ";" outside double quotes (a quote after a backslash
// does not count; a quote left open takes the rest of the line), and its
// cells trimmed and freed of one pair of enclosing quotes. Null when the
// file is refused; result (may be null) says why and where.
TextTable* dsv7ReadFile(const char* path, DsvReadResult* result);
TextTable* dsv7ReadBytes(std::string_view bytes, DsvReadResult* result);
// The operator's message for a refused file (code page 1252); empty for
// DSVR_OK.
std::string dsv7ReadFaultText(const char* path, const DsvReadResult& result);

// The list kind 1 to 4 named by a FORMAT line among the first 20 rows
// (kinds tried in order 1 to 4), 0 when none or for fewer than 3 rows. A
// FORMAT line needs the kind's list name (letter case ignored) and a
// version whose leading integer is 6 or 7.
int32_t dsv7DetectListKind(TextTable* table);

// The 1-based position of the first allowed item (items separated by ";")
// that begins with the value, letter case ignored; 0 for no match and for a
// null or empty value; 1 for a null or empty allowed text.
int32_t dsv7ValueInList(const char* allowed, const char* value);
int32_t dsv7IntInList(const char* allowed, int32_t number);

// Validates every row for the kind and marks it (columns 0 and 1); returns
// the number of errors, 1 at once for a kind outside 1 to 4. With a
// document and a parent element, it also adds under the parent CONTENT (one
// element per found row, named by its tag, with its non-empty values by
// their XML names) and ERRORS (one ERROR per error, at most
// kDsvMaxErrorElements, with the attributes "line" and "tag"; "count" holds
// the whole number). A row without a text tag is ignored silently; a row
// whose tag is found is marked even when its values fail.
int32_t dsv7ValidateRows(TextTable* table, int32_t kind, XmlDocument* document, uint32_t parent);

// Adds one ERROR element under errors with the formatted message (at most
// 255 characters: a longer or an empty message adds nothing), "line" = row
// + 1 and "tag". Returns the element, 0 when nothing was added or errors is
// 0.
uint32_t dsv7AddError(XmlDocument* document, uint32_t errors, int32_t row, const char* tag,
                      const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 5, 6)))
#endif
    ;

// Adds under the parent an element named by the entry's XML name with the
// row's non-empty values as attributes named by their XML names. Returns
// the element, 0 when it cannot be added.
uint32_t dsv7RowToElement(TextTable* table, int32_t row, XmlDocument* document, uint32_t parent,
                          int32_t kind, int32_t entry);

// The first marked row of that element kind whose ID is id; -1 when none.
int32_t dsv7FindRowById(const TextTable* table, int32_t kind, int32_t elementKind, int32_t id);
// Column 2 of that row; 0 when there is none.
int32_t dsv7NodeOfId(const TextTable* table, int32_t kind, int32_t elementKind, int32_t id);
