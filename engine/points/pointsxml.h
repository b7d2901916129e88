// The reference-data files of the points: "Tavena-1000.xml" (FINA base
// times for long and short course), "Tavena-Masters.xml" (the masters base
// times of the German federation by age class) and "Tavena-Rudolph.xml"
// (the limit times of the Rudolph table). Each file has one document of its
// own, loaded and released here; a new load releases the previous one. No
// file is ever written.
//
// Layout of the base-time files (element and attribute names exact):
//
// | path / element                        | attribute | meaning                                  |
// |---------------------------------------|-----------|------------------------------------------|
// | "version" (top level)                 | "date"    | version date, year first                 |
// | "times1000" (top level) / "time1000"  | "org"     | "FINA" or "DSV-Masters"; the first only  |
// | "time1000" / "times"                  | "pool"    | "LCM" 50 m, "SCM" 25 m                   |
// |                                       | "year"    | year of the set                          |
// | "times" / "time"                      | "gender"  | first letter F women, M men, X mixed     |
// |                                       | "length"  | distance of the swim or of one leg       |
// |                                       | "repeat"  | number of legs, 1 for a single swimmer   |
// |                                       | "stroke"  | FREE, BREAST, BACK, FLY, MEDLEY          |
// |                                       | "basetime"| the 1000-point time, m:ss,hh             |
// |                                       | "age"     | masters file only: the age class         |
//
// The Rudolph file: "tables" / "table" / "strokes" / "stroke" elements with
// "gender" (M or W), "age" (0 the open column), "length" and "stroke", each
// holding "time" elements with "point" (level 1 to 20) and "time" (m:ss,hh).
#pragma once

#include "base/text/swimtime.h"

#include <cstdint>

// Loads the FINA file: 1, or 0 when it cannot be read (no document then).
int pointsLoadFinaXml();
void pointsFreeFinaXml();
// The same for the masters file.
int pointsLoadMastersXml();
void pointsFreeMastersXml();
// Loads the Rudolph file: 1 when a document could be made, also for a
// missing or unreadable file (the document is then empty).
int pointsLoadRudolphXml();
void pointsFreeRudolphXml();
// Whether the loaded Rudolph document came from a file that was read.
bool pointsRudolphXmlRead();

// The version date of a file into buffer (size bytes): its length, 0 when
// the file cannot be read or has no date. Loads and releases the file.
int pointsFinaXmlDate(char* buffer, int size);
int pointsMastersXmlDate(char* buffer, int size);
int pointsRudolphXmlDate(char* buffer, int size);

// The base time of one discipline in the first set of the course of the
// loaded FINA document whose collection belongs to org; 0 when none. gender
// 'W', 'M' or 'X'; stroke F, B, R, S, L; legs 0 or 1 for a single swimmer.
SwimTime pointsFinaBaseTime(const char* org, int longCourse, char gender, char stroke, int legs,
                            int length);
// The same in the first set of that course and year.
SwimTime pointsFinaBaseTimeOfYear(const char* org, int longCourse, int year, char gender,
                                  char stroke, int legs, int length);
// The same in the n-th set (from 1) of the collection, counted as the set
// titles count them; 0 when there is no such set.
SwimTime pointsFinaBaseTimeOfSet(const char* org, int n, char gender, char stroke, int legs,
                                 int length);
// The title of the n-th set (from 1) of the loaded FINA or masters document
// as a new text (strFree), or null: "Fina: Jahr 2024, 50m Bahn".
char* pointsFinaSetTitle(const char* org, int n);
char* pointsMastersSetTitle(int n);
// Builds pkt_DSV anew from the first set of the course in the loaded
// masters document: 117 rows of the 39 discipline keys for W, M and X with
// the base times in their age-class columns. The new table replaces the old
// one only when it is complete. 1 when written, 0 when there was nothing to
// build from or the table could not be written.
int pointsBuildDsvTableFromMasters(int longCourse);
// The same from the n-th set (from 1) of the loaded masters document, as
// the set titles count them.
int pointsBuildDsvTableFromMastersSet(int n);
// The limit time of one cell of the loaded Rudolph document; 0 when none.
SwimTime pointsRudolphXmlTime(char gender, int age, char stroke, int length, int level);

// Module state: releases the three documents.
void pointsXmlResetState();

// The 39 discipline keys of the FINA and masters tables, in table order.
constexpr int kPointsKeyCount = 39;
extern const char* const kPointsKeys[kPointsKeyCount];
// Legs (0 for a single swimmer) and distance of a key ("FE100", "LS4x50").
bool pointsKeyParts(const char* key, int* legs, int* length);
