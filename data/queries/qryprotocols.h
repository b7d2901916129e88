// Protocol and cross-event queries: the protocol rows of one event (w<key>p)
// by a selection, the start-card rows of the selected events' result tables
// with the card order for cut stacks, and a time of day as hhmm.
//
// Tables are opened open-only and closed again before a query returns; a
// table that cannot be opened is skipped or gives the empty result, and
// nothing is reported to the user.
#pragma once

#include "base/mem/arrays.h"
#include "base/mem/handles.h"
#include "base/text/swimtime.h"
#include "data/queries/qryentries.h"

#include <cstdint>

// One protocol record.
struct EventProtocolRow {
    int32_t ProIdxRes;
    int32_t ProIdxVer; // club
    int32_t ProIdxPer; // person
    int32_t ProIdxAk;  // age group
    int32_t ProTime;
    int32_t ProRT;
    int32_t ProPlace;
    int32_t ProType;
    int32_t ProENM;
    int32_t ProAge;
    int32_t ProBemDq;
    int32_t ProRecord;
    int32_t ProDqSt;
    int32_t ProPoint;
    int32_t ProRudoPkt;
    int32_t ProMsPoint;
    int32_t ProZE;
    int32_t ProHeat;
    int32_t gender; // character code of the first letter of ProGes
    int32_t ProGroup;
    int32_t ProWer;
};

// Selection kinds of qryEventProtocol.
enum : int {
    QRY_PROTOCOL_CLUB = 1,      // ProIdxVer == value
    QRY_PROTOCOL_AGE_GROUP = 2, // ProIdxAk == value
    QRY_PROTOCOL_STATE = 3,     // the club's state-federation index == value
    QRY_PROTOCOL_MEDALS = 4,    // places 1 to 3
};
// The records of w<key>p in record order that the selection keeps (any
// other kind keeps all); empty without table or records.
HandleArray qryEventProtocol(const char* key, int kind, int32_t value);

// One start card.
struct StartCardRow {
    int16_t eventIndex;
    int16_t cardOrder;
    int32_t lane;
    int32_t heat; // negated when the event's heats are numbered through its rounds
    int32_t sessionYear;
    int32_t resultId;  // ResId
    int32_t clubId;    // ResVerein
    int32_t personId;  // ResPerson
    int32_t entryTime; // ResMzeit
};
// The start cards of the selected events' result tables: records with a
// lane above 0 (only that lane when lane is above 0), with a person when
// personsOnly is set, and not of heat 9990; mode other than 1 takes none.
// With lane 0 or stacks given the cards are sorted by lane and card order,
// and with more than one stack each lane's cards are numbered so that
// sheets of stacks cards cut into stacks that stay in order. 1 with the
// rows (a new block in *block, *count rows); 0 with a null block when no
// card was found.
int qryResultsCrossList(int mode, int32_t stacks, int32_t lane, int personsOnly, int32_t* count,
                        MemHandle* block);

// One row of the cross-event list: a start, result or entry of a person in
// one event, or a person's place in a combined ranking (event number 0).
//
// | field          | protocols       | results        | entry lists       | combined ranking |
// |----------------|-----------------|----------------|-------------------|------------------|
// | resultId       | ProIdxRes       | ResId          | 0                 | 0                |
// | clubId         | ProIdxVer       | ResVerein      | MliVwVer          | club             |
// | personId       | ProIdxPer       | ResPerson      | MliVwPer          | person           |
// | time           | ProTime         | ResMzeit       | MliZeit (none: 0) | points           |
// | points         | 0               | 0              | MliPoint          | 0                |
// | group          | ProIdxAk        | ResLauf (heat) | -1                | 0                |
// | value          | rank value      | ResBahn (lane) | MliPlace          | 0                |
// | eventNumber    | 1-based position of the event in the event list    | 0                |
// | heatStart      | 0               | heat start hhmm| 0                 | 0                |
//
// Rank value of a protocol row: with ProType 2 (disqualified) and filter
// mode 0 minus the remark id minus 1000; else with ProType other than 0
// minus ProType; else ProPoint (points flag set) or ProPlace.
struct CrossEventRow {
    int32_t resultId;
    int32_t clubId;
    int32_t personId;
    int32_t time;
    int32_t points;
    int32_t group;
    int32_t value;
    int16_t eventNumber;
    int32_t clubPosition;   // in the club cache's name order
    int32_t personPosition; // in the person cache's name order
    int32_t heatStart;
};

// The starts of the selected clubs' persons over every event, with the
// combined rankings 1 and 2: code 130 from the protocols (filter mode 0
// every record, 2 those with ProNoRZ 1, any other mode those with ProENM
// 1), code 121 from the result tables, and for events without a result
// table from their entry lists (entries marked 0x80 in MliInfo left out).
// Combined-ranking rows of persons with their ENM flag set are not
// filtered by club. Sorted by club name, person name and event number (the
// combined rankings first); the club and person caches are left in name
// order. Empty for another code or an empty club selection (no selection
// at all means every club).
HandleArray qryCrossEventList(int code, int pointsFlag, int filterMode);

// A time of day as hours x 100 + minutes.
int32_t qryTimeToHhmm(SwimTime time);

// Event choices of qryBuildAllEventTable.
enum : int { QRY_ALL_EVENTS = 0, QRY_ENGINE_EVENTS = 1, QRY_SELECTED_EVENTS = 2 };
// Builds wkallres (code 121) or wkallpro (code 130) anew from the result or
// protocol tables of the chosen events, in list order; events whose table
// does not open are passed over. 1 when done (also when the target could
// not be created: then with nothing or what was gathered so far); 0 for
// another code or without events.
int qryBuildAllEventTable(int code, int choice);

// Makes the swim-off event "N" + key as a copy of event key in wkdef (the
// event list is released and wkdef reorganised by session and order) with
// a copy of the event's scoring table whose rows give no places. 1 when the
// swim-off event exists already or was made; 0 when the source event is
// unknown, the event list is empty, or the key has more than 5 characters
// (the swim-off key would not fit into WkNr: message 20161); -1 when wkdef
// or the scoring table could not be written (told by the engine's box; the
// event may then stand without all its scoring rows).
int qryCreateSwimOffEvent(const char* key);

// Stores in VerMGeld of every club of wkverein the entry fees (WkzMgeld of
// the event) of its persons' entries in wkmeld that have a person and
// MelCheck 0; 0 for a club without such entries. The share of wkmeld
// counted so far shows as progress in the status bar. 1; 0 when a club's
// sum could not be written.
int qrySumClubEntryFees();

// One protocol record of one or all events. The event fields come from the
// event list when the rows are sorted (0 for an event no longer listed).
struct ProtocolListRow {
    int32_t ProIdxRes;
    int32_t ProIdxVer;
    int32_t ProIdxPer;
    int32_t ProTime;
    int32_t ProPoint;
    int32_t eventIndex;
    int32_t gender; // character code of ProGes
    int32_t ProType;
    int32_t ProPlace;
    int32_t ProIdxAk;
    int32_t length;
    int32_t legs;
    uint8_t strokeCode;
    uint8_t roundType;
};
// The protocol records of event key in record order, or with an empty or
// null key those of every event (through wkallpro, in the order club,
// person, event key; the table is deleted afterwards). With sort set the
// rows are put into event order (qrySortByEventOrder).
HandleArray qryProtocolRows(const char* key, int sort);
// Fills the event fields of the rows and sorts them by gender, age group,
// round type, stroke, legs, length, event index, place and time.
void qrySortByEventOrder(HandleArray* array, ProtocolListRow* rows);

// Kinds of qryProtocolCrossList.
enum : int { QRY_CROSS_CERTIFICATES = 1, QRY_CROSS_ENM = 2 };
// The certificate rows of the selected events' protocols: kind 1 the
// records marked for a certificate (ProUrk) whose place lies within the
// bounds (a bound of 0 or below is open), kind 2 those with ProENM 1 to 8,
// any other kind none. In list order, or with clubOrder by club name, event
// and sequence. 1 with the rows (a new block in *block, null without rows);
// 0 when the event list is empty.
int qryProtocolCrossList(int kind, int clubOrder, int32_t lowestPlace, int32_t highestPlace,
                         int32_t* count, MemHandle* block);
