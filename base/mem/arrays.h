// Descriptors of working lists in movable memory (base/mem/movable.h):
//   HandleArray    one block of fixed-size elements with a count of its locks;
//                  query results and most working lists of the program;
//   RowTextArray   a block of fixed-size rows plus a string pool in which rows
//                  refer to texts by byte offset, each block with its locks;
//   RowTextBlocks  a simpler row block plus text block, without lock counting.
//
// None of them grows by itself: the caller chooses every capacity. The
// descriptors do not know the element size; the caller passes it to every
// allocation and finds its elements itself. Blocks are zero-filled when they
// are allocated and where they grow. Every lock is paired with an unlock by
// the same caller; the operations that resize or free a block first release
// every lock that the descriptor counts, so the block may move.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>

// One movable block of `capacity` elements.
// Invariant: while a block exists, capacity x element size is its size;
// lockCount >= 0, and 0 whenever there is no block. Every operation looks at
// the handle first, so the other fields of an array without a block do not
// matter.
struct HandleArray {
    MemHandle handle;  // the block, or null
    int32_t count;     // elements in use; set by the caller
    int32_t capacity;  // elements the block holds
    int32_t cursor;    // free for the caller (read or fill position); 0 after alloc and resize
    int32_t lockCount; // locks taken by arrLock and not yet undone
    int32_t spare;     // free for the caller; cleared only by arrInit and arrFree
};

// All fields 0; returns the array.
HandleArray* arrInit(HandleArray* array);
// Frees any block first; with capacity > 0 and size > 0 allocates a zeroed
// block of capacity x size bytes (count, cursor and lockCount 0). 1 when a
// block exists afterwards, else 0 (no block, every field 0).
int arrAlloc(HandleArray* array, int32_t capacity, int32_t elementSize);
// Without a block: arrAlloc. With one: 0 and nothing changed for capacity or
// size <= 0; otherwise releases every counted lock and resizes the block
// (contents kept, growth zeroed), sets capacity, lowers count to it, sets
// cursor and lockCount to 0 and returns 1. When the block cannot be resized:
// 0, with block, capacity and count as they were (the locks are released).
int arrResize(HandleArray* array, int32_t capacity, int32_t elementSize);
// Pointer to element 0 and lockCount + 1; null without a block.
void* arrLock(HandleArray* array);
template <class T> T* arrLockAs(HandleArray* array)
{
    return static_cast<T*>(arrLock(array));
}
// One unlock when there is a block and lockCount > 0; returns the array.
HandleArray* arrUnlock(HandleArray* array);
// Undoes every counted lock, frees the block and sets every field to 0.
HandleArray* arrFree(HandleArray* array);

// A row block and a string pool. A text's identity is its byte offset in the
// pool; the pool holds NUL-terminated texts one after another.
struct RowTextArray {
    MemHandle rows;        // fixed-size row records chosen by the caller
    MemHandle texts;       // the string pool
    int32_t rowSpare;      // 0 when the row block is first allocated; free for the caller
    int32_t rowCapacity;   // rows the row block holds
    int32_t rowCount;      // rows in use (set by the caller)
    uint32_t textUsed;     // bytes of the pool in use
    uint32_t textCapacity; // bytes of the pool
    int32_t rowLocks;      // outstanding locks of the row block
    int32_t textLocks;     // outstanding locks of the text block
    int32_t spare;         // cleared by arrRowTextInit
};

void arrRowTextInit(RowTextArray* array);
// 0 and nothing changed for a capacity or size <= 0. Without a row block:
// allocates rowCapacity x size zeroed bytes (rowSpare, rowCount and rowLocks
// 0). With one: releases the row locks and resizes it (contents kept, growth
// zeroed, rowCount kept). 1 on success; 0 when memory is short, with the old
// block and rowCapacity kept.
int arrRowTextAllocRows(RowTextArray* array, int32_t rowCapacity, int32_t rowSize);
// 0 for bytes <= 0. Without a text block: allocates a zeroed pool of bytes
// (textUsed 0). With one: releases the text locks and resizes it (contents
// and textUsed kept). 1 on success; 0 when memory is short, with the old
// block and textCapacity kept. The row fields are not touched.
int arrRowTextAllocTexts(RowTextArray* array, int32_t bytes);
// Null without the block; else that block's lock count + 1 and its pointer.
void* arrRowTextLockRows(RowTextArray* array);
char* arrRowTextLockTexts(RowTextArray* array);
// One unlock when the block exists and its lock count is above 0.
void arrRowTextUnlockRows(RowTextArray* array);
void arrRowTextUnlockTexts(RowTextArray* array);
// Releases every counted lock, frees both blocks and clears every field.
void arrRowTextFree(RowTextArray* array);
// Appends the text with its terminator to the pool, growing it to a multiple
// of 128 bytes when it would be full. The text's offset, or -1 when it does
// not fit (memory short).
int32_t arrRowTextAddText(RowTextArray* array, const char* text);

// A row block and a text block without lock counting.
struct RowTextBlocks {
    MemHandle rows;
    MemHandle texts;
    MemHandle extra; // freed with the others, never allocated here
    int32_t rowCount;
    int32_t rowCapacity;
    int32_t spare;
    int32_t textUsed;
    int32_t textCapacity;
};

// Frees an old row block (contents are not kept); allocates rowCapacity x
// size zeroed bytes when both are > 0. rowCount and spare become 0. 1 when a
// block exists afterwards.
int arrBlocksAllocRows(RowTextBlocks* blocks, int32_t rowCapacity, int32_t rowSize);
// Frees an old text block; allocates bytes zeroed bytes when bytes > 0;
// textUsed becomes 0. 1 when a block exists afterwards.
int arrBlocksAllocTexts(RowTextBlocks* blocks, int32_t bytes);
// The block's pointer, null when there is none; each paired with its unlock.
void* arrBlocksLockRows(RowTextBlocks* blocks);
char* arrBlocksLockTexts(RowTextBlocks* blocks);
void arrBlocksUnlockRows(RowTextBlocks* blocks);
void arrBlocksUnlockTexts(RowTextBlocks* blocks);
// Frees each of the three blocks that exists; zeroes rowCount and rowCapacity
// with the rows, textUsed and textCapacity with the texts.
void arrBlocksFree(RowTextBlocks* blocks);
