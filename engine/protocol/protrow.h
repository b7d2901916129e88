// The rows of an event's results protocol while it is built: one
// ProtocolRow per result (kept in ranking order by the builder), and the
// rules of the event that the builder's steps share.
#pragma once

#include "base/mem/arrays.h"
#include "db/tablefields.h"

#include <climits>
#include <cstdint>
#include <vector>

// Result types of a protocol row.
enum : int16_t {
    RT_VALID = 0,
    RT_NOT_STARTED = 1,
    RT_DISQUALIFIED = 2,
    RT_WITHDRAWN = 3,
    RT_GAVE_UP = 4,
    RT_OUT_OF_COMPETITION = 5,
    RT_WITHDRAWN_NO_PROOF = 6,
};

// The time of a result without a time.
constexpr int32_t kProtocolNoTime = INT32_MAX;
// Result ids of the results read from a linked event are raised by this.
constexpr int32_t kLinkedResultOffset = 5000;

struct ProtocolRow {
    int32_t resultId;   // ResId (+ 5000 for the linked event's results)
    int32_t clubId;     // ResVerein
    int32_t personId;   // ResPerson
    int32_t ageGroupId; // WerAK of the current scoring
    int16_t type;       // ResTyp, adjusted on reading
    int16_t finishOrder;
    int32_t time; // ResZeit; kProtocolNoTime without a time
    int32_t reactionTime;
    int32_t dqRemark;
    int32_t dqCode;
    int32_t proofConfirmed; // ResEnmOk
    int16_t place;          // in the current scoring
    int16_t openPlace;      // over the whole event
    int16_t enmMark;        // written to ProENM
    int16_t guideMissed;    // written to ProNoRZ
    int16_t enmValue;       // 0 none, 1 proof missing, 2 proof on record
    int16_t enmScoring;     // 0-based scoring whose requirement decided; -1 none
    int16_t points;
    int16_t rudolph;
    int16_t age;
    int16_t ageClass;
    int16_t heat;
    int16_t heatRank;
    int16_t lane;
    int16_t teamPoints;
    int16_t birthYear;
    int16_t scoring;      // 1-based number of the current scoring; 0 not in it
    int16_t scoringCount; // scorings listing it as valid; -1 once listed otherwise
    int16_t certificate;
    int16_t scoringGroup;
    int16_t hasIpcId;
    char gender[2];
    char groupText[16]; // ResWGroup
    char nation[8];
    uint32_t recordBits; // record types equalled or broken
    uint8_t info;        // ResInfo
    uint8_t inGroup;     // 1 while the result belongs to the current scoring-group pass
    int16_t medalPlaces[4];
};

// The rules of one event while its protocol is built.
struct EventProtocolRules {
    int32_t heatOrderInverted = 0;   // WkLaufInv: 2 inverted, 0 and 1 normal
    int32_t certificatePlaces = 0;   // WkUrkPlatz
    int32_t certificateOpen = 0;     // WkUrkOffen
    int32_t certificateMinTime = 0;  // WkUrkMinZ
    int32_t certificateMinCount = 1; // WkUrkMinN, at least 1
    HandleArray scorings{};          // ScoringRow of qryEventScorings
    // The team points of the current scoring: the most scorers per club
    // (0 or less: no limit) and the points by place.
    int32_t teamMaxPerClub = 0;
    std::vector<int32_t> teamPoints;
};
