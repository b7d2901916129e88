// The glyphs of the small bevelled button as pixel runs. See smallglyph.h.
#include "controls/smallglyph.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The question mark on a grid of 5 x 8 cells, '#' inked.
constexpr const char* kQuestion[8] = {
    ".###.", "#...#", "....#", "...#.", "..#..", "..#..", ".....", "..#..",
};

// The room inside the 2-pixel margin, centred: false when there is none.
struct Box {
    int left, top, width, height;
};

bool inner(int left, int top, int width, int height, Box* box)
{
    box->left = left + 2;
    box->top = top + 2;
    box->width = width - 4;
    box->height = height - 4;
    return box->width > 0 && box->height > 0;
}

void chevrons(const Box& b, std::vector<CtlRun>* runs)
{
    // Each chevron: 2k + 1 rows, its stroke 2 pixels wide, the tip k pixels
    // right of the open end; the second one 3 pixels right of the first.
    const int k =
        std::min({(b.height - 1) / 2, b.width - 5, std::max(1, std::min(b.width, b.height) / 3)});
    if (k < 1)
        return;
    const int w = 3 + k + 2;
    const int x0 = b.left + (b.width - w) / 2;
    const int cy = b.top + b.height / 2;
    for (int i = -k; i <= k; ++i) {
        const int x = x0 + (k - std::abs(i));
        runs->push_back({cy + i, x, x + 2});
        runs->push_back({cy + i, x + 3, x + 5});
    }
}

void question(const Box& b, std::vector<CtlRun>* runs)
{
    const int f = std::min(b.width / 5, b.height / 8);
    if (f < 1)
        return;
    const int x0 = b.left + (b.width - 5 * f) / 2;
    const int y0 = b.top + (b.height - 8 * f) / 2;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 5;) {
            if (kQuestion[row][col] != '#') {
                ++col;
                continue;
            }
            int end = col;
            while (end < 5 && kQuestion[row][end] == '#')
                ++end;
            for (int dy = 0; dy < f; ++dy)
                runs->push_back({y0 + row * f + dy, x0 + col * f, x0 + end * f});
            col = end;
        }
    }
}

void window(const Box& b, std::vector<CtlRun>* runs)
{
    // An outline 4/3 as wide as high, its top two rows the title bar.
    const int h = std::min(b.height, b.width * 3 / 4);
    const int w = std::min(b.width, h * 4 / 3);
    if (h < 4 || w < 3)
        return;
    const int x0 = b.left + (b.width - w) / 2;
    const int y0 = b.top + (b.height - h) / 2;
    for (int y = y0; y < y0 + h; ++y) {
        if (y < y0 + 2 || y == y0 + h - 1) {
            runs->push_back({y, x0, x0 + w});
        } else {
            runs->push_back({y, x0, x0 + 1});
            runs->push_back({y, x0 + w - 1, x0 + w});
        }
    }
}

} // namespace

std::vector<CtlRun> ctlSmallGlyphRuns(int glyph, int left, int top, int width, int height)
{
    std::vector<CtlRun> runs;
    Box b;
    if (!inner(left, top, width, height, &b))
        return runs;
    switch (glyph) {
    case CTL_SMALL_GLYPH_CHEVRONS: chevrons(b, &runs); break;
    case CTL_SMALL_GLYPH_QUESTION: question(b, &runs); break;
    case CTL_SMALL_GLYPH_WINDOW: window(b, &runs); break;
    default: break;
    }
    return runs;
}
