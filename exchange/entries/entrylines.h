// The value layouts of the entry-import lines (exchange/entries/entryimport.h):
// reading one value of an item text, reading the person, relay, club,
// contact and starts lines into records, and building an item text from
// values as every producer writes it. Pure functions on 1252 texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Value n (from 0) of an item text, trimmed of blanks, when a ";" follows
// it: 1 and the value in out (cut to size - 1); 0 and an empty out when the
// line has no such value.
int impItemValue(const char* text, int n, char* out, int size);
// The same as a number: the leading digits of the value (a sign allowed);
// 0 without value or digits.
int32_t impItemNumber(const char* text, int n);

// A birth year as written: the digits up to the first other character;
// values 1 to 999 have 1900 added ("08" gives 1908), so a date written year
// first gives its year. 0 without digits.
int32_t impBirthYear(const char* text);

// A person line (PNMELDUNG).
struct EntryPersonLine {
    char surname[40];
    char firstNames[40];
    int32_t registrationId;
    char gender; // first character in capitals; 0 none
    int32_t birthYear;
    char nations[3][8]; // at most 7 characters, else empty
    int32_t dbsId;
    int32_t ipcId;
    char sportClasses[3][8]; // free, breast, medley; at most 7 characters, else empty
    char exceptions[32];     // at most 31 characters, else empty
};
// Reads a person line. The name is "surname, first names", or without a
// comma "first names surname" (the last blank separates; without a blank
// the whole is the surname); each part at most 39 characters.
void impParsePersonLine(const char* text, EntryPersonLine* line);

// A relay line (STMELDUNG): the team's name or number and its age value.
struct EntryRelayLine {
    char name[40];
    int32_t ageValue; // 0 when missing
};
void impParseRelayLine(const char* text, EntryRelayLine* line);

// The club's values from its VEREIN and ANSPRECHPARTNER lines.
struct EntryClubLine {
    char name[255];
    char contact[255];
    char street[255];
    char postcode[255];
    char town[255];
    char phone[255];
    char fax[255];
    char email[255];
};
// Fills name, contact, street, postcode, town and phone from a VEREIN line
// (with formatVersion 4 only the name); the other fields stay.
void impParseClubLine(const char* text, int formatVersion, EntryClubLine* club);
// Fills contact, street, postcode, town, phone, fax and e-mail from an
// ANSPRECHPARTNER line; the name stays.
void impParseContactLine(const char* text, EntryClubLine* club);

// One pair of a STARTS line: the event as written and the entry time text.
struct EntryStart {
    std::string event;
    std::string time;
};
// The pairs of a STARTS line, as many as it holds (a pair whose time has no
// ";" after it is not read).
std::vector<EntryStart> impParseStarts(const char* text);

// An item text from values: each value followed by ";".
std::string impJoinValues(const std::vector<std::string>& values);

// ---- Writing the lines: what the club entry readers share ---------------

// The message of a club entry file that needs more than the import holds
// ('%s': the path).
enum : int { IDS_ENTRY_IMPORT_FULL = 23590 };

// The longest item text a reader stores, its last ";" included.
constexpr size_t kEntryMaxTextBytes = 499;

// One keyword line before it is stored: keyword row, level and its text in
// code page 1252.
struct EntryLine {
    int keyword = 0;
    int level = 0;
    std::string text;
};

// An entry time as the line keeps it: a text shorter than 10 characters as
// written; a longer one that begins with "00:" without those three
// characters ("00:01:02,34" gives "01:02,34"); any other longer one with
// its ':' at the second or third character made an 'h' ("01:02:03,45"
// gives "01h02:03,45").
std::string impEntryTimeText(const std::string& time);

// Appends the line of values (impJoinValues). Values are cut, the longest
// first, until the text holds at most kEntryMaxTextBytes; none of the
// readers' lines comes near that but a damaged file. Returns the number of
// bytes cut (0 normally).
size_t impAddValuesLine(std::vector<EntryLine>* lines, int keyword, int level,
                        std::vector<std::string> values);
// Appends the STARTS lines of the pairs: as many pairs as fit into one line
// of kEntryMaxTextBytes, then a further STARTS line for the rest, so that no
// entry is lost (the walk takes every STARTS line of its owner). Nothing for
// no pairs.
void impAddStartsLines(std::vector<EntryLine>* lines, const std::vector<EntryStart>& starts);
