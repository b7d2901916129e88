// The user's settings over the registry seam (in memory here): the size
// rule of the text readers, printer slots, window places, the classic print
// dialog, the delete mode, and the paths derived from the settings.
#include "base/appstate.h"
#include "base/files/files.h"
#include "base/settings/registry.h"
#include "base/settings/settings.h"
#include "tests/support/registry_double.h"
#include "tests/support/test_folder.h"
#include "tests/support/textblock_scope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Each fixture test starts from an emptied registry double, names the program key and creates the
// tree below it. Values then go in through one accessor and come back through another or through
// the raw calls, which shows what is really stored. The path tests add a folder on disk, because a
// remembered folder has to exist to be handed out again. Placing a window from its stored text
// needs no registry, so that test does without the fixture.
class Settings : public ::testing::Test {
  protected:
    void SetUp() override
    {
        registryDoubleReset();
        // The key has to be named before the tree is created, since the tree is created below it.
        regSetProgramKey("Software\\Kelvara\\Tavena2");
        ASSERT_EQ(regCreateTree(), 1);
    }
};

std::string settingText(const char* name, int size, const char* def)
{
    // Filled beforehand, so that a reader which leaves the buffer untouched shows up as "junk"
    // instead of passing for an empty text. The size given may be smaller than the real 64 bytes.
    char buffer[64] = "junk";
    const int n = regGetSettingText(name, buffer, size, def);
    EXPECT_EQ(n, static_cast<int>(std::string(buffer).size()));
    return buffer;
}

TEST_F(Settings, TextReadersKeepTheSizeRule)
{
    ASSERT_EQ(regSetSettingText("DatabaseFolder", "D:\\WK"), 1); // 5 characters
    EXPECT_EQ(settingText("DatabaseFolder", 7, "dflt"), "D:\\WK");
    EXPECT_EQ(settingText("DatabaseFolder", 5, "dflt"), "dflt"); // 6 bytes are not below 5
    // The default is measured without its terminator: the four characters of "dflt" still fit size
    // 5, but this one has at least five and gives an empty text, not a cut one.
    EXPECT_EQ(settingText("DatabaseFolder", 5, "fünf!"), "");    // nor is the default
    EXPECT_EQ(settingText("Missing", 8, "dflt"), "dflt");

    ASSERT_EQ(regSetSettingInt("DeleteMode", 3), 1);
    EXPECT_EQ(regGetSettingInt("DeleteMode", -1), 3);
    // A null buffer with size 0 and a null default is a valid call and gives length 0.
    EXPECT_EQ(regGetSettingText("DeleteMode", nullptr, 0, nullptr), 0);
    EXPECT_EQ(settingText("DeleteMode", 8, "x"), "x"); // another type reads as missing
    EXPECT_EQ(regGetSettingInt("DatabaseFolder", -1), -1);
}

TEST_F(Settings, KeysThatCannotBeWrittenReportFailure)
{
    // Drops the tree SetUp has just created; without it a write reports 0 and a read hands back
    // the caller's default.
    registryDoubleReset();
    EXPECT_EQ(regSetSettingInt("DeleteMode", 1), 0); // no tree yet
    EXPECT_EQ(regGetSettingInt("DeleteMode", 7), 7);
    registryDoubleDenyWrites(true);
    EXPECT_EQ(regCreateTree(), 0);
}

TEST_F(Settings, PrinterSlots)
{
    const char name[] = "HP LaserJet,winspool,LPT1:";
    // The size counts the terminator, so the text read back below is complete.
    ASSERT_EQ(regWritePrinterSlot(1, PRN_NAME, name, sizeof name), 1);
    const int32_t sizes[2] = {156, 1024};
    ASSERT_EQ(regWritePrinterSlot(9, PRN_SIZE, sizes, sizeof sizes), 1);
    // Slots run from 1 to 9, so 0 and 10 are refused, as is the unknown value kind 3.
    EXPECT_EQ(regWritePrinterSlot(0, PRN_NAME, name, sizeof name), 0);
    EXPECT_EQ(regWritePrinterSlot(10, PRN_NAME, name, sizeof name), 0);
    EXPECT_EQ(regWritePrinterSlot(1, 3, name, sizeof name), 0);

    char buffer[64];
    ASSERT_EQ(regReadPrinterSlot(1, PRN_NAME, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, name);
    int32_t read[2] = {-1, -1};
    ASSERT_EQ(regReadPrinterSlot(9, PRN_SIZE, read, sizeof read), 1);
    EXPECT_EQ(read[0], 156);
    EXPECT_EQ(read[1], 1024);

    EXPECT_EQ(regWritePrinterSlot(1, PRN_NAME, nullptr, 0), 1); // size 0 deletes
    int32_t cleared = -1;
    EXPECT_EQ(regReadPrinterSlot(1, PRN_NAME, &cleared, sizeof cleared), 0);
    EXPECT_EQ(cleared, 0); // the first integer is cleared even so
    // Slot 9 holds two integers, 8 bytes, and a buffer of 4 makes the read fail instead of
    // returning the first one.
    EXPECT_EQ(regReadPrinterSlot(9, PRN_SIZE, buffer, 4), 0); // too small
}

TEST_F(Settings, DeleteModeIsKeptAfterTheFirstRead)
{
    regSetSettingInt("DeleteMode", 1);
    appSetDeleteMode(0);
    EXPECT_EQ(appDeleteModeOn(), 0);
    EXPECT_EQ(regGetSettingInt("DeleteMode", -1), 0);
    // Any value but zero counts as on and reads back as 1.
    appSetDeleteMode(5);
    EXPECT_EQ(appDeleteModeOn(), 1);
    regSetSettingInt("DeleteMode", 0); // written behind its back: kept value holds
    EXPECT_EQ(appDeleteModeOn(), 1);

    // The switch is reduced to 0 or 1 before it is stored: 7 goes into the registry as 1.
    meetSetLoadAtStart(7);
    EXPECT_EQ(meetGetLoadAtStart(), 1);
    EXPECT_EQ(regGetSettingInt("DatabaseLoadAtStart", -1), 1);
}

TEST_F(Settings, ClassicPrintDialogIsSwitchedOnlyWhenTheProgramDidIt)
{
    const char* key = regPrintDialogKey();
    regSwitchLegacyPrintDialogOn();
    uint32_t value = 0;
    uint32_t size = sizeof value;
    ASSERT_EQ(regRawRead(key, "PreferLegacyPrintDialog", REGV_INT, &value, &size), 0);
    EXPECT_EQ(value, 1u);
    // This flag records that the program itself set the value. Switching off relies on it: with
    // the flag at 1 the value is deleted and the flag returns to 0.
    EXPECT_EQ(regGetSettingInt("Windows11PrinterFlag", 0), 1);
    regSwitchLegacyPrintDialogOff();
    EXPECT_NE(regRawRead(key, "PreferLegacyPrintDialog", REGV_INT, &value, &size), 0);
    EXPECT_EQ(regGetSettingInt("Windows11PrinterFlag", -1), 0);

    // The user's own choice is left alone, also at exit.
    const uint32_t one = 1;
    regRawWrite(key, "PreferLegacyPrintDialog", REGV_INT, &one, sizeof one);
    regSwitchLegacyPrintDialogOn();
    // The value was there already, so switching on leaves the flag at 0, and the switch-off that
    // follows must not delete it. The default of -1 tells a stored 0 from a missing flag.
    EXPECT_EQ(regGetSettingInt("Windows11PrinterFlag", -1), 0);
    regSwitchLegacyPrintDialogOff();
    EXPECT_EQ(regRawRead(key, "PreferLegacyPrintDialog", REGV_INT, &value, &size), 0);
}

TEST_F(Settings, TestModeKeepsEverythingBelowItsOwnKey)
{
    regSetProgramKey("Software\\Kelvara\\Tavena2Test");
    EXPECT_STREQ(regPrintDialogKey(), "Software\\Kelvara\\Tavena2Test\\UnifiedPrintDialog");
    ASSERT_EQ(regCreateTree(), 1);
    regSetSettingText("DatabaseFolder", "X");
    // The text stays in the store below the other key; a lookup under this one doesn't find it and
    // falls back to the default.
    regSetProgramKey("Software\\Kelvara\\Tavena2");
    EXPECT_EQ(settingText("DatabaseFolder", 8, ""), "");
}

TEST(WindowPlace, StoredPlacesAreClampedToTheVirtualScreen)
{
    struct Case {
        const char* stored;
        WindowPlace expected;
    };
    // A negative corner becomes 0 and a size larger than the screen is cut to it, as 3000 to 1920.
    // A window reaching past the edge is moved, not shrunk: 1500 + 800 exceeds 1920, so left
    // becomes 1920 - 800 = 1120, and top becomes 1080 - 600 = 480.
    const Case cases[] = {
        {"-20,10,3000,900,0", {0, 10, 1920, 900, 0}},
        {"100,50,800,600,1", {100, 50, 800, 600, 1}},
        {"1500,900,800,600,0", {1120, 480, 800, 600, 0}},
        {"1,2,3,4", {0, 0, 1280, 1000, 0}}, // four numbers: the default place
        {"", {0, 0, 1280, 1000, 0}},
    };
    for (const Case& c : cases) {
        const WindowPlace p = regPlaceWindow(c.stored, 1920, 1080, 1280, 1024);
        EXPECT_EQ(p.left, c.expected.left) << c.stored;
        EXPECT_EQ(p.top, c.expected.top) << c.stored;
        EXPECT_EQ(p.width, c.expected.width) << c.stored;
        EXPECT_EQ(p.height, c.expected.height) << c.stored;
        EXPECT_EQ(p.maximised, c.expected.maximised) << c.stored;
    }
}

TEST_F(Settings, WindowPositionsAreStoredWithoutNegativeCornersAndLongTextsIgnored)
{
    // The corner is raised to 0 on writing, while width and height are stored unchanged.
    ASSERT_EQ(regWriteWindowPos(1, {-8, -8, 1000, 700, 0}), 1);
    char text[64];
    ASSERT_GT(regReadWindowPos(1, text, sizeof text), 0);
    EXPECT_STREQ(text, "0,0,1000,700,0");

    const std::string longText = "1,1,1,1,1" + std::string(55, ' '); // 64 characters
    const std::string key = std::string(regProgramKey()) + "\\Positions";
    // Written raw to get a text of this length into the store. With its terminator it takes 65
    // bytes, one more than the buffer holds, and the read must then clear the buffer, which still
    // has the previous position in it.
    regRawWrite(key.c_str(), "Screen-2", REGV_TEXT, longText.c_str(), 65);
    EXPECT_EQ(regReadWindowPos(2, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
}

class SettingsPaths : public Settings {
  protected:
    // Built anew with the fixture object of each test, before SetUp runs.
    TestFolder dir_;
};

TEST_F(SettingsPaths, LastFolderPerFileKind)
{
    pathCreateDirs((dir_ / "Export").c_str());
    const std::string file = dir_ / "Export\\liste.csv";
    const std::string folder = dir_ / "Export\\";
    // The last argument 1 says that the path ends in a file name, which is cut off; the folder
    // keeps its closing backslash and its length is returned. File kind 5 is stored as folder
    // number 107.
    EXPECT_EQ(pathRememberFolder(5, file.c_str(), 1), static_cast<int>(folder.size()));
    char stored[260];
    regGetFolder(107, stored, sizeof stored);
    EXPECT_EQ(stored, folder);
    char buffer[260];
    EXPECT_EQ(pathLastFolder(5, buffer, sizeof buffer), static_cast<int>(folder.size()));
    EXPECT_EQ(buffer, folder);

    // A folder that no longer exists falls back to Daten-WK of the meet
    // folder, which is created.
    regSetSettingText("DatabaseFolder", (dir_ / "Meets\\Cup").c_str());
    pathCreateDirs((dir_ / "Meets").c_str());
    pathCreateDirs((dir_ / "Meets\\Cup").c_str());
    // Remembering doesn't check that the folder exists; that happens when it is read back.
    EXPECT_GT(pathRememberFolder(6, (dir_ / "Gone\\").c_str(), 0), 0);
    pathLastFolder(6, buffer, sizeof buffer);
    EXPECT_EQ(buffer, dir_ / "Meets\\Cup\\Daten-WK\\");
    EXPECT_TRUE(dir_.exists("Meets\\Cup\\Daten-WK"));

    EXPECT_EQ(pathRememberFolder(2, "liste.csv", 1), 0); // no folder: nothing stored
    EXPECT_EQ(pathLastFolder(2, buffer, 8), 7);          // cut to the buffer
}

TEST_F(SettingsPaths, MeetParentArchiveAndCertificateFile)
{
    char buffer[260];
    // With no meet folder set the parent is empty, and the archive path is just the appended
    // "\\Archiv", 7 characters.
    EXPECT_EQ(pathMeetParentFolder(buffer, sizeof buffer), 0);
    EXPECT_EQ(pathArchiveFolder(buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "\\Archiv");

    // The closing backslash doesn't count as a level of its own: the parent is still "D:\\Meets".
    // The getter returns the text as stored, all 13 characters.
    regSetSettingText("DatabaseFolder", "D:\\Meets\\Cup\\");
    pathMeetParentFolder(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "D:\\Meets");
    pathArchiveFolder(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "D:\\Meets\\Archiv");
    char folder[260];
    EXPECT_EQ(meetGetDatabaseFolder(folder, sizeof folder), 13);

    AppTextBlock block = {};
    std::snprintf(block.exchangeRoot, sizeof block.exchangeRoot, "A:\\");
    {
        const TextBlockScope textScope(&block);
        pathCertificateArchive(buffer, sizeof buffer);
    }
    EXPECT_STREQ(buffer, "A:\\urkunden.car");
}

} // namespace
