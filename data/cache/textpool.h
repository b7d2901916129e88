// The text pool of a record cache: every text of a cache in one character
// buffer, found by its byte offset, with an index of the offsets kept in
// text order so that a unique pool stores each distinct text once. Offset 0
// is the empty text, so an offset of 0 always stands for "no text".
//
// The pool grows geometrically while a cache loads and is shrunk to its used
// size afterwards (cacheTextPoolCompact). Buffers may move while texts are
// added: hold offsets until the last text is in, references only after that.
//
// Flat form of a pool (cacheTextPoolSerialize), little-endian words of the
// host:
//
// | offset | size | meaning |
// |---|---|---|
// | 0 | 4 | uniqueTexts: 1 = equal texts are stored once, index sorted |
// | 4 | 4 | 0 (the index reference of the pool in memory) |
// | 8 | 4 | count: texts in the index |
// | 12 | 4 | indexCapacity |
// | 16 | 4 | 0 (the text reference of the pool in memory) |
// | 20 | 4 | usedBytes: text bytes in use, at least 1 |
// | 24 | 4 | textCapacity |
// | 28 | 4 x indexCapacity | the index: text offsets |
// | 28 + 4 x indexCapacity | textCapacity | the texts, each NUL-terminated; byte 0 is 0 |
//
// Every function takes a null pool: it then gives 0, or the empty text where
// a text is the result.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t kTextPoolIndexStart = 256;
constexpr uint32_t kTextPoolTextStart = 4096;
constexpr uint32_t kTextPoolHeaderBytes = 28;

struct TextPool {
    uint32_t uniqueTexts;   // 1: look an equal text up before adding, index sorted
    uint32_t* index;        // text offsets, in text order when unique
    uint32_t count;         // texts in the index
    uint32_t indexCapacity; // entries of index
    char* text;             // the texts; offset 0 holds the empty text
    uint32_t usedBytes;     // bytes of text in use (1 for an empty pool)
    uint32_t textCapacity;  // bytes of text
};

// A new empty pool (index of 256 entries, text of 4096 bytes, both zeroed),
// not unique; null when memory is short (nothing is left allocated).
TextPool* cacheTextPoolNew();
void cacheTextPoolFree(TextPool* pool);
void cacheTextPoolSetUnique(TextPool* pool, int flag);
int cacheTextPoolIsUnique(const TextPool* pool);

// Adds length bytes of text (a negative length: up to its NUL) and returns
// its offset; a unique pool returns the offset of an equal stored text
// instead. 0 for a null or empty text, a length of 0, or when a buffer
// cannot grow (the pool keeps its texts). caseSensitive 0 compares letters
// without their case, so "abc" finds "ABC".
uint32_t cacheTextPoolAdd(TextPool* pool, const char* text, int32_t length, int caseSensitive);
// The offset of an equal stored text, 0 when none.
uint32_t cacheTextPoolFind(TextPool* pool, const char* text, int32_t length, int caseSensitive);
// Binary search over the index: the offset of an equal text, or -1; position
// receives the index position of the match, or where the text would go.
int64_t cacheTextPoolBsearch(const TextPool* pool, const char* text, int32_t length,
                             int caseSensitive, uint32_t* position);
// The text at offset; the empty text for an offset at or beyond usedBytes.
const char* cacheTextPoolOffsetToText(const TextPool* pool, uint32_t offset);
// The offset of a text reference inside the used text; 0 for any other.
uint32_t cacheTextPoolTextToOffset(const TextPool* pool, const char* text);
// The text at index position i; the empty text for i >= count.
const char* cacheTextPoolAt(const TextPool* pool, uint32_t i);
// With shrink, cuts the index to count entries and the text to usedBytes
// (a buffer that cannot shrink stays as it was). Returns the flat size
// 28 + 4 x indexCapacity + textCapacity.
uint32_t cacheTextPoolCompact(TextPool* pool, int shrink);

enum : int {
    TEXTPOOL_TO_FLAT = 0,   // copy the pool into the buffer
    TEXTPOOL_FROM_FLAT = 1, // rebuild the pool from the buffer
};
// Copies the pool into flat (size bytes) or rebuilds it from flat; returns
// the bytes used, 0 when the buffer is too small or (rebuilding) the flat
// form is not consistent, in which case the pool is unchanged.
uint32_t cacheTextPoolSerialize(TextPool* pool, void* flat, uint32_t size, int direction);
// The offset of the n-th text (n <= 0 counts as 1) in index order that
// contains part; 0 when there is none.
uint32_t cacheTextPoolSearch(const TextPool* pool, const char* part, int n, int caseSensitive);
// The offsets of every text in index order that contains part.
std::vector<uint32_t> cacheTextPoolSearchAll(const TextPool* pool, const char* part,
                                             int caseSensitive);
