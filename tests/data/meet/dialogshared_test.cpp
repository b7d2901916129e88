// The shared dialog rules: list options stored and read back as 24
// numbers (a shorter stored list keeps the caller's defaults), the texts of
// selection values over a small meet, font descriptions, lane labels with
// and without half lanes and lanes from 0, and result-status abbreviations.
#include "data/meet/dialogshared.h"
#include "tests/data/event_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the rules that dialogs share for storing options and for wording what they show. The
// tests on this fixture need a meet: list options pass through the meet's settings text, and
// selection texts look up its events and sessions. The font, lane and status tests need no meet
// and compare returned texts with fixed ones.
class SharedDialog : public EventMeet {};

TEST_F(SharedDialog, ListOptionsAreWrittenAndReadBackAsTwentyFourNumbers)
{
    ListOptions stored;
    // Alternating values with three distinct ones in front make a shifted or swapped entry show
    // up, and cover a positive number, kSelectAll and another negative one.
    for (int i = 0; i < kListOptionsCount; ++i)
        stored[i] = i % 2 != 0 ? 1 : 0;
    stored[0] = 3;
    stored[1] = kSelectAll;
    stored[2] = -7;
    ASSERT_EQ(meetListOptionsWrite(15100, stored, kListOptionsCount), 1);

    ListOptions read;
    // A read leaves entries alone for which nothing is stored, so 99 would survive wherever a
    // number was lost.
    for (int32_t& v : read)
        v = 99;
    EXPECT_EQ(meetListOptionsRead(15100, read, kListOptionsCount), kListOptionsCount);
    for (int i = 0; i < kListOptionsCount; ++i)
        EXPECT_EQ(read[i], stored[i]) << "entry " << i;

    char raw[100] = "";
    // The key is S followed by the dialog number, and the first argument is 0 to read and 1 to
    // write. In the stored text kSelectAll appears as -1000.
    meetIniAccess(0, 0, "Settings", "S15100", raw, sizeof raw);
    EXPECT_EQ(std::string(raw), "3,-1000,-7,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1");
}

TEST_F(SharedDialog, AShortStoredListKeepsTheCallersDefaults)
{
    char text[] = "5,-2,1";
    // Written directly, since the text must hold three numbers and not the full 24.
    ASSERT_EQ(meetIniAccess(1, 0, "Settings", "S15200", text, sizeof text), 1);
    ListOptions options;
    meetListOptionsClear(options, kListOptionsCount);
    options[3] = 42;
    options[23] = 1;
    // The result is the count of numbers found, not the size of the array.
    EXPECT_EQ(meetListOptionsRead(15200, options, kListOptionsCount), 3);
    EXPECT_EQ(options[0], 5);
    EXPECT_EQ(options[1], -2);
    EXPECT_EQ(options[2], 1);
    EXPECT_EQ(options[3], 42);
    EXPECT_EQ(options[23], 1);
    // A dialog that never stored its options reads nothing.
    EXPECT_EQ(meetListOptionsRead(15300, options, kListOptionsCount), 0);
    EXPECT_EQ(options[3], 42);
}

TEST_F(SharedDialog, SelectionTextsFollowTheMeetsEventsAndSessions)
{
    EXPECT_EQ(meetSelectionText(-1), "keine gültige Auswahl getroffen"); // no events yet
    EXPECT_EQ(meetSelectionText(kSelectAll), "Alle Wettkämpfe");
    events({{"1", 1}, {"2", 1}, {"5A", 1}});
    const struct {
        int32_t value;
        // A positive value is the position of an event in the list, not its key: 3 gives 5A, the
        // third event, and 4 lies past the end. A negative value is a session number with its sign
        // turned, so -1 is session 1. Zero and -1001, just beyond kSelectAll, select nothing.
        const char* text;
    } cases[] = {
        {kSelectAll, "Alle Wettkämpfe"},
        {-1, "Abschnitt:  1"},
        {-2, "keine gültige Auswahl getroffen"}, // the last event lies in session 1
        {3, "Wettkampf:  5A"},
        {1, "Wettkampf:  1"},
        {4, "keine gültige Auswahl getroffen"},
        {0, "keine gültige Auswahl getroffen"},
        {-1001, "keine gültige Auswahl getroffen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(meetSelectionText(c.value), c.text) << c.value;
}

PrintFontRecord font(int32_t height, int32_t weight, const char* face, bool italic = false,
                     bool underline = false, bool strikeOut = false)
{
    PrintFontRecord f{};
    f.height = height;
    f.weight = weight;
    f.italic = italic;
    f.underline = underline;
    f.strikeOut = strikeOut;
    // At most one character less than the field is copied. The record starts zeroed, so the last
    // byte stays as terminator.
    std::strncpy(f.faceName, face, sizeof f.faceName - 1);
    return f;
}

TEST(FontDescription, SizeFaceWeightAndEffects)
{
    // Heights are tenths of a point, cut and not rounded, and padded to two digits: 95 gives 09,
    // 1200 gives 120. Weight 400 adds no word.
    EXPECT_EQ(meetFontDescription(font(95, 400, "Arial")), "09 pt, Arial");
    EXPECT_EQ(meetFontDescription(font(1200, 400, "Arial")), "120 pt, Arial");
    EXPECT_EQ(meetFontDescription(font(100, 700, "Arial", true)), "10 pt, Arial, Fett, [k]");
    EXPECT_EQ(meetFontDescription(font(80, 300, "Times New Roman", false, true, true)),
              "08 pt, Times New Roman, Dünn, [u], [d]");
    // A face name that fills all 32 characters without a terminator.
    PrintFontRecord full = font(120, 400, "");
    // Overwrites the terminator too, so the description must stop at the size of the field and not
    // search for a zero byte.
    std::memset(full.faceName, 'A', sizeof full.faceName);
    EXPECT_EQ(meetFontDescription(full), "12 pt, " + std::string(32, 'A'));
}

TEST(LaneLabel, KindsNumberingAndHalfLanes)
{
    // With half lanes two positions share a number: 5 and 6 become 3a and 3b, as (5 + 1) / 2 and
    // (6 + 1) / 2 both give 3. Numbering from 0 takes one off the finished number, so position 3
    // turns from 2a into 1a.
    const struct {
        int kind, lane;
        bool half, zeroFirst;
        const char* label;
    } cases[] = {
        {2, 4, false, false, "Bahn 4"},
        {2, 4, false, true, "Bahn 3"},
        {1, 5, true, false, "B 3a"},
        {1, 6, true, false, "B 3b"},
        {3, 1, false, false, "Bahn\t1:"},
        {0, 7, false, false, "7"},
        {0, 1, true, false, "1a"},
        {0, 2, true, false, "1b"},
        {0, 3, true, false, "2a"},
        // Lanes from 0 with half lanes: each position keeps a label of its own.
        {0, 1, true, true, "0a"},
        {0, 2, true, true, "0b"},
        {0, 3, true, true, "1a"},
        {0, 4, true, true, "1b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(meetLaneLabel(c.kind, c.lane, c.half, c.zeroFirst), c.label)
            << c.kind << "/" << c.lane << "/" << c.half << "/" << c.zeroFirst;
}

TEST(ResultStatusAbbrev, EveryType)
{
    // The index is the type. Types 3 and 6 share an abbreviation, and 0 and 7 have none.
    const char* expected[] = {"", "na", "dq", "ab", "auf", "ak", "ab", ""};
    for (int type = 0; type <= 7; ++type)
        EXPECT_EQ(meetResultStatusAbbrev(type), expected[type]) << type;
}

} // namespace
