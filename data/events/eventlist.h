// The event list: the program's compact, read-mostly picture of the event
// table wkdef, one EventRow per usable event in the physical record order of
// wkdef, with its display texts formatted, its session date, lanes, round
// links and display event number; and the small wkdef services that belong
// with it (completing and repairing rows, status and heat fields, a few
// fields read straight from wkdef, lane lists) and the three meet-wide
// settings that event texts depend on.
//
// The list lives in one movable block (base/mem/movable.h), built on the first
// evlLock and kept until evlRelease or evlUnlock(1):
//
// | offset   | size                     | meaning                          |
// |----------|--------------------------|----------------------------------|
// | 0        | 4                        | count: number of rows            |
// | 4        | 4                        | textBytes: size of the text area |
// | 8        | count x sizeof(EventRow) | the rows                         |
// | 8 + rows | textBytes                | NUL-terminated texts             |
//
// A row names each of its texts by its byte offset from the start of the
// block (evlText turns it into a pointer), so the block may move while it is
// unlocked. Each row's seven texts follow one another: WkzWSV, distance,
// stroke, gender, code, round, note. The 0-based number of a row is the
// event's index, the 1-based number its position.
//
// Locks nest: every evlLock that answers 1 is paired with one evlUnlock by
// the same caller; row pointers and text offsets are valid only while the
// block is locked. Every operation here that locks the list unlocks it
// before it returns. The work fields of the rows (workCount, listMark,
// selected, the engine marks) are shared by every holder and keep their
// values until the list is rebuilt. A list is never freed while it is
// locked: evlRelease and evlUnlock(1) under somebody else's lock only mark
// it, every holder (and every later lock) keeps reading the old rows, and
// the last unlock frees it. User-interface thread only.
#pragma once

#include "base/check.h"
#include "base/mem/handles.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

struct AppState;

// Sizes of the fixed text fields of a row (with their terminator); text
// outputs of the readers below need at least these sizes.
constexpr int kEvlKeySize = 8;          // WkNr
constexpr int kEvlSessionDateSize = 13; // DD.MM.YYYY
constexpr int kEvlCodeSize = 16;        // the short code text
constexpr int kEvlRoundLinkSize = 7;    // WkLaufWk
constexpr int kEvlTimingFileSize = 33;  // WkzATMfile

// Round types (EventRow::roundType, WkLaufTyp).
enum : int {
    EVL_ROUND_TIMED_FINAL = 1, // one round: the heats ranked together
    EVL_ROUND_HEATS = 2,       // preliminary heats, circle-seeded
    EVL_ROUND_SEMI_FINAL = 3,
    EVL_ROUND_FINAL = 4,
    EVL_ROUND_TIMED_HEATS = 5, // its fastest heats swim as the follower event
};

struct EventRow {
    int16_t recordNo;      // wkdef record the row was read from
    int32_t wsvText;       // text offset: WkzWSV as stored
    int32_t distanceText;  // text offset: distance text
    int32_t strokeText;    // text offset: stroke or discipline text
    int32_t genderText;    // text offset: gender text, with the points suffix where it applies
    int32_t roundText;     // text offset: round name; empty for round type 1
    int32_t noteText;      // text offset: WkZusatz
    int32_t codeText;      // text offset: gender and stroke letter, "E" + length or
                           // "S" + legs + "x" + leg length
    int16_t session;       // WkAbs
    int16_t sessionFlags;  // bit 0: first event of its session; bit 1: last
    int16_t sessionYear;   // year of the session date; 0 without a date
    int16_t legs;          // relay legs (WkAnzahl above 1), else 0; type 13: WkAnzahl;
                           // 0 for the disciplines with a fixed distance text
    int16_t length;        // WkLaenge (a relay's leg length)
    int16_t splitCount;    // WkzNumZW
    int16_t relayLegs;     // second copy of legs
    int16_t workCount;     // work counter, 0 after building
    int16_t eventNo;       // display event number
    int16_t timingNo;      // WkzATMnr when above 0, else eventNo
    int16_t lanes;         // lanes of the event
    int32_t* laneList;     // parsed WkNumLanes {count, lanes...}; null when absent; owned
    int16_t heatCount;     // WkNumHeats
    int16_t enmMax;        // WkzENMmax
    int16_t modeWB;        // WkModeWB, at least 1
    int32_t feeCents;      // entry fee WkzMgeld in cents
    int32_t startTime;     // WkzBeginn as a swim time of the day (1/10000 s)
    char key[kEvlKeySize]; // WkNr: the event key
    char genderLetter;
    char sessionDate[kEvlSessionDateSize]; // DD.MM.YYYY; empty without a date
    int16_t nextRound;      // index of the row whose WkLaufWk names this event; -1 none
    int16_t prevRound;      // index of the row named by WkLaufWk; -(n+1) combined ranking n;
                            // -1 none
    int16_t birthYearMin;   // WkJhgMin
    int16_t birthYearMax;   // WkJhgMax
    uint8_t genderCode;     // WkvwGes
    uint8_t strokeCode;     // WkvwStr; 0 for the disciplines with a fixed stroke text
    uint8_t roundType;      // WkLaufTyp (EVL_ROUND_...)
    uint8_t roundNumbered;  // 1 when WkLaufNum is 2
    uint8_t disciplineType; // WkModeZM, 1 when it is 0
    uint8_t doLen;          // WkzDoLEN
    uint8_t doLenAk;        // WkzDoLENAK
    uint8_t rudolph;        // WkRudolph
    uint8_t doEnm;          // WkzDoENM
    uint8_t teamPoints;     // team points printed with the event: the protocol list writes it
                            // from meet setting 1210 when it prints the event
    uint8_t listMark;       // work byte of lists and printing
    uint8_t selected;       // selection mark (evlSelect)
    uint8_t engineMark1;    // work bytes of the competition engine
    uint8_t engineMark2;
    uint8_t engineMark3;
    uint8_t doubleLanes;    // 1 when WkDouble is 2 (two athletes per lane)
    char strokeLetter;      // from WkzWSV, or 'X'
    int32_t status[6];      // WkstatMel, WkstatRes, WkstatPro, WkstatWin, WkstatUrk, WkstatStk
    int32_t certificateDef; // WkUrkDef
};

// The header of the block; the rows follow it.
struct EventListBlock {
    int32_t count;
    int32_t textBytes;
};

inline EventRow* evlRows(EventListBlock* block)
{
    return reinterpret_cast<EventRow*>(block + 1);
}
// The text at an offset of a row.
inline const char* evlText(const EventListBlock* block, int32_t offset)
{
    return reinterpret_cast<const char*>(block) + offset;
}

// The program-wide settings that event texts depend on (evlApplyMeetSettings).
struct EventListSettings {
    int32_t meetTypeCopy; // the meet's CompetitionType; 3 open water (kilometre texts)
    int32_t defaultLanes; // lanes of an event that names none
    int32_t poolLength;   // pool length in metres
};
// Initially {0, 8, 25}.
const EventListSettings& evlSettings();
// Copies competitionType, lanes and courseLength of the application state
// into the settings; 1.
int evlApplyMeetSettings(const AppState& state);

// The distance text of the computed disciplines: "%ld m", for relays
// "%ld*%ld m" (legs, leg length); in an open-water meet (meetType 3) a
// distance of 1000 m or more in kilometres ("5 km", "2,5 km", "4*1,25 km"),
// but a single 1500 m stays "1500 m". Legs below 2 mean a single event.
std::string evlDistanceText(int32_t legs, int32_t length, int32_t meetType);

// What a special discipline type shows in place of the computed distance and the stroke list,
// and whether its gender text carries the points suffix.
struct FixedDiscipline {
    int type;
    const char* distance; // null: computed
    const char* stroke;
    bool pointsSuffix;
};
// The fixed texts of a discipline type; null for the types with computed texts.
const FixedDiscipline* evlFixedDiscipline(int type);

// --- lock and lifetime ----------------------------------------------------------------
// Builds the list when none exists, then locks it: 1 with the block, its
// first row and the row count (each output may be null). 0 with null
// outputs and nothing locked when the list cannot be built or has no rows.
int evlLock(EventListBlock** block, EventRow** rows, int32_t* count);
// Undoes a successful evlLock (an unlock without one, also after a failed
// lock, is a lock fault: base/mem/movable.h); with freeList set also frees
// the list as evlRelease does (lane lists included), so that the next
// evlLock rebuilds it. 0 without a list, else 1.
int evlUnlock(int freeList);
// Drops every cache derived from wkdef (classifications, age groups, events,
// sessions) and frees the list.
void evlRelease();
// evlRelease, the list freed even when a lock was left over, and the
// settings as at start (module state; tests call it through dataResetState).
void evlReset();
// A new block built from wkdef; null when wkdef cannot be opened or holds no
// records, or when the current list is locked. Called by evlLock.
MemHandle evlBuild();

// --- reading by position (1-based) --------------------------------------------------------
// A position outside the list gives 0, empty texts and zero outputs.
// Copies the key into key (kEvlKeySize); 1, or 0 (also for a null buffer).
int evlKeyOfNumber(int32_t position, char* key);
int evlSplitCount(int32_t position, int32_t* splitCount, int32_t* relayLegs);
// lanes gets defaultLanes when the count comes out 0 (a bad position too).
int evlLaneCount(int32_t position, int32_t* lanes, int32_t* doubleLanes);
// The first character of the stroke text and the gender letter.
int evlStrokeGender(int32_t position, char* strokeInitial, char* genderLetter);
int evlDistance(int32_t position, int32_t* legs, int32_t* length);
int evlSessionOf(int32_t position, int32_t* session, int32_t* sessionYear);
// modeWB; 0 outside the list.
int32_t evlMode(int32_t position);
// Copies sessionDate into text (kEvlSessionDateSize); 1 or 0.
int evlSessionDate(int32_t position, char* text);
// The status of wkdef field 55 (WkstatMel), 56 (WkstatRes) or 57 (WkstatPro);
// 0 for other fields.
int32_t evlStatusValue(int32_t position, int field);

// --- reading by index (0-based) -------------------------------------------------------
int32_t evlDisciplineType(int32_t index); // 0 outside the list
// 1 for discipline types up to 9 and 15, 16, 17 (outside the list: type 0, so 1).
int evlIsSwimEvent(int32_t index);
// The distance: length, or legs x length for relays; 1 or 0.
int evlTotalDistance(int32_t index, char* genderLetter, int32_t* distance);
// The intermediate results the federation result lists count for the event.
int32_t evlIntermediateCount(int32_t index);
// birthYearMin, birthYearMax and sessionYear; then max becomes the session
// year when both limits are 0, and 2999 when it is still 0 (also for a bad
// index). Whether the index was valid.
int evlBirthYearRange(int32_t index, int32_t* min, int32_t* max, int32_t* sessionYear);
// timingNo (0 outside the list) and the trimmed WkzATMfile of wkdef record
// index + 1 (kEvlTimingFileSize; empty when it is no plain file name of the
// meet folder, packIsPlainFileName); 1 when the index lies below the wkdef
// record count.
int evlTimingFile(int32_t index, int32_t* timingNo, char* fileName);
// WkUrkPlatz, WkUrkOffen, WkUrkMinZ, WkUrkMinN of wkdef record index + 1: 1,
// or 0 with zero outputs.
int evlCertificateLimits(int32_t index, int32_t* places, int32_t* open, int32_t* minTime,
                         int32_t* minCount);

// --- finding rows (positions; -1 when absent) ----------------------------------------
// The first row whose key equals key (strCompareNoCase); -1 also for null.
int32_t evlNumberOfKey(const char* key);
// The first row whose eventNo is numTextToInt(text).
int32_t evlNumberOfEventNo(const char* text);
// The position of the first event of the discipline: legs below 1 count as
// 1 (a single event), the letters are compared exactly with the defstr and
// defges letters of the rows (rows without both are passed over). When none
// matches and create is set, a new event is appended (dbAppendEvent, which
// drops the list) with the key one above the highest number of any key and
// the highest session of the rows compared: the result is then its wkdef
// record number. 0 when none, or when the highest key number is 100000 or
// more.
int32_t evlFindByDiscipline(int32_t legs, int32_t length, char genderLetter, char strokeLetter,
                            int create);
// The code text (kEvlCodeSize) and doLenAk of the key's row; with mode 1 a
// five-character code ending in "25" ends in "50". 1, or 0 with the outputs
// untouched.
int evlPointsKey(const char* key, int mode, char* code, int32_t* doLenAk);

// --- selection --------------------------------------------------------------------------
// Clears every mark, then marks all rows for -1000, the rows of session -n
// for another negative n, the row at position n for a positive n. 1, or 0
// without a list.
int evlSelect(int32_t n);
void evlClearSelection();
// The mark of the key's row; 0 when absent.
int evlIsSelected(const char* key);
// Writes ";" and each marked key followed by ";" (";1;5;"), at most
// capacity - 1 characters and a terminator: a key that does not fit whole
// ends the text. Returns the length; 0 without a list (buffer untouched) or
// for a null buffer or a capacity below 2.
int evlSelectedKeys(char* buffer, int capacity);

// --- whole-list questions ---------------------------------------------------------------
int evlAnyWithMode(int32_t value);
// The most individual starts of one athlete in one round of a team
// championship: 0 unless meetTypeCopy is 1; then 5 with 64 or more rows or
// the last row in session 3, else 4; 0 without rows.
int evlDmsStartLimit();

// --- direct wkdef services (1-based record numbers) -----------------------------------
// Each opens wkdef for the call and closes it; a record beyond the table is
// left alone and gives the neutral result.
// Writes WkNumHeats; 0.
int evlSetHeatCount(int32_t record, int32_t heats);
// Fields 55 to 60 only: writes the value and stamps the time of day "HH:MM"
// into WktimeFin (field 55 set to 2), WktimeRes (any write of 56) or
// WktimePro (any write of 57). 0. The list in memory is not changed.
int evlSetStatus(int32_t record, int field, int32_t value);
// As evlSetStatus for each of fields in turn, with one open of wkdef.
int evlSetStatus(int32_t record, std::initializer_list<int> fields, int32_t value);
// As evlSetStatus for each of records in turn. While a DbTableBatch stands
// (db/runtables.h) the statuses and stamps of any of these calls belong to
// the batch: they take their places with its tables, or not at all.
int evlSetStatuses(std::span<const int32_t> records, std::initializer_list<int> fields,
                   int32_t value);
// WkLaufWk (kEvlRoundLinkSize), WkLaufAnz and WkReserve: 1, or 0.
int evlRoundLink(int32_t record, char* text, int32_t* count, int32_t* reserve);
// WkLaufSetz and WkLaufInv: 1, or 0.
int evlSeedingMode(int32_t record, int32_t* seeding, int32_t* inverse);
// Completes the defaults, WkzWSV and WkzNumZW of one record (0: every
// record) in the slot that holds wkdef, or in wkdef opened for the call
// (slot -1). 1.
int evlCompleteEvents(int slot, int32_t record);
// Deletes the unusable records of wkdef and renumbers WkIdx: a record
// without key, or of discipline type 1 without a length, goes in strict
// mode; otherwise a record goes only when two of these and a missing session
// come together. A kept record without a session gets session 1. The
// operator is told which events were deleted. The number deleted (0 also
// without wkdef); -1 when wkdef stands but does not open, or the deletions
// or the numbers could not be written (told by the engine's box).
int evlRepairEvents(int strict);
// Renumbers WkIdx of wkdef by record number; a record of one leg gets 0
// legs, one without a session session 1. 1; 0 when wkdef does not open or
// a number was not written (told by the engine's box).
[[nodiscard]] int evlRenumberEvents();

// --- small services ---------------------------------------------------------------------
// Numbers above 0 separated by ';', ',' or TAB (blanks inside are skipped:
// "1 2" is 12) as a new array {count, values...} to free with std::free;
// null for a null or empty text, any other character, or no number above 0.
int32_t* evlParseNumberList(const char* text);

// The list locked for the lifetime of the object (nothing when it cannot be
// built or has no rows): the one way to hold it across a scope.
class EvlLocked {
  public:
    EvlLocked() { ok_ = evlLock(&block_, &rows_, &count_) == 1; }
    ~EvlLocked()
    {
        if (ok_)
            evlUnlock(0);
    }
    EvlLocked(const EvlLocked&) = delete;
    EvlLocked& operator=(const EvlLocked&) = delete;

    bool ok() const { return ok_; }
    int32_t count() const { return count_; }
    EventListBlock* block() const { return block_; }
    // The row of a 0-based index; null outside the list.
    EventRow* at(int32_t index) const
    {
        return ok_ && index >= 0 && index < count_ ? rows_ + index : nullptr;
    }
    // The row of a 0-based index below count().
    EventRow& operator[](int32_t index) const
    {
        TV_ASSERT(ok_ && index >= 0 && index < count_);
        return rows_[index];
    }
    EventRow* begin() const { return rows_; }
    EventRow* end() const { return rows_ + count_; }
    const char* text(int32_t offset) const { return evlText(block_, offset); }

  private:
    bool ok_ = false;
    EventListBlock* block_ = nullptr;
    EventRow* rows_ = nullptr;
    int32_t count_ = 0;
};
