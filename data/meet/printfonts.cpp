// The print-font table defprt: its rebuild from the built-in fonts and the
// row reader and writer (data/meet/printfonts.h).
#include "data/meet/printfonts.h"

#include "base/mem/movable.h"
#include "base/text/text.h"
#include "data/meet/meetdefaults.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "db/upgrade.h"

#include <cstring>

namespace {

// readRow and writeRow step through these members as an array starting at height while the field
// numbers count up from PRT_HEIGHT, so the member order of PrintFontRecord and the field order of
// the table must stay the same.
constexpr int kNumberFields = 5; // height to weight
constexpr int kByteFields = 8;   // italic to pitch and family

// The rows printed in a fixed-pitch face (the tabular lists).
constexpr int32_t kFixedPitchRows[] = {17, 18};

// Members not assigned here, such as width and charSet, stay 0 from the initialisation. n is the
// row number counted from 1 and decides only the face and its pitch.
PrintFontRecord defaultFont(const int32_t* row, int32_t n)
{
    PrintFontRecord font{};
    font.height = row[PFONT_HEIGHT];
    // A bold flag of 0 gives 400 (regular), 1 gives 700 (bold).
    font.weight = 400 + 300 * row[PFONT_BOLD];
    font.italic = row[PFONT_ITALIC] != 0;
    font.underline = row[PFONT_UNDERLINE] != 0;
    font.outPrecision = 3;
    font.clipPrecision = 2;
    font.quality = 2;
    const bool fixed = n == kFixedPitchRows[0] || n == kFixedPitchRows[1];
    font.pitchAndFamily = fixed ? 0x21 : 0x22;
    strCopyLimited(font.faceName, fixed ? "Courier New" : "Arial", sizeof font.faceName);
    return font;
}

int readRow(int slot, int32_t n, PrintFontRecord* font)
{
    // Cleared first, so a missing row leaves a zeroed font and no old bytes remain behind a short
    // face name, which matters when whole records are compared.
    std::memset(font, 0, sizeof *font);
    if (n < 1 || dbGoRecord(slot, n, 0, 0) != n)
        return 0;
    int32_t* numbers = &font->height;
    for (int i = 0; i < kNumberFields; ++i)
        numbers[i] = dbGetNumber(slot, -2, PRT_HEIGHT + i);
    uint8_t* bytes = &font->italic;
    for (int i = 0; i < kByteFields; ++i)
        bytes[i] = static_cast<uint8_t>(dbGetNumber(slot, -2, PRT_ITALIC + i));
    dbReadText(slot, -2, PRT_FACE, font->faceName, sizeof font->faceName);
    return 1;
}

int writeRow(int slot, int32_t n, const PrintFontRecord& font)
{
    if (n < 1 || dbGoOrAppend(slot, n) != n)
        return 0;
    // One byte longer than faceName, so a name filling all 32 bytes without a NUL still ends in
    // one before strTrim reads it.
    char face[sizeof font.faceName + 1] = "";
    std::memcpy(face, font.faceName, sizeof font.faceName);
    strTrim(face);
    if (dbWriteText(slot, n, PRT_FACE, face) != n)
        return 0;
    const int32_t* numbers = &font.height;
    for (int i = 0; i < kNumberFields; ++i)
        if (dbWriteNumber(slot, n, PRT_HEIGHT + i, numbers[i]) != n)
            return 0;
    const uint8_t* bytes = &font.italic;
    for (int i = 0; i < kByteFields; ++i)
        if (dbWriteNumber(slot, n, PRT_ITALIC + i, bytes[i]) != n)
            return 0;
    return 1;
}

bool holdsAllRows()
{
    // Only the number of rows is checked, not their content: 48 or 50 rows lead to a rebuild, 49
    // altered ones do not.
    DbSlotGuard slot(TBL_DEFPRT, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return false;
    const bool complete = dbRecordCount(slot) == kPrintFontRows;
    return complete;
}

} // namespace

int qryRebuildPrintFonts()
{
    if (holdsAllRows())
        return 1;
    // The old files must go first: writeRow only overwrites or appends, so a table with 50 rows
    // would keep its surplus row and never pass holdsAllRows.
    dbDeleteTableFiles(TBL_DEFPRT, nullptr);
    int32_t count = 0;
    MemHandle defaults = meetDefaultPrintFonts(11, &count);
    DbSlotGuard slot(TBL_DEFPRT, DB_OPEN_CREATE, 0, nullptr);
    bool written = defaults != nullptr && slot >= 0;
    if (written) {
        const auto* rows = static_cast<const int32_t*>(memLock(defaults));
        // Row n starts at (n - 1) * PFONT_FIELDS, so row 17 is read from 16 * PFONT_FIELDS. The
        // first failed write ends the loop.
        for (int32_t n = 1; n <= kPrintFontRows && written; ++n)
            written = writeRow(slot, n, defaultFont(rows + (n - 1) * PFONT_FIELDS, n)) == 1;
        memUnlock(defaults);
    }
    if (slot >= 0)
        slot.close();
    if (defaults != nullptr)
        memFree(defaults);
    // A table left short of its rows is rebuilt by the next call.
    return written ? 1 : 0;
}

int qryPrintFontRow(int slot, int32_t n, int write, PrintFontRecord* font)
{
    if (font == nullptr)
        return 0;
    const bool own = slot < 0;
    if (own) {
        slot = dbOpenTable(TBL_DEFPRT, DB_OPEN_ONLY, 0, nullptr);
        // Only a table that does not open is rebuilt here; one that opens with too few rows is
        // used as it is.
        if (slot < 0 && qryRebuildPrintFonts())
            slot = dbOpenTable(TBL_DEFPRT, DB_OPEN_ONLY, 0, nullptr);
        if (slot < 0) {
            // On a write the font is the caller's input and is left untouched.
            if (!write)
                std::memset(font, 0, sizeof *font);
            return 0;
        }
    }
    int done = write ? writeRow(slot, n, *font) : readRow(slot, n, font);
    // The close stands before the test of write so that a table opened here is closed after a read
    // too; its failure spoils only a write.
    if (own && dbCloseTable(slot) != 0 && write)
        done = 0; // the row did not reach the file
    return done;
}
