// The rules behind the system information: layout class and size value.
#include "base/settings/sysinfo.h"

#include <gtest/gtest.h>

namespace {

// Checks the layout thresholds on both sides of their edges and the interface size that follows
// from the class or from a letter replacing it.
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
    // Letter 0 means none given: class 'c' stays and yields size 24.
    sysApplyLayoutLetter(&info, 0);
    EXPECT_EQ(info.uiSize, 24);
    sysApplyLayoutLetter(&info, 'b');
    EXPECT_EQ(info.layoutClass, 'b');
    EXPECT_EQ(info.uiSize, 20);
    // A letter other than 'b' or 'c' gets the smallest size, the same 12 as 'a'.
    sysApplyLayoutLetter(&info, 'x');
    EXPECT_EQ(info.uiSize, 12);
    sysApplyLayoutLetter(&info, 'a');
    EXPECT_EQ(info.uiSize, 12);
}

} // namespace
