// Settings against the system: the ini reader reads what
// GetPrivateProfileStringA reads on the same files (and the system reads
// what the writer writes), CRegKey and the settings accessors on the real
// registry below a key of the test's own, and window positions.
#include "base/settings/ini.h"
#include "base/settings/regkey_win.h"
#include "base/settings/registry.h"
#include "base/settings/settings.h"
#include "tests/base/settings/ini_fixture.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts the same questions to the ini reader and to the system call and compares both text and
// returned length, so the system's answer is the reference and no expected values are written
// down. The writer is tested the other way round: it changes a file and the system reads it. The
// registry tests work on real keys below a root named for the process, which is deleted after each
// test. There the tree isn't created in advance, so the tests can also show how the accessors
// behave without it.
std::string systemRead(const std::string& path, const char* section, const char* key,
                       const char* def, int size, int* length)
{
    char buffer[256] = "";
    *length =
        static_cast<int>(GetPrivateProfileStringA(section, key, def, buffer, size, path.c_str()));
    return buffer;
}

// Has the same form as systemRead, so that a comparison differs in nothing but the reader. The
// size must not exceed the 256 bytes of the local buffer.
std::string ourRead(const std::string& path, const char* section, const char* key, const char* def,
                    int size, int* length)
{
    char buffer[256] = "";
    *length = iniFileRead(path.c_str(), section, key, def, buffer, size);
    return buffer;
}

void compareAll(const std::string& path, int size)
{
    for (const IniQuestion& q : kIniQuestions) {
        int ours = -1;
        int theirs = -1;
        EXPECT_EQ(ourRead(path, q.section, q.key, q.def, size, &ours),
                  systemRead(path, q.section, q.key, q.def, size, &theirs))
            << "[" << q.section << "] " << q.key << " size " << size;
        // The lengths were filled in by the two reads in the expectation above, so this check has
        // to come after it.
        EXPECT_EQ(ours, theirs) << "[" << q.section << "] " << q.key << " size " << size;
    }
}

TEST(IniAgainstSystem, ReadsWhatGetPrivateProfileStringReads)
{
    TestFolder dir;
    dir.write("rules.ini", kIniFixture);
    compareAll(dir / "rules.ini", 256);
    // Size 4 leaves room for three characters and the terminator, which compares how longer values
    // are cut and what length is then reported.
    compareAll(dir / "rules.ini", 4);

    // The file starts with a UTF-8 byte order mark directly before the section. Only agreement
    // with the system is required; the test doesn't fix what either should return.
    dir.write("utf8.ini", "\xEF\xBB\xBF[Base]\r\nName=M\xC3\xBCnster\r\n");
    int ours = -1;
    int theirs = -1;
    EXPECT_EQ(ourRead(dir / "utf8.ini", "Base", "Name", "", 256, &ours),
              systemRead(dir / "utf8.ini", "Base", "Name", "", 256, &theirs));
    EXPECT_EQ(ours, theirs);
}

TEST(IniAgainstSystem, SystemReadsWhatTheWriterWrites)
{
    TestFolder dir;
    const std::string path = dir / "w.ini";
    dir.write("w.ini", "; Kommentar\r\n[Base]\r\nTVout=0\r\n\r\n[List]\r\nA=1\r\n");
    // Section and key are matched without regard to case: this replaces the existing TVout line.
    // The next two calls add a key to an existing section and a new section at need.
    ASSERT_EQ(iniFileWrite(path.c_str(), "base", "tvout", "1"), 1);
    ASSERT_EQ(iniFileWrite(path.c_str(), "Base", "DLL", "c"), 1);
    ASSERT_EQ(iniFileWrite(path.c_str(), "Neu", "Ort", "M\xFCnster"), 1);
    int n = 0;
    EXPECT_EQ(systemRead(path, "Base", "TVout", "", 256, &n), "1");
    EXPECT_EQ(systemRead(path, "Base", "DLL", "", 256, &n), "c");
    // The section after the changed one must come through unharmed.
    EXPECT_EQ(systemRead(path, "List", "A", "", 256, &n), "1");
    EXPECT_EQ(systemRead(path, "Neu", "Ort", "", 256, &n), "M\xFCnster");
}

// SetUp names the root but creates nothing; a test that needs the tree calls regCreateTree itself.
class RealRegistry : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The process id keeps test runs going on at the same time out of each other's keys.
        root_ = "Software\\Kelvara\\Tavena2Test-" + std::to_string(GetCurrentProcessId());
        regSetProgramKey(root_.c_str());
    }
    void TearDown() override
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
        // The program key outlives the test, so it is set back for whatever runs next in this
        // process.
        regSetProgramKey("Software\\Kelvara\\Tavena2");
    }
    std::string root_;
};

TEST_F(RealRegistry, KeyClassReadsOnlyItsOwnTypes)
{
    CRegKey key;
    // Open doesn't create a missing key. CreateSubKey does, together with the root above it, which
    // doesn't exist yet either.
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, (root_ + "\\K").c_str(), KEY_ALL_ACCESS),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.CreateSubKey(HKEY_CURRENT_USER, (root_ + "\\K").c_str(), 0, KEY_ALL_ACCESS), 0);
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, (root_ + "\\K").c_str(), KEY_ALL_ACCESS), 0);
    EXPECT_EQ(key.WriteText("Text", "abc"), 0);
    EXPECT_EQ(key.WriteInt("Int", 7), 0);

    DWORD size = 0;
    // A null buffer asks for the size needed: three characters and the terminator make 4.
    EXPECT_EQ(key.ReadText("Text", nullptr, &size), 0);
    EXPECT_EQ(size, 4u);
    char text[8];
    size = 3;
    EXPECT_EQ(key.ReadText("Text", text, &size), ERROR_MORE_DATA);
    // The size is both input and output, so it has to be set again before each read into the
    // buffer.
    size = sizeof text;
    EXPECT_EQ(key.ReadText("Text", text, &size), 0);
    EXPECT_STREQ(text, "abc");
    DWORD value = 0;
    EXPECT_EQ(key.ReadInt("Int", &value), 0);
    EXPECT_EQ(value, 7u);
    // A value of another type and a missing value give the same code, so a caller can't tell them
    // apart.
    EXPECT_EQ(key.ReadInt("Text", &value), 1012);
    EXPECT_EQ(key.ReadText("Int", text, &size), 1012);
    EXPECT_EQ(key.ReadInt("Missing", &value), 1012);
    EXPECT_EQ(key.DeleteValue("Int"), 0);
    EXPECT_EQ(key.ReadInt("Int", &value), 1012);
    EXPECT_EQ(key.Close(), 0);
    // Closing a key that is already closed is allowed and reports success.
    EXPECT_EQ(key.Close(), 0);
}

TEST_F(RealRegistry, SettingsAccessorsOnTheSystemRegistry)
{
    EXPECT_EQ(regGetSettingInt("DeleteMode", 5), 5); // no tree yet
    EXPECT_EQ(regSetSettingInt("DeleteMode", 1), 0);
    ASSERT_EQ(regCreateTree(), 1);
    ASSERT_EQ(regSetSettingText("DatabaseFolder", "D:\\WK"), 1);
    char buffer[16];
    // The same size rule as on the registry double: 6 bytes don't fit size 5, so the default comes
    // back with its length 4.
    EXPECT_EQ(regGetSettingText("DatabaseFolder", buffer, 5, "dflt"), 4);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(regGetSettingText("DatabaseFolder", buffer, 7, "dflt"), 5);
    EXPECT_STREQ(buffer, "D:\\WK");

    const int32_t sizes[2] = {156, 12};
    ASSERT_EQ(regWritePrinterSlot(3, PRN_SIZE, sizes, sizeof sizes), 1);
    int32_t read[2] = {};
    ASSERT_EQ(regReadPrinterSlot(3, PRN_SIZE, read, sizeof read), 1);
    EXPECT_EQ(read[1], 12);
    EXPECT_EQ(regWritePrinterSlot(3, PRN_SIZE, nullptr, 0), 1);
    EXPECT_EQ(regReadPrinterSlot(3, PRN_SIZE, read, sizeof read), 0);

    regSwitchLegacyPrintDialogOn();
    DWORD on = 0;
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, regPrintDialogKey(), KEY_READ), 0);
    EXPECT_EQ(key.ReadInt("PreferLegacyPrintDialog", &on), 0);
    EXPECT_EQ(on, 1u);
    regSwitchLegacyPrintDialogOff();
    // The key handle opened before is still usable here: switching off removes the value, not the
    // key.
    EXPECT_EQ(key.ReadInt("PreferLegacyPrintDialog", &on), 1012);
}

TEST_F(RealRegistry, WindowPositionsAreSavedAndRestoredOnScreen)
{
    ASSERT_EQ(regCreateTree(), 1);
    HWND window = CreateWindowA("STATIC", "Position", WS_OVERLAPPEDWINDOW, 30, 40, 300, 200,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    regSaveWindowPos(window, 1);
    char text[64];
    ASSERT_GT(regReadWindowPos(1, text, sizeof text), 0);
    RECT r;
    GetWindowRect(window, &r);
    // The expected text is built from the window's actual rectangle, since the system may place it
    // differently from what was asked for. The closing 0 means not maximised.
    EXPECT_EQ(text, std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                        std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top) +
                        ",0");

    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    // Both corrections meet here: the left corner -20 ends up as 0, and the width, 500 more than
    // the virtual screen, is cut to exactly that screen's width.
    regWriteWindowPos(1, {-20, 10, width + 500, 300, 0});
    regRestoreWindowPos(window, 1);
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_TRUE(IsWindowVisible(window));
    DestroyWindow(window);
}

} // namespace
