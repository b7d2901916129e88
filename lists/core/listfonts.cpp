// List fonts, margins and measures of a list run (see lists/core/listfonts.h).
#include "lists/core/listfonts.h"

#include "data/meet/printfonts.h"
#include "db/meetsettings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

struct ListFontRow {
    int32_t listId;
    int32_t first;
    int32_t count;
};

// Searched from the top, the first match wins (the second row with id 0 is
// never found).
constexpr ListFontRow kListFontTable[] = {
    {0, 0, 2},      {15100, 2, 4},  {15200, 6, 6},  {15400, 12, 6}, {15605, 18, 4}, {15610, 22, 2},
    {15615, 24, 2}, {0, 26, 2},     {15630, 28, 4}, {15625, 32, 3}, {15500, 35, 2}, {15330, 37, 4},
    {15331, 37, 4}, {15340, 41, 5}, {15370, 46, 3}, {15540, 6, 6},
};

bool exporting(const ListContext& ctx)
{
    return ctx.outputMode >= 2;
}

bool hasFont(const ListContext& ctx, int32_t font)
{
    return font >= 0 && font < static_cast<int32_t>(ctx.fonts.size());
}

} // namespace

int32_t listMulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    const int64_t p = int64_t{a} * b;
    const int64_t q = (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c);
    return static_cast<int32_t>((p < 0) != (c < 0) ? -q : q);
}

int listFontRange(int32_t listId, int32_t* first, int32_t* count)
{
    for (const ListFontRow& row : kListFontTable) {
        if (row.listId == listId) {
            *first = row.first;
            *count = row.count;
            return 1;
        }
    }
    *first = 0;
    *count = 0;
    return 0;
}

bool listReadMargins(int32_t listId, ListMargins* margins)
{
    *margins = ListMargins{};
    // The club lists, the entry overviews and the medal table print with the
    // protocol's margins, the club entries with the start list's.
    int32_t source = listId;
    switch (listId) {
    case 15500:
    case 15510:
    case 15520:
    case 15525:
    case 15540: source = 15200; break;
    case 15610: source = 15100; break;
    default: break;
    }
    int32_t first = 0;
    int32_t count = 0;
    if (!listFontRange(source, &first, &count)) {
        margins->orientation = -1;
        return false;
    }
    int32_t v[5] = {};
    if (meetGetIntList(source, 'B', v, 5) >= 5)
        *margins = ListMargins{v[0], v[1], v[2], v[3], v[4]};
    return true;
}

int listSetMarginsForList(ListContext& ctx, int32_t listId)
{
    ListMargins m;
    if (!exporting(ctx)) {
        int32_t v[4] = {};
        meetGetIntList(listId, 'B', v, 4);
        m = ListMargins{v[0], v[1], v[2], v[3], 0};
    }
    listSetMargins(ctx, m);
    return 1;
}

ListContext& listSetMargins(ListContext& ctx, const ListMargins& m)
{
    const int32_t sw = ctx.printableWidth;
    const int32_t sh = ctx.printableHeight;
    if (sw == 0 || sh == 0) {
        ctx.printLeft = 0;
        ctx.printTop = 0;
        ctx.printRight = 1000;
        ctx.printBottom = 1000;
        return ctx;
    }
    const int32_t pw = ctx.paperWidth;
    const int32_t ph = ctx.paperHeight;
    const int32_t rw = ctx.pageWidth;
    const int32_t rh = ctx.pageHeight;
    // Device units of 2 x margin less the unprintable strip, then halved.
    auto inset = [](int32_t margin, int32_t paper, int32_t printable, int32_t units) {
        const int64_t mm = std::max<int64_t>(0, int64_t{2} * margin - (paper - printable));
        return static_cast<int32_t>(mm * units / printable / 2);
    };
    const int32_t right = m.right < 0 ? m.right + pw - m.left : m.right;
    const int32_t bottom = m.bottom < 0 ? m.bottom + ph - m.top : m.bottom;
    ctx.printLeft = inset(m.left, pw, sw, rw);
    ctx.printTop = inset(m.top, ph, sh, rh);
    ctx.printRight = rw - inset(right, pw, sw, rw);
    ctx.printBottom = rh - inset(bottom, ph, sh, rh);
    return ctx;
}

std::vector<int32_t> listFontNumbers(int32_t listId)
{
    int32_t first = 0;
    int32_t count = 0;
    if (!listFontRange(listId, &first, &count)) {
        first = 2;
        count = 2;
    }
    std::vector<int32_t> numbers;
    if (count > 10)
        return numbers;
    numbers = {1, 2};
    for (int32_t n = first + 1; n <= first + count; ++n)
        numbers.push_back(n);
    int32_t titleFirst = 0;
    int32_t titleCount = 0;
    if (listFontRange(15370, &titleFirst, &titleCount))
        for (int32_t n = titleFirst + 1; n <= titleFirst + titleCount; ++n)
            numbers.push_back(n);
    if (numbers.size() > kListMaxFonts)
        numbers.resize(kListMaxFonts);
    return numbers;
}

int listCreateFonts(ListContext& ctx, int, int32_t listId)
{
    const std::vector<int32_t> numbers = listFontNumbers(listId);
    if (numbers.empty())
        return 0;
    std::vector<PrintFontRecord> rows(numbers.size(), PrintFontRecord{});
    if (!exporting(ctx))
        for (size_t i = 0; i < numbers.size(); ++i)
            qryPrintFontRow(-1, numbers[i], 0, &rows[i]); // unread: the default font
    return listCreateFontsFrom(ctx, rows);
}

int listCreateFontsFrom(ListContext& ctx, const std::vector<PrintFontRecord>& rows)
{
    listFreeFonts(ctx);
    const size_t n = std::min<size_t>(rows.size(), kListMaxFonts);
    ctx.fonts.assign(n, ListFontSlot{nullptr, 1});
    if (exporting(ctx) || !ctx.device)
        return static_cast<int>(n);
    for (size_t i = 0; i < n; ++i) {
        const int32_t height = -listMulDiv(rows[i].height, ctx.resY, 720);
        ListFontSlot& slot = ctx.fonts[i];
        slot.font = ctx.device->createFont(rows[i], height);
        slot.lineHeight = ctx.device->measure(slot.font, "Mg", 2).height + 1;
    }
    return static_cast<int>(n);
}

void listFreeFonts(ListContext& ctx)
{
    if (ctx.device)
        for (ListFontSlot& slot : ctx.fonts)
            if (slot.font)
                ctx.device->deleteFont(slot.font);
    ctx.fonts.clear();
}

int32_t listTextWidth(ListContext& ctx, int32_t font, const char* text)
{
    const int32_t n = text ? static_cast<int32_t>(std::strlen(text)) : 0;
    if (exporting(ctx) || !hasFont(ctx, font) || !ctx.device)
        return n;
    return ctx.device->measure(ctx.fonts[font].font, text ? text : "", n).width;
}

int32_t listTextExtent(ListContext& ctx, const char* text, int32_t font, int heightFlag)
{
    const int32_t n = text ? static_cast<int32_t>(std::strlen(text)) : 0;
    if (n == 0)
        return 0;
    if (exporting(ctx))
        return heightFlag ? 1 : n;
    // Callers pass existing indexes; an index outside the fonts measures in
    // the device's current font rather than reading past the table.
    const FontHandle f = hasFont(ctx, font) ? ctx.fonts[font].font : nullptr;
    if (!ctx.device)
        return heightFlag ? 1 : n;
    const ListTextSize size = ctx.device->measure(f, text, n);
    return heightFlag ? size.height : size.width;
}

int32_t listCharWidth(ListContext& ctx, int32_t font, int kind)
{
    const char* text = kind == 2 ? "8" : kind == 3 ? "M" : " ";
    return listTextWidth(ctx, font, text);
}

int32_t listLineHeight(const ListContext& ctx, int32_t font)
{
    if (!hasFont(ctx, font))
        return 1;
    return ctx.fonts[font].lineHeight;
}

int32_t listMmToDevice(const ListContext& ctx, int32_t mm)
{
    if (exporting(ctx))
        return 0;
    return listMulDiv(mm, ctx.resX * 10, 254);
}

int listColumnWidths(ListContext& ctx, int32_t font, const char* text, int32_t* widths, int count)
{
    if (!text || !*text) {
        for (int i = 0; i < count; ++i)
            widths[i] = 0;
        return 0;
    }
    int columns = 0;
    const char* p = text;
    std::string piece;
    while (columns < count) {
        const char* end = p + std::strcspn(p, "\t\n\r");
        piece.assign(p, end);
        const int32_t w = std::max<int32_t>(1, listTextWidth(ctx, font, piece.c_str()));
        widths[columns] = std::max(widths[columns], w);
        ++columns;
        if (*end == '\0')
            break;
        p = end + 1;
    }
    return columns;
}
