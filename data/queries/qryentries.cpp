// Entry queries over wkmeld, wkperson, the entry lists w<key>m and the start
// index wkstart (data/queries/qryentries.h).
#include "data/queries/qryentries.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/mem/sort.h"
#include "base/text/text.h"
#include "base/seams/uiservices.h"
#include "data/people/clubcache.h"
#include "data/events/eventlist.h"
#include "data/people/personcache.h"
#include "data/queries/qryint.h"
#include "db/tablefields.h"
#include "db/dbfilter.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Bit of MLI_INFO that keeps a record out of qryEntryListEntries: an info of 0x81 is left out,
// 0x01 is kept.
constexpr int32_t kSkipInfo = 0x80;

// Linear search, run once per table record by the callers, so its cost is records times selected
// clubs.
bool holds(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Club and person must stay the leading keys: foldPersons compares an entry only with the last row
// it wrote and needs all entries of one person side by side.
int byEntry(const void* x, const void* y)
{
    const auto* a = static_cast<const EntryRow*>(x);
    const auto* b = static_cast<const EntryRow*>(y);
    return qryOrder({qryUnsigned(a->clubId, b->clubId), qryUnsigned(a->personId, b->personId),
                     qryUnsigned(a->eventIndex, b->eventIndex),
                     qrySigned(a->entryTime, b->entryTime)});
}

// MelCheck leads, so entries with the same check value stand together and are ordered by time
// within that block. Club and person only settle equal times.
int byEventEntry(const void* x, const void* y)
{
    const auto* a = static_cast<const EventEntryRow*>(x);
    const auto* b = static_cast<const EventEntryRow*>(y);
    return qryOrder({qryUnsigned(a->check, b->check), qrySigned(a->entryTime, b->entryTime),
                     qryUnsigned(a->clubId, b->clubId), qryUnsigned(a->personId, b->personId)});
}

// Order by ids, not by names; sortByNames later replaces it for the result the caller sees.
int byClubPerson(const void* x, const void* y)
{
    const auto* a = static_cast<const PersonEntryRow*>(x);
    const auto* b = static_cast<const PersonEntryRow*>(y);
    return qryOrder({qryUnsigned(a->clubId, b->clubId), qryUnsigned(a->personId, b->personId)});
}

// Compares only the work values, so it is meaningful only between the filling and the clearing
// loop of sortByNames.
int byNamePositions(const void* x, const void* y)
{
    const auto* a = static_cast<const PersonEntryRow*>(x);
    const auto* b = static_cast<const PersonEntryRow*>(y);
    return qryOrder({qrySigned(a->clubPosition, b->clubPosition),
                     qryUnsigned(a->personPosition, b->personPosition)});
}

template <class T> void sortArray(HandleArray* array, SortCompare compare)
{
    if (T* rows = arrLockAs<T>(array)) {
        sortRecords(rows, 0, array->count, sizeof(T), compare);
        arrUnlock(array);
    }
}

// Orders the rows by club name and person name: the positions of club and
// person in the caches sorted by name go into the work values for the sort
// and are cleared afterwards. A run of rows of one id looks it up once.
void sortByNames(HandleArray* array)
{
    // Both caches must be in name order before the first lookup, because the index of a club or
    // person serves as its rank. The caches stay in that order afterwards.
    clubSort(CS_NAME);
    personSort(2);
    PersonEntryRow* rows = arrLockAs<PersonEntryRow>(array);
    if (rows == nullptr)
        return;
    // Positions are copied from the row before, so they may not be cleared until the sort is done.
    // Input already ordered by club and person keeps the lookups few: clubs 5, 5, 7 need two.
    for (int32_t i = 0; i < array->count; ++i) {
        PersonEntryRow& r = rows[i];
        const bool sameClub = i > 0 && rows[i - 1].clubId == r.clubId;
        r.clubPosition = sameClub ? rows[i - 1].clubPosition : clubIndexOf(r.clubId);
        const bool samePerson = i > 0 && rows[i - 1].personId == r.personId;
        r.personPosition = samePerson ? rows[i - 1].personPosition : personIndexOf(r.personId);
    }
    sortRecords(rows, 0, array->count, sizeof(PersonEntryRow), byNamePositions);
    for (int32_t i = 0; i < array->count; ++i)
        rows[i].clubPosition = rows[i].personPosition = 0;
    arrUnlock(array);
}

// The entry of the current record of wkmeld.
EntryRow readEntry(const QryTable& meld)
{
    char key[kEvlKeySize] = "";
    meld.text(MEL_EVENT, key, sizeof key);
    strTrim(key);
    EntryRow row{};
    // A key outside the event list gives -2 here and the row is still returned; a caller that
    // wants only known events has to test for a negative index, as qryEntryPersons does.
    row.eventIndex = qryEventIndex(key);
    row.clubId = meld.number(MEL_CLUB);
    row.personId = meld.number(MEL_PERSON);
    row.entryTime = qryEntryTime(meld.number(MEL_TIME));
    row.check = meld.number(MEL_CHECK);
    return row;
}

// The entries of wkmeld that the filter lets through (every entry for null),
// sorted as qryEntries.
HandleArray entriesWhere(const std::vector<int32_t>* clubs)
{
    HandleArray out;
    QryTable meld(TBL_WKMELD, nullptr);
    const int32_t records = meld.records();
    // Room for every record of wkmeld, so the loop can never write past the block however few
    // clubs the filter drops.
    if (!qryAlloc<EntryRow>(&out, records))
        return out;
    EntryRow* rows = arrLockAs<EntryRow>(&out);
    int32_t count = 0;
    for (int32_t n = 1; n <= records; ++n) {
        if (!meld.go(n))
            continue;
        // A null list lets every entry through, whereas an empty list lets none through.
        if (clubs != nullptr && !holds(*clubs, meld.number(MEL_CLUB)))
            continue;
        rows[count++] = readEntry(meld);
    }
    out.count = count;
    sortRecords(rows, 0, count, sizeof(EntryRow), byEntry);
    arrUnlock(&out);
    // When the filter leaves nothing, the block is released here, and qryEntriesOfPersons can
    // recognise the empty result by its null handle.
    if (count == 0)
        arrFree(&out);
    return out;
}

// Folds entry rows (sorted by club and person) to one PersonEntryRow per club
// and person with the number of entries whose MelCheck is 0.
HandleArray foldPersons(HandleArray* entries)
{
    HandleArray out;
    // One row per entry is the most that can come out, reached when no person has two entries.
    if (!qryAlloc<PersonEntryRow>(&out, entries->count))
        return out;
    const EntryRow* in = arrLockAs<EntryRow>(entries);
    PersonEntryRow* rows = arrLockAs<PersonEntryRow>(&out);
    int32_t count = 0;
    for (int32_t i = 0; i < entries->count; ++i) {
        const EntryRow& e = in[i];
        // A new row starts when club or person differs from the last row written. Entries (5,1),
        // (5,1), (5,2) with checks 0, 1, 0 give two rows, each with entries 1.
        if (count == 0 || rows[count - 1].clubId != e.clubId ||
            rows[count - 1].personId != e.personId) {
            rows[count] = PersonEntryRow{};
            rows[count].clubId = e.clubId;
            rows[count].personId = e.personId;
            ++count;
        }
        // The row exists already at this point, so a person whose entries all have another check
        // value stays in the result with a count of 0.
        if (e.check == 0)
            ++rows[count - 1].entries;
    }
    out.count = count;
    arrUnlock(&out);
    arrUnlock(entries);
    return out;
}

} // namespace

// Turns the 1-based position in the event list into a 0-based index: 3 becomes 2. A position of 0
// or below becomes -2, so it can't be mistaken for the first event.
int32_t qryEventIndex(const char* key)
{
    const int32_t position = evlNumberOfKey(key);
    return position > 0 ? position - 1 : -2;
}

// False means there is no selection block at all; a block that is too short or selects nothing
// gives true with an empty list. Callers that need clubs therefore test both.
bool qrySelectedClubs(std::vector<int32_t>& ids)
{
    ids.clear();
    MemHandle block = appState.clubSelection;
    if (block == nullptr)
        return false;
    const int32_t elements = static_cast<int32_t>(memSize(block) / sizeof(int32_t));
    const int32_t* values = static_cast<const int32_t*>(memLock(block));
    // The block starts with two header values: the index behind the last id and the index of the
    // first id. {5, 2, 11, 12, 13} yields 11, 12 and 13.
    if (values != nullptr && elements >= 2) {
        // The end is limited to the real size of the block and the start to 2, so header values
        // are never taken for ids and nothing behind the block is read.
        const int32_t end = std::min(values[0], elements);
        for (int32_t i = std::max(values[1], 2); i < end; ++i)
            ids.push_back(values[i]);
    }
    memUnlock(block);
    return true;
}

// Works on a locked block with the same layout as in qrySelectedClubs; null means no restriction
// and accepts every id. The header bounds are used as they stand, so the block must hold at least
// selection[0] values. With {4, 2, 7, 9}, ids 7 and 9 are found, but 4 is not.
bool qryIdInSelection(int32_t id, const int32_t* selection)
{
    if (selection == nullptr)
        return true;
    for (int32_t i = selection[1]; i < selection[0]; ++i)
        if (selection[i] == id)
            return true;
    return false;
}

HandleArray qryEntries()
{
    return entriesWhere(nullptr);
}

HandleArray qryEntriesOfEvent(const char* key)
{
    HandleArray out;
    arrInit(&out);
    CDbFilter filter;
    filter.exactText("MELWK", key);
    QryTable meld(TBL_WKMELD, nullptr);
    // A key the filter does not accept, a table that is not open and a query result of 0 all end
    // in the same empty array.
    if (!filter.ok() || !meld.ok() || dbSetQuery(meld.slot(), filter.expression(), "MELZEIT") == 0)
        return out;
    const int32_t records = dbQueryCount(meld.slot());
    if (!qryAlloc<EventEntryRow>(&out, records))
        return out;
    // All rows belong to the one event, so its index is looked up once before the loop.
    const int32_t eventIndex = qryEventIndex(key);
    EventEntryRow* rows = arrLockAs<EventEntryRow>(&out);
    int32_t count = 0;
    // The count test keeps the walk inside the block, which was sized from the query's record
    // count.
    for (int32_t r = dbGoRecord(meld.slot(), -2, 0, 0); r > 0 && count < records;
         r = dbQueryNext(meld.slot())) {
        EventEntryRow& row = rows[count++];
        row.eventIndex = eventIndex;
        row.clubId = meld.number(MEL_CLUB);
        row.personId = meld.number(MEL_PERSON);
        row.entryTime = qryEntryTime(meld.number(MEL_TIME));
        row.check = meld.number(MEL_CHECK);
        meld.text(MEL_SCORING_GROUP, row.scoringGroup, sizeof row.scoringGroup);
    }
    out.count = count;
    // Replaces the MELZEIT order of the query, since the rows have to be grouped by check before
    // time counts.
    sortRecords(rows, 0, count, sizeof(EventEntryRow), byEventEntry);
    arrUnlock(&out);
    return out;
}

// Reads wkmeld in a single pass and splits it by event, instead of one filtered query per event.
// Rows get the same fields and the same order as in qryEntriesOfEvent.
std::map<std::string, std::vector<EventEntryRow>> qryEntriesByEvent()
{
    std::map<std::string, std::vector<EventEntryRow>> out;
    QryTable meld(TBL_WKMELD, nullptr);
    if (!meld.ok() || dbSetQuery(meld.slot(), nullptr, nullptr) == 0)
        return out;
    for (int32_t r = dbGoRecord(meld.slot(), -2, 0, 0); r > 0; r = dbQueryNext(meld.slot())) {
        char key[16] = "";
        meld.text(MEL_EVENT, key, sizeof key);
        EventEntryRow row{};
        row.clubId = meld.number(MEL_CLUB);
        row.personId = meld.number(MEL_PERSON);
        row.entryTime = qryEntryTime(meld.number(MEL_TIME));
        row.check = meld.number(MEL_CHECK);
        meld.text(MEL_SCORING_GROUP, row.scoringGroup, sizeof row.scoringGroup);
        // The event index is still 0 here; it is filled in below, where one lookup serves all rows
        // of a key.
        out[strBlankTrimmed(key)].push_back(row);
    }
    for (auto it = out.begin(); it != out.end();) {
        // A key that cannot stand in a filter finds nothing there either.
        if (it->first.empty() || !dbFilterValueOk(it->first.c_str())) {
            // erase returns the element that follows, so the loop continues without advancing the
            // iterator itself.
            it = out.erase(it);
            continue;
        }
        std::vector<EventEntryRow>& rows = it->second;
        const int32_t eventIndex = qryEventIndex(it->first.c_str());
        for (EventEntryRow& row : rows)
            row.eventIndex = eventIndex;
        sortRecords(rows.data(), 0, static_cast<int32_t>(rows.size()), sizeof(EventEntryRow),
                    byEventEntry);
        ++it;
    }
    return out;
}

// Starts from wkperson rather than from the entries, so persons of the selected clubs appear even
// without an entry.
HandleArray qryEntryPersons()
{
    HandleArray out;
    arrInit(&out);
    std::vector<int32_t> clubs;
    if (!qrySelectedClubs(clubs) || clubs.empty())
        return out;
    {
        // The enclosing block ends the life of this table object before wkmeld is opened.
        QryTable persons(TBL_WKPERSON, nullptr);
        const int32_t records = persons.records();
        if (!qryAlloc<PersonEntryRow>(&out, records))
            return out;
        PersonEntryRow* rows = arrLockAs<PersonEntryRow>(&out);
        for (int32_t n = 1; n <= records; ++n) {
            if (!persons.go(n) || !holds(clubs, persons.number(PER_CLUB)))
                continue;
            // Rows are stored by record number, not packed: a record passed over leaves its slot
            // as qryAlloc made it, and the count set below covers all slots.
            rows[n - 1].clubId = persons.number(PER_CLUB);
            rows[n - 1].personId = persons.number(PER_ID);
        }
        out.count = records;
        sortRecords(rows, 0, records, sizeof(PersonEntryRow), byClubPerson);
        arrUnlock(&out);
    }
    {
        QryTable meld(TBL_WKMELD, nullptr);
        PersonEntryRow* rows = arrLockAs<PersonEntryRow>(&out);
        PersonEntryRow* end = rows + out.count;
        for (int32_t n = 1; n <= meld.records(); ++n) {
            if (!meld.go(n))
                continue;
            const EntryRow e = readEntry(meld);
            // Entries without a club or person id, or whose key is not in the event list (index
            // -2), are not considered.
            if (e.clubId == 0 || e.personId == 0 || e.eventIndex < 0)
                continue;
            PersonEntryRow key{};
            key.clubId = e.clubId;
            key.personId = e.personId;
            // The rows of this club and person among the rows sorted by both.
            for (PersonEntryRow *r =
                     std::lower_bound(rows, end, key,
                                      [](const PersonEntryRow&a, const PersonEntryRow&b) {
                                          return byClubPerson(&b, &a) < 0;
                                      });
                 r < end && r->clubId == e.clubId && r->personId == e.personId; ++r)
                ++r->entries;
        }
        arrUnlock(&out);
    }
    // Must come last, as the steps above work on the order by ids.
    sortByNames(&out);
    return out;
}

// The mode decides the element type: 2 and 3 return PersonEntryRow, every other mode EntryRow. The
// caller has to lock the array with the matching type. Without selected clubs the result is empty
// in each mode.
HandleArray qryEntriesOfPersons(int mode)
{
    if (mode == 3)
        return qryEntryPersons();
    HandleArray out;
    arrInit(&out);
    std::vector<int32_t> clubs;
    if (!qrySelectedClubs(clubs) || clubs.empty())
        return out;
    out = entriesWhere(&clubs);
    if (mode != 2 || out.handle == nullptr)
        return out;
    // Folding needs the order by club and person that entriesWhere leaves, so the sort by names
    // can only follow it. The entries are copied into new rows and can be freed in between.
    HandleArray persons = foldPersons(&out);
    arrFree(&out);
    sortByNames(&persons);
    return persons;
}

// Hands the persons of mode 2 over as a block of CertificateRow, which belongs to the caller on
// success. Without persons or memory it returns false with count 0 and a null block. The first two
// parameters have no effect.
bool qryEntrySummary(int, int, int32_t* count, MemHandle* block)
{
    *count = 0;
    *block = nullptr;
    appWaitCursor(1);
    HandleArray persons = qryEntriesOfPersons(2);
    const int32_t rows = persons.count;
    MemHandle certificates =
        rows > 0 ? memAlloc(static_cast<size_t>(rows) * sizeof(CertificateRow)) : nullptr;
    if (certificates != nullptr) {
        const PersonEntryRow* in = arrLockAs<PersonEntryRow>(&persons);
        auto* outRows = static_cast<CertificateRow*>(memLock(certificates));
        for (int32_t i = 0; i < rows; ++i) {
            // Numbered from 1 in the order by club name and person name.
            outRows[i].sequence = i + 1;
            // The place field carries the person's number of entries with check 0, narrowed to 16
            // bits.
            outRows[i].place = static_cast<int16_t>(in[i].entries);
            outRows[i].clubId = in[i].clubId;
            outRows[i].personId = in[i].personId;
        }
        memUnlock(certificates);
        arrUnlock(&persons);
        *block = certificates;
        *count = rows;
    }
    arrFree(&persons);
    // Reached on every path after the cursor was set, as the function has no earlier return; a new
    // early exit would have to reset it too.
    appWaitCursor(0);
    return *count > 0;
}

int32_t qryFindEntry(int32_t clubId, int32_t personId, const char* key)
{
    CDbFilter filter;
    filter.exactText("MELWK", key).raw(" .AND. MELVWVER=").number(clubId);
    filter.raw(" .AND. MELVWPER=").number(personId);
    QryTable meld(TBL_WKMELD, nullptr);
    if (!filter.ok() || !meld.ok())
        return 0;
    const int32_t first = dbSetQuery(meld.slot(), filter.expression(), nullptr);
    // Only a unique match counts. If record 17 alone matches, the result is 17; if record 40
    // matches as well, dbQueryNext finds it and the result is 0, the same as for no match.
    return first > 0 && dbQueryNext(meld.slot()) == 0 ? first : 0;
}

// Gives 1 when record n still belongs to this club and person, which protects against a record
// number that no longer fits the list. Any writeFlag other than 1 makes it a pure check.
int qryUpdateEntryListInfo(const char* key, int writeFlag, int32_t n, int32_t clubId,
                           int32_t personId, int32_t info)
{
    QryTable list(TBL_WM, key);
    if (n < 1 || n > list.records() || !list.go(n) || list.number(MLI_CLUB) != clubId ||
        list.number(MLI_PERSON) != personId)
        return 0;
    // The value replaces the whole info field, so the caller must include the bits it wants to
    // keep. A write counts as done only when it reports record n.
    if (writeFlag == 1 && dbWriteNumber(list.slot(), n, MLI_INFO, info) != n)
        return 0;
    return 1;
}

// Rows keep the record order of the entry list; nothing is sorted here.
HandleArray qryEntryListEntries(const char* key)
{
    HandleArray out;
    QryTable list(TBL_WM, key);
    const int32_t records = list.records();
    if (!qryAlloc<EntryListRow>(&out, records))
        return out;
    EntryListRow* rows = arrLockAs<EntryListRow>(&out);
    int32_t count = 0;
    for (int32_t n = 1; n <= records; ++n) {
        // Tested before a row is taken, so skipped records leave no gaps and no returned row has
        // the 0x80 bit in its info.
        if (!list.go(n) || (list.number(MLI_INFO) & kSkipInfo) != 0)
            continue;
        EntryListRow& row = rows[count++];
        row.clubId = list.number(MLI_CLUB);
        row.personId = list.number(MLI_PERSON);
        row.entryTime = qryEntryTime(list.number(MLI_TIME));
        row.points = list.number(MLI_POINTS);
        row.info = static_cast<int16_t>(list.number(MLI_INFO));
        row.heat = static_cast<int16_t>(list.number(MLI_HEAT));
        row.place = static_cast<int16_t>(list.number(MLI_PLACE));
        row.ageGroup = static_cast<int16_t>(list.number(MLI_AGE_GROUP));
        list.text(MLI_SCORING_GROUP, row.scoringGroup, sizeof row.scoringGroup);
    }
    out.count = count;
    arrUnlock(&out);
    if (count == 0)
        arrFree(&out);
    return out;
}

// Grouped, a positive limit counts only starts with StartWki below it and a negative one counts
// all. Ungrouped, each readable record gives its own row with starts 0, and the limit matters only
// when it is 0, which always gives the empty result.
HandleArray qryStartCounts(int32_t limit, int grouped)
{
    HandleArray out;
    arrInit(&out);
    if (limit == 0)
        return out;
    QryTable starts(TBL_WKSTART, nullptr);
    const int32_t records = starts.records();
    if (!qryAlloc<StartCountRow>(&out, records))
        return out;
    StartCountRow* rows = arrLockAs<StartCountRow>(&out);
    int32_t count = 0;
    if (grouped) {
        CDbFilter filter;
        if (limit > 0)
            filter.raw("StartWki<").number(limit);
        // The order by StartPer puts the starts of one person together for the counting and gives
        // the ascending ids that qryStartCountOf needs.
        for (int32_t r = dbSetQuery(starts.slot(), filter.expression(), "StartPer,StartWki"); r > 0;
             r = dbQueryNext(starts.slot())) {
            const int32_t person = starts.number(START_PERSON);
            // Persons 3, 3, 8 become the rows {3, 2} and {8, 1}.
            if (count == 0 || rows[count - 1].personId != person) {
                if (count == records)
                    break; // cannot happen: a query holds no more records than its table
                rows[count++] = {person, 0};
            }
            ++rows[count - 1].starts;
        }
    } else {
        for (int32_t n = 1; n <= records; ++n)
            if (starts.go(n))
                rows[count++] = {starts.number(START_PERSON), 0};
    }
    // Unlocked first because the block is then freed or cut down to the rows in use, and the row
    // pointer must not be used after that.
    arrUnlock(&out);
    if (count == 0)
        arrFree(&out);
    else
        arrResize(&out, count, sizeof(StartCountRow));
    out.count = count;
    return out;
}

// Binary search, so the rows must ascend by personId with one row per person, as the grouped form
// of qryStartCounts delivers them. An unknown person or an empty array gives 0.
int32_t qryStartCountOf(HandleArray* counts, int32_t personId)
{
    const StartCountRow* rows = arrLockAs<StartCountRow>(counts);
    if (rows == nullptr)
        return 0;
    int32_t low = 0;
    int32_t high = counts->count - 1;
    int32_t starts = 0;
    while (low <= high) {
        // Written as low plus half the distance so that the sum of both bounds can't overflow.
        // Searching 12 in 3, 8, 12 looks at index 1, moves low to 2 and finds it there.
        const int32_t middle = low + (high - low) / 2;
        if (rows[middle].personId == personId) {
            starts = rows[middle].starts;
            break;
        }
        if (rows[middle].personId < personId)
            low = middle + 1;
        else
            high = middle - 1;
    }
    arrUnlock(counts);
    return starts;
}
