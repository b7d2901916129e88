// Number readers and writers, packed dates and CDate.
#include "base/text/date.h"
#include "base/text/number.h"
#include "tests/support/clock_double.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pins down the number readers and writers, the packed date and the CDate class, mostly with
// tables of input and expected result that one loop runs through. Text without a leading number
// reads as 0, while a date that fails to parse leaves the object empty. A packed date is a single
// integer, so the tests compare dates through ToPacked. Where a result depends on today,
// testClockSet has to set the clock double before the call under test.
TEST(Number, TextToInt)
{
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {" - 12x", -12},
        {"42", 42},
        {"+7", 7},
        {"-+7", -7},
        {"   ", 0},
        {"", 0},
        {"abc", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MAX},
        {"99999999999999999999999", INT32_MAX},
        {"-99999999999999999999999", INT32_MIN},
        {"12 34", 12},
    };
    // Both readers must agree on each text, so an overflow stops at the 32-bit limits in either of
    // them: 2147483648 becomes INT32_MAX.
    for (const auto& c : cases) {
        EXPECT_EQ(numTextToInt(c.text), c.expected) << c.text;
        EXPECT_EQ(numTextToLong(c.text), c.expected) << c.text;
    }
    EXPECT_EQ(numTextToInt(nullptr), 0);
}

TEST(Number, TextToDouble)
{
    EXPECT_DOUBLE_EQ(numTextToDouble("3,25"), 3.25);
    // A comma or a point opens the fraction and a second one ends the number, so "1.2.3" is read
    // as 1.2.
    EXPECT_DOUBLE_EQ(numTextToDouble("1.2.3"), 1.2);
    EXPECT_DOUBLE_EQ(numTextToDouble(" - 0.5"), -0.5);
    EXPECT_DOUBLE_EQ(numTextToDouble(""), 0.0);
    EXPECT_DOUBLE_EQ(numTextToDouble(nullptr), 0.0);
}

TEST(Number, WritersAndFixedFields)
{
    // The longest value, -2147483648, takes 11 characters plus the terminator, exactly these 12
    // bytes.
    char buffer[12];
    EXPECT_EQ(numLongToText(INT32_MIN, buffer), 1);
    EXPECT_STREQ(buffer, "-2147483648");
    numIntToText(815, buffer);
    EXPECT_STREQ(buffer, "815");
    EXPECT_EQ(numDigitCount(0), 1);
    EXPECT_EQ(numDigitCount(9), 1);
    EXPECT_EQ(numDigitCount(10), 2);
    EXPECT_EQ(numDigitCount(2147483647), 10);
    // Offset and length pick the digits: two characters from offset 4 are "03", which gives 3. A
    // field that reaches past the end gives 0, as 3 + 2 is more than the four characters of
    // "2024".
    EXPECT_EQ(numParseFixed("20240315", 4, 2), 3);
    EXPECT_EQ(numParseFixed("20240315", 0, 4), 2024);
    EXPECT_EQ(numParseFixed("2024", 3, 2), 0); // too short
    EXPECT_EQ(numParseFixed(nullptr, 0, 1), 0);
    EXPECT_EQ(numParseFixed("", 0, 0), 0);
}

// The program information showed the build date as the compiler writes it
// ("Dec 18 2026"): a German operator reads it as a German date.
TEST(Date, TheCompilersDateInGerman)
{
    const struct {
        const char* compiler;
        const char* german;
    } cases[] = {
        {"Dec 18 2026", "18.12.2026"},
        {"Jan  1 2027", "01.01.2027"},
        {"Mar 31 2025", "31.03.2025"},
        {"Foo 18 2026", "Foo 18 2026"},
        {"Dec 18", "Dec 18"},
        {"", ""},
        {"Dec 18 2026 x", "Dec 18 2026 x"},
    };
    for (const auto& c : cases) {
        // The "?" makes it visible that an empty input really writes an empty text. Input that is
        // not a complete compiler date is passed on unchanged.
        char text[32] = "?";
        dateFromCompiler(c.compiler, text, sizeof text);
        EXPECT_STREQ(text, c.german) << c.compiler;
    }
    // Four bytes hold three characters and the terminator, so the result is cut to "18.".
    char small[4] = "";
    dateFromCompiler("Dec 18 2026", small, sizeof small);
    EXPECT_STREQ(small, "18.");
}

TEST(Date, PackedForm)
{
    const PackedDate v = datePack(2024, 2, 29);
    // The day takes the low five bits and the month the four above them, so packed values sort by
    // date: 1036288 + 64 + 29 = 1036381.
    EXPECT_EQ(v, 2024 * 512 + 2 * 32 + 29);
    const CDate d = CDate::FromPacked(v);
    EXPECT_EQ(d.Year(), 2024);
    EXPECT_EQ(d.Month(), 2);
    EXPECT_EQ(d.Day(), 29);
    EXPECT_EQ(d.ToPacked(), v);
}

TEST(Date, TodayFromTheTwoDigitYear)
{
    // The century is derived from two digits: 69 becomes 2069 while 70 stays 1970, so the window
    // runs from 1970 to 2069.
    testClockSet(1969, 3, 7);
    EXPECT_EQ(dateTodayPacked(), 2069 * 512 + 3 * 32 + 7);
    testClockSet(1970, 12, 31);
    EXPECT_EQ(dateTodayPacked(), datePack(1970, 12, 31));
    testClockSet(2026, 12, 14);
    EXPECT_EQ(dateTodayPacked(), datePack(2026, 12, 14));
    EXPECT_EQ(dateCurrentYear(), 2026);
    CDate d;
    d.SetToday();
    EXPECT_EQ(d.ToPacked(), datePack(2026, 12, 14));
}

TEST(Date, ParseAndFormat)
{
    const struct {
        const char* text;
        bool dotted;
        int ok;
        const char* formatted;
    } cases[] = {
        {"29.02.2024", true, 1, "29.02.2024"},
        {"29.02.2023", true, 0, ""},
        {"1.1.1900", true, 0, ""},
        {"1.1.1901", true, 1, "01.01.1901"},
        {"31.4.2024", true, 0, ""},
        {" 3. 7.2025", true, 1, "03.07.2025"},
        {"3-7-2025", true, 0, ""},
        {"1.1.99999999999", true, 0, ""},
        {"2025-07-03", false, 1, "03.07.2025"},
        {"2025-13-03", false, 0, ""},
    };
    for (const auto& c : cases) {
        CDate d;
        // Starting from a valid date shows that a failed parse clears the object instead of
        // keeping 5.5.2005.
        d.Set(5, 5, 2005);
        const int ok = c.dotted ? d.ParseDotted(c.text) : d.ParseIso(c.text);
        EXPECT_EQ(ok, c.ok) << c.text;
        char buffer[16] = "";
        d.FormatDotted(buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.formatted) << c.text;
        if (!ok) {
            EXPECT_TRUE(d.IsEmpty()) << c.text;
        }
    }
    CDate d;
    d.Set(3, 7, 2025);
    char buffer[16] = "x";
    // A date needs 10 characters plus the terminator. With size 10 nothing is written and the
    // result is 0; size 11 is just enough.
    EXPECT_EQ(d.FormatDotted(buffer, 10), 0);
    EXPECT_STREQ(buffer, "x");
    EXPECT_EQ(d.FormatIso(buffer, 11), 10);
    EXPECT_STREQ(buffer, "2025-07-03");
}

TEST(Date, MonthLengthsAndDayCounts)
{
    EXPECT_EQ(CDate::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(CDate::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(CDate::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(CDate::DaysInMonth(2023, 13), 0);
    EXPECT_EQ(CDate::DaysBeforeMonth(2023, 0), 0);
    // The days of the given month are counted too: month 12 gives the whole year and month 0 gives
    // nothing.
    EXPECT_EQ(CDate::DaysBeforeMonth(2023, 12), 365);
    EXPECT_EQ(CDate::DaysBeforeMonth(2024, 12), 366);

    CDate a, b;
    a.Set(2, 2, 2015);
    b.Set(2, 3, 2016);
    // It is 365 days to 2.2.2016 and 29 more through the leap February, together 394.
    EXPECT_EQ(a.DaysUntil(b), 394);
    EXPECT_EQ(b.DaysUntil(a), -394);
}

TEST(Date, AddDaysIsCalendarArithmeticAtAnyYear)
{
    const struct {
        int d, m, y, n;
        int ed, em, ey;
    } cases[] = {
        {31, 12, 2024, 1, 1, 1, 2025},      {1, 3, 2024, -1, 29, 2, 2024},
        {1, 1, 1960, -1, 31, 12, 1959}, // before 1970
        {15, 6, 1955, 10000, 31, 10, 1982}, {1, 3, 1901, -59, 1, 1, 1901},
    };
    for (const auto& c : cases) {
        CDate date;
        date.Set(c.d, c.m, c.y);
        EXPECT_EQ(date.AddDays(c.n), 1);
        CDate expected;
        expected.Set(c.ed, c.em, c.ey);
        EXPECT_EQ(date.ToPacked(), expected.ToPacked()) << c.d << "." << c.m << "." << c.y;
        CDate back = date;
        // Taking off the same count, negative ones included, must lead back to the start, and the
        // distance from there must be that count again.
        EXPECT_EQ(back.SubtractDays(c.n), 1);
        EXPECT_EQ(back.DaysUntil(date), c.n);
    }
    // A result in or before 1900 is not a valid date: nothing changes.
    CDate early;
    early.Set(1, 3, 1901);
    EXPECT_EQ(early.AddDays(-400), 0);
    EXPECT_EQ(early.ToPacked(), datePack(1901, 3, 1));
    CDate invalid;
    EXPECT_EQ(invalid.AddDays(1), 0);
    CDate day;
    day.Set(1, 1, 1965);
    EXPECT_EQ(day.PreviousDay(), 1);
    EXPECT_EQ(day.ToPacked(), datePack(1964, 12, 31));
}

} // namespace

namespace {

TEST(Number, HexReader)
{
    struct Case {
        const char* text;
        int maxLength;
        uint32_t value;
    };
    // maxLength limits the digits read, so four of "ABCDEF12" give 0xABCD. Reading also ends at
    // the first character that is no hex digit, so "12g4" gives 0x12.
    const Case cases[] = {
        {"1F", 8, 0x1F},
        {"ff", 8, 0xFF},
        {"7fffFFFF", 8, 0x7FFFFFFF},
        {"ABCDEF12", 4, 0xABCD},
        {"12g4", 8, 0x12},
        {"x1", 8, 0},
        {"", 8, 0},
        {"123", 0, 0},
        {"FFFFFFFF", 8, 0xFFFFFFFFu},
        {"1FFFFFFFF", 9, 0xFFFFFFFFu}, // the ninth digit wraps
    };
    for (const Case& c : cases)
        EXPECT_EQ(numHexToInt(c.text, c.maxLength), c.value) << c.text;
    EXPECT_EQ(numHexToInt(nullptr, 8), 0u);
}

TEST(Date, CalendarWeek)
{
    struct Case {
        int year, month, day, week;
    };
    // Weeks start on Monday and belong to the year that holds their Thursday, so days around New
    // Year can carry a week of the neighbouring year: 1.1.2023, a Sunday, is still in week 52 of
    // 2022. An invalid date gives week 0.
    const Case cases[] = {
        {2024, 1, 1, 1},  // a Monday
        {2021, 1, 3, 53}, // the last week of 2020, a leap year that began on a Wednesday
        {2020, 12, 31, 53}, {2019, 12, 30, 1},                     // already week 1 of 2020
        {2026, 12, 14, 51}, {2023, 1, 1, 52},  {2015, 12, 31, 53}, // 2015 began on a Thursday
        {2016, 1, 3, 53},   {2024, 12, 30, 1}, {2027, 1, 1, 53},   {2023, 2, 29, 0}, // not a date
    };
    for (const Case& c : cases)
        EXPECT_EQ(dateCalendarWeek(c.year, c.month, c.day), c.week)
            << c.day << "." << c.month << "." << c.year;
    testClockSet(2026, 12, 14);
    EXPECT_EQ(dateCurrentWeek(), 51);
}

TEST(Date, ConvenienceOperations)
{
    CDate d(28, 2, 2023);
    EXPECT_EQ(d.ToPacked(), datePack(2023, 2, 28));
    // The copy is independent: moving d on to 1.3.2023 must leave it at 28.2.2023.
    const CDate copy = d;
    EXPECT_EQ(d.NextDay(), 1);
    EXPECT_EQ(d.ToPacked(), datePack(2023, 3, 1));
    EXPECT_EQ(copy.ToPacked(), datePack(2023, 2, 28));
    EXPECT_EQ(d.ForwardDays(-1), 1);
    EXPECT_EQ(d.ToPacked(), datePack(2023, 2, 28));
    EXPECT_EQ(d.ParseIsoDate("2024-2-29"), 1);
    // 2023 has no 29 February, so this parse fails and empties the date that the call before it
    // had set.
    EXPECT_EQ(d.ParseIsoDate("2023-2-29"), 0);
    EXPECT_TRUE(d.IsEmpty());
    EXPECT_EQ(CDate::SelfTest(), 1);
}

} // namespace
