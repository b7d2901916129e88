// The list driver on the printer and preview doubles: pages and copies in
// the order the printer gets them, the page range after the dialog and the
// preview, failures that print nothing, cancelling, the file export, and
// the printer slots and paper sizes.
#include "tests/lists/lists_fixture.h"

#include "base/seams/uiservices.h"
#include "base/settings/registry.h"
#include "base/files/files.h"
#include "lists/core/listlayout.h"
#include "lists/devices/printer.h"
#include "lists/writers/listlines.h"
#include "resources/string_names.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/ui_double.h"

#include <cstring>

namespace {

class ListPrint : public ListTest {
  protected:
    void SetUp() override
    {
        ListTest::SetUp();
        fileDialogDoubleReset();
        ASSERT_EQ(qryRebuildPrintFonts(), 1);
        listSetBuilder(15100, numberedPages);
        listSetBuilder(15300, numberedPages);
        listSetBuilder(15400, numberedPages);
        startPageToSet = kListNoStartPage;
        fontsBefore = ListFixedDevice::liveFonts();
    }
    void TearDown() override
    {
        // Every run frees its fonts and deletes its store.
        EXPECT_EQ(ListFixedDevice::liveFonts(), fontsBefore);
        EXPECT_FALSE(folder.exists("dsl.dsl"));
        ListTest::TearDown();
    }
    int fontsBefore = 0;
};

TEST_F(ListPrint, CopiesAndCollation)
{
    const struct {
        int32_t copies;
        int32_t collate;
        int32_t driverCopies;
        int32_t driverCollate;
        std::vector<std::string> pages;
    } cases[] = {
        {3, 0, -1, -1, {"S2", "S2", "S2", "S3", "S3", "S3"}},
        {3, 1, -1, -1, {"S2", "S3", "S2", "S3", "S2", "S3"}},
        {1, 0, -1, -1, {"S2", "S3"}},
        {1, 0, 3, 1, {"S2", "S3"}}, // the driver makes the copies
        {3, 0, 3, 0, {"S2", "S3"}},
    };
    for (const auto& c : cases) {
        printerDoubleReset();
        PrinterScript& s = printerDoubleScript();
        s.firstPage = 2;
        s.lastPage = 3;
        s.copies = c.copies;
        s.collate = c.collate;
        s.driverCopies = c.driverCopies;
        s.driverCollate = c.driverCollate;
        EXPECT_EQ(listPrint(nullptr, 15100, 0, PRK_LISTS, nullptr, "Meldeergebnis"), 1);
        EXPECT_EQ(drawnTexts(), c.pages) << c.copies << " " << c.collate;
        EXPECT_EQ(printerDoubleLog("startDoc"),
                  (std::vector<std::string>{"startDoc Tavena Meldeergebnis"}));
        EXPECT_EQ(printerDoubleLog("startPage").size(), c.pages.size());
        EXPECT_EQ(printerDoubleLog("endPage").size(), c.pages.size());
        EXPECT_EQ(printerDoubleLog().back(), "endDoc");
    }
}

TEST_F(ListPrint, DialogRangeIsClampedToTheStore)
{
    const struct {
        int32_t first;
        int32_t last;
        std::vector<std::string> pages;
    } cases[] = {
        {2, 999, {"S2", "S3"}},
        {5, 999, {"S1", "S2", "S3"}},
        {0, 32767, {"S1", "S2", "S3"}}, // no page numbers chosen
        {3, 1, {"S3"}},
    };
    for (const auto& c : cases) {
        printerDoubleReset();
        printerDoubleScript().firstPage = c.first;
        printerDoubleScript().lastPage = c.last;
        EXPECT_EQ(listPrint(nullptr, 15100, 0, PRK_LISTS, nullptr, "x"), 1);
        EXPECT_EQ(drawnTexts(), c.pages) << c.first << ".." << c.last;
    }
}

TEST_F(ListPrint, PreviewThenPrintFromTheBuildersStartPage)
{
    for (int32_t start : {2, kListNoStartPage, 7}) {
        printerDoubleReset();
        startPageToSet = start;
        EXPECT_EQ(listPrint(nullptr, 15100, 1, PRK_LISTS, nullptr, "Vorschau"), 1);
        const auto log = printerDoubleLog();
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(log[0], "slotDC 0 0");
        EXPECT_EQ(log[1], "preview Vorschau 1..3");
        EXPECT_EQ(log[2], "printDialog 0 0");
        const PrintRequest& asked = printerDoubleDialogRequest();
        EXPECT_EQ(asked.firstPage, start == 2 ? 2 : 1) << start;
        EXPECT_EQ(asked.lastPage, 3);
        EXPECT_EQ(asked.copies, 1);
    }
}

TEST_F(ListPrint, PreviewClosedOrNoPrinterPrintsNothing)
{
    printerDoubleScript().previewAnswer = 0;
    EXPECT_EQ(listPrint(nullptr, 15100, 1, PRK_LISTS, nullptr, "x"), 0);
    EXPECT_TRUE(printerDoubleLog("printDialog").empty());
    EXPECT_TRUE(printerDoubleLog("startDoc").empty());

    // No slot printer: the dialog is offered; cancelled there, nothing is
    // built.
    printerDoubleReset();
    printerDoubleScript().slotDevice = false;
    printerDoubleScript().dialogDevice = false;
    seen = ListRunSeen{};
    EXPECT_EQ(listPrint(nullptr, 15100, 1, PRK_LISTS, nullptr, "x"), 0);
    EXPECT_EQ(printerDoubleLog(), (std::vector<std::string>{"slotDC 0 0", "printDialog 0 0"}));
    EXPECT_EQ(seen.outputMode, -1);
}

// Without a printer the system's dialog is not asked (not every system
// says there that none is set up): the operator gets the program's
// message, which names the file export where the list has one, and
// nothing is built.
TEST_F(ListPrint, WithoutAPrinterTheMessageNamesTheExportInstead)
{
    const struct {
        int32_t list;
        int32_t preview;
        int text;
    } cases[] = {
        {15100, 1, IDS_NO_PRINTER_STARTLIST},
        {15100, 0, IDS_NO_PRINTER_STARTLIST},
        {15300, 1, IDS_NO_PRINTER_CERTIFICATES},
        {15200, 1, IDS_NO_PRINTER_PROTOCOL},
        {15500, 1, IDS_NO_PRINTER_CLUB_RESULTS},
        {15610, 1, IDS_NO_PRINTER_CLUB_STARTLISTS},
        {15540, 1, IDS_NO_PRINTER},
        {15520, 1, IDS_NO_PRINTER},
    };
    for (const auto& c : cases) {
        listSetBuilder(c.list, numberedPages);
        printerDoubleReset();
        uiDoubleReset();
        printerDoubleScript().slotDevice = false;
        printerDoubleScript().printer = false;
        seen = ListRunSeen{};
        EXPECT_EQ(listPrint(nullptr, c.list, c.preview, PRK_LISTS, nullptr, "x"), 0) << c.list;
        EXPECT_TRUE(printerDoubleLog("printDialog").empty()) << c.list;
        EXPECT_EQ(seen.outputMode, -1) << c.list;
        const std::vector<UiCall> boxes = uiDoubleCalls("msgBox");
        ASSERT_EQ(boxes.size(), 1u) << c.list;
        EXPECT_EQ(boxes[0].textId, c.text) << c.list;
        EXPECT_EQ(boxes[0].kind, MSGF_ERROR);
    }
    // With a printer in its slot the preview needs no question.
    printerDoubleReset();
    printerDoubleScript().printer = false;
    EXPECT_EQ(listPrint(nullptr, 15100, 1, PRK_LISTS, nullptr, "x"), 1);
}

// Certificates without any placed result printed a blank page without a
// word: a builder that found nothing names why, the operator is told, and
// nothing reaches the preview or the printer.
TEST_F(ListPrint, EmptyListWithAReasonIsReportedInsteadOfShown)
{
    static constexpr int32_t kReason = 26817;
    listSetBuilder(15400, [](ListContext& ctx, const void*) {
        ctx.emptyReason = kReason;
        return 0;
    });
    for (int32_t preview : {1, 0}) {
        uiDoubleReset();
        printerDoubleReset();
        EXPECT_EQ(listPrint(nullptr, 15400, preview, PRK_LISTS, nullptr, "x"), 0) << preview;
        EXPECT_TRUE(printerDoubleLog("preview").empty()) << preview;
        EXPECT_TRUE(printerDoubleLog("startDoc").empty()) << preview;
        const auto boxes = uiDoubleCalls("msgBox");
        ASSERT_EQ(boxes.size(), 1u) << preview;
        EXPECT_EQ(boxes[0].textId, kReason) << preview;
    }
}

// A print job that cannot be started is reported and counts as not printed.
TEST_F(ListPrint, FailedStartDocIsReportedAndReturnsZero)
{
    printerDoubleScript().startDocFails = true;
    EXPECT_EQ(listPrint(nullptr, 15100, 0, PRK_LISTS, nullptr, "Protokoll"), 0);
    EXPECT_TRUE(printerDoubleLog("startPage").empty());
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 26930);
    EXPECT_NE(boxes[0].text.find("Tavena Protokoll"), std::string::npos);
}

TEST_F(ListPrint, CancelStopsBetweenPagesAndCopies)
{
    PrinterScript& s = printerDoubleScript();
    s.copies = 3;
    s.collate = 1;
    s.cancelAfterPages = 2;
    EXPECT_EQ(listPrint(nullptr, 15100, 0, PRK_LISTS, nullptr, "x"), 0);
    EXPECT_EQ(drawnTexts(), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_EQ(printerDoubleLog().back(), "endDoc");

    printerDoubleReset();
    printerDoubleScript().copies = 3;
    printerDoubleScript().cancelAfterPages = 4;
    EXPECT_EQ(listPrint(nullptr, 15100, 0, PRK_LISTS, nullptr, "x"), 0);
    EXPECT_EQ(drawnTexts(), (std::vector<std::string>{"S1", "S1", "S1", "S2"}));
}

TEST_F(ListPrint, RunSetupFollowsTheList)
{
    const int32_t protocol[5] = {10, 11, 12, 13, 2};
    ASSERT_EQ(meetSetIntList(15200, 'B', protocol, 5), 1);
    listSetBuilder(15510, numberedPages);
    EXPECT_EQ(listPrint(nullptr, 15510, 1, PRK_LISTS, nullptr, "x"), 1);
    EXPECT_EQ(printerDoubleLog("slotDC"), (std::vector<std::string>{"slotDC 0 2"}));
    EXPECT_EQ(seen.outputMode, LOM_STORE);
    EXPECT_EQ(seen.runKind, LRK_PREVIEW);
    EXPECT_EQ(seen.fonts, 7);
    EXPECT_LT(seen.right, ListFixedDevice::a4(300).resX); // margins applied

    // A list without margins prints on the whole page in the printer's own
    // orientation; a title of 40 characters is too long for the context but
    // still names the job.
    printerDoubleReset();
    const std::string title(40, 'T');
    EXPECT_EQ(listPrint(nullptr, 15300, 0, PRK_CERTIFICATES, nullptr, title.c_str()), 1);
    EXPECT_EQ(printerDoubleLog("printDialog"), (std::vector<std::string>{"printDialog 1 -1"}));
    EXPECT_EQ(seen.right, ListFixedDevice::a4(300).resX);
    EXPECT_EQ(seen.title, "");
    EXPECT_EQ(printerDoubleLog("startDoc"), (std::vector<std::string>{"startDoc Tavena " + title}));
}

// Above about 2,800 dpi the page no longer fits the store's coordinates:
// the operator is told instead of getting wrapped lines.
TEST_F(ListPrint, CoordinatesBeyondTheStoreAreReported)
{
    printerDoubleScript().dpi = 4800;
    listSetBuilder(15100, [](ListContext& ctx, const void*) {
        pageBegin(ctx, 1, 0);
        pageLine(ctx, 0, ctx.printRight, ctx.printBottom, ctx.printBottom, 0);
        return 1;
    });
    EXPECT_EQ(listPrint(nullptr, 15100, 0, PRK_LISTS, nullptr, "x"), 1);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 26933);
    const auto lines = printerDoubleLog("line");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "line 32767,32767");
}

TEST_F(ListPrint, TextExportProposesTheListsFileName)
{
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "karten.txt").c_str());
    seen = ListRunSeen{};
    EXPECT_EQ(listPrint(nullptr, 15400, 3, PRK_EXPORT, nullptr, "x"), 1);
    ASSERT_EQ(fileDialogDoubleCalls().size(), 1u);
    EXPECT_EQ(fileDialogDoubleCalls()[0].file, "export_startkarten.txt");
    EXPECT_TRUE(folder.exists("karten.txt"));
    EXPECT_EQ(seen.outputMode, LOM_TEXT);
    EXPECT_EQ(seen.runKind, LRK_EXPORT);
    EXPECT_EQ(seen.right, 100);
    EXPECT_EQ(seen.bottom, 60);
    EXPECT_TRUE(printerDoubleLog().empty());

    // The certificate dialog exports with format 1: a text file as well.
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "urkunden.txt").c_str());
    seen = ListRunSeen{};
    EXPECT_EQ(listPrint(nullptr, 15300, 1, PRK_EXPORT, nullptr, "Urkunden"), 1);
    EXPECT_EQ(fileDialogDoubleCalls().back().file, "export_urkunden.txt");
    EXPECT_TRUE(folder.exists("urkunden.txt"));
    EXPECT_EQ(seen.outputMode, LOM_TEXT);
    EXPECT_EQ(seen.runKind, LRK_EXPORT);

    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "liste.htm").c_str());
    EXPECT_EQ(listExportToFile(nullptr, 15200, LOM_HTML, nullptr), 1);
    EXPECT_EQ(fileDialogDoubleCalls().back().file, "export_tavena.htm");
    const std::string page = folder.read("liste.htm");
    EXPECT_EQ(page.rfind("<html>", 0), 0u);
    EXPECT_NE(page.find("</html>"), std::string::npos);

    fileDialogDoubleAnswer(FileDialogOp::Save, nullptr);
    EXPECT_EQ(listExportToFile(nullptr, 15100, LOM_TEXT, nullptr), 0);
}

// An export file that cannot be created is reported, and nothing is built.
TEST_F(ListPrint, ExportFileThatCannotBeCreatedIsReported)
{
    folder.write("gesperrt", "");
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "gesperrt\\liste.txt").c_str());
    seen = ListRunSeen{};
    EXPECT_EQ(listExportToFile(nullptr, 15100, LOM_TEXT, nullptr), 0);
    EXPECT_EQ(seen.outputMode, -1);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 23552);
}

// Forty lines of text through the line writer, in every output mode.
int fortyLines(ListContext& ctx, const void*)
{
    const TabStop tabs[] = {{0, 60, kTabLeft, 0, 0}};
    listEmitLine(ctx, {.kind = LLK_LIST_START});
    for (int n = 1; n <= 40; ++n) {
        const std::string text = "Zeile " + std::to_string(n) + " der Liste";
        listEmitLine(ctx, {.tabs = tabs, .count = 1, .text = text.c_str()});
    }
    listEmitLine(ctx, {.kind = LLK_LIST_END});
    return 1;
}

// A disk that fills while a list is exported, wherever it fills: the
// operator is told once and no cut file is left as if complete; with room
// for the whole file it stays.
TEST_F(ListPrint, AnExportTheDiskCannotHoldIsReportedAndRemoved)
{
    listSetBuilder(15100, fortyLines);
    for (const int32_t format : {LOM_TEXT, LOM_HTML}) {
        const std::string name = format == LOM_HTML ? "liste.htm" : "liste.txt";
        // The whole file, written with room.
        uiDoubleReset();
        fileDialogDoubleAnswer(FileDialogOp::Save, (folder / name).c_str());
        ASSERT_EQ(listExportToFile(nullptr, 15100, format, nullptr), 1);
        EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
        const auto whole = static_cast<int64_t>(folder.read(name).size());
        EXPECT_NE(folder.read(name).find("Zeile 40 der Liste"), std::string::npos);
        for (const int64_t room : {int64_t{0}, int64_t{20}, whole / 2, whole - 1, whole}) {
            SCOPED_TRACE(name + " with room for " + std::to_string(room) + " of " +
                         std::to_string(whole) + " bytes");
            uiDoubleReset();
            fileDialogDoubleAnswer(FileDialogOp::Save, (folder / name).c_str());
            fileTestDiskFullAfter(room);
            const int result = listExportToFile(nullptr, 15100, format, nullptr);
            fileTestDiskFullAfter(-1);
            const auto boxes = uiDoubleCalls("msgBoxFormat");
            if (room == whole) {
                EXPECT_EQ(result, 1);
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(static_cast<int64_t>(folder.read(name).size()), whole);
                continue;
            }
            EXPECT_EQ(result, 0);
            EXPECT_FALSE(folder.exists(name));
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].textId, 23559);
        }
    }
}

// A page store that loses a block to a full disk would print a cut list:
// the operator is told, and nothing is printed or shown.
TEST_F(ListPrint, AStoreTheDiskCannotHoldPrintsNothing)
{
    pagesToBuild = 400; // several blocks
    for (const int32_t preview : {0, 1}) {
        SCOPED_TRACE(preview ? "preview" : "print");
        uiDoubleReset();
        printerDoubleReset();
        fileTestDiskFullAfter(8192);
        EXPECT_EQ(listPrint(nullptr, 15100, preview, PRK_LISTS, nullptr, "x"), 0);
        fileTestDiskFullAfter(-1);
        const auto boxes = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].textId, 26932);
        EXPECT_TRUE(printerDoubleLog("startDoc").empty());
        EXPECT_TRUE(printerDoubleLog("text").empty());
    }
}

// A store that another program took away between the build and the
// printer would give an empty job that counts as printed: the operator is
// told, and it does not count.
TEST_F(ListPrint, AStoreThatCannotBeReadIsNotCountedAsPrinted)
{
    printerDoubleReset();
    RecordingListDevice device(ListFixedDevice::a4(300));
    ListContext ctx;
    ctx.outputMode = LOM_STORE;
    ctx.device = &device;
    listCreateFonts(ctx, kListMaxFonts, 15100);
    ctx.storePath = folder / "fehlt.dsl";
    ctx.firstPage = 1;
    ctx.lastPage = 1;
    uiDoubleReset();
    EXPECT_EQ(listPrintPages(ctx, PrintRequest{}, "Tavena x"), 0);
    listFreeFonts(ctx);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("fehlt.dsl"), std::string::npos) << boxes[0].text;
}

// ---- Printer slots and paper ----

using PrinterSlots = ListTest;

std::vector<uint8_t> devMode(int16_t paper, int16_t length, int16_t width, int16_t orientation,
                             uint32_t fields = 0, int16_t copies = 0, int16_t collate = 0,
                             size_t extra = 0)
{
    std::vector<uint8_t> d(kDevModeSize + extra, 0);
    auto put16 = [&d](uint32_t at, int16_t v) {
        d[at] = static_cast<uint8_t>(v);
        d[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put16(DMO_SIZE, static_cast<int16_t>(kDevModeSize));
    put16(DMO_EXTRA, static_cast<int16_t>(extra));
    for (int i = 0; i < 4; ++i)
        d[DMO_FIELDS + i] = static_cast<uint8_t>(fields >> (8 * i));
    put16(DMO_ORIENTATION, orientation);
    put16(DMO_PAPER, paper);
    put16(DMO_LENGTH, length);
    put16(DMO_WIDTH, width);
    put16(DMO_COPIES, copies);
    put16(DMO_COLLATE, collate);
    return d;
}

TEST_F(PrinterSlots, PaperCodesToSizes)
{
    const struct {
        std::vector<uint8_t> mode;
        int result;
        int32_t width;
        int32_t height;
    } cases[] = {
        {devMode(9, 0, 0, 1), 1, 210, 297},
        {devMode(9, 0, 0, 2), 1, 297, 210},
        {devMode(11, 0, 0, 1), 1, 148, 210},
        {devMode(5, 0, 0, 1), 1, 216, 356},
        {devMode(24, 0, 0, 1), 1, 210, 297}, // no size in the table
        {devMode(2159, 2794, 2159, 1), 1, 215, 279},
        {devMode(300, 1000, 100, 1), 1, 210, 297}, // 10 mm wide
        {{}, 0, 210, 297},
    };
    for (const auto& c : cases) {
        PrintRequest r;
        r.paperWidth = 1;
        EXPECT_EQ(prnPaperSize(c.mode, &r), c.result);
        EXPECT_EQ(r.paperWidth, c.width);
        EXPECT_EQ(r.paperHeight, c.height);
    }
}

TEST_F(PrinterSlots, CopiesAndCollationOfTheDialog)
{
    const struct {
        std::vector<uint8_t> mode;
        int32_t dialogCopies;
        bool collate;
        int32_t copies, driverCopies, driverCollate;
    } cases[] = {
        {{}, 0, false, 1, -1, -1},
        {devMode(9, 0, 0, 1, DMF_COPIES | DMF_COLLATE, 4, 1), 1, true, 1, 4, 1},
        {devMode(9, 0, 0, 1, DMF_COLLATE, 4, 2), 2, false, 2, -1, 0},
        // Copies kept by the driver without collation go to the program.
        {devMode(9, 0, 0, 1, DMF_COPIES, 4), 1, false, 4, 4, -1},
        {devMode(9, 0, 0, 1, DMF_COPIES, 4), 2, false, 2, 4, -1},
    };
    for (const auto& c : cases) {
        PrintRequest r;
        prnTakeCopies(c.mode, c.dialogCopies, c.collate, &r);
        EXPECT_EQ(
            (std::vector<int32_t>{r.copies, r.driverCopies, r.driverCollate, r.collate}),
            (std::vector<int32_t>{c.copies, c.driverCopies, c.driverCollate, c.collate ? 1 : 0}));
    }
}

TEST_F(PrinterSlots, SlotsRoundTripThroughTheRegistry)
{
    PrinterSlot slot;
    slot.device = "Laser 4";
    slot.driver = "winspool";
    slot.port = "LPT1:";
    slot.devMode = devMode(9, 0, 0, 1, 0, 0, 0, 12);
    slot.devMode[kDevModeSize + 11] = 0x5A;
    prnWriteSlot(PRK_START_CARDS, slot);

    PrinterSlot back;
    EXPECT_EQ(prnReadSlot(PRK_START_CARDS, 2, &back), 1);
    EXPECT_EQ(back.device, "Laser 4");
    EXPECT_EQ(back.driver, "winspool");
    EXPECT_EQ(back.port, "LPT1:");
    ASSERT_EQ(back.devMode.size(), kDevModeSize + 12);
    EXPECT_EQ(back.devMode[kDevModeSize + 11], 0x5A);
    EXPECT_EQ(back.devMode[DMO_ORIENTATION], 2); // asked for landscape
    EXPECT_EQ(back.devMode[DMO_FIELDS] & DMF_ORIENTATION, DMF_ORIENTATION);
    char text[80];
    EXPECT_EQ(prnSlotText(PRK_START_CARDS, text, sizeof text), 1);
    EXPECT_STREQ(text, "Laser 4 an LPT1:");
    EXPECT_EQ(prnSlotText(PRK_LISTS, text, sizeof text), 0);
    EXPECT_STREQ(text, "");

    // Without a device mode the names stay and the size and setup go.
    slot.devMode.clear();
    prnWriteSlot(PRK_START_CARDS, slot);
    EXPECT_EQ(prnReadSlot(PRK_START_CARDS, 0, &back), 0);
    EXPECT_EQ(back.device, "Laser 4");
    EXPECT_TRUE(back.devMode.empty());

    prnClearSlot(PRK_START_CARDS);
    EXPECT_EQ(prnSlotText(PRK_START_CARDS, text, sizeof text), 0);
}

TEST_F(PrinterSlots, DeviceTextNeedsTwoCommas)
{
    std::string device, driver, port;
    EXPECT_EQ(prnSplitDeviceText(" Laser , winspool ,  Ne00: ", &device, &driver, &port), 1);
    EXPECT_EQ(device, "Laser");
    EXPECT_EQ(driver, "winspool");
    EXPECT_EQ(port, "Ne00:");
    EXPECT_EQ(prnSplitDeviceText("Laser,winspool", &device, &driver, &port), 0);
    EXPECT_EQ(device, "");

    const char text[] = "Laser,winspool";
    regRawCreateKey(kPrinterKey);
    regRawWrite(kPrinterKey, "Printer1", REGV_BINARY, text, sizeof text);
    char slotText[80];
    EXPECT_EQ(prnSlotText(PRK_LISTS, slotText, sizeof slotText), 0);
    PrinterSlot slot;
    EXPECT_EQ(prnReadSlot(PRK_LISTS, 0, &slot), 0);
    EXPECT_EQ(slot.device, "");
}

TEST_F(PrinterSlots, DeviceModeOfAnotherSizeIsNotRead)
{
    PrinterSlot slot;
    slot.device = "A";
    slot.driver = "B";
    slot.port = "C";
    slot.devMode = devMode(9, 0, 0, 1);
    prnWriteSlot(PRK_LISTS, slot);
    const uint32_t sizes[2] = {148, 0};
    regRawWrite(kPrinterKey, "Printer1Size", REGV_BINARY, sizes, sizeof sizes);
    PrinterSlot back;
    EXPECT_EQ(prnReadSlot(PRK_LISTS, 0, &back), 0);
    EXPECT_TRUE(back.devMode.empty());
    const uint32_t huge[2] = {156, 0x7FFFFFFF};
    regRawWrite(kPrinterKey, "Printer1Size", REGV_BINARY, huge, sizeof huge);
    EXPECT_EQ(prnReadSlot(PRK_LISTS, 0, &back), 0);
}

} // namespace

namespace {

// The rows of the printer and font settings dialogs: name, "\t:", a blank
// and the value, whatever the row held after its colon before.
TEST(ListRows, ValueReplacesWhatFollowsTheLastColon)
{
    const struct {
        const char* row;
        const char* value;
        const char* expected;
    } cases[] = {
        {"Standard\t:", "Laser an LPT1:", "Standard\t: Laser an LPT1:"},
        {"Standard\t: Alt an COM1:", "", "Standard\t: "},
        {"Protokoll\tInhalt\t: 10 pt, Arial", "12 pt", "Protokoll\tInhalt\t: 12 pt"},
        {"ohne", "x", "ohne x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listRowWithValue(c.row, c.value), c.expected) << c.row;
}

} // namespace
