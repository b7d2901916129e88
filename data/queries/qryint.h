// Shared pieces of the entry and result queries (data/queries/qryentries.cpp,
// data/queries/qryresults.cpp): a table opened for one query and closed on every
// path, the event index of a key, and the key comparison of their sorts.
#pragma once

#include "base/mem/arrays.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// A table opened open-only for the length of one query; its query (if one
// was set) is dropped and the table closed when the object ends. Or a slot
// that the caller holds open, which is left as it is.
class QryTable {
  public:
    QryTable(int code, const char* key) : slot_(dbOpenTable(code, DB_OPEN_ONLY, 0, key)) {}
    // The caller's slot when it holds one of the codes (else none); for a
    // slot below 0 the table of the first code and key opened here.
    QryTable(int slot, int code, int otherCode, const char* key)
        : slot_(slot < 0 ? dbOpenTable(code, DB_OPEN_ONLY, 0, key)
                : dbSlotTableCode(slot) == code || dbSlotTableCode(slot) == otherCode ? slot
                                                                                      : -1),
          owned_(slot < 0)
    {
    }
    ~QryTable()
    {
        if (owned_ && slot_ >= 0) {
            dbDropQuery(slot_);
            (void)dbCloseTable(slot_); // only read
        }
    }
    QryTable(const QryTable&) = delete;
    QryTable& operator=(const QryTable&) = delete;

    bool ok() const { return slot_ >= 0; }
    int slot() const { return slot_; }
    // Records of the table; 0 when it could not be opened.
    int32_t records() const { return ok() ? dbRecordCount(slot_) : 0; }
    // Goes to physical record n; whether it exists. Field reads then use
    // record -2 (the current record).
    bool go(int32_t n) const { return dbGoRecord(slot_, n, 0, 0) == n; }
    int32_t number(int field) const { return dbGetNumber(slot_, -2, field); }
    void text(int field, char* out, int size) const { dbReadText(slot_, -2, field, out, size); }

  private:
    int slot_;
    bool owned_ = true;
};

// A missing entry time (below 1) as it is delivered, so that it sorts last.
constexpr int32_t kQryNoTime = 2147483647;
inline int32_t qryEntryTime(int32_t stored)
{
    return stored < 1 ? kQryNoTime : stored;
}

// The club ids of the club selection of AppState (appState.clubSelection).
// false without a selection (null handle), which stands for every club; a
// block too short for its own indexes is taken as far as it reaches.
bool qrySelectedClubs(std::vector<int32_t>& ids);

// The 0-based position of the event key in the event list; -2 when the key
// is not there.
int32_t qryEventIndex(const char* key);

// One sort key of a record pair: the values of the two records, already
// widened so that the plain comparison is the wanted one (unsigned ids as
// uint32_t, times and positions as int32_t).
struct QryKey {
    int64_t x;
    int64_t y;
};
inline QryKey qryUnsigned(int32_t x, int32_t y)
{
    return {static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
}
inline QryKey qrySigned(int32_t x, int32_t y)
{
    return {x, y};
}
// The sort comparator's answer for keys in order of precedence: -1 when the
// first record belongs after the second, 1 otherwise (equal records too).
inline int qryOrder(std::initializer_list<QryKey> keys)
{
    for (const QryKey& k : keys)
        if (k.x != k.y)
            return k.x > k.y ? -1 : 1;
    return 1;
}

// Allocates an array of capacity rows; false (and an empty array) when the
// capacity is 0 or memory is short.
template <class T> bool qryAlloc(HandleArray* array, int32_t capacity)
{
    arrInit(array);
    return capacity > 0 && arrAlloc(array, capacity, static_cast<int32_t>(sizeof(T))) == 1;
}
