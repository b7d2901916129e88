// Combined rankings ("Kombiwertung"): their definitions as loaded from wkwkom, the two small
// languages of a definition (the formula that names the events and how many results count, the
// filter that restricts the persons), the marking of the events that a formula or stage text
// names, and the rule that decides which results of one person or club count and what they sum
// to. engine/kombicompute.h runs the computation on top of these.
//
// Formula language (KomDef, at most kKombiFormulaMax characters): terms separated by "," or
// ";". A plain term is an event key (or -n, the last event of session n); plain terms in a row
// form one group. "FIX(a,b,..)" counts every named event and gives nothing when one is missing;
// "BEST(n,a,b,..)" counts the n best of the named events; "MAX(n,..)" likewise with its own
// mark. Brackets do not nest.
//
// Filter language (KomFilter): terms ending in ";" or ","; a year of birth or a range
// "1995-1998", a gender letter "M" or "W", or the short name of a scoring group.
//
// User-interface thread only. The definitions are module state: kombiFreeDefinitions drops
// them (tests call it between cases).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Groupings and sort kinds of a definition.
enum : int32_t {
    KOMBI_CLUB = 1,
    KOMBI_PERSON = 2,
    KOMBI_SUM_POINTS = 10,
    KOMBI_SUM_TIMES = 11,
    KOMBI_SUM_TEAM_POINTS = 12,
};

// Types (KomTyp) with rules of their own in the computation.
enum : int32_t {
    KOMBI_TYPE_DMS = 1,
    KOMBI_TYPE_DMSJ = 2,
    KOMBI_TYPE_CUP = 9,
    KOMBI_TYPE_JTFO = 10,
};

// One wkwkom record.
struct KombiDefinition {
    int32_t selected = 0;          // set by the selection of rankings for certificates
    int32_t type = 0;              // KomTyp
    int32_t minStarts = 0;         // KomMin, raised per type
    int32_t maxCounted = 0;        // KomMax, set per type
    int32_t places = 0;            // KomAnzahl
    int32_t perAgeGroup = 0;       // KomAk, set per type
    int32_t where = 0;             // KomWhere
    int32_t maxCertificate = 0;    // KomMaxUrk
    int32_t certificateLayout = 0; // KomUrkDef
    int32_t enm = 0;               // KomEnm
    std::string name;              // KomName, trimmed
    std::string formula;           // KomDef, trimmed
    std::string stages;            // KomAus, trimmed
    std::string filter;            // KomFilter, trimmed, ending in ";" or "," when not empty
    int32_t number = 0;            // 1-based record number; names the result tables
    int32_t grouping = 0;          // KOMBI_CLUB, KOMBI_PERSON; 0: a type outside 1 to 10
    int32_t sortKind = 0;          // KOMBI_SUM_*; 0 with grouping 0
    int32_t medal[4] = {};         // KomMed1 .. KomMed4
};

// Applies the type table to a definition whose type and numbers are read: grouping, sort kind
// and the forced values.
void kombiApplyType(KombiDefinition* definition);

// Loads wkwkom into the definitions. When they are loaded and reload is not 1, returns 1 at
// once. 0 when the table is missing or empty (no definitions), else 1.
int kombiLoadDefinitions(int reload);
int32_t kombiDefinitionCount();
// The definition at index (0-based); null outside.
KombiDefinition* kombiDefinitionAt(int32_t index);
void kombiFreeDefinitions();

// --- formulas -------------------------------------------------------------------------------
// Group codes of a parsed formula.
enum : int32_t {
    KOMBI_PLAIN = 1001,
    KOMBI_FIX = 1002,
    KOMBI_BEST = 1003,
    KOMBI_MAX = 1004,
    KOMBI_FIX_DROPPED = 1005, // a FIX group or item not yet due at the current stage
};
// The item of an event key that names no event: it matches no event.
constexpr int32_t kKombiNoEvent = 0x7fff0000;
// The longest formula text read.
constexpr int kKombiFormulaMax = 255;

// A parsed formula: element 0 holds the number of elements used; from element 1 on follow
// groups {code, item count, items...}. Items are 0-based event indexes (kKombiNoEvent for an
// unknown key) or negative numbers -n; the first item of a BEST or MAX group is its count n.
using KombiFormulaCode = std::vector<int32_t>;

// Parses a formula; event keys are looked up in the event list (without regard to case).
// false (code empty) when a bracket opens inside an open bracket or the text is longer than
// kKombiFormulaMax; an empty text gives {1}.
[[nodiscard]] bool kombiParseDefinition(const char* text, KombiFormulaCode* code);
// Whether the parsed formula holds a FIX, BEST or MAX group.
bool kombiFormulaHasFunctions(const KombiFormulaCode& code);

// Sets the ranking mark (engineMark2) of every event of the event list from a formula or a
// stage text: "W", "M", "X" by gender, "S" relays, "E" individual events, a gender letter
// followed by "S" or "E" both, "ALLE" every event, any other text the events of its formula.
// 0 when the grouping is 0, the list cannot be locked or the formula is refused; else 1.
int kombiMarkEvents(const KombiDefinition& definition, const char* text);

// --- filters ----------------------------------------------------------------------------------
enum : int32_t { KOMBI_FILTER_GENDER = -10, KOMBI_FILTER_GROUP = -11 };
// A parsed filter: element 0 holds 1 + 2 x pairs; then pairs (first year, last year),
// (KOMBI_FILTER_GENDER, 'M' or 'W'), (KOMBI_FILTER_GROUP, 1-based scoring group).
using KombiFilterCode = std::vector<int32_t>;
// Parses a filter; false (code empty) when the text is empty or holds no separator.
[[nodiscard]] bool kombiParseFilter(const char* text, KombiFilterCode* code);

// --- counting the results of one person or club -------------------------------------------------
enum : int32_t {
    KOMBI_MARK_PLAIN = -1,
    KOMBI_MARK_BEST = -2,
    KOMBI_MARK_FIX = -3,
    KOMBI_MARK_MAX = -4,
};
constexpr int32_t kKombiDroppedEvent = 32767;

// One result of one person or club while a ranking is computed.
struct KombiWorkRow {
    int32_t record;   // the result's position in the computation's row list
    int32_t mark;     // 0 not counted, KOMBI_MARK_*; after summing, the first row of a group
                      // holds the number of counted results
    int32_t scratch;  // flag while marking
    int32_t event;    // 0-based event index; kKombiDroppedEvent a dropped duplicate
    int32_t ageGroup; // ProIdxAk when ranked per age group, else -2
    int32_t value;    // points, time or team points; after summing, the first row of a group
                      // holds the sum
};

// Marks and sums the results of one person or club: rows come back grouped by age group (each
// group's first row carrying the count and the sum); rows dropped as duplicates are removed.
// formula null: every result counts (up to the maximum counted).
void kombiMarkRelevantData(const KombiDefinition& definition, const KombiFormulaCode* formula,
                           std::vector<KombiWorkRow>* rows);
// The marking of one group of rows [first, first + count) already in value order (larger is
// better).
void kombiMarkResultsWithDefinitionFunctions(const KombiDefinition& definition,
                                             const KombiFormulaCode* formula, KombiWorkRow* rows,
                                             int32_t count);
// Writes the rows to the debug trace.
void kombiTraceRows(const KombiWorkRow* rows, int32_t count, int32_t step, const char* label);
