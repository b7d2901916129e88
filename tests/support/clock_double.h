// Test double of the clock seam (base/seams/clock.h): a fixed time that tests set.
// Until a test sets it, the clock reads 15 January 2026, 10:00.
#pragma once

#include "base/seams/clock.h"

void testClockSet(int year, int month, int day, int hour = 10, int minute = 0, int second = 0);
