// The text pool of the record caches. See textpool.h.
#include "data/cache/textpool.h"

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Letters of code page 1252 in lower case: A-Z and the accented capitals
// 0xC0-0xDE except the multiplication sign.
unsigned char foldCase(unsigned char c)
{
    // In this code page a capital and its small letter lie 32 apart, as 0xC4 and 0xE4. 0xD7 is
    // left out because 0xF7 is the division sign, not a letter.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 32);
    return c;
}

// Compares n bytes as unsigned bytes, or without case: < 0, 0, > 0.
int compareBytes(const char* a, const char* b, uint32_t n, int caseSensitive)
{
    for (uint32_t i = 0; i < n; ++i) {
        // Where char is signed, accented letters would be negative and sort before A; as unsigned
        // bytes they follow the ASCII letters.
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (!caseSensitive) {
            x = foldCase(x);
            y = foldCase(y);
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Number of binary digits of v, clamped to lo..hi.
uint32_t clampedBitLength(uint32_t v, uint32_t lo, uint32_t hi)
{
    // 1000 has 10 binary digits; 0 has none and so gives lo.
    uint32_t bits = 0;
    while (v != 0) {
        ++bits;
        v >>= 1;
    }
    return bits < lo ? lo : (bits > hi ? hi : bits);
}

// The length of text as the callers give it: a negative length means up to
// the NUL; never beyond the NUL.
uint32_t textLength(const char* text, int32_t length)
{
    // The whole text is measured even when a length is given, so it must end in a NUL in either
    // case.
    const size_t whole = std::strlen(text);
    if (length < 0 || static_cast<size_t>(length) > whole)
        return static_cast<uint32_t>(whole);
    return static_cast<uint32_t>(length);
}

// Reallocates a buffer to n elements, zeroing what is added; null (the old
// buffer kept) when memory is short.
template <class T> T* grow(T* buffer, uint32_t oldCount, uint32_t newCount)
{
    // Callers store the result only when it is not null, and do not ask for 0 elements, for which
    // realloc has no dependable result.
    T* p = static_cast<T*>(std::realloc(buffer, sizeof(T) * newCount));
    if (p != nullptr && newCount > oldCount)
        std::memset(p + oldCount, 0, sizeof(T) * (newCount - oldCount));
    return p;
}

// Makes room for count texts and used bytes: the index by 2^k entries (k the
// bit length of the capacity, 8..14), the text to a multiple of 2^k bytes (k
// 12..17). False when a buffer could not grow.
bool makeRoom(TextPool* pool, uint32_t count, uint32_t used)
{
    if (count >= pool->indexCapacity) {
        uint32_t capacity = pool->indexCapacity;
        // The step follows the present size: a capacity of 1000 grows by 1024 to 2024. If the text
        // buffer then fails to grow, the larger index stays, which does no harm since count is
        // unchanged.
        while (count >= capacity)
            capacity += 1u << clampedBitLength(capacity, 8, 14);
        uint32_t* index = grow(pool->index, pool->indexCapacity, capacity);
        if (index == nullptr)
            return false;
        pool->index = index;
        pool->indexCapacity = capacity;
    }
    if (used >= pool->textCapacity) {
        const uint32_t step = 1u << clampedBitLength(pool->textCapacity, 12, 17);
        // The sum is formed in 64 bits so that rounding up cannot wrap. With a capacity of 5000
        // the step is 8192, and 5001 used bytes give 8192.
        const uint64_t rounded = (static_cast<uint64_t>(used) + step - 1) / step * step;
        if (rounded > 0xFFFFFFF0u)
            return false;
        const uint32_t capacity = static_cast<uint32_t>(rounded);
        // Rounding can return the present capacity, as with 131072 used of 131072 bytes. The text
        // then just fits and nothing is reallocated.
        if (capacity != pool->textCapacity) {
            char* text = grow(pool->text, pool->textCapacity, capacity);
            if (text == nullptr)
                return false;
            pool->text = text;
            pool->textCapacity = capacity;
        }
    }
    return true;
}

bool containsText(const char* text, const char* part, int caseSensitive)
{
    const size_t n = std::strlen(part);
    const size_t length = std::strlen(text);
    // Adding n to i, instead of subtracting it from length, avoids unsigned wrap when part is
    // longer than text. An empty part matches any text.
    for (size_t i = 0; i + n <= length; ++i)
        if (compareBytes(text + i, part, static_cast<uint32_t>(n), caseSensitive) == 0)
            return true;
    return false;
}

} // namespace

TextPool* cacheTextPoolNew()
{
    TextPool* pool = static_cast<TextPool*>(std::calloc(1, sizeof(TextPool)));
    if (pool == nullptr)
        return nullptr;
    pool->index = static_cast<uint32_t*>(std::calloc(kTextPoolIndexStart, sizeof(uint32_t)));
    pool->text = static_cast<char*>(std::calloc(kTextPoolTextStart, 1));
    if (pool->index == nullptr || pool->text == nullptr) {
        // The pool came zeroed from calloc, so a buffer that was not allocated is null, which free
        // accepts.
        cacheTextPoolFree(pool);
        return nullptr;
    }
    pool->indexCapacity = kTextPoolIndexStart;
    pool->textCapacity = kTextPoolTextStart;
    // Byte 0 is the NUL of the empty text. Real texts therefore start at offset 1, and offset 0
    // can stand for empty, not found or failed.
    pool->usedBytes = 1;
    return pool;
}

void cacheTextPoolFree(TextPool* pool)
{
    if (pool == nullptr)
        return;
    std::free(pool->index);
    std::free(pool->text);
    std::free(pool);
}

void cacheTextPoolSetUnique(TextPool* pool, int flag)
{
    // Only the flag changes; the index is not sorted and duplicates are not removed. Set it before
    // the first text is added, because the binary search relies on the order that Add keeps while
    // the flag is set.
    if (pool != nullptr)
        pool->uniqueTexts = flag != 0 ? 1 : 0;
}

int cacheTextPoolIsUnique(const TextPool* pool)
{
    return pool != nullptr && pool->uniqueTexts != 0 ? 1 : 0;
}

int64_t cacheTextPoolBsearch(const TextPool* pool, const char* text, int32_t length,
                             int caseSensitive, uint32_t* position)
{
    // Unless a larger entry turns up, a new text belongs at the end.
    if (position != nullptr)
        *position = pool != nullptr ? pool->count : 0;
    if (pool == nullptr || text == nullptr)
        return -1;
    // The index must be sorted under the same caseSensitive as this call, otherwise texts can be
    // missed.
    const uint32_t n = textLength(text, length);
    uint32_t lo = 0;
    uint32_t hi = pool->count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const uint32_t offset = pool->index[mid];
        if (offset >= pool->textCapacity)
            break; // defensive: a damaged index ends the search
        const char* stored = pool->text + offset;
        const uint32_t storedLength = static_cast<uint32_t>(std::strlen(stored));
        int c = compareBytes(stored, text, storedLength < n ? storedLength : n, caseSensitive);
        if (c == 0) {
            if (storedLength == n) {
                if (position != nullptr)
                    *position = mid;
                return offset;
            }
            // When the common part is equal, the shorter text comes first: Ab before Abc.
            c = storedLength < n ? -1 : 1;
        }
        if (c < 0) {
            lo = mid + 1;
        } else {
            // This marks the first entry known to be larger, where Add inserts. Looking for Cora
            // among Adam, Bert and Dora passes Bert, stops at Dora and leaves position 2 with the
            // result -1.
            if (position != nullptr)
                *position = mid;
            hi = mid;
        }
    }
    return -1;
}

uint32_t cacheTextPoolAdd(TextPool* pool, const char* text, int32_t length, int caseSensitive)
{
    // The empty text gets no index entry; offset 0 already stands for it.
    if (pool == nullptr || text == nullptr || length == 0 || text[0] == 0)
        return 0;
    const uint32_t n = textLength(text, length);
    // Without uniqueTexts each text is appended, duplicates included, and the index stays in the
    // order of adding.
    uint32_t position = pool->count;
    if (pool->uniqueTexts && pool->count > 0) {
        const int64_t found =
            cacheTextPoolBsearch(pool, text, static_cast<int32_t>(n), caseSensitive, &position);
        if (found >= 0)
            return static_cast<uint32_t>(found);
    }
    const uint32_t offset = pool->usedBytes;
    if (static_cast<uint64_t>(offset) + n + 1 > 0xFFFFFFF0u)
        return 0;
    const uint32_t used = offset + n + 1;
    // Room is made before anything is changed, so a failure leaves the texts as they were. Growing
    // may move the buffer: text must not point into it, and pointers from
    // cacheTextPoolOffsetToText do not survive, whereas offsets do.
    if (!makeRoom(pool, pool->count + 1, used))
        return 0;
    // Later entries move up one place to keep the order. Only the index is sorted; the texts lie
    // in the order of adding.
    std::memmove(pool->index + position + 1, pool->index + position,
                 sizeof(uint32_t) * (pool->count - position));
    pool->index[position] = offset;
    pool->count += 1;
    pool->usedBytes = used;
    std::memcpy(pool->text + offset, text, n);
    pool->text[offset + n] = 0;
    return offset;
}

uint32_t cacheTextPoolFind(TextPool* pool, const char* text, int32_t length, int caseSensitive)
{
    if (pool == nullptr || pool->count == 0)
        return 0;
    const int64_t found = cacheTextPoolBsearch(pool, text, length, caseSensitive, nullptr);
    // The result -1 for not found becomes 0, the offset of the empty text.
    return found > 0 ? static_cast<uint32_t>(found) : 0;
}

const char* cacheTextPoolOffsetToText(const TextPool* pool, uint32_t offset)
{
    if (pool == nullptr || pool->text == nullptr)
        return "";
    // An offset beyond the used bytes gives the empty text instead of unused memory.
    return pool->text + (offset < pool->usedBytes ? offset : 0);
}

uint32_t cacheTextPoolTextToOffset(const TextPool* pool, const char* text)
{
    if (pool == nullptr || pool->text == nullptr || text == nullptr)
        return 0;
    // std::less orders pointers into unrelated buffers too, which the plain operator does not
    // guarantee. A pointer into the middle of a text gives the offset of that place.
    const std::less<const char*> before;
    if (before(text, pool->text) || !before(text, pool->text + pool->usedBytes))
        return 0;
    return static_cast<uint32_t>(text - pool->text);
}

const char* cacheTextPoolAt(const TextPool* pool, uint32_t i)
{
    if (pool == nullptr || i >= pool->count)
        return cacheTextPoolOffsetToText(pool, 0);
    return cacheTextPoolOffsetToText(pool, pool->index[i]);
}

uint32_t cacheTextPoolCompact(TextPool* pool, int shrink)
{
    if (pool == nullptr)
        return 0;
    if (shrink) {
        // An empty index is left alone, since shrinking to 0 elements could free it.
        if (pool->count > 0 && pool->count < pool->indexCapacity) {
            if (uint32_t* index = grow(pool->index, pool->indexCapacity, pool->count)) {
                pool->index = index;
                pool->indexCapacity = pool->count;
            }
        }
        if (pool->usedBytes < pool->textCapacity) {
            if (char* text = grow(pool->text, pool->textCapacity, pool->usedBytes)) {
                pool->text = text;
                pool->textCapacity = pool->usedBytes;
            }
        }
    }
    // This is the size of the flat form, so shrink 0 just measures: 300 index entries and 5000
    // text bytes need 1200 + 5000 bytes plus the header.
    return kTextPoolHeaderBytes + 4 * pool->indexCapacity + pool->textCapacity;
}

uint32_t cacheTextPoolSerialize(TextPool* pool, void* flat, uint32_t size, int direction)
{
    if (pool == nullptr || flat == nullptr)
        return 0;
    auto* bytes = static_cast<unsigned char*>(flat);
    if (direction == TEXTPOOL_TO_FLAT) {
        const uint32_t need = cacheTextPoolCompact(pool, 0);
        if (size < need)
            return 0;
        // The order is that of the TextPool fields, with 0 in place of the two pointers, which
        // mean nothing outside this process.
        const uint32_t header[7] = {pool->uniqueTexts,   0, pool->count,
                                    pool->indexCapacity, 0, pool->usedBytes,
                                    pool->textCapacity};
        std::memcpy(bytes, header, sizeof header);
        // Both buffers are written at full capacity, not just their used part, to match the size
        // from cacheTextPoolCompact.
        std::memcpy(bytes + kTextPoolHeaderBytes, pool->index, 4 * pool->indexCapacity);
        std::memcpy(bytes + kTextPoolHeaderBytes + 4 * pool->indexCapacity, pool->text,
                    pool->textCapacity);
        return need;
    }
    // Any other direction loads the pool from the flat form. Everything is checked first, and a
    // failure leaves the pool untouched.
    if (size < kTextPoolHeaderBytes)
        return 0;
    uint32_t header[7];
    std::memcpy(header, bytes, sizeof header);
    const uint32_t count = header[2], indexCapacity = header[3];
    const uint32_t used = header[5], textCapacity = header[6];
    // 64-bit arithmetic keeps large capacities from wrapping to a small need that would pass the
    // size check.
    const uint64_t need = kTextPoolHeaderBytes + 4ull * indexCapacity + textCapacity;
    if (need > size || count > indexCapacity || used < 1 || used > textCapacity ||
        indexCapacity == 0)
        return 0;
    const auto* index = reinterpret_cast<const unsigned char*>(bytes + kTextPoolHeaderBytes);
    const char* text = reinterpret_cast<const char*>(index + 4 * indexCapacity);
    // The first byte is the empty text at offset 0. A NUL as last used byte ends any text that
    // starts below used, so strlen stays inside the buffer.
    if (text[0] != 0 || text[used - 1] != 0)
        return 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset;
        // The flat data may lie at any address, so the offset is copied out rather than read
        // through a uint32_t pointer.
        std::memcpy(&offset, index + 4 * i, 4);
        if (offset >= used)
            return 0;
    }
    auto* newIndex = static_cast<uint32_t*>(std::malloc(4 * static_cast<size_t>(indexCapacity)));
    auto* newText = static_cast<char*>(std::malloc(textCapacity));
    if (newIndex == nullptr || newText == nullptr) {
        std::free(newIndex);
        std::free(newText);
        return 0;
    }
    std::memcpy(newIndex, index, 4 * static_cast<size_t>(indexCapacity));
    std::memcpy(newText, text, textCapacity);
    // The old buffers go only now that both new ones are filled.
    std::free(pool->index);
    std::free(pool->text);
    *pool = TextPool{
        header[0] != 0 ? 1u : 0u, newIndex, count, indexCapacity, newText, used, textCapacity};
    return static_cast<uint32_t>(need);
}

std::vector<uint32_t> cacheTextPoolSearchAll(const TextPool* pool, const char* part,
                                             int caseSensitive)
{
    std::vector<uint32_t> found;
    if (pool == nullptr || part == nullptr)
        return found;
    // Each text is scanned, so this works in sorted and unsorted pools alike; the offsets come in
    // index order.
    for (uint32_t i = 0; i < pool->count; ++i)
        if (containsText(cacheTextPoolAt(pool, i), part, caseSensitive))
            found.push_back(pool->index[i]);
    return found;
}

uint32_t cacheTextPoolSearch(const TextPool* pool, const char* part, int n, int caseSensitive)
{
    if (pool == nullptr || part == nullptr)
        return 0;
    if (n <= 0)
        n = 1;
    for (uint32_t i = 0; i < pool->count; ++i)
        if (containsText(cacheTextPoolAt(pool, i), part, caseSensitive) && --n == 0)
            return pool->index[i];
    return 0;
}
