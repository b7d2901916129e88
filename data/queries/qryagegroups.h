// Queries around the age groups and scorings of a meet: the process-wide
// age-group name cache from wkak with its youth class letters, the scorings
// of an event (w<key>w) with their qualifying and guide times, the scoring
// groups (wkwgrp), the club-group names (wkvgroup), a display name for a
// club or person, and the corrections of an event (wkkorrek).
//
// Tables are opened open-only and closed before a function returns; a table
// that cannot be opened or is empty and short memory give the empty result.
// The caller frees every array it receives (arrFree). Out texts take the
// capacity of their buffer and are always terminated.
#pragma once

#include "base/mem/arrays.h"

#include <cstdint>

// One cached age group; text offsets point into the cache's text block, -1
// for a variant that was not loaded.
struct AgeGroupNameRow {
    int32_t recordNumber; // in wkak
    int32_t text[4];      // 0 AkText, 1 AkWGroup, 2 AkTitelW, 3 AkTitelM
    int32_t AkJhgStart;
    int32_t AkJhgEnde;
    int32_t AkId;
};

// One scoring of an event from w<key>w.
struct ScoringRow {
    int32_t WerAK;
    int32_t recordNumber;
    int32_t firstYear; // WerJhgStart, normalised to a birth year (see qryEventScorings)
    int32_t lastYear;  // WerJhgEnd
    int32_t WerMaxPl;
    int32_t WerNoPlace;
    int32_t WerPflicht; // qualifying time
    int32_t WerRicht;   // guide time
    int32_t Wer1000;
    int32_t WerEnm;
    char groups[20]; // AkWGroup of the age group
    int32_t WerMwAnz;
    char WerMwDef[124];
    int32_t WerMed[4];
    int32_t WerNoUrk;
};

// One scoring group; the long name lies at nameOffset behind the last row.
struct ScoringGroupRow {
    int32_t WGrpID;
    int32_t nameOffset;
    char WGrpShort[8];
};

// One correction printed with an event's protocol.
struct CorrectionRow {
    int32_t recordNumber; // in wkkorrek
    int32_t eventIndex;   // 0-based index of the corrected event
    int32_t KorAk;        // 9999: the whole event
    char key[8];          // key of the corrected event
};

constexpr int32_t kCorrectionWholeEvent = 9999;

// --- the age-group name cache -------------------------------------------------------------
// Mode 1 loads the names and scoring-group letters, 2 and above the titles
// too, a negative mode no texts; 0 frees. The same non-zero mode as loaded
// does nothing and gives 0; otherwise the number of cached age groups
// (records with an empty AkText are left out).
int32_t qryLoadAgeGroups(int mode);
// Text variant 0 to 3 of the first cached row of akId; its length, 0 when
// not found or not loaded (out empty).
int qryAgeGroupName(int32_t akId, int variant, char* out, int capacity);
// 1 when the cache exists (0/0 for an unknown id), 0 without a cache.
int qryAgeGroupYears(int32_t akId, int32_t* startYear, int32_t* endYear);
// The youth class letter "E" to "J" of age classes 4 to 9, else " "; 1 when
// the cache exists. letter holds at least 2 bytes.
int qryYouthLetter(int32_t akId, char* letter);
bool qryAgeGroupExists(int32_t akId);
// Copies row index (0-based); 1 when copied.
int qryAgeGroupRow(int32_t index, AgeGroupNameRow* row);

// The VGroupName of club group id (1 to 9999), else the text of a group not
// given out; the length.
int qryClubGroupName(int32_t groupId, int32_t unused, char* out, int capacity);

// --- scorings -----------------------------------------------------------------------------
// The scorings of the event whose age group is in wkak; never empty (one
// zero row with age group 1 when there are none, also when memory is short
// no rows). With referenceYear above 0 the years become birth years: 0/0
// stays, an age (1 to 999) is subtracted from the reference year, an end
// of 0 or below becomes 9999; the smaller year is stored first.
HandleArray qryEventScorings(const char* eventKey, int32_t referenceYear);
// "    (Pflichtzeit: ...)" and "    (Richtzeit: ...)" of the first scoring
// of akId; the length (0: none).
int qryQualifyingTimesText(const char* eventKey, int32_t akId, char* out, int capacity);
// Field 3 (WerPflicht), 5 (WerRicht) or 24 (WerEnm) of the first scoring of
// akId; 0 when not found, not above 0, or for another field.
int32_t qryScoringValue(int field, const char* eventKey, int32_t akId);

// --- scoring groups -----------------------------------------------------------------------
// Records of wkwgrp with a long and a short name: one element (the whole
// block: rows, then names) whose count is the number of groups.
HandleArray qryScoringGroups();
int32_t qryScoringGroupCount();
// The short name of group index (1-based), or with longName its long name;
// the length, 0 for an index outside.
int qryScoringGroupName(HandleArray* groups, int32_t index, int longName, char* out, int capacity);
// The 1-based index of the group with this short name (without case); 0.
int32_t qryScoringGroupIndex(HandleArray* groups, const char* shortName);
// The 1-based index when shortName is a group and stands in list as a whole
// item (separated by "," or " "); -1 otherwise; 0 when there are no groups
// (or both texts are empty).
int32_t qryScoringGroupInList(HandleArray* groups, const char* shortName, const char* list);

// A non-empty text; else the person's text (format 40), else the club's
// text (format 30). Whether out is not empty.
bool qryDisplayName(int32_t clubId, int32_t personId, const char* text, char* out, int capacity);

// --- corrections --------------------------------------------------------------------------
// The corrections printed with the protocol of eventKey whose corrected event
// is in the event list, by event index and record number; a 9999 row of an
// event hides the others of that event. Empty when there are none.
HandleArray qryEventCorrections(const char* eventKey);
