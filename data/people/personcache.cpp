// The person cache over wkperson: building, locking, order, lookups, ages and sport classes.
// Appending persons and counting entries: data/people/personwrite.cpp.
#include "data/people/personcache.h"

#include "base/mem/movable.h"
#include "base/text/number.h"
#include "base/text/text.h"
#include "data/cache/cache.h"
#include "db/tablefields.h"
#include "db/dbf/dbf.h"
#include "db/dbfield.h"
#include "db/dbtable.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

MemHandle g_rows = nullptr; // row block; null while the cache is not built
int32_t g_lastHit = -1;     // last result of personFindIndex
int g_ageMode = 0;
int g_referenceYear = 0;

PersonCacheHeader* header(void* block)
{
    return static_cast<PersonCacheHeader*>(block);
}

PersonRow* firstRow(void* block)
{
    return reinterpret_cast<PersonRow*>(static_cast<char*>(block) + sizeof(PersonCacheHeader));
}

// Appends a text with its terminating zero; its offset.
int32_t addText(std::string& texts, const char* text)
{
    const int32_t offset = static_cast<int32_t>(texts.size());
    texts.append(text);
    texts.push_back('\0');
    return offset;
}

// The text of a field of the slot's current record number n, trimmed.
std::string fieldText(int slot, int32_t n, int field)
{
    char buffer[128];
    dbReadText(slot, n, field, buffer, sizeof buffer);
    return buffer;
}

void freeBlocks()
{
    if (g_rows == nullptr)
        return;
    MemHandle texts = header(memLock(g_rows))->textBlock;
    memUnlock(g_rows);
    memFree(texts);
    memFree(g_rows);
    g_rows = nullptr;
}

// Runs f(text block, rows, count) on the locked cache; the result of f, or `none` when the cache
// holds no persons.
template <typename F, typename R> R withRows(R none, F f)
{
    const char* texts = nullptr;
    PersonRow* rows = nullptr;
    int32_t count = 0;
    if (personLock(&texts, &rows, &count) == 0)
        return none;
    R result = f(texts, rows, count);
    personUnlock(0);
    return result;
}

// The stroke letter after the medley choice: 1 'R', 2 'B', 3 'S', 4 'F' for 'M' and 'L'.
char chosenStroke(char stroke, int medleyChoice)
{
    if (medleyChoice > 0 && medleyChoice <= 4 && (stroke == 'M' || stroke == 'L'))
        return "RBSF"[medleyChoice - 1];
    return stroke;
}

// The sport-class text of a row for a stroke letter (already chosen).
const char* classText(const char* texts, const PersonRow& row, char stroke)
{
    if (stroke == 'B')
        return texts + row.sportClassBreast;
    if (stroke == 'L' || stroke == 'M')
        return texts + row.sportClassMedley;
    return texts + row.sportClass;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool equalsIgnoringCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

} // namespace

MemHandle personBuild()
{
    DbSlotGuard slot(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return nullptr;
    const int32_t count = dbRecordCount(slot);
    const bool withClasses = dbFieldCount(slot) > 18;
    std::vector<PersonRow> rows(static_cast<size_t>(count));
    std::string texts;
    for (int32_t n = 1; n <= count; ++n) {
        if (dbGoRecord(slot, n, 0, 0) != n)
            break;
        PersonRow& row = rows[static_cast<size_t>(n - 1)];
        row.personId = dbGetNumber(slot, n, PER_ID);
        row.clubId = dbGetNumber(slot, n, PER_CLUB);
        row.personNumber = dbGetNumber(slot, n, PER_NUMBER);
        row.disabledSportId = dbGetNumber(slot, n, PER_DBS_ID);
        row.ipcId = dbGetNumber(slot, n, PER_IPC_ID);
        row.birthYear = static_cast<uint16_t>(dbGetNumber(slot, n, PER_BIRTH_YEAR));
        row.relay = static_cast<uint16_t>(dbGetNumber(slot, n, PER_RELAY));
        row.entries = static_cast<uint16_t>(dbGetNumber(slot, n, PER_STARTS));
        row.gender[0] = fieldText(slot, n, PER_GENDER)[0];
        row.lastName = addText(texts, fieldText(slot, n, PER_LAST_NAME).c_str());
        row.firstName = addText(texts, fieldText(slot, n, PER_FIRST_NAME).c_str());
        row.scoringGroup = addText(texts, fieldText(slot, n, PER_SCORING_GROUP).c_str());
        const std::string nation = fieldText(slot, n, PER_NATION);
        row.nation = addText(texts, nation.empty() ? "GER" : nation.c_str());
        const int classFields[4] = {PER_CLASS, PER_CLASS_BREAST, PER_CLASS_MEDLEY,
                                    PER_CLASS_EXCEPTIONS};
        int32_t* classTexts[4] = {&row.sportClass, &row.sportClassBreast, &row.sportClassMedley,
                                  &row.sportClassExceptions};
        for (int i = 0; i < 4; ++i)
            *classTexts[i] =
                addText(texts, withClasses ? fieldText(slot, n, classFields[i]).c_str() : "");
    }
    slot.close();

    MemHandle rowBlock = memAlloc(sizeof(PersonCacheHeader) + sizeof(PersonRow) * rows.size());
    MemHandle textBlock = memAlloc(texts.size() + 1);
    if (rowBlock == nullptr || textBlock == nullptr) {
        memFree(rowBlock);
        memFree(textBlock);
        return nullptr;
    }
    void* block = memLock(rowBlock);
    *header(block) = {count, static_cast<int32_t>(texts.size()), 0, 0, textBlock};
    if (!rows.empty())
        std::memcpy(firstRow(block), rows.data(), sizeof(PersonRow) * rows.size());
    memUnlock(rowBlock);
    std::memcpy(memLock(textBlock), texts.data(), texts.size());
    memUnlock(textBlock);
    return rowBlock;
}

int personLock(const char** texts, PersonRow** rows, int32_t* count)
{
    *texts = nullptr;
    *rows = nullptr;
    *count = 0;
    if (g_rows == nullptr)
        g_rows = personBuild();
    if (g_rows == nullptr)
        return 0;
    void* block = memLock(g_rows);
    PersonCacheHeader* h = header(block);
    if (h->count <= 0) {
        memUnlock(g_rows);
        return 0;
    }
    *texts = static_cast<const char*>(memLock(h->textBlock));
    *rows = firstRow(block);
    *count = h->count;
    return 1;
}

int personUnlock(int freeFlag)
{
    if (g_rows == nullptr)
        return 0;
    // The header is read under a lock of its own, then the caller's lock goes too.
    auto* h = header(memLock(g_rows));
    memUnlock(h->textBlock);
    memUnlock(g_rows);
    memUnlock(g_rows);
    if (freeFlag != 0)
        freeBlocks();
    return 0;
}

void personRelease()
{
    cacheAthletes(false);
    freeBlocks();
}

bool personIsLoaded()
{
    return g_rows != nullptr;
}

int32_t personSort(int mode)
{
    const char* texts = nullptr;
    PersonRow* rows = nullptr;
    int32_t count = 0;
    if (personLock(&texts, &rows, &count) == 0)
        return 0;
    PersonCacheHeader* h = header(memLock(g_rows));
    memUnlock(g_rows);
    if (h->sortMode != mode) {
        h->sortMode = mode;
        // A stable sort on the keys of the exchange sort the order was first defined by:
        // identical results for distinct keys, and equal names keep their order.
        if (mode == 1) {
            std::stable_sort(rows, rows + count, [](const PersonRow& a, const PersonRow& b) {
                return a.personId < b.personId;
            });
        } else {
            std::stable_sort(rows, rows + count, [texts](const PersonRow& a, const PersonRow& b) {
                const int last =
                    strCompareNoCase(texts + a.lastName, texts + b.lastName, kCompareAll);
                if (last != 0)
                    return last < 0;
                return strCompareNoCase(texts + a.firstName, texts + b.firstName, kCompareAll) < 0;
            });
        }
    }
    personUnlock(0);
    return count;
}

void personComputeAges(int referenceYear)
{
    const char* texts = nullptr;
    PersonRow* rows = nullptr;
    int32_t count = 0;
    if (personLock(&texts, &rows, &count) == 0)
        return;
    PersonCacheHeader* h = header(memLock(g_rows));
    memUnlock(g_rows);
    if (h->referenceYear != referenceYear) {
        h->referenceYear = referenceYear;
        for (int32_t i = 0; i < count; ++i) {
            const int stored = rows[i].birthYear;
            int age = 0;
            if (stored != 0 && stored < 1000 && referenceYear > 0)
                age = stored;
            else if (stored >= 1000 && stored <= referenceYear)
                age = referenceYear - stored;
            rows[i].age = static_cast<uint16_t>(age);
        }
    }
    personUnlock(0);
}

int32_t personFindIndex(const PersonRow* rows, int32_t count, int32_t personId)
{
    if (count <= 0 || rows == nullptr)
        return -1;
    if (g_lastHit >= 0 && g_lastHit < count && rows[g_lastHit].personId == personId)
        return g_lastHit;
    int32_t found = -1;
    int32_t low = 0;
    int32_t high = count - 1;
    while (low <= high) {
        const int32_t middle = (low + high) / 2;
        if (rows[middle].personId == personId) {
            found = middle;
            break;
        }
        if (rows[middle].personId < personId)
            low = middle + 1;
        else
            high = middle - 1;
    }
    if (found < 0) {
        for (int32_t i = 0; i < count; ++i)
            if (rows[i].personId == personId) {
                found = i;
                break;
            }
    }
    g_lastHit = found;
    return found;
}

int32_t personIndexOf(int32_t personId)
{
    return withRows(-1, [&](const char*, PersonRow* rows, int32_t count) {
        return personFindIndex(rows, count, personId);
    });
}

int32_t personIdAt(int32_t index)
{
    return withRows(-1, [&](const char*, PersonRow* rows, int32_t count) {
        return index >= 0 && index < count ? rows[index].personId : -1;
    });
}

int32_t personAttribute(int32_t personId, int code, int* notFound)
{
    int missing = 1;
    const int32_t value = withRows(0, [&](const char*, PersonRow* rows, int32_t count) {
        const int32_t i = personFindIndex(rows, count, personId);
        if (i < 0)
            return 0;
        const PersonRow& r = rows[i];
        missing = 0;
        switch (code) {
        case PA_NUMBER:
        case PA_NUMBER2: return r.personNumber;
        case PA_MARK: return static_cast<int32_t>(r.mark);
        case PA_ENTRIES: return static_cast<int32_t>(r.entries);
        case PA_AGE: return static_cast<int32_t>(r.age);
        case PA_GENDER: return static_cast<int32_t>(static_cast<unsigned char>(r.gender[0]));
        case PA_CLUB: return r.clubId;
        case PA_BIRTH_YEAR: return static_cast<int32_t>(r.birthYear);
        case PA_DBS_ID: return r.disabledSportId;
        case PA_IPC_ID: return r.ipcId;
        default: missing = 1; return 0;
        }
    });
    if (notFound != nullptr)
        *notFound = missing;
    return value;
}

int personSetAttribute(int32_t personId, int code, int32_t value)
{
    return withRows(0, [&](const char*, PersonRow* rows, int32_t count) {
        const int32_t i = personFindIndex(rows, count, personId);
        if (i < 0)
            return 0;
        switch (code) {
        case PA_NUMBER: rows[i].personNumber = value; return 1;
        case PA_MARK: rows[i].mark = static_cast<uint16_t>(value); return 1;
        case PA_ENTRIES: rows[i].entries = static_cast<uint16_t>(value); return 1;
        case PA_AGE: rows[i].age = static_cast<uint16_t>(value); return 1;
        default: return 0;
        }
    });
}

bool personClubYearGender(int32_t personId, int referenceYear, int32_t* clubId, int16_t* year,
                          char* gender)
{
    return withRows(false, [&](const char*, PersonRow* rows, int32_t count) {
        const int32_t i = personFindIndex(rows, count, personId);
        if (i < 0)
            return false;
        const PersonRow& r = rows[i];
        int stored = r.birthYear;
        if (referenceYear > 0 && stored >= 1 && stored <= 999)
            stored = referenceYear - stored;
        if (clubId != nullptr)
            *clubId = r.clubId;
        if (year != nullptr)
            *year = static_cast<int16_t>(stored);
        if (gender != nullptr)
            *gender = r.gender[0];
        return true;
    });
}

int32_t personFind(int32_t clubId, const char* lastName, const char* firstName, const char* gender,
                   int32_t year)
{
    return withRows(0, [&](const char* texts, PersonRow* rows, int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            const PersonRow& r = rows[i];
            if (clubId > 0 && r.clubId != clubId)
                continue;
            if (lastName != nullptr && !equalsIgnoringCase(texts + r.lastName, lastName))
                continue;
            if (firstName != nullptr && !equalsIgnoringCase(texts + r.firstName, firstName))
                continue;
            if (gender != nullptr && !equalsIgnoringCase(r.gender, gender))
                continue;
            if (year != 0 && r.birthYear != year)
                continue;
            return r.personId;
        }
        return 0;
    });
}

void personClearMarks()
{
    withRows(0, [](const char*, PersonRow* rows, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            rows[i].mark = 0;
        return 0;
    });
}

void personSetAgeMode(int mode, int variant)
{
    g_ageMode = (std::max(mode, 0) & 0xF) | (variant << 4);
}

int personAgeMode()
{
    return g_ageMode;
}

void personSetReferenceYear(int year)
{
    g_referenceYear = year >= 1980 && year <= 2100 ? year : 0;
}

int personReferenceYear()
{
    return g_referenceYear;
}

int personSportClassText(int32_t personId, char stroke, int medleyChoice, char* text, int size)
{
    if (text == nullptr || size <= 0)
        return 0;
    text[0] = '\0';
    return withRows(0, [&](const char* texts, PersonRow* rows, int32_t count) {
        const int32_t i = personFindIndex(rows, count, personId);
        if (i < 0)
            return 0;
        stroke = chosenStroke(stroke, medleyChoice);
        const char* cls = classText(texts, rows[i], stroke);
        std::string shown;
        if (std::strncmp(cls, "15", 2) == 0 || std::strncmp(cls, "16", 2) == 0)
            shown = "AB";
        else if (isDigit(cls[0]))
            shown = std::string(stroke == 'B' ? "SB" : stroke == 'L' ? "SM" : "S") + cls;
        else if (cls[0] != '\0')
            shown = cls;
        else
            shown = "-";
        return strCopyLimited(text, shown.c_str(), size);
    });
}

int personSportClass(int32_t personId, char stroke, int medleyChoice)
{
    return withRows(0, [&](const char* texts, PersonRow* rows, int32_t count) {
        const int32_t i = personFindIndex(rows, count, personId);
        if (i < 0)
            return 0;
        const int32_t value =
            numTextToInt(classText(texts, rows[i], chosenStroke(stroke, medleyChoice)));
        return value >= 1 && value <= 14 ? static_cast<int>(value) : 0;
    });
}

int personSportClassLevel(int32_t personId, char stroke)
{
    return withRows(-1, [&](const char* texts, PersonRow* rows, int32_t count) {
        const int32_t i = personFindIndex(rows, count, personId);
        if (i < 0)
            return -1;
        const char* cls = classText(texts, rows[i], stroke);
        if (cls[0] == '\0')
            return 0;
        if (strCompareNoCase(cls, "AB", kCompareAll) == 0)
            return 15;
        const int32_t value = numTextToInt(cls);
        return value >= 16 ? 15 : value <= 0 ? 0 : static_cast<int>(value);
    });
}

bool personHasSportClass(int32_t personId, char stroke)
{
    return withRows(false, [&](const char* texts, PersonRow* rows, int32_t count) {
        const int32_t i = personFindIndex(rows, count, personId);
        if (i < 0)
            return false;
        const char first = classText(texts, rows[i], stroke)[0];
        return isDigit(first) || first == 'A';
    });
}
