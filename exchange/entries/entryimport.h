// The entry-import record: the one intermediate of every club entry import.
// Whatever file a club sends (an old-format entry list, a DSV 6/7 club entry
// list, a Lenex file), its reader turns it into keyword lines of the old
// entry-list format and stores them here; the import dialog walks them and
// the storing step (exchange/entries/entrytake.h) writes what the operator accepts.
//
// Also here: the DsvKeywordTable of those lines and the value layout of each
// keyword, which every producer writes and every consumer reads:
//
// | row | keyword | values | level | value layout (fields counted from 0) |
// |---|---|---|---|---|
// | 0 | FORMAT | 1 | 0 | version; not stored as an item |
// | 1 | VEREINSMELDELISTE | 0 | 0 | not stored as an item |
// | 2 | VEREIN | 7 | 0 | 0 club name; 1 contact; 2 street; 3 postcode; 4 town; 5 unused; |
// | | | | | 6 telephone (format 4: only 0) |
// | 3 | PNMELDUNG | 5 | 0 | 0 name; 1 registration id; 2 gender; 3 birth year; 4, 5 unused; |
// | | | | | 6-8 nations; 9 DBS id; 10 IPC id; 11-13 sport classes free, breast, |
// | | | | | medley; 14 exceptions |
// | 4 | STMELDUNG | 2 | 0 | 0 team name or number; 1 age value |
// | 5 | STARTS | -2 | 0 | pairs of event (number or key) and entry time |
// | 6 | VNKENNZAHL | 1 | 2 | 0 club number |
// | 7 | LSV | 1 | 2 | 0 regional federation 1-18 |
// | 8 | NATION | 1 | 2 | 0 nation code |
// | 9 | ANSPRECHPARTNER | 8 | 2 | 0 name; 1 street; 2 postcode; 3 town; 4 country (unused); |
// | | | | | 5 telephone; 6 fax; 7 e-mail |
// | 10 | AK | 1 | 4 | 0 a number |
// | 11 | JG | 1 | 4 | 0 a number |
//
// An item's text is the values of its line in order, each followed by ";";
// a value without a ";" after it is not read. Texts are code page 1252.
// The readers of the layouts are in exchange/entries/entrylines.h.
//
// User-interface thread only.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>
#include <vector>

// Rows of the keyword table.
enum : int {
    DSVKW_FORMAT = 0,
    DSVKW_LIST = 1, // VEREINSMELDELISTE
    DSVKW_CLUB = 2, // VEREIN
    DSVKW_PERSON = 3,
    DSVKW_RELAY = 4,
    DSVKW_STARTS = 5,
    DSVKW_CLUB_NUMBER = 6,
    DSVKW_REGION = 7,
    DSVKW_NATION = 8,
    DSVKW_CONTACT = 9,
    DSVKW_AGE = 10,
    DSVKW_YEAR = 11,
};

// One keyword: its text, the number of values (-2: repeated pairs) and its
// level.
struct DsvKeyword {
    const char* keyword;
    int values;
    int level;
};
constexpr int kDsvKeywordCount = 12;
extern const DsvKeyword DsvKeywordTable[kDsvKeywordCount];

// One keyword line (8 bytes).
//
// | offset | size | field | meaning |
// |---|---|---|---|
// | 0 | 1 | keyword | row of the keyword table |
// | 1 | 1 | block | text block 0-9 holding the value text |
// | 2 | 2 | level | level of the keyword |
// | 4 | 4 | offset | byte offset of the value text in its block |
struct EntryImportItem {
    uint8_t keyword;
    uint8_t block;
    uint16_t level;
    uint32_t offset;
};
static_assert(sizeof(EntryImportItem) == 8);

constexpr int kEntryTextBlocks = 10;
constexpr uint32_t kEntryTextBlockSize = 32752;
constexpr uint8_t kEntryNoKeyword = 255;
constexpr int32_t kEntryRelayOwner = 0x7FFFFFFF; // ownerId: team record not made yet

// The record. Each value text lies NUL-terminated and whole inside one text
// block; texts are packed one after the other from offset 0 of block 0, and
// a text that would reach kEntryTextBlockSize begins the next block.
struct EntryImport {
    int32_t itemCount;
    int32_t cursor;         // item being processed; also the source item of a person row
    int32_t clubId;         // VerID chosen or created for this import; 0 none
    int32_t ownerId;        // while storing: current person or team; 0 dropped
    uint8_t gender;         // gender letter of the line being read ('X' relay)
    uint8_t relayNamed;     // 1 when the relay line being read had a name
    uint8_t dialogStep;     // 0 file choice, 2 club, 3 persons and entries
    uint8_t lastKeyword;    // keyword of the last item walked; 255 none
    uint16_t birthYear;     // of the person line being read
    int16_t formatVersion;  // 5 (default), 4 or 3
    int32_t registrationId; // of the person line being read
    int16_t ageValue;       // last AK or JG value (kept, not used)
    int16_t clubIsGerman;   // 1 when the club's nation is empty or "GER"
    MemHandle items;        // EntryImportItem[itemCount]
    MemHandle textBlocks[kEntryTextBlocks];
    // The VerIDs that the clubs of this reading went into (impStoreClub),
    // in file order: each club of a file is a club of its own, also where
    // two names of the file become one text in code page 1252.
    std::vector<int32_t> clubsTaken;
};

// The program's one record.
EntryImport& entryImport();

// Frees the item block and the text blocks, sets every field to 0 and
// lastKeyword to 255. Returns 1.
int impClearEntryImport(EntryImport* import);

// Appends an item of keyword with level and the text (length bytes, no NUL
// needed) after the last one stored. 1 stored; 0 when the ten text blocks
// are full, the keyword is outside the table or memory is short (nothing
// stored then).
int impAppendItem(EntryImport* import, int keyword, int level, const char* text, int length);

// Stores the lines of a reader (exchange/entries/entrylines.h) after the items
// already there, all or none: 1 when every line was stored; 0 when the ten
// text blocks cannot hold them or memory is short, with the items and text
// blocks taken back to what they were.
struct EntryLine;
[[nodiscard]] int impStoreLines(EntryImport* import, const std::vector<EntryLine>& lines);

// Locks the item block and the text block of the cursor's item: its text
// and its length; null (length 0) when the cursor is outside the items.
// Every successful lock is followed by impUnlockItemText.
const char* impLockItemText(EntryImport* import, int* length);
void impUnlockItemText(EntryImport* import);
// The keyword of the cursor's item; kEntryNoKeyword outside the items.
int impCurrentItemKeyword(const EntryImport* import);
