// The print fonts of the meet: table defprt holds 49 rows of one font each,
// which the printed lists pick by row number; the certificate layouts keep
// a font of the same shape in each field (urkdef). This file offers the
// font record, the rebuild of defprt from the built-in fonts and the read
// and write of one row.
#pragma once

#include <cstdint>

// A font as stored in a print-font row, laid out byte for byte like the
// Win32 LOGFONTA, so that the win tree creates the font from it directly and
// equal rows compare equal over the whole record. Fields 1 to 14 of a row
// (PrtF00 to PrtF13 in defprt, UrkF00 to UrkF13 in urkdef):
//
// | offset | size | meaning                                  | field |
// |--------|------|------------------------------------------|-------|
// | 0      | 4    | height (stored: tenths of a point)       | 2     |
// | 4      | 4    | width                                    | 3     |
// | 8      | 4    | escapement                               | 4     |
// | 12     | 4    | orientation                              | 5     |
// | 16     | 4    | weight                                   | 6     |
// | 20     | 1    | italic                                   | 7     |
// | 21     | 1    | underline                                | 8     |
// | 22     | 1    | strike-out                               | 9     |
// | 23     | 1    | character set                            | 10    |
// | 24     | 1    | output precision                         | 11    |
// | 25     | 1    | clipping precision                       | 12    |
// | 26     | 1    | quality                                  | 13    |
// | 27     | 1    | pitch and family                         | 14    |
// | 28     | 32   | face name, NUL-terminated, zero-filled   | 1     |
struct PrintFontRecord {
    int32_t height;
    int32_t width;
    int32_t escapement;
    int32_t orientation;
    int32_t weight;
    uint8_t italic;
    uint8_t underline;
    uint8_t strikeOut;
    uint8_t charSet;
    uint8_t outPrecision;
    uint8_t clipPrecision;
    uint8_t quality;
    uint8_t pitchAndFamily;
    char faceName[32];
};
static_assert(sizeof(PrintFontRecord) == 60, "laid out like LOGFONTA");

constexpr int32_t kPrintFontRows = 49;

// Leaves defprt alone when it opens and holds exactly 49 rows; otherwise
// deletes it and writes the 49 built-in fonts. 1 when defprt holds the 49
// rows, 0 when it could not be written.
int qryRebuildPrintFonts();

// Reads (write 0) or writes (write set) font row n of the table in slot,
// which may be any table whose fields 1 to 14 are a print-font row; with a
// slot below 0 defprt is opened for the call (rebuilt first when it does
// not open). Reading a row that does not exist gives 0 and a zeroed font;
// writing appends blank rows up to n and stores the trimmed face name.
// 1 on success, 0 otherwise.
int qryPrintFontRow(int slot, int32_t n, int write, PrintFontRecord* font);
