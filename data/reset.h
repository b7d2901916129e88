// The module state of the meet in memory, reset in one call for tests
// (tests/support/reset_data.cpp): every record cache, the event list with
// its settings, the person and club caches, the split-time cache, the hold
// on the meet's folder and the person-id kind of the record texts as at
// start.
#pragma once

void dataResetState();
