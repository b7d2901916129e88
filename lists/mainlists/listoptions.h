// Typed list options: each list that reads the ListOptions of its dialog
// (data/meet/dialogshared.h) names them in a struct of 24 int32_t fields and
// in one table of its stored entries: for each entry its position, the field
// that names it, its value before a stored setting is read and its meaning.
// The dialog's defaults, the dialog and the builder all go through that
// table, entry for entry, so that the meet setting "S" + dialog id keeps its
// numbers as they are.
#pragma once

#include "data/meet/dialogshared.h"

#include <cstdint>

// One stored entry of a list's options.
template <class Options> struct ListOptionEntry {
    int position;            // its place among the 24 stored numbers
    int32_t Options::*field; // the name the dialog and the builder use
    int32_t byDefault;       // the dialog's value before the stored setting is read
    const char* meaning;
};
// The 24 entries of a list, in stored order.
template <class Options> using ListOptionTable = ListOptionEntry<Options>[kListOptionsCount];

// True when the table names every stored entry once, at its own position.
template <class Options>
constexpr bool listOptionTableInOrder(const ListOptionTable<Options>& table)
{
    for (int i = 0; i < kListOptionsCount; ++i)
        if (table[i].position != i || table[i].field == nullptr || table[i].meaning == nullptr)
            return false;
    return true;
}

template <class Options>
Options listOptionsFromStored(const int32_t* stored, const ListOptionTable<Options>& table)
{
    static_assert(sizeof(Options) == sizeof(ListOptions), "one field per stored entry");
    Options options{};
    for (const ListOptionEntry<Options>& entry : table)
        options.*entry.field = stored[entry.position];
    return options;
}

template <class Options>
void listOptionsToStored(const Options& options, const ListOptionTable<Options>& table,
                         int32_t* stored)
{
    for (const ListOptionEntry<Options>& entry : table)
        stored[entry.position] = options.*entry.field;
}

// The options a list's dialog starts from.
template <class Options> Options listOptionsDefaults(const ListOptionTable<Options>& table)
{
    Options options{};
    for (const ListOptionEntry<Options>& entry : table)
        options.*entry.field = entry.byDefault;
    return options;
}
