// Semicolon text tables. See texttable.h.
#include "base/files/texttable.h"

#include "base/files/hostpath.h"
#include "base/seams/uiservices.h"
#include "base/text/widetext.h"
#include "base/xml/xml.h"
#include "resources/string_ids.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Control characters, tab, CR and LF count as blank along with the space. The parameter is
// unsigned so that bytes from 128 up, such as umlauts in 1252, are not taken for negative values
// and trimmed away.
bool isBlank(unsigned char c)
{
    return c <= 32;
}

// All rows share one cell array, and rowStart holds one entry more than there are rows, so the
// next entry marks where a row ends. With rowStart {0, 3, 5}, row 1 column 2 gives index 5, which
// is not below 5, so the result is null and not a cell of another row.
const TableCell* cellAt(const TextTable* table, int32_t row, int32_t column)
{
    if (table == nullptr || row < 0 || column < 0 || row >= table->rowCount)
        return nullptr;
    const uint32_t at = table->rowStart[row] + static_cast<uint32_t>(column);
    return at < table->rowStart[row + 1] ? &table->cells[at] : nullptr;
}

// The cell at row, column, the table grown to hold it: rows missing before
// it are added empty, the row is lengthened with empty cells (the rows after
// it move up). Null when the table would pass kTextTableMaxCells cells or
// rows.
TableCell* cellFor(TextTable* table, int32_t row, int32_t column)
{
    if (table == nullptr || row < 0 || column < 0 ||
        static_cast<uint64_t>(row) >= kTextTableMaxCells)
        return nullptr;
    if (row >= table->rowCount) {
        // The new entries repeat the old end offset, which gives each added row the length zero.
        // Two more entries than the row index are needed: one for the row's start and one for its
        // end.
        table->rowStart.resize(static_cast<size_t>(row) + 2, table->rowStart.back());
        table->rowCount = row + 1;
    }
    const uint32_t length = table->rowStart[row + 1] - table->rowStart[row];
    if (static_cast<uint32_t>(column) >= length) {
        const uint32_t added = static_cast<uint32_t>(column) + 1 - length;
        if (table->cells.size() + added > kTextTableMaxCells)
            return nullptr;
        // The cells go in at the end of this row, so every later offset must move by the same
        // number. With rowStart {0, 2, 3}, asking for row 0 column 3 adds two cells at index 2 and
        // leaves {0, 4, 5}. The insert may move the array, so a cell pointer taken earlier is no
        // longer good.
        table->cells.insert(table->cells.begin() + table->rowStart[row + 1], added, TableCell{});
        for (size_t r = static_cast<size_t>(row) + 1; r < table->rowStart.size(); ++r)
            table->rowStart[r] += added;
        if (column + 1 > table->columnCount)
            table->columnCount = column + 1;
    }
    return &table->cells[table->rowStart[row] + static_cast<uint32_t>(column)];
}

// The number of an integer text, when it is one that fits a cell.
bool parseNumber(const char* text, int32_t length, int32_t* value)
{
    int32_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i >= length)
        return false; // a sign alone is text

    int64_t v = 0;
    for (; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    if (negative)
        v = -v;
    // Ten digits from 2147483648 on do not fit: such a cell stays text.
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    *value = static_cast<int32_t>(v);
    return true;
}

// A cell of a prepared line: its bytes in the text of all prepared lines.
struct CellSpan {
    size_t from;
    size_t to;
};

// Splits one prepared line (ending with a separator, which was appended when
// `appended`) into the spans of its cells. A quote that the line leaves open
// takes the rest of the line into its cell.
void splitLine(const TextTableReader* reader, const char* line, int32_t length, bool appended,
               size_t base, std::vector<CellSpan>* cells)
{
    // Blanks are trimmed before the quotes are looked for, so a quoted cell with spaces around it
    // still loses its quotes. Only the outer pair goes; quotes further inside stay in the text.
    // The length test keeps a single quote character from counting as both ends.
    const auto addCell = [&](int32_t from, int32_t to, bool open) {
        while (from < to && isBlank(static_cast<unsigned char>(line[from])))
            ++from;
        while (to > from && isBlank(static_cast<unsigned char>(line[to - 1])))
            --to;
        if (open && from < to && static_cast<unsigned char>(line[from]) == reader->quote) {
            ++from;
        } else if (to - from > 1 && static_cast<unsigned char>(line[from]) == reader->quote &&
                   static_cast<unsigned char>(line[to - 1]) == reader->quote) {
            ++from;
            --to;
        }
        // Offsets are stored, not pointers, because the text of the prepared lines is still
        // growing and may move.
        cells->push_back(CellSpan{base + from, base + to});
    };
    int32_t start = 0;
    bool inQuotes = false;
    for (int32_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        // A quote after a backslash does not open or close anything, and the backslash stays in
        // the cell. A separator between quotes does not split: a;"b;c"; gives the two cells a and
        // b;c.
        if (c == reader->quote && (i == 0 || line[i - 1] != '\\')) {
            inQuotes = !inQuotes;
            continue;
        }
        if (c != reader->separator || inQuotes)
            continue;
        addCell(start, i, false);
        start = i + 1;
    }
    // The line ended inside quotes, so its last separator closed no cell. An appended separator is
    // not part of the file's text and is left out; one that stood in the line belongs to the cell.
    if (inQuotes)
        addCell(start, appended ? length - 1 : length, true);
}

// Why a file is refused, with the line (1-based) where it showed.
struct ReadFault {
    int textId = 0;
    long line = 0;
};

// The whole file; false when it cannot be read or passes kTextTableMaxBytes.
bool readAll(FILE* file, std::string* bytes)
{
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // The limit is checked before the chunk is added, so the text never grows past it.
        if (bytes->size() + n > kTextTableMaxBytes)
            return false;
        bytes->append(chunk, n);
    }
    return std::ferror(file) == 0;
}

// The file's text in 1252: a UTF-8 mark dropped, UTF-16 with its mark
// converted. False with the fault when the UTF-16 cannot be decoded.
bool fileText(std::string* bytes, ReadFault* fault)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes->data());
    const size_t n = bytes->size();
    // Only the mark is removed here; the bytes after it go on as they are, without conversion.
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        bytes->erase(0, 3);
        return true;
    }
    if (n < 2 || !((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF)))
        return true;
    const WideForm form = b[0] == 0xFF ? WideForm::Utf16Le : WideForm::Utf16Be;
    std::string text;
    const WideResult r = wideToAnsi(std::string_view(*bytes).substr(2), form, true, &text);
    if (!r.ok) {
        fault->textId = IDS_23562;
        fault->line = 1 + static_cast<long>(std::count(text.begin(), text.end(), '\n'));
        return false;
    }
    *bytes = std::move(text);
    return true;
}

// Reads the lines of text into the table: every line is prepared and split
// first, so that the cell array is allocated once at the size the file
// needs. False with the fault when the file is refused.
bool readLines(TextTable* table, const TextTableReader* reader, const std::string& text,
               ReadFault* fault)
{
    std::string prepared;         // the prepared lines, one after the other
    std::vector<CellSpan> cells;  // the cells of all rows
    std::vector<size_t> rowStart; // index of each row's first cell
    std::vector<char> work;
    long lineNumber = 0;
    for (size_t pos = 0; pos < text.size();) {
        // Lines end with CR LF, LF or CR alone.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        const size_t lineLength = end - pos;
        // At the end of the text the comparison finds nothing and next lands one past the size,
        // which ends the loop. CR LF is taken as one line end, so that the line numbers in
        // messages stay right.
        const size_t next = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        ++lineNumber;
        // One zero byte refuses the whole file, not just its line. UTF-16 text without its mark
        // ends here, as its ASCII characters carry zero bytes.
        if (std::memchr(text.data() + pos, 0, lineLength) != nullptr) {
            fault->textId = IDS_23561;
            fault->line = lineNumber;
            return false;
        }
        // The filter may lengthen a line up to 1024 bytes.
        work.assign((lineLength > 1024 ? lineLength : 1024) + 2, 0);
        std::memcpy(work.data(), text.data() + pos, lineLength);
        pos = next;
        int32_t length = static_cast<int32_t>(lineLength);
        if (reader->lineFilter != nullptr)
            length = reader->lineFilter(work.data(), length);
        // The two spare bytes hold the appended separator and a closing zero, and the filter's
        // result is held to what remains. A line of 30 bytes gets a buffer of 1026, so a filter
        // may return up to 1024.
        const int32_t most = static_cast<int32_t>(work.size() - 2);
        length = length < 0 ? 0 : (length > most ? most : length);
        // A tab separator is blank too, so empty cells at the end of a tab-separated line are
        // dropped here; those at its start stay.
        while (length > 0 && isBlank(static_cast<unsigned char>(work[length - 1])))
            --length;
        // A blank line makes no row but has been counted, so row indexes and line numbers of the
        // file can differ.
        if (length == 0)
            continue;
        // Ending each line with a separator lets splitLine close the last cell like the others. So
        // "a;b" and "a;b;" both give two cells.
        const bool appended = static_cast<unsigned char>(work[length - 1]) != reader->separator;
        if (appended)
            work[length++] = static_cast<char>(reader->separator);
        rowStart.push_back(cells.size());
        // The size of prepared is taken as the base of the spans, so the split must come before
        // the line is appended.
        splitLine(reader, work.data(), length, appended, prepared.size(), &cells);
        prepared.append(work.data(), length);
        if (cells.size() > kTextTableMaxCells || rowStart.size() > kTextTableMaxCells) {
            fault->textId = IDS_23563;
            fault->line = lineNumber;
            return false;
        }
    }
    const int32_t rows = static_cast<int32_t>(rowStart.size());
    if (rows == 0)
        return true;
    table->cells.reserve(cells.size());
    table->rowStart.reserve(static_cast<size_t>(rows) + 1);
    // The closing entry gives the last row its end, as in the table's own rowStart.
    rowStart.push_back(cells.size());
    // Filling row by row and left to right makes cellFor add each cell at the very end, so no
    // stored cell has to move. Another order would shift the cells behind it each time. The limits
    // were checked above, so no cell is refused here.
    for (int32_t r = 0; r < rows; ++r)
        for (size_t c = rowStart[r]; c < rowStart[r + 1]; ++c)
            tabSetCellText(table, prepared.data() + cells[c].from,
                           static_cast<int32_t>(cells[c].to - cells[c].from), r,
                           static_cast<int32_t>(c - rowStart[r]));
    return true;
}

} // namespace

TextTableReader* tabNewReader()
{
    return new TextTableReader();
}

void tabSetSeparators(TextTableReader* reader, unsigned char separator, unsigned char quote)
{
    if (reader == nullptr)
        return;
    reader->separator = separator;
    reader->quote = quote;
}

// The filter edits the line in place and returns its new length; zero or less drops the line. It
// runs before blanks are trimmed and cells are split. Null ends filtering.
void tabSetLineFilter(TextTableReader* reader, TextLineFilter filter)
{
    if (reader != nullptr)
        reader->lineFilter = filter;
}

// The path came from malloc and so goes to free, not delete. The block file is not closed here;
// that stays with whoever set it.
void tabFreeReader(TextTableReader* reader)
{
    if (reader == nullptr)
        return;
    std::free(reader->path);
    delete reader;
}

// Reads the whole file into memory, brings it to 1252 with fileText and fills a new table with
// readLines. Null without a message means there was no reader or path, the file did not open, or
// no table could be made; a refused file gives null after one message. An empty file gives a table
// without rows, not null. The caller frees the table with tabFree.
TextTable* tabReadFile(TextTableReader* reader, const char* path, unsigned char numbersMode)
{
    if (reader == nullptr || path == nullptr || path[0] == 0)
        return nullptr;
    FILE* file = hostOpenFile(path, "rb");
    if (file == nullptr)
        return nullptr;
    // The path is kept only once the file has opened, so after a failed open tabLastPath still
    // names the file before it. It is kept even when the content is then refused.
    std::free(reader->path);
    reader->path = static_cast<char*>(std::malloc(std::strlen(path) + 1));
    if (reader->path != nullptr)
        std::strcpy(reader->path, path);

    std::string text;
    const bool readable = readAll(file, &text);
    std::fclose(file);
    ReadFault fault;
    if (!readable)
        fault.textId = IDS_23563;
    TextTable* table = nullptr;
    if (fault.textId == 0 && fileText(&text, &fault)) {
        table = tabNew();
        if (table == nullptr)
            return nullptr;
        table->numbersMode = numbersMode ? 1 : 0;
        if (!readLines(table, reader, text, &fault)) {
            tabFree(table);
            table = nullptr;
        }
    }
    if (fault.textId != 0)
        msgBoxFormat(MSGF_ERROR, IDS_23560, fault.textId, path, fault.line);
    return table;
}

TextTable* tabNew()
{
    auto* table = new TextTable();
    table->texts = xmlPoolNew();
    if (table->texts == nullptr) {
        tabFree(table);
        return nullptr;
    }
    // The single 0 is the end offset of a table without rows; cellFor reads rowStart.back() and
    // relies on it being there.
    table->rowStart.push_back(0);
    // The column count starts at 1, so even a table without rows reports one column.
    table->columnCount = 1;
    return table;
}

// Affects only cells set afterwards; those already stored keep their kind.
void tabSetNumbersMode(TextTable* table, int32_t flag)
{
    if (table != nullptr)
        table->numbersMode = flag ? 1 : 0;
}

void tabFree(TextTable* table)
{
    if (table == nullptr)
        return;
    xmlPoolFree(table->texts);
    delete table;
}

// Returns the stored value: the text's place in the pool, or the number's bits, so -5 comes back
// as 4294967291. 0 does not tell failure apart, since an empty text, the number 0 and a refused
// cell all give it. A negative length means the text ends with a zero byte.
uint32_t tabSetCellText(TextTable* table, const char* text, int32_t length, int32_t row,
                        int32_t column)
{
    TableCell* at = cellFor(table, row, column);
    if (at == nullptr)
        return 0;
    if (text == nullptr)
        text = "";
    if (length < 0)
        length = static_cast<int32_t>(std::strlen(text));
    while (length > 0 && isBlank(static_cast<unsigned char>(text[length - 1])))
        --length;
    while (length > 0 && isBlank(static_cast<unsigned char>(text[0]))) {
        ++text;
        --length;
    }
    TableCell& cell = *at;
    // Ten characters are tried only when the first is at most '2', which lets signs through as
    // well: 2147483647 becomes a number, 3000000000 is not even parsed. A number keeps only its
    // value, so "007" is read back as "7".
    if (table->numbersMode && length >= 1 &&
        (length < 10 || (length == 10 && static_cast<unsigned char>(text[0]) <= '2'))) {
        // Digits handed over in quotes stay text, without the quotes.
        if (length > 1 && static_cast<unsigned char>(text[0]) == table->quote &&
            static_cast<unsigned char>(text[length - 1]) == table->quote) {
            ++text;
            length -= 2;
        } else {
            int32_t number = 0;
            if (parseNumber(text, length, &number)) {
                cell.kind = kCellNumber;
                cell.value = static_cast<uint32_t>(number);
                return cell.value;
            }
        }
    }
    cell.kind = kCellText;
    // An empty text adds nothing to the pool, yet the cell is of kind text, so tabHasCell counts
    // it as present.
    cell.value = length > 0 ? xmlPoolAdd(table->texts, text, length, 1) : 0;
    return cell.value;
}

// Stores a number whatever the numbers mode is. The value comes back even when the cell was
// refused, so the result does not show whether it was stored.
int32_t tabSetCellNumber(TextTable* table, int32_t value, int32_t row, int32_t column)
{
    TableCell* at = cellFor(table, row, column);
    if (at == nullptr)
        return value;
    TableCell& cell = *at;
    cell.kind = kCellNumber;
    cell.value = static_cast<uint32_t>(value);
    return value;
}

int32_t tabHasCell(const TextTable* table, int32_t row, int32_t column)
{
    const TableCell* cell = cellAt(table, row, column);
    return cell != nullptr && cell->kind != kCellEmpty ? 1 : 0;
}

int32_t tabIsNumberCell(const TextTable* table, int32_t row, int32_t column)
{
    const TableCell* cell = cellAt(table, row, column);
    return cell != nullptr && cell->kind == kCellNumber ? 1 : 0;
}

int32_t tabRowCount(const TextTable* table)
{
    return table ? table->rowCount : 0;
}

// The widest length any row has reached; clearing cells does not lower it.
int32_t tabColumnCount(const TextTable* table)
{
    return table ? table->columnCount : 0;
}

// Counts up to the last cell that is not empty, so cells added only as filling at the end do not
// count. A line "a;;" read from a file has length 2, because its second cell holds an empty text.
int32_t tabRowLength(const TextTable* table, int32_t row)
{
    if (table == nullptr || row < 0 || row >= table->rowCount)
        return 0;
    for (int32_t c = static_cast<int32_t>(table->rowStart[row + 1] - table->rowStart[row]); c > 0;
         --c)
        if (tabHasCell(table, row, c - 1))
            return c;
    return 0;
}

// Text cells give 0 even when they consist of digits; tabIsNumberCell tells a stored 0 from that.
int32_t tabCellNumber(const TextTable* table, int32_t row, int32_t column)
{
    const TableCell* cell = cellAt(table, row, column);
    return cell != nullptr && cell->kind == kCellNumber ? static_cast<int32_t>(cell->value) : 0;
}

// Null only for a null table; a missing or empty cell gives "". The text of a number is built in
// one buffer of the table, so the next number cell asked for overwrites it: copy the first before
// comparing two.
const char* tabCellText(TextTable* table, int32_t row, int32_t column)
{
    if (table == nullptr)
        return nullptr;
    const TableCell* cell = cellAt(table, row, column);
    if (cell == nullptr || cell->kind == kCellEmpty)
        return "";
    if (cell->kind == kCellNumber) {
        // Readers ask for the text of every number cell they take over.
        char* end = std::to_chars(table->numberText, table->numberText + sizeof table->numberText,
                                  static_cast<int32_t>(cell->value))
                        .ptr;
        *end = 0;
        return table->numberText;
    }
    return xmlPoolText(table->texts, cell->value);
}

// The cell is emptied in place and the row keeps its stored length, so no other cell moves. The
// result is 1 for a cell that was already empty too, and 0 when there is no such cell.
int32_t tabClearCell(TextTable* table, int32_t row, int32_t column)
{
    TableCell* cell = const_cast<TableCell*>(cellAt(table, row, column));
    if (cell == nullptr)
        return 0;
    *cell = TableCell{kCellEmpty, 0};
    return 1;
}

void tabSetSeparator(TextTableReader* reader, unsigned char separator)
{
    if (reader != nullptr)
        reader->separator = separator;
}

void tabSetQuote(TextTableReader* reader, unsigned char quote)
{
    if (reader != nullptr)
        reader->quote = quote;
}

// The text belongs to the reader and lasts until its next file is opened or the reader is freed.
const char* tabLastPath(const TextTableReader* reader)
{
    return reader != nullptr && reader->path != nullptr ? reader->path : "";
}

// The file is only borrowed. Null makes tabWriteBlock return 0 and tabReadBlock return null.
void tabSetBlockFile(TextTableReader* reader, FILE* file)
{
    if (reader != nullptr)
        reader->blockFile = file;
}

int32_t tabWriteBlock(TextTableReader* reader, const void* data, uint32_t length, const void* key,
                      uint32_t keyLength)
{
    if (reader == nullptr || reader->blockFile == nullptr)
        return 0;
    // Without a key the key length is passed as 0, whatever the caller gave. tabReadBlock does the
    // same, so both ends agree on a block without a key.
    return xmlWriteBlob(reader->blockFile, data, length, key, key != nullptr ? keyLength : 0);
}

// Without a block file the result is null and *length is left as it was, so look at the pointer
// first.
unsigned char* tabReadBlock(TextTableReader* reader, uint32_t* length, const void* key,
                            uint32_t keyLength)
{
    if (reader == nullptr || reader->blockFile == nullptr)
        return nullptr;
    return xmlReadBlob(reader->blockFile, length, key, key != nullptr ? keyLength : 0);
}
