// Further operations on the movable arrays of base/mem/arrays.h: clearing a
// run of descriptors, and copying one text of a row-text array's pool.
#pragma once

#include "base/mem/arrays.h"

// arrInit on each of the n descriptors from array on (nothing for n <= 0 or
// a null array); the blocks they named are not freed.
void arrInitRun(HandleArray* array, int n);
// arrRowTextInit on each of the n descriptors from array on.
void arrRowTextInitRun(RowTextArray* array, int n);

// Copies the pool text at offset into the buffer; returns its length, or -1
// when no buffer is given, size is below 1, the array has no text block, the
// offset lies outside the pool's used bytes, or the text does not fit
// (length >= size; the buffer is then empty).
int arrRowTextCopyText(RowTextArray* array, uint32_t offset, char* buffer, int size);
