// The portable rules of the grid form: layout language, style names, sizes
// and row arithmetic. See wformrules.h.
#include "controls/wformrules.h"

#include "base/text/number.h"
#include "base/text/restext.h"
#include "base/window/wndcalc.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Names are compared by exact match after ctlParseStyleNumber has cleaned the item, so an entry
// must be written in capitals, with letters and underscores only. An item with a digit is taken as
// a number and never looked up here.
struct StyleName {
    const char* name;
    uint32_t value;
};

// The toolkit's short names first, then the standard names with the values
// of the Windows SDK headers.
const StyleName kStyleNames[] = {
    {"WS_TG", 0x30000},
    {"WS_BTG", 0x830000},
    {"ES_AL", 0x30080},
    {"ES_AC", 0x30081},
    {"ES_AR", 0x30082},
    {"WS_BUC", 0x10000},
    {"WS_BUL", 0x10020},
    {"EBL", 0x30000},
    {"EBC", 0x30000},
    {"EBR", 0x30002},
    {"WS_CLIPSIBLINGS", 0x04000000},
    {"WS_CLIPCHILDREN", 0x02000000},
    {"WS_VISIBLE", 0x10000000},
    {"WS_DISABLED", 0x08000000},
    {"WS_BORDER", 0x00800000},
    {"WS_VSCROLL", 0x00200000},
    {"WS_HSCROLL", 0x00100000},
    {"WS_GROUP", 0x00020000},
    {"WS_TABSTOP", 0x00010000},
    {"SS_LEFT", 0x0},
    {"SS_CENTER", 0x1},
    {"SS_RIGHT", 0x2},
    {"SS_ICON", 0x3},
    {"SS_BLACKRECT", 0x4},
    {"SS_GRAYRECT", 0x5},
    {"SS_WHITERECT", 0x6},
    {"SS_BLACKFRAME", 0x7},
    {"SS_GRAYFRAME", 0x8},
    {"SS_WHITEFRAME", 0x9},
    {"SS_SIMPLE", 0xB},
    {"SS_LEFTNOWORDWRAP", 0xC},
    {"SS_NOPREFIX", 0x80},
    {"ES_LEFT", 0x0},
    {"ES_CENTER", 0x1},
    {"ES_RIGHT", 0x2},
    {"ES_MULTILINE", 0x4},
    {"ES_UPPERCASE", 0x8},
    {"ES_LOWERCASE", 0x10},
    {"ES_AUTOHSCROLL", 0x80},
    {"ES_AUTOVSCROLL", 0x40},
    {"ES_NOHIDESEL", 0x100},
    {"ES_OEMCONVERT", 0x400},
    {"ES_READONLY", 0x800},
    {"ES_WANTRETURN", 0x1000},
    {"ES_PASSWORD", 0x20},
    {"BS_PUSHBUTTON", 0x0},
    {"BS_DEFPUSHBUTTON", 0x1},
    {"BS_CHECKBOX", 0x2},
    {"BS_AUTOCHECKBOX", 0x3},
    {"BS_RADIOBUTTON", 0x4},
    {"BS_GROUPBOX", 0x7},
    {"BS_USERBUTTON", 0x8},
    {"BS_AUTORADIOBUTTON", 0x9},
    {"BS_OWNERDRAW", 0xB},
    {"BS_LEFTTEXT", 0x20},
    {"LBS_NOTIFY", 0x1},
    {"LBS_SORT", 0x2},
    {"LBS_NOREDRAW", 0x4},
    {"LBS_MULTIPLESEL", 0x8},
    {"LBS_OWNERDRAWFIXED", 0x10},
    {"LBS_OWNERDRAWVARIABLE", 0x20},
    {"LBS_HASSTRINGS", 0x40},
    {"LBS_USETABSTOPS", 0x80},
    {"LBS_NOINTEGRALHEIGHT", 0x100},
    {"LBS_MULTICOLUMN", 0x200},
    {"LBS_WANTKEYBOARDINPUT", 0x400},
    {"LBS_EXTENDEDSEL", 0x800},
    {"LBS_DISABLENOSCROLL", 0x1000},
    {"CBS_SIMPLE", 0x1},
    {"CBS_DROPDOWN", 0x2},
    {"CBS_DROPDOWNLIST", 0x3},
    {"CBS_OWNERDRAWFIXED", 0x10},
    {"CBS_OWNERDRAWVARIABLE", 0x20},
    {"CBS_AUTOHSCROLL", 0x40},
    {"CBS_OEMCONVERT", 0x80},
    {"CBS_SORT", 0x100},
    {"CBS_HASSTRINGS", 0x200},
    {"CBS_NOINTEGRALHEIGHT", 0x400},
    {"CBS_DISABLENOSCROLL", 0x800},
    {"SBS_HORZ", 0x0},
    {"SBS_VERT", 0x1},
    {"SBS_TOPALIGN", 0x2},
    {"SBS_LEFTALIGN", 0x2},
    {"SBS_BOTTOMALIGN", 0x4},
    {"SBS_RIGHTALIGN", 0x4},
    {"SBS_SIZEBOXTOPLEFTALIGN", 0x2},
    {"SBS_SIZEBOXBOTTOMRIGHTALIGN", 0x4},
    {"SBS_SIZEBOX", 0x8},
};

// Size of the item buffer in ctlParseStyleNames, with the closing zero included, so the longest
// item read has 79 characters.
constexpr int kMaxStyleItem = 80;
constexpr int kMaxLayoutIds = 511;
constexpr int kMaxColumns = 255;
constexpr int kMaxCells = 1024;
// Room for one layout resource; ctlWFormLoadLayout reuses the buffer for each id and joins the
// pieces in a string.
constexpr int kTextRoom = 2048;

// Only s is raised to capitals, so the prefix itself must be given in capitals or it never
// matches.
bool startsNoCase(const std::string& s, const char* prefix)
{
    size_t n = std::strlen(prefix);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

// A field beyond the end of the record reads as 0, which lets a layout leave out trailing fields.
int valueAt(const std::vector<std::string>& v, size_t i)
{
    return i < v.size() ? numTextToLong(v[i].c_str()) : 0;
}

const std::string& fieldAt(const std::vector<std::string>& v, size_t i)
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::string empty;
    return i < v.size() ? v[i] : empty;
}

// Row and header heights given in text lines.
int linesToPixels(int given, int lineHeight)
{
    // Zero means one line, a negative value counts lines, and a positive one is already pixels:
    // with lineHeight 16, 0 gives 16, -2 gives 32 and 40 stays 40.
    return given == 0 ? lineHeight : given < 0 ? -given * lineHeight : given;
}

// A short-form type letter: class name and kind.
void applyType(char type, WFormCellDef* cell)
{
    struct Type {
        char letter;
        const char* className;
        int kind;
    };
    static const Type kTypes[] = {
        {'b', "zivcButton", WFK_BUTTON},
        {'c', "zivcCheckButton", WFK_CHECK},
        {'i', "zivcEditInt", WFK_INT},
        {'m', "zivcMask", WFK_MASK},
        {'r', "zivcEditReal", WFK_REAL},
        {'s', "static", WFK_STATIC},
        {'t', "zivcTextWithButton", WFK_TEXTBUTTON},
        {'x', "zivcExtButton", WFK_DROPDOWN},
    };
    // The edit class is set first and stays for a letter that the table does not list.
    cell->className = "zivcEdit";
    cell->kind = WFK_EDIT;
    for (const Type& t : kTypes)
        if (t.letter == type) {
            cell->className = t.className;
            cell->kind = t.kind;
        }
    cell->textCell = cell->kind == WFK_CHECK || cell->kind == WFK_DROPDOWN ? 0 : 1;
}

std::string trimmed(const std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    // Without this check a text of spaces only would pass npos to substr, which throws.
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// One offset or size inside a column or row: pixels cut to the extent, or
// a percentage of it.
int cellExtent(int given, int extent)
{
    // In an extent of 200, a given 300 is cut to 200, while -50 means 50 percent and yields 100.
    return given >= 0 ? std::min(given, extent) : wndMulDiv(-given, extent, 100);
}

} // namespace

// Cleans the item in place to capitals, digits and underscores, then reads it as a number if it
// holds a digit. On return 0 the value is untouched, but the item is still cleaned;
// ctlParseStyleNames depends on that for its name lookup.
int ctlParseStyleNumber(char* item, uint32_t* value)
{
    // Writing into the same buffer works because out moves at most as fast as in and never
    // overtakes it.
    char* out = item;
    bool digit = false;
    for (const char* in = item; *in; ++in) {
        unsigned char c = static_cast<unsigned char>(*in);
        if (c >= 'a' && c <= 'z')
            c = static_cast<unsigned char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
            *out++ = static_cast<char>(c);
            digit = digit || (c >= '0' && c <= '9');
        }
    }
    *out = 0;
    if (!digit)
        return 0;
    uint32_t v = 0;
    // The x was raised to a capital above, so "0x" and "0X" both arrive here. Reading stops at the
    // first character that is no hex digit; with more than eight digits the unsigned arithmetic
    // keeps the low 32 bits.
    if (item[0] == '0' && item[1] == 'X') {
        for (const char* p = item + 2; *p; ++p) {
            char c = *p;
            if (c >= '0' && c <= '9')
                v = v * 16 + static_cast<uint32_t>(c - '0');
            else if (c >= 'A' && c <= 'F')
                v = v * 16 + static_cast<uint32_t>(c - 'A' + 10);
            else
                break;
        }
    } else {
        // Digits without "0X": read as a decimal number (no layout has one).
        for (const char* p = item; *p >= '0' && *p <= '9'; ++p)
            v = v * 10 + static_cast<uint32_t>(*p - '0');
    }
    *value = v;
    return 1;
}

// Splits at '|' and ORs the values together. "es_al | 0x800" is cleaned to ES_AL and 0X800 and
// gives 0x30080 | 0x800 = 0x30880. Unknown names add nothing and are not reported.
uint32_t ctlParseStyleNames(const char* text)
{
    if (text == nullptr)
        return 0;
    uint32_t style = 0;
    const char* p = text;
    while (true) {
        const char* end = std::strchr(p, '|');
        size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        // An item too long for the buffer is skipped whole, and the scan goes on with the next
        // one.
        if (n < kMaxStyleItem) {
            char item[kMaxStyleItem];
            std::memcpy(item, p, n);
            item[n] = 0;
            uint32_t value = 0;
            if (ctlParseStyleNumber(item, &value)) {
                style |= value;
            } else {
                for (const StyleName& s : kStyleNames)
                    if (std::strcmp(s.name, item) == 0) {
                        style |= s.value;
                        break;
                    }
            }
        }
        if (end == nullptr)
            break;
        p = end + 1;
    }
    return style;
}

// Trailing spaces always go, leading ones only together with an opening quote. "  'ab ' " becomes
// "ab " with its inner space kept, while an unquoted " ab" keeps the space in front.
std::string ctlTextUnquote(const char* field)
{
    std::string s = field ? field : "";
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    size_t b = s.find_first_not_of(' ');
    if (b != std::string::npos && s[b] == '\'') {
        s.erase(0, b + 1);
        // The check for empty covers a field that was a single quote and has nothing left after
        // the erase.
        if (!s.empty() && s.back() == '\'')
            s.pop_back();
    }
    return s;
}

// Expands "RES:10-12;20" to 10, 11, 12, 20 in the order written. Return 0 means that the text
// names no layout; 1 only says that the prefix was found with something behind it, as a range may
// still add no id.
int ctlWFormLayoutIds(const char* windowText, std::vector<int>* ids)
{
    ids->clear();
    if (windowText == nullptr || std::strlen(windowText) < 5)
        return 0;
    std::string text(windowText);
    if (!startsNoCase(text, "RES:"))
        return 0;
    size_t pos = 4;
    while (pos <= text.size() && static_cast<int>(ids->size()) < kMaxLayoutIds) {
        size_t end = text.find(';', pos);
        std::string item = text.substr(pos, end == std::string::npos ? end : end - pos);
        // The search starts at the second character, so a leading minus is a sign and not a range
        // dash.
        size_t dash = item.size() > 1 ? item.find('-', 1) : std::string::npos;
        int32_t first = numTextToLong(item.c_str());
        int32_t last = dash == std::string::npos ? first : numTextToLong(item.c_str() + dash + 1);
        // The counter is 64 bits wide so that a range ending at the largest 32-bit number still
        // terminates. A range whose end lies below its start adds nothing, and the limit on the
        // count also stops a huge range.
        for (int64_t id = first; id <= last && static_cast<int>(ids->size()) < kMaxLayoutIds; ++id)
            ids->push_back(static_cast<int>(id));
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    return 1;
}

// Returns the length of the joined text, so 0 covers both a window text without the prefix and ids
// for which nothing could be loaded.
int ctlWFormLoadLayout(const char* windowText, std::string* layout)
{
    layout->clear();
    std::vector<int> ids;
    if (!ctlWFormLayoutIds(windowText, &ids))
        return 0;
    char buffer[kTextRoom];
    for (int id : ids) {
        int n = resLoadRaw(id, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        layout->append(buffer, static_cast<size_t>(n));
        // The separator keeps the last field of one resource from running into the first field of
        // the next.
        if (buffer[n - 1] != ';')
            layout->push_back(';');
    }
    return static_cast<int>(layout->size());
}

// Works in three passes: text to fields, fields to records, records to shape. The shape is reset
// first, so nothing of an earlier layout survives. Returns 0 when no record prefix was found.
int ctlWFormParseLayout(const std::string& text, int lineHeight, WFormLayoutDef* shape)
{
    *shape = WFormLayoutDef();
    // Fields at ';' outside single quotes; the quotes stay in the fields.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : text) {
        if (c == '\'')
            quoted = !quoted;
        // In "CTL:1;5;t;'a;b';ES_AL" the semicolon between the quotes is text, so this gives five
        // fields and not six.
        if (c == ';' && !quoted)
            fields.emplace_back();
        else
            fields.back().push_back(c);
    }
    // Records: a prefix opens one, the fields up to the next belong to it.
    std::vector<std::vector<std::string>> records;
    std::vector<char> kinds;
    for (const std::string& f : fields) {
        // The prefix must stand at the very start of the field. A text in quotes that begins with
        // "ROW:" opens no record, since its first character is the quote.
        char kind = startsNoCase(f, "ROW:")   ? 'R'
                    : startsNoCase(f, "COL:") ? 'C'
                    : startsNoCase(f, "CTL:") ? 'T'
                                              : 0;
        if (kind) {
            kinds.push_back(kind);
            // The rest of the prefix field becomes field 0, so the indexes below count from the
            // value right behind the colon. Fields before the first prefix are dropped.
            records.push_back({f.substr(4)});
        } else if (!records.empty()) {
            records.back().push_back(f);
        }
    }
    bool dropDown = false;
    for (size_t r = 0; r < records.size(); ++r) {
        const std::vector<std::string>& v = records[r];
        // Field 0 of a row record is not read. When several row records occur, the last one sets
        // the values.
        if (kinds[r] == 'R') {
            shape->hasRow = true;
            shape->headerWidth = std::max(0, valueAt(v, 1));
            shape->rowHeight = linesToPixels(valueAt(v, 2), lineHeight);
            shape->rowReserved3 = valueAt(v, 3);
            shape->rowReserved4 = valueAt(v, 4);
        } else if (kinds[r] == 'C') {
            shape->hasCol = true;
            // The limit comes before the resize, so a negative or huge count in the text cannot
            // drive the allocation.
            int count = std::clamp(valueAt(v, 0), 0, kMaxColumns);
            int header = valueAt(v, 1);
            // Seven pixels are added only to a height given in lines. With lineHeight 16, 0 gives
            // 23, -2 gives 39, and 30 stays 30.
            shape->headerHeight =
                header > 0 ? header : (header == 0 ? 1 : -header) * lineHeight + 7;
            shape->colReserved2 = valueAt(v, 2);
            shape->lines = valueAt(v, 3);
            shape->colReserved4 = valueAt(v, 4);
            shape->firstScroll = valueAt(v, 5);
            shape->columns.resize(static_cast<size_t>(count));
            for (int c = 0; c < count; ++c) {
                // Six fixed fields come first, then width, flag and text for each column: column 0
                // starts at field 6, column 2 at field 12. The text keeps its quotes here, unlike
                // the text of a cell.
                size_t at = 6 + 3 * static_cast<size_t>(c);
                shape->columns[c].width = valueAt(v, at);
                shape->columns[c].flag = valueAt(v, at + 1);
                shape->columns[c].text = fieldAt(v, at + 2);
            }
        } else if (static_cast<int>(shape->cells.size()) < kMaxCells) {
            WFormCellDef cell;
            cell.column = valueAt(v, 0);
            cell.id = valueAt(v, 1);
            std::string type = trimmed(fieldAt(v, 2));
            size_t next;
            // One small letter in field 2 marks the short form: text in field 3, style in field 4.
            // Anything else is the long form, where field 2 is the left offset, the class name is
            // in field 7, the text in 8 and the style in 9.
            if (type.size() == 1 && type[0] >= 'a' && type[0] <= 'z') {
                applyType(type[0], &cell);
                next = 3;
            } else {
                cell.left = valueAt(v, 2);
                cell.top = valueAt(v, 3);
                cell.width = valueAt(v, 4);
                cell.height = valueAt(v, 5);
                cell.reserved6 = valueAt(v, 6);
                cell.className = trimmed(fieldAt(v, 7));
                cell.kind = 0;
                next = 8;
            }
            cell.text = ctlTextUnquote(fieldAt(v, next).c_str());
            cell.style = ctlParseStyleNames(fieldAt(v, next + 1).c_str());
            dropDown = dropDown || cell.kind == WFK_DROPDOWN;
            shape->cells.push_back(std::move(cell));
        }
    }
    // Done after the loop because the row record may come before or after the cells and would
    // otherwise overwrite the addition. It is made once, however many drop-down cells there are.
    if (dropDown)
        shape->rowHeight += 3;
    return records.empty() ? 0 : 1;
}

// Gives the index into shape.cells, not the id of the cell, and -1 when no cell has the tab stop
// bit.
int ctlWFormFirstTabCell(const WFormLayoutDef& shape)
{
    for (size_t i = 0; i < shape.cells.size(); ++i)
        if (shape.cells[i].style & WFS_TABSTOP)
            return static_cast<int>(i);
    return -1;
}

uint32_t ctlWFormCellStyle(const WFormCellDef& cell)
{
    // A mask cell keeps only the alignment from its own style, and bit 2 wins over bit 1: ES_AR
    // (0x30082) gives 0x50030006, ES_AC (0x30081) gives 0x50030005.
    if (cell.kind == WFK_MASK)
        return 0x50030000u + ((cell.style & 2) ? 6u : (cell.style & 1) ? 5u : 0u);
    // The fixed bits are ORed in, so a style that already names one of them does not count it
    // twice: 0x10000 gives 0x50210003.
    if (cell.kind == WFK_DROPDOWN)
        return (cell.style | 0x200003u) + 0x50000000u;
    return cell.style + 0x50000000u;
}

// Returns true when the columns do not fit the client width. Both vectors are filled in either
// case. With client width 300, header 20 and widths 100 and -50, the columns start at 20 and 120;
// the second is first 50 percent of 280 = 140, then stretched to 180.
bool ctlWFormLayoutColumns(const WFormLayoutDef& shape, int clientWidth, std::vector<int>* left,
                           std::vector<int>* width)
{
    size_t n = shape.columns.size();
    left->assign(n, 0);
    width->assign(n, 0);
    int x = shape.headerWidth;
    int area = clientWidth - shape.headerWidth;
    for (size_t c = 0; c < n; ++c) {
        int given = shape.columns[c].width;
        (*left)[c] = x;
        (*width)[c] = given >= 0 ? given : wndMulDiv(-given, area, 100);
        x += (*width)[c];
    }
    if (n == 0)
        return false;
    // Up to three pixels too many still count as fitting. The last column is then cut or widened
    // to end at the client edge.
    if (clientWidth + 3 >= x) {
        (*width)[n - 1] = std::max(0, clientWidth - (*left)[n - 1]);
        return false;
    }
    return true;
}

int ctlWFormPageRows(int height, int headerHeight, int rowHeight)
{
    // Guards the division and keeps the result from going negative.
    if (rowHeight <= 0 || height <= headerHeight)
        return 0;
    // Only whole rows count: height 100, header 20 and row height 15 give 5, and the last 5 pixels
    // stay unused.
    return (height - headerHeight) / rowHeight;
}

// Shrinks the height only when the rows leave space. Header 20 and 5 rows of 15 make 95: from 200
// the result is 99 without a scroll bar and 115 with one of 17.
int ctlWFormFittedHeight(int height, int headerHeight, int rowHeight, int rows, int hScrollHeight)
{
    int sum = headerHeight + rows * rowHeight;
    if (sum >= height)
        return height;
    return hScrollHeight > 0 ? sum + hScrollHeight + 3 : sum + 4;
}

// The column that crosses the area edge still counts as visible. Widths 50, 50, 50 from column 0
// in an area of 110 sum to 52, 102, 152, so the result is 2. With no columns it is -1.
int ctlWFormLastVisible(const std::vector<int>& width, int first, int areaWidth)
{
    int n = static_cast<int>(width.size());
    int sum = 2;
    for (int c = first; c < n; ++c) {
        sum += width[c];
        if (sum > areaWidth)
            return c;
    }
    return n - 1;
}

void ctlWFormHScrollState(const std::vector<int>& left, const std::vector<int>& width,
                          int firstScroll, int headerWidth, int clientWidth, WFormHScroll* h)
{
    int n = static_cast<int>(width.size());
    *h = WFormHScroll();
    if (n == 0)
        return;
    // Index 0 or one outside the columns means that scrolling starts at the first column.
    int fs = firstScroll > 0 && firstScroll < n ? firstScroll : 0;
    h->firstScroll = fs;
    h->areaX = fs > 0 ? left[fs] : headerWidth;
    h->first = fs;
    h->firstX = left[fs];
    int area = clientWidth - h->areaX;
    h->last = n - 1;
    int sum = 4;
    for (int c = fs; c < n; ++c) {
        sum += width[c];
        // A column that only just reaches the edge is taken as the last one, even if it is partly
        // cut off.
        if (sum >= area) {
            h->last = c;
            break;
        }
    }
    // The last position shows the columns right of the first one (from the
    // right) whose widths reach the area: all of them fit there, so the
    // last column can be shown whole.
    h->end = fs + 1;
    sum = 4;
    for (int c = n - 1; c >= fs; --c) {
        sum += width[c];
        if (sum >= area) {
            // End is one past the last start position. With four columns of 100, an area of 250
            // and fs 0, the sums from the right are 104, 204, 304 at column 1, so end is 3 and the
            // last start is column 2. The limit n covers a last column that fills the area alone.
            h->end = std::min(n, c + 2);
            break;
        }
    }
}

// The offset and the size are each limited to the extent, not their sum. In a column at 50 with
// width 100, offset 0 and size -100 give left 51 and right 150; a row height of 20 gives top 0 and
// bottom 19 likewise.
WFormRect ctlWFormCellRect(const WFormCellDef& cell, int columnLeft, int columnWidth, int rowHeight)
{
    WFormRect r;
    r.left = columnLeft + 1 + cellExtent(cell.left, columnWidth);
    r.right = r.left + cellExtent(cell.width, columnWidth) - 1;
    r.top = cellExtent(cell.top, rowHeight);
    r.bottom = r.top + cellExtent(cell.height, rowHeight) - 1;
    return r;
}

bool ctlWFormScrollAllowed(const WFormRows& rows, int top, int current)
{
    // The highest top is the one that fills the last page, or 0 when all rows fit. A request that
    // changes neither value is refused, and with no rows every request is.
    return top >= 0 && top <= std::max(0, rows.count - rows.page) && current >= 0 &&
           current < rows.count && !(top == rows.top && current == rows.current);
}

// Adjusts a wanted pair so that the current row lies in the page, then checks it. The outputs are
// untouched after the early return, but they are written even when the final check fails, so use
// them only on true.
bool ctlWFormMoveTarget(const WFormRows& rows, int wantTop, int wantCurrent, int* top, int* current)
{
    if (wantCurrent < 0 || wantCurrent >= rows.count ||
        (wantTop == rows.top && wantCurrent == rows.current))
        return false;
    int t = wantTop;
    if (wantTop == rows.top) {
        // Only the current row changes here, so the page moves just when the row is outside it.
        // With 100 rows and page 10, row 50 becomes the top, while row 95 gives top 90.
        if (wantCurrent < rows.top || wantCurrent >= rows.top + rows.page)
            t = rows.count - rows.page < wantCurrent ? std::max(0, rows.count - rows.page)
                                                     : wantCurrent;
    } else if (wantCurrent < wantTop) {
        t = wantCurrent;
    }
    // A current row below the page would have no row window: the page
    // follows it.
    if (rows.page > 0 && wantCurrent >= t + rows.page)
        t = wantCurrent - rows.page + 1;
    *top = t;
    *current = wantCurrent;
    // The wanted top may itself be out of range and is checked only here.
    return ctlWFormScrollAllowed(rows, t, wantCurrent);
}

// Turns a scroll bar code into a wanted pair. On false the outputs are untouched. The thumb
// position is passed on without a range check, which ctlWFormMoveTarget can make.
bool ctlWFormVScrollTarget(const WFormRows& rows, int code, int thumb, int* top, int* current)
{
    const int cur = rows.current, page = rows.page, count = rows.count;
    int t = rows.top, c = cur;
    switch (code) {
    case 0:
        if (cur <= 0)
            return false;
        c = cur - 1;
        t = std::min(t, c);
        break;
    case 1:
        if (cur >= count - 1)
            return false;
        c = cur + 1;
        // Puts the new row on the last line of the page: from row 9 with page 10 and top 0, the
        // new row is 10 and the top 1.
        if (c >= rows.top + page)
            t = cur - page + 2;
        break;
    case 2:
        if (cur <= 0)
            return false;
        // A page step is page - 1 rows, so one row stays in view. From top 20 and row 25 with page
        // 10, the new values are 11 and 16.
        c = cur - page + 1;
        if (c < 0)
            t = c = 0;
        else
            t = std::max(0, rows.top - (page - 1));
        break;
    case 3:
        c = cur + page - 1;
        if (c >= count) {
            c = count - 1;
            t = count - page;
        } else if (c < count - page) {
            // Of 100 rows with page 10, top 0 and row 5 go to 9 and 14. Once the new row falls in
            // the last page, the top stops at 90.
            t = rows.top + page - 1;
        } else {
            t = count - page;
        }
        // With fewer rows than a page, count - page is negative.
        t = std::max(0, t);
        break;
    case 4: c = thumb; break;
    case 6: t = c = 0; break;
    case 7:
        t = std::max(0, count - page);
        c = count - 1;
        break;
    default: return false;
    }
    *top = t;
    *current = c;
    return true;
}

// Positive lines move down, negative ones up. The page follows only as far as needed: with page 10
// and top 0, 3 lines from row 8 lead to row 11 and top 2. False means no movement was possible.
bool ctlWFormWheelTarget(const WFormRows& rows, int lines, int* top, int* current)
{
    int t = rows.top, c = rows.current;
    if (lines > 0) {
        if (c >= rows.count - 1)
            return false;
        c = std::min(c + lines, rows.count - 1);
        if (c >= rows.top + rows.page)
            t = c - rows.page + 1;
    } else if (lines < 0) {
        if (c <= 0)
            return false;
        c = std::max(0, c + lines);
        t = std::min(t, c);
    } else {
        return false;
    }
    *top = t;
    *current = c;
    return true;
}

int ctlWFormSelectTop(const WFormRows& rows, int row)
{
    if (row >= rows.top && row < rows.top + rows.page)
        return rows.top;
    // A row outside the page becomes the top row, except near the end: of 100 rows with page 10,
    // row 95 gives top 90.
    return std::min(row, std::max(0, rows.count - rows.page));
}

// Plans how row windows, numbered from 1, are reused after a scroll so that only the new rows need
// loading. With shift 0, or one of a page or more, there are no swaps and the whole page is
// loaded. The load range is not limited to the existing rows.
void ctlWFormShiftPlan(int shift, int page, int top, std::vector<std::pair<int, int>>* swaps,
                       int* loadFirst, int* loadLast)
{
    swaps->clear();
    *loadFirst = top;
    *loadLast = top + page - 1;
    if (shift > 0 && shift < page) {
        // The order matters, because a later swap must not move a row already in place. Page 5 and
        // shift 2 give (3,5), (2,4), (1,3): A B C D E ends as E D A B C, and the first two are
        // loaded anew. From the top down, A would end in window 5.
        for (int w = page - shift; w >= 1; --w)
            swaps->emplace_back(w, w + shift);
        *loadLast = top + shift - 1;
    } else if (shift < 0 && -shift < page) {
        int s = -shift;
        // The mirror case runs upwards: page 5 and shift -2 give (3,1), (4,2), (5,3), and the last
        // two rows are loaded.
        for (int w = 1 + s; w <= page; ++w)
            swaps->emplace_back(w, w - s);
        *loadFirst = top + page - s;
    }
}

// The search begins beside start, so -1 with dir 1 covers all cells from the front. It does not
// wrap around, and dir must not be 0, or the loop could stay on one cell.
int ctlWFormNextCell(const std::vector<uint32_t>& styles, uint32_t bits, int start, int dir)
{
    int n = static_cast<int>(styles.size());
    for (int i = start + dir; i >= 0 && i < n; i += dir)
        if ((styles[i] & bits) == bits)
            return i;
    return -1;
}
