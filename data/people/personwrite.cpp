// Writing persons: appending a person to wkperson, and counting every person's entries into it.
#include "data/people/personcache.h"

#include "base/text/number.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "db/tablefields.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/transfer.h"

#include <cstring>

// Counts entries per person into the person table and appends single persons to it. The count uses
// the cached person rows as counters: one pass over the entry table raises them, a second pass
// over the person table stores them, and the cache is freed afterwards. The event list stays
// locked throughout and is unlocked last. An append checks its input, releases the cache if asked,
// writes one record and lets the table layer fill in the id before reading it back.
int personCountEntries()
{
    EventListBlock* block = nullptr;
    EventRow* events = nullptr;
    int32_t eventCount = 0;
    if (evlLock(&block, &events, &eventCount) == 0)
        return 0;
    // Id order lets personFindIndex bisect for each entry instead of scanning the rows.
    personSort(1);
    const char* texts = nullptr;
    PersonRow* rows = nullptr;
    int32_t count = 0;
    const bool persons = personLock(&texts, &rows, &count) == 1;
    // The rows are loaded with the totals stored earlier, so counting must start from zero: 3
    // stored and 3 counted would otherwise give 6.
    for (int32_t i = 0; i < count; ++i)
        rows[i].entries = rows[i].relay = 0;

    int result = 0;
    const int entries = dbOpenTable(TBL_WKMELD, DB_OPEN_ONLY, 0, nullptr);
    if (entries >= 0) {
        result = 1;
        const int32_t records = dbRecordCount(entries);
        char key[16];
        for (int32_t n = 1; n <= records && persons; ++n) {
            if (dbGoRecord(entries, n, 0, 0) != n)
                break;
            if (dbGetNumber(entries, n, MEL_CHECK) == 1) // rejected
                continue;
            dbReadText(entries, n, MEL_EVENT, key, sizeof key);
            strTrim(key);
            // The first event with the same key ends the search, so an entry counts once at most;
            // an entry whose event is not in the list counts for nobody.
            for (int32_t e = 0; e < eventCount; ++e) {
                if (strCompareNoCase(key, events[e].key, kCompareAll) != 0)
                    continue;
                const int32_t row =
                    personFindIndex(rows, count, dbGetNumber(entries, n, MEL_PERSON));
                if (row >= 0) {
                    ++rows[row].entries;
                    if (events[e].legs >= 2)
                        rows[row].relay = 1;
                }
                break;
            }
        }
        (void)dbCloseTable(entries); // only read

        const int people = persons ? dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr) : -1;
        if (people >= 0) {
            const int32_t records = dbRecordCount(people);
            for (int32_t n = 1; n <= records; ++n) {
                const int32_t id = dbGetNumber(people, n, PER_ID);
                // Records without a positive id or without a cached row keep their stored values.
                const int32_t row = id > 0 ? personFindIndex(rows, count, id) : -1;
                if (row < 0)
                    continue;
                // A failed write turns the result to 0, but the remaining persons are still
                // written.
                DbRowWriter w(people, n);
                if (!w.number(PER_STARTS, rows[row].entries)
                         .number(PER_RELAY, rows[row].relay)
                         .ok())
                    result = 0;
            }
            if (dbCloseTable(people) != 0)
                result = 0;
        }
    }
    if (persons)
        personUnlock(1);
    evlUnlock(0);
    return result;
}

namespace {

// A number of a new person: stored when 1 to 9999999, else 0.
int32_t personNumber(int32_t value)
{
    // 9999999 is kept, while 10000000 and -5 both become 0.
    return value >= 1 && value <= 9999999 ? value : 0;
}

// Fills one field for dbTransferRecord; a null text becomes empty and a long one is cut to the
// item's size.
void setItem(FieldItem& item, int field, const char* text, int32_t number)
{
    item.fieldNumber = static_cast<uint16_t>(field);
    item.number = number;
    strCopyLimited(item.text, text != nullptr ? text : "", sizeof item.text);
}

} // namespace

int32_t personAppend(PersonAppendCache cache, const PersonRecord& person)
{
    if (person.clubId <= 0 || person.lastName == nullptr || person.lastName[0] == '\0' ||
        person.firstName == nullptr || person.gender == nullptr || person.yearText == nullptr)
        return 0;
    if (cache != PersonAppendCache::Keep)
        personRelease();
    DbSlotGuard slot(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
    if (slot < 0)
        return 0;
    FieldItem items[12] = {};
    setItem(items[0], PER_LAST_NAME, person.lastName, 0);
    setItem(items[1], PER_FIRST_NAME, person.firstName, 0);
    setItem(items[2], PER_GENDER, person.gender, 0);
    // The year goes in as text and as number, both taken from yearText.
    setItem(items[3], PER_BIRTH_YEAR, person.yearText, numTextToInt(person.yearText));
    setItem(items[4], PER_NUMBER, nullptr, personNumber(person.personNumber));
    setItem(items[5], PER_CLUB, nullptr, person.clubId);
    setItem(items[6], PER_CLASS, person.sportClass, 0);
    setItem(items[7], PER_CLASS_BREAST, person.sportClassBreast, 0);
    setItem(items[8], PER_CLASS_MEDLEY, person.sportClassMedley, 0);
    setItem(items[9], PER_CLASS_EXCEPTIONS, person.sportClassExceptions, 0);
    setItem(items[10], PER_DBS_ID, nullptr, personNumber(person.disabledSportId));
    setItem(items[11], PER_IPC_ID, nullptr, personNumber(person.ipcId));
    int32_t personId = 0;
    const int32_t record = dbTransferRecord(slot, TBL_WKPERSON, 0, 0, TRANSFER_WRITE, 12, items);
    // The order matters: the record must exist before empty ids are filled, and the id is read
    // only after going back to that record.
    if (record > 0 && dbFillEmptyIds(slot, 2, PER_ID) == 0 &&
        dbGoRecord(slot, record, 0, 0) == record)
        personId = dbGetNumber(slot, record, PER_ID);
    // A failed close also gives 0, even when an id was already read.
    if (slot.closeWritten() != 0)
        personId = 0;
    // Locking builds the cache, and unlocking with 0 leaves it in memory. This also runs when the
    // append failed.
    if (cache == PersonAppendCache::Rebuild) {
        const char* texts = nullptr;
        PersonRow* rows = nullptr;
        int32_t count = 0;
        if (personLock(&texts, &rows, &count) == 1)
            personUnlock(0);
    }
    return personId;
}
