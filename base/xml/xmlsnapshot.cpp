// The XMLX snapshot: a document's pools and node array dumped as they are in
// memory, in LZMA-compressed blocks. The layout is documented in xml.h.
//
// A snapshot comes from outside, so the reader trusts none of it: every
// block must have the length its header count gives, a stored block may not
// promise more bytes than the file still holds, the pools must be well formed
// (xmlPoolAdopt), every name and text id of a node must be the start of a
// text in its pool, and the last node must be XK_DOCUMENT_END.
#include "base/files/hostpath.h"
#include "base/xml/lzmacodec.h"
#include "base/xml/xml.h"
#include "base/xml/xmledit.h"
#include "base/xml/xmlinternal.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "snapshot blocks are the little-endian arrays of memory");

namespace {

constexpr size_t kHeaderSize = 36;
constexpr uint32_t kRawLimit = 16; // blocks up to this size are never compressed

uint32_t getU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t getU16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void putU32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

void putU16(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// The bytes a snapshot is read from: an open file or a memory block.
class Source {
  public:
    explicit Source(FILE* f) : file_(f)
    {
        if (!xmlFileSpan(f, &position_, &remaining_))
            position_ = remaining_ = 0;
    }
    Source(const void* data, size_t size)
        : memory_(static_cast<const unsigned char*>(data)), remaining_(size)
    {
    }

    uint64_t position() const { return position_; }
    uint64_t remaining() const { return remaining_; }

    bool read(void* to, size_t n)
    {
        if (n > remaining_)
            return false;
        if (memory_ != nullptr)
            std::memcpy(to, memory_ + position_, n);
        else if (n > 0 && std::fread(to, 1, n, file_) != n)
            return false;
        position_ += n;
        remaining_ -= n;
        return true;
    }

  private:
    FILE* file_ = nullptr;
    const unsigned char* memory_ = nullptr;
    uint64_t position_ = 0;
    uint64_t remaining_ = 0;
};

// The key of a block's leading bytes (xmlWriteBlob).
struct BlobKey {
    const unsigned char* bytes = nullptr;
    uint32_t length = 0;
};

// Combines n bytes at p, the bytes from position `from` of a block's
// payload on, with the key; only the first kXmlBlobKeyedBytes count.
void scramble(unsigned char* p, size_t n, size_t from, const BlobKey& key)
{
    if (key.length == 0)
        return;
    for (size_t i = 0; i < n && from + i < kXmlBlobKeyedBytes; ++i)
        p[i] ^= key.bytes[(from + i) % key.length];
}

// One block into a new buffer; expected 0 accepts any raw length. A
// compressed block may hold at most maxRatio times its stored bytes.
unsigned char* readBlock(Source& src, uint32_t expected, uint32_t* length, const BlobKey& key = {},
                         uint64_t maxRatio = kXmlBlockMaxRatio)
{
    unsigned char head[8];
    if (!src.read(head, 8))
        return nullptr;
    const uint32_t raw = getU32(head);
    const uint32_t stored = getU32(head + 4);
    if (raw == 0 || (expected != 0 && raw != expected))
        return nullptr;
    if (stored == raw || stored == 0) {
        if (raw > src.remaining())
            return nullptr;
        unsigned char* data = static_cast<unsigned char*>(std::malloc(raw));
        if (data == nullptr || !src.read(data, raw)) {
            std::free(data);
            return nullptr;
        }
        scramble(data, raw, 0, key);
        *length = raw;
        return data;
    }
    if (kLzmaPropsSize + static_cast<uint64_t>(stored) > src.remaining())
        return nullptr;
    // A block may claim no more than its stored bytes can hold: a few bytes
    // that promise a huge array are refused before anything is unpacked.
    if (raw > (kLzmaPropsSize + static_cast<uint64_t>(stored)) * maxRatio)
        return nullptr;
    unsigned char props[kLzmaPropsSize];
    unsigned char* packed = static_cast<unsigned char*>(std::malloc(stored));
    unsigned char* data = nullptr;
    if (packed != nullptr && src.read(props, kLzmaPropsSize) && src.read(packed, stored)) {
        scramble(props, kLzmaPropsSize, 0, key);
        scramble(packed, stored, kLzmaPropsSize, key);
        data = lzmaUncompress(packed, stored, props, raw);
    }
    std::free(packed);
    if (data != nullptr)
        *length = raw;
    return data;
}

bool writeBytes(FILE* f, const void* p, size_t n)
{
    return n == 0 || std::fwrite(p, 1, n, f) == n;
}

bool writeBlock(FILE* f, const void* data, uint32_t length, const BlobKey& key = {},
                uint64_t maxRatio = kXmlBlockMaxRatio, uint32_t rawLimit = kRawLimit)
{
    if (length == 0)
        return true; // an empty block is never written
    unsigned char head[8];
    if (length > rawLimit) {
        unsigned char* packed = static_cast<unsigned char*>(std::malloc(length));
        size_t packedLength = length;
        unsigned char props[kLzmaPropsSize];
        const bool shorter =
            packed != nullptr &&
            lzmaCompress(packed, &packedLength, static_cast<const unsigned char*>(data), length,
                         props) == 0 &&
            packedLength < length &&
            length <= (kLzmaPropsSize + static_cast<uint64_t>(packedLength)) * maxRatio;
        if (shorter) {
            scramble(props, kLzmaPropsSize, 0, key);
            scramble(packed, packedLength, kLzmaPropsSize, key);
            putU32(head, length);
            putU32(head + 4, static_cast<uint32_t>(packedLength));
            const bool ok = writeBytes(f, head, 8) && writeBytes(f, props, kLzmaPropsSize) &&
                            writeBytes(f, packed, packedLength);
            std::free(packed);
            return ok;
        }
        std::free(packed);
    }
    putU32(head, length);
    putU32(head + 4, length);
    // The scrambled leading bytes go from a copy; the caller's data stays.
    unsigned char lead[kXmlBlobKeyedBytes];
    const size_t leadLength =
        key.length > 0 ? (length < kXmlBlobKeyedBytes ? length : kXmlBlobKeyedBytes) : 0;
    std::memcpy(lead, data, leadLength);
    scramble(lead, leadLength, 0, key);
    return writeBytes(f, head, 8) && writeBytes(f, lead, leadLength) &&
           writeBytes(f, static_cast<const unsigned char*>(data) + leadLength, length - leadLength);
}

// A string of the header: up to its zero byte; empty when it cannot be read.
std::string readString(Source& src, uint16_t length)
{
    std::string s(length, '\0');
    if (length == 0 || !src.read(s.data(), length))
        return std::string();
    s.resize(std::strlen(s.c_str()));
    return s;
}

// A pool from its two blocks; false when they are missing or damaged.
bool readPool(Source& src, XmlStringPool* pool, uint32_t count, uint32_t used)
{
    if (used == 0)
        return count == 0; // an empty pool keeps its fresh blocks
    if (count > 0x3FFFFFFFu)
        return false;
    uint32_t length = 0;
    uint32_t* offsets = nullptr;
    if (count > 0) {
        offsets = reinterpret_cast<uint32_t*>(readBlock(src, count * 4, &length));
        if (offsets == nullptr)
            return false;
    }
    char* text = reinterpret_cast<char*>(readBlock(src, used, &length));
    if (text == nullptr) {
        std::free(offsets);
        return false;
    }
    return xmlPoolAdopt(pool, text, used, offsets, count) == 1;
}

bool isTextStart(const XmlStringPool* pool, uint32_t id)
{
    return id == 0 || (id < pool->textUsed && pool->text[id - 1] == 0);
}

bool validNodes(const XmlDocument* doc)
{
    const XmlNode* nodes = doc->nodes;
    const uint32_t n = doc->nodeCount;
    if (n < 2 || nodes[0].nameId != 0 || nodes[0].kind != 0 || nodes[0].textId != 0 ||
        (nodes[n - 1].kind & 0x7FFFu) != XK_DOCUMENT_END)
        return false;
    for (uint32_t i = 1; i < n; ++i) {
        const XmlNode& node = nodes[i];
        const unsigned kind = node.kind & 0x7FFFu;
        const bool known =
            kind == 0 || kind == XK_DOCUMENT_END || kind == XK_TEXT || kind >= XK_COMMENT;
        if (xmlIsAttribute(node.kind) ? !isTextStart(doc->names, kind) : !known)
            return false;
        if (!isTextStart(doc->names, node.nameId) || !isTextStart(doc->texts, node.textId))
            return false;
    }
    return true;
}

// With owner, the snapshot must have been written detached (no texts); the
// document then shares owner's texts pool and its text ids are checked
// against that.
XmlDocument* readSnapshot(Source& src, bool withMagic, XmlDocument* owner = nullptr)
{
    unsigned char header[kHeaderSize];
    if (withMagic && (!src.read(header, 4) || std::memcmp(header, "XMLX", 4) != 0))
        return nullptr;
    if (!src.read(header, kHeaderSize))
        return nullptr;
    const uint32_t userValue = getU32(header + 4);
    const uint32_t namesCount = getU32(header + 8);
    const uint32_t namesUsed = getU32(header + 12);
    const uint32_t textsCount = getU32(header + 16);
    const uint32_t textsUsed = getU32(header + 20);
    const uint32_t nodeCount = getU32(header + 24);
    // Name ids must stay below the node kinds.
    if (namesUsed > kXmlNameIdLimit || nodeCount > 0x1FFFFFFFu)
        return nullptr;
    if (owner != nullptr && (owner->texts == nullptr || textsCount != 0 || textsUsed != 0))
        return nullptr;

    XmlDocument* doc = xmlCreate(0);
    if (doc == nullptr)
        return nullptr;
    doc->userValue = userValue;
    doc->caseSensitive = header[34] ? 1 : 0;
    doc->utf8 = header[35] ? 1 : 0;
    doc->encoding = readString(src, getU16(header + 28));
    doc->version = readString(src, getU16(header + 30));
    doc->fileName = readString(src, getU16(header + 32));

    bool ok = readPool(src, doc->names, namesCount, namesUsed) &&
              readPool(src, doc->texts, textsCount, textsUsed);
    if (ok && owner != nullptr) {
        xmlPoolFree(doc->texts);
        doc->texts = owner->texts;
        doc->sharedTexts = 1;
    }
    if (ok && nodeCount > 0) {
        uint32_t length = 0;
        doc->nodes = reinterpret_cast<XmlNode*>(
            readBlock(src, nodeCount * 8, &length, BlobKey{}, kXmlNodeBlockMaxRatio));
        doc->nodeCount = doc->nodeCapacity = doc->nodes ? nodeCount : 0;
        ok = doc->nodes != nullptr && validNodes(doc);
    } else if (ok) {
        // No nodes stored: an ordinary empty document.
        doc->nodes = static_cast<XmlNode*>(std::calloc(1, sizeof(XmlNode)));
        doc->nodeCount = doc->nodeCapacity = 1;
        ok = doc->nodes != nullptr;
    }
    if (!ok) {
        xmlFreeDocument(doc);
        return nullptr;
    }
    return doc;
}

// With detach the texts pool is left out (counts 0): the node text ids keep
// naming texts of the pool the document shares.
bool writeSnapshot(XmlDocument* doc, FILE* f, bool withMagic, bool withNodes, bool detach)
{
    const XmlStringPool* names = doc->names;
    const XmlStringPool* texts = doc->texts;
    const bool ended =
        doc->nodeCount > 1 && (doc->nodes[doc->nodeCount - 1].kind & 0x7FFFu) == XK_DOCUMENT_END;
    const uint64_t nodeCount = withNodes ? doc->nodeCount + (ended ? 0 : 1) : 0;
    if (nodeCount > 0x1FFFFFFFu)
        return false;

    std::string fileName = doc->fileName;
    const size_t slash = fileName.find_last_of("\\/");
    if (slash != std::string::npos)
        fileName.erase(0, slash + 1);
    const std::string* strings[3] = {&doc->encoding, &doc->version, &fileName};

    unsigned char header[4 + kHeaderSize] = {'X', 'M', 'L', 'X'};
    unsigned char* h = header + 4;
    putU32(h, kXmlxVersion);
    putU32(h + 4, doc->userValue);
    putU32(h + 8, withNodes ? names->entryCount : 0);
    putU32(h + 12, withNodes ? names->textUsed : 0);
    putU32(h + 16, detach ? 0 : texts->entryCount);
    putU32(h + 20, detach ? 0 : texts->textUsed);
    putU32(h + 24, static_cast<uint32_t>(nodeCount));
    for (int i = 0; i < 3; ++i)
        putU16(h + 28 + 2 * i,
               static_cast<uint16_t>(std::min<size_t>(strings[i]->size(), 0xFFFE) + 1));
    h[34] = doc->caseSensitive ? 1 : 0;
    h[35] = doc->utf8 ? 1 : 0;
    bool ok = withMagic ? writeBytes(f, header, sizeof header) : writeBytes(f, h, kHeaderSize);
    for (int i = 0; i < 3 && ok; ++i)
        ok = writeBytes(f, strings[i]->c_str(), std::min<size_t>(strings[i]->size(), 0xFFFE)) &&
             writeBytes(f, "", 1);
    if (ok && withNodes) {
        ok = writeBlock(f, names->offsets, names->entryCount * 4) &&
             writeBlock(f, names->text, names->textUsed);
    }
    if (ok && !detach) {
        ok = writeBlock(f, texts->offsets, texts->entryCount * 4) &&
             writeBlock(f, texts->text, texts->textUsed);
    }
    if (ok && withNodes) {
        if (ended) {
            ok = writeBlock(f, doc->nodes, doc->nodeCount * 8, BlobKey{}, kXmlNodeBlockMaxRatio);
        } else {
            XmlNode* copy = static_cast<XmlNode*>(std::malloc(nodeCount * sizeof(XmlNode)));
            ok = copy != nullptr;
            if (ok) {
                std::memcpy(copy, doc->nodes, doc->nodeCount * sizeof(XmlNode));
                copy[nodeCount - 1] = XmlNode{0, XK_DOCUMENT_END, 0};
                ok = writeBlock(f, copy, static_cast<uint32_t>(nodeCount * sizeof(XmlNode)),
                                BlobKey{}, kXmlNodeBlockMaxRatio);
            }
            std::free(copy);
        }
    }
    return ok;
}

} // namespace

bool xmlFileSpan(FILE* f, uint64_t* position, uint64_t* remaining)
{
#ifdef _WIN32
    const int64_t at = _ftelli64(f);
    const bool ok = at >= 0 && _fseeki64(f, 0, SEEK_END) == 0;
    const int64_t end = ok ? _ftelli64(f) : -1;
    const bool back = at >= 0 && _fseeki64(f, at, SEEK_SET) == 0;
#else
    const int64_t at = ftello(f);
    const bool ok = at >= 0 && fseeko(f, 0, SEEK_END) == 0;
    const int64_t end = ok ? ftello(f) : -1;
    const bool back = at >= 0 && fseeko(f, at, SEEK_SET) == 0;
#endif
    if (!ok || !back || end < at)
        return false;
    *position = static_cast<uint64_t>(at);
    *remaining = static_cast<uint64_t>(end - at);
    return true;
}

namespace {

// A snapshot from the open file, else from the path (opened and closed
// here); with an owner a detached one that shares the owner's texts.
XmlDocument* readSnapshotFile(const char* path, FILE* file, XmlDocument* owner)
{
    FILE* f = file;
    if (f == nullptr) {
        if (path == nullptr || path[0] == 0)
            return nullptr;
        f = hostOpenFile(path, "rb");
        if (f == nullptr)
            return nullptr;
    }
    Source src(f);
    XmlDocument* doc = readSnapshot(src, src.position() == 0, owner);
    if (f != file)
        std::fclose(f);
    return doc;
}

} // namespace

XmlDocument* xmlReadSnapshot(const char* path, FILE* file)
{
    return readSnapshotFile(path, file, nullptr);
}

XmlDocument* xmlReadSnapshotMemory(const void* data, size_t size)
{
    if (data == nullptr)
        return nullptr;
    Source src(data, size);
    return readSnapshot(src, true);
}

int32_t xmlWriteSnapshot(XmlDocument* doc, const char* path, FILE* file, int32_t withNodes,
                         int32_t detachTexts)
{
    if (doc == nullptr || doc->nodes == nullptr || doc->names == nullptr || doc->texts == nullptr)
        return 0;
    if (!xmlPrepareWrite(doc))
        return 0;
    if (doc->sharedTexts && !detachTexts) {
        // The snapshot holds the texts the nodes use, in a pool of its own.
        XmlDocument* own = xmlCopyDocument(doc);
        if (own == nullptr)
            return 0;
        const int32_t written = xmlWriteSnapshot(own, path, file, withNodes, 0);
        xmlFreeDocument(own);
        return written;
    }
    const bool detach = detachTexts && doc->sharedTexts;
    xmlPoolCompact(doc->names, 1);
    if (!detach)
        xmlPoolCompact(doc->texts, 1);
    if (doc->names->entryShift || (!detach && doc->texts->entryShift))
        return 0; // compaction found no memory
    if (file != nullptr) {
        uint64_t position = 0;
        uint64_t remaining = 0;
        const bool atStart = xmlFileSpan(file, &position, &remaining) && position == 0;
        return writeSnapshot(doc, file, atStart, withNodes != 0, detach) ? 1 : 0;
    }
    XmlNewFile out;
    if (!xmlNewFileOpen(out, path))
        return 0;
    if (!writeSnapshot(doc, out.file, true, withNodes != 0, detach)) {
        xmlNewFileAbandon(out);
        return 0;
    }
    return xmlNewFileCommit(out) ? 1 : 0;
}

XmlDocument* xmlReadSnapshotShared(const char* path, FILE* file, XmlDocument* owner)
{
    return owner != nullptr ? readSnapshotFile(path, file, owner) : nullptr;
}

unsigned char* xmlReadBlob(FILE* file, uint32_t* length, const void* key, uint32_t keyLength)
{
    if (file == nullptr || length == nullptr || (key == nullptr && keyLength > 0))
        return nullptr;
    Source src(file);
    return readBlock(src, 0, length,
                     BlobKey{static_cast<const unsigned char*>(key), key ? keyLength : 0});
}

int32_t xmlWriteBlob(FILE* file, const void* data, uint32_t length, const void* key,
                     uint32_t keyLength)
{
    if (file == nullptr || (data == nullptr && length > 0) || (key == nullptr && keyLength > 0))
        return 0;
    return writeBlock(file, data, length,
                      BlobKey{static_cast<const unsigned char*>(key), key ? keyLength : 0})
               ? 1
               : 0;
}

unsigned char* xmlReadBlobPlain(FILE* file, uint32_t* length)
{
    return xmlReadBlob(file, length);
}

int32_t xmlWriteBlobPlain(FILE* file, const void* data, uint32_t length)
{
    if (file == nullptr || (data == nullptr && length > 0))
        return 0;
    return writeBlock(file, data, length, BlobKey{}, kXmlBlockMaxRatio, 0) ? 1 : 0;
}
