// The private-profile reader and writer, the user's ini file with its
// option switches, and the choice of the ini file at start.
#include "base/files/files.h"
#include "base/settings/ini.h"
#include "tests/base/settings/ini_fixture.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Reads one value and also checks the returned count, which is the length without the closing
// zero. The size may be set below 256 to test cutting, but never above it, as the buffer is fixed.
std::string readValue(const std::string& path, const char* section, const char* key,
                      const char* def = "", int size = 256)
{
    char buffer[256];
    const int n = iniFileRead(path.c_str(), section, key, def, buffer, size);
    EXPECT_EQ(n, static_cast<int>(std::string(buffer).size()));
    return buffer;
}

TEST(IniFile, ReadsByThePrivateProfileRules)
{
    TestFolder dir;
    dir.write("rules.ini", kIniFixture);
    const std::string path = dir / "rules.ini";
    for (const IniQuestion& q : kIniQuestions)
        EXPECT_EQ(readValue(path, q.section, q.key, q.def), q.answer)
            << "[" << q.section << "] " << q.key;
}

TEST(IniFile, ReadCutsToTheBufferAndFallsBackWithoutAFile)
{
    TestFolder dir;
    dir.write("rules.ini", kIniFixture);
    // Size 3 leaves room for two characters and the zero. The quotes are removed before the cut,
    // so the two leading blanks remain.
    EXPECT_EQ(readValue(dir / "rules.ini", "Base", "Quoted", "", 3), "  ");
    EXPECT_EQ(readValue(dir / "missing.ini", "Base", "TVout", "none"), "none");
    // The default obeys the same limit: "toolong" in 4 bytes becomes "too".
    EXPECT_EQ(readValue(dir / "missing.ini", "Base", "TVout", "toolong", 4), "too");
}

TEST(IniFile, AReplaceStoppedHalfWayIsFinishedAtTheNextRead)
{
    // Earlier versions set "prt_set.ini" aside as ".~0" and then moved
    // ".new" in: a kill between the two left only those two, and every
    // option read as its default, the data version included.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> files;
        const char* value;
    };
    // The ".new" file wins over the one set aside, and an aside file is used only when no new one
    // exists. "s.ini.~1" shows that the number in the aside name may vary.
    const std::vector<Case> cases = {
        {"new and aside",
         {{"s.ini.new", "[A]\r\nk=neu\r\n"}, {"s.ini.~0", "[A]\r\nk=alt\r\n"}},
         "neu"},
        {"new only", {{"s.ini.new", "[A]\r\nk=neu\r\n"}}, "neu"},
        {"aside only", {{"s.ini.~1", "[A]\r\nk=alt\r\n"}}, "alt"},
        {"nothing", {}, "def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder dir;
        for (const auto& [name, text] : c.files)
            dir.write(name, text);
        // The read itself does the repair; nothing else is called before the folder is inspected.
        EXPECT_EQ(readValue(dir / "s.ini", "A", "k", "def"), c.value);
        for (const char* left : {"s.ini.new", "s.ini.~0", "s.ini.~1"})
            EXPECT_EQ(fileExists((dir / left).c_str()), 0) << left;
        // With nothing to recover, the read returns the default and must not create an ini file.
        EXPECT_EQ(fileExists((dir / "s.ini").c_str()), c.files.empty() ? 0 : 1);
    }
}

TEST(IniFile, KeptLinesFollowEveryChangeOfTheFile)
{
    // Reads keep a file's lines while its write time and size stand; a
    // change by another program shows in one of them, and a file changed
    // within the time resolution of the file system is read at each use.
    TestFolder dir;
    const std::string path = dir / "s.ini";
    // A write time of 0 means that the time of the real write stays, which makes the file a fresh
    // one. Any other value is set after writing, because writing would change it again.
    const auto rewrite = [&](const char* text, uint64_t writeTime) {
        dir.write("s.ini", text);
        if (writeTime != 0) {
            ASSERT_EQ(fileSetWriteTime(path.c_str(), writeTime), 1);
        }
    };
    FileInfoRecord info{};
    rewrite("[A]\r\nk=one\r\n", 0);
    ASSERT_EQ(fileGetInfo(path.c_str(), &info), 1);
    // Times count in steps of 100 ns: 86,400 seconds times 10,000,000 is 864,000,000,000, one day.
    // A file this old is past the fresh phase, so its lines may be kept between reads.
    const uint64_t dayAgo = info.time - 864'000'000'000ull;

    EXPECT_EQ(readValue(path, "A", "k"), "one");
    // Size and perhaps time equal those of "one", so neither can show the change; only reading a
    // fresh file anew gives "two".
    rewrite("[A]\r\nk=two\r\n", 0); // fresh: same size, maybe the same time
    EXPECT_EQ(readValue(path, "A", "k"), "two");
    rewrite("[A]\r\nk=old\r\n", dayAgo);
    EXPECT_EQ(readValue(path, "A", "k"), "old");
    // 20,000,000 steps are two seconds, a difference that survives even on FAT, which stores write
    // times in two-second steps.
    rewrite("[A]\r\nk=new\r\n", dayAgo + 20'000'000); // same size, other time
    EXPECT_EQ(readValue(path, "A", "k"), "new");
    // The time matches the one seen with "old", so here the size alone has to reveal the change.
    rewrite("[A]\r\nk=longer\r\n", dayAgo); // the first time again, other size
    EXPECT_EQ(readValue(path, "A", "k"), "longer");
    ASSERT_EQ(iniFileWrite(path.c_str(), "A", "k", "own"), 1);
    EXPECT_EQ(readValue(path, "A", "k"), "own");
    // A deleted file must not live on in the kept lines: the default is returned, and a file that
    // comes back is read again.
    ASSERT_EQ(fileDelete(path.c_str()), 1);
    EXPECT_EQ(readValue(path, "A", "k", "gone"), "gone");
    rewrite("[A]\r\nk=back\r\n", dayAgo);
    EXPECT_EQ(readValue(path, "A", "k"), "back");
}

TEST(IniFile, AHeldLookEndsWithItsStep)
{
    // Within a held step a kept file is looked at once; the program's own
    // writes show at once, another program's from the next step on.
    TestFolder dir;
    const std::string path = dir / "s.ini";
    dir.write("s.ini", "[A]\r\nk=old\r\n");
    FileInfoRecord info{};
    ASSERT_EQ(fileGetInfo(path.c_str(), &info), 1);
    const uint64_t dayAgo = info.time - 864'000'000'000ull;
    // Back-dated so that the file is not fresh; a fresh one would be read at each use.
    ASSERT_EQ(fileSetWriteTime(path.c_str(), dayAgo), 1);
    {
        // The hold lasts as long as this object, so the enclosing braces are part of the test.
        const IniLookHold hold;
        EXPECT_EQ(readValue(path, "A", "k"), "old");
        dir.write("s.ini", "[A]\r\nk=other\r\n");
        // Both size and time now differ, which outside a hold would force a new read. The old
        // value below shows that the file was not looked at again.
        ASSERT_EQ(fileSetWriteTime(path.c_str(), dayAgo + 20'000'000), 1);
        EXPECT_EQ(readValue(path, "A", "k"), "old");
        {
            // Opening a second hold inside the first must not cause a new look either.
            const IniLookHold nested;
            EXPECT_EQ(readValue(path, "A", "k"), "old");
        }
        // A write looks: it keeps the other program's change.
        ASSERT_EQ(iniFileWrite(path.c_str(), "A", "j", "own"), 1);
        EXPECT_EQ(readValue(path, "A", "j"), "own");
        EXPECT_EQ(readValue(path, "A", "k"), "other");
    }
    // The hold has ended with its block, so this change shows at the very next read.
    dir.write("s.ini", "[A]\r\nk=after\r\n");
    ASSERT_EQ(fileSetWriteTime(path.c_str(), dayAgo + 40'000'000), 1);
    EXPECT_EQ(readValue(path, "A", "k"), "after");
}

TEST(IniFile, ReadsFilesWithAByteOrderMark)
{
    TestFolder dir;
    // The file is UTF-8, while names and values pass through the reader as code page 1252: the
    // bytes C3 BC in the file come back as the single byte FC.
    dir.write("utf8.ini", "\xEF\xBB\xBF[Gr\xC3\xB6\xC3\x9F"
                          "e]\r\nL\xC3\xA4nge=M\xC3\xBCnster\r\n");
    EXPECT_EQ(readValue(dir / "utf8.ini",
                        "Gr\xF6\xDF"
                        "e",
                        "L\xE4nge"),
              "M\xFCnster");
    // The length is given because the text holds zero bytes; without it the string would end after
    // three bytes. It is 2 for the byte order mark plus 10 characters of 2 bytes each.
    const std::string utf16("\xFF\xFE[\0B\0]\0\r\0\n\0K\0=\0\xFC\0\r\0\n\0", 22);
    dir.write("utf16.ini", utf16);
    EXPECT_EQ(readValue(dir / "utf16.ini", "b", "k"), "\xFC");
}

TEST(IniFile, WriteChangesOnlyTheKeyLine)
{
    TestFolder dir;
    const std::string original = "; Einstellungen\r\n[Base]\r\nTVout=0\r\n\r\n[List]\r\nA=1\r\n";
    dir.write("t.ini", original);
    const std::string path = dir / "t.ini";

    // Section and key are found regardless of case, and the line keeps the spelling it has in the
    // file: "TVout", not "TVOUT".
    ASSERT_EQ(iniFileWrite(path.c_str(), "base", "TVOUT", "1"), 1);
    EXPECT_EQ(dir.read("t.ini"), "; Einstellungen\r\n[Base]\r\nTVout=1\r\n\r\n[List]\r\nA=1\r\n");
    // The new key goes directly after the section's last key, ahead of the blank line that
    // separates it from [List].
    ASSERT_EQ(iniFileWrite(path.c_str(), "Base", "DLL", "c"), 1); // behind the last key
    ASSERT_EQ(iniFileWrite(path.c_str(), "Neu", "X", "\xE4"), 1); // a new section at the end
    EXPECT_EQ(dir.read("t.ini"), "; Einstellungen\r\n[Base]\r\nTVout=1\r\nDLL=c\r\n\r\n"
                                 "[List]\r\nA=1\r\n[Neu]\r\nX=\xE4\r\n");
    EXPECT_EQ(readValue(path, "neu", "x"), "\xE4");
    // The ".new" file used for replacing must not stay behind, since a later read would take it
    // for a stopped replace if the ini were missing.
    EXPECT_FALSE(dir.exists("t.ini.new"));
}

TEST(IniFile, WriteCreatesTheFileAndKeepsItsEncoding)
{
    TestFolder dir;
    const std::string path = dir / "new.ini";
    ASSERT_EQ(iniFileWrite(path.c_str(), "Base", "TVout", "1"), 1);
    EXPECT_EQ(dir.read("new.ini"), "[Base]\r\nTVout=1\r\n");

    // The new line takes over the LF ends of the file, and the last line gets its missing end
    // first; otherwise the result would be "A=1B=2".
    dir.write("lf.ini", "[Base]\nA=1"); // LF ends and no end on the last line
    ASSERT_EQ(iniFileWrite((dir / "lf.ini").c_str(), "Base", "B", "2"), 1);
    EXPECT_EQ(dir.read("lf.ini"), "[Base]\nA=1\nB=2\n");

    dir.write("utf8.ini", "\xEF\xBB\xBF[Base]\r\nA=\xC3\xBC\r\n");
    // The value is passed as the 1252 byte F6 and stored as C3 B6, the UTF-8 form that the file's
    // mark calls for.
    ASSERT_EQ(iniFileWrite((dir / "utf8.ini").c_str(), "Base", "B", "\xF6"), 1);
    EXPECT_EQ(dir.read("utf8.ini"), "\xEF\xBB\xBF[Base]\r\nA=\xC3\xBC\r\nB=\xC3\xB6\r\n");
}

TEST(IniFile, WriteKeepsUntouchedLinesByteForByte)
{
    // Other keys hold characters that 1252 lacks ("\u0141\u00F3d\u017A" and a
    // character outside the basic plane); only the written line may change.
    TestFolder dir;
    const std::string utf8 = "\xEF\xBB\xBF[Base]\r\nOrt=\xC5\x81\xC3\xB3"
                             "d\xC5\xBA\r\n"
                             "Zeichen=\xF0\x9F\x8F\x8A\r\nA=1\r\n";
    dir.write("utf8.ini", utf8);
    // Turning the whole file into 1252 and back would lose the two other values, so lines that are
    // not written have to keep their original bytes.
    ASSERT_EQ(iniFileWrite((dir / "utf8.ini").c_str(), "Base", "A", "\xE4"), 1);
    EXPECT_EQ(dir.read("utf8.ini"), "\xEF\xBB\xBF[Base]\r\nOrt=\xC5\x81\xC3\xB3"
                                    "d\xC5\xBA\r\n"
                                    "Zeichen=\xF0\x9F\x8F\x8A\r\nA=\xC3\xA4\r\n");

    // UTF-16 little-endian "[B]\nO=\u0141\nK=1" without a final line end.
    const std::string le("\xFF\xFE[\0B\0]\0\n\0O\0=\0\x41\x01\n\0K\0=\0"
                         "1\0",
                         24);
    dir.write("le.ini", le);
    ASSERT_EQ(iniFileWrite((dir / "le.ini").c_str(), "B", "K", "2"), 1);
    // K stands on a last line without an end, so that line must be closed before N follows.
    ASSERT_EQ(iniFileWrite((dir / "le.ini").c_str(), "B", "N", "3"), 1);
    // The digits 2 and 3 start separate literals because "\0" followed by a digit would be read as
    // one octal escape. The length is 2 for the mark plus 16 characters of 2 bytes.
    EXPECT_EQ(dir.read("le.ini"), std::string("\xFF\xFE[\0B\0]\0\n\0O\0=\0\x41\x01\n\0K\0=\0"
                                              "2\0\n\0N\0=\0"
                                              "3\0\n\0",
                                              34));
    EXPECT_EQ(readValue(dir / "le.ini", "B", "N"), "3");

    const std::string be("\xFE\xFF\0[\0B\0]\0\r\0\n\0O\0=\x01\x41\0\r\0\n", 22);
    dir.write("be.ini", be);
    ASSERT_EQ(iniFileWrite((dir / "be.ini").c_str(), "B", "K", "\xFC"), 1);
    // Exactly ten bytes are added, high byte first: five characters for K, "=", the value and the
    // line end. All earlier bytes stay as they were.
    EXPECT_EQ(dir.read("be.ini"), be + std::string("\0K\0=\0\xFC\0\r\0\n", 10));
}

TEST(IniFile, WriteRefusesTextsThatWouldBreakTheFile)
{
    TestFolder dir;
    dir.write("t.ini", "[Base]\r\nA=1\r\n");
    const std::string path = dir / "t.ini";
    // Written as given, the line break would end the value and open a new section.
    EXPECT_EQ(iniFileWrite(path.c_str(), "Base", "A", "1\r\n[Evil]"), 0);
    // Stored as "A=B=1" this would read back as key A with the value "B=1".
    EXPECT_EQ(iniFileWrite(path.c_str(), "Base", "A=B", "1"), 0);
    EXPECT_EQ(iniFileWrite(path.c_str(), "Ba]se", "A", "1"), 0);
    EXPECT_EQ(iniFileWrite(path.c_str(), "Base", "[Evil]", "1"), 0); // would start a section
    // Leading blanks do not help: the reader trims them, so the line would still count as a
    // section header.
    EXPECT_EQ(iniFileWrite(path.c_str(), "Base", " [x", "1"), 0);
    // Reading accepts an empty section name for keys above the first header, but writing there is
    // refused.
    EXPECT_EQ(iniFileWrite(path.c_str(), "", "A", "1"), 0);
    EXPECT_EQ(iniFileWrite(path.c_str(), "Base", " ", "1"), 0);
    // The texts are fine here; the missing folder makes the write fail, and it is not created.
    EXPECT_EQ(iniFileWrite((dir / "no\\such\\folder.ini").c_str(), "Base", "A", "1"), 0);
    EXPECT_EQ(dir.read("t.ini"), "[Base]\r\nA=1\r\n");
}

// The chosen path and the option values already read are kept between calls, so they are released
// before and after each test.
class UserIni : public ::testing::Test {
  protected:
    void SetUp() override { iniRelease(); }
    void TearDown() override { iniRelease(); }
    TestFolder dir_;
};

TEST_F(UserIni, NoChosenFileReadsEmptyAndDropsWrites)
{
    // Filled beforehand to show that the buffer is emptied even when no ini file is chosen.
    char buffer[8] = "old";
    EXPECT_EQ(iniText(0, "Base", "DLL", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    // The first argument 1 asks for a write and 0 for a read. Without a file the write reports 0.
    EXPECT_EQ(iniInt(1, "Base", "TVout", 1), 0);
    EXPECT_EQ(iniOptionSwitch(INI_TVOUT), 0);
    EXPECT_EQ(iniLayoutLetter(), 0);
}

TEST_F(UserIni, OptionSwitchesKeepTheirRangeAndAreReadOnce)
{
    dir_.write("Tavena.ini", "[Base]\r\nProtokollLSV=25\r\nAkLaufMax=99\r\nAkLaufBester=100\r\n"
                             "TVout=-1\r\nTVnv= 1\r\nDoubleZW=1x\r\nDLL=cde\r\n");
    iniSetPath((dir_ / "Tavena.ini").c_str());
    // A value outside its range counts as 0 and is not clamped: 25 with a maximum of 20 does not
    // become 20. Likewise 99 passes below while 100 and -1 give 0.
    EXPECT_EQ(iniOptionSwitch(INI_PROTOKOLL_LSV), 0); // above its maximum 20
    EXPECT_EQ(iniOptionSwitch(INI_AK_LAUF_MAX), 99);
    EXPECT_EQ(iniOptionSwitch(INI_AK_LAUF_BESTER), 0);
    EXPECT_EQ(iniOptionSwitch(INI_TVOUT), 0);
    EXPECT_EQ(iniOptionSwitch(INI_TVNV), 1);
    // The text is "1x": the leading number counts and the rest is ignored.
    EXPECT_EQ(iniOptionSwitch(INI_DOUBLE_ZW), 1);
    EXPECT_EQ(iniOptionSwitch(INI_REACTION), 0); // missing
    // Numbers outside the known switches, here 0 and 8, give 0 instead of failing.
    EXPECT_EQ(iniOptionSwitch(0), 0);
    EXPECT_EQ(iniOptionSwitch(8), 0);
    EXPECT_EQ(iniLayoutLetter(), 'c');

    EXPECT_EQ(iniInt(1, "Base", "AkLaufMax", 12), 1);
    EXPECT_EQ(iniInt(0, "Base", "AkLaufMax", 0), 12);
    // The file already says 12, as the read above shows, but a switch keeps its first value until
    // iniRelease. Code that changes an option must not expect the switch to follow at once.
    EXPECT_EQ(iniOptionSwitch(INI_AK_LAUF_MAX), 99); // kept for the run
    iniRelease();
    iniSetPath((dir_ / "Tavena.ini").c_str());
    EXPECT_EQ(iniOptionSwitch(INI_AK_LAUF_MAX), 12);
}

TEST_F(UserIni, TheFirstWritablePlaceGetsTheIniAndACopyOfTheOldOne)
{
    dir_.write("Program.ini", "[Base]\r\nDLL=b\r\n");
    pathCreateDirs((dir_ / "Docs").c_str());
    IniPlaces places;
    places.oldStylePath = dir_ / "Program.ini";
    places.documents = dir_ / "Docs";
    places.commonData = dir_ / "Data";
    places.temp = dir_.path();

    const std::string chosen = iniChoosePath(places);
    // The documents folder is preferred although the old ini exists and could be used; the old one
    // only supplies the first content.
    EXPECT_EQ(chosen, dir_ / "Docs\\Tavena\\Tavena.ini");
    EXPECT_EQ(dir_.read("Docs\\Tavena\\Tavena.ini"), "[Base]\r\nDLL=b\r\n");
    // The ".twa" file serves the write test and has to be gone afterwards.
    EXPECT_FALSE(dir_.exists("Docs\\Tavena\\Tavena.ini.twa"));

    // An existing ini there is kept as it is.
    dir_.write("Program.ini", "[Base]\r\nDLL=c\r\n");
    EXPECT_EQ(iniChoosePath(places), chosen);
    EXPECT_EQ(dir_.read("Docs\\Tavena\\Tavena.ini"), "[Base]\r\nDLL=b\r\n");

    // Before Vista the old path is taken directly, even though an ini already exists under the
    // documents.
    places.vistaOrLater = false;
    EXPECT_EQ(iniChoosePath(places), places.oldStylePath);
}

TEST_F(UserIni, UnusablePlacesAreSkippedAndLeaveNoFolderBehind)
{
    IniPlaces places;
    places.oldStylePath = dir_ / "Prog\\tavena.ini"; // its folder does not exist
    places.documents = dir_ / "NoDocs";              // cannot hold a folder
    places.commonData = dir_ / "NoData";
    places.windowsDrive = dir_ / "NoDrive";
    places.temp = dir_.path();
    // Temp is the last resort, reached after the other places have failed.
    EXPECT_EQ(iniChoosePath(places), dir_ / "Tavena\\Tavena.ini");
    EXPECT_FALSE(dir_.exists("NoDocs"));

    pathCreateDirs((dir_ / "Prog").c_str());
    // Once its folder exists, the old path is chosen ahead of temp, which could still be used.
    EXPECT_EQ(iniChoosePath(places), places.oldStylePath);
    places.temp.clear();
    pathRemoveDir((dir_ / "Prog").c_str());
    // With no usable place left the result is an empty path, not a guess.
    EXPECT_EQ(iniChoosePath(places), "");

    // The write test fails: the folder made for it goes again.
    EXPECT_EQ(iniPrepareFolder(dir_.path().c_str(), "Made", "Sub\\Tavena.ini", nullptr), "");
    EXPECT_FALSE(dir_.exists("Made"));
    EXPECT_EQ(iniPrepareFolder(dir_.path().c_str(), "Made", "", nullptr), "");
    // The probe writes a file with ".twa" added to the name and removes it again, so the check
    // leaves no trace.
    EXPECT_EQ(iniCanWrite(dir_.path().c_str(), "probe"), 1);
    EXPECT_FALSE(dir_.exists("probe.twa"));
}

} // namespace
