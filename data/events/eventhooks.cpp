// The event list behind the table layer's calls (db/eventhooks.h).
#include "db/eventhooks.h"

#include "data/events/eventlist.h"

void dbEventListRelease()
{
    evlRelease();
}

int dbEventListComplete(int slot, int32_t record)
{
    return evlCompleteEvents(slot, record);
}

int dbEventListApplySettings(const AppState& state)
{
    return evlApplyMeetSettings(state);
}

int dbEventListRepair(int strict)
{
    return evlRepairEvents(strict);
}
