// What the deletion of clubs and persons does to the rest of the meet: the
// persons of a deleted club go with it, the entries of deleted clubs and
// persons are deleted, and every table that refers to a deleted id loses
// that reference, so that an id given again later never inherits old
// results, starts, medals or records.
//
// The tables and their reference fields are one list (dbCascadeTables);
// dbCascadeDelete walks it for a set of deleted ids. The event keys of the
// per-event tables come from the caller (the event list, see
// appCascadeDelete in data/people/cascade.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Which tables of a code a deletion visits.
enum class CascadeScope : int {
    Event,   // one table per event key
    Meet,    // the one table without a key
    Ranking, // every combined-ranking result table "k%03d%03d" of the meet folder
};

// What happens to a record that refers to a deleted id.
enum class CascadeAction : int {
    Clear,  // the reference becomes 0, the record stays
    Delete, // the record goes (where a cleared reference would read as another row)
};

struct CascadeTable {
    int32_t code;
    CascadeScope scope;
    int clubField;       // 1-based field holding a club id; 0 none
    int personFields[2]; // fields holding person ids; 0 none
    CascadeAction action;
};

// The tables that refer to clubs and persons, besides wkperson and wkmeld:
//
// | table | scope | club field | person fields | action |
// |---|---|---|---|---|
// | 130 protocol w%6sp | event | 3 ProIdxVer | 4 ProIdxPer | clear |
// | 122 entry list w%6sm | event | 2 MliVwVer | 3 MliVwPer | clear |
// | 121 heats and results w%6sr | event | 2 ResVerein | 3 ResPerson | clear |
// | 124 split times w%6sz | event | 5 RzwVer | 6 RzwPer | clear |
// | 126 non-starters w%6sn | event | 1 NaIdxVer | 2 NaIdxPer | clear |
// | 121 wkallres | meet | 2 ResVerein | 3 ResPerson | clear |
// | 130 wkallpro | meet | 3 ProIdxVer | 4 ProIdxPer | clear |
// | 133 wkallzw | meet | 5 IdxTeam | 6 IdxPerTeam, 7 IdxRPerson | clear |
// | 128 wkstart | meet | 3 StartVer | 4 StartPer | clear |
// | 145 wkrecord | meet | 6 RecTeam | 7 RecAthlet | clear |
// | 134 wkallmed | meet | 3 MedIdxVer | 4 MedIdxPer | delete |
// | 107 combined rankings k%6s | ranking | 2 KorVwVer | 3 KorVwPer | clear |
//
// Medal rows are deleted: a club row with its club cleared would read as a
// block header, a person row with its person cleared as a club row.
std::span<const CascadeTable> dbCascadeTables();

// Deletes, for the given club and person ids (ids of 0 or less are ignored;
// the ids need not be sorted, and there is no limit on their number):
// 1. every person of the clubs (wkperson records whose PerVwVer is one of
//    them), whose PerId values join the person ids;
// 2. every entry (wkmeld) of the clubs (MelVwVer) and of the persons
//    (MelVwPer);
// 3. the references in the tables of dbCascadeTables, the per-event ones for
//    each of eventKeys. Tables that do not exist are skipped and never
//    created.
// The clubs' and persons' own records are deleted by the caller. False when
// a table could not be changed (the engine has reported why); the others are
// still done.
[[nodiscard]] bool dbCascadeDelete(std::span<const int32_t> clubIds,
                                   std::span<const int32_t> personIds,
                                   std::span<const std::string> eventKeys);
