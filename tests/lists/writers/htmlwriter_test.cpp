// The HTML page writer: the page head with style sheet, script and body tag
// in the shell's colours, paragraphs, breaks, table tags, the footer and the
// frameset page; a file that cannot be made; every page through tidy.
#include "lists/writers/htmlwriter.h"

#include "base/files/files.h"
#include "tests/lists/lines_fixture.h"
#include "tests/lists/outside_check.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

namespace {

// The colour source and the home page are set through functions that take no page handle, so they
// outlast the page and even the test that set them. The reset on both sides keeps each test on the
// defaults, whatever ran before it.
class HtmlWriter : public ::testing::Test {
  protected:
    void SetUp() override { htmlWriterReset(); }
    void TearDown() override { htmlWriterReset(); }

    std::string path(const std::string& name) const { return folder / name; }

    // tidy reports no errors on the page (warnings are fine).
    void expectTidy(const std::string& name)
    {
        const OutsideRun run = outsideCheck("tidy", "-errors -q", folder.read(name), ".htm");
        // Returns instead of skipping the test, so the checks that the caller makes on the page
        // text still count on a machine without tidy.
        if (!run.ran) {
            std::printf("%s: outside check of %s skipped\n", run.why.c_str(), name.c_str());
            return;
        }
        // tidy exits with 1 when it has only warnings and with 2 when it found errors, so the
        // bound lets warnings pass.
        EXPECT_LT(run.status, 2) << run.output;
        EXPECT_EQ(run.output.find("Error:"), std::string::npos) << run.output;
    }

    TestFolder folder;
};

// Answers colours as 0xRRGGBB by kind: 1 ends up as the body background and 11 as the colour of
// class h0. Other kinds give 0, which is why the link colour in the test below is #000000.
uint32_t redBody(int kind)
{
    return kind == 1 ? 0xFF0000 : kind == 11 ? 0x123456 : 0;
}

TEST_F(HtmlWriter, PageHeadStyleBodyAndFooter)
{
    // The file exists already, so the page has to replace its text: the checks below expect the
    // head as the first line and the closing tags as the last.
    folder.write("seite.htm", "alter Inhalt, viel l\xE4nger als die neue Seite ...");
    const int page = htmlBeginPage(path("seite.htm").c_str(), "Ergebnisse <A&B>", 7);
    ASSERT_GE(page, 0);
    htmlWriteParagraph(page, "n0", " ", 1, 1, 1);
    htmlWriteParagraph(page, "h0", "Lauf 1 & 2", 1, 0, 1);
    htmlWriteParagraph(page, "", "frei", 0, 1, 0);
    htmlWriteBreaks(page, 2);
    htmlWriteBreaks(page, 0);
    htmlWriteBreaks(page, -3);
    // Three columns with border 1 open a table; a column count of 0 closes it.
    htmlWriteTableTag(page, 3, 1);
    htmlWriteTableTag(page, 0, 0);
    htmlEndPage(page, 1);

    const std::vector<std::string> lines = crlfLines(folder.read("seite.htm"));
    ASSERT_GE(lines.size(), 28u);
    EXPECT_EQ(lines[0], "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                        "charset=windows-1252\" /><title>Ergebnisse &lt;A&amp;B&gt; - erstellt "
                        "durch Tavena</title>");
    EXPECT_EQ(lines[1], "<meta name=allow-search content=\"YES\" />");
    EXPECT_EQ(lines[5], "<meta name=content-language content=\"DE\" />");
    EXPECT_EQ(lines[6], "<script language=\"JavaScript\">");
    EXPECT_EQ(lines[12], "</script>");
    EXPECT_EQ(lines[13], "<style type=text/css>");
    EXPECT_EQ(lines[14], "p.h0 { color: #000080; font-size: 10pt; margin-top: 0pt; "
                         "margin-bottom: 0pt; font-family: Verdana,Arial,Helvetica; }");
    EXPECT_EQ(lines[21], "pre { font-size: 8pt; }");
    EXPECT_EQ(lines[23], "body { color: #000000; font-size: 12pt; margin-top: 0pt; "
                         "margin-bottom: 0pt; font-family: Verdana,Arial,Helvetica; }");
    EXPECT_EQ(lines[24], "</style></head>");
    EXPECT_EQ(lines[25], "<body bgcolor=\"#f8f8f8\" link=\"#c08000\" alink=\"#c08000\" "
                         "vLink=\"#c08000\" bgProperties=\"fixed\" background=\"hg.jpg\">");
    // The paragraph and break writers add no line end of their own, so all of their output stands
    // on this one line.
    EXPECT_EQ(lines[26], "&nbsp;<p class=\"h0\"><b><u>Lauf 1 &amp; 2</u></b></p><i>frei</i>"
                         "<br /><br />");
    EXPECT_EQ(lines[27], "<table width=\"100%\" col=\"3\" border=\"1\" cellpadding=\"0\" "
                         "cellspacing=\"0\">");
    EXPECT_EQ(lines[28], "");
    EXPECT_EQ(lines[29], "</table>");
    EXPECT_EQ(lines[30], "");
    EXPECT_EQ(lines[31], "<hr width=\"100%\" />");
    EXPECT_NE(lines[32].find("href=\"https://www.tavena.de/\" target=\"_blank\""),
              std::string::npos);
    EXPECT_EQ(lines.back(), "</body></html>");
    expectTidy("seite.htm");
}

TEST_F(HtmlWriter, ColoursComeFromTheInstalledSourceAndFlagsChooseTheParts)
{
    htmlSetColourSource(redBody);
    // The address holds an ampersand, so the check below sees that it is escaped inside the link
    // attribute too.
    htmlSetHomePage("https://verein.example/?a=1&b=2");
    // 5 is 7 without the bit 2, and that bit alone brings the script: style sheet and body tag are
    // still there.
    const int page = htmlBeginPage(path("rot.htm").c_str(), "Rot", 5);
    htmlEndPage(page, 1);
    const std::string text = folder.read("rot.htm");
    EXPECT_NE(text.find("<body bgcolor=\"#ff0000\" link=\"#000000\""), std::string::npos);
    EXPECT_NE(text.find("p.h0 { color: #123456;"), std::string::npos);
    EXPECT_EQ(text.find("<script"), std::string::npos);
    EXPECT_NE(text.find("href=\"https://verein.example/?a=1&amp;b=2\""), std::string::npos);
    expectTidy("rot.htm");

    // Only the head: no style sheet, no body tag, no footer.
    const int bare = htmlBeginPage(path("bare.htm").c_str(), "", 0);
    htmlEndPage(bare, 0);
    // The closing tags are written even when the page asked for no body tag and its end for no
    // footer.
    EXPECT_EQ(crlfLines(folder.read("bare.htm")).back(), "</body></html>");
    EXPECT_EQ(folder.read("bare.htm").find("<style"), std::string::npos);
}

// The page writers leave the results of their writes to the page's end:
// on a full disk, wherever it fills, the end answers 0 (the caller reports
// and removes the cut page); with room it answers 1.
TEST_F(HtmlWriter, APageTheDiskCannotHoldIsAnsweredByItsEnd)
{
    // By the form checked in the first test, one paragraph below takes 45 bytes and all twenty
    // take 900. So 0 and 40 run out within the first paragraph, 900 leaves nothing for the end's
    // own output, and 1 << 20 holds everything.
    for (const int64_t room : {int64_t{0}, int64_t{40}, int64_t{900}, int64_t{1} << 20}) {
        SCOPED_TRACE(room);
        const int page = htmlBeginPage(path("voll.htm").c_str(), "Ergebnisse", 7);
        ASSERT_GE(page, 0);
        // Set only after the page is open, so that the begin succeeds and the failure falls into
        // the later writes. No ASSERT may stand between here and the reset to -1, or the limit
        // would stay on for the tests that follow.
        fileTestDiskFullAfter(room);
        for (int n = 0; n < 20; ++n)
            htmlWriteParagraph(page, "n1", "Ein Absatz der Seite", 1, 0, 0);
        EXPECT_EQ(htmlEndPage(page, 1), room == int64_t{1} << 20 ? 1 : 0);
        fileTestDiskFullAfter(-1);
    }
}

TEST_F(HtmlWriter, FramesetPage)
{
    const int page = htmlBeginPage(path("index.htm").c_str(), "Protokoll", 0);
    // The frameset takes the place of a body and writes its own closing tag. The file is therefore
    // closed directly, without htmlEndPage, which would add a closing body tag.
    htmlWriteFrameset(page);
    (void)fileClose(page);
    const std::string text = folder.read("index.htm");
    EXPECT_NE(text.find("<frame src=\"tvqtop.htm\" name=\"tvqTitle\""), std::string::npos);
    EXPECT_NE(text.find("<frame src=\"tvqmain.htm\" name=\"tvqMain\""), std::string::npos);
    EXPECT_NE(text.find("<noframes>"), std::string::npos);
    EXPECT_EQ(crlfLines(text).back(), "</html>");
    expectTidy("index.htm");
}

TEST_F(HtmlWriter, NoFileMeansNoPage)
{
    folder.write("gesperrt", "");
    // A plain file stands where the path needs a folder, so the page cannot be created; an empty
    // name fails in the same way.
    EXPECT_EQ(htmlBeginPage(path("gesperrt\\seite.htm").c_str(), "x", 7), -1);
    EXPECT_EQ(htmlBeginPage("", "x", 7), -1);
    // Every call with -1 does nothing.
    htmlWriteParagraph(-1, "n0", "x", 0, 0, 0);
    htmlWriteBreaks(-1, 3);
    htmlWriteTableTag(-1, 2, 0);
    htmlWriteFrameset(-1);
    htmlEndPage(-1, 1);
    EXPECT_FALSE(folder.exists("gesperrt\\seite.htm"));
}

} // namespace
