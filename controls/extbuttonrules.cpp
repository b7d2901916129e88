// The pure rules of the drop-down list button. See extbuttonrules.h.
#include "controls/extbuttonrules.h"

#include <cstring>

const char* extColumnText(const char* item, int column, int* length)
{
    const char* start = item ? item : "";
    for (int k = 0; k < column; ++k) {
        const char* tab = std::strchr(start, '\t');
        if (tab == nullptr) {
            start += std::strlen(start);
            break;
        }
        start = tab + 1;
    }
    const char* end = std::strchr(start, '\t');
    *length = static_cast<int>(end ? end - start : static_cast<std::ptrdiff_t>(std::strlen(start)));
    return start;
}

int extColumnStops(const std::vector<const char*>& items, const ExtMeasure& measure,
                   std::vector<int32_t>* stops)
{
    std::vector<int32_t> widths;
    for (const char* item : items) {
        if (item == nullptr || item[0] == 0)
            continue;
        size_t column = 0;
        for (const char* start = item;; ++column) {
            const char* tab = std::strchr(start, '\t');
            const int length = static_cast<int>(
                tab ? tab - start : static_cast<std::ptrdiff_t>(std::strlen(start)));
            const int width = measure(start, length);
            if (column >= widths.size())
                widths.push_back(0);
            if (width > widths[column])
                widths[column] = width;
            if (tab == nullptr)
                break;
            start = tab + 1;
        }
    }
    stops->clear();
    int32_t sum = 0;
    for (int32_t width : widths) {
        sum += width + 8;
        stops->push_back(sum);
    }
    return static_cast<int>(widths.size());
}

char extLowerLetter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || u == 0xC4 || u == 0xD6 || u == 0xDC)
        return static_cast<char>(u + 0x20);
    return c;
}

char extItemLetter(const char* item)
{
    return item && item[0] ? extLowerLetter(item[0]) : 0;
}

int extCountLetter(const std::vector<char>& letters, char letter)
{
    int count = 0;
    for (char c : letters)
        count += c == letter ? 1 : 0;
    return count;
}

bool extItemGreyed(char searchLetter, const char* item)
{
    return searchLetter != 0 && extItemLetter(item) != searchLetter;
}
