// A table written whole from memory: its records are formatted straight into
// the bytes of its data file and the file takes the table's place in one
// step, as dbWriteRowTable and dbUpdateRowTable (db/dbtable.h) write it. For
// tables that a computation makes anew with many records (the combined
// rankings, the medal table), where a field set through a table's record
// costs more than the computation itself.
//
// The bytes are those the engine writes: a number takes the text
// dbfAssignLong gives it, a text the bytes dbfAssignAnsi gives it. A value
// the fast path does not cover (a number too long for its field, a field
// that is neither character nor numeric) goes through the engine itself on
// a scratch record, so that it is refused where the engine refuses it; a
// refused value fails the write, as a refused value fails dbWriteRowTable.
// Tables with memo fields are not covered.
//
// Usage: addRecord, then the setters for its fields, for each record; then
// write once.
//
// User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

struct DbfContext;
struct DbfTable;
class CDbfMemVfs;

class DbTableImage {
  public:
    // The image of a new, empty table of code.
    explicit DbTableImage(int code);
    ~DbTableImage();
    DbTableImage(const DbTableImage&) = delete;
    DbTableImage& operator=(const DbTableImage&) = delete;

    // Room for records records.
    void reserve(int32_t records);
    // Appends a blank record; the setters fill the last one appended.
    void addRecord();
    // As dbfAssignLong and dbfAssignAnsi on field (from 1) of the last
    // record; false when refused (which fails write).
    bool setNumber(int field, int64_t value)
    {
        // The common numbers cost a copy: a whole number of at most eight
        // places into a field without decimals that this record has not had
        // yet (its blanks stand) is the last places of its text, from the
        // four-place texts.
        const unsigned i = static_cast<unsigned>(field) - 1;
        if (i < quickFields_ && (written_ & uint64_t{1} << i) == 0 &&
            static_cast<uint64_t>(value) < static_cast<uint64_t>(quick_[i].limit)) {
            written_ |= uint64_t{1} << i;
            place(record_ + quick_[i].end, quick_[i].limit, value);
            return true;
        }
        return setNumberOtherwise(field, value);
    }
    bool setText(int field, std::string_view ansi);
    int32_t records() const { return records_; }

    // Writes the table of the image's code and key as dbWriteRowTable does
    // (keepSame false) or as dbUpdateRowTable (keepSame true: a table that
    // holds these records already stays as it is, its file and time
    // unchanged). 1 done; 0 failed (a refused value, a code with memo
    // fields or without a layout, the engine's faults shown in its box), the
    // old table (or none) as it was; -3 no file name. Without records the
    // table's files are deleted. While a DbTableBatch stands the batch takes
    // the image's bytes (db/runtables.h): the image is then spent (no more
    // records, a second write fails).
    int write(const char* key, bool keepSame);

  private:
    struct Field {
        int offset, len;
        int placedDecimals; // -1: the engine writes its numbers
        char type;
    };
    static constexpr int64_t kFourPlaceNumbers = 10000;
    // The numbers below kFourPlaceNumbers as the engine writes them in four
    // places, aligned right; and as four digits, with leading zeros.
    static const std::array<std::array<char, 4>, kFourPlaceNumbers> fourPlaces_;
    static const std::array<std::array<char, 4>, kFourPlaceNumbers> fourDigits_;
    // A field that setNumber may fill the quick way: the end of its places
    // in the record and the first number too long for them (10, 100, 1000,
    // 10000 or, from eight places, 100000000; 0 for a field with decimals
    // or of another type).
    struct Quick {
        int32_t end;
        int32_t limit;
    };

    // Places value, below limit (a Quick's), in a blank field ending at end.
    static void place(char* end, int32_t limit, int64_t value)
    {
        if (value < kFourPlaceNumbers) {
            const char* const text = fourPlaces_[static_cast<size_t>(value)].data() + 4;
            if (limit >= kFourPlaceNumbers) {
                std::memcpy(end - 4, text - 4, 4);
            } else {
                end[-1] = text[-1];
                if (limit >= 100)
                    end[-2] = text[-2];
                if (limit >= 1000)
                    end[-3] = text[-3];
            }
            return;
        }
        std::memcpy(end - 8, fourPlaces_[static_cast<size_t>(value / kFourPlaceNumbers)].data(), 4);
        std::memcpy(end - 4, fourDigits_[static_cast<size_t>(value % kFourPlaceNumbers)].data(), 4);
    }
    bool setNumberOtherwise(int field, int64_t value);
    bool setOtherNumber(int field, int64_t value);
    bool fromEngine(int field, const int64_t* number, std::string_view ansi);
    char* last() { return reinterpret_cast<char*>(bytes_.data()) + bytes_.size() - width_; }
    // Marks field (from 1) as set in the last record.
    void markWritten(int field)
    {
        if (field >= 1 && field <= 64)
            written_ |= uint64_t{1} << (field - 1);
    }

    int code_;
    bool usable_ = false;
    bool refused_ = false;
    std::unique_ptr<CDbfMemVfs> memory_;
    DbfContext* scratchCtx_ = nullptr;
    DbfTable* scratch_ = nullptr;
    std::vector<Field> fields_;
    size_t width_ = 0;
    int32_t records_ = 0;
    std::vector<uint8_t> bytes_; // the header, then the records
    // The quick way of setNumber: the fields (at most 64) it may take while
    // a record is there to fill, each one's Quick, the record, and the
    // fields that the record has had (its bits from field 1).
    unsigned quickFields_ = 0;
    std::vector<Quick> quick_;
    char* record_ = nullptr;
    uint64_t written_ = 0;
};
