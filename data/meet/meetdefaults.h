// What a meet gets while something is still empty: the stroke and gender
// text tables, the default sessions, events, combined rankings and age
// groups of the team championships (meet type 1 DMS, 2 DMS J), the two
// checks of an entry's time proof against wkmeld, and the built-in item
// lists of the printed forms and the built-in print fonts.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>

// Question asked before a short event list is replaced by the team
// championship's events (with the number of events it holds).
enum : int { IDS_REPLACE_EVENTS = 20130 };

// Fills defstr (code 10, texts 8131 on) or defges (code 11, texts 8120 on)
// when it is empty, or defstr when it has five rows or fewer: text k of the
// run ("letter;name") becomes record k, field by field; the run ends at the
// first missing text. Rows already there are overwritten in place. Other
// codes are ignored.
void dbFillTextTable(ModuleHandle module, int code);

// The defaults of meet types 1 and 2. Each returns the records of its table
// afterwards; 0 for another meet type or when the table cannot be opened.
//
// Sessions: two sessions dated 1 January of this year (type 1 from October
// on: of the next year), only into an empty wkabs.
int32_t meetCreateDefaultSessions(int meetType);
// Events: the sessions first; then type 1 writes 17 pairs of women's and
// men's events per session (68 with two sessions) into an empty wkdef. A
// wkdef of 1 to 67 events is replaced only after the user agreed (question
// IDS_REPLACE_EVENTS), and never when there are entries or an event has an
// entry list, results or a protocol; the replaced events lose their per-event tables
// (entry lists, heats, results, protocols, scorings). Type 2 writes no
// events and keeps the ones there. When wkdef, wkabs or wkmeld stands but
// cannot be read, nothing is written and the answer is 0, after one box
// that names the file (dbRefuseUnreadable).
int32_t meetCreateDefaultEvents(int meetType);
// Combined rankings: the sessions first; type 1 writes the two team
// rankings "DMS-Wertung Frauen" and "DMS-Wertung Männer" into an empty
// wkwkom.
int32_t meetCreateDefaultKombis(int meetType);
// Age groups into an empty wkak: "Offene Wertung"; type 2 also "Jugend A"
// to "Jugend E".
int32_t meetCreateDefaultAgeGroups(int meetType);
// Creates nothing; 0.
int32_t meetCreateDefaultScorings(int ignored);

// The program's build date and time ("Mmm dd yyyy hh:mm:ss").
const char* meetBuildDate();

// Results of the proof checks.
enum : int { PROOF_MISSING = 1, PROOF_OK = 2 };
// Whether the first entry of the person of the club in the event proves the
// entry time: its proof time (MelEnmZeit) is above 0 and not above time, or
// it is marked proven (MelEnmOK). PROOF_MISSING also when proof management
// (MS_ENM_ON) is off, wkmeld cannot be opened or the key cannot stand in a
// filter.
int qryEntryTimeProven(const char* eventKey, int32_t clubId, int32_t personId, int32_t time);
// The same with the proof points (MelEnmPoint), which must not be below
// points.
int qryEntryPointsProven(const char* eventKey, int32_t clubId, int32_t personId, int32_t points);

// One item of a built-in form layout, as in the block of
// meetDefaultFormItems:
//
// | offset | size | field | meaning |
// |---|---|---|---|
// | 0 | 4 | x | left position |
// | 4 | 4 | y | top position |
// | 8 | 4 | width | 0 for a vertical line |
// | 12 | 4 | height | 0 for a one-line item or a horizontal line |
// | 16 | 4 | format | text alignment: 0 left, 1 centred, 2 right |
// | 20 | 4 | font | font number |
// | 24 | 4 | item | 1 line, 2 frame, 10 the item's text, others a data item |
// | 28 | 60 | text | the text of item 10, zero-padded |
struct FormItemDef {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t font;
    int32_t item;
    char text[60];
};
static_assert(sizeof(FormItemDef) == 88);

// A new movable block with the built-in items of form type 11, 12, 13, 22
// or 25 and their number in *count; null and 0 for other form types or
// when the block cannot be had. The caller frees it.
MemHandle meetDefaultFormItems(int formType, int32_t* count);

// Fields of one built-in print-font row, four integers in this order (the
// order of the defprt fields: height, then italic before underline).
enum : int {
    PFONT_HEIGHT = 0,
    PFONT_ITALIC = 1,
    PFONT_BOLD = 2,
    PFONT_UNDERLINE = 3,
    PFONT_FIELDS = 4,
    PFONT_ROWS = 49,
};
// For kind 11 a new movable block of the 49 built-in print-font rows (196
// integers) and 196 in *count; null and 0 otherwise. The caller frees it.
MemHandle meetDefaultPrintFonts(int kind, int32_t* count);
