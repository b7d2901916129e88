// What the points-table dialogs compute. See pointsedit.h.
#include "engine/points/pointsedit.h"

#include "base/files/files.h"
#include "base/text/text.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/upgrade.h"
#include "engine/points/pointsformula.h"
#include "engine/points/pointstables.h"
#include "engine/points/pointsxml.h"
#include "engine/points/refdata.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The 24 disciplines of the built-in disabled-sport layout, as keys
// without the gender letter.
const char* const kDbsDisciplineKeys[kDbsEditRows - 1] = {
    "FE25", "FE50",  "FE100", "FE200", "FE400", "FE800", "FE1500", "RE25",
    "RE50", "RE100", "RE200", "BE25",  "BE50",  "BE100", "BE200",  "SE25",
    "SE50", "SE100", "SE200", "LE75",  "LE100", "LE150", "LE200",  "LE400",
};

constexpr int kCubeTimes100 = 300;
constexpr int kMaxSets = 99;

char genderLetter(int gender)
{
    return gender == 1 ? 'M' : 'W';
}

} // namespace

std::string pointsCodeText(const char* code, bool longForm)
{
    if (code == nullptr || std::strlen(code) < 5)
        return {};
    std::string text(code + 3);
    if (code[2] == 'S' || code[2] == 's') {
        // Only the relay form has legs to rewrite: "WFS4x100" starts as "4x100" and leaves as
        // "4*100 m ".
        const size_t x = text.find_first_of("xX");
        if (x != std::string::npos)
            text[x] = '*';
    }
    text += " m ";
    if (!longForm)
        return text;
    switch (code[1]) {
    case 'F': text += "Freistil"; break;
    case 'B': text += "Brust"; break;
    case 'R':
        // The literal is split because a hex escape takes in all hex digits that follow it, and
        // the "c" of "cken" is one. The "n" after \xe4 in "Männer" is not, so that literal stays
        // whole.
        text += "R\xfc"
                "cken";
        break;
    case 'S': text += "Schmetterling"; break;
    case 'L': text += "Lagen"; break;
    default: break;
    }
    text += ' ';
    switch (code[0]) {
    case 'W': text += "Frauen"; break;
    case 'M': text += "M\xe4nner"; break;
    case 'X': text += "Mixed"; break;
    default: break;
    }
    return text;
}

std::string pointsAgeRowLabel(int row)
{
    char text[24];
    if (row == 0)
        return "Offen";
    // Both ranges undo pointsMastersColumn: age 12 lies in column 7, and 7 + 5 is 12 again; class
    // 45 lies in column 20, and 5 * 20 - 55 is 45. A change to one mapping needs the same change
    // in the other.
    if (row >= 1 && row <= 14)
        std::snprintf(text, sizeof text, "%02d Jahre", row + 5);
    else if (row >= 15 && row < kBaseTimeColumns)
        std::snprintf(text, sizeof text, "AK %d", 5 * row - 55);
    else
        return {};
    return text;
}

std::string pointsDbsRowCode(int gender, int row)
{
    if (row < 1 || row >= kDbsEditRows)
        return {};
    return std::string(1, genderLetter(gender)) + kDbsDisciplineKeys[row - 1];
}

std::string pointsDbsTimeLabel(int gender, int row)
{
    if (row < 1 || row >= kDbsEditRows)
        return {};
    const char* key = kDbsDisciplineKeys[row - 1];
    char text[32];
    std::snprintf(text, sizeof text, "%sm %c %c", key + 2, key[0], genderLetter(gender));
    return text;
}

std::string pointsDbsExponentLabel(int gender, int row)
{
    char text[24];
    if (row >= 1 && row <= 14)
        std::snprintf(text, sizeof text, "SK %d (%c)", row, genderLetter(gender));
    else if (row == 15)
        std::snprintf(text, sizeof text, "AB (%c)", genderLetter(gender));
    else
        return {};
    return text;
}

void pointsDbsEditLoad(DbsEditBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    *buffer = DbsEditBuffer();
    DbsPointsTable table = pointsLoadDbsTable();
    for (int g = 0; g < 2; ++g) {
        for (int row = 1; row < kDbsEditRows; ++row) {
            const std::string code = pointsDbsRowCode(g, row);
            for (int c = 0; c < kDbsEditColumns; ++c) {
                SwimTime base = 0;
                int exponent = kCubeTimes100;
                pointsDbsLookup(&table, code.c_str(), c, &base, &exponent);
                buffer->values[g][row][c] = base;
                // The factor row is filled during the pass over row 1 alone, since one exponent
                // per gender and column is kept. Column 0 gets 300 whatever the lookup returned.
                if (row == 1)
                    buffer->values[g][0][c] = c == 0 ? kCubeTimes100 : exponent;
            }
        }
    }
    pointsFreeDbsTable(&table);
}

int pointsDbsEditSave(const DbsEditBuffer& buffer)
{
    std::vector<PointsTableRow> rows;
    rows.reserve(2 * kDbsEditRows);
    for (int g = 0; g < 2; ++g) {
        for (int row = 0; row < kDbsEditRows; ++row) {
            PointsTableRow out;
            // Record numbers run on from 1 across both genders: "W_FAC" is 1, "M_FAC" is 26 and
            // the last men's discipline 50.
            out.index = static_cast<int32_t>(rows.size()) + 1;
            out.code =
                row == 0 ? std::string(1, genderLetter(g)) + "_FAC" : pointsDbsRowCode(g, row);
            out.tenths = row == 0;
            // The 16 columns are addressed as consecutive fields from PKT_FIELD_OFFEN, so their
            // order in the table must match the buffer's.
            for (int c = 0; c < kDbsEditColumns; ++c)
                out.set(PKT_FIELD_OFFEN + c, buffer.values[g][row][c]);
            rows.push_back(out);
        }
    }
    return pointsWriteTable(TBL_PKT_DBS, nullptr, rows);
}

int32_t pointsExponentFromText(const char* text)
{
    if (text == nullptr)
        return -1;
    while (*text == ' ')
        ++text;
    int64_t whole = 0;
    int digits = 0;
    for (; *text >= '0' && *text <= '9'; ++text, ++digits) {
        // Tested before the next digit is added, so whole ends at 1000009 at most and the result
        // times 100 still fits 32 bits.
        if (whole > 100000)
            return -1;
        whole = whole * 10 + (*text - '0');
    }
    int32_t fraction = 0;
    int fractionDigits = 0;
    if (*text == ',' || *text == '.') {
        ++text;
        for (; *text >= '0' && *text <= '9'; ++text, ++fractionDigits) {
            // Further decimals are read but not added, which cuts instead of rounding: "2,539"
            // gives 253.
            if (fractionDigits < 2)
                fraction = fraction * 10 + (*text - '0');
        }
    }
    while (*text == ' ')
        ++text;
    // The test for left-over text refuses "3a" and "-1", and the digit count refuses an empty text
    // or a lone comma. ",5" passes as 50 and "3," as 300.
    if (*text != 0 || digits + fractionDigits == 0)
        return -1;
    // A single decimal stands for tenths: "2,5" has fraction 5, made 50, and gives 250.
    if (fractionDigits == 1)
        fraction *= 10;
    return static_cast<int32_t>(whole * 100 + fraction);
}

std::string pointsExponentText(int32_t exponent100)
{
    char text[24];
    std::snprintf(text, sizeof text, "%ld.%02ld", static_cast<long>(exponent100 / 100),
                  static_cast<long>(std::labs(exponent100 % 100)));
    return text;
}

bool pointsImportFileExists(int fileType)
{
    const char* name = fileType == POINTS_IMPORT_FINA      ? kRefFinaFile
                       : fileType == POINTS_IMPORT_MASTERS ? kRefMastersFile
                                                           : nullptr;
    if (name == nullptr)
        return false;
    const std::string path = refFilePath(name);
    return !path.empty() && fileExists(path.c_str()) != 0;
}

std::vector<PointsImportSet> pointsImportSets(int fileType)
{
    std::vector<PointsImportSet> sets;
    const bool fina = fileType == POINTS_IMPORT_FINA;
    if (!fina && fileType != POINTS_IMPORT_MASTERS)
        return sets;
    if (!(fina ? pointsLoadFinaXml() : pointsLoadMastersXml()))
        return sets;
    for (int n = 1; n <= kMaxSets; ++n) {
        // The title is the caller's to release, so it is copied into the set and freed with
        // strFree in the same pass. A null title marks the end of the sets.
        char* title = fina ? pointsFinaSetTitle("FINA", n) : pointsMastersSetTitle(n);
        if (title == nullptr)
            break;
        PointsImportSet set;
        set.title = title;
        set.course = set.title.find("50m") != std::string::npos ? 50 : 25;
        strFree(title);
        sets.push_back(std::move(set));
    }
    // The parsed file is dropped here, so callers keep nothing but titles and courses;
    // pointsImportRun has to load the masters file again for its build.
    if (fina)
        pointsFreeFinaXml();
    else
        pointsFreeMastersXml();
    return sets;
}

int pointsImportRun(int fileType, int32_t setNumber)
{
    // The set the operator chose, with its course.
    const std::vector<PointsImportSet> sets = pointsImportSets(fileType);
    // An unreadable file or unknown type gives no sets, so it is turned away here before any table
    // is deleted.
    if (setNumber < 1 || setNumber > static_cast<int32_t>(sets.size()))
        return 0;
    const bool longCourse = sets[static_cast<size_t>(setNumber - 1)].course == 50;
    if (fileType == POINTS_IMPORT_FINA) {
        int32_t remembered = 0;
        meetGetValue(MS_POINTS_SYSTEM, &remembered);
        // The table is filled for the system that the settings name.
        const PointsSystem system = longCourse ? PS_FINA_LONG : PS_FINA_SHORT;
        // The setting is switched before the old table is touched, so a refused write leaves the
        // table as it was.
        if (meetSetValue(MS_POINTS_SYSTEM, system) != 1)
            return 0;
        const char* key = pointsSystemTableName(system);
        // With the old files gone first, the record count after the fill speaks for the new set.
        dbDeleteTableFiles(TBL_PKT, key);
        const int slot = dbOpenTable(TBL_PKT, DB_OPEN_CREATE, 0, key);
        int built = 0;
        if (slot >= 0) {
            pointsFillFinaTableFromSet(slot, longCourse ? 1 : 0, setNumber);
            built = dbRecordCount(slot) > 0 ? 1 : 0;
            if (dbCloseTable(slot) != 0)
                built = 0; // the engine's box has told why
        }
        // Also reached when the table could not be opened, so a failed import puts the earlier
        // system back too.
        if (meetSetValue(MS_POINTS_SYSTEM, remembered) != 1)
            return 0; // the settings were writable a moment ago; report as not built
        return built;
    }
    if (!pointsLoadMastersXml())
        return 0;
    const int built = pointsBuildDsvTableFromMastersSet(setNumber);
    pointsFreeMastersXml();
    return built;
}
