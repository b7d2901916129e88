// The nearest Latin letters of letters that code page 1252 lacks. See
// nearlatin.h.
#include "base/text/nearlatin.h"

#include "base/text/codepage.h"

#include <vector>

namespace {

// The 1252 letter of each code point of Latin Extended-A and -B (U+0100 to
// U+024F) and of Latin Extended Additional (U+1E00 to U+1EFF): the letter
// without its marks, or the 1252 letter it is made of ("Ǣ" "Æ", "Ǿ" "Ø",
// "ẞ" "ß"); '*' a ligature of two letters (kTwoLetters), '?' none.
const char kLatinExtended[] = "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"                   // U+0100
                              "GgGgHhHhIiIiIiIiIi**JjKkkLlLlLlL"                   // U+0120
                              "lLlNnNnNnnNnOoOoOo??RrRrRrSsSsSs"                   // U+0140
                              "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs"                   // U+0160
                              "bBBb??OCcDDDd?EEEF?G???IKkl??NnO"                   // U+0180
                              "Oo??Pp?????tTtTUu?VYyZz?????????"                   // U+01A0
                              "????*********AaIiOoUuUuUuUuUueAa"                   // U+01C0
                              "Aa\xC6\xE6GgGgKkOoOo??j***Gg??NnAa\xC6\xE6\xD8\xF8" // U+01E0
                              "AaAaEeEeIiIiOoOoRrRrUuUuSsTt??Hh"                   // U+0200
                              "Nd??ZzAaEeOoOoOoOoYylntj??ACcLTs"                   // U+0220
                              "z??BU?EeJj??RrYy";                                  // U+0240
const char kLatinAdditional[] = "AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFf"                 // U+1E00
                                "GgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMm"                 // U+1E20
                                "MmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRr"                 // U+1E40
                                "SsSsSsSsSsTtTtTtTtUuUuUuUuUuVvVv"                 // U+1E60
                                "WwWwWwWwWwXxXxYyZzZzZzhtwy?s??\xDF?"              // U+1E80
                                "AaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEe"                 // U+1EA0
                                "EeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOo"                 // U+1EC0
                                "OoOoUuUuUuUuUuUuUuYyYyYyYy??????";                // U+1EE0
static_assert(sizeof kLatinExtended == 0x150 + 1 && sizeof kLatinAdditional == 0x100 + 1);

struct TwoLetters {
    uint32_t codePoint;
    const char* letters;
};
const TwoLetters kTwoLetters[] = {
    {0x0132, "IJ"}, {0x0133, "ij"}, {0x01C4, "DZ"}, {0x01C5, "Dz"}, {0x01C6, "dz"},
    {0x01C7, "LJ"}, {0x01C8, "Lj"}, {0x01C9, "lj"}, {0x01CA, "NJ"}, {0x01CB, "Nj"},
    {0x01CC, "nj"}, {0x01F1, "DZ"}, {0x01F2, "Dz"}, {0x01F3, "dz"},
};

// Cyrillic U+0400 to U+042F as capital letters ("" none); the small letters
// U+0430 to U+044F are those of U+0410 on, U+0450 to U+045F those of U+0400
// on.
const char* const kCyrillic[] = {
    "E", "E", "Dj", "Gj", "Ye", "Dz", "I",  "Yi", "J",  "Lj",   "Nj", "C", "Kj", "I", "U",  "Dz",
    "A", "B", "V",  "G",  "D",  "E",  "Zh", "Z",  "I",  "Y",    "K",  "L", "M",  "N", "O",  "P",
    "R", "S", "T",  "U",  "F",  "Kh", "Ts", "Ch", "Sh", "Shch", "",   "Y", "",   "E", "Yu", "Ya",
};

// Greek U+0386 to U+03CE as capital letters (null none): the capitals up
// to U+03AB but for U+0390, then the small letters.
const char* const kGreek[] = {
    "A", nullptr, "E", "I",     "I", nullptr, "O", nullptr, "Y",  "O",  "I", // U+0386
    "A", "V",     "G", "D",     "E", "Z",     "I", "Th",    "I",  "K",  "L", "M", "N", "X",
    "O", "P",     "R", nullptr, "S", "T",     "Y", "F",     "Ch", "Ps", "O", "I", "Y", // U+0391
    "A", "E",     "I", "I",     "Y",                                                   // U+03AC
    "A", "V",     "G", "D",     "E", "Z",     "I", "Th",    "I",  "K",  "L", "M", "N", "X",
    "O", "P",     "R", "S",     "S", "T",     "Y", "F",     "Ch", "Ps", "O", // U+03B1
    "I", "Y",     "O", "Y",     "O",                                         // U+03CA
};
static_assert(sizeof kGreek / sizeof kGreek[0] == 0x03CE - 0x0386 + 1);

bool isUpper(uint32_t u)
{
    return (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7) ||
           (u >= 0x0400 && u <= 0x042F) || (u >= 0x0386 && u <= 0x03AB && u != 0x0390);
}

bool isLower(uint32_t u)
{
    return (u >= 'a' && u <= 'z') || (u >= 0xDF && u <= 0xFF && u != 0xF7) ||
           (u >= 0x0430 && u <= 0x045F) || (u >= 0x03AC && u <= 0x03CE) || u == 0x0390;
}

// Appends the letters of a capital (upper) or small letter: a capital
// that becomes two or more letters is all capitals within a word of
// capitals, else only its first.
void appendLetters(std::string* out, const char* letters, bool upper, uint32_t prev, uint32_t next)
{
    const bool allCaps = isUpper(next) || (isUpper(prev) && !isLower(next));
    for (const char* p = letters; *p != 0; ++p) {
        const bool capital = upper && (p == letters || allCaps);
        *out += capital ? static_cast<char>(*p & ~0x20) : static_cast<char>(*p | 0x20);
    }
}

bool appendCyrillic(std::string* out, uint32_t u, uint32_t prev, uint32_t next)
{
    if (u == 0x0490 || u == 0x0491) { // Ґ ґ
        appendLetters(out, "G", u == 0x0490, prev, next);
        return true;
    }
    if (u < 0x0400 || u > 0x045F)
        return false;
    const bool upper = u < 0x0430;
    const uint32_t capital = upper ? u : u >= 0x0450 ? u - 0x50 : u - 0x20;
    appendLetters(out, kCyrillic[capital - 0x0400], upper, prev, next);
    return true;
}

bool appendGreek(std::string* out, uint32_t u, uint32_t prev, uint32_t next)
{
    if (u < 0x0386 || u > 0x03CE || kGreek[u - 0x0386] == nullptr)
        return false;
    const char* letters = kGreek[u - 0x0386];
    // Upsilon after omicron: "ου" "ou".
    const bool omicron = prev == 0x039F || prev == 0x03BF || prev == 0x038C || prev == 0x03CC;
    if (omicron && letters[0] == 'Y')
        letters = "U";
    appendLetters(out, letters, u <= 0x03AB && u != 0x0390, prev, next);
    return true;
}

} // namespace

bool cpAppendNearLatin(std::string* out, uint32_t u, uint32_t prev, uint32_t next)
{
    char letter = 0;
    if (u >= 0x0100 && u <= 0x024F)
        letter = kLatinExtended[u - 0x0100];
    else if (u >= 0x1E00 && u <= 0x1EFF)
        letter = kLatinAdditional[u - 0x1E00];
    if (letter == '*') {
        for (const TwoLetters& t : kTwoLetters)
            if (t.codePoint == u)
                *out += t.letters;
        return true;
    }
    if (letter != 0 && letter != '?') {
        *out += letter;
        return true;
    }
    if (u >= 0x0300 && u <= 0x036F)
        return true;                  // a combining mark: the letter before it loses it
    if (u == 0x02B9 || u == 0x02BC) { // the apostrophes of Cyrillic transliterations
        *out += '\'';
        return true;
    }
    if (u == 0x018F || u == 0x0259) { // schwa
        *out += u == 0x018F ? 'E' : 'e';
        return true;
    }
    return appendCyrillic(out, u, prev, next) || appendGreek(out, u, prev, next);
}

std::string cpUtf8ToAnsiNear(std::string_view utf8, int32_t* unheld)
{
    std::vector<uint32_t> points;
    points.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
        points.push_back(cpNextCodePoint(utf8, &i));
    std::string out;
    out.reserve(utf8.size());
    int32_t lacked = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const uint32_t u = points[i];
        const char held = u == kCpMalformed ? '?' : cpUnicodeToAnsi(u);
        if (held != '?' || u == '?') {
            out += held;
            continue;
        }
        ++lacked;
        const uint32_t prev = i > 0 ? points[i - 1] : 0;
        const uint32_t next = i + 1 < points.size() ? points[i + 1] : 0;
        if (u == kCpMalformed || !cpAppendNearLatin(&out, u, prev, next))
            out += '?';
    }
    if (unheld != nullptr)
        *unheld += lacked;
    return out;
}
