// The person cache: the meet's persons (table wkperson) in memory, for turning a person id into
// club, names, birth year, gender, nation and sport classes, and for ordering persons by name.
//
// Two movable blocks: the row block (a PersonCacheHeader, then one PersonRow per wkperson record)
// and the text block (the rows' texts one after the other, each with its terminating zero; a row
// holds offsets from the start of the text block). It is built on the first personLock, locked for
// every access and released when the meet changes or person data is rewritten (personRelease).
// Every successful personLock is paired with one personUnlock; locks nest.
//
// Also here: appending a person to wkperson and counting every person's entries into wkperson.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>

// Row block header.
//
// | field | meaning |
// |---|---|
// | count | rows (wkperson's record count at build time) |
// | textBytes | bytes used in the text block |
// | sortMode | 0 record order (after building), 1 by person id, other values by name |
// | referenceYear | the year the stored ages were computed for (0 after building) |
// | textBlock | the text block |
struct PersonCacheHeader {
    int32_t count;
    int32_t textBytes;
    int32_t sortMode;
    int32_t referenceYear;
    MemHandle textBlock;
};

// One person. Texts are offsets into the text block.
struct PersonRow {
    int32_t lastName;             // PerName
    int32_t firstName;            // PerVorname
    int32_t scoringGroup;         // PerWGroup
    int32_t nation;               // PerNation; "GER" when the field is empty
    int32_t sportClass;           // PerSkS
    int32_t sportClassBreast;     // PerSkSB
    int32_t sportClassMedley;     // PerSkSM
    int32_t sportClassExceptions; // PerSkExcept
    int32_t personId;             // PerId
    int32_t clubId;               // PerVwVer
    int32_t personNumber;         // PerNr
    int32_t disabledSportId;      // PerIdDBS
    int32_t ipcId;                // PerIdIPC
    uint16_t birthYear;           // PerJhg; below 1000 an age, not a year
    uint16_t age;                 // age in the reference year (personComputeAges)
    char gender[2];               // letter of PerGes and a terminating zero
    uint16_t entries;             // PerStarts, or the earlier starts of the start counts
    uint16_t relay;               // PerRelay: 1 with a relay entry
    uint16_t mark;                // work value (non-starts of a session)
};

// personAttribute codes.
enum : int {
    PA_NUMBER = 11,
    PA_MARK = 12,
    PA_ENTRIES = 13,
    PA_AGE = 14,
    PA_GENDER = 15,
    PA_CLUB = 16,
    PA_BIRTH_YEAR = 17,
    PA_NUMBER2 = 18,
    PA_DBS_ID = 19,
    PA_IPC_ID = 20,
};

// --- lifetime -----------------------------------------------------------------------------------
// Builds the cache when there is none, then locks both blocks: 1 with the text block, the first
// row and the count; 0 with null outputs and nothing locked when there are no persons.
int personLock(const char** texts, PersonRow** rows, int32_t* count);
// Unlocks both blocks once; with freeFlag also frees them (the next lock rebuilds). 0.
int personUnlock(int freeFlag);
// Drops the athlete cache and frees both blocks.
void personRelease();
bool personIsLoaded();
// A new row block read from wkperson (its text block hangs off the header), unlocked; null when
// wkperson cannot be opened or memory is short.
MemHandle personBuild();

// --- order and lookups --------------------------------------------------------------------------
// Sorts the rows: mode 1 by person id, any other mode by last name, then first name (German
// collation); persons with equal names keep their order. Nothing moves when the rows are already in
// that mode. The number of rows; 0 when the cache is empty.
int32_t personSort(int mode);
// Stores the age of every row in the reference year (nothing when already computed for it).
void personComputeAges(int referenceYear);
// The index of the row of a person id within locked rows: the remembered last hit, a bisection
// when the rows are in id order, else a scan; -1 when absent.
int32_t personFindIndex(const PersonRow* rows, int32_t count, int32_t personId);
int32_t personIndexOf(int32_t personId); // -1 when absent or the cache is empty
int32_t personIdAt(int32_t index);       // -1 outside the rows
// The value of a PA_* code; 0 when unknown. *notFound (may be null) is 1 when the person is not
// cached or the code is not listed.
int32_t personAttribute(int32_t personId, int code, int* notFound);
// Stores PA_NUMBER, PA_MARK, PA_ENTRIES or PA_AGE: 1, else 0.
int personSetAttribute(int32_t personId, int code, int32_t value);
// Club, birth year (an age turned into a year with a reference year above 0) and gender letter:
// true when the person was found. Outputs may be null.
bool personClubYearGender(int32_t personId, int referenceYear, int32_t* clubId, int16_t* year,
                          char* gender);
// The person id of the first row (current order) matching every criterion given: club id above 0,
// last name, first name and gender equal ignoring letter case (null = any), year not 0 equal to
// PerJhg; 0 when none.
int32_t personFind(int32_t clubId, const char* lastName, const char* firstName, const char* gender,
                   int32_t year);
void personClearMarks();

// --- age display for texts (process-wide, survives rebuilds) ------------------------------------
void personSetAgeMode(int mode, int variant); // mode (negative: 0) in bits 0-3, variant above
int personAgeMode();
void personSetReferenceYear(int year); // stored when 1980..2100, else 0
int personReferenceYear();

// --- sport classes ------------------------------------------------------------------------------
// The stroke letter chooses the class: 'B' breaststroke, 'L' and 'M' medley, others the general
// class. A medley stroke choice above 0 turns 'M' and 'L' into 1 'R', 2 'B', 3 'S', 4 'F' first.
// The display text ("S5", "SB5", "SM5", "AB", "-", a free text); its length. An unknown person
// gives an empty text.
int personSportClassText(int32_t personId, char stroke, int medleyChoice, char* text, int size);
int personSportClass(int32_t personId, char stroke, int medleyChoice); // 1..14, else 0
int personSportClassLevel(int32_t personId, char stroke);              // 0..15; -1 unknown person
bool personHasSportClass(int32_t personId, char stroke);

// --- writing wkperson ---------------------------------------------------------------------------
// One new person of personAppend. Texts may be null; a null sport class is stored empty.
struct PersonRecord {
    int32_t clubId = 0;                         // PerVwVer; refused when 0 or below
    const char* lastName = nullptr;             // PerName; refused when null or empty
    const char* firstName = nullptr;            // PerVorname; refused when null
    const char* gender = nullptr;               // PerGes; refused when null
    const char* yearText = nullptr;             // PerJhg; refused when null
    int32_t personNumber = 0;                   // PerNr: stored when 1 to 9999999, else 0
    const char* sportClass = nullptr;           // PerSkS
    const char* sportClassBreast = nullptr;     // PerSkSB
    const char* sportClassMedley = nullptr;     // PerSkSM
    const char* sportClassExceptions = nullptr; // PerSkExcept
    int32_t disabledSportId = 0;                // PerIdDBS: stored when 1 to 9999999, else 0
    int32_t ipcId = 0;                          // PerIdIPC: stored when 1 to 9999999, else 0
};
// What personAppend does with the person cache around its write.
enum class PersonAppendCache : int {
    Keep = 0,    // left as it is: the new person is not in it until it is built again
    Release = 1, // released before the write; the next lock builds it with the new person
    Rebuild = 2, // released before the write and built again after it
};
// Appends a person: the new person id, 0 when refused (see PersonRecord) or not written.
[[nodiscard]] int32_t personAppend(PersonAppendCache cache, const PersonRecord& person);
// Counts every person's entries (rejected entries left out) and relay flag and writes them into
// PerStarts and PerRelay; frees the cache. 1; 0 without events or when wkmeld cannot be opened.
int personCountEntries();
