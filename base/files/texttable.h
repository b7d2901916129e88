// Semicolon text tables: the reader turns a separated text file (a separator
// between cells, quotes around cells that hold separators) into a TextTable
// of rows x columns whose cells hold a 32-bit number or a pooled text. The
// Omega lists of the timing systems and the DSV club entry lists are read
// with it; every user frees the reader right after reading.
#pragma once

#include "base/mem/stringpool.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// Called with each line before it is split; may change the line in place
// (it holds at least 1024 bytes) and returns its new length.
using TextLineFilter = int32_t (*)(char* line, int32_t length);

struct TextTableReader {
    char* path = nullptr; // copy of the path of the last file read
    unsigned char separator = ';';
    unsigned char quote = '"';
    TextLineFilter lineFilter = nullptr;
    FILE* blockFile = nullptr; // file of the block operations; the caller's
};

enum : int32_t { kCellEmpty = 0, kCellNumber = 1, kCellText = 2 };

struct TableCell {
    int32_t kind;   // kCellEmpty, kCellNumber, kCellText
    uint32_t value; // the number, or the text id in the table's pool
};

// The rows lie one after the other in one cell array, each as long as its
// last written cell: a table of one wide row and many short ones costs the
// cells it has, not rows x the widest row.
struct TextTable {
    XmlStringPool* texts = nullptr; // pool of the text cells
    std::vector<TableCell> cells;   // all rows' cells, row after row
    std::vector<uint32_t>
        rowStart;            // rowCount + 1 entries: row r is cells [rowStart[r], rowStart[r + 1])
    int32_t rowCount = 0;    // highest row written + 1
    int32_t columnCount = 0; // the widest row (at least 1)
    unsigned char numbersMode = 0; // 1: integer texts become number cells
    unsigned char quote = '"';
    char numberText[16] = {}; // decimal form of a number cell for tabCellText
};

TextTableReader* tabNewReader();
void tabSetSeparators(TextTableReader* reader, unsigned char separator, unsigned char quote);
void tabSetLineFilter(TextTableReader* reader, TextLineFilter filter);
// Reads a file into a new table (free with tabFree). Lines may be of any
// length; a quote that a line leaves open takes the rest of the line into
// its cell; a file with the UTF-16 byte-order mark is converted to 1252.
// Null for a null reader, a null or empty path or a file that cannot be
// opened; null after an error message naming the line (text 23560) for a
// line with a zero byte, UTF-16 that cannot be decoded, and a file or table
// that would pass the size limits (kTextTableMaxBytes, kTextTableMaxCells)
// or memory.
TextTable* tabReadFile(TextTableReader* reader, const char* path, unsigned char numbersMode);
void tabFreeReader(TextTableReader* reader); // null allowed
// Each of the two reading values alone.
void tabSetSeparator(TextTableReader* reader, unsigned char separator);
void tabSetQuote(TextTableReader* reader, unsigned char quote);
// The path of the last file that tabReadFile opened; the empty text before
// the first and for a null reader.
const char* tabLastPath(const TextTableReader* reader);

// Blocks of the XMLX form (xmlWriteBlob and xmlReadBlob, base/xml/xml.h) on
// a file that the caller opens, positions and closes; the reader only keeps
// it. A key scrambles the leading bytes of each block (null: plain).
void tabSetBlockFile(TextTableReader* reader, FILE* file);
// 1, or 0 without a block file or when writing fails.
int32_t tabWriteBlock(TextTableReader* reader, const void* data, uint32_t length, const void* key,
                      uint32_t keyLength);
// A new buffer (free with std::free) of *length bytes; null without a block
// file, at the end of the file or for a damaged block.
unsigned char* tabReadBlock(TextTableReader* reader, uint32_t* length, const void* key,
                            uint32_t keyLength);

// Cells (and rows) of a table are bounded; a file that would need more is
// refused.
constexpr uint64_t kTextTableMaxCells = 32u * 1024u * 1024u;
constexpr uint64_t kTextTableMaxBytes = 512u * 1024u * 1024u;

// A new empty table (one column, no rows); null when memory is short.
TextTable* tabNew();
void tabSetNumbersMode(TextTable* table, int32_t flag);
void tabFree(TextTable* table); // null allowed

// Stores a cell from text (length < 0: up to the zero byte), trimmed of bytes
// 0..32; with numbers mode, integer texts of up to 10 characters that fit 32
// bits become number cells (a sign needs a digit behind it). Returns the number or the text id; 0
// when the table cannot grow to hold the cell (nothing stored then).
uint32_t tabSetCellText(TextTable* table, const char* text, int32_t length, int32_t row,
                        int32_t column);
int32_t tabSetCellNumber(TextTable* table, int32_t value, int32_t row, int32_t column);
// Empties one cell; the table keeps its rows and columns. 1, or 0 for a
// cell outside the table.
int32_t tabClearCell(TextTable* table, int32_t row, int32_t column);

int32_t tabHasCell(const TextTable* table, int32_t row, int32_t column);
int32_t tabIsNumberCell(const TextTable* table, int32_t row, int32_t column);
int32_t tabRowCount(const TextTable* table);
int32_t tabColumnCount(const TextTable* table);
// Columns up to and including the last non-empty cell of the row.
int32_t tabRowLength(const TextTable* table, int32_t row);
int32_t tabCellNumber(const TextTable* table, int32_t row, int32_t column);
// The text of a text cell; the decimal form of a number cell (valid until the
// next call); the empty text for an empty or missing cell; null for a null
// table.
const char* tabCellText(TextTable* table, int32_t row, int32_t column);
