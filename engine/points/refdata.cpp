// Reference files beside the program and their version dates. See refdata.h.
#include "engine/points/refdata.h"

#include "base/files/files.h"
#include "base/text/date.h"
#include "base/text/text.h"

namespace {

// Kept as given; refFilePath adds the backslash at the end when it is absent. Empty stands for the
// program's own folder.
std::string g_folder;

// Writes value only when each character in the range is a digit; the caller must have made sure
// that the text reaches that far.
bool digits(const char* text, int from, int count, int* value)
{
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    *value = v;
    return true;
}

} // namespace

std::string refFilePath(const char* name)
{
    if (!g_folder.empty()) {
        std::string path = g_folder;
        if (path.back() != '\\')
            path += '\\';
        return path + name;
    }
    char* beside = pathBesideProgram(nullptr, nullptr, name);
    if (beside == nullptr)
        return {};
    std::string path = beside;
    strFree(beside);
    return path;
}

void refSetFolder(const char* folder)
{
    g_folder = folder ? folder : "";
}

void refResetState()
{
    g_folder.clear();
}

int refDateParse(const char* text, int32_t* packed)
{
    *packed = 0;
    if (text == nullptr)
        return 0;
    int length = 0;
    // Stopping at 11 is enough to tell a text that is too long from one of exactly 10 characters.
    while (text[length] != 0 && length < 11)
        ++length;
    int year = 0, month = 0, day = 0;
    // The length test comes first, so that digits never reads behind the end of a short text.
    if (length != 10 || !digits(text, 0, 4, &year) || !digits(text, 5, 2, &month) ||
        !digits(text, 8, 2, &day))
        return 0;
    // The separators are single characters that are no digits.
    if (text[4] >= '0' && text[4] <= '9')
        return 0;
    if (text[7] >= '0' && text[7] <= '9')
        return 0;
    CDate date(day, month, year);
    if (!date.IsValid())
        return 0;
    *packed = date.ToPacked();
    return 1;
}

bool refDateIsNewer(const char* fileDate, const char* storedDate)
{
    int32_t file = 0;
    if (!refDateParse(fileDate, &file))
        return false;
    int32_t stored = 0;
    if (!refDateParse(storedDate, &stored))
        return true;
    // Packed dates order like calendar dates, since month * 32 + day is at most 415 and stays
    // below the 512 of a year. Equal dates are not newer, so a table is not rebuilt from a file of
    // the same date.
    return stored < file;
}
