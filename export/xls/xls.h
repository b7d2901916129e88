// The spreadsheet writer: Excel workbooks in the BIFF5 record format (the
// records of Excel 5.0 and 95), stored as the stream "Workbook" of an OLE2
// compound file (major version 3, 512-byte sectors, one root entry, one
// stream, no mini stream) that the writer lays out itself. Three object
// kinds: the workbook (XlsWorkbook), its worksheets (XlsWorksheet) and its
// cell formats (XlsFormat). The callers are the spreadsheet overviews
// (export/xls/xlsoverview.h): make the workbook, add a worksheet and formats,
// write cells, then xlsWorkbookClose and xlsWorkbookDestroy.
//
// Every BIFF record is u16 id, u16 length of the data, the data; integers
// little-endian, values wider than a field cut to their low bits, texts in
// code page 1252.
//
// | record     | id     | data                                                         |
// |------------|--------|--------------------------------------------------------------|
// | BOF        | 0x0809 | u16 0x0500; u16 type (0x0005 globals, 0x0010 sheet);         |
// |            |        | u16 build 0x096C; u16 year 0x07C9                             |
// | EOF        | 0x000A | none                                                         |
// | FONT       | 0x0031 | u16 height (twips); u16 options (0x02 italic, 0x08 strike-   |
// |            |        | out, 0x10 outline, 0x20 shadow); u16 colour; u16 weight;     |
// |            |        | u16 script; byte underline, family, charset, 0; byte n; name |
// | XF         | 0x00E0 | u16 font; u16 number format; u16 kind (0xFFF5 style, 0x0001  |
// |            |        | cell); u16 alignment, colour, fill, border 1, border 2 words |
// | LABEL      | 0x0204 | u16 row, column, XF; u16 n; n bytes (n <= 255)               |
// | NUMBER     | 0x0203 | u16 row, column, XF; 8 bytes IEEE double, little-endian      |
// | BLANK      | 0x0201 | u16 row, column, XF                                          |
// | ROW        | 0x0208 | u16 row, 0, 0, height (twips, 255 none), 0, 0, 0x01C0, XF    |
// | DIMENSIONS | 0x0000 | u16 first row, last row, first column, last column, 0        |
// | COLINFO    | 0x007D | u16 first, last column, width (1/256 char), XF, options; 0   |
// | DEFCOLWIDTH| 0x0055 | u16 8                                                        |
// | WINDOW2    | 0x023E | u16 options (0x06B6 active sheet, else 0x00B6); u16 0, 0;    |
// |            |        | u32 0                                                        |
// | SELECTION  | 0x001D | byte 3; u16 active row, column; u16 0; u16 1; u16 first row, |
// |            |        | last row; byte first column, last column                     |
// | HLINK      | 0x01B8 | u16 rows and columns of the cell; the hyperlink class id;    |
// |            |        | u32 2; u32 3; the URL moniker class id; u32 2m + 2; the      |
// |            |        | target as UTF-16LE and a 16-bit zero                         |
// | CODEPAGE   | 0x0042 | u16 1252                                                     |
// | WINDOW1    | 0x003D | u16 0, 0x0069, 0x339F, 0x5D1B, 0x0038, active sheet, first   |
// |            |        | sheet, 1, 0x0258                                             |
// | 1904       | 0x0022 | u16 0                                                        |
// | FORMAT     | 0x041E | u16 index; byte n; text                                      |
// | STYLE      | 0x0093 | u16 0; byte 0; byte 0                                        |
// | BOUNDSHEET | 0x0085 | u32 offset of the sheet's BOF; u16 0; byte n; name           |
//
// The workbook stream: BOF (globals), CODEPAGE, WINDOW1, 1904, five FONTs of
// the default font (a reader numbers them 0, 1, 2, 3, 5), the other fonts
// from 6, the FORMATs from 164, fifteen style XFs, the default cell XF 15,
// the link format's XF 16 and the callers' formats from 17, STYLE, one
// BOUNDSHEET per sheet, EOF; then each sheet: BOF (sheet), DEFCOLWIDTH and
// the COLINFOs (the range defined last first) when there are column ranges,
// DIMENSIONS, the cells and rows in the order written, WINDOW2, SELECTION,
// EOF.
//
// The compound file (all little-endian):
//
// | offset | size | header field                                             |
// |--------|------|----------------------------------------------------------|
// | 0      | 8    | signature D0 CF 11 E0 A1 B1 1A E1                        |
// | 8      | 16   | class id, zero                                           |
// | 24     | 2    | minor version 0x003E                                     |
// | 26     | 2    | major version 3                                          |
// | 28     | 2    | byte-order mark FE FF                                    |
// | 30     | 2    | sector shift 9; 32: mini sector shift 6; 34: 6 zero      |
// | 40     | 4    | directory sectors 0                                      |
// | 44     | 4    | FAT sectors L                                            |
// | 48     | 4    | first directory sector B                                 |
// | 52     | 4    | transaction signature 0                                  |
// | 56     | 4    | mini stream cutoff 4096                                  |
// | 60     | 8    | first mini FAT sector 0xFFFFFFFE; mini FAT sectors 0     |
// | 68     | 4    | first DIFAT sector B + 1 + L, or 0xFFFFFFFE without one  |
// | 72     | 4    | DIFAT sectors D                                          |
// | 76     | 436  | the first 109 FAT sector numbers, 0xFFFFFFFF after them  |
//
// Sectors: the stream in 0 to B - 1 (at least 4096 bytes, zero-padded to a
// whole sector), the directory in B (root entry, "Workbook", two empty
// entries), the FAT in B + 1 to B + L, the DIFAT in B + L + 1 to B + L + D.
// L is the least count whose 128 L entries cover all B + 1 + L + D sectors;
// a DIFAT sector holds the numbers of 127 FAT sectors beyond the header's
// 109 and the number of the next DIFAT sector (0xFFFFFFFE in the last), so a
// workbook of any size up to kXlsMaxBiffSize is written whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The largest workbook stream written: the sheet offsets of BOUNDSHEET are
// 32-bit; xlsWorkbookClose refuses more with XLS_TOO_LARGE.
constexpr int64_t kXlsMaxBiffSize = 0x7FFF0000;

// The BIFF data held by the workbook globals and by each worksheet: kept in
// memory, or for a worksheet spooled to a private temporary file as it
// arrives (records prepended at the close always stay in memory).
struct XlsRecordStream {
    int byteOrder = 0;            // 1 when the host keeps doubles big-endian
    std::vector<uint8_t> data;    // the bytes in memory
    int64_t totalSize = 0;        // every byte appended, spooled ones included
    int spool = -1;               // the spool file's handle (base files), or -1
    std::vector<uint8_t> pending; // spooled bytes not yet written to the file
    bool failed = false;          // a spool write or read failed: the data is lost
};

struct XlsFormat {
    int xfIndex = 0;
    int fontIndex = 0;
    std::string fontName = "Arial";
    int size = 10;
    int weight = 400;
    int italic = 0;
    int color = 0x7FFF;
    int underline = 0;
    int strikeout = 0;
    int outline = 0;
    int shadow = 0;
    int script = 0;
    int family = 0;
    int charset = 0;
    bool hasNumFormat = false;
    std::string numFormat;
    int numFormatIndex = 0;
    int textHAlign = 0;
    int textWrap = 0;
    int textVAlign = 2;
    int textJustLast = 0;
    int rotation = 0;
    int fgColor = 0x40;
    int bgColor = 0x41;
    int pattern = 0;
    int bottom = 0, top = 0, left = 0, right = 0;
    int bottomColor = 0x40, topColor = 0x40, leftColor = 0x40, rightColor = 0x40;
};

struct XlsColumnRange {
    int first, last, width, xf, options;
};

struct XlsWorksheet {
    XlsRecordStream stream;
    std::string name;
    int index = 0;
    int activeSheet = 0, firstSheet = 0;
    XlsFormat* urlFormat = nullptr;
    int64_t offset = 0; // the sheet's BOF in the workbook stream
    int firstRow = 65537, lastRow = 0, firstCol = 65537, lastCol = 0;
    int selFirstRow = 0, selFirstCol = 0, selLastRow = 0, selLastCol = 0;
    std::vector<XlsColumnRange> columns;
    bool closed = false;
    bool handedMemory = false; // xlsWorksheetGetData gave out the memory part
};

// What the container writes through: open (a new empty file, -1 on
// failure), write a block (bytes written, -1 on failure), close (0, or -1).
// The program writes through the base library's files; tests inject faults.
struct XlsFileOps {
    int (*open)(const char* path);
    int32_t (*write)(int handle, const void* data, int32_t n);
    int (*close)(int handle);
};

struct XlsWorkbook {
    XlsRecordStream globals;
    XlsFileOps ops{};
    int file = -1;
    std::string path;
    int activeSheet = 0, firstSheet = 0;
    bool closed = false;
    int result = 0;       // of the close (XLS_*)
    int64_t biffSize = 0; // the workbook stream, set by the close
    int codePage = 1252;
    XlsFormat defaultFormat;
    XlsFormat* urlFormat = nullptr;
    int nextXf = 16;
    std::vector<std::unique_ptr<XlsWorksheet>> sheets;
    std::vector<std::unique_ptr<XlsFormat>> formats;
};

// The rows of a BIFF5 worksheet: a reader refuses a workbook whose sheet
// holds a row beyond them.
constexpr int XLS_MAX_ROWS = 16384;

// Results of the cell writers and of xlsWorkbookClose.
enum : int {
    XLS_OK = 0,
    XLS_WRITE_FAILED = -1, // a write of the file or of a spool failed
    XLS_OUT_OF_RANGE = -2, // a cell outside XLS_MAX_ROWS rows or 256 columns
    XLS_TOO_LARGE = -3,    // the workbook stream would exceed kXlsMaxBiffSize
};

// ---- formats ------------------------------------------------------------

// The palette index of a colour name ("red", "silver", ...; lower case);
// 0x7FFF (automatic) for any other name.
int xlsColorIndex(const char* name);
void xlsFormatSetBold(XlsFormat* format, int bold);
void xlsFormatSetColor(XlsFormat* format, const char* color);
void xlsFormatSetColorIndex(XlsFormat* format, int index); // 8..63, else automatic
void xlsFormatSetFgColor(XlsFormat* format, const char* color);
void xlsFormatSetBgColor(XlsFormat* format, const char* color);
void xlsFormatSetPattern(XlsFormat* format, int pattern);
void xlsFormatSetSize(XlsFormat* format, int size);
void xlsFormatSetFontName(XlsFormat* format, const char* name);
void xlsFormatSetUnderline(XlsFormat* format, int underline);
void xlsFormatSetTextWrap(XlsFormat* format, int wrap);
void xlsFormatSetRotation(XlsFormat* format, int rotation);
// "left", "centre"/"center", "right", "fill", "justify", "merge" set the
// horizontal alignment; "top", "vcentre"/"vcenter", "bottom", "vjustify"
// the vertical one; any other name changes nothing.
void xlsFormatSetAlign(XlsFormat* format, const char* name);
void xlsFormatSetMerge(XlsFormat* format);
void xlsFormatSetBorder(XlsFormat* format, int style);
void xlsFormatSetBorderColor(XlsFormat* format, const char* color);
void xlsFormatSetNumFormat(XlsFormat* format, const char* text);
void xlsFormatSetNumFormatIndex(XlsFormat* format, int index);
// The FONT and XF records of a format (the XF zeroes the colours of the
// borders whose style is 0, in the format itself).
std::vector<uint8_t> xlsFormatFontRecord(const XlsFormat& format);
std::vector<uint8_t> xlsFormatXfRecord(XlsFormat& format, bool style);
// Whether two formats have the same font (name, size, weight, italic,
// colour, underline, strikeout, outline, shadow, script, family, charset).
bool xlsSameFont(const XlsFormat& a, const XlsFormat& b);

// ---- worksheets (rows and columns from 0) ----------------------------------

// The cell writers: XLS_OK, or XLS_OUT_OF_RANGE with nothing written. A
// cell without a format takes XF 15; a text is cut to 255 bytes.
int xlsWorksheetWriteString(XlsWorksheet* sheet, int row, int col, const char* text,
                            const XlsFormat* format);
int xlsWorksheetWriteStringPlain(XlsWorksheet* sheet, int row, int col, const char* text);
int xlsWorksheetWriteNumber(XlsWorksheet* sheet, int row, int col, double value,
                            const XlsFormat* format);
int xlsWorksheetWriteNumberPlain(XlsWorksheet* sheet, int row, int col, double value);
int xlsWorksheetWriteBlank(XlsWorksheet* sheet, int row, int col, const XlsFormat* format);
// The text (or the target without one) as a LABEL, then an HLINK to the
// target; the result of the LABEL.
int xlsWorksheetWriteUrl(XlsWorksheet* sheet, int row, int col, const char* url, const char* text,
                         const XlsFormat* format);
// Defines a column range of a width in characters: the new width replaces
// that of a range with the same columns (its old width is returned), else
// the range is added and 0 returned.
int xlsWorksheetSetColumn(XlsWorksheet* sheet, int firstCol, int lastCol, int width);
// Writes a ROW record now: height in points, negative for none.
void xlsWorksheetSetRow(XlsWorksheet* sheet, int row, int height, const XlsFormat* format);
void xlsWorksheetSetSelection(XlsWorksheet* sheet, int firstRow, int firstCol, int lastRow,
                              int lastCol);
// Completes the sheet's records (run once by the workbook's close).
void xlsWorksheetClose(XlsWorksheet* sheet);
// Hands out the closed sheet's data: the memory part first, then blocks of
// at most 4096 bytes from the spool. true with a block; false at the end,
// or with *failed set when the spool could not be read.
bool xlsWorksheetGetData(XlsWorksheet* sheet, std::vector<uint8_t>* block, bool* failed);
// The COLINFO width of a width in characters: (width + 0.72) as a float,
// times 256, truncated.
int xlsColumnWidthUnits(int width);

// ---- workbook ----------------------------------------------------------

// Creates the file (an existing one is replaced) through ops, or through the
// base library's files when ops is null, and makes the default and link
// formats. Null when the file cannot be created; nothing is left behind.
XlsWorkbook* xlsWorkbookNew(const char* path, const XlsFileOps* ops = nullptr);
// A new sheet; a name is cut to 31 characters, no name gives "Sheet" and the
// sheet's 1-based position.
XlsWorksheet* xlsWorkbookAddWorksheet(XlsWorkbook* book, const char* name);
// A new format with the next XF index (the first a caller makes is 17).
XlsFormat* xlsWorkbookAddFormat(XlsWorkbook* book);
// Stores the workbook and closes the file; a second call only repeats the
// result. XLS_OK; XLS_TOO_LARGE or XLS_WRITE_FAILED with the file deleted:
// a failed workbook leaves no file behind.
[[nodiscard]] int xlsWorkbookClose(XlsWorkbook* book);
// Closes the workbook when that has not happened, then frees it, its sheets
// (their spools go with them) and formats.
void xlsWorkbookDestroy(XlsWorkbook* book);

// The compound-file layout of a workbook stream of biffSize bytes.
struct XlsContainerLayout {
    int64_t bookSize;      // the stream: biffSize, at least 4096
    uint32_t dataSectors;  // B
    uint32_t fatSectors;   // L
    uint32_t difatSectors; // D
    int64_t fileSize;      // 512 bytes per sector plus the header
};
XlsContainerLayout xlsContainerLayout(int64_t biffSize);
