// The byte-string pool and the pool wrappers. See bytepool.h.
//
// The order array is kept sorted on every add (a binary search and one
// shift), so a lookup is a binary search over it.
#include "base/mem/bytepool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

constexpr uint32_t kInitialEntries = 256;
constexpr uint32_t kInitialBytes = 256;
constexpr uint64_t kMaxBytes = 0xFFFFFF00u;

int compareAt(const XmlBytePool* pool, uint32_t id, const unsigned char* key, uint32_t n)
{
    const XmlPoolPair& e = pool->entries[id - 1];
    const int c = std::memcmp(pool->bytes + e.offset, key, std::min(e.length, n));
    if (c != 0)
        return c;
    return e.length < n ? -1 : (e.length > n ? 1 : 0);
}

// The index in the order array of the key, or where it would go.
uint32_t lowerBound(const XmlBytePool* pool, const unsigned char* key, uint32_t n, bool* found)
{
    uint32_t low = 0;
    uint32_t high = pool->entryCount;
    *found = false;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        const int c = compareAt(pool, pool->order[mid], key, n);
        if (c == 0) {
            *found = true;
            return mid;
        }
        if (c < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

bool growEntries(XmlBytePool* pool)
{
    const uint64_t grown =
        pool->entryCapacity + (pool->entryCapacity < 4096u ? 4096u : pool->entryCapacity / 2u);
    if (grown > 0x3FFFFFFFu)
        return false;
    void* e = std::realloc(pool->entries, grown * sizeof(XmlPoolPair));
    if (e == nullptr)
        return false;
    pool->entries = static_cast<XmlPoolPair*>(e);
    void* o = std::realloc(pool->order, grown * sizeof(uint32_t));
    if (o == nullptr)
        return false; // the entries stay larger than counted: harmless
    pool->order = static_cast<uint32_t*>(o);
    pool->entryCapacity = static_cast<uint32_t>(grown);
    return true;
}

bool growBytes(XmlBytePool* pool, uint64_t needed)
{
    uint64_t grown = pool->bytesSize + (pool->bytesSize < 16384u ? 16384u : pool->bytesSize / 2u);
    if (grown < needed)
        grown = needed;
    if (grown > kMaxBytes)
        grown = kMaxBytes;
    if (grown < needed)
        return false;
    void* p = std::realloc(pool->bytes, grown);
    if (p == nullptr)
        return false;
    pool->bytes = static_cast<unsigned char*>(p);
    pool->bytesSize = static_cast<uint32_t>(grown);
    return true;
}

void freeContent(XmlBytePool* pool)
{
    std::free(pool->entries);
    std::free(pool->order);
    std::free(pool->bytes);
    *pool = XmlBytePool{};
}

bool initEmpty(XmlBytePool* pool)
{
    pool->entries = static_cast<XmlPoolPair*>(std::calloc(kInitialEntries, sizeof(XmlPoolPair)));
    pool->order = static_cast<uint32_t*>(std::calloc(kInitialEntries, sizeof(uint32_t)));
    pool->bytes = static_cast<unsigned char*>(std::calloc(kInitialBytes, 1));
    if (pool->entries == nullptr || pool->order == nullptr || pool->bytes == nullptr) {
        freeContent(pool);
        return false;
    }
    pool->entryCapacity = kInitialEntries;
    pool->bytesSize = kInitialBytes;
    return true;
}

} // namespace

XmlBytePool* xmlBytePoolNew()
{
    XmlBytePool* pool = static_cast<XmlBytePool*>(std::malloc(sizeof(XmlBytePool)));
    if (pool == nullptr)
        return nullptr;
    *pool = XmlBytePool{};
    if (!initEmpty(pool)) {
        std::free(pool);
        return nullptr;
    }
    return pool;
}

void xmlBytePoolFree(XmlBytePool* pool)
{
    if (pool == nullptr)
        return;
    freeContent(pool);
    std::free(pool);
}

uint32_t xmlBytePoolAdd(XmlBytePool* pool, const void* data, uint32_t length)
{
    if (pool == nullptr || data == nullptr || length == 0)
        return 0;
    if (pool->entries == nullptr && !initEmpty(pool))
        return 0;
    const unsigned char* key = static_cast<const unsigned char*>(data);
    bool found = false;
    const uint32_t at = lowerBound(pool, key, length, &found);
    if (found)
        return pool->order[at];
    const uint64_t used = static_cast<uint64_t>(pool->bytesUsed) + length;
    if (used > kMaxBytes)
        return 0;
    if (pool->entryCount >= pool->entryCapacity && !growEntries(pool))
        return 0;
    // Data from the block itself moves with it.
    const uintptr_t p = reinterpret_cast<uintptr_t>(key);
    const uintptr_t base = reinterpret_cast<uintptr_t>(pool->bytes);
    const bool inside = p >= base && p < base + pool->bytesSize;
    if (used > pool->bytesSize && !growBytes(pool, used))
        return 0;
    if (inside)
        key = pool->bytes + (p - base);
    std::memmove(pool->bytes + pool->bytesUsed, key, length);
    const uint32_t id = pool->entryCount + 1;
    pool->entries[id - 1] = XmlPoolPair{pool->bytesUsed, length};
    std::memmove(pool->order + at + 1, pool->order + at,
                 static_cast<size_t>(pool->entryCount - at) * sizeof(uint32_t));
    pool->order[at] = id;
    pool->bytesUsed = static_cast<uint32_t>(used);
    ++pool->entryCount;
    return id;
}

uint32_t xmlBytePoolFind(const XmlBytePool* pool, const void* data, uint32_t length)
{
    if (pool == nullptr || data == nullptr || length == 0 || pool->entryCount == 0)
        return 0;
    bool found = false;
    const uint32_t at = lowerBound(pool, static_cast<const unsigned char*>(data), length, &found);
    return found ? pool->order[at] : 0;
}

const unsigned char* xmlBytePoolData(const XmlBytePool* pool, uint32_t id, uint32_t* length)
{
    if (length != nullptr)
        *length = 0;
    if (pool == nullptr || id == 0 || id > pool->entryCount)
        return nullptr;
    const XmlPoolPair& e = pool->entries[id - 1];
    if (length != nullptr)
        *length = e.length;
    return pool->bytes + e.offset;
}

uint32_t xmlBytePoolEntryId(const XmlBytePool* pool, uint32_t index)
{
    if (pool == nullptr || index >= pool->entryCount)
        return 0;
    return pool->order[index];
}

int32_t xmlBytePoolAdopt(XmlBytePool* pool, unsigned char* bytes, uint32_t used,
                         XmlPoolPair* entries, uint32_t count)
{
    if (pool == nullptr) {
        std::free(bytes);
        std::free(entries);
        return 0;
    }
    freeContent(pool);
    bool ok = bytes != nullptr && (count == 0 || entries != nullptr) && count < 0x3FFFFFFFu;
    for (uint32_t i = 0; ok && i < count; ++i)
        ok = entries[i].length > 0 &&
             static_cast<uint64_t>(entries[i].offset) + entries[i].length <= used;
    uint32_t* order = nullptr;
    if (ok) {
        order = static_cast<uint32_t*>(std::malloc((count ? count : 1) * sizeof(uint32_t)));
        ok = order != nullptr;
    }
    if (ok) {
        for (uint32_t i = 0; i < count; ++i)
            order[i] = i + 1;
        auto less = [&](uint32_t a, uint32_t b) {
            const XmlPoolPair& x = entries[a - 1];
            const XmlPoolPair& y = entries[b - 1];
            return xmlPoolCompareTexts(reinterpret_cast<const char*>(bytes + x.offset), x.length,
                                       reinterpret_cast<const char*>(bytes + y.offset),
                                       y.length) < 0;
        };
        std::sort(order, order + count, less);
        for (uint32_t i = 1; ok && i < count; ++i)
            ok = less(order[i - 1], order[i]); // no string twice
    }
    if (!ok) {
        std::free(bytes);
        std::free(entries);
        std::free(order);
        initEmpty(pool);
        return 0;
    }
    pool->entries = entries;
    pool->order = order;
    pool->entryCount = count;
    pool->entryCapacity = count;
    pool->bytes = bytes;
    pool->bytesUsed = used;
    pool->bytesSize = used;
    return 1; // the arrays grow from their exact sizes on the next add
}

uint32_t xmlBytePoolAddWide(XmlBytePool* pool, const wchar_t* text)
{
    if (text == nullptr)
        return 0;
    const size_t n = (std::wcslen(text) + 1) * sizeof(wchar_t);
    return n > 0xFFFFFFFFu ? 0 : xmlBytePoolAdd(pool, text, static_cast<uint32_t>(n));
}

uint32_t xmlBytePoolFindWide(const XmlBytePool* pool, const wchar_t* text)
{
    if (text == nullptr)
        return 0;
    const size_t n = (std::wcslen(text) + 1) * sizeof(wchar_t);
    return n > 0xFFFFFFFFu ? 0 : xmlBytePoolFind(pool, text, static_cast<uint32_t>(n));
}

std::wstring xmlBytePoolWide(const XmlBytePool* pool, uint32_t id)
{
    uint32_t length = 0;
    const unsigned char* data = xmlBytePoolData(pool, id, &length);
    if (data == nullptr || length % sizeof(wchar_t) != 0)
        return {};
    // The stored bytes need not be aligned for wchar_t: copy them out.
    std::wstring text(length / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data, length);
    const size_t end = text.find(L'\0');
    if (end == std::wstring::npos)
        return {}; // not a wide text with its terminator
    text.resize(end);
    return text;
}

std::vector<uint32_t> CXmlPool::Search(const char* text)
{
    std::vector<uint32_t> ids;
    int32_t* found = xmlPoolSearch(pool_, text, -1, caseSensitive_);
    if (found == nullptr)
        return ids;
    for (int32_t i = 1; i <= found[0]; ++i)
        ids.push_back(static_cast<uint32_t>(found[i]));
    std::free(found);
    return ids;
}
