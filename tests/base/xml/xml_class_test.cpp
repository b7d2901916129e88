// CDataArray and CXml: the owned document and its progress callback, the
// statistics text, and the operations they pass on to the engine.
#include "base/xml/xmlclass.h"
#include "tests/base/xml_test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void progress(void* context, int32_t percent)
{
    static_cast<std::vector<int32_t>*>(context)->push_back(percent);
}

// The digits in threes by '.', written out the long way.
std::string grouped(unsigned long value)
{
    std::string out;
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            out.insert(out.begin(), '.');
        out.insert(out.begin(), static_cast<char>('0' + value % 10));
        value /= 10;
        ++digits;
    } while (value > 0);
    return out;
}

std::string bigClubs()
{
    std::string text = "<CLUBS>";
    for (int i = 0; i < 400; ++i)
        text += "<CLUB code=\"C" + std::to_string(i) + "\">Verein " + std::to_string(i) + "</CLUB>";
    return text + "</CLUBS>";
}

TEST(XmlClass, StatisticsGroupDigitsInThrees)
{
    CXml xml;
    ASSERT_TRUE(xml.Valid());
    const std::string text = bigClubs();
    ASSERT_EQ(xml.LoadMemory(text.data(), text.size()), 1);
    ASSERT_GE(xml.Items(), 1000u);
    const std::string stats = xml.Statistics();
    const std::string items = grouped(xml.Items());
    EXPECT_EQ(stats, "Items XML: " + items + ", Mem XML: " + grouped(xml.Memory()) + " Bytes");
    EXPECT_EQ(items.size(), 5u); // "1.2xx"
    EXPECT_EQ(items[1], '.');
    // Below a thousand nothing is grouped; the memory never is that small.
    CDataArray empty;
    EXPECT_EQ(empty.Statistics().rfind("Items XML: 1, Mem XML: ", 0), 0u) << empty.Statistics();
    // The destructor is virtual: an object freed through its base frees all.
    std::unique_ptr<CDataArray> base = std::make_unique<CXml>(0);
    EXPECT_EQ(base->Items(), 1u);
}

TEST(XmlClass, LoadsKeepTheProgressAndFailuresKeepTheDocument)
{
    XmlTempDir dir;
    const std::string path = dir.write("clubs.xml", bigClubs());
    std::vector<int32_t> seen;
    CXml xml;
    xml.SetProgress(progress, &seen);
    ASSERT_EQ(xml.Load(path.c_str()), 1);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
    const uint32_t club = xml.FindPath(0, "CLUBS/CLUB[code=C7]");
    EXPECT_STREQ(xml.Text(club), "Verein 7");
    // A file that cannot be read leaves the loaded document as it was.
    const uint32_t items = xml.Items();
    EXPECT_EQ(xml.Load(dir.path("missing.xml").c_str()), 0);
    EXPECT_EQ(xml.ReadSnapshot(path.c_str()), 0); // no snapshot
    EXPECT_EQ(xml.LoadMemory(nullptr, 5), 0);
    EXPECT_EQ(xml.Items(), items);
    EXPECT_EQ(xml.FindPath(0, "CLUBS/CLUB[code=C7]"), club);
    // A snapshot written and read back; the next load still reports.
    const std::string snap = dir.path("clubs.xmlx");
    ASSERT_EQ(xml.WriteSnapshot(snap.c_str()), 1);
    CXml back;
    ASSERT_EQ(back.ReadSnapshot(snap.c_str()), 1);
    EXPECT_EQ(xmlListNodes(back.Document()), xmlListNodes(xml.Document()));
    seen.clear();
    const char small[] = "<A><B>x</B></A>";
    ASSERT_EQ(xml.LoadMemory(small, sizeof small - 1), 1);
    EXPECT_EQ(xml.Document()->progressCallback, &progress);
    EXPECT_STREQ(xml.Text(xml.FindPath(0, "A/B")), "x");
}

TEST(XmlClass, NavigatesEditsAndWrites)
{
    XmlTempDir dir;
    CXml xml;
    const uint32_t root = xml.AddNode(0, "MEET", nullptr);
    const uint32_t first = xml.AddNode(root, "SESSION", "Vormittag");
    xml.AddIntAttribute(first, "number", 1);
    const uint32_t second = xml.AddNode(root, "SESSION", "Nachmittag");
    xml.AddAttribute(second, "number", "2");
    xml.AddNode(root, "POOL", nullptr);
    ASSERT_EQ(xml.Write(dir.path("meet.xml").c_str(), 1), 1);
    EXPECT_EQ(dir.read("meet.xml").find("<SESSION number=\"2\">Nachmittag</SESSION>") !=
                  std::string::npos,
              true)
        << dir.read("meet.xml");

    const uint32_t s1 = xml.FindPath(0, "MEET/SESSION");
    ASSERT_NE(s1, 0u);
    EXPECT_STREQ(xml.Attribute(s1, "number"), "1");
    EXPECT_STREQ(xml.Attribute(s1, "missing"), "");
    const uint32_t s2 = xml.NextSameName(s1);
    EXPECT_STREQ(xml.Text(s2), "Nachmittag");
    EXPECT_EQ(xml.NextSameName(s2), 0u);
    EXPECT_STREQ(xml.Name(xml.NextElement(s2)), "POOL");
    EXPECT_EQ(xml.FirstChild(xml.FindPath(0, "MEET")), s1);
    EXPECT_STREQ(xml.Name(xml.Parent(s2)), "MEET");
    EXPECT_EQ(xml.Path(s2), "/MEET/SESSION");
    EXPECT_GT(xml.Remove(s1), 0u);
    EXPECT_STREQ(xml.Text(xml.FindPath(0, "MEET/SESSION")), "Nachmittag");
    ASSERT_TRUE(xml.Reset());
    EXPECT_EQ(xml.Items(), 1u);
    EXPECT_EQ(xml.FindPath(0, "MEET"), 0u);
}

} // namespace
