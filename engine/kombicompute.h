// The computation of the combined rankings: after a protocol run every ranking whose stage is
// due is computed from the protocols of its events and written as result table k<nnn><sss>
// (table code 107; nnn the definition's number, sss the stage: 0 the final standing, s the
// standing after the s-th stage event). Also the protocol rows of the events as the rankings
// and the medal table read them, and kombiEventPosition, which the list builders use to find the
// table that belongs after an event.
//
// Result table k<nnn><sss>, three kinds of rows in this order:
//
// | field | header row (record 1) | entry row (per placed person/club) | detail row (per result) |
// |---|---|---|---|
// | KorId | 1 | its record number | its record number |
// | KorVwVer | KomAk | club id | club id of the result |
// | KorVwPer | grouping (1 club, 2 person) | person id (1) | person id of the result |
// | KorVwAk | sort kind (10, 11, 12) | age group (0 when not ranked per age group) | 0 |
// | KorZeit | 0 | sum of times (sort kind 11), else 0 | ProTime |
// | KorPunkt | number of entry rows | sum of points or team points, else 0 | (2) |
// | KorPlace | 0 | place (above 0) | 0 |
// | KorEnm | | 0 | ProType |
// | KorWhere | | | event key |
// | KorPosi | 0 | its own record number | record number of its entry row |
// | KorIdxRes | 0 | 0 | result id |
// | KorErPlace | | | place in the event |
// | KorMed1..4 | | the definition's KomMed1 .. KomMed4 | |
// | KorP1..10 | | | relay members in split order |
// | KorIdxGroup | | scoring group of the last result when the filter names groups, else 0 | |
//
// (1) club rankings: the person of the last result.
// (2) ProMsPoint (sort kind 12), else ProPoint.
//
// Every table is written under a new name and takes the old one's place only when complete.
// User-interface thread only; progress goes to the progress window of the protocol run.
#pragma once

#include "engine/kombidef.h"

#include <cstdint>
#include <vector>

struct DbfContext;

// One protocol row as the rankings, the medal table and the collected data read it.
struct KombiProtocolRow {
    int32_t event;  // 0-based index in the event list
    int32_t record; // in the event's protocol table
    int32_t resultId, club, person, ageGroup, type, time, place, points, teamPoints, group;
    int32_t medal[4];
    char gender; // ProGes
    char key[7]; // ProWkNr, trimmed
};

// Whether the protocol table of the event key exists (its data file; nothing is opened).
bool kombiProtocolExists(const char* key);
// The protocol rows of event index in record order (records marked deleted left out); null
// when the event has no protocol table. Read once and kept until kombiDropProtocols.
const std::vector<KombiProtocolRow>* kombiEventProtocol(int32_t eventIndex);
// Whether the protocol table of event index stands but could not be read when
// kombiEventProtocol last read it (it then answers null, as for no table): a ranking or medal
// table computed without it is not written, the old one stays. Forgotten with the protocols.
bool kombiProtocolUnreadable(int32_t eventIndex);
// The event indexes of kombiProtocolUnreadable among the protocols read, ascending.
std::vector<int32_t> kombiUnreadableProtocols();
void kombiDropProtocols();
// Holds the protocols for a scope in which no protocol table changes (the rankings and the
// medal table that follow a protocol run): each is read once for all of them, and which events
// have a protocol is taken from one look into the meet folder instead of a look per event.
// kombiDropProtocols drops nothing while a hold stands; the end of the outermost drops what
// was read. The hold also holds the table engine's looks into the meet folder (dbfHoldLooks):
// nobody else changes it meanwhile, so the questions for the ranking tables and their
// temporary names rest on one look at the folder instead of one per table.
class KombiProtocolHold {
  public:
    KombiProtocolHold();
    ~KombiProtocolHold();
    KombiProtocolHold(const KombiProtocolHold&) = delete;
    KombiProtocolHold& operator=(const KombiProtocolHold&) = delete;

  private:
    DbfContext* looks_;
};

// Computes every ranking whose stage is due after a protocol run: the events with the selection
// mark (evlSelect) are those whose protocols were built. 1 after the pass, 0 when no definition
// can be loaded or the event list cannot be locked. The definitions are freed at the end.
//
// A definition that cannot be computed (a formula or stage text that does not parse, a type
// outside 1 to 10) keeps no result table: its tables of every stage are deleted, so that no list
// or medal table counts a standing its definition no longer gives. A formula that does not parse
// is reported (message 21015) once per meet opening and text, not at every protocol run.
int kombiComputeAll();
// Forgets which broken formulas were reported and the protocols kept from earlier runs (called
// when a meet is opened or closed).
void kombiForgetReportedFormulas();
// Forgets everything the computation keeps between calls (for tests, with no KombiProtocolHold
// alive): the protocols read and kept, the holds' listing and the reported formulas.
void kombiResetState();

// Computes one ranking over the events with the ranking mark (engineMark2) and writes table
// "k" + tableKey when it places anybody. 1 when the table was written; 0 when nothing was
// placed (also when the formula is refused or the grouping is 0), which leaves an existing
// table alone (kombiComputeAll deletes it); -1 when writing failed (the old table stays).
int kombiComputeRanking(const KombiDefinition& definition, const char* formula, const char* filter,
                        const char* tableKey);

// Whether event index carries the ranking mark: count = number of marked events, stage = the
// position (from 1) of the event among them, 0 when it is the last. 0 with both outputs 0 when
// it is not marked or lies outside the list.
int kombiEventPosition(int32_t eventIndex, int32_t* stage, int32_t* count);
