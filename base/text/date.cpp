// Packed dates, CDate and today's date. See date.h.
#include "base/text/date.h"

#include "base/seams/clock.h"

#include <cstdio>
#include <cstring>

namespace {

// "%d" as the C library's scanf reads it, saturating instead of overflowing.
bool scanInt(const char*& p, int* out)
{
    // Blanks are skipped before each number, so "1. 2.2024" is read like "1.2.2024".
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return false;
    long long v = 0;
    // Once v reaches 100000000 further digits are consumed but not added. The largest result is
    // 999999999, which fits an int, and p still ends behind the whole number, where the caller
    // looks for the separator.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v < 100000000)
            v = v * 10 + (*p - '0');
    *out = static_cast<int>(negative ? -v : v);
    return true;
}

// Text after the third number is ignored. On failure some of the outputs may already be set, so
// callers use them only after a true result. The step over the separator comes after its
// comparison, and a mismatch returns at once, so p never runs past the closing zero.
bool scanThree(const char* text, char sep, int* a, int* b, int* c)
{
    if (text == nullptr)
        return false;
    const char* p = text;
    if (!scanInt(p, a) || *p++ != sep)
        return false;
    if (!scanInt(p, b) || *p++ != sep)
        return false;
    return scanInt(p, c);
}

// The upper limit of the year is what the 16-bit year_ can hold.
bool validParts(int year, int month, int day)
{
    return year > 1900 && year <= 65535 && month >= 1 && month <= 12 && day >= 1 &&
           day <= CDate::DaysInMonth(year, month);
}

// Days since 1 March of year 0 in the proleptic Gregorian calendar, and back.
int64_t toDayNumber(int y, int m, int d)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day is the last day of its year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // (153 * mp + 2) / 5 gives the days before the month mp counted from March: 0, 31, 61, 92 and
    // so on.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 Gregorian years always have 146097 days, so only the position within such an era needs
    // the leap-year rules.
    return era * 146097 + doe;
}

// The inverse of toDayNumber, using the same eras and March-based years.
void fromDayNumber(int64_t z, int* y, int* m, int* d)
{
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The divisions take out the leap days, so that the last day of a long year is not counted
    // into the next. Day 1460 gives (1460 - 1) / 365 = 3, and the steps below turn it into 29
    // February of year 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

} // namespace

PackedDate dateTodayPacked()
{
    // The system's date text has the form mm/dd/yy; the century follows
    // from the two-digit year alone.
    const ClockTime now = clockNow();
    char text[16];
    // Two digits for each part put them at fixed places, which the lines below rely on.
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", now.month % 100, now.day % 100,
                  now.year % 100);
    const int month = (text[0] - '0') * 10 + (text[1] - '0');
    const int day = (text[3] - '0') * 10 + (text[4] - '0');
    const int yy = (text[6] - '0') * 10 + (text[7] - '0');
    const int year = yy >= 70 ? 1900 + yy : 2000 + yy;
    return datePack(year, month, day);
}

int dateCurrentYear()
{
    // Month and day take at most 12 * 32 + 31 = 415, below 512, so the shift leaves exactly the
    // year.
    return dateTodayPacked() >> 9;
}

// The parts are narrowed to their fields without a check: a day of 257 would be kept as 1. Code
// that needs a real date tests the ints first.
void CDate::Set(int day, int month, int year)
{
    day_ = static_cast<uint8_t>(day);
    month_ = static_cast<uint8_t>(month);
    year_ = static_cast<uint16_t>(year);
}

// Takes the clock's full year, unlike dateTodayPacked, which derives the century from two digits.
void CDate::SetToday()
{
    const ClockTime now = clockNow();
    Set(now.day, now.month, now.year);
}

void CDate::SetPacked(PackedDate v)
{
    Set(datePackedDay(v), datePackedMonth(v), datePackedYear(v));
}

int CDate::IsValid() const
{
    return validParts(year_, month_, day_) ? 1 : 0;
}

int CDate::ParseDotted(const char* text)
{
    int day = 0, month = 0, year = 0;
    // The range test sees the full ints, before Set narrows them: in "1.1.67560" the year would
    // otherwise be kept as 2024.
    if (scanThree(text, '.', &day, &month, &year) && validParts(year, month, day)) {
        Set(day, month, year);
        return 1;
    }
    Set(0, 0, 0);
    return 0;
}

int CDate::ParseIso(const char* text)
{
    int day = 0, month = 0, year = 0;
    if (scanThree(text, '-', &year, &month, &day) && validParts(year, month, day)) {
        Set(day, month, year);
        return 1;
    }
    Set(0, 0, 0);
    return 0;
}

int CDate::FormatDotted(char* buffer, int size) const
{
    if (!IsValid() || size <= 10)
        return 0;
    return std::snprintf(buffer, size, "%02d.%02d.%04d", day_, month_, year_);
}

int CDate::FormatIso(char* buffer, int size) const
{
    if (!IsValid() || size <= 10)
        return 0;
    return std::snprintf(buffer, size, "%04d-%02d-%02d", year_, month_, day_);
}

int CDate::IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A month outside 1 to 12 has 0 days, so validParts finds no valid day in it.
int CDate::DaysInMonth(int year, int month)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12: return 31;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 2: return IsLeapYear(year) ? 29 : 28;
    default: return 0;
    }
}

int CDate::DaysBeforeMonth(int year, int m)
{
    int days = 0;
    for (int month = 1; month <= m && month <= 12; ++month)
        days += DaysInMonth(year, month);
    return days;
}

// Takes the difference of the two days of the year, then adds or subtracts the length of each year
// between. From 2.2.2015 to 2.3.2016 that is 62 - 33 = 29, plus 365 for 2015, giving 394. Neither
// date is validated.
int CDate::DaysUntil(const CDate& other) const
{
    int days = (DaysBeforeMonth(other.year_, other.month_ - 1) + other.day_) -
               (DaysBeforeMonth(year_, month_ - 1) + day_);
    if (other.year_ > year_) {
        for (int y = year_; y < other.year_; ++y)
            days += DaysBeforeMonth(y, 12);
    } else {
        for (int y = other.year_; y < year_; ++y)
            days -= DaysBeforeMonth(y, 12);
    }
    return days;
}

int CDate::AddDays(int n)
{
    if (!IsValid())
        return 0;
    int y = 0, m = 0, d = 0;
    // Going through the day number carries over months, years and leap days in one step. The
    // result is tested before Set, so a move out of the valid years leaves the date alone.
    fromDayNumber(toDayNumber(year_, month_, day_) + n, &y, &m, &d);
    if (!validParts(y, m, d))
        return 0;
    Set(d, m, y);
    return 1;
}

int dateCalendarWeek(int year, int month, int day)
{
    if (!validParts(year, month, day))
        return 0;
    // Weekdays count from Monday (0) to Sunday (6); day number 0 (1 March
    // of year 0) was a Wednesday.
    auto weekday = [](int y, int m, int d) {
        const int64_t n = toDayNumber(y, m, d) + 2;
        return static_cast<int>(((n % 7) + 7) % 7);
    };
    // Weeks of a year: 53 when 1 January is a Thursday, or a Wednesday in a
    // leap year.
    auto weeksOf = [&](int y) {
        const int first = weekday(y, 1, 1);
        return (first == 3 || (first == 2 && CDate::IsLeapYear(y))) ? 53 : 52;
    };
    const int dayOfYear = CDate::DaysBeforeMonth(year, month - 1) + day;
    // The formula of ISO 8601 with Monday as 1. Friday 1 January 2021 gives (1 - 5 + 10) / 7 = 0,
    // so it falls in the last week of 2020, week 53. Tuesday 31 December 2024 gives (366 - 2 + 10)
    // / 7 = 53, but 2024 has 52 weeks, so it is in week 1.
    const int week = (dayOfYear - (weekday(year, month, day) + 1) + 10) / 7;
    if (week < 1)
        return weeksOf(year - 1);
    if (week > weeksOf(year))
        return 1;
    return week;
}

int dateCurrentWeek()
{
    const ClockTime now = clockNow();
    return dateCalendarWeek(now.year, now.month, now.day);
}

// The cases share d and f, each starting from the date that the last one left, so their order
// matters. A failed case clears ok but does not stop the rest.
int CDate::SelfTest()
{
    int ok = 1;
    auto expect = [&](bool c) { ok &= c ? 1 : 0; };
    CDate d;
    expect(d.ParseDotted("29.02.2024") == 1 && d.ToPacked() == datePack(2024, 2, 29));
    expect(d.ParseDotted("29.02.2023") == 0 && d.IsEmpty());
    expect(d.ParseIso("2015-2-2") == 1);
    char text[16];
    expect(d.FormatDotted(text, sizeof text) == 10 && std::strcmp(text, "02.02.2015") == 0);
    expect(d.DaysUntil(CDate(2, 3, 2016)) == 394);
    expect(CDate(2, 3, 2016).DaysUntil(d) == -394);
    expect(DaysInMonth(1900, 2) == 28 && DaysInMonth(2000, 2) == 29 && DaysInMonth(2023, 13) == 0);
    CDate e(31, 12, 2023);
    expect(e.NextDay() == 1 && e.ToPacked() == datePack(2024, 1, 1));
    CDate f(1, 3, 2024);
    expect(f.PreviousDay() == 1 && f.ToPacked() == datePack(2024, 2, 29));
    expect(f.ForwardDays(366) == 1 && f.ToPacked() == datePack(2025, 3, 1));
    expect(f.FormatIso(text, sizeof text) == 10 && std::strcmp(text, "2025-03-01") == 0);
    return ok;
}

void dateFromCompiler(const char* compilerDate, char* out, int size)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (size <= 0)
        return;
    char month[4] = "";
    int day = 0;
    int year = 0;
    char rest = 0;
    int number = 0;
    // Exactly 3 means that nothing follows the year, since one more character would fill rest and
    // give 4. The blank before %d also takes the second space that __DATE__ puts before a
    // one-digit day.
    if (std::sscanf(compilerDate, "%3s %d %d%c", month, &day, &year, &rest) == 3)
        for (int m = 0; m < 12 && number == 0; ++m)
            number = std::strcmp(month, kMonths[m]) == 0 ? m + 1 : 0;
    // A four-digit year keeps the result at 10 characters. An unknown month leaves number at 0 and
    // ends here too.
    if (number == 0 || day < 1 || day > 31 || year < 1000 || year > 9999) {
        std::snprintf(out, static_cast<size_t>(size), "%s", compilerDate);
        return;
    }
    std::snprintf(out, static_cast<size_t>(size), "%02d.%02d.%04d", day, number, year);
}
