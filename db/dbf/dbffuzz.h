// Fuzz entry points of the DBF engine: arbitrary bytes as a data file and a
// memo file, opened from memory and read through every field, memo and
// record operation, then appended to, changed and packed; and arbitrary
// bytes as an expression, used in every place an expression goes. Used by
// the tests to replay damaged inputs and by fuzzer drivers.
#pragma once

#include <cstddef>
#include <cstdint>

// input: a 4-byte little-endian length n, n bytes of ".dbf", the rest ".dbt"
// (shorter inputs are all ".dbf"). Returns the result of the open (DBF_OK or
// the failure); every failure must be a clean one.
int dbfFuzzInput(const uint8_t* input, size_t size);

// input: expression text (up to the first NUL), compiled and evaluated over
// a small table as an expression, as a tag key and filter, as a query
// filter and sort, and as the master expression of a relation. Returns the
// number of uses that accepted it; every refusal must be a clean one.
int dbfExprFuzzInput(const uint8_t* input, size_t size);
