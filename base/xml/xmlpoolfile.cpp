// String pools in files. See xmlpoolfile.h.
#include "base/xml/xmlpoolfile.h"

#include "base/xml/xml.h"
#include "base/xml/xmlinternal.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>

// Saves string pools and byte pools at the current position of an open file and loads them back,
// and lists a string pool's texts in a text file. A saver writes a magic and three header words,
// then the entries and then the content, raw or as blocks. The loaders check the header, fetch
// both parts through readPart in that same order and hand the buffers to a fresh pool, whose adopt
// call decides whether they are well formed. Integers go out as they lie in memory, hence the
// little-endian requirement.
static_assert(std::endian::native == std::endian::little,
              "pool files are read and written as little-endian memory");

namespace {

constexpr char kMagic[4] = {'X', 'P', 'O', 'L'};
constexpr char kByteMagic[4] = {'X', 'B', 'P', 'L'};
constexpr uint32_t kBlocks = 1;
constexpr uint32_t kUnsorted = 2;

bool writeAll(FILE* f, const void* p, size_t n)
{
    return n == 0 || std::fwrite(p, 1, n, f) == n;
}

// One part of n bytes: raw, or as a block; a new buffer, or null.
unsigned char* readPart(FILE* f, uint64_t n, bool blocks)
{
    // The savers write nothing for an empty part, so nothing is read here. The one-byte buffer
    // keeps null free to mean failure.
    if (n == 0)
        return static_cast<unsigned char*>(std::malloc(1));
    uint64_t position = 0, remaining = 0;
    if (!xmlFileSpan(f, &position, &remaining))
        return nullptr;
    if (!blocks) {
        // Checked before the allocation, so a header count larger than the rest of the file costs
        // no memory.
        if (n > remaining)
            return nullptr;
        unsigned char* data = static_cast<unsigned char*>(std::malloc(n));
        if (data != nullptr && std::fread(data, 1, n, f) != n) {
            std::free(data);
            data = nullptr;
        }
        return data;
    }
    uint32_t length = 0;
    unsigned char* data = xmlReadBlob(f, &length);
    // xmlReadBlob accepts any raw length, so the block's own length must still be matched against
    // the header.
    if (data != nullptr && length != n) {
        std::free(data);
        data = nullptr;
    }
    return data;
}

} // namespace

int32_t xmlPoolSave(XmlStringPool* pool, FILE* file, int32_t blocks)
{
    if (pool == nullptr || file == nullptr)
        return 0;
    const uint32_t count = pool->entryCount;
    // A pool without a text block is saved as one zero byte, because xmlPoolLoad refuses a used
    // size of 0.
    const uint32_t used = pool->text != nullptr ? pool->textUsed : 1;
    std::string offsets(static_cast<size_t>(count) * 4u, '\0');
    for (uint32_t i = 0; i < count; ++i) {
        // The ids are gathered in pool order before anything is written, so a failure here leaves
        // the file untouched.
        const uint32_t id = xmlPoolEntryId(pool, i);
        if (id == 0)
            return 0; // short memory while ordering
        std::memcpy(&offsets[static_cast<size_t>(i) * 4u], &id, 4);
    }
    const char empty[1] = {0};
    const char* text = pool->text != nullptr ? pool->text : empty;
    // A sorted raw pool gets flags 0, an unsorted one saved as blocks gets 1 | 2 = 3.
    uint32_t head[3] = {count, used, (blocks ? kBlocks : 0) | (pool->sorted ? 0 : kUnsorted)};
    if (!writeAll(file, kMagic, 4) || !writeAll(file, head, sizeof head))
        return 0;
    if (blocks) {
        return xmlWriteBlob(file, offsets.data(), static_cast<uint32_t>(offsets.size())) &&
                       xmlWriteBlob(file, text, used)
                   ? 1
                   : 0;
    }
    return writeAll(file, offsets.data(), offsets.size()) && writeAll(file, text, used) ? 1 : 0;
}

XmlStringPool* xmlPoolLoad(FILE* file)
{
    if (file == nullptr)
        return nullptr;
    char magic[4];
    uint32_t head[3];
    // Unknown flag bits are refused: flags 4 leave 4 after masking with ~3.
    if (std::fread(magic, 1, 4, file) != 4 || std::memcmp(magic, kMagic, 4) != 0 ||
        std::fread(head, 1, sizeof head, file) != sizeof head || head[1] == 0 ||
        (head[2] & ~(kBlocks | kUnsorted)) != 0)
        return nullptr;
    const bool blocks = (head[2] & kBlocks) != 0;
    // The size is computed in 64 bits; a count of 0x40000000 times 4 would wrap to 0 in 32 bits
    // and pass for an empty part.
    unsigned char* offsets = readPart(file, static_cast<uint64_t>(head[0]) * 4u, blocks);
    unsigned char* text = offsets != nullptr ? readPart(file, head[1], blocks) : nullptr;
    // The pool is created last, so a null pool stands for every earlier failure and one cleanup
    // serves them all; free accepts null.
    XmlStringPool* pool = text != nullptr ? xmlPoolNew() : nullptr;
    if (pool == nullptr) {
        std::free(offsets);
        std::free(text);
        return nullptr;
    }
    // The pool takes both blocks and checks them.
    if (!xmlPoolAdopt(pool, reinterpret_cast<char*>(text), head[1],
                      head[0] ? reinterpret_cast<uint32_t*>(offsets) : nullptr, head[0],
                      (head[2] & kUnsorted) ? 0 : 1)) {
        // With no entries the pool was given null instead of the placeholder from readPart, so
        // that byte still belongs to this function, here and on success.
        if (head[0] == 0)
            std::free(offsets);
        xmlPoolFree(pool);
        return nullptr;
    }
    if (head[0] == 0)
        std::free(offsets);
    return pool;
}

int32_t xmlBytePoolSave(XmlBytePool* pool, FILE* file, int32_t blocks)
{
    if (pool == nullptr || file == nullptr)
        return 0;
    const uint32_t count = pool->entryCount;
    const uint32_t used = pool->bytesUsed;
    const uint32_t head[3] = {count, used, blocks ? kBlocks : 0};
    if (!writeAll(file, kByteMagic, 4) || !writeAll(file, head, sizeof head))
        return 0;
    // Entries are stored as the pairs lie in memory, so unlike xmlPoolSave no ordering step is
    // needed.
    const uint64_t entryBytes = static_cast<uint64_t>(count) * sizeof(XmlPoolPair);
    if (blocks) {
        return (count == 0 ||
                xmlWriteBlob(file, pool->entries, static_cast<uint32_t>(entryBytes))) &&
                       (used == 0 || xmlWriteBlob(file, pool->bytes, used))
                   ? 1
                   : 0;
    }
    return writeAll(file, pool->entries, entryBytes) && writeAll(file, pool->bytes, used) ? 1 : 0;
}

XmlBytePool* xmlBytePoolLoad(FILE* file)
{
    if (file == nullptr)
        return nullptr;
    char magic[4];
    uint32_t head[3];
    // A byte count of 0 is valid here, unlike in a string pool, and the unsorted flag is refused:
    // 2 & ~1 is not 0.
    if (std::fread(magic, 1, 4, file) != 4 || std::memcmp(magic, kByteMagic, 4) != 0 ||
        std::fread(head, 1, sizeof head, file) != sizeof head || (head[2] & ~kBlocks) != 0)
        return nullptr;
    const bool blocks = (head[2] & kBlocks) != 0;
    unsigned char* entries =
        readPart(file, static_cast<uint64_t>(head[0]) * sizeof(XmlPoolPair), blocks);
    unsigned char* bytes = entries != nullptr ? readPart(file, head[1], blocks) : nullptr;
    XmlBytePool* pool = bytes != nullptr ? xmlBytePoolNew() : nullptr;
    if (pool == nullptr) {
        std::free(entries);
        std::free(bytes);
        return nullptr;
    }
    // The pool takes both blocks and checks them.
    if (!xmlBytePoolAdopt(pool, bytes, head[1], reinterpret_cast<XmlPoolPair*>(entries), head[0])) {
        // Neither buffer is freed here, since both were handed over, even the placeholder of an
        // empty part.
        xmlBytePoolFree(pool);
        return nullptr;
    }
    return pool;
}

int32_t xmlPoolWriteListing(XmlStringPool* pool, const char* path)
{
    if (pool == nullptr)
        return 0;
    XmlNewFile file;
    if (!xmlNewFileOpen(file, path))
        return 0;
    std::string out = "Lfd-Nr:Position Inhalt\r\n";
    // Two 32-bit numbers of at most 10 digits, a space and the ending zero need 22 bytes.
    char head[40];
    for (uint32_t i = 0; i < pool->entryCount; ++i) {
        const uint32_t id = xmlPoolEntryId(pool, i);
        // Columns are padded to 7 and 8 characters but not cut; a longer number shifts the rest of
        // its line.
        std::snprintf(head, sizeof head, "%-7lu%-8lu ", static_cast<unsigned long>(i + 1),
                      static_cast<unsigned long>(id));
        out += head;
        out += xmlPoolText(pool, id);
        out += "\r\n";
    }
    // The whole listing is built in memory and written at once; if that fails, the new file is
    // abandoned instead of replacing the one at path.
    if (!writeAll(file.file, out.data(), out.size())) {
        xmlNewFileAbandon(file);
        return 0;
    }
    return xmlNewFileCommit(file) ? 1 : 0;
}
