// String-table texts by number: loading into the shared buffer, the report
// of a missing text (message 23014) and the formatters.
#include "base/appstate.h"
#include "base/text/restext.h"
#include "base/seams/uiservices.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks how texts are fetched by number into shared or caller-owned buffers and what happens when
// the number is missing. The fixture gives each test a zeroed text block, hooks it into appState
// and resets the recorded user interface calls; the hook is removed afterwards, since the block
// ends with the fixture. The recorded calls tell the failures apart: some functions only write a
// notice or an empty text, others also show a message box, and resFormat goes on to quit.
class ResText : public ::testing::Test {
  protected:
    void SetUp() override
    {
        uiDoubleReset();
        appState.textBlock = &block_;
    }
    void TearDown() override { appState.textBlock = nullptr; }
    AppTextBlock block_ = {};
};

constexpr int kMissing = 4711; // an id the table lacks

TEST_F(ResText, LoadTextFillsTheSharedBufferOrNamesTheMissingId)
{
    EXPECT_EQ(resLoadText(5002), 1);
    EXPECT_STREQ(block_.textBuffer, "Tavena - Wettkampf - Schwimmen - Auswertung");
    // A missing id returns 0, yet the buffer is not empty: it holds message 23014 with the id
    // filled in.
    EXPECT_EQ(resLoadText(0), 0);
    EXPECT_STREQ(block_.textBuffer, "Textresource 0 nicht definiert");
    EXPECT_EQ(resLoadText(kMissing), 0);
    EXPECT_STREQ(block_.textBuffer, "Textresource 4711 nicht definiert");
    EXPECT_TRUE(uiDoubleCalls().empty()); // no message box
}

TEST_F(ResText, MissingTextShowsMessage23014AndLeavesTheBufferEmpty)
{
    // The old content shows that a failed load clears the buffer, so no stale text stays behind.
    char buffer[kResTextSize] = "old";
    EXPECT_EQ(resGetText(buffer, kMissing), 0);
    EXPECT_STREQ(buffer, "");
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MSGF_ERROR);
    EXPECT_EQ(boxes[0].textId, 23014);
    EXPECT_EQ(boxes[0].text, "Textresource 4711 nicht definiert");
    EXPECT_TRUE(uiDoubleCalls("quit").empty());
}

TEST_F(ResText, LoadStringCutsToTheBuffer)
{
    char buffer[7];
    // Size 7 leaves room for six characters and the terminator, and the result counts the
    // characters stored.
    EXPECT_EQ(resLoadString(5002, buffer, sizeof buffer), 6);
    EXPECT_STREQ(buffer, "Tavena");
    EXPECT_EQ(resLoadString(5002, buffer, 0), 0);
}

TEST_F(ResText, AppendTextStaysInsideTheBuffer)
{
    char buffer[16] = "Info: ";
    // Six characters are there already, so nine more fit into 16 bytes. The result is the whole
    // length, which is why a missing text, adding nothing, gives 15 again.
    EXPECT_EQ(resAppendText(buffer, sizeof buffer, 11214), 15);
    EXPECT_STREQ(buffer, "Info: Tavena In");
    EXPECT_EQ(resAppendText(buffer, sizeof buffer, kMissing), 15); // after the box
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
}

TEST_F(ResText, FormatFillsThePlaceholdersWithinTheSize)
{
    char buffer[256];
    const int n = resFormat(buffer, sizeof buffer, 23305, "100B", 3L);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
    // rfind with position 0 can match only at the start, so this tests how the text begins.
    EXPECT_EQ(std::string(buffer).rfind("Warnung: Im Wettkampf 100B ist im Lauf 3 mindestens", 0),
              0u);
    char small[10];
    EXPECT_EQ(resFormat(small, sizeof small, 23305, "100B", 3L), 9);
    EXPECT_STREQ(small, "Warnung: ");

    char out[64];
    EXPECT_EQ(resFormatText(23014, 12, out, sizeof out), 1);
    EXPECT_STREQ(out, "Textresource 12 nicht definiert");
    EXPECT_EQ(resFormatText(kMissing, 12, out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(uiDoubleCalls().empty()); // resFormatText reports nothing
}

TEST_F(ResText, FormatOfAMissingTextEndsTheProgram)
{
    char buffer[64] = "old";
    EXPECT_EQ(resFormat(buffer, sizeof buffer, kMissing, 1L), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
    // The double only records the quit, so resFormat returns here and its result can be checked.
    const auto quits = uiDoubleCalls("quit");
    ASSERT_EQ(quits.size(), 1u);
    EXPECT_EQ(quits[0].kind, 0); // exit code 0
}

} // namespace

namespace {

TEST_F(ResText, LineAndWorkLoadersUseTheirOwnBuffers)
{
    EXPECT_EQ(resLoadLine(5002), 1);
    EXPECT_STREQ(block_.lineBuffer, "Tavena - Wettkampf - Schwimmen - Auswertung");
    // The block starts zeroed, so a zero here shows that loading the line left the shared text
    // buffer alone.
    EXPECT_EQ(block_.textBuffer[0], 0);
    EXPECT_EQ(resLoadWork(5002), 1);
    EXPECT_STREQ(block_.workText, "Tavena - Wettkampf - Schwimmen - Auswertung");
    EXPECT_EQ(resLoadLine(kMissing), 0);
    EXPECT_STREQ(block_.lineBuffer, "Textresource 4711 nicht definiert");
    EXPECT_EQ(resLoadWork(0), 0);
    EXPECT_STREQ(block_.workText, "Textresource 0 nicht definiert");
    EXPECT_TRUE(uiDoubleCalls().empty());
}

} // namespace
