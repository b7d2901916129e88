// The entry-import record and the keyword table (see entryimport.h).
#include "exchange/entries/entryimport.h"

#include "base/mem/movable.h"
#include "exchange/entries/entrylines.h"

#include <cstring>

// Keeps the lines of a club's entry file in one record of movable memory: 8-byte items in one
// growing block, their texts packed into up to ten text blocks. impStoreLines appends a reader's
// lines through impAppendItem, which asks nextPlace where each text goes; a failure takes the
// whole batch back. The reading side works on the item at the record's cursor, with
// impLockItemText and impUnlockItemText as a pair around each use of its text. The table rows are
// addressed by the DSVKW_ numbers, so their order must match that enum.
const DsvKeyword DsvKeywordTable[kDsvKeywordCount] = {
    {"FORMAT", 1, 0},    {"VEREINSMELDELISTE", 0, 0}, {"VEREIN", 7, 0},     {"PNMELDUNG", 5, 0},
    {"STMELDUNG", 2, 0}, {"STARTS", -2, 0},           {"VNKENNZAHL", 1, 2}, {"LSV", 1, 2},
    {"NATION", 1, 2},    {"ANSPRECHPARTNER", 8, 2},   {"AK", 1, 4},         {"JG", 1, 4},
};

EntryImport& entryImport()
{
    static EntryImport import = [] {
        EntryImport fresh{};
        fresh.lastKeyword = kEntryNoKeyword;
        return fresh;
    }();
    return import;
}

int impClearEntryImport(EntryImport* import)
{
    // The blocks are freed first because the assignment below overwrites the handles to them; it
    // also sets the cursor to 0 and empties clubsTaken.
    memFree(import->items);
    for (MemHandle& block : import->textBlocks)
        memFree(block);
    *import = EntryImport{};
    import->lastKeyword = kEntryNoKeyword;
    return 1;
}

namespace {

// The block and offset where the next text of length bytes goes: after the
// last item's text, or in the next block when it would not fit. False when
// the ten blocks are used up.
bool nextPlace(const EntryImport* import, int length, int* block, uint32_t* offset)
{
    *block = 0;
    *offset = 0;
    // The free place is not stored but measured from the last item's text, so lowering itemCount
    // is enough to give text space back.
    if (import->itemCount > 0) {
        const auto* items = static_cast<const EntryImportItem*>(memLock(import->items));
        const EntryImportItem& last = items[import->itemCount - 1];
        const auto* text = static_cast<const char*>(memLock(import->textBlocks[last.block]));
        *block = last.block;
        *offset = last.offset + static_cast<uint32_t>(std::strlen(text + last.offset)) + 1;
        memUnlock(import->textBlocks[last.block]);
        memUnlock(import->items);
    }
    // The sum must stay below the block size: at offset 32700 a text of 50 bytes gives 32751 and
    // stays, one of 51 gives 32752 and begins the next block.
    if (*offset + static_cast<uint32_t>(length) + 1 >= kEntryTextBlockSize) {
        ++*block;
        *offset = 0;
    }
    return *block < kEntryTextBlocks;
}

} // namespace

int impAppendItem(EntryImport* import, int keyword, int level, const char* text, int length)
{
    // A text too long for an empty block is refused here; nextPlace would otherwise move it on to
    // a block where it fits no better.
    if (keyword < 0 || keyword >= kDsvKeywordCount || length < 0 ||
        static_cast<uint32_t>(length) + 1 >= kEntryTextBlockSize)
        return 0;
    int block = 0;
    uint32_t offset = 0;
    if (!nextPlace(import, length, &block, &offset))
        return 0;
    if (import->textBlocks[block] == nullptr &&
        (import->textBlocks[block] = memAlloc(kEntryTextBlockSize)) == nullptr)
        return 0;
    const size_t needed = static_cast<size_t>(import->itemCount + 1) * sizeof(EntryImportItem);
    // Space starts at 64 items, 512 bytes, and doubles once memSize is below what the next item
    // needs. One doubling is enough, since a call adds one item.
    if (import->items == nullptr) {
        if ((import->items = memAlloc(64 * sizeof(EntryImportItem))) == nullptr)
            return 0;
    } else if (memSize(import->items) < needed &&
               !memReAlloc(import->items, memSize(import->items) * 2)) {
        return 0;
    }
    auto* blockText = static_cast<char*>(memLock(import->textBlocks[block]));
    std::memcpy(blockText + offset, text, static_cast<size_t>(length));
    blockText[offset + static_cast<uint32_t>(length)] = 0;
    memUnlock(import->textBlocks[block]);
    auto* items = static_cast<EntryImportItem*>(memLock(import->items));
    items[import->itemCount] = {static_cast<uint8_t>(keyword), static_cast<uint8_t>(block),
                                static_cast<uint16_t>(level), offset};
    memUnlock(import->items);
    // Counting comes last, so a return at an earlier step leaves the item list as it was.
    ++import->itemCount;
    return 1;
}

int impStoreLines(EntryImport* import, const std::vector<EntryLine>& lines)
{
    const int32_t before = import->itemCount;
    bool blockUsed[kEntryTextBlocks];
    // Blocks present beforehand may hold the texts of earlier items and must survive a failure;
    // what this call wrote behind those texts becomes free space once itemCount drops.
    for (int i = 0; i < kEntryTextBlocks; ++i)
        blockUsed[i] = import->textBlocks[i] != nullptr;
    for (const EntryLine& line : lines) {
        if (impAppendItem(import, line.keyword, line.level, line.text.c_str(),
                          static_cast<int>(line.text.size())) == 1)
            continue;
        // Take back what this call stored: its items and the blocks it began.
        import->itemCount = before;
        for (int i = 0; i < kEntryTextBlocks; ++i)
            if (!blockUsed[i]) {
                memFree(import->textBlocks[i]);
                import->textBlocks[i] = nullptr;
            }
        if (before == 0) {
            memFree(import->items);
            import->items = nullptr;
        }
        return 0;
    }
    return 1;
}

const char* impLockItemText(EntryImport* import, int* length)
{
    *length = 0;
    if (import->cursor < 0 || import->cursor >= import->itemCount)
        return nullptr;
    // Both locks stay held on return because the result points into the text block. The cursor
    // must not move before impUnlockItemText, which finds the block through it.
    const auto* items = static_cast<const EntryImportItem*>(memLock(import->items));
    const EntryImportItem& item = items[import->cursor];
    const auto* text = static_cast<const char*>(memLock(import->textBlocks[item.block]));
    const char* value = text + item.offset;
    *length = static_cast<int>(std::strlen(value));
    return value;
}

void impUnlockItemText(EntryImport* import)
{
    if (import->cursor < 0 || import->cursor >= import->itemCount)
        return;
    const auto* items = static_cast<const EntryImportItem*>(memLock(import->items));
    const int block = items[import->cursor].block;
    memUnlock(import->items);
    memUnlock(import->textBlocks[block]); // the lock of impLockItemText
    memUnlock(import->items);             // the lock of impLockItemText
}

int impCurrentItemKeyword(const EntryImport* import)
{
    if (import->cursor < 0 || import->cursor >= import->itemCount)
        return kEntryNoKeyword;
    const auto* items = static_cast<const EntryImportItem*>(memLock(import->items));
    const int keyword = items[import->cursor].keyword;
    memUnlock(import->items);
    return keyword;
}
