// Fuzz entry point of the DBF engine: arbitrary bytes as a data file and a
// memo file, opened from memory and read through every field, memo and
// record operation, then appended to, changed and packed. Used by the tests
// to replay damaged inputs and by a fuzzer driver.
#pragma once

#include <cstddef>
#include <cstdint>

// input: a 4-byte little-endian length n, n bytes of ".dbf", the rest ".dbt"
// (shorter inputs are all ".dbf"). Returns the result of the open (DBF_OK or
// the failure); every failure must be a clean one.
int dbfFuzzInput(const uint8_t* input, size_t size);
