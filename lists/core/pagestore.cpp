// The page store's file, its page writers and its picture cache: records are
// gathered in one 8192-byte block and written a block at a time to "dsl.dsl"
// in the temporary folder (layout in lists/core/pagestore.h).
#include "lists/core/pagestore.h"

#include "base/appstate.h"
#include "base/check.h"
#include "base/files/files.h"
#include "base/files/replacingfile.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cstring>

namespace {

ListPictureLoader pictureLoader = nullptr;
ListBitmapResourceLoader resourceLoader = nullptr;

bool storeWrites(const ListContext& ctx)
{
    return ctx.outputMode < 2;
}

void put16(uint8_t* p, int32_t v)
{
    const auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A value for a 16-bit field: held at the field's range, and counted, never
// wrapped.
int32_t fit16(ListContext& ctx, int32_t v)
{
    if (v < INT16_MIN || v > INT16_MAX) {
        ++ctx.storeClamped;
        return std::clamp<int32_t>(v, INT16_MIN, INT16_MAX);
    }
    return v;
}

// Writes the block buffer to the end of the file. A block that cannot be
// written is dropped and the build goes on; the context keeps the failure
// for the driver, which then prints nothing of the cut list.
void writeBlockOut(ListContext& ctx)
{
    int fh = ctx.storePath.empty() ? -1 : fileOpenOrCreate(ctx.storePath.c_str(), 0);
    const bool written = fh >= 0 && fileSeek(fh, 0, SEEK_END) >= 0 &&
                         fileWrite(fh, ctx.storeBytes, kPageBlockSize) == kPageBlockSize;
    if (fileClose(fh) != 0 || !written)
        listNoteWriteFailure(ctx, ctx.storePath.c_str());
    std::memset(ctx.storeBytes, 0, kPageBlockSize);
    ctx.storeUsed = 0;
}

// Header and payload of one record through the block rule.
int writeRecord(ListContext& ctx, uint16_t kind, const uint8_t* payload, int32_t length)
{
    uint8_t header[kPageHeaderSize];
    put16(header, kind);
    put16(header + 2, kPageMarker);
    put32(header + 4, static_cast<uint32_t>(length));
    TV_ASSERT(length >= 0);
    pageStoreReserve(ctx, kPageHeaderSize + length);
    // The block rule: the header starts a block or fits before its filler.
    TV_ASSERT(!ctx.storeBytes || ctx.storeUsed == 0 ||
              ctx.storeUsed + kPageHeaderSize + length < kPageBlockPayload);
    pageStoreWrite(ctx, header, kPageHeaderSize);
    pageStoreWrite(ctx, payload, length);
    return 1;
}

int writeBox(ListContext& ctx, int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t style,
             uint32_t colour)
{
    if (!storeWrites(ctx))
        return 0;
    uint8_t p[16] = {};
    put16(p, fit16(ctx, x1));
    put16(p + 2, fit16(ctx, x2));
    put16(p + 4, fit16(ctx, y1));
    put16(p + 6, fit16(ctx, y2));
    put16(p + 8, std::clamp<int32_t>(style, INT16_MIN, INT16_MAX));
    put32(p + 12, colour);
    return writeRecord(ctx, PAGE_BOX, p, sizeof p);
}

int writePicture(ListContext& ctx, uint16_t kind, int32_t index, int32_t x, int32_t y,
                 int32_t width, int32_t anchor, int32_t flags, int32_t explicitWidth)
{
    uint8_t p[20] = {};
    put16(p, fit16(ctx, x));
    put16(p + 2, fit16(ctx, width));
    put16(p + 4, fit16(ctx, y));
    put16(p + 6, anchor == -1 ? -1 : 0);
    put16(p + 8, fit16(ctx, index));
    put32(p + 12, static_cast<uint32_t>(flags));
    put32(p + 16, static_cast<uint32_t>(explicitWidth));
    return writeRecord(ctx, kind, p, sizeof p);
}

int32_t textLength(int32_t length, const char* text)
{
    if (!text)
        return 0;
    const size_t whole = std::strlen(text);
    if (length <= 0 || static_cast<size_t>(length) > whole)
        length = static_cast<int32_t>(std::min<size_t>(whole, INT16_MAX));
    return std::min<int32_t>(length, INT16_MAX); // the field holds 16 bits
}

uint32_t get32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

std::string pageStorePath(const char* tempFolder)
{
    std::string path = tempFolder ? tempFolder : "";
    if (path.size() > 240)
        path.resize(240);
    if (path.size() <= 1)
        return "dsl.dsl";
    if (path.back() != '\\')
        path += '\\';
    return path + "dsl.dsl";
}

int pageStoreOpen(ListContext& ctx)
{
    pageStoreDiscard(ctx);
    if (ctx.storeBlock) {
        // The context holds the buffer locked while it is open.
        memUnlock(ctx.storeBlock);
        memFree(ctx.storeBlock);
        ctx.storeBlock = nullptr;
        ctx.storeBytes = nullptr;
    }
    ctx.storeClamped = 0;
    ctx.storePath = pageStorePath(appState.sysInfo.tempFolder);
    fileDelete(ctx.storePath.c_str());
    int fh = fileOpenOrCreate(ctx.storePath.c_str(), kFileCreate);
    if (fh < 0) {
        ctx.storePath.clear();
        return 0;
    }
    (void)fileClose(fh); // nothing written yet
    ctx.storeBlock = memAlloc(kPageBlockSize);
    if (!ctx.storeBlock)
        return 0;
    ctx.storeBytes = static_cast<uint8_t*>(memLock(ctx.storeBlock));
    return 1;
}

void pageStoreClose(ListContext& ctx)
{
    if (!ctx.storeBlock)
        return;
    pageStoreReserve(ctx, 0);
    memUnlock(ctx.storeBlock);
    memFree(ctx.storeBlock);
    ctx.storeBlock = nullptr;
    ctx.storeBytes = nullptr;
}

void pageStoreDiscard(ListContext& ctx)
{
    if (!ctx.storePath.empty())
        fileDelete(ctx.storePath.c_str());
    ctx.storePath.clear();
    ctx.storeUsed = 0;
    ctx.pageCount = 0;
    ctx.pictures.clear();
}

void pageStoreReset(ListContext& ctx)
{
    ctx.storeUsed = 0;
    ctx.pageCount = 0;
    if (ctx.storeBytes)
        std::memset(ctx.storeBytes, 0, kPageBlockSize);
    if (!ctx.storePath.empty()) {
        // A store that keeps its old pages would print them before the new
        // ones: kept as the run's write failure, so that nothing is printed.
        int fh = fileOpenOrCreate(ctx.storePath.c_str(), 0);
        if (fh >= 0) {
            if (!fileTruncate(fh, 0))
                listNoteWriteFailure(ctx, ctx.storePath.c_str());
            (void)fileClose(fh); // nothing written
        }
    }
}

int pageStoreReserve(ListContext& ctx, int32_t size)
{
    if (!ctx.storeBytes)
        return 1;
    if (size > 0 && (ctx.storeUsed == 0 || ctx.storeUsed + size < kPageBlockPayload))
        return 1;
    if (ctx.storeUsed == 0)
        return 1;
    TV_ASSERT(ctx.storeUsed > 0 && ctx.storeUsed <= kPageBlockSize);
    if (ctx.storeUsed <= kPageBlockPayload) {
        uint8_t* filler = ctx.storeBytes + ctx.storeUsed;
        put16(filler, PAGE_FILLER);
        put16(filler + 2, kPageMarker);
        put32(filler + 4, static_cast<uint32_t>(kPageBlockPayload - ctx.storeUsed));
    }
    writeBlockOut(ctx);
    return 1;
}

int pageStoreWrite(ListContext& ctx, const void* bytes, int32_t count)
{
    if (!ctx.storeBytes)
        return 1;
    const auto* from = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        const int32_t n = std::min(count, kPageBlockSize - ctx.storeUsed);
        std::memcpy(ctx.storeBytes + ctx.storeUsed, from, n);
        ctx.storeUsed += n;
        from += n;
        count -= n;
        if (ctx.storeUsed == kPageBlockSize)
            pageStoreReserve(ctx, 0);
    }
    return 1;
}

void pageBegin(ListContext& ctx, int32_t pageNumber, int32_t)
{
    if (!storeWrites(ctx))
        return;
    uint8_t p[4] = {};
    put16(p, std::clamp<int32_t>(pageNumber, INT16_MIN, INT16_MAX));
    ++ctx.pageCount;
    writeRecord(ctx, PAGE_BEGIN, p, sizeof p);
}

void pageLine(ListContext& ctx, int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t thickness)
{
    if (!storeWrites(ctx))
        return;
    uint8_t p[16] = {};
    put16(p, fit16(ctx, x1));
    put16(p + 2, fit16(ctx, x2));
    put16(p + 4, fit16(ctx, y1));
    put16(p + 6, fit16(ctx, y2));
    put16(p + 8, std::clamp<int32_t>(thickness, INT16_MIN, INT16_MAX));
    writeRecord(ctx, PAGE_LINE, p, sizeof p);
}

void pageFrame(ListContext& ctx, int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t style)
{
    writeBox(ctx, x1, x2, y1, y2, style, 0);
}

void pageFillRect(ListContext& ctx, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  uint32_t colour)
{
    writeBox(ctx, left, right + 1, top, bottom + 1, -2, colour);
}

void pageSelectFont(ListContext& ctx, int32_t index)
{
    if (!storeWrites(ctx) || index < 0 || index >= static_cast<int32_t>(ctx.fonts.size()))
        return;
    uint8_t p[2];
    put16(p, index);
    writeRecord(ctx, PAGE_FONT, p, sizeof p);
}

void pageDrawText(ListContext& ctx, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  uint32_t format, int32_t length, const char* text)
{
    if (!storeWrites(ctx))
        return;
    const int32_t n = textLength(length, text);
    if (n <= 0)
        return;
    std::vector<uint8_t> p(24 + n + 1, 0);
    put32(p.data(), static_cast<uint32_t>(left));
    put32(p.data() + 4, static_cast<uint32_t>(top));
    put32(p.data() + 8, static_cast<uint32_t>(right));
    put32(p.data() + 12, static_cast<uint32_t>(bottom));
    put32(p.data() + 16, format | kDtNoPrefix);
    put16(p.data() + 20, n);
    std::memcpy(p.data() + 24, text, n);
    writeRecord(ctx, PAGE_TEXT_RECT, p.data(), static_cast<int32_t>(p.size()));
}

void pageTextOut(ListContext& ctx, int32_t x, int32_t y, int32_t length, const char* text)
{
    if (!storeWrites(ctx))
        return;
    const int32_t n = textLength(length, text);
    std::vector<uint8_t> p(6 + n + 1, 0);
    put16(p.data(), fit16(ctx, x));
    put16(p.data() + 2, fit16(ctx, y));
    put16(p.data() + 4, n);
    if (n > 0)
        std::memcpy(p.data() + 6, text, n);
    writeRecord(ctx, PAGE_TEXT, p.data(), static_cast<int32_t>(p.size()));
}

void pageFooterPicture(ListContext& ctx, int32_t index, int32_t x, int32_t y, int32_t width,
                       int32_t anchor)
{
    if (!storeWrites(ctx))
        return;
    writePicture(ctx, PAGE_FOOTER_PICTURE, index, x, y, width, anchor, -1, 0);
}

int pagePicture(ListContext& ctx, const char* name, int32_t x, int32_t y, int32_t width,
                int32_t anchor, int32_t flags, int32_t explicitWidth)
{
    if (!storeWrites(ctx))
        return 0;
    const int32_t index = listLoadPicture(ctx, name);
    if (index < 0)
        return 0;
    return writePicture(ctx, PAGE_PICTURE, index, x, y, width, anchor, flags, explicitWidth);
}

// ---- Pictures ----

void pageStoreSetPictureLoader(ListPictureLoader loader)
{
    pictureLoader = loader;
}

void pageStoreSetResourceLoader(ListBitmapResourceLoader loader)
{
    resourceLoader = loader;
}

void pageStoreResetLoaders()
{
    pictureLoader = nullptr;
    resourceLoader = nullptr;
}

int32_t listLoadPicture(ListContext& ctx, const char* name)
{
    if (!name)
        return -1;
    for (size_t i = 0; i < ctx.pictures.size(); ++i)
        if (ctx.pictures[i].name == name)
            return static_cast<int32_t>(i);
    if (!pictureLoader)
        return -1;
    std::unique_ptr<ListPicture> picture = pictureLoader(name);
    if (!picture)
        return -1;
    PictureCacheEntry entry;
    entry.picture = std::move(picture);
    entry.name = std::string(name).substr(0, 1039);
    ctx.pictures.push_back(std::move(entry));
    return static_cast<int32_t>(ctx.pictures.size() - 1);
}

int32_t listRegisterPicture(ListContext& ctx, const char* name)
{
    const int32_t index = listLoadPicture(ctx, name);
    if (index >= 0)
        return index;
    if (!storeWrites(ctx))
        return 0;
    if (!name)
        return -1;
    std::vector<uint8_t> dib = pageLoadBmpFile(name);
    if (dib.empty() && resourceLoader) {
        dib = resourceLoader(name);
        if (!dib.empty() && !pageDibValid(dib.data(), static_cast<int32_t>(dib.size())))
            dib.clear();
    }
    if (dib.empty())
        return -1;
    PictureCacheEntry entry;
    entry.dib = std::move(dib);
    entry.name = std::string(name).substr(0, 1039);
    ctx.pictures.push_back(std::move(entry));
    return static_cast<int32_t>(ctx.pictures.size() - 1);
}

uint32_t pageDibHeaderSize(const uint8_t* dib)
{
    return get32(dib);
}

int32_t pageDibWidth(const uint8_t* dib)
{
    return static_cast<int16_t>(get16(dib + 4)); // at the same place in both headers
}

int32_t pageDibHeight(const uint8_t* dib)
{
    return pageDibHeaderSize(dib) == 12 ? static_cast<int16_t>(get16(dib + 6))
                                        : static_cast<int16_t>(get16(dib + 8));
}

namespace {

int32_t dibBitCount(const uint8_t* dib)
{
    return pageDibHeaderSize(dib) == 12 ? get16(dib + 10) : get16(dib + 14);
}

int64_t dibPaletteEntries(const uint8_t* dib)
{
    const uint32_t headerSize = pageDibHeaderSize(dib);
    const int32_t bits = dibBitCount(dib);
    if (headerSize >= 36 && get32(dib + 32) != 0)
        return get32(dib + 32);
    if (bits >= 16)
        return 0;
    return int64_t{1} << bits;
}

} // namespace

int32_t pageDibBitsOffset(const uint8_t* dib)
{
    const uint32_t headerSize = pageDibHeaderSize(dib);
    const int64_t entry = headerSize == 12 ? 3 : 4;
    return static_cast<int32_t>(headerSize + entry * dibPaletteEntries(dib));
}

bool pageDibValid(const uint8_t* dib, int32_t size)
{
    if (!dib || size < 12)
        return false;
    const uint32_t headerSize = pageDibHeaderSize(dib);
    if (headerSize != 12 && (headerSize < 40 || headerSize > static_cast<uint32_t>(size)))
        return false;
    const int32_t bits = dibBitCount(dib);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return false;
    if (headerSize >= 40 && get32(dib + 16) != 0) // compressed
        return false;
    const int64_t width = pageDibWidth(dib);
    const int64_t height = pageDibHeight(dib);
    if (width <= 0 || height == 0)
        return false;
    const int64_t palette = dibPaletteEntries(dib);
    if (palette > 256)
        return false;
    const int64_t bitsOffset = headerSize + (headerSize == 12 ? 3 : 4) * palette;
    const int64_t stride = ((width * bits + 31) / 32) * 4;
    const int64_t rows = height < 0 ? -height : height;
    return bitsOffset + stride * rows <= size;
}

std::vector<uint8_t> pageLoadBmpFile(const char* path)
{
    std::vector<uint8_t> dib;
    int fh = path ? fileOpenRead(path) : -1;
    if (fh < 0)
        return dib;
    uint8_t header[14];
    const int64_t fileLength = fileSize(fh);
    if (fileRead(fh, header, 14) != 14 || get16(header) != 0x4D42 || fileLength <= 14 ||
        fileLength > 256 * 1024 * 1024) {
        (void)fileClose(fh); // read only
        return dib;
    }
    dib.resize(static_cast<size_t>(fileLength - 14));
    size_t done = 0;
    while (done < dib.size()) {
        const int32_t want = static_cast<int32_t>(std::min<size_t>(16384, dib.size() - done));
        const int32_t got = fileRead(fh, dib.data() + done, want);
        if (got != want) {
            (void)fileClose(fh); // read only
            dib.clear();
            return dib;
        }
        done += want;
    }
    (void)fileClose(fh); // read only
    // The file's own offset of the bits must be where the header and the
    // palette end: that is where the bits are taken from when drawing.
    const uint32_t bitsAt = get32(header + 10);
    bool valid = pageDibValid(dib.data(), static_cast<int32_t>(dib.size()));
    if (valid && bitsAt != 0) {
        const int64_t ownOffset = int64_t{pageDibBitsOffset(dib.data())} + 14;
        valid = bitsAt == ownOffset;
    }
    if (!valid) {
        msgBoxFormat(MSGF_ERROR, IDS_PICTURE_DAMAGED, 0, path);
        dib.clear();
    }
    return dib;
}

void listNoteWriteFailure(ListContext& ctx, const char* path)
{
    if (ctx.writeFailure.empty())
        ctx.writeFailure = path && *path ? path : "?";
}

int listExportWrite(ListContext& ctx, const void* data, int32_t n)
{
    if (n <= 0)
        return 1;
    if (ctx.exportFile < 0 || fileWrite(ctx.exportFile, data, n) != n) {
        listNoteWriteFailure(ctx, ctx.exportPath.c_str());
        return 0;
    }
    return 1;
}

int listFinishExport(ListContext& ctx, int closed)
{
    if (!closed)
        listNoteWriteFailure(ctx, ctx.exportPath.c_str());
    ctx.exportFile = -1;
    if (ctx.writeFailure.empty())
        return 1;
    fileDropCut(ctx.exportPath);
    ctx.writeFailure.clear();
    return 0;
}

ListContext::~ListContext()
{
    // A run that ended early still frees its block buffer; the driver
    // discards the store and frees the fonts on every path. The buffer is
    // locked while it is open.
    if (storeBlock) {
        memUnlock(storeBlock);
        memFree(storeBlock);
    }
}
