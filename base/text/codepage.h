// Code-page conversions owned by the base library: the program's code page
// 1252 to and from UTF-8 (files and host names), and to and from the OEM code
// page 850 in which the meet tables store their texts. Nothing here depends
// on the locale of the host or of Wine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// 1252 bytes as UTF-8.
std::string cpAnsiToUtf8(std::string_view ansi);
// UTF-8 as 1252; characters without a 1252 form and malformed sequences
// become '?'.
std::string cpUtf8ToAnsi(std::string_view utf8);

// In place over n bytes. Characters without an exact form in the target code
// page get a close one where there is one (quotes, dashes, letters with a
// caron), else '?'.
void cpAnsiToOem(char* text, size_t n);
void cpOemToAnsi(char* text, size_t n);

// One byte each way.
unsigned char cpAnsiToOemChar(unsigned char c);
unsigned char cpOemToAnsiChar(unsigned char c);

// The 1252 byte of a Unicode code point; '?' when 1252 has none.
char cpUnicodeToAnsi(uint32_t codePoint);

// The code point of the UTF-8 sequence at *at, which moves past it; a
// malformed sequence (a stray continuation byte, a cut or overlong
// sequence, a surrogate) gives kCpMalformed and moves one byte on. *at must
// lie inside utf8.
constexpr uint32_t kCpMalformed = 0xFFFFFFFF;
uint32_t cpNextCodePoint(std::string_view utf8, size_t* at);
// In place over n bytes: each byte becomes its entry in table (the
// conversions here and in cp437.h).
void cpMapBytes(char* text, size_t n, const std::array<unsigned char, 256>& table);
