// The deletion cascade over the events of the event list. See
// data/people/cascade.h.
#include "data/people/cascade.h"

#include "data/events/eventlist.h"
#include "db/cascade.h"

#include <string>
#include <vector>

bool appCascadeDelete(int32_t clubId, int32_t personId)
{
    if (clubId > 0)
        return appCascadeDeleteMany({&clubId, 1}, {});
    if (personId > 0)
        return appCascadeDeleteMany({}, {&personId, 1});
    return true;
}

bool appCascadeDeleteMany(std::span<const int32_t> clubIds, std::span<const int32_t> personIds)
{
    std::vector<std::string> keys;
    EventRow* rows = nullptr;
    int32_t count = 0;
    // The list stays locked while the event tables are walked.
    const bool locked = evlLock(nullptr, &rows, &count) == 1;
    for (int32_t i = 0; locked && i < count; ++i)
        keys.emplace_back(rows[i].key);
    const bool ok = dbCascadeDelete(clubIds, personIds, keys);
    if (locked)
        evlUnlock(0);
    return ok;
}
