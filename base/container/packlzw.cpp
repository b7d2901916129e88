// The container's LZW coder and the memory source and sink. See packlzw.h.
#include "base/container/packlzw.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kInputBlock = 16384;
constexpr int32_t kMaxWidth = 12;

// Byte-wise reading of a source through a block buffer. With a limit, no
// more than that many bytes are asked of the source.
class BlockReader {
  public:
    BlockReader(PackSource* source, int64_t limit) : source_(source), left_(limit) {}

    // 1 and the byte; 0 at the end (of the source or of the limit); -1 when
    // the source failed.
    int next(uint8_t* byte)
    {
        if (pos_ == len_) {
            const int r = refill();
            if (r <= 0)
                return r;
        }
        *byte = buffer_[pos_++];
        return 1;
    }
    // Whether the last end was the source's own before the limit.
    bool endedEarly() const { return endedEarly_; }

  private:
    int refill()
    {
        if (left_ == 0)
            return 0;
        const int32_t want =
            left_ < 0 ? kInputBlock : static_cast<int32_t>(std::min<int64_t>(left_, kInputBlock));
        const int32_t n = source_->read(buffer_, want);
        if (n < 0)
            return -1;
        if (n == 0) {
            endedEarly_ = left_ > 0;
            return 0;
        }
        if (left_ > 0)
            left_ -= n;
        pos_ = 0;
        len_ = n;
        return 1;
    }

    PackSource* source_;
    int64_t left_; // bytes still to ask for; -1 no limit
    int32_t pos_ = 0;
    int32_t len_ = 0;
    bool endedEarly_ = false;
    uint8_t buffer_[kInputBlock];
};

bool flushOut(PackLzwState* s, PackSink* sink)
{
    if (s->outCount == 0)
        return true;
    const bool ok = sink->write(s->out, s->outCount);
    s->outCount = 0;
    return ok;
}

bool putByte(PackLzwState* s, PackSink* sink, uint8_t b)
{
    s->out[s->outCount++] = b;
    ++s->bytesOut;
    return s->outCount < kLzwBufferSize || flushOut(s, sink);
}

// Appends one code to the bit buffer and emits the whole bytes. The width
// follows the next free code, which runs one ahead of the expander's.
bool putCode(PackLzwState* s, PackSink* sink, int32_t code)
{
    switch (s->nextCode) {
    case 257: s->width = 9; break;
    case 513: s->width = 10; break;
    case 1025: s->width = 11; break;
    case 2049: s->width = 12; break;
    default: break;
    }
    s->bitBuffer = (s->bitBuffer << s->width) | static_cast<uint32_t>(code);
    s->bitCount += s->width;
    while (s->bitCount >= 8) {
        s->bitCount -= 8;
        if (!putByte(s, sink, static_cast<uint8_t>(s->bitBuffer >> s->bitCount)))
            return false;
    }
    return true;
}

void clearHash(PackLzwState* s)
{
    std::fill(std::begin(s->hash), std::end(s->hash), static_cast<int16_t>(-1));
}

// Everything but the hash slots back to the start of an entry.
void resetCoding(PackLzwState* state)
{
    state->nextCode = kLzwFirstCode;
    state->width = 9;
    state->bitBuffer = 0;
    state->bitCount = 0;
    state->bytesIn = 0;
    state->bytesOut = 0;
    state->outCount = 0;
}

} // namespace

int32_t PackMemorySource::read(uint8_t* data, int32_t n)
{
    if (n <= 0)
        return 0;
    const size_t take = std::min(static_cast<size_t>(n), size_ - pos_);
    if (take > 0)
        std::memcpy(data, data_ + pos_, take);
    pos_ += take;
    return static_cast<int32_t>(take);
}

bool PackMemorySink::write(const uint8_t* data, int32_t n)
{
    if (keep_)
        bytes.insert(bytes.end(), data, data + n);
    count += n;
    return true;
}

void packLzwReset(PackLzwState* state)
{
    clearHash(state);
    resetCoding(state);
}

int packLzwCompress(PackLzwState* s, PackSource* source, PackSink* sink)
{
    packLzwReset(s);
    BlockReader in(source, -1);
    uint8_t k;
    int r = in.next(&k);
    if (r <= 0)
        return r == 0 ? 1 : 0;
    ++s->bytesIn;
    int32_t w = k;
    for (;;) {
        r = in.next(&k);
        if (r < 0)
            return 0;
        if (r == 0)
            break;
        ++s->bytesIn;
        // The string w+k: one probe and, when the slot holds another string,
        // one more; a miss takes over the slot of the last probe.
        int32_t slot = ((w << 3) ^ k) & (kLzwHashSlots - 1);
        int32_t code = s->hash[slot];
        if (code >= 0 && (s->prefix[code] != w || s->suffix[code] != k)) {
            slot = (slot + 8191) & (kLzwHashSlots - 1);
            code = s->hash[slot];
            if (code >= 0 && (s->prefix[code] != w || s->suffix[code] != k))
                code = -1;
        }
        if (code >= 0) {
            w = code;
            continue;
        }
        if (!putCode(s, sink, w))
            return -1;
        s->prefix[s->nextCode] = static_cast<uint16_t>(w);
        s->suffix[s->nextCode] = k;
        s->hash[slot] = static_cast<int16_t>(s->nextCode);
        if (++s->nextCode > kLzwLastCode) {
            clearHash(s);
            s->nextCode = kLzwFirstCode;
        }
        w = k;
    }
    if (!putCode(s, sink, w))
        return -1;
    if (s->bitCount > 0 &&
        !putByte(s, sink, static_cast<uint8_t>(s->bitBuffer << (8 - s->bitCount))))
        return -1;
    s->bitCount = 0;
    return flushOut(s, sink) ? 1 : -1;
}

PackLzwResult packLzwExpand(PackLzwState* s, PackSource* source, uint32_t compressed,
                            PackSink* sink, int64_t expectedSize)
{
    resetCoding(s); // the expander has no use for the hash slots
    BlockReader in(source, compressed);
    PackLzwResult fault = kLzwOk;

    // The next code: 1, or 0 when the compressed bytes are used up (fault
    // set when they end early or cannot be read).
    auto readCode = [&](int32_t* code) -> int {
        switch (s->nextCode) {
        case 256: s->width = 9; break;
        case 512: s->width = 10; break;
        case 1024: s->width = 11; break;
        case 2048: s->width = 12; break;
        default: break;
        }
        while (s->bitCount < s->width) {
            uint8_t b;
            const int r = in.next(&b);
            if (r <= 0) {
                if (r < 0)
                    fault = kLzwReadError;
                else if (in.endedEarly())
                    fault = kLzwTruncated;
                return 0;
            }
            ++s->bytesIn;
            s->bitBuffer = (s->bitBuffer << 8) | b;
            s->bitCount += 8;
        }
        s->bitCount -= s->width;
        *code = static_cast<int32_t>((s->bitBuffer >> s->bitCount) & ((1u << s->width) - 1));
        return 1;
    };

    // Writes the string of a code (known to be below the next code) and
    // gives its first byte. Prefix codes always lie below their own code, so
    // the walk ends; the bound is a guard only.
    uint8_t stack[kLzwLastCode + 1];
    auto writeString = [&](int32_t code, uint8_t* first) -> bool {
        int32_t n = 0;
        while (code >= kLzwFirstCode) {
            if (n == kLzwLastCode) { // cannot happen: prefixes lie below their codes
                fault = kLzwBadCode;
                return false;
            }
            stack[n++] = s->suffix[code];
            code = s->prefix[code];
        }
        stack[n++] = static_cast<uint8_t>(code);
        *first = static_cast<uint8_t>(code);
        if (expectedSize >= 0 && s->bytesOut + n > expectedSize) {
            fault = kLzwWrongSize;
            return false;
        }
        while (n > 0)
            if (!putByte(s, sink, stack[--n])) {
                fault = kLzwWriteError;
                return false;
            }
        return true;
    };

    auto addEntry = [&](int32_t prefix, uint8_t suffix) -> bool {
        if (prefix >= s->nextCode) {
            fault = kLzwBadCode;
            return false;
        }
        s->prefix[s->nextCode] = static_cast<uint16_t>(prefix);
        s->suffix[s->nextCode] = suffix;
        if (++s->nextCode > kLzwLastCode)
            s->nextCode = kLzwFirstCode;
        return true;
    };

    int32_t p;
    uint8_t b = 0;
    if (readCode(&p)) {
        if (p >= kLzwFirstCode)
            fault = kLzwBadCode;
        else
            writeString(p, &b);
        int32_t x;
        while (fault == kLzwOk && readCode(&x)) {
            if (x < s->nextCode) {
                if (!writeString(x, &b) || !addEntry(p, b))
                    break;
            } else if (x == s->nextCode) {
                if (!addEntry(p, b) || !writeString(x, &b))
                    break;
            } else {
                fault = kLzwBadCode;
                break;
            }
            p = x;
        }
    }
    if (fault == kLzwOk && !flushOut(s, sink))
        fault = kLzwWriteError;
    if (fault == kLzwOk && expectedSize >= 0 && s->bytesOut != expectedSize)
        fault = kLzwWrongSize;
    return fault;
}
