// The lenient XML text parser: what each kind of markup becomes, encodings,
// failures, the name limit, and files read through a window.
#include "base/xml/xml.h"
#include "tests/base/xml_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Feeds texts and files to the parser and compares the resulting nodes, listed as one string by
// xmlListNodes, with a literal or with the listing of another parse. parseList takes text in
// memory, XmlWindow::listFile a file read through a window; both answer "failed" for a result
// other than 1, so their strings can be compared directly. The window is a setting outside the
// document, so it has to be put back after use.
std::string parseList(const std::string& text)
{
    int32_t r = 0;
    XmlDoc doc = xmlParseText(text, 0, &r);
    return r == 1 ? xmlListNodes(doc.get()) : "failed";
}

TEST(XmlParse, LenientMarkup)
{
    struct Case {
        const char* what;
        // One input contains a zero byte, where a plain pointer would end; the s suffix on that
        // literal keeps the bytes behind it.
        std::string in;
        const char* nodes;
    };
    // Text right behind a start tag becomes the element's own text, text after a child a separate
    // run, T. Outer blanks go, inner ones stay, and a line break with the indentation behind it
    // becomes one newline. Where a value contains >, the tag ends there: b gets x, and the rest,
    // y"/>, becomes the text of A, which is left without an end node.
    const Case cases[] = {
        {"three quotings", R"(<E a='x "1"' b="y" c=z/>)", "<E|@a=x \"1\"|@b=y|@c=z|</E|$"},
        {"own text and a text run", "<A>  word  <B/>  second\r\n  line  </A>",
         "<A=word|<B|</B|T(A)=second\nline|</A|$"},
        {"entities", "<A v=\" &lt;&amp;&#228; \">x &gt; y &apos;&quot;</A>",
         "<A=x > y '\"|@v= <&&#228; |</A|$"},
        {"CDATA", "<A><![CDATA[  a <b>  ]]><! [ cdata [ ]]><![CDATA[]]></A>",
         "<A|[(A)=  a <b>  |]|[(A)= |]|[(A)|]|</A|$"},
        {"comments", "<A/><!----><!--  two  words -->", "<A|</A|!(A)|!/|!(A)=two  words|!/|$"},
        {"doctype", "<!DOCTYPE LENEX SYSTEM \"x.dtd\"><LENEX/>",
         "!()=DOCTYPE LENEX SYSTEM \"x.dtd\"|!/|<LENEX|</LENEX|$"},
        {"conditional", "<A><![if IE]></A>", "<A|!(A)=[if IE|!/|</A|$"},
        {"instruction", "<A><?target some data ?></A>", "<A|?target=some data|?/|</A|$"},
        {"declaration", "<?xml version=\"1.0\"?>\n<A/>", "?xml|@version=1.0|?/|<A|</A|$"},
        {"foreign end tag", "<A>x</B>", "<A=x|</B|$"},
        {"extra end tags", "<A/></A></B><C/>", "<A|</A|<C|</C|$"},
        {"missing end tags", "<A><B><C/>", "<A|<B|<C|</C|$"},
        {"'>' in a value ends the tag", "<A b=\"x>y\"/>", "<A=y\"/>|@b=x|$"},
        {"attribute without value", "<A b c = \"1\" =\"2\"/>", "<A|@b|@c=1|</A|$"},
        {"blanks in tags", "< A\tb='1'\r\n/ >< / A >", "<A|@b=1|</A|$"},
        {"unterminated tag", "<A><B x=\"1\"", "<A|<B|@x=1|$"},
        {"unterminated comment", "<A/><!-- open", "<A|</A|!(A)=open|!/|$"},
        {"top-level text dropped", "<A/> junk <B/>", "<A|</A|<B|</B|$"},
        {"control characters",
         "<A x=\"a\x01\tb\">c\rd\0"
         "e</A>"s,
         "<A=cde|@x=a\tb|</A|$"},
        {"only blanks", "  \r\n\t    \n", "$"},
        {"letter first", "x<A/> and more", "failed"},
        {"byte-order mark then letter", "\xEF\xBB\xBFx<A/></A>", "failed"},
        {"high byte first", "\xE4<A/></A>", "failed"},
        {"six bytes", "<A></A", "failed"},
    };
    // The failing inputs begin, after any byte-order mark, with something other than a tag, or are
    // too short at six bytes. Blanks alone are accepted and give an empty document.
    for (const Case& c : cases)
        EXPECT_EQ(parseList(c.in), c.nodes) << c.what;
}

TEST(XmlParse, FailureClearsTheDocument)
{
    // Starting at 1 makes sure that the 0 comes from the parse.
    int32_t r = 1;
    XmlDoc doc = xmlParseText("  junk <A/>", 0, &r);
    EXPECT_EQ(r, 0);
    // After a failure the record still exists but its names are gone, so a caller must check the
    // result before using them.
    EXPECT_EQ(doc->names, nullptr);
    EXPECT_EQ(xmlNodeCount(doc.get()), 0u);
    EXPECT_EQ(xmlParse(nullptr, nullptr, "<A></A>", 7, 0), 0);
}

TEST(XmlParse, DeclarationAndCommentNames)
{
    int32_t r = 0;
    XmlDoc doc = xmlParseText(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><L><E/><!-- note --><E/></L>", 1, &r);
    ASSERT_EQ(r, 1);
    EXPECT_EQ(doc->version, "1.0");
    EXPECT_EQ(doc->encoding, "ISO-8859-1");
    EXPECT_EQ(doc->utf8, 0u);
    // The comment carries the name of the tag before it.
    const uint32_t e = xmlFindPath(doc.get(), 0, "L/E");
    // The comment shares the name of E, so the chain runs from the first E over the comment to the
    // second. Code that walks elements this way has to check the kind.
    const uint32_t comment = xmlNextSameName(doc.get(), e);
    EXPECT_EQ(doc->nodes[comment].kind, XK_COMMENT);
    EXPECT_STREQ(xmlNodeText(doc.get(), comment), "note");
    EXPECT_EQ(doc->nodes[xmlNextSameName(doc.get(), comment)].kind, XK_ELEMENT);
    EXPECT_EQ(doc->names->entryShift, 0); // compacted
}

TEST(XmlParse, EncodingsAreNarrowed)
{
    const std::string text = "<?xml version=\"1.0\"?>\n<A b=\"c\">d\xE4</A>";
    const std::string expected = parseList(text);
    auto wide = [&](const std::string& mark, size_t unit, bool bigEndian) {
        std::string out = mark;
        for (char c : text) {
            // Each byte becomes the low-order byte of a unit whose other bytes stay zero: < is 3C
            // 00 in little-endian and 00 3C in big-endian order. This holds for E4 too, as
            // ISO-8859-1 values equal the first 256 Unicode code points.
            std::string u(unit, '\0');
            u[bigEndian ? unit - 1 : 0] = c;
            out += u;
        }
        return out;
    };
    EXPECT_EQ(parseList("\xEF\xBB\xBF" + text), expected);
    EXPECT_EQ(parseList(wide("", 2, false)), expected);
    EXPECT_EQ(parseList(wide("\xFF\xFE", 2, false)), expected);
    EXPECT_EQ(parseList(wide("\xFE\xFF", 2, true)), expected);
    // This mark begins with the same two bytes as the little-endian two-byte mark above, so the
    // parser has to tell them apart by the zeros that follow.
    EXPECT_EQ(parseList(wide("\xFF\xFE\0\0"s, 4, false)), expected);
    EXPECT_EQ(parseList(wide("\0\0\xFE\xFF"s, 4, true)), expected);
}

// Distinct names must stay below the node kinds; past 32751 bytes the parse
// fails instead of building a tree whose names read as kinds.
TEST(XmlParse, NameLimit)
{
    std::string many = "<R>";
    for (int i = 0; i < 4000; ++i)
        many += "<N" + std::to_string(10000 + i) + "/>"; // 7 bytes of names each
    many += "</R>";
    int32_t r = 0;
    XmlDoc ok = xmlParseText(many, 0, &r);
    EXPECT_EQ(r, 1);
    EXPECT_LT(ok->names->textUsed, kXmlNameIdLimit);
    // The 4000 names above take 28000 bytes, and 1000 more of 7 bytes lead to 35000, past the
    // limit. The unclosed M is not what fails, since missing end tags are accepted.
    std::string tooMany = many + "<M>";
    for (int i = 0; i < 1000; ++i)
        tooMany += "<x" + std::to_string(10000 + i) + "=\"1\"/>";
    XmlDoc failed = xmlParseText(tooMany, 0, &r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(failed->names, nullptr);
}

TEST(XmlParse, Files)
{
    XmlTempDir dir;
    // One document goes through all the loads, so the four failures must leave it able to take the
    // file that succeeds.
    XmlDoc doc(xmlNewDocument(1));
    EXPECT_EQ(xmlLoadFile(doc.get(), nullptr, 1), 0);
    EXPECT_EQ(xmlLoadFile(doc.get(), "", 1), 0);
    EXPECT_EQ(xmlLoadFile(doc.get(), dir.path("missing.xml").c_str(), 1), 0);
    EXPECT_EQ(xmlLoadFile(doc.get(), dir.write("empty.xml", "").c_str(), 1), 0);
    const std::string path = dir.write("meet.lef", "<LENEX><MEETS/></LENEX>");
    EXPECT_EQ(xmlLoadFile(doc.get(), path.c_str(), 1), 1);
    EXPECT_EQ(doc->fileName, path);
    EXPECT_NE(xmlFindPath(doc.get(), 0, "LENEX/MEETS"), 0u);
}

class XmlWindow : public ::testing::Test {
  protected:
    // Runs even when a failed ASSERT leaves a test early, so a small window cannot leak into later
    // tests.
    void TearDown() override { xmlSetParseWindow(0, 0); }
    std::string listFile(const std::string& bytes, size_t window, size_t margin)
    {
        xmlSetParseWindow(window, margin);
        XmlDoc doc(xmlNewDocument(1));
        const int32_t r = xmlLoadFile(doc.get(), dir_.write("w.xml", bytes).c_str(), 0);
        xmlSetParseWindow(0, 0);
        return r == 1 ? xmlListNodes(doc.get()) : "failed";
    }
    XmlTempDir dir_;
};

// Constructs that cross the end of a window are read again after the refill;
// the result equals the whole-file parse.
TEST_F(XmlWindow, RefillsGiveTheSameDocument)
{
    std::string text = "<?xml version=\"1.0\"?>\n<ROOT>\n";
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(i);
        // The filler lengths change in steps of 7 and 13, so window ends fall at shifting places
        // within the constructs.
        text += " <ITEM id=\"" + n + "\" note=\"" +
                std::string(static_cast<size_t>(i * 7 % 90), 'a') + "\">text " + n +
                std::string(static_cast<size_t>(i * 13 % 150), 'b') + "<SUB/>tail" + n +
                "</ITEM>\n <!-- comment " + n + " --><![CDATA[ data " + n + " ]]>\n";
    }
    text += "</ROOT>\n";
    const std::string whole = parseList(text);
    ASSERT_NE(whole, "failed");
    for (size_t window : {307, 401, 1000}) { // longer than every construct
        EXPECT_EQ(listFile(text, window, 0), whole) << window;
        EXPECT_EQ(listFile(text, window, window - 1), whole) << window;
    }
    std::string wide = "\xFF\xFE";
    for (char c : text)
        wide += std::string{c, '\0'};
    // Each character takes two bytes here and 601 is odd, so a window counted in bytes can end in
    // the middle of a character.
    EXPECT_EQ(listFile(wide, 601, 40), whole);
}

// A construct longer than the whole window is cut where the window ends; the
// parse goes on behind it.
TEST_F(XmlWindow, ConstructsLongerThanTheWindow)
{
    const std::string text = "<A>" + std::string(1000, 'x') + "<B n=\"1\"/></A>   ";
    xmlSetParseWindow(128, 32);
    XmlDoc doc(xmlNewDocument(1));
    ASSERT_EQ(xmlLoadFile(doc.get(), dir_.write("long.xml", text).c_str(), 0), 1);
    // The long text may arrive in several nodes, so the lengths are added up over the nodes behind
    // node 0, whatever the number of pieces.
    size_t total = 0;
    for (uint32_t i = 1; i < doc->nodeCount; ++i)
        total += std::string(xmlNodeText(doc.get(), i)).size();
    // 1000 + 1: a smaller sum would mean bytes lost at a cut, a larger one bytes read twice.
    EXPECT_EQ(total, 1001u); // the x's and the attribute value
    EXPECT_NE(xmlFindPath(doc.get(), 0, "A/B[n=1]"), 0u);
}

} // namespace
