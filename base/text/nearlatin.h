// The letters that code page 1252 lacks as their nearest Latin letters, for
// the names that other programs' files give (Lenex, DSV and open-water
// lists): a Latin letter with other marks becomes the letter without them
// ("ł" "l", "č" "c"), or the 1252 letter it stands for (Hungarian "ő" "ö",
// "Đ" "Dj"); a Cyrillic or Greek letter its Latin transliteration as the
// federations of its language write names ("Лебедев Михаил" "Lebedev
// Mikhail", "Андрій" "Andrii", "Ђурђица Шарац" "Djurdjica Šarac",
// "Θεόδωρος" "Theodoros"). So two names of a file stay two names in the
// meet's tables, where '?' for every such letter would make "Лебедев" and
// "Дроздов" one, and one name gives one spelling however the file encodes
// it. Host paths and settings keep cpUtf8ToAnsi, whose '?' no file name
// can hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The language whose federations' spelling a Cyrillic name follows: the
// Russian scheme for Other.
enum class NearLatinLanguage : uint8_t { Other, Ukrainian, Serbian, Bulgarian };

// The language of a nation code of a file ("UKR", "SRB", "BUL"; case
// ignored); Other for any other.
NearLatinLanguage cpNearLatinLanguageOf(std::string_view nation);

// The 1252 form of code point u, which 1252 lacks, appended to out: its
// nearest Latin letters (none for the Cyrillic soft and hard signs and a
// combining mark, which the letter before it loses); prev and next are the
// code points around it (0 none), which choose the case of a letter that
// becomes two or more ("Жук" "Zhuk", "ЖУК" "ZHUK") and the Greek digraphs
// ("ου" "ou"). False, with nothing appended, when u has no such form (a
// character of another script, a symbol).
bool cpAppendNearLatin(std::string* out, uint32_t u, uint32_t prev, uint32_t next);

// UTF-8 as 1252 as cpUtf8ToAnsi converts it, but first made one spelling
// of its name: a base letter and its combining mark become the composed
// letter ("e" and U+0301 "é"), the marks without a form on paper (the
// direction marks, joiners, the byte-order mark, the soft hyphen) are
// dropped. Then a letter that 1252 lacks becomes its nearest Latin letters
// (cpAppendNearLatin) with the whole text around it: Greek after ELOT 743
// ("Ευάγγελος Μαυρίδης" "Evangelos Mavridis"), Cyrillic after the scheme
// of the language that its letters show (Ukrainian by "є" "і" "ї" "ґ",
// Serbian by "ђ" "ј" "љ" "њ" "ћ" "џ"), else of the language given, "№"
// "No". '?' stays only for characters without such a form (the C1
// controls too, so that only bytes that 1252 defines come out) and for
// each byte of a malformed sequence. When unheld is given, the characters that
// 1252 lacks and the malformed bytes are added to it (not the dropped
// marks).
std::string cpUtf8ToAnsiNear(std::string_view utf8, int32_t* unheld = nullptr,
                             NearLatinLanguage language = NearLatinLanguage::Other);

// The letters and digits of a 1252 text as capitals without their marks
// ("Dvořák, Jiří" as 1252 "Dvorák, Jirí" and "Dvorak Jiri" both
// "DVORAKJIRI", "ß" "SS"): two spellings of one name in two files compare
// equal.
std::string cpPlainLetters(std::string_view ansi);
