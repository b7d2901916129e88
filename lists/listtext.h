// A text of the string table as a string, for the list builders.
#pragma once

#include "base/text/restext.h"

#include <string>

inline std::string listText(int id)
{
    char buffer[kResTextSize] = "";
    (void)resLoadString(id, buffer, sizeof buffer);
    return buffer;
}
