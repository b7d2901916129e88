// The engine behind the caches' release of meet tables (data/cache/enginehooks.h).
#include "data/cache/enginehooks.h"

#include "engine/kombicompute.h"
#include "engine/kombidef.h"
#include "engine/medal.h"
#include "engine/points/dsvsmk.h"

void engineReleaseMeetTables()
{
    pointsDsvSmkTable(false);
    // The combined-ranking definitions are the meet's: the next meet loads its own.
    kombiFreeDefinitions();
    kombiForgetReportedFormulas();
    medalForgetRankings();
}
