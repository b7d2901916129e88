// One-call LZMA compression over the encoder and decoder of the LZMA SDK:
// raw LZMA data without end mark, described by the 5 property bytes that the
// encoder writes and the decoder needs. The XMLX snapshot blocks use it.
#pragma once

#include <cstddef>

constexpr size_t kLzmaPropsSize = 5;

// Compression settings; the defaults are those of the XMLX blocks.
struct LzmaSettings {
    int level = 5;
    unsigned dictSize = 0x1000000; // 16 MiB; never larger than the data needs
    int lc = 3;
    int lp = 0;
    int pb = 2;
    int fb = 32;
    int numThreads = 1;
};

// Compresses srcLen bytes into dest, which holds *destLen bytes; on success
// *destLen is the compressed length and props holds the 5 property bytes.
// Returns 0 on success, 7 when the result does not fit into dest, 5 for
// settings out of range, 2 when memory is short (the SDK's result codes).
int lzmaCompress(unsigned char* dest, size_t* destLen, const unsigned char* src, size_t srcLen,
                 unsigned char props[kLzmaPropsSize], const LzmaSettings& settings = {});

// Decompresses srcLen bytes of LZMA data with its property bytes into a new
// buffer of exactly rawLen bytes (free with std::free). The buffer grows as
// output arrives, so data that promises much and yields little costs little
// memory. Null when rawLen is 0, the data is damaged or ends before rawLen
// bytes came out, or memory is short.
unsigned char* lzmaUncompress(const unsigned char* src, size_t srcLen,
                              const unsigned char props[kLzmaPropsSize], size_t rawLen);
