// The page store's file read back record by record: every record kind
// round-trips, the block rule places fillers and spanning records as the
// layout says, the exports write nothing, coordinates never wrap, and the
// BMP reader refuses damaged pictures.
#include "tests/lists/lists_fixture.h"

#include "base/mem/movable.h"

#include <cstring>

namespace {

using PageStore = ListTest;

// Each call's arguments are compared with the bytes read back from the closed file. i16 and i32
// take byte offsets into a record's payload, so a change to the record layout must be matched
// here.
TEST_F(PageStore, EveryRecordKindRoundTrips)
{
    ListContext ctx;
    ListFixedDevice device(ListFixedDevice::a4(300));
    openRun(ctx, &device);
    pageBegin(ctx, 7, 0);
    // The line takes its two x values first and then its two y values, and they are stored in that
    // order.
    pageLine(ctx, 1, 2, 3, 4, 1);
    pageFrame(ctx, 5, 6, 7, 8, 1);
    // Unlike the line, the filled box takes left, top, right, bottom. The store holds x pair
    // before y pair, so 10, 20, 30, 40 comes back as 10, 31, 20, 41, with right and bottom each
    // one larger.
    pageFillRect(ctx, 10, 20, 30, 40, 0x00C0C0C0);
    pageSelectFont(ctx, 2);
    // Neither this index nor -1 leaves a record; the count of ten below depends on it.
    pageSelectFont(ctx, 3); // outside the run's three fonts
    pageSelectFont(ctx, -1);
    // A text across three columns of a line: one rectangle from the first
    // column's left edge to the third's right edge.
    pageDrawText(ctx, 100, 200, 900, 250, 34, 0, "Mannschaft gesamt");
    // Empty text in a rectangle writes no record, whereas pageTextOut with empty text further down
    // does write one.
    pageDrawText(ctx, 100, 200, 900, 250, 32, 0, "");
    // The last number before the text limits its length: 4 stores only "Lage", while 0 stores the
    // whole string.
    pageDrawText(ctx, 100, 200, 900, 250, 32, 4, "Lagenstaffel");
    pageTextOut(ctx, -5, 60, 0, "Seite 1");
    pageTextOut(ctx, 0, 0, 0, "");
    pageFooterPicture(ctx, 0, 50, 1000, 800, -1);
    EXPECT_EQ(ctx.pageCount, 1);
    pageStoreClose(ctx);

    const PageStoreRead read = pageStoreReadFile(storePath());
    ASSERT_TRUE(read.ok) << read.problem;
    ASSERT_EQ(read.records.size(), 10u);
    const auto& r = read.records;
    EXPECT_EQ(r[0].kind, PAGE_BEGIN);
    EXPECT_EQ(r[0].payload.size(), 4u);
    EXPECT_EQ(r[0].i16(0), 7);
    EXPECT_EQ(r[1].kind, PAGE_LINE);
    EXPECT_EQ(r[1].payload.size(), 16u);
    EXPECT_EQ((std::vector<int>{r[1].i16(0), r[1].i16(2), r[1].i16(4), r[1].i16(6), r[1].i16(8)}),
              (std::vector<int>{1, 2, 3, 4, 1}));
    EXPECT_EQ(r[2].kind, PAGE_BOX);
    EXPECT_EQ(r[2].i16(8), 1);
    EXPECT_EQ(r[2].i32(12), 0);
    // The filled box includes its right and bottom edge.
    EXPECT_EQ(r[3].kind, PAGE_BOX);
    // The fifth value is -2 for a filled box, where the frame keeps the value its caller passed,
    // here 1. Both share the kind PAGE_BOX, so this field tells them apart.
    EXPECT_EQ((std::vector<int>{r[3].i16(0), r[3].i16(2), r[3].i16(4), r[3].i16(6), r[3].i16(8)}),
              (std::vector<int>{10, 31, 20, 41, -2}));
    EXPECT_EQ(r[3].i32(12), 0x00C0C0C0);
    EXPECT_EQ(r[4].kind, PAGE_FONT);
    EXPECT_EQ(r[4].payload.size(), 2u);
    EXPECT_EQ(r[4].i16(0), 2);
    EXPECT_EQ(r[5].kind, PAGE_TEXT_RECT);
    // 24 bytes of fields come before the text and a terminating zero after it: 24 + 17 + 1 = 42.
    EXPECT_EQ(r[5].payload.size(), 17u + 25u);
    EXPECT_EQ((std::vector<int>{r[5].i32(0), r[5].i32(4), r[5].i32(8), r[5].i32(12)}),
              (std::vector<int>{100, 200, 900, 250}));
    // The writer adds the bit 0x800 to the caller's flags.
    EXPECT_EQ(r[5].i32(16), 34 | 0x800);
    // The stored length leaves out the terminating zero, which the next check reads as the 18th
    // character.
    EXPECT_EQ(r[5].i16(20), 17);
    EXPECT_EQ(r[5].text(24, 18), std::string("Mannschaft gesamt\0", 18));
    EXPECT_EQ(r[6].text(24, 4), "Lage");
    EXPECT_EQ(r[7].kind, PAGE_TEXT);
    // This record has only 6 bytes of fields: x, y and the length at offset 4. With 7 characters
    // and the zero that makes 14.
    EXPECT_EQ(r[7].payload.size(), 7u + 7u);
    EXPECT_EQ(r[7].i16(0), -5);
    EXPECT_EQ(r[7].text(6, 7), "Seite 1");
    EXPECT_EQ(r[8].i16(4), 0);
    EXPECT_EQ(r[9].kind, PAGE_FOOTER_PICTURE);
    EXPECT_EQ(r[9].payload.size(), 20u);
    // The stored order differs from the call: 800 comes before 1000, and the picture index 0,
    // passed first, sits at offset 8.
    EXPECT_EQ((std::vector<int>{r[9].i16(0), r[9].i16(2), r[9].i16(4), r[9].i16(8)}),
              (std::vector<int>{50, 800, 1000, 0}));
    EXPECT_EQ(read.records.back().i32(12), -1);
    EXPECT_EQ(read.records.back().i16(6), -1);
    EXPECT_EQ(read.blocks, 1);
    pageStoreDiscard(ctx);
}

TEST_F(PageStore, EmptyTextOutWritesARecordOfLengthZero)
{
    ListContext ctx;
    openRun(ctx, nullptr);
    pageTextOut(ctx, 3, 4, 0, "");
    pageStoreClose(ctx);
    const PageStoreRead read = pageStoreReadFile(storePath());
    ASSERT_TRUE(read.ok) << read.problem;
    ASSERT_EQ(read.records.size(), 1u);
    // Six bytes of fields and the terminating zero, which is written even when the length is 0.
    EXPECT_EQ(read.records[0].payload.size(), 7u);
    EXPECT_EQ(read.records[0].i16(4), 0);
}

// Records fill a block until the next no longer fits below 8184; a filler
// then ends the block exactly at byte 8192, and the last block ends with one
// too.
TEST_F(PageStore, FillerClosesEachBlockAt8192)
{
    ListContext ctx;
    openRun(ctx, nullptr);
    pageBegin(ctx, 1, 0);
    for (int i = 0; i < 600; ++i) // 24 bytes each: 341 fit below 8184 after the PageBegin
        pageLine(ctx, i, i, 0, 100, 0);
    pageStoreClose(ctx);
    const PageStoreRead read = pageStoreReadFile(storePath());
    ASSERT_TRUE(read.ok) << read.problem;
    EXPECT_EQ(read.blocks, 2);
    // The reader lists fillers apart from the records, so this counts only the page begin and the
    // 600 lines.
    ASSERT_EQ(read.records.size(), 601u);
    ASSERT_EQ(read.fillers.size(), 2u);
    // 12 + 340 * 24 = 8172 used: one more line would reach 8196.
    EXPECT_EQ(read.fillers[0].offset, 12 + 340 * 24);
    // The filler's payload is 8184 - 8172 = 12 bytes. With its own 8-byte header it covers the
    // remaining 20 and ends at 8192.
    EXPECT_EQ(read.fillers[0].payload.size(), 8184u - (12 + 340 * 24));
    // Record 0 is the page begin, so record 341 is the line written with i = 340, the first one
    // that no longer fitted.
    EXPECT_EQ(read.records[341].block, 1);
    EXPECT_EQ(read.records[341].offset, 0);
    EXPECT_EQ(read.records[341].i16(0), 340);
}

// A record of 8185 to 8191 bytes in an empty block leaves less than a header
// at the block's end: the bytes stay zero and the next record starts the
// next block.
TEST_F(PageStore, RecordThatLeavesNoRoomForAFillerKeepsTheBlockReadable)
{
    // At 8184 a filler with an empty payload still fits, as its header takes exactly the last 8
    // bytes. At 8192 the record fills the block by itself. In all five cases the next record must
    // start block 1.
    for (int size : {8184, 8185, 8190, 8191, 8192}) {
        ListContext ctx;
        openRun(ctx, nullptr);
        // Takes off the 8-byte record header, the 24 bytes of fields and the terminating zero, so
        // the whole record is exactly size bytes long.
        const std::string text(size - 8 - 25, 'x');
        pageDrawText(ctx, 0, 0, 10, 10, 0, 0, text.c_str());
        pageTextOut(ctx, 1, 2, 0, "nach");
        pageStoreClose(ctx);
        const PageStoreRead read = pageStoreReadFile(storePath());
        ASSERT_TRUE(read.ok) << size << ": " << read.problem;
        ASSERT_EQ(read.records.size(), 2u) << size;
        EXPECT_EQ(read.records[0].i16(20), size - 33) << size;
        EXPECT_EQ(read.records[1].block, 1) << size;
        EXPECT_EQ(read.records[1].offset, 0) << size;
        pageStoreDiscard(ctx);
    }
}

TEST_F(PageStore, TextLongerThanABlockSpansBlocksAndRendersWhole)
{
    ListContext ctx;
    RecordingListDevice device(ListFixedDevice::a4(300));
    openRun(ctx, &device);
    pageBegin(ctx, 1, 0);
    std::string text(20000, 'a');
    // Distinct first and last characters make a lost or shifted end show up in the comparison
    // after rendering.
    text[0] = 'A';
    text[19999] = 'Z';
    pageTextOut(ctx, 10, 10, 0, "vorher");
    pageTextOut(ctx, 10, 20, 0, text.c_str());
    pageTextOut(ctx, 10, 30, 0, "nachher");
    pageStoreClose(ctx);

    const PageStoreRead read = pageStoreReadFile(storePath());
    ASSERT_TRUE(read.ok) << read.problem;
    ASSERT_EQ(read.records.size(), 4u);
    // The long record does not fit behind the page begin and "vorher", so it starts a fresh block
    // instead of being split from the middle of block 0.
    EXPECT_EQ(read.records[2].offset, 0);
    EXPECT_EQ(read.records[2].block, 1);
    EXPECT_EQ(read.records[2].payload.size(), 20007u);
    EXPECT_EQ(read.records[3].block, 3);
    // The record takes 8 + 20007 = 20015 bytes. It fills blocks 1 and 2 and ends 3631 bytes into
    // block 3, where the next record follows directly.
    EXPECT_EQ(read.records[3].offset, (8 + 20007) - 2 * 8192);

    ctx.screen = 1;
    ASSERT_EQ(pageRender(ctx, 1, 1), 1);
    const auto texts = printerDoubleLog("text ");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], "text 10,20 " + text);
    EXPECT_EQ(texts[2], "text 10,30 nachher");
    pageStoreDiscard(ctx);
}

TEST_F(PageStore, ExportsWriteNothing)
{
    for (int32_t mode : {LOM_TEXT, LOM_HTML}) {
        ListContext ctx;
        openRun(ctx, nullptr);
        // The mode is changed only after the run is open, so a store is there to write to and the
        // output mode alone must stop every call below.
        ctx.outputMode = mode;
        pageBegin(ctx, 1, 0);
        pageLine(ctx, 0, 1, 0, 1, 0);
        pageFrame(ctx, 0, 1, 0, 1, 0);
        pageFillRect(ctx, 0, 1, 0, 1, 0);
        pageSelectFont(ctx, 0);
        pageDrawText(ctx, 0, 0, 1, 1, 0, 0, "a");
        pageTextOut(ctx, 0, 0, 0, "a");
        pageFooterPicture(ctx, 0, 0, 0, 1, 0);
        EXPECT_EQ(pagePicture(ctx, "x.png", 0, 0, 1, 0, 0, 0), 0);
        // In an export pageBegin does not even count the page.
        EXPECT_EQ(ctx.pageCount, 0);
        pageStoreClose(ctx);
        const PageStoreRead read = pageStoreReadFile(storePath());
        EXPECT_TRUE(read.ok) << read.problem;
        EXPECT_EQ(read.blocks, 0);
        pageStoreDiscard(ctx);
    }
}

// A printer above about 2,800 dpi has coordinates beyond the 16-bit fields:
// they are held at the field's range and counted, never wrapped to the
// other side of the page.
TEST_F(PageStore, CoordinatesBeyondSixteenBitsAreHeldNotWrapped)
{
    ListContext ctx;
    openRun(ctx, nullptr);
    // Only the first two values are out of range. 40000 would wrap to -25536 in 16 bits; 32767 is
    // the largest value that fits and is not counted as held. With the 70000 below, that makes
    // three.
    pageLine(ctx, 40000, -40000, 100, 32767, 0);
    pageTextOut(ctx, 70000, 5, 0, "x");
    pageStoreClose(ctx);
    EXPECT_EQ(ctx.storeClamped, 3);
    const PageStoreRead read = pageStoreReadFile(storePath());
    ASSERT_TRUE(read.ok) << read.problem;
    EXPECT_EQ(read.records[0].i16(0), 32767);
    EXPECT_EQ(read.records[0].i16(2), -32768);
    EXPECT_EQ(read.records[0].i16(6), 32767);
    EXPECT_EQ(read.records[1].i16(0), 32767);
}

TEST_F(PageStore, WithoutABlockBufferNothingIsWritten)
{
    ListContext ctx;
    // Allocation fails only around the open and is switched back on straight after, so the missing
    // block buffer is the one thing that differs in the calls below.
    memTestFailAfter(0, true);
    EXPECT_EQ(pageStoreOpen(ctx), 0);
    memTestFailAfter(-1);
    ctx.fonts.assign(1, ListFontSlot{});
    pageBegin(ctx, 1, 0); // counted, but no buffer to write to
    EXPECT_EQ(ctx.pageCount, 1);
    pageStoreClose(ctx);
    const PageStoreRead read = pageStoreReadFile(storePath());
    EXPECT_EQ(read.blocks, 0);
    pageStoreDiscard(ctx);
}

TEST_F(PageStore, ResetEmptiesTheFileAndKeepsTheBuffer)
{
    ListContext ctx;
    openRun(ctx, nullptr);
    pageBegin(ctx, 1, 0);
    // 12 + 400 * 24 = 9612 bytes is more than one block holds, so the reset has to clear a run
    // that has already gone past its first block.
    for (int i = 0; i < 400; ++i)
        pageLine(ctx, i, i, 0, 100, 0);
    pageStoreReset(ctx);
    EXPECT_EQ(ctx.pageCount, 0);
    // Written without opening the store again, so this record reaches the file only if the buffer
    // outlived the reset.
    pageBegin(ctx, 1, 0);
    pageStoreClose(ctx);
    const PageStoreRead read = pageStoreReadFile(storePath());
    ASSERT_TRUE(read.ok) << read.problem;
    EXPECT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.blocks, 1);
}

// ---- Pictures ----

// A BMP file: file header, info header, palette of colours, bits.
std::string bmp(int32_t width, int32_t height, int bits, uint32_t offBitsDelta = 0, int32_t cut = 0)
{
    const int palette = bits <= 8 ? (1 << bits) : 0;
    // BMP rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, which gives 12
    // bytes.
    const int stride = ((width * bits + 31) / 32) * 4;
    const uint32_t offBits = 14 + 40 + palette * 4;
    std::string f(offBits + stride * height, '\0');
    auto put16 = [&f](size_t at, int v) {
        f[at] = static_cast<char>(v);
        f[at + 1] = static_cast<char>(v >> 8);
    };
    auto put32 = [&f](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + i] = static_cast<char>(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    // The size is entered before any cut, so a shortened file still states its full length.
    put32(2, static_cast<uint32_t>(f.size()));
    // The delta changes only the stated offset of the bits; the bits themselves stay where they
    // are.
    put32(10, offBits + offBitsDelta);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    put16(26, 1);
    put16(28, bits);
    if (cut > 0 && static_cast<size_t>(cut) < f.size())
        f.erase(f.size() - static_cast<size_t>(cut));
    return f;
}

TEST_F(PageStore, BmpReaderChecksEveryOffsetAgainstTheFile)
{
    folder.write("gut.bmp", bmp(3, 2, 24));
    // An 8-bit picture brings a palette of 256 entries of 4 bytes, which moves its bits to 40 +
    // 1024 in the loaded data.
    folder.write("acht.bmp", bmp(5, 4, 8));
    // 4 of the 78 bytes are missing, so the last row is incomplete.
    folder.write("kurz.bmp", bmp(3, 2, 24, 0, 4));
    // The stated offset becomes 54 + 4000, far beyond the end of a 78-byte file.
    folder.write("versetzt.bmp", bmp(3, 2, 24, 4000));
    // Sets the width to 65535, whose two rows would need 393216 bytes where the file has 24. The
    // explicit length 4 is needed because the literal contains zero bytes.
    folder.write("riesig.bmp", bmp(3, 2, 24).replace(18, 4, "\xFF\xFF\x00\x00", 4));
    folder.write("tiefe.bmp", bmp(3, 2, 24).replace(28, 2, "\x07\x00", 2));
    folder.write("kein.bmp", "GIF89a............................................................");

    std::vector<uint8_t> dib = pageLoadBmpFile((folder / "gut.bmp").c_str());
    // The loaded data drops the 14-byte file header and keeps the 40-byte info header and two rows
    // of 12 bytes.
    ASSERT_EQ(dib.size(), 40u + 2 * 12);
    EXPECT_EQ(pageDibWidth(dib.data()), 3);
    EXPECT_EQ(pageDibHeight(dib.data()), 2);
    EXPECT_EQ(pageDibBitsOffset(dib.data()), 40);
    dib = pageLoadBmpFile((folder / "acht.bmp").c_str());
    ASSERT_FALSE(dib.empty());
    EXPECT_EQ(pageDibBitsOffset(dib.data()), 40 + 256 * 4);
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());

    // Not a BMP at all, or missing: nothing, and no message (the name may be
    // a resource).
    EXPECT_TRUE(pageLoadBmpFile((folder / "kein.bmp").c_str()).empty());
    EXPECT_TRUE(pageLoadBmpFile((folder / "fehlt.bmp").c_str()).empty());
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());

    for (const char* damaged : {"kurz.bmp", "versetzt.bmp", "riesig.bmp", "tiefe.bmp"}) {
        // Clears the recorded calls, so that exactly one message can be expected for each damaged
        // file.
        uiDoubleReset();
        EXPECT_TRUE(pageLoadBmpFile((folder / damaged).c_str()).empty()) << damaged;
        const auto boxes = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(boxes.size(), 1u) << damaged;
        EXPECT_EQ(boxes[0].textId, 26931);
        EXPECT_NE(boxes[0].text.find(damaged), std::string::npos) << boxes[0].text;
    }
}

TEST_F(PageStore, RegisteredPicturesAreCachedByExactName)
{
    folder.write("logoline.bmp", bmp(4, 1, 24));
    ListContext ctx;
    openRun(ctx, nullptr);
    const std::string path = folder / "logoline.bmp";
    EXPECT_EQ(listRegisterPicture(ctx, path.c_str()), 0);
    ASSERT_EQ(ctx.pictures.size(), 1u);
    EXPECT_FALSE(ctx.pictures[0].dib.empty());
    EXPECT_EQ(listLoadPicture(ctx, path.c_str()), 0); // found by name
    // A page-store run reports a missing picture with -1; the same call in a text export returns
    // 0.
    EXPECT_EQ(listRegisterPicture(ctx, (folder / "fehlt.bmp").c_str()), -1);
    ctx.outputMode = LOM_TEXT;
    EXPECT_EQ(listRegisterPicture(ctx, (folder / "fehlt.bmp").c_str()), 0);
    // Discarding the store also empties the run's picture list.
    pageStoreDiscard(ctx);
    EXPECT_TRUE(ctx.pictures.empty());
}

} // namespace
