// The test reader of the page store (see pagestore_reader.h). Written apart
// from the renderer: it checks every rule of the block layout as it reads.
#include "tests/support/pagestore_reader.h"

#include "base/files/files.h"

namespace {

// Splits the bytes of a page store into records and checks the layout on the way. Each record has
// an 8-byte header (kind, two marker bytes, payload length, numbers low byte first) followed by
// its payload. The first broken rule ends the reading with ok still false and problem set; records
// read up to then stay in the result.
constexpr int32_t kBlock = 8192;

uint32_t u32(const uint8_t* p)
{
    // The top byte is widened first, since 0x80 or more shifted by 24 does not fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

int16_t PageRecordRead::i16(size_t at) const
{
    return static_cast<int16_t>(payload.at(at) | (payload.at(at + 1) << 8));
}

int32_t PageRecordRead::i32(size_t at) const
{
    return static_cast<int32_t>(u32(&payload.at(at)));
}

std::string PageRecordRead::text(size_t at, size_t n) const
{
    return std::string(payload.begin() + at, payload.begin() + at + n);
}

PageStoreRead pageStoreReadBytes(const std::vector<uint8_t>& bytes)
{
    PageStoreRead out;
    // Empty input passes and ends as ok with 0 blocks.
    if (bytes.size() % kBlock != 0) {
        out.problem = "file length not a multiple of 8192";
        return out;
    }
    out.blocks = static_cast<int32_t>(bytes.size() / kBlock);
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t block = pos / kBlock;
        const size_t offset = pos % kBlock;
        // At offset 8188 only 4 bytes are left, so they must be padding; at 8184 a header with an
        // empty payload still fits.
        if (kBlock - offset < 8) { // no header fits: the rest must be zero
            for (size_t i = pos; i < (block + 1) * kBlock; ++i)
                if (bytes[i] != 0) {
                    out.problem = "non-zero tail in block " + std::to_string(block);
                    return out;
                }
            pos = (block + 1) * kBlock;
            continue;
        }
        const uint8_t* h = bytes.data() + pos;
        const uint16_t kind = static_cast<uint16_t>(h[0] | (h[1] << 8));
        if (h[2] != 0x12 || h[3] != 0x34) {
            out.problem = "bad marker at block " + std::to_string(block) + " offset " +
                          std::to_string(offset);
            return out;
        }
        const int32_t length = static_cast<int32_t>(u32(h + 4));
        // A length with its top bit set turns negative and is refused before the cast to size_t.
        if (length < 0 || pos + 8 + static_cast<size_t>(length) > bytes.size()) {
            out.problem = "bad length at block " + std::to_string(block);
            return out;
        }
        if (length >= 8184 && offset != 0) {
            out.problem = "spanning record not at a block start";
            return out;
        }
        // At offset 100 a length of 8084 ends exactly at 8192 and passes; 8085 does not.
        if (length < 8184 && offset + 8 + length > kBlock) {
            out.problem = "record crosses a block end";
            return out;
        }
        PageRecordRead r;
        r.kind = kind;
        r.block = static_cast<int32_t>(block);
        r.offset = static_cast<int32_t>(offset);
        r.payload.assign(h + 8, h + 8 + length);
        if (kind == 0) {
            // A filler at offset 8000 must have length 184.
            if (offset + 8 + length != kBlock) {
                out.problem = "filler does not end the block";
                return out;
            }
            out.fillers.push_back(std::move(r));
        } else {
            out.records.push_back(std::move(r));
        }
        // The next record may follow a spanning one inside its last block: length 10000 from
        // position 0 leads to 10008, which is block 1, offset 1816.
        pos += 8 + length;
    }
    out.ok = true;
    return out;
}

PageStoreRead pageStoreReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    const int fh = fileOpenRead(path.c_str());
    if (fh < 0) {
        PageStoreRead out;
        out.problem = "cannot open " + path;
        return out;
    }
    uint8_t buffer[kBlock];
    int32_t n;
    while ((n = fileRead(fh, buffer, kBlock)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    fileClose(fh);
    return pageStoreReadBytes(bytes);
}
