// The portable rules of the combo-box helpers. See controls/listitems.h.
#include "controls/listitems.h"

#include "base/text/number.h"
#include "base/text/text.h"

#include <cstring>

namespace {

bool isSpace(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

} // namespace

int appTrimListItems(char* text)
{
    if (text == nullptr)
        return 0;
    const size_t before = std::strlen(text);
    strTrim(text);
    char* out = text;
    const char* in = text;
    for (;;) {
        while (isSpace(*in))
            ++in;
        const char* end = in;
        while (*end != '\0' && *end != ';' && *end != ',')
            ++end;
        const char* last = end;
        while (last > in && isSpace(last[-1]))
            --last;
        const size_t n = static_cast<size_t>(last - in);
        std::memmove(out, in, n);
        out += n;
        if (*end == '\0')
            break;
        *out++ = *end;
        in = end + 1;
    }
    *out = '\0';
    return std::strlen(text) != before ? 1 : 0;
}

int32_t appComboItemData(const RowList* list, int32_t row, int32_t source)
{
    if (source == COMBO_DATA_POSITION)
        return row + 1;
    if (source == COMBO_DATA_VALUE)
        return lstValue(list, row);
    const char* column = lstColumn(list, row, source);
    if (column == nullptr)
        return 0;
    return numTextToLong(column);
}
