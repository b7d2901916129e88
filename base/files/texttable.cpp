// Semicolon text tables. See texttable.h.
#include "base/files/texttable.h"

#include "base/files/hostpath.h"
#include "base/xml/xml.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool isBlank(unsigned char c)
{
    return c <= 32;
}

const TableCell* cellAt(const TextTable* table, int32_t row, int32_t column)
{
    if (table == nullptr || row < 0 || column < 0 || row >= table->rowCount ||
        column >= table->columnCount)
        return nullptr;
    return &table->cells[static_cast<size_t>(row) * table->columnCount + column];
}

// Makes room for rows x columns cells: capacity grows in steps of 1024 rows,
// a wider row moves the rows in use to the new stride.
bool tabGrow(TextTable* table, int32_t rows, int32_t columns)
{
    if (rows <= static_cast<int64_t>(table->rowCapacity) && columns <= table->columnCount)
        return true;
    const int32_t newColumns = columns > table->columnCount ? columns : table->columnCount;
    uint32_t newCapacity = table->rowCapacity;
    if (static_cast<uint32_t>(rows) > newCapacity)
        newCapacity = (static_cast<uint32_t>(rows) + 1023u) / 1024u * 1024u;
    const uint64_t cells = static_cast<uint64_t>(newCapacity) * static_cast<uint64_t>(newColumns);
    if (cells > kTextTableMaxCells)
        return false;
    auto* grown = static_cast<TableCell*>(std::realloc(table->cells, cells * sizeof(TableCell)));
    if (grown == nullptr)
        return false;
    const uint64_t oldCells = static_cast<uint64_t>(table->rowCapacity) * table->columnCount;
    std::memset(grown + oldCells, 0, (cells - oldCells) * sizeof(TableCell));
    if (newColumns > table->columnCount) {
        // Rows move to the wider stride, the last first: a row's new place
        // lies behind the old places of all rows before it.
        const size_t oldWidth = static_cast<size_t>(table->columnCount);
        const size_t newWidth = static_cast<size_t>(newColumns);
        for (int32_t r = table->rowCount - 1; r >= 1; --r) {
            const size_t from = r * oldWidth, to = r * newWidth;
            std::memmove(grown + to, grown + from, oldWidth * sizeof(TableCell));
            std::memset(grown + to + oldWidth, 0, (newWidth - oldWidth) * sizeof(TableCell));
            const size_t clearEnd = from + oldWidth < to ? from + oldWidth : to;
            std::memset(grown + from, 0, (clearEnd - from) * sizeof(TableCell));
        }
        std::memset(grown + oldWidth, 0, (newWidth - oldWidth) * sizeof(TableCell));
    }
    table->cells = grown;
    table->rowCapacity = newCapacity;
    table->columnCount = newColumns;
    return true;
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

// Splits one prepared line (ending with a separator) into the cells of row.
bool storeLine(TextTable* table, const TextTableReader* reader, char* line, int32_t length,
               int32_t row)
{
    int32_t column = 0;
    int32_t start = 0;
    bool inQuotes = false;
    for (int32_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == reader->quote && (i == 0 || line[i - 1] != '\\')) {
            inQuotes = !inQuotes;
            continue;
        }
        if (c != reader->separator || inQuotes)
            continue;
        int32_t from = start, to = i;
        while (from < to && isBlank(static_cast<unsigned char>(line[from])))
            ++from;
        while (to > from && isBlank(static_cast<unsigned char>(line[to - 1])))
            --to;
        if (to - from > 1 && static_cast<unsigned char>(line[from]) == reader->quote &&
            static_cast<unsigned char>(line[to - 1]) == reader->quote) {
            ++from;
            --to;
        }
        if (!tabGrow(table, row + 1, column + 1))
            return false;
        tabSetCellText(table, line + from, to - from, row, column);
        ++column;
        start = i + 1;
    }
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

void tabSetLineFilter(TextTableReader* reader, TextLineFilter filter)
{
    if (reader != nullptr)
        reader->lineFilter = filter;
}

void tabFreeReader(TextTableReader* reader)
{
    if (reader == nullptr)
        return;
    std::free(reader->path);
    delete reader;
}

TextTable* tabReadFile(TextTableReader* reader, const char* path, unsigned char numbersMode)
{
    if (reader == nullptr || path == nullptr || path[0] == 0)
        return nullptr;
    FILE* file = hostOpenFile(path, "rb");
    if (file == nullptr)
        return nullptr;
    std::free(reader->path);
    reader->path = static_cast<char*>(std::malloc(std::strlen(path) + 1));
    if (reader->path != nullptr)
        std::strcpy(reader->path, path);

    TextTable* table = tabNew();
    if (table == nullptr) {
        std::fclose(file);
        return nullptr;
    }
    table->numbersMode = numbersMode ? 1 : 0;

    // Lines of at most 1019 bytes; a longer one arrives in pieces. The buffer
    // keeps room for the appended separator and for a line filter.
    char line[1024 + 2];
    int32_t row = 0;
    bool ok = true;
    while (ok && std::fgets(line, 1020, file) != nullptr) {
        int32_t length = static_cast<int32_t>(std::strlen(line));
        if (row == 0) {
            const auto* b = reinterpret_cast<const unsigned char*>(line);
            int32_t skip = 0;
            if (length >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
                skip = 3;
            else if (length >= 2 && b[0] == 0xFF && b[1] == 0xFE)
                skip = 2;
            if (skip) {
                std::memmove(line, line + skip, length - skip + 1);
                length -= skip;
            }
        }
        if (reader->lineFilter != nullptr)
            length = reader->lineFilter(line, length);
        // Room for the appended separator and the terminator.
        if (length < 0)
            length = 0;
        if (length > 1022)
            length = 1022;
        line[length] = 0;
        while (length > 0 && isBlank(static_cast<unsigned char>(line[length - 1])))
            --length;
        if (length == 0)
            continue;
        if (static_cast<unsigned char>(line[length - 1]) != reader->separator)
            line[length++] = static_cast<char>(reader->separator);
        line[length] = 0;
        ok = storeLine(table, reader, line, length, row);
        ++row;
    }
    std::fclose(file);
    if (!ok) {
        tabFree(table);
        return nullptr;
    }
    return table;
}

TextTable* tabNew()
{
    auto* table = new TextTable();
    table->texts = xmlPoolNew();
    table->cells = static_cast<TableCell*>(std::calloc(1, sizeof(TableCell)));
    if (table->texts == nullptr || table->cells == nullptr) {
        tabFree(table);
        return nullptr;
    }
    table->rowCapacity = 1;
    table->columnCount = 1;
    return table;
}

void tabSetNumbersMode(TextTable* table, int32_t flag)
{
    if (table != nullptr)
        table->numbersMode = flag ? 1 : 0;
}

void tabFree(TextTable* table)
{
    if (table == nullptr)
        return;
    std::free(table->cells);
    xmlPoolFree(table->texts);
    delete table;
}

uint32_t tabSetCellText(TextTable* table, const char* text, int32_t length, int32_t row,
                        int32_t column)
{
    if (table == nullptr || row < 0 || column < 0 || !tabGrow(table, row + 1, column + 1))
        return 0;
    if (row + 1 > table->rowCount)
        table->rowCount = row + 1;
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
    TableCell& cell = table->cells[static_cast<size_t>(row) * table->columnCount + column];
    if (table->numbersMode && length >= 1 &&
        (length < 10 || (length == 10 && static_cast<unsigned char>(text[0]) <= '2'))) {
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
    cell.value = length > 0 ? xmlPoolAdd(table->texts, text, length, 1) : 0;
    return cell.value;
}

int32_t tabSetCellNumber(TextTable* table, int32_t value, int32_t row, int32_t column)
{
    if (table == nullptr || row < 0 || column < 0 || !tabGrow(table, row + 1, column + 1))
        return value;
    if (row + 1 > table->rowCount)
        table->rowCount = row + 1;
    TableCell& cell = table->cells[static_cast<size_t>(row) * table->columnCount + column];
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

int32_t tabColumnCount(const TextTable* table)
{
    return table ? table->columnCount : 0;
}

int32_t tabRowLength(const TextTable* table, int32_t row)
{
    if (table == nullptr || row < 0 || row >= table->rowCount)
        return 0;
    for (int32_t c = table->columnCount; c > 0; --c)
        if (tabHasCell(table, row, c - 1))
            return c;
    return 0;
}

int32_t tabCellNumber(const TextTable* table, int32_t row, int32_t column)
{
    const TableCell* cell = cellAt(table, row, column);
    return cell != nullptr && cell->kind == kCellNumber ? static_cast<int32_t>(cell->value) : 0;
}

const char* tabCellText(TextTable* table, int32_t row, int32_t column)
{
    if (table == nullptr)
        return nullptr;
    const TableCell* cell = cellAt(table, row, column);
    if (cell == nullptr || cell->kind == kCellEmpty)
        return "";
    if (cell->kind == kCellNumber) {
        std::snprintf(table->numberText, sizeof table->numberText, "%ld",
                      static_cast<long>(static_cast<int32_t>(cell->value)));
        return table->numberText;
    }
    return xmlPoolText(table->texts, cell->value);
}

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

const char* tabLastPath(const TextTableReader* reader)
{
    return reader != nullptr && reader->path != nullptr ? reader->path : "";
}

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
    return xmlWriteBlob(reader->blockFile, data, length, key, key != nullptr ? keyLength : 0);
}

unsigned char* tabReadBlock(TextTableReader* reader, uint32_t* length, const void* key,
                            uint32_t keyLength)
{
    if (reader == nullptr || reader->blockFile == nullptr)
        return nullptr;
    return xmlReadBlob(reader->blockFile, length, key, key != nullptr ? keyLength : 0);
}
