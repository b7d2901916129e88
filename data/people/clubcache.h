// The club cache: the meet's clubs (table wkverein) in memory, for turning a club id into names,
// nation, town, numbers and money texts, ordering clubs for lists and copying their e-mail
// addresses to the clipboard.
//
// One movable block: a ClubCacheHeader, count ClubRow rows, then the rows' texts; a text offset
// counts from the start of the block, 0 meaning that the text was not loaded. Built on the first
// clubLock (build mode 1), locked for every access, released when the meet changes or club data is
// rewritten (clubRelease). Every successful clubLock is paired with one clubUnlock; locks nest.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>
#include <string>

struct ClubCacheHeader {
    int32_t count;     // rows
    int32_t textBytes; // bytes of text behind the rows
    int32_t sortType;  // the order of the rows (clubSort)
};

// Positions of the texts of a row, in the order of ClubRow::texts.
enum : int {
    CT_NAME = 0,      // VerName
    CT_SHORT,         // VerKurz
    CT_NATION,        // VerNation
    CT_NUMBER,        // VerNummer
    CT_TOWN,          // VerOrt
    CT_SCORING_GROUP, // VerWGroup
    CT_CONTACT,       // VerPerson; VerMeldung in build mode 3
    CT_ADDRESS,       // VerAdresse
    CT_POSTCODE,      // VerAdrPlz
    CT_ADDRESS_TOWN,  // VerAdrOrt
    CT_PHONE,         // VerAdrTel
    CT_FAX,           // VerAdrFax
    CT_EMAIL,         // VerEMail
    CT_MONEY,         // VerMGeld plus VerGebuehr as "units.cents"
    CT_PAYMENT,       // VerZahlung
    CT_PARTICIPANTS,  // VerTeilnehmer
    CT_SINGLES,       // VerEinzel
    CT_RELAYS,        // VerStaffel
    CT_MAIL_ENTRY,    // VerMailEntry
    CT_COUNT
};

struct ClubRow {
    int32_t texts[CT_COUNT]; // offsets from the start of the block; 0 = not loaded
    int16_t state;           // VerLSV (1-based state federation)
    int32_t clubId;          // VerID
    int32_t points;          // VerPunkte
    int32_t clubType;        // VerType
    int32_t locked;          // VerVal1; not 0 = locked
    int32_t clubCode;        // VerKennzahl
};

// Sort types of clubSort.
enum : int {
    CS_ID = 1,     // VerID ascending
    CS_NAME = 2,   // name (also every type not listed)
    CS_NATION = 4, // nation ("GER" last), town (clubs without one after), name
    CS_STATE = 5,  // state federation, then as CS_NATION
};

// Builds (mode 1) when there is no cache, then locks: 1 with the block, the first row and the
// count; 0 with null outputs and nothing locked when there are no clubs.
int clubLock(const char** block, ClubRow** rows, int32_t* count);
// Unlocks once; with releaseFlag also releases the cache. 0.
int clubUnlock(int releaseFlag);
// Drops the team cache and frees the block.
void clubRelease();
int32_t clubCount(); // 0 when the cache is not built; never builds
// Releases an existing cache, then builds one with the texts of the mode (2 all, 3 the first seven
// with VerMeldung, others the first six) sorted by name and counts the locked clubs into the meet
// settings. With mode 0 on an existing cache nothing is built. The block (owned by the cache), null
// when nothing was built.
MemHandle clubBuild(int mode);
// Sorts the rows (nothing moves when they are in that order): the number of clubs, 0 when empty.
int32_t clubSort(int sortType);
int32_t clubIndexOf(int32_t clubId);         // -1 when absent or the cache is empty
int32_t clubIdOfName(const char* name);      // VerID of the first row of that name (any case), 0
int32_t clubIdAt(int32_t index);             // -1 outside the rows
int32_t clubTypeAt(int32_t index);           // -1 outside the rows
int32_t clubValue(int32_t clubId, int code); // 0: VerVal1; 2: VerLSV - 1; others 0
int32_t clubTextNumber(int32_t clubId, int textIndex); // number at the start of a text, else 0
int32_t clubPoints(int32_t clubId);
int clubUnused();
// An amount of money as text ("12,50", "12.5", "  7.05", "12") in cents.
int32_t clubParseMoney(const char* text);
// Replaces every old character of text in place: the text's length (0 for null).
int cacheReplaceChar(char* text, char oldChar, char newChar);

// The e-mail addresses of the clubs (longer than 6 characters) in the current row order, each
// followed by the separator (";" for kind 1, "," for others; for kinds other than 1 the separator
// after the last address is left off), rebuilding the cache with all texts first. The number of
// addresses joined.
int clubEmailList(int separatorKind, std::string& text);
// Copies clubEmailList to the clipboard as text and tells how many addresses were copied; nothing
// when no club has an address.
void clubCopyEmailsToClipboard(WindowHandle owner, int separatorKind);
