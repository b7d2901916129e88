// The module state reset of the meet in memory. See reset.h.
#include "data/reset.h"

#include "data/cache/cache.h"
#include "data/events/eventlist.h"
#include "data/meet/meetopen.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qrysplits.h"
#include "data/queries/recordtexts.h"

void dataResetState()
{
    cacheReleaseAll();
    cacheGroups(false);
    cacheCertificates(false);
    cacheKombiDefinitions(false);
    evlReset();
    personRelease();
    clubRelease();
    qryFreeSplitCache();
    meetReleaseHold();
    personIdKind = 31;
}
