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

#include <cstdint>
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
    bool setNumber(int field, int64_t value);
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
    bool setOtherNumber(int field, int64_t value);
    bool fromEngine(int field, const int64_t* number, std::string_view ansi);
    char* last() { return reinterpret_cast<char*>(bytes_.data()) + bytes_.size() - width_; }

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
};
