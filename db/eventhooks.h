// The table layer's calls into the event list, which lies a layer above it
// (data/events/eventlist.h): appending an event drops the list and completes
// the new row, and the start-up conversion applies the meet's settings to
// the list and repairs the converted events.
//
// Declared here so that the table layer needs nothing above it; defined by
// data/events/eventhooks.cpp, which every program and test that links the
// table layer also links.
#pragma once

#include "base/appstate.h"

#include <cstdint>

// Drops the event list; the next reader builds it again.
void dbEventListRelease();
// Completes the event row just appended at record of the wkdef table open in
// slot (display number, defaults of the list); the result of the event list.
int dbEventListComplete(int slot, int32_t record);
// Applies the program-wide settings that event texts depend on.
int dbEventListApplySettings(const AppState& state);
// Repairs the events after a conversion; strict as the event list takes it.
// The number of events deleted; -1 when wkdef could not be written.
[[nodiscard]] int dbEventListRepair(int strict);
