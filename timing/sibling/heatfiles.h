// The per-heat timing files and the starts file that the sibling timing
// programs and the converters leave in the timing work folder, and the
// reader that moves one heat's times into result entry's TimingHeatData.
//
// Heat files "w%03d.ini" (event number of the timing system) and
// "r%04d.ini" (race number) are private-profile files. A heat's section is
// "HEAT%03d%03d" with (heat, 0) in an event file and (0, race) in a race
// file; the keys read here are "MaxLanes" and, per lane j from 1,
// "L<j>_Result", "L<j>_Backup", "L<j>_Reaction" and "L<j>_TimesI" (every
// touch, comma-separated, the final last). Times are hundredths of a second
// from the start; missing keys read as 0.
//
// The starts file "starts.ome" holds one line per heat, CR LF ended:
//
// | bytes | content                                          |
// |-------|--------------------------------------------------|
// | 0-3   | event number of the timing system, "%4d"         |
// | 5-7   | heat, "%3d"                                      |
// | 9-12  | race number, "%4d"; 0 = the heat's event file    |
// | 14-16 | lanes, "%3d"                                     |
// | 18-33 | start time of day, "%-16s"                       |
// | 35-38 | meet event that took the heat, "   -" until then |
// | 40-43 | meet heat that took the heat, "   -" until then  |
// | 44-45 | CR LF                                            |
//
// with TABs at bytes 4, 8, 13, 17, 34 and 39. Taking a heat overwrites
// bytes 35-45 of its line in place with "%4d\t%4d\r\n".
#pragma once

#include "base/mem/handles.h"

#include <cstdint>
#include <string>
#include <vector>

struct TimingDialogState;

// The largest time accepted from a heat file: 24 hours in hundredths.
constexpr int32_t kTimMaxHundredths = 8640000;

// Thins the touch list of one lane (the text of "L<j>_TimesI") into its
// split columns: with n values and c columns, step s = max(1, n / c) and
// h = s / 2 - 1, value k (the last one never) goes to the half-split row's
// next free column when s > 1, h >= 0 and k - h is a non-negative
// multiple of s, and to the times row's column (k + 1) / s - 1 when k + 1
// is a multiple of s. The times row's last column is the final time and is
// never written here. Values are taken times 100; the rows hold c values.
void timThinTouches(const char* touches, int32_t columns, int32_t* timesRow, int32_t* halfRow);

// Reads heat (race > 0: race) from the heat file at path into the heat
// record of the state (its locked pointer, else its handle). Returns 1 when
// read. A missing file or section, "MaxLanes" of 0 or less, or a lane
// with a time below 0 or above kTimMaxHundredths (or a touch list longer
// than 8191 characters) fails; then the record's times are unchanged and
// its taken flag is 0. With report set a failure shows message 20122 (no
// data) or 20123 (a lane's bad times).
int timReadHeatIni(const char* path, int heat, int race, TimingDialogState* state, int report);

// One listed line of the starts file: trimmed, cut at 255 characters, and
// the byte offset of its start in the file.
struct TimStartsLine {
    std::string text;
    int64_t offset = 0;
};

// The non-empty lines of workFolder's "starts.ome"; -1 when it cannot be
// read (the list is then empty).
int timStartsRead(const char* workFolder, std::vector<TimStartsLine>* lines);

// Results of timStartsTake.
enum : int {
    TIM_TAKE_FAILED = 0,   // nothing read (message shown)
    TIM_TAKE_READ = 1,     // the heat's times are in the record
    TIM_TAKE_CHANGED = -1, // the line is no longer at its offset: nothing read
};

// Takes the heat of a listed line: checks that the starts file still holds
// that heat at the line's offset (else shows message 20124 and returns
// TIM_TAKE_CHANGED), reads it from its race or event file with report on,
// sets the lane selection to 0 and marks the line with the record's event
// number and heat. *marked (when given) tells whether the mark was
// written: not when the file stays locked for 15 attempts, the line has
// another layout or the numbers do not fit; the times are taken all the
// same.
int timStartsTake(TimingDialogState* state, WindowHandle owner, const TimStartsLine& line,
                  int* marked);
