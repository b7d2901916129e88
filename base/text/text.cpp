// Text helpers and the German collation. See text.h.
#include "base/text/text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// This table and the next are paired by index, and translate() walks exactly seven entries, so a
// change to one needs the same change in the other and in that loop.
constexpr unsigned char kAnsiUmlauts[] = {0xC4, 0xD6, 0xDC, 0xDF, 0xE4, 0xF6, 0xFC};
constexpr unsigned char kOemUmlauts[] = {0x8E, 0x99, 0x9A, 0xE1, 0x84, 0x94, 0x81};

// Replaces byte for byte in place, so the length, which is also the result, does not change.
int translate(char* text, const unsigned char* from, const unsigned char* to)
{
    int n = 0;
    for (; text[n]; ++n) {
        const unsigned char c = static_cast<unsigned char>(text[n]);
        for (int k = 0; k < 7; ++k) {
            if (c == from[k]) {
                text[n] = static_cast<char>(to[k]);
                break;
            }
        }
    }
    return n;
}

// Reads a text as collation letters: a-z as capitals, umlauts and ß as two
// letters each, every other byte as itself, the terminator as 0.
class CollationStream {
  public:
    explicit CollationStream(const char* text) : p_(text) {}

    // The next letter; *newSource is set when a source character was read.
    signed char next(bool* newSource)
    {
        // Hands out the second letter of a pair before reading on. 0 can mark "nothing pending"
        // because no stored letter is 0.
        if (pending_) {
            const signed char c = pending_;
            pending_ = 0;
            *newSource = false;
            return c;
        }
        *newSource = true;
        const unsigned char c = static_cast<unsigned char>(*p_);
        // The pointer stays on the terminator, so further calls keep returning 0 and never read
        // past the end.
        if (c == 0)
            return 0;
        ++p_;
        if (c >= 'a' && c <= 'z')
            return static_cast<signed char>(c - 32);
        switch (c) {
        case 0xC4:
        case 0xE4: pending_ = 'E'; return 'A';
        case 0xD6:
        case 0xF6: pending_ = 'E'; return 'O';
        case 0xDC:
        case 0xFC: pending_ = 'E'; return 'U';
        case 0xDF: pending_ = 'S'; return 'S';
        // The signed result places bytes from 0x80 up below all ASCII characters, and even below
        // the end of the text.
        default: return static_cast<signed char>(c);
        }
    }

  private:
    const char* p_;
    signed char pending_ = 0;
};

} // namespace

int strTrim(char* text)
{
    const auto isSpace = [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Unsigned, so that bytes from 0x80 up do not count as space; 0 is excluded, which stops
        // the leading scan at the terminator.
        return u >= 1 && u <= 32;
    };
    int start = 0;
    while (isSpace(text[start]))
        ++start;
    int end = start + static_cast<int>(std::strlen(text + start));
    while (end > start && isSpace(text[end - 1]))
        --end;
    const int len = end - start;
    // Source and target overlap whenever leading space was cut, hence memmove.
    std::memmove(text, text + start, len);
    text[len] = 0;
    return len;
}

int strPadRight(char* text, int length)
{
    int n = static_cast<int>(std::strlen(text));
    // A text already long enough is left uncut and its own length returned. Otherwise the buffer
    // needs length + 1 bytes.
    if (n >= length)
        return n;
    std::memset(text + n, ' ', length - n);
    text[length] = 0;
    return length;
}

int strFill(char* buffer, char c, int n)
{
    if (n < 0)
        n = 0;
    std::memset(buffer, c, n);
    buffer[n] = 0;
    return n;
}

int strBlanks(char* buffer, int n)
{
    return strFill(buffer, ' ', n);
}

int strCopyLimited(char* target, const char* source, int size)
{
    if (size < 1)
        return 0;
    size_t n = std::strlen(source);
    // Keeps one byte for the terminator: "abcdef" with size 4 becomes "abc" and returns 3.
    if (n >= static_cast<size_t>(size))
        n = size - 1;
    std::memmove(target, source, n);
    target[n] = 0;
    return static_cast<int>(n);
}

int strCopyN(char* target, const char* source, int n)
{
    // Only the low 16 bits of the count are used, so 65537 copies one byte. The copy does not stop
    // at a terminator in source.
    n &= 0xFFFF;
    std::memmove(target, source, n);
    target[n] = 0;
    return n;
}

char* strCopyPadded(char* target, const char* source, int n)
{
    if (target == nullptr || source == nullptr)
        return nullptr;
    int i = 0;
    for (; i < n && source[i]; ++i)
        target[i] = source[i];
    // Fills the rest with zeros as strncpy does. A source of n or more characters leaves no
    // terminator, so the result is a fixed-width field, not always a string.
    for (; i < n; ++i)
        target[i] = 0;
    return target;
}

int strCopy(char* target, const char* source)
{
    if (target == nullptr)
        return -1;
    if (source == nullptr) {
        target[0] = 0;
        return 0;
    }
    const size_t n = std::strlen(source);
    std::memmove(target, source, n + 1);
    return static_cast<int>(n);
}

int strAppend(char* target, const char* source)
{
    if (target == nullptr)
        return -1;
    const size_t n = std::strlen(target);
    if (source == nullptr || source[0] == 0)
        return static_cast<int>(n);
    const size_t m = std::strlen(source);
    // Target needs room for both lengths and the terminator. Since m was measured beforehand and
    // memmove allows overlap, a text can be appended to itself.
    std::memmove(target + n, source, m + 1);
    return static_cast<int>(n + m);
}

char* strDuplicate(const char* text)
{
    // Null is copied as an empty string, so a null result means only that memory ran out. The
    // caller owns the copy and releases it with strFree.
    const size_t n = text ? std::strlen(text) : 0;
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (copy == nullptr)
        return nullptr;
    if (n)
        std::memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}

void strFree(char* text)
{
    std::free(text);
}

int strLength(const char* text)
{
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

int strToUpper(char* text)
{
    int n = 0;
    for (; text[n]; ++n) {
        const unsigned char c = static_cast<unsigned char>(text[n]);
        // The three listed umlauts lie 32 above their capitals, just like a-z. 0xDF has no such
        // partner and stays as it is.
        if ((c >= 'a' && c <= 'z') || c == 0xE4 || c == 0xF6 || c == 0xFC)
            text[n] = static_cast<char>(c - 32);
    }
    return n;
}

int strToLower(char* text)
{
    int n = 0;
    for (; text[n]; ++n) {
        const unsigned char c = static_cast<unsigned char>(text[n]);
        if ((c >= 'A' && c <= 'Z') || c == 0xC4 || c == 0xD6 || c == 0xDC)
            text[n] = static_cast<char>(c + 32);
    }
    return n;
}

int strAnsiToOem(char* text)
{
    return translate(text, kAnsiUmlauts, kOemUmlauts);
}

int strOemToAnsi(char* text)
{
    return translate(text, kOemUmlauts, kAnsiUmlauts);
}

int strFindChar(const char* text, char c, int n)
{
    if (text == nullptr || text[0] == 0)
        return -1;
    if (n < 1)
        n = 1;
    for (int i = 0; text[i]; ++i)
        if (text[i] == c && --n == 0)
            return i;
    return -1;
}

int strFindCharReverse(const char* text, char c, int n)
{
    if (text == nullptr || text[0] == 0)
        return -1;
    if (n < 1)
        n = 1;
    // Counts hits from the end but returns the index from the start.
    for (int i = static_cast<int>(std::strlen(text)) - 1; i >= 0; --i)
        if (text[i] == c && --n == 0)
            return i;
    return -1;
}

int strFindCharOfSet(const char* text, const char* set, int n)
{
    if (text == nullptr || text[0] == 0 || set == nullptr || set[0] == 0)
        return -1;
    if (n < 1)
        n = 1;
    for (int i = 0; text[i]; ++i)
        if (std::strchr(set, text[i]) != nullptr && --n == 0)
            return i;
    return -1;
}

int strFindNoCase(const char* text, const char* pattern, int n)
{
    if (text == nullptr || text[0] == 0 || pattern == nullptr || pattern[0] == 0)
        return -1;
    if (n < 1)
        n = 1;
    const int lt = static_cast<int>(std::strlen(text));
    const int lp = static_cast<int>(std::strlen(pattern));
    // Moves on by one character after a hit, so matches may overlap: "aa" with n = 2 in "aaa"
    // gives 1.
    for (int i = 0; i <= lt - lp; ++i)
        if (strCompareNoCase(text + i, pattern, lp) == 0 && --n == 0)
            return i;
    return -1;
}

int strCompareNoCase(const char* a, const char* b, int n)
{
    if (a == nullptr)
        return b ? -1 : 0;
    if (b == nullptr)
        return 1;
    // A count of 0 wraps to 65535 at the first decrement, so the comparison then runs to the end
    // of any text up to that length.
    uint16_t count = static_cast<uint16_t>(n);
    CollationStream sa(a), sb(b);
    for (;;) {
        bool newSource = false;
        const signed char la = sa.next(&newSource);
        // Counts source characters of a, not letters: an umlaut yields two letters but uses up
        // one.
        if (newSource)
            --count;
        bool ignored = false;
        const signed char lb = sb.next(&ignored);
        if (la != lb)
            return la < lb ? -1 : 1;
        if (count == 0 || la == 0)
            return 0;
    }
}

int strCompareN(const char* a, const char* b, int n)
{
    if (a == nullptr)
        return b ? -1 : 0;
    if (b == nullptr)
        return 1;
    return strCompareBytes(a, b, n);
}

int strCompareBytes(const char* a, const char* b, int n)
{
    // Does not stop at a terminator, so both sides need n readable bytes. Signed comparison sorts
    // bytes from 0x80 up before ASCII.
    for (int i = 0; i < n; ++i) {
        const signed char x = static_cast<signed char>(a[i]);
        const signed char y = static_cast<signed char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::string strVPrintf(const char* format, va_list args)
{
    va_list again;
    // The measuring call uses up args, so the writing call needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    std::string text;
    if (n > 0) {
        // One byte extra for the terminator vsnprintf writes, dropped again below. An error or an
        // empty result skips this and returns an empty string.
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return text;
}

std::string strPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = strVPrintf(format, args);
    va_end(args);
    return text;
}

std::string strBlankTrimmed(const char* text)
{
    const std::string_view s = text != nullptr ? text : "";
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::string();
    // At least one non-blank exists here, so the backward search succeeds: "  ab " gives first 2,
    // last 3 and length 2. Only blanks are cut; tabs stay, unlike in strTrim.
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}
