// Writing DSV 6/7 lists (format in exchange/dsv/dsvdef.h): every list is first
// built as a line tree in an XmlDocument and then written out as text. This
// file holds the line tree and its writing, the blocks that every written
// kind shares (comments, FORMAT, ERZEUGER, the meet block, sessions and
// officials, events, scorings and required times) and the event definition
// list (Wettkampfdefinitionsliste). The result lists build on it
// (exchange/dsv/dsvresults.h), the export commands call both
// (exchange/dsv/dsvexport.h). Club entry lists are only read, never written.
//
// The line tree: root element "DSV"; each child of the root is one line in
// the order of adding. An element without a text is an element line, its
// name the tag and its attributes, in the order added, the values (the
// attribute names are labels and are not written). An element with a text
// ("COMMENT") is a comment line. Each attribute is one value, written as it
// stands but for a ";", which would split it (dsvValueText).
//
// Every value a writer puts into a line follows the definition table: the
// lists validate against it (dsv7ValidateRows) without errors, so that other
// programs, which validate against the same definition, take them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct XmlDocument;
struct EventRow;

// The program's name and version in the comment and ERZEUGER lines.
constexpr char kDsvProductName[] = "Tavena";
constexpr char kDsvProductVersion[] = "2.64";

// Settings of the installation (Settings values of the program's registry
// key, empty when not set): the contact of the ERZEUGER line and the web page
// in the banner of the format 5 entry file.
constexpr char kDsvContactSetting[] = "DsvCreatorContact";
constexpr char kDsvWebPageSetting[] = "ProductWebPage";
std::string dsvCreatorContact();
std::string dsvProductWebPage();

// The values of a club's VEREIN line: name, club number with four digits,
// regional association number, nation ("GER" when empty).
std::vector<std::string> dsvClubValues(int32_t club);

// A value as a list line holds it: every ";" (which would end the value)
// as ",".
std::string dsvValueText(std::string text);
// Turns every ";" into "," and every ":" into "." in place; the length (0 for
// null). The rule of free texts in the lines of the format 5 entry file,
// where a word before a ":" reads as a keyword, and of the officials.
int dsvSanitizeValue(char* text);

// --- the line tree ------------------------------------------------------------------------
// A new tree with its root "DSV" (*root); null when memory is short.
XmlDocument* dsv7NewTree(uint32_t* root);
// Adds an element line; 0 when it cannot be added.
uint32_t dsv7AddLine(XmlDocument* tree, uint32_t root, const char* tag);
// Appends a value (a text or a number) to an element line; the label names
// it in the tree only.
void dsv7AddValue(XmlDocument* tree, uint32_t line, const char* label, const char* value);
void dsv7AddValue(XmlDocument* tree, uint32_t line, const char* label, int32_t value);
// Adds a comment line.
void dsv7AddComment(XmlDocument* tree, uint32_t root, const char* text);

// The file text of a tree: every line of the root in order, "DATEIENDE"
// last without a line end; UTF-8, lines end with CR LF. *lines (may be null)
// receives the number of lines before the end line.
std::string dsv7TreeText(XmlDocument* tree, int32_t* lines);
// Writes the tree to path (through path + ".new", moved in when complete,
// so that a failed write leaves an older file as it was). The number of
// lines before the end line; 0 for an absent tree; -1 when the file cannot
// be written.
int32_t dsv7WriteTree(XmlDocument* tree, const char* path);

// --- shared blocks ------------------------------------------------------------------------
// The comment, FORMAT (list name, version) and ERZEUGER lines.
void dsv7AddFormatAndCreator(XmlDocument* tree, uint32_t root, const char* listName,
                             int32_t version);
// VERANSTALTUNG, VERANSTALTER and AUSRICHTER; with withInvitation also
// VERANSTALTUNGSORT, AUSSCHREIBUNGIMNETZ, MELDEADRESSE and, where their
// settings allow, MELDESCHLUSS, BESONDERES and NACHWEIS.
void dsv7AddMeetBlock(XmlDocument* tree, uint32_t root, int withInvitation);
// Postal code and town of the pool's town text: the first number (digits up
// to a blank, ";" or "-") with five digits, empty unless it lies in 1 to
// 99999; the rest trimmed, "-" and ";" as blanks.
void dsvSplitPostalTown(const char* text, std::string* postalCode, std::string* town);
// The number of sessions the lists name: the highest session of any event
// (0 without events).
int32_t dsvSessionCount();
// The ABSCHNITT lines of sessions 1 to dsvSessionCount (the long form of the
// definition list with definitionForm) and, with withOfficials, the
// KAMPFGERICHT lines. Nothing without events.
void dsv7AddSessionsAndOfficials(XmlDocument* tree, uint32_t root, int definitionForm,
                                 int withOfficials);
// 1 for the discipline types 0 to 9 and 15 to 17, else 0.
int dsvIsExportableEvent(int32_t disciplineType);
// The round letter of a round type in a list kind: E, V, Z, F, and N (6) and
// A (7) where the kind allows them (result lists), else E.
char dsvRoundLetter(int32_t roundType, int32_t listKind);
// Appends the event's Wettkampfnr and Wettkampfart values (the number and
// the round letter) to an element line.
void dsv7AddEventNumberAndRound(XmlDocument* tree, uint32_t line, const EventRow& event,
                                int32_t listKind);
// One WETTKAMPF line per event (without allEvents only the exportable ones).
void dsv7AddEvents(XmlDocument* tree, uint32_t root, int allEvents, int32_t listKind);
// WERTUNG lines, or with requiredTimes PFLICHTZEIT lines, of the admitted
// events; with agesAsYears ages become years of birth.
void dsv7AddAgeGroups(XmlDocument* tree, uint32_t root, int agesAsYears, int requiredTimes,
                      int allEvents, int32_t listKind);

// --- the event definition list ------------------------------------------------------------
// The line tree of a Wettkampfdefinitionsliste; null when the meet has no
// events or memory is short. version is 6 or 7.
XmlDocument* dsv7BuildDefinitionList(int32_t version, int allEvents);
// Builds, writes and frees the tree: the lines written; 0 when no tree was
// built; -1 when the file cannot be written.
int32_t dsv7WriteDefinitionList(const char* path, int32_t version, int allEvents);
