// The record layer of the spreadsheet writer: record streams with their
// spools, the cell formats with their FONT and XF records, and the
// worksheets with their cell records and the records that frame a sheet
// (see export/xls/xls.h).
#include "export/xls/xls.h"
#include "export/xls/xlsint.h"

#include "base/files/files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// BIFF record ids. XlsBuffer::header writes them low byte first, so kBof starts a record with the
// bytes 09 08.
enum : int {
    kBof = 0x0809,
    kEof = 0x000A,
    kFont = 0x0031,
    kXf = 0x00E0,
    kLabel = 0x0204,
    kNumber = 0x0203,
    kBlank = 0x0201,
    kRow = 0x0208,
    kDimensions = 0x0000,
    kColInfo = 0x007D,
    kDefColWidth = 0x0055,
    kWindow2 = 0x023E,
    kSelection = 0x001D,
    kHlink = 0x01B8,
};

constexpr int kMaxRows = XLS_MAX_ROWS;
constexpr int kMaxCols = 256;
// Limit of a cell text in bytes; xlsWorksheetWriteString cuts longer texts without reporting it.
constexpr size_t kMaxText = 255;
// The XF index for cells and columns without a format of their own.
constexpr int kDefaultXf = 15;
// Pending bytes go to the spool once they reach this size. The check follows the append, so the
// buffer can exceed it by part of a record.
constexpr size_t kSpoolBuffer = 64 * 1024;
constexpr int32_t kDataBlock = 4096;

// The index is copied into the record when the cell is written. A format must have its final
// xfIndex by then; a later change does not reach cells already written.
int xfOf(const XlsFormat* format)
{
    return format ? format->xfIndex : kDefaultXf;
}

// Writes the bytes waiting for the spool; a failed write marks the stream.
void flushSpool(XlsRecordStream* stream)
{
    if (stream->spool < 0 || stream->pending.empty())
        return;
    const auto n = static_cast<int32_t>(stream->pending.size());
    // A short write counts as failed too. The flag is not reset here, and xlsWorksheetGetData
    // refuses the sheet once it is set.
    if (fileWrite(stream->spool, stream->pending.data(), n) != n)
        stream->failed = true;
    stream->pending.clear();
}

// The spooling append of a worksheet.
void spoolAppend(XlsRecordStream* stream, const std::vector<uint8_t>& record)
{
    // Without a spool the records collect in stream->data, behind which the closing records are
    // later appended and before which the opening ones are put.
    if (stream->spool < 0) {
        xlsStreamAppend(stream, record);
        return;
    }
    stream->pending.insert(stream->pending.end(), record.begin(), record.end());
    // The size grows at the append, not at the write, so it already includes bytes still pending.
    stream->totalSize += static_cast<int64_t>(record.size());
    if (stream->pending.size() >= kSpoolBuffer)
        flushSpool(stream);
}

// Rows and columns count from 0, so the last valid column is 255.
bool inLimits(int row, int col)
{
    return row >= 0 && col >= 0 && row < kMaxRows && col < kMaxCols;
}

// Extends the used range that xlsWorksheetClose writes as DIMENSIONS. The cell writers call it
// after inLimits has passed, so a rejected cell leaves the range alone. A range of row 2, column 3
// becomes rows 2 to 5, columns 1 to 3 with a cell at row 5, column 1.
void widen(XlsWorksheet* sheet, int row, int col)
{
    sheet->firstRow = std::min(sheet->firstRow, row);
    sheet->lastRow = std::max(sheet->lastRow, row);
    sheet->firstCol = std::min(sheet->firstCol, col);
    sheet->lastCol = std::max(sheet->lastCol, col);
}

// A name with its number. xlsFormatSetAlign uses the same type for alignment names, where index is
// the alignment code.
struct ColorName {
    const char* name;
    int index;
};
const ColorName kColors[] = {
    {"aqua", 15},   {"black", 8},  {"blue", 12},   {"fuchsia", 14}, {"gray", 23},
    {"grey", 23},   {"green", 17}, {"lime", 11},   {"navy", 18},    {"orange", 29},
    {"purple", 36}, {"red", 10},   {"silver", 22}, {"white", 9},    {"yellow", 13},
};

} // namespace

// ---- streams ----------------------------------------------------------------

int xlsHostByteOrder()
{
    // As an IEEE double this value is 3F F3 C0 83 12 6E 97 8D from the highest byte down. A host
    // that stores the low byte first shows 8D in front and 3F at the end and yields 0; otherwise
    // the result is 1, and number cells get their bytes reversed.
    const double probe = 1.2345;
    uint8_t bytes[8];
    std::memcpy(bytes, &probe, sizeof bytes);
    return bytes[0] == 0x8D && bytes[7] == 0x3F ? 0 : 1;
}

void xlsStreamAppend(XlsRecordStream* stream, const std::vector<uint8_t>& record)
{
    stream->data.insert(stream->data.end(), record.begin(), record.end());
    stream->totalSize += static_cast<int64_t>(record.size());
}

// The record put in last ends up first, so a caller has to prepend in the reverse of the file
// order.
void xlsStreamPrepend(XlsRecordStream* stream, const std::vector<uint8_t>& record)
{
    stream->data.insert(stream->data.begin(), record.begin(), record.end());
    stream->totalSize += static_cast<int64_t>(record.size());
}

// Four 16-bit fields make 8 data bytes, 12 with the header. For type 0x0010 the record begins 09
// 08 08 00 00 05 10 00.
std::vector<uint8_t> xlsBofRecord(int type)
{
    XlsBuffer b(12);
    b.header(kBof, 8);
    b.u16(0x0500);
    b.u16(type);
    b.u16(0x096C);
    b.u16(0x07C9);
    return b.data();
}

std::vector<uint8_t> xlsEofRecord()
{
    XlsBuffer b(4);
    b.header(kEof, 0);
    return b.data();
}

// ---- formats ------------------------------------------------------------

int xlsColorIndex(const char* name)
{
    // Names are compared exactly, including case. Null and unlisted names give 0x7FFF, the value
    // xlsFormatSetColorIndex also uses for an index outside 8 to 63.
    if (name)
        for (const ColorName& c : kColors)
            if (std::strcmp(c.name, name) == 0)
                return c.index;
    return 0x7FFF;
}

void xlsFormatSetBold(XlsFormat* format, int bold)
{
    // The weight 700 is also the threshold at which xlsFormatFontRecord sets the bold flag.
    format->weight = bold > 0 ? 700 : 400;
}

void xlsFormatSetColor(XlsFormat* format, const char* color)
{
    format->color = xlsColorIndex(color);
}

void xlsFormatSetColorIndex(XlsFormat* format, int index)
{
    format->color = index >= 8 && index <= 63 ? index : 0x7FFF;
}

void xlsFormatSetFgColor(XlsFormat* format, const char* color)
{
    format->fgColor = xlsColorIndex(color);
}

void xlsFormatSetBgColor(XlsFormat* format, const char* color)
{
    format->bgColor = xlsColorIndex(color);
}

void xlsFormatSetPattern(XlsFormat* format, int pattern)
{
    format->pattern = pattern;
}

void xlsFormatSetSize(XlsFormat* format, int size)
{
    format->size = size;
}

void xlsFormatSetFontName(XlsFormat* format, const char* name)
{
    format->fontName = name ? name : "";
}

void xlsFormatSetUnderline(XlsFormat* format, int underline)
{
    format->underline = underline;
}

// Expects 0 or 1. xlsFormatXfRecord shifts the value into bits 3 and 12 of one field, where a
// larger one would spill into the neighbouring bits.
void xlsFormatSetTextWrap(XlsFormat* format, int wrap)
{
    format->textWrap = wrap;
}

// Expects 0 to 3: the XF record has bits 8 and 9 for it, and the flags begin at bit 10.
void xlsFormatSetRotation(XlsFormat* format, int rotation)
{
    format->rotation = rotation;
}

// One name sets one direction, so "center" and "vcenter" take two calls. The tables share no name,
// which makes their order irrelevant. Null or an unknown name leaves the format as it was.
void xlsFormatSetAlign(XlsFormat* format, const char* name)
{
    static const ColorName horizontal[] = {{"left", 1}, {"centre", 2},  {"center", 2}, {"right", 3},
                                           {"fill", 4}, {"justify", 5}, {"merge", 6}};
    static const ColorName vertical[] = {
        {"top", 0}, {"vcentre", 1}, {"vcenter", 1}, {"bottom", 2}, {"vjustify", 3}};
    if (name == nullptr)
        return;
    for (const ColorName& a : horizontal)
        if (std::strcmp(a.name, name) == 0) {
            format->textHAlign = a.index;
            return;
        }
    for (const ColorName& a : vertical)
        if (std::strcmp(a.name, name) == 0) {
            format->textVAlign = a.index;
            return;
        }
}

void xlsFormatSetMerge(XlsFormat* format)
{
    format->textHAlign = 6;
}

// The same style goes to the four sides. It has to fit in three bits (0 to 7), as the XF record
// packs the styles next to each other.
void xlsFormatSetBorder(XlsFormat* format, int style)
{
    format->bottom = format->top = format->left = format->right = style;
}

// The colour shows up just on sides that have a border style; xlsFormatXfRecord resets it to 0 on
// the others.
void xlsFormatSetBorderColor(XlsFormat* format, const char* color)
{
    const int index = xlsColorIndex(color);
    format->bottomColor = format->topColor = format->leftColor = format->rightColor = index;
}

void xlsFormatSetNumFormat(XlsFormat* format, const char* text)
{
    // The flag keeps "no format text" (null) apart from an empty format text, which numFormat
    // alone could not tell.
    format->hasNumFormat = text != nullptr;
    format->numFormat = text ? text : "";
}

void xlsFormatSetNumFormatIndex(XlsFormat* format, int index)
{
    format->numFormatIndex = index;
}

// Compares the same fields that xlsFormatFontRecord writes, so formats that compare equal produce
// identical FONT records. A field added to that record must be added here as well.
bool xlsSameFont(const XlsFormat& a, const XlsFormat& b)
{
    return a.fontName == b.fontName && a.size == b.size && a.weight == b.weight &&
           a.italic == b.italic && a.color == b.color && a.underline == b.underline &&
           a.strikeout == b.strikeout && a.outline == b.outline && a.shadow == b.shadow &&
           a.script == b.script && a.family == b.family && a.charset == b.charset;
}

std::vector<uint8_t> xlsFormatFontRecord(const XlsFormat& format)
{
    // The name's length is stored in one byte, hence the cut at 255. "Arial" gives 15 + 5 = 20
    // data bytes and a record of 24.
    const size_t n = std::min<size_t>(format.fontName.size(), 255);
    XlsBuffer b(19 + n);
    b.header(kFont, 15 + static_cast<int64_t>(n));
    // The record holds the height in twentieths of a point: size 10 becomes 200.
    b.u16(format.size * 20);
    // Readers take boldness from the flag bit, not from the weight alone.
    b.u16((format.weight >= 700 ? 0x01 : 0) | (format.italic ? 0x02 : 0) |
          (format.strikeout ? 0x08 : 0) | (format.outline ? 0x10 : 0) | (format.shadow ? 0x20 : 0));
    b.u16(format.color);
    b.u16(format.weight);
    b.u16(format.script);
    b.byte(format.underline);
    b.byte(format.family);
    b.byte(format.charset);
    b.byte(0);
    b.byte(static_cast<int>(n));
    b.bytes(format.fontName.data(), n);
    return b.data();
}

// Packs the format into 16 data bytes. The format is not const because the colours of sides
// without a border are set to 0 in it before packing. fontIndex and numFormatIndex must already be
// final, since they are written here and also decide flags.
std::vector<uint8_t> xlsFormatXfRecord(XlsFormat& f, bool style)
{
    if (f.bottom == 0)
        f.bottomColor = 0;
    if (f.top == 0)
        f.topColor = 0;
    if (f.left == 0)
        f.leftColor = 0;
    if (f.right == 0)
        f.rightColor = 0;
    // Bits 0 to 2 hold the horizontal alignment, 3 the wrap, 4 to 6 the vertical alignment, 7 the
    // justify-last setting, 8 and 9 the rotation. The lines below add flags from bit 10 up that
    // say which attributes the format sets itself. Centred both ways with wrap is 2 + 8 + 16 =
    // 0x1A, and with the wrap's flag in bit 12 it is 0x101A.
    int align = f.textHAlign | (f.textWrap << 3) | (f.textVAlign << 4) | (f.textJustLast << 7) |
                (f.rotation << 8);
    if (f.numFormatIndex != 0)
        align |= 1 << 10;
    if (f.fontIndex != 0)
        align |= 1 << 11;
    align |= (f.textWrap & 0xFF) << 12;
    if (f.bottom || f.top || f.left || f.right)
        align |= 1 << 13;
    if (f.fgColor || f.bgColor || f.pattern)
        align |= 1 << 14;
    XlsBuffer b(20);
    b.header(kXf, 16);
    b.u16(f.fontIndex);
    b.u16(f.numFormatIndex);
    b.u16(style ? 0xFFF5 : 0x0001);
    b.u16(align);
    // The foreground takes the low seven bits, the background starts at bit 7. Silver (22) for
    // both gives 22 + 22 * 128 = 2838.
    b.u16(f.fgColor | (f.bgColor << 7));
    // Pattern in bits 0 to 5, bottom style in 6 to 8, bottom colour from 9. Pattern 1 with bottom
    // style 1 in black (8) gives 1 + 64 + 4096 = 4161.
    b.u16(f.pattern | (f.bottom << 6) | (f.bottomColor << 9));
    b.u16(f.top | (f.left << 3) | (f.right << 6) | (f.topColor << 9));
    b.u16(f.leftColor | (f.rightColor << 7));
    return b.data();
}

// ---- worksheets ---------------------------------------------------------

void xlsWorksheetInit(XlsWorksheet* sheet)
{
    sheet->stream.byteOrder = xlsHostByteOrder();
    // A negative handle is no error here: spoolAppend then keeps the records in memory.
    sheet->stream.spool = fileOpenTemporary("xl_");
}

void xlsWorksheetFree(XlsWorksheet* sheet)
{
    if (sheet->stream.spool >= 0)
        (void)fileClose(sheet->stream.spool); // the system removes the file
    // Marks the spool as gone, so that freeing the sheet again does not close the handle twice.
    sheet->stream.spool = -1;
    sheet->stream.pending.clear();
    sheet->stream.data.clear();
}

// Writes a LABEL record: row, column, XF index and length, then the bytes unchanged. A cell
// outside the limits returns XLS_OUT_OF_RANGE before anything is touched. Null becomes an empty
// text, and a text of 4 bytes gives 12 data bytes.
int xlsWorksheetWriteString(XlsWorksheet* sheet, int row, int col, const char* text,
                            const XlsFormat* format)
{
    if (!inLimits(row, col))
        return XLS_OUT_OF_RANGE;
    widen(sheet, row, col);
    const size_t n = std::min(text ? std::strlen(text) : 0, kMaxText);
    XlsBuffer b(12 + n);
    b.header(kLabel, 8 + static_cast<int64_t>(n));
    b.u16(row);
    b.u16(col);
    b.u16(xfOf(format));
    b.u16(static_cast<int64_t>(n));
    b.bytes(text ? text : "", n);
    spoolAppend(&sheet->stream, b.data());
    return XLS_OK;
}

int xlsWorksheetWriteStringPlain(XlsWorksheet* sheet, int row, int col, const char* text)
{
    return xlsWorksheetWriteString(sheet, row, col, text, nullptr);
}

int xlsWorksheetWriteNumber(XlsWorksheet* sheet, int row, int col, double value,
                            const XlsFormat* format)
{
    if (!inLimits(row, col))
        return XLS_OUT_OF_RANGE;
    widen(sheet, row, col);
    uint8_t bytes[8];
    std::memcpy(bytes, &value, sizeof bytes);
    // The file wants the low byte first; a host that stores doubles the other way round has to
    // turn the eight bytes.
    if (sheet->stream.byteOrder == 1)
        std::reverse(bytes, bytes + 8);
    XlsBuffer b(18);
    b.header(kNumber, 14);
    b.u16(row);
    b.u16(col);
    b.u16(xfOf(format));
    b.bytes(bytes, sizeof bytes);
    spoolAppend(&sheet->stream, b.data());
    return XLS_OK;
}

int xlsWorksheetWriteNumberPlain(XlsWorksheet* sheet, int row, int col, double value)
{
    return xlsWorksheetWriteNumber(sheet, row, col, value, nullptr);
}

// Gives a cell a format without a value, for instance to continue a border or fill. The cell
// counts towards the used range.
int xlsWorksheetWriteBlank(XlsWorksheet* sheet, int row, int col, const XlsFormat* format)
{
    if (!inLimits(row, col))
        return XLS_OUT_OF_RANGE;
    widen(sheet, row, col);
    XlsBuffer b(10);
    b.header(kBlank, 6);
    b.u16(row);
    b.u16(col);
    b.u16(xfOf(format));
    spoolAppend(&sheet->stream, b.data());
    return XLS_OK;
}

int xlsWorksheetWriteUrl(XlsWorksheet* sheet, int row, int col, const char* url, const char* text,
                         const XlsFormat* format)
{
    // Writes the visible cell first, with the address itself when there is no text. Its range
    // check also covers the link, since nothing more is written after an error.
    const int result = xlsWorksheetWriteString(sheet, row, col, text ? text : url, format);
    if (result != XLS_OK)
        return result;
    static const uint8_t kHyperlinkClass[16] = {0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                                0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
    static const uint8_t kUrlMoniker[16] = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                            0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
    const size_t m = url ? std::strlen(url) : 0;
    XlsBuffer b(58 + 2 * m);
    // The fixed part is 8 bytes of cell range, 16 + 4 + 4 + 16 of ids and flags, 4 of length and 2
    // for the end mark: 54. An address of 10 characters gives 74 data bytes.
    b.header(kHlink, 2 * static_cast<int64_t>(m) + 54);
    b.u16(row);
    b.u16(row);
    b.u16(col);
    b.u16(col);
    b.bytes(kHyperlinkClass, 16);
    b.u32(2);
    b.u32(3);
    b.bytes(kUrlMoniker, 16);
    // Counts bytes, not characters, and includes the closing zero: 10 characters give 22.
    b.u32(2 * static_cast<int64_t>(m) + 2);
    for (size_t i = 0; i < m; ++i) // code page 1252 below 0x80 is the same in UTF-16
        b.u16(static_cast<uint8_t>(url[i]));
    b.u16(0);
    spoolAppend(&sheet->stream, b.data());
    return XLS_OK;
}

// Turns a width in characters into units of 1/256 character, with 0.72 added as margin and the
// fraction dropped. Width 10 becomes 10.72 * 256 = 2744.
int xlsColumnWidthUnits(int width)
{
    const float w = static_cast<float>(width) + 0.72f;
    return static_cast<int>(w * 256);
}

// Just stores the width; xlsWorksheetClose writes it, so the call may come before or after the
// cells. Setting the same range again replaces its width and returns it, while a new range returns
// 0. Ranges that merely overlap stay separate entries.
int xlsWorksheetSetColumn(XlsWorksheet* sheet, int firstCol, int lastCol, int width)
{
    for (XlsColumnRange& range : sheet->columns)
        if (range.first == firstCol && range.last == lastCol) {
            range.width = width;
            return width;
        }
    sheet->columns.push_back({firstCol, lastCol, width, kDefaultXf, 0});
    return 0;
}

// The record joins the cell stream at once, in the order of the calls. The height is in points and
// stored in twentieths, so 15 becomes 300; a negative height stands for the default of 255. The
// used range is not widened.
void xlsWorksheetSetRow(XlsWorksheet* sheet, int row, int height, const XlsFormat* format)
{
    XlsBuffer b(20);
    b.header(kRow, 16);
    b.u16(row);
    b.u16(0);
    b.u16(0);
    b.u16(height >= 0 ? height * 20 : 255);
    b.u16(0);
    b.u16(0);
    b.u16(0x01C0);
    b.u16(xfOf(format));
    spoolAppend(&sheet->stream, b.data());
}

void xlsWorksheetSetSelection(XlsWorksheet* sheet, int firstRow, int firstCol, int lastRow,
                              int lastCol)
{
    sheet->selFirstRow = firstRow;
    sheet->selFirstCol = firstCol;
    sheet->selLastRow = lastRow;
    sheet->selLastCol = lastCol;
}

// Frames the cells, and must run after the last cell and before xlsWorksheetGetData. The opening
// records are prepended in reverse, so the sheet reads BOF, DEFCOLWIDTH, COLINFO, DIMENSIONS,
// cells, WINDOW2, SELECTION, EOF. A second call does nothing, which keeps the frame from being
// written twice.
void xlsWorksheetClose(XlsWorksheet* sheet)
{
    if (sheet->closed)
        return;
    sheet->closed = true;
    flushSpool(&sheet->stream);
    XlsRecordStream* s = &sheet->stream;
    {
        XlsBuffer b(14);
        b.header(kDimensions, 10);
        b.u16(sheet->firstRow);
        b.u16(sheet->lastRow);
        b.u16(sheet->firstCol);
        b.u16(sheet->lastCol);
        b.u16(0);
        xlsStreamPrepend(s, b.data());
    }
    if (!sheet->columns.empty()) {
        // Prepending turns the order round: the range set last comes first in the file.
        for (const XlsColumnRange& range : sheet->columns) {
            XlsBuffer b(15);
            b.header(kColInfo, 11);
            b.u16(range.first);
            b.u16(range.last);
            b.u16(xlsColumnWidthUnits(range.width));
            b.u16(range.xf);
            b.u16(range.options);
            b.byte(0);
            xlsStreamPrepend(s, b.data());
        }
        XlsBuffer b(6);
        b.header(kDefColWidth, 2);
        b.u16(8);
        xlsStreamPrepend(s, b.data());
    }
    xlsStreamPrepend(s, xlsBofRecord(0x0010));
    // The closing records follow the spooled cells: they go the same way.
    {
        XlsBuffer b(14);
        b.header(kWindow2, 10);
        // The active sheet differs from the others by the bits 0x0600.
        b.u16(sheet->index == sheet->activeSheet ? 0x06B6 : 0x00B6);
        b.u16(0);
        b.u16(0);
        b.u32(0);
        spoolAppend(s, b.data());
    }
    {
        // The two corners may have been given in either row order; the record wants the smaller
        // row first.
        const int firstRow = std::min(sheet->selFirstRow, sheet->selLastRow);
        const int lastRow = std::max(sheet->selFirstRow, sheet->selLastRow);
        const int firstCol = std::min(sheet->selFirstCol, sheet->selLastCol);
        XlsBuffer b(19);
        b.header(kSelection, 15);
        b.byte(3);
        b.u16(firstRow);
        b.u16(firstCol);
        b.u16(0);
        b.u16(1);
        b.u16(firstRow);
        b.u16(lastRow);
        // Columns take one byte here, which is enough for 0 to 255.
        b.byte(firstCol);
        b.byte(sheet->selLastCol);
        spoolAppend(s, b.data());
    }
    spoolAppend(s, xlsEofRecord());
    // What remains is usually below the spool buffer's size and would be missing from the file,
    // because xlsWorksheetGetData reads the spool and not the pending bytes.
    flushSpool(s);
}

// Hands the sheet out piece by piece: the first call gives the part in memory, later ones give
// blocks of the spool. It is to be called until it returns false; failed then tells an error from
// the end. An earlier failed spool write shows up at the first call.
bool xlsWorksheetGetData(XlsWorksheet* sheet, std::vector<uint8_t>* block, bool* failed)
{
    XlsRecordStream* s = &sheet->stream;
    *failed = s->failed;
    if (s->failed)
        return false;
    if (!sheet->handedMemory) {
        sheet->handedMemory = true;
        block->swap(s->data);
        // After the swap this holds what the caller's block contained before, which must not
        // remain in the stream.
        s->data.clear();
        s->data.shrink_to_fit();
        // Writing left the position at the end of the spool, so it has to go back to the start
        // before the first read.
        if (s->spool >= 0 && fileSeek(s->spool, 0, SEEK_SET) != 0) {
            s->failed = *failed = true;
            return false;
        }
        return true;
    }
    // A sheet kept in memory was complete with the first call.
    if (s->spool < 0)
        return false;
    block->resize(kDataBlock);
    const int32_t n = fileRead(s->spool, block->data(), kDataBlock);
    if (n < 0) {
        s->failed = *failed = true;
        return false;
    }
    // The last block is shorter, and a read of 0 bytes ends the sheet. A spool of 10000 bytes
    // comes as 4096, 4096 and 1808, then false.
    block->resize(static_cast<size_t>(n));
    return n > 0;
}
