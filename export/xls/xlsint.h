// The byte buffers in which the spreadsheet writer assembles its records and
// the compound-file sectors, and the record streams' appends; shared by the
// sheet side (export/xls/xlssheet.cpp) and the workbook side
// (export/xls/xlsbook.cpp), used by nothing else.
#pragma once

#include "export/xls/xls.h"

#include <cstdint>
#include <vector>

class XlsBuffer {
  public:
    explicit XlsBuffer(size_t reserve = 32) { bytes_.reserve(reserve); }
    void byte(int v) { bytes_.push_back(static_cast<uint8_t>(v)); }
    void u16(int64_t v)
    {
        byte(static_cast<int>(v & 0xFF));
        byte(static_cast<int>((v >> 8) & 0xFF));
    }
    void u32(int64_t v)
    {
        u16(v & 0xFFFF);
        u16((v >> 16) & 0xFFFF);
    }
    void u16be(int64_t v)
    {
        byte(static_cast<int>((v >> 8) & 0xFF));
        byte(static_cast<int>(v & 0xFF));
    }
    void u32be(int64_t v)
    {
        u16be((v >> 16) & 0xFFFF);
        u16be(v & 0xFFFF);
    }
    void bytes(const void* data, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + n);
    }
    void zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    // A record header: id and data length.
    void header(int id, int64_t length)
    {
        u16(id);
        u16(length);
    }
    std::vector<uint8_t>& data() { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

// The stream's byte-order flag of this host.
int xlsHostByteOrder();
// Appends to memory.
void xlsStreamAppend(XlsRecordStream* stream, const std::vector<uint8_t>& record);
// Puts the record before everything in memory.
void xlsStreamPrepend(XlsRecordStream* stream, const std::vector<uint8_t>& record);
// The BOF record of a type (0x0005 globals, 0x0010 worksheet).
std::vector<uint8_t> xlsBofRecord(int type);
std::vector<uint8_t> xlsEofRecord();
// Makes a sheet's spool (the sheet keeps its records in memory when that
// fails) and frees a sheet with its spool.
void xlsWorksheetInit(XlsWorksheet* sheet);
void xlsWorksheetFree(XlsWorksheet* sheet);
