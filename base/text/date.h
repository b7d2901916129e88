// Dates: the packed form (year * 512 + month * 32 + day), the small date
// value CDate, and today's date from the clock seam.
#pragma once

#include <cstdint>

using PackedDate = int32_t;

constexpr PackedDate datePack(int year, int month, int day)
{
    return year * 512 + month * 32 + day;
}
constexpr int datePackedYear(PackedDate v)
{
    return v >> 9;
}
constexpr int datePackedMonth(PackedDate v)
{
    return (v >> 5) & 15;
}
constexpr int datePackedDay(PackedDate v)
{
    return v & 31;
}

// Today from the system's date text "mm/dd/yy": a two-digit year of 70 or
// more is 19yy, below 70 it is 20yy.
PackedDate dateTodayPacked();
// Today's year (dateTodayPacked() >> 9).
int dateCurrentYear();

// The calendar week of a date as German calendars count it (ISO 8601:
// weeks begin on Monday, week 1 holds the year's first Thursday), from the
// day of the year, the weekday and the weekday of 1 January. Days before
// the first Monday of week 1 belong to the last week (52 or 53) of the year
// before, days after the last full week may belong to week 1 of the next.
// 0 for an invalid date.
int dateCalendarWeek(int year, int month, int day);
// Today's calendar week.
int dateCurrentWeek();

// The compiler's date ("Dec 18 2026", as __DATE__ gives it) as the German
// operator reads a date, "18.12.2026", whatever the host's language; a text
// of another form comes back as it is. out holds at least 11 bytes.
void dateFromCompiler(const char* compilerDate, char* out, int size);

// A calendar date; all parts 0 is the empty date. Valid: 1 <= month <= 12,
// 1 <= day <= days of the month, 1900 < year.
class CDate {
  public:
    CDate() = default;
    explicit CDate(PackedDate v) { SetPacked(v); }
    // The three parts, not validated.
    CDate(int day, int month, int year) { Set(day, month, year); }
    static CDate FromPacked(PackedDate v) { return CDate(v); }

    void Set(int day, int month, int year);
    void SetToday();
    void SetPacked(PackedDate v);
    PackedDate ToPacked() const { return year_ * 512 + month_ * 32 + day_; }
    int Year() const { return year_; }
    int Month() const { return month_; }
    int Day() const { return day_; }
    int IsValid() const;
    bool IsEmpty() const { return year_ == 0 && month_ == 0 && day_ == 0; }

    // "d.m.yyyy" and "yyyy-m-d"; 1 when three numbers were read and form a
    // valid date, else the date becomes empty and 0 is returned.
    int ParseDotted(const char* text);
    int ParseIso(const char* text);
    int ParseIsoDate(const char* text) { return ParseIso(text); }

    // "dd.mm.yyyy" and "yyyy-mm-dd"; write nothing and return 0 when the
    // date is invalid or size is 10 or less; else return the length.
    int FormatDotted(char* buffer, int size) const;
    int FormatIso(char* buffer, int size) const;
    int FormatIsoDate(char* buffer, int size) const { return FormatIso(buffer, size); }

    static int DaysInMonth(int year, int month);
    // Days of months 1 to m of that year (0 for m <= 0).
    static int DaysBeforeMonth(int year, int m);
    static int IsLeapYear(int year);

    // Signed days from this date to other.
    int DaysUntil(const CDate& other) const;
    // Moves the date by n days; 1, or 0 with the date unchanged when it is
    // invalid or the result would be.
    int AddDays(int n);
    int SubtractDays(int n) { return AddDays(-n); }
    int PreviousDay() { return AddDays(-1); }
    int NextDay() { return AddDays(1); }
    int ForwardDays(int n) { return AddDays(n); }

    // Runs the class over fixed dates (parsing, formatting, month lengths,
    // day differences and moves across month, year and leap-day borders);
    // 1 when every result is the expected one.
    static int SelfTest();

  private:
    uint16_t year_ = 0;
    uint8_t month_ = 0;
    uint8_t day_ = 0;
};
