// The Lenex file frame: the ".lef" path beside a chosen one, saving as
// ".lxf" or plain ".lef" and reading back, hostile archives (member names
// that climb out of the temporary folder, absurd or lying sizes, members
// that are not Lenex, two Lenex members), the encodings a file may declare,
// dates and times, and the event directory.
#include "exchange/lenex/lenexfile.h"

#include "base/appstate.h"
#include "base/files/hostfs.h"
#include "base/files/hostpath.h"
#include "base/xml/xml.h"
#include "exchange/dsv/dsvdef.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zip.h"

namespace {

// A failing ASSERT returns from the test at once; holding documents in a unique_ptr with this
// deleter still hands them to xmlFreeDocument.
struct DocFree {
    void operator()(XmlDocument* d) const { xmlFreeDocument(d); }
};
using Doc = std::unique_ptr<XmlDocument, DocFree>;

// 102 bytes with the two line ends. The tests compare extracted members with it byte for byte, and
// some cut it or declare a wrong size for it, so a change of its length has to be checked against
// those numbers.
const char kLenex[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<LENEX version=\"3.0\"><MEETS><MEET name=\"Cup\"/></MEETS></LENEX>\n";

// Writes an archive of the members {name, bytes} with minizip.
void writeZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& members)
{
    zipFile zip = zipOpen64(hostPath(path.c_str()).c_str(), APPEND_STATUS_CREATE);
    // An ASSERT leaves only writeZip, not the test that called it: the failure is recorded, but
    // the test goes on with whatever file is there.
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : members) {
        zip_fileinfo info{};
        // The name goes into the archive as given, so members can carry "..", either slash or an
        // absolute path. Deflating at level 6 keeps the members of repeated spaces or elements
        // small on disk.
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, 6, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())),
                  ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    // Closing writes the central directory, without which the members before it do not make a
    // readable archive.
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Sets the uncompressed size of the first member, in its local and its
// central header, to a value the member does not have.
std::string withDeclaredSize(std::string zip, uint32_t size)
{
    // Stores the size as four bytes, lowest first: 20 becomes 14 00 00 00, and 0xFFFFFFF0 becomes
    // F0 FF FF FF.
    const auto put = [&](size_t at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    // The uncompressed size lies 22 bytes into a local header and 24 bytes into a central one.
    // Both are changed to the same value, so the headers agree with each other and contradict just
    // the data. The archive must hold at least one member for the signatures to be found.
    put(zip.find("PK\x03\x04") + 22);
    put(zip.find("PK\x01\x02") + 24);
    return zip;
}

// Gives each test a folder of its own with a "temp" folder inside, and points the program's
// temporary folder there, so that extracted members land where the tests can check them.
class LenexFile : public ::testing::Test {
  protected:
    void SetUp() override
    {
        temp_ = folder_ / "temp";
        ASSERT_TRUE(hostMakeDir(temp_.c_str()));
        // The global keeps a bare pointer into temp_, so temp_ must not be changed or destroyed
        // while a test runs.
        appState.sysInfo.tempFolder = temp_.data();
    }
    // Runs before the fixture's members are destroyed, so the global does not keep pointing into a
    // temp_ that is gone.
    void TearDown() override { appState.sysInfo.tempFolder = nullptr; }
    std::string path(const std::string& name) const { return folder_ / name; }
    // The text of the member that lenexOpenFile extracts, "-" for none.
    std::string opened(const std::string& name)
    {
        std::string temp = lenexOpenFile(path(name).c_str());
        if (temp.empty())
            return "-";
        // rfind with position 0 can match just at the start, which makes this a "starts with"
        // test: the extracted file must lie in the temporary folder under a name beginning with
        // "tvlenex", whatever the member is called.
        EXPECT_EQ(temp.rfind(temp_ + "\\tvlenex", 0), 0u) << temp;
        // Binary mode keeps line ends as they are, since the text is compared exactly with the
        // member's bytes.
        std::ifstream in(hostPath(temp.c_str()), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The call empties the path through the pointer, so the text has to be read before it.
        lenexFreeTempFile(&temp);
        EXPECT_TRUE(temp.empty());
        return text;
    }
    TestFolder folder_;
    std::string temp_;
};

TEST(LenexPaths, TheLefPathLooksOnlyAtTheFileName)
{
    // An empty answer means there is no other path to try: the name already ends in .lef, in
    // either case, or has no extension of its own. Just the last extension is exchanged, so
    // "a.b.lxf" gives "a.b.lef", and both kinds of slash end a folder name.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Meets\\Result.lxf", "C:\\Meets\\Result.lef"},
        {"C:\\Meets\\Result.LEF", ""},
        {"C:\\Meets\\Result.lef", ""},
        {"C:\\Meets\\Result", ""},
        {"D:\\my.data\\result", ""}, // the only dot is in a folder name
        {"D:/my.data/result.xml", "D:/my.data/result.lef"},
        {"a.b.lxf", "a.b.lef"},
        {"", ""},
    };
    for (const auto& [chosen, lef] : cases)
        EXPECT_EQ(lenexLefPathFor(chosen), lef) << chosen;
    EXPECT_EQ(lenexLefPathFor(nullptr), "");
}

TEST(LenexPaths, DatesAndTimesOfDay)
{
    // Day, month and year in that order, padded to two digits. A text missing a part, such as
    // "1.2", gives the zero date as a whole instead of a partly filled one.
    const std::pair<const char*, const char*> dates[] = {
        {"1.2.2024", "2024-02-01"}, {"31.12.1999", "1999-12-31"}, {"", "0000-00-00"},
        {"1.2", "0000-00-00"},      {"heute", "0000-00-00"},
    };
    for (const auto& [text, iso] : dates)
        EXPECT_EQ(lenexDateToIso(text), iso) << text;
    EXPECT_EQ(lenexDateToIso(nullptr), "0000-00-00");
    // An hour without minutes is not completed: "9" gives "00:00", not "09:00".
    const std::pair<const char*, const char*> times[] = {
        {"9:5", "09:05"}, {"14:30", "14:30"}, {"", "00:00"}, {"9", "00:00"}};
    for (const auto& [text, hhmm] : times)
        EXPECT_EQ(lenexTimeToHhMm(text), hhmm) << text;
}

TEST_F(LenexFile, ADocumentSavedAsLxfIsOneZippedLefAndReadsBack)
{
    Doc doc(xmlNewDocument(1));
    // The document declares ISO-8859-1, yet the name below uses the bytes 80, 84 and 93, which are
    // the euro sign and quotation marks in 1252 but control codes in ISO-8859-1. They must come
    // back unchanged and uncounted.
    xmlSetEncoding(doc.get(), "ISO-8859-1");
    const uint32_t root = xmlAddNode(doc.get(), 0, "LENEX", nullptr, XT_ELEMENT);
    xmlAddAttribute(doc.get(), root, "version", "3.0");
    const uint32_t meet = xmlAddNode(doc.get(), root, "MEET", nullptr, XT_ELEMENT);
    xmlAddAttribute(doc.get(), meet, "name", "M\xFCller-Cup \x80 \x84gut\x93");
    // Comes after the last node and attribute are added and before the first save.
    ASSERT_EQ(xmlPrepareWrite(doc.get()), 1);

    // A file of that name already exists, so the save has to replace it; the "PK" read below
    // cannot come from the old content.
    folder_.write("meet.lxf", "old");
    ASSERT_EQ(lenexSaveDocument(doc.get(), path("meet.lxf").c_str()), 1);
    // Neither the plain .lef nor the work file ending in ".~tv" may stay beside the finished
    // archive.
    EXPECT_FALSE(folder_.exists("meet.lef"));
    EXPECT_FALSE(folder_.exists("meet.lxf.~tv"));
    EXPECT_EQ(folder_.read("meet.lxf").substr(0, 2), "PK");
#ifndef _WIN32
    const std::string host = hostPath(path("meet.lxf").c_str());
    // Lets an independent program judge the archive: -t tests the members' data, and -Z1 lists
    // their names one to a line. grep -x wants the whole line to match, so a member stored with a
    // folder before "meet.lef" would fail. Needs unzip on the machine.
    EXPECT_EQ(std::system(("unzip -tqq '" + host + "'").c_str()), 0);
    EXPECT_EQ(std::system(("unzip -Z1 '" + host + "' | grep -qx meet.lef").c_str()), 0);
#endif
    LenexLoadResult result;
    Doc back(lenexLoadDocument(path("meet.lxf").c_str(), &result));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(result.zipped);
    EXPECT_EQ(result.encoding, "ISO-8859-1");
    EXPECT_EQ(result.replaced, 0);
    const uint32_t found = xmlFindPath(back.get(), 0, "LENEX/MEET");
    EXPECT_STREQ(xmlNodeText(back.get(), xmlFindAttribute(back.get(), found, "name")),
                 "M\xFCller-Cup \x80 \x84gut\x93");

    // Plain XML under a name ending in .LEF or without extension.
    for (const char* name : {"plain.LEF", "plain"}) {
        ASSERT_EQ(lenexSaveDocument(doc.get(), path(name).c_str()), 1) << name;
        EXPECT_EQ(folder_.read(name).substr(0, 5), "<?xml") << name;
        // reset frees the document of the round before.
        back.reset(lenexLoadDocument(path(name).c_str(), &result));
        ASSERT_NE(back, nullptr);
        // The same result was true after the archive above, so this also shows that a load sets
        // the field anew.
        EXPECT_FALSE(result.zipped);
    }
}

TEST_F(LenexFile, AFailedSaveSaysSoAndLeavesNoFileBehind)
{
    Doc doc(xmlNewDocument(1));
    xmlAddNode(doc.get(), 0, "LENEX", nullptr, XT_ELEMENT);
    xmlPrepareWrite(doc.get());
    // A folder where the archive should go, and a folder that is missing.
    ASSERT_TRUE(hostMakeDir(path("busy.lxf").c_str()));
    // With a file inside, the folder cannot simply be removed or replaced to make room for the
    // archive. The file is looked up again below to show that the failed save left the folder's
    // content alone.
    folder_.write("busy.lxf\\x", "");
    EXPECT_EQ(lenexSaveDocument(doc.get(), path("busy.lxf").c_str()), 0);
    EXPECT_TRUE(folder_.exists("busy.lxf/x"));
    EXPECT_FALSE(folder_.exists("busy.lef"));
    EXPECT_FALSE(folder_.exists("busy.lxf.~tv"));
    // Here the parent folder does not exist; the next call fails for want of a document, before a
    // file is made.
    EXPECT_EQ(lenexSaveDocument(doc.get(), path("missing\\meet.lxf").c_str()), 0);
    EXPECT_EQ(lenexSaveDocument(nullptr, path("meet.lxf").c_str()), 0);
    EXPECT_FALSE(folder_.exists("meet.lxf"));
    // A .lef that cannot be read cannot be zipped.
    EXPECT_EQ(lenexZipLef(path("none.lef").c_str(), path("none.lxf").c_str()), 0);
    EXPECT_FALSE(folder_.exists("none.lxf"));
}

TEST_F(LenexFile, HostileArchivesAreReadSafely)
{
    // Well-formed XML whose root is not LENEX, so a member has to be judged by its content and not
    // by being XML.
    const std::string other = "<?xml version=\"1.0\"?><OTHER/>";
    // Differs from kLenex just by the comment at the end, enough to tell which of two members was
    // read.
    const std::string second = std::string(kLenex) + "<!-- zwei -->";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> members;
        std::string expected; // "-" for none
    };
    // The first three names point outside the temporary folder, yet their content is still
    // delivered, from a file under a name of the program's own. In "second.lxf" the search passes
    // over a member that is not Lenex; in "two.lxf" the first Lenex member wins.
    const Case cases[] = {
        {"climb.lxf", {{"..\\..\\evil.lef", kLenex}}, kLenex},
        {"slash.lxf", {{"../../evil.lef", kLenex}}, kLenex},
        {"absolute.lxf", {{"/tmp/evil.lef", kLenex}}, kLenex},
        {"second.lxf", {{"readme.txt", other}, {"meet.lef", kLenex}}, kLenex},
        {"two.lxf", {{"a.lef", kLenex}, {"b.lef", second}}, kLenex},
        {"empty.lxf", {{"empty.lef", ""}}, "-"},
        {"other.lxf", {{"other.xml", other}}, "-"},
    };
    for (const Case& c : cases) {
        writeZip(path(c.name), c.members);
        EXPECT_EQ(opened(c.name), c.expected) << c.name;
    }
    EXPECT_FALSE(folder_.exists("evil.lef"));
    EXPECT_FALSE(folder_.exists("temp\\evil.lef"));

    // A declared size near 4 GB is not believed, nor a size the data
    // exceeds: the next member is read.
    writeZip(path("sizes.lxf"), {{"big.lef", kLenex}, {"meet.lef", second}});
    // 0xFFFFFFF0 stays below 0xFFFFFFFF, the value by which a zip header refers to a 64-bit size
    // elsewhere, so it counts as a real size.
    folder_.write("huge.lxf", withDeclaredSize(folder_.read("sizes.lxf"), 0xFFFFFFF0u));
    EXPECT_EQ(opened("huge.lxf"), second);
    // big.lef holds 102 bytes but now declares 20, so reading it yields more than announced.
    // Getting the text of the second member shows that the first was given up, not cut to 20
    // bytes.
    folder_.write("lying.lxf", withDeclaredSize(folder_.read("sizes.lxf"), 20));
    EXPECT_EQ(opened("lying.lxf"), second);

    // Not an archive at all: the caller reads the file itself.
    folder_.write("plain.lef", kLenex);
    // "-" although the content is good Lenex: lenexOpenFile deals with archives, and a plain file
    // is left to lenexLoadDocument.
    EXPECT_EQ(opened("plain.lef"), "-");
    // Begins with the signature of a local header, so the first bytes alone look like an archive,
    // but there is no directory.
    folder_.write("garbage.lxf", "PK\x03\x04 no archive");
    EXPECT_EQ(opened("garbage.lxf"), "-");
    EXPECT_EQ(lenexLoadDocument(path("garbage.lxf").c_str()), nullptr);
    EXPECT_EQ(lenexLoadDocument(path("empty.lxf").c_str()), nullptr);
    EXPECT_EQ(lenexLoadDocument(path("nothing.lxf").c_str()), nullptr);
    EXPECT_EQ(opened("nothing.lxf"), "-");
}

// Files far beyond what a meet's Lenex file holds (a small archive that
// inflates to hundreds of megabytes of empty elements, many members, two
// million nested levels) cost a minute and more: each is refused at its
// bound, as are files that cannot be used, each with its reason.
TEST_F(LenexFile, FilesPastTheBoundsOrUnusableAreRefusedWithTheirReason)
{
    const std::string open = "<?xml version=\"1.0\"?>\n<LENEX version=\"3.0\">";
    std::string empties;
    // Runs up to and including the bound, so there is one element too many even without counting
    // LENEX.
    for (uint32_t i = 0; i <= kLenexMaxElements; ++i)
        empties += "<A/>";
    std::string nested;
    // LENEX is a level of its own, so kLenexMaxDepth further levels are one too many. The elements
    // are left open, yet the expected fault is TooMany: the bound is met before the missing end.
    for (uint32_t i = 0; i < kLenexMaxDepth; ++i)
        nested += "<A>";
    const auto attributes = [](uint32_t n) {
        std::string element = "<MEETS><MEET";
        // Numbered names keep the attributes distinct, since XML forbids the same name twice in an
        // element. For n = 2 this gives <MEET a0="1" a1="1"/>.
        for (uint32_t i = 0; i < n; ++i)
            element += " a" + std::to_string(i) + "=\"1\"";
        return element + "/></MEETS>";
    };
    // Just over half the bound: one such member fits, two do not. The case "total.lxf" uses it to
    // show that the bytes of the members are added up.
    const std::string big(kLenexMaxReadBytes / 2 + 1, ' ');
    std::vector<std::pair<std::string, std::string>> many;
    for (uint32_t i = 0; i <= kLenexMaxMembers; ++i)
        many.push_back({"m" + std::to_string(i) + ".txt", "x"});
    // The list has one member more than the bound, and the only Lenex one is the last, so it could
    // be reached just by going past the bound.
    many.back() = {"meet.lef", kLenex};
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> members; // none: a plain file
        std::string plain;
        LenexFault fault;
    };
    // Cases with the fault None must load: "fitting.lef" has exactly as many attributes as
    // allowed, and "fits.lxf" has a harmless member before the Lenex one. "large.lef" is a
    // complete document followed by spaces, so nothing but its size can refuse it. "cut.lef" keeps
    // 80 of 102 bytes and ends after the C of "Cup", inside a tag. "garbage.lxf" is Damaged rather
    // than NotLenex because it begins like an archive.
    const Case cases[] = {
        {"elements.lxf", {{"meet.lef", open + empties + "</LENEX>"}}, "", LenexFault::TooMany},
        {"elements.lef", {}, open + empties + "</LENEX>", LenexFault::TooMany},
        {"deep.lxf", {{"meet.lef", open + nested}}, "", LenexFault::TooMany},
        // An element of more attributes than any Lenex element has: more
        // than the bound, and more names than the parser keeps.
        {"attributes.lef",
         {},
         open + attributes(kLenexMaxAttributes + 1) + "</LENEX>",
         LenexFault::TooMany},
        {"names.lef", {}, open + attributes(70000) + "</LENEX>", LenexFault::TooMany},
        {"fitting.lef", {}, open + attributes(kLenexMaxAttributes) + "</LENEX>", LenexFault::None},
        {"total.lxf", {{"a.txt", big}, {"meet.lef", big + kLenex}}, "", LenexFault::TooLarge},
        {"large.lef",
         {},
         std::string(kLenex) + std::string(kLenexMaxReadBytes, ' '),
         LenexFault::TooLarge},
        {"members.lxf", many, "", LenexFault::TooLarge},
        {"cut.lef", {}, std::string(kLenex).substr(0, 80), LenexFault::CutOff},
        {"other.lxf", {{"other.xml", "<?xml version=\"1.0\"?><OTHER/>"}}, "", LenexFault::NotLenex},
        {"text.lef", {}, "keine Lenex-Datei", LenexFault::NotLenex},
        {"garbage.lxf", {}, "PK\x03\x04 no archive", LenexFault::Damaged},
        {"fits.lxf",
         {{"a.txt", std::string(1000, ' ')}, {"meet.lef", kLenex}},
         "",
         LenexFault::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No members means the case is a plain file, written as it stands.
        if (c.members.empty())
            folder_.write(c.name, c.plain);
        else
            writeZip(path(c.name), c.members);
        LenexLoadResult result;
        Doc doc(lenexLoadDocument(path(c.name).c_str(), &result));
        // A document and a fault exclude each other: there is a document exactly when the fault is
        // None.
        EXPECT_EQ(doc != nullptr, c.fault == LenexFault::None);
        EXPECT_EQ(result.fault, c.fault);
    }
    writeZip(path("whole.lxf"), {{"meet.lef", kLenex}});
    const std::string zipped = folder_.read("whole.lxf");
    // The record that ends an archive without a comment takes 22 bytes, so cutting 30 removes it
    // and the last 8 bytes of the central directory, while the member's data stays whole.
    folder_.write("cut.lxf", zipped.substr(0, zipped.size() - 30));
    LenexLoadResult result;
    EXPECT_EQ(lenexLoadDocument(path("cut.lxf").c_str(), &result), nullptr);
    EXPECT_EQ(result.fault, LenexFault::Damaged);
    // A file that is not there gets a reason of its own, and the Damaged left in result by the
    // load before must be overwritten.
    EXPECT_EQ(lenexLoadDocument(path("nothing.lxf").c_str(), &result), nullptr);
    EXPECT_EQ(result.fault, LenexFault::Unreadable);
}

TEST_F(LenexFile, EveryEncodingGivesTheSameTexts)
{
    // "Müller €" and an en dash in each form.
    const auto file = [&](const std::string& declaration, const std::string& text) {
        std::string out =
            declaration + "<LENEX><CLUB name=\"" + text + "\">" + text + "</CLUB></LENEX>";
        return out;
    };
    // Writes the byte order mark FF FE and then each unit with its low byte first: the euro sign,
    // 20AC, becomes AC 20.
    const auto utf16 = [](const std::u16string& text) {
        std::string out = "\xFF\xFE";
        for (const char16_t c : text) {
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>(c >> 8);
        }
        return out;
    };
    struct Case {
        const char* name;
        std::string bytes;
        int32_t replaced;
        const char* expected;
    };
    // The expected texts are 1252 bytes: FC for "ü", 80 for the euro sign, 96 for the en dash. A
    // file without a declaration is read as UTF-8. In "refs8.lef" one Cyrillic letter, standing
    // twice, gives 2; in "cyrillic.lef" four letters and one Chinese character, which becomes "?",
    // give 5 times 2 = 10.
    const Case cases[] = {
        {"utf8.lef",
         file("<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
              "M\xC3\xBCller \xE2\x82\xAC \xE2\x80\x93"),
         0, "M\xFCller \x80 \x96"},
        {"latin1.lef",
         file("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "M\xFCller \x80 \x96"), 0,
         "M\xFCller \x80 \x96"},
        {"cp1252.lef", file("<?xml version='1.0' encoding='windows-1252'?>", "M\xFCller \x80 \x96"),
         0, "M\xFCller \x80 \x96"},
        {"nodecl.lef", file("", "M\xC3\xBCller \xE2\x82\xAC \xE2\x80\x93"), 0,
         "M\xFCller \x80 \x96"},
        // Character references in any encoding ("&#38;lt;" is "&lt;" as text).
        {"refs.lef",
         file("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "M&#252;ller &#x20ac; &#8211;"), 0,
         "M\xFCller \x80 \x96"},
        {"refs8.lef",
         file("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "M&#xFC;ller &#8364; &#38;lt;&#1050;"),
         2, "M\xFCller \x80 &lt;K"},
        // Declared UTF-8 but written in 1252: kept as it is.
        {"wrong.lef", file("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "M\xFCller \x80 \x96"), 0,
         "M\xFCller \x80 \x96"},
        {"utf16.lef",
         utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><LENEX><CLUB "
               u"name=\"M\u00fcller \u20ac \u2013\">M\u00fcller \u20ac \u2013"
               u"</CLUB></LENEX>"),
         0, "M\xFCller \x80 \x96"},
        // Cyrillic has no 1252 form: its letters are transliterated (after
        // the Ukrainian scheme, which "ї" shows), counted.
        {"cyrillic.lef",
         file("<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
              "\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2 \xE2\x82\xAC \xE6\x97\xA5"),
         10, "Kyiv \x80 ?"},
    };
    for (const Case& c : cases) {
        folder_.write(c.name, c.bytes);
        LenexLoadResult result;
        Doc doc(lenexLoadDocument(path(c.name).c_str(), &result));
        ASSERT_NE(doc, nullptr) << c.name;
        const uint32_t club = xmlFindPath(doc.get(), 0, "LENEX/CLUB");
        EXPECT_STREQ(xmlNodeText(doc.get(), xmlFindAttribute(doc.get(), club, "name")), c.expected)
            << c.name;
        EXPECT_STREQ(xmlNodeText(doc.get(), club), c.expected) << c.name;
        EXPECT_EQ(result.replaced, c.replaced) << c.name;
    }
}

// Every character of two UTF-8 bytes, alone, before a combining mark and
// before a soft hyphen, loads as the whole conversion gives it (names of
// Latin letters take a shorter way), with the same count of characters
// that 1252 cannot hold.
TEST_F(LenexFile, TwoByteCharactersLoadAsTheWholeConversionGivesThem)
{
    std::vector<std::string> names;
    for (uint32_t u = 0x80; u < 0x800; ++u) {
        // Splits the code into its upper bits and its lower six: FC gives C3 BC. The range 80 to
        // 7FF is just what two bytes of UTF-8 can hold.
        const std::string c = {static_cast<char>(0xC0 | (u >> 6)),
                               static_cast<char>(0x80 | (u & 0x3F))};
        names.push_back("a" + c + "b");
        // CC 81 is a combining acute and CC 88 a combining diaeresis. The character stands before
        // the mark and again after it, so a conversion that joins letter and mark is compared too.
        names.push_back("A" + c + "\xCC\x81" + c + "e\xCC\x88");
        // C2 AD is the soft hyphen and C3 A9 is "é"; here the character also begins and ends the
        // name.
        names.push_back(c + "\xC2\xAD" + c + "\xC3\xA9" + c);
    }
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LENEX><CLUBS>";
    int32_t replaced = 0;
    std::vector<std::string> expected;
    for (const std::string& name : names) {
        text += "<CLUB name=\"x" + name + "x\"/>";
        // One counter goes through all the calls and is compared at the end with the count for the
        // whole file. The text converted here must equal the attribute written above, including
        // the x at either end.
        expected.push_back(dsvUtf8ToLatin1("x" + name + "x", &replaced));
    }
    folder_.write("two.lef", text + "</CLUBS></LENEX>");
    LenexLoadResult result;
    Doc doc(lenexLoadDocument(path("two.lef").c_str(), &result));
    ASSERT_NE(doc, nullptr);
    size_t i = 0;
    // The clubs are visited in file order, so i picks the expected text that belongs to each; node
    // 0 means there is no further one.
    for (uint32_t club = xmlFindPath(doc.get(), 0, "LENEX/CLUBS/CLUB"); club != 0;
         club = xmlNextSameName(doc.get(), club), ++i) {
        // Guards expected[i] should the document hold more clubs than were written; the check
        // after the loop catches too few.
        ASSERT_LT(i, expected.size());
        EXPECT_EQ(xmlNodeText(doc.get(), xmlFindAttribute(doc.get(), club, "name")), expected[i])
            << i;
    }
    EXPECT_EQ(i, expected.size());
    EXPECT_EQ(result.replaced, replaced);
}

TEST(LenexEvents, TheDirectoryFindsEventNumbersById)
{
    // Five events in two sessions, with the ids out of order. One has an id but no number, and one
    // has a number but no id.
    const char text[] = "<LENEX><MEETS><MEET><SESSIONS>"
                        "<SESSION number=\"1\"><EVENTS>"
                        "<EVENT eventid=\"30\" number=\"3\"/><EVENT eventid=\"10\" number=\"1\"/>"
                        "<EVENT eventid=\"20\"/></EVENTS></SESSION>"
                        "<SESSION number=\"2\"><EVENTS><EVENT eventid=\"40\" number=\"4\"/>"
                        "<EVENT number=\"5\"/></EVENTS></SESSION>"
                        "</SESSIONS></MEET></MEETS></LENEX>";
    Doc doc(xmlNewDocument(1));
    // sizeof counts the terminating zero, which is not part of the XML.
    ASSERT_EQ(xmlParse(doc.get(), nullptr, text, sizeof text - 1, 0), 1);
    const LenexEventDirectory directory = lenexBuildEventDirectory(doc.get());
    // The event without an id is left out, while id 20 is kept without its number. The entries are
    // ordered by id across the sessions: 10, 20, 30, 40.
    ASSERT_EQ(directory.size(), 4u);
    EXPECT_EQ(directory[0].eventId, 10);
    EXPECT_EQ(directory[3].eventId, 40);
    // An event without a number, an unknown id and a text that is no number all give an empty
    // string, not null.
    const std::pair<const char*, const char*> cases[] = {
        {"10", "1"}, {"30", "3"}, {"40", "4"}, {"20", ""}, {"0", ""}, {"abc", ""}, {"99", ""}};
    for (const auto& [id, number] : cases)
        EXPECT_STREQ(lenexEventNumberOf(directory, id), number) << id;
    EXPECT_STREQ(lenexEventNumberOf(directory, nullptr), "");

    Doc empty(xmlNewDocument(1));
    EXPECT_TRUE(lenexBuildEventDirectory(empty.get()).empty());
}

TEST_F(LenexFile, FileTimesAndSizes)
{
    folder_.write("a.lef", kLenex);
    uint32_t dos = 1;
    ASSERT_EQ(lenexFileDosTime(path("a.lef").c_str(), &dos), 1);
    // A DOS time holds the years since 1980 in its top seven bits and the month in the four below:
    // 44 there means 2024. The file was just written, so the year follows the machine's clock.
    const uint32_t year = 1980 + (dos >> 25);
    EXPECT_GE(year, 2020u);
    EXPECT_GE((dos >> 21) & 15, 1u);
    EXPECT_EQ(lenexFileDosTime(path("none.lef").c_str(), &dos), 0);
    // dos held a valid time from the call before, so a failed call must clear it.
    EXPECT_EQ(dos, 0u);
    EXPECT_EQ(lenexIsLargeFile(path("a.lef").c_str()), 0);
    // A missing file counts as not large; the answer does not tell it from a small one.
    EXPECT_EQ(lenexIsLargeFile(path("none.lef").c_str()), 0);
}

} // namespace
