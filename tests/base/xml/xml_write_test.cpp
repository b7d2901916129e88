// Building documents and writing them as XML text: exact bytes, escaping,
// ordering, the nesting limit, files replaced only when complete, parse and
// write round trips, and xmllint as an independent reader.
#include "base/xml/xml.h"
#include "tests/base/xml_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Builds or parses small documents and compares the written text, or the node listing of
// xmlListNodes, with literal expectations. written() is the shared route: it expects the result 1
// and returns the text from a string, with no file involved. Writing changes the document: its
// nodes are put into document order and get their end nodes, so checks made after a write see the
// ordered form.
std::string written(XmlDocument* doc, int32_t indent = 1)
{
    std::string out;
    EXPECT_EQ(xmlWriteFile(doc, indent, nullptr, &out), 1);
    return out;
}

TEST(XmlWrite, TinyLenexDocument)
{
    XmlDoc doc(xmlNewDocument(1));
    xmlSetEncoding(doc.get(), "ISO-8859-1");
    const uint32_t lenex = xmlAddNode(doc.get(), 0, "LENEX", nullptr, XT_ELEMENT);
    ASSERT_NE(lenex, 0u);
    xmlAddNode(doc.get(), lenex, "MEETS", nullptr, XT_ELEMENT);
    xmlAddAttribute(doc.get(), lenex, "version", "3.0"); // after the child
    // The first xmlAddNode has already fixed the declaration with the encoding set at that time,
    // so both the text and the listing keep ISO-8859-1.
    xmlSetEncoding(doc.get(), "UTF-8");                  // too late for the declaration
    EXPECT_EQ(written(doc.get()), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                                  "<LENEX version=\"3.0\">\r\n"
                                  " <MEETS/>\r\n"
                                  "</LENEX>");
    // This write starts from a document that the first one has already ordered, and it must not
    // add end nodes again.
    EXPECT_EQ(
        written(doc.get(), 0),
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><LENEX version=\"3.0\"><MEETS/></LENEX>");
    // Prepared: document order with end nodes, then navigation works.
    EXPECT_EQ(doc->parents, nullptr);
    EXPECT_EQ(
        xmlListNodes(doc.get()),
        "?xml|@version=1.0|@encoding=ISO-8859-1|?/|<LENEX|@version=3.0|<MEETS|</MEETS|</LENEX|$");
    EXPECT_NE(xmlFindPath(doc.get(), 0, "LENEX/MEETS"), 0u);
}

TEST(XmlWrite, TextsEscapingAndLines)
{
    XmlDoc doc(xmlNewDocument(1));
    const uint32_t root = xmlAddNode(doc.get(), 0, "R", "own text", XT_ELEMENT);
    xmlAddNode(doc.get(), root, "NAME", "a < b & c > d", XT_ELEMENT);
    const uint32_t club = xmlAddNode(doc.get(), root, "CLUB", nullptr, XT_ELEMENT);
    xmlAddAttribute(doc.get(), club, "name", "say \"hi\" it's <x> & \xE4");
    xmlAddIntAttribute(doc.get(), club, "code", -42);
    // Continuation lines are aligned under the first character of the text: 1 blank of indentation
    // plus the 6 characters of the start tag give 7 blanks. The 3 leading blanks of the second
    // line are dropped, and the end tag moves to a line of its own.
    xmlAddNode(doc.get(), root, "NOTE", "line one\n   line two\n\nend", XT_ELEMENT);
    // XML forbids two hyphens in a row inside a comment and a hyphen right before its end. A blank
    // therefore goes between the two and another behind the last one, in addition to the usual
    // blank before the closing mark.
    xmlAddNode(doc.get(), root, nullptr, "a--b-", XT_COMMENT);
    // The sequence ]]> would end the section early. It is split behind its brackets, so the first
    // section holds x]] and the second >y; a reader that joins them gets the original text back.
    xmlAddNode(doc.get(), root, "D", "x]]>y", XT_CDATA);
    EXPECT_EQ(written(doc.get()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<R>own text\r\n"
              " <NAME>a &lt; b &amp; c &gt; d</NAME>\r\n"
              " <CLUB name=\"say &quot;hi&quot; it's &lt;x&gt; &amp; \xE4\" code=\"-42\"/>\r\n"
              " <NOTE>line one\r\n"
              "       line two\r\n"
              "       \r\n"
              "       end\r\n"
              " </NOTE>\r\n"
              " <!-- a- -b-  -->\r\n"
              " <D>\r\n"
              "  <![CDATA[x]]]]><![CDATA[>y]]>\r\n"
              " </D>\r\n"
              "</R>");
}

TEST(XmlWrite, BuildArguments)
{
    XmlDoc doc(xmlNewDocument(1));
    EXPECT_EQ(xmlAddAttribute(doc.get(), 0, "a", "1"), 0u); // empty document
    const uint32_t root = xmlAddNode(doc.get(), 0, "R", nullptr, XT_ELEMENT);
    const uint32_t attribute = xmlAddAttribute(doc.get(), root, "a", "1");
    EXPECT_EQ(xmlAddNode(doc.get(), root, "X", nullptr, XT_ATTRIBUTE), 0u);
    EXPECT_EQ(xmlAddNode(doc.get(), root, "", nullptr, XT_ELEMENT), 0u);
    EXPECT_EQ(xmlAddNode(doc.get(), root, nullptr, nullptr, XT_ELEMENT), 0u);
    // Valid indices end at nodeCount - 1, so this is the first one out of range.
    EXPECT_EQ(xmlAddNode(doc.get(), doc->nodeCount, "X", nullptr, XT_ELEMENT), 0u);
    EXPECT_EQ(xmlAddNode(doc.get(), attribute, "X", nullptr, XT_ELEMENT), 0u);
    EXPECT_EQ(xmlAddAttribute(doc.get(), attribute, "b", "2"), 0u);
    EXPECT_EQ(xmlAddAttribute(doc.get(), root, "", "2"), 0u);
    EXPECT_EQ(xmlAddNode(nullptr, 0, "X", nullptr, XT_ELEMENT), 0u);
    EXPECT_EQ(xmlWriteFile(nullptr, 1, nullptr, nullptr), -1);
    XmlDoc empty(xmlNewDocument(1));
    // -1 means there is no document or nothing in it to write; a write that was tried and failed
    // gives 0, as in the nesting test.
    EXPECT_EQ(xmlWriteFile(empty.get(), 1, nullptr, nullptr), -1);
    // Names must stay below the node kinds also when built.
    for (int i = 0; i < 4700; ++i)
        xmlAddNode(doc.get(), root, ("N" + std::to_string(10000 + i)).c_str(), nullptr, XT_ELEMENT);
    // With its terminator each name takes 7 bytes, so 4700 names would need 32900, more than the
    // 32751 that fit below the kinds. The last additions of the loop are therefore refused
    // already, and their results go unchecked.
    EXPECT_EQ(xmlAddNode(doc.get(), root, "OneNameTooMany", nullptr, XT_ELEMENT), 0u);
    EXPECT_EQ(xmlAddAttribute(doc.get(), root, "oneNameTooMany", "1"), 0u);
}

// Nodes added to a parsed document find their place at the end of their
// parent, after its text runs.
TEST(XmlWrite, AddingToAParsedDocument)
{
    XmlDoc doc = xmlParseText("<A x=\"1\"><B/>tail</A><!-- end -->", 1);
    const uint32_t a = xmlFindPath(doc.get(), 0, "A");
    xmlAddNode(doc.get(), a, "C", "c", XT_ELEMENT);
    xmlAddAttribute(doc.get(), a, "y", "2");
    ASSERT_EQ(xmlPrepareWrite(doc.get()), 1);
    EXPECT_EQ(xmlListNodes(doc.get()), "<A|@x=1|@y=2|<B|</B|T(A)=tail|<C=c|</C|</A|!(A)=end|!/|$");
    // No declaration is written because the parsed text had none; only a document built from
    // nothing gets one.
    EXPECT_EQ(written(doc.get()),
              "<A x=\"1\" y=\"2\">\r\n <B/>\r\n tail\r\n <C>c</C>\r\n</A>\r\n<!-- end -->");
}

// Room made for nodes in the middle of building keeps what was built; the
// ordered document takes exactly the nodes it holds (an unnamed comment has
// no end node).
TEST(XmlWrite, RoomMadeWhileBuilding)
{
    const auto build = [](bool reserve) {
        XmlDoc doc(xmlNewDocument(1));
        xmlAddNode(doc.get(), 0, nullptr, "head", XT_COMMENT);
        const uint32_t root = xmlAddNode(doc.get(), 0, "R", nullptr, XT_ELEMENT);
        xmlAddAttribute(doc.get(), root, "a", "1");
        if (reserve) {
            // Nodes already exist here, so they and their parent links have to survive the move to
            // a larger array. The argument counts room beyond nodeCount, not a total.
            EXPECT_EQ(xmlReserve(doc.get(), 100000), 1);
            EXPECT_GE(doc->nodeCapacity, doc->nodeCount + 100000);
        }
        for (int i = 0; i < 5000; ++i) {
            const uint32_t e = xmlAddNode(doc.get(), root, "E", nullptr, XT_ELEMENT);
            xmlAddIntAttribute(doc.get(), e, "n", i);
            xmlAddNode(doc.get(), e, "C", "data", XT_CDATA);
        }
        // Added behind 5000 elements and their contents, b must still land beside a in the start
        // tag of R, which the head string below checks.
        xmlAddAttribute(doc.get(), root, "b", "2");
        EXPECT_EQ(xmlPrepareWrite(doc.get()), 1);
        EXPECT_EQ(doc->nodeCount, doc->nodeCapacity);
        return written(doc.get());
    };
    const std::string plain = build(false);
    EXPECT_EQ(build(true), plain);
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- head -->\r\n"
                             "<R a=\"1\" b=\"2\">\r\n <E n=\"0\">";
    EXPECT_EQ(plain.substr(0, head.size()), head);
    EXPECT_EQ(xmlReserve(nullptr, 1), 0);
    XmlDoc cleared(xmlNewDocument(1));
    xmlClear(cleared.get());
    // A cleared document is not in the same state as a fresh record: the call fails here but
    // succeeds on the one from xmlCreate(0) below.
    EXPECT_EQ(xmlReserve(cleared.get(), 1), 0);
    // A fresh record without node array gets one, node 0 first; a parse
    // into it makes the document a new document gets.
    XmlDoc bare(xmlCreate(0));
    EXPECT_EQ(xmlReserve(bare.get(), 10), 1);
    EXPECT_EQ(bare->nodeCount, 1u);
    EXPECT_GE(bare->nodeCapacity, 12u);
    const std::string text = "<A x=\"1\"><B>b</B>tail</A>";
    XmlDoc parsed(xmlCreate(0));
    parsed->caseSensitive = 1;
    ASSERT_EQ(xmlParse(parsed.get(), nullptr, text.data(), text.size(), 0), 1);
    EXPECT_EQ(xmlListNodes(parsed.get()), xmlListNodes(xmlParseText(text).get()));
}

TEST(XmlWrite, NestingLimitAndFiles)
{
    XmlTempDir dir;
    // The old content lets a failed write be told from one that has truncated or replaced its
    // target.
    const std::string path = dir.write("out.xml", "old content");
    auto nested = [](int depth) {
        XmlDoc doc(xmlNewDocument(1));
        uint32_t parent = 0;
        for (int i = 0; i < depth; ++i)
            parent = xmlAddNode(doc.get(), parent, "E", nullptr, XT_ELEMENT);
        return doc;
    };
    // The declaration takes no level: 3998 levels of elements are written.
    XmlDoc deep = nested(3998);
    std::string out;
    EXPECT_EQ(xmlWriteFile(deep.get(), 0, nullptr, &out), 1);
    XmlDoc tooDeep = nested(3999);
    // One level more than the limit makes the write give up with 0. The target must keep its old
    // bytes, and the temporary file, named like the target with .~tv added, must be gone.
    EXPECT_EQ(xmlWriteFile(tooDeep.get(), 0, path.c_str(), nullptr), 0);
    EXPECT_EQ(dir.read("out.xml"), "old content");
    EXPECT_FALSE(dir.exists("out.xml.~tv"));

    XmlDoc doc = xmlParseText("<A><B>b</B></A>");
    std::string bytes;
    EXPECT_EQ(xmlWriteFile(doc.get(), 2, path.c_str(), &bytes), 1);
    EXPECT_EQ(dir.read("out.xml"), bytes);
    EXPECT_EQ(bytes, "<A>\r\n  <B>b</B>\r\n</A>");
    EXPECT_FALSE(dir.exists("out.xml.~tv"));
    EXPECT_EQ(xmlWriteFile(doc.get(), 2, dir.path("no/such/folder/x.xml").c_str(), nullptr), 0);
}

TEST(XmlWrite, LevelErrorForAStrayEnd)
{
    XmlDoc doc(xmlNewDocument(1));
    const uint32_t a = xmlPoolAdd(doc->names, "A", -1, 1);
    // xmlAppendNode places the end node directly, with no start node before it, so the writer
    // meets the end of a level that was never opened.
    xmlAppendNode(doc.get(), static_cast<int32_t>(a), XK_ELEMENT_END, nullptr, 0, 0);
    // written() expects 1 here too, so this error shows in the text alone and a caller cannot see
    // it from the result.
    EXPECT_EQ(written(doc.get()), "<LEVELERROR /><!-- ERROR during writing XML -->");
}

// The sample gathers content that writing could easily change: both kinds of quotes in one value,
// text on both sides of a child element, a text over two lines, and CDATA with blanks at its
// edges.
const char kSample[] = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<!DOCTYPE LENEX>
<LENEX version="3.0" note='a "quoted" &amp; &lt;escaped&gt; value'>
  <CONSTRUCTOR name="Tavena"><CONTACT email="a@b.de"/></CONSTRUCTOR>
  <MEETS>
    <MEET name="Stadtmeisterschaft M&#252;nster">
      <!-- sessions follow -->
      <SESSIONS><SESSION number="1">first<POOL lanes="8"/>second &gt; third</SESSION></SESSIONS>
      <REMARK>line one
         line two</REMARK>
      <CODE><![CDATA[  <raw> & ]]></CODE>
      <?app setting="1"?>
    </MEET>
  </MEETS>
</LENEX>)";

// Parse, write, parse: the second document answers like the first. (With
// indent 0 the lines of a multi-line text are joined into the one line.)
TEST(XmlWrite, ParseWriteParse)
{
    XmlDoc first = xmlParseText(kSample, 1);
    // Each indent puts different line breaks and blanks around the nodes. Equal listings show that
    // the parser trims them again instead of taking them for text.
    for (int indent : {1, 3}) {
        std::string text;
        ASSERT_EQ(xmlWriteFile(first.get(), indent, nullptr, &text), 1);
        int32_t r = 0;
        XmlDoc second = xmlParseText(text, 1, &r);
        ASSERT_EQ(r, 1);
        EXPECT_EQ(xmlListNodes(second.get()), xmlListNodes(first.get())) << indent;
        EXPECT_EQ(second->encoding, "ISO-8859-1");
    }
}

#ifdef TV_XMLLINT
TEST(XmlWrite, XmllintReadsWhatIsWritten)
{
    XmlTempDir dir;
    XmlDoc parsed = xmlParseText(kSample, 1);
    XmlDoc built(xmlNewDocument(1));
    xmlSetEncoding(built.get(), "ISO-8859-1");
    const uint32_t root = xmlAddNode(built.get(), 0, "LENEX", nullptr, XT_ELEMENT);
    // FC and F6 are single ISO-8859-1 bytes and fit the encoding set before the first node; under
    // a UTF-8 declaration xmllint would reject them as malformed.
    const uint32_t club =
        xmlAddNode(built.get(), root, "CLUB", "M\xFCller & S\xF6hne <GmbH>", XT_ELEMENT);
    xmlAddAttribute(built.get(), club, "name", "\"Quote\" 'apostrophe' <&>");
    xmlAddNode(built.get(), root, nullptr, "a -- b -", XT_COMMENT);
    xmlAddNode(built.get(), root, "CODE", "x ]]> y", XT_CDATA);
    for (XmlDocument* doc : {parsed.get(), built.get()}) {
        const std::string path = dir.path("lint.xml");
        ASSERT_EQ(xmlWriteFile(doc, 1, path.c_str(), nullptr), 1);
        const std::string command = std::string(TV_XMLLINT) + " --noout \"" + path + "\"";
        // With --noout the exit status alone carries the verdict, 0 for a well-formed file. On
        // failure the written text is shown with the message.
        EXPECT_EQ(std::system(command.c_str()), 0) << dir.read("lint.xml");
    }
}
#endif

} // namespace
