// The record sort of the queries, the competition engine and the lists:
// fixed-size records of a packed array, ordered in place by a comparator.
//
// Comparator contract: compare(x, y) gets pointers to two records and returns
// a negative value when x must be placed after y, zero or a positive value
// when the pair may stay in this order. The program's comparators return -1
// or 1 only (equal records give 1). After sorting, compare(record i,
// record j) >= 0 for every i < j.
//
// Neither algorithm is stable, and the order of equal records is that of the
// algorithm used; the lists depend on it, so both are kept exactly as they
// are: up to 512 records the recursive quicksort, above that the exchange
// sort. The exchange sort itself is quadratic; above 512 records its order
// is found in O(n log n) instead (a stable merge sort, then the way the
// exchange sort moves equal records, worked out per key), and the exchange
// sort runs only when memory for that is short. This holds for comparators
// that order consistently (a strict weak order, as every sort key does).
#pragma once

#include <cstdint>

using SortCompare = int (*)(const void* x, const void* y);

// Sorts the records first .. first + count - 1 of array. 1; 0 (nothing done)
// when count <= 0, first < 0, size <= 0, the array or comparator is null, or
// the swap buffer cannot be had.
int sortRecords(void* array, int32_t first, int32_t count, int32_t size, SortCompare compare);

// The two algorithms over the records low .. high, with a record-sized swap
// buffer of the caller.
void sortQuick(void* array, int32_t low, int32_t high, int32_t size, SortCompare compare,
               void* swapBuffer);
void sortExchange(void* array, int32_t low, int32_t high, int32_t size, SortCompare compare,
                  void* swapBuffer);

// The other form of comparator: the same contract, with a context of the
// caller handed to every call (a sort key chosen at run time, say).
using SortCompareWith = int (*)(const void* x, const void* y, void* context);
void sortQuickWith(void* array, int32_t low, int32_t high, int32_t size, SortCompareWith compare,
                   void* context, void* swapBuffer);
void sortExchangeWith(void* array, int32_t low, int32_t high, int32_t size, SortCompareWith compare,
                      void* context, void* swapBuffer);
