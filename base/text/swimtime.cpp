// Swim times as text, both ways. See swimtime.h.
#include "base/text/swimtime.h"

#include "base/text/number.h"

#include <cstdio>
#include <cstring>

namespace {

// The limit is the full format size, so buffer must have kSwimTimeTextSize bytes even for a short
// text.
void put(char* buffer, const char* text)
{
    std::snprintf(buffer, kSwimTimeTextSize, "%s", text);
}

// Writes n + 1 bytes. Callers pass the width of the matching empty form, so a negative value keeps
// its column.
void blanks(char* buffer, int n)
{
    std::memset(buffer, ' ', n);
    buffer[n] = 0;
}

// h, m, s and hs are the clock fields; tm counts whole minutes with the hours included, for forms
// that have no hour field.
struct Parts {
    long h, m, s, hs, tm;
};

// 37234500 splits into h 1, m 2, s 3, hs 45 and tm 62. Anything below a hundredth is cut off, not
// rounded. Negative input gives negative parts, so callers test the sign before printing them.
Parts split(SwimTime v)
{
    Parts p;
    p.h = v / kSwimTimeHour;
    p.m = (v % kSwimTimeHour) / kSwimTimeMinute;
    p.s = (v % kSwimTimeMinute) / kSwimTimeSecond;
    p.hs = (v % kSwimTimeSecond) / 100;
    p.tm = v / kSwimTimeMinute;
    return p;
}

void points(char* buffer, SwimTime v)
{
    // Zero means no value here and must be caught first; the subtraction below would turn it into
    // 187904,81 points.
    if (v == 0) {
        put(buffer, "000,00");
    } else if (v < 0) {
        blanks(buffer, 6);
    } else {
        // Undoes the stored form kPointsBase - points * 10000: 1871545692 leaves p = 7502500,
        // printed as "750,25".
        long p = static_cast<long>(kPointsBase) - v;
        std::snprintf(buffer, kSwimTimeTextSize, "%3ld,%02ld", p / 10000, (p % 10000) / 100);
    }
}

void displayForm(int type, char* buffer, SwimTime v)
{
    const Parts p = split(v);
    switch (type) {
    case 1:
    case 11:
        if (v == 0) {
            put(buffer, " .  :  ,  ");
        } else if (v < 0) {
            // Type 1 prints the hour even when it is 0, while type 11 drops it: 1 min 2,03 s is
            // "0.01:02,03" under type 1 and " 1:02,03" under type 11.
            blanks(buffer, 10);
        } else if (type == 1 || p.h > 0) {
            std::snprintf(buffer, kSwimTimeTextSize, "%ld.%02ld:%02ld,%02ld", p.h, p.m, p.s, p.hs);
        } else {
            std::snprintf(buffer, kSwimTimeTextSize, "%2ld:%02ld,%02ld", p.m, p.s, p.hs);
        }
        return;
    case 2:
    case 12: points(buffer, v); return;
    case 80: {
        // A negative time has no Lenex form; it is written as no time.
        const Parts q = split(v < 0 ? 0 : v);
        std::snprintf(buffer, kSwimTimeTextSize, "%02ld:%02ld:%02ld.%02ld", q.h, q.m, q.s, q.hs);
        return;
    }
    case 98:
        if (v <= 0)
            put(buffer, "00:00:00,00");
        else
            std::snprintf(buffer, kSwimTimeTextSize, "%02ld:%02ld:%02ld,%02ld", p.h, p.m, p.s,
                          p.hs);
        return;
    // Zero and negative values share one text here. The hour and its 'h' appear only from one hour
    // up.
    case 99:
        if (v <= 0)
            put(buffer, "0:00,00");
        else if (p.h > 0)
            std::snprintf(buffer, kSwimTimeTextSize, "%ldh%02ld:%02ld,%02ld", p.h, p.m, p.s, p.hs);
        else
            std::snprintf(buffer, kSwimTimeTextSize, "%ld:%02ld,%02ld", p.m, p.s, p.hs);
        return;
    default:
        if (v == 0)
            put(buffer, "  :  ,  ");
        else if (v < 0)
            blanks(buffer, 8);
        else
            std::snprintf(buffer, kSwimTimeTextSize, "%2ld:%02ld,%02ld", p.tm, p.s, p.hs);
        return;
    }
}

void compactForm(int type, char* buffer, SwimTime v)
{
    const Parts p = split(v);
    switch (type) {
    case 1:
    case 11:
        if (v == 0)
            put(buffer, "   ,  ");
        else if (v < 0)
            blanks(buffer, 6);
        else
            std::snprintf(buffer, kSwimTimeTextSize, "%ld,%02ld", p.m * 100 + p.s, p.hs);
        return;
    case 2:
    case 12: points(buffer, v); return;
    case 99:
        if (v <= 0)
            put(buffer, "0:00,00");
        else
            std::snprintf(buffer, kSwimTimeTextSize, "%ld,%02ld", p.m * 100 + p.s, p.hs);
        return;
    default:
        if (v == 0)
            put(buffer, "  :  ,  ");
        else if (v < 0)
            blanks(buffer, 8);
        else
            std::snprintf(buffer, kSwimTimeTextSize, "%ld,%02ld", p.s, p.hs);
        return;
    }
}

// Sums the digits of text[from, to) right to left with the weights
// firstWeight, firstWeight * 10, ... into *sum. Blanks keep their place and
// add nothing. False when the sum leaves the 32-bit range.
bool sumWhole(const char* text, int from, int to, int64_t firstWeight, int64_t* sum)
{
    constexpr int64_t kLimit = 0x7FFFFFFF;
    int64_t weight = firstWeight;
    bool beyond = false; // weight already above any valid value
    for (int i = to - 1; i >= from; --i) {
        const char c = text[i];
        // Zeros and blanks add nothing but still move the weight on, so "1 5" counts as 105.
        if (c >= '1' && c <= '9') {
            if (beyond)
                return false;
            *sum += (c - '0') * weight;
            // Testing after each digit keeps the running total, which includes the parts summed
            // earlier, far inside 64 bits.
            if (*sum > kLimit)
                return false;
        }
        // The weight stops growing once it passes the limit, so a long run of leading zeros or
        // blanks is accepted without overflow. For seconds that happens after six places; a
        // non-zero digit further left fails.
        if (!beyond) {
            weight *= 10;
            beyond = weight > kLimit;
        }
    }
    return true;
}

// Fraction digits after the decimal mark: 1000, 100, 10, 1, then nothing.
void sumFraction(const char* text, int from, int to, int64_t* sum)
{
    int64_t weight = 1000;
    // The place sets the value: "5" adds 5000, "05" adds 500, and a fifth digit is ignored because
    // the weight has reached 0.
    for (int i = from; i < to && weight > 0; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            *sum += (c - '0') * weight;
        weight /= 10;
    }
}

// The values index pos[] in readSeparated, so a new role needs a larger array there.
enum Role { kNone, kHours, kMinutes, kDecimal };

Role roleOf(int type, char c)
{
    // '.' depends on the type: it is a decimal mark for types 0 and 2 but ends the hours for type
    // 1.
    switch (type) {
    case 0:
        if (c == ':')
            return kMinutes;
        if (c == ',' || c == '.')
            return kDecimal;
        return kNone;
    case 1:
        if (c == '.' || c == 'h' || c == 'H')
            return kHours;
        if (c == ':')
            return kMinutes;
        if (c == ',')
            return kDecimal;
        return kNone;
    default: return (c == ',' || c == '.') ? kDecimal : kNone;
    }
}

SwimTime readSeparated(int type, const char* text)
{
    const int len = static_cast<int>(std::strlen(text));
    int pos[4] = {-1, -1, -1, -1}; // by Role
    for (int i = 0; i < len; ++i) {
        const char c = text[i];
        if (c == ' ' || (c >= '0' && c <= '9'))
            continue;
        const Role r = roleOf(type, c);
        // Each separator role may occur once; a second one fails like a foreign character.
        if (r == kNone || pos[r] >= 0)
            return -1;
        pos[r] = i;
    }
    const int hours = pos[kHours], minutes = pos[kMinutes], decimal = pos[kDecimal];
    // A missing mark is -1, so this also rejects minutes without a decimal mark, such as "1:02".
    // The next test likewise rejects hours without minutes.
    if (minutes >= 0 && decimal < minutes)
        return -1;
    if (hours >= 0 && minutes < hours)
        return -1;

    int64_t sum = 0;
    // Without any separator the whole text counts as fraction digits: "45" gives 4500.
    if (hours < 0 && minutes < 0 && decimal < 0) {
        sumFraction(text, 0, len, &sum);
    } else {
        // The order checks guarantee a decimal mark in this branch, so decimal is a valid end for
        // the seconds.
        sumFraction(text, decimal + 1, len, &sum);
        const int secondsFrom = minutes >= 0 ? minutes + 1 : 0;
        if (!sumWhole(text, secondsFrom, decimal, kSwimTimeSecond, &sum))
            return -1;
        if (minutes >= 0) {
            const int minutesFrom = hours >= 0 ? hours + 1 : 0;
            if (!sumWhole(text, minutesFrom, minutes, kSwimTimeMinute, &sum))
                return -1;
        }
        if (hours >= 0 && !sumWhole(text, 0, hours, kSwimTimeHour, &sum))
            return -1;
    }
    // The inverse of points(): "750,25" sums to 7502500, which is taken from kPointsBase.
    if (type == 2)
        return static_cast<SwimTime>(kPointsBase - sum);
    return static_cast<SwimTime>(sum);
}

// Free form: up to four digit groups, the one after the last ',' or '.'
// being the fraction of a second.
SwimTime readFreeForm(const char* text)
{
    struct Group {
        int from, to;
    };
    Group groups[4];
    int count = 0;
    int fractionGroup = -1;
    int start = 0;
    const int len = static_cast<int>(std::strlen(text));
    // Runs one step past the last character so that the end of the text closes the last group.
    for (int i = 0; i <= len; ++i) {
        const bool end = i == len;
        if (!end && text[i] >= '0' && text[i] <= '9')
            continue;
        if (count == 4)
            return 0;
        groups[count++] = {start, i};
        // count is already raised, so it is the index of the next group. A later mark overrides an
        // earlier one.
        if (!end && (text[i] == ',' || text[i] == '.'))
            fractionGroup = count; // the group that follows this mark
        start = i + 1;
    }
    if (fractionGroup < 0 || fractionGroup >= count)
        return 0;

    // The fraction is read by its number of digits: ",5" is half a second.
    int64_t sum = 0;
    sumFraction(text, groups[fractionGroup].from, groups[fractionGroup].to, &sum);
    static const int64_t kWeights[] = {kSwimTimeSecond, kSwimTimeMinute, kSwimTimeHour};
    // Walks left from the fraction through seconds, minutes and hours: in "1:02:03,45" the groups
    // 03, 02 and 1 get the weights in that order. Groups after the fraction are ignored, so "12,5
    // s" is 12.5 seconds.
    for (int k = 0; k < 3 && fractionGroup - 1 - k >= 0; ++k) {
        const Group g = groups[fractionGroup - 1 - k];
        char digits[16];
        const int n = g.to - g.from;
        // An empty group keeps its place: in "1::03,4" the 1 still counts as hours.
        if (n == 0)
            continue;
        if (n >= static_cast<int>(sizeof digits))
            return 0;
        std::memcpy(digits, text + g.from, n);
        digits[n] = 0;
        // numTextToLong saturates at 32 bits, so even the hour product fits 64 bits before the
        // range test.
        sum += static_cast<int64_t>(numTextToLong(digits)) * kWeights[k];
        if (sum > 0x7FFFFFFF)
            return 0;
    }
    return static_cast<SwimTime>(sum);
}

} // namespace

void swimTimeToText(int type, char* buffer, SwimTime value, int longForm)
{
    if (longForm)
        displayForm(type, buffer, value);
    else
        compactForm(type, buffer, value);
}

SwimTime swimTimeFromText(int type, const char* text)
{
    if (text == nullptr || text[0] == 0)
        return 0;
    switch (type) {
    case 0:
    case 1:
    case 2: return readSeparated(type, text);
    case 20: return readFreeForm(text);
    default: return 0;
    }
}

SwimTime swimTimeOfDay(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* p = text;
    while (*p == ' ')
        ++p;
    const char* end = p + std::strlen(p);
    while (end > p && end[-1] == ' ')
        --end;
    if (p == end)
        return 0;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    int hours = 0;
    int hourDigits = 0;
    // Takes two digits at most; a third, as in "123", then fails the separator test.
    for (; p < end && digit(*p) && hourDigits < 2; ++hourDigits)
        hours = hours * 10 + (*p++ - '0');
    int minutes = 0;
    if (p < end) {
        if (*p != ':' && *p != '.')
            return -1;
        // The trailing blanks are gone, so exactly the separator and two digits must remain; "9:5"
        // and "9:300" both fail.
        if (end - p != 3 || !digit(p[1]) || !digit(p[2]))
            return -1;
        minutes = (p[1] - '0') * 10 + (p[2] - '0');
    }
    // The digit count catches ":30", which would otherwise pass as hour 0.
    if (hourDigits == 0 || hours > 23 || minutes > 59)
        return -1;
    // "9:30" gives 342000000, and 23:59 gives 863400000, well within 32 bits. Midnight gives 0,
    // the same result as an empty text.
    return hours * kSwimTimeHour + minutes * kSwimTimeMinute;
}
