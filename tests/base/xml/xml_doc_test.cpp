// Reading a document: navigation, the path language and the search by text,
// over a small Lenex-like meet with three sessions.
#include "base/xml/xml.h"
#include "tests/base/xml_test_util.h"

#include <gtest/gtest.h>

namespace {

// The tests here parse or build small documents and compare the node indexes that the search
// functions return. The fixture parses the meet below anew for each of its tests and keeps the
// first SESSION as the anchor from which the others are reached. Index 0 serves both as the start
// for the whole document and as the answer for nothing found, so a failed lookup can be fed into
// the next call. The last three tests work without the fixture, on cleared, null and newly built
// documents.
const char kMeet[] = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<LENEX version="3.0">
  <MEETS>
    <MEET name="Cup" city="Bonn">
      <NAME>Stadtmeisterschaft</NAME>
      <SESSIONS>
        <SESSION number="1" date="2024-03-01">
          <EVENTS>
            <EVENT eventid="11" number="1"/>
            <EVENT eventid="12" number="2"/>
          </EVENTS>
        </SESSION>
        <POOL lanemin="1" number="2"/>
        <SESSION number="2" date="2024-03-02">
          <EVENTS><EVENT eventid="21" number="3"/></EVENTS>
        </SESSION>
        <SESSION number="3" date="2024-03-03"/>
      </SESSIONS>
    </MEET>
  </MEETS>
</LENEX>)";

// Each test gets its own parsed document, and the handle doc_ releases it when the fixture goes.
class XmlNavigation : public ::testing::Test {
  protected:
    void SetUp() override
    {
        int32_t r = 0;
        doc_ = xmlParseText(kMeet, 1, &r);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a failed
        // parse or an unset first_.
        ASSERT_EQ(r, 1);
        first_ = xmlFindPath(d(), 0, "LENEX/MEETS/MEET/SESSIONS/SESSION");
        ASSERT_NE(first_, 0u);
    }
    XmlDocument* d() { return doc_.get(); }
    // A missing attribute gives index 0, whose text is empty, so a wrong lookup shows up as a
    // failed comparison with "".
    std::string attr(uint32_t element, const char* name)
    {
        return xmlNodeText(d(), xmlFindAttribute(d(), element, name));
    }
    XmlDoc doc_;
    uint32_t first_ = 0;
};

TEST_F(XmlNavigation, RepeatedElements)
{
    EXPECT_EQ(attr(first_, "number"), "1");
    const uint32_t second = xmlNextSameName(d(), first_); // POOL between is skipped
    const uint32_t third = xmlNextSameName(d(), second);
    EXPECT_EQ(attr(second, "number"), "2");
    EXPECT_EQ(attr(third, "number"), "3");
    // The third SESSION is the last one, so 0 ends a loop over equal names.
    EXPECT_EQ(xmlNextSameName(d(), third), 0u);
    EXPECT_STREQ(xmlNodeName(d(), xmlNextElement(d(), first_)), "POOL");
    EXPECT_EQ(xmlNextElement(d(), third), 0u);
}

TEST_F(XmlNavigation, PathSteps)
{
    const uint32_t second = xmlNextSameName(d(), first_);
    const uint32_t sessions = xmlFindPath(d(), 0, "LENEX/MEETS/MEET/SESSIONS");
    struct Case {
        uint32_t start;
        const char* path;
        uint32_t expected;
    };
    // A number after '#' counts from 1 among siblings of that name: #2 is the second SESSION
    // although a POOL lies between, #4 exceeds the three there are, and #0 matches nothing.
    // Leading blanks are skipped and '>' separates steps like '/'. A text after '=' must match in
    // full, so "Stadt" does not find "Stadtmeisterschaft". The last case gives 1 because the
    // declaration is the first node behind node 0.
    const Case cases[] = {
        {0, "LENEX/MEETS/MEET/SESSIONS/SESSION#2", second},
        {0, "LENEX/MEETS/MEET/SESSIONS/SESSION[number=2]", second},
        {0, "LENEX/MEETS/MEET/SESSIONS/SESSION[number=2]#2", second},
        {0, "  LENEX>MEETS>MEET>SESSIONS>SESSION", first_},
        {sessions, "SESSION[date]#2", first_}, // a condition takes the first match
        {sessions, "SESSION#4", 0},
        {sessions, "SESSION#0", 0},
        {sessions, "SESSION[number=4]", 0},   // a value the document lacks
        {sessions, "SESSION[lanemin]", 0},    // the attribute is the POOL's
        {0, "LENEX/MEETS/MEET/SESSIONS/", 0}, // trailing separator
        {0, "LENEX//MEETS", 0},
        {0, "MEETS", 0}, // not at the top level
        {0, "LENEX/MEETS/MEET/NAME=Stadtmeisterschaft", xmlFindPath(d(), 0, "*NAME")},
        {0, "LENEX/MEETS/MEET/NAME=Stadt", 0},
        {0, "LENEX/MEETS/MEET/RESULTS", 0}, // a name the document lacks
        {0, "LENEX/./MEETS", 0},
        {0, "xml", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xmlFindPath(d(), c.start, c.path), c.expected) << c.path;
    // Looking names up adds none.
    const uint32_t names = d()->names->entryCount;
    // Neither the element name nor the attribute name occurs in the document; a lookup that stored
    // them would raise entryCount.
    xmlFindPath(d(), 0, "LENEX/UNKNOWN[whatever=x]");
    EXPECT_EQ(d()->names->entryCount, names);
}

TEST_F(XmlNavigation, PathsStayInsideTheirStart)
{
    const uint32_t second = xmlNextSameName(d(), first_);
    const uint32_t third = xmlNextSameName(d(), second);
    EXPECT_EQ(attr(xmlFindPath(d(), first_, "EVENTS/EVENT"), "eventid"), "11");
    EXPECT_EQ(attr(xmlFindPath(d(), first_, "EVENTS/EVENT#2"), "eventid"), "12");
    EXPECT_EQ(attr(xmlFindPath(d(), second, "EVENTS/EVENT"), "eventid"), "21");
    EXPECT_EQ(xmlFindPath(d(), third, "EVENTS/EVENT"), 0u);
    // The first SESSION holds two events. A search running past its end would count event 21 of
    // the second SESSION as the third.
    EXPECT_EQ(xmlFindPath(d(), first_, "EVENTS/EVENT#3"), 0u);
}

TEST_F(XmlNavigation, AnyDepth)
{
    // The leading '*' looks below the start at every depth and takes the first match in document
    // order.
    EXPECT_EQ(attr(xmlFindPath(d(), 0, "*EVENT"), "eventid"), "11");
    EXPECT_EQ(attr(xmlFindPath(d(), 0, "*EVENT[eventid=21]"), "eventid"), "21");
    // The first SESSION has no EVENT number 3: the search goes on with the next.
    EXPECT_EQ(attr(xmlFindPath(d(), 0, "*SESSION/EVENTS/EVENT[number=3]"), "eventid"), "21");
    // The first SESSION does have a second EVENT, number 12, yet the counted step finds nothing in
    // a path that begins with '*'.
    EXPECT_EQ(xmlFindPath(d(), 0, "*SESSION/EVENTS/EVENT#2"), 0u); // no counts here
    // Event 11 belongs to the first SESSION, so a search from the second one must not look back to
    // it.
    EXPECT_EQ(xmlFindPath(d(), xmlNextSameName(d(), first_), "*EVENT[eventid=11]"), 0u);
    EXPECT_EQ(xmlFindPath(d(), 0, "*xml"), 0u); // the first node of the document is no candidate
    EXPECT_EQ(xmlFindPath(d(), 0, "*LENEX"), xmlFindPath(d(), 0, "LENEX"));
}

TEST_F(XmlNavigation, AttributesChildrenAndEnds)
{
    const uint32_t meet = xmlFindPath(d(), 0, "LENEX/MEETS/MEET");
    // The version attribute sits on LENEX, an ancestor, and is not inherited by MEET.
    EXPECT_EQ(xmlFindAttribute(d(), meet, "version"), 0u);
    EXPECT_EQ(xmlFindAttribute(d(), xmlFindPath(d(), 0, "LENEX/MEETS"), "name"), 0u); // the child's
    EXPECT_STREQ(xmlNodeText(d(), 0), "");
    // Attribute positions count from 1: name is 1 and city is 2, so both 3 and 0 answer with 0.
    EXPECT_STREQ(xmlNodeName(d(), xmlAttributeAt(d(), meet, 2)), "city");
    EXPECT_STREQ(xmlNodeText(d(), xmlAttributeAt(d(), meet, 2)), "Bonn");
    EXPECT_EQ(xmlAttributeAt(d(), meet, 3), 0u);
    EXPECT_EQ(xmlAttributeAt(d(), meet, 0), 0u);
    EXPECT_STREQ(xmlNodeName(d(), xmlFirstChild(d(), meet)), "NAME");
    // POOL has attributes but no content, and attributes do not count as children.
    EXPECT_EQ(xmlFirstChild(d(), xmlFindPath(d(), 0, "*POOL")), 0u);
    // Node 0 stands for the document itself; its first child is the declaration at index 1.
    EXPECT_EQ(xmlFirstChild(d(), 0), 1u);
    const uint32_t end = xmlElementEnd(d(), meet);
    EXPECT_EQ(d()->nodes[end].kind, XK_ELEMENT_END);
    EXPECT_STREQ(xmlNodeName(d(), end), "MEET");
    EXPECT_EQ(xmlNodeCount(d()), d()->nodeCount);
    // The node count is the first index past the array, so this and the next call check the upper
    // bound.
    EXPECT_STREQ(xmlNodeName(d(), xmlNodeCount(d())), "");
    EXPECT_EQ(xmlFindAttribute(d(), xmlNodeCount(d()), "number"), 0u);
}

TEST_F(XmlNavigation, FindByText)
{
    const uint32_t second = xmlNextSameName(d(), first_);
    // The three flags ask for exact case, for the whole value instead of a part, and for a search
    // in attributes. A hit in an attribute returns the element that carries it, here the SESSION
    // with that date.
    EXPECT_EQ(xmlFindByText(d(), 0, "2024-03-02", 1, 1, 1), second);
    EXPECT_EQ(xmlFindByText(d(), 0, "03-02", 1, 0, 1), second);
    // The stored value is "Bonn", so the lower-case form only matches once the first flag is 0, as
    // in the next call.
    EXPECT_EQ(xmlFindByText(d(), 0, "bonn", 1, 1, 1), 0u);
    EXPECT_EQ(xmlFindByText(d(), 0, "bonn", 0, 1, 1), xmlFindPath(d(), 0, "*MEET"));
    // The date belongs to the element at second; starting one index later leaves that element out.
    EXPECT_EQ(xmlFindByText(d(), second + 1, "2024-03-02", 1, 1, 1), 0u);
    EXPECT_EQ(xmlFindByText(d(), 0, "", 1, 1, 1), 0u);
    // Without inAttributes, the element's own text.
    EXPECT_EQ(xmlFindByText(d(), 0, "meister", 1, 0, 0), xmlFindPath(d(), 0, "*NAME"));
}

TEST(XmlDocument, ClearedAndNullDocumentsAnswerNothing)
{
    XmlDoc doc = xmlParseText("<A x=\"1\"><B/></A>");
    // Clearing empties the document but leaves the object in place, so the handle still owns it
    // and the calls below may use it.
    xmlClear(doc.get());
    EXPECT_EQ(xmlNodeCount(doc.get()), 0u);
    EXPECT_EQ(xmlFindPath(doc.get(), 0, "A"), 0u);
    EXPECT_EQ(xmlFirstChild(doc.get(), 0), 0u);
    // A successful append returns a text id, for which this file accepts 0 as well, so failure
    // needs the separate value -1.
    EXPECT_EQ(xmlAppendNode(doc.get(), 1, XK_ELEMENT, "x", 1, 1), -1);
    EXPECT_EQ(xmlAddNode(doc.get(), 0, "A", nullptr, XT_ELEMENT), 0u);
    EXPECT_STREQ(xmlNodeText(nullptr, 1), "");
    EXPECT_EQ(xmlNextSameName(nullptr, 0), 0u);
    EXPECT_EQ(xmlCompact(nullptr, 1), 0u);
}

TEST(XmlDocument, AppendNormalisesTexts)
{
    XmlDoc doc(xmlNewDocument(1));
    struct Case {
        const char* in;
        int32_t trim;
        const char* out;
    };
    // Only the five named entities with their semicolon are replaced; numeric, unknown and
    // unfinished ones stay as written. With trim set, outer blanks go, line ends become a single
    // \n and the indentation of following lines is dropped. Without it blanks stay, but the
    // control bytes 0x01 and 0x1F are still removed while 0x7F, tab and line feed remain.
    const Case cases[] = {
        {"  a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos;  ", 1, "a <b> & \"c\" 'd'"},
        {"&#228; &amp &unknown; &", 1, "&#228; &amp &unknown; &"},
        {"line one\r\n      line two\r\n\tthree  \r\n", 1, "line one\nline two\nthree"},
        {" \x01keep\x1F\x7F blanks ", 0, " keep\x7F blanks "},
        {"tab\tand\nlf", 0, "tab\tand\nlf"},
        {"\xE4\xA0\xFF", 1, "\xE4\xA0\xFF"}, // bytes from 0x80 on are no blanks
        {" \t\r\n", 1, ""},
    };
    for (const Case& c : cases) {
        // The signed 64-bit result has room for every 32-bit text id besides the -1 for failure.
        const int64_t id = xmlAppendNode(doc.get(), 1, XK_ELEMENT, c.in,
                                         static_cast<int32_t>(strlen(c.in)), c.trim);
        ASSERT_GE(id, 0);
        EXPECT_STREQ(xmlPoolText(doc->texts, static_cast<uint32_t>(id)), c.out) << c.in;
    }
    // With name and kind 0 the text is only pooled.
    const uint32_t count = doc->nodeCount;
    EXPECT_GT(xmlAppendNode(doc.get(), 0, 0, "pooled", 6, 1), 0);
    EXPECT_EQ(doc->nodeCount, count);
}

TEST(XmlDocument, LifecycleAndSettings)
{
    XmlDoc doc(xmlNewDocument(1));
    EXPECT_EQ(doc->nodeCount, 1u);
    EXPECT_EQ(doc->nodeCapacity, 4096u);
    EXPECT_EQ(doc->encoding, "UTF-8");
    EXPECT_EQ(doc->version, "1.0");
    // The result is 1 for the single-byte encoding and 0 for UTF-8, the reverse of the utf8 field.
    // A null name falls back to UTF-8.
    EXPECT_EQ(xmlSetEncoding(doc.get(), "ISO-8859-1"), 1);
    EXPECT_EQ(doc->utf8, 0u);
    EXPECT_EQ(xmlSetEncoding(doc.get(), "utf-8"), 0);
    EXPECT_EQ(doc->utf8, 1u);
    EXPECT_EQ(xmlSetEncoding(doc.get(), nullptr), 0);
    EXPECT_EQ(doc->encoding, "UTF-8");
    EXPECT_STREQ(xmlSetVersion(doc.get(), ""), "1.0");
    EXPECT_STREQ(xmlSetVersion(doc.get(), "1.1"), "1.1");
    // Node growth: 4096 -> 8192 -> 16384.
    for (int i = 0; i < 9000; ++i)
        xmlAppendNode(doc.get(), 1, XK_ELEMENT, nullptr, 0, 0);
    // The new document already has one node, so 9000 more make 9001, which no longer fit into
    // 8192.
    EXPECT_EQ(doc->nodeCapacity, 16384u);
    EXPECT_GT(xmlCompact(doc.get(), 1), 9001u * 8);
    // Compacting gives up the spare room, so the capacity equals the nodes in use.
    EXPECT_EQ(doc->nodeCapacity, doc->nodeCount);
}

} // namespace
