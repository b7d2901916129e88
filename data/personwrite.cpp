// Writing persons: appending a person to wkperson, and counting every person's entries into it.
#include "data/personcache.h"

#include "base/text.h"
#include "data/eventlist.h"
#include "data/tablefields.h"
#include "db/dbfield.h"
#include "db/dbtable.h"

#include <cstring>

// Recounts each cached person's entries and relay flag from the entry table and stores them in the
// person table. The cached rows act as counters between the two passes, so they are zeroed first
// and the cache is freed at the end. Without events nothing is touched and the result is 0.
int personCountEntries()
{
    EventListBlock* block = nullptr;
    EventRow* events = nullptr;
    int32_t eventCount = 0;
    if (evlLock(&block, &events, &eventCount) == 0)
        return 0;
    // Sorting by id comes before the lock so that both passes below can find rows by bisection.
    personSort(1);
    const char* texts = nullptr;
    PersonRow* rows = nullptr;
    int32_t count = 0;
    const bool persons = personLock(&texts, &rows, &count) == 1;
    for (int32_t i = 0; i < count; ++i)
        rows[i].entries = rows[i].relay = 0;

    int result = 0;
    const int entries = dbOpenTable(TBL_WKMELD, DB_OPEN_ONLY, 0, nullptr);
    if (entries >= 0) {
        result = 1;
        const int32_t records = dbRecordCount(entries);
        char key[16];
        // With no cached persons the loop is skipped, and the result stays 1.
        for (int32_t n = 1; n <= records && persons; ++n) {
            if (dbGoRecord(entries, n, 0, 0) != n)
                break;
            if (dbGetNumber(entries, n, MEL_CHECK) == 1) // rejected
                continue;
            dbReadText(entries, n, MEL_EVENT, key, sizeof key);
            strTrim(key);
            for (int32_t e = 0; e < eventCount; ++e) {
                if (strCompareNoCase(key, events[e].key, kCompareAll) != 0)
                    continue;
                const int32_t row = personFindIndex(rows, count, dbGetNumber(entries, n, MEL_PERSON));
                if (row >= 0) {
                    ++rows[row].entries;
                    // One entry in an event with two or more legs is enough; later entries do not
                    // clear the flag.
                    if (events[e].legs >= 2)
                        rows[row].relay = 1;
                }
                break;
            }
        }
        dbCloseTable(entries);

        const int people = persons ? dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr) : -1;
        if (people >= 0) {
            const int32_t records = dbRecordCount(people);
            for (int32_t n = 1; n <= records; ++n) {
                const int32_t id = dbGetNumber(people, n, PER_ID);
                // An id of 0 or below is not looked up, so such a record is left as it is.
                const int32_t row = id > 0 ? personFindIndex(rows, count, id) : -1;
                if (row < 0)
                    continue;
                dbWriteNumber(people, n, PER_STARTS, rows[row].entries);
                dbWriteNumber(people, n, PER_RELAY, rows[row].relay);
            }
            dbCloseTable(people);
        }
    }
    if (persons)
        personUnlock(1);
    evlUnlock(0);
    return result;
}
