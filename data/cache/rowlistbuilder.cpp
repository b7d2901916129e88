// RowListBuilder. See rowlistbuilder.h.
#include "data/cache/rowlistbuilder.h"

#include "base/mem/movable.h"

#include <algorithm>
#include <cstring>

namespace {

// The block holds the header, one 4-byte offset per row of capacity, with values as many 4-byte
// values, and then the texts. Offsets count from the block start, so they survive a move of the
// whole block but not a change of row capacity, which shifts the text area.
constexpr int32_t kHeaderBytes = static_cast<int32_t>(sizeof(RowList));

// Byte offset of the text area in a block of rows offset (and value) slots.
size_t textStart(int32_t rows, bool withValues)
{
    // Slots are counted by capacity, not by rows in use: 10 rows with values put the text 80 bytes
    // behind the header, without values 40.
    return kHeaderBytes + static_cast<size_t>(rows) * 4 * (withValues ? 2 : 1);
}

} // namespace

RowListBuilder::RowListBuilder(int32_t rows, bool withValues) : withValues_(withValues)
{
    Reserve(rows > 0 ? rows : 1, 1024);
}

RowListBuilder::~RowListBuilder()
{
    Unlock();
    memFree(block_);
}

size_t RowListBuilder::Need(int32_t rows, int32_t moreTextBytes) const
{
    return textStart(rows, withValues_) + static_cast<size_t>(textBytes_) +
           static_cast<size_t>(std::max(moreTextBytes, 0));
}

bool RowListBuilder::HasRoom(int32_t rows, int32_t moreTextBytes) const
{
    if (block_ == nullptr)
        return false;
    const RowList* h = static_cast<const RowList*>(memLock(block_));
    // The text area begins behind the slots of the present capacity, hence rowCapacity and not
    // rows. Reserve allocates one byte more than needed, which satisfies the strict comparison.
    const bool room =
        allocatedBytes_ > Need(h->rowCapacity, moreTextBytes) && h->rowCapacity >= rows;
    memUnlock(block_);
    return room;
}

void RowListBuilder::Lock()
{
    if (block_ != nullptr && start_ == nullptr) {
        start_ = static_cast<unsigned char*>(memLock(block_));
        header_ = reinterpret_cast<RowList*>(start_);
    }
}

void RowListBuilder::Unlock()
{
    if (start_ != nullptr) {
        memUnlock(block_);
        start_ = nullptr;
        header_ = nullptr;
    }
}

bool RowListBuilder::Reserve(int32_t rows, int32_t moreTextBytes)
{
    if (rows < 0 || moreTextBytes < 0)
        return false;
    if (HasRoom(rows, moreTextBytes))
        return true;
    Lock();
    const int32_t oldRows = header_ != nullptr ? header_->rowCapacity : 0;
    // Asking for fewer rows than before does not shrink the capacity, so slots in use are not cut
    // off.
    rows = std::max({rows, oldRows, count_});
    const size_t need = Need(rows, moreTextBytes);
    if (need + 1 > kMemMaxBlock)
        return false;
    MemHandle fresh = memAlloc(need + 1);
    if (fresh == nullptr)
        return false;
    auto* to = static_cast<unsigned char*>(memLock(fresh));
    auto* header = reinterpret_cast<RowList*>(to);
    header->rowCapacity = rows;
    header->valueCapacity = withValues_ ? rows : 0;
    header->count = count_;
    header->mark = kRowListMark;
    if (start_ != nullptr) {
        const size_t oldText = textStart(oldRows, withValues_);
        const size_t newText = textStart(rows, withValues_);
        const auto* fromOffsets = reinterpret_cast<const int32_t*>(start_ + kHeaderBytes);
        auto* toOffsets = reinterpret_cast<int32_t*>(to + kHeaderBytes);
        // Going from 10 to 15 rows with values moves the text by 40 bytes, so 40 is added to each
        // offset.
        for (int32_t i = 0; i < count_; ++i)
            toOffsets[i] = fromOffsets[i] + static_cast<int32_t>(newText - oldText);
        if (withValues_)
            std::memcpy(toOffsets + rows, fromOffsets + oldRows, sizeof(int32_t) * count_);
        std::memcpy(to + newText, start_ + oldText, static_cast<size_t>(textBytes_));
    }
    // The old block is given up only after everything is copied. The new one stays locked, and
    // start_ and header_ then point into it.
    Unlock();
    memFree(block_);
    block_ = fresh;
    allocatedBytes_ = need + 1;
    start_ = to;
    header_ = header;
    return true;
}

bool RowListBuilder::AddRowWithValue(const char* text, int32_t value)
{
    if (text == nullptr)
        return false;
    const size_t length = std::strlen(text);
    if (length >= kMemMaxBlock)
        return false;
    const int32_t bytes = static_cast<int32_t>(length + 1);
    if (!HasRoom(count_ + 1, bytes)) {
        // Grow by at least half, so that a list built row by row costs linear time.
        const int32_t rows = header_ != nullptr ? header_->rowCapacity : 0;
        // A full list of 10 rows asks for 15.
        if (!Reserve(std::max(count_ + 1, rows + rows / 2), std::max(bytes, textBytes_ / 2)))
            return false;
    }
    // Detach leaves the block unlocked, so an add after it has to lock again.
    Lock();
    const size_t at = textStart(header_->rowCapacity, withValues_) + textBytes_;
    auto* offsets = reinterpret_cast<int32_t*>(start_ + kHeaderBytes);
    offsets[count_] = static_cast<int32_t>(at);
    if (withValues_)
        offsets[header_->rowCapacity + count_] = value;
    std::memcpy(start_ + at, text, static_cast<size_t>(bytes));
    textBytes_ += bytes;
    ++count_;
    header_->count = count_;
    return true;
}

bool RowListBuilder::AddRow(const char* text)
{
    return AddRowWithValue(text, count_ + 1);
}

MemHandle RowListBuilder::Detach()
{
    // A later add may replace the block in Reserve, so the handle is good only until the list
    // grows.
    Unlock();
    return block_;
}

MemHandle RowListBuilder::Release()
{
    Unlock();
    MemHandle block = block_;
    // With block_ cleared, the destructor cannot free what the caller now owns, and the next add
    // starts a fresh block.
    block_ = nullptr;
    allocatedBytes_ = 0;
    count_ = 0;
    textBytes_ = 0;
    return block;
}
