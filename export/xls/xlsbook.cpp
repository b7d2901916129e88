// The workbook of the spreadsheet writer: the file, the sheets and formats,
// the workbook-global records and the compound-file container around the
// stream "Workbook" (see export/xls/xls.h).
#include "export/xls/xls.h"
#include "export/xls/xlsint.h"

#include "base/files/files.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

enum : int {
    kCodePage = 0x0042,
    kWindow1 = 0x003D,
    k1904 = 0x0022,
    kFormat = 0x041E,
    kStyle = 0x0093,
    kBoundSheet = 0x0085,
};

// These four values sit at the top of the 32-bit range, so they can share the FAT and DIFAT tables
// with real sector numbers.
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr int kSector = 512;
constexpr int kHeaderDifat = 109;
constexpr int kEntriesPerSector = kSector / 4;
constexpr int64_t kMiniCutoff = 4096;
constexpr size_t kFileBuffer = 64 * 1024;

int baseOpen(const char* path)
{
    return fileOpenOrCreate(path, kFileCreate);
}

const XlsFileOps kBaseOps = {baseOpen, fileWrite, fileClose};

// The container writer's output: blocks gathered and written through the
// file operations; the first failure is kept.
class Output {
  public:
    // Keeps a reference to ops, so the table of file operations must outlive the Output;
    // writeContainer passes the one held by the workbook.
    Output(const XlsFileOps& ops, int file) : ops_(ops), file_(file)
    {
        buffer_.reserve(kFileBuffer);
    }
    // The block is appended whole before the size is checked, so kFileBuffer is the level that
    // triggers a write, not a cap on the buffer.
    void put(const uint8_t* data, size_t n)
    {
        buffer_.insert(buffer_.end(), data, data + n);
        if (buffer_.size() >= kFileBuffer)
            flush();
    }
    void put(const std::vector<uint8_t>& data) { put(data.data(), data.size()); }
    void zeros(int64_t n)
    {
        buffer_.insert(buffer_.end(), static_cast<size_t>(n), 0);
        if (buffer_.size() >= kFileBuffer)
            flush();
    }
    bool flush()
    {
        if (!buffer_.empty() && !failed_) {
            // The size fits 32 bits: fewer than 0x10000 bytes wait in the buffer before a put, and
            // a block of the workbook stream is at most kXlsMaxBiffSize, so the sum stays within
            // 0x7FFFFFFF.
            const auto n = static_cast<int32_t>(buffer_.size());
            if (ops_.write(file_, buffer_.data(), n) != n)
                failed_ = true;
        }
        // The buffer is emptied after a failure too, so later puts neither write nor pile up
        // memory, and the last flush still reports the failure.
        buffer_.clear();
        return !failed_;
    }

  private:
    const XlsFileOps& ops_;
    int file_;
    std::vector<uint8_t> buffer_;
    bool failed_ = false;
};

std::vector<uint8_t> u16Record(int id, int value)
{
    XlsBuffer b(6);
    b.header(id, 2);
    b.u16(value);
    return b.data();
}

// The 128-byte directory entry.
void directoryEntry(XlsBuffer* b, const char* name, int type, uint32_t child, uint32_t start,
                    int64_t size)
{
    const size_t n = name ? std::strlen(name) : 0;
    for (size_t i = 0; i < n; ++i)
        b->u16(static_cast<uint8_t>(name[i]));
    // The name field is 64 bytes of UTF-16 and must keep room for a closing zero, so a name may
    // have at most 31 characters. "Workbook" takes 16 bytes and 48 zeros, and its stored length is
    // 18 because the closing zero counts.
    b->zeros(64 - 2 * n);
    b->u16(n ? 2 * static_cast<int64_t>(n) + 2 : 0);
    b->byte(type);
    b->byte(0);
    b->u32(kFree);
    b->u32(kFree);
    b->u32(child);
    b->zeros(36);
    b->u32(start);
    b->u32(size);
    b->u32(0);
}

// Steps 2 to 12 of storing: the workbook-global records around the sheets,
// whose offsets are set; the BIFF size.
int64_t storeGlobals(XlsWorkbook* book)
{
    XlsRecordStream* g = &book->globals;
    xlsStreamPrepend(g, xlsBofRecord(0x0005));
    xlsStreamAppend(g, u16Record(kCodePage, book->codePage));
    {
        XlsBuffer b(22);
        b.header(kWindow1, 18);
        for (int v :
             {0, 0x0069, 0x339F, 0x5D1B, 0x0038, book->activeSheet, book->firstSheet, 1, 0x0258})
            b.u16(v);
        xlsStreamAppend(g, b.data());
    }
    xlsStreamAppend(g, u16Record(k1904, 0));
    const std::vector<uint8_t> defaultFont = xlsFormatFontRecord(book->defaultFormat);
    for (int i = 0; i < 5; ++i)
        xlsStreamAppend(g, defaultFont);
    // Readers skip the number 4, so the five default fonts occupy 0 to 3 and 5, and the first font
    // written after them is 6.
    int nextFont = 6;
    for (size_t i = 0; i < book->formats.size(); ++i) {
        XlsFormat& f = *book->formats[i];
        if (xlsSameFont(f, book->defaultFormat)) {
            f.fontIndex = 0;
            continue;
        }
        // Searches just the formats before this one, whose fontIndex is already settled. Three
        // formats with fonts default, bold and the same bold get 0, 6 and 6, and a single FONT
        // record is added.
        const auto earlier = std::find_if(book->formats.begin(), book->formats.begin() + i,
                                          [&](const auto& e) { return xlsSameFont(f, *e); });
        if (earlier != book->formats.begin() + i) {
            f.fontIndex = (*earlier)->fontIndex;
            continue;
        }
        f.fontIndex = nextFont++;
        xlsStreamAppend(g, xlsFormatFontRecord(f));
    }
    std::map<std::string, int> formatIndex;
    int nextFormat = 164;
    for (const auto& f : book->formats) {
        if (!f->hasNumFormat)
            continue;
        // emplace keeps an existing entry, so equal texts share an index: "0.00", "0%", "0.00"
        // give 164, 165, 164 and two FORMAT records. The whole text is the key, although the
        // record stores at most 255 bytes of it.
        const auto [at, added] = formatIndex.emplace(f->numFormat, nextFormat);
        f->numFormatIndex = at->second;
        if (!added)
            continue;
        ++nextFormat;
        const size_t n = std::min<size_t>(f->numFormat.size(), 255);
        XlsBuffer b(7 + n);
        b.header(kFormat, 3 + static_cast<int64_t>(n));
        b.u16(f->numFormatIndex);
        b.byte(static_cast<int>(n));
        b.bytes(f->numFormat.data(), n);
        xlsStreamAppend(g, b.data());
    }
    // The position of an XF record is its index: 0 to 14 here, 15 for the default cell format,
    // then the formats in the order they were made. That order must match the numbers
    // xlsWorkbookAddFormat handed out, because cells already written carry them.
    for (int i = 0; i < 15; ++i)
        xlsStreamAppend(g, xlsFormatXfRecord(book->defaultFormat, true));
    xlsStreamAppend(g, xlsFormatXfRecord(book->defaultFormat, false));
    for (const auto& f : book->formats)
        xlsStreamAppend(g, xlsFormatXfRecord(*f, false));
    {
        XlsBuffer b(8);
        b.header(kStyle, 4);
        b.u16(0);
        b.byte(0);
        b.byte(0);
        xlsStreamAppend(g, b.data());
    }
    // The BOUNDSHEET records hold offsets that depend on their own length, so the end of the
    // globals is computed before they are written. The 4 is the EOF record, a header without data;
    // each BOUNDSHEET takes 4 bytes of header, 7 of fixed data and the name, 17 for "Sheet1".
    int64_t offset = g->totalSize + 4;
    for (const auto& sheet : book->sheets)
        offset += 11 + static_cast<int64_t>(sheet->name.size());
    for (const auto& sheet : book->sheets) {
        sheet->offset = offset;
        // totalSize counts spooled bytes as well, so the offset is right for a sheet whose data is
        // no longer in memory.
        offset += sheet->stream.totalSize;
    }
    for (const auto& sheet : book->sheets) {
        const size_t n = sheet->name.size();
        XlsBuffer b(15 + n);
        b.header(kBoundSheet, 7 + static_cast<int64_t>(n));
        b.u32(sheet->offset);
        b.u16(0);
        b.byte(static_cast<int>(n));
        b.bytes(sheet->name.data(), n);
        xlsStreamAppend(g, b.data());
    }
    xlsStreamAppend(g, xlsEofRecord());
    // After the last sheet the running offset is the length of the whole stream.
    return offset;
}

// Steps 13 to 15: the container around the stream. XLS_OK, or the failure.
int writeContainer(XlsWorkbook* book)
{
    // The size is checked before any output, because the 32-bit sheet offsets already stored in
    // the globals would be cut beyond this limit.
    if (book->biffSize > kXlsMaxBiffSize)
        return XLS_TOO_LARGE;
    for (const auto& sheet : book->sheets)
        if (sheet->stream.failed)
            return XLS_WRITE_FAILED;
    const XlsContainerLayout layout = xlsContainerLayout(book->biffSize);
    const uint32_t b = layout.dataSectors;
    const uint32_t l = layout.fatSectors;
    const uint32_t d = layout.difatSectors;
    Output out(book->ops, book->file);

    XlsBuffer header(kSector);
    header.u32be(0xD0CF11E0);
    header.u32be(0xA1B11AE1);
    header.zeros(16);
    header.u16(0x003E);
    header.u16(0x0003);
    header.u16(0xFFFE);
    header.u16(9);
    header.u16(6);
    header.zeros(6);
    header.u32(0);
    header.u32(l);
    header.u32(b);
    header.u32(0);
    header.u32(kMiniCutoff);
    header.u32(kEndOfChain);
    header.u32(0);
    header.u32(d ? b + 1 + l : kEndOfChain);
    header.u32(d);
    // FAT sectors follow the directory, so number i lies in sector b + 1 + i. Those beyond the
    // first 109 are listed in the DIFAT sectors at the end.
    for (uint32_t i = 0; i < kHeaderDifat; ++i)
        header.u32(i < l ? b + 1 + i : kFree);
    out.put(header.data());

    out.put(book->globals.data);
    int64_t written = static_cast<int64_t>(book->globals.data.size());
    for (const auto& sheet : book->sheets) {
        std::vector<uint8_t> block;
        bool failed = false;
        while (xlsWorksheetGetData(sheet.get(), &block, &failed)) {
            out.put(block);
            written += static_cast<int64_t>(block.size());
        }
        if (failed)
            return XLS_WRITE_FAILED;
    }
    if (written != book->biffSize) // a spool gave back less than it took
        return XLS_WRITE_FAILED;
    // A stream of 5000 bytes fills 10 sectors and gets 120 zeros; one of 1000 bytes is raised to
    // 4096 and gets 3096.
    out.zeros(static_cast<int64_t>(b) * kSector - book->biffSize); // at least 4096, whole sectors

    XlsBuffer dir(kSector);
    // Child 1 is the index of the "Workbook" entry that follows, so the order of these four
    // entries matters. Together they fill one sector.
    directoryEntry(&dir, "Root Entry", 5, 1, kEndOfChain, 0);
    directoryEntry(&dir, "Workbook", 2, kFree, 0, layout.bookSize);
    directoryEntry(&dir, nullptr, 0, kFree, 0, 0);
    directoryEntry(&dir, nullptr, 0, kFree, 0, 0);
    out.put(dir.data());

    XlsBuffer fat(kSector);
    // Each entry names the sector that follows its own in a chain. With b = 8, l = 1 and d = 0,
    // entries 0 to 6 hold 1 to 7, entry 7 ends the stream, 8 ends the directory, 9 marks the FAT
    // itself and 10 to 127 are free.
    for (uint32_t i = 0; i < l * kEntriesPerSector; ++i) {
        uint32_t v = kFree;
        if (i + 1 < b)
            v = i + 1;
        else if (i + 1 == b || i == b)
            v = kEndOfChain;
        else if (i <= b + l)
            v = kFatSector;
        else if (i <= b + l + d)
            v = kDifatSector;
        fat.u32(v);
        // The entry count is a multiple of 128, so the last sector comes out full and nothing
        // remains in the buffer after the loop.
        if (fat.data().size() == kSector) {
            out.put(fat.data());
            fat.data().clear();
        }
    }
    for (uint32_t k = 0; k < d; ++k) {
        XlsBuffer difat(kSector);
        for (uint32_t j = 0; j < kEntriesPerSector - 1; ++j) {
            // The first DIFAT sector lists FAT sectors 109 to 235, the second 236 to 362; the last
            // of the 128 entries is kept for the link.
            const uint32_t fatNumber = kHeaderDifat + k * (kEntriesPerSector - 1) + j;
            difat.u32(fatNumber < l ? b + 1 + fatNumber : kFree);
        }
        // DIFAT sector k lies at b + l + 1 + k, hence the next one at b + l + 2 + k.
        difat.u32(k + 1 < d ? b + l + 2 + k : kEndOfChain);
        out.put(difat.data());
    }
    return out.flush() ? XLS_OK : XLS_WRITE_FAILED;
}

} // namespace

XlsContainerLayout xlsContainerLayout(int64_t biffSize)
{
    XlsContainerLayout layout{};
    // A stream below the cutoff would be looked for in the mini stream, which this container does
    // not have, so the size is raised to 4096.
    layout.bookSize = std::max(biffSize, kMiniCutoff);
    const int64_t b = (layout.bookSize + kSector - 1) / kSector;
    // The least FAT that covers the data, the directory, itself and the
    // DIFAT sectors that list it beyond the header's 109.
    int64_t l = b / (kEntriesPerSector - 1) + 1;
    int64_t d = 0;
    for (;; ++l) {
        d = l > kHeaderDifat ? (l - kHeaderDifat + kEntriesPerSector - 2) / (kEntriesPerSector - 1)
                             : 0;
        if (l * kEntriesPerSector >= b + 1 + l + d)
            break;
    }
    layout.dataSectors = static_cast<uint32_t>(b);
    layout.fatSectors = static_cast<uint32_t>(l);
    layout.difatSectors = static_cast<uint32_t>(d);
    // The first 1 is the header, which takes 512 bytes but has no sector number; the second is the
    // directory.
    layout.fileSize = (1 + b + 1 + l + d) * kSector;
    return layout;
}

XlsWorkbook* xlsWorkbookNew(const char* path, const XlsFileOps* ops)
{
    if (path == nullptr || path[0] == 0)
        return nullptr;
    auto book = std::make_unique<XlsWorkbook>();
    book->ops = ops ? *ops : kBaseOps;
    book->path = path;
    book->file = book->ops.open(path);
    if (book->file < 0)
        return nullptr;
    book->globals.byteOrder = xlsHostByteOrder();
    // The link format has to be the first one added: nextXf starts at 16, so it gets XF 16 and
    // callers continue from 17.
    XlsFormat* link = xlsWorkbookAddFormat(book.get());
    xlsFormatSetFgColor(link, "blue");
    xlsFormatSetUnderline(link, 1);
    book->urlFormat = link;
    return book.release();
}

XlsWorksheet* xlsWorkbookAddWorksheet(XlsWorkbook* book, const char* name)
{
    auto sheet = std::make_unique<XlsWorksheet>();
    sheet->index = static_cast<int>(book->sheets.size());
    if (name && name[0])
        sheet->name.assign(name, std::min<size_t>(std::strlen(name), 31));
    else
        sheet->name = "Sheet" + std::to_string(sheet->index + 1);
    sheet->activeSheet = book->activeSheet;
    sheet->firstSheet = book->firstSheet;
    sheet->urlFormat = book->urlFormat;
    xlsWorksheetInit(sheet.get());
    // The vector holds pointers, so a sheet handed to a caller stays at its address when more
    // sheets are added.
    book->sheets.push_back(std::move(sheet));
    return book->sheets.back().get();
}

XlsFormat* xlsWorkbookAddFormat(XlsWorkbook* book)
{
    auto format = std::make_unique<XlsFormat>();
    // The index is given out at once so that cells can refer to the format long before its XF
    // record exists; its font and number format are read only at the close.
    format->xfIndex = book->nextXf++;
    book->formats.push_back(std::move(format));
    return book->formats.back().get();
}

int xlsWorkbookClose(XlsWorkbook* book)
{
    if (book->closed)
        return book->result;
    book->closed = true;
    // Closing a sheet completes its records and so changes its size, which storeGlobals needs for
    // the offsets.
    for (const auto& sheet : book->sheets)
        xlsWorksheetClose(sheet.get());
    book->biffSize = storeGlobals(book);
    book->result = writeContainer(book);
    // The file is closed after a failed write too. A failing close turns success into
    // XLS_WRITE_FAILED, but does not replace an earlier result.
    if (book->ops.close(book->file) != 0 && book->result == XLS_OK)
        book->result = XLS_WRITE_FAILED;
    book->file = -1;
    // Deleting comes after the close, since Windows may refuse to delete a file that is still
    // open.
    if (book->result != XLS_OK) // no empty or partial workbook stays behind
        (void)fileDelete(book->path.c_str());
    return book->result;
}

void xlsWorkbookDestroy(XlsWorkbook* book)
{
    if (book == nullptr)
        return;
    // A book its caller left unclosed is given up: a failed write leaves no
    // file behind, and there is nobody left to hear of it.
    if (!book->closed)
        (void)xlsWorkbookClose(book);
    // The sheets are released while the workbook still owns them; afterwards every sheet and
    // format pointer a caller kept is dangling.
    for (const auto& sheet : book->sheets)
        xlsWorksheetFree(sheet.get());
    delete book;
}
