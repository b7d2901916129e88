// Two steps of the protocol builder per result and scoring besides place
// and points: the entry-time proof mark (whether a result confirmed the
// standard of its entry, and where it did not, whether a proof is on
// record), and the team points of the scorers of each club.
#pragma once

#include "data/events/eventlist.h"
#include "data/queries/qryagegroups.h"
#include "engine/protocol/protrow.h"

#include <cstdint>

// What a result type does to the proof check (meet settings 1208, 1209,
// 1219 and 1220): evaluate, never a mark, always a mark.
enum : int32_t { ENM_RULE_EVALUATE = 0, ENM_RULE_NONE = 1, ENM_RULE_ALWAYS = 2 };

struct EnmSettings {
    int32_t ruleNotStarted = 0;
    int32_t ruleDisqualified = 0;
    int32_t ruleGaveUp = 0;
    int32_t ruleOutOfCompetition = 0;
    bool acrossGroups = false; // requirements from the scorings of every group pass
};
// The settings of the open meet.
EnmSettings protReadEnmSettings();

// The proof lookups in the entries (PROOF_MISSING or PROOF_OK); the meet's
// own queries unless a test puts its own.
struct EnmLookup {
    int (*time)(const char* eventKey, int32_t clubId, int32_t personId, int32_t time);
    int (*points)(const char* eventKey, int32_t clubId, int32_t personId, int32_t points);
};
const EnmLookup& protEnmQueries();

// Sets the ENM value and scoring of every row for one scoring-group pass.
// active marks the scorings of the pass (null: all). Rows keep value 0 and
// scoring -1 when the event does not manage proofs.
void protMarkEnmProof(const EventRow& event, const ScoringRow* scorings, int32_t scoringCount,
                      const uint8_t* active, ProtocolRow* rows, int32_t rowCount,
                      const EnmSettings& settings, const EnmLookup& lookup = protEnmQueries());

// The ENM marks of the rows of the current scoring (0-based): a row in the
// scoring with an ENM value shows it when its requirement came from this
// scoring or it is not a valid result, except for places 1 to WkzENMmax.
void protSetEnmMarks(const EventRow& event, int32_t scoringIndex, ProtocolRow* rows,
                     int32_t rowCount);

// Replaces the team-points definition: the most scorers per club and the
// points by place from a text of integers separated by "," or ";". 1.
int protParseNumberList(EventProtocolRules& rules, int32_t maxPerClub, const char* text);

// Team points for the rows of the current scoring, in ranking order, once
// their places are final. 0 (nothing changed) when the scoring has no
// definition, else 1.
int protAssignTeamPoints(const EventProtocolRules& rules, ProtocolRow* rows, int32_t rowCount);

// The team points of results beyond the always-counting places that missed
// the scoring's qualifying (onlyQualifying) or guide time (onlyGuide).
struct TeamTimeRules {
    bool onlyQualifying = false; // MS_TEAM_ONLY_PZ
    bool onlyGuide = false;      // MS_TEAM_ONLY_RZ
    int32_t upToPlace = 0;       // MS_TEAM_UP_TO_PLACE
};
TeamTimeRules protReadTeamTimeRules();
void protApplyTeamTimeRules(const TeamTimeRules& rules, const ScoringRow& scoring,
                            ProtocolRow* rows, int32_t rowCount);

// Frees the scorings and the team-points definition of the rules.
void protFreeTeamPoints(EventProtocolRules& rules);
