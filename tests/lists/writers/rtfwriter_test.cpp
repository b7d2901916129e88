// The RTF document writer: escapes of program texts, the document head with
// and without page header and footer, the control codes, and every document
// read back by unrtf.
#include "lists/writers/rtfwriter.h"

#include "tests/lists/lines_fixture.h"
#include "tests/lists/outside_check.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

namespace {

class RtfWriter : public ::testing::Test {
  protected:
    // The source that rtfWriteText gives for a text.
    std::string escaped(const char* text)
    {
        const int file = fileOpenOrCreate((folder / "t.rtf").c_str(), kFileCreate);
        EXPECT_GE(file, 0);
        rtfWriteText(file, text);
        (void)fileClose(file);
        return folder.read("t.rtf");
    }

    // The text unrtf reads from a document; empty when unrtf is missing.
    OutsideRun unrtfText(const std::string& name)
    {
        return outsideCheck("unrtf", "--text --nopict", folder.read(name), ".rtf");
    }

    TestFolder folder;
};

TEST_F(RtfWriter, TextsAreEscaped)
{
    const struct {
        const char* text;
        const char* source;
    } cases[] = {
        {"M\xFCller", "M\\'fcller"},
        // Every byte is its own code page 1252 letter, none taken as OEM.
        {"S\xE1nchez", "S\\'e1nchez"},
        {"\x84\x8E\x94\x99\x9A\xE1", "\\'84\\'8e\\'94\\'99\\'9a\\'e1"},
        {"\x80\x82\xE0", "\\'80\\'82\\'e0"},
        {"A\tB", "A\\tab B"},
        {"50% Start", "50% Start"},
        {"C:\\{x}", "C:\\\\\\{x\\}"},
        {"Seite\x0C"
         "1",
         "Seite1"},
        {"a\r\nb\rc\nd", "a\\line\r\nb\rc\nd"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escaped(c.text), c.source) << c.text;
    EXPECT_EQ(escaped(nullptr), "");

    // 300 letters: the source breaks after the first 241, the text stays.
    const std::string letters(300, 'x');
    EXPECT_EQ(escaped(letters.c_str()), std::string(241, 'x') + "\r\n" + std::string(59, 'x'));
}

TEST_F(RtfWriter, DocumentWithHeaderFooterAndControlsReadsBack)
{
    const int file = rtfBeginDocument((folder / "presse.rtf").c_str(),
                                      "Presseinformation Schwimmen: {Bezirk} S\xFC"
                                      "d",
                                      "Erstellt mit Tavena");
    ASSERT_GE(file, 0);
    rtfWriteControl(file, RTF_STYLE2);
    rtfWriteText(file, "50 m Freistil m\xE4nnlich");
    rtfWriteControl(file, RTF_PAR);
    rtfWriteControl(file, RTF_PLAIN);
    rtfWriteRaw(file, "\\tx426\\tx3686\\tx4536\\tqr\\tx9356 ");
    rtfWriteControl(file, RTF_GROUP);
    rtfWriteText(file, "1.\tM\xFCller, Anna\t1:02,34 {SG} \\ Nord");
    rtfWriteControl(file, RTF_GROUP_END);
    rtfWriteControl(file, RTF_PAR);
    rtfWriteFootnote(file, "Rekord", "alter Rekord 1:03,00");
    rtfWriteFootnote(file, "ohne Fu\xDFnote", "");
    for (int code : std::initializer_list<int>{RTF_NEWLINE, RTF_WHITE_BAR, RTF_BLACK_BAR,
                                               RTF_HEADING1, RTF_GROUP_END, RTF_HEADING2, RTF_BODY,
                                               RTF_BOLD, RTF_UNDERLINE, RTF_STYLE3, RTF_STYLE4, 99})
        rtfWriteControl(file, code);
    rtfWriteControl(file, RTF_PAGE);
    rtfWriteText(file, "Ende");
    EXPECT_EQ(rtfEndDocument(file), 1);

    const std::string source = folder.read("presse.rtf");
    EXPECT_EQ(source.rfind("{\\rtf1\\ansi\r\n\\deff1\r\n", 0), 0u);
    EXPECT_NE(source.find("{\\s0\\f1\\sl260\\fs22 \\snext0 Normal;}\r\n"), std::string::npos);
    EXPECT_NE(source.find("{\\s3\\sb120\\sa80\\keepn\\brdrb\\brdrs\\brdrw15\\brsp20 \\b\\f1\\fs24 "
                          "\\snext0 heading 2;}"),
              std::string::npos);
    EXPECT_NE(source.find("Presseinformation Schwimmen: \\{Bezirk\\} S\\'fcd\\tab \\par}"),
              std::string::npos);
    EXPECT_NE(source.find("{\\footer "), std::string::npos);
    EXPECT_NE(source.find("M\\'fcller, Anna\\tab 1:02,34 \\{SG\\} \\\\ Nord"), std::string::npos);
    EXPECT_NE(source.find("\\keepn\\fs8\\par \\fs24\\cf2\\ql\r\n"), std::string::npos);
    EXPECT_NE(source.find("\\pard\\plain\r\n\\s0\\sa0\\sb0\\sl260\\fs22\\qj\r\n"),
              std::string::npos);
    EXPECT_NE(source.find("Rekord{\\footnote alter Rekord 1:03,00}"), std::string::npos);
    EXPECT_EQ(source.find("ohne"), std::string::npos);
    EXPECT_EQ(source.substr(source.size() - 3), "}\r\n");

    const OutsideRun run = unrtfText("presse.rtf");
    SKIP_UNLESS_RAN(run);
    EXPECT_EQ(run.status, 0) << run.output;
    // unrtf writes its text in Latin-1, which holds these letters as code page
    // 1252 does.
    for (const char* text :
         {"50 m Freistil m\xE4nnlich", "M\xFCller, Anna", "1:02,34 {SG} \\ Nord", "Ende"})
        EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
}

// Every letter of code page 1252 reads back as itself: the HTML that unrtf
// makes of the document, its entities resolved by Python, in code page 1252.
TEST_F(RtfWriter, EveryLetterOfCodePage1252ReadsBackAsItself)
{
    std::string letters;
    for (int b = 0x20; b <= 0xFF; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) // no letters there
            letters += static_cast<char>(b);
    const int file = rtfBeginDocument((folder / "letters.rtf").c_str(), "", nullptr);
    ASSERT_GE(file, 0);
    rtfWriteText(file, ("[" + letters + "]").c_str());
    EXPECT_EQ(rtfEndDocument(file), 1);

    const OutsideRun html =
        outsideCheck("unrtf", "--html --nopict", folder.read("letters.rtf"), ".rtf");
    SKIP_UNLESS_RAN(html);
    ASSERT_EQ(html.status, 0) << html.output;
    const OutsideRun text =
        outsideCheck("python3",
                     "-c 'import html,re,sys; t=open(sys.argv[1],encoding=\"latin-1\").read(); "
                     "sys.stdout.buffer.write(html.unescape(re.sub(\"<[^>]*>|\\n\",\"\",t))"
                     ".encode(\"cp1252\",\"replace\"))'",
                     html.output, ".html");
    SKIP_UNLESS_RAN(text);
    ASSERT_EQ(text.status, 0) << text.output;
    const size_t start = text.output.find('[');
    const size_t end = text.output.rfind(']');
    ASSERT_NE(start, std::string::npos) << text.output;
    ASSERT_NE(end, std::string::npos) << text.output;
    EXPECT_EQ(text.output.substr(start + 1, end - start - 1), letters);
}

TEST_F(RtfWriter, PlainDocumentHasNoHeaderOrFooter)
{
    const int file = rtfBeginDocument((folder / "plain.rtf").c_str(), "", nullptr);
    ASSERT_GE(file, 0);
    const std::string letters(300, 'y');
    rtfWriteText(file, letters.c_str());
    EXPECT_EQ(rtfEndDocument(file), 1);
    const std::string source = folder.read("plain.rtf");
    EXPECT_EQ(source.find("{\\header"), std::string::npos);
    EXPECT_EQ(source.find("{\\footer"), std::string::npos);

    const OutsideRun run = unrtfText("plain.rtf");
    SKIP_UNLESS_RAN(run);
    // The break in the source does not break the text.
    EXPECT_NE(run.output.find(letters), std::string::npos) << run.output;
}

// The writers leave the results of their writes to the document's end: on
// a full disk, wherever it fills, the end answers 0; with room it answers 1.
TEST_F(RtfWriter, ADocumentTheDiskCannotHoldIsAnsweredByItsEnd)
{
    for (const int64_t room : {int64_t{0}, int64_t{100}, int64_t{1} << 20}) {
        SCOPED_TRACE(room);
        fileTestDiskFullAfter(room);
        const int file = rtfBeginDocument((folder / "voll.rtf").c_str(), "Kopf", "Fuss");
        ASSERT_GE(file, 0);
        for (int n = 0; n < 20; ++n)
            rtfWriteText(file, "Ein Absatz des Dokuments");
        EXPECT_EQ(rtfEndDocument(file), room == int64_t{1} << 20 ? 1 : 0);
        fileTestDiskFullAfter(-1);
    }
}

TEST_F(RtfWriter, NoFileMeansNoDocument)
{
    folder.write("gesperrt", "");
    EXPECT_EQ(rtfBeginDocument((folder / "gesperrt\\x.rtf").c_str(), "a", "b"), -1);
    EXPECT_EQ(rtfBeginDocument(nullptr, "a", "b"), -1);
    rtfWriteText(-1, "x");
    EXPECT_EQ(rtfEndDocument(-1), 0);
}

} // namespace
