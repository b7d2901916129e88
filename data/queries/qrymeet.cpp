// Meet base settings, date range, DSV file names, the non-starter table, start
// index and start counts of a heat, and disqualification remarks
// (data/queries/qrymeet.h).
#include "data/queries/qrymeet.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/text/number.h"
#include "base/text/text.h"
#include "controls/mask.h"
#include "data/events/eventlist.h"
#include "data/people/personcache.h"
#include "data/queries/qryint.h"
#include "data/queries/qrysplits.h"
#include "data/queries/recordtexts.h"
#include "data/events/selectlists.h"
#include "db/dbf/dbf.h"
#include "db/tablefields.h"
#include "base/mem/rowlist.h"
#include "base/text/swimtime.h"
#include "db/meetsettings.h"
#include "db/dbtable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Limit on the lengths of organiser and host added together, without labels and separator. A sum
// of exactly 45 still gets the labels, 46 does not.
constexpr int kOrganiserLineLimit = 45;

// The base record's text, empty when missing.
void baseText(int slot, int id, char* out, int size)
{
    // Cleared before the call and again when it reports an error, so that a caller can use the
    // buffer without checking and no half-read text stays in it.
    out[0] = 0;
    if (meetGetBase(slot, id, out, size, nullptr, nullptr, nullptr) != 0)
        out[0] = 0;
}

// The base record's number, 0 when missing or empty.
int32_t baseNumber(int slot, int id)
{
    char text[16];
    int32_t value = 0;
    if (meetGetBase(slot, id, text, sizeof text, nullptr, &value, nullptr) != 0)
        return 0;
    return numTextToInt(text);
}

// "dd.mm.yyyy" read leniently: a blank digit counts as 0, a day or month
// out of range becomes 1, a two-digit year lies in 2000.
int32_t packSessionDate(const char* text)
{
    // Works on a copy so that filling in the blanks leaves the caller's text alone: " 5.03.2024"
    // becomes "05.03.2024". Day, month and year are taken from the fixed offsets 0, 3 and 6, and a
    // text that ends earlier gives 0 for the part it lacks.
    char t[16];
    strCopyLimited(t, text, sizeof t);
    for (int i = 0; i < 2 && t[i]; ++i)
        if (t[i] == ' ')
            t[i] = '0';
    const int length = strLength(t);
    int day = numTextToInt(t);
    int month = length > 3 ? numTextToInt(t + 3) : 0;
    int year = length > 6 ? numTextToInt(t + 6) : 0;
    if (day < 1 || day > 31)
        day = 1;
    if (month < 1 || month > 12)
        month = 1;
    if (year < 100)
        year += 2000;
    // Day in bits 0 to 4, month in bits 5 to 8, year from bit 9 up, so comparing two packed dates
    // as plain integers compares them by time. 5.3.2024 gives 5 + 96 + 1036288 = 1036389. The day
    // is at least 1 here, so a packed date is never 0, and qryMeetDateRange can use 0 for "no date
    // yet".
    return day + month * 32 + year * 512;
}

// Umlauts and sharp s spelled out; 0 for other characters.
const char* spelledOut(char c)
{
    // The cast is needed because the codes above 0x7F are negative where char is signed and would
    // then match none of the labels.
    switch (static_cast<unsigned char>(c)) {
    case 0xE4: return "ae";
    case 0xF6: return "oe";
    case 0xFC: return "ue";
    case 0xC4: return "AE";
    case 0xD6: return "OE";
    case 0xDC: return "UE";
    case 0xDF: return "ss";
    default: return nullptr;
    }
}

bool isAsciiLetterOrDigit(char c)
{
    // Plain ranges instead of isalnum, so the file names do not depend on the locale.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Letters and digits of text with umlauts spelled out, at most limit
// characters produced.
std::string lettersOnly(const char* text, size_t limit)
{
    std::string out;
    // The limit counts characters produced, not characters read. A two-letter spelling can
    // overshoot it by one: with limit 8, seven letters followed by an umlaut give nine characters,
    // and the resize below cuts the last one off again.
    for (const char* p = text; *p && out.size() < limit; ++p) {
        if (const char* s = spelledOut(*p))
            out += s;
        else if (isAsciiLetterOrDigit(*p))
            out += *p;
    }
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

std::string meetCity()
{
    char city[96];
    baseText(-1, MB_MEET_CITY, city, sizeof city);
    return city;
}

std::string clubPart(int32_t clubId)
{
    // Stays empty for an id of 0 or below; the file name is then built without a club name.
    char club[128] = "";
    if (clubId > 0)
        clubText(clubId, 1, club, sizeof club);
    return club;
}

int copyName(char* out, int size, const std::string& name)
{
    return strCopyLimited(out, name.c_str(), size);
}

} // namespace

// Carries the base record's values into appState and the shared text block, then passes them on to
// the time text, the input masks and the event list. Returns 0 with all of these untouched when
// the base table cannot be opened. The order matters: openWater is derived from competitionType,
// and both must be settled before the calls further down that take openWater or the whole
// appState.
int meetLoadBaseSettings()
{
    const QryTable base(TBL_WKBASE, nullptr);
    if (!base.ok())
        return 0;
    const int s = base.slot();
    appState.lanes = baseNumber(s, MB_LANES);
    appState.courseLength = baseNumber(s, MB_POOL_LENGTH);
    appState.timingKind = meetGetBaseValue(s, MB_TIMING, 0);
    appState.meetYear = baseNumber(s, MB_YEAR);
    const int32_t type = meetGetBaseValue(s, MB_MEET_TYPE, 0);
    appState.competitionType = type > 0 ? type : 0;
    appState.openWater = appState.competitionType == 3 ? 1 : 0;

    AppTextBlock* t = appText();
    baseText(s, MB_TITLE1, t->title1, sizeof t->title1);
    baseText(s, MB_TITLE2, t->title2, sizeof t->title2);
    baseText(s, MB_HOST, t->host, sizeof t->host);
    baseText(s, MB_ORGANISER, t->organiser, sizeof t->organiser);
    // Organiser and host, with their labels while the two are short.
    const std::string organiser = t->organiser;
    // The copies keep both texts at hand while the line is put together. Lengths 20 and 25 give
    // "Veranstalter: ... / Ausrichter: ...", 20 and 26 give just "organiser / host". Without an
    // organiser the line is the host alone and has no label, whatever its length.
    const std::string host = t->host;
    std::string line = host;
    if (!organiser.empty() && organiser.size() + host.size() > kOrganiserLineLimit)
        line = host.empty() ? organiser : organiser + " / " + host;
    else if (!organiser.empty())
        line = "Veranstalter: " + organiser + (host.empty() ? "" : " / Ausrichter: " + host);
    strCopyLimited(t->organiserLine, line.c_str(), sizeof t->organiserLine);
    dbSetTimeTextMode(appState.openWater);
    ctlMaskInputMode(appState.openWater);

    char drive[96];
    baseText(s, MB_EXCHANGE_DRIVE, drive, sizeof drive);
    // Only the first character of the stored drive counts, so "D:\data" gives the root "D:\". An
    // empty setting falls back to A.
    std::snprintf(t->exchangeRoot, sizeof t->exchangeRoot, "%c:\\", drive[0] ? drive[0] : 'A');
    evlApplyMeetSettings(appState);
    return 1;
}

// --- dates --------------------------------------------------------------------------------

void qryMeetDateRange(int32_t* first, int32_t* last)
{
    *first = *last = 0;
    // A table that cannot be opened reports 0 records, so the loop does not run and both dates
    // stay 0, just as for a meet whose sessions have no dates.
    const QryTable sessions(TBL_WKABS, nullptr);
    const int32_t records = sessions.records();
    char text[16];
    for (int32_t n = 1; n <= records && sessions.go(n); ++n) {
        sessions.text(ABS_DATE, text, sizeof text);
        // Looks for a digit other than 0, so blank dates and "00.00.0000" are both skipped.
        // packSessionDate would turn them into 1.1.2000, which would then become the first day of
        // the meet.
        if (strFindCharOfSet(text, "123456789", 1) < 0)
            continue; // a session without a date has no say in the range
        const int32_t date = packSessionDate(text);
        if (*first == 0 || date < *first)
            *first = date;
        if (date > *last)
            *last = date;
    }
}

// Returns the length of the text, 0 with an empty text when no session has a date. The buffer must
// hold 32 characters.
int qryMeetDateText(char* out)
{
    int32_t first, last;
    qryMeetDateRange(&first, &last);
    out[0] = 0;
    if (first == 0)
        return 0;
    // Undoes the packing of packSessionDate: 31 masks the five day bits, 15 the four month bits.
    // Change both places together, and the two file name functions below, which unpack the same
    // way.
    const int d1 = first & 31, m1 = (first >> 5) & 15, y1 = first >> 9;
    const int d2 = last & 31, m2 = (last >> 5) & 15, y2 = last >> 9;
    const int size = 32;
    if (first == last)
        return std::snprintf(out, size, "%d.%02d.%d", d1, m1, y1);
    // The years are compared before the months, since the later forms print one year for both
    // days. The forms are "5.03.2024", "30.12.23/2.01.24", "5./7.03.2024" and "30.03/2.04.2024".
    if (y1 != y2)
        return std::snprintf(out, size, "%d.%02d.%02d/%d.%02d.%02d", d1, m1, y1 % 100, d2, m2,
                             y2 % 100);
    if (m1 == m2)
        return std::snprintf(out, size, "%d./%d.%02d.%d", d1, d2, m1, y1);
    return std::snprintf(out, size, "%d.%02d/%d.%02d.%d", d1, m1, d2, m2, y1);
}

// --- DSV file names -----------------------------------------------------------------------

int qryDsvFileName(char* out, int32_t modeOrClub, int32_t)
{
    // The name carries the last day of the meet. A negative modeOrClub gives "-Wk", 0 gives "-Pr",
    // and a club id gives "-Pr-" and the club's name. With the last day 5.3.2024 and the city
    // Köln, -1 gives "240305-Koeln-Wk.dsv". Without any dated session the date part is "000000".
    int32_t first, last;
    qryMeetDateRange(&first, &last);
    char date[16];
    std::snprintf(date, sizeof date, "%02d%02d%02d-", (last >> 9) % 100, (last >> 5) & 15,
                  last & 31);
    std::string raw = std::string(date) + meetCity() + (modeOrClub < 0 ? "-Wk" : "-Pr");
    if (modeOrClub > 0) {
        raw += '-';
        raw += clubPart(modeOrClub);
    }
    std::string name;
    // Filters the whole name at once, so the hyphens set above survive. Blanks and quotes vanish,
    // other special characters become an underscore: "Bad Ems/Ost" turns into "BadEms_Ost". The
    // extension is added afterwards because its dot would be replaced too.
    for (char c : raw) {
        if (const char* s = spelledOut(c))
            name += s;
        else if (isAsciiLetterOrDigit(c) || c == '-')
            name += c;
        else if (c != ' ' && c != '"')
            name += '_';
    }
    return copyName(out, 260, name + ".dsv");
}

int qryDsv7FileName(char* out, int protocol, int format, int32_t clubId)
{
    // Unlike qryDsvFileName, this drops special characters instead of replacing them and limits
    // the city to 8 and the club to 16 characters. With a four-digit year the longest name
    // therefore stays below the 64 characters of the buffer. Format 7 with protocol set gives, for
    // example, "2024-03-05-Koeln-Pr.dsv7".
    int32_t first, last;
    qryMeetDateRange(&first, &last);
    char date[24];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d-", last >> 9, (last >> 5) & 15, last & 31);
    std::string name = date + lettersOnly(meetCity().c_str(), 8);
    if (clubId > 0) {
        name += '-';
        name += lettersOnly(clubPart(clubId).c_str(), 16);
    }
    name += protocol ? "-Pr" : "-Wk";
    name += ".dsv" + std::to_string(format);
    return copyName(out, 64, name);
}

// --- start index --------------------------------------------------------------------------

namespace {

// The start index's records of the event key in record order, found
// through the key's tag (every record is read where the tag is missing).
// Keys compare whole: key 1 is not key 12.
std::vector<int32_t> eventStartRecords(int slot, const char* key)
{
    std::vector<int32_t> found;
    TableSlot* ts = dbSlotInUse(slot);
    DbfTable* t = ts != nullptr ? ts->data : nullptr;
    DbfTag* tag = t != nullptr ? dbfTag(t, "IdxStartWk") : nullptr;
    if (tag != nullptr && dbfTagSelect(t, tag) == DBF_OK) {
        DbfField* field = dbfFieldJ(t, START_KEY);
        // Character fields are stored filled up with blanks, so the search key is padded to the
        // full field width. Key "1" is then looked up as "1" with its blanks and does not land on
        // "12".
        std::string padded = key;
        padded.resize(static_cast<size_t>(std::max(dbfFieldLen(field), 0)), ' ');
        for (int r = dbfSeek(t, padded); r == DBF_OK && !dbfEof(t); r = dbfSkip(t, 1)) {
            std::string stored = dbfFieldAnsi(field);
            while (!stored.empty() && stored.back() == ' ')
                stored.pop_back();
            // The tag delivers equal keys one after another, so the first different key ends the
            // event's records.
            if (stored != key)
                break;
            found.push_back(dbfRecNo(t));
        }
        // Puts the table back into record order for the callers' access by number. The seeks and
        // skips moved the table past the slot's own bookkeeping, so the slot's current record is
        // reset as well.
        dbfTagSelect(t, nullptr);
        ts->currentRecord = 0;
        // The records were met in tag order; sorting gives the same record order as the full pass
        // below.
        std::sort(found.begin(), found.end());
        return found;
    }
    char stored[16];
    const int32_t records = dbRecordCount(slot);
    for (int32_t n = 1; n <= records; ++n) {
        if (dbGoRecord(slot, n, 0, 0) != n)
            break;
        dbReadText(slot, -2, START_KEY, stored, sizeof stored);
        if (std::strcmp(stored, key) == 0)
            found.push_back(n);
    }
    return found;
}

} // namespace

// Makes the records of one event in the start index match the given rows. Old records are
// overwritten first, then surplus ones deleted or missing ones appended, so the records of other
// events keep their contents. With null or empty rows the event ends up without any records. The
// rows stay the caller's. Returns 1 only when the final close succeeded too.
int qryRebuildStartIndex(int32_t eventIndex, const char* eventKey, HandleArray* rows)
{
    if (!eventKey)
        return 0;
    DbSlotGuard s(TBL_WKSTART, DB_OPEN_CREATE, 0, nullptr);
    if (s < 0)
        return 0;
    char key[16];
    strCopyLimited(key, eventKey, sizeof key);
    strTrim(key);
    // The event's starts.
    struct Starts {
        const char* key;
        int32_t eventIndex;
        std::vector<StartRow> rows;
    } starts{key, eventIndex, {}};
    const StartRow* row = rows ? arrLockAs<StartRow>(rows) : nullptr;
    for (int32_t i = 0; row && i < rows->count; ++i) {
        const StartRow& r = row[i];
        // Rows without a club or person and those of result types 1, 3 and 6 do not count as
        // starts. Type 4 does pass here, although qryBuildNonStarterTable also lists it in its own
        // table.
        if (r.clubId > 0 && r.personId > 0 && r.resultType != 1 && r.resultType != 3 &&
            r.resultType != 6)
            starts.rows.push_back(r);
    }
    if (row)
        arrUnlock(rows);
    // The filler captures nothing and gets its data through the context pointer, which must point
    // to starts. Its n counts from 0 within the rows still left when dbAppendRows is called, not
    // within the rows as they came in.
    const DbRowFiller fill = [](DbfTable* table, int32_t n, void* context) {
        const auto* st = static_cast<const Starts*>(context);
        const StartRow& r = st->rows[static_cast<size_t>(n)];
        const auto number = [table](int field, int64_t value) {
            return dbfAssignLong(dbfFieldJ(table, field), value) == DBF_OK;
        };
        return dbfAssignAnsi(dbfFieldJ(table, START_KEY), st->key) == DBF_OK &&
               number(START_INDEX, st->eventIndex) && number(START_CLUB, r.clubId) &&
               number(START_PERSON, r.personId) && number(START_TYPE, r.resultType);
    };

    // The event's old records take its new starts in their places; the
    // rest of the new ones are appended, old ones left over are deleted.
    const std::vector<int32_t> old = eventStartRecords(s, key);
    size_t reused = 0;
    // Five old records and three starts: three are overwritten, two deleted. Three old records and
    // five starts: three are overwritten, two appended. The event key is not written here because
    // the old records were found by it. A record that cannot be reached ends the reuse; it and the
    // later ones go to the deletion, and the starts not yet placed are appended.
    for (; reused < old.size() && reused < starts.rows.size(); ++reused) {
        const int32_t n = old[reused];
        const StartRow& r = starts.rows[reused];
        if (dbGoRecord(s, n, 0, 0) != n)
            break;
        // A record that holds the start already is not written again (a
        // seeding run again mostly keeps its starts).
        if (dbGetNumber(s, n, START_INDEX) == eventIndex &&
            dbGetNumber(s, n, START_CLUB) == r.clubId &&
            dbGetNumber(s, n, START_PERSON) == r.personId &&
            dbGetNumber(s, n, START_TYPE) == r.resultType)
            continue;
        // The record is current: the writes reach it, and a failure to store
        // it is reported when the table is closed.
        DbRowWriter w(s, n);
        w.number(START_INDEX, eventIndex).number(START_CLUB, r.clubId);
        if (!w.number(START_PERSON, r.personId).number(START_TYPE, r.resultType).ok())
            return 0;
    }
    bool deleted = false;
    // Deleting only marks a record, so the numbers collected in old stay valid through this loop.
    // They shift with the pack, which is why it comes once, after the last deletion.
    for (size_t i = reused; i < old.size(); ++i)
        if (dbGoRecord(s, old[i], 0, 0) == old[i] && dbDeleteRecord(s) == 1)
            deleted = true;
    if (deleted && dbPack(s) != 0)
        return 0; // the index keeps its old starts
    // Drops the starts that already have their place; otherwise the filler would append them a
    // second time.
    starts.rows.erase(starts.rows.begin(), starts.rows.begin() + static_cast<ptrdiff_t>(reused));
    const int appended = dbAppendRows(s, static_cast<int32_t>(starts.rows.size()), fill, &starts);
    // The close stands first in the condition so that it runs even when appending failed.
    return s.closeWritten() == 0 && appended == 1 ? 1 : 0;
}

// --- non-starters and start counts -------------------------------------------------------

namespace {

// qryBuildNonStarterTable hands the rows of qrySplitSwimmers to qryRebuildStartIndex, which reads
// them as StartRow. The assertion covers the size only, so the order of the fields must be kept
// alike in both types.
static_assert(sizeof(StartRow) == sizeof(SplitSwimmerRow), "split swimmers are start rows");

// The start rows of every record of a result table.
HandleArray resultStarts(const QryTable& results)
{
    HandleArray rows;
    const int32_t records = results.records();
    // Room for every record is allocated up front, but the count is set at the end to the rows
    // really filled, since a record that cannot be reached is left out. No records or short memory
    // give an empty array.
    if (!qryAlloc<StartRow>(&rows, records))
        return rows;
    auto* row = arrLockAs<StartRow>(&rows);
    int32_t count = 0;
    for (int32_t n = 1; n <= records; ++n)
        if (results.go(n))
            row[count++] = {results.number(RES_TYPE), results.number(RES_CLUB),
                            results.number(RES_PERSON)};
    arrUnlock(&rows);
    rows.count = count;
    return rows;
}

// The event list and the person cache locked together for one count, with
// the row index of every person id.
class CountLocks {
  public:
    // Takes the event list first, then the persons. When the second lock fails, the first is given
    // back at once and events_ is cleared, so that ok() is false and the destructor does not
    // unlock anything again.
    CountLocks()
    {
        if (evlLock(&block_, &events_, &eventCount_) != 1)
            return;
        if (personLock(&texts_, &persons_, &personCount_) != 1) {
            evlUnlock(0);
            events_ = nullptr;
            return;
        }
        // emplace keeps the first row when a person id occurs twice, so counts go to that row
        // only.
        for (int32_t i = 0; i < personCount_; ++i)
            index_.emplace(persons_[i].personId, i);
    }
    ~CountLocks()
    {
        if (ok()) {
            personUnlock(0);
            evlUnlock(0);
        }
    }
    CountLocks(const CountLocks&) = delete;
    CountLocks& operator=(const CountLocks&) = delete;

    bool ok() const { return events_ != nullptr; }
    // Takes the event number, which starts at 1, while event() takes the index, which starts at 0.
    // An event number n that passes here belongs to event(n - 1).
    bool holds(int32_t eventNumber) const { return eventNumber >= 1 && eventNumber <= eventCount_; }
    const EventRow& event(int32_t index) const { return events_[index]; }
    // The pointer leads into the locked person cache and is valid only as long as this object
    // lives. Null for a person the cache does not hold.
    PersonRow* person(int32_t personId)
    {
        const auto it = index_.find(personId);
        return it == index_.end() ? nullptr : &persons_[it->second];
    }
    template <class F> void forEachPerson(F f)
    {
        for (int32_t i = 0; i < personCount_; ++i)
            f(persons_[i]);
    }

  private:
    EventListBlock* block_ = nullptr;
    EventRow* events_ = nullptr;
    int32_t eventCount_ = 0;
    const char* texts_ = nullptr;
    PersonRow* persons_ = nullptr;
    int32_t personCount_ = 0;
    std::unordered_map<int32_t, int32_t> index_;
};

} // namespace

// Writes the event's non-starters, then renews its part of the start index. Returns the number of
// non-starters, -1 without an event key or result table, -2 when the non-starter table could not
// be written, and -3 when only the start index failed; the non-starter table is already written by
// then.
int32_t qryBuildNonStarterTable(int slot, int32_t eventNumber)
{
    char key[kEvlKeySize];
    if (!evlKeyOfNumber(eventNumber, key))
        return -1;
    // Declared outside the block so that the rows outlive the result table, which is closed at the
    // end of the block if it was opened here, before anything is written.
    HandleArray rows;
    {
        const QryTable results(slot, TBL_WR, TBL_WR_ALT, key);
        if (!results.ok())
            return -1;
        rows = resultStarts(results);
    }
    std::vector<int32_t> values;
    if (const StartRow* row = arrLockAs<StartRow>(&rows)) {
        // Three numbers per person lie one after another: club, person, type. Two non-starters
        // make six values, hence the division by 3 below. With none, the table is still written,
        // with 0 rows.
        for (int32_t i = 0; i < rows.count; ++i)
            if (row[i].resultType == 1 || row[i].resultType == 4)
                values.insert(values.end(), {row[i].clubId, row[i].personId, row[i].resultType});
        arrUnlock(&rows);
    }
    const auto written = static_cast<int32_t>(values.size() / 3);
    if (dbWriteNumberTable(TBL_WN, key, 3, values.data(), written) != 1) {
        arrFree(&rows);
        return -2;
    }
    int32_t splits = 0, relayLegs = 0;
    evlSplitCount(eventNumber, &splits, &relayLegs);
    // The result rows are freed before the array is replaced, since rows owns its memory.
    if (relayLegs > 0) {
        arrFree(&rows);
        rows = qrySplitSwimmers(eventNumber); // every leg swimmer has started
    }
    // The start index stores the event's 0-based index, hence the number less 1.
    const int indexed = qryRebuildStartIndex(eventNumber - 1, key, &rows);
    arrFree(&rows);
    return indexed == 1 ? written : -3;
}

int qryCountNonStarts(int32_t eventNumber)
{
    CountLocks locks;
    if (!locks.ok() || !locks.holds(eventNumber))
        return 0;
    // The marks are cleared before the setting is looked at, so that with naHandling 0 the caller
    // gets 1 and zero marks instead of the counts of an earlier event.
    locks.forEachPerson([](PersonRow& p) { p.mark = 0; });
    if (appState.naHandling == 0)
        return 1;
    const int32_t index = eventNumber - 1;
    const int16_t session = locks.event(index).session;
    // Goes back from the event just before the given one and stops at the first with a different
    // session. With events 1 to 3 in one session and 4 to 6 in the next, event 6 counts the
    // non-starters of 5 and 4. This relies on the events of a session standing together in the
    // list.
    for (int32_t i = index - 1; i >= 0 && locks.event(i).session == session; --i) {
        const QryTable table(TBL_WN, locks.event(i).key);
        const int32_t records = table.records();
        // Only type 1 is counted, not the type 4 that the table also holds. An event without this
        // table has 0 records and adds nothing.
        for (int32_t n = 1; n <= records; ++n)
            if (table.go(n) && table.number(NA_TYPE) == 1)
                if (PersonRow* p = locks.person(table.number(NA_PERSON)))
                    ++p->mark;
    }
    return 1;
}

int qryCountEarlierStarts(int32_t eventNumber)
{
    CountLocks locks;
    if (!locks.ok() || !locks.holds(eventNumber))
        return 0;
    // The result is left in the entries field of the person cache, replacing what stood there. For
    // event 1 the loop does not run and every person ends with 0.
    locks.forEachPerson([](PersonRow& p) { p.entries = 0; });
    for (int32_t i = 0; i < eventNumber - 1; ++i) {
        const QryTable table(TBL_WR, locks.event(i).key);
        const int32_t records = table.records();
        // Covers all earlier events, whatever their session, and counts every result record with a
        // club, whatever its result type.
        for (int32_t n = 1; n <= records; ++n)
            if (table.go(n) && table.number(RES_CLUB) > 0)
                if (PersonRow* p = locks.person(table.number(RES_PERSON)))
                    ++p->entries;
    }
    return 1;
}

// --- disqualification remarks -------------------------------------------------------------

namespace {

int32_t findRemark(const QryTable& table, int32_t id)
{
    // Record numbers start at 1, so 0 is free to mean that no record has the id. With a repeated
    // id the first record wins.
    const int32_t records = table.records();
    for (int32_t n = 1; n <= records && table.go(n); ++n)
        if (table.number(BEM_ID) == id)
            return n;
    return 0;
}

} // namespace

int32_t qryDqRemark(int32_t id, char* text, int textSize, char* time, int timeSize)
{
    text[0] = time[0] = 0;
    const QryTable table(TBL_WKBEMDQ, nullptr);
    const int32_t n = findRemark(table, id);
    if (n == 0 || !table.go(n))
        return 0;
    table.text(BEM_TEXT, text, textSize);
    table.text(BEM_TIME, time, timeSize);
    return n;
}

int32_t qryStoreDqRemark(int32_t id, const char* text, const char* time)
{
    DbSlotGuard s(TBL_WKBEMDQ, DB_OPEN_CREATE, 0, nullptr);
    if (s < 0)
        return 0;
    // n stays 0 for an id of 0 or below and for one that is not found; both lead to a new record.
    int32_t n = 0;
    if (id > 0) {
        const int32_t records = dbRecordCount(s);
        for (int32_t r = 1; r <= records && n == 0; ++r)
            if (dbGetNumber(s, r, BEM_ID) == id)
                n = r;
    }
    bool ok = true;
    if (n == 0) {
        // A new remark gets its record number as its id, not the id asked for. With 4 records in
        // the table and an unknown id 9, record 5 is added with id 5, and 5 is returned. Callers
        // must keep the returned value.
        n = dbGoOrAppend(s, dbRecordCount(s) + 1);
        ok = n > 0 && dbWriteNumber(s, n, BEM_ID, n) == n;
    }
    // Each write must return the record number, and the first failure skips the rest. A null text
    // or time is stored as empty and so clears an earlier one.
    ok = ok && n > 0 && dbWriteText(s, n, BEM_TIME, time ? time : "") == n &&
         dbWriteText(s, n, BEM_TEXT, text ? text : "") == n;
    // The record reaches the file only at the close.
    ok = s.closeWritten() == 0 && ok;
    return ok ? n : 0;
}

// --- session data -------------------------------------------------------------------------

namespace {

void sessionTime(const QryTable& table, int field, char* out)
{
    if (!out)
        return;
    // The buffer must hold kQrySessionTimeSize characters. Fewer than two characters after
    // trimming count as no time, so a lone "8" is delivered as empty.
    table.text(field, out, kQrySessionTimeSize);
    strTrim(out);
    if (strLength(out) < 2)
        out[0] = 0;
}

} // namespace

int qrySessionTimes(int slot, int32_t n, char* date, char* admission, char* warmUp, char* judges,
                    char* start)
{
    // Both codes are the same because the session table has no alternative. A slot the caller
    // holds open stays open, and one below 0 opens the table for this call only.
    const QryTable table(slot, TBL_WKABS, TBL_WKABS, nullptr);
    // Cleared before the first check, so that a return of 0 leaves empty texts; any of the
    // pointers may be null.
    for (char* out : {date, admission, warmUp, judges, start})
        if (out)
            out[0] = 0;
    if (n < 1 || n > table.records() || !table.go(n))
        return 0;
    if (date)
        table.text(ABS_DATE, date, kQrySessionDateSize);
    sessionTime(table, ABS_ADMISSION, admission);
    sessionTime(table, ABS_WARM_UP, warmUp);
    sessionTime(table, ABS_JUDGES, judges);
    sessionTime(table, ABS_START, start);
    return 1;
}

int qrySessionDetails(int slot, int32_t n, char* date, char* start, char* end, char* protocolEnd,
                      int32_t* memoLength, char** memo)
{
    const QryTable table(slot, TBL_WKABS, TBL_WKABS, nullptr);
    for (char* out : {date, start, end, protocolEnd})
        if (out)
            out[0] = 0;
    if (memoLength)
        *memoLength = 0;
    if (memo)
        *memo = nullptr;
    if (n < 1 || n > table.records() || !table.go(n))
        return 0;
    if (date)
        table.text(ABS_DATE, date, kQrySessionDateSize);
    sessionTime(table, ABS_START, start);
    sessionTime(table, ABS_END, end);
    sessionTime(table, ABS_PROTOCOL_END, protocolEnd);
    // The length is only found together with the text: memoLength without memo stays 0.
    if (memo) {
        *memo = dbReadMemoText(table.slot(), TBL_WKABS, n, ABS_MEMO);
        if (memoLength)
            *memoLength = strLength(*memo);
    }
    return 1;
}

bool qrySessionHasEndTimes(int32_t n)
{
    char end[kQrySessionTimeSize], protocolEnd[kQrySessionTimeSize];
    // The call must stand first, since it fills both buffers, and the && keeps them from being
    // read before that. Both times must be there for true.
    return qrySessionDetails(-1, n, nullptr, nullptr, end, protocolEnd, nullptr, nullptr) == 1 &&
           end[0] && protocolEnd[0];
}

// Null means the table could not be opened or memory was short; a table without sessions gives a
// block of four zeros. The block is handed over unlocked and belongs to the caller.
MemHandle qrySessionCounts()
{
    const QryTable table(TBL_WKABS, nullptr);
    if (!table.ok())
        return nullptr;
    const int32_t sessions = table.records();
    MemHandle block = memAlloc(static_cast<size_t>(4 + 2 * sessions) * sizeof(int32_t));
    auto* v = block ? static_cast<int32_t*>(memLock(block)) : nullptr;
    if (!v) {
        memFree(block);
        return nullptr;
    }
    // Number of sessions, ABS_PERIOD of the first one, sum of singles, sum of relays, then one
    // pair of singles and relays per session. Two sessions take 8 values, the second pair at 6 and
    // 7. A record that cannot be read keeps its place with zeros, so the positions still match the
    // session numbers.
    v[0] = sessions;
    v[1] = v[2] = v[3] = 0;
    for (int32_t n = 1; n <= sessions; ++n) {
        int32_t singles = 0, relays = 0;
        if (table.go(n)) {
            if (n == 1)
                v[1] = table.number(ABS_PERIOD);
            singles = table.number(ABS_SINGLES);
            relays = table.number(ABS_RELAYS);
        }
        v[2] += singles;
        v[3] += relays;
        v[4 + 2 * (n - 1)] = singles;
        v[5 + 2 * (n - 1)] = relays;
    }
    memUnlock(block);
    return block;
}

// --- points text --------------------------------------------------------------------------

int qryEventPointsText(int32_t, int32_t eventIndex, char* out, int capacity, int* flag)
{
    if (flag)
        *flag = 0;
    if (!out || capacity <= 0)
        return 0;
    out[0] = 0;
    char key[kEvlKeySize];
    // evlKeyOfNumber counts events from 1, eventIndex from 0.
    if (!evlKeyOfNumber(eventIndex + 1, key))
        return 0;
    const QryTable table(TBL_WW, key);
    const int32_t records = table.records();
    MemHandle ageGroups = lstChoiceListByKind(CLK_AGE_GROUPS, 0, 0, 0);
    std::string text;
    int lines = 0;
    for (int32_t n = 1; n <= records && table.go(n); ++n) {
        // Stops adding lines when 32 characters or fewer are left, so with capacity 200 no line is
        // begun once the text has 168. A long last line can still be cut by the copy at the end.
        if (static_cast<int>(text.size()) >= capacity - 32)
            break;
        // The first positive value of the three fields wins: WER_PFLICHT as a time, WER_ENM as
        // points, WER_RICHT as a time again. The first two set the flag, the third leaves it
        // alone. A record with none of them gets no line and is not counted.
        int32_t value = table.number(WER_PFLICHT);
        bool points = false;
        if (value > 0) {
            if (flag)
                *flag = 1;
        } else if ((value = table.number(WER_ENM)) > 0) {
            points = true;
            if (flag)
                *flag = 1;
        } else {
            value = table.number(WER_RICHT);
        }
        if (value <= 0)
            continue;
        char name[96] = "";
        if (ageGroups)
            lstTextOfValue(ageGroups, table.number(WER_AK), 0, name, sizeof name);
        char shown[kSwimTimeTextSize + 16];
        if (points)
            std::snprintf(shown, sizeof shown, "%ld Pkt", static_cast<long>(value));
        else
            swimTimeToText(appState.openWater, shown, value, 1);
        // The separator goes before every line but the first, so the text does not end with one.
        // The result is "name:\t value" per line.
        if (lines++ > 0)
            text += "\r";
        text += std::string(name) + ":\t " + shown;
    }
    lstFreeChoiceListByKind(CLK_AGE_GROUPS, ageGroups);
    strCopyLimited(out, text.c_str(), capacity);
    return lines;
}
