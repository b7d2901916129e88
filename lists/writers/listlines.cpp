// List lines in the three output modes (see lists/writers/listlines.h).
#include "lists/writers/listlines.h"

#include "base/files/files.h"
#include "base/text/restext.h"
#include "lists/core/listfonts.h"
#include "lists/core/pagestore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The HTML block state (see listHtmlBlockState).
int32_t htmlBlock = -1;

// Longest line of the text and HTML writers.
constexpr int32_t kLineBuffer = 1023;

bool isMarker(int kind)
{
    return kind == LLK_LIST_START || kind == LLK_LIST_END;
}

// Calls f(column, part, n) for every part of the text: the column index as
// counted by the TABs before it.
template <class F> void forEachPart(const char* text, int32_t length, F f)
{
    if (!text || length <= 0)
        return;
    int column = 0;
    int32_t start = 0;
    for (int32_t i = 0; i <= length; ++i) {
        if (i == length || text[i] == '\t') {
            f(column, text + start, i - start);
            ++column;
            start = i + 1;
        }
    }
}

const TabStop& columnOf(const TabStop* tabs, int count, int column)
{
    return tabs[column < count ? column : 0];
}

// The parts placed into a line of blanks at their columns' character
// positions, trailing blanks cut. dots: a left-aligned part that is too long
// first runs on over the following columns that stay empty in this line (a
// page header without a page label gives the organiser the whole width);
// what still does not fit keeps right - left - 1 characters followed by ".."
// at right - 1 and right.
std::string columnLine(const TabStop* tabs, int count, const char* text, int32_t length, bool dots)
{
    std::string line(kLineBuffer, ' ');
    auto put = [&](int32_t pos, char c) {
        if (pos >= 0 && pos < kLineBuffer)
            line[static_cast<size_t>(pos)] = c;
    };
    std::vector<bool> filled(static_cast<size_t>(std::max(count, 0)), false);
    forEachPart(text, length, [&](int column, const char*, int32_t n) {
        if (n > 0 && column < count)
            filled[static_cast<size_t>(column)] = true;
    });
    if (count >= 1)
        forEachPart(text, length, [&](int column, const char* part, int32_t n) {
            if (n <= 0)
                return;
            const TabStop& tab = columnOf(tabs, count, column);
            if (tab.format & kTabRightBit) {
                int32_t pos = tab.right - 1;
                for (int32_t i = n - 1; i >= 0 && pos >= tab.left; --i, --pos)
                    put(pos, part[i]);
                return;
            }
            int32_t right = tab.right;
            for (int next = column + 1; dots && column < count && next < count &&
                                        !filled[static_cast<size_t>(next)] && n > right - tab.left;
                 ++next)
                right = std::max(right, tabs[next].right);
            const int32_t room = right - tab.left;
            if (dots && n > room) {
                const int32_t keep = std::max(0, room - 1);
                for (int32_t i = 0; i < keep; ++i)
                    put(tab.left + i, part[i]);
                put(right - 1, '.');
                put(right, '.');
                return;
            }
            if (dots && n > tab.right - tab.left) {
                for (int32_t i = 0; i < n; ++i)
                    put(tab.left + i, part[i]);
                return;
            }
            for (int32_t i = 0; i < n && tab.left + i < tab.right; ++i)
                put(tab.left + i, part[i]);
        });
    const size_t end = line.find_last_not_of(' ');
    line.resize(end == std::string::npos ? 0 : end + 1);
    return line;
}

// A failed write is kept in the context; the driver reports it.
void put(ListContext& ctx, const std::string& s)
{
    listExportWrite(ctx, s.data(), static_cast<int32_t>(s.size()));
}

void putLine(ListContext& ctx, const std::string& s)
{
    put(ctx, s + "\r\n");
}

std::string repeated(char c, int32_t n)
{
    return std::string(static_cast<size_t>(std::clamp(n, 0, kLineBuffer)), c);
}

std::string stringText(int id)
{
    char buffer[256] = "";
    resLoadString(id, buffer, sizeof buffer);
    return buffer;
}

// A spacing value as a distance: positive units, negative a percentage of
// the line height h.
int32_t distance(int32_t value, int32_t h)
{
    return value > 0 ? value : value < 0 ? listMulDiv(-value, h, 100) : 0;
}

int32_t advanceWhileDrawing(ListContext& ctx)
{
    if (!ctx.drawing)
        return 1;
    ctx.currentY += 1;
    return ctx.currentY;
}

// One HTML table row of the text: a cell per part, the alignment and span
// of each cell after the first from its column, an empty cell "&nbsp;".
std::string tableRow(const ListContext& ctx, const TabStop* tabs, int count, const char* text,
                     int32_t length)
{
    const bool markup = ctx.htmlState & kListHtmlMarkup;
    std::string row = "<tr><td>";
    auto closeEmpty = [&row] {
        if (row.back() == '>')
            row += "&nbsp;";
    };
    int column = 0;
    int32_t start = 0;
    for (int32_t i = 0; i <= length; ++i) {
        if (i < length && text[i] != '\t')
            continue;
        if (i > start)
            row += markup ? std::string(text + start, static_cast<size_t>(i - start))
                          : htmlEscape(text + start, static_cast<size_t>(i - start));
        start = i + 1;
        closeEmpty();
        if (i == length)
            break;
        ++column;
        row += "</td><td";
        if (count >= 1) {
            // Cells beyond the layout take the last column's form.
            const TabStop& tab = tabs[std::min(column, count - 1)];
            if (tab.format & kTabRightBit)
                row += " align=right";
            if (tab.span > 1)
                row += " colspan=" + std::to_string(tab.span);
        }
        row += ">";
    }
    row += "</td></tr>";
    return row;
}

} // namespace

std::string htmlEscape(const char* text, size_t length)
{
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        switch (text[i]) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += text[i]; break;
        }
    }
    return out;
}

int32_t listHtmlBlockState()
{
    return htmlBlock;
}

void listLinesReset()
{
    htmlBlock = -1;
}

void listEmitLine(ListContext& ctx, const ListLine& line)
{
    const int32_t length =
        line.text && *line.text ? static_cast<int32_t>(std::strlen(line.text)) : -1;
    if (ctx.outputMode == LOM_TEXT || ctx.outputMode == LOM_HTML) {
        const int32_t y = ctx.outputMode == LOM_TEXT ? listLineToText(ctx, line, length)
                                                     : listLineToHtml(ctx, line, length);
        if (y != ctx.currentY) {
            ++ctx.lineCounter;
            ctx.currentY = y;
        }
        return;
    }
    if (line.kind == LLK_TABLE || line.kind == LLK_TABLE_END || line.count < 1 || !line.tabs)
        return;
    ctx.currentY = listLineToPage(ctx, line, length);
    ++ctx.lineCounter;
}

int32_t listLineToPage(ListContext& ctx, const ListLine& line, int32_t length)
{
    const TabStop* tabs = line.tabs;
    const int count = line.count;
    const char* text = line.text;
    const int kind = line.kind;
    int32_t y = ctx.currentY;
    if (kind == LLK_HIGHLIGHT || kind == LLK_BREAK)
        return y;
    if (isMarker(kind) || !text || count < 1 || !tabs)
        return 0;
    int32_t h = 0;
    for (int i = 0; i < count; ++i)
        h = std::max(h, listLineHeight(ctx, tabs[i].font));

    y += distance(line.spaceBefore, h);
    if (line.ruleAbove != 0) {
        if (ctx.drawing)
            pageLine(ctx, ctx.printLeft, ctx.printRight + 1, y, y, 0);
        y += distance(line.ruleAbove, h);
    }
    const int32_t bottom = y + h;
    if (ctx.drawing)
        forEachPart(text, length, [&](int column, const char* part, int32_t n) {
            if (n <= 0)
                return;
            const TabStop& tab = columnOf(tabs, count, column);
            pageSelectFont(ctx, tab.font);
            pageDrawText(ctx, tab.left, bottom - listLineHeight(ctx, tab.font), tab.right, bottom,
                         tab.format, n, part);
        });
    y = bottom;
    if (line.ruleBelow != 0) {
        y += distance(line.ruleBelow, h);
        if (ctx.drawing)
            pageLine(ctx, ctx.printLeft, ctx.printRight + 1, y, y, 0);
    }
    y += distance(line.spaceAfter, h);
    ctx.currentY = y;
    return y;
}

int32_t listLineToText(ListContext& ctx, const ListLine& line, int32_t length)
{
    const TabStop* tabs = line.tabs;
    const int count = line.count;
    const char* text = line.text;
    const int kind = line.kind;
    if (isMarker(kind) || kind == LLK_HIGHLIGHT || kind == LLK_BREAK || !text)
        return 0;
    if (!ctx.drawing)
        return 1;
    if (line.ruleAbove != 0)
        putLine(ctx, repeated('-', ctx.printRight));
    else if (line.spaceBefore != 0)
        putLine(ctx, "");
    if (length > 0) {
        const std::string padded = columnLine(tabs, count, text, length, false);
        putLine(ctx, padded);
        const int32_t n = static_cast<int32_t>(padded.size());
        if (kind == LLK_TITLE)
            putLine(ctx, repeated('=', n));
        else if (kind == LLK_BOLD || kind == LLK_RULED)
            putLine(ctx, repeated('-', n));
    }
    if (line.ruleBelow != 0) {
        putLine(ctx, repeated('-', ctx.printRight));
        if (line.ruleBelow > 0 && line.spaceAfter - line.ruleBelow > 3)
            putLine(ctx, "");
    }
    return advanceWhileDrawing(ctx);
}

int32_t listLineToHtml(ListContext& ctx, const ListLine& line, int32_t length)
{
    const TabStop* tabs = line.tabs;
    const int count = line.count;
    const char* text = line.text;
    const int kind = line.kind;
    if (!ctx.drawing)
        return 1;
    const bool inTable = ctx.htmlState & kListHtmlInTable;
    if (kind != LLK_TEXT && htmlBlock == 0) {
        if (!inTable)
            putLine(ctx, stringText(11102));
        htmlBlock = kind;
    }
    switch (kind) {
    case LLK_HIGHLIGHT:
        putLine(ctx, stringText(11104));
        htmlBlock = 0;
        return 1;
    case LLK_BREAK:
        putLine(ctx, "<br/>");
        htmlBlock = -1;
        return 1;
    case LLK_TABLE:
        putLine(ctx, "<table cellspacing=\"0\" cellpadding=\"2\" border=\"1\">");
        htmlBlock = 0;
        ctx.htmlState |= kListHtmlInTable;
        return 1;
    case LLK_TABLE_END:
        putLine(ctx, "</table>");
        htmlBlock = -1;
        ctx.htmlState &= ~kListHtmlInTable;
        return 1;
    case LLK_LIST_START:
    case LLK_LIST_END:
        htmlBlock = -1;
        ctx.htmlState = 0;
        return 1;
    default: break;
    }
    // A rule is no text of a <pre> block: the block closes before it and
    // the next text line opens a new one.
    auto rule = [&] {
        if (htmlBlock == 0 && !inTable) {
            putLine(ctx, stringText(11102));
            htmlBlock = -1;
        }
        putLine(ctx, "<hr width=\"100%\">");
    };
    if (line.ruleAbove != 0)
        rule();
    if (kind == LLK_TEXT && htmlBlock != 0 && !inTable) {
        put(ctx, stringText(11101));
        htmlBlock = 0;
    }
    if (line.ruleAbove == 0 && line.spaceBefore != 0)
        putLine(ctx, "");
    if (kind == LLK_TITLE)
        put(ctx, "<br/><u><b>");
    else if (kind == LLK_BOLD)
        put(ctx, "<b>");

    if (!text)
        length = -1;
    if (inTable) {
        put(ctx, tableRow(ctx, tabs, count, length > 0 ? text : "", std::max(length, 0)));
    } else {
        const std::string padded = columnLine(tabs, count, text, length, true);
        put(ctx,
            ctx.htmlState & kListHtmlMarkup ? padded : htmlEscape(padded.data(), padded.size()));
    }
    if (kind == LLK_TITLE)
        put(ctx, "</b></u><br/><br/>");
    else if (kind == LLK_BOLD)
        put(ctx, "</b>");
    put(ctx, "\r\n");

    if (line.ruleBelow != 0)
        rule();
    else if (line.spaceAfter != 0)
        putLine(ctx, "");
    return advanceWhileDrawing(ctx);
}

void listColumnRules(ListContext& ctx, const TabStop* tabs, int count, int32_t top, int32_t bottom)
{
    if (ctx.outputMode != LOM_STORE || count < 1 || !tabs)
        return;
    for (int i = 0; i < count; ++i)
        pageLine(ctx, tabs[i].left, tabs[i].left, top, bottom + 1, 0);
    pageLine(ctx, tabs[count - 1].right, tabs[count - 1].right, top, bottom + 1, 0);
}

int32_t listDrawCell(ListContext& ctx, const ListCell& cell, int32_t y, const char* text,
                     int32_t length)
{
    if (length < 0)
        length = text ? static_cast<int32_t>(std::strlen(text)) : 0;
    if (text && length > 0) {
        pageSelectFont(ctx, cell.font);
        pageDrawText(ctx, cell.left, y, cell.left + cell.width, y + cell.height, cell.format,
                     length, text);
    }
    return cell.height;
}
