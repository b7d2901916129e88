// Meet settings in the meet folder's prt_set.ini: the folder rule, values,
// texts, integer lists with the "S" and "B" rules, and (under Wine) the
// system's profile reader reading what the program wrote.
#include "db/meetsettings.h"

#include "base/files/files.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>
#include <vector>

namespace {

class MeetSettings : public ::testing::Test {
  protected:
    void SetUp() override { evlSetDataFolder(folder.path().c_str()); }
    void TearDown() override { evlSetDataFolder(nullptr); }

    std::vector<int32_t> list(int id, char letter, std::vector<int32_t> values, int* taken)
    {
        *taken = meetGetIntList(id, letter, values.data(), static_cast<int>(values.size()));
        return values;
    }

    TestFolder folder;
};

TEST(MeetDataFolder, BackslashAppendedOnce)
{
    evlSetDataFolder("C:\\Meet");
    EXPECT_STREQ(evlDataFolder(), "C:\\Meet\\");
    evlSetDataFolder("C:\\Meet\\");
    EXPECT_STREQ(evlDataFolder(), "C:\\Meet\\");
    evlSetDataFolder(("C:\\" + std::string(255, 'a')).c_str()); // 258 + "\" fits
    EXPECT_EQ(std::string(evlDataFolder()).size(), 259u);
    evlSetDataFolder(("C:\\" + std::string(256, 'a')).c_str()); // 260 would not
    EXPECT_STREQ(evlDataFolder(), ".\\");
    evlSetDataFolder("");
    EXPECT_STREQ(evlDataFolder(), "");
}

TEST_F(MeetSettings, ValuesReadAsLeadingIntegers)
{
    int32_t value = -1;
    EXPECT_EQ(meetGetValue(MS_DATA_VERSION, &value), 0); // no file yet
    EXPECT_EQ(value, 0);

    ASSERT_EQ(meetSetValue(MS_DATA_VERSION, 2640), 1);
    ASSERT_EQ(meetSetValue(MS_TEAM_UP_TO_PLACE, -3), 1);
    EXPECT_EQ(meetGetValue(MS_DATA_VERSION, &value), 1);
    EXPECT_EQ(value, 2640);
    EXPECT_EQ(meetGetValue(MS_TEAM_UP_TO_PLACE, &value), 1);
    EXPECT_EQ(value, -3);

    folder.write("prt_set.ini", "[value]\r\nv1202=12abc\r\nV1203=\r\nV1204= 7\r\n");
    EXPECT_EQ(meetGetValue(MS_CURRENT_SESSION, &value), 1);
    EXPECT_EQ(value, 12);
    value = 5;
    EXPECT_EQ(meetGetValue(MS_ENM_ON, &value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(meetGetValue(MS_NA_ON, &value), 1);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(meetIniAccess(1, 1, "Value", "V1", nullptr, 0), 0); // skip does nothing
    EXPECT_EQ(meetIniAccess(0, 1, "Value", "V1204", nullptr, 0), 0);
}

TEST_F(MeetSettings, TextsCutToTheirLimit)
{
    char buffer[100] = "old";
    EXPECT_EQ(meetGetText(MS_FINA_SC_DATE, 'T', buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");

    ASSERT_EQ(meetSetText(MS_RUDOLPH_DATE, 'T', "01.01.2026 Gen\xE8ve"), 1);
    EXPECT_EQ(meetGetText(MS_RUDOLPH_DATE, 'T', buffer, sizeof buffer), 17);
    EXPECT_STREQ(buffer, "01.01.2026 Gen\xE8ve");
    EXPECT_EQ(meetGetText(MS_RUDOLPH_DATE, 'T', buffer, 10), 9); // callers read 9
    EXPECT_STREQ(buffer, "01.01.202");

    ASSERT_EQ(meetSetText(15000, 'T', std::string(120, 'x').c_str()), 1);
    EXPECT_EQ(meetGetText(15000, 'T', buffer, sizeof buffer), 79);
    EXPECT_EQ(meetSetText(15001, 'T', "two\r\nlines"), 0);
    EXPECT_EQ(meetGetText(15001, 'T', buffer, sizeof buffer), 0);
}

TEST_F(MeetSettings, IntListsWithTheirDefaults)
{
    int taken = -1;
    // Margins with nothing stored: the defaults.
    EXPECT_EQ(list(15400, 'B', {9, 9, 9, 9}, &taken), (std::vector<int32_t>{20, 15, 15, 15}));
    EXPECT_EQ(taken, 0);
    // Four stored margins asked as five keep their values; the fifth is 0.
    const int32_t four[] = {10, 11, 12, 13};
    ASSERT_EQ(meetSetIntList(15400, 'B', four, 4), 1);
    EXPECT_EQ(list(15400, 'B', {9, 9, 9, 9, 9}, &taken), (std::vector<int32_t>{10, 11, 12, 13, 0}));
    EXPECT_EQ(taken, 4);
    // Two stored margins: the defaults for the other two.
    const int32_t two[] = {25, 30};
    ASSERT_EQ(meetSetIntList(15401, 'B', two, 2), 1);
    EXPECT_EQ(list(15401, 'B', {9, 9, 9, 9}, &taken), (std::vector<int32_t>{25, 30, 15, 15}));
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(list(15401, 'B', {9, 9, 9}, &taken), (std::vector<int32_t>{25, 30, 0}));

    // "S" lists keep the caller's values for entries not stored.
    const int32_t flags[] = {1, 0};
    ASSERT_EQ(meetSetIntList(MS_LANE_MASK, 'S', flags, 2), 1);
    EXPECT_EQ(list(MS_LANE_MASK, 'S', {7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, &taken),
              (std::vector<int32_t>{1, 0, 7, 7, 7, 7, 7, 7, 7, 7}));
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(list(MS_LANE_MASK, 'S', {7}, &taken), (std::vector<int32_t>{1}));
    EXPECT_EQ(taken, 1);

    // Hand-written lists: empty items are 0, the rest of an item is ignored.
    folder.write("prt_set.ini", "[Settings]\r\nX1=3,,-4x,5\r\n");
    EXPECT_EQ(list(1, 'X', {9, 9, 9, 9, 9}, &taken), (std::vector<int32_t>{3, 0, -4, 5, 0}));
    EXPECT_EQ(taken, 4);

    // A list longer than a line of 79 characters stops at the last whole value.
    std::vector<int32_t> many(20, 123456);
    ASSERT_EQ(meetSetIntList(16000, 'S', many.data(), 20), 1);
    std::vector<int32_t> back(20, -1);
    EXPECT_EQ(meetGetIntList(16000, 'S', back.data(), 20), 11); // 11 x 7 - 1 = 76 characters
    EXPECT_EQ(back[10], 123456);
    EXPECT_EQ(back[11], -1);
}

// Settings that the file does not take are read back while a scope keeps
// them, so that a print dialog prints with its choices; stored ones win
// again once the last scope ends.
TEST_F(MeetSettings, SettingsNotWrittenAreKeptWhileAScopeLives)
{
    ASSERT_EQ(meetSetText(15330, 'T', "Bezirksliga"), 1);
    ASSERT_EQ(meetSetValue(15331, 0), 1);
    const int32_t stored[4] = {20, 180, 15, 102};
    ASSERT_EQ(meetSetIntList(15400, 'B', stored, 4), 1);
    char text[81] = "";
    {
        MeetSettingsKept kept;
        fileTestDiskFullAfter(0);
        EXPECT_EQ(meetSetText(15330, 'T', "Landesliga"), 0);
        EXPECT_EQ(meetSetValue(15331, 1), 0);
        const int32_t chosen[4] = {25, 170, 10, 99};
        EXPECT_EQ(meetSetIntList(15400, 'B', chosen, 4), 0);
        fileTestDiskFullAfter(-1);
        {
            MeetSettingsKept inner; // nested: the outer one still keeps them
        }
        EXPECT_EQ(meetGetText(15330, 't', text, sizeof text), 10);
        EXPECT_STREQ(text, "Landesliga");
        EXPECT_EQ(meetValue(15331), 1);
        int32_t page[4] = {};
        EXPECT_EQ(meetGetIntList(15400, 'B', page, 4), 4);
        EXPECT_EQ(std::vector<int32_t>(page, page + 4), (std::vector<int32_t>{25, 170, 10, 99}));
        EXPECT_EQ(meetGetText(15330, 'T', text, 5), 4); // cut as the file's texts are
        EXPECT_STREQ(text, "Land");
        // Written after all: the file's value holds again.
        ASSERT_EQ(meetSetValue(15331, 2), 1);
        EXPECT_EQ(meetValue(15331), 2);
    }
    EXPECT_EQ(meetGetText(15330, 'T', text, sizeof text), 11);
    EXPECT_STREQ(text, "Bezirksliga");
    EXPECT_EQ(meetValue(15331), 2);
    // Without a scope nothing is kept.
    fileTestDiskFullAfter(0);
    EXPECT_EQ(meetSetValue(15331, 5), 0);
    fileTestDiskFullAfter(-1);
    EXPECT_EQ(meetValue(15331), 2);
}

#ifdef _WIN32
// The system's profile reader reads what the program wrote into prt_set.ini.
TEST_F(MeetSettings, SystemReadsTheWrittenFile)
{
    const int32_t margins[] = {20, 15, 15, 15, 10};
    ASSERT_EQ(meetSetValue(MS_DATA_VERSION, 2640), 1);
    ASSERT_EQ(meetSetText(MS_FINA_LC_DATE, 'T', "M\xFCnster 2026"), 1);
    ASSERT_EQ(meetSetIntList(15400, 'B', margins, 5), 1);
    ASSERT_EQ(meetSetValue(MS_DATA_VERSION, 2641), 1); // rewrites the line
    const std::string path = folder / "prt_set.ini";
    const auto system = [&](const char* section, const char* key) {
        char buffer[100] = "";
        GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, path.c_str());
        return std::string(buffer);
    };
    EXPECT_EQ(system("Value", "V1207"), "2641");
    EXPECT_EQ(system("String", "T18023"), "M\xFCnster 2026");
    EXPECT_EQ(system("Settings", "B15400"), "20,15,15,15,10");
    EXPECT_EQ(system("settings", "b15400"), "20,15,15,15,10");

    // And the program reads what the system wrote.
    ASSERT_TRUE(WritePrivateProfileStringA("Value", "V1202", "4", path.c_str()));
    int32_t value = 0;
    EXPECT_EQ(meetGetValue(MS_CURRENT_SESSION, &value), 1);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(system("Value", "V1207"), "2641");
}
#endif

} // namespace
