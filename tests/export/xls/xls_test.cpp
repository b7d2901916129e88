// The spreadsheet writer: the exact bytes of a small workbook, each cell
// kind and format as xlrd reads them, the records that frame a sheet, the
// compound-file layout across its size steps (the FAT beyond the header's
// 109 sectors included), workbooks of several megabytes read back whole,
// and failures that leave neither a workbook nor a spool file behind.
#include "export/xls/xls.h"

#include "base/files/files.h"
#include "base/files/hostpath.h"
#include "tests/export/xls/xls_readback.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

std::string hostOf(const TestFolder& folder, const std::string& name)
{
    return hostPath((folder / name).c_str());
}

// Writes a workbook whose stream is exactly biffSize bytes: one sheet of
// LABEL records (the last one fills up). The text of the last cell, which
// stands at lastCell.
std::pair<int, int> lastCell;

std::string writeSized(const std::string& path, int64_t biffSize)
{
    // The frame of a sheet with cells in column 0: measured once.
    static const int64_t frame = [&] {
        XlsWorkbook* book = xlsWorkbookNew(path.c_str());
        XlsWorksheet* sheet = xlsWorkbookAddWorksheet(book, "Daten");
        xlsWorksheetWriteStringPlain(sheet, 0, 0, "");
        xlsWorkbookClose(book);
        const int64_t size = book->biffSize - 12;
        xlsWorkbookDestroy(book);
        return size;
    }();
    XlsWorkbook* book = xlsWorkbookNew(path.c_str());
    XlsWorksheet* sheet = xlsWorkbookAddWorksheet(book, "Daten");
    // Rows of 16 cells: xlrd reads no more than 16384 rows of a BIFF5 sheet.
    const std::string full(255, 'x');
    int64_t left = biffSize - frame;
    int cell = 0;
    while (left > 267 + 267) {
        xlsWorksheetWriteStringPlain(sheet, cell / 16, cell % 16, full.c_str());
        ++cell;
        left -= 267;
    }
    // Two labels share what is left (each between 12 and 267 bytes).
    const int64_t first = left / 2;
    xlsWorksheetWriteStringPlain(sheet, cell / 16, cell % 16, std::string(first - 12, 'y').c_str());
    ++cell;
    const std::string last = "Ende " + std::string(left - first - 12 - 5, 'z');
    xlsWorksheetWriteStringPlain(sheet, cell / 16, cell % 16, last.c_str());
    lastCell = {cell / 16, cell % 16};
    EXPECT_EQ(xlsWorkbookClose(book), XLS_OK);
    EXPECT_EQ(book->biffSize, biffSize);
    xlsWorkbookDestroy(book);
    return last;
}

} // namespace

TEST(XlsWriter, SmallWorkbookIsExactlyItsHeaderSectorsAndFat)
{
    TestFolder folder;
    XlsWorkbook* book = xlsWorkbookNew((folder / "klein.xls").c_str());
    ASSERT_NE(book, nullptr);
    XlsWorksheet* sheet = xlsWorkbookAddWorksheet(book, "Ergebnisse.xls");
    EXPECT_EQ(xlsWorksheetWriteStringPlain(sheet, 0, 0, "Verein"), XLS_OK);
    EXPECT_EQ(xlsWorksheetWriteNumberPlain(sheet, 1, 0, 3.5), XLS_OK);
    EXPECT_EQ(xlsWorkbookClose(book), XLS_OK);
    EXPECT_LT(book->biffSize, 4096);
    xlsWorkbookDestroy(book);

    const std::string file = folder.read("klein.xls");
    ASSERT_EQ(file.size(), 5632u); // header, 8 data sectors, directory, FAT
    EXPECT_EQ(file.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    EXPECT_EQ(file.substr(8, 16), std::string(16, '\0'));
    const struct {
        size_t at;
        uint32_t value;
    } fields[] = {{28, 0x0009FFFE}, {32, 6},          {40, 0}, {44, 1},          {48, 8}, {52, 0},
                  {56, 4096},       {60, 0xFFFFFFFE}, {64, 0}, {68, 0xFFFFFFFE}, {72, 0}, {76, 9},
                  {80, 0xFFFFFFFF}, {508, 0xFFFFFFFF}};
    EXPECT_EQ(xlsU16(file, 24), 0x3E);
    EXPECT_EQ(xlsU16(file, 26), 3);
    for (const auto& f : fields)
        EXPECT_EQ(xlsU32(file, f.at), f.value) << "header offset " << f.at;

    const size_t dir = 512 + 8 * 512;
    const std::string root = std::string("R\0o\0o\0t\0 \0E\0n\0t\0r\0y\0", 20);
    EXPECT_EQ(file.substr(dir, 20), root);
    EXPECT_EQ(xlsU16(file, dir + 64), 22);
    EXPECT_EQ(file[dir + 66], 5);
    EXPECT_EQ(xlsU32(file, dir + 76), 1u);
    EXPECT_EQ(xlsU32(file, dir + 116), 0xFFFFFFFEu);
    EXPECT_EQ(xlsU32(file, dir + 128 + 120), 4096u);
    EXPECT_EQ(xlsU16(file, dir + 128 + 64), 18);
    EXPECT_EQ(file[dir + 128 + 66], 2);
    EXPECT_EQ(file[dir + 256 + 66], 0);

    const size_t fat = dir + 512;
    const uint32_t expected[] = {1, 2, 3, 4, 5, 6, 7, 0xFFFFFFFE, 0xFFFFFFFE, 0xFFFFFFFD};
    for (size_t i = 0; i < 128; ++i)
        EXPECT_EQ(xlsU32(file, fat + 4 * i), i < 10 ? expected[i] : 0xFFFFFFFF) << "FAT " << i;

#ifdef TV_XLS_READ
    const XlsReadBack r = xlsReadBack(hostOf(folder, "klein.xls"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.biff, 50);
    EXPECT_EQ(r.sheetNames, std::vector<std::string>{"Ergebnisse.xls"});
    EXPECT_EQ(r.cells.at({0, 0}).value, "Verein");
    EXPECT_EQ(r.cells.at({1, 0}).value, "3.5");
#endif
}

// What each cell kind and format writes, and what xlrd reads from it.
TEST(XlsWriter, CellKindsAndFormatsReadBack)
{
    TestFolder folder;
    XlsWorkbook* book = xlsWorkbookNew((folder / "zellen.xls").c_str());
    XlsWorksheet* sheet = xlsWorkbookAddWorksheet(book, "Übersicht");
    XlsFormat* heading = xlsWorkbookAddFormat(book);
    xlsFormatSetBold(heading, 1);
    xlsFormatSetColor(heading, "blue");
    XlsFormat* emphasis = xlsWorkbookAddFormat(book);
    xlsFormatSetColor(emphasis, "red");
    xlsFormatSetBgColor(emphasis, "silver");
    XlsFormat* money = xlsWorkbookAddFormat(book);
    xlsFormatSetNumFormat(money, "0.00");
    XlsFormat* money2 = xlsWorkbookAddFormat(book);
    xlsFormatSetNumFormat(money2, "0.00");
    xlsFormatSetBold(money2, 1);
    xlsFormatSetColor(money2, "blue");
    EXPECT_EQ(heading->xfIndex, 17);

    struct Case {
        int row, col;
        const char* text; // null: a number; "": a blank
        double number;
        const XlsFormat* format;
        const char* kind;
        const char* read;
        int bold, colour, background;
        const char* numFormat;
    } cases[] = {
        {0, 0, "Straße Jürgen Öhlmann ß €", 0, heading, "text", "Straße Jürgen Öhlmann ß €", 1, 12,
         65, "General"},
        {1, 1, nullptr, 3.5, emphasis, "number", "3.5", 0, 10, 22, "General"},
        {2, 2, nullptr, -1234567.125, nullptr, "number", "-1234567.125", 0, 32767, 65, "General"},
        {3, 3, "", 0, emphasis, "blank", "", 0, 10, 22, "General"},
        {4, 4, nullptr, 12.5, money, "number", "12.5", 0, 32767, 65, "0.00"},
        {5, 5, nullptr, 0, money2, "number", "0.0", 1, 12, 65, "0.00"},
        {6, 0, "", 0, nullptr, "blank", "", 0, 32767, 65, "General"},
    };
    for (const Case& c : cases) {
        // Text literals are code page 1252 (the compiler's execution charset).
        const std::string ansi = c.text ? c.text : "";
        const int result =
            c.text == nullptr ? xlsWorksheetWriteNumber(sheet, c.row, c.col, c.number, c.format)
            : c.text[0] == 0  ? xlsWorksheetWriteBlank(sheet, c.row, c.col, c.format)
                             : xlsWorksheetWriteString(sheet, c.row, c.col, ansi.c_str(), c.format);
        EXPECT_EQ(result, XLS_OK);
    }
    // Outside the limits nothing is written and the used range stays.
    EXPECT_EQ(xlsWorksheetWriteNumberPlain(sheet, 65536, 0, 1), XLS_OUT_OF_RANGE);
    EXPECT_EQ(xlsWorksheetWriteStringPlain(sheet, 0, 256, "x"), XLS_OUT_OF_RANGE);
    EXPECT_EQ(xlsWorksheetWriteBlank(sheet, -1, 0, nullptr), XLS_OUT_OF_RANGE);
    EXPECT_EQ(sheet->lastRow, 6);
    EXPECT_EQ(sheet->lastCol, 5);
    const std::string longText(300, 'L');
    EXPECT_EQ(xlsWorksheetWriteStringPlain(sheet, 7, 0, longText.c_str()), XLS_OK);
    ASSERT_EQ(xlsWorkbookClose(book), XLS_OK);
    EXPECT_EQ(book->urlFormat->fontIndex, 6); // underlined
    EXPECT_EQ(heading->fontIndex, 7);
    EXPECT_EQ(emphasis->fontIndex, 8);
    EXPECT_EQ(money->fontIndex, 0);
    EXPECT_EQ(money2->fontIndex, 7); // the heading's bold blue font
    EXPECT_EQ(money->numFormatIndex, 164);
    EXPECT_EQ(money2->numFormatIndex, 164);
    xlsWorkbookDestroy(book);

    const std::vector<XlsRecord> records = xlsRecords(xlsStream(folder.read("zellen.xls")));
    int fonts = 0, formats = 0, xfs = 0;
    for (const XlsRecord& r : records) {
        fonts += r.id == 0x0031;
        formats += r.id == 0x041E;
        xfs += r.id == 0x00E0;
        if (r.id == 0x0203 && xlsU16(r.data, 0) == 1) { // 3.5
            EXPECT_EQ(r.data.substr(6), std::string("\0\0\0\0\0\0\x0C\x40", 8));
        }
        if (r.id == 0x0204 && xlsU16(r.data, 0) == 7) {
            EXPECT_EQ(r.data.size(), 263u);
        }
        if (r.id == 0x00E0) {
            EXPECT_NE(xlsU16(r.data, 6) & 0x4000, 0); // the untouched pattern colours count
        }
    }
    EXPECT_EQ(fonts, 5 + 3);
    EXPECT_EQ(formats, 1);
    EXPECT_EQ(xfs, 16 + 5);

#ifdef TV_XLS_READ
    const XlsReadBack r = xlsReadBack(hostOf(folder, "zellen.xls"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.biff, 50);
    EXPECT_EQ(r.sheetNames, std::vector<std::string>{cpAnsiToUtf8("Übersicht")});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row);
        ASSERT_EQ(r.cells.count({c.row, c.col}), 1u);
        const XlsCell& cell = r.cells.at({c.row, c.col});
        EXPECT_EQ(cell.kind, c.kind);
        EXPECT_EQ(cell.value, cpAnsiToUtf8(c.read)); // xlrd answers in UTF-8
        EXPECT_EQ(cell.bold, c.bold);
        EXPECT_EQ(cell.colour, c.colour);
        EXPECT_EQ(cell.background, c.background);
        EXPECT_EQ(cell.numFormat, c.numFormat);
    }
    EXPECT_EQ(r.cells.at({7, 0}).value, std::string(255, 'L'));
#endif
}

// A sheet takes the rows a BIFF5 reader reads, and no row beyond them.
TEST(XlsWriter, SheetHoldsTheRowsAReaderReads)
{
    TestFolder folder;
    XlsWorkbook* book = xlsWorkbookNew((folder / "zeilen.xls").c_str());
    XlsWorksheet* sheet = xlsWorkbookAddWorksheet(book, "Zeilen");
    EXPECT_EQ(xlsWorksheetWriteStringPlain(sheet, 0, 0, "Anfang"), XLS_OK);
    EXPECT_EQ(xlsWorksheetWriteStringPlain(sheet, 16383, 0, "Ende"), XLS_OK);
    for (const int row : {16384, 16385, 65535})
        EXPECT_EQ(xlsWorksheetWriteStringPlain(sheet, row, 0, "zu weit"), XLS_OUT_OF_RANGE) << row;
    EXPECT_EQ(sheet->lastRow, 16383);
    ASSERT_EQ(xlsWorkbookClose(book), XLS_OK);
    xlsWorkbookDestroy(book);
#ifdef TV_XLS_READ
    const XlsReadBack r = xlsReadBack(hostOf(folder, "zeilen.xls"), false);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.rows, 16384);
    EXPECT_EQ(r.cells.at({16383, 0}).value, "Ende");
#endif
}

TEST(XlsWriter, SheetFrameRecords)
{
    TestFolder folder;
    XlsWorkbook* book = xlsWorkbookNew((folder / "rahmen.xls").c_str());
    XlsWorksheet* first = xlsWorkbookAddWorksheet(book, nullptr);
    XlsWorksheet* second = xlsWorkbookAddWorksheet(book, nullptr);
    XlsWorksheet* third = xlsWorkbookAddWorksheet(book, std::string(40, 'N').c_str());
    EXPECT_EQ(first->name, "Sheet1");
    EXPECT_EQ(second->name, "Sheet2");
    EXPECT_EQ(third->name, std::string(31, 'N'));
    EXPECT_EQ(xlsWorksheetSetColumn(first, 0, 3, 20), 0);
    EXPECT_EQ(xlsWorksheetSetColumn(first, 4, 5, 10), 0);
    EXPECT_EQ(xlsWorksheetSetColumn(first, 0, 3, 30), 30);
    xlsWorksheetWriteNumberPlain(first, 12, 5, 1);
    xlsWorksheetWriteNumberPlain(first, 2, 0, 2);
    xlsWorksheetSetSelection(first, 4, 3, 1, 2);
    xlsWorksheetWriteUrl(second, 0, 0, "http://example.org/", nullptr, nullptr);
    ASSERT_EQ(xlsWorkbookClose(book), XLS_OK);
    EXPECT_EQ(xlsWorkbookClose(book), XLS_OK); // once only: the file stays as written
    const int64_t size = book->biffSize;
    xlsWorkbookDestroy(book);

    const std::string stream = xlsStream(folder.read("rahmen.xls"));
    const std::vector<XlsRecord> records = xlsRecords(stream);
    // The first sheet starts where its BOUNDSHEET says.
    std::vector<uint32_t> offsets;
    for (const XlsRecord& r : records)
        if (r.id == 0x0085)
            offsets.push_back(xlsU32(r.data, 0));
    ASSERT_EQ(offsets.size(), 3u);
    const std::vector<XlsRecord> sheet = xlsRecords(stream.substr(offsets[0]));
    std::vector<int> ids;
    for (const XlsRecord& r : sheet) {
        ids.push_back(r.id);
        if (r.id == 0x000A)
            break;
    }
    EXPECT_EQ(ids, (std::vector<int>{0x0809, 0x0055, 0x007D, 0x007D, 0x0000, 0x0203, 0x0203, 0x023E,
                                     0x001D, 0x000A}));
    EXPECT_EQ(xlsU16(sheet[2].data, 0), 4); // the range defined last comes first
    EXPECT_EQ(xlsU16(sheet[2].data, 4), 2744);
    EXPECT_EQ(xlsU16(sheet[3].data, 0), 0);
    EXPECT_EQ(xlsU16(sheet[3].data, 4), 7864); // the second width of 0-3
    EXPECT_EQ(sheet[4].data.substr(0, 8), std::string("\x02\0\x0C\0\0\0\x05\0", 8));
    EXPECT_EQ(xlsU16(sheet[7].data, 0), 0x06B6); // the active sheet
    const std::string& selection = sheet[8].data;
    EXPECT_EQ(xlsU16(selection, 1), 1); // active row: the smaller row
    EXPECT_EQ(xlsU16(selection, 3), 2);
    EXPECT_EQ(xlsU16(selection, 9), 1);
    EXPECT_EQ(xlsU16(selection, 11), 4);
    EXPECT_EQ(selection[13], 2);
    EXPECT_EQ(selection[14], 2);
    // A sheet without cells: DIMENSIONS 1, 0, 1, 0; WINDOW2 of a sheet not active.
    const std::vector<XlsRecord> empty = xlsRecords(stream.substr(offsets[2]));
    EXPECT_EQ(empty[1].data.substr(0, 8), std::string("\x01\0\0\0\x01\0\0\0", 8));
    EXPECT_EQ(xlsU16(empty[2].data, 0), 0x00B6);
    EXPECT_EQ(offsets[2] + 4 + 8 + 4 + 10 + 4 + 10 + 4 + 15 + 4, size);

#ifdef TV_XLS_READ
    const XlsReadBack r = xlsReadBack(hostOf(folder, "rahmen.xls"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.sheetNames, (std::vector<std::string>{"Sheet1", "Sheet2", std::string(31, 'N')}));
    EXPECT_EQ(r.rows, 13);
    EXPECT_EQ(r.cols, 6);
    EXPECT_EQ(r.cells.at({12, 5}).value, "1.0");
#endif
}

// The sectors of the stream, the FAT and the DIFAT across the size steps.
TEST(XlsWriter, ContainerLayoutBySize)
{
    const struct {
        int64_t biff;
        uint32_t b, l, d;
    } cases[] = {
        {100, 8, 1, 0},           {4096, 8, 1, 0},           {4097, 9, 1, 0},
        {64512, 126, 1, 0},       {65024, 127, 2, 0},        {7087104, 13842, 109, 0},
        {7087105, 13843, 110, 1}, {10 << 20, 20480, 162, 1}, {kXlsMaxBiffSize, 4194176, 33028, 260},
    };
    for (const auto& c : cases) {
        const XlsContainerLayout layout = xlsContainerLayout(c.biff);
        EXPECT_EQ(layout.dataSectors, c.b) << c.biff;
        EXPECT_EQ(layout.fatSectors, c.l) << c.biff;
        EXPECT_EQ(layout.difatSectors, c.d) << c.biff;
        // The FAT covers every sector, the DIFAT lists every FAT sector.
        const int64_t sectors = c.b + 1 + c.l + c.d;
        EXPECT_GE(128 * int64_t{c.l}, sectors);
        EXPECT_LT(128 * (int64_t{c.l} - 1), sectors);
        EXPECT_GE(109 + 127 * int64_t{c.d}, c.l);
        EXPECT_EQ(layout.fileSize, 512 * (sectors + 1));
    }
}

// Workbooks at and beyond the size the header's FAT list can hold are
// written whole (they once left an empty file) and read back whole.
TEST(XlsWriter, LargeWorkbooksAreWrittenWhole)
{
    TestFolder folder;
    for (const int64_t size : {int64_t{7087104}, int64_t{7087105}, int64_t{10} << 20}) {
        SCOPED_TRACE(size);
        const std::string name = "gross" + std::to_string(size) + ".xls";
        const std::string last = writeSized(folder / name, size);
        const std::string file = folder.read(name);
        const XlsContainerLayout layout = xlsContainerLayout(size);
        ASSERT_EQ(static_cast<int64_t>(file.size()), layout.fileSize);
        EXPECT_EQ(xlsU32(file, 44), layout.fatSectors);
        EXPECT_EQ(xlsU32(file, 72), layout.difatSectors);
        if (layout.difatSectors > 0) {
            const uint32_t difat = xlsU32(file, 68);
            EXPECT_EQ(difat, layout.dataSectors + 1 + layout.fatSectors);
            const size_t at = 512 + size_t{difat} * 512;
            EXPECT_EQ(xlsU32(file, at), layout.dataSectors + 1 + 109); // FAT sector 110
            EXPECT_EQ(xlsU32(file, at + 508), 0xFFFFFFFEu);
        }
#ifdef TV_XLS_READ
        const XlsReadBack r = xlsReadBack(hostOf(folder, name), false);
        ASSERT_EQ(r.status, 0) << r.output.substr(0, 2000);
        EXPECT_EQ(r.biff, 50);
        ASSERT_EQ(r.cells.count(lastCell), 1u);
        EXPECT_EQ(r.cells.at(lastCell).value, last);
        EXPECT_EQ(r.cells.at({0, 0}).value, std::string(255, 'x'));
#endif
        std::filesystem::remove(hostOf(folder, name));
    }
}

namespace {

// File operations that fail the write numbered failAt (from 1), and count.
struct FaultFile {
    static inline int writes = 0;
    static inline int failAt = 0;
    static inline int opens = 0;
    static int open(const char* path)
    {
        ++opens;
        return fileOpenOrCreate(path, kFileCreate);
    }
    static int32_t write(int handle, const void* data, int32_t n)
    {
        if (++writes == failAt)
            return -1;
        return fileWrite(handle, data, n);
    }
    static int close(int handle) { return fileClose(handle); }
};
const XlsFileOps kFaultOps = {FaultFile::open, FaultFile::write, FaultFile::close};

[[maybe_unused]] int tempFiles(const std::string& folder)
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

} // namespace

// A failed write deletes the workbook; spool files never stay behind, not
// even while the sheet is being written (natively, where the temporary
// folder can be chosen).
TEST(XlsWriter, FailuresLeaveNoFiles)
{
    TestFolder folder;
#ifndef _WIN32
    const char* oldTemp = std::getenv("TMPDIR");
    const std::string saved = oldTemp ? oldTemp : "";
    char tempDir[] = "/tmp/tavena-spool-XXXXXX";
    ASSERT_NE(mkdtemp(tempDir), nullptr);
    const std::string tempHost = tempDir;
    setenv("TMPDIR", tempHost.c_str(), 1);
#endif
    for (const int failAt : {1, 2, 3}) {
        SCOPED_TRACE(failAt);
        FaultFile::writes = 0;
        FaultFile::failAt = failAt;
        XlsWorkbook* book = xlsWorkbookNew((folder / "fehler.xls").c_str(), &kFaultOps);
        ASSERT_NE(book, nullptr);
        XlsWorksheet* sheet = xlsWorkbookAddWorksheet(book, "Daten");
        EXPECT_GE(sheet->stream.spool, 0);
        for (int row = 0; row < 1000; ++row)
            xlsWorksheetWriteStringPlain(sheet, row, 0, std::string(200, 'a').c_str());
#ifndef _WIN32
        EXPECT_EQ(tempFiles(tempHost), 0);
#endif
        EXPECT_EQ(xlsWorkbookClose(book), XLS_WRITE_FAILED);
        EXPECT_EQ(xlsWorkbookClose(book), XLS_WRITE_FAILED);
        xlsWorkbookDestroy(book);
        EXPECT_FALSE(folder.exists("fehler.xls"));
#ifndef _WIN32
        EXPECT_EQ(tempFiles(tempHost), 0);
#endif
    }
    // Closed once: a second close writes nothing more.
    FaultFile::writes = 0;
    FaultFile::failAt = 0;
    XlsWorkbook* book = xlsWorkbookNew((folder / "gut.xls").c_str(), &kFaultOps);
    xlsWorksheetWriteStringPlain(xlsWorkbookAddWorksheet(book, nullptr), 0, 0, "a");
    EXPECT_EQ(xlsWorkbookClose(book), XLS_OK);
    const int writes = FaultFile::writes;
    EXPECT_EQ(xlsWorkbookClose(book), XLS_OK);
    xlsWorkbookDestroy(book);
    EXPECT_EQ(FaultFile::writes, writes);
    EXPECT_EQ(folder.read("gut.xls").size(), 5632u);
    // A stream beyond what the sheet offsets can address is refused, and
    // no empty file stays (the sheet's size stands in for gigabytes).
    book = xlsWorkbookNew((folder / "riesig.xls").c_str());
    XlsWorksheet* huge = xlsWorkbookAddWorksheet(book, nullptr);
    xlsWorksheetWriteStringPlain(huge, 0, 0, "a");
    huge->stream.totalSize += kXlsMaxBiffSize;
    EXPECT_EQ(xlsWorkbookClose(book), XLS_TOO_LARGE);
    xlsWorkbookDestroy(book);
    EXPECT_FALSE(folder.exists("riesig.xls"));
    // A file that cannot be made: no workbook.
    EXPECT_EQ(xlsWorkbookNew((folder / "fehlt\\nicht.xls").c_str()), nullptr);
#ifndef _WIN32
    if (oldTemp)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
    std::filesystem::remove_all(tempHost);
#endif
}

TEST(XlsFormats, NamesAndWords)
{
    const struct {
        const char* name;
        int index;
    } colours[] = {{"aqua", 15},   {"black", 8},     {"blue", 12},   {"fuchsia", 14},
                   {"gray", 23},   {"grey", 23},     {"green", 17},  {"lime", 11},
                   {"navy", 18},   {"orange", 29},   {"purple", 36}, {"red", 10},
                   {"silver", 22}, {"white", 9},     {"yellow", 13}, {"Red", 0x7FFF},
                   {"", 0x7FFF},   {nullptr, 0x7FFF}};
    for (const auto& c : colours)
        EXPECT_EQ(xlsColorIndex(c.name), c.index) << (c.name ? c.name : "null");

    XlsFormat f;
    xlsFormatSetAlign(&f, "right");
    xlsFormatSetAlign(&f, "vcenter");
    xlsFormatSetAlign(&f, "middle");
    EXPECT_EQ(f.textHAlign, 3);
    EXPECT_EQ(f.textVAlign, 1);
    xlsFormatSetColorIndex(&f, 64);
    EXPECT_EQ(f.color, 0x7FFF);
    xlsFormatSetColorIndex(&f, 63);
    EXPECT_EQ(f.color, 63);
    xlsFormatSetBorderColor(&f, "red");
    f.top = 1; // only the top border has a style
    const std::vector<uint8_t> xf = xlsFormatXfRecord(f, false);
    EXPECT_EQ(f.bottomColor, 0);
    EXPECT_EQ(f.topColor, 10);
    const auto word = [&](size_t at) { return xf[4 + at] | xf[5 + at] << 8; };
    EXPECT_EQ(word(6), (3 | 1 << 4 | 1 << 13 | 1 << 14));
    EXPECT_EQ(word(10), 0);                  // bottom style and colour 0
    EXPECT_EQ(word(12), (1 | 10 << 9));      // top style and colour
    EXPECT_EQ(xlsColumnWidthUnits(6), 1720); // (6 + 0.72) as a float, times 256
}
