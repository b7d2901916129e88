// Reading, kind detection and validation of DSV 6/7 list files. See
// dsvread.h.
#include "exchange/dsv/dsvread.h"

#include "base/files/hostpath.h"
#include "base/text/number.h"
#include "base/text/restext.h"
#include "base/xml/xml.h"
#include "exchange/dsv/dsvdef.h"
#include "resources/string_ids.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Zeros for the working cells in front of the tag: definition entry, id, node and value count.
// They are read like the line's own cells, so each row has them as numbers, even an empty line.
constexpr char kWorkColumns[] = "0;0;0;0;";
constexpr unsigned char kSeparator = ';';
constexpr unsigned char kQuote = '"';

// True for the space and the control characters below it. The parameter is unsigned so that the
// bytes of UTF-8 umlauts, 0x80 and up, do not count as blank.
bool isBlank(unsigned char c)
{
    return c < '!';
}

bool isLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Changes ASCII letters only; bytes of multi-byte UTF-8 characters pass unchanged, so umlauts
// compare by exact bytes.
unsigned char lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Splits one prepared line, which ends with a separator, into the cells of
// the row: trimmed, one pair of enclosing quotes removed. A quote left open
// takes the rest of the line into its cell.
bool splitInto(TextTable* table, const std::string& line, int32_t row)
{
    // Counts the cells of the line, stored or not, and so numbers the columns and gives the value
    // count at the end.
    int32_t column = 0;
    // Stores the bytes from "from" up to but not including "to" as the next cell; false means that
    // the table could not take it.
    const auto addCell = [&](size_t from, size_t to, bool open) {
        while (from < to && isBlank(static_cast<unsigned char>(line[from])))
            ++from;
        while (to > from && isBlank(static_cast<unsigned char>(line[to - 1])))
            --to;
        if (open && from < to && static_cast<unsigned char>(line[from]) == kQuote) {
            // A quote without its partner: only the leading one is there to remove.
            ++from;
        } else if (to - from > 1 && static_cast<unsigned char>(line[from]) == kQuote &&
                   static_cast<unsigned char>(line[to - 1]) == kQuote) {
            // Needs at least two characters, so a cell that is a single quote character keeps it.
            ++from;
            --to;
        }
        const char* text = line.data() + from;
        const auto length = static_cast<int32_t>(to - from);
        // An empty value costs nothing: it is not stored (it reads as empty),
        // and the row's count of values keeps it (valuesOf). The working
        // columns and the tag are always stored.
        if (length == 0 && column >= DSV_COL_VALUES) {
            // The column still moves on, or the values behind an empty one would slip to the left.
            ++column;
            return true;
        }
        // Digits with a leading zero ("01067", a postcode; "001100001", a
        // relay number) stay text as written: as a number cell they would
        // lose the zero.
        const bool keepText =
            length > 1 && text[0] == '0' &&
            std::all_of(text, text + length, [](char c) { return c >= '0' && c <= '9'; });
        // The mode belongs to the whole table, so it is switched off for this one cell and put
        // back right after.
        const unsigned char numbers = table->numbersMode;
        if (keepText)
            table->numbersMode = 0;
        tabSetCellText(table, text, length, row, column);
        table->numbersMode = numbers;
        // Whether the cell exists afterwards is the test for a failed store; the column moves on
        // to the next cell either way.
        return tabHasCell(table, row, column++) != 0;
    };
    size_t start = 0;
    bool inQuotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        // A quote behind a backslash does not open or close a quoted part; the backslash stays in
        // the text. The test for i == 0 keeps the look back inside the line.
        if (c == kQuote && (i == 0 || line[i - 1] != '\\')) {
            inQuotes = !inQuotes;
            continue;
        }
        // A separator inside quotes belongs to the value: "A;B" in quotes becomes one cell, not
        // two.
        if (c != kSeparator || inQuotes)
            continue;
        if (!addCell(start, i, false))
            return false;
        start = i + 1;
    }
    // The quote never closed, so no separator after it ended a cell. The final separator of the
    // prepared line is left out: a rest of "Meier;12; with the quote in front gives the cell
    // Meier;12.
    if (inQuotes && !addCell(start, line.size() - 1, true))
        return false;
    // The count goes into the spare cell because empty values are not stored: a line with the
    // values A, nothing, B and nothing counts 4, though the last stored cell is B. A line without
    // values keeps the 0 it began with.
    if (column > DSV_COL_VALUES)
        tabSetCellNumber(table, column - DSV_COL_VALUES, row, DSV_COL_SPARE);
    return tabHasCell(table, row, DSV_COL_SPARE) != 0;
}

// Whether the row's tag cell is text (the row is an element line).
bool hasTextTag(const TextTable* table, int32_t row)
{
    // A line that begins with a number, or an empty one, is no element line. The length is tested
    // first, so that the tag cell is asked for only in rows that reach it.
    return tabRowLength(table, row) >= DSV_COL_VALUES && tabHasCell(table, row, DSV_COL_TAG) &&
           !tabIsNumberCell(table, row, DSV_COL_TAG);
}

// A text of 2 to 9 digits (a number written with a leading zero) and its
// value.
bool digitText(const char* text, int32_t* value)
{
    // splitInto keeps such digits as text, and this turns them into a number where an id is
    // needed: "01067" gives 1067. Nine digits at most always fit into 32 bits; a single digit is
    // no case of a leading zero.
    const size_t n = std::strlen(text);
    if (n < 2 || n > 9 || !std::all_of(text, text + n, [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    *value = static_cast<int32_t>(std::strtol(text, nullptr, 10));
    return true;
}

// The values the row's line carried, empty ones included.
int32_t valuesOf(const TextTable* table, int32_t row)
{
    // The row length will not do here, as empty values at the end of a line are not stored. A row
    // without a tag cell counts as 0.
    return tabHasCell(table, row, DSV_COL_TAG) ? tabCellNumber(table, row, DSV_COL_SPARE) : 0;
}

// dsv7PrepareLine into a buffer that the reader keeps from line to line.
void prepareLineInto(std::string_view line, std::string* prepared)
{
    // The length of the working columns, 8 characters. The searches and the trimming below start
    // behind them, so they never touch the prefix, and an empty line leaves exactly "0;0;0;0;".
    constexpr size_t base = sizeof kWorkColumns - 1;
    std::string& out = *prepared;
    out.assign(kWorkColumns, base);
    out.append(line);
    // 1. The first comment becomes blanks.
    const size_t open = out.find("(*", base);
    // The comment is overwritten with as many blanks, not cut out, so that the words on both sides
    // of it stay apart. Nothing happens unless the first "*)" stands behind the first "(*".
    const size_t close = out.find("*)", base);
    if (open != std::string::npos && close != std::string::npos && open < close)
        out.replace(open, close + 2 - open, close + 2 - open, ' ');
    // 2. Trailing blanks and control characters.
    while (out.size() > base && isBlank(static_cast<unsigned char>(out.back())))
        out.pop_back();
    // 3. The tag becomes a cell of its own.
    const size_t colon = out.find(':', base);
    // Turns "VEREIN: SV Alpha;1234" into the cells "VEREIN:", "SV Alpha" and "1234"; the tag keeps
    // its colon.
    if (colon != std::string::npos) {
        bool tagLike = true;
        for (size_t i = base; i < colon && tagLike; ++i) {
            const auto c = static_cast<unsigned char>(out[i]);
            // Only letters and blanks may stand before the colon, so that a time such as "1:05,30"
            // or "09:00" at the start of a line is not taken for a tag.
            tagLike = isLetter(c) || c == ' ';
        }
        if (tagLike)
            out.insert(colon + 1, 1, ';');
    }
}

// The rows the bytes make and at most the cells of all rows, counted before
// the table is filled so that it is allocated once: a row reaches up to its
// last value, which stands at most behind all the line's separators before
// it, its tag cell and the value the tag's colon separates.
struct TableSize {
    size_t rows = 0;
    size_t cells = 0;
};
// Walks the bytes once without building anything. It must end lines as dsv7ReadBytes does, at CR,
// LF or the pair CR LF, or the row count would not fit the rows read.
TableSize tableSizeOf(std::string_view bytes)
{
    TableSize size;
    size_t separators = 0; // of the line so far
    size_t reach = 0;      // separators before the line's last value byte
    const auto endLine = [&] {
        ++size.rows;
        // "VEREIN: A;B;;" has one separator before its last value byte, so reach is 1: the working
        // columns and the tag, plus one value for the colon, plus one for the separator, which
        // covers A and B. The empty values behind B need no room.
        size.cells += DSV_COL_VALUES + 1 + reach;
        separators = reach = 0;
    };
    const size_t n = bytes.size();
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' || c == '\n') {
            endLine();
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
                ++i;
        } else if (c == kSeparator) {
            ++separators;
        } else if (!isBlank(c)) {
            // Blanks do not move the reach, so a line padded with blanks and separators does not
            // inflate the bound.
            reach = separators;
        }
    }
    // A last line without a line end is a row as well; after a line end no further row begins.
    if (n > 0 && bytes[n - 1] != '\r' && bytes[n - 1] != '\n')
        endLine();
    return size;
}

// Room for the rows and cells of the bytes, as far as the bounds allow and
// memory gives it; without it the table grows as it is filled.
void reserveTable(TextTable* table, std::string_view bytes)
{
    const TableSize size = tableSizeOf(bytes);
    try {
        // One more than the rows, for the end of the last row. The bounds are the reader's own
        // limits, so a huge count does not ask for memory that the table would not use.
        table->rowStart.reserve(std::min<size_t>(size.rows, kDsvMaxLines) + 1);
        table->cells.reserve(std::min<size_t>(size.cells, kTextTableMaxCells));
    } catch (const std::bad_alloc&) {
    }
}

} // namespace

// Gives the prepared line as splitInto expects it, except for the closing separator, which
// dsv7ReadBytes adds.
std::string dsv7PrepareLine(std::string_view line)
{
    std::string out;
    prepareLineInto(line, &out);
    return out;
}

// Loads the whole file and passes it to dsv7ReadBytes. The caller gets a table to free with
// tabFree, or null with the fault in result; result itself may be null.
TextTable* dsv7ReadFile(const char* path, DsvReadResult* result)
{
    DsvReadResult local;
    if (result == nullptr)
        result = &local;
    *result = DsvReadResult();
    // A null or empty path is reported like a file that cannot be opened. Binary mode leaves the
    // line ends as they are in the file.
    FILE* file = path != nullptr && path[0] != 0 ? hostOpenFile(path, "rb") : nullptr;
    if (file == nullptr) {
        result->fault = DSVR_OPEN;
        return nullptr;
    }
    std::string bytes;
    char chunk[65536];
    size_t n;
    bool tooBig = false;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // Tested before the append, so the buffer never grows beyond the limit, however long the
        // file is.
        if (bytes.size() + n > kDsvMaxFileBytes) {
            tooBig = true;
            break;
        }
        bytes.append(chunk, n);
    }
    // The error state must be read before fclose, which ends the stream. A read that broke off
    // would otherwise pass for a short but complete file.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooBig || failed) {
        result->fault = tooBig ? DSVR_TOO_BIG : DSVR_OPEN;
        return nullptr;
    }
    return dsv7ReadBytes(bytes, result);
}

// Brings the bytes to UTF-8, then cuts them into lines, each of which is prepared and split into
// one table row. The first fault ends the reading and frees the table, so a caller never gets a
// partly filled one.
TextTable* dsv7ReadBytes(std::string_view bytes, DsvReadResult* result)
{
    DsvReadResult local;
    if (result == nullptr)
        result = &local;
    *result = DsvReadResult();
    // Checked here as well, because callers may hand over bytes that did not come through
    // dsv7ReadFile.
    if (bytes.size() > kDsvMaxFileBytes) {
        result->fault = DSVR_TOO_BIG;
        return nullptr;
    }
    // A byte order mark left in place would stick to the first tag, which then would not consist
    // of letters and would not be split off.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // Declared outside the block because bytes becomes a view into it and is read until the end of
    // the function.
    std::string recoded;
    if (!dsvIsUtf8(bytes)) {
        recoded = dsvLatin1ToUtf8(bytes);
        bytes = recoded;
        result->recoded = 1;
    }
    TextTable* table = tabNew();
    if (table == nullptr) {
        result->fault = DSVR_MEMORY;
        return nullptr;
    }
    // Digits become number cells from here on; the working columns and the later checks with
    // tabIsNumberCell rely on it.
    tabSetNumbersMode(table, 1);
    table->quote = kQuote;
    reserveTable(table, bytes);
    std::string prepared;
    // The prefix takes 8 characters, the separators after the tag and at the end one each, so 16
    // more are enough for the longest line allowed without a new allocation.
    prepared.reserve(kDsvMaxLineBytes + 16);
    int32_t row = 0;
    // Empty lines make rows too, so row + 1 is the line number in the file, which the fault and
    // the error elements report.
    for (size_t pos = 0; pos < bytes.size(); ++row) {
        size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const std::string_view line = bytes.substr(pos, end - pos);
        // At the end of the bytes the comparison sees an empty rest and fails; pos then moves past
        // the end and the loop stops.
        pos = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        int32_t fault = DSVR_OK;
        if (row >= kDsvMaxLines)
            fault = DSVR_TOO_BIG;
        else if (line.size() > kDsvMaxLineBytes)
            fault = DSVR_LONG_LINE;
        else if (line.find('\0') != std::string_view::npos)
            fault = DSVR_ZERO_BYTE;
        if (fault == DSVR_OK) {
            prepareLineInto(line, &prepared);
            // splitInto closes a cell only at a separator, so the last value needs one. A line
            // that already ends with one gets no second, which would count as another empty value.
            if (prepared.back() != static_cast<char>(kSeparator))
                prepared += static_cast<char>(kSeparator);
            if (!splitInto(table, prepared, row))
                fault = DSVR_MEMORY;
        }
        if (fault != DSVR_OK) {
            tabFree(table);
            result->fault = fault;
            // A fault of size concerns the whole file and names no line; the others give the line
            // counted from 1.
            result->line = fault == DSVR_TOO_BIG ? 0 : row + 1;
            return nullptr;
        }
    }
    return table;
}

// Puts the sentence with the path before the reason. A fault without a case of its own, DSVR_OPEN
// among them, gets the default reason.
std::string dsv7ReadFaultText(const char* path, const DsvReadResult& result)
{
    if (result.fault == DSVR_OK)
        return std::string();
    char head[1024];
    char reason[512];
    resFormat(head, sizeof head, IDS_23580, path != nullptr ? path : "");
    switch (result.fault) {
    case DSVR_TOO_BIG:
        // The shift by 20 bits turns bytes into units of 1,048,576.
        resFormat(reason, sizeof reason, IDS_23582, static_cast<long>(kDsvMaxFileBytes >> 20),
                  static_cast<long>(kDsvMaxLines));
        break;
    case DSVR_LONG_LINE:
        resFormat(reason, sizeof reason, IDS_23583, static_cast<long>(result.line),
                  static_cast<long>(kDsvMaxLineBytes));
        break;
    case DSVR_ZERO_BYTE:
        resFormat(reason, sizeof reason, IDS_23584, static_cast<long>(result.line));
        break;
    case DSVR_MEMORY: resFormat(reason, sizeof reason, IDS_23585); break;
    default: resFormat(reason, sizeof reason, IDS_23581); break;
    }
    return std::string(head) + reason;
}

// Looks in the first 20 rows for a format line that fits one of the four list kinds, and returns
// that kind or 0. It needs only the table as read, not the working cells that dsv7ValidateRows
// fills.
int32_t dsv7DetectListKind(TextTable* table)
{
    const int32_t rows = tabRowCount(table);
    if (rows < 3)
        return 0;
    const int32_t scan = rows < 20 ? rows : 20;
    for (int32_t kind = 1; kind <= 4; ++kind) {
        for (int32_t row = 0; row < scan; ++row) {
            if (!hasTextTag(table, row))
                continue;
            const int32_t entry = dsv7DefFindTag(kind, tabCellText(table, row, DSV_COL_TAG));
            if (entry < 0 || dsv7DefType(kind, entry) != DSV_EL_FORMAT)
                continue;
            const int32_t needed = dsv7DefAttributeCount(kind, entry);
            // Uses the carried values, so a format line that leaves one out cannot match by
            // accident.
            if (valuesOf(table, row) < needed)
                continue;
            bool match = true;
            for (int32_t k = 1; k <= needed && match; ++k) {
                const char* allowed = dsv7DefAllowedValues(kind, entry + k);
                if (allowed == nullptr)
                    continue;
                const char* value = tabCellText(table, row, DSV_COL_TAG + k);
                // The list name must match in full, apart from upper and lower case.
                // dsv7ValueInList would not do, because it also accepts the beginning of a name.
                if (k == 1) {
                    const char* name = dsv7ListName(kind);
                    match = std::strlen(value) == std::strlen(name);
                    for (size_t i = 0; match && name[i] != 0; ++i)
                        match = lower(static_cast<unsigned char>(value[i])) ==
                                lower(static_cast<unsigned char>(name[i]));
                } else {
                    // Another version, such as 5, matches no kind, so the result stays 0.
                    const int32_t version = numTextToInt(value);
                    match = version == 6 || version == 7;
                }
            }
            if (match)
                return kind;
        }
    }
    return 0;
}

// Returns the place of the value in the list, counted from 1, or 0. Without a list any value
// passes as 1; with a list an empty value gives 0, and callers decide whether empty is allowed.
int32_t dsv7ValueInList(const char* allowed, const char* value)
{
    if (allowed == nullptr || allowed[0] == 0)
        return 1;
    if (value == nullptr || value[0] == 0)
        return 0;
    const size_t length = std::strlen(value);
    int32_t position = 1;
    for (const char* item = allowed;; ++position) {
        const char* end = std::strchr(item, ';');
        const size_t itemLength =
            end != nullptr ? static_cast<size_t>(end - item) : std::strlen(item);
        // The value may be shorter than the item and then matches its beginning, the first such
        // item winning: in "AB;AC" the value "a" gives 1 and "ac" gives 2.
        if (length <= itemLength) {
            bool same = true;
            for (size_t i = 0; i < length && same; ++i)
                same = lower(static_cast<unsigned char>(value[i])) ==
                       lower(static_cast<unsigned char>(item[i]));
            if (same)
                return position;
        }
        if (end == nullptr)
            return 0;
        item = end + 1;
    }
}

int32_t dsv7IntInList(const char* allowed, int32_t number)
{
    // Room for the longest 32-bit number, "-2147483648" with 11 characters and the closing zero
    // byte.
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(number));
    return dsv7ValueInList(allowed, text);
}

uint32_t dsv7AddError(XmlDocument* document, uint32_t errors, int32_t row, const char* tag,
                      const char* format, ...)
{
    // Without a document or an error node nothing is added, so dsv7ValidateRows can run just to
    // count errors.
    if (document == nullptr || errors == 0 || format == nullptr)
        return 0;
    char message[256];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // vsnprintf returns the full length even when it cut the text, so a message above 255
    // characters adds no element; dsv7ValidateRows has counted the error already.
    if (length <= 0 || length > 255)
        return 0;
    const uint32_t element = xmlAddNode(document, errors, "ERROR", message, XT_ELEMENT);
    if (element == 0)
        return 0;
    xmlAddIntAttribute(document, element, "line", row + 1);
    xmlAddAttribute(document, element, "tag", tag != nullptr ? tag : "");
    return element;
}

// Checks each row against the definition of the kind and returns the number of errors. On the way
// it fills the entry and id cells that dsv7FindRowById reads, so it must run before any search by
// id. The document is optional; with it the rows and errors are also written as XML. An unknown
// kind counts as one error.
int32_t dsv7ValidateRows(TextTable* table, int32_t kind, XmlDocument* document, uint32_t parent)
{
    if (kind < 1 || kind > 4)
        return 1;
    uint32_t content = 0;
    uint32_t errors = 0;
    if (document != nullptr && parent != 0) {
        content = xmlAddNode(document, parent, "CONTENT", nullptr, XT_ELEMENT);
        errors = xmlAddNode(document, parent, "ERRORS", nullptr, XT_ELEMENT);
        // An element per row and an attribute per value at most.
        uint32_t values = 0;
        for (int32_t row = 0; row < tabRowCount(table); ++row) {
            const int32_t length = tabRowLength(table, row);
            for (int32_t column = DSV_COL_VALUES; column < length; ++column)
                values += tabHasCell(table, row, column) ? 1 : 0;
        }
        xmlReserve(document, static_cast<uint32_t>(tabRowCount(table)) + values);
    }
    int32_t n = 0;
    // Every error counts; the first kDsvMaxErrorElements get an element.
    const auto error = [&](int32_t row, const char* tag, const char* format, auto... args) {
        if (n++ < kDsvMaxErrorElements)
            dsv7AddError(document, errors, row, tag, format, args...);
    };
    const int32_t rows = tabRowCount(table);
    for (int32_t row = 0; row < rows; ++row) {
        if (!hasTextTag(table, row)) {
            // The cell began as 0, and 0 is a valid entry, so rows without a definition need the
            // -1 to be told apart.
            tabSetCellNumber(table, -1, row, DSV_COL_ENTRY);
            continue;
        }
        // The tag's text stays valid: text cells live in the table's pool.
        const char* tag = tabCellText(table, row, DSV_COL_TAG);
        const int32_t entry = dsv7DefFindTag(kind, tag);
        if (entry < 0) {
            tabSetCellNumber(table, -1, row, DSV_COL_ENTRY);
            error(row, tag, "Can't find Tag '%s' in DSV definition", tag);
            continue;
        }
        const int32_t needed = dsv7DefAttributeCount(kind, entry);
        // The content element is written before the checks, so a faulty row still appears in
        // CONTENT. The attributes of an element stand right behind it in the definition, at entry
        // + 1 to entry + needed.
        if (content != 0) {
            const uint32_t element =
                xmlAddNode(document, content, dsv7DefName(kind, entry), nullptr, XT_ELEMENT);
            for (int32_t k = 1; k <= needed && element != 0; ++k) {
                const int32_t column = DSV_COL_TAG + k;
                if (column < tabRowLength(table, row) && tabCellText(table, row, column)[0] != 0)
                    xmlAddAttribute(document, element, dsv7DefXmlName(kind, entry + k),
                                    tabCellText(table, row, column));
            }
        }
        tabSetCellNumber(table, entry, row, DSV_COL_ENTRY);
        // Optional values at the end may be left out (format 6 lines lack the
        // values that format 7 added there); they read as empty.
        const int32_t carried = valuesOf(table, row);
        // Steps back over the optional values at the end: with 5 values of which the last 2 are
        // optional, 3 are required, and a line with 2 is an error. An optional value before a
        // required one must still have its place.
        int32_t lastRequired = needed;
        while (lastRequired > 0 && dsv7DefRequired(kind, entry + lastRequired) == 0)
            --lastRequired;
        if (carried < lastRequired) {
            error(row, tag, "Not enough columns (%d, needed %d)", static_cast<int>(carried),
                  static_cast<int>(lastRequired));
            continue;
        }
        // Values beyond the definition are ignored, and those left out at the end are not checked.
        for (int32_t k = 1; k <= needed && k <= carried; ++k) {
            const int32_t value = entry + k;
            const int32_t column = DSV_COL_TAG + k;
            const char* name = dsv7DefName(kind, value);
            const bool isNumber = tabIsNumberCell(table, row, column) != 0;
            // The id is copied into its working cell, where the search finds it as a number
            // whichever way it was written: both 7 and "007" give 7. A bad id is counted, and the
            // other values are still checked.
            if (dsv7DefType(kind, value) == DSV_VT_ID) {
                int32_t id = 0;
                if (isNumber)
                    tabSetCellNumber(table, tabCellNumber(table, row, column), row, DSV_COL_ID);
                else if (digitText(tabCellText(table, row, column), &id))
                    tabSetCellNumber(table, id, row, DSV_COL_ID); // with a leading zero
                else
                    error(row, tag, "ID-Field '%s' contain no valid value", name);
            }
            const char* allowed = dsv7DefAllowedValues(kind, value);
            if (allowed == nullptr)
                continue;
            if (isNumber) {
                const int32_t number = tabCellNumber(table, row, column);
                if (dsv7IntInList(allowed, number) == 0)
                    error(row, tag, "Value '%d' for attribute '%s' is not in predefined list '%s'",
                          static_cast<int>(number), name, allowed);
            } else {
                const char* text = tabCellText(table, row, column);
                // An empty value passes only where it is optional; a required one fails, because
                // dsv7ValueInList finds no empty value in a list.
                const bool passes = (text[0] == 0 && dsv7DefRequired(kind, value) == 0) ||
                                    dsv7ValueInList(allowed, text) != 0;
                if (!passes)
                    error(row, tag, "Value '%s' for attribute '%s' is not in predefined list '%s'",
                          text, name, allowed);
            }
        }
    }
    // Holds the full count, which can be higher than the number of ERROR elements below it.
    if (errors != 0)
        xmlAddIntAttribute(document, errors, "count", n);
    return n;
}

// Writes one row as an element of its own under the parent, with the XML names of the definition.
// The caller gives the entry; the row's entry cell is not read.
uint32_t dsv7RowToElement(TextTable* table, int32_t row, XmlDocument* document, uint32_t parent,
                          int32_t kind, int32_t entry)
{
    const char* name = dsv7DefXmlName(kind, entry);
    if (document == nullptr || name == nullptr)
        return 0;
    const uint32_t element = xmlAddNode(document, parent, name, nullptr, XT_ELEMENT);
    if (element == 0)
        return 0;
    const int32_t count = dsv7DefAttributeCount(kind, entry);
    const int32_t length = tabRowLength(table, row);
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t column = DSV_COL_TAG + i;
        // Rows end at their last stored value, so the columns behind it are empty and need no
        // attribute.
        if (column >= length)
            break;
        const char* text = tabCellText(table, row, column);
        if (text[0] != 0)
            xmlAddAttribute(document, element, dsv7DefXmlName(kind, entry + i), text);
    }
    return element;
}

// Goes through the rows in order and returns the first match, so with a double id the earlier line
// wins; -1 when there is none. Equal ids in elements of another type do not match.
int32_t dsv7FindRowById(const TextTable* table, int32_t kind, int32_t elementKind, int32_t id)
{
    const int32_t rows = tabRowCount(table);
    for (int32_t row = 0; row < rows; ++row) {
        if (!tabIsNumberCell(table, row, DSV_COL_ENTRY))
            continue;
        const int32_t entry = tabCellNumber(table, row, DSV_COL_ENTRY);
        if (entry >= 0 && dsv7DefType(kind, entry) == elementKind &&
            tabCellNumber(table, row, DSV_COL_ID) == id)
            return row;
    }
    return -1;
}

// The result is 0 when no row has the id, and also when the row's node cell still holds the 0 it
// was read with.
int32_t dsv7NodeOfId(const TextTable* table, int32_t kind, int32_t elementKind, int32_t id)
{
    const int32_t row = dsv7FindRowById(table, kind, elementKind, id);
    return row >= 0 ? tabCellNumber(table, row, DSV_COL_NODE) : 0;
}
