// CDataRecordDef: the record types of the meet (table rectyp), ordered and classed as world,
// European or national records, and the records of one discipline from the record tables
// rec_<RecdInfo>, for the competition engine, which builds it as a local object.
#pragma once

#include "data/cache/cachebase.h"

#include <cstdint>
#include <vector>

// A record time that stands for "no record" (59:59,99).
constexpr int32_t kNoRecordTime = 35999900;

// The level of a record type from its short and long name: 1 world ("WR",
// "Welt", "World"), 2 European ("ER", "Europ"), 3 national ("DR", "eutsch",
// "German"), else 0; case-sensitive, tested in this order.
int32_t recordLevel(const char* info, const char* text);

struct RecordTypeItem {
    int32_t number; // 1-based position after sorting
    int16_t RecdType, RecdShow, RecdOrder, RecdLV;
    int32_t level; // 1 world, 2 European, 3 national, 0 other
    int32_t bit;   // 0 when RecdOrder is 0 or less, else 1 << (rectyp position mod 32)
    char RecdInfo[6];
    char RecdText[33];
    char RecdNation[7];
};

struct RecordTimeItem {
    RecordTypeItem* type;
    int32_t age;     // RecAge times the relay factor
    int32_t RecTime; // SwimTime
    char RecSex[4];
};

// Record types come in only with RecdType 1 or more and a RecdInfo; the records of a type are
// read from rec_<RecdInfo> (the short layout for RecdType above 1).
class CDataRecordDef : public CDataText, public CDataFilter {
  public:
    CDataRecordDef() : CDataText(1, 1) {}
    // The record types keep their texts in the items; there is nothing to resolve.
    void ResolveTexts() override {}
    int UnresolveTexts() override { return 0; }

    // Loads the record types on the first call: their number.
    int32_t TypeCount();
    RecordTypeItem* TypeAt(int32_t index);
    // The records of a discipline in the meet's course (courseLength of appState): length and
    // relay legs, the stroke letter and the gender letter ('X' for both). Earlier records are
    // dropped. The record count; 0 without record types or for a letter that cannot stand in a
    // filter.
    int32_t LoadRecords(int32_t length, int32_t relayLegs, char stroke, char gender);
    int32_t RecordCount() const { return static_cast<int32_t>(records_.Count()); }
    const RecordTimeItem* RecordAt(int32_t index) const
    {
        return index >= 0 ? records_.At(static_cast<uint32_t>(index)) : nullptr;
    }
    void ClearRecords() { records_.Clear(); }
    // The meet's record-type text (meet base record 121), read with the types; empty when it is
    // missing or longer than 9 characters.
    const char* RecordFilterText() const { return filterText_; }

  private:
    void LoadTypes();

    ItemArray<RecordTimeItem> records_;
    std::vector<RecordTypeItem> types_;
    int32_t typeCount_ = -1;
    char filterText_[10] = {};
};
