// CDataText, the binary search and sort over fixed-size items, the field
// conditions and the table reader of the loads. See cachebase.h.
#include "data/cache/cachebase.h"

#include "base/text/text.h"
#include "base/seams/trace.h"
#include "db/dbfield.h"
#include "db/dbtable.h"

#include <cstring>
#include <memory>

// --- CDataText -------------------------------------------------------------------

CDataText::CDataText(int uniqueTexts, int caseSensitive)
    : pool(cacheTextPoolNew()), caseSensitive(caseSensitive != 0 ? 1 : 0), resolved(0)
{
    // Set while the pool is still empty, so that the setting covers the first text too.
    cacheTextPoolSetUnique(pool, uniqueTexts != 0);
}

CDataText::~CDataText()
{
    cacheTextPoolFree(pool);
}

void CDataText::ResetTexts()
{
    // Offsets and resolved pointers into the old pool end here, so the items holding them have to
    // be dropped along with it, as ClearItems does.
    cacheTextPoolFree(pool);
    pool = cacheTextPoolNew();
    cacheTextPoolSetUnique(pool, 1);
}

void CDataText::CompactTexts()
{
    cacheTextPoolCompact(pool, 1);
}

uint32_t CDataText::AddText(const char* text, int32_t length)
{
    // FindText and SearchText pass the same caseSensitive, so storing and looking up agree on
    // which texts are equal.
    return cacheTextPoolAdd(pool, text, length, caseSensitive);
}

const char* CDataText::OffsetToText(uint32_t offset) const
{
    return cacheTextPoolOffsetToText(pool, offset);
}

uint32_t CDataText::TextToOffset(const char* text) const
{
    return cacheTextPoolTextToOffset(pool, text);
}

uint32_t CDataText::FindText(const char* text, int32_t length) const
{
    return cacheTextPoolFind(pool, text, length, caseSensitive);
}

const char* CDataText::TextAt(uint32_t i) const
{
    return cacheTextPoolAt(pool, i);
}

uint32_t CDataText::SearchText(const char* part, int n) const
{
    return cacheTextPoolSearch(pool, part, n, caseSensitive);
}

// The result carries an offset and a null ref, so it reads as empty until ResolveTexts has run.
// The local buffer may go because the pool keeps its own copy.
CacheText CDataText::ReadText(const CacheTable& table, int field)
{
    char text[256];
    table.Text(field, text, sizeof text);
    return Text(text);
}

bool CDataText::IsUniqueTexts() const
{
    return cacheTextPoolIsUnique(pool) != 0;
}

// --- search and sort -------------------------------------------------------------

int32_t cacheBinarySearch(const void* key, const void* items, int32_t count, int32_t itemSize,
                          CacheCompare compare, void* userData)
{
    if (items == nullptr || count <= 0 || itemSize <= 0 || compare == nullptr)
        return -1;
    const auto* base = static_cast<const unsigned char*>(items);
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (lo <= hi) {
        // Written this way because lo + hi could overflow int32_t for large counts.
        const int32_t mid = lo + (hi - lo) / 2;
        const int c = compare(userData, key, base + static_cast<size_t>(mid) * itemSize);
        // Among items with equal keys this need not be the first: with three equal items the
        // search returns index 1.
        if (c == 0)
            return mid;
        // The sign tells where the item lies relative to the key, the reverse of the bsearch
        // convention: negative means the item sorts before the key, so the search goes on to the
        // right.
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

namespace {

// What stays the same through the recursion of one sort. The scratch buffer holds a single item
// and can be shared by all levels, since no swap spans a recursive call.
struct SortRun {
    unsigned char* base;
    size_t size;
    CacheSortCompare compare;
    void* userData;
    unsigned char* scratch;

    unsigned char* at(int32_t i) const { return base + static_cast<size_t>(i) * size; }
    void swap(int32_t a, int32_t b) const
    {
        // Besides saving work, this keeps memcpy from being given the same memory as source and
        // target, which is undefined.
        if (a == b)
            return;
        std::memcpy(scratch, at(a), size);
        std::memcpy(at(a), at(b), size);
        std::memcpy(at(b), scratch, size);
    }
};

// Quicksort of [lo, hi] with the last item as pivot; recursion on the smaller
// part keeps the depth logarithmic.
void cacheQuickSort(const SortRun& run, int32_t lo, int32_t hi)
{
    while (lo < hi) {
        // Items in [lo, store) sort before the pivot at hi. For 3, 1, 2 the pivot is 2: the 1 is
        // swapped to the front, store becomes 1, and the final swap gives 1, 2, 3.
        int32_t store = lo;
        for (int32_t i = lo; i < hi; ++i)
            if (run.compare(run.userData, run.at(i), run.at(hi)) < 0)
                run.swap(i, store++);
        // The pivot is now at its final place and is left out of both parts. Equal items may have
        // changed their order.
        run.swap(store, hi);
        // The left part has store - lo items, the right one hi - store; the loop itself carries on
        // with the larger.
        if (store - lo < hi - store) {
            cacheQuickSort(run, lo, store - 1);
            lo = store + 1;
        } else {
            cacheQuickSort(run, store + 1, hi);
            hi = store - 1;
        }
    }
}

} // namespace

bool cacheSort(void* items, int32_t count, int32_t itemSize, CacheSortCompare compare,
               void* userData)
{
    // A count of 0 is accepted and sorts nothing, but null items are refused even then.
    if (items == nullptr || count < 0 || itemSize <= 0 || compare == nullptr)
        return false;
    std::unique_ptr<unsigned char[]> scratch(
        new (std::nothrow) unsigned char[static_cast<size_t>(itemSize)]);
    // Failure comes before the first swap, so the items are still in their old order.
    if (!scratch)
        return false;
    const SortRun run{static_cast<unsigned char*>(items), static_cast<size_t>(itemSize), compare,
                      userData, scratch.get()};
    cacheQuickSort(run, 0, count - 1);
    return true;
}

// --- CDataFilter -----------------------------------------------------------------

void CDataFilter::AddNumber(int32_t fieldKey, uint16_t flags, int32_t value)
{
    conditions_.push_back(FilterCondition{fieldKey, flags, 0, value, std::string()});
}

void CDataFilter::AddText(int32_t fieldKey, uint16_t flags, const char* text)
{
    // A null text is kept as an empty one, matching how MatchText treats a null value.
    conditions_.push_back(FilterCondition{fieldKey, flags, 1, 0, text != nullptr ? text : ""});
}

bool CDataFilter::HasKey(int32_t fieldKey) const
{
    for (const FilterCondition& c : conditions_)
        if (c.fieldKey == fieldKey)
            return true;
    return false;
}

namespace {

// One condition, given the sign of tested value minus condition value.
bool conditionHolds(uint16_t flags, int order)
{
    // The relation flags add up: EQUAL with GREATER means at least, so 5 against 3 (order 1)
    // holds, and adding NEGATE turns that into false. Without a relation flag the result is false,
    // or true with NEGATE.
    bool result = (flags & FILTER_EQUAL) && order == 0;
    if (!result)
        result = (flags & FILTER_GREATER) && order > 0;
    if (!result)
        result = (flags & FILTER_LESS) && order < 0;
    return (flags & FILTER_NEGATE) ? !result : result;
}

} // namespace

bool CDataFilter::MatchNumber(int32_t fieldKey, int32_t value) const
{
    for (const FilterCondition& c : conditions_) {
        // Numeric and text conditions may share a key; each Match method looks at its own kind.
        if (c.fieldKey != fieldKey || c.isText != 0)
            continue;
        // Compared rather than subtracted, as a difference of two int32_t values can overflow.
        if (conditionHolds(c.flags, value < c.value ? -1 : (value > c.value ? 1 : 0)))
            return true;
    }
    return false;
}

bool CDataFilter::MatchText(int32_t fieldKey, const char* text) const
{
    if (text == nullptr)
        text = "";
    for (const FilterCondition& c : conditions_) {
        if (c.fieldKey != fieldKey || c.isText == 0)
            continue;
        const int order = (c.flags & FILTER_NOCASE)
                              ? strCompareNoCase(text, c.text.c_str(), kCompareAll)
                              : std::strcmp(text, c.text.c_str());
        if (conditionHolds(c.flags, order < 0 ? -1 : (order > 0 ? 1 : 0)))
            return true;
    }
    return false;
}

// --- CacheTable ------------------------------------------------------------------

CacheTable::CacheTable(int code, const char* key) : code_(code), key_(key != nullptr ? key : "")
{
    // When the open fails slot_ keeps its -1, which IsOpen, Count, Go and the destructor test.
    const int slot = dbOpenTable(code, DB_OPEN_ONLY, 0, key);
    if (slot >= 0)
        slot_ = slot;
}

CacheTable::~CacheTable()
{
    if (slot_ >= 0)
        (void)dbCloseTable(slot_); // only read
}

int32_t CacheTable::Count() const
{
    return slot_ >= 0 ? dbRecordCount(slot_) : 0;
}

bool CacheTable::Go(int32_t r)
{
    // Any record number other than r in return means that r was not reached.
    if (slot_ < 0 || dbGoRecord(slot_, r, 0, 0) != r)
        return false;
    // The deletion mark is read from the slot's current record, so this test has to follow the
    // move.
    const TableSlot* s = dbSlotInUse(slot_);
    return s != nullptr && !dbfDeleted(s->data);
}

int32_t CacheTable::Number(int field) const
{
    return dbGetNumber(slot_, -2, field);
}

int CacheTable::Text(int field, char* buffer, int size) const
{
    dbReadText(slot_, -2, field, buffer, size);
    // Trims in place and returns the remaining length, so 0 tells the caller that the field is
    // blank.
    return strTrim(buffer);
}

int CacheTable::RawText(int field, char* buffer, int size) const
{
    dbReadText(slot_, -2, field, buffer, size);
    return strLength(buffer);
}

int32_t CacheTable::Id(int32_t r, int field, const char* name) const
{
    const int32_t id = Number(field);
    if (id > 0)
        return id;
    char table[64];
    // The constructor stored a null key as an empty string; here it becomes null again. If no name
    // can be had, the message shows "?".
    if (dbTableFileName(code_, 0, key_.empty() ? nullptr : key_.c_str(), table, sizeof table) != 1)
        std::strcpy(table, "?");
    // The literal is split after \xFC because a hexadecimal escape takes in all hex digits that
    // follow, and the "be" of the next word would count as two.
    traceFormat("%s, Satz %ld: %s %ld ist keine g\xFCltige Nummer, der Satz wird \xFC"
                "bergangen",
                table, static_cast<long>(r), name, static_cast<long>(id));
    return 0;
}
