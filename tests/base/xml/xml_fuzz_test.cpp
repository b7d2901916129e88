// Hostile inputs through the fuzz entry points of the XML readers: inputs
// built to provoke deep recursion, quadratic work or reads past the end, and
// the seeds and stored regressions of the fuzzers (tests/fuzz).
#include "base/xml/xml.h"
#include "tests/base/xml_test_util.h"
#include "tests/fuzz/xml_fuzz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// These tests drive the XML readers with inputs built for depth, size or broken syntax, and expect
// the fuzz entry points to return true for each. Generated strings go through the text entry,
// while stored files go to the text or snapshot entry depending on their folder. One further test
// parses a very deep document directly and queries it.
std::string repeat(const std::string& s, size_t n)
{
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// Data and size are passed on separately, so NUL bytes within the input reach the reader.
bool runText(const std::string& s)
{
    return xmlfuzz::text(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

TEST(XmlHostile, TextInputs)
{
    struct Case {
        const char* what;
        std::string input;
    };
    // The literals with embedded NUL bytes state their length, because a std::string built from a
    // plain literal would end at the first one. The nine bytes of the UTF-16 case are the mark,
    // three whole units and half of a fourth.
    const Case cases[] = {
        {"deep nesting", repeat("<a>", 200000)},
        {"deep nesting closed", repeat("<a>", 5000) + repeat("</a>", 5000)},
        {"stray end tags", "<r>" + repeat("</a>", 100000) + "<b/>"},
        {"one element, many attributes", "<a " + repeat("x=1 ", 100000) + "/>"},
        {"long text without a tag", "<a>" + std::string(1 << 20, 'x')},
        {"many '<'", std::string(100000, '<')},
        {"unterminated comment", "<a><!--" + std::string(1 << 20, '-')},
        {"unterminated CDATA", "<a><![CDATA[" + repeat("]]", 100000)},
        {"unterminated instruction", "<a><?pi " + repeat("?", 100000)},
        {"declaration at every depth", repeat("<?xml v='1'>", 3000)},
        {"entities", "<a>" + repeat("&amp;&lt;&gt;&quot;&apos;&#1;&", 50000) + "</a>"},
        {"continuation lines", "<a>" + repeat("\n \t x", 100000) + "</a>"},
        {"unclosed quote", "<a b='" + std::string(1 << 20, 'v')},
        {"mismatched names", repeat("<a><b>", 2000) + repeat("</c></a>", 4000) + "<d/>"},
        {"comments named by ends", "<r>" + repeat("<x/><!--c-->", 20000) + "</r>"},
        {"utf-16 of odd length", std::string("\xFF\xFE<\0a\0>\0x", 9)},
        {"only a mark", std::string("\xEF\xBB\xBF        ")},
        {"nul bytes in tags", std::string("<a\0b c\0=\0\"1\"\0/>\0\0\0", 17)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(runText(c.input)) << c.what;
}

TEST(XmlHostile, DeepDocumentsNavigateAndRefuseToWrite)
{
    int32_t r = 0;
    XmlDoc doc = xmlParseText(repeat("<a>", 100000), 1, &r);
    // The parse succeeds although none of the 100000 elements is closed.
    ASSERT_EQ(r, 1);
    EXPECT_NE(xmlFindPath(doc.get(), 0, "*a/a/a"), 0u);
    EXPECT_EQ(xmlFindPath(doc.get(), 0, "*b/a"), 0u);
    // Node 1 is the outermost a. The others are nested in it, so it has no sibling of that name.
    EXPECT_EQ(xmlNextSameName(doc.get(), 1), 0u);
    std::string out;
    // The writer reports 0 for this depth, although the same document can be searched.
    EXPECT_EQ(xmlWriteFile(doc.get(), 1, nullptr, &out), 0);
}

std::string readAll(const std::filesystem::path& p)
{
    // Binary mode keeps line ends from being translated, so the bytes replayed are exactly those
    // stored.
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fuzzers' seeds and every input that once failed.
TEST(XmlHostile, StoredInputs)
{
    const std::filesystem::path root(TV_FUZZ_DIR);
    // A checkout without the seeds skips the test and does not fail it.
    if (!std::filesystem::exists(root / "seeds"))
        GTEST_SKIP() << "no fuzz inputs at " << TV_FUZZ_DIR;
    int replayed = 0;
    for (const char* folder : {"seeds/text", "regressions/text", "regressions/snapshot"}) {
        if (!std::filesystem::exists(root / folder))
            continue;
        // The folder name decides which reader gets the bytes.
        const bool snapshot = std::string(folder).find("snapshot") != std::string::npos;
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            const std::string bytes = readAll(entry.path());
            const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
            EXPECT_TRUE(snapshot ? xmlfuzz::snapshot(data, bytes.size())
                                 : xmlfuzz::text(data, bytes.size()))
                << entry.path().string();
            ++replayed;
        }
    }
    // Without a minimum the test would pass with empty or absent folders.
    EXPECT_GE(replayed, 5);
}

} // namespace
