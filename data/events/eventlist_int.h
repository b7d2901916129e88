// Shared by the files of the event list: the field numbers of wkdef and
// wkabs, and a scoped lock of the list.
#pragma once

#include "data/events/eventlist.h"

// Field numbers of wkdef (db/dbschema.cpp).
enum : int {
    kWkAbs = 1,
    kWkNr = 2,
    kWkAnzahl = 3,
    kWkLaenge = 4,
    kWkvwStr = 5,
    kWkvwGes = 6,
    kWkLaufTyp = 7,
    kWkLaufSetz = 8,
    kWkLaufInv = 9,
    kWkLaufWk = 10,
    kWkLaufAnz = 11,
    kWkReserve = 12,
    kWkLaufNum = 13,
    kWkzNumZW = 15,
    kWkzBeginn = 16,
    kWkzPauseL = 17,
    kWkzPauseW = 18,
    kWkzWSVnr = 20,
    kWkzWSV = 21,
    kWkzMgeld = 22,
    kWkZusatz = 23,
    kWkUrkPlatz = 27,
    kWkUrkMinZ = 28,
    kWkUrkMinN = 29,
    kWkzDoLEN = 31,
    kWkzDoLENAK = 32,
    kWkzDoENM = 34,
    kWkzENMmax = 36,
    kWkzATMnr = 37,
    kWkzATMfile = 38,
    kWkUrkOffen = 39,
    kWkJhgMin = 42,
    kWkJhgMax = 43,
    kWkUrkDef = 45,
    kWkNumLanes = 46,
    kWkNumHeats = 47,
    kWkIdx = 48,
    kWkModeZM = 51,
    kWkDouble = 53,
    kWkModeWB = 54,
    kWkstatMel = 55,
    kWkstatRes = 56,
    kWkstatPro = 57,
    kWkstatStk = 60,
    kWkRudolph = 61,
    kWktimeFin = 62,
    kWktimeRes = 64,
    kWktimePro = 65,
};
// AbsDatum of wkabs.
constexpr int kAbsDatum = 2;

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
