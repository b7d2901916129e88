// Handle arrays, row-text arrays and row-text blocks. See arrays.h.
#include "base/mem/arrays.h"

#include "base/mem/movable.h"

#include <cstring>

namespace {

// Bytes of n elements of size bytes; 0 when either is <= 0 or the product
// exceeds the largest block.
size_t blockBytes(int32_t n, int32_t size)
{
    if (n <= 0 || size <= 0)
        return 0;
    // The product is formed in 64 bits because two valid factors can pass the 32-bit range: 50000
    // elements of 50000 bytes give 2500000000. Callers take the 0 result as a refusal and request
    // no block.
    const int64_t bytes = static_cast<int64_t>(n) * size;
    return bytes > static_cast<int64_t>(kMemMaxBlock) ? 0 : static_cast<size_t>(bytes);
}

// A lock that the descriptor counts: null without a block.
void* lockCounted(MemHandle block, int32_t* locks)
{
    if (block == nullptr)
        return nullptr;
    ++*locks;
    return memLock(block);
}

void unlockCounted(MemHandle block, int32_t* locks)
{
    // The count check drops surplus unlocks: a second arrUnlock after a single arrLock does
    // nothing, and the count cannot fall below 0.
    if (block != nullptr && *locks > 0) {
        memUnlock(block);
        --*locks;
    }
}

// Undoes `locks` locks of a block and sets the count to 0.
void releaseLocks(MemHandle block, int32_t* locks)
{
    // The count drives the loop, so a block locked three times gets three memUnlock calls. Callers
    // pass only a block that exists.
    for (; *locks > 0; --*locks)
        memUnlock(block);
    *locks = 0;
}

} // namespace

// ---- HandleArray ----

HandleArray* arrInit(HandleArray* array)
{
    if (array)
        *array = HandleArray{};
    return array;
}

int arrAlloc(HandleArray* array, int32_t capacity, int32_t elementSize)
{
    if (array == nullptr)
        return 0;
    // Freeing comes before the size check, so a refused size still leaves an empty descriptor.
    // arrFree reads the handle, so the descriptor must be initialised before its first use here.
    arrFree(array);
    const size_t bytes = blockBytes(capacity, elementSize);
    if (bytes == 0)
        return 0;
    array->handle = memAlloc(bytes);
    if (array->handle == nullptr)
        return 0;
    array->capacity = capacity;
    return 1;
}

int arrResize(HandleArray* array, int32_t capacity, int32_t elementSize)
{
    if (array == nullptr)
        return 0;
    if (array->handle == nullptr)
        return arrAlloc(array, capacity, elementSize);
    // Checked before the locks are released: a refused capacity leaves the caller's locks and
    // pointers as they were.
    const size_t bytes = blockBytes(capacity, elementSize);
    if (bytes == 0)
        return 0;
    // From here on, pointers obtained from arrLock must not be used, even when the resize fails;
    // the caller locks again. With the count at 0, a late arrUnlock does nothing.
    releaseLocks(array->handle, &array->lockCount);
    if (!memReAlloc(array->handle, bytes))
        return 0;
    array->capacity = capacity;
    // Shrinking to 6 elements with 8 in use lowers count to 6; growing leaves it alone.
    if (array->count > capacity)
        array->count = capacity;
    array->cursor = 0;
    return 1;
}

void* arrLock(HandleArray* array)
{
    return array ? lockCounted(array->handle, &array->lockCount) : nullptr;
}

HandleArray* arrUnlock(HandleArray* array)
{
    if (array)
        unlockCounted(array->handle, &array->lockCount);
    return array;
}

HandleArray* arrFree(HandleArray* array)
{
    if (array == nullptr)
        return nullptr;
    if (array->handle) {
        // The locks are undone while the handle still names a block, so this has to come before
        // memFree.
        releaseLocks(array->handle, &array->lockCount);
        memFree(array->handle);
    }
    *array = HandleArray{};
    return array;
}

// ---- RowTextArray ----

void arrRowTextInit(RowTextArray* array)
{
    if (array)
        *array = RowTextArray{};
}

int arrRowTextAllocRows(RowTextArray* array, int32_t rowCapacity, int32_t rowSize)
{
    if (array == nullptr)
        return 0;
    const size_t bytes = blockBytes(rowCapacity, rowSize);
    if (bytes == 0)
        return 0;
    if (array->rows == nullptr) {
        array->rows = memAlloc(bytes);
        if (array->rows == nullptr)
            return 0;
        array->rowCapacity = rowCapacity;
        array->rowSpare = 0;
        array->rowCount = 0;
        array->rowLocks = 0;
        return 1;
    }
    // Only the row locks are released; a pointer into the text pool stays usable while the rows
    // move.
    releaseLocks(array->rows, &array->rowLocks);
    if (!memReAlloc(array->rows, bytes))
        return 0;
    // Unlike arrResize, this does not lower the number of rows in use: shrinking to 6 rows with 10
    // in use keeps rowCount at 10, so a caller that shrinks must adjust it.
    array->rowCapacity = rowCapacity;
    return 1;
}

int arrRowTextAllocTexts(RowTextArray* array, int32_t bytes)
{
    if (array == nullptr || bytes <= 0)
        return 0;
    if (array->texts == nullptr) {
        array->texts = memAlloc(static_cast<size_t>(bytes));
        if (array->texts == nullptr)
            return 0;
        array->textCapacity = static_cast<uint32_t>(bytes);
        array->textUsed = 0;
        array->textLocks = 0;
        return 1;
    }
    // Rows name their texts by byte offset, so they stay right when the pool moves; pointers from
    // arrRowTextLockTexts do not.
    releaseLocks(array->texts, &array->textLocks);
    if (!memReAlloc(array->texts, static_cast<size_t>(bytes)))
        return 0;
    array->textCapacity = static_cast<uint32_t>(bytes);
    // With 300 bytes used and a new capacity of 256, textUsed becomes 256. The cut may fall inside
    // a text, whose terminator is then lost.
    if (array->textUsed > array->textCapacity) // a shrinking resize
        array->textUsed = array->textCapacity;
    return 1;
}

void* arrRowTextLockRows(RowTextArray* array)
{
    return array ? lockCounted(array->rows, &array->rowLocks) : nullptr;
}

char* arrRowTextLockTexts(RowTextArray* array)
{
    return array ? static_cast<char*>(lockCounted(array->texts, &array->textLocks)) : nullptr;
}

void arrRowTextUnlockRows(RowTextArray* array)
{
    if (array)
        unlockCounted(array->rows, &array->rowLocks);
}

void arrRowTextUnlockTexts(RowTextArray* array)
{
    if (array)
        unlockCounted(array->texts, &array->textLocks);
}

void arrRowTextFree(RowTextArray* array)
{
    if (array == nullptr)
        return;
    if (array->rows) {
        releaseLocks(array->rows, &array->rowLocks);
        memFree(array->rows);
    }
    if (array->texts) {
        releaseLocks(array->texts, &array->textLocks);
        memFree(array->texts);
    }
    *array = RowTextArray{};
}

int32_t arrRowTextAddText(RowTextArray* array, const char* text)
{
    if (array == nullptr)
        return -1;
    if (text == nullptr)
        text = "";
    const size_t length = std::strlen(text);
    // The sum includes the terminator: with 10 bytes used, "abc" needs 14. A null text is stored
    // as an empty one and takes one byte.
    const uint64_t needed = static_cast<uint64_t>(array->textUsed) + length + 1;
    if (array->texts == nullptr || needed >= array->textCapacity) {
        // Rounds up to the next multiple of 128 strictly above needed: 14 gives 128, and 128 gives
        // 256. Growing releases the caller's text locks too, so pool pointers must be fetched
        // again after adding a text.
        const uint64_t grown = (needed / 128 + 1) * 128;
        if (grown > kMemMaxBlock || !arrRowTextAllocTexts(array, static_cast<int32_t>(grown)))
            return -1;
    }
    const uint32_t offset = array->textUsed;
    char* pool = arrRowTextLockTexts(array);
    std::memcpy(pool + offset, text, length + 1);
    arrRowTextUnlockTexts(array);
    array->textUsed = static_cast<uint32_t>(needed);
    return static_cast<int32_t>(offset);
}

// ---- RowTextBlocks ----

int arrBlocksAllocRows(RowTextBlocks* blocks, int32_t rowCapacity, int32_t rowSize)
{
    if (blocks == nullptr)
        return 0;
    // These blocks have no lock count, so nothing here undoes open locks; the caller unlocks
    // first. The fields are cleared before the size check, so a failure leaves no stale capacity.
    memFree(blocks->rows);
    blocks->rows = nullptr;
    blocks->rowCapacity = 0;
    blocks->rowCount = 0;
    blocks->spare = 0;
    const size_t bytes = blockBytes(rowCapacity, rowSize);
    if (bytes == 0)
        return 0;
    blocks->rows = memAlloc(bytes);
    if (blocks->rows == nullptr)
        return 0;
    blocks->rowCapacity = rowCapacity;
    return 1;
}

int arrBlocksAllocTexts(RowTextBlocks* blocks, int32_t bytes)
{
    if (blocks == nullptr)
        return 0;
    memFree(blocks->texts);
    blocks->texts = nullptr;
    blocks->textCapacity = 0;
    blocks->textUsed = 0;
    if (bytes <= 0)
        return 0;
    blocks->texts = memAlloc(static_cast<size_t>(bytes));
    if (blocks->texts == nullptr)
        return 0;
    blocks->textCapacity = bytes;
    return 1;
}

void* arrBlocksLockRows(RowTextBlocks* blocks)
{
    return blocks ? memLock(blocks->rows) : nullptr;
}

char* arrBlocksLockTexts(RowTextBlocks* blocks)
{
    return blocks ? static_cast<char*>(memLock(blocks->texts)) : nullptr;
}

void arrBlocksUnlockRows(RowTextBlocks* blocks)
{
    if (blocks)
        memUnlock(blocks->rows);
}

void arrBlocksUnlockTexts(RowTextBlocks* blocks)
{
    if (blocks)
        memUnlock(blocks->texts);
}

void arrBlocksFree(RowTextBlocks* blocks)
{
    if (blocks == nullptr)
        return;
    if (blocks->rows) {
        memFree(blocks->rows);
        blocks->rows = nullptr;
        blocks->rowCount = 0;
        blocks->rowCapacity = 0;
    }
    if (blocks->texts) {
        memFree(blocks->texts);
        blocks->texts = nullptr;
        blocks->textUsed = 0;
        blocks->textCapacity = 0;
    }
    // A handle that the caller puts in extra belongs to the descriptor from then on and must not
    // be freed elsewhere as well.
    memFree(blocks->extra);
    blocks->extra = nullptr;
}
