// Row-list readers and finders, and lstPackKey. See rowlist.h.
#include "base/mem/rowlist.h"

#include "base/mem/movable.h"
#include "base/text/text.h"

#include <cassert>
#include <cstring>

namespace {

// Checks the list's header; false for a null list.
bool usable(const RowList* list)
{
    if (list == nullptr)
        return false;
    assert(list->mark == kRowListMark && "not a row list");
    return true;
}

bool inside(const RowList* list, int32_t row)
{
    return usable(list) && row >= 0 && row < list->count;
}

const char* rowText(const RowList* list, int32_t row)
{
    return reinterpret_cast<const char*>(list) + lstOffsets(list)[row];
}

// Characters of a column up to the next TAB or the end.
int columnLength(const char* column)
{
    int n = 0;
    while (column[n] != 0 && column[n] != '\t')
        ++n;
    return n;
}

// The first row whose column equals text over the text's length (prefix) and,
// when exact, has no further characters.
int32_t findText(const RowList* list, int32_t column, const char* text, bool exact)
{
    if (!usable(list) || list->rowCapacity <= 0 || list->count <= 0 || text == nullptr)
        return -1;
    const int length = strLength(text);
    for (int32_t row = 0; row < list->count; ++row) {
        const char* c = lstColumn(list, row, column);
        if (strCompareNoCase(text, c, length) != 0)
            continue;
        if (!exact || columnLength(c) == length)
            return row;
    }
    return -1;
}

} // namespace

int32_t lstCount(const RowList* list)
{
    return usable(list) ? list->count : 0;
}

int lstHasValues(const RowList* list)
{
    return usable(list) && list->rowCapacity > 0 && list->valueCapacity > 0 ? 1 : 0;
}

const char* lstColumn(const RowList* list, int32_t row, int32_t column)
{
    if (!inside(list, row))
        return nullptr;
    const char* p = rowText(list, row);
    for (int32_t skipped = 0; skipped < column; ++skipped) {
        while (*p != 0 && *p != '\t')
            ++p;
        if (*p == 0)
            return p;
        ++p;
    }
    return p;
}

int lstColumnText(const RowList* list, int32_t row, int32_t column, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    buffer[0] = 0;
    const char* c = lstColumn(list, row, column);
    if (c == nullptr)
        return 0;
    int n = columnLength(c);
    if (n > size - 1)
        n = size - 1;
    std::memcpy(buffer, c, static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

int32_t lstValue(const RowList* list, int32_t row)
{
    if (!inside(list, row) || !lstHasValues(list))
        return -1;
    return lstValues(list)[row];
}

int32_t lstFindPrefix(const RowList* list, int32_t column, const char* text)
{
    return findText(list, column, text, false);
}

int32_t lstFindExact(const RowList* list, int32_t column, const char* text)
{
    return findText(list, column, text, true);
}

int32_t lstFindValue(const RowList* list, int32_t value)
{
    if (!lstHasValues(list))
        return -1;
    const int32_t* values = lstValues(list);
    for (int32_t row = 0; row < list->count; ++row)
        if (values[row] == value)
            return row;
    return -1;
}

int lstTextOfValue(MemHandle list, int32_t value, int32_t column, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    buffer[0] = 0;
    const auto* locked = static_cast<const RowList*>(memLock(list));
    const int n = lstColumnText(locked, lstFindValue(locked, value), column, buffer, size);
    memUnlock(list);
    return n;
}

void lstFree(MemHandle list)
{
    memFree(list);
}

int32_t lstPackKey(const char* text, int length)
{
    if (text == nullptr)
        return 0;
    uint32_t result = 0;
    for (int i = 0; i < 5 && (length <= 0 || i < length) && text[i] != 0; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const uint32_t digit = c >= 33 && c <= 127 ? (c - 32u) % 84u : 0u;
        result = result * 84u + digit;
    }
    return static_cast<int32_t>(result);
}
