// cacheReleaseAll: drops the long-lived caches of a meet. See cache.h.
#include "data/cache.h"

#include "engine/dsvsmk.h"

void cacheReleaseAll()
{
    pointsDsvSmkTable(false);
    cacheClassifications(false);
    cacheAgeGroups(false);
    cacheAthletes(false);
    cacheTeams(false);
    cacheEvents(false);
    cacheSessions(false);
}
