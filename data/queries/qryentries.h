// Entry queries: the entries of the entry table wkmeld for all events, one
// event or the clubs of the club selection, the persons of the selected clubs
// with their number of entries, the entry summary of a certificate run, one
// entry by club, person and event, the entries of an event's entry-list table
// w<key>m with their info flags, the start counts of the start index wkstart,
// and the club-selection test.
//
// Common rules: tables are opened open-only and closed again before a query
// returns; a table that cannot be opened, an empty table and short memory all
// give the empty result (an empty HandleArray, null block, 0) and no message.
// The caller frees every array it receives (arrFree). An event index is the
// 0-based position of the event key in the event list, -2 for a key that is
// not there. A missing entry time (stored below 1) is delivered as
// 2147483647 so that it sorts last. Sorts are ascending on the keys named;
// ids and event indexes compare as unsigned values, times as signed ones;
// rows with equal keys end in no defined order.
#pragma once

#include "base/mem/arrays.h"
#include "base/mem/handles.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One entry of wkmeld.
struct EntryRow {
    int32_t entryTime;  // MelZeit; 2147483647 when below 1
    int32_t personId;   // MelVwPer
    int32_t clubId;     // MelVwVer
    int32_t eventIndex; // of MelWk
    int32_t check;      // MelCheck
    int32_t spare;
};

// One entry of one event.
struct EventEntryRow {
    int32_t entryTime;
    int32_t personId;
    int32_t clubId;
    int32_t eventIndex;
    int32_t check;
    int32_t spare;
    char scoringGroup[16]; // MelWGroup
};

// One person with a number of entries. The two work values hold the club
// and person positions while the rows are sorted by name; 0 on return.
struct PersonEntryRow {
    int32_t clubPosition;
    int32_t personId;
    int32_t clubId;
    int32_t personPosition;
    int32_t entries;
    int32_t spare;
};

// One entry of an entry-list table w<key>m.
struct EntryListRow {
    int32_t clubId;    // MliVwVer
    int32_t personId;  // MliVwPer
    int32_t entryTime; // MliZeit; 2147483647 when 0 or below
    int32_t points;    // MliPoint
    int16_t info;      // MliInfo
    int16_t heat;      // MliHeat
    int16_t place;     // MliPlace
    int16_t ageGroup;  // MliWerAk
    char scoringGroup[16];
};

// One certificate or one person of a certificate run.
struct CertificateRow {
    int16_t eventIndex;
    int16_t resultType;   // ProType
    int16_t place;        // ProPlace; the number of entries in the entry summary
    int16_t ageGroup;     // ProIdxAk
    int16_t scoringGroup; // ProGroup
    int32_t resultId;     // ProIdxRes
    int32_t clubId;
    int32_t personId;
    int32_t certificateDef; // the event's certificate layout
    int32_t time;           // ProTime
    int32_t points;         // ProPoint
    int32_t sequence;
};

struct StartCountRow {
    int32_t personId;
    int32_t starts;
};

// Every entry of wkmeld, sorted by club id, person id, event index, entry
// time. These queries of wkmeld give no rows, as for a meet without
// entries, also when wkmeld stands but cannot be read: a run that writes,
// replaces or deletes on the ground of an empty list refuses first over
// TBL_WKMELD (dbRefuseUnreadable in db/dbtable.h), as seeding, finals and
// the team start lists do.
HandleArray qryEntries();
// The entries whose MelWk is exactly the key (blanks around it aside; "1"
// never finds "12"), sorted by MelCheck, entry time, club id, person id. A
// key that cannot stand in a filter gives the empty array.
HandleArray qryEntriesOfEvent(const char* key);
// The rows of qryEntriesOfEvent for every event key that wkmeld names, in
// one pass over the entries (keys without blanks around them).
std::map<std::string, std::vector<EventEntryRow>> qryEntriesByEvent();
// Mode 3: qryEntryPersons. Other modes: the EntryRow rows of the entries of
// the selected clubs, sorted as qryEntries; mode 2 folds them to one
// PersonEntryRow per club and person, counting the entries whose MelCheck
// is 0, ordered by club name and person name. Empty without a selection or
// with an empty one.
HandleArray qryEntriesOfPersons(int mode);
// One PersonEntryRow per record of wkperson: the persons of selected clubs
// with their number of entries in events of the event list, the others as
// zero rows; ordered by club name (unknown clubs, the zero rows among them,
// first) and person name. Empty without a selection or with an empty one.
HandleArray qryEntryPersons();
// The persons of the selected clubs with their entries (qryEntriesOfPersons
// mode 2) as a new block of CertificateRow rows: sequence from 1, place the
// number of entries, club and person. Shows the wait cursor meanwhile. true
// with at least one row (block and count set), else false, null and 0.
// kind and flag are not used.
bool qryEntrySummary(int kind, int flag, int32_t* count, MemHandle* block);
// The record number of the one entry of club, person and event key; 0 when
// there is none, more than one, or the key cannot stand in a filter.
int32_t qryFindEntry(int32_t clubId, int32_t personId, const char* key);

// Record n of w<key>m holds club and person: 1, and with writeFlag 1 its
// MliInfo is set to info. 0 (nothing written) otherwise.
int qryUpdateEntryListInfo(const char* key, int writeFlag, int32_t n, int32_t clubId,
                           int32_t personId, int32_t info);
// The records of w<key>m in record order, without those whose MliInfo has
// bit 0x80.
HandleArray qryEntryListEntries(const char* key);

// Start counts of wkstart. limit 0: empty. grouped: one row per person with
// the number of starts whose StartWki lies below the limit (every start for
// a negative limit), ascending by person id. Not grouped: one row per record
// in record order, count 0.
HandleArray qryStartCounts(int32_t limit, int grouped);
// The starts of the person in the grouped rows (bisection); 0 when absent.
int32_t qryStartCountOf(HandleArray* counts, int32_t personId);

// Whether the club selection (element 0 the end index, element 1 the first
// index, the ids between) holds the id; a null selection holds every id.
bool qryIdInSelection(int32_t id, const int32_t* selection);
