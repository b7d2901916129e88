// The sorted string pool. See stringpool.h.
//
// New texts are appended to the text block and to the entries; a hash index
// over the ids finds them again, so an add costs a hash probe and a copy of
// the text. The entries are brought into pool order only when an order is
// asked for (search, compaction, snapshot): the part added since the last
// time is sorted and merged into the ordered part.
#include "base/mem/stringpool.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

// Keeps a set of texts in one growing block and hands out ids that are byte offsets into it, so an
// id survives growth, sorting and compaction. Entries exist in two forms: pairs of offset and
// length with a hash index (entryShift 1), or a compact array of offsets (entryShift 0), which an
// add turns back into pairs. An add to a sorted pool first searches for the text, then reserves
// all the room it needs, and only then writes block, entry and slots. In an unsorted pool it
// appends without searching, so equal texts may occur twice. Callers that need order go through
// ensureOrder, which moves entries but no text.
struct XmlPoolSlot {
    uint32_t id; // 0: free
    // The full hash is kept so that growing a table needs no second look at the texts, and so that
    // most mismatches in a probe end before the texts are compared.
    uint32_t hash;
};

namespace {

constexpr uint32_t kInitialEntries = 256;
constexpr uint32_t kInitialText = 256;
// Must be a power of two: slotTable doubles it, and the probes use capacity - 1 as a bit mask.
constexpr uint32_t kInitialSlots = 512;
constexpr uint64_t kMaxText = 0xFFFFFF00u; // ids are 32-bit offsets

char g_empty[1] = {0};

// Folds only the ASCII letters A to Z. Bytes above 127 pass unchanged, so accented letters in
// UTF-8 stay distinct by case.
unsigned char foldByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

uint32_t clampBits(uint32_t bits, uint32_t low, uint32_t high)
{
    return bits < low ? low : (bits > high ? high : bits);
}

// Copies the bytes because a key may start at any address; a direct 64-bit read could be
// misaligned.
uint64_t load64(const unsigned char* p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

uint32_t finishHash(uint64_t h)
{
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

uint32_t hashExact(const char* text, uint32_t n)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    // The length goes into the seed because the last word is padded with zero bits, which alone
    // would not tell how many bytes it held.
    uint64_t h = 0x9E3779B97F4A7C15ull * (n + 1);
    while (n >= 8) {
        h = (h ^ load64(p)) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
        p += 8;
        n -= 8;
    }
    // The remaining 0 to 7 bytes form one word, first byte lowest: "abc" gives 0x636261. The step
    // also runs with an empty tail.
    uint64_t tail = 0;
    for (uint32_t i = 0; i < n; ++i)
        tail |= static_cast<uint64_t>(p[i]) << (8 * i);
    h = (h ^ tail) * 0x9E3779B97F4A7C15ull;
    return finishHash(h);
}

// Not interchangeable with hashExact, even for lower-case text, because the last word is mixed
// differently. Each table must be filled and probed with its own function.
uint32_t hashFolded(const char* text, uint32_t n)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    uint64_t h = 0x9E3779B97F4A7C15ull * (n + 1);
    while (n > 0) {
        const uint32_t take = n < 8 ? n : 8;
        uint64_t w = 0;
        for (uint32_t i = 0; i < take; ++i)
            w |= static_cast<uint64_t>(foldByte(p[i])) << (8 * i);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
        p += take;
        n -= take;
    }
    return finishHash(h);
}

// Pool order of a key of n bytes and a stored, zero-terminated text.
int compareKeyToStored(const char* key, uint32_t n, const char* stored, bool fold)
{
    // Stopping at the stored zero byte keeps the loop inside the stored text when the key is
    // longer.
    for (uint32_t i = 0; i < n; ++i) {
        unsigned char a = static_cast<unsigned char>(key[i]);
        unsigned char b = static_cast<unsigned char>(stored[i]);
        if (b == 0)
            return 1; // the stored text is a prefix of the key
        if (fold) {
            a = foldByte(a);
            b = foldByte(b);
        }
        if (a != b)
            return a < b ? -1 : 1;
    }
    // All n key bytes matched, so the stored text is equal or longer. Key "ab" against stored
    // "abc" finds 'c' at position 2 and gives -1.
    return stored[n] == 0 ? 0 : -1;
}

// The compact form holds no lengths, so there each call costs a strlen over the text.
uint32_t storedLength(const XmlStringPool* pool, uint32_t index)
{
    if (pool->entryShift)
        return pool->pairs[index].length;
    return static_cast<uint32_t>(std::strlen(pool->text + pool->offsets[index]));
}

uint32_t entryOffset(const XmlStringPool* pool, uint32_t index)
{
    return pool->entryShift ? pool->pairs[index].offset : pool->offsets[index];
}

// True when the stored text at id is the key of n bytes. The zero byte at
// id + n proves the length; a shorter stored text differs before it.
bool storedEquals(const XmlStringPool* pool, uint32_t id, const char* key, uint32_t n, bool fold)
{
    // The sum is taken in 64 bits so that a large id plus n cannot wrap past the bounds test. This
    // test must come first, as it also keeps the comparisons below within the used part of the
    // block.
    if (static_cast<uint64_t>(id) + n >= pool->textUsed || pool->text[id + n] != 0)
        return false;
    const char* s = pool->text + id;
    if (!fold)
        return std::memcmp(s, key, n) == 0;
    for (uint32_t i = 0; i < n; ++i)
        if (foldByte(static_cast<unsigned char>(s[i])) !=
            foldByte(static_cast<unsigned char>(key[i])))
            return false;
    return true;
}

// The entries remain usable without the tables: findExact falls back to the offsets, and
// findFolded builds its table again when asked.
void freeIndexes(XmlStringPool* pool)
{
    std::free(pool->slots);
    std::free(pool->foldSlots);
    pool->slots = pool->foldSlots = nullptr;
    pool->slotMask = pool->foldMask = 0;
}

// Resets every field, the sorted flag included, so a caller that refills the pool must set its
// state anew.
void freeContent(XmlStringPool* pool)
{
    freeIndexes(pool);
    std::free(pool->pairs);
    std::free(pool->offsets);
    std::free(pool->text);
    *pool = XmlStringPool{};
}

// Places an id into a table whose capacity is mask + 1 (never full).
void slotPut(XmlPoolSlot* slots, uint32_t mask, uint32_t id, uint32_t hash)
{
    // Linear probing: a taken slot sends the id to the next one, wrapping at the end. Id 0 can
    // mark a free slot because offset 0 of the block holds the leading zero byte, never a text.
    uint32_t i = hash & mask;
    while (slots[i].id != 0)
        i = (i + 1) & mask;
    slots[i] = XmlPoolSlot{id, hash};
}

// A table for count ids with room to grow: at most half full.
XmlPoolSlot* slotTable(uint32_t count, uint32_t* mask)
{
    // Doubles from 512 until the ids fill at most half: 300 ids need 602 slots and get 1024. The
    // free half is what ends every probe for a missing key.
    uint64_t cap = kInitialSlots;
    while (cap < 2ull * count + 2)
        cap *= 2;
    // A larger capacity is refused, which keeps the mask within 32 bits.
    if (cap > 0x80000000ull)
        return nullptr;
    // The zeroed memory matters: id 0 is what marks each slot as free.
    XmlPoolSlot* slots = static_cast<XmlPoolSlot*>(std::calloc(cap, sizeof(XmlPoolSlot)));
    if (slots)
        *mask = static_cast<uint32_t>(cap - 1);
    return slots;
}

// Builds the exact or the case-folded hash index over all entries.
bool buildIndex(XmlStringPool* pool, bool fold)
{
    uint32_t mask = 0;
    XmlPoolSlot* slots = slotTable(pool->entryCount, &mask);
    if (slots == nullptr)
        return false;
    // Reads entries through entryOffset and storedLength, so a table can be built over either
    // form. The form fields must therefore already match the arrays when this runs.
    for (uint32_t i = 0; i < pool->entryCount; ++i) {
        const uint32_t off = entryOffset(pool, i);
        const uint32_t n = storedLength(pool, i);
        slotPut(slots, mask, off,
                fold ? hashFolded(pool->text + off, n) : hashExact(pool->text + off, n));
    }
    // The old table is released only once the new one is complete, so a failed allocation leaves
    // the pool as it was.
    XmlPoolSlot*& table = fold ? pool->foldSlots : pool->slots;
    std::free(table);
    table = slots;
    (fold ? pool->foldMask : pool->slotMask) = mask;
    return true;
}

// A table of twice the room for count ids, holding the ids of the old one.
bool growSlots(XmlPoolSlot** slots, uint32_t* mask, uint32_t count)
{
    uint32_t newMask = 0;
    XmlPoolSlot* grown = slotTable(count, &newMask);
    if (grown == nullptr)
        return false;
    // Slots must be placed again, since the wider mask changes their positions, but the stored
    // hashes make this free of any text access.
    for (uint32_t i = 0; i <= *mask; ++i)
        if ((*slots)[i].id != 0)
            slotPut(grown, newMask, (*slots)[i].id, (*slots)[i].hash);
    std::free(*slots);
    *slots = grown;
    *mask = newMask;
    return true;
}

// Keeps a table at most half full for count ids.
inline bool reserveSlots(XmlPoolSlot** slots, uint32_t* mask, uint32_t count)
{
    // A missing table counts as success, because the folded one exists only after a folded search
    // has asked for it. With 512 slots, 255 ids still fit (2 * 255 + 2 = 512); the 256th makes the
    // table grow to 1024.
    if (*slots == nullptr || 2ull * count + 2 <= static_cast<uint64_t>(*mask) + 1)
        return true;
    return growSlots(slots, mask, count);
}

// The id of the key; *hashed, when given, gets its hash where the index
// was asked (and stays as it is otherwise).
uint32_t findExact(const XmlStringPool* pool, const char* key, uint32_t n,
                   uint32_t* hashed = nullptr)
{
    if (pool->slots) {
        const uint32_t h = hashExact(key, n);
        if (hashed != nullptr)
            *hashed = h;
        for (uint32_t i = h & pool->slotMask; pool->slots[i].id != 0;
             i = (i + 1) & pool->slotMask) {
            const XmlPoolSlot& s = pool->slots[i];
            if (s.hash == h && storedEquals(pool, s.id, key, n, false))
                return s.id;
        }
        return 0;
    }
    if (pool->entryShift)
        return 0; // cannot happen: the pair form always has its index
    // Compact and unsorted: the offsets follow no order, so each one is tried, at a cost linear in
    // the number of entries.
    if (!pool->sorted) {
        for (uint32_t i = 0; i < pool->entryCount; ++i)
            if (storedEquals(pool, pool->offsets[i], key, n, false))
                return pool->offsets[i];
        return 0;
    }
    // Compact and sorted: a binary search over offsets in pool order. A matching entry, if there
    // is one, stays within low .. high - 1; the range shrinks on every pass, so the loop ends.
    uint32_t low = 0;
    uint32_t high = pool->entryCount;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        const uint32_t off = pool->offsets[mid];
        const int c = compareKeyToStored(key, n, pool->text + off, false);
        if (c == 0)
            return off;
        if (c > 0)
            low = mid + 1;
        else
            high = mid;
    }
    return 0;
}

// Of all texts equal to the key but for case, the first in pool order.
uint32_t findFolded(XmlStringPool* pool, const char* key, uint32_t n)
{
    // The folded table is built on first use, which is why this takes a pool it can change. Later
    // adds keep the table up to date.
    if (pool->foldSlots == nullptr && !buildIndex(pool, true))
        return 0;
    const uint32_t h = hashFolded(key, n);
    // The probe runs on after a hit, since texts differing only in case share one folded hash.
    // With "key" and "Key" stored, a search for "KEY" returns "Key", because 'K' sorts before 'k',
    // whatever the slot order.
    uint32_t best = 0;
    for (uint32_t i = h & pool->foldMask; pool->foldSlots[i].id != 0;
         i = (i + 1) & pool->foldMask) {
        const XmlPoolSlot& s = pool->foldSlots[i];
        if (s.hash != h || !storedEquals(pool, s.id, key, n, true))
            continue;
        if (best == 0 || std::strcmp(pool->text + s.id, pool->text + best) < 0)
            best = s.id;
    }
    return best;
}

// Turns the compact form back into pairs with their lengths and an index.
bool restorePairs(XmlStringPool* pool)
{
    uint32_t cap = pool->entryCapacity > kInitialEntries ? pool->entryCapacity : kInitialEntries;
    if (cap < pool->entryCount)
        cap = pool->entryCount;
    XmlPoolPair* pairs = static_cast<XmlPoolPair*>(std::calloc(cap, sizeof(XmlPoolPair)));
    if (pairs == nullptr)
        return false;
    for (uint32_t i = 0; i < pool->entryCount; ++i) {
        const uint32_t off = pool->offsets[i];
        pairs[i] = XmlPoolPair{off, static_cast<uint32_t>(std::strlen(pool->text + off))};
    }
    // The old arrays are kept until the index stands. buildIndex reads the entries through the
    // pool, so the new form has to be in place before the call and is taken back if the call
    // fails.
    XmlPoolPair* oldPairs = pool->pairs;
    uint32_t* oldOffsets = pool->offsets;
    pool->pairs = pairs;
    pool->offsets = nullptr;
    pool->entryShift = 1;
    pool->entryCapacity = cap;
    // For a sorted pool the offsets were already in pool order, so no tail is left to sort. An
    // unsorted pool does not consult this count.
    pool->orderedCount = pool->entryCount;
    if (!buildIndex(pool, false)) {
        pool->pairs = oldPairs;
        pool->offsets = oldOffsets;
        pool->entryShift = 0;
        pool->entryCapacity = pool->entryCount;
        std::free(pairs);
        return false;
    }
    std::free(oldPairs);
    std::free(oldOffsets);
    return true;
}

// Sort key of an entry: its first 8 bytes, most significant first, so that
// most comparisons are integer comparisons.
struct SortItem {
    uint64_t key;
    XmlPoolPair pair;
};

// Missing bytes count as zero: "ab" gives 0x6162000000000000. Comparing two keys as unsigned
// numbers thus orders the first 8 bytes just as a byte comparison would.
uint64_t prefixKey(const char* text, uint32_t n)
{
    uint64_t k = 0;
    for (uint32_t i = 0; i < 8; ++i)
        k = (k << 8) | (i < n ? static_cast<unsigned char>(text[i]) : 0u);
    return k;
}

void sortItems(const char* text, SortItem* items, size_t n)
{
    std::sort(items, items + n, [text](const SortItem& a, const SortItem& b) {
        if (a.key != b.key)
            return a.key < b.key;
        // Equal keys mean equal first 8 bytes, and texts hold no zero bytes. If one text has at
        // most 8 bytes, it equals the other or is its prefix, so the length decides without
        // reading the block.
        if (a.pair.length <= 8 || b.pair.length <= 8)
            return a.pair.length < b.pair.length;
        return xmlPoolCompareTexts(text + a.pair.offset + 8, a.pair.length - 8,
                                   text + b.pair.offset + 8, b.pair.length - 8) < 0;
    });
}

// Brings the pair entries into pool order: sorts the unordered tail and
// merges it into the ordered part.
bool ensureOrder(XmlStringPool* pool)
{
    // An unsorted pool keeps its insertion order, and a sorted compact pool is already ordered, so
    // only pair entries beyond orderedCount need work.
    if (!pool->sorted || !pool->entryShift || pool->orderedCount >= pool->entryCount)
        return true;
    const uint32_t m = pool->orderedCount;
    const size_t k = pool->entryCount - m;
    // The tail is copied out because the merge writes over its slots. A failed allocation leaves
    // the entries untouched.
    SortItem* tail = static_cast<SortItem*>(std::malloc(k * sizeof(SortItem)));
    if (tail == nullptr)
        return false;
    for (size_t j = 0; j < k; ++j) {
        const XmlPoolPair p = pool->pairs[m + j];
        tail[j] = SortItem{prefixKey(pool->text + p.offset, p.length), p};
    }
    sortItems(pool->text, tail, k);
    // Merge from the back: the tail's slots are free already.
    int64_t i = static_cast<int64_t>(m) - 1;
    int64_t j = static_cast<int64_t>(k) - 1;
    int64_t out = static_cast<int64_t>(pool->entryCount) - 1;
    // Throughout, out equals i + j + 1, so a write never lands on an ordered entry not yet read.
    // With b, d ordered and a, c in the tail, the slots from the back become d, c, b, a. Once the
    // tail is used up, the remaining ordered entries already lie in place.
    while (j >= 0) {
        const XmlPoolPair& b = tail[j].pair;
        if (i >= 0) {
            const XmlPoolPair& a = pool->pairs[i];
            if (xmlPoolCompareTexts(pool->text + a.offset, a.length, pool->text + b.offset,
                                    b.length) > 0) {
                pool->pairs[out--] = a;
                --i;
                continue;
            }
        }
        pool->pairs[out--] = b;
        --j;
    }
    std::free(tail);
    // The hash tables need no update after the move, as their slots hold text ids and not entry
    // positions.
    pool->orderedCount = pool->entryCount;
    return true;
}

bool growEntries(XmlStringPool* pool)
{
    const uint32_t cap = pool->entryCapacity;
    // The step lies between 4096 and 65536 entries: a capacity of 256 has bit width 9, is raised
    // to 12, and grows to 4352. The sum is 64-bit so that the limit below can be tested without
    // wrapping.
    uint64_t grown = cap + (1ull << clampBits(std::bit_width(cap), 12, 16));
    if (grown < cap + cap / 2ull)
        grown = cap + cap / 2ull; // large pools grow by half, not by a fixed step
    if (grown > 0x7FFFFFFFull)
        grown = 0x7FFFFFFFull;
    if (grown <= cap)
        return false;
    void* p = std::realloc(pool->pairs, grown * sizeof(XmlPoolPair));
    if (p == nullptr)
        return false;
    pool->pairs = static_cast<XmlPoolPair*>(p);
    std::memset(pool->pairs + cap, 0, (grown - cap) * sizeof(XmlPoolPair));
    pool->entryCapacity = static_cast<uint32_t>(grown);
    return true;
}

bool growText(XmlStringPool* pool, uint64_t needed)
{
    const uint32_t size = pool->textSize;
    const uint64_t step = 1ull << clampBits(std::bit_width(size), 14, 20);
    // Rounds the need up to a whole step of 16 KiB to 1 MiB: a block of 256 bytes that needs 300
    // grows to 16384. Growing by at least half then keeps the copying cost per added byte low for
    // large blocks.
    uint64_t grown = (needed + step - 1) / step * step;
    if (grown < size + size / 2ull)
        grown = size + size / 2ull;
    if (grown > kMaxText)
        grown = kMaxText;
    // The cap may have cut the size below the need; then the add must fail and not write past the
    // block.
    if (grown < needed)
        return false;
    void* p = std::realloc(pool->text, grown);
    if (p == nullptr)
        return false;
    // The bytes past textUsed are never read: each add writes its text and
    // its zero byte before textUsed covers them.
    pool->text = static_cast<char*>(p);
    pool->textSize = static_cast<uint32_t>(grown);
    return true;
}

// Expects a pool without content: the pointers are overwritten without being freed, and entryCount
// is taken to be zero already.
bool initEmpty(XmlStringPool* pool)
{
    pool->pairs = static_cast<XmlPoolPair*>(std::calloc(kInitialEntries, sizeof(XmlPoolPair)));
    pool->text = static_cast<char*>(std::calloc(kInitialText, 1));
    uint32_t mask = 0;
    pool->slots = slotTable(0, &mask);
    if (pool->pairs == nullptr || pool->text == nullptr || pool->slots == nullptr) {
        freeContent(pool);
        return false;
    }
    pool->slotMask = mask;
    pool->entryShift = 1;
    pool->entryCapacity = kInitialEntries;
    // The first byte is a zero that belongs to no text. It makes id 0 mean "none", lets
    // xmlPoolText return an empty text for it, and gives the first text id 1.
    pool->textUsed = 1;
    pool->textSize = kInitialText;
    return true;
}

// A negative length means a zero-terminated text. Otherwise the key ends at the first zero byte
// within length: the five bytes "ab", zero, "cd" give 2. So no stored text contains a zero byte,
// which the sort and the length checks rely on.
uint32_t keyLength(const char* text, int32_t length)
{
    if (length < 0)
        return static_cast<uint32_t>(std::strlen(text));
    const void* zero = std::memchr(text, 0, static_cast<size_t>(length));
    return zero ? static_cast<uint32_t>(static_cast<const char*>(zero) - text)
                : static_cast<uint32_t>(length);
}

} // namespace

// Bytes compare as unsigned values, and a text sorts before any longer text it begins. For texts
// without zero bytes this is the order of strcmp, which findFolded and xmlPoolAdopt use.
int xmlPoolCompareTexts(const char* a, uint32_t aLength, const char* b, uint32_t bLength)
{
    const int c = std::memcmp(a, b, aLength < bLength ? aLength : bLength);
    if (c != 0)
        return c;
    return aLength < bLength ? -1 : (aLength > bLength ? 1 : 0);
}

XmlStringPool* xmlPoolNew()
{
    XmlStringPool* pool = static_cast<XmlStringPool*>(std::malloc(sizeof(XmlStringPool)));
    if (pool == nullptr)
        return nullptr;
    *pool = XmlStringPool{};
    if (!initEmpty(pool)) {
        std::free(pool);
        return nullptr;
    }
    return pool;
}

void xmlPoolFree(XmlStringPool* pool)
{
    if (pool == nullptr)
        return;
    freeContent(pool);
    std::free(pool);
}

uint32_t xmlPoolAdd(XmlStringPool* pool, const char* text, int32_t length, int32_t caseSensitive)
{
    if (pool == nullptr || text == nullptr || length == 0)
        return 0;
    const uint32_t n = keyLength(text, length);
    if (n == 0)
        return 0;
    if (pool->text == nullptr && !initEmpty(pool))
        return 0;
    if (!pool->entryShift && !restorePairs(pool))
        return 0;
    // The key's exact hash, where the search has taken it already.
    uint32_t hash = 0;
    bool hashed = false;
    if (pool->sorted) {
        // The hash is reused only when findExact really took it from the index; a folded search
        // leaves it unset, and it is then computed at the end.
        hashed = caseSensitive && pool->slots != nullptr;
        const uint32_t found =
            caseSensitive ? findExact(pool, text, n, &hash) : findFolded(pool, text, n);
        if (found != 0)
            return found;
    }

    const uint64_t used = static_cast<uint64_t>(pool->textUsed) + n + 1;
    if (used > kMaxText)
        return 0;
    if (pool->entryCount >= pool->entryCapacity && !growEntries(pool))
        return 0;
    // A text from the block itself (a part of a stored text) moves with it.
    const uintptr_t at = reinterpret_cast<uintptr_t>(text);
    // The position is taken as a number before growText can move the block, since the old pointer
    // must not be read afterwards.
    const uintptr_t base = reinterpret_cast<uintptr_t>(pool->text);
    const bool inside = at >= base && at < base + pool->textSize;
    if (used > pool->textSize && !growText(pool, used))
        return 0;
    if (inside)
        text = pool->text + (at - base);
    // Both tables get room for the new id before anything is written. A failure up to here may
    // leave larger capacities, but no half-added text.
    if (!reserveSlots(&pool->slots, &pool->slotMask, pool->entryCount + 1))
        return 0;
    if (!reserveSlots(&pool->foldSlots, &pool->foldMask, pool->entryCount + 1))
        return 0;

    const uint32_t id = pool->textUsed;
    std::memmove(pool->text + id, text, n);
    pool->text[id + n] = 0;
    pool->textUsed = static_cast<uint32_t>(used);
    pool->pairs[pool->entryCount] = XmlPoolPair{id, n};
    // A text that sorts after all ordered ones extends the ordered part.
    if (pool->sorted && pool->orderedCount == pool->entryCount) {
        // Texts added in ascending order never need a sort: after "a", "b", "c" orderedCount is 3.
        // Adding "aa" leaves it at 3 of 4, and it stays there until ensureOrder merges the tail.
        const XmlPoolPair* last =
            pool->orderedCount ? &pool->pairs[pool->orderedCount - 1] : nullptr;
        if (last == nullptr ||
            xmlPoolCompareTexts(pool->text + last->offset, last->length, pool->text + id, n) < 0)
            ++pool->orderedCount;
    }
    ++pool->entryCount;
    slotPut(pool->slots, pool->slotMask, id, hashed ? hash : hashExact(pool->text + id, n));
    if (pool->foldSlots)
        slotPut(pool->foldSlots, pool->foldMask, id, hashFolded(pool->text + id, n));
    return id;
}

uint32_t xmlPoolFind(XmlStringPool* pool, const char* text, int32_t length, int32_t caseSensitive)
{
    if (pool == nullptr || text == nullptr || length == 0 || pool->entryCount == 0)
        return 0;
    const uint32_t n = keyLength(text, length);
    if (n == 0)
        return 0;
    return caseSensitive ? findExact(pool, text, n) : findFolded(pool, text, n);
}

// The pointer leads into the block, so a later add or compaction that reallocates the block makes
// it invalid; keep the id instead. Id 0 and ids past the used part give an empty text.
const char* xmlPoolText(const XmlStringPool* pool, uint32_t id)
{
    if (pool == nullptr || pool->text == nullptr || id >= pool->textUsed)
        return g_empty;
    return pool->text + id;
}

// Finds the entries that contain the text anywhere. The result holds the count at index 0 and the
// ids from index 1 on, in entry order, and the caller releases it with free. No hit gives an array
// with count 0, while null means an empty argument, an empty pool or lack of memory.
int32_t* xmlPoolSearch(XmlStringPool* pool, const char* text, int32_t length, int32_t caseSensitive)
{
    if (pool == nullptr || pool->entryCount == 0 || text == nullptr || text[0] == 0 ||
        length == 0 || !ensureOrder(pool))
        return nullptr;
    const size_t n = std::strlen(text);
    size_t cap = 128;
    int32_t* result = static_cast<int32_t*>(std::malloc(cap * sizeof(int32_t)));
    if (result == nullptr)
        return nullptr;
    size_t count = 0;
    const unsigned char first = foldByte(static_cast<unsigned char>(text[0]));
    for (uint32_t i = 0; i < pool->entryCount; ++i) {
        const uint32_t off = entryOffset(pool, i);
        const char* s = pool->text + off;
        const size_t len = storedLength(pool, i);
        bool hit = false;
        for (size_t p = 0; !hit && p + n <= len; ++p) {
            if (caseSensitive) {
                // Only starts that leave room for all n bytes are scanned. For "nan" in "banana"
                // that is 6 - 3 - 0 + 1 = 4 bytes; the first 'n' is at 2, and the comparison there
                // is a hit.
                const void* at = std::memchr(s + p, text[0], len - n - p + 1);
                if (at == nullptr)
                    break;
                p = static_cast<size_t>(static_cast<const char*>(at) - s);
                hit = std::memcmp(s + p, text, n) == 0;
            } else if (foldByte(static_cast<unsigned char>(s[p])) == first) {
                size_t q = 1;
                while (q < n && foldByte(static_cast<unsigned char>(s[p + q])) ==
                                    foldByte(static_cast<unsigned char>(text[q])))
                    ++q;
                hit = q == n;
            }
        }
        if (!hit)
            continue;
        // The next id goes to index count + 1, because index 0 is kept for the count. With 128
        // places the array grows when the 128th hit arrives.
        if (count + 2 > cap) {
            cap *= 2;
            int32_t* grown = static_cast<int32_t*>(std::realloc(result, cap * sizeof(int32_t)));
            if (grown == nullptr) {
                std::free(result);
                return nullptr;
            }
            result = grown;
        }
        result[++count] = static_cast<int32_t>(off);
    }
    result[0] = static_cast<int32_t>(count);
    return result;
}

// Returns the bytes the pool occupies, and without shrink does nothing else. Shrinking gives up
// the lengths and both indexes for memory; ids stay valid because the text keeps its offsets.
uint32_t xmlPoolCompact(XmlStringPool* pool, int32_t shrink)
{
    if (pool == nullptr)
        return 0;
    // The order must be made before the lengths go: ensureOrder does nothing in the compact form,
    // and the binary search of findExact depends on sorted offsets.
    if (shrink && pool->text != nullptr && pool->entryShift && ensureOrder(pool)) {
        const size_t count = pool->entryCount ? pool->entryCount : 1;
        uint32_t* offsets = static_cast<uint32_t*>(std::malloc(count * sizeof(uint32_t)));
        if (offsets != nullptr) {
            for (uint32_t i = 0; i < pool->entryCount; ++i)
                offsets[i] = pool->pairs[i].offset;
            std::free(pool->pairs);
            pool->pairs = nullptr;
            pool->offsets = offsets;
            pool->entryShift = 0;
            pool->entryCapacity = pool->entryCount;
            pool->orderedCount = 0;
            freeIndexes(pool);
        }
    }
    if (shrink && pool->text != nullptr && pool->textUsed > 0 && pool->textUsed < pool->textSize) {
        // If the block cannot be trimmed, the old one stays in use with its old size.
        void* p = std::realloc(pool->text, pool->textUsed);
        if (p != nullptr) {
            pool->text = static_cast<char*>(p);
            pool->textSize = pool->textUsed;
        }
    }
    uint64_t bytes = sizeof(XmlStringPool) + static_cast<uint64_t>(pool->textSize);
    bytes += static_cast<uint64_t>(pool->entryCapacity) *
             (pool->entryShift ? sizeof(XmlPoolPair) : sizeof(uint32_t));
    if (pool->slots)
        bytes += (static_cast<uint64_t>(pool->slotMask) + 1) * sizeof(XmlPoolSlot);
    if (pool->foldSlots)
        bytes += (static_cast<uint64_t>(pool->foldMask) + 1) * sizeof(XmlPoolSlot);
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

// Takes over text and offsets in every case and frees them on failure, so both must come from
// malloc and the caller must not touch them again. The former content is dropped before the
// checks; a refused block leaves an empty pool.
int32_t xmlPoolAdopt(XmlStringPool* pool, char* text, uint32_t textUsed, uint32_t* offsets,
                     uint32_t entryCount, int32_t sorted)
{
    if (pool == nullptr) {
        std::free(text);
        std::free(offsets);
        return 0;
    }
    freeContent(pool);
    bool ok = text != nullptr && textUsed >= 1 && text[0] == 0 && text[textUsed - 1] == 0 &&
              (entryCount == 0 || offsets != nullptr);
    // Every text is non-empty, so every zero byte after the first ends one.
    uint32_t texts = 0;
    // The bytes 0, a, b, 0, c, 0 hold two texts, at offsets 1 and 4. Two zero bytes in a row would
    // mean an empty text and are refused.
    for (uint32_t i = 1; ok && i < textUsed; ++i) {
        if (text[i] == 0) {
            ok = text[i - 1] != 0;
            ++texts;
        }
    }
    ok = ok && texts == entryCount;
    unsigned char* seen =
        ok ? static_cast<unsigned char*>(std::calloc(textUsed / 8 + 1, 1)) : nullptr;
    ok = ok && seen != nullptr;
    // The bitmap has one bit per text byte; offset 10 uses bit 2 of byte 1. Each offset must start
    // a text and appear once, and since the counts agree, every text is then listed exactly once.
    for (uint32_t i = 0; ok && i < entryCount; ++i) {
        const uint32_t off = offsets[i];
        ok = off >= 1 && off < textUsed && text[off - 1] == 0 && text[off] != 0 &&
             !(seen[off / 8] & (1u << (off % 8)));
        if (ok)
            seen[off / 8] |= static_cast<unsigned char>(1u << (off % 8));
    }
    std::free(seen);

    // Distinct offsets may still hold equal texts, and a foreign writer may
    // list them out of order: sort when needed, refuse duplicates.
    auto inOrder = [&]() {
        for (uint32_t i = 1; i < entryCount; ++i)
            if (std::strcmp(text + offsets[i - 1], text + offsets[i]) >= 0)
                return false;
        return true;
    };
    if (ok && sorted && !inOrder()) {
        SortItem* items = static_cast<SortItem*>(std::malloc(entryCount * sizeof(SortItem)));
        ok = items != nullptr;
        if (ok) {
            for (uint32_t i = 0; i < entryCount; ++i) {
                const uint32_t off = offsets[i];
                const uint32_t len = static_cast<uint32_t>(std::strlen(text + off));
                items[i] = SortItem{prefixKey(text + off, len), XmlPoolPair{off, len}};
            }
            sortItems(text, items, entryCount);
            for (uint32_t i = 0; i < entryCount; ++i)
                offsets[i] = items[i].pair.offset;
            std::free(items);
            // After the sort, this check can fail only on equal neighbours, so it is the test for
            // duplicates.
            ok = inOrder();
        }
    }
    if (!ok) {
        std::free(text);
        std::free(offsets);
        initEmpty(pool);
        return 0;
    }
    // The pool starts in compact form without tables, full to the last byte. The first add
    // therefore restores the pairs and grows the block.
    pool->sorted = sorted ? 1 : 0;
    pool->entryShift = 0;
    pool->offsets = offsets;
    pool->entryCount = entryCount;
    pool->entryCapacity = entryCount;
    pool->text = text;
    pool->textUsed = textUsed;
    pool->textSize = textUsed;
    return 1;
}

XmlStringPool* xmlPoolCopy(const XmlStringPool* pool)
{
    if (pool == nullptr)
        return nullptr;
    XmlStringPool* copy = xmlPoolNew();
    // Set here for the early return with an empty copy; xmlPoolAdopt sets the flag again for a
    // filled one.
    if (copy != nullptr)
        copy->sorted = pool->sorted;
    if (copy == nullptr || pool->text == nullptr || pool->textUsed <= 1 || pool->entryCount == 0)
        return copy;
    char* text = static_cast<char*>(std::malloc(pool->textUsed));
    uint32_t* offsets =
        static_cast<uint32_t*>(std::malloc(static_cast<size_t>(pool->entryCount) * 4u));
    if (text == nullptr || offsets == nullptr) {
        std::free(text);
        std::free(offsets);
        xmlPoolFree(copy);
        return nullptr;
    }
    // The block is copied byte for byte, so every id of the source is valid in the copy too. An
    // unmerged tail leaves the offsets out of order, which xmlPoolAdopt puts right for a sorted
    // pool.
    std::memcpy(text, pool->text, pool->textUsed);
    for (uint32_t i = 0; i < pool->entryCount; ++i)
        offsets[i] = entryOffset(pool, i);
    // Both arrays belong to xmlPoolAdopt from here on, so the failure path must not free them
    // again.
    if (!xmlPoolAdopt(copy, text, pool->textUsed, offsets, pool->entryCount, pool->sorted)) {
        xmlPoolFree(copy);
        return nullptr;
    }
    return copy;
}

// The index counts in pool order for a sorted pool and in entry order otherwise. An add can shift
// the indexes of a sorted pool, so only the id should be kept.
uint32_t xmlPoolEntryId(XmlStringPool* pool, uint32_t index)
{
    if (pool == nullptr || index >= pool->entryCount || !ensureOrder(pool))
        return 0;
    return entryOffset(pool, index);
}

const char* xmlPoolEntryText(XmlStringPool* pool, uint32_t index)
{
    return xmlPoolText(pool, xmlPoolEntryId(pool, index));
}

// Counts hits from 1: with the result 2, 5, 9 the second hit is id 9 and a third gives 0. Each
// call runs the whole search, so a loop over all hits is cheaper with xmlPoolSearch.
uint32_t xmlPoolSearchNth(XmlStringPool* pool, const char* text, int32_t n, int32_t caseSensitive)
{
    if (n < 1)
        return 0;
    int32_t* found = xmlPoolSearch(pool, text, -1, caseSensitive);
    if (found == nullptr)
        return 0;
    const uint32_t id = n <= found[0] ? static_cast<uint32_t>(found[n]) : 0;
    std::free(found);
    return id;
}

// Adds each text of other and records its old and new id in remap. Several old ids may map to one
// new id when case is ignored. On failure the texts added so far stay in the pool, and remap holds
// their pairs.
int32_t xmlPoolMerge(XmlStringPool* pool, XmlStringPool* other, int32_t caseSensitive,
                     std::vector<std::pair<uint32_t, uint32_t>>* remap)
{
    if (remap != nullptr)
        remap->clear();
    if (pool == nullptr || other == nullptr || pool == other)
        return 0;
    for (uint32_t i = 0; i < other->entryCount; ++i) {
        const uint32_t from = xmlPoolEntryId(other, i);
        const uint32_t to = xmlPoolAdd(pool, xmlPoolText(other, from), -1, caseSensitive);
        if (from == 0 || to == 0)
            return 0;
        if (remap != nullptr)
            remap->emplace_back(from, to);
    }
    return 1;
}

int32_t xmlPoolSetSorted(XmlStringPool* pool, int32_t sorted)
{
    if (pool == nullptr)
        return 0;
    if (!sorted) {
        // Switching order off first merges the pending tail, so the entries stay in pool order and
        // later adds follow behind them.
        if (pool->sorted && !ensureOrder(pool))
            return 0;
        pool->sorted = 0;
        return 1;
    }
    if (pool->sorted)
        return 1;
    if (pool->text == nullptr || pool->entryCount == 0) {
        pool->sorted = 1;
        pool->orderedCount = pool->entryCount;
        return 1;
    }
    if (!pool->entryShift && !restorePairs(pool))
        return 0;
    // Sort a copy of the entries; the pool keeps its order when a text
    // turns up twice.
    const uint32_t count = pool->entryCount;
    SortItem* items = static_cast<SortItem*>(std::malloc(count * sizeof(SortItem)));
    if (items == nullptr)
        return 0;
    for (uint32_t i = 0; i < count; ++i) {
        const XmlPoolPair p = pool->pairs[i];
        items[i] = SortItem{prefixKey(pool->text + p.offset, p.length), p};
    }
    sortItems(pool->text, items, count);
    // After sorting, equal texts are neighbours, so comparing adjacent items finds every
    // duplicate. A sorted pool holds each text once, hence the refusal.
    for (uint32_t i = 1; i < count; ++i) {
        const XmlPoolPair& a = items[i - 1].pair;
        const XmlPoolPair& b = items[i].pair;
        if (xmlPoolCompareTexts(pool->text + a.offset, a.length, pool->text + b.offset, b.length) ==
            0) {
            std::free(items);
            return 0;
        }
    }
    for (uint32_t i = 0; i < count; ++i)
        pool->pairs[i] = items[i].pair;
    std::free(items);
    pool->orderedCount = count;
    pool->sorted = 1;
    return 1;
}
