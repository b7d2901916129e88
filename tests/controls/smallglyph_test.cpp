// The glyphs of the small bevelled button: every run inside the button's
// 2-pixel margin and centred in it, over a range of button sizes; the
// double chevron symmetric about its middle row with two strokes a row; the
// question mark's dot apart from its hook; the window's title bar and
// sides; nothing for a button too small or an unknown glyph.
#include "controls/smallglyph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

// Runs in failure messages.
inline void PrintTo(const CtlRun& r, std::ostream* out)
{
    *out << "row " << r.y << " [" << r.x1 << ", " << r.x2 << ")";
}

namespace {

// The x ranges of a row's runs.
std::vector<std::pair<int, int>> spans(const std::vector<CtlRun>& list)
{
    std::vector<std::pair<int, int>> out;
    for (const CtlRun& r : list)
        out.emplace_back(r.x1, r.x2);
    return out;
}

// The runs of a glyph by row, each row's runs from left to right.
std::map<int, std::vector<CtlRun>> byRow(const std::vector<CtlRun>& runs)
{
    std::map<int, std::vector<CtlRun>> rows;
    for (const CtlRun& r : runs)
        rows[r.y].push_back(r);
    for (auto& [y, list] : rows)
        std::sort(list.begin(), list.end(),
                  [](const CtlRun& a, const CtlRun& b) { return a.x1 < b.x1; });
    return rows;
}

TEST(SmallGlyph, EveryGlyphStaysInsideItsMarginAndIsCentred)
{
    for (int glyph : {CTL_SMALL_GLYPH_CHEVRONS, CTL_SMALL_GLYPH_QUESTION, CTL_SMALL_GLYPH_WINDOW}) {
        for (int w = 12; w <= 40; w += 3) {
            for (int h = 12; h <= 40; h += 5) {
                SCOPED_TRACE("glyph " + std::to_string(glyph) + " in " + std::to_string(w) + " x " +
                             std::to_string(h));
                const int left = 7, top = 3;
                const auto runs = ctlSmallGlyphRuns(glyph, left, top, w, h);
                ASSERT_FALSE(runs.empty());
                int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
                for (const CtlRun& r : runs) {
                    EXPECT_LT(r.x1, r.x2);
                    EXPECT_GE(r.x1, left + 2);
                    EXPECT_LE(r.x2, left + w - 2);
                    EXPECT_GE(r.y, top + 2);
                    EXPECT_LT(r.y, top + h - 2);
                    minX = std::min(minX, r.x1);
                    maxX = std::max(maxX, r.x2);
                    minY = std::min(minY, r.y);
                    maxY = std::max(maxY, r.y + 1);
                }
                // As much room on either side, give or take a pixel.
                EXPECT_LE(std::abs((minX - left) - (left + w - maxX)), 1);
                EXPECT_LE(std::abs((minY - top) - (top + h - maxY)), 1);
                // Runs of one row do not touch.
                for (const auto& [y, list] : byRow(runs))
                    for (size_t i = 1; i < list.size(); ++i)
                        EXPECT_LT(list[i - 1].x2, list[i].x1) << "row " << y;
            }
        }
    }
}

TEST(SmallGlyph, TheShapesOfTheThreeGlyphs)
{
    // Chevrons: two strokes a row, mirrored about the middle row, whose
    // strokes lie furthest right (the tips).
    const auto chevrons = byRow(ctlSmallGlyphRuns(CTL_SMALL_GLYPH_CHEVRONS, 0, 0, 20, 16));
    ASSERT_EQ(chevrons.size() % 2, 1u);
    const int mid = chevrons.begin()->first + static_cast<int>(chevrons.size() / 2);
    for (const auto& [y, list] : chevrons) {
        ASSERT_EQ(list.size(), 2u) << y;
        EXPECT_EQ(spans(list), spans(chevrons.at(2 * mid - y))) << y;
        EXPECT_LE(list[1].x2, chevrons.at(mid)[1].x2);
    }
    EXPECT_LT(chevrons.begin()->second[1].x2, chevrons.at(mid)[1].x2);

    // Question mark: the dot below an empty row, under the hook's stem.
    const auto question = byRow(ctlSmallGlyphRuns(CTL_SMALL_GLYPH_QUESTION, 0, 0, 14, 14));
    const int last = question.rbegin()->first;
    EXPECT_EQ(question.count(last - 1), 0u);
    EXPECT_EQ(question.at(last).size(), 1u);
    EXPECT_EQ(question.at(last)[0].x1, question.at(last - 2)[0].x1);

    // Window: title bar of two full rows, sides of one pixel, a full bottom.
    const auto window = byRow(ctlSmallGlyphRuns(CTL_SMALL_GLYPH_WINDOW, 0, 0, 20, 16));
    ASSERT_GE(window.size(), 4u);
    auto row = window.begin();
    const CtlRun title = row->second.at(0);
    ++row;
    const auto full = [&](int y) { return std::vector<CtlRun>(1, CtlRun{y, title.x1, title.x2}); };
    EXPECT_EQ(row->second, full(row->first));
    EXPECT_EQ(window.rbegin()->second, full(window.rbegin()->first));
    for (++row; row->first != window.rbegin()->first; ++row) {
        const std::vector<CtlRun> sides = {{row->first, title.x1, title.x1 + 1},
                                           {row->first, title.x2 - 1, title.x2}};
        EXPECT_EQ(row->second, sides);
    }
}

TEST(SmallGlyph, TooSmallOrUnknownGivesNothing)
{
    EXPECT_TRUE(ctlSmallGlyphRuns(CTL_SMALL_GLYPH_CHEVRONS, 0, 0, 4, 20).empty());
    EXPECT_TRUE(ctlSmallGlyphRuns(CTL_SMALL_GLYPH_QUESTION, 0, 0, 8, 8).empty());
    EXPECT_TRUE(ctlSmallGlyphRuns(CTL_SMALL_GLYPH_WINDOW, 0, 0, 30, 6).empty());
    EXPECT_TRUE(ctlSmallGlyphRuns(CTL_SMALL_GLYPH_NONE, 0, 0, 30, 30).empty());
    EXPECT_TRUE(ctlSmallGlyphRuns(99, 0, 0, 30, 30).empty());
    EXPECT_TRUE(ctlSmallGlyphRuns(CTL_SMALL_GLYPH_WINDOW, 0, 0, -5, 30).empty());
}

} // namespace
