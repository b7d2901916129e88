// The record-cache singletons of a meet and their release.
//
// Each getter takes a create flag: true creates the cache and loads it from the meet tables on the
// first call and returns it; false deletes the instance when there is one and returns null.
// cacheEvents has a second flag: create false with peekOnly true returns the current instance (null
// when none) without deleting it. cacheReleaseAll drops every long-lived cache when a meet is
// opened and at shut-down; the scoring-group, certificate and combined-ranking caches belong to
// their users.
#pragma once

class CDataEvent;
class CDataAgeGroup;
class CDataClassification;
class CDataGroups;
class CDataAthlete;
class CDataTeam;
class CDataUrkunde;
class CDataKombiDefinition;
class SessionList;

CDataEvent* cacheEvents(bool create, bool peekOnly = false);
CDataAgeGroup* cacheAgeGroups(bool create);
CDataClassification* cacheClassifications(bool create);
CDataGroups* cacheGroups(bool create);
CDataAthlete* cacheAthletes(bool create);
CDataTeam* cacheTeams(bool create);
CDataUrkunde* cacheCertificates(bool create);
CDataKombiDefinition* cacheKombiDefinitions(bool create);
SessionList* cacheSessions(bool create);

// Releases the base times of the team-championship points, the scorings, age groups, athletes,
// clubs, events and sessions, in this order.
void cacheReleaseAll();
