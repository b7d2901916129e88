// Reads the page store "dsl.dsl" back record by record, for tests: the
// independent reader of what the page writers wrote (block rule, fillers,
// spanning records), so that tests compare records instead of pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PageRecordRead {
    uint16_t kind = 0;
    int32_t block = 0;  // block in which the record's header lies
    int32_t offset = 0; // its offset in that block
    std::vector<uint8_t> payload;

    int16_t i16(size_t at) const;
    int32_t i32(size_t at) const;
    // The n text bytes at offset at.
    std::string text(size_t at, size_t n) const;
};

struct PageStoreRead {
    bool ok = false;     // every block well formed (markers, fillers, lengths)
    std::string problem; // why not
    int32_t blocks = 0;
    std::vector<PageRecordRead> records; // without fillers
    std::vector<PageRecordRead> fillers;
};

// Reads the store file (a host path or a program path).
PageStoreRead pageStoreReadFile(const std::string& path);
PageStoreRead pageStoreReadBytes(const std::vector<uint8_t>& bytes);
