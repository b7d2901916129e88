// Row lists: the block format in which selection lists travel between the
// subsystems (built by the row-list builders of the caches, read here), and
// lstPackKey, which turns an event key into an ordering number.
//
// A RowList is one movable block (base/mem/movable.h) of little-endian signed
// 32-bit integers followed by texts:
//
//   offset (bytes)        size            meaning
//   0                     4               rowCapacity: number of offset slots
//   4                     4               valueCapacity: rowCapacity when the
//                                         list carries values, else 0
//   8                     4               count: rows in use
//   12                    4               mark 0x1234
//   16                    4 x rowCapacity per row: byte offset of its text from
//                                         the start of the block
//   16 + 4 x rowCapacity  4 x valueCap.   per row: its value
//   then                  rest            the row texts, each NUL-terminated;
//                                         columns separated by TAB (0x09)
//
// Rows are found by offset from the start of the block, so a locked list can
// be used wherever the block lies. Rows keep the order in which they were
// added. Rows and columns are numbered from 0.
//
// The readers take the locked block (the caller pairs memLock and memUnlock)
// and accept a null list everywhere; they never fail on a row outside the
// list but give 0, null, an empty text or -1.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>

constexpr int32_t kRowListMark = 0x1234;

// The header at the start of the block; offsets, values and texts follow.
struct RowList {
    int32_t rowCapacity;
    int32_t valueCapacity;
    int32_t count;
    int32_t mark; // kRowListMark
};

// Offset slots and value slots of a list.
inline const int32_t* lstOffsets(const RowList* list)
{
    return reinterpret_cast<const int32_t*>(list + 1);
}
inline const int32_t* lstValues(const RowList* list)
{
    return lstOffsets(list) + list->rowCapacity;
}

// count; 0 for a null list.
int32_t lstCount(const RowList* list);
// 1 when rowCapacity > 0 and valueCapacity > 0.
int lstHasValues(const RowList* list);
// The first character of column `column` of the row (after that many TABs);
// the row text's terminator when the row has fewer columns. Null for a null
// list or a row outside 0 .. count - 1.
const char* lstColumn(const RowList* list, int32_t row, int32_t column);
// Copies the column (up to the next TAB or the end) into buffer, at most
// size - 1 characters, terminated; returns the length copied. An empty buffer
// and 0 for a null list or a row outside.
int lstColumnText(const RowList* list, int32_t row, int32_t column, char* buffer, int size);
// The row's value; -1 for a null list, a list without values or a row outside.
int32_t lstValue(const RowList* list, int32_t row);
// First row whose column begins with text (strCompareNoCase over the text's
// length); -1 when none, or for a null or empty list.
int32_t lstFindPrefix(const RowList* list, int32_t column, const char* text);
// As lstFindPrefix, but the column must also end where the text ends.
int32_t lstFindExact(const RowList* list, int32_t column, const char* text);
// First row with that value; -1 when none or the list carries no values.
int32_t lstFindValue(const RowList* list, int32_t value);
// Locks the list, copies the column of the row with that value (empty when
// none) as lstColumnText does, unlocks; returns the text's length.
int lstTextOfValue(MemHandle list, int32_t value, int32_t column, char* buffer, int size);
// Frees the list's block; nothing for null.
void lstFree(MemHandle list);

// Up to the first 5 characters of text (of `length` characters, or up to its
// terminator when length <= 0) as a number in base 84: per character
// result = result x 84 + digit, digit (code - 32) mod 84 for '!' (33) to 127
// and 0 for blanks, control characters and bytes from 128. Wraps around in
// 32 bits. An event key packed this way is stored in numeric table fields
// and is the value of event selection rows.
int32_t lstPackKey(const char* text, int length);
