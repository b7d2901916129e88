// The machinery shared by the record caches: CDataText, the base of every
// cache, which owns the cache's text pool (data/cache/textpool.h); the growable
// item array that every cache instantiates for its item type; the sorted
// views, the id lookup with its memory of the last hit, and the order lookup
// of the view-sorted caches; the field conditions of CDataFilter; the binary
// search and sort over fixed-size items; and CacheTable, through which every
// load reads its meet table.
//
// A cache loads once per instance: Clear, open its table, reserve its items,
// read the rows (skipping records marked deleted and rows the cache refuses),
// close, CompactTexts, ResolveTexts, build the views. Text fields of items
// are CacheText slots: a pool offset while the load still adds texts, the
// text itself once the cache is resolved.
//
// User-interface thread only; nothing here shows a message.
#pragma once

#include "data/cache/textpool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class CacheTable;

// A text field of a cache item: the pool offset while the cache is
// unresolved, the text once it is resolved.
struct CacheText {
    uint32_t offset;
    const char* ref;
    const char* c_str() const { return ref != nullptr ? ref : ""; }
};

// The growable array of a cache's items. Items are plain records copied by
// value (and moved by realloc); every byte that the array adds is zero.
template <class T> class ItemArray {
    static_assert(std::is_trivially_copyable_v<T>, "cache items are plain records");

  public:
    explicit ItemArray(uint32_t initialCapacity = 0)
    {
        if (initialCapacity != 0)
            Resize(initialCapacity);
    }
    ~ItemArray() { Free(); }
    ItemArray(const ItemArray&) = delete;
    ItemArray& operator=(const ItemArray&) = delete;

    // n = 0 frees the buffer; otherwise the buffer holds exactly n items
    // (the added tail zeroed, count cut to n). False when memory is short:
    // the array is then left empty.
    bool Resize(uint32_t n)
    {
        if (n == 0) {
            Free();
            return true;
        }
        if (items_ != nullptr && n == capacity_)
            return true;
        if (n > kMaxItems) {
            Free();
            return false;
        }
        T* p = static_cast<T*>(std::realloc(static_cast<void*>(items_), sizeof(T) * n));
        if (p == nullptr) {
            Free();
            return false;
        }
        const uint32_t old = items_ != nullptr ? capacity_ : 0;
        if (n > old)
            std::memset(static_cast<void*>(p + old), 0, sizeof(T) * (n - old));
        items_ = p;
        capacity_ = n;
        if (count_ > n)
            count_ = n;
        return true;
    }
    // Item i, without a bounds test.
    T& SlotAt(uint32_t i) { return items_[i]; }
    // The zeroed slot behind the last item, growing the array when it is
    // full; null when it cannot grow. The caller fills it and calls Add.
    T* NextSlot()
    {
        if (count_ >= capacity_ && !Grow())
            return nullptr;
        std::memset(static_cast<void*>(items_ + count_), 0, sizeof(T));
        return items_ + count_;
    }
    // Takes the slot behind the last item into the array. The array grows
    // geometrically (by half its size, at least 16 items), so a load of n
    // rows costs linear time. False when it cannot grow.
    bool Add()
    {
        if (count_ >= capacity_ && !Grow())
            return false;
        ++count_;
        return true;
    }
    T* At(uint32_t i) { return i < count_ ? items_ + i : nullptr; }
    const T* At(uint32_t i) const { return i < count_ ? items_ + i : nullptr; }
    uint32_t Count() const { return count_; }
    uint32_t Capacity() const { return capacity_; }
    T* begin() { return items_; }
    T* end() { return items_ + count_; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + count_; }
    void Clear() { Resize(0); }
    void Free()
    {
        std::free(static_cast<void*>(items_));
        items_ = nullptr;
        count_ = capacity_ = 0;
    }

  private:
    static constexpr uint32_t kMaxItems = 0x7FFFFFFFu / sizeof(T);
    bool Grow()
    {
        const uint64_t more = std::max<uint64_t>(16, capacity_ / 2);
        const uint64_t wanted = std::min<uint64_t>(capacity_ + more, kMaxItems);
        return wanted > capacity_ && Resize(static_cast<uint32_t>(wanted));
    }
    T* items_ = nullptr;
    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
};

// The base of every record cache: the text pool and whether the items' text
// fields are resolved.
class CDataText {
  public:
    CDataText(int uniqueTexts, int caseSensitive);
    virtual ~CDataText();
    CDataText(const CDataText&) = delete;
    CDataText& operator=(const CDataText&) = delete;

    // Every text field of every item from its offset to its text, once.
    virtual void ResolveTexts() = 0;
    // Back from texts to offsets: 0 when the cache was not resolved.
    virtual int UnresolveTexts() = 0;

    // Frees the pool and starts a new empty unique one.
    void ResetTexts();
    // Shrinks the pool to its used size (end of every load).
    void CompactTexts();
    // Stores length bytes of text (-1: up to its NUL): its offset, 0 for an
    // empty text or when the pool cannot grow.
    uint32_t AddText(const char* text, int32_t length);
    const char* OffsetToText(uint32_t offset) const;
    uint32_t TextToOffset(const char* text) const;
    bool IsResolved() const { return resolved != 0; }
    void SetResolved(bool flag) { resolved = flag ? 1 : 0; }
    uint32_t FindText(const char* text, int32_t length) const;
    const char* TextAt(uint32_t i) const;
    uint32_t SearchText(const char* part, int n) const;
    bool IsUniqueTexts() const;

  protected:
    // ResolveTexts and UnresolveTexts of a cache whose items have the text
    // fields listed.
    template <class T, size_t N>
    void ResolveItems(ItemArray<T>& items, CacheText T::*const (&fields)[N])
    {
        if (resolved)
            return;
        for (T& item : items)
            for (CacheText T::*f : fields)
                (item.*f).ref = OffsetToText((item.*f).offset);
        resolved = 1;
    }
    template <class T, size_t N>
    int UnresolveItems(ItemArray<T>& items, CacheText T::*const (&fields)[N])
    {
        if (!resolved)
            return 0;
        for (T& item : items)
            for (CacheText T::*f : fields) {
                (item.*f).offset = TextToOffset((item.*f).ref);
                (item.*f).ref = nullptr;
            }
        resolved = 0;
        return 1;
    }
    // Stores a text that the load has trimmed.
    CacheText Text(const char* text) { return CacheText{AddText(text, -1), nullptr}; }
    // Stores the text of field of the table's current record, trimmed.
    CacheText ReadText(const CacheTable& table, int field);

    TextPool* pool;
    uint8_t caseSensitive;
    uint8_t resolved;
};

// The base of a cache whose items are of type T; T lists its text fields in
// the array T::kTexts of CacheText member references.
template <class T> class CDataItems : public CDataText {
  public:
    CDataItems() : CDataText(1, 1) {}
    void ResolveTexts() override { ResolveItems(items_, T::kTexts); }
    int UnresolveTexts() override { return UnresolveItems(items_, T::kTexts); }
    int32_t Count() const { return static_cast<int32_t>(items_.Count()); }

  protected:
    // Drops the items and their texts.
    void ClearItems()
    {
        items_.Clear();
        ResetTexts();
        SetResolved(false);
    }
    ItemArray<T> items_;
};

// Binary search over count items of itemSize bytes: the index of an item for
// which compare (userData, key, item) is 0, or -1 (also for null items,
// count or itemSize of 0 or less, or no compare). compare returns < 0 when
// the item sorts before the key, > 0 when after.
using CacheCompare = int (*)(void* userData, const void* key, const void* item);
int32_t cacheBinarySearch(const void* key, const void* items, int32_t count, int32_t itemSize,
                          CacheCompare compare, void* userData);
// Sorts count items of itemSize bytes in place by compare (userData, a, b),
// which is < 0 when a belongs before b: quicksort with the last item of a
// range as pivot. False for bad arguments or when memory is short.
using CacheSortCompare = int (*)(void* userData, const void* a, const void* b);
bool cacheSort(void* items, int32_t count, int32_t itemSize, CacheSortCompare compare,
               void* userData);

// --- the view-sorted caches --------------------------------------------------
// Their items begin with tableIndex (the item's position in table order),
// one column per view, and the record number. Column v of the item at array
// position p holds the array position of the p-th item in the order of view
// v; column 0 is tableIndex itself, so view 0 is table order.

// Fills column for the order less (a strict weak order of items); items with
// equal keys come in any order. Table order is kept.
template <class T, class Less>
void cacheBuildView(ItemArray<T>& items, int32_t T::*column, Less less)
{
    std::vector<uint32_t> order(items.Count());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return less(items.SlotAt(a), items.SlotAt(b)); });
    for (uint32_t p = 0; p < order.size(); ++p)
        items.SlotAt(p).*column = items.SlotAt(order[p]).tableIndex;
}

// The item at position in view (columns lists tableIndex and the view
// columns); view -1 is the array itself. Null for a position outside the
// array or a view beyond the last.
template <class T, size_t N>
T* cacheItemByOrder(ItemArray<T>& items, int32_t position, int view,
                    int32_t T::*const (&columns)[N])
{
    if (position < 0 || static_cast<uint32_t>(position) >= items.Count() || view < -1 ||
        view >= static_cast<int>(N))
        return nullptr;
    T* item = items.At(static_cast<uint32_t>(position));
    if (view == -1)
        return item;
    const int32_t at = item->*columns[view];
    return at >= 0 ? items.At(static_cast<uint32_t>(at)) : nullptr;
}

// The id lookup of a cache, with its memory of the last hit.
struct CacheLastHit {
    int32_t lastId = 0;    // id of the last successful lookup, 0 = none
    int32_t lastIndex = 0; // its array position
    void Forget() { lastId = lastIndex = 0; }
};

// The item with the id: null for an id of 0 or less (nothing remembered
// changes); the remembered hit for its id; else a binary search over the id
// view (idView), and a scan for the last item with that id when that finds
// nothing. A hit is remembered; a miss keeps the previous hit.
template <class T>
T* cacheFindById(ItemArray<T>& items, int32_t T::*id, int32_t T::*idView, CacheLastHit& last,
                 int32_t key)
{
    if (key <= 0)
        return nullptr;
    if (key == last.lastId)
        if (T* hit = items.At(static_cast<uint32_t>(last.lastIndex)))
            if (hit->*id == key)
                return hit;
    struct Search {
        ItemArray<T>* items;
        int32_t T::*id;
        int32_t T::*idView;
    } search{&items, id, idView};
    const CacheCompare compare = [](void* data, const void* k, const void* item) {
        const Search* s = static_cast<const Search*>(data);
        const int32_t at = static_cast<const T*>(item)->*(s->idView);
        const T* viewed = s->items->At(static_cast<uint32_t>(at));
        if (viewed == nullptr)
            return 1; // defensive: views not built
        const int32_t have = viewed->*(s->id);
        const int32_t want = *static_cast<const int32_t*>(k);
        return have < want ? -1 : (have > want ? 1 : 0);
    };
    int32_t index = -1;
    const int32_t k = cacheBinarySearch(&key, items.begin(), static_cast<int32_t>(items.Count()),
                                        sizeof(T), compare, &search);
    if (k >= 0)
        index = items.SlotAt(static_cast<uint32_t>(k)).*idView;
    if (index < 0 || items.At(static_cast<uint32_t>(index)) == nullptr) {
        index = -1;
        for (uint32_t i = 0; i < items.Count(); ++i)
            if (items.SlotAt(i).*id == key)
                index = static_cast<int32_t>(i);
    }
    if (index < 0)
        return nullptr;
    last.lastId = key;
    last.lastIndex = index;
    return items.At(static_cast<uint32_t>(index));
}

// The getter of a singleton cache: with create true the instance, created
// and loaded (Load()) by the first call; with false the instance is deleted
// and the result is null.
template <class Cache> Cache* cacheSingleton(std::unique_ptr<Cache>& instance, bool create)
{
    if (!create) {
        instance.reset();
        return nullptr;
    }
    if (!instance) {
        instance = std::make_unique<Cache>();
        instance->Load();
    }
    return instance.get();
}

// --- field conditions ----------------------------------------------------------

enum : uint16_t {
    FILTER_NEGATE = 1,
    FILTER_EQUAL = 2,
    FILTER_GREATER = 4, // the tested value is greater than the condition's
    FILTER_LESS = 8,    // the tested value is less than the condition's
    FILTER_NOCASE = 0x10,
};

struct FilterCondition {
    int32_t fieldKey; // chosen by the owning cache
    uint16_t flags;   // FILTER_*
    int16_t isText;   // 0 numeric, 1 text
    int32_t value;
    std::string text;
};

// A list of conditions on the fields of a cache, set before its load.
class CDataFilter {
  public:
    void AddNumber(int32_t fieldKey, uint16_t flags, int32_t value);
    void AddText(int32_t fieldKey, uint16_t flags, const char* text);
    bool HasKey(int32_t fieldKey) const;
    // Whether a condition of the key holds for the value: the conditions of
    // the key are tried in order until one holds (equal, greater, less as
    // flagged, then negated). False when none holds or the key has none.
    bool MatchNumber(int32_t fieldKey, int32_t value) const;
    // The same over the text conditions, comparing bytes or, with
    // FILTER_NOCASE, in the collating order without case.
    bool MatchText(int32_t fieldKey, const char* text) const;
    int32_t ConditionCount() const { return static_cast<int32_t>(conditions_.size()); }

  private:
    std::vector<FilterCondition> conditions_;
};

// --- reading a meet table ----------------------------------------------------------

// One meet table opened for a load: open only, in record order, closed when
// the object goes. Go skips what no cache may load: records that cannot be
// reached and records marked deleted.
class CacheTable {
  public:
    CacheTable(int code, const char* key);
    ~CacheTable();
    CacheTable(const CacheTable&) = delete;
    CacheTable& operator=(const CacheTable&) = delete;

    bool IsOpen() const { return slot_ >= 0; }
    int Slot() const { return slot_; }
    // Records, deleted ones included; 0 when the table is not open.
    int32_t Count() const;
    // Makes room in items for every record: false when the table is not
    // open or the items cannot grow (they are then empty).
    template <class T> bool ReserveFor(ItemArray<T>& items) const
    {
        return IsOpen() && items.Resize(items.Count() + static_cast<uint32_t>(Count()));
    }
    // Positions on record r: true when it was reached and is not deleted.
    bool Go(int32_t r);
    // Fields of the current record: an integer (0 for other fields), and a
    // text trimmed at both ends (its length).
    int32_t Number(int field) const;
    int Text(int field, char* buffer, int size) const;
    // The text as stored, trimmed on the right only (its length).
    int RawText(int field, char* buffer, int size) const;
    // The id in field of the current record r, named name: 0 when it is
    // not above 0, which is reported as "<table>, Satz <r>: <name> <id> ist
    // keine gültige Nummer, der Satz wird übergangen" to the trace channel
    // (base/seams/trace.h).
    int32_t Id(int32_t r, int field, const char* name) const;

  private:
    int slot_ = -1;
    int code_;
    std::string key_;
};

// The base of a view-sorted cache with a lookup by id. T begins with
// tableIndex, its view columns and recordNumber, and names its columns in
// T::kColumns (tableIndex first, the id view second) and its id in T::kId.
template <class T> class CDataViewItems : public CDataItems<T> {
  public:
    void Clear()
    {
        this->ClearItems();
        last_.Forget();
    }
    // The item at position in view: -1 the array, 0 table order, 1 the id
    // view, 2 and on the further views (cacheItemByOrder).
    T* ItemByOrder(int32_t position, int view)
    {
        return cacheItemByOrder(this->items_, position, view, T::kColumns);
    }
    T* FindById(int32_t id)
    {
        return cacheFindById(this->items_, T::kId, T::kColumns[1], last_, id);
    }

  protected:
    // Loads the records of the table of code (not those marked deleted)
    // whose id in idField is above 0; rows with another id are passed over
    // and reported (CacheTable::Id, under idName). read (table, item) fills
    // the rest of an item and returns false for a row to skip. Ends with
    // the texts resolved; the caller builds the views. The number of items.
    template <class Read> int32_t LoadRows(int code, int idField, const char* idName, Read read)
    {
        Clear();
        CacheTable table(code, nullptr);
        if (!table.ReserveFor(this->items_))
            return 0;
        for (int32_t r = 1; r <= table.Count(); ++r) {
            if (!table.Go(r))
                continue;
            const int32_t id = table.Id(r, idField, idName);
            if (id == 0)
                continue;
            T* item = this->items_.NextSlot();
            if (item == nullptr)
                break;
            item->tableIndex = static_cast<int32_t>(this->items_.Count());
            item->recordNumber = r;
            item->*T::kId = id;
            if (read(table, *item))
                this->items_.Add();
        }
        this->CompactTexts();
        this->ResolveTexts();
        return this->Count();
    }

  private:
    CacheLastHit last_;
};
