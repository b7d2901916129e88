// The DSV list files of formats 6 and 7, by which the German swimming
// federation exchanges meet definitions, club entries and results: the list
// kinds, the constant definition table of every line tag of every kind (its
// values in line order, their types, required marks and allowed values), the
// lookups over it, and the conversions between the program's code page 1252
// and the UTF-8 of the files. The readers (exchange/dsv/dsvread.h) are driven by
// the table; the writers spell the same tags in their own code.
//
// File form:
//   - UTF-8 text without a byte-order mark; lines end with CR LF.
//   - An element line: the tag, ":" and one blank, then every value followed
//     by ";" (the last one too). An empty value is an empty field. Values
//     are never quoted and never hold ";" (a writer turns it into ",").
//   - A comment line: "(* " + text + " *)".
//   - The end line "DATEIENDE", the last line, without a line end.
//   - At most 99 values per line. The kind and the format number (6 or 7)
//     stand in the FORMAT line.
//
// The table's names and allowed values are UTF-8, as the files are. Tags and
// names are compared case-sensitively.
#pragma once

#include "base/text/nearlatin.h"

#include <cstdint>
#include <string>
#include <string_view>

// The list kinds; the FORMAT line names them.
enum DsvListKind : int32_t {
    DSV_KIND_NONE = 0,
    DSV_KIND_DEFINITION = 1,  // "Wettkampfdefinitionsliste"
    DSV_KIND_CLUB_ENTRY = 2,  // "Vereinsmeldeliste"
    DSV_KIND_CLUB_RESULT = 3, // "Vereinsergebnisliste"
    DSV_KIND_MEET_RESULT = 4, // "Wettkampfergebnisliste"
};

// Element kinds: the type of an element entry (100 and above). Several tags
// share a kind across list kinds (PNMELDUNG and PERSON, STMELDUNG and
// STAFFEL, STAFFELERGEBNIS and STERGEBNIS, KARIABSCHNITT and KAMPFGERICHT).
enum DsvElementKind : int32_t {
    DSV_EL_FORMAT = 101,
    DSV_EL_ERZEUGER = 102,
    DSV_EL_VERANSTALTUNG = 103,
    DSV_EL_VERANSTALTUNGSORT = 104,
    DSV_EL_AUSSCHREIBUNGIMNETZ = 105,
    DSV_EL_VERANSTALTER = 106,
    DSV_EL_AUSRICHTER = 107,
    DSV_EL_MELDEADRESSE = 108,
    DSV_EL_MELDESCHLUSS = 109,
    DSV_EL_BANKVERBINDUNG = 110,
    DSV_EL_BESONDERES = 111,
    DSV_EL_ABSCHNITT = 112,
    DSV_EL_WETTKAMPF = 113,
    DSV_EL_WERTUNG = 114,
    DSV_EL_PFLICHTZEIT = 115,
    DSV_EL_MELDEGELD = 116,
    DSV_EL_DATEIENDE = 117,
    DSV_EL_VEREIN = 118,
    DSV_EL_ANSPRECHPARTNER = 119,
    DSV_EL_KARIMELDUNG = 120,
    DSV_EL_KAMPFGERICHT = 121, // KARIABSCHNITT in club entry lists
    DSV_EL_TRAINER = 122,
    DSV_EL_PERSON = 123, // PNMELDUNG in club entry lists
    DSV_EL_STARTPN = 124,
    DSV_EL_STAFFEL = 125, // STMELDUNG in club entry lists
    DSV_EL_STARTST = 126,
    DSV_EL_STAFFELPERSON = 127,
    DSV_EL_PERSONENERGEBNIS = 128,
    DSV_EL_STAFFELERGEBNIS = 129, // STERGEBNIS in meet result lists
    DSV_EL_PNZWISCHENZEIT = 130,
    DSV_EL_STZWISCHENZEIT = 131,
    DSV_EL_PNERGEBNIS = 132,
    DSV_EL_PNREAKTION = 133,
    DSV_EL_STABLOESE = 134,
    DSV_EL_NACHWEIS = 135,
    DSV_EL_HANDICAP = 136,
};

// Value types: the type of a value entry (below 100). Only DSV_VT_ID is acted
// on; the others describe the value's form.
enum DsvValueType : int32_t {
    DSV_VT_ID = 10, // the integer key of the line
    DSV_VT_INT = 11,
    DSV_VT_TEXT = 12,
    DSV_VT_CODE = 13,
    DSV_VT_SWIMTIME = 14,
    DSV_VT_DATE = 15,
    DSV_VT_TIMEOFDAY = 16,
    DSV_VT_AMOUNT = 17,
    DSV_VT_AGE = 18,
};

// One entry of the table. An element entry (type 100 and above) is followed
// by its value entries in the order of the values on the line.
struct DsvFieldDef {
    const char* name;    // the German tag of an element, or the German name of a value
    const char* xmlName; // its name in the reader's element tree; "" = the German name
    int32_t type;        // DsvElementKind or DsvValueType
    int32_t required;    // 1 required, 0 optional (validation uses the values' flags)
    const char* allowed; // allowed values separated by ";"; "" = any value
};

// The table of one list kind.
struct DsvKindTable {
    const char* listName; // the name in the FORMAT line
    const DsvFieldDef* entries;
    int32_t count;
};

// Index 1 to 4 by DsvListKind; index 0 is empty.
extern const DsvKindTable DsvDefinitionTable[5];

// Lookups. kind is a list kind 1 to 4, entry an index into its array; out
// of range they give -1, 0 or null as said.
//
// The first element entry whose German name is the tag (one trailing ":"
// removed); -1 for a null or empty tag, a kind out of range or no match.
int32_t dsv7DefFindTag(int32_t kind, const char* tag);
int32_t dsv7DefType(int32_t kind, int32_t entry);     // 0 out of range
int32_t dsv7DefRequired(int32_t kind, int32_t entry); // 1 or 0
const char* dsv7DefName(int32_t kind, int32_t entry); // null out of range
// The XML name, the German name when the XML name is empty; null out of range.
const char* dsv7DefXmlName(int32_t kind, int32_t entry);
// The allowed values; null when any value is allowed or out of range.
const char* dsv7DefAllowedValues(int32_t kind, int32_t entry);
// The number of value entries after the entry up to the next element entry.
int32_t dsv7DefAttributeCount(int32_t kind, int32_t entry);
// The FORMAT line's list name of the kind; null out of range.
const char* dsv7ListName(int32_t kind);

// Conversions between the program's code page 1252 and UTF-8, exact in both
// directions for the characters of 1252 (the euro sign, the German quotes
// and dashes of 0x80-0x9F included); a byte that 1252 leaves undefined
// keeps its code point, which the way back makes '?'.
std::string dsvLatin1ToUtf8(std::string_view text);
// The text made one spelling of its name, and a letter that 1252 cannot
// hold its nearest Latin letters (base/text/nearlatin.h: "ł" "l",
// "Лебедев" "Lebedev"; a Cyrillic name after the scheme of its letters'
// language, else of language); another character that 1252 cannot hold,
// and each byte of a malformed sequence (a stray continuation byte, a cut
// or overlong sequence, a surrogate), becomes '?'. When replaced is given,
// the number of characters that 1252 cannot hold and of malformed bytes is
// added to it.
std::string dsvUtf8ToLatin1(std::string_view text, int32_t* replaced = nullptr,
                            NearLatinLanguage language = NearLatinLanguage::Other);
// Whether the text is well-formed UTF-8 throughout.
bool dsvIsUtf8(std::string_view text);
