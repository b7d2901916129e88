// The reference files that lie beside the program (base times, the Rudolph
// table, the disqualification reasons): where they are found, and how their
// version dates compare with the dates a meet keeps of the files from which
// it last built a table.
//
// A version date is written year first: four digits, a separator, two digits
// of the month, a separator, two digits of the day ("2025-01-11"). Dates are
// compared as dates, so that a malformed date never counts as newer.
#pragma once

#include <cstdint>
#include <string>

// Names of the reference files.
inline constexpr const char* kRefFinaFile = "Tavena-1000.xml";
inline constexpr const char* kRefMastersFile = "Tavena-Masters.xml";
inline constexpr const char* kRefRudolphFile = "Tavena-Rudolph.xml";
inline constexpr const char* kRefDsvSmkFile = "Tavena-DsvSmk.xml";
inline constexpr const char* kRefDqFile = "Tavena-DQ.xml";

// The path of a reference file: beside the program, or in the folder set by
// refSetFolder. Empty when the program's path cannot be read.
std::string refFilePath(const char* name);
// Makes the reference files come from a folder (a program path; tests); null
// or empty: beside the program again.
void refSetFolder(const char* folder);
// Module state: the folder set by refSetFolder.
void refResetState();

// The packed date (year * 512 + month * 32 + day) of a version date text:
// 1, or 0 (and 0) when the text is not a valid date of that form.
int refDateParse(const char* text, int32_t* packed);
// Whether a table built from a file of storedDate must be built again from
// a file of fileDate: only when the file's date is a valid date and the
// stored date is empty, malformed or earlier.
bool refDateIsNewer(const char* fileDate, const char* storedDate);
