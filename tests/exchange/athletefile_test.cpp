// The athlete registration file: searches by name and id find values that
// contain the text (Meier finds Obermeier, 123 finds 51234), the search
// starts at its start node, an athlete without classes never takes those of
// the next one, and a missing, empty or garbled file finds nothing.
#include "exchange/athletefile.h"

#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kFile[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                     "<LICENSES>\n"
                     " <ATHLETE lastname=\"Meier\" firstname=\"Anna\" birthdate=\"2008-04-01\""
                     " gender=\"F\" license=\"123\" license_dsv=\"345678\" license_ipc=\"77\">\n"
                     "  <HANDICAP free=\"S5\" breast=\"SB4\" medley=\"SM5\" exception=\"\"/>\n"
                     " </ATHLETE>\n"
                     " <ATHLETE lastname=\"Obermeier\" firstname=\"Ben\" birthdate=\"2010\""
                     " gender=\"M\" license=\"51234\"/>\n"
                     " <ATHLETE lastname=\"Schulz\" firstname=\"Cem\" gender=\"M\" license=\"9\">\n"
                     "  <HANDICAP free=\"S9\" breast=\"SB8\" medley=\"SM9\" exception=\"AB\"/>\n"
                     " </ATHLETE>\n"
                     "</LICENSES>\n";

class AthleteFile : public ::testing::Test {
  protected:
    void SetUp() override { folder.write("license.xml", kFile); }
    void TearDown() override { dsvAthleteFileFree(); }
    // The last names of every hit, searched as the person dialog does.
    static std::vector<std::string> hits(int32_t id, const char* name)
    {
        std::vector<std::string> names;
        for (uint32_t node = dsvAthleteFileFind(id, name, 0); node != 0;
             node = dsvAthleteFileFind(id, name, node + 1)) {
            AthleteFileEntry entry;
            dsvAthleteFileEntry(&entry, node);
            names.push_back(entry.lastname ? entry.lastname : "(HANDICAP)");
        }
        return names;
    }
    TestFolder folder;
};

TEST_F(AthleteFile, SearchesFindValuesThatContainTheText)
{
    ASSERT_EQ(dsvAthleteFileLoad((folder / "license.xml").c_str()), 1);
    EXPECT_TRUE(dsvAthleteFileWasRead());
    EXPECT_FALSE(dsvAthleteFileIsUtf8());
    using Names = std::vector<std::string>;
    EXPECT_EQ(hits(0, "Meier"), (Names{"Meier", "Obermeier"}));
    EXPECT_EQ(hits(0, "MEIER"), (Names{"Meier", "Obermeier"})); // case ignored
    EXPECT_EQ(hits(123, nullptr), (Names{"Meier", "Obermeier"}));
    EXPECT_EQ(hits(0, "SB"), (Names{"(HANDICAP)", "(HANDICAP)"})); // classes are on the child
    EXPECT_EQ(hits(0, "nobody"), Names{});
    EXPECT_EQ(hits(0, ""), Names{});
    EXPECT_EQ(hits(0, nullptr), Names{});

    // The search starts at its start node: the hit itself is found again.
    const uint32_t first = dsvAthleteFileFind(0, "Meier", 0);
    ASSERT_GT(first, 0u);
    EXPECT_EQ(dsvAthleteFileFind(0, "Meier", first), first);
}

TEST_F(AthleteFile, AnAthleteReadsItsOwnAttributesAndClassesOnly)
{
    ASSERT_EQ(dsvAthleteFileLoad((folder / "license.xml").c_str()), 1);
    AthleteFileEntry entry;
    dsvAthleteFileEntry(&entry, dsvAthleteFileFind(0, "Anna", 0));
    ASSERT_NE(entry.lastname, nullptr);
    EXPECT_STREQ(entry.lastname, "Meier");
    EXPECT_STREQ(entry.firstname, "Anna");
    EXPECT_STREQ(entry.birthdate, "2008-04-01");
    EXPECT_STREQ(entry.gender, "F");
    EXPECT_STREQ(entry.license, "123");
    EXPECT_STREQ(entry.license_dsv, "345678");
    EXPECT_STREQ(entry.license_ipc, "77");
    EXPECT_STREQ(entry.free, "S5");
    EXPECT_STREQ(entry.breast, "SB4");
    EXPECT_STREQ(entry.medley, "SM5");

    // Obermeier has no HANDICAP child; Schulz after him has one.
    dsvAthleteFileEntry(&entry, dsvAthleteFileFind(0, "Ben", 0));
    EXPECT_STREQ(entry.lastname, "Obermeier");
    EXPECT_EQ(entry.free, nullptr);
    EXPECT_EQ(entry.breast, nullptr);
    EXPECT_EQ(entry.medley, nullptr);
    EXPECT_EQ(entry.exception, nullptr);
    EXPECT_EQ(entry.license_dsv, nullptr);

    // The last athlete's range ends with the document.
    dsvAthleteFileEntry(&entry, dsvAthleteFileFind(0, "Cem", 0));
    EXPECT_STREQ(entry.lastname, "Schulz");
    EXPECT_STREQ(entry.exception, "AB");
    EXPECT_EQ(entry.birthdate, nullptr);
}

TEST_F(AthleteFile, WithoutAUsableFileNothingIsFound)
{
    AthleteFileEntry entry;
    // Nothing loaded.
    EXPECT_EQ(dsvAthleteFileFind(0, "Meier", 0), 0u);
    EXPECT_EQ(dsvAthleteFileEntry(&entry, 5)->lastname, nullptr);

    folder.write("garbled.xml", "this is not XML <ATHLETE lastname=\"Meier\"/>");
    folder.write("empty.xml", "");
    folder.write("cut.xml", "<LICENSES><ATHLETE lastname=\"Mei");
    for (const char* name : {"missing.xml", "garbled.xml", "empty.xml"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(dsvAthleteFileLoad((folder / name).c_str()), 1);
        EXPECT_FALSE(dsvAthleteFileWasRead());
        EXPECT_EQ(dsvAthleteFileFind(0, "Meier", 0), 0u);
        EXPECT_EQ(dsvAthleteFileFind(123, nullptr, 0), 0u);
        EXPECT_EQ(dsvAthleteFileEntry(&entry, 1)->lastname, nullptr);
    }
    // A cut file is read leniently; whatever it holds is found or not, and
    // nothing breaks.
    ASSERT_EQ(dsvAthleteFileLoad((folder / "cut.xml").c_str()), 1);
    for (uint32_t node = dsvAthleteFileFind(0, "e", 0); node != 0;
         node = dsvAthleteFileFind(0, "e", node + 1))
        dsvAthleteFileEntry(&entry, node);

    // Loading another file frees the first.
    ASSERT_EQ(dsvAthleteFileLoad((folder / "license.xml").c_str()), 1);
    ASSERT_EQ(dsvAthleteFileLoad((folder / "missing.xml").c_str()), 1);
    EXPECT_EQ(dsvAthleteFileFind(0, "Meier", 0), 0u);
}

TEST_F(AthleteFile, TheShippedEmptyFileIsValidAndFindsNothing)
{
    const std::string shipped = TV_REFDATA_DIR "/license.xml";
    ASSERT_EQ(dsvAthleteFileLoad(shipped.c_str()), 1);
    EXPECT_TRUE(dsvAthleteFileWasRead());
    AthleteFileEntry entry;
    for (const char* text : {"a", "e", "1", "2"})
        for (uint32_t node = dsvAthleteFileFind(0, text, 0); node != 0;
             node = dsvAthleteFileFind(0, text, node + 1))
            EXPECT_EQ(dsvAthleteFileEntry(&entry, node)->lastname, nullptr) << text;
}

} // namespace
