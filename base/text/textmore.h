// Further text helpers beside base/text/text.h: a case-sensitive search for
// the n-th occurrence of a text, blanking quotes, copies and appends of at
// most n characters, and a null-safe comparison. Texts are code page 1252,
// NUL-terminated, in buffers of the caller that are large enough.
#pragma once

// Position (0-based) of the n-th occurrence (n < 1 counts as 1) of the
// pattern in the text, compared byte for byte; -1 when there is none or
// either text is null or empty.
int strFindText(const char* text, const char* pattern, int n);

// Replaces every apostrophe and double quote by a blank, in place; returns
// the number replaced (0 for null).
int strBlankQuotes(char* text);

// Copies at most n characters of the source and a terminator; returns the
// number copied (0 and an empty target for a null source or n below 1; -1
// for a null target).
int strCopyMax(char* target, const char* source, int n);
// Appends at most n characters of the source; returns the new length (-1
// for a null target).
int strAppendMax(char* target, const char* source, int n);

// Byte-wise comparison (as unsigned bytes) with null allowed on both sides:
// -1, 0 or 1; null equals null and sorts before every text, also the empty
// one.
int strCompareSafe(const char* a, const char* b);
