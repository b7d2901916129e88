// Real Lenex files written by meet programs (the shared test data, skipped
// when absent): known counts found by path, and parse, write and snapshot
// round trips that answer like the original.
#include "base/xml/xml.h"
#include "tests/base/xml_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Loads sample files and compares them with fixed counts, then with copies of themselves. The
// counts come from walking paths: one helper follows the repetitions below a single parent, the
// other sums that over the parents. The fixture skips its tests when the data directory lacks the
// first listed file. Its loader reads text files and snapshots alike, so the round trips use the
// same call for the original and both copies.
std::string lenexFile(const char* name)
{
    return std::string(TV_TEST_DATA_DIR) + "/lenex/" + name;
}

// Repetitions of the path's last step below each match of the parent path.
int countEach(const XmlDocument* doc, uint32_t start, const char* path)
{
    int n = 0;
    // Index 0 means that nothing was found, so a missing path yields a count of 0 and the loop
    // body never runs.
    for (uint32_t i = xmlFindPath(doc, start, path); i != 0; i = xmlNextSameName(doc, i))
        ++n;
    return n;
}

// Starts one count at each match of the outer path and adds them up. For the first file that means
// the events of 2 sessions, which together must give 31.
int countNested(const XmlDocument* doc, const char* outer, const char* inner)
{
    int n = 0;
    for (uint32_t i = xmlFindPath(doc, 0, outer); i != 0; i = xmlNextSameName(doc, i))
        n += countEach(doc, i, inner);
    return n;
}

struct LenexCase {
    const char* file;
    int sessions;
    int events;
    int clubs;
    int athletes;
    const char* constructor;
};

// The first entry also serves as the probe for whether the sample data is there.
const LenexCase kFiles[] = {
    {"js-lenex_Meet-Ausschreibung.lef", 2, 31, 9, 158, "SPLASH Meet Manager 11"},
    {"lenex-java_example-entries.lef", 7, 35, 44, 136, "SPLASH Meet Manager 2007"},
    {"lenex-java_example-results.lef", 7, 35, 44, 136, "SPLASH Meet Manager 2007"},
};

class XmlLenex : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(lenexFile(kFiles[0].file)))
            GTEST_SKIP() << "no Lenex files at " << TV_TEST_DATA_DIR;
    }
    // A failed load is reported but does not stop the test, since a function that returns a value
    // cannot use the ASSERT macros. The caller then goes on with whatever the document holds.
    XmlDoc load(const std::string& path)
    {
        XmlDoc doc(xmlNewDocument(1));
        EXPECT_EQ(xmlLoadFile(doc.get(), path.c_str(), 1), 1) << path;
        return doc;
    }
};

TEST_F(XmlLenex, KnownCountsByPath)
{
    const char* meet = "LENEX/MEETS/MEET";
    for (const LenexCase& c : kFiles) {
        XmlDoc doc = load(lenexFile(c.file));
        SCOPED_TRACE(c.file);
        EXPECT_EQ(doc->encoding, "UTF-8");
        EXPECT_EQ(doc->version, "1.0");
        EXPECT_STREQ(
            xmlNodeText(doc.get(),
                        xmlFindAttribute(doc.get(), xmlFindPath(doc.get(), 0, "LENEX"), "version")),
            "3.0");
        EXPECT_STREQ(
            xmlNodeText(doc.get(),
                        xmlFindAttribute(doc.get(), xmlFindPath(doc.get(), 0, "LENEX/CONSTRUCTOR"),
                                         "name")),
            c.constructor);
        EXPECT_EQ(countEach(doc.get(), 0, (std::string(meet) + "/SESSIONS/SESSION").c_str()),
                  c.sessions);
        EXPECT_EQ(countNested(doc.get(), "LENEX/MEETS/MEET/SESSIONS/SESSION", "EVENTS/EVENT"),
                  c.events);
        EXPECT_EQ(countEach(doc.get(), 0, (std::string(meet) + "/CLUBS/CLUB").c_str()), c.clubs);
        EXPECT_EQ(countNested(doc.get(), "LENEX/MEETS/MEET/CLUBS/CLUB", "ATHLETES/ATHLETE"),
                  c.athletes);
        // Here the path starts at SESSION without naming its parents and picks it by attribute
        // value. It holds for the whole table, as each listed file has at least two sessions.
        EXPECT_NE(xmlFindPath(doc.get(), 0, "*SESSION[number=2]/EVENTS/EVENT"), 0u);
    }
    // This file has record lists instead of a meet, so it is counted apart from the table: 133
    // records summed over 14 lists.
    XmlDoc records = load(lenexFile("lenex-java_example-records.lef"));
    EXPECT_EQ(countEach(records.get(), 0, "LENEX/RECORDLISTS/RECORDLIST"), 14);
    EXPECT_EQ(countNested(records.get(), "LENEX/RECORDLISTS/RECORDLIST", "RECORDS/RECORD"), 133);
}

TEST_F(XmlLenex, RoundTripsAnswerAlike)
{
    XmlTempDir dir;
    for (const char* file : {"js-lenex_Meet-Ausschreibung.lef", "lenex-java_example-records.lef",
                             "lenex-java_example-results.lef"}) {
        SCOPED_TRACE(file);
        XmlDoc doc = load(lenexFile(file));
        const std::string nodes = xmlListNodes(doc.get());
        const std::string text = dir.path("copy.lef");
        ASSERT_EQ(xmlWriteFile(doc.get(), 1, text.c_str(), nullptr), 1);
        // The temporary document lives until the end of the full expression, so the pointer taken
        // from it stays valid while the list is built.
        EXPECT_EQ(xmlListNodes(load(text).get()), nodes);
#ifdef TV_XMLLINT
        EXPECT_EQ(std::system((std::string(TV_XMLLINT) + " --noout \"" + text + "\"").c_str()), 0);
#endif
        const std::string snapshot = dir.path("copy.xmlx");
        ASSERT_EQ(xmlWriteSnapshot(doc.get(), snapshot.c_str(), nullptr, 1), 1);
        EXPECT_EQ(xmlListNodes(load(snapshot).get()), nodes);
        // The snapshot must be smaller than a quarter of the source file: for a source of 100000
        // bytes, fewer than 25000.
        EXPECT_LT(std::filesystem::file_size(snapshot),
                  std::filesystem::file_size(lenexFile(file)) / 4);
    }
}

} // namespace
