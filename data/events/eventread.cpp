// The readers, finders and selection over the rows of the event list. Each
// locks the list for the call; see eventlist.h.
#include "base/text/number.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "data/events/eventlist_int.h"

#include <cstring>

namespace {

// The row at a 1-based position.
EventRow* atPosition(const EvlLocked& list, int32_t position)
{
    // No range check is made here: a position of 0 becomes index -1, and the callers rely on at()
    // answering null for an index outside the list.
    return list.at(position - 1);
}

// The 0-based index of the first row whose key equals key; -1 when none.
int32_t indexOfKey(const EvlLocked& list, const char* key)
{
    if (!key)
        return -1;
    // Case is ignored, and where two rows share a key the first one wins.
    for (int32_t i = 0; i < list.count(); ++i)
        if (strCompareNoCase(list.at(i)->key, key, kCompareAll) == 0)
            return i;
    return -1;
}

template <class T> void put(T* out, T value)
{
    // A null output is skipped, so callers may ask for only the values they need.
    if (out)
        *out = value;
}

// Two integer fields of the row at a position (members of EventRow) into the
// outputs; zeros outside the list. 1, or 0 outside.
template <class A, class B>
int twoFields(int32_t position, A EventRow::*first, B EventRow::*second, int32_t* a, int32_t* b)
{
    const EvlLocked list;
    const EventRow* r = atPosition(list, position);
    // Both outputs are set even when there is no row, so a caller that ignores the result reads
    // zeros and not stale values.
    put(a, r ? static_cast<int32_t>(r->*first) : 0);
    put(b, r ? static_cast<int32_t>(r->*second) : 0);
    return r ? 1 : 0;
}

} // namespace

// --- by position ----------------------------------------------------------------------------

int evlKeyOfNumber(int32_t position, char* key)
{
    if (!key)
        return 0;
    // Emptied before the lookup, so that a position outside the list leaves an empty string
    // behind.
    key[0] = 0;
    const EvlLocked list;
    const EventRow* r = atPosition(list, position);
    if (!r)
        return 0;
    strCopyLimited(key, r->key, kEvlKeySize);
    return 1;
}

int evlSplitCount(int32_t position, int32_t* splitCount, int32_t* relayLegs)
{
    return twoFields(position, &EventRow::splitCount, &EventRow::relayLegs, splitCount, relayLegs);
}

int evlLaneCount(int32_t position, int32_t* lanes, int32_t* doubleLanes)
{
    const EvlLocked list;
    const EventRow* r = atPosition(list, position);
    const int32_t count = r ? r->lanes : 0;
    // A row with 0 lanes takes the default of the settings. A position outside the list gets that
    // default too, although the result is then 0.
    put(lanes, count != 0 ? count : evlSettings().defaultLanes);
    put(doubleLanes, r ? int32_t{r->doubleLanes} : 0);
    return r ? 1 : 0;
}

int evlStrokeGender(int32_t position, char* strokeInitial, char* genderLetter)
{
    const EvlLocked list;
    const EventRow* r = atPosition(list, position);
    put(strokeInitial, r ? list.text(r->strokeText)[0] : '\0');
    put(genderLetter, r ? r->genderLetter : '\0');
    return r ? 1 : 0;
}

int evlDistance(int32_t position, int32_t* legs, int32_t* length)
{
    return twoFields(position, &EventRow::legs, &EventRow::length, legs, length);
}

int evlSessionOf(int32_t position, int32_t* session, int32_t* sessionYear)
{
    return twoFields(position, &EventRow::session, &EventRow::sessionYear, session, sessionYear);
}

int32_t evlMode(int32_t position)
{
    const EvlLocked list;
    const EventRow* r = atPosition(list, position);
    // 0 can mean either no such row or a row whose mode is 0.
    return r ? r->modeWB : 0;
}

int evlSessionDate(int32_t position, char* text)
{
    if (!text)
        return 0;
    text[0] = 0;
    const EvlLocked list;
    const EventRow* r = atPosition(list, position);
    if (!r)
        return 0;
    strCopyLimited(text, r->sessionDate, kEvlSessionDateSize);
    return 1;
}

int32_t evlStatusValue(int32_t position, int field)
{
    const EvlLocked list;
    const EventRow* r = atPosition(list, position);
    if (!r || field < WK_STAT_MEL || field > WK_STAT_PRO)
        return 0;
    // The field number less WK_STAT_MEL is the index into status, so the numbers from WK_STAT_MEL
    // to WK_STAT_PRO have to follow the order of that array.
    return r->status[field - WK_STAT_MEL];
}

// --- by index -------------------------------------------------------------------------------

int32_t evlDisciplineType(int32_t index)
{
    const EvlLocked list;
    const EventRow* r = list.at(index);
    return r ? r->disciplineType : 0;
}

int evlIsSwimEvent(int32_t index)
{
    const int32_t type = evlDisciplineType(index);
    // Type 0 counts as a swim event, and evlDisciplineType() also gives 0 for an index outside the
    // list.
    return type <= 9 || type == 15 || type == 16 || type == 17 ? 1 : 0;
}

int evlTotalDistance(int32_t index, char* genderLetter, int32_t* distance)
{
    const EvlLocked list;
    const EventRow* r = list.at(index);
    put(genderLetter, r ? r->genderLetter : '\0');
    // Legs of 0 or 1 both mean a single swim, so the length stands alone; 4 legs of 100 give 400.
    put(distance, !r ? 0 : r->legs < 2 ? int32_t{r->length} : int32_t{r->legs} * r->length);
    return r ? 1 : 0;
}

int32_t evlIntermediateCount(int32_t index)
{
    const EvlLocked list;
    const EventRow* r = list.at(index);
    if (!r)
        return 0;
    // For relays the length of a leg decides. At exactly 50, the splits already counted are taken
    // off: 4 relay legs with 1 split give 2, with 3 splits 0.
    if (r->legs >= 2) {
        if (r->length > 50)
            return 1;
        if (r->length < 50)
            return r->relayLegs - 1;
        return r->splitCount < r->relayLegs - 1 ? r->relayLegs - r->splitCount - 1 : 0;
    }
    // A single swim of 50 or less gives 0 and a longer one 1; only a 200 without splits gives 2.
    return (r->length > 50 ? 1 : 0) + (r->length == 200 && r->splitCount == 0 ? 1 : 0);
}

int evlBirthYearRange(int32_t index, int32_t* min, int32_t* max, int32_t* sessionYear)
{
    const EvlLocked list;
    const EventRow* r = list.at(index);
    int32_t low = r ? r->birthYearMin : 0;
    int32_t high = r ? r->birthYearMax : 0;
    const int32_t year = r ? r->sessionYear : 0;
    // Without either limit the session year becomes the upper one: 0 and 0 in 2024 give 0 to 2024.
    // This must come before the open end below, which would otherwise fill high first.
    if (low == 0 && high == 0)
        high = year;
    // Reached with high still 0 when only the lower limit is set, or when the session year is 0 as
    // well: 1990 and 0 give 1990 to 2999.
    if (high == 0)
        high = 2999;
    put(min, low);
    put(max, high);
    put(sessionYear, year);
    return r ? 1 : 0;
}

// --- finding ----------------------------------------------------------------------------------

int32_t evlNumberOfKey(const char* key)
{
    const EvlLocked list;
    const int32_t index = indexOfKey(list, key);
    return index < 0 ? -1 : index + 1;
}

int32_t evlNumberOfEventNo(const char* text)
{
    const int32_t number = numTextToInt(text);
    const EvlLocked list;
    // The result is the row's position, not the event number; the first of several equal numbers
    // wins.
    for (int32_t i = 0; i < list.count(); ++i)
        if (list.at(i)->eventNo == number)
            return i + 1;
    return -1;
}

int evlPointsKey(const char* key, int mode, char* code, int32_t* doLenAk)
{
    const EvlLocked list;
    // A null or unknown key gives index -1 and so no row; code and doLenAk then keep what the
    // caller had in them.
    const EventRow* r = list.at(indexOfKey(list, key));
    if (!r)
        return 0;
    if (code) {
        strCopyLimited(code, list.text(r->codeText), kEvlCodeSize);
        // In mode 1 a five-character code ending in 25 is turned into its 50 form, such as "abc25"
        // into "abc50". Only the two digits are overwritten, so the terminator stays in place.
        if (mode == 1 && std::strlen(code) == 5 && std::strcmp(code + 3, "25") == 0)
            std::memcpy(code + 3, "50", 2);
    }
    put(doLenAk, int32_t{r->doLenAk});
    return 1;
}

// --- selection ----------------------------------------------------------------------------------

int evlSelect(int32_t n)
{
    const EvlLocked list;
    if (!list.ok())
        return 0;
    // The old selection goes first, so calls never add up, and n = 0 just clears it.
    for (EventRow& r : list)
        r.selected = 0;
    for (int32_t i = 0; i < list.count(); ++i) {
        EventRow& r = *list.at(i);
        // -1000 selects all rows, another negative n the rows of session -n, and a positive n the
        // one row at that position. With -2 session 2 is selected, with 2 the second row. The
        // result is 1 even when nothing matched.
        if (n == -1000 || (n < 0 && r.session == -n) || (n > 0 && i == n - 1))
            r.selected = 1;
    }
    return 1;
}

void evlClearSelection()
{
    const EvlLocked list;
    for (EventRow& r : list)
        r.selected = 0;
}

int evlIsSelected(const char* key)
{
    const EvlLocked list;
    const EventRow* r = list.at(indexOfKey(list, key));
    return r ? r->selected : 0;
}

int evlSelectedKeys(char* buffer, int capacity)
{
    // The shortest answer, ";" for an empty selection, needs two characters with its terminator.
    if (!buffer || capacity < 2)
        return 0;
    const EvlLocked list;
    if (!list.ok())
        return 0;
    int length = 0;
    // Each key ends up between two semicolons, as in ";1;12;", so a search for ";1;" cannot hit
    // key 12.
    buffer[length++] = ';';
    for (const EventRow& r : list) {
        if (!r.selected)
            continue;
        // Room is needed for the key, its semicolon and the terminator. With capacity 6, keys 1
        // and 12 give ";1;", since 3 + 2 + 1 exceeds 5. The first key that does not fit ends the
        // list, even if a later one would.
        const int keyLength = strLength(r.key);
        // Whole keys only, so that the text stays a list of keys.
        if (length + keyLength + 1 > capacity - 1)
            break;
        std::memcpy(buffer + length, r.key, static_cast<size_t>(keyLength));
        length += keyLength;
        buffer[length++] = ';';
    }
    buffer[length] = 0;
    return length;
}

// --- whole list
// -----------------------------------------------------------------------------------

int evlAnyWithMode(int32_t value)
{
    const EvlLocked list;
    for (const EventRow& r : list)
        if (r.modeWB == value)
            return 1;
    return 0;
}

int evlDmsStartLimit()
{
    if (evlSettings().meetTypeCopy != 1)
        return 0;
    const EvlLocked list;
    if (!list.ok())
        return 0;
    // Only the last row's session is looked at, so the answer depends on the order of the rows: 40
    // events ending in session 2 give 4, ending in session 3 they give 5.
    return list.count() >= 64 || list.at(list.count() - 1)->session == 3 ? 5 : 4;
}
