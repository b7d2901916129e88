// The event list: building the block from wkdef, the lock and its release,
// and the readers and finders over the rows. See eventlist.h.
#include "data/events/eventlist.h"

#include "base/appstate.h"
#include "base/check.h"
#include "base/mem/movable.h"
#include "base/text/number.h"
#include "base/mem/rowlist.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "data/cache/cache.h"
#include "data/events/eventlist_int.h"
#include "data/events/selectlists.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetlists.h"
#include "db/meetsettings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// evlRows takes the rows from block + 1, directly behind the header, so the header size has to be
// a multiple of the row alignment. A field added to EventListBlock that breaks this stops the
// build here instead of giving misaligned rows.
static_assert(sizeof(EventListBlock) % alignof(EventRow) == 0, "rows follow the header aligned");

namespace {

const EventListSettings kDefaultSettings{0, 8, 25};
EventListSettings g_settings = kDefaultSettings;
// Null means that the next evlLock builds the list. A block with zero rows is also kept here: when
// wkdef has records but none is usable, later locks find that block, answer 0 and do not read
// wkdef again.
MemHandle g_list = nullptr;
// Set when the list was to be freed while somebody held a lock on it: the
// last unlock frees it. Until then every holder reads the old rows.
bool g_freePending = false;

// Frees the current list and the lane lists of its rows; while it is locked
// (a holder may show a box whose message loop reaches here) the free waits
// for the last unlock, unless force is set (module reset).
void freeList(bool force = false)
{
    if (!g_list)
        return;
    // The lock count is the test, so an inner evlUnlock(1) with one outer lock left just sets the
    // mark. The outer evlUnlock(0) then sees the mark, comes back here with a count of 0 and frees
    // the list.
    if (!force && memLockCount(g_list) > 0) {
        g_freePending = true;
        return;
    }
    g_freePending = false;
    // The lane lists are separate heap arrays that the rows point to. They have to go first, since
    // freeing the block would lose the pointers.
    auto* block = static_cast<EventListBlock*>(memLock(g_list));
    EventRow* rows = evlRows(block);
    for (int32_t i = 0; i < block->count; ++i)
        std::free(rows[i].laneList);
    memUnlock(g_list);
    // A reset drops a lock that a failed operation left behind.
    if (force)
        memFreeForced(g_list);
    else
        memFree(g_list);
    // Clearing the handle is what makes the next evlLock build a fresh list.
    g_list = nullptr;
}

// --- building -------------------------------------------------------------------------------

// The texts of one row in block order.
enum : int { kTextWsv, kTextDistance, kTextStroke, kTextGender, kTextCode, kTextRound, kTextNote };
// Must equal the number of constants in the enum above: it sizes Draft::texts and the offsets in
// packDrafts.
constexpr int kRowTexts = 7;

// A row on its way into the block. The texts stay separate strings until packDrafts knows their
// total size. row.laneList is a raw owning pointer that no destructor frees, so a draft that is
// dropped without being packed needs an explicit std::free, as evlBuild does when packing fails.
struct Draft {
    // The empty braces zero the row, so fields that read() leaves alone, such as workCount,
    // selected and the engine marks, start at 0.
    EventRow row{};
    std::string texts[kRowTexts];
    std::string roundLink; // WkLaufWk
};

// Discipline types whose stroke letter is taken from WkzWSV.
bool strokeLetterFromWsv(int type)
{
    switch (type) {
    case 1:
    case 6:
    case 7:
    case 8:
    case 9:
    case 15:
    case 17: return true;
    default: return false;
    }
}

// One distance in metres, or in kilometres in an open-water meet from
// 1000 m up ("2,5 km", "1,05 km").
std::string metresText(int32_t metres, bool kilometres)
{
    char text[32];
    if (!kilometres) {
        std::snprintf(text, sizeof text, "%ld m", static_cast<long>(metres));
        return text;
    }
    // The remainder in metres becomes the decimals: 2500 leaves 500 and 1050 leaves 50.
    int fraction = metres % 1000;
    // Whole kilometres have to leave here, because a fraction of 0 would keep the loop below
    // running forever.
    if (fraction == 0) {
        std::snprintf(text, sizeof text, "%ld km", static_cast<long>(metres / 1000));
        return text;
    }
    // Trailing zeros are dropped while digits keeps the leading ones. 2500: 500 shrinks to 5 with
    // 1 digit, giving "2,5 km". 1050: 50 shrinks to 5 with 2 digits, and the zero padding gives
    // "1,05 km".
    int digits = 3;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    std::snprintf(text, sizeof text, "%ld,%0*d km", static_cast<long>(metres / 1000), digits,
                  fraction);
    return text;
}

} // namespace

std::string evlDistanceText(int32_t legs, int32_t length, int32_t meetType)
{
    // The 1500 m exception holds for a single event; a relay of 4 legs of 1500 m in an open-water
    // meet reads "4*1,5 km".
    const bool kilometres = meetType == 3 && length >= 1000 && !(legs < 2 && length == 1500);
    const std::string distance = metresText(length, kilometres);
    if (legs < 2)
        return distance;
    return std::to_string(legs) + "*" + distance;
}

namespace {

// A row of a list, column 0 (whole row when it has one column), or empty.
std::string listRow(const RowList* list, int32_t row, int column = 0)
{
    char buffer[256];
    lstColumnText(list, row, column, buffer, sizeof buffer);
    return buffer;
}

// Reads a wkdef record positioned in slot into a draft; false when the
// record is not listed.
class RecordReader {
  public:
    // The reader keeps bare pointers into the four lists, so the caller has to hold them locked as
    // long as it reads records.
    RecordReader(int slot, int32_t youthTable, const RowList* rounds, const RowList* genderLetters,
                 const RowList* strokeTexts, const RowList* genderTexts)
        : slot_(slot), youthTable_(youthTable), rounds_(rounds), genderLetters_(genderLetters),
          strokeTexts_(strokeTexts), genderTexts_(genderTexts)
    {
    }

    bool read(int32_t record, Draft& d) const;

  private:
    int32_t num(int field) const
    {
        // Starts at 0 so that a read that stores nothing counts as an empty field.
        int32_t value = 0;
        dbReadNumber(slot_, -2, field, &value);
        return value;
    }
    std::string text(int field) const
    {
        char buffer[128];
        dbReadText(slot_, -2, field, buffer, sizeof buffer);
        return buffer;
    }

    int slot_;
    int32_t youthTable_;
    const RowList* rounds_;
    const RowList* genderLetters_;
    const RowList* strokeTexts_;
    const RowList* genderTexts_;
};

// The fee text "12.50" in cents; a text without '.' or ',' is whole units.
int32_t feeCents(std::string fee)
{
    char buffer[32];
    strCopyLimited(buffer, fee.c_str(), sizeof buffer);
    strTrim(buffer);
    // Finds the first separator of either kind. Its position, not a fixed column, tells where the
    // cents begin.
    const char* separator = std::strpbrk(buffer, ".,");
    const int32_t whole = numTextToInt(buffer);
    if (!separator)
        return whole * 100;
    // Prefilled with zeros so that a single decimal counts as tens: "12,5" gives "50" and 1250
    // cents. Digits after the second are ignored.
    char cents[3] = {'0', '0', 0};
    for (int i = 0; i < 2 && separator[1 + i] >= '0' && separator[1 + i] <= '9'; ++i)
        cents[i] = separator[1 + i];
    const int32_t fraction = numTextToInt(cents);
    // The sign is taken from the text and not from whole: for "-0,50" the whole part is 0 and
    // carries no sign, yet the result has to be -50.
    return buffer[0] == '-' ? whole * 100 - fraction : whole * 100 + fraction;
}

// The fields come from the record the slot stands on, so evlBuild positions it with dbGoRecord
// first; the record argument is just stored in recordNo. Values that depend on other rows (links,
// display numbers, session dates) get placeholders here and are settled by the passes that follow
// in evlBuild.
bool RecordReader::read(int32_t record, Draft& d) const
{
    int32_t type = num(WK_MODE_ZM);
    if (type == 0)
        type = 1;
    const int32_t gender = num(WK_VW_GES);
    const int32_t stroke = num(WK_VW_STR);
    const int32_t length = num(WK_LAENGE);
    const std::string key = text(WK_NR);
    // Stroke and length are demanded of type 1 alone. The test stands before anything is
    // allocated, so a refused draft can be dropped as it is. It also guarantees that gender - 1
    // below is a valid start for the list lookups.
    if (gender < 1 || key.empty() || (type == 1 && (stroke < 1 || length < 1)))
        return false;

    EventRow& r = d.row;
    r.recordNo = static_cast<int16_t>(record);
    strCopyLimited(r.key, key.c_str(), sizeof r.key);
    r.disciplineType = static_cast<uint8_t>(type);
    const std::string wsv = text(WK_WSV);
    // The letter is the third character from the end, hence the length test: "ABCDE" would give
    // 'C'. Shorter texts and the other types get 'X'.
    r.strokeLetter = wsv.size() >= 3 && strokeLetterFromWsv(type) ? wsv[wsv.size() - 3] : 'X';
    d.texts[kTextWsv] = wsv;
    const int32_t explicitNo = num(WK_WSV_NR);
    // Stored negated to mark an explicit number, with 0 for none. numberEvents fills the zeros and
    // turns the sign back; timingNo below works the same way.
    r.eventNo = static_cast<int16_t>(explicitNo > 0 ? -explicitNo : 0);
    const int32_t timingNo = num(WK_ATM_NR);
    r.timingNo = static_cast<int16_t>(timingNo > 0 ? -timingNo : 0);
    r.birthYearMin = static_cast<int16_t>(num(WK_JHG_MIN));
    r.birthYearMax = static_cast<int16_t>(num(WK_JHG_MAX));
    r.feeCents = feeCents(text(WK_MGELD));

    const FixedDiscipline* fixed = evlFixedDiscipline(type);
    const int32_t count = num(WK_ANZAHL);
    int32_t legs = 0;
    // Type 15 has a table entry with a null distance, so it takes the computed distance here but
    // the fixed stroke text further down.
    if (fixed && fixed->distance) {
        d.texts[kTextDistance] = fixed->distance;
        legs = type == 13 ? count : 0;
    } else {
        // A count of 1 is a single event and is stored as 0 legs, so a value above 0 here means a
        // relay of at least two.
        legs = count > 1 ? count : 0;
        d.texts[kTextDistance] = evlDistanceText(legs, length, g_settings.meetTypeCopy);
    }
    r.length = static_cast<int16_t>(length);
    r.legs = r.relayLegs = static_cast<int16_t>(legs);

    if (fixed) {
        d.texts[kTextStroke] = fixed->stroke;
    } else {
        // Types other than 1 may come without a stroke; they show the first list row instead of
        // asking for row -1.
        d.texts[kTextStroke] = listRow(strokeTexts_, stroke == 0 ? 0 : stroke - 1);
        r.strokeCode = static_cast<uint8_t>(stroke);
    }
    d.texts[kTextGender] = listRow(genderTexts_, gender - 1);
    if (fixed && fixed->pointsSuffix && youthTable_ == 1)
        d.texts[kTextGender] += " (Punkte=Württemberg)";
    r.genderCode = static_cast<uint8_t>(gender);
    // An empty list text gives the terminating NUL as its letter, which the code text below
    // replaces by a blank.
    r.genderLetter = listRow(genderLetters_, gender - 1)[0];

    // The two leading blanks are places for the gender and stroke letters, written in afterwards.
    // With letters 'A' and 'B', 4 legs of 100 m become "ABS4x100" and a single 100 m "ABE100".
    char code[kEvlCodeSize + 16];
    if (legs <= 1)
        std::snprintf(code, sizeof code, "  E%ld", static_cast<long>(length));
    else
        std::snprintf(code, sizeof code, "  S%ldx%ld", static_cast<long>(legs),
                      static_cast<long>(length));
    code[0] = r.genderLetter ? r.genderLetter : ' ';
    code[1] = r.strokeLetter ? r.strokeLetter : ' ';
    d.texts[kTextCode] = code;
    const int32_t roundType = num(WK_LAUF_TYP);
    // Type 1 keeps an empty round text. The name stands in column 1 of the list, unlike the other
    // lookups, which use column 0.
    if (roundType > 1)
        d.texts[kTextRound] = listRow(rounds_, roundType - 1, 1);
    r.roundType = static_cast<uint8_t>(roundType);
    d.texts[kTextNote] = text(WK_ZUSATZ);

    r.startTime = std::max(swimTimeOfDay(text(WK_BEGINN).c_str()), 0); // a bad text: no time
    r.session = static_cast<int16_t>(num(WK_ABS));
    r.splitCount = static_cast<int16_t>(num(WK_NUM_ZW));
    r.doLen = static_cast<uint8_t>(num(WK_DO_LEN));
    r.doLenAk = static_cast<uint8_t>(num(WK_DO_LENAK));
    r.rudolph = static_cast<uint8_t>(num(WK_RUDOLPH));
    r.doEnm = static_cast<uint8_t>(num(WK_DO_ENM));
    r.enmMax = static_cast<int16_t>(num(WK_ENM_MAX));
    r.roundNumbered = num(WK_LAUF_NUM) == 2 ? 1 : 0;
    // With double lanes the count is twice the default, such as 16 for 8, and WK_NUM_LANES is not
    // read, so laneList stays null.
    if (num(WK_DOUBLE) == 2) {
        r.doubleLanes = 1;
        r.lanes = static_cast<int16_t>(2 * g_settings.defaultLanes);
    } else {
        // A heap array owned by the draft until packDrafts hands it to the block; element 0 is the
        // count, the lanes start at 1.
        r.laneList = evlParseNumberList(text(WK_NUM_LANES).c_str());
        int32_t highest = 0;
        if (r.laneList)
            for (int32_t i = 1; i <= r.laneList[0]; ++i)
                if (r.laneList[i] > highest)
                    highest = r.laneList[i];
        // The highest lane number counts, not how many lanes are named: "2;3;7" gives 7. Without a
        // list the default is used.
        r.lanes = static_cast<int16_t>(highest > 0 ? highest : g_settings.defaultLanes);
    }
    r.heatCount = static_cast<int16_t>(num(WK_NUM_HEATS));
    const int32_t modeWB = num(WK_MODE_WB);
    r.modeWB = static_cast<int16_t>(modeWB < 1 ? 1 : modeWB);
    // Relies on the six status fields having consecutive field numbers, in the order of
    // EventRow::status.
    for (int i = 0; i < 6; ++i)
        r.status[i] = num(WK_STAT_MEL + i);
    r.certificateDef = num(WK_URK_DEF);
    r.sessionFlags = 2;
    // linkRounds takes -1 as "not linked yet", so both have to be set before it runs.
    r.nextRound = r.prevRound = -1;
    d.roundLink = text(WK_LAUF_WK);
    return true;
}

// Round links between the rows: WkLaufWk names an earlier or later round by
// its key, or "K" and three digits a combined ranking.
void linkRounds(std::vector<Draft>& drafts)
{
    // Links are stored as indexes into this vector, so no draft may be added, removed or moved
    // after this pass; packDrafts keeps the same order in the block.
    const auto n = static_cast<int32_t>(drafts.size());
    for (int32_t i = 0; i < n; ++i) {
        const std::string& link = drafts[i].roundLink;
        if (link.empty())
            continue;
        // A key match is tried first and the first matching row wins; a row that names itself is
        // passed over.
        for (int32_t j = 0; j < n; ++j)
            if (j != i && strCompareNoCase(drafts[j].row.key, link.c_str(), kCompareAll) == 0) {
                drafts[i].row.prevRound = static_cast<int16_t>(j);
                break;
            }
        const char* t = link.c_str();
        // Reached when no key matched, so an event whose key really is "K012" is preferred to the
        // combined ranking. As a ranking, "K012" gives -(12 + 1) = -13, which stays clear of the
        // row indexes.
        if (drafts[i].row.prevRound == -1 && link.size() == 4 && (t[0] == 'K' || t[0] == 'k') &&
            std::isdigit(static_cast<unsigned char>(t[1])) &&
            std::isdigit(static_cast<unsigned char>(t[2])) &&
            std::isdigit(static_cast<unsigned char>(t[3])))
            drafts[i].row.prevRound = static_cast<int16_t>(-(numTextToInt(t + 1) + 1));
    }
    // The back links need every prevRound settled. When several rows name the same one, the last
    // of them in record order remains its nextRound.
    for (int32_t i = 0; i < n; ++i)
        if (drafts[i].row.prevRound >= 0) {
            TV_ASSERT(drafts[i].row.prevRound < n); // the index of a row found above
            drafts[drafts[i].row.prevRound].row.nextRound = static_cast<int16_t>(i);
        }
}

// Display numbers: an event without an explicit number takes the digits of
// its key, moved up by 100 while an earlier event shows that number.
void numberEvents(std::vector<Draft>& drafts)
{
    const size_t n = drafts.size();
    for (size_t i = 0; i < n; ++i) {
        EventRow& r = drafts[i].row;
        // An explicit number stands here as a negative value and is left as it is, even if another
        // event has the same.
        if (r.eventNo != 0)
            continue;
        char digits[kEvlKeySize];
        strCopyLimited(digits, r.key, sizeof digits);
        // Characters other than digits become blanks, and the trim removes those at the ends:
        // "12a" gives 12.
        for (char* p = digits; *p; ++p)
            if (*p < '0' || *p > '9')
                *p = ' ';
        strTrim(digits);
        int32_t number = numTextToInt(digits);
        // With 5 taken by an earlier row, "5a" becomes 105, then 205 if that is taken too. After
        // nine steps the number reached is used without another test, so the loop ends in any
        // case.
        for (int tries = 0; tries < 9; ++tries) {
            bool taken = false;
            // Both signs are compared because earlier rows hold explicit numbers negated and
            // derived ones positive. Rows further down are not looked at, so record order decides
            // who keeps the plain number.
            for (size_t j = 0; j < i && !taken; ++j)
                taken = drafts[j].row.eventNo == number || drafts[j].row.eventNo == -number;
            if (!taken)
                break;
            number += 100;
        }
        r.eventNo = static_cast<int16_t>(number);
    }
    // Runs after all numbers are given: it removes the marking sign, and only then can eventNo
    // stand in for a missing timing number.
    for (Draft& d : drafts) {
        EventRow& r = d.row;
        if (r.eventNo < 0)
            r.eventNo = static_cast<int16_t>(-r.eventNo);
        r.timingNo = r.timingNo < 0 ? static_cast<int16_t>(-r.timingNo) : r.eventNo;
    }
}

// Session flags, and the session date of the first row of each session from
// wkabs, copied to the rows after it. A wkabs that stands but cannot be
// read is not opened (the engine would tell it at every build of the list):
// the rows go without dates, and every run that computes with a session's
// year refuses over it with its own one box (dbRefuseUnreadable).
void datesOfSessions(std::vector<Draft>& drafts)
{
    DbSlotGuard abs(dbTableUnreadable(TBL_WKABS, nullptr) == 1
                        ? DB_ERR_OPEN
                        : dbOpenTable(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr));
    // Without an open wkabs the count is 0, so the range test below turns every session away and
    // the bad slot is never read.
    const int32_t sessions = abs >= 0 ? dbRecordCount(abs) : 0;
    const size_t n = drafts.size();
    for (size_t i = 0; i < n; ++i) {
        EventRow& r = drafts[i].row;
        // Just the neighbours are compared, so a session is a run of adjacent rows. A session with
        // a single row gets both flags, 3.
        const bool first = i == 0 || drafts[i - 1].row.session != r.session;
        const bool last = i + 1 == n || drafts[i + 1].row.session != r.session;
        r.sessionFlags = static_cast<int16_t>((first ? 1 : 0) | (last ? 2 : 0));
        // The row before has been completed already, with or without a date, so one read of wkabs
        // serves the whole run.
        if (!first) {
            r.sessionYear = drafts[i - 1].row.sessionYear;
            std::memcpy(r.sessionDate, drafts[i - 1].row.sessionDate, sizeof r.sessionDate);
            continue;
        }
        r.sessionYear = 0;
        r.sessionDate[0] = 0;
        if (r.session < 1 || r.session > sessions)
            continue;
        char date[32];
        dbReadText(abs, r.session, ABS_DATE, date, sizeof date);
        strTrim(date);
        // An empty date reads "  .  ."; only a whole DD.MM.YYYY counts.
        if (std::strlen(date) != 10)
            continue;
        // The year starts at offset 6 of DD.MM.YYYY: "24.05.2019" gives 2019.
        const int32_t year = numTextToInt(date + 6);
        if (year <= 0)
            continue;
        r.sessionYear = static_cast<int16_t>(year);
        strCopyLimited(r.sessionDate, date, sizeof r.sessionDate);
    }
    if (abs >= 0)
        abs.close();
}

// The block of the drafts; null when memory is short.
MemHandle packDrafts(std::vector<Draft>& drafts)
{
    // Works in two steps: the first adds up the texts with their terminators to size a single
    // allocation, the second copies them and notes their offsets. Both have to count the same
    // bytes, or the copy would run past the block.
    const auto count = static_cast<int32_t>(drafts.size());
    size_t textBytes = 0;
    for (const Draft& d : drafts)
        for (const std::string& t : d.texts)
            textBytes += t.size() + 1;
    const size_t textStart = sizeof(EventListBlock) + sizeof(EventRow) * drafts.size();
    MemHandle handle = memAlloc(textStart + textBytes);
    if (!handle)
        return nullptr;
    auto* block = static_cast<EventListBlock*>(memLock(handle));
    block->count = count;
    block->textBytes = static_cast<int32_t>(textBytes);
    EventRow* rows = evlRows(block);
    char* base = reinterpret_cast<char*>(block);
    size_t at = textStart;
    for (int32_t i = 0; i < count; ++i) {
        Draft& d = drafts[i];
        int32_t offsets[kRowTexts];
        for (int t = 0; t < kRowTexts; ++t) {
            // The offset counts from the start of the block, not of the text area, as evlText
            // expects; it stays right when the block moves.
            offsets[t] = static_cast<int32_t>(at);
            std::memcpy(base + at, d.texts[t].c_str(), d.texts[t].size() + 1);
            at += d.texts[t].size() + 1;
        }
        EventRow& r = d.row;
        r.wsvText = offsets[kTextWsv];
        r.distanceText = offsets[kTextDistance];
        r.strokeText = offsets[kTextStroke];
        r.genderText = offsets[kTextGender];
        r.codeText = offsets[kTextCode];
        r.roundText = offsets[kTextRound];
        r.noteText = offsets[kTextNote];
        // The row is copied with its lane list pointer before the draft's own is cleared, so there
        // is one owner at each moment.
        rows[i] = r;
        r.laneList = nullptr; // the block owns it now
    }
    memUnlock(handle);
    return handle;
}

} // namespace

// Reads all usable records into drafts, settles what depends on other rows, and packs the result.
// The current list is replaced at the very end, so a build that fails leaves it in place.
MemHandle evlBuild()
{
    if (g_list && memLockCount(g_list) > 0)
        return nullptr; // a held list is never replaced
    int32_t youthTable = 0;
    meetGetValue(MS_YOUTH_TABLE, &youthTable);
    DbSlotGuard slot(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return nullptr;
    const int32_t records = dbRecordCount(slot);
    if (records <= 0) {
        slot.close();
        return nullptr;
    }
    MemHandle rounds = meetChoiceList(10, 0);
    MemHandle letters = lstChoiceListByKind(CLK_GENDER_LETTERS, 0, 0, 0);
    auto* roundList = static_cast<const RowList*>(memLock(rounds));
    auto* letterList = static_cast<const RowList*>(memLock(letters));
    auto* strokeTexts = static_cast<const RowList*>(memLock(appState.strokeList));
    auto* genderTexts = static_cast<const RowList*>(memLock(appState.genderList));

    std::vector<Draft> drafts;
    const RecordReader reader(slot, youthTable, roundList, letterList, strokeTexts, genderTexts);
    for (int32_t record = 1; record <= records; ++record) {
        // A record that cannot be reached ends the reading; the list is then made of the rows read
        // so far.
        if (dbGoRecord(slot, record, 0, 0) != record)
            break;
        Draft d;
        if (reader.read(record, d))
            drafts.push_back(std::move(d));
    }
    // The drafts hold copies of all they need, so table and lists can be given back before the
    // passes over the rows. The lists are unlocked before they are freed.
    slot.close();
    memUnlock(appState.genderList);
    memUnlock(appState.strokeList);
    memUnlock(letters);
    memUnlock(rounds);
    lstFreeChoiceListByKind(CLK_GENDER_LETTERS, letters);
    meetFreeChoiceList(rounds);

    linkRounds(drafts);
    numberEvents(drafts);
    datesOfSessions(drafts);
    MemHandle block = packDrafts(drafts);
    // The drafts still own their lane lists, as packDrafts gives up before it moves any of them.
    if (!block) {
        for (Draft& d : drafts)
            std::free(d.row.laneList);
        return nullptr;
    }
    freeList();
    g_list = block;
    return block;
}

// --- lock and lifetime ------------------------------------------------------------------------

const EventListSettings& evlSettings()
{
    return g_settings;
}

// The settings are read while the list is built, so a list that already exists keeps its distance
// texts and lane counts until it is released and built again.
int evlApplyMeetSettings(const AppState& state)
{
    g_settings.meetTypeCopy = state.competitionType;
    g_settings.defaultLanes = state.lanes;
    g_settings.poolLength = state.courseLength;
    return 1;
}

int evlLock(EventListBlock** block, EventRow** rows, int32_t* count)
{
    // Cleared before anything can fail, so that each return of 0 leaves null pointers and a count
    // of 0.
    if (block)
        *block = nullptr;
    if (rows)
        *rows = nullptr;
    if (count)
        *count = 0;
    if (!g_list)
        evlBuild();
    if (!g_list)
        return 0;
    auto* b = static_cast<EventListBlock*>(memLock(g_list));
    // The lock just taken is given back, since a caller that gets 0 does not call evlUnlock.
    if (b->count <= 0) {
        memUnlock(g_list);
        return 0;
    }
    if (block)
        *block = b;
    if (rows)
        *rows = evlRows(b);
    if (count)
        *count = b->count;
    return 1;
}

int evlUnlock(int freeList_)
{
    if (!g_list)
        return 0;
    // The caller's own lock has to go first: freeList looks at the remaining count and would
    // otherwise postpone the free each time.
    memUnlock(g_list);
    if (freeList_ || g_freePending)
        freeList();
    return 1;
}

void evlRelease()
{
    cacheClassifications(false);
    cacheAgeGroups(false);
    cacheEvents(false);
    cacheSessions(false);
    freeList();
}

void evlReset()
{
    // With a lock left over, evlRelease drops the caches but just marks the list; the forced call
    // then frees it and clears the mark. Without one, the second call finds no list and returns.
    evlRelease();
    freeList(true);
    g_settings = kDefaultSettings;
}

// A linear search of a small static table, so the pointer returned stays valid for the whole run.
// Types not listed, such as 1 or 6, give null, and read() then computes both texts.
const FixedDiscipline* evlFixedDiscipline(int type)
{
    static const FixedDiscipline fixed[] = {
        {2, "15 m", "Delphinbeinbewegung", true},
        {3, "7,5 m", "Gleittest", true},
        {4, "5 m", "Gleittest", true},
        {5, "50 m", "Kraulbeinbewegung", true},
        {11, "3er", "Hop", true},
        {12, " ", "Kopfweitsprung", true},
        {13, "Dauer", "JTFO Dauerschwimmen (Bahnen)", false},
        {14, " ", "Startsprung mit Gleitphase", false},
        {15, nullptr, "Beinarbeit", false},
        {16, " ", "Wende mit 5m Gleitphase", false},
    };
    for (const FixedDiscipline& f : fixed)
        if (f.type == type)
            return &f;
    return nullptr;
}
