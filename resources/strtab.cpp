// Lookup in the generated string table.
#include "resources/strtab.h"

#include <algorithm>

const char* resTableText(int id)
{
    int count = 0;
    const StringTableEntry* table = resTableEntries(&count);
    const StringTableEntry* end = table + count;
    const StringTableEntry* it = std::lower_bound(
        table, end, id, [](const StringTableEntry& e, int key) { return e.id < key; });
    return (it != end && it->id == id) ? it->text : nullptr;
}
