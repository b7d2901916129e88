// The club selection of the application state as the query tests set it.
#pragma once

#include "base/appstate.h"
#include "base/mem/movable.h"

#include <cstdint>
#include <vector>

// Selects the clubs (an empty list selects none).
inline void selectClubs(const std::vector<int32_t>& clubs)
{
    memFree(appState.clubSelection);
    appState.clubSelection = memAlloc((clubs.size() + 2) * sizeof(int32_t));
    auto* v = static_cast<int32_t*>(memLock(appState.clubSelection));
    v[0] = static_cast<int32_t>(clubs.size()) + 2;
    v[1] = 2;
    for (size_t i = 0; i < clubs.size(); ++i)
        v[i + 2] = clubs[i];
    memUnlock(appState.clubSelection);
}

// No selection at all: every club.
inline void clearClubSelection()
{
    memFree(appState.clubSelection);
    appState.clubSelection = nullptr;
}
