// A text of the string table as a string, for the list builders.
#pragma once

#include "base/text/restext.h"

#include <string>

inline std::string listText(int id)
{
    char buffer[kResTextSize] = "";
    resLoadString(id, buffer, sizeof buffer);
    return buffer;
}

// The lines of a text of the string table that holds several short texts
// one per line; missing lines are empty.
inline std::string listTextLine(int id, size_t line)
{
    const std::string text = listText(id);
    size_t at = 0;
    for (size_t i = 0; i < line; ++i) {
        at = text.find('\n', at);
        if (at == std::string::npos)
            return "";
        ++at;
    }
    return text.substr(at, text.find('\n', at) - at);
}
