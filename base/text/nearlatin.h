// The letters that code page 1252 lacks as their nearest Latin letters, for
// the names that other programs' files give (Lenex, DSV and open-water
// lists): a Latin letter with other marks becomes the letter without them
// ("ł" "l", "ő" "o", "č" "c"), a Cyrillic or Greek letter its Latin
// transliteration after a simple scheme like BGN/PCGN ("Лебедев Михаил"
// "Lebedev Mikhail", "Щукин" "Shchukin", "Θεόδωρος" "Theodoros"). So two
// names of a file stay two names in the meet's tables, where '?' for every
// such letter would make "Лебедев" and "Дроздов" one. Host paths and
// settings keep cpUtf8ToAnsi, whose '?' no file name can hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The 1252 form of code point u, which 1252 lacks, appended to out: its
// nearest Latin letters (none for the Cyrillic soft and hard signs and a
// combining mark, which the letter before it loses); prev and next are the
// code points around it (0 none), which choose the case of a letter that
// becomes two or more ("Жук" "Zhuk", "ЖУК" "ZHUK") and Greek "ου" "ou".
// False, with nothing appended, when u has no such form (a character of
// another script, a symbol).
bool cpAppendNearLatin(std::string* out, uint32_t u, uint32_t prev, uint32_t next);

// UTF-8 as 1252 as cpUtf8ToAnsi converts it, but a letter that 1252 lacks
// becomes its nearest Latin letters (cpAppendNearLatin); '?' stays only for
// characters without such a form and for each byte of a malformed
// sequence. When unheld is given, the characters that 1252 lacks and the
// malformed bytes are added to it.
std::string cpUtf8ToAnsiNear(std::string_view utf8, int32_t* unheld = nullptr);
