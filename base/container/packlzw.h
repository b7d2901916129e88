// The LZW coding of the QNRV container (base/container/container.h): codes 0-255 are
// the single bytes, new strings get the codes 256 to 4095, with no clear code
// and no end code; codes are 9 to 12 bits wide and written most significant
// bit first; when the table is full it starts afresh at code 256. The coder
// runs between a byte source and a byte sink, so that the container codes
// files and the tests and the fuzz entry code memory.
//
// The exact choice of codes (the hash probes below) is part of the format:
// containers written here are byte for byte those of other installations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Where the coder reads its input. Implemented by the container over a file
// handle and by PackMemorySource; called by packLzwCompress (blocks of any
// size until the end) and packLzwExpand (never more than its count of bytes).
class PackSource {
  public:
    // Up to n bytes into data: the number read, 0 at the end, -1 on an error.
    virtual int32_t read(uint8_t* data, int32_t n) = 0;

  protected:
    ~PackSource() = default;
};

// Where the coder writes its output. Implemented by the container over a
// file handle and by PackMemorySink; called by the coder with blocks of at
// most 4096 bytes.
class PackSink {
  public:
    // Writes all n bytes; false when they could not be written.
    virtual bool write(const uint8_t* data, int32_t n) = 0;

  protected:
    ~PackSink() = default;
};

// A source over bytes in memory (not copied; they must outlive the source).
class PackMemorySource final : public PackSource {
  public:
    PackMemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int32_t read(uint8_t* data, int32_t n) override;
    size_t position() const { return pos_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// A sink that collects the bytes, or with keep false only counts them.
class PackMemorySink final : public PackSink {
  public:
    explicit PackMemorySink(bool keep = true) : keep_(keep) {}
    bool write(const uint8_t* data, int32_t n) override;
    std::vector<uint8_t> bytes;
    int64_t count = 0;

  private:
    bool keep_;
};

enum : int32_t {
    kLzwFirstCode = 256,   // first code of a new string
    kLzwLastCode = 4095,   // last one; the table starts afresh after it
    kLzwHashSlots = 16384, // hash slots of the compressor
    kLzwBufferSize = 4096, // output buffer, flushed to the sink when full
};

// The coder's state; one set, reset before every entry of a container.
struct PackLzwState {
    uint16_t prefix[kLzwLastCode + 1]; // code of a string's prefix
    uint8_t suffix[kLzwLastCode + 1];  // its last byte
    int16_t hash[kLzwHashSlots];       // compressor: code of the string in a slot, -1 empty
    int32_t nextCode;                  // next free code
    int32_t width;                     // current code width, 9 to 12
    uint32_t bitBuffer;                // pending bits at the low end
    int32_t bitCount;                  // number of pending bits
    int64_t bytesIn;                   // bytes read from the source
    int64_t bytesOut;                  // bytes written to the sink
    int32_t outCount;                  // bytes in out
    uint8_t out[kLzwBufferSize];
};

// Resets the state: hash slots empty, next code 256, width 9, no pending
// bits, counts 0.
void packLzwReset(PackLzwState* state);

// Compresses everything the source delivers into the sink. An empty source
// writes no byte at all. Results: 1 done; 0 the source failed to read; -1 the
// sink failed to write. bytesIn and bytesOut of the state count what was read
// and written.
int packLzwCompress(PackLzwState* state, PackSource* source, PackSink* sink);

// Results of packLzwExpand.
enum PackLzwResult : int {
    kLzwOk = 0,
    kLzwTruncated = -1, // the source ended before the compressed bytes did
    kLzwBadCode = -2,   // a code the compressor cannot have written
    kLzwWrongSize = -3, // the expanded size differs from the expected one
    kLzwReadError = -4, // the source failed to read
    kLzwWriteError = -5 // the sink failed to write
};

// Expands exactly `compressed` bytes of the source into the sink. With
// expectedSize 0 or more the expansion stops as soon as it would write more
// bytes, and ends with kLzwWrongSize when it wrote fewer; -1 expands without
// that check. A bad code is a first code above 255, a code above the next
// free code, or a new string whose prefix code is not below its own code
// (after a full table: a first code above 255); the compressor never writes
// one. bytesIn and bytesOut of the state count what was read and written.
PackLzwResult packLzwExpand(PackLzwState* state, PackSource* source, uint32_t compressed,
                            PackSink* sink, int64_t expectedSize);
