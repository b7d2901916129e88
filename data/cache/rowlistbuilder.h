// RowListBuilder: fills a RowList (base/mem/rowlist.h), the movable block of
// TAB-separated choice rows with optional values, row by row. The caches
// build their selection lists with it.
//
// The block stays locked while rows are added. When it must grow, a new
// zero-filled block is allocated, the rows are copied over and their text
// offsets moved by the distance the text area moved; the old block is freed.
#pragma once

#include "base/mem/handles.h"
#include "base/mem/rowlist.h"

#include <cstddef>
#include <cstdint>

class RowListBuilder {
  public:
    // Reserves rows (1 when 0) and 1024 text bytes.
    RowListBuilder(int32_t rows, bool withValues);
    // Frees the block unless Release handed it over.
    ~RowListBuilder();
    RowListBuilder(const RowListBuilder&) = delete;
    RowListBuilder& operator=(const RowListBuilder&) = delete;

    // Appends a row with its value (ignored by a list without values). False
    // for a null text or when the block cannot grow; the list is unchanged.
    bool AddRowWithValue(const char* text, int32_t value);
    // Appends a row whose value is its 1-based number.
    bool AddRow(const char* text);
    // Makes room for rows in all and moreTextBytes more text: true when the
    // block holds that much afterwards. A block that cannot be allocated
    // leaves the list as it was (false).
    bool Reserve(int32_t rows, int32_t moreTextBytes);
    int32_t Count() const { return count_; }
    // The block, unlocked; it still belongs to the builder, which frees it.
    MemHandle Detach();
    // The block, unlocked, handed over to the caller (who frees it with
    // lstFree); the builder is empty afterwards. Null when there is none.
    MemHandle Release();

  private:
    size_t Need(int32_t rows, int32_t moreTextBytes) const;
    bool HasRoom(int32_t rows, int32_t moreTextBytes) const;
    void Lock();
    void Unlock();

    MemHandle block_ = nullptr;
    size_t allocatedBytes_ = 0;
    int32_t count_ = 0;
    int32_t textBytes_ = 0; // row text bytes in use, NULs included
    bool withValues_;
    // While locked:
    unsigned char* start_ = nullptr;
    RowList* header_ = nullptr;
};
