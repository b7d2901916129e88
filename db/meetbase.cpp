// The meet base records in the table wkbase: one text and one value per
// record, addressed by id (100 + n text, 200 + n value of record n).
#include "base/text/number.h"
#include "base/text/text.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"

#include <algorithm>

namespace {

// Field widths of wkbase (db/dbschema.h).
constexpr int kBaseValueWidth = 4;
constexpr int kBaseTextWidth = 80;

constexpr int kOpenForReading = 513;
constexpr int kOpenForWriting = 257;

bool isTextId(int id)
{
    return id / 100 == 1;
}

} // namespace

int meetGetBase(int slot, int id, char* text, int size, int* textLength, int32_t* value,
                int* fieldSize)
{
    if (text && size > 0)
        text[0] = '\0';
    if (textLength)
        *textLength = 0;
    if (value)
        *value = 0;
    if (fieldSize)
        *fieldSize = 0;
    const int s = dbResolveSlot(slot, TBL_WKBASE, kOpenForReading, nullptr);
    if (s < 0)
        return DB_ERR_SLOT;
    int32_t n = id % 100;
    int result = DB_ERR_RECORD;
    if (id > 0 && n > 0 && dbRecordCount(s) >= n) {
        result = 0;
        char buffer[kBaseTextWidth + 1] = "";
        int32_t number = -1;
        if (isTextId(id)) {
            if (dbReadText(s, n, BASE_TEXT, buffer, sizeof buffer) < 0)
                result = DB_ERR_RECORD;
        } else if (dbReadNumber(s, n, BASE_VALUE, &number) < 0) {
            result = DB_ERR_RECORD;
        } else {
            numIntToText(number, buffer);
        }
        if (result == 0) {
            if (value)
                *value = number;
            if (fieldSize)
                *fieldSize = isTextId(id) ? kBaseTextWidth : kBaseValueWidth;
            const int length =
                text && size > 0 ? strCopyLimited(text, buffer, size) : strLength(buffer);
            if (textLength)
                *textLength = length;
        }
    }
    if (slot < 0)
        (void)dbCloseTable(s); // only read
    return result;
}

int32_t meetGetBaseValue(int slot, int id, int32_t def)
{
    int32_t value = 0;
    return meetGetBase(slot, id, nullptr, 0, nullptr, &value, nullptr) == 0 ? value : def;
}

int meetSetBase(int slot, int id, const char* text, int length, int32_t value)
{
    const int s = dbResolveSlot(slot, TBL_WKBASE, kOpenForWriting, nullptr);
    if (s < 0)
        return DB_ERR_SLOT;
    const int32_t n = id % 100;
    int result = DB_ERR_RECORD;
    // Without its version a new meet would be converted as an old one at the
    // next open: nothing is written then.
    if (id > 0 && n > 0 &&
        (dbRecordCount(s) > 0 || meetSetValue(MS_DATA_VERSION, kMeetDataVersion) == 1)) {
        char copy[kBaseTextWidth + 1] = "";
        if (text && length > 0)
            strCopyLimited(copy, text, std::min(length, kBaseTextWidth) + 1);
        int32_t written = 0;
        if (dbGoOrAppend(s, n) == n) {
            if (isTextId(id))
                written = dbWriteText(s, n, BASE_TEXT, copy);
            else
                written = dbWriteNumber(s, n, BASE_VALUE, length > 0 ? numTextToInt(copy) : value);
        }
        if (written == n)
            result = 0;
    }
    if (slot < 0 && dbCloseTable(s) != 0)
        result = DB_ERR_WRITE;
    return result;
}

int meetSetBaseValue(int slot, int id, int32_t value)
{
    return meetSetBase(slot, id, nullptr, 0, value);
}
