// Fixed clock for tests. See clock_double.h.
#include "tests/support/clock_double.h"

namespace {
ClockTime g_now = {2026, 1, 15, 10, 0, 0, 0};
}

void testClockSet(int year, int month, int day, int hour, int minute, int second)
{
    g_now = {year, month, day, hour, minute, second, 0};
}

ClockTime clockNow()
{
    return g_now;
}
