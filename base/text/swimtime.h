// Swim times and points as text: swimTimeToText formats a SwimTime (or a
// points value kept in the same field) by format number, swimTimeFromText
// reads typed or imported texts back, swimTimeOfDay reads a typed time of
// day ("9:30"). Pure functions, no state.
#pragma once

#include <cstdint>

// 1/10000 second. 0 = no time in result fields; kSwimTimeNone (the largest
// value) = no entry time; points are kept as kPointsBase - points * 10000.
using SwimTime = int32_t;

constexpr SwimTime kSwimTimeHour = 36000000;
constexpr SwimTime kSwimTimeMinute = 600000;
constexpr SwimTime kSwimTimeSecond = 10000;
constexpr SwimTime kSwimTimeNone = 0x7FFFFFFF;
constexpr SwimTime kSwimTimeEmptySplit = 59400000;
constexpr SwimTime kPointsBase = 0x70000000;

// Room every format needs, terminator included.
constexpr int kSwimTimeTextSize = 24;

// Writes the text of value under format type into buffer, which holds at
// least kSwimTimeTextSize bytes. longForm != 0 selects the display forms,
// 0 the compact forms. Types: 0/10 minutes, 1/11 with hours, 2/12 points,
// 80 Lenex, 98 DSV 7, 99 federation and timing exports.
void swimTimeToText(int type, char* buffer, SwimTime value, int longForm);

// Reads text under parser type 0 (m:ss,hh), 1 (h.mm:ss,hh), 2 (points) or
// 20 (free form of imports). Results: the time; 0 for a null or empty text,
// for an unknown type and for the failures of type 20; -1 for a character
// the type does not allow, separators out of order, or a value too large.
SwimTime swimTimeFromText(int type, const char* text);

// Reads a typed time of day, "H:MM" or "HH:MM" ("." may stand for ":"; a
// bare hour "9" is 9:00; blanks around it are ignored), as the SwimTime of
// that hour and minute (hours x kSwimTimeHour + minutes x kSwimTimeMinute).
// 0 for a null, empty or blank text; -1 for any other text: other
// characters, a minute that is not two digits, an hour above 23 or a
// minute above 59.
SwimTime swimTimeOfDay(const char* text);
