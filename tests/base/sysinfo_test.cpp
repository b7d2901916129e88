// The rules behind the system information and the window helpers: layout
// class, size value, the system's multiply-divide, points and font heights,
// and the key flags of the focus move.
#include "base/settings/sysinfo.h"
#include "base/window/wndcalc.h"

#include <gtest/gtest.h>

namespace {

// Checks pure calculations at the values where their results change: layout class and interface
// size, rounding, font heights and packed key flags. The font conversions build on the same
// rounding as the multiply-divide.
TEST(SysInfo, LayoutClassFromScreenWidthAndDialogUnit)
{
    struct Case {
        int width, unit, letter;
    };
    const Case cases[] = {
        {1024, 8, 'c'}, // 511 * 8 / 4 = 1022 < 1024
        {1022, 8, 'b'}, // 1022 is not narrower; 399 * 8 / 4 = 798 is
        {799, 8, 'b'},  {798, 8, 'a'}, {640, 8, 'a'}, {1920, 6, 'c'}, {767, 6, 'c'}, {766, 6, 'b'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sysLayoutClass(c.width, c.unit), c.letter) << c.width << " " << c.unit;
}

TEST(SysInfo, LayoutLetterOfTheIniReplacesTheClassAndSetsTheSize)
{
    SysInfo info = {};
    info.layoutClass = 'c';
    sysApplyLayoutLetter(&info, 0);
    EXPECT_EQ(info.uiSize, 24);
    sysApplyLayoutLetter(&info, 'b');
    EXPECT_EQ(info.layoutClass, 'b');
    EXPECT_EQ(info.uiSize, 20);
    sysApplyLayoutLetter(&info, 'x');
    EXPECT_EQ(info.uiSize, 12);
    sysApplyLayoutLetter(&info, 'a');
    EXPECT_EQ(info.uiSize, 12);
}

TEST(WndCalc, MulDivRoundsHalfAwayFromZero)
{
    EXPECT_EQ(wndMulDiv(-13, 72, 96), -10); // -9.75
    EXPECT_EQ(wndMulDiv(10, 96, 72), 13);   // 13.33
    EXPECT_EQ(wndMulDiv(3, 1, 2), 2);       // 1.5
    EXPECT_EQ(wndMulDiv(-3, 1, 2), -2);
    EXPECT_EQ(wndMulDiv(3, -1, 2), -2);
    // A zero divisor and a result beyond 32 bits both give -1, which is also a possible true
    // result.
    EXPECT_EQ(wndMulDiv(5, 5, 0), -1);
    EXPECT_EQ(wndMulDiv(0x7FFFFFFF, 4, 2), -1); // overflow
    // The product is far beyond 32 bits but the quotient fits, so the product must be formed in a
    // wider type.
    EXPECT_EQ(wndMulDiv(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF), 0x7FFFFFFF);
}

TEST(WndCalc, PointsAndLogicalHeights)
{
    // A negative height is converted, 13 * 72 / 96 = 9.75, rounded to 10; a positive one is
    // returned unchanged.
    EXPECT_EQ(wndHeightToPointsAt(96, -13), 10);
    EXPECT_EQ(wndHeightToPointsAt(96, 13), 13);
    EXPECT_EQ(wndHeightToPointsAt(96, 0), 0);
    EXPECT_EQ(wndPointsToHeightAt(96, 10), -13);
    EXPECT_EQ(wndPointsToHeightAt(120, 8), -13);
}

TEST(WndCalc, FocusKeyBits)
{
    // The key code fills the low byte, 13 as 0x0D; kind and flags lie above it, so a longer code
    // must be cut.
    EXPECT_EQ(wndFocusKeyBits(13, WMF_KIND_CHECK, true, false, false), 0x110D);
    EXPECT_EQ(wndFocusKeyBits(9, WMF_KIND_BUTTON, false, true, true), 0x6209);
    EXPECT_EQ(wndFocusKeyBits(0x126, 0, false, false, false), 0x26); // key code in 8 bits
}

} // namespace
