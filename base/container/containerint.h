// Reading QNRV containers, shared by the unpacking (container.cpp) and the
// fuzz entry (containerread.cpp): the header, the entries with their checks
// and the expansion of their data. Internal to the container; nothing here
// touches files or reports to the user, so a fuzzer links it alone with the
// coder. The layout is documented in container.h.
#pragma once

#include "base/container/container.h"
#include "base/container/packlzw.h"

#include <cstdint>
#include <memory>

inline constexpr char kPackMagic[4] = {'Q', 'N', 'R', 'V'};

inline uint32_t packGet16(const uint8_t* p)
{
    return p[0] | static_cast<uint32_t>(p[1]) << 8;
}

inline uint32_t packGet32(const uint8_t* p)
{
    return packGet16(p) | packGet16(p + 2) << 16;
}

// Reads n bytes unless the source ends or fails first; the number read.
int32_t packReadUpTo(PackSource* source, uint8_t* data, int32_t n);

// Why a container was refused after its header.
enum class PackFault {
    None,
    Truncated,   // the container ends inside an entry
    FolderName,  // a sub-folder name
    BadName,     // a file name that is not plain
    BadCode,     // compressed data the coder cannot have written
    WrongSize,   // expanded size differs from the stored one
    TooMany,     // more than kPackMaxEntries entries
    TooLarge,    // an entry larger than packEntryLimit
    TotalSize,   // the entries together larger than packTotalLimit
    NoSpace,     // an entry larger than the free space of the target
    FolderClash, // a file name that names a folder of the target
    ReadError,   // the container could not be read
    WriteError,  // the sink failed: no fault of the container
};

struct PackHeader {
    uint32_t count;  // files that matched when it was written
    bool folderName; // a stored folder name was read over
};

// Reads the file header and a stored folder name. 0, or -2 when the magic
// or the version is wrong or the header is cut short.
int packReadHeader(PackSource* source, PackHeader* header);

// Reads the entries after the header one by one, checks each and expands
// its data into a sink.
class PackEntryReader {
  public:
    explicit PackEntryReader(PackSource* source);

    // The next entry's header and names: 1 read and sound; 0 at the end of
    // the container; -1 refused (fault() says why).
    int next();
    // Expands the entry's data into the sink; false when refused.
    bool expand(PackSink* sink);

    PackFault fault() const { return fault_; }
    int32_t index() const { return index_; }   // 1-based number of the entry
    const char* name() const { return name_; } // as far as it was read
    uint32_t size() const { return size_; }    // expanded size of the entry
    int64_t total() const { return total_; }   // expanded sizes up to this entry
    // Refuses the current entry for a reason found outside the reader.
    void refuseEntry(PackFault fault) { refuse(fault); }

  private:
    int refuse(PackFault fault);
    bool readName();

    PackSource* source_;
    std::unique_ptr<PackLzwState> state_;
    int32_t index_ = 0;
    uint32_t compressed_ = 0;
    uint32_t size_ = 0;
    int64_t total_ = 0; // expanded sizes of the entries so far
    char name_[kPackNameBytes] = "";
    PackFault fault_ = PackFault::None;
};
