// The cascade of deleting clubs and persons in the meet, for the grids of
// the clubs and persons dialogs: the event list names the events whose
// tables are visited, db/cascade.h does the table work.
#pragma once

#include <cstdint>
#include <span>

// Club id above 0: the club's persons, its entries and every reference to
// the club and to those persons go; otherwise person id above 0: the
// person's entries and every reference to the person; otherwise nothing.
// The club's or person's own record is deleted by gridDeleteMarkedRows
// before (db/gridbind.h). False when a table could not be changed (the
// engine has reported why).
bool appCascadeDelete(int32_t clubId, int32_t personId);
// The same for all the keys that one deletion collected, in one walk of the
// tables (ids of 0 or less are ignored; there is no limit on their number).
bool appCascadeDeleteMany(std::span<const int32_t> clubIds, std::span<const int32_t> personIds);
