// The engine behind the caches' release of meet tables (data/cache/enginehooks.h).
#include "data/cache/enginehooks.h"

#include "engine/points/dsvsmk.h"

void engineReleaseMeetTables()
{
    pointsDsvSmkTable(false);
}
