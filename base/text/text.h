// Text helpers on NUL-terminated code page 1252 texts in caller-owned
// buffers, and strCompareNoCase, the German collating compare by which names,
// keys and list rows are searched and ordered (case-blind; Ä, Ö, Ü and ß
// read as AE, OE, UE and SS). Characters compare as signed 8-bit values.
// strVPrintf and strPrintf format into a std::string of whatever length it
// needs.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

// The printf text of format and its arguments; empty on a format error.
std::string strVPrintf(const char* format, va_list args);
std::string strPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text without blanks (' ' only) at both ends; empty for a null text.
std::string strBlankTrimmed(const char* text);

// In place and copies. The target belongs to the caller and is large enough
// unless a size is passed.
int strTrim(char* text);                  // drops codes 1-32 at both ends; new length
int strPadRight(char* text, int length);  // blanks up to length; resulting length
int strFill(char* buffer, char c, int n); // n copies and a terminator; n
int strBlanks(char* buffer, int n);       // strFill with blanks
int strCopyLimited(char* target, const char* source, int size); // at most size-1; length
int strCopyN(char* target, const char* source, int n);          // exactly n, terminated; n
char* strCopyPadded(char* target, const char* source, int n); // n bytes, NUL-filled, no terminator
int strCopy(char* target, const char* source);                // length; -1 for a null target
int strAppend(char* target, const char* source);              // new length; -1 for a null target
char* strDuplicate(const char* text);                         // heap copy; free with strFree
void strFree(char* text);
int strLength(const char* text); // 0 for null
int strToUpper(char* text);      // a-z, ä ö ü; ß stays
int strToLower(char* text);      // A-Z, Ä Ö Ü
int strAnsiToOem(char* text);    // the seven umlauts to code page 850
int strOemToAnsi(char* text);    // and back

// Searches: 0-based positions; n < 1 counts as 1; -1 when there is no n-th
// match or a text is empty.
int strFindChar(const char* text, char c, int n);
int strFindCharReverse(const char* text, char c, int n);
int strFindCharOfSet(const char* text, const char* set, int n);
int strFindNoCase(const char* text, const char* pattern, int n);

// Comparisons, results -1, 0, 1. strCompareNoCase compares at most n source
// characters of a (n is a 16-bit count; 0 means the whole texts); callers that
// want whole texts pass kCompareAll.
constexpr int kCompareAll = 0x7FFF;
int strCompareNoCase(const char* a, const char* b, int n);
int strCompareN(const char* a, const char* b, int n);     // n bytes, null-safe
int strCompareBytes(const char* a, const char* b, int n); // n bytes
