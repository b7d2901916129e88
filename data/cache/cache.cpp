// cacheReleaseAll: drops the long-lived caches of a meet. See cache.h.
#include "data/cache/cache.h"

#include "data/cache/enginehooks.h"

void cacheReleaseAll()
{
    engineReleaseMeetTables();
    cacheClassifications(false);
    cacheAgeGroups(false);
    cacheAthletes(false);
    cacheTeams(false);
    cacheEvents(false);
    cacheSessions(false);
}
