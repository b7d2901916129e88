// Swim times as text: formats, parsers and the round trip.
#include "base/text/swimtime.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Converts swim times to text and back and checks both directions with tables and round trips. A
// time is an integer in ten-thousandths of a second, so 1:15,45 is 754500 and one hundredth is
// 100; points are stored as kPointsBase minus the points in the same scale. The type number
// selects the layout when writing and the grammar when reading, and the two sets of numbers
// differ: what type 80 writes is read with type 20. This helper hands the written buffer to the
// format tests as a string.
std::string text(int type, SwimTime v, int longForm)
{
    char buffer[kSwimTimeTextSize];
    swimTimeToText(type, buffer, v, longForm);
    return buffer;
}

struct FormatCase {
    int type;
    int longForm;
    SwimTime value;
    const char* expected;
};

TEST(SwimTimeToText, FormatsByType)
{
    const SwimTime h1 = 37234500; // 1 h 2 min 3.45 s
    const SwimTime m1 = 754500;   // 1 min 15.45 s
    // Type 0 counts hours as minutes, so 1 h 2 min 3.45 s becomes 62:03,45, while types 1 and 99
    // set the hour apart. With longForm 0 type 1 drops the hour and the colon, and type 0 keeps
    // only the seconds. Negative values give blanks in types 0, 1 and 2 but a zero time in 80 and
    // 99.
    const FormatCase cases[] = {
        {1, 1, h1, "1.02:03,45"},
        {99, 1, h1, "1h02:03,45"},
        {80, 1, h1, "01:02:03.45"},
        {2, 1, kPointsBase - 1234500, "123,45"},
        {12, 1, kPointsBase - 1234500, "123,45"},
        {0, 1, m1, " 1:15,45"},
        {0, 1, h1, "62:03,45"},
        {0, 1, 2 * kSwimTimeHour + 5 * kSwimTimeMinute, "125:00,00"},
        {11, 1, m1, " 1:15,45"},
        {11, 1, h1, "1.02:03,45"},
        {98, 1, h1, "01:02:03,45"},
        {99, 1, m1, "1:15,45"},
        {1, 0, m1, "115,45"},
        {1, 0, h1, "203,45"},
        {99, 0, m1, "115,45"},
        {0, 0, m1, "15,45"},
        // Hundredths are cut, never rounded.
        {0, 1, 754599, " 1:15,45"},
        // Empty and negative values.
        {1, 1, 0, " .  :  ,  "},
        {1, 1, -5, "          "},
        {99, 1, 0, "0:00,00"},
        {99, 1, -5, "0:00,00"},
        {2, 1, 0, "000,00"},
        {2, 1, -1, "      "},
        {80, 1, 0, "00:00:00.00"},
        {80, 1, -5, "00:00:00.00"},
        {98, 1, 0, "00:00:00,00"},
        {0, 1, 0, "  :  ,  "},
        {0, 1, -1, "        "},
        {1, 0, 0, "   ,  "},
        {1, 0, -1, "      "},
        {0, 0, 0, "  :  ,  "},
        {0, 0, -1, "        "},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(text(c.type, c.value, c.longForm), c.expected)
            << "type " << c.type << " long " << c.longForm << " value " << c.value;
}

TEST(SwimTimeToText, LargestValueFitsTheBuffer)
{
    for (int type : {0, 1, 2, 11, 12, 80, 98, 99}) {
        for (int longForm : {0, 1}) {
            // The length must stay below the size, since the terminator needs a byte as well.
            EXPECT_LT(text(type, kSwimTimeNone, longForm).size(), size_t(kSwimTimeTextSize));
            EXPECT_LT(text(type, INT32_MIN, longForm).size(), size_t(kSwimTimeTextSize));
        }
    }
}

struct ParseCase {
    int type;
    const char* text;
    SwimTime expected;
};

TEST(SwimTimeFromText, ReadsByParserType)
{
    // Digits without a separator are hundredths in type 0, so "62" is 0.62 s or 6200, but "123,4"
    // is 123.4 s. A colon demands a fraction there. Fraction digits after the fourth are cut:
    // "1:02,12345" gives 621234. Malformed text gives -1 in types 0 to 2 but 0 in type 20, and the
    // unknown type 7 gives 0 too.
    const ParseCase cases[] = {
        {0, "1:02,5", 625000},
        {0, "1:02.50", 625000},
        {0, "62", 6200},
        {0, "12", 1200},
        {0, "123,4", 1234000},
        {0, " 1: 2,5", 625000},
        {0, "1:02", -1},
        {0, "1,2:3", -1},
        {0, "1a", -1},
        {0, "1:02,5,", -1},
        {0, "1,02.5", -1},
        {0, "1:02,12345", 621234},
        {0, "", 0},
        {0, "   ", 0},
        {1, "1.02:03,45", 37234500},
        {1, "1h02:03,45", 37234500},
        {1, "1H02:03,45", 37234500},
        {1, "1.02,45", -1},
        {1, "02:03", -1},
        {1, "3,45", 34500},
        {2, "123,45", kPointsBase - 1234500},
        {2, "123.45", kPointsBase - 1234500},
        {2, "", 0},
        {2, "1:2", -1},
        {20, "00:01:02.34", 623400},
        {20, "1:2:3:4,5", 0},
        {20, "62", 0},
        {20, "1:23,5", 835000}, // a fraction is read by its digits
        {20, "1:23,45", 834500},
        {20, "01:00:00.00", kSwimTimeHour},
        {20, "1:23,", 830000},
        {7, "1:02,5", 0},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(swimTimeFromText(c.type, c.text), c.expected)
            << "type " << c.type << " \"" << c.text << "\"";
    EXPECT_EQ(swimTimeFromText(0, nullptr), 0);
}

TEST(SwimTimeFromText, ValuesBeyondThe32BitRangeAreRejected)
{
    // INT32_MAX ten-thousandths are a little under 60 hours, so 999 hours fail although each part
    // is well formed.
    EXPECT_EQ(swimTimeFromText(0, "99999999999999999999:00,00"), -1);
    EXPECT_EQ(swimTimeFromText(0, "999999999,00"), -1);
    EXPECT_EQ(swimTimeFromText(1, "999.00:00,00"), -1);
    EXPECT_EQ(swimTimeFromText(20, "999999:00:00.00"), 0);
    // Leading zeros carry no weight.
    EXPECT_EQ(swimTimeFromText(0, "00000000000000000001:00,00"), kSwimTimeMinute);
}

TEST(SwimTimeFromText, EveryHundredthBelowOneHourRoundTrips)
{
    char buffer[kSwimTimeTextSize];
    // Each step is one hundredth. Zero is left out, because it is written as a mask without
    // digits.
    for (SwimTime v = 100; v < kSwimTimeHour; v += 100) {
        swimTimeToText(0, buffer, v, 1);
        ASSERT_EQ(swimTimeFromText(0, buffer), v) << buffer;
    }
}

TEST(SwimTimeFromText, LongFormsReadBack)
{
    char buffer[kSwimTimeTextSize];
    // The last value is 9:59:59,99. For points the same numbers are taken off kPointsBase, so
    // 754500 stands for 75,45 points.
    for (SwimTime v : {10000, 754500, 37234500, 359999900}) {
        swimTimeToText(1, buffer, v, 1);
        EXPECT_EQ(swimTimeFromText(1, buffer), v) << buffer;
        swimTimeToText(80, buffer, v, 1);
        EXPECT_EQ(swimTimeFromText(20, buffer), v) << buffer;
        swimTimeToText(2, buffer, kPointsBase - v, 1);
        EXPECT_EQ(swimTimeFromText(2, buffer), kPointsBase - v) << buffer;
    }
}

} // namespace

TEST(SwimTimeOfDay, ReadsTypedTimesOfDay)
{
    constexpr SwimTime h = kSwimTimeHour, m = kSwimTimeMinute;
    // Hours alone mean the full hour, and minutes need exactly two digits, so "9:3" is refused.
    // Blanks are accepted around the time but not inside it. Midnight and an empty field both give
    // 0, so the result cannot tell them apart.
    const std::pair<const char*, SwimTime> cases[] = {
        {"9:30", 9 * h + 30 * m},
        {"09:30", 9 * h + 30 * m},
        {" 9:05 ", 9 * h + 5 * m},
        {"9.30", 9 * h + 30 * m},
        {"23:59", 23 * h + 59 * m},
        {"0:00", 0},
        {"9", 9 * h},
        {"", 0},
        {"     ", 0},
        {"9:3", -1},
        {"9:300", -1},
        {"9:", -1},
        {":30", -1},
        {"24:00", -1},
        {"9:60", -1},
        {"123:45", -1},
        {"9h30", -1},
        {"9:3a", -1},
        {"-9:30", -1},
        {"9 :30", -1},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(swimTimeOfDay(text), expected) << '"' << text << '"';
    EXPECT_EQ(swimTimeOfDay(nullptr), 0);
}
