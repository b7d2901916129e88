// Files, paths and the current directory, driven with Windows path texts. On
// POSIX hosts the fixture's folder is drive D:, so every test also exercises
// the mapping of drive letters, backslashes and the case of names; under Wine
// it is a folder in the Windows temp folder.
#include "base/files/files.h"
#include "base/files/folderentries.h"

#include "base/appstate.h"
#include "base/files/hostfs.h"
#include "base/files/hostpath.h"
#include "base/text/text.h"
#include "tests/base/temp_folder.h"
#include "tests/support/textblock_scope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fstream>
#endif

namespace {

namespace fs = std::filesystem;

// Runs the file, folder and path functions on real files and checks their answers, the buffers
// they fill and the bytes left on disk. In the fixture, p() makes a full Windows path from a
// relative name, while write() and read() prepare and check contents. The current directory and
// the running enumeration outlive a single call and would leak into the next test, so SetUp saves
// the directory, and TearDown restores it and stops the enumeration. Tests of plain path texts do
// without the fixture.
class Files : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(pathGetCurrentDir(savedDir_, sizeof savedDir_), 1); }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so a test that changed into the folder
        // has left it again by the time folder_ goes.
        EXPECT_EQ(pathChangeDir(savedDir_), 1);
        fileEnumerate(kEnumStop, nullptr, nullptr);
    }

    std::string p(const std::string& relative) const { return folder_.p(relative); }
    void write(const std::string& relative, const std::string& bytes) const
    {
        folder_.write(relative, bytes);
    }
    std::string read(const std::string& relative) const { return folder_.read(relative); }

    TempFolder folder_{"tavena-files-", 'D'};
    // Initialised from folder_, so it has to stay declared below it: members are built in the
    // order of their declaration.
    const std::string& host_ = folder_.host(); // the folder on the host
    char savedDir_[600] = "";
};

TEST_F(Files, AFolderIsHeldByOneTakeAtATime)
{
    // A second take, here in the same program as in another one, is
    // refused with the names of the computer and user that hold the
    // folder, until the first lets it go; the hold file stays hidden from
    // the folder's enumeration, so that nothing packs or moves it.
    std::string computer, user;
    hostWhoIsHere(&computer, &user);
    FolderHolder holder;
    const int first = fileHoldFolder(p("").c_str(), &holder);
    ASSERT_GE(first, 0);
    // The refusal is what fills in the holder; the two names are compared with what hostWhoIsHere
    // gives for this very process.
    EXPECT_EQ(fileHoldFolder(p("").c_str(), &holder), kFolderHeldElsewhere);
    EXPECT_EQ(holder.computer, computer);
    EXPECT_EQ(holder.user, user);
    EXPECT_FALSE(computer.empty());
    EXPECT_TRUE(fileMatchingNames(p("*.*").c_str()).empty());
    fileReleaseFolder(first);
    const int second = fileHoldFolder(p("").c_str(), &holder);
    EXPECT_GE(second, 0);
    fileReleaseFolder(second);
    // A missing folder has an answer of its own, so a caller can tell "someone else has it" from
    // "it could not be held".
    EXPECT_EQ(fileHoldFolder(p("Fehlt").c_str(), &holder), kFolderNotHeld);
}

TEST_F(Files, EnumerationIsSortedWithoutRegardToCase)
{
    pathCreateDirs(p("Data\\x.dbf").c_str()); // a folder that matches
    write("Data\\b.dbf", "bb");
    write("Data\\A.DBF", "a");
    write("Data\\c.txt", "");
    write("Data\\noext", "");

    const std::string pattern = p("Data\\*.dbf");
    FileFindRecord r;
    // The folder x.dbf matches the pattern too but is passed over, so the run consists of A.DBF
    // and b.dbf and the count below is 2.
    ASSERT_EQ(fileEnumerate(kEnumFirst, pattern.c_str(), &r), 1);
    EXPECT_STREQ(r.name, "A.DBF");
    EXPECT_EQ(r.size, 1u);
    EXPECT_NE(r.writeTime, 0u);
    EXPECT_EQ(r.attributes & kAttrDirectory, 0u);
    ASSERT_EQ(fileEnumerate(kEnumNext, nullptr, &r), 1);
    EXPECT_STREQ(r.name, "b.dbf");
    EXPECT_EQ(r.size, 2u);
    EXPECT_EQ(fileEnumerate(kEnumNext, nullptr, &r), 0);
    // The end of the run clears size and attributes in the record, so the values of b.dbf do not
    // linger there.
    EXPECT_EQ(r.size, 0u);
    EXPECT_EQ(r.attributes, 0u);
    EXPECT_EQ(fileEnumerate(kEnumCount, pattern.c_str(), nullptr), 2);

    struct Count {
        const char* wildcard;
        int expected;
    } counts[] = {
        {"DATA\\*.DBF;*.TXT", 3}, {"Data\\*.*", 4},   {"Data\\*", 4},       {"Data\\?.dbf", 2},
        {"Data\\B*", 1},          {"Data\\*.d?f", 2}, {"Data\\noext.*", 1}, {"Nope\\*.*", 0},
    };
    for (const Count& c : counts)
        EXPECT_EQ(fileEnumerate(kEnumCount, p(c.wildcard).c_str(), nullptr), c.expected)
            << c.wildcard;
    // The names alone, in the same order; a running enumeration goes on.
    ASSERT_EQ(fileEnumerate(kEnumFirst, pattern.c_str(), &r), 1);
    EXPECT_EQ(fileMatchingNames(pattern.c_str()), (std::vector<std::string>{"A.DBF", "b.dbf"}));
    EXPECT_EQ(fileMatchingNames(p("DATA\\*.DBF;*.TXT").c_str()),
              (std::vector<std::string>{"A.DBF", "b.dbf", "c.txt"}));
    EXPECT_TRUE(fileMatchingNames(p("Nope\\*.*").c_str()).empty());
    ASSERT_EQ(fileEnumerate(kEnumNext, nullptr, &r), 1);
    EXPECT_STREQ(r.name, "b.dbf");

    // Without a record a name is consumed; a count or a stop drops the run.
    EXPECT_EQ(fileEnumerate(kEnumFirst, pattern.c_str(), nullptr), 0);
    // The call before answered 0 for want of a record, yet it moved past A.DBF, so the run goes on
    // with b.dbf.
    ASSERT_EQ(fileEnumerate(kEnumNext, nullptr, &r), 1);
    EXPECT_STREQ(r.name, "b.dbf");
    ASSERT_EQ(fileEnumerate(kEnumFirst, pattern.c_str(), &r), 1);
    EXPECT_EQ(fileEnumerate(kEnumCount, pattern.c_str(), nullptr), 2);
    EXPECT_EQ(fileEnumerate(kEnumNext, nullptr, &r), 0);
    ASSERT_EQ(fileEnumerate(kEnumFirst, pattern.c_str(), &r), 1);
    EXPECT_EQ(fileEnumerate(kEnumStop, nullptr, &r), 0);
    EXPECT_EQ(fileEnumerate(kEnumNext, nullptr, &r), 0);
    EXPECT_EQ(fileEnumerate(kEnumFirst, p("Nope\\*.*").c_str(), &r), 0);

    // A name of 50 characters or more comes as an empty name.
    write("Long\\" + std::string(46, 'x') + ".dbf", "data");
    // 46 characters and the 4 of .dbf make exactly 50, the shortest length the rule covers. The
    // call still answers 1, so a caller has to check for the empty name; the size is 0 too,
    // although the file holds 4 bytes.
    ASSERT_EQ(fileEnumerate(kEnumFirst, p("Long\\*.dbf").c_str(), &r), 1);
    EXPECT_STREQ(r.name, "");
    EXPECT_EQ(r.size, 0u);
}

#ifndef _WIN32
// The order is the German collation (Ü reads as UE); code page 1252 names
// are the host's UTF-8 names. Hidden files are not listed.
TEST_F(Files, EnumerationUsesTheGermanCollation)
{
    write("Data\\Uhr.txt", "");
    write("Data\\Übung.txt", "");
    write("Data\\ufer.txt", "");
    // C3 9C is Ü in UTF-8. The literal is split because a b right behind the escape would be read
    // as one more hex digit.
    EXPECT_TRUE(fs::exists(host_ + "/Data/\xC3\x9C"
                                   "bung.txt"));
    FileFindRecord r;
    std::vector<std::string> names;
    for (int mode = kEnumFirst; fileEnumerate(mode, p("data\\*.TXT").c_str(), &r) == 1;
         mode = kEnumNext)
        names.push_back(r.name);
    // With Ü read as UE the names compare as UEBUNG, UFER, UHR. By byte value Übung.txt would come
    // last, and the capital U of Uhr before the small u of ufer.
    EXPECT_EQ(names, (std::vector<std::string>{"Übung.txt", "ufer.txt", "Uhr.txt"}));
    // Names beginning with a dot are hidden files, as under Wine.
    write("Data\\.hidden.txt", "");
    EXPECT_EQ(fileHasAttributes(p("Data\\.hidden.txt").c_str(), kAttrHidden), 1);
    // Still the three files from above; the name with the dot is left out of the count.
    EXPECT_EQ(fileEnumerate(kEnumCount, p("Data\\*.txt").c_str(), nullptr), 3);
}
#endif

TEST_F(Files, InformationAboutFilesFoldersAndMissingPaths)
{
    write("f.txt", "hello");
    pathCreateDirs(p("Data").c_str());
    FileInfoRecord i;
    EXPECT_EQ(fileGetInfo(p("F.TXT").c_str(), &i), 1);
    EXPECT_EQ(i.size, 5u);
    EXPECT_NE(i.time, 0u);
    EXPECT_EQ(i.attributes & kAttrDirectory, 0u);
    // A folder answers 0 just like a missing path, but its attributes are filled in. The directory
    // bit therefore tells the two apart, as a missing path leaves the attributes at 0.
    EXPECT_EQ(fileGetInfo(p("Data").c_str(), &i), 0);
    EXPECT_NE(i.attributes & kAttrDirectory, 0u);
    EXPECT_EQ(i.size, 0u);
    EXPECT_EQ(fileGetInfo(p("missing").c_str(), &i), 0);
    EXPECT_EQ(i.attributes, 0u);

    EXPECT_EQ(fileStatInfo(p("f.txt").c_str(), &i), 1);
    EXPECT_EQ(i.size, 5u);
    EXPECT_NE(i.time, 0u);
    // This time fits in 32 bits, whereas the time from fileGetInfo is a system file time, a far
    // larger number. The two must not be compared with each other.
    EXPECT_LT(i.time, 1ull << 32);
    // Here the attributes are the mode bits of stat and not the kAttr flags; 0xF000 cuts out the
    // file type.
    EXPECT_EQ(i.attributes & 0xF000u, 0x8000u); // a regular file
    EXPECT_EQ(fileStatInfo(p("missing").c_str(), &i), 0);
    EXPECT_EQ(i.size, 0u);

    EXPECT_EQ(fileHasAttributes(p("Data").c_str(), kAttrDirectory), 1);
    // One matching bit is enough: the directory bit alone meets a mask that also asks for hidden.
    EXPECT_EQ(fileHasAttributes(p("Data").c_str(), kAttrDirectory | kAttrHidden), 1);
    EXPECT_EQ(fileHasAttributes(p("f.txt").c_str(), kAttrDirectory), 0);
    EXPECT_EQ(fileHasAttributes(p("f.txt").c_str(), kAttrArchive), 1); // equal to the mask
    EXPECT_EQ(fileHasAttributes(p("missing").c_str(), kAttrDirectory), 0);

    EXPECT_EQ(fileExists(p("f.txt").c_str()), 1);
    // fileExists wants a file and refuses a folder; pathExists accepts the folder, with or without
    // a closing backslash.
    EXPECT_EQ(fileExists(p("Data").c_str()), 0);
    EXPECT_EQ(pathExists(p("Data").c_str()), 1);
    EXPECT_EQ(pathExists(p("Data\\").c_str()), 1);
    EXPECT_EQ(pathExists(p("missing").c_str()), 0);
    EXPECT_EQ(pathExists(""), 0);
}

TEST_F(Files, WriteTimeAndReadOnlyAttributeAreSet)
{
    write("f.txt", "hello");
    FileInfoRecord before;
    ASSERT_EQ(fileGetInfo(p("f.txt").c_str(), &before), 1);
    // 2024-05-12 10:00:00 UTC as a system file time.
    const uint64_t when = (1715508000ull + 11644473600ull) * 10000000ull;
    EXPECT_EQ(fileSetWriteTime(p("f.txt").c_str(), when), 1);
    FileInfoRecord after;
    ASSERT_EQ(fileGetInfo(p("f.txt").c_str(), &after), 1);
    // The time is a whole second, so it comes back exactly even where the host stores times more
    // coarsely than in 100-nanosecond steps.
    EXPECT_EQ(after.time, when);
    EXPECT_EQ(fileSetWriteTime(p("missing").c_str(), when), 0);
    EXPECT_EQ(fileSetWriteTime(p("f.txt").c_str(), 5), 0) << "before 1970";

    EXPECT_EQ(fileSetAttributes(p("f.txt").c_str(), kAttrReadOnly), 1);
    EXPECT_EQ(fileHasAttributes(p("f.txt").c_str(), kAttrReadOnly), 1);
    // The attributes are replaced and not added to: setting archive alone takes read-only away
    // again.
    EXPECT_EQ(fileSetAttributes(p("f.txt").c_str(), kAttrArchive), 1);
    EXPECT_EQ(fileHasAttributes(p("f.txt").c_str(), kAttrReadOnly), 0);
    EXPECT_EQ(fileOpenOrCreate(p("f.txt").c_str(), 0) >= 0, true) << "writable again";
    EXPECT_EQ(fileSetAttributes(p("missing").c_str(), kAttrArchive), 0);
}

TEST_F(Files, HandlesOpenCreateReadWriteSeekAndTruncate)
{
    // Without kFileCreate a missing file is not made; the open fails with -1.
    EXPECT_EQ(fileOpenOrCreate(p("new.bin").c_str(), 0), -1); // does not exist
    EXPECT_EQ(fileOpenRead(p("new.bin").c_str()), -1);
    // Closing the -1 of a failed open counts as success, so it does not look like a write that was
    // lost.
    EXPECT_EQ(fileClose(-1), 0);
    write("new.bin", "0123456789");

    int h = fileOpenOrCreate(p("new.bin").c_str(), 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(fileSize(h), 10);
    EXPECT_EQ(fileSeek(h, 4, SEEK_SET), 4);
    // Writing at 4 turns the text into 0123ab6789. Three back from the end is position 7, so the
    // read gets 789 and, although 16 bytes were asked for, answers 3; the next read is at the end
    // and answers 0.
    EXPECT_EQ(fileWrite(h, "ab", 2), 2);
    char buffer[16] = "";
    EXPECT_EQ(fileSeek(h, -3, SEEK_END), 7);
    EXPECT_EQ(fileRead(h, buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(fileRead(h, buffer, sizeof buffer), 0);
    // Cutting to 6 bytes leaves 0123ab. The handle stood at the end, position 10, so the length
    // comes from the argument and not from the position.
    EXPECT_EQ(fileTruncate(h, 6), 1);
    EXPECT_EQ(fileFlush(h), 1);
    EXPECT_EQ(fileClose(h), 0);
    EXPECT_EQ(read("new.bin"), "0123ab");

    // Creating anew empties an existing file.
    h = fileOpenOrCreate(p("NEW.BIN").c_str(), kFileCreate);
    // The name in capitals opens the same file, and kFileCreate empties it.
    ASSERT_GE(h, 0);
    EXPECT_EQ(fileSize(h), 0);
    fileClose(h);
    pathCreateDirs(p("Folder").c_str());
    EXPECT_EQ(fileOpenRead(p("Folder").c_str()), -1);
    EXPECT_EQ(fileWrite(-1, "x", 1), -1);
}

// On a full disk a write puts down what fits and fails; the handle keeps
// the failure, so that a writer that leaves its results to the close is
// told there, once. A handle opened later starts without it.
TEST_F(Files, AFailedWriteIsAnsweredAgainByTheClose)
{
    // The room is counted in bytes over both writes of three. With room for 4, abc goes in whole,
    // then d; the second write answers -1 although one of its bytes reached the disk, and the file
    // is left as abcd.
    const struct {
        const char* what;
        int64_t room;
        int32_t written; // by the second write
        int closed;
        const char* left;
    } cases[] = {
        {"room for all", 100, 3, 0, "abcdef"},
        {"room for the first write", 3, -1, -1, "abc"},
        {"a write cut in the middle", 4, -1, -1, "abcd"},
        {"no room at all", 0, -1, -1, ""},
    };
    for (const auto& c : cases) {
        const int h = fileOpenOrCreate(p("cut.txt").c_str(), kFileCreate);
        ASSERT_GE(h, 0) << c.what;
        fileTestDiskFullAfter(c.room);
        const int32_t first = fileWrite(h, "abc", 3);
        EXPECT_EQ(first, c.room >= 3 ? 3 : -1) << c.what;
        EXPECT_EQ(fileWrite(h, "def", 3), c.written) << c.what;
        // The limit is lifted before the close, so a -1 from the close can come only from the
        // failure kept in the handle and not from a disk that is still full.
        fileTestDiskFullAfter(-1);
        EXPECT_EQ(fileWrite(h, "", 0), 0) << c.what; // nothing to write is no failure
        EXPECT_EQ(fileClose(h), c.closed) << c.what;
        EXPECT_EQ(read("cut.txt"), c.left) << c.what;
    }
    // The failure went with its handle.
    const int h = fileOpenOrCreate(p("cut.txt").c_str(), kFileCreate);
    ASSERT_GE(h, 0);
    // Four characters and the CR LF make 6. The new handle closes with 0 although the last one,
    // for the same name, closed with -1.
    EXPECT_EQ(fileWriteLine(0, h, "ganz"), 6);
    EXPECT_EQ(fileClose(h), 0);
    EXPECT_EQ(read("cut.txt"), "ganz\r\n");
}

TEST_F(Files, ReadLineDeliversEveryLine)
{
    // Carriage returns and the one line feed behind them count as a single line end, so a, CR CR
    // LF, b gives two lines with nothing between. A second line feed is a line end of its own and
    // gives an empty line.
    struct Case {
        std::string bytes;
        int size;
        std::vector<std::string> lines;
    } cases[] = {
        {"ab\r\n\ncd\r\n", 2047, {"ab", "", "cd"}},
        {"abcdef\r\n", 4, {"abc", "def"}},     // cut at size - 1
        {"abc\r\nd", 4, {"abc", "d"}},         // exactly size - 1: no cut
        {"abc\r\r\n\nd", 4, {"abc", "", "d"}}, // a line end across two reads
        {"last", 2047, {"last"}},              // no line end: still delivered
        {"a\r\r\nb\rc", 2047, {"a", "b", "c"}},
        {"a\tb\n\n", 2047, {"a", "b", ""}}, // TAB ends a line too
        {"\xE4\xF6\x80\x7F\r\n", 2047, {"\xE4\xF6\x80\x7F"}},
        {"", 2047, {}},
        {std::string(3000, 'x'), 5000, {std::string(2046, 'x'), std::string(954, 'x')}},
    };
    for (const Case& c : cases) {
        write("lines.txt", c.bytes);
        const int h = fileOpenRead(p("lines.txt").c_str());
        ASSERT_GE(h, 0);
        std::vector<std::string> lines;
        // The last case offers 5000 bytes and is still cut at 2046 characters, so a larger buffer
        // brings no longer lines: 3000 characters come as 2046 and 954.
        std::vector<char> buffer(static_cast<size_t>(c.size));
        int n;
        // An empty line answers 0 and the end of the file a negative number, so the loop has to
        // test for >= 0; a test for > 0 would stop at the first blank line.
        while ((n = fileReadLine(buffer.data(), c.size, h)) >= 0) {
            ASSERT_EQ(n, static_cast<int>(std::strlen(buffer.data())));
            lines.push_back(buffer.data());
            // Stops the loop if the reader should fail to report the end; the longest case has
            // three lines.
            ASSERT_LT(lines.size(), 10u);
        }
        EXPECT_EQ(lines, c.lines) << c.bytes;
        // After the last line the handle stands exactly at the end of the file, so bytes read
        // ahead cannot have upset the position.
        EXPECT_EQ(fileSeek(h, 0, SEEK_CUR), static_cast<int64_t>(c.bytes.size()));
        char tiny[1];
        // A buffer of one byte has room for the closing zero alone, so the answer is -1 and not an
        // empty line.
        EXPECT_EQ(fileReadLine(tiny, 1, h), -1);
        fileClose(h);
    }
}

TEST_F(Files, WritersConvertToOemOnRequestAndEndLinesWithCrLf)
{
    const int h = fileOpenOrCreate(p("out.txt").c_str(), kFileCreate);
    ASSERT_GE(h, 0);
    const char name[] = "Müller";
    // The first argument asks for OEM when it is 1. The count is in bytes written: 6 for the name
    // in a single-byte code page, and 8 with the line end.
    EXPECT_EQ(fileWriteText(0, h, name), 6);
    EXPECT_EQ(fileWriteLine(1, h, name), 8);
    EXPECT_STREQ(name, "Müller"); // the caller's text is unchanged
    EXPECT_EQ(fileWriteText(1, h, ""), 0);
    EXPECT_EQ(fileWriteText(1, h, nullptr), 0);
    // An empty line still writes its CR LF, whereas empty text above writes nothing.
    EXPECT_EQ(fileWriteLine(0, h, ""), 2);
    // The fixed-mode forms.
    EXPECT_EQ(fileWriteTextAnsi(h, name), 6);
    EXPECT_EQ(fileWriteTextOem(h, name), 6);
    EXPECT_EQ(fileWriteLineAnsi(h, name), 8);
    EXPECT_EQ(fileWriteLineOem(h, name), 8);
    fileClose(h);
    // The ü is FC in the Windows code page and 81 in the OEM one, which shows for each call
    // whether it converted. The first call wrote no line end, so the second name follows directly.
    EXPECT_EQ(read("out.txt"), "M\xFCller"
                               "M\x81ller\r\n\r\n"
                               "M\xFCllerM\x81llerM\xFCller\r\nM\x81ller\r\n");
}

// A clean-up that looked for several kinds of files listed the folder once
// per kind. One listing answers every question as the functions it stands
// for would have at that moment, and asks the system nothing more.
TEST_F(Files, OneListingAnswersAsTheEnumerationWould)
{
    // With .dbn this name has 56 characters, beyond the length at which the enumeration gives an
    // empty name, so the comparison covers that case as well.
    const std::string longName(52, 'l');
    for (const char* name :
         {"wkkari.DBN", "wkkari.dtn", "B.dbr", "a.dtr", "_cnv_0001.dbf", "_CNV_0002",
          "_reorga_.dbt", "x.mdx", "y.MDN", "noext", "prt_set.ini.~3", "~runtbl.lst"})
        write(std::string("Meet\\") + name, "x");
    write("Meet\\" + longName + ".dbn", "x");
    pathCreateDirs(p("Meet\\sub.dbn\\x").c_str()); // a folder that matches
    pathCreateDirs(p("Meet\\Alt\\x").c_str());
#ifdef _WIN32
    write("Meet\\versteckt.dbn", "x");
    ASSERT_EQ(fileSetAttributes(p("Meet\\versteckt.dbn").c_str(), kAttrHidden), 1);
#else
    write("Meet\\.versteckt.dbn", "x");
#endif
    const std::string meet = p("Meet");

    // The check is on the difference, as the counter may already stand at some number from earlier
    // work.
    const unsigned long long before = hostFolderListings();
    FolderEntries files(meet.c_str());
    EXPECT_EQ(hostFolderListings(), before + 1);
    for (const char* wildcards : {"*.dbn", "*.dtn", "*.dbr;*.dtr", "_cnv_*.*", "_reorga_*.*", "*.*",
                                  "*", "*.mdn", "x?.dat", "", "*.DBN;*.dbn"}) {
        fileEnumerateReset();
        // The expected list is not written out but asked of fileMatchingNames for the same folder,
        // so the listing has to agree with it on hidden files, folders, long names and order.
        EXPECT_EQ(files.files(wildcards), fileMatchingNames((meet + "\\" + wildcards).c_str()))
            << wildcards;
    }
    std::vector<std::string> folders;
    pathListFolders(meet.c_str(), &folders);
    EXPECT_EQ(files.folders(), folders);
    // Every entry, hidden ones and folders too, without regard to case.
    for (const char* name : {"WKKARI.dbn", "prt_set.ini.~3", "alt", "~RUNTBL.LST"})
        EXPECT_TRUE(files.holds(name)) << name;
    // The name has to match as a whole: wkkari lacks its extension, and Meet is the listed folder
    // itself and not an entry in it.
    for (const char* name : {"prt_set.ini.~4", "wkkari", "", "Meet"})
        EXPECT_FALSE(files.holds(name)) << name;
#ifdef _WIN32
    EXPECT_TRUE(files.holds("VERSTECKT.dbn"));
#else
    EXPECT_TRUE(files.holds(".versteckt.dbn"));
#endif
    // Read anew because the comparisons above may have listed the folder themselves; from here on
    // the deletions must not add to it.
    const unsigned long long listed = hostFolderListings();

    // Deleting through it: the files go, and the listing forgets them.
    EXPECT_EQ(files.deleteMatching("*.dbn,_cnv_*.*;*.mdn"), 5);
    EXPECT_EQ(files.deleteMatching("*.dbn"), 0);
    EXPECT_EQ(files.deleteName("PRT_SET.INI.~3"), 1);
    EXPECT_EQ(files.deleteName("prt_set.ini.~3"), 0);
    EXPECT_EQ(files.deleteName("prt_set.ini.~4"), 0);
    EXPECT_EQ(hostFolderListings(), listed);
    EXPECT_FALSE(files.holds("prt_set.ini.~3"));
    EXPECT_EQ(files.files("*.dbn;_cnv_*.*;*.mdn;prt*"), std::vector<std::string>{});
    for (const char* gone : {"wkkari.DBN", "_cnv_0001.dbf", "_CNV_0002", "y.MDN", "prt_set.ini.~3"})
        EXPECT_EQ(read(std::string("Meet\\") + gone), "<missing>") << gone;
    EXPECT_EQ(read("Meet\\wkkari.dtn"), "x");
    EXPECT_TRUE(pathExists(p("Meet\\sub.dbn").c_str()));

    // A file put there since is seen after the folder is listed again.
    write("Meet\\neu.dbn", "x");
    // The listing is a picture of one moment, so a caller that expects new files has to call
    // relist first.
    EXPECT_FALSE(files.holds("neu.dbn"));
    files.relist();
    EXPECT_EQ(files.files("*.dbn"), std::vector<std::string>{"neu.dbn"});

    // A folder that does not exist holds nothing.
    FolderEntries missing(p("Fehlt").c_str());
    EXPECT_EQ(missing.files("*.*"), std::vector<std::string>{});
    EXPECT_FALSE(missing.holds("x"));
    EXPECT_EQ(missing.deleteMatching("*.*"), 0);
}

TEST_F(Files, DeleteMatchingDeletesOnlyInTheGivenFolder)
{
    for (const char* name : {"a.mdx", "b.MDX", "c.tmp", "x1.dat", "x12.dat", "keep.dbf"})
        write(std::string("Meet\\") + name, "x");
    write("Other\\z.mdx", "x");
    // The question mark stands for exactly one character, so x1.dat goes and x12.dat stays. With
    // a.mdx, b.MDX and c.tmp that makes 4, and x12.dat and keep.dbf are the 2 left.
    EXPECT_EQ(fileDeleteMatching("*.mdx;*.tmp,x?.dat", p("Meet").c_str()), 4);
    EXPECT_EQ(fileEnumerate(kEnumCount, p("Meet\\*.*").c_str(), nullptr), 2);
    EXPECT_EQ(read("Meet\\x12.dat"), "x");
    EXPECT_EQ(fileDeleteMatching("", p("Meet").c_str()), 0);
    EXPECT_EQ(fileDeleteMatching(nullptr, nullptr), 0);

    // A folder that does not exist matches nothing, not the current folder.
    ASSERT_EQ(pathChangeDir(p("Other").c_str()), 1);
    EXPECT_EQ(fileDeleteMatching("*.mdx", p("Missing").c_str()), 0);
    EXPECT_EQ(read("Other\\z.mdx"), "x");
    // Relative patterns without a folder are taken in the current one.
    EXPECT_EQ(fileDeleteMatching("*.mdx", nullptr), 1);
    EXPECT_EQ(read("Other\\z.mdx"), "<missing>");

    EXPECT_EQ(fileDelete(p("Meet\\keep.dbf").c_str()), 1);
    EXPECT_EQ(fileDelete(p("Meet\\keep.dbf").c_str()), 0);
}

TEST_F(Files, MoveReplacesTheTargetOrLeavesItAlone)
{
    write("Meet\\pkt_len.dbf", "old");
    write("Meet\\defpkt.dbf", "new");
    // The third argument is the folder in which both relative names are taken; further down full
    // paths do without it.
    EXPECT_EQ(fileMove("defpkt.dbf", "pkt_len.dbf", p("Meet").c_str()), 1);
    EXPECT_EQ(read("Meet\\pkt_len.dbf"), "new");
    EXPECT_EQ(read("Meet\\defpkt.dbf"), "<missing>");
    // A missing source fails and the target stays.
    EXPECT_EQ(fileMove("defpkt.dbf", "pkt_len.dbf", p("Meet").c_str()), 0);
    // The target must outlive a failed move, so it may not be deleted before the source is known
    // to exist.
    EXPECT_EQ(read("Meet\\pkt_len.dbf"), "new");
    EXPECT_EQ(fileMove("", "x", nullptr), 0);
    EXPECT_EQ(fileMove("x", nullptr, nullptr), 0);
    // Full paths and a target that does not exist yet.
    EXPECT_EQ(fileMove(p("Meet\\pkt_len.dbf").c_str(), p("Meet\\moved.dbf").c_str(), nullptr), 1);
    EXPECT_EQ(read("Meet\\moved.dbf"), "new");
    EXPECT_EQ(fileEnumerate(kEnumCount, p("Meet\\*.*").c_str(), nullptr), 1);
}

TEST(FileNames, SanitizeAndMeetPrefixedNames)
{
    // Spaces, separators, wildcards and the tab each become one underscore, so the length stays
    // the same and the text can be changed in place. Dots are kept as in a.b, except that a name
    // consisting of .. alone becomes two underscores.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Cup 2024/x+y,z", "Cup_2024_x_y_z"},
        {"a\\b:c*d?e\"f<g>h|i\tj", "a_b_c_d_e_f_g_h_i_j"},
        {"..", "__"},
        {"a.b", "a.b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char text[64];
        std::strcpy(text, c.in);
        fileSanitizeName(text);
        EXPECT_STREQ(text, c.out);
    }

    AppTextBlock block = {};
    TextBlockScope textScope(&block);
    char out[32];
    std::strcpy(block.meetFolder, "D:\\Meets\\Cup 2024");
    // The prefix is the last element of the meet folder, cleaned to Cup_2024: 8 characters, a
    // hyphen and the 12 of Ergebnis.csv make 21.
    EXPECT_EQ(fileMeetPrefixedName(out, sizeof out, "%s.csv", "Ergebnis"), 21);
    EXPECT_STREQ(out, "Cup_2024-Ergebnis.csv");
    EXPECT_EQ(fileMeetPrefixedName(out, sizeof out, "P-%d.html", 3), 17);
    EXPECT_STREQ(out, "Cup_2024-P-3.html");
    // A name from the data cannot lead out of the folder.
    EXPECT_EQ(fileMeetPrefixedName(out, sizeof out, "%s", "..\\..\\x"), 16);
    EXPECT_STREQ(out, "Cup_2024-.._.._x");
    // A name that does not fit is refused and the buffer emptied, so no shortened name can reach a
    // caller and hit another file.
    EXPECT_EQ(fileMeetPrefixedName(out, 10, "%s.csv", "Ergebnis"), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(fileMeetPrefixedName(nullptr, 10, "x"), 0);
    std::strcpy(block.meetFolder, "D:\\Meets\\");
    // Behind the closing backslash there is no last element, so prefix and hyphen both fall away;
    // a missing text block below has the same effect.
    EXPECT_EQ(fileMeetPrefixedName(out, sizeof out, "%s.csv", "Ergebnis"), 12);
    EXPECT_STREQ(out, "Ergebnis.csv");
    textScope.point(nullptr);
    EXPECT_EQ(fileMeetPrefixedName(out, sizeof out, "Rekorde.csv"), 11);
}

TEST_F(Files, CurrentDirectoryAndDrives)
{
    pathCreateDirs(p("Meets\\Cup\\Daten").c_str());
    EXPECT_EQ(pathExists(p("Meets\\Cup\\Daten").c_str()), 1);
    ASSERT_EQ(pathChangeDir((p("MEETS\\cup") + "\\").c_str()), 1);
    char dir[600];
    ASSERT_EQ(pathGetCurrentDir(dir, sizeof dir), 1);
    // Compared without regard to case, since the directory was entered as MEETS\cup and may be
    // reported in either spelling.
    EXPECT_EQ(strCompareNoCase(dir, p("Meets\\Cup").c_str(), kCompareAll), 0) << dir;
    const char drive = p("")[0];
    EXPECT_EQ(pathCurrentDriveLetter(), drive);
    char driveDir[600];
    // Adding 32 turns the capital drive letter into the small one, which has to be accepted as
    // well.
    ASSERT_EQ(pathGetDriveDir(static_cast<char>(drive + 32), driveDir, sizeof driveDir), 1);
    EXPECT_STREQ(driveDir, dir);
    EXPECT_EQ(pathGetDriveDir('1', driveDir, sizeof driveDir), 0);
    EXPECT_STREQ(driveDir, "");
    EXPECT_EQ(pathGetCurrentDir(driveDir, 3), 0); // does not fit
    EXPECT_STREQ(driveDir, "");

    // Relative names resolve against the current directory.
    const int h = fileOpenOrCreate("rel.txt", kFileCreate);
    ASSERT_GE(h, 0);
    fileClose(h);
    EXPECT_EQ(fileExists(p("Meets\\Cup\\rel.txt").c_str()), 1);
    EXPECT_EQ(fileEnumerate(kEnumCount, "*.TXT", nullptr), 1);
    EXPECT_EQ(pathExists("Daten"), 1);

    EXPECT_EQ(pathChangeDir(p("Nope").c_str()), 0);
    EXPECT_EQ(pathChangeDir(""), 0);
    // Neither of the two failed changes may have moved the current directory.
    ASSERT_EQ(pathGetCurrentDir(driveDir, sizeof driveDir), 1);
    EXPECT_STREQ(driveDir, dir);
    EXPECT_EQ(pathChangeDir("Daten"), 1);
    EXPECT_EQ(pathChangeDir(".."), 1);

    ASSERT_EQ(pathChangeDir("Z:\\"), 1);
    EXPECT_EQ(pathCurrentDriveLetter(), 'Z');
#ifndef _WIN32
    // Each drive keeps its own current directory (on Windows the run-time
    // library keeps them).
    ASSERT_EQ(pathGetDriveDir(drive, driveDir, sizeof driveDir), 1);
    EXPECT_STREQ(driveDir, dir);
    // A drive letter and colon without a backslash mean the directory last used on that drive and
    // not its root.
    const char driveOnly[] = {drive, ':', 0};
    ASSERT_EQ(pathChangeDir(driveOnly), 1);
    ASSERT_EQ(pathGetCurrentDir(driveDir, sizeof driveDir), 1);
    EXPECT_STREQ(driveDir, dir);
    const std::string relativeToDrive = std::string(driveOnly) + "Daten";
    // D:Daten is likewise taken from the drive's current directory, so one level up from it lies
    // rel.txt again.
    ASSERT_EQ(pathChangeDir(relativeToDrive.c_str()), 1);
    EXPECT_EQ(pathExists("..\\rel.txt"), 1);
#endif
}

TEST(PathSurgery, AppendCutAndPick)
{
    char path[16];
    // Exactly one backslash joins the parts, whether none, one or both sides bring their own, and
    // an empty folder gets none. In the last case 12 characters plus 6 exceed the 15 that fit
    // beside the closing zero.
    struct Append {
        const char* folder;
        const char* name;
        const char* out;
        int result;
    } appends[] = {
        {"C:\\Meets", "Cup", "C:\\Meets\\Cup", 12},
        {"C:\\Meets\\", "\\Cup", "C:\\Meets\\Cup", 12},
        {"", "Cup", "Cup", 3},
        {"C:", "Cup", "C:\\Cup", 6},
        {"C:\\Meets\\Cup", "x.dbf", "C:\\Meets\\Cup", -1}, // does not fit: unchanged
    };
    for (const Append& a : appends) {
        std::strcpy(path, a.folder);
        EXPECT_EQ(pathAppend(path, sizeof path, a.name), a.result) << a.folder;
        EXPECT_STREQ(path, a.out);
    }
    std::strcpy(path, "C:\\x");
    EXPECT_EQ(pathAddBackslash(path, sizeof path), 5);
    EXPECT_EQ(pathAddBackslash(path, sizeof path), 5);
    EXPECT_STREQ(path, "C:\\x\\");
    std::strcpy(path, "");
    EXPECT_EQ(pathAddBackslash(path, sizeof path), 0);
    std::strcpy(path, "C:\\abc");
    // Six characters, the backslash and the closing zero need 8 bytes, so 7 are too few and the
    // text stays as it was.
    EXPECT_EQ(pathAddBackslash(path, 7), -1);
    EXPECT_STREQ(path, "C:\\abc");

    struct Cut {
        const char* in;
        int levels;
        const char* out;
        int result;
    } cuts[] = {
        {"C:\\Meets\\Cup\\", 1, "C:\\Meets", 8},
        {"C:\\Meets", 1, "C:", 2},
        {"C:\\", 1, "C:", 0},
        {"Cup", 1, "Cup", 0},
        {"C:\\x\\", 0, "C:\\x", 4},
        {"C:\\a\\b\\c", 3, "C:\\a\\b", 6},
    };
    for (const Cut& c : cuts) {
        std::strcpy(path, c.in);
        EXPECT_EQ(pathCutLastLevel(path, c.levels), c.result) << c.in;
        EXPECT_STREQ(path, c.out);
    }

    // Numbers from 0 count from the front, where 0 is the drive; negative ones count from the end,
    // where -1 is the last element. Counting from the end does not reach the drive, so -4 is empty
    // here, and a closing backslash adds no empty element.
    struct Element {
        const char* in;
        int n;
        const char* out;
    } elements[] = {
        {"C:\\Meets\\Cup\\wkdef.dbf", -1, "wkdef.dbf"},
        {"C:\\Meets\\Cup\\wkdef.dbf", -2, "Cup"},
        {"C:\\Meets\\Cup\\wkdef.dbf", -3, "Meets"},
        {"C:\\Meets\\Cup\\wkdef.dbf", -4, ""},
        {"C:\\Meets\\Cup\\wkdef.dbf", 0, "C:"},
        {"C:\\Meets\\Cup\\wkdef.dbf", 1, "Meets"},
        {"C:\\Meets\\Cup\\", -1, "Cup"},
        {"wkdef.dbf", 0, ""},
        {"wkdef.dbf", -1, "wkdef.dbf"},
    };
    for (const Element& e : elements) {
        char buffer[32];
        std::strcpy(buffer, e.in);
        EXPECT_EQ(pathElement(buffer, e.n), static_cast<int>(std::strlen(e.out)));
        EXPECT_STREQ(buffer, e.out) << e.in << " " << e.n;
    }

    // The title ends at the first dot, so a.b.c gives a. Unlike pathAppend this function shortens:
    // a size of 3 leaves ab, and the answer is the shortened length.
    struct Title {
        const char* in;
        int size;
        const char* out;
    } titles[] = {
        {"C:\\x\\a.b.c", 16, "a"}, {"C:\\x\\", 16, ""},         {"C:name.txt", 16, "name"},
        {"noext", 16, "noext"},    {"C:\\abcdef.txt", 3, "ab"},
    };
    for (const Title& t : titles) {
        char out[16];
        EXPECT_EQ(pathFileTitle(t.in, out, t.size), static_cast<int>(std::strlen(t.out)));
        EXPECT_STREQ(out, t.out) << t.in;
    }
}

TEST(PathSurgery, ClosingBackslashAndFolderListEntries)
{
    // The root keeps its backslash, because C: alone would mean the current directory of that
    // drive.
    for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
             {"C:\\Meets\\", "C:\\Meets"}, {"C:\\", "C:\\"}, {"Cup", "Cup"}, {"", ""}}) {
        char path[32];
        std::strcpy(path, in.c_str());
        EXPECT_EQ(pathDropBackslash(path), static_cast<int>(out.size())) << in;
        EXPECT_EQ(std::string(path), out);
    }
    char out[8];
    // These are the forms in which a Windows list box shows folders and drives: brackets come off
    // a folder, and a drive becomes its root with a capital letter. Text without the closing
    // bracket is passed on as it is.
    for (const auto& [entry, path] :
         std::vector<std::pair<std::string, std::string>>{{"[Meets]", "Meets"},
                                                          {"[..]", ".."},
                                                          {"[-c-]", "C:\\"},
                                                          {"[-D-]", "D:\\"},
                                                          {"a.dbf", "a.dbf"},
                                                          {"[x", "[x"},
                                                          {"[]", ""}}) {
        EXPECT_EQ(pathFromListEntry(entry.c_str(), out, sizeof out), static_cast<int>(path.size()))
            << entry;
        EXPECT_EQ(std::string(out), path);
    }
    // Wettkampf has 9 characters and the buffer 8 bytes; the answer is -1 with an empty text and
    // not a shortened folder name.
    EXPECT_EQ(pathFromListEntry("[Wettkampf]", out, sizeof out), -1);
    EXPECT_STREQ(out, "");
}

TEST(PathSurgery, SiblingsAndTheProgramsOwnPath)
{
    // The extension is given without its dot and replaces what follows the last dot of the file
    // name; the dot in my.dir belongs to a folder and does not count. A name replaces the whole
    // last element, and an empty one leaves the folder with its backslash, which a null pointer
    // does not.
    struct Case {
        const char* file;
        const char* extension;
        const char* name;
        const char* out;
    } cases[] = {
        {"C:\\Prog\\tool.exe", "ini", nullptr, "C:\\Prog\\tool.ini"},
        {"C:\\Prog\\tool.exe", nullptr, "x.xml", "C:\\Prog\\x.xml"},
        {"C:\\Prog\\tool.exe", nullptr, "", "C:\\Prog\\"},
        {"C:\\Prog\\tool.exe", nullptr, nullptr, "C:\\Prog\\tool.exe"},
        {"C:\\Prog\\tool.exe", "chm::/html\\a.htm", nullptr, "C:\\Prog\\tool.chm::/html\\a.htm"},
        {"C:\\my.dir\\tool", "ini", nullptr, "C:\\my.dir\\tool.ini"},
        {"/opt/x/tool", nullptr, "y", "/opt/x/y"},
    };
    for (const Case& c : cases) {
        char* s = pathSibling(c.file, c.extension, c.name);
        EXPECT_STREQ(s, c.out);
        // The text belongs to the caller, who gives it back with strFree.
        strFree(s);
    }
    EXPECT_EQ(pathSibling(nullptr, "ini", nullptr), nullptr);

    char* self = pathBesideProgram(nullptr, nullptr, nullptr);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(fileExists(self), 1) << self;
    char* ini = pathBesideProgram(nullptr, "ini", nullptr);
    const std::string iniPath = ini;
    EXPECT_EQ(iniPath.substr(iniPath.size() - 4), ".ini");
    // The extension is replaced and the program's own name kept, so the path has to contain
    // test_base followed by a dot.
    EXPECT_NE(iniPath.find("test_base."), std::string::npos) << iniPath;
    char* beside = pathBesideProgram(nullptr, nullptr, "x.xml");
    char folder[600];
    strCopyLimited(folder, self, sizeof folder);
    pathCutLastLevel(folder, 1);
    // The expected path is built another way, by cutting the last level off the program's own path
    // and adding the name.
    EXPECT_EQ(std::string(beside), std::string(folder) + "\\x.xml");
    strFree(self);
    strFree(ini);
    strFree(beside);
}

} // namespace
