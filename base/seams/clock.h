// Clock seam: today's date and the time of day. The core never reads the
// system clock itself. Implemented by base/seams/clock_win.cpp (local time of the
// system) and by the test double tests/support/clock_double.cpp, which
// tests set.
#pragma once

struct ClockTime {
    int year;  // four digits
    int month; // 1-12
    int day;   // 1-31
    int hour;  // 0-23
    int minute;
    int second;
    int millisecond;
};

ClockTime clockNow();
