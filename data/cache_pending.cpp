// Cache getters before the caches exist: there is never an instance, so every getter answers null
// and the releases have nothing to drop.
#include "data/cache.h"

CDataEvent* cacheEvents(bool, bool) { return nullptr; }
CDataAgeGroup* cacheAgeGroups(bool) { return nullptr; }
CDataClassification* cacheClassifications(bool) { return nullptr; }
CDataGroups* cacheGroups(bool) { return nullptr; }
CDataAthlete* cacheAthletes(bool) { return nullptr; }
CDataTeam* cacheTeams(bool) { return nullptr; }
CDataUrkunde* cacheCertificates(bool) { return nullptr; }
CDataKombiDefinition* cacheKombiDefinitions(bool) { return nullptr; }
SessionList* cacheSessions(bool) { return nullptr; }
void cacheReleaseAll() {}
