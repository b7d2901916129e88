// Test double of the raw text loader (resLoadRaw, base/text/restext.h): the texts
// come from the table generated from resources/strings.txt, so native tests
// read the same texts by number as the program does from its resources.
#include "base/text/restext.h"

#include "base/text/text.h"
#include "resources/strtab.h"

int resLoadRaw(int id, char* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return 0;
    buffer[0] = 0;
    const char* text = id > 0 ? resTableText(id) : nullptr;
    return text ? strCopyLimited(buffer, text, size) : 0;
}
