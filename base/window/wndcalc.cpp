// Arithmetic of the window and font helpers. See wndcalc.h.
#include "base/window/wndcalc.h"

#include "base/text/codepage.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

// Computes a * b / c rounded to the nearest integer, halves away from zero. It returns -1 when c
// is 0 or the result does not fit; -1 can also be a genuine result.
int32_t wndMulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    // The product of two 32-bit values always fits into 64 bits.
    const int64_t product = static_cast<int64_t>(a) * b;
    // The sign is set aside and the magnitudes are divided, so that adding half the divisor rounds
    // alike on both sides of zero: for 10 * 96 / 72, (960 + 36) / 72 = 13, and for -10 it is -13.
    const bool negative = (product < 0) != (c < 0);
    const uint64_t p = product < 0 ? static_cast<uint64_t>(-product) : product;
    const uint64_t d = c < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(c)) : c;
    const uint64_t q = (p + d / 2) / d;
    // The limit applies to the magnitude, so a result of exactly -2147483648 is refused too.
    if (q > 0x7FFFFFFFull)
        return -1;
    return negative ? -static_cast<int32_t>(q) : static_cast<int32_t>(q);
}

int32_t wndPointsToHeightAt(int32_t dpi, int32_t points)
{
    // A logical font height below zero asks for a character height instead of a cell height: 10
    // points at 96 dpi give -13.
    return -wndMulDiv(points, dpi, 72);
}

int32_t wndHeightToPointsAt(int32_t dpi, int32_t height)
{
    if (height >= 0)
        return height;
    // At 96 dpi -13 gives (936 + 48) / 96 = 10 after rounding, so the 10 points from
    // wndPointsToHeightAt come back.
    return -wndMulDiv(height, 72, dpi);
}

// The low byte holds the key, 0x100 or 0x200 the kind, and the bits from 0x1000 up the modifier
// keys. Key 9 with Shift on a WMF_KIND_CHECK control gives 0x1109. Other kinds set no kind bit.
uint16_t wndFocusKeyBits(int key, int kind, bool shift, bool ctrl, bool alt)
{
    unsigned bits = static_cast<unsigned>(key) & 0xFF;
    if (kind == WMF_KIND_CHECK)
        bits |= 0x100;
    else if (kind == WMF_KIND_BUTTON)
        bits |= 0x200;
    if (shift)
        bits |= 0x1000;
    if (ctrl)
        bits |= 0x2000;
    if (alt)
        bits |= 0x4000;
    return static_cast<uint16_t>(bits);
}

namespace {

// Folds A to Z only and independently of the locale; umlauts and other bytes above 127 must match
// exactly.
unsigned char lowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// Needs no length for at: if that text ends early, its terminator differs from the key's character
// and ends the loop. The key itself must have n characters.
bool startsKey(const char* at, const char* key, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (lowerAscii(static_cast<unsigned char>(at[i])) !=
            lowerAscii(static_cast<unsigned char>(key[i])))
            return false;
    return true;
}

} // namespace

// Finds "key = value" in a list and copies the value. In "a=1; Name = Otto ;b=2" the key "name"
// gives "Otto" and 4. The result is -1 when the key is missing, while an empty value gives 0.
int wndValueOfKey(const char* text, const char* key, char* value, int size)
{
    if (value != nullptr && size > 0)
        value[0] = 0;
    if (text == nullptr || key == nullptr || key[0] == 0)
        return -1;
    const size_t n = std::strlen(key);
    for (const char* p = text; *p; ++p) {
        // A key counts only at the start of the text or behind a blank, control character,
        // semicolon or comma, so "ame" is not found inside "Name".
        const unsigned char before = p == text ? ' ' : static_cast<unsigned char>(p[-1]);
        if (!(before <= 32 || before == ';' || before == ',') || !startsKey(p, key, n))
            continue;
        const char* q = p + n;
        while (*q == ' ' || *q == '\t')
            ++q;
        // The key was only the beginning of a longer word, or has no value here. The search goes
        // on, as a later place may still match.
        if (*q != '=')
            continue;
        ++q;
        while (*q == ' ' || *q == '\t')
            ++q;
        const char* end = q;
        // A comma does not end a value, though a key may follow one: in "a=1,b=2" the key "a"
        // gives "1,b=2" and "b" gives "2".
        while (*end && *end != '\r' && *end != '\n' && *end != ';')
            ++end;
        while (end > q && (end[-1] == ' ' || end[-1] == '\t'))
            --end;
        const int length = static_cast<int>(end - q);
        if (value != nullptr && size > 0) {
            // The copy is cut to the buffer, but the full length is returned, so a result of size
            // or more shows that the value was cut. With size 4, "Otto" is stored as "Ott" and
            // returns 4.
            const int copy = length < size - 1 ? length : size - 1;
            std::memcpy(value, q, copy);
            value[copy] = 0;
        }
        return length;
    }
    return -1;
}

int wndWidenText(const char* text, uint16_t* out, int capacity)
{
    // Two units are always reserved for the double terminator, so at most capacity - 2 characters
    // are stored. The result does not count the terminators.
    if (out == nullptr || capacity < 2)
        return -1;
    int k = 0;
    if (text != nullptr) {
        // Code page 1252 through UTF-8; every character lies in the BMP.
        const std::string utf8 = cpAnsiToUtf8(text);
        const unsigned char* u = reinterpret_cast<const unsigned char*>(utf8.c_str());
        while (*u && k < capacity - 2) {
            uint32_t c = *u++;
            // The three-byte case must be tested first, since its lead bytes also pass the test
            // for 0xC0. Checking the following bytes keeps u from running past the terminator. E2
            // 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
            if (c >= 0xE0 && u[0] && u[1]) {
                c = ((c & 0x0F) << 12) | ((u[0] & 0x3Fu) << 6) | (u[1] & 0x3Fu);
                u += 2;
            } else if (c >= 0xC0 && u[0]) {
                c = ((c & 0x1F) << 6) | (u[0] & 0x3Fu);
                u += 1;
            }
            out[k++] = static_cast<uint16_t>(c);
        }
    }
    out[k] = 0;
    out[k + 1] = 0;
    return k;
}

int wndKindOfClass(const char* className)
{
    if (className == nullptr)
        return WK_OTHER;
    struct Kind {
        const char* name;
        int kind;
    };
    static const Kind kinds[] = {{"static", WK_STATIC},     {"listbox", WK_LISTBOX},
                                 {"combobox", WK_COMBOBOX}, {"button", WK_BUTTON},
                                 {"edit", WK_EDIT},         {"wform", WK_WFORM},
                                 {"zivcwform", WK_WFORM},   {"zivcmask", WK_MASK}};
    const size_t n = std::strlen(className);
    for (const Kind& k : kinds)
        if (std::strlen(k.name) == n && startsKey(className, k.name, n))
            return k.kind;
    return WK_OTHER;
}

namespace {

struct Name {
    int32_t value;
    const char* name;
};

// Returns either a name from the table or the number written into spare, so the result is valid
// only as long as spare is.
const char* nameOf(const Name* names, size_t count, int32_t value, char* spare, size_t spareSize)
{
    for (size_t i = 0; i < count; ++i)
        if (names[i].value == value)
            return names[i].name;
    std::snprintf(spare, spareSize, "%ld", static_cast<long>(value));
    return spare;
}

} // namespace

int wndDescribeFont(const WndFontFacts& f, char* out, int size)
{
    if (out == nullptr || size < 1)
        return 0;
    // Names stand for exact values only; a weight of 450 is printed as "450".
    static const Name weights[] = {{0, "DONTCARE"},   {100, "THIN"},   {200, "EXTRALIGHT"},
                                   {300, "LIGHT"},    {400, "NORMAL"}, {500, "MEDIUM"},
                                   {600, "SEMIBOLD"}, {700, "BOLD"},   {800, "EXTRABOLD"},
                                   {900, "HEAVY"}};
    static const Name charsets[] = {{0, "ANSI"},         {1, "DEFAULT"},       {2, "SYMBOL"},
                                    {77, "MAC"},         {128, "SHIFTJIS"},    {129, "HANGUL"},
                                    {134, "GB2312"},     {136, "CHINESEBIG5"}, {161, "GREEK"},
                                    {162, "TURKISH"},    {177, "HEBREW"},      {178, "ARABIC"},
                                    {186, "BALTIC"},     {204, "RUSSIAN"},     {222, "THAI"},
                                    {238, "EASTEUROPE"}, {255, "OEM"}};
    static const Name qualities[] = {{0, "DEFAULT"},        {1, "DRAFT"},       {2, "PROOF"},
                                     {3, "NONANTIALIASED"}, {4, "ANTIALIASED"}, {5, "CLEARTYPE"}};
    static const Name pitches[] = {{0, "DEFAULT_PITCH"}, {1, "FIXED_PITCH"}, {2, "VARIABLE_PITCH"}};
    static const Name families[] = {{0x00, "FF_DONTCARE"}, {0x10, "FF_ROMAN"},
                                    {0x20, "FF_SWISS"},    {0x30, "FF_MODERN"},
                                    {0x40, "FF_SCRIPT"},   {0x50, "FF_DECORATIVE"}};
    // Each lookup has its own buffer, because all five results are in use at once in the call
    // below. Pitch and family are split from one byte: 0x22 prints VARIABLE_PITCH and FF_SWISS.
    char s1[16], s2[16], s3[16], s4[16], s5[16];
    const int n = std::snprintf(
        out, static_cast<size_t>(size), "Font = %s, Höhe %ld, %s, %s, %s, %s, %s%s%s%s",
        f.systemFont ? "Systemfont" : (f.face ? f.face : ""), static_cast<long>(f.height),
        nameOf(weights, std::size(weights), f.weight, s1, sizeof s1),
        nameOf(charsets, std::size(charsets), f.charset, s2, sizeof s2),
        nameOf(qualities, std::size(qualities), f.quality, s3, sizeof s3),
        nameOf(pitches, std::size(pitches), f.pitchAndFamily & 0x03, s4, sizeof s4),
        nameOf(families, std::size(families), f.pitchAndFamily & 0xF0, s5, sizeof s5),
        f.italic ? ", kursiv" : "", f.underline ? ", unterstrichen" : "",
        f.strikeOut ? ", durchgestrichen" : "");
    if (n < 0) {
        out[0] = 0;
        return 0;
    }
    // snprintf returns the length the whole text would have had. For a text that was cut, the
    // length actually stored is size - 1.
    return n < size ? n : size - 1;
}
