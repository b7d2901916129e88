// Builds row-list blocks for tests, laid out as base/mem/rowlist.h documents:
// the texts are stored last row first, so that readers must use the offsets.
#pragma once

#include "base/mem/movable.h"
#include "base/mem/rowlist.h"

#include <cstring>
#include <string>
#include <vector>

// A list of the rows with their values (none when values is empty) and
// `spare` unused row slots.
inline MemHandle makeRowList(const std::vector<std::string>& rows,
                             const std::vector<int32_t>& values, int32_t spare)
{
    const auto n = static_cast<int32_t>(rows.size());
    const int32_t capacity = n + spare;
    const int32_t valueCapacity = values.empty() ? 0 : capacity;
    size_t bytes = sizeof(RowList) + 4u * static_cast<size_t>(capacity + valueCapacity);
    const size_t textStart = bytes;
    for (const std::string& r : rows)
        bytes += r.size() + 1;
    MemHandle h = memAlloc(bytes);
    auto* base = static_cast<char*>(memLock(h));
    auto* list = reinterpret_cast<RowList*>(base);
    *list = RowList{capacity, valueCapacity, n, kRowListMark};
    auto* offsets = reinterpret_cast<int32_t*>(list + 1);
    size_t at = textStart;
    for (int32_t i = n - 1; i >= 0; --i) {
        offsets[i] = static_cast<int32_t>(at);
        std::memcpy(base + at, rows[static_cast<size_t>(i)].c_str(),
                    rows[static_cast<size_t>(i)].size() + 1);
        at += rows[static_cast<size_t>(i)].size() + 1;
    }
    for (int32_t i = 0; i < n && valueCapacity > 0; ++i)
        offsets[capacity + i] = values[static_cast<size_t>(i)];
    memUnlock(h);
    return h;
}
