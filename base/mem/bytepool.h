// XmlBytePool: byte strings of explicit length, each stored once, and the
// wrappers over the string pools: CXmlPool keeps a text pool together with
// its case mode, and the wide-string calls store wchar_t texts (their zero
// terminator included) as byte strings.
//
// Unlike the text pool a byte string may hold any byte, zero included; the
// strings lie in one growing block without a zero byte behind them, and each
// has an entry {offset, length}. Ids are numbers from 1 in the order of
// adding and never change while the pool lives; 0 is no string. Pool order
// compares the common prefix byte by byte as unsigned bytes; with an equal
// prefix the shorter string comes first.
#pragma once

#include "base/mem/stringpool.h"

#include <cstdint>
#include <string>
#include <vector>

struct XmlBytePool {
    XmlPoolPair* entries = nullptr; // entry of id i at i - 1
    uint32_t* order = nullptr;      // the ids in pool order
    uint32_t entryCount = 0;
    uint32_t entryCapacity = 0;
    unsigned char* bytes = nullptr; // the strings, one after the other
    uint32_t bytesUsed = 0;
    uint32_t bytesSize = 0;
};

// A new empty pool; null when memory is short.
XmlBytePool* xmlBytePoolNew();
void xmlBytePoolFree(XmlBytePool* pool); // null allowed

// The id of the string of length bytes, stored first when absent. 0 for a
// null pool or data, length 0, short memory or a block that would pass 4 GB.
uint32_t xmlBytePoolAdd(XmlBytePool* pool, const void* data, uint32_t length);
// The id of an equal stored string; 0 when there is none.
uint32_t xmlBytePoolFind(const XmlBytePool* pool, const void* data, uint32_t length);
// The bytes of an id and their number in *length (when given); null and 0
// for 0, a null pool or an unknown id. Valid until the next add.
const unsigned char* xmlBytePoolData(const XmlBytePool* pool, uint32_t id, uint32_t* length);
// The id at index in pool order; 0 for an index beyond.
uint32_t xmlBytePoolEntryId(const XmlBytePool* pool, uint32_t index);

// Replaces the content with a block of used bytes and count entries by id,
// both from std::malloc, as a saved pool holds them; the pool takes both in
// every case. Each entry must lie inside the block with a length above 0,
// and no two may hold equal strings. 1, or 0 when the blocks break this or
// memory is short; the pool is then empty.
int32_t xmlBytePoolAdopt(XmlBytePool* pool, unsigned char* bytes, uint32_t used,
                         XmlPoolPair* entries, uint32_t count);

// Wide texts as byte strings of their characters and the terminator, so the
// empty text has an id too. 0 for a null pool or text.
uint32_t xmlBytePoolAddWide(XmlBytePool* pool, const wchar_t* text);
uint32_t xmlBytePoolFindWide(const XmlBytePool* pool, const wchar_t* text);
// The wide text of an id (up to its terminator); empty for an id that holds
// no whole wide text.
std::wstring xmlBytePoolWide(const XmlBytePool* pool, uint32_t id);

// A text pool with the case mode every call uses. Owns its pool.
class CXmlPool {
  public:
    explicit CXmlPool(bool caseSensitive) : pool_(xmlPoolNew()), caseSensitive_(caseSensitive) {}
    ~CXmlPool() { xmlPoolFree(pool_); }
    CXmlPool(const CXmlPool&) = delete;
    CXmlPool& operator=(const CXmlPool&) = delete;

    bool Valid() const { return pool_ != nullptr; }
    bool CaseSensitive() const { return caseSensitive_; }
    XmlStringPool* Pool() { return pool_; }

    uint32_t Add(const char* text) { return xmlPoolAdd(pool_, text, -1, caseSensitive_); }
    uint32_t Find(const char* text) { return xmlPoolFind(pool_, text, -1, caseSensitive_); }
    const char* Text(uint32_t id) const { return xmlPoolText(pool_, id); }
    uint32_t Count() const { return pool_ ? pool_->entryCount : 0; }
    // The ids of the texts that contain the text, in pool order.
    std::vector<uint32_t> Search(const char* text);

  private:
    XmlStringPool* pool_;
    bool caseSensitive_;
};
