// Number readers and writers. See number.h.
#include "base/text/number.h"

#include <cstdio>
#include <cstring>

namespace {

// Sign rules shared by the readers; returns the first character after them.
const char* skipSign(const char* p, bool* negative)
{
    *negative = false;
    while (*p == ' ')
        ++p;
    // The order is '-', blanks, then one '+', so "- +5" reads as -5. Nothing is skipped after the
    // '+', so "+ 5" reaches the digit loop at a blank and gives 0.
    if (*p == '-') {
        *negative = true;
        ++p;
        while (*p == ' ')
            ++p;
    }
    if (*p == '+')
        ++p;
    return p;
}

} // namespace

int32_t numTextToInt(const char* text)
{
    if (text == nullptr)
        return 0;
    bool negative = false;
    const char* p = skipSign(text, &negative);
    // Accumulate as a negative number so that INT32_MIN is reachable.
    constexpr int64_t kMin = -2147483648LL;
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 - (*p - '0');
        // The clamped -2147483649 stays below kMin whatever digit follows, and the product still
        // fits 64 bits, so a digit run of any length cannot overflow v.
        if (v < kMin)
            v = kMin - 1; // saturated; keep it from growing
    }
    if (negative)
        return v < kMin ? INT32_MIN : static_cast<int32_t>(v);
    // Only the positive side needs this cap: "2147483648" leaves v at kMin, whose negation is one
    // above INT32_MAX.
    return -v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(-v);
}

int32_t numTextToLong(const char* text)
{
    return numTextToInt(text);
}

double numTextToDouble(const char* text)
{
    if (text == nullptr)
        return 0;
    bool negative = false;
    const char* p = skipSign(text, &negative);
    double v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        v = v * 10 + (*p - '0');
    if (*p == '.' || *p == ',') {
        double weight = 0.1;
        for (++p; *p >= '0' && *p <= '9'; ++p) {
            // "3,25" adds 2 * 0.1 and 5 * 0.01 to 3. The weights are not exact in binary, so the
            // last bits may differ from strtod.
            v += (*p - '0') * weight;
            weight /= 10;
        }
    }
    return negative ? -v : v;
}

int numLongToText(int32_t value, char* buffer)
{
    // Twelve bytes hold the longest value, "-2147483648", and its terminator.
    std::snprintf(buffer, 12, "%ld", static_cast<long>(value));
    return 1;
}

int numIntToText(int32_t value, char* buffer)
{
    std::snprintf(buffer, 12, "%d", static_cast<int>(value));
    return 1;
}

int numDigitCount(int64_t value)
{
    int n = 1;
    // 1000 takes three divisions and gives 4; 0 skips the loop and gives 1.
    while (value > 9) {
        value /= 10;
        ++n;
    }
    return n;
}

int32_t numParseFixed(const char* text, int offset, int count)
{
    if (text == nullptr || text[0] == 0 || offset < 0 || count < 0)
        return 0;
    // Adding as size_t keeps two large int arguments from overflowing the sum.
    if (std::strlen(text) < static_cast<size_t>(offset) + static_cast<size_t>(count))
        return 0;
    uint32_t v = 0; // unchecked digits: wrap instead of overflowing
    for (int i = 0; i < count; ++i)
        v = v * 10u + static_cast<uint32_t>(text[offset + i] - '0');
    return static_cast<int32_t>(v);
}

uint32_t numHexToInt(const char* text, int maxLength)
{
    if (text == nullptr)
        return 0;
    uint32_t v = 0;
    // The length is tested before the character, so a field without a terminator is not read past
    // maxLength.
    for (int i = 0; i < maxLength && text[i] != 0; ++i) {
        const char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else
            break;
        v = v * 16u + digit;
    }
    return v;
}
