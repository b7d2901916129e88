// XmlStringPool: every distinct text stored once in one growing text block,
// identified by its text id, the byte offset of the text in the block. Id 0
// is the empty text. The XML documents keep their names and texts in two
// pools, so that comparing texts is comparing integers and a document can be
// dumped as plain arrays (the XMLX snapshot).
//
// Pool order, in which the entries are listed (xmlPoolSearch, the snapshot):
// the common prefix of two texts is compared as unsigned bytes, or with the
// ASCII letters folded to lower case when the caller asks for that; with an
// equal prefix the shorter text comes first.
//
// Entries come in two forms: pairs {offset, length} while the pool grows, and
// offsets alone (the compact form) after xmlPoolCompact with shrink or after
// loading a snapshot. Lookups go through a hash index in the pair form and by
// binary search in the compact form; the next add restores the pair form.
// Ids never change while the pool lives; a pointer from xmlPoolText is valid
// until the next add.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct XmlPoolPair {
    uint32_t offset;
    uint32_t length;
};

struct XmlPoolSlot;

struct XmlStringPool {
    // 1: each text is stored once and the entries are in pool order; 0
    // (xmlPoolSetSorted): adds append without lookup, duplicates allowed, and
    // the entries stay in the order they were added.
    int32_t sorted = 1;
    int32_t entryShift = 1;       // 1: pairs, 0: compact form (offsets only)
    XmlPoolPair* pairs = nullptr; // the entries in the pair form
    uint32_t* offsets = nullptr;  // the entries in the compact form, in pool order
    uint32_t entryCount = 0;      // entries in use (one per stored text)
    uint32_t entryCapacity = 0;   // entries allocated
    char* text = nullptr;         // the texts, each followed by a zero byte; byte 0 is 0
    uint32_t textUsed = 0;        // bytes in use (1 for an empty pool)
    uint32_t textSize = 0;        // bytes allocated
    // Pair form only: entries [0, orderedCount) are in pool order, the rest
    // in the order they were added (sorted in when an order is needed).
    uint32_t orderedCount = 0;
    XmlPoolSlot* slots = nullptr; // hash index over the exact texts
    uint32_t slotMask = 0;
    XmlPoolSlot* foldSlots = nullptr; // hash index over the case-folded texts, made on demand
    uint32_t foldMask = 0;
};

// A new empty pool; null when memory is short.
XmlStringPool* xmlPoolNew();
void xmlPoolFree(XmlStringPool* pool); // null allowed

// The id of the text, stored first when absent. The text ends after length
// bytes or at its zero byte, whichever comes first; a negative length means
// up to the zero byte. With caseSensitive 0 a stored text that differs only
// in the case of ASCII letters counts as present (the first in pool order).
// 0 for a null pool or text, an empty text, or when memory is short or the
// block would pass 4 GB (nothing is stored then).
uint32_t xmlPoolAdd(XmlStringPool* pool, const char* text, int32_t length, int32_t caseSensitive);

// The id of an equal stored text; 0 when there is none or for an empty text.
uint32_t xmlPoolFind(XmlStringPool* pool, const char* text, int32_t length, int32_t caseSensitive);

// The stored text of an id; the empty text for 0, a null pool or an id at or
// beyond textUsed.
const char* xmlPoolText(const XmlStringPool* pool, uint32_t id);

// All stored texts that contain the text (up to its zero byte; length only
// has to be non-zero), in pool order: a new array (free with std::free) whose
// element 0 is the number n of matches and elements 1..n their ids. Null for
// a null or empty pool, a null or empty text, length 0, or short memory.
int32_t* xmlPoolSearch(XmlStringPool* pool, const char* text, int32_t length,
                       int32_t caseSensitive);

// With shrink: brings the entries into pool order, turns them into the
// compact form, drops the hash indexes and trims the arrays to what is used.
// Returns the memory the pool takes in bytes (text block, entries, indexes
// and the record); 0 for a null pool.
uint32_t xmlPoolCompact(XmlStringPool* pool, int32_t shrink);

// Replaces the content of the pool with a text block of textUsed bytes and
// entryCount offsets in the compact form, both from std::malloc, as the
// snapshot reader finds them. The pool takes both blocks in every case. The
// block must hold non-empty texts, each ended by a zero byte, after a zero
// byte at offset 0, and the offsets must name each text exactly once
// (entries out of pool order are sorted). With sorted 0 the pool becomes an
// unsorted one: the entries keep their order and may name equal texts.
// Returns 1, or 0 when the blocks break these rules or memory is short; the
// pool is then empty.
int32_t xmlPoolAdopt(XmlStringPool* pool, char* text, uint32_t textUsed, uint32_t* offsets,
                     uint32_t entryCount, int32_t sorted = 1);

// Switches the pool between sorted (1) and unsorted (0). An unsorted pool
// stores every add at the end without looking for the text first, so equal
// texts get ids of their own; finds return the first added, and entries,
// searches and saved pools follow the order of adding. Switching back sorts
// the entries into pool order; a pool that holds a text twice cannot be
// sorted (its ids must stay) and stays unsorted. 1, or 0 then, for a null
// pool or when memory is short.
int32_t xmlPoolSetSorted(XmlStringPool* pool, int32_t sorted);

// A new pool with the same texts under the same ids (in the compact form),
// sorted or not like the pool;
// null for a null pool or when memory is short.
XmlStringPool* xmlPoolCopy(const XmlStringPool* pool);

// The id of the entry at index in pool order (0 <= index < entryCount),
// and its text; 0 and the empty text for an index beyond.
uint32_t xmlPoolEntryId(XmlStringPool* pool, uint32_t index);
const char* xmlPoolEntryText(XmlStringPool* pool, uint32_t index);

// The n-th (from 1) in pool order of the stored texts that contain the
// text (xmlPoolSearch); 0 when there are fewer.
uint32_t xmlPoolSearchNth(XmlStringPool* pool, const char* text, int32_t n, int32_t caseSensitive);

// Adds every text of other to the pool; remap (when given) receives for
// each text of other the pair {its id in other, its id in the pool}, so that
// ids kept elsewhere can be rewritten. 1, or 0 for bad arguments or short
// memory (texts added so far stay).
int32_t xmlPoolMerge(XmlStringPool* pool, XmlStringPool* other, int32_t caseSensitive,
                     std::vector<std::pair<uint32_t, uint32_t>>* remap);

// Case-sensitive pool order of two texts: below 0, 0 or above 0.
int xmlPoolCompareTexts(const char* a, uint32_t aLength, const char* b, uint32_t bLength);
