// The rules of the print dialogs: the options they start from and hand to
// the list driver, the orientation shown and the fonts of the font rows.
#include "lists/mainlists/printdlg.h"

#include "data/meet/dialogshared.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Options = std::array<int32_t, kListOptionsCount>;

TEST(PrintDialogRules, DefaultsOfStartListAndProtocol)
{
    Options start{};
    printStartListDefaults(start.data());
    Options expected{};
    expected[0] = 1;
    expected[1] = kSelectAll;
    expected[2] = -1;
    for (int entry : {6, 7, 9, 12})
        expected[entry] = 1;
    Options protocol{};
    std::copy_n(printProtocolOptions(), kListOptionsCount, protocol.begin());
    EXPECT_EQ(protocol, expected);
    expected[14] = expected[17] = 1; // heat start times, underlined heats
    EXPECT_EQ(start, expected);

    // The protocol keeps what its dialog put into it until the reset.
    printProtocolOptions()[8] = 1;
    EXPECT_EQ(printProtocolOptions()[8], 1);
    printDialogsReset();
    EXPECT_EQ(printProtocolOptions()[8], 0);
}

TEST(PrintDialogRules, OptionsOfAButton)
{
    Options options{};
    options[9] = 1;
    printOptionsForButton(15100, options.data(), 3, kSelectNone, true);
    EXPECT_EQ(options[0], 3);
    EXPECT_EQ(options[1], 1); // no selection counts as the first event
    EXPECT_EQ(options[5], 1);
    EXPECT_EQ(options[9], 1); // the boxes are the caller's
    printOptionsForButton(15100, options.data(), 0, -2, false);
    EXPECT_EQ(options[1], -2);
    EXPECT_EQ(options[5], 0);
}

TEST(PrintDialogRules, OrientationAndFontRows)
{
    const struct {
        int32_t stored, shown;
    } orientations[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {7, 0}, {-1, 0}};
    for (const auto& c : orientations)
        EXPECT_EQ(printOrientationShown(c.stored), c.shown) << c.stored;
    EXPECT_EQ(printOrientationChosen(false, false), 0);
    EXPECT_EQ(printOrientationChosen(true, false), 1);
    EXPECT_EQ(printOrientationChosen(false, true), 2);
    EXPECT_EQ(printFontOfRow(0, 6), 0);
    EXPECT_EQ(printFontOfRow(1, 6), 1);
    EXPECT_EQ(printFontOfRow(2, 6), 6);
    EXPECT_EQ(printFontOfRow(7, 6), 11);
    EXPECT_TRUE(printListHasLabelSize(15625));
    EXPECT_TRUE(printListHasLabelSize(15630));
    EXPECT_FALSE(printListHasLabelSize(15100));
}

} // namespace
