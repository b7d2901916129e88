// Tab-stop layouts of list lines (see lists/core/listlayout.h).
#include "lists/core/listlayout.h"

#include "base/appstate.h"
#include "base/text/restext.h"
#include "lists/core/listfonts.h"
#include "resources/string_names.h"

#include <algorithm>

namespace {

constexpr int kHeadingFont = 2;
constexpr int kTextFont = 3;

// Writes columns of a kind into the caller's array, never beyond its count;
// x is the right edge of the column placed last, n the columns defined.
class Columns {
  public:
    Columns(TabStop* tabs, int count) : tabs_(tabs), count_(count) {}

    TabStop* at(int i) { return i < count_ ? &tabs_[i] : &spare_; }
    // Column i = [left, right]; format 0 keeps the grid's.
    void set(int i, int32_t left, int32_t right, uint32_t format = 0)
    {
        TabStop* t = at(i);
        t->left = left;
        t->right = right;
        if (format)
            t->format = format;
        x = right;
        n = std::max(n, i + 1);
    }
    // The next column: gap after the last right edge, then width.
    void next(int32_t gap, int32_t width, uint32_t format = 0)
    {
        const int32_t left = x + gap;
        set(n, left, left + width, format);
    }
    void format(int i, uint32_t f) { at(i)->format = f; }
    void font(int i, int32_t f) { at(i)->font = f; }

    int32_t x = 0;
    int n = 1;

  private:
    TabStop* tabs_;
    int count_;
    TabStop spare_;
};

int32_t param(const int32_t* params, int paramCount, int i)
{
    return params && i < paramCount ? params[i] : 0;
}

// Kind 13, the start-list row; five parameters: [0] six-digit fifth column,
// [2] digits of an extra column, [3] the largest start number, [4] two
// further time columns.
void startListRow(ListContext& ctx, Columns& c, const int32_t* p, int32_t L, int32_t W, int32_t d,
                  int32_t t)
{
    const int32_t a = p[0] != 0 ? 6 : 3;
    int32_t lw = 1;
    int32_t num = 4 * d;
    if (appState.competitionType != 3) {
        char bahn[64] = "";
        resLoadRaw(IDS_LANE, bahn, sizeof bahn);
        lw = listTextExtent(ctx, bahn, kTextFont, 0) + d;
        num = 3 * d;
    }
    if (p[3] > 0)
        num = p[3] < 10 ? 2 * d : p[3] < 100 ? 3 * d : 4 * d;
    const int32_t e = p[2] >= 1 ? (p[2] + 1) * d : 0;
    const int32_t f = p[4] > 0 ? 6 * d : 0;
    const int32_t g = p[4] > 0 ? 12 * d : 0;
    const int32_t half = (W - a * d - lw - num - e - t - g - f - 6 * d - 2) / 2;
    c.set(1, L, L + lw, kTabLeft);
    c.next(d / 2, num + d / 2, kTabRight);
    c.next(d, half + 3 * d, kTabLeft);
    if (e > 0)
        c.next(d, e, kTabRight);
    c.next(d, a * d, kTabRight);
    if (f > 0)
        c.next(d / 2, f, kTabRight);
    c.next(d, half - 3 * d, kTabLeft);
    c.next(d, t, kTabRight);
    if (g > 0)
        c.next(d / 2, g, kTabRight);
}

// Kinds 41 and 42: cells between x positions, in the fourth font from the
// end of the run's fonts.
void ruledCells(ListContext& ctx, Columns& c, const int32_t* p, int m, int32_t d, bool header)
{
    const int32_t font = std::max<int32_t>(0, static_cast<int32_t>(ctx.fonts.size()) - 4);
    for (int i = 1; i < m; ++i) {
        uint32_t f;
        if (header)
            f = i == 1 ? kTabCentre : i <= 3 ? kTabLeft : i == 4 ? kTabRight : kTabCentre;
        else
            f = i == 1 ? kTabRight : i == 2 ? kTabLeft : i <= 4 ? kTabCentre : kTabRight;
        c.set(i, p[i - 1] + d / 2, p[i] - d / 2, f);
        c.font(i, font);
        c.at(i)->span = 1;
    }
    c.n = std::max(m, 1);
}

// Formats and fonts of the parameter-width kinds, set before the widths.
void widthKindFormats(Columns& c, int kind, int count, int paramCount)
{
    switch (kind) {
    case 43: c.format(3, kTabCentre); break;
    case 44:
        for (int i = 1; i <= 3; ++i)
            c.format(i, kTabRight);
        break;
    case 51:
        c.format(0, kTabRight);
        c.font(0, 5);
        c.font(1, 5);
        break;
    case 52:
    case 60:
        for (int i : {2, 3, 4})
            c.format(i, kTabCentre);
        for (int i : {5, 6, 7})
            c.format(i, kTabRight);
        if (kind == 52)
            c.format(0, kTabCentre);
        break;
    case 53:
        for (int i = 0; i < count; ++i) {
            c.format(i, kTabCentre);
            c.font(i, kHeadingFont);
        }
        c.format(1, kTabLeft);
        break;
    case 54:
        for (int i = 1; i <= 4; ++i)
            c.format(i, kTabCentre);
        break;
    case 55:
        c.format(0, kTabRight);
        for (int i = 2; i <= 5; ++i)
            c.format(i, kTabCentre);
        break;
    case 56:
    case 57:
        for (int i = 0; i < count; ++i) {
            c.format(i, kTabCentre);
            c.font(i, 0);
        }
        if (kind == 57)
            c.format(1, kTabLeft);
        break;
    case 58:
        c.format(0, kTabRight);
        if (paramCount > 2)
            c.format(2, kTabRight);
        break;
    case 59:
        for (int i = 0; i < count; ++i)
            c.font(i, kHeadingFont);
        break;
    case 61:
        for (int i = std::max(0, paramCount - 10); i < paramCount; ++i)
            c.format(i, kTabCentre);
        break;
    default: break;
    }
}

bool isWidthKind(int kind)
{
    return kind == 43 || kind == 44 || (kind >= 51 && kind <= 61);
}

} // namespace

int32_t listLayoutTabs(ListContext& ctx, TabStop* tabs, int count, int kind, const int32_t* params,
                       int paramCount)
{
    if (count < 1 || !tabs)
        return 1;
    if (!params)
        paramCount = 0;
    paramCount = std::max(paramCount, 0);
    const int32_t L = ctx.printLeft;
    const int32_t R = ctx.printRight;
    const int32_t W = R - L;

    for (int i = 0; i < count; ++i)
        tabs[i] = TabStop{};
    tabs[0] = TabStop{L, R, kTabLeft, kTextFont, 0};
    const int32_t s = W / (count + 1);
    for (int i = 1; i < count; ++i)
        tabs[i] = TabStop{L + i * s, L + (i + 1) * s, kTabLeft, kTextFont, 1};

    const int32_t d = listTextExtent(ctx, "8", kTextFont, 0);
    const int32_t k = listTextExtent(ctx, "1888.", kTextFont, 0);
    const int32_t t =
        listTextExtent(ctx, appState.openWater ? "18.88:88,88" : "88:88,88", kTextFont, 0);

    Columns c(tabs, count);
    switch (kind) {
    case 2: {
        const int32_t h = listTextExtent(ctx, "(Meldeergebnis  Abs.88)", 0, 0);
        c.font(0, 0);
        c.set(1, L, R - h - 2, kTabLeft);
        c.font(1, 0);
        c.set(2, R - h - 2, R, kTabRight);
        c.font(2, 0);
        break;
    }
    case 11:
    case 15:
    case 20: c.font(0, kHeadingFont); break;
    case 12: {
        const int32_t half = W / 2;
        c.set(1, L, L + half);
        c.set(2, L + half, L + 2 * half, kTabRight);
        break;
    }
    case 13:
        if (paramCount >= 5)
            startListRow(ctx, c, params, L, W, d, t);
        break;
    case 21: {
        const int32_t third = W / 3 - 1;
        c.set(1, L, L + 2 * third);
        c.next(0, third, kTabRight);
        break;
    }
    case 22:
    case 23: {
        const int32_t k2 = k * 11 / 5;
        const int32_t half = (W - k2 - t - 5 * d) / 2;
        c.set(1, L + 2 * d, L + 2 * d + half + t / 2);
        if (kind == 22) {
            c.next(d, half - t / 2);
            c.next(d, t, kTabRight);
            c.set(4, c.x + d, R, kTabRight);
        } else {
            c.next(3 * d, t, kTabRight);
            c.next(d, t, kTabRight);
            c.next(d, 3 * d, kTabRight);
            c.next(d, t, kTabRight);
            c.next(d, 3 * d, kTabRight);
            c.set(7, c.x + d, R, kTabRight);
        }
        break;
    }
    case 30:
        c.set(1, L, L + k, kTabRight);
        c.next(d, W / 2 - 1);
        c.font(2, kTextFont);
        c.next(d, t, kTabRight);
        c.font(3, kTextFont);
        break;
    case 31: {
        const int32_t a = param(params, paramCount, 0) != 0 ? 6 : 3;
        const int32_t half = (W - a * d - k - t - 10 * d - 2) / 2;
        c.set(1, L, L + k, kTabRight);
        c.next(d, half);
        c.next(d, a * d, kTabRight);
        c.next(d, half);
        c.next(d, t, kTabRight);
        c.next(d, 5 * d, kTabRight);
        break;
    }
    case 32: {
        const int32_t m = listTextExtent(ctx, "MM0000", 6, 0);
        const int32_t w = listTextExtent(ctx, "WK", 6, 0);
        const int32_t step = W / (paramCount + 3);
        c.set(1, L + k + 2 * d, L + k + 2 * d + w, kTabLeft);
        c.next(1, m, kTabRight);
        c.next(d, step, kTabLeft);
        if (paramCount != 0)
            c.next(d, step + t / 2, kTabLeft);
        c.next(d, t + 2 * d, kTabRight);
        c.next(d, t, kTabRight);
        for (int i = 0; i < c.n; ++i)
            c.font(i, 6);
        break;
    }
    case 33: c.font(0, 5); break;
    case 40: {
        const int pairs = paramCount / 2;
        for (int j = 0; j < pairs; ++j)
            c.set(j + 1, params[2 * j], params[2 * j + 1], j == 0 ? kTabRight : 0u);
        break;
    }
    case 41:
    case 42: ruledCells(ctx, c, params, paramCount, d, kind == 42); break;
    case 50:
        c.format(0, kTabCentre);
        c.font(0, 4);
        break;
    default:
        if (!isWidthKind(kind))
            break;
        widthKindFormats(c, kind, count, paramCount);
        if (paramCount > 0) {
            int32_t sum = 0;
            for (int i = 0; i < paramCount; ++i)
                if (params[i] > 0)
                    sum += params[i] * d;
            const int32_t rest = W - sum;
            c.x = L;
            for (int i = 0; i < paramCount; ++i) {
                const int32_t width =
                    params[i] > 0 ? params[i] * d : listMulDiv(-params[i], rest, 100);
                c.set(i, c.x, c.x + width);
            }
            c.n = paramCount;
        }
        break;
    }

    int32_t height = 1;
    for (int i = 0; i < std::min(c.n, count); ++i)
        height = std::max(height, listTextExtent(ctx, "8", tabs[i].font, 1));
    return height;
}
