// Number readers and writers that tolerate blanks and a decimal comma, used
// in place of the run-time library's own.
#pragma once

#include <cstdint>

// Skips leading blanks; '-' (blanks may follow it) makes the value negative;
// one '+' is skipped; then digits up to the first other character. Values
// beyond the 32-bit range saturate. Null, empty or blank text gives 0.
int32_t numTextToInt(const char* text);
int32_t numTextToLong(const char* text);

// The same sign rules; one '.' or ',' starts the fraction; the first other
// character or a second decimal mark ends the reading.
double numTextToDouble(const char* text);

// Writes "%ld" / "%d" of value; buffer holds at least 12 bytes. Returns 1.
int numLongToText(int32_t value, char* buffer);
int numIntToText(int32_t value, char* buffer);

// Decimal digits of a non-negative value, at least 1.
int numDigitCount(int64_t value);

// value * 10 + (c - '0') over count characters from offset, unchecked (the
// callers pass fixed-width digit fields). 0 when text is null, empty or
// shorter than offset + count.
int32_t numParseFixed(const char* text, int offset, int count);

// The value of the hexadecimal digits (0-9, A-F, a-f) at the start of the
// text, at most maxLength of them; the first other character ends the
// reading. Digits beyond eight wrap around (32-bit arithmetic). 0 for null
// or empty text or a maxLength below 1.
uint32_t numHexToInt(const char* text, int maxLength);
