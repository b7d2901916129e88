// The value layouts of the entry-import lines (exchange/entryimport.h):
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
