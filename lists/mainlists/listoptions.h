// Typed list options: each list that reads the ListOptions of its dialog
// (data/meet/dialogshared.h) names the entries it uses in a struct and in
// one table keyed by stored position: for each entry its position, the
// field that names it, its value before a stored setting is read and its
// meaning. The dialog's defaults, the dialog and the builder all go through
// that table, entry for entry, so that the meet setting "S" + dialog id
// keeps its numbers as they are.
//
// The stored list always has 24 numbers. An entry that no list reads has no
// row: reading skips it, writing leaves it as the stored list holds it, so a
// dialog that reads the setting, changes its named entries and stores it
// again keeps every other number. A list built afresh starts from 24 zeros
// (a ListOptions cleared before its named entries are written).
#pragma once

#include "data/meet/dialogshared.h"

#include <cstdint>
#include <span>

// One stored entry of a list's options.
template <class Options> struct ListOptionEntry {
    int position;            // its place among the 24 stored numbers
    int32_t Options::*field; // the name the dialog and the builder use
    int32_t byDefault;       // the dialog's value before the stored setting is read
    const char* meaning;
};
// The named entries of a list, in stored order.
template <class Options> using ListOptionTable = std::span<const ListOptionEntry<Options>>;

// True when the positions rise within the 24 stored numbers and every row
// has its field and meaning.
template <class Options> constexpr bool listOptionTableInOrder(ListOptionTable<Options> table)
{
    int previous = -1;
    for (const ListOptionEntry<Options>& entry : table) {
        if (entry.position <= previous || entry.position >= kListOptionsCount ||
            entry.field == nullptr || entry.meaning == nullptr)
            return false;
        previous = entry.position;
    }
    return true;
}

// The named entries of a stored list (null: the struct's zeros).
template <class Options>
Options listOptionsFromStored(const int32_t* stored, ListOptionTable<Options> table)
{
    Options options{};
    if (stored == nullptr)
        return options;
    for (const ListOptionEntry<Options>& entry : table)
        options.*entry.field = stored[entry.position];
    return options;
}

// Writes the named entries into a stored list of 24; the others keep their
// numbers.
template <class Options>
void listOptionsToStored(const Options& options, ListOptionTable<Options> table, int32_t* stored)
{
    for (const ListOptionEntry<Options>& entry : table)
        stored[entry.position] = options.*entry.field;
}

// The options a list's dialog starts from.
template <class Options> Options listOptionsDefaults(ListOptionTable<Options> table)
{
    Options options{};
    for (const ListOptionEntry<Options>& entry : table)
        options.*entry.field = entry.byDefault;
    return options;
}
