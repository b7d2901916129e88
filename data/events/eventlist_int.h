// Shared by the files of the event list: the field numbers of the tables and a scoped lock of
// the list.
#pragma once

#include "data/events/eventlist.h"
#include "db/tablefields.h"

// The list locked for the lifetime of the object (nothing when it cannot be
// built or has no rows).
class EvlLocked {
  public:
    EvlLocked() { ok_ = evlLock(&block_, &rows_, &count_) == 1; }
    ~EvlLocked()
    {
        if (ok_)
            evlUnlock(0);
    }
    EvlLocked(const EvlLocked&) = delete;
    EvlLocked& operator=(const EvlLocked&) = delete;

    bool ok() const { return ok_; }
    int32_t count() const { return count_; }
    EventListBlock* block() const { return block_; }
    // The row of a 0-based index; null outside the list.
    EventRow* at(int32_t index) const
    {
        return ok_ && index >= 0 && index < count_ ? rows_ + index : nullptr;
    }
    EventRow* begin() const { return rows_; }
    EventRow* end() const { return rows_ + count_; }
    const char* text(int32_t offset) const { return evlText(block_, offset); }

  private:
    bool ok_ = false;
    EventListBlock* block_ = nullptr;
    EventRow* rows_ = nullptr;
    int32_t count_ = 0;
};
