// The parser's hooks (text transform, node callback, progress, filter list)
// and the scrambled leading bytes of keyed blocks.
#include "base/xml/xml.h"
#include "tests/base/xml_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each test installs one hook on a fresh document, parses a small text and compares what the hook
// saw, or the flattened node list, with exact expectations. The text callback works through its
// return value. The node callback has no pointer of its own to collect into, so it records into
// whatever the global g_seen points at, which must be set before the parse starts. The last test
// leaves parsing and writes the same data with and without a key, to compare the bytes on disk.
const char kDoc[] = R"(<?xml version="1.0"?>
<MEET city="bonn"><!-- kommentar --><CLUB code="svb">sv bonn</CLUB>)"
                    R"(<RAW a="1"><b>fett</b> &amp; mehr</RAW>
<SECRET pin="1234"><CLUB code="x">drin</CLUB><SECRET/></SECRET><CLUB code="ksv" pin="9"/></MEET>)";

// Returns a malloc'd, zero-terminated copy, so the text "eins" of length 4 takes 7 bytes: blank,
// EINS, blank, zero. Only a to z are changed; other bytes pass through unaltered.
char* upper(const char* text, int32_t length)
{
    char* out = static_cast<char*>(std::malloc(length + 3));
    for (int32_t i = 0; i < length; ++i)
        out[i] = (text[i] >= 'a' && text[i] <= 'z') ? static_cast<char>(text[i] - 32) : text[i];
    // A blank at both ends shows that the result is stored trimmed.
    std::memmove(out + 1, out, length);
    out[0] = ' ';
    out[length + 1] = ' ';
    out[length + 2] = 0;
    return out;
}

// "eins" is the element's own text and comes back as EINS, and the attribute and the comment are
// replaced too. "zwei" follows a child element, so it becomes a text run and stays in lower case.
TEST(XmlHooks, TextTransformReplacesEveryTextButTextRuns)
{
    XmlDoc doc(xmlNewDocument(1));
    doc->textTransform = upper;
    const std::string text = "<R a=\"x\">eins<C/>zwei<!-- drei --></R>";
    ASSERT_EQ(xmlParse(doc.get(), nullptr, text.data(), text.size(), 0), 1);
    EXPECT_EQ(xmlListNodes(doc.get()), "<R=EINS|@a=X|<C|</C|T(R)=zwei|!(C)=DREI|!/|</R|$");
}

struct Seen {
    std::vector<std::string> items;
    int stopAfter = -1; // a 0 result after this many calls
    int flagAfter = -1; // the stop word after this many calls
};
// Points at a local of the running test, so it is reset to null once the last parse is done.
Seen* g_seen;

// Adds one entry such as "MEET@city=bonn", or "MEET=" when attribute is null. The text must not be
// null, because it is appended as a C string; an empty text arrives as "". The area is checked for
// zeros before the stop byte is written into it.
int32_t record(XmlDocument* doc, const char* element, const char* attribute, const char* text,
               unsigned char* area, int32_t value)
{
    EXPECT_EQ(value, 42);
    EXPECT_EQ(area, doc->nodeCallbackArea);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(area[i], 0) << "the area is zeroed before each tag";
    g_seen->items.push_back(std::string(element) + (attribute ? "@" + std::string(attribute) : "") +
                            "=" + text);
    const int n = static_cast<int>(g_seen->items.size());
    if (n == g_seen->flagAfter)
        area[11] = 1;
    // Both ways of stopping count calls from 1, and the default of -1 matches no count, so an
    // untouched Seen lets the parse run through.
    return n == g_seen->stopAfter ? 0 : 1;
}

TEST(XmlHooks, NodeCallbackSeesStartAndAttributeNodesAndMayStop)
{
    Seen seen;
    g_seen = &seen;
    XmlDoc doc(xmlNewDocument(1));
    doc->nodeCallback = record;
    doc->nodeCallbackValue = 42;
    ASSERT_EQ(xmlParse(doc.get(), nullptr, kDoc, sizeof kDoc - 1, 0), 1);
    ASSERT_GE(seen.items.size(), 6u);
    EXPECT_EQ(seen.items[0], "xml=");
    EXPECT_EQ(seen.items[1], "xml@version=1.0");
    EXPECT_EQ(seen.items[2], "MEET=");
    EXPECT_EQ(seen.items[3], "MEET@city=bonn");
    EXPECT_EQ(seen.items[4], "MEET=kommentar"); // a comment carries the last tag's name
    EXPECT_EQ(seen.items[5], "CLUB=sv bonn");

    // Pass 0 stops through a result of 0, pass 1 through byte 11 of the area while the result
    // stays 1. Both must end the parse on the fifth call, which is the comment.
    for (int flag = 0; flag < 2; ++flag) {
        Seen stop;
        (flag ? stop.flagAfter : stop.stopAfter) = 5;
        g_seen = &stop;
        XmlDoc d2(xmlNewDocument(1));
        d2->nodeCallback = record;
        d2->nodeCallbackValue = 42;
        EXPECT_EQ(xmlParse(d2.get(), nullptr, kDoc, sizeof kDoc - 1, 0), 0);
        // The seven nodes are the reserved node 0, the five reported ones and the end of the
        // declaration, which is stored without a call.
        EXPECT_EQ(stop.items.size(), 5u);
        // The nodes stored so far stay; no document end was added.
        EXPECT_EQ(xmlNodeCount(d2.get()), 7u) << xmlListNodes(d2.get());
    }
    g_seen = nullptr;
}

void progress(void* context, int32_t percent)
{
    static_cast<std::vector<int32_t>*>(context)->push_back(percent);
}

// The text is about 62000 bytes long, so the second pass has to refill its 4096-byte window many
// times. Sorted values without equal neighbours mean that the percentages rise strictly in both
// passes.
TEST(XmlHooks, ProgressRisesToHundredAlsoThroughTheWindow)
{
    XmlTempDir dir;
    std::string big = "<R>";
    for (int i = 0; i < 3000; ++i)
        big += "<E n=\"" + std::to_string(i) + "\">text</E>\n";
    big += "</R>";
    const std::string path = dir.write("big.xml", big);
    for (int windowed = 0; windowed < 2; ++windowed) {
        if (windowed)
            xmlSetParseWindow(4096, 512);
        std::vector<int32_t> seen;
        XmlDoc doc(xmlNewDocument(1));
        doc->progressCallback = progress;
        doc->progressContext = &seen;
        ASSERT_EQ(xmlLoadFile(doc.get(), path.c_str(), 0), 1);
        // The window is a setting outside the document, so it is put back to its default before
        // the checks and before other tests parse.
        xmlSetParseWindow(0, 0);
        ASSERT_GE(seen.size(), 50u);
        EXPECT_EQ(seen.front(), 0);
        EXPECT_EQ(seen.back(), 100);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()); // only changes
    }
}

TEST(XmlHooks, FiltersDropElementsAndAttributesOrTakeContentRaw)
{
    XmlDoc doc(xmlNewDocument(1));
    ASSERT_EQ(xmlAddFilter(doc.get(), "SECRET", nullptr, XF_DROP), 1);
    ASSERT_EQ(xmlAddFilter(doc.get(), "CLUB", "pin", XF_DROP), 1);
    ASSERT_EQ(xmlAddFilter(doc.get(), "RAW", nullptr, XF_RAW), 1);
    // Refused entries: raw content cannot be asked for an attribute, the element name must not be
    // empty, and 7 is no known action.
    EXPECT_EQ(xmlAddFilter(doc.get(), "RAW", "a", XF_RAW), 0);
    EXPECT_EQ(xmlAddFilter(doc.get(), "", nullptr, XF_DROP), 0);
    EXPECT_EQ(xmlAddFilter(doc.get(), "X", nullptr, 7), 0);
    ASSERT_EQ(xmlParse(doc.get(), nullptr, kDoc, sizeof kDoc - 1, 0), 1);
    // The self-closing SECRET inside the dropped one must not end the drop early; the CLUB after
    // the outer end tag is back in the list, without its pin. RAW keeps its inner tags as text,
    // yet its entity is still decoded.
    EXPECT_EQ(xmlListNodes(doc.get()),
              "?xml|@version=1.0|?/|<MEET|@city=bonn|!(MEET)=kommentar|!/|<CLUB=sv bonn|@code=svb|"
              "</CLUB|<RAW=<b>fett</b> & mehr|@a=1|</RAW|<CLUB|@code=ksv|</CLUB|</MEET|$");
    EXPECT_TRUE(doc->filterEntries.empty()); // the list serves one parse

    // The next parse keeps everything.
    XmlDoc again(xmlNewDocument(1));
    ASSERT_EQ(xmlParse(again.get(), nullptr, kDoc, sizeof kDoc - 1, 0), 1);
    EXPECT_NE(xmlFindPath(again.get(), 0, "MEET/SECRET"), 0u);
}

TEST(XmlHooks, DroppedElementThatIsNeverClosedEndsTheInput)
{
    XmlDoc doc(xmlNewDocument(1));
    xmlAddFilter(doc.get(), "S", nullptr, XF_DROP);
    // The text is 18 bytes long. With S never closed, the end tag of R is swallowed as well, so
    // the list goes straight from the first A to the document end.
    ASSERT_EQ(xmlParse(doc.get(), nullptr, "<R><A/><S><A/></R>", 18, 0), 1);
    EXPECT_EQ(xmlListNodes(doc.get()), "<R|<A|</A|$");
}

TEST(XmlBlobKey, LeadingBytesAreScrambledAndRestored)
{
    const char key[] = "Schl\xFC"
                       "ssel";
    const uint32_t keyLength = 8;
    std::string compressible(1000, 'a');
    std::string raw = "Meier;Kruse;0012345";
    for (const std::string* data : {&compressible, &raw}) {
        FILE* plainFile = std::tmpfile();
        FILE* keyed = std::tmpfile();
        ASSERT_NE(plainFile, nullptr);
        ASSERT_NE(keyed, nullptr);
        const auto n = static_cast<uint32_t>(data->size());
        ASSERT_EQ(xmlWriteBlob(plainFile, data->data(), n), 1);
        ASSERT_EQ(xmlWriteBlob(keyed, data->data(), n, key, keyLength), 1);
        // Same lengths; the payload differs only in its leading bytes.
        auto bytes = [](FILE* f) {
            std::string s;
            std::rewind(f);
            // The int keeps a byte of 0xFF apart from EOF; a char could confuse the two and cut
            // the copy short.
            for (int c; (c = std::fgetc(f)) != EOF;)
                s.push_back(static_cast<char>(c));
            return s;
        };
        const std::string a = bytes(plainFile), b = bytes(keyed);
        ASSERT_EQ(a.size(), b.size());
        // The first eight bytes hold the raw and the stored length, which stay readable without
        // the key.
        EXPECT_EQ(a.substr(0, 8), b.substr(0, 8));
        EXPECT_NE(a.substr(8, 8), b.substr(8, 8));
        if (a.size() > 8 + kXmlBlobKeyedBytes) {
            EXPECT_EQ(a.substr(8 + kXmlBlobKeyedBytes), b.substr(8 + kXmlBlobKeyedBytes));
        }

        uint32_t length = 0;
        // A stream open for both writing and reading needs a reposition between the two, and the
        // read has to start at the block's length words.
        std::rewind(keyed);
        unsigned char* back = xmlReadBlob(keyed, &length, key, keyLength);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back), length), *data);
        std::free(back);
        // The wrong key: a raw block reads back garbled, a compressed one fails.
        std::rewind(keyed);
        unsigned char* wrong = xmlReadBlob(keyed, &length, "x", 1);
        if (wrong != nullptr) {
            EXPECT_NE(std::string(reinterpret_cast<char*>(wrong), length), *data);
        }
        std::free(wrong);
        EXPECT_EQ(xmlWriteBlob(keyed, data->data(), n, nullptr, 3), 0);
        std::fclose(plainFile);
        std::fclose(keyed);
    }
}

} // namespace
