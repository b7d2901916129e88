// The lenient XML text parser: what each kind of markup becomes, encodings,
// failures, the name limit, and files read through a window.
#include "base/xml/xml.h"
#include "tests/base/xml_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace std::string_literals;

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
        std::string in;
        const char* nodes;
    };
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
    for (const Case& c : cases)
        EXPECT_EQ(parseList(c.in), c.nodes) << c.what;
}

TEST(XmlParse, FailureClearsTheDocument)
{
    int32_t r = 1;
    XmlDoc doc = xmlParseText("  junk <A/>", 0, &r);
    EXPECT_EQ(r, 0);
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
    const uint32_t comment = xmlNextSameName(doc.get(), e);
    EXPECT_EQ(doc->nodes[comment].kind, XK_COMMENT);
    EXPECT_STREQ(xmlNodeText(doc.get(), comment), "note");
    EXPECT_EQ(doc->nodes[xmlNextSameName(doc.get(), comment)].kind, XK_ELEMENT);
    EXPECT_EQ(doc->names->entryShift, 0); // compacted
}

// Code points in UTF-16 or UTF-32 of either byte order, after the mark.
std::string wideText(const std::u32string& text, const std::string& mark, size_t unit,
                     bool bigEndian)
{
    std::string out = mark;
    const auto put = [&](uint32_t u) {
        for (size_t k = 0; k < unit; ++k) {
            const size_t shift = 8 * (bigEndian ? unit - 1 - k : k);
            out += static_cast<char>((u >> shift) & 0xFF);
        }
    };
    for (const char32_t c : text) {
        if (unit == 2 && c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(static_cast<uint32_t>(c));
        }
    }
    return out;
}

// UTF-16 and UTF-32 are converted to 1252 with or without a mark;
// characters 1252 lacks (here "\u0141", "\u017A" and a swimmer outside the
// basic plane) become '?'.
TEST(XmlParse, WideEncodingsAreConverted)
{
    const std::string expected = parseList("<?xml version=\"1.0\"?>\n<A b=\"?\xF3"
                                           "d?\">M\xFCller ?</A>");
    const std::u32string text =
        U"<?xml version=\"1.0\"?>\n<A b=\"\u0141\u00F3d\u017A\">M\u00FCller \U0001F3CA</A>";
    EXPECT_EQ(parseList("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<A b=\"?\xF3"
                        "d?\">M\xFCller ?</A>"),
              expected);
    const struct {
        const char* what;
        std::string mark;
        size_t unit;
        bool bigEndian;
    } forms[] = {
        {"UTF-16LE", "", 2, false}, {"UTF-16LE mark", "\xFF\xFE", 2, false},
        {"UTF-16BE", "", 2, true},  {"UTF-16BE mark", "\xFE\xFF", 2, true},
        {"UTF-32LE", "", 4, false}, {"UTF-32LE mark", "\xFF\xFE\0\0"s, 4, false},
        {"UTF-32BE", "", 4, true},  {"UTF-32BE mark", "\0\0\xFE\xFF"s, 4, true},
    };
    for (const auto& f : forms)
        EXPECT_EQ(parseList(wideText(text, f.mark, f.unit, f.bigEndian)), expected) << f.what;
    int32_t r = 0;
    XmlDoc doc = xmlParseText(wideText(text, "\xFF\xFE", 2, false), 0, &r);
    ASSERT_EQ(r, 1);
    EXPECT_EQ(doc->encoding, "windows-1252"); // what the texts now are
    EXPECT_EQ(doc->utf8, 0u);
    // A blank before the first tag tells the form as well as the '<' does.
    EXPECT_EQ(parseList(wideText(U" \n" + text, "", 2, true)), expected);
}

TEST(XmlParse, UndecodableWideTextIsRefused)
{
    const std::string cases[] = {
        wideText(U"<A>x</A>", "\xFF\xFE", 2, false) + "\x00\xD8"s, // a lone leading surrogate
        wideText(U"<A>", "", 2, true) + "\xDC\x00"s + wideText(U"</A>", "", 2, true),
        wideText(U"<A>", "", 4, false) + "\x00\x00\x11\x00"s + wideText(U"</A>", "", 4, false),
        wideText(U"<A>x</A>", "\xFE\xFF", 2, true) + "\x00"s, // half a unit at the end
    };
    for (const std::string& bytes : cases) {
        int32_t r = 1;
        XmlDoc doc = xmlParseText(bytes, 0, &r);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(doc->parseError, XE_UNDECODABLE);
        EXPECT_EQ(xmlNodeCount(doc.get()), 0u); // cleared
    }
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
    std::string tooMany = many + "<M>";
    for (int i = 0; i < 1000; ++i)
        tooMany += "<x" + std::to_string(10000 + i) + "=\"1\"/>";
    XmlDoc failed = xmlParseText(tooMany, 0, &r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(failed->names, nullptr);
}

// The bound of attributes counts those of each tag (the declaration's
// too) that the parse keeps; one past it fails the parse before its name is
// stored, and the document is cleared.
TEST(XmlParse, AttributesPastTheBoundOfATagFailTheParse)
{
    struct Case {
        const char* text;
        int32_t result;
    };
    const Case cases[] = {
        {"<A a='1' b='2'><B c='3' d='4'/></A>", 1},
        {"<?xml version='1.0' encoding='UTF-8'?><A a='1' b='2'/>", 1},
        {"<A a='1' ='x' b='2'/>", 1}, // a value without a name is dropped
        {"<A a='1' b='2' c='3'/>", 0},
        {"<?xml version='1.0' encoding='UTF-8' standalone='yes'?><A/>", 0},
        {"<A><B a b c/></A>", 0}, // names without values count as well
    };
    for (const Case& c : cases) {
        XmlDoc doc(xmlNewDocument(1));
        doc->maxAttributes = 2;
        const int32_t r = xmlParse(doc.get(), nullptr, c.text, std::strlen(c.text), 0);
        EXPECT_EQ(r, c.result) << c.text;
        EXPECT_EQ(doc->parseError, c.result == 1 ? XE_NONE : XE_TOO_WIDE) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(xmlNodeCount(doc.get()), 0u) << c.text;
            EXPECT_EQ(doc->names, nullptr) << c.text;
        }
    }
}

TEST(XmlParse, Files)
{
    XmlTempDir dir;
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
    EXPECT_EQ(listFile(wide, 601, 40), whole);
}

// A construct longer than the whole window fails the parse and says so,
// instead of being cut with success.
TEST_F(XmlWindow, ConstructsLongerThanTheWindow)
{
    const std::string text = "<A>" + std::string(1000, 'x') + "<B n=\"1\"/></A>   ";
    xmlSetParseWindow(128, 32);
    XmlDoc doc(xmlNewDocument(1));
    EXPECT_EQ(xmlLoadFile(doc.get(), dir_.write("long.xml", text).c_str(), 0), 0);
    EXPECT_EQ(doc->parseError, XE_TOO_LONG);
    EXPECT_EQ(xmlNodeCount(doc.get()), 0u);
    XmlDoc fits(xmlNewDocument(1));
    EXPECT_EQ(xmlLoadFile(fits.get(),
                          dir_.write("fits.xml", "<A>" + std::string(90, 'x') + "</A>").c_str(), 0),
              1);
    EXPECT_EQ(fits->parseError, XE_NONE);
}

// Wide input read through small windows: characters and surrogate pairs cut
// by a refill are put together again.
TEST_F(XmlWindow, WideTextAcrossRefills)
{
    std::u32string text = U"<R>";
    std::string narrow = "<R>";
    for (int i = 0; i < 40; ++i) {
        text += U"<I v=\"\u00E4\U0001F3CA\u20AC\">\u00DF</I>";
        narrow += "<I v=\"\xE4?\x80\">\xDF</I>";
    }
    text += U"</R>";
    narrow += "</R>";
    const std::string whole = parseList(narrow);
    for (size_t window = 101; window < 111; ++window) {
        EXPECT_EQ(listFile(wideText(text, "", 2, true), window, 40), whole) << window;
        EXPECT_EQ(listFile(wideText(text, "\xFF\xFE\0\0"s, 4, false), window, 40), whole) << window;
    }
}

} // namespace
